// The steps that open the save: they check that the voucher may be stored,
// read its header once into the save's values, start the batch and decide by
// voucher type what else the save writes. Nothing here touches the database
// except to read.
//
// Error trap: none of their own. A refusal ends the save before its batch
// runs, either through AbortarGrabacion (one message under "Atención!!!") or,
// where the step has already shown its own box, by raising HayError and ending
// at once, so the cashier never gets a second, empty box. Either way the step
// answers false and the steps after it do not run. Any other error goes
// to the save's own handling; no transaction is open yet.

#include "sales/save/grabacion_venta.h"

#include "accounting/contrapartidas.h"
#include "common/fecha_servidor.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

const QString kTituloAviso = QStringLiteral("Aviso al Operador!");

using platform::vb::sameText;

QString formaCodigo(Session& s, const QString& codigo) { return s.gObjUtil().FormatoCodigo(codigo, 4); }

} // namespace

bool GrabacionVenta::PasosPrevios()
{
    if (!VerificaNumero() || !VerificaCredito())
        return false;
    SucNroLetra = (Form.texto(QStringLiteral("SUCURSAL")) + Form.texto(QStringLiteral("NUMERO"))
                   + Form.texto(QStringLiteral("LETRA")))
                      .trimmed();
    if (!VerificaDepositoYMotivo() || !TomaValoresEncabezado())
        return false;
    DeterminaTipoOrigen();
    if (!DeterminaIndicadores())
        return false;
    Form.LimpiarGrid();
    return true;
}

bool GrabacionVenta::VerificaNumero()
{
    // A voucher without its number would be stored under a key no one can
    // find again; say so instead of showing an empty box.
    if (utiles().ValorMoneda(Form.texto(QStringLiteral("NUMERO"))).isZero()) {
        MensajeAborto = QStringLiteral("Debe informar el numero del Comprobante!");
        return AbortarGrabacion();
    }
    return true;
}

bool GrabacionVenta::VerificaCredito()
{
    SentenciaAuditoria.clear();
    const QString tc = Form.FNTC();
    if (!esUnoDe(tc, {"FC", "FP", "RM"}))
        return true;

    Session& s = sesion();
    QString cuenta = Form.texto(QStringLiteral("CUENTA"));
    // The check clears the earlier warning and the kept balance itself: the
    // balance is read again, another terminal may have sold to the customer.
    if (!Form.CreditoExcedidoAlGrabar(cuenta) || s.configuracion().gPideClaveLimiteCredito)
        return true;
    // A printed document is booked whatever the customer owes now: the
    // excess is told with it.
    if (Asentando) {
        Conflictos << QStringLiteral("El cliente ") + cuenta.trimmed()
                          + QStringLiteral(" quedó por encima de su límite de crédito.");
        return true;
    }

    if (!Form.CreditoSoloAviso) {
        msgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"), mb::Information | mb::OkOnly,
                 kTituloAviso);
        Form.rechaza(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"));
        HayError = true;
        return false;
    }
    const QString pregunta = QStringLiteral("Credito Excedido!!!!") + CRLF + CRLF
                             + QStringLiteral("El sistema le permitira continuar, generando un informe para su "
                                              "posterior auditoria...")
                             + CRLF + CRLF + QStringLiteral("-Desdea continuar...?");
    if (msgBox(pregunta, mb::Question | mb::YesNo, kTituloAviso) != mr::Yes) {
        // The cashier declined the audited save: the warning is the reason.
        Form.rechaza(QStringLiteral("Credito Excedido!!!!"));
        HayError = true;
        return false;
    }
    SucNroLetra = (Form.texto(QStringLiteral("SUCURSAL")) + Form.texto(QStringLiteral("NUMERO"))
                   + Form.texto(QStringLiteral("LETRA")))
                      .trimmed();
    SentenciaAuditoria = ArmaSentenciaAuditoria(s.ahora());
    return true;
}

QString GrabacionVenta::ArmaSentenciaAuditoria(const QDateTime& Ahora) const
{
    Session& s = sesion();
    const QString mensaje2 = QChar(0x00A0) + QStringLiteral("La configuracion del sistema lo autoriza automaticamente");
    return QStringLiteral(" INSERT INTO MA_CLAVEPIN (FECHASOLICITUD,HORASOLICITUD,TC,IDCOMPROBANTE,MOTIVO,Mensaje_1,"
                          "Autorizado,Mensaje_2,usuario) ")
           + QStringLiteral(" VALUES(") + literalSql(Ahora.date().toString(QStringLiteral("dd/MM/yy"))) + QStringLiteral(",")
           + literalSql(Ahora.time().toString(QStringLiteral("hh:mm"))) + QStringLiteral(",") + literalSql(Form.FNTC())
           + QStringLiteral(",") + literalSql(SucNroLetra) + QStringLiteral(",'02','Credito Excedido',1,") + literalSql(mensaje2)
           + QStringLiteral(",") + literalSql(s.gUsuarioLogeado) + QStringLiteral(")");
}

bool GrabacionVenta::VerificaDepositoYMotivo()
{
    if (!Form.ValidacionesPrevias(MensajeAborto)) {
        msgBox(MensajeAborto, mb::OkOnly);
        Form.rechaza(MensajeAborto);
        HayError = true;
        return false;
    }
    return true;
}

bool GrabacionVenta::TomaValoresEncabezado()
{
    Session& s = sesion();
    ConfiguracionTienda& cfg = s.configuracion();
    CorvPrint2::Utiles& u = utiles();
    QString fecha = Form.texto(QStringLiteral("FECHA"));

    // Voucher date and due date.
    FechaCpte = fecha.trimmed();
    if (!platform::dates::toDateTime(Form.pantalla.lblDescVencimiento).has_value())
        Form.pantalla.lblDescVencimiento = FechaCpte;

    // Currency and rate.
    if (cfg.gUsaMultilesMonedas) {
        NroMoneda = QString::number(Form.CmbMonedaListIndex + 1);
        bool leida = true;
        QString moneda = NroMoneda;
        QString fechaCotizacion = fecha;
        CotizacionMoneda = ModGlobal::ObtieneCotizacion(sesion(), moneda, fechaCotizacion, &leida);
        // A foreign currency without a rate would store its amounts as if
        // they were local ones.
        if (!leida && vb::Val(NroMoneda) >= 2) {
            MensajeAborto = QStringLiteral("No existe la cotizacion de la moneda ") + NroMoneda + QStringLiteral(" al ")
                            + FechaCpte;
            return AbortarGrabacion();
        }
        if (CotizacionMoneda.isZero())
            CotizacionMoneda = platform::Currency::fromInt(1);
        Cotiza = CotizacionMoneda;
        MonedaComprobante = formaCodigo(sesion(), NroMoneda);
    } else {
        Cotiza = platform::Currency::fromInt(1);
        MonedaComprobante = QStringLiteral("   1");
    }

    // Start of the batch; an accepted credit excess is stored with the voucher, first.
    ListaDeSentencias.assign(1, QString());
    Renumerar = false;
    EnTransaccion = false;
    TotalDebe = platform::Currency();
    TotalHaber = platform::Currency();
    Complemento = QStringLiteral("0");
    if (!SentenciaAuditoria.isEmpty())
        Agrega(SentenciaAuditoria);

    // Header values.
    TC = formaCodigo(sesion(), Form.FNTC().trimmed());
    CondicionIva = formaCodigo(sesion(), Form.texto(QStringLiteral("CONDICIONIVA")).trimmed());
    cfg.gPeriodo = ModGlobal::ObtienePeriodo(sesion(), fecha);
    MotivoVenta = formaCodigo(sesion(), Form.texto(QStringLiteral("IDMOTIVOVTA")).trimmed());
    const QString columnaMotivo = sameText(Form.mTablaMotivos, QStringLiteral("V_TA_MotivoCpra"))
                                      ? QStringLiteral("IdMotivoCpra")
                                      : QStringLiteral("IdMotivoVta");
    DescripcionMotivo = u.SinNuloTexto(s.gDB().DatosTabla(Form.mTablaMotivos,
                                                          Form.texto(QStringLiteral("IDMOTIVOVTA")).trimmed(),
                                                          QStringLiteral("DESCRIPCION"), columnaMotivo, 8, QString(),
                                                          true, false));
    CuentaCliente = Form.texto(QStringLiteral("CUENTA")).trimmed();
    CondVta = Form.texto(QStringLiteral("IDCOND_CPRA_VTA")).trimmed();
    SucNroLetra = (Form.texto(QStringLiteral("SUCURSAL")) + Form.texto(QStringLiteral("NUMERO"))
                   + Form.texto(QStringLiteral("LETRA")))
                      .trimmed();
    AP_SucNroLetra = (Form.texto(QStringLiteral("AP_SUCURSAL")) + Form.texto(QStringLiteral("AP_NUMERO"))
                      + Form.texto(QStringLiteral("AP_LETRA")))
                         .trimmed();
    Form.UltimoTC = formaCodigo(sesion(), TC.trimmed());
    Form.UltimoIdComprobante = SucNroLetra.trimmed();
    return true;
}

void GrabacionVenta::DeterminaTipoOrigen()
{
    const QString C = Form.pantalla.lblTC.trimmed();
    AP_TC = C.isEmpty() ? QStringLiteral("FC") : C;

    const QString T = Form.FNTC().trimmed();
    const bool A = !AP_SucNroLetra.trimmed().isEmpty();
    FacturaDeRemito = esUnoDe(C, {"RM", "RMS"}) && esUnoDe(T, {"FC", "TKFC", "TK", "FP"}) && A;
    FacturaDePedido = sameText(C, QStringLiteral("NP")) && esUnoDe(T, {"FC", "TKFC", "FP"}) && A;
    FacturaDeOT = sameText(C, QStringLiteral("OT")) && esUnoDe(T, {"FC", "TKFC", "FP"}) && A;
    if (sameText(C, QStringLiteral("NP")))
        AP_TC = QStringLiteral("NP");
}

bool GrabacionVenta::DeterminaIndicadores()
{
    const QString tc = TC.trimmed();
    const QString caption = Form.pantalla.lblTC.trimmed();
    DescargaStock = true;
    LibroIVA = true;
    Contabiliza = false;
    EsAnticipo = false;

    if (sameText(tc, QStringLiteral("RM"))) {
        DescargaStock = sameText(vb::Trim(ModGlobal::Cfg(sesion(), QStringLiteral("DescargaStockRemitos"))), QStringLiteral("SI"));
        LibroIVA = false;
    } else if (esUnoDe(tc, {"FC", "TK", "TKFC"})) {
        const bool cuentaYOrden
            = Form.CmbTCText().contains(QStringLiteral("Factura por Cuenta y Orden"), Qt::CaseInsensitive);
        if ((FacturaDeRemito && Form.RepartoPorRemito()) || FacturaDeOT || cuentaYOrden)
            DescargaStock = false;
        Contabiliza = true;
        AP_TC = caption;
    } else if (sameText(tc, QStringLiteral("NCFP"))) {
        LibroIVA = false;
        Contabiliza = !Form.mUsaFacturaProformaSinRegistracion;
    } else if (esUnoDe(tc, {"NC", "ND"})) {
        Contabiliza = true;
    } else if (sameText(tc, QStringLiteral("FP"))) {
        LibroIVA = false;
        Contabiliza = !Form.mUsaFacturaProformaSinRegistracion;
        AP_TC = caption;
    } else if (sameText(tc, QStringLiteral("NP"))) {
        DescargaStock = false;
        LibroIVA = false;
        AP_TC = caption;
    } else {
        // A type the save does not know would be stored without its stock,
        // book and entry rules.
        MensajeAborto = QStringLiteral("Comprobante inexistente");
        return AbortarGrabacion();
    }
    AP_TC = formaCodigo(sesion(), AP_TC.trimmed());
    return true;
}

} // namespace ventas
