/*
 * Validates the account typed in a sales voucher's header and loads that account's data into the
 * voucher. ReglaCuenta looks the text up as an account code, then as a ledger account, then as a
 * document number, and at last falls back to the final consumer account. AplicaCuenta copies the
 * row found into the header and checks what depends on it. Failures travel through mHayError, the
 * message in ValidacionCampo and the return value. When mValidacionMasiva is set the voucher is
 * only checked again, and the account's row is not applied a second time.
 */
#include "sales/cuenta_cliente.h"
#include "sales/ceros.h"

#include "sales/credito.h"
#include "sales/destino_fiscal.h"
#include "sales/encabezado_cuenta.h"

#include "common/formatos.h"
#include "db/db_dll.h"
#include "lookup/cuentas.h"
#include "lookup/cuit.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/deposito_usuario.h"
#include "session/session_state.h"

namespace ventas {

namespace vb = platform::vb;

namespace {

using platform::vb::sameText;

// A column of the account record. A branch row or a ledger account lacks some
// of the accounts view's columns; those read as Null instead of stopping the
// whole account.
platform::Variant valor(platform::db::Recordset& rs, const char* columna)
{
    // The column is found once: the position found is the one its name leads to.
    const int i = rs.fieldIndex(QString::fromLatin1(columna));
    if (i < 0)
        return platform::Variant::null();
    return rs.Fields(i).Value();
}

QString textoDe(platform::db::Recordset& rs, const char* columna) { return valor(rs, columna).toText().trimmed(); }

// Blocked unless the column says no in so many words: an empty or Null BLOQUEO blocks.
bool bloqueada(platform::db::Recordset& rs)
{
    return ModGlobal::ValorLogico(valor(rs, "BLOQUEO").toText(), platform::Variant(true));
}

// The checks every found account passes: not blocked, open to the user.
bool cuentaUtilizable(ComprobanteVenta& cv, ValidacionCampo& v, platform::db::Recordset& rs)
{
    // The reserved check below reads the account box, not the row, so callers must put the
    // resolved code into txtfields[0] before calling this.
    if (bloqueada(rs)) {
        cv.mHayError = true;
        v.MensajeValidacion = QStringLiteral("La cuenta ") + v.ValorCampo + QStringLiteral(" se encuentra BLOQUEADA.");
        return false;
    }
    if (!ModGlobal::CuentaHabilitadaUsuario(cv.sesion(), cv.sesion().gUsuarioLogeado, cv.txtfields[0].Text)) {
        cv.mHayError = true;
        v.MensajeValidacion = QStringLiteral("La Cuenta: ") + cv.txtfields[0].Text + QStringLiteral(" está reservada.");
        return false;
    }
    return true;
}

// Looked up as one text in CmbTC, so the thirty spaces and the trailing code must match the
// combo's entry exactly.
const QString kTicketFactura = QStringLiteral("Ticket Factura") + QString(30, u' ') + QStringLiteral("TKFC");

} // namespace

// Fills the voucher from the row and returns false at the first check that fails, leaving what was
// already written. mCuentaEsProveedor and the account box must be set beforehand. The order
// matters: later steps read header boxes that earlier ones filled.
bool AplicaCuenta(ComprobanteVenta& cv, ValidacionCampo& v, platform::db::Recordset& cuenta)
{
    Session& s = cv.sesion();
    const QString nombreCampo = v.NombreCampo;
    const QString valorCampo = v.ValorCampo;
    // The table checks further down reuse v with other field names. ReglaCuenta still compares
    // NombreCampo with "Cuenta" afterwards, so without this restoring it would skip DestinoFiscal
    // and the update of mCuentaAnterior.
    const auto restaura = [&] {
        v.NombreCampo = nombreCampo;
        v.ValorCampo = valorCampo;
    };
    const QString iva = textoDe(cuenta, "Iva");

    // A plain ticket is for final consumers only; any other customer gets a
    // ticket-invoice, and where this terminal has none the sale cannot be a ticket.
    if (sameText(cv.FNTC().trimmed(), QStringLiteral("TK")) && iva != QStringLiteral("3")) {
        const int i = cv.CmbTC.indexOf(kTicketFactura);
        if (i < 0) {
            cv.mHayError = true;
            v.MensajeValidacion = QStringLiteral("Los comprobantes tickets solo pueden ser a Consumidor Final");
            return false;
        }
        // The new index is in place before FNTC is called again, and both come before lblTC is
        // read below.
        cv.CmbTCListIndex = i;
        cv.FNTC();
    }

    // When the applied RM voucher belongs to this same account, the header is left as it stands
    // and none of the steps below run. A different or missing account goes on to the normal
    // filling.
    if (sameText(cv.pantalla.lblTC.trimmed(), QStringLiteral("RM"))) {
        const QString cuentaRemito =
            s.gDB()
                .DatosTabla(QStringLiteral("v_mv_cpte"), QStringLiteral("rm"), QStringLiteral("Cuenta"), QStringLiteral("TC"),
                            8,
                            QStringLiteral("tc = 'RM' and idcomprobante = '") + DB_Dll::SQLTexto(v.ClaveAplicada)
                                + QStringLiteral("'"),
                            true, false)
                .toText();
        if (!cuentaRemito.trimmed().isEmpty() && cuentaRemito.trimmed() == cv.txtfields[0].Text.trimmed()) {
            restaura();
            return true;
        }
    }

    // Goes ahead of the CUIT check, which takes the document number and type from the header and
    // not from the row.
    cv.AsignaDatosclienteTXT(cuenta);
    cv.mCuentaPrincipal = textoDe(cuenta, "cuentaprincipal");
    cv.mDescuentoCuenta = cv.utiles().ValorDoble(valor(cuenta, "Descuento").toText());

    if (!ModGlobal::ValidaCUIT(s, cv.texto(QStringLiteral("DOCUMENTONUMERO")), cv.texto(QStringLiteral("DOCUMENTOTIPO")))) {
        cv.mHayError = true;
        v.MensajeValidacion =
            QStringLiteral("Numero de CUIT/CUIL incorrecto!\r\nCorrija estos datos y vuelva a intentarlo");
        return false;
    }

    // A supplier account keeps the seller, price list and motive already in the header. The seller
    // is written before CargarDeposito, and the default motive fills only a blank box.
    if (!cv.mCuentaEsProveedor) {
        cv.ponTexto(QStringLiteral("IdVendedor"), textoDe(cuenta, "IdVendedor"));
        cv.CargarDeposito();
        cv.ponTexto(QStringLiteral("IdLista"), textoDe(cuenta, "IdLista"));
        if (cv.texto(QStringLiteral("IdMotivoVta")).trimmed().isEmpty())
            cv.ponTexto(QStringLiteral("IdMotivoVta"), ModGlobal::Cfg(cv.sesion(), QStringLiteral("MotivoVentasDefault")));
        // A missing or empty column leaves the delivery box as it was; so does a box that is
        // disabled or hidden.
        const platform::Variant sinOC = valor(cuenta, "FCC_Sin_OC");
        if (cv.pantalla.ChkRepartoEnabled && cv.pantalla.ChkRepartoVisible && !sinOC.isNullOrEmpty())
            cv.pantalla.ChkReparto = sinOC.toBool() ? 1 : 0;
    }
    // Replaces the motive even if one was already there, unlike the defaults around it, which fill
    // only blanks.
    if (!cv.mValidacionMasiva && cv.mEsFacturaAnticipo)
        cv.ponTexto(QStringLiteral("IdMotivoVta"), ModGlobal::Cfg(cv.sesion(), QStringLiteral("MotivoVentasAnticipo")));
    if (cv.texto(QStringLiteral("ClasePr")).trimmed().isEmpty())
        cv.ponTexto(QStringLiteral("ClasePr"), ModGlobal::Cfg(cv.sesion(), QStringLiteral("ClaseDePrecioDefault")));
    if (cv.texto(QStringLiteral("IDCOND_CPRA_VTA")).trimmed().isEmpty())
        cv.ponTexto(QStringLiteral("IDCOND_CPRA_VTA"), ModGlobal::Cfg(cv.sesion(), QStringLiteral("CondicionVentaDefault")));

    // Opposite to BLOQUEO: an empty or missing value here lets the account through.
    const platform::Variant baja = valor(cuenta, "Dada_De_Baja");
    if (!baja.isNullOrEmpty() && baja.toBool()) {
        cv.mHayError = true;
        v.MensajeValidacion =
            QStringLiteral("La cuenta informada se encuentra cancelada o bloqueada!\r\nCorrija estos datos y vuelva a intentarlo");
        return false;
    }

    // Any number other than zero ticks the box: "1" gives true, "0" gives false.
    const auto marca = [&](const char* columna) { return cv.utiles().ValorDoble(valor(cuenta, columna).toText()) != 0; };
    cv.pantalla.ChkServiciosExentos = marca("ExentoIvaServicios");
    cv.pantalla.ChkInsumosExentos = marca("ExentoIvaArticulos");
    cv.pantalla.ChkOtrosExentos = marca("ExentoIvaOtros");
    // Comes after the three columns are read because this value overrides them all.
    if (iva == QStringLiteral("7")) {
        cv.pantalla.ChkServiciosExentos = true;
        cv.pantalla.ChkInsumosExentos = true;
        cv.pantalla.ChkOtrosExentos = true;
    }

    cv.ConfirmaCondicionVenta();
    // Last resort after the account, the configured default and ConfirmaCondicionVenta, so that
    // RutinaCondicionVenta below does not start from a blank condition.
    if (cv.texto(QStringLiteral("IDCOND_CPRA_VTA")).trimmed().isEmpty())
        cv.ponTexto(QStringLiteral("IDCOND_CPRA_VTA"), QStringLiteral("1"));

    cv.mLugarEntrega = textoDe(cuenta, "LUGARENTREGA");
    // Built from the header boxes, so it needs the account's data to be there already. The two
    // parts are joined by one space.
    if (cv.mLugarEntrega.isEmpty())
        cv.mLugarEntrega = cv.texto(QStringLiteral("Domicilio")) + QStringLiteral(" ") + cv.texto(QStringLiteral("Localidad"));

    if (!RutinaCondicionVenta(cv, v))
        return false;

    // Each pass names another header field in v for CompruebaCodigoTabla to check; a field missing
    // from the form goes by its plain name. A failure returns without restoring, so v is left as
    // the failed check had it.
    for (const char* df : {"IDPROVINCIA", "DOCUMENTOTIPO", "CONDICIONIVA"}) {
        const CampoVenta* c = cv.campo(QString::fromLatin1(df));
        v.NombreCampo = c ? c->DataField : QString::fromLatin1(df);
        if (!cv.CompruebaCodigoTabla(v))
            return false;
    }
    if (const CampoVenta* c = cv.campo(QStringLiteral("CONDICIONIVA")))
        cv.FormTag = c->Tag;

    // Decides ChkOtrosExentos anew and overrides both the account's column and the "7" rule above:
    // a condition of "4" ticks it, "7" clears it.
    if (cv.mCuentaYOrden) {
        const QString cond = cv.texto(QStringLiteral("CONDICIONIVA")).trimmed();
        cv.pantalla.ChkOtrosExentos =
            cond == QStringLiteral("5") || cond == QStringLiteral("4") || cond == QStringLiteral("3");
    }
    restaura();
    return true;
}

// Runs when the account box is validated. Every accepted account passes through aceptada, which
// opens the detail and settles the box, and then final, whose result is the one returned; the
// result of aceptada is dropped.
FinRegla ReglaCuenta(ComprobanteVenta& cv, ValidacionCampo& v)
{
    Session& s = cv.sesion();
    DB_Dll& d = s.gDB();
    // The point of sale and number as they stood when the rule started.
    const auto ceros = [&](const char* df, int ancho) {
        return ConCeros(cv.utiles().ValorLargo(cv.texto(QString::fromLatin1(df))), ancho);
    };
    // Taken before any lookup because aceptada may call AsignarNumeroComprobante, while
    // DestinoFiscal is to receive the values from the start.
    const QString puntoVenta = ceros("SUCURSAL", 4);
    const QString numero = ceros("NUMERO", 8);

    const auto aceptada = [&]() -> FinRegla {
        // Read before DetalleOn, so that a re-check puts back the state the box had on entry.
        const bool abierta = cv.txtfields[0].Enabled;
        cv.vista().DetalleOn(true);
        // On a typed entry the box stays open only if the setting says SI; any other value, or
        // none, closes it.
        if (!cv.mValidacionMasiva)
            cv.txtfields[0].Enabled =
                sameText(ModGlobal::Cfg(cv.sesion(), QStringLiteral("ModificaCuentaEnFacturador")), QStringLiteral("SI"));
        else
            // The voucher checked again (the save's checks, a re-totalling):
            // the account was accepted before, and the box stays as it was,
            // closed on a shop whose cashiers may not type over it, also when
            // the save is then refused and the voucher stays on screen.
            cv.txtfields[0].Enabled = abierta;
        // A re-check or an order being modified keeps the number it already has.
        if (!cv.mValidacionMasiva && !cv.mModificandoPedido)
            cv.AsignarNumeroComprobante(false);
        return FinRegla::Exito;
    };
    // The only place here that updates mCuentaAnterior. It runs last, so the change-of-customer
    // test below still compares with the previous account.
    const auto final = [&]() -> FinRegla {
        if (sameText(v.NombreCampo, QStringLiteral("Cuenta"))) {
            cv.mCuentaAnterior = cv.txtfields[0].Text;
            if (!cv.DestinoFiscal(v, puntoVenta, numero))
                return FinRegla::Fallo;
        }
        return FinRegla::Exito;
    };

    // An empty value is not searched and gives no error here; only the closing step runs.
    if (v.ValorCampo.isEmpty())
        return final();

    // A document number leads to its customer once; a code found that way
    // which then matches no account takes the not-found path.
    bool porDocumento = false;
    // Runs at most twice: the single continue sets porDocumento, which closes that branch. The
    // second pass searches with the code in the box, while v.ValorCampo still holds the document
    // number typed.
    for (;;) {
        // While this latch is set the credit check answers true at once without reading any
        // balance, so a typed entry clears it to have the account really checked. A re-check keeps
        // it.
        if (!cv.mValidacionMasiva)
            cv.mAvisoCreditoMostrado = false;
        // With no such account configured the test is skipped, so an empty box is not refused for
        // matching an empty setting.
        if (!cv.mCuentaCtroDist.trimmed().isEmpty() && cv.txtfields[0].Text.trimmed() == cv.mCuentaCtroDist.trimmed()) {
            cv.mHayError = true;
            v.MensajeValidacion = QStringLiteral("Cuenta Reservada para Pedidos de Reposicion y Transferencias");
            return FinRegla::Fallo;
        }
        QString codigo = cv.txtfields[0].Text;
        const auto sucursal = std::int32_t(vb::Val(cv.texto(QStringLiteral("SucursalCuenta"))));

        platform::db::Recordset rs;
        // The lookup may change codigo; this copy lets the credit check below tell whether the row
        // was found by the very code asked for.
        const QString buscado = codigo;
        if (ModGlobal::BuscaCuentaSucursal(cv.sesion(), cv.mTablaCuentas, codigo, rs, true, sucursal)) {
            cv.mCuentaEsProveedor = sameText(cv.mTablaCuentas, QStringLiteral("VT_PROVEEDORES"));
            // Written before cuentaUtilizable, which reads the box.
            cv.txtfields[0].Text = codigo;
            if (!cuentaUtilizable(cv, v, rs))
                return FinRegla::Fallo;
            // Suppliers and NC vouchers skip the credit check. Its result is dropped in both
            // calls: an exceeded limit shows its message and may set the latch, but does not
            // refuse the account here.
            if (!sameText(cv.FNTC().trimmed(), QStringLiteral("NC")) && !cv.mCuentaEsProveedor) {
                // A typed entry forgets both kept balances so that they are read again for this
                // account. A re-check goes on using the ones already read.
                if (!cv.mValidacionMasiva) {
                    cv.mSaldoClienteTexto = QStringLiteral("No Obtenido");
                    cv.mSaldoVendedorLeido = {};
                }
                // The credit check reads the customers' view by the code again: a row
                // found there by that very code, with no branch, is the one it would read.
                if (sucursal <= 0 && codigo == buscado && sameText(cv.mTablaCuentas, QStringLiteral("VT_Clientes")))
                    CreditoExcedidoConCliente(cv, codigo, rs);
                else
                    cv.CreditoExcedido(codigo);
            }
            // A re-check stops here, after the block, reservation and credit checks, so header
            // data changed since the account was entered is not overwritten by the row.
            if (cv.mValidacionMasiva) {
                aceptada();
                return final();
            }
            cv.pideAlertaCuenta(v.ValorCampo);
            if (!AplicaCuenta(cv, v, rs))
                return FinRegla::Fallo;
            // Only a real change of account matters. With no previous account nothing is
            // recalculated; going from 1101 to 1102 is, and typing 1101 again is not.
            if (!cv.mCuentaAnterior.trimmed().isEmpty()
                && cv.txtfields[0].Text.trimmed() != cv.mCuentaAnterior.trimmed()) {
                cv.ValidoSiRecalculaArticulos(false);
                if (cv.mHayError) {
                    v.MensajeValidacion = QStringLiteral("No se puede cambiar el cliente, puede intentarlo nuevamente");
                    return FinRegla::Fallo;
                }
            }
            aceptada();
            return final();
        }

        // The second attempt searches the ledger. The inner join requires a MA_CUENTASADIC row, so
        // an account without additional data counts as not found. The alias gives the description
        // the column name Razon_Social.
        platform::db::Recordset mayor;
        QString sql = QString(QStringLiteral("SELECT MA_CUENTAS.*, MA_CUENTASADIC.*,MA_CUENTAS.DESCRIPCION AS  Razon_Social "
                                        "FROM MA_CUENTAS INNER JOIN  MA_CUENTASADIC ON  MA_CUENTAS.Codigo = "
                                        "MA_CUENTASADIC.Codigo WHERE MA_CUENTAS.Codigo  = '")
                              + DB_Dll::SQLTexto(codigo) + QStringLiteral("'"));
        d.AbrirRecordset(sql, mayor, nullptr, 0, 1);
        // The recordset must be open before Eof is asked; one that did not open is treated like no
        // match.
        if (mayor.State() == 1 && !mayor.Eof()) {
            // In the ledger the leading digit decides: 2101 is a supplier, unless it is one of the
            // two configured BONOS accounts. AplicaCuenta depends on this flag.
            cv.mCuentaEsProveedor = codigo.startsWith(u'2')
                                    && codigo != ModGlobal::Cfg(cv.sesion(), QStringLiteral("BONOSCuentaADebitar"))
                                    && codigo != ModGlobal::Cfg(cv.sesion(), QStringLiteral("BONOSCuentaAAcreditar"));
            cv.txtfields[0].Text = codigo;
            if (!cuentaUtilizable(cv, v, mayor))
                return FinRegla::Fallo;
            cv.pideAlertaCuenta(v.ValorCampo);
            // This path makes no credit check, and a re-check skips the filling just as it does
            // for a row of the accounts table.
            if (!cv.mValidacionMasiva && !AplicaCuenta(cv, v, mayor))
                return FinRegla::Fallo;
            aceptada();
            return final();
        }

        if (!porDocumento) {
            // A copy goes to the lookup so that v.ValorCampo keeps the typed text, which the final
            // consumer path below writes as the document number.
            QString documento = v.ValorCampo;
            const QString delDocumento = ModGlobal::VerificaNumeroDocumento(cv.sesion(), documento, true);
            cv.txtfields[0].Text = delDocumento;
            if (!delDocumento.isEmpty()) {
                porDocumento = true;
                continue;
            }
        }
        // A typed text that matches nothing is taken as the document number of an occasional
        // customer: the box gets the final consumer account and AplicaCuenta is not called. A text
        // whose document led to a code without an account also ends here.
        if (!cv.mValidacionMasiva) {
            cv.txtfields[0].Text = ModGlobal::Cfg(cv.sesion(), QStringLiteral("CuentaConsunmidorFinal")).trimmed();
            cv.ponTexto(QStringLiteral("DOCUMENTONUMERO"), v.ValorCampo);
            cv.vista().MnuCliEventual_Click();
            aceptada();
            return final();
        }
        // Reached only in a re-check, where no occasional customer may replace the voucher's
        // account.
        cv.mHayError = true;
        v.MensajeValidacion = QStringLiteral("Atención, para que la cuenta sea valida se debe cumplir que:\r\r* La CUENTA "
                                             "existe\r* La CUENTA es un CLIENTE\r* La cuenta tiene datos "
                                             "adicionales\r\rVerifique los datos y vuelva a intentarlo!!!");
        return FinRegla::Fallo;
    }
}

} // namespace ventas
