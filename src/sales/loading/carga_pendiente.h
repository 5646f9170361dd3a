#pragma once
// The load of the voucher being made from a pending document: a quote, a work
// order, a delivery note or an order note the cashier picks from the voucher
// query. The command builds the list's filter for the button pressed, lets
// the cashier pick, decides every refusal before it writes anything (a
// refused document leaves the voucher exactly as it was), then lays the grids
// out, copies the document into them, completes the order note's lines and
// the header, and puts the voucher into detail entry.
//
// Its state is the voucher's (ComprobanteVenta and the grids' editing state,
// one name per flag, see comprobante_venta.h); the steps only a caller has
// (the query dialog, the article cell editor, the window's events, the cancel
// command) come in through PasosCarga.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>

class DialogoConsultaBonos;
class DialogoConsultaComprobantes;
class Session;
namespace platform::db { class Recordset; }

namespace ventas {

class ComprobanteVenta;
class EdicionGrilla;

// How the command ended.
enum class FinCarga {
    Cargado,       // a document was loaded
    Rechazado,     // refused with a message; nothing was written
    SinDocumento,  // nothing was picked (or the picked key names no document)
    Derivado,      // a source whose load is not this command's (coupons, claims)
    Abandonado,    // the cashier left the error box
};

struct PasosCarga {
    // The voucher query dialog; none ends the pick as if nothing was chosen.
    std::function<std::unique_ptr<DialogoConsultaComprobantes>()> dialogo;
    // Enters the article code of row `fila` again through the article cell
    // editor, exactly as typed and confirmed with Enter.
    std::function<void(int fila)> reingresaArticulo;
    // Lets pending window events run (once per article row adjusted).
    std::function<void()> eventos;
    // The command toolbar's cancel availability.
    std::function<void(bool habilitado)> cancelar;

    // ---- coupon books, claims and the supplier's pending credit note
    // The bonus-coupon query dialog; none ends the pick as if nothing was chosen.
    std::function<std::unique_ptr<DialogoConsultaBonos>()> dialogoBonos;
};

class CargaPendiente {
public:
    CargaPendiente(ComprobanteVenta& cpte, EdicionGrilla& edicion, PasosCarga pasos);
    ~CargaPendiente();

    // The load command for a button of the load toolbar: 1 quote (F12), 2
    // work order (F7), 3 delivery note (F8), 4 order note (F9), 5 coupons, 6
    // claims. Errors go to the reporter as "TbarCargaCpte": Retry runs the
    // failing step again, Ignore goes on, any other answer leaves.
    FinCarga TbrCargaCpte_ButtonClick(int boton);

    // The consolidation of several delivery notes of the customer into this
    // voucher: the cashier ticks them in the lookup's multiple choice (the
    // notes not finished, narrowed by Condicion), the ticked notes that live
    // vouchers already took up in full are left out and named, the grids are
    // laid out anew and each note is copied into them; `lblTC` reads "RMS",
    // the applied-voucher boxes show the first note and the other-concepts
    // grid gets the marker rows the save ties the notes by. A copy left at
    // the error box empties what the consolidation filled.
    void ConsultaRemitosSelectiva(QString& Condicion);
    // The notes the last consolidation took, in order.
    const QStringList& remitosConsolidados() const { return consolidados_; }

    // What the last run did: the refusal shown, the source it loaded.
    const QString& mensaje() const { return mensaje_; }
    const QString& tipoOrigen() const { return tipo_; }
    const QString& claveOrigen() const { return clave_; }
    // The filter the last run handed to the query (tests read it).
    const QString& filtro() const { return filtro_; }
    const QString& modo() const { return modo_; }

    // ---- coupon books, claims and the supplier's pending credit note
    // The customer's coupon books pending invoicing, ticked in the coupon
    // query, as other-concept lines net of VAT (button 5 for a customer); the
    // grids are laid out afresh first. False when nothing was picked.
    bool CargaBonosPendientes();
    // The customer's mutual-insurer claims pending invoicing, ticked in the
    // lookup's multiple choice, as other-concept lines booked to
    // "CuentaMutuales" (button 6).
    void CargaMutualesAFacturar();
    // The entry lines of the pending credit note of that key ("Factura por
    // Cuenta y Orden", button 5): its account and VAT rate into the header,
    // its further lines as other concepts, its description as text rows.
    void CargaNotaCreditoPendiente(const QString& clave);

private:
    bool fuente(int boton);
    void elige();
    bool leeCabecera(const QString& tipo, const QString& clave, const QString& complemento);
    bool decide();
    bool yaAplicado();
    bool rechaza(const QString& texto, int estilo, const QString& titulo);
    void escribeCabeceraOrigen();
    void pasosRemito();
    void pasosTrabajoYPedido();
    void copia();
    void completa();
    void termina();
    void agregaClausula(const QString& clausula);
    QStringList remitosYaTomados(const QStringList& claves);
    void deshaceConsolidacion();

    ComprobanteVenta& c_;
    EdicionGrilla& e_;
    PasosCarga p_;
    std::unique_ptr<platform::db::Recordset> cabecera_;
    bool encontrado_ = false;
    bool monedaConvertida_ = false;
    bool negativoEnCredito_ = false;
    QStringList consolidados_;
    struct AntesDeConsolidar {
        bool detalleBloqueado = false, consolidados = false;
        QString lblTC, sucursal, numero, letra;
    } antesConsolidar_;
    QString cuenta_, filtro_, modo_, tipo_, clave_, complemento_, mensaje_, transporte_;
    FinCarga fin_ = FinCarga::SinDocumento;
};

// The order note's own steps after its lines were copied, also run when an
// order note is delivered: its substitute articles entered again through the
// article cell editor, `lblTC` showing the source type, and, when the
// prepared-order switch is on for an order note, each line's quantity still
// to invoice (the weighed unit switched in where the line view gives one),
// and the lots and serials of its finished preparations appended. Lines
// whose quantity, unit or unit amounts changed are totalled again.
// With `quitaSinSaldo` (an order invoiced from the command line) a line with
// nothing left to invoice is removed instead of kept at 0.
void AjustaLineasPedido(ComprobanteVenta& cpte, const QString& TC, const QString& Clave, bool FacturaNPPreparadas,
                        const std::function<void(int fila)>& reingresaArticulo,
                        const std::function<void()>& eventos, bool quitaSinSaldo = false);

// The article lines of a load (those rows only, or every row) totalled as a
// typed line is, for the voucher's letter, and the running total with them;
// with every row, the task lines too, as a typed task line is totalled.
// The copy writes what its document stored for the document's own quantities
// and letter: a line of which part is left to bill, a discounted exempt line
// or one with internal taxes would otherwise show another total than the one
// the voucher charges and stores, and a task its note's net or amount with
// VAT whatever the invoice's letter shows.
void TotalizaLineasCargadas(ComprobanteVenta& cpte, const std::set<int>* filas = nullptr);

// ---- coupon books, claims and the supplier's pending credit note

// The amount without VAT of an amount that includes it: divided by 1 plus the
// rate, the surcharge rate added for a customer of VAT condition "2" or "6",
// taken in floating point and kept to four decimals.
platform::Currency ImporteSinIvaIncluido(platform::Currency Total, double PorcIVA, double PorcIVARec,
                                         const QString& CondicionIva);
// The shop's sales VAT rates ("PIVA", "PIVAREC"); both 0 for a company of VAT
// condition 5 or 7, which charges none.
void TasasIvaVentas(Session& s, double& PorcIVA, double& PorcIVARec);

} // namespace ventas
