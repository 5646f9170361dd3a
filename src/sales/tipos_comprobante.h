#pragma once
// The voucher types a sale may take on this shop and workstation, the fiscal
// printer probe that decides the ticket types, the entry a sale starts on, and
// what choosing a type changes on the voucher besides its flags (the print
// switch of the workstation, the caption). The sales window and the sale's
// front door both build their type list here.

#include <QString>
#include <QStringList>

class Session;

namespace ventas {

class ComprobanteVenta;

// An entry of the type list: its caption, 30 blanks and its code.
QString EntradaTipo(const QString& titulo, const QString& codigo);
// The code an entry of the list ends with ("FC-C", "TK").
QString CodigoEntradaTipo(const QString& entrada);

// Whether the voucher type has letters configured (V_TA_CPTE.LETRAS).
bool TieneLetras(Session& s, const QString& codigo);

// Whether this workstation has a fiscal printer that answers. A printer the
// port set-up cannot reach is reported once and the workstation works as one
// without a printer rather than offering tickets it cannot print.
bool ProbarImpresoraFiscal(ComprobanteVenta& cpte);

struct TiposComprobante {
    QStringList lista;
    int ticket = -1;          // the ticket entry, -1 when not offered
    bool proforma = false;    // the proforma invoice is offered (its shortcut is usable)
    bool tickets = false;     // the ticket shortcuts are usable
    // The entry a voucher starts on: the second without a fiscal printer, the
    // ticket (else the last) with one.
    int Inicial(bool hayImpresoraFiscal, bool modificacionRemitos) const;
};
// The list for the voucher's start mode (modification of delivery notes or of
// orders, or a new sale) and the printer found.
TiposComprobante ListaTiposComprobante(Session& s, const ComprobanteVenta& cpte, bool hayImpresoraFiscal);

// What the choice of the entry CmbTCListIndex changes: the type's layout
// (DetalleAplicacion), the workstation's print switch for the base type and
// the caption.
void CambiaTipo(Session& s, ComprobanteVenta& cpte);

// Print switches written where this workstation never reads them: a section of
// QT582xb.INI named like the switches' ("...ImpresionVentas") that belongs to no
// workstation (another one's, "COMPUTER|USER" before the name, is left alone in a
// shared folder), and keys of this workstation's section that are no base voucher
// type. The message that names them and the section and keys that are read;
// empty when nothing is misplaced.
QString AvisoImpresionMalUbicada(Session& s);

} // namespace ventas
