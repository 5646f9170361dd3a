// The fiscal printing of the voucher, in the save's open transaction, then
// after the commit the report and the receipt printing.
//
// The printer opens a document only once the voucher's batch has run and
// every check of the save has passed. When the printer's figures differ from
// the voucher's, header, lines, entry and receipt take them in the same
// transaction, while the document is still open; a document the printer does
// not issue, or an adjustment the books refuse, cancels the document and rolls
// the save back, so the books never hold one it voided. A document the printer
// closed whose commit does not follow is booked by the settlement of its record
// (documento_fiscal.h).

#include "sales/save/grabacion_venta.h"

#include "accounting/asientos.h"
#include "common/formato_numeros.h"
#include "common/manejo_errores.h"
#include "common/registro_acciones.h"
#include "common/script_runner.h"
#include "db/db_dll.h"
#include "fiscal/imprimir_cpte_fiscal.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/db_error.h"
#include "platform/ui/dialog_service.h"
#include "printing/auxiliar_comprobantes.h"
#include "printing/imp_recibos.h"
#include "printing/imprimir_comprobante.h"
#include "sales/comprobante_venta.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QCoreApplication>
#include <cmath>

namespace ventas {

namespace mb = platform::ui::mb;
namespace vb = platform::vb;
using platform::Currency;

namespace {


QString dondeClave(const QString& tc, const QString& clave)
{
    return QStringLiteral(" WHERE TC = '") + textoSql(tc) + QStringLiteral("' AND SUCURSAL = '") + textoSql(clave.mid(0, 4))
           + QStringLiteral("' AND NUMERO = '") + textoSql(clave.mid(4, 8)) + QStringLiteral("' AND LETRA = '")
           + textoSql(clave.mid(12, 1)) + QStringLiteral("'");
}

} // namespace

QString GrabacionVenta::CuentaRedondeo() const
{
    QString cuenta = ModGlobal::Cfg(sesion(), QStringLiteral("CompraCuentaRedondeo")).trimmed();
    if (cuenta.isEmpty())
        cuenta = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaDesCuentosOtorgados")).trimmed();
    return cuenta;
}

namespace {

// What the printer's adjustment changes of the sale's totals, put back when the
// save does not keep it: the voucher stays on screen as the cashier saw it.
struct TotalesAntesDeImprimir {
    clsTotales& t;
    Currency total, netoGravado, netoNoGravado, iva, iva2, repuestos, servicios, otros;
    explicit TotalesAntesDeImprimir(clsTotales& tot)
        : t(tot), total(tot.mTotal), netoGravado(tot.mNetoGravado), netoNoGravado(tot.mNetoNoGravado),
          iva(tot.mImporteIVA), iva2(tot.mImporteIVA2), repuestos(tot.mRepuestosSinIVA),
          servicios(tot.mServiciosSinIVA), otros(tot.mOtrosSinIVA)
    {
    }
    void devuelve() const
    {
        t.mTotal = total;
        t.mNetoGravado = netoGravado;
        t.mNetoNoGravado = netoNoGravado;
        t.mImporteIVA = iva;
        t.mImporteIVA2 = iva2;
        t.mRepuestosSinIVA = repuestos;
        t.mServiciosSinIVA = servicios;
        t.mOtrosSinIVA = otros;
    }
};

} // namespace

bool GrabacionVenta::ImprimeEnControladorFiscal()
{
    Session& s = sesion();
    FallaFiscal = AjusteFiscal = false;
    if (HayError || !Form.PEnControladorFiscal)
        return true;

    // The key for the printing.
    LineaAsiento.Sucursal = Form.texto(QStringLiteral("SUCURSAL")).trimmed();
    LineaAsiento.Numero = Form.texto(QStringLiteral("NUMERO")).trimmed();
    LineaAsiento.Letra = Form.texto(QStringLiteral("LETRA")).trimmed();
    SucNroLetra = LineaAsiento.Sucursal + LineaAsiento.Numero + LineaAsiento.Letra;

    // The fiscal printing, of the voucher as the open transaction holds it.
    clsTotales& t = Form.totales();
    const TotalesAntesDeImprimir antes(t);
    Form.ponPunteroEspera(true);
    Currency ImporteDescuento = t.mImporteDescuento;
    if ((igualRecortado(TC, "TK") || igualRecortado(LineaAsiento.Letra, "B")) && t.mImporteDescuento > Currency()
        && !igualRecortado(LineaAsiento.Letra, "A"))
        ImporteDescuento = Form.fnImpDtoConIVA();
    QString FacturaAplicada = AP_SucNroLetra;
    if ((igualRecortado(TC, "NC") || igualRecortado(TC, "NCFP")) && AP_SucNroLetra.trimmed().isEmpty())
        FacturaAplicada = inputBox(QStringLiteral("INGRESE EL NRO FACTURA APLICADA:"), QStringLiteral("ATENCION"))
                              .value_or(QString());
    QCoreApplication::processEvents();
    const Currency totalAntesFiscal = t.mTotal;
    // The entry and the receipt follow the printer's figures in this
    // transaction, while the printer still holds the document open.
    bool librosAjustados = false;
    const auto ajustaLibros = [&](QString& error) {
        librosAjustados = AjustaImportesFiscales(totalAntesFiscal, error);
        return librosAjustados;
    };
    bool hayError = false;
    Rt_PrnFiscal::estado(s).AvisoImpresion.clear();
    Rt_PrnFiscal::estado(s).DocumentoIncierto = false;
    Rt_PrnFiscal::estado(s).AperturaRechazada = false;
    if (ImprimeFiscal) {
        ImprimeFiscal(*this, hayError, FacturaAplicada, ImporteDescuento);
    } else {
        std::int16_t pError = 0, pFalla = 0;
        QString tc = TC.trimmed();
        QString textoTarjeta = QStringLiteral("Tarjeta ");
        QString respuesta;
        // The applied invoice goes where the printing reads it too
        // (the associated voucher of a credit note).
        const QString asociado = FacturaAplicada;
        Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(s, pError, tc, LineaAsiento.Sucursal, LineaAsiento.Numero, LineaAsiento.Letra,
                                         QStringLiteral("0"), t, pFalla, 3, QString(), QString(), QString(), QString(),
                                         QString(), QString(), TotalEfectivo + TotalVuelto, TotalCheques, TotalTarjetas,
                                         ImporteDescuento, respuesta, asociado, textoTarjeta, QStringLiteral("Efectivo "),
                                         ajustaLibros);
        hayError = pError != 0 || pFalla != 0;
        if (!respuesta.isEmpty())
            FacturaAplicada = respuesta;
    }
    QCoreApplication::processEvents();
    RegenerandoAsiento = false;
    Form.ponPunteroEspera(false);
    if (hayError) {
        // The printer holds no document of this voucher (the run cancelled
        // it): the save is rolled back, and nothing of it is stored.
        antes.devuelve();
        FallaFiscal = true;
        HayError = true;
        // A printer that went silent was asked what became of the document,
        // and the cashier was told that in one message: nothing is added.
        const QString dicho = Rt_PrnFiscal::estado(s).AvisoImpresion;
        if (!dicho.isEmpty()) {
            Form.rechaza(dicho);
            return false;
        }
        const QString aviso = QStringLiteral("El sistema ha detectado un error en la impresión del Comprobante") + CRLF
                              + CRLF + QStringLiteral("El comprobante ha sido cancelado");
        msgBox(aviso + CRLF + CRLF, mb::Information | mb::OkOnly, QStringLiteral("AVISO AL OPERADOR"));
        // The save ends on the cancelled printing: that is its answer.
        Form.rechaza(aviso);
        return false;
    }
    if (FacturaAplicada == QLatin1String("AJUSTARIMPORTES") && !librosAjustados) {
        // A printing that answered its adjustment only once the document was
        // closed: the books take it now, still before the commit. Refused, as
        // with a refused commit, the printed document's record stays unsettled
        // and the settlement books the voucher from the sale it keeps.
        QString error;
        if (!ajustaLibros(error)) {
            antes.devuelve();
            HayError = true;
            if (!error.isEmpty())
                msgBox(error, mb::Critical | mb::OkOnly, QStringLiteral("Aviso al operador"));
            msgBox(QStringLiteral("Transaccion Abortada... ") + CRLF
                         + QStringLiteral("Comuniquese con su departamento de sistemas"),
                     mb::Critical | mb::OkOnly, QStringLiteral("Aviso al operador"));
            Form.rechaza(error.isEmpty() ? MensajeAborto : error);
            return false;
        }
    }
    AjusteFiscal = librosAjustados;
    MarcaImpresoFiscal();
    return true;
}

void GrabacionVenta::DespuesDeGrabar()
{
    ComprobanteImpreso = ReciboImpreso = false;

    // 1. The key for the printing.
    if (!HayError) {
        LineaAsiento.Sucursal = Form.texto(QStringLiteral("SUCURSAL")).trimmed();
        LineaAsiento.Numero = Form.texto(QStringLiteral("NUMERO")).trimmed();
        LineaAsiento.Letra = Form.texto(QStringLiteral("LETRA")).trimmed();
        SucNroLetra = LineaAsiento.Sucursal + LineaAsiento.Numero + LineaAsiento.Letra;
    }

    // 2. The report printing.
    if (!Form.LblDestinoDefault.startsWith(QStringLiteral("Destino: Controlador Fiscal:"))
        && Form.pantalla.TbarImp[1] != 0)
        ComprobanteImpreso = ImprimeComprobanteVenta();

    // 3. The receipt printing.
    if (Form.totales().mImprimirRecibo && !IdRecibo.trimmed().isEmpty())
        ReciboImpreso = ImprimeReciboVenta();
}

QString GrabacionVenta::SentenciaImpresoFiscal() const
{
    return QStringLiteral("UPDATE V_MV_CPTE SET Impreso = 1 WHERE TC = '")
           + textoSql(utiles().FormatoCodigo(TC.trimmed(), 4)) + QStringLiteral("' AND IDCOMPROBANTE = '")
           + textoSql(SucNroLetra) + QStringLiteral("' AND IDCOMPLEMENTO = 0");
}

void GrabacionVenta::MarcaImpresoFiscal()
{
    // The fiscal printer has issued the voucher: it is stored as printed, so
    // that nobody prints it again as if it never had been.
    db().EjecutaConsultaSQL(SentenciaImpresoFiscal());
}

bool GrabacionVenta::AjustaImportesFiscales(const Currency& TotalAntesFiscal, QString& error)
{
    Session& s = sesion();
    clsTotales& t = Form.totales();
    const Currency diferencia = t.mTotal - TotalAntesFiscal;
    error.clear();

    // Where the receipt's rounding goes; without an account it is refused
    // rather than stored unbalanced.
    const QString cuentaRedondeo = CuentaRedondeo();
    if (t.mTienePagos && !diferencia.isZero() && cuentaRedondeo.isEmpty()) {
        error = QStringLiteral("falta la cuenta de redondeo (CompraCuentaRedondeo o CuentaDesCuentosOtorgados)");
        return false;
    }

    ListaDeSentencias.clear();
    ListaDeSentencias.emplace_back();
    LineasAsiento.clear();
    TotalDebe = TotalHaber = Currency();
    Agrega(QStringLiteral("DELETE MV_ASIENTOS") + dondeClave(ast::TCDelAsiento(s, TC), SucNroLetra) + QStringLiteral(" "));
    RegenerandoAsiento = true;
    const FinAsiento asiento = GeneraAsientoVenta();
    RegenerandoAsiento = false;
    // A refusal of the entry has told the cashier its reason.
    if (asiento != FinAsiento::Escrito
        || !VerificaBalanceAsiento(QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!")))
        return false;

    if (t.mTienePagos) {
        const QString tipoRecibo =
            (igualRecortado(TC, "FP") || igualRecortado(TC, "NCFP")) ? QStringLiteral("CBFP") : QStringLiteral("CBCT");
        const QString tcRecibo = ast::TCDelAsiento(s, tipoRecibo);
        const QString cuenta = Form.texto(QStringLiteral("CUENTA")).trimmed();
        const QString suma = DB_Dll::SQLValue(platform::Variant(diferencia), QStringLiteral("@"));
        Agrega(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = importe + ") + suma + dondeClave(tcRecibo, IdRecibo)
               + QStringLiteral(" AND CUENTA = '") + textoSql(cuenta) + QStringLiteral("'"));
        LineaAsiento.Cuenta = cuentaRedondeo;
        LineaAsiento.DebeHaber = diferencia > Currency() ? QStringLiteral("D") : QStringLiteral("H");
        LineaAsiento.Importe = diferencia.abs();
        LineaAsiento.Secuencia = static_cast<std::int16_t>(SecuenciaRecibo);
        LineaAsiento.NumeroAsiento = NumeroAsientoRecibo;
        LineaAsiento.TC = tcRecibo;
        LineaAsiento.Sucursal = IdRecibo.mid(0, 4);
        LineaAsiento.Numero = IdRecibo.mid(4, 8);
        LineaAsiento.Letra = IdRecibo.mid(12, 1);
        LineaAsiento.TipoReg = ast::ObtieneTipoRegCont(s, tipoRecibo);
        if (!AgregaLineaAsiento())
            return false;
        Agrega(QStringLiteral("UPDATE MV_APLICACION SET IMPORTE = importe + ") + suma
               + dondeClave(utiles().FormatoCodigo(tipoRecibo, 4), IdRecibo) + QStringLiteral(" AND CUENTA = '")
               + textoSql(cuenta) + QStringLiteral("'"));
        // The receipt's header repeats the voucher's net and VAT: it follows
        // the printer's too. Its amount stays the cash handed over.
        const auto monto = [](const Currency& c) { return DB_Dll::SQLValue(platform::Variant(c), QStringLiteral("@")); };
        Agrega(QStringLiteral("UPDATE V_MV_CPTE SET NetoGravado = ") + monto(t.mNetoGravado)
               + QStringLiteral(", NetoNoGravado = ") + monto(t.mNetoNoGravado) + QStringLiteral(", ImporteIVA = ")
               + monto(t.mImporteIVA) + QStringLiteral(", ImporteIVA2 = ") + monto(t.mImporteIVA2)
               + QStringLiteral(", ImporteIVA3 = ") + monto(t.mImporteIVA3)
               + QStringLiteral(" WHERE TC = '") + textoSql(utiles().FormatoCodigo(tipoRecibo, 4))
               + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(IdRecibo) + QStringLiteral("' AND IDCOMPLEMENTO = 0"));
    }

    // Run in the save's open transaction: whatever fails here, the save rolls
    // back whole.
    QString texto;
    for (const QString& sentencia : ListaDeSentencias)
        if (!sentencia.trimmed().isEmpty())
            texto += CR + sentencia;
    DB_Dll& d = db();
    d.gCnn.errors().Clear();
    try {
        d.EjecutaConsultaSQL(texto);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (d.gCnn.errors().Count() > 0) {
        error = d.gCnn.errors().Item(0).Description;
        d.gCnn.errors().Clear();
    } else if (error.isEmpty()) {
        return true;
    }
    if (error.isEmpty())
        error = QStringLiteral("No se pudo grabar el ajuste.");
    return false;
}

bool GrabacionVenta::ImprimeComprobanteVenta()
{
    Session& s = sesion();
    const double separacion = vb::Val(ModGlobal::Cfg(sesion(), QStringLiteral("LineasSeparacionCapitulos")));
    std::int16_t LineasSeparacion = static_cast<std::int16_t>(std::nearbyint(separacion));
    if (LineasSeparacion == 0)
        LineasSeparacion = 3;
    const QString tc = Form.FNTC();
    if (!ModGlobal::GeneraAuxiliarComprobantes(s, tc, SucNroLetra.mid(0, 4), SucNroLetra.mid(4, 8),
                                               SucNroLetra.mid(12, 1), QStringLiteral("0"), LineasSeparacion))
        return false;   // the staging told the operator; nothing half staged is printed
    if (ImprimeReporte) {
        ImprimeReporte(tc, SucNroLetra);
        return true;
    }
    QStringList orden{QString()};
    QString seleccion;
    std::int16_t destino = -1;
    bool esAsiento = false;
    ModGlobal::ImprimirComprobante(s, tc, SucNroLetra, QStringLiteral("0"), QString(), orden, seleccion, {}, destino,
                                   false, QString(), QString(), esAsiento, false);
    return true;
}

bool GrabacionVenta::ImprimeReciboVenta()
{
    Session& s = sesion();
    std::int32_t copias = utiles().ValorLargo(ModGlobal::Cfg(sesion(), QStringLiteral("CobranzasCopiasPorPagina")));
    if (copias <= 0)
        copias = 1;
    std::int32_t items = utiles().ValorLargo(ModGlobal::Cfg(sesion(), QStringLiteral("CobranzasItems")));
    if (items <= 0)
        items = -1;
    // The receipt is printed by its own type and key, not the sale's.
    const QString tipoRecibo = (igualRecortado(TC, "FP") || igualRecortado(TC, "NCFP")) ? QStringLiteral("CBFP") : QStringLiteral("CBCT");
    QStringList parametros{QString()};
    if (!IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(s, tipoRecibo, IdRecibo.mid(0, 4), IdRecibo.mid(4, 8),
                                                        IdRecibo.mid(12, 1), QString(), parametros, copias, items))
        return false;
    if (ImprimeReporte) {
        ImprimeReporte(tipoRecibo, IdRecibo);
        return true;
    }
    QStringList orden{QString()};
    QString seleccion;
    std::int16_t destino = -1;
    bool esAsiento = false;
    ModGlobal::ImprimirComprobante(s, tipoRecibo, IdRecibo, QStringLiteral("0"), QString(), orden, seleccion, parametros,
                                   destino, false, QString(), QString(), esAsiento, false);
    return true;
}

} // namespace ventas
