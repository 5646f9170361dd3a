// The voucher's action-log row, its stock movements and its applications to
// the voucher(s) it was made from. This step fixes the MV_APLICACION row:
// applying voucher in TC/SUCURSAL/NUMERO/LETRA, origin in the *_ORIGEN
// columns, each key split at fixed positions (4 + 8 + 1).
//
// Error style: no trap of its own. The stock builder and the action log tell
// the operator themselves when they fail; the step then answers false and the
// save stops with nothing written. A key that cannot be split, or a delivery
// note that cannot be read, stops the save with its own message.

#include "sales/save/grabacion_venta.h"

#include "common/columnas_grillas.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/comprobante_venta.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

namespace ventas {

namespace {

using platform::Currency;

constexpr int kLargoClave = 13;   // point of sale 4, number 8, letter 1

using platform::vb::sameText;

QString literal(const QString& valor) { return QStringLiteral("'") + DB_Dll::SQLTexto(valor) + QStringLiteral("'"); }

} // namespace

bool GrabacionVenta::AgregaAccionCpte()
{
    // A voucher replacing a stored one of the same key is not new.
    bool esAlta = true;
    if (const auto& r = Form.mReemplazoCpte)
        esAlta = (r->Sucursal + r->Numero + r->Letra).trimmed() != SucNroLetra.trimmed();
    QString sentencia;
    if (!Form.mCmnCptes().ActualizaBuchon(TC, SucNroLetra, Complemento, esAlta, false, true, sentencia, QString()))
        return AbortarGrabacion();
    Agrega(sentencia);
    return true;
}

bool GrabacionVenta::AgregaMovimientosStock()
{
    if (!DescargaStock)
        return true;
    CorvPrint2::Utiles& u = utiles();
    QString deposito = Form.texto(QStringLiteral("iddeposito")).trimmed();
    QString vendedor = u.FormatoCodigo(Form.texto(QStringLiteral("idvendedor")).trimmed(), 4);
    if (deposito.isEmpty())
        deposito = ModGlobal::Cfg(sesion(), QStringLiteral("DEPOSITODEFAULT"));
    QString fecha = Form.texto(QStringLiteral("Fecha"));
    QString motivo = ModGlobal::Cfg(sesion(), QStringLiteral("MOTIVOSTOCKDEFAULT"));

    QString depositoDestino, tcOrigen, cpteOrigen, loteFijo, aduana, loteOrigen;
    QString tecnico = QStringLiteral("Null");
    QString cuenta = CuentaCliente;
    QString moneda = QStringLiteral("   1");
    bool esTransferencia = false, generaSentencia = true, muestraCartel = false, hayError = false;
    std::int16_t signoRemota = 0;
    float secuenciaFija = 0;
    Currency cotizacion = Currency::fromInt(1);
    QString sqlTemp;
    Form.mCmnCptes().ActualizaStock(Form.MSFlexGrid2, TC, SucNroLetra, Complemento, fecha, deposito, depositoDestino,
                                    motivo, tcOrigen, cpteOrigen, esTransferencia, cuenta, generaSentencia, sqlTemp,
                                    hayError, tecnico, loteFijo, aduana, loteOrigen, signoRemota, muestraCartel,
                                    vendedor, secuenciaFija, moneda, cotizacion);
    // The builder has told the operator why; its statements are incomplete and must not run.
    if (hayError)
        return AbortarGrabacion();
    Agrega(sqlTemp);
    return true;
}

bool GrabacionVenta::AgregaAplicaciones()
{
    const QString tc = TC.trimmed();
    const QString ap = AP_TC.trimmed();
    if ((sameText(tc, QStringLiteral("FC")) && esUnoDe(ap, {"RM", "OT", "NP"})) || sameText(tc, QStringLiteral("TKFC"))
        || sameText(tc, QStringLiteral("TK")))
        return AgregaAplicacion();
    if (sameText(tc, QStringLiteral("FP")) && esUnoDe(ap, {"PR", "OT", "NP", "RM"}))
        return AgregaAplicacion();
    if (esUnoDe(tc, {"FC", "FP", "TK"}) && sameText(ap, QStringLiteral("PR")))
        return AgregaAplicacion();
    if (sameText(tc, QStringLiteral("RM")) && sameText(ap, QStringLiteral("NP")))
        return AgregaAplicacion();
    if (sameText(tc, QStringLiteral("NC")) && sameText(ap, QStringLiteral("FC")))
        return AgregaAplicacion();
    // A delivery note on a delivery note only returns goods lent on loan.
    if (sameText(tc, QStringLiteral("RM")) && sameText(ap, QStringLiteral("RM")))
        return !Form.mDevolucionEnComodato || AgregaAplicacion();
    if (sameText(ap, QStringLiteral("RMS")))
        return GeneraAplicacionRemitos();
    if (Form.EsCpteGenerado)
        return AgregaAplicacionInversa();
    return true;
}

namespace {

// The MV_APLICACION insert: the applying voucher's type and key, the origin's
// type and key, the amount. Keys of any other length than 13 stop the save in
// the caller, so the split never shifts.
QString filaAplicacion(CorvPrint2::Utiles& u, const QString& cuenta, const QString& tc, const QString& clave,
                       const QString& tcOrigen, const QString& claveOrigen, Currency importe)
{
    ModGlobal::CamposSQL campos{
        {QStringLiteral("CUENTA"), literal(cuenta)},
        {QStringLiteral("TC"), literal(u.FormatoCodigo(tc, 4))},
        {QStringLiteral("SUCURSAL"), literal(clave.mid(0, 4))},
        {QStringLiteral("NUMERO"), literal(clave.mid(4, 8))},
        {QStringLiteral("LETRA"), literal(clave.mid(12, 1))},
        {QStringLiteral("TCO_ORIGEN"), literal(u.FormatoCodigo(tcOrigen, 4))},
        {QStringLiteral("SUCURSAL_ORIGEN"), literal(claveOrigen.mid(0, 4))},
        {QStringLiteral("NUMERO_ORIGEN"), literal(claveOrigen.mid(4, 8))},
        {QStringLiteral("LETRA_ORIGEN"), literal(claveOrigen.mid(12, 1))},
        {QStringLiteral("IMPORTE"), DB_Dll::SQLValue(platform::Variant(importe.toString()), QStringLiteral("@"))},
    };
    QString sentencia = QStringLiteral("INSERT INTO MV_APLICACION ");
    ModGlobal::ArmaInsert(sentencia, campos, true);
    return sentencia;
}

} // namespace

// Stops the save (false) when a voucher key is not point of sale, number and letter.
static bool exigeClave(GrabacionVenta& g, const QString& clave, const QString& quien)
{
    bool valida = clave.size() == kLargoClave && clave.at(kLargoClave - 1).isLetterOrNumber();
    for (int i = 0; valida && i < kLargoClave - 1; ++i)
        valida = clave.at(i).isDigit();
    if (valida)
        return true;
    g.MensajeAborto = QStringLiteral("La clave del comprobante ") + quien + QStringLiteral(" (\"") + clave
                      + QStringLiteral("\") no tiene sucursal de 4 dígitos, número de 8 y letra; "
                                       "no se puede registrar la aplicación.");
    return g.AbortarGrabacion();
}

namespace {

// The origin type of an application into Origen, empty when either side has
// none; both keys checked. False: a key refused and the save stops.
bool origenAplicacion(GrabacionVenta& g, QString& Origen)
{
    Origen = g.Form.pantalla.lblTC.trimmed();
    if (g.TC.trimmed() == QStringLiteral("...") || Origen == QStringLiteral("...")) {
        Origen.clear();
        return true;
    }
    return exigeClave(g, g.SucNroLetra, QStringLiteral("a grabar"))
           && exigeClave(g, g.AP_SucNroLetra, QStringLiteral("de origen"));
}

Currency netoSinIVA(const clsTotales& t) { return t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA; }

} // namespace

bool GrabacionVenta::AgregaAplicacion()
{
    QString origen;
    if (!origenAplicacion(*this, origen))
        return false;
    if (origen.isEmpty())
        return true;
    const clsTotales& t = Form.totales();
    Currency importe = netoSinIVA(t);
    // A credit note cancels its invoice with VAT included.
    if (sameText(origen, QStringLiteral("FC")) && sameText(Form.FNTC(), QStringLiteral("NC")))
        importe = t.mTotal;
    Agrega(filaAplicacion(utiles(), Form.texto(QStringLiteral("CUENTA")).trimmed(), TC,
                          SucNroLetra, origen, AP_SucNroLetra, importe));
    return true;
}

bool GrabacionVenta::AgregaAplicacionInversa()
{
    QString origen;
    if (!origenAplicacion(*this, origen))
        return false;
    if (origen.isEmpty())
        return true;
    const Currency importe = netoSinIVA(Form.totales());
    Agrega(filaAplicacion(utiles(), Form.texto(QStringLiteral("CUENTA")).trimmed(), origen,
                          AP_SucNroLetra, TC, SucNroLetra, importe));
    return true;
}

bool GrabacionVenta::GeneraAplicacionRemitos()
{
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    DB_Dll& base = s.gDB();
    const QString cuenta = Form.texto(QStringLiteral("CUENTA")).trimmed();
    platform::FlexGridModel& g = Form.MSFlexGrid3;
    for (int i = 1; i < g.Rows(); ++i) {
        if (!sameText(g.TextMatrix(i, ColOtros::TipoLinea).trimmed(), QStringLiteral("RMS")))
            continue;
        // Keys of 13 characters, one separating character between them.
        const QString lista = g.TextMatrix(i, ColOtros::Detalle);
        for (int p = 0; p < lista.size(); p += kLargoClave + 1) {
            const QString remito = lista.mid(p, kLargoClave);
            if (remito.trimmed().isEmpty())
                continue;
            if (!exigeClave(*this, SucNroLetra, QStringLiteral("a grabar"))
                || !exigeClave(*this, remito, QStringLiteral("del remito")))
                return false;
            const platform::Variant leido = base.DatosTabla(QStringLiteral("V_MV_CPTE"), remito,
                                                             QStringLiteral("IMPORTE"), QStringLiteral("IDCOMPROBANTE"),
                                                             8, QStringLiteral("TC='RM'"), true, false);
            const QString importe = u.SinNuloTexto(leido);
            // A delivery note that cannot be read must not be applied for 0.
            if (importe.trimmed().isEmpty()) {
                MensajeAborto = QStringLiteral("No se encontró el remito ") + remito
                                + QStringLiteral(" que la factura aplica; no se puede registrar la aplicación.");
                return AbortarGrabacion();
            }
            Agrega(filaAplicacion(u, cuenta, TC, SucNroLetra, QStringLiteral("RM"), remito, u.ValorMoneda(importe)));
            // What the voucher took of the note, line by line: its own lines
            // merge the notes, so a void or a later partial billing of the
            // note counts by these.
            const auto tomado = Form.mCantidadesRemitos.find(remito);
            if (tomado == Form.mCantidadesRemitos.end())
                continue;
            for (const TomaDeLinea& t : tomado->second) {
                ModGlobal::CamposSQL campos{
                    {QStringLiteral("TC"), literal(u.FormatoCodigo(TC, 4))},
                    {QStringLiteral("IdComprobante"), literal(SucNroLetra)},
                    {QStringLiteral("TCO_ORIGEN"), literal(u.FormatoCodigo(QStringLiteral("RM"), 4))},
                    {QStringLiteral("IdComprobanteOrigen"), literal(remito)},
                    {QStringLiteral("IdArticulo"), literal(t.articulo)},
                    {QStringLiteral("Cantidad"), DB_Dll::SQLValue(platform::Variant(t.cantidad), QStringLiteral("@"))},
                    {QStringLiteral("IdLineaOrigen"), t.linea > 0 ? QString::number(t.linea) : QStringLiteral("Null")},
                };
                QString sentencia = QStringLiteral("INSERT INTO MV_APLICACION_INSUMOS ");
                ModGlobal::ArmaInsert(sentencia, campos, true);
                Agrega(sentencia);
            }
        }
    }
    return true;
}

} // namespace ventas
