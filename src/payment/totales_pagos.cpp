/*
 * Turns the rows of the payment grid into the figures of the payment tab and proposes cash for the
 * difference. The grid and the text boxes of EstadoTotales are the shared state: a recount reads
 * the rows, rewrites the boxes, and ImportePendiente then works from those boxes, so it is right
 * only after a recount. MediosPagoDefault follows that order, may write a negative change row,
 * repaints and counts again. Removing a row also ends in a recount. SSTab1_Click prepares the
 * converted total that MediosPagoDefault later takes as the amount due.
 */
#include "payment/totales_pagos.h"

#include "accounting/cuentas_medios_pago.h"
#include "payment/auxiliares_pagos.h"
#include "payment/pagos_grilla.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace pagos {

using platform::Currency;
namespace vb = platform::vb;
namespace colp = ModMediosDePago::col;

namespace {

// Number of MovimientoInterno objects alive. A counter, not a flag, so that the end of an inner
// guard does not end the outer one.
int gMovimientosInternos = 0;

// ObtieneTotales with or without the duplicate's message box.
void obtieneTotales(EstadoTotales& e, bool& lerror, bool avisar)
{
    // Row 0 holds the headings, so payment rows start at 1 here and in the other loops over this
    // grid.
    auto& g = e.p.MSFlexGrid2;
    Currency cobrado;
    Currency recargo;
    // Stays at zero: the credits box is written and enters the advance, but no row adds to it.
    const Currency creditos;
    for (int i = 1; i < g.Rows(); ++i) {
        const Currency importe = V(e, g.TextMatrix(i, colp::Importe));
        cobrado += importe;
        const QString obs = g.TextMatrix(i, colp::Observaciones);
        // A surcharge travels in the remarks cell as "@" followed by its amount: "@5" adds 5 to
        // the surcharge, while remarks without the leading "@" add nothing.
        if (obs.startsWith(QLatin1Char('@')))
            recargo += V(e, obs.mid(1));
        g.setTextMatrix(i, colp::Importe, e.Formatea(importe));
    }
    // The discount the cashier typed is part of what was collected.
    cobrado += V(e, e.TxtTot_Descuentos.Text);

    // These boxes must be written before the advance is worked out, because the surcharge is read
    // back from its box below.
    e.TxtTot_Cobrado.Text = e.Formatea(cobrado);
    e.TxtTot_Creditos.Text = e.Formatea(creditos);
    e.TxtImporteRecargo.Text = e.Formatea(recargo);

    // Whatever was collected beyond debits and surcharge is an advance. With debits 100, surcharge
    // 5 and 120 collected it is 15; with 90 collected the result would be -15 and is held at zero.
    Currency anticipo = (cobrado + creditos) - (V(e, e.TxtTot_Debitos.Text) + V(e, e.TxtImporteRecargo.Text));
    if (anticipo < Currency())
        anticipo = Currency();
    e.TxtAnticipo.Text = e.Formatea(anticipo);

    Tot_Retenciones(e);

    e.etiqueta(QStringLiteral("LBLTOTAL")).Caption =
        QStringLiteral("Total :   ") + e.Formatea(e.Importe(QStringLiteral("total")) + recargo);

    // A payment entered twice: two rows of the same code and the same amount,
    // each as large as the whole debit. A change row as large as the debit is
    // an ordinary change (a 200 note on 100) and no sign of it.
    const Currency debitos = V(e, e.TxtTot_Debitos.Text);
    // With nothing owed, any amount of zero or more would count as large as the debit, so the
    // duplicate search is left out.
    if (debitos <= Currency())
        return;
    // Each row is compared only with the rows below it, so a pair is met once. With debits of 100,
    // two rows of one code at 100 each set lerror; two at 60 do not, since neither covers the
    // debit alone. The first pair found ends the search, so at most one message is shown per
    // recount.
    for (int j = 1; j < g.Rows(); ++j) {
        const QString codigo = vb::Trim(g.TextMatrix(j, colp::Cpte));
        const Currency importe = V(e, g.TextMatrix(j, colp::Importe));
        if (codigo.isEmpty() || importe < debitos)
            continue;
        for (int k = j + 1; k < g.Rows(); ++k) {
            if (vb::sameText(vb::Trim(g.TextMatrix(k, colp::Cpte)), codigo)
                && V(e, g.TextMatrix(k, colp::Importe)) == importe) {
                if (avisar)
                    e.sesion.msgBox(MensajeDuplicados, platform::ui::mb::Critical | platform::ui::mb::OkOnly,
                                    QStringLiteral("Aviso"));
                lerror = true;
                return;
            }
        }
    }
}

} // namespace

// Counting in the constructor and destructor keeps the mark right when the guarded block is left
// early or by an exception.
MovimientoInterno::MovimientoInterno() { ++gMovimientosInternos; }
MovimientoInterno::~MovimientoInterno() { --gMovimientosInternos; }
bool MovimientoInterno::enCurso() { return gMovimientosInternos > 0; }

CuentaPago LeeCuentaPago(Session& s, const QString& codigoOpcional)
{
    // Starts as not found with every text empty; a blank code returns it like this without a
    // query, and so does a code that matches no account.
    CuentaPago c;
    const QString codigo = vb::Trim(codigoOpcional);
    if (codigo.isEmpty())
        return c;
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT Codigo, CodigoOpcional, Descripcion, MedioDePago, TipoVista, "
                                 "NoPideDatosTarjeta, Moneda FROM MA_CUENTAS WHERE LTRIM(RTRIM(CodigoOpcional)) = ")
        + DB_Dll::SQLValue(platform::Variant(codigo));
    s.gDB().AbrirRecordset(sql,
        rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
    if (rs.Eof())
        return c;
    c.encontrada = true;
    c.Codigo = vb::Trim(rs[QStringLiteral("Codigo")].Value().toText());
    c.CodigoOpcional = rs[QStringLiteral("CodigoOpcional")].Value().toText();
    c.Descripcion = rs[QStringLiteral("Descripcion")].Value().toText();
    // Kept as stored, which is why esTarjeta and esEfectivo trim it before comparing; TipoVista is
    // trimmed here already.
    c.MedioDePago = rs[QStringLiteral("MedioDePago")].Value().toText();
    c.TipoVista = vb::Trim(rs[QStringLiteral("TipoVista")].Value().toText());
    const platform::Variant nopide = rs[QStringLiteral("NoPideDatosTarjeta")].Value();
    // A null flag is kept apart from a stored false, so callers can tell "never set" from "asks
    // for card data". toBool is reached only with a value present.
    c.NoPideDatosTarjetaNulo = nopide.isNullOrEmpty();
    c.NoPideDatosTarjeta = !c.NoPideDatosTarjetaNulo && nopide.toBool();
    c.Moneda = rs[QStringLiteral("Moneda")].Value().toText();
    return c;
}

bool CuentaPago::esTarjeta() const { return vb::sameText(vb::Trim(MedioDePago), QStringLiteral("TJ")) && TipoVista.isEmpty(); }
bool CuentaPago::esEfectivo() const { return vb::sameText(vb::Trim(MedioDePago), QStringLiteral("EF")); }

void ObtieneTotales(EstadoTotales& e, bool& lerror) { obtieneTotales(e, lerror, true); }

void ObtieneTotalesSinAviso(EstadoTotales& e, bool& lerror) { obtieneTotales(e, lerror, false); }

void Tot_Retenciones(EstadoTotales& e)
{
    // Kinds come from the row's auxiliary payment-kind cell, not from its code. Rows of other
    // kinds are passed over, and the three totals are replaced rather than added to, so a removed
    // row drops out at the next recount.
    auto& g = e.p.MSFlexGrid2;
    Currency iva;
    Currency ib;
    Currency gan;
    for (int i = 1; i < g.Rows(); ++i) {
        const QString tipo = vb::Trim(g.TextMatrix(i, colp::AuxMedioDePago));
        if (vb::sameText(tipo, QStringLiteral("RI")))
            iva += V(e, g.TextMatrix(i, colp::Importe));
        else if (vb::sameText(tipo, QStringLiteral("RB")))
            ib += V(e, g.TextMatrix(i, colp::Importe));
        else if (vb::sameText(tipo, QStringLiteral("RG")))
            gan += V(e, g.TextMatrix(i, colp::Importe));
    }
    e.p.mTotalRetIVA.interno() = iva;
    e.p.mTotalRetIB.interno() = ib;
    e.p.mTotalRetGan.interno() = gan;
}

// The last parameter is not read; it only tells this overload from the one that takes serie and
// number joined. Enfila is written only when a match is found.
bool PagoCpteMPDuplicado(EstadoTotales& e, const QString& Banco, const QString& Serie, const QString& Numero,
                         std::int16_t& Enfila, bool)
{
    auto& g = e.p.MSFlexGrid2;
    const QString banco = vb::Trim(Banco);
    const QString serie = vb::Trim(Serie);
    const QString numero = vb::Trim(Numero);
    for (int i = 1; i < g.Rows(); ++i) {
        // The row being checked would match itself.
        if (i == g.Row())
            continue;
        if (vb::sameText(vb::Trim(g.TextMatrix(i, colp::CodBco)), banco)
            && vb::sameText(vb::Trim(g.TextMatrix(i, colp::Serie)), serie)
            && vb::sameText(vb::Trim(g.TextMatrix(i, colp::Numero)), numero)) {
            Enfila = std::int16_t(i);
            return true;
        }
    }
    return false;
}

bool PagoCpteMPDuplicado(EstadoTotales& e, const QString& Tco, const QString& Banco, const QString& Cheque,
                         std::int16_t& Enfila)
{
    (void)Tco;
    // Callers pass the serie and the number joined; the serie is the one of
    // the row being checked (the current row), so the number is what follows
    // it. Compared apart, "A" + "123" never meets "A1" + "23".
    auto& g = e.p.MSFlexGrid2;
    const QString cheque = vb::Trim(Cheque);
    // Without a current data row the serie is empty. Every text starts with an empty one, so the
    // whole cheque text is then compared as the number, against rows with no serie.
    const QString serie = (g.Row() >= 1 && g.Row() < g.Rows()) ? vb::Trim(g.TextMatrix(g.Row(), colp::Serie))
                                                                : QString();
    // With serie "A" in the current row, "A123" is split into "A" and "123". The serie is cut off
    // by length, so a difference in case does not disturb the split.
    if (cheque.startsWith(serie, Qt::CaseInsensitive))
        return PagoCpteMPDuplicado(e, Banco, serie, cheque.mid(serie.size()), Enfila, true);
    // The text does not begin with the row's serie, so nothing can be cut off and it is taken
    // whole as a number without serie.
    return PagoCpteMPDuplicado(e, Banco, QString(), cheque, Enfila, true);
}

void PagoCpteMPVaciaLinea(EstadoTotales& e, int Enfila)
{
    auto& g = e.p.MSFlexGrid2;
    // Two rows are the headings and one payment row. That last payment row is blanked instead of
    // removed, so the grid keeps a row to type in.
    if (g.Rows() > 2) {
        g.RemoveItem(Enfila);
    } else {
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(Enfila, c, QString());
    }
    // The flag is dropped here; a duplicate still present among the remaining rows shows its
    // message all the same.
    bool lerror = false;
    ObtieneTotales(e, lerror);
}

void PintarImportes(EstadoTotales& e)
{
    auto& g = e.p.MSFlexGrid2;
    // Must live until the current cell is put back at the end, since both the loop and that last
    // step move it.
    MovimientoInterno mov;
    const int fila = g.Row();
    const int columna = g.Col();
    for (int i = 1; i < g.Rows(); ++i) {
        // An empty or unreadable cell paints as zero: the painting never stops halfway.
        const Currency importe = V(e, g.TextMatrix(i, colp::Importe));
        // The cell colours apply to the current cell, so it has to be moved to the amount before
        // they are set.
        g.setCurrentCell(i, colp::Importe);
        if (importe < Currency()) {
            g.setCellBackColor(ColorRojo);
            g.setCellForeColor(ColorBlanco);
        } else {
            g.setCellBackColor(ColorBlanco);
            g.setCellForeColor(ColorNegro);
        }
    }
    // The current cell stays where the cashier is: an edit in progress keeps its cell.
    if (fila < g.Rows())
        g.setCurrentCell(fila, columna);
}

Currency ImportePendiente(const EstadoTotales& e)
{
    // Debits 100 plus surcharge 5 less 120 collected gives -15, change due; with 80 collected it
    // gives 25 still missing.
    auto& u = e.sesion.gObjUtil();
    // The discount box is already inside "collected": it counts once.
    return (u.ValorMoneda(e.TxtTot_Debitos.Text) + u.ValorMoneda(e.TxtImporteRecargo.Text))
        - u.ValorMoneda(e.TxtTot_Cobrado.Text);
}

void MediosPagoDefault(EstadoTotales& e, EstadoPagos& ep)
{
    // While the screen is accepting, neither the rows nor the banner are touched.
    if (e.mAceptando)
        return;
    auto& g = e.p.MSFlexGrid2;
    // Each step runs as its own lambda under ignora, so a return inside one leaves just that step.
    // The recount comes first because ImportePendiente reads the boxes it fills.
    ignora([&] {
        bool lerror = false;
        ObtieneTotalesSinAviso(e, lerror);
    });
    Currency pendiente;
    ignora([&] { pendiente = ImportePendiente(e); });
    ignora([&] {
        // Until YaPaso is set, a total to collect above zero takes the place of the computed
        // difference and also becomes the debit, so later recounts measure against it.
        if (e.p.pTotalCobrarComanda.interno() > Currency() && !e.p.YaPaso.interno()) {
            pendiente = e.p.pTotalCobrarComanda.interno();
            e.TxtTot_Debitos.Text = platform::number::cellText(pendiente);
        }
    });

    bool usaFila = false;
    ignora([&] {
        // No cash is proposed when nothing is pending, for suppliers, or when no default cash code
        // is configured; the banner further down is still updated.
        if (pendiente.isZero() || e.p.pEsProveedores.interno() || vb::Trim(e.mMedioDePagoContado).isEmpty())
            return;
        // The current row is used if its code is blank, else the next one if that is blank. A row
        // is appended only when the current row is the last and change is due; missing money never
        // adds one.
        if (vb::Trim(g.TextMatrix(g.Row(), colp::Cpte)).isEmpty()) {
            usaFila = true;
        } else if (g.Row() + 1 < g.Rows()) {
            if (vb::Trim(g.TextMatrix(g.Row() + 1, colp::Cpte)).isEmpty()) {
                g.setRow(g.Row() + 1);
                usaFila = true;
            }
        } else if (pendiente < Currency()) {
            g.setRows(g.Rows() + 1);
            g.setRow(g.Rows() - 1);
            usaFila = true;
        }
    });

    if (usaFila) {
        // With a single payment row the proposal also goes into the entry boxes, ready for the
        // cashier to confirm or change.
        if (g.Rows() == 2) {
            ignora([&] {
                e.TxtAux1.Text = e.mMedioDePagoContado;
                const CuentaPago c = LeeCuentaPago(e.sesion, e.mMedioDePagoContado);
                if (c.encontrada) {
                    e.etiqueta(QStringLiteral("LblDescAux")).Caption = c.Descripcion;
                    e.TxtAux2.Text = vb::Trim(platform::number::cellText(pendiente));
                }
            });
        }
        if (pendiente < Currency()) {
            bool fin = false;
            ignora([&] {
                const int fila = g.Row();
                g.setTextMatrix(fila, colp::Cpte, e.mMedioDePagoContado);
                const CuentaPago c = LeeCuentaPago(e.sesion, e.mMedioDePagoContado);
                if (!c.encontrada)
                    return;
                g.setTextMatrix(fila, colp::Descripcion, c.Descripcion);
                // An account of view "BC" needs its bank in the row, looked up from the account's
                // own code.
                if (vb::sameText(c.TipoVista, QStringLiteral("BC")))
                    g.setTextMatrix(fila, colp::CodBco,
                                    ast::ObtieneBancoDeCuenta(e.sesion, c.Codigo, QStringLiteral("NOENVIADA"), false));
                // The change goes in with its minus sign: debit 100 and a row of 120 leave -20,
                // and the recount below then collects exactly 100.
                g.setTextMatrix(fila, colp::Importe, platform::number::cellText(pendiente));
                PintarImportes(e);
                bool lerror = false;
                ObtieneTotales(e, lerror);
                if (lerror) {
                    e.mErrorCampo = true;
                    // The return ends only the lambda; this flag carries the stop outside, so a
                    // duplicate leaves the banner as it was.
                    fin = true;
                    return;
                }
                g.setCol(0);
            });
            if (fin)
                return;
        } else if (pendiente > Currency()) {
            // Missing money writes no row here: the amounts are only repainted and recounted,
            // without the duplicate message.
            ignora([&] {
                PintarImportes(e);
                bool lerror = false;
                ObtieneTotalesSinAviso(e, lerror);
            });
        }
    }

    ignora([&] {
        Etiqueta& banner = e.etiqueta(QStringLiteral("lblVuelto"));
        // Uses the difference taken before the change row was written; read again now it would be
        // zero and the change would be lost from the banner. An exact payment falls in the second
        // branch and shows a change of zero.
        if (pendiente > Currency()) {
            banner.Caption = QStringLiteral("Faltante: ") + e.Formatea(pendiente.abs());
            ep.lblVueltoForeColor = ColorBlanco;
            ep.lblVueltoBackColor = ColorNegro;
        } else {
            banner.Caption = QStringLiteral("Su vuelto: ") + e.Formatea(pendiente.abs());
            ep.lblVueltoForeColor = ColorBlanco;
            ep.lblVueltoBackColor = ColorRojo;
        }
        banner.ForeColor = ep.lblVueltoForeColor;
    });
}

void SSTab1_Click(EstadoTotales& e, EstadoPagos& ep, int tabAnterior)
{
    (void)tabAnterior;
    (void)ep;
    // Without a window installed the focus requests do nothing.
    auto foco = [&](const QString& control) {
        if (e.ventana.foco)
            e.ventana.foco(control);
    };
    ignora([&] {
        e.mUsaMultiplesDescuentos =
            vb::sameText(vb::Trim(ModGlobal::Cfg(e.sesion, QStringLiteral("UsaMultiplesDescuentosCompras"))), QStringLiteral("SI"));
    });
    ignora([&] {
        e.etiqueta(QStringLiteral("LBLTOTAL")).Caption =
            QStringLiteral("Total :   ") + e.Formatea(e.Texto(QStringLiteral("total")));
    });
    ignora([&] {
        if (e.TabActual == 0) {
            e.Caption = QStringLiteral("Totales");
            // Leaves this step only; the focus step at the end still runs for tab 0.
            return;
        }
        e.Caption = QStringLiteral("Totales - Carga de Medios de Pago");
        ignora([&] {
            const Currency cotizacion = e.p.pCotizacion.interno();
            // With a rate above 1 the amount due is converted, total 10 at rate 1000 giving 10000.
            // It starts from the unconverted total each time, so switching tabs repeatedly does
            // not multiply it again.
            if (cotizacion > Currency::fromInt(1)) {
                const Currency total = e.Importe(QStringLiteral("total")) * cotizacion;
                e.p.pTotalCobrarComanda.interno() = total;
                e.etiqueta(QStringLiteral("LBLTOTAL")).Caption = QStringLiteral("Total :   ") + e.Formatea(total);
                e.TxtTot_Debitos.Text = platform::number::cellText(total);
            }
        });
        ignora([&] { foco(QStringLiteral("TxtAux1")); });
    });
    // Runs after the step above, so on tab 1 the grid, at its first column, takes the focus that
    // TxtAux1 was just given.
    ignora([&] {
        if (e.TabActual == 1) {
            foco(QStringLiteral("MSFlexGrid2"));
            e.p.MSFlexGrid2.setCol(0);
        } else {
            foco(QStringLiteral("PorcentDescuento"));
        }
    });
}

} // namespace pagos
