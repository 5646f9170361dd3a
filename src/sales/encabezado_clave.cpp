/*
 * Checks the header fields that identify a voucher (date, branch, number, letter) and some of its
 * codes, such as account and warehouse. A rule may rewrite its box in normal form and answers
 * Exito or Fallo; refusals made here pass through rechaza, which leaves the message and mHayError.
 * The rules serve both typing and the pre-save pass, marked by mValidacionMasiva, in which boxes
 * are not refilled with proposals and stored vouchers are not loaded. ReglaLetra completes the
 * key, so it looks for a stored voucher and chooses between accepting, replacing, loading,
 * renumbering and refusing. It needs branch, number and date already in their boxes.
 */
#include "sales/encabezado_clave.h"
#include "platform/basic/vbstrings.h"
#include "sales/ceros.h"

#include "sales/comprobante_venta.h"
#include "sales/destino_fiscal.h"
#include "sales/precios_linea.h"

#include "accounting/cuentas_medios_pago.h"
#include "accounting/numeracion.h"
#include "accounting/talonarios.h"
#include "common/fecha_servidor.h"
#include "common/formatos.h"
#include "common/registro_acciones.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/deposito_usuario.h"
#include "session/session_state.h"

namespace ventas {

namespace {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace dates = platform::dates;

using platform::vb::sameText;

// Branch and number are compared and joined as fixed-width text, so the zeros matter: branch 12 is
// "0012" and number 25 is "00000025".
QString cuatro(std::int64_t n) { return ConCeros(n, 4); }
QString ocho(std::int64_t n) { return ConCeros(n, 8); }

// Sets the error flag and the message together and returns Fallo, so a rule can refuse in a single
// return statement.
FinRegla rechaza(ComprobanteVenta& cpte, ValidacionCampo& v, const QString& mensaje)
{
    cpte.mHayError = true;
    v.MensajeValidacion = mensaje;
    return FinRegla::Fallo;
}

const QString MsgPuntoDeVenta =
    QStringLiteral("El punto de venta informado no corresponde con la configuración del comprobante ingresado.")
    + QStringLiteral("\r\n") + QStringLiteral("Verifique las Tablas de Comprobantes");
const QString MsgYaCargado = QStringLiteral("El Comprobante ya fue Cargado!!!");

DB_Dll& baseClave(const ComprobanteVenta& cpte) { return cpte.sesion().gDB(); }

// A read-only pass over a statement; the rows are read by `cada` until it answers false.
template <class F>
void leeFilas(const ComprobanteVenta& cpte, QString sql, F&& cada)
{
    DB_Dll& b = baseClave(cpte);
    platform::db::Recordset rs;
    b.AbrirRecordset(sql, rs, &b.gCnn, 0, 1, -1, true);
    // A recordset that did not open yields no rows and no error, so callers must start from a
    // value that means "nothing found". Leaving early through `cada` still reaches the close
    // below.
    while (rs.State() == 1 && !rs.Eof()) {
        if (!cada(rs))
            break;
        rs.MoveNext();
    }
    if (rs.State() == 1)
        b.CierraRecordset(rs);
}

} // namespace

bool EsTipoFiscalReemplazable(const QString& TC)
{
    // ND is absent, although DestinoFiscal does send debit notes to the printer: a stored ND is
    // not offered for replacement and ends in ReglaLetra's refusal.
    static const QStringList tipos{QStringLiteral("FC"), QStringLiteral("FC-C"), QStringLiteral("FC-R"),
                                   QStringLiteral("TK"), QStringLiteral("TKFC"), QStringLiteral("RM"),
                                   QStringLiteral("NC")};
    return tipos.contains(TC.trimmed(), Qt::CaseInsensitive);
}

FinRegla ReglaCodigoPostal(ComprobanteVenta&, ValidacionCampo&) { return FinRegla::Exito; }

FinRegla ReglaFecha(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    Session& s = cpte.sesion();
    if (v.ValorCampo.isEmpty()) {
        // A proposal for the box only: the session's operating date is not
        // the cashier's to move from here.
        v.control->Text = dates::sessionDateText(ModGlobal::FechaServidor(cpte.sesion()).date());
        return rechaza(cpte, v, QStringLiteral("Debe informar la fecha!!!"));
    }
    const std::optional<QDateTime> fecha = dates::toDateTime(v.ValorCampo);
    if (!fecha || !fecha->isValid())
        return rechaza(cpte, v, QStringLiteral("La Fecha Ingresada no es válida!!!"));

    QString texto = v.ValorCampo;
    s.configuracion().gPeriodo = ModGlobal::ObtienePeriodo(s, texto);

    if (!ast::ValidaFechaOperativa(cpte.sesion(), fecha->date()))
        return rechaza(cpte, v, QStringLiteral("La Fecha Ingresada no esta dentro del Rango Posible"));

    const QString tc = cpte.FNTC().trimmed();
    const QString sucursal = cuatro(cpte.utiles().ValorLargo(cpte.texto(QStringLiteral("SUCURSAL"))));
    static const QStringList conOrden{QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND"),
                                      QStringLiteral("TK"), QStringLiteral("TKFC")};
    // The comparison with the previous voucher applies to these types alone, and
    // NOVALIDARFECHAFACTURA set to SI turns it off; the operating range above is checked in either
    // case.
    if (!conOrden.contains(tc, Qt::CaseInsensitive) || ModGlobal::Cfg(cpte.sesion(), QStringLiteral("NOVALIDARFECHAFACTURA")) == QLatin1String("SI"))
        return FinRegla::Exito;

    const QString sql = QStringLiteral("SELECT TOP 10 FECHA FROM MV_ASIENTOS WHERE TC = '") + DB_Dll::SQLTexto(tc)
                        + QStringLiteral("' AND SUCURSAL = '") + DB_Dll::SQLTexto(sucursal)
                        + QStringLiteral("' AND  IMPORTE > 0 ORDER BY FECHA DESC");
    platform::Variant ultima;
    // Rows come newest first, so the callback keeps the first date and stops.
    leeFilas(cpte, sql, [&](platform::db::Recordset& rs) {
        ultima = rs.Fields(QStringLiteral("FECHA")).Value();
        return false;
    });
    if (ultima.isNullOrEmpty())
        return FinRegla::Exito;
    const QDateTime anterior = ultima.toDateTime();
    const std::optional<QDateTime> enCaja = dates::toDateTime(cpte.texto(QStringLiteral("fecha")));
    // Going back is what is refused: after an entry of 15/03, a voucher of 14/03 fails and one of
    // 16/03 passes. Without an earlier entry there is nothing to compare and the date is accepted.
    if (enCaja && anterior > *enCaja)
        return rechaza(cpte, v,
                       QStringLiteral("La fecha del comprobante no puede ser menor a la ingresada en el comprobante "
                                      "anterior (")
                           + dates::generalText(anterior) + QStringLiteral(")"));
    return FinRegla::Exito;
}

FinRegla ReglaSucursal(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    // When the printer numbers the voucher, DestinoFiscal has already filled and disabled this
    // box, and a new proposal would overwrite the printer's number.
    if (cpte.PEnControladorFiscal)
        return FinRegla::Exito;
    // Internal vouchers have the fixed branch 9999 whatever was typed. ValorCampo is changed along
    // with the box because the lines below read it.
    if (cpte.mEsCpteInterno) {
        v.control->Text = QStringLiteral("9999");
        v.ValorCampo = v.control->Text;
    }
    QString sucursal = v.ValorCampo;
    if (!v.ValorCampo.isEmpty()) {
        // "3" becomes "0003" in the box and for the lookup; a value that comes to zero is refused.
        // An empty branch skips this and goes to the lookup as it is.
        const std::int32_t n = cpte.utiles().ValorLargo(v.ValorCampo);
        if (n == 0)
            return rechaza(cpte, v, QStringLiteral("Debe Informar la sucursal de Comprobante"));
        sucursal = cuatro(n);
        v.control->Text = sucursal;
    }
    QString numero;
    if (!ast::ObtieneUltimoNumeroCpte(cpte.sesion(), cpte.FNTC(), sucursal, cpte.texto(QStringLiteral("LETRA")), numero, true,
                                      QString()))
        return rechaza(cpte, v, MsgPuntoDeVenta);
    // The proposed number goes in the box while typing; in the pre-save pass the number already
    // shown is kept and the lookup serves as a check.
    if (!cpte.mValidacionMasiva)
        cpte.ponTexto(QStringLiteral("numero"), numero);
    return FinRegla::Exito;
}

FinRegla ReglaNumero(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    // An empty number is not refused here, and a number given by the printer is not reformatted.
    if (cpte.PEnControladorFiscal || v.ValorCampo.isEmpty())
        return FinRegla::Exito;
    const std::int32_t n = cpte.utiles().ValorLargo(v.ValorCampo);
    // Written before the zero test, so a refused zero is seen in the box as "00000000".
    v.control->Text = ocho(n);
    if (n == 0)
        return rechaza(cpte, v, QStringLiteral("Debe Informar el Numero de Comprobante"));
    return FinRegla::Exito;
}

// The order matters: letter, numbering, then the replacement record, then the search for a stored
// voucher. Most accepted outcomes leave through acepta, which also asks the fiscal printer; the
// replacement outcomes return Exito directly.
FinRegla ReglaLetra(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    Session& s = cpte.sesion();
    CorvPrint2::Utiles& util = cpte.utiles();

    const QString tc = cpte.FNTC().trimmed();
    const QString sucursal = cuatro(util.ValorLargo(cpte.texto(QStringLiteral("SUCURSAL"))));
    const QString numero = ocho(util.ValorLargo(cpte.texto(QStringLiteral("NUMERO"))));
    const QString letra = cpte.texto(QStringLiteral("LETRA")).trimmed();
    // Built from the boxes: branch 3, number 125 and letter B give "000300000125B", the form in
    // which IDCOMPROBANTE is searched.
    const QString idComprobante = (sucursal + numero + letra).trimmed();

    static const QStringList letras{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                    QStringLiteral("E"), QStringLiteral("R"), QStringLiteral("X"),
                                    QStringLiteral("M")};
    if (!letras.contains(v.ValorCampo, Qt::CaseInsensitive))
        return rechaza(cpte, v, QStringLiteral("La Letra Informada es Incorrecta, debe ser A, B, C, E, R, X, M"));

    // A number that came from the printer is not held against the numbering tables; any other must
    // fit the configured point of sale and pass ValidaNumeracion.
    if (!cpte.PEnControladorFiscal) {
        QString propuesto;
        if (!ast::ObtieneUltimoNumeroCpte(cpte.sesion(), tc, sucursal, letra, propuesto, false, s.gUnidadNegocio))
            return rechaza(cpte, v, MsgPuntoDeVenta);
        QString letraLibro = letra;
        QString mensaje;
        if (!ast::ValidaNumeracion(cpte.sesion(), tc, sucursal, numero, letraLibro, mensaje, cpte.texto(QStringLiteral("FECHA"))))
            return rechaza(cpte, v, mensaje);
    }

    // Numbers run by letter, so going from an accepted A to B while typing asks for a number
    // again. With no letter accepted yet, for order notes and in the pre-save pass, the number
    // stays.
    if (!sameText(tc, QStringLiteral("NP")) && !cpte.mValidacionMasiva && !cpte.mUltimaLetra.isEmpty()
        && !sameText(v.ValorCampo, cpte.mUltimaLetra))
        cpte.AsignarNumeroComprobante(false);

    // A replacement recorded for another key no longer applies; one recorded
    // for this key means the stored voucher is already on its way out.
    bool reemplazoDeEstaClave = false;
    if (cpte.mReemplazoCpte) {
        const ComprobanteVenta::ReemplazoCpte& r = *cpte.mReemplazoCpte;
        // Branch and number can be compared exactly because this rule passed them zero-filled to
        // AnulacionCompleta.
        reemplazoDeEstaClave = sameText(r.TC.trimmed(), tc) && r.Sucursal == sucursal && r.Numero == numero
                               && sameText(r.Letra.trimmed(), letra);
        if (!reemplazoDeEstaClave)
            cpte.mReemplazoCpte.reset();
    }

    auto rs = std::make_shared<platform::db::Recordset>();
    {
        DB_Dll& b = baseClave(cpte);
        QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = '")
                            + DB_Dll::SQLTexto(idComprobante) + QStringLiteral("' AND IDCOMPLEMENTO = 0 AND TC = '")
                            + DB_Dll::SQLTexto(util.FormatoCodigo(tc, 4)) + QStringLiteral("'");
        b.AbrirRecordset(sql, *rs, &b.gCnn, 0, 1, -1, true);
    }
    // The voucher shares the open recordset, so it outlives this rule; that is why it is not
    // closed here as the other queries are.
    cpte.mRsComprobante = rs;
    const bool encontrado = rs->State() == 1 && !rs->Eof();
    // Both conditions are needed: with the printer not numbering, a stored invoice is never
    // replaced, only refused, renumbered or loaded.
    const bool fiscal = EsTipoFiscalReemplazable(tc) && cpte.PEnControladorFiscal;
    // What follows for a stored voucher reads or writes the action log, or asks the
    // cashier: a re-check's held-back log rewrites go first.
    if (encontrado)
        ModGlobal::EscribeIngresoPendiente();

    // Remembers the letter for the next change of letter, then consults the printer while typing.
    // If the printer step refuses, acceptance becomes Fallo, with the message already set by
    // DestinoFiscal.
    const auto acepta = [&]() -> FinRegla {
        cpte.mUltimaLetra = v.ValorCampo;
        if (!cpte.mValidacionMasiva && !cpte.DestinoFiscal(v, sucursal, numero))
            return FinRegla::Fallo;
        return FinRegla::Exito;
    };

    if (!encontrado) {
        // A change needs its original: without a stored voucher there is nothing to modify.
        if (cpte.mModificacionRemitos || cpte.mModificacionPedidos)
            return rechaza(cpte, v, QStringLiteral("El Comprobante no existe!!!"));
        // No voucher row exists, but accounting entries may already use the key, and then the
        // number is taken all the same.
        if (ast::ObtieneCuentaClienteAsiento(cpte.sesion(), tc, sucursal, numero, letra)) {
            // At the save's check the number was free when it was shown: an entry
            // under it now is another till's, and the voucher takes the next number
            // as it does when the key itself is found stored.
            if (cpte.mValidacionMasiva && !cpte.mModificandoPedido) {
                cpte.AsignarNumeroComprobante(true);
                return acepta();
            }
            return rechaza(cpte, v, MsgYaCargado);
        }
        return acepta();
    }

    // The replacement was already settled for this key, so the cashier is not asked again and the
    // statements are not built twice.
    if (reemplazoDeEstaClave && fiscal)
        return acepta();

    const QString anulada = util.SinNuloTexto(rs->Fields(QStringLiteral("Anulada")).Value());
    if (ModGlobal::ValorLogico(anulada, platform::Variant(true))) {
        // A voided voucher is replaced without a question; one still in force asks the cashier
        // further down.
        if (fiscal) {
            cpte.AnulacionCompleta(tc, sucursal, numero, letra);
            return FinRegla::Exito;
        }
        // Stands when the action log has no rows. Otherwise each row overwrites the text, and as
        // they come by ID the notice tells of the latest action.
        QString aviso = QStringLiteral("El Comprobante Fue Anulado Previamente ");
        leeFilas(cpte, QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '")
                     + DB_Dll::SQLTexto(idComprobante) + QStringLiteral("' AND TC = '")
                     + DB_Dll::SQLTexto(util.FormatoCodigo(tc, 4)) + QStringLiteral("' ORDER BY ID"),
                 [&](platform::db::Recordset& a) {
                     const auto campo = [&a, &util](const char* c) {
                         return util.SinNuloTexto(a.Fields(QString::fromLatin1(c)).Value()).trimmed();
                     };
                     aviso = QStringLiteral("El Comprobante Fue Anulado Previamente en la Terminal ") + campo("Pc")
                             + QStringLiteral(" Por el Usuario de Red") + campo("Usuario") + QStringLiteral(" (")
                             + campo("SYSTEMUSER") + QStringLiteral(")") + QStringLiteral(" el ") + campo("FechaHora");
                     return true;
                 });
        cpte.msgBox(aviso, mb::OkOnly + mb::Critical, QStringLiteral("Aviso al operador"));
        return FinRegla::Exito;
    }

    if (fiscal) {
        const QString pregunta = QStringLiteral("Atención, el comprobante ") + tc + QStringLiteral(" ") + sucursal
                                 + QStringLiteral(" ") + numero + letra + QStringLiteral(" ya se encuentra registrado,")
                                 + QStringLiteral("-Desea que el Sistema anule automaticamente el comprobante registrado ")
                                 + QStringLiteral("para volver a cargarlo...?");
        // Answering No falls through: the type is not NP and the printer is numbering, so the rule
        // ends in the refusal that names the stored voucher.
        if (cpte.msgBox(pregunta, mb::YesNo + mb::Question, QStringLiteral("AVISO AL OPERADOR!")) == mr::Yes) {
            cpte.AnulacionCompleta(tc, sucursal, numero, letra);
            return FinRegla::Exito;
        }
    }

    const bool pedido = sameText(tc, QStringLiteral("NP"));
    if (pedido && !cpte.mValidacionMasiva) {
        // A stored order note: the cashier sees it again. To change it, the
        // warehouse must not be preparing it and nothing may have taken it up;
        // that is decided before it is loaded, so a refused one leaves the
        // screen as it was.
        if (cpte.mModificacionPedidos) {
            const QString motivo = cpte.MotivoPedidoNoModificable(tc, sucursal, numero, letra);
            if (!motivo.isEmpty())
                return rechaza(cpte, v, motivo);
            cpte.mModificandoPedido = true;
            cpte.CargaCpteAModificar(tc, idComprobante);
        } else {
            // The flag also matters at the save: it blocks the branch that assigns a new number,
            // so a note that was merely shown again is refused as already loaded and no second
            // copy is stored.
            cpte.mModificandoPedido = true;
            QString mensaje;
            cpte.ValidacionesNotasPedidos(mensaje);
        }
        return acepta();
    }
    // Reached with the printer numbering when the type cannot be replaced or the cashier declined.
    if (cpte.PEnControladorFiscal)
        return rechaza(cpte, v,
                       QStringLiteral("El Comprobante ya fue Cargado!, si está utilizando un Controlador Fiscal, deberá "
                                      "Eliminar (Desde el Menú utilidades) el Comprobante ")
                           + tc + QStringLiteral(" ") + (sucursal + numero + letra).trimmed());
    if (!cpte.mModificacionRemitos && !cpte.mModificacionPedidos) {
        // The pre-save pass meets a voucher stored under this key meanwhile:
        // the voucher being saved takes the next free number.
        if (cpte.mValidacionMasiva && !cpte.mModificandoPedido) {
            cpte.AsignarNumeroComprobante(true);
            return acepta();
        }
        return rechaza(cpte, v, MsgYaCargado);
    }
    // The voucher being changed is the stored one: the pre-save pass keeps its
    // key (a new number would store a second copy) and checks again that
    // nothing took it up meanwhile.
    const QString motivo = cpte.mModificacionRemitos ? cpte.MotivoRemitoNoModificable(tc, sucursal, numero, letra)
                                                     : cpte.MotivoPedidoNoModificable(tc, sucursal, numero, letra);
    if (!motivo.isEmpty())
        return rechaza(cpte, v, motivo);
    // Loading belongs to typing; in the pre-save pass it would put the stored contents over the
    // changes about to be saved.
    if (!cpte.mValidacionMasiva)
        cpte.CargaCpteAModificar(tc, idComprobante);
    return acepta();
}

FinRegla ReglaMotivoVenta(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    // The code must exist before its accounts are examined. A failure here returns without setting
    // a message, unlike the accounts check, which passes its own to rechaza.
    if (!cpte.CompruebaCodigoTabla(v))
        return FinRegla::Fallo;
    QString mensaje;
    if (!ValidaCuentasMotivoVenta(cpte, v.ValorCampo, mensaje))
        return rechaza(cpte, v, mensaje);
    return FinRegla::Exito;
}

FinRegla ReglaCodigoImputacion(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    Session& s = cpte.sesion();
    if (v.ValorCampo.trimmed().isEmpty())
        return FinRegla::Exito;
    DB_Dll& b = baseClave(cpte);
    platform::db::Recordset rs;
    // Looks for the main code first and then for the optional one. The same recordset serves both
    // searches, so it is closed in between, and it must stay on the account found because the
    // tests below read its columns.
    if (!b.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), v.ValorCampo, QStringLiteral("CODIGO"), &rs, 8, {}, true)) {
        if (rs.State() == 1)
            b.CierraRecordset(rs);
        if (!b.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), v.ValorCampo, QStringLiteral("CODIGOOPCIONAL"), &rs, 8, {},
                             true))
            return rechaza(cpte, v, QStringLiteral("Codigo de Cuenta Inexistente "));
        // An account found by its optional code is replaced by its main code in both box and
        // value, so the permission test that follows works on the main code.
        v.control->Text = cpte.utiles().SinNuloTexto(rs.Fields(QStringLiteral("Codigo")).Value());
        v.ValorCampo = v.control->Text;
    }
    if (!ModGlobal::CuentaHabilitadaUsuario(s, s.gUsuarioLogeado, v.ValorCampo))
        return rechaza(cpte, v, QStringLiteral("La Cuenta: ") + v.ValorCampo + QStringLiteral(" está reservada."));
    const auto columna = [&](const char* c) {
        return cpte.utiles().SinNuloTexto(rs.Fields(QString::fromLatin1(c)).Value()).trimmed();
    };
    const platform::Variant titulo = rs.Fields(QStringLiteral("Titulo")).Value();
    // A null or empty Titulo counts as an ordinary account.
    if (!titulo.isNullOrEmpty() && titulo.toBool())
        return rechaza(cpte, v, QStringLiteral("Codigo de Cuenta no Imputable"));
    if (!columna("TipoVista").isEmpty())
        return rechaza(cpte, v,
                       QStringLiteral("Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser de un "
                                      "Cliente, Proveedor o de Bancos"));
    if (!columna("MedioDePago").isEmpty())
        return rechaza(cpte, v,
                       QStringLiteral("Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser "
                                      "utilizada como medios de pago"));
    // Set after all the tests, so a refused account does not change the description on screen.
    cpte.LblImputacion = cpte.utiles().SinNuloTexto(rs.Fields(QStringLiteral("Descripcion")).Value());
    return FinRegla::Exito;
}

FinRegla ReglaTipoDocumento(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    return cpte.CompruebaCodigoTabla(v) ? FinRegla::Exito : FinRegla::Fallo;
}

FinRegla ReglaDeposito(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!cpte.CompruebaCodigoTabla(v))
        return FinRegla::Fallo;
    // Moving from warehouse "1" to "2" calls PropagaDeposito. The first warehouse chosen does not,
    // as there is no previous one, and neither does a change while mPideDepositoEnCptes is set.
    if (!sameText(v.ValorCampo, cpte.mDepositoAnterior) && !cpte.mDepositoAnterior.trimmed().isEmpty()
        && !cpte.mPideDepositoEnCptes)
        cpte.PropagaDeposito(v);
    // Must follow the comparison above, and is updated even without propagation, so that the next
    // change is measured against the last accepted code.
    cpte.mDepositoAnterior = v.ValorCampo;
    return FinRegla::Exito;
}

} // namespace ventas
