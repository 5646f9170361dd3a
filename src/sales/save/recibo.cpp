// The receipt of a sale with payments: what the cashier took on the totals
// screen's payment grid becomes a "CBCT" (or "CBFP") receipt in the same batch
// as the sale, with its own entry, its application to the sale and its header
// row.
//
// Error trap: none of its own. A refusal leaves through AbortarGrabacion and
// the step answers false; an unexpected failure reaches the save's handler.
//
// The receipt's number is read on the save's connection, and the book
// statement records the number actually used: when stored entries already
// hold the book's proposal, the receipt goes past the greatest stored one and
// the book moves past it too (it never lags behind a number in use). The book
// statement only moves forward (ast::ConsultaComprobante), and the receipt's
// header row and entry lines sit under unique keys, so a number another
// terminal stored first makes the whole batch fail (2627) instead of storing
// a second receipt under it.

#include "sales/save/grabacion_venta.h"

#include "accounting/asientos.h"
#include "accounting/contrapartidas.h"
#include "accounting/control_numeros.h"
#include "accounting/cuentas_impuestos.h"
#include "accounting/cuentas_medios_pago.h"
#include "accounting/numeracion.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace {

using platform::Currency;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;


// Payment grid columns.
enum ColumnaPago {
    colCpte = 0,
    colBanco = 2,
    colSerie = 4,
    colNumero = 5,
    colVencimiento = 6,
    colImporte = 7,
    colClearing = 8,
    colSocio = 9,
    colCupon = 10,
    colCuotas = 11,
    colAutorizacion = 12,
    colObservaciones = 13,
    colMoneda = 16,
    colCotizacion = 17,
};


const QString MsgSinCuentaDescuentos = QStringLiteral(
    "No se ha informado la cuenta para imputar los Descuentos, corrija esto desde configuración y vuelva a intentarlo");
const QString MsgSinCuentaRetPerc = QStringLiteral("No se ha informado la Cuenta Retenciones Percepciones");
const QString MsgSinCuentaRetIB = QStringLiteral("No se ha informado la Cuenta Retención Ingresos Brutos");
const QString MsgSinCuentaRetGan = QStringLiteral("No se ha informado la Cuenta Retención de Ganancias");
const QString MsgDebitosSuperan = QStringLiteral(
    "La suma de Debitos Supera el Total Cobrado, El sistema ajustará los Importes a Aplicar, - Confirma???");
const QString MsgDebitosRechazado = QStringLiteral("La suma de los Debitos supera el Total Cobrado!");
const QString MsgSinCuentaEfectivo = QStringLiteral(
    "No se ha informado la Cuenta Caja Efectivo, corrija esto desde configuración y vuelva a intentarlo");
const QString MsgSinCuentaCheques = QStringLiteral(
    "No se ha informado la Cuenta Caja Cheques de 3ros., corrija esto desde configuración y vuelva a intentarlo");
const QString MsgSinBanco = QStringLiteral("No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar");
const QString MsgSinCuentaTarjeta =
    QStringLiteral("La Cuenta de Tarjeta de Credito no existe corrija esto y vuelva a intentarlo");
const QString MsgDatosTarjeta =
    QStringLiteral("Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, "
                   "completelos y vuelva a intentarlo");

QString celda(const platform::FlexGridModel& g, int fila, int col)
{
    return col < g.Cols() ? vb::Trim(g.TextMatrix(fila, col)) : QString();
}

QString textoImporte(Currency c) { return platform::number::cellText(c); }

// The row named the way the cashier sees it on the payment tab.
QString nombraFila(int fila, const QString& codigo)
{
    return QStringLiteral("El medio de pago de la fila ") + QString::number(fila) + QStringLiteral(" (código \"")
           + codigo + QStringLiteral("\")");
}

} // namespace

enum class GrabacionVenta::ClasePago : int { Ninguna, Efectivo, Cheque, Tarjeta, Debito };

// What the receipt's steps share: the sale it collects and the receipt's type,
// accounts and dates.
struct GrabacionVenta::DatosRecibo {
    QString sucursalVenta, numeroVenta, letraVenta, idVenta;
    QString tipoVenta, tipoRecibo, tipoRegRecibo;
    QString fechaCpte;
    QDate fechaVenta;
    QString cuentaDescuentos;
    // A credit note pays the customer back: the sides turn.
    bool esNotaCredito = false;
};

bool GrabacionVenta::GeneraReciboCobranza()
{
    clsTotales& tot = Form.totales();
    DatosRecibo r;

    // 1. to 5. Start values, sides, accounts, checks and the entry's type.
    if (!ReciboComienzo(r))
        return false;

    // 6. The receipt's number.
    if (!ReciboNumero(r))
        return false;

    // 7.
    if (LineaAsiento.TipoReg.isEmpty())
        LineaAsiento.TipoReg = r.tipoRegRecibo;

    // 8. Debits beyond what was collected and credited.
    if (!ReciboVerificaDebitos())
        return false;

    // 9. The entry number.
    if (!ReciboNumeroAsiento(r))
        return false;

    // 10. The customer line.
    LineaAsiento.CabeceraEscrita = true;
    LineaAsiento.Cuenta = vb::Trim(CuentaCliente);
    LineaAsiento.SucursalCuenta =
        QString::number(static_cast<qint64>(vb::Val(Form.texto(QStringLiteral("SucursalCuenta")))));
    LineaAsiento.DebeHaber = r.esNotaCredito ? QStringLiteral("D") : QStringLiteral("H");
    LineaAsiento.Importe = tot.mTotalCobrado;
    AgregaResumenRecibo(QLatin1StringView("Cliente "));
    if (LineaAsiento.Importe > Currency{} && !AgregaLineaAsiento())
        return false;

    // 11. One line per payment row.
    LineaAsiento.SucursalCuenta = QStringLiteral("0");
    // Without the screen there is no payment row to read.
    const int filasPago = tot.FrmMvVTotales ? tot.FrmMvVTotales->MSFlexGrid2.Rows() : 0;
    for (int i = 1; i < filasPago; ++i)
        if (!ReciboLineaPago(r, i))
            return false;

    // 12. The discounts granted at collection.
    LineaAsiento.DebeHaber = QStringLiteral("D");
    LineaAsiento.Cuenta = r.cuentaDescuentos;
    LineaAsiento.Importe = tot.mTotalDescuentos;
    LineaAsiento.IdBanco.clear();
    LineaAsiento.EsTarjeta = false;
    if (LineaAsiento.Importe > Currency{} && !AgregaLineaAsiento())
        return false;

    // 13. The receipt applied to the sale.
    {
        ClaveAplicacion origen{r.tipoVenta, r.sucursalVenta, r.numeroVenta, r.letraVenta};
        ClaveAplicacion aplica{r.tipoRecibo, LineaAsiento.Sucursal, LineaAsiento.Numero, LineaAsiento.Letra};
        // A credit note applies the receipt that pays it back.
        if (r.tipoRecibo == QLatin1String("CBCT") && vb::sameText(vb::Trim(origen.TC), QStringLiteral("NC")))
            std::swap(aplica, origen);
        Currency importe = tot.mTotal;
        const Currency cobrado = tot.mTotalCobrado;
        if (importe > cobrado)
            importe = cobrado;
        GeneraAplicacionRecibo(aplica, origen, importe);
    }

    // 15. The receipt's header row, under the receipt's key for that step only.
    SucNroLetra = IdRecibo;
    AgregaCabeceraCpte();
    SucNroLetra = r.idVenta;
    SecuenciaRecibo = LineaAsiento.Secuencia;
    NumeroAsientoRecibo = static_cast<std::int32_t>(LineaAsiento.NumeroAsiento);
    return true;
}

bool GrabacionVenta::RehusaRecibo(const QString& mensaje)
{
    MensajeAborto = mensaje;
    return AbortarGrabacion();
}

void GrabacionVenta::AgregaResumenRecibo(QLatin1StringView clase)
{
    // A written line in the summary: its kind, account, side and amount, piece by piece into the
    // summary itself.
    ResumenAsiento += CR;
    ResumenAsiento += clase;
    ResumenAsiento += LineaAsiento.Cuenta;
    ResumenAsiento += QLatin1StringView("  ");
    ResumenAsiento += LineaAsiento.DebeHaber;
    ResumenAsiento += u' ';
    ResumenAsiento += textoImporte(LineaAsiento.Importe);
}

bool GrabacionVenta::ReciboComienzo(DatosRecibo& r)
{
    Session& s = sesion();
    clsTotales& tot = Form.totales();

    // 1. Start values.
    LineaAsiento.Periodo = vb::Trim(QString::number(s.configuracion().gPeriodo));
    LineaAsiento.Secuencia = 0;
    TotalEfectivo = TotalVuelto = TotalCheques = TotalTarjetas = Currency{};
    r.sucursalVenta = vb::Trim(Form.texto(QStringLiteral("SUCURSAL")));
    r.numeroVenta = vb::Trim(Form.texto(QStringLiteral("NUMERO")));
    r.letraVenta = vb::Trim(Form.texto(QStringLiteral("LETRA")));
    r.idVenta = vb::Trim(Form.texto(QStringLiteral("SUCURSAL")) + Form.texto(QStringLiteral("NUMERO"))
                         + Form.texto(QStringLiteral("LETRA")));
    SucNroLetra = r.idVenta;
    r.tipoRecibo = esUnoDe(vb::Trim(TC), {"FP", "NCFP"}) ? QStringLiteral("CBFP") : QStringLiteral("CBCT");
    TC = r.tipoRecibo;
    r.fechaCpte = Form.texto(QStringLiteral("FECHA"));
    LineaAsiento.Letra = r.letraVenta;
    r.cuentaDescuentos = vb::Trim(ModGlobal::Cfg(sesion(), QStringLiteral("CuentaDesCuentosOtorgados")));
    TotalDebe = TotalHaber = Currency{};

    // 2. The sides follow the sale: a credit note pays the customer back.
    r.tipoVenta = Form.FNTC();
    r.esNotaCredito = esUnoDe(r.tipoVenta, {"NC", "NCFP"});

    // 3. The receipts' retention and discount accounts.
    QString cuentaRetPerc, cuentaRetIB, cuentaRetGan;
    if (!ast::ObtieneCuentasRetencion(sesion(), cuentaRetPerc, cuentaRetIB, cuentaRetGan, r.cuentaDescuentos, true))
        return AbortarGrabacion();   // the operator was told

    // 4. Checks.
    const QString tcEquivalente = ast::ObtieneTCEquivalente(sesion(), r.tipoRecibo);
    if (vb::Trim(r.cuentaDescuentos).isEmpty() && !tot.mTotalDescuentos.isZero())
        return RehusaRecibo(MsgSinCuentaDescuentos);
    if (vb::Trim(cuentaRetPerc).isEmpty())
        return RehusaRecibo(MsgSinCuentaRetPerc);
    if (vb::Trim(cuentaRetIB).isEmpty())
        return RehusaRecibo(MsgSinCuentaRetIB);
    if (vb::Trim(cuentaRetGan).isEmpty())
        return RehusaRecibo(MsgSinCuentaRetGan);
    if (tcEquivalente.isEmpty())
        return RehusaRecibo(ast::MsgSinEquivalencia);

    // 5. The entry's type and series; an unreadable series is no series.
    LineaAsiento.TC = tcEquivalente;
    r.tipoRegRecibo = ast::ObtieneTipoRegCont(sesion(), LineaAsiento.TC);
    if (r.tipoRegRecibo.isEmpty())
        return RehusaRecibo(ast::MsgSinTipoRegistro);
    return true;
}

bool GrabacionVenta::ReciboNumero(const DatosRecibo& r)
{
    Session& s = sesion();
    QString limpieza;
    bool modificaNumeracion = false;
    bool sinAsiento = false;
    QString letra = LineaAsiento.Letra;
    QString sucursal, numero;
    if (!ast::Obtener_Nro_Comprobante(sesion(), r.tipoRecibo, sucursal, numero, letra, modificaNumeracion, true, QString(),
                                      s.gUnidadNegocio, &limpieza, &db(), &sinAsiento))
        return AbortarGrabacion();   // no proposal: the operator was told
    // A number whose entry is already stored belongs to another receipt:
    // go past the greatest receipt stored under the branch and letter.
    // When the proposal has just been looked up there and no entry held it, the
    // answer stands: the save writes nothing until its batch runs, and the read
    // shares the composition's snapshot.
    QString asiento;
    if (!sinAsiento && ast::ExisteAsiento(sesion(), r.tipoRecibo, sucursal, numero, letra, asiento, QString(), true)) {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_CPTE WHERE TC = '")
                      + DB_Dll::SQLTexto(r.tipoRecibo) + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 1, 4)= '")
                      + DB_Dll::SQLTexto(sucursal) + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 13, 1) = '")
                      + DB_Dll::SQLTexto(letra) + QStringLiteral("'");
        db().AbrirRecordset(sql, rs);
        const platform::Variant ultimo = rs.Eof() ? platform::Variant() : rs[QStringLiteral("ULTIMO")].Value();
        db().CierraRecordset(rs);
        if (ultimo.isNullOrEmpty())
            numero = QStringLiteral("00000001");
        else
            numero = QStringLiteral("%1").arg(static_cast<qint64>(vb::Val(vb::Mid(ultimo.toText(), 5, 8))) + 1, 8, 10,
                                              QLatin1Char('0'));
        // The stale control-row clean-up was for the proposal, not for this number.
        limpieza.clear();
    }
    LineaAsiento.Sucursal = sucursal;
    LineaAsiento.Numero = numero;
    LineaAsiento.Letra = letra;

    // The book records the number the receipt is stored under.
    QString libro;
    if (!ast::ConsultaComprobante(sesion(), r.tipoRecibo, QStringLiteral("Ventas"), sucursal,
                                  QString::number(static_cast<qint64>(vb::Val(numero)) + 1), letra, true, libro, false,
                                  false, &db()))
        return AbortarGrabacion();   // the operator was told
    if (!limpieza.isEmpty())
        libro = libro.isEmpty() ? limpieza : limpieza + QStringLiteral("\r\n") + libro;
    Agrega(libro);
    IdRecibo = sucursal + numero + letra;
    return true;
}

bool GrabacionVenta::ReciboVerificaDebitos()
{
    const clsTotales& tot = Form.totales();
    const Currency D = tot.mTotalDebitos;
    const Currency C = tot.mTotalCreditos;
    const Currency P = tot.mTotalCobrado;
    if (D > P + C) {
        const int r = msgBox(MsgDebitosSuperan, mb::YesNo | mb::Information, QStringLiteral("Atención!"));
        if (r != mr::Yes)
            return RehusaRecibo(MsgDebitosRechazado);
    }
    return true;
}

bool GrabacionVenta::ReciboNumeroAsiento(DatosRecibo& r)
{
    // The next of the series, one further when the sale's own entry (not stored
    // yet) took that one. The voucher's day is also the due date of a debit row
    // without one of its own.
    r.fechaVenta = platform::dates::toDateTime(r.fechaCpte).value_or(QDateTime()).date();
    if (!r.fechaVenta.isValid())
        return RehusaRecibo(QStringLiteral("La fecha del comprobante (") + r.fechaCpte
                            + QStringLiteral(") no es una fecha válida, corríjala y vuelva a grabar"));
    const auto nro = ast::ValidaTCRegistraciones(sesion(), platform::Variant(r.fechaVenta.month()),
                                                 platform::Variant(LineaAsiento.Periodo), r.tipoRegRecibo);
    if (!nro)
        return RehusaRecibo(ast::MsgSinNumeroAsiento);
    LineaAsiento.NumeroAsiento = *nro;
    if (LineaAsiento.TipoReg == r.tipoRegRecibo)
        LineaAsiento.NumeroAsiento += 1;
    else
        LineaAsiento.TipoReg = r.tipoRegRecibo;
    return true;
}

bool GrabacionVenta::ReciboLineaPago(const DatosRecibo& r, int fila)
{
    CorvPrint2::Utiles& util = utiles();
    const platform::FlexGridModel& grilla = Form.totales().FrmMvVTotales->MSFlexGrid2;
    const QString codigo = celda(grilla, fila, colCpte);
    const QString textoImporteFila = celda(grilla, fila, colImporte);

    // Row start.
    LineaAsiento.LimpiaDatosPago();
    MonedaComprobante = celda(grilla, fila, colMoneda);
    const QString textoCotizacion = celda(grilla, fila, colCotizacion);
    if (MonedaComprobante.isEmpty()) {
        MonedaComprobante = QStringLiteral("   1");
        Cotiza = Currency::fromRaw(Currency::Scale);
    } else {
        Cotiza = util.ValorMoneda(textoCotizacion);
        if (Cotiza.isZero()) {
            // Without a rate the row's amount cannot be booked in the shop's
            // currency; only the local currency goes at par.
            if (static_cast<qint64>(vb::Val(MonedaComprobante)) <= 1)
                Cotiza = Currency::fromRaw(Currency::Scale);
            else
                return RehusaRecibo(nombraFila(fila, codigo) + QStringLiteral(" está en la moneda ") + MonedaComprobante
                                    + QStringLiteral(" sin cotización, complétela y vuelva a grabar"));
        }
    }

    // The amount: a cell that is no number would book an amount nobody typed.
    Currency importe;
    if (!textoImporteFila.isEmpty()) {
        const auto leido = platform::number::parseCurrency(textoImporteFila);
        if (!leido)
            return RehusaRecibo(nombraFila(fila, codigo) + QStringLiteral(" tiene un importe que no es un número (")
                                + textoImporteFila + QStringLiteral("), corríjalo y vuelva a grabar"));
        importe = *leido;
    }
    if (codigo.isEmpty() && importe.isZero())
        return true;   // the empty row the screen keeps last

    // The kind of payment, by the account of the code.
    ClasePago clase = ClasePago::Ninguna;
    if (!codigo.isEmpty()) {
        QString descripcion, codigoCuenta;
        if (ast::ValidaCuentaEfectivo(sesion(), codigo, descripcion, QString()))
            clase = ClasePago::Efectivo;
        else if (ast::ValidaCuentaCheque(sesion(), codigo, descripcion, QString()))
            clase = ClasePago::Cheque;
        else if (ast::ValidaCuentaTarjeta(sesion(), codigo, descripcion, QString()))
            clase = ClasePago::Tarjeta;
        else if (ast::ValidaCuentaDebito(sesion(), codigo, codigoCuenta, QString(), descripcion))
            clase = ClasePago::Debito;
    }
    if (!ReciboCuentaDelPago(r, fila, codigo, clase, importe))
        return false;

    // The line.
    const bool documentoCredito = esUnoDe(codigo, {"CB", "NC", "NCFP"});
    bool escrita = false;
    if (!vb::Trim(LineaAsiento.Cuenta).isEmpty() && !documentoCredito) {
        LineaAsiento.Importe = importe;
        if (!importe.isZero()) {
            if (importe.isNegative()) {
                LineaAsiento.DebeHaber = r.esNotaCredito ? QStringLiteral("D") : QStringLiteral("H");
                LineaAsiento.Importe = importe.abs();
            } else {
                LineaAsiento.DebeHaber = r.esNotaCredito ? QStringLiteral("H") : QStringLiteral("D");
            }
            AgregaResumenRecibo(QLatin1StringView("MP "));
            if (!AgregaLineaAsiento())
                return false;
            escrita = true;
        }
    }
    // Money taken that no line books would leave the receipt's entry short
    // of what the drawer holds.
    if (!escrita && !importe.isZero()) {
        QString motivo;
        if (documentoCredito)
            motivo = QStringLiteral(" es un comprobante de crédito, que el cobro no puede registrar");
        else if (clase == ClasePago::Ninguna)
            motivo = QStringLiteral(" no corresponde a una cuenta de efectivo, cheque, tarjeta o débito");
        else
            motivo = QStringLiteral(" no tiene una cuenta contable");
        return RehusaRecibo(nombraFila(fila, codigo) + motivo + QStringLiteral(": el importe ") + textoImporte(importe)
                            + QStringLiteral(" quedaría sin registrar. Corrija los medios de pago y vuelva a grabar"));
    }
    return true;
}

bool GrabacionVenta::ReciboCuentaDelPago(const DatosRecibo& r, int fila, const QString& codigo, ClasePago clase,
                                         const Currency& importe)
{
    const platform::FlexGridModel& grilla = Form.totales().FrmMvVTotales->MSFlexGrid2;
    const auto cuentaDelCodigo = [&] {
        platform::db::Recordset rs;
        QString cuenta;
        if (ModGlobal::BuscaRegistro(sesion(), QStringLiteral("ma_cuentas"), codigo, QStringLiteral("CodigoOpcional"), &rs))
            cuenta = vb::Trim(rs[QStringLiteral("Codigo")].Value().toText());
        db().CierraRecordset(rs);
        return cuenta;
    };
    const auto datosBanco = [&] {
        LineaAsiento.IdBanco = celda(grilla, fila, colBanco);
        LineaAsiento.ChPropio = vb::sameText(codigo, QStringLiteral("CH"));
        LineaAsiento.NroComprobanteBancario =
            celda(grilla, fila, colSerie) + QStringLiteral("-") + celda(grilla, fila, colNumero);
    };
    switch (clase) {
    case ClasePago::Efectivo:
        LineaAsiento.Cuenta = cuentaDelCodigo();
        if (LineaAsiento.Cuenta.isEmpty())
            return RehusaRecibo(MsgSinCuentaEfectivo);
        TotalEfectivo += importe;
        if (importe.isNegative())
            TotalVuelto += importe.abs();
        break;
    case ClasePago::Cheque: {
        LineaAsiento.Cuenta = cuentaDelCodigo();
        if (LineaAsiento.Cuenta.isEmpty())
            return RehusaRecibo(MsgSinCuentaCheques);
        datosBanco();
        LineaAsiento.Clearing = static_cast<std::int16_t>(vb::Val(celda(grilla, fila, colClearing)));
        const QString textoVto = celda(grilla, fila, colVencimiento);
        const auto vto = platform::dates::toDateTime(textoVto);
        if (!vto)
            return RehusaRecibo(nombraFila(fila, codigo) + QStringLiteral(" tiene un vencimiento que no es una fecha (")
                                + textoVto + QStringLiteral("), corríjalo y vuelva a grabar"));
        LineaAsiento.Vencimiento = vto->date();
        if (LineaAsiento.IdBanco.isEmpty())
            return RehusaRecibo(MsgSinBanco);
        TotalCheques += importe;
        break;
    }
    case ClasePago::Tarjeta:
        LineaAsiento.Cuenta = cuentaDelCodigo();
        if (LineaAsiento.Cuenta.isEmpty())
            return RehusaRecibo(MsgSinCuentaTarjeta);
        LineaAsiento.EsTarjeta = true;
        LineaAsiento.NroSocio = celda(grilla, fila, colSocio);
        LineaAsiento.NroCupon = celda(grilla, fila, colCupon);
        LineaAsiento.Cuotas = celda(grilla, fila, colCuotas);
        LineaAsiento.Autorizacion = celda(grilla, fila, colAutorizacion);
        LineaAsiento.Observaciones = celda(grilla, fila, colObservaciones);
        if (LineaAsiento.Cuotas.isEmpty())
            LineaAsiento.Cuotas = QStringLiteral("1");
        if (LineaAsiento.NroSocio.isEmpty() || LineaAsiento.NroCupon.isEmpty() || LineaAsiento.Cuotas.isEmpty()
            || LineaAsiento.Autorizacion.isEmpty())
            return RehusaRecibo(MsgDatosTarjeta);
        TotalTarjetas += importe;
        break;
    case ClasePago::Debito: {
        LineaAsiento.Cuenta = vb::Trim(db().DatosTabla(QStringLiteral("ma_cuentas"), codigo, QStringLiteral("Codigo"),
                                                       QStringLiteral("CodigoOpcional"))
                                           .toText());
        if (LineaAsiento.Cuenta.isEmpty())
            return RehusaRecibo(MsgSinCuentaCheques);
        datosBanco();
        // Its own due date, or the voucher's: never one left by an earlier row.
        const auto vto = platform::dates::toDateTime(celda(grilla, fila, colVencimiento));
        LineaAsiento.Vencimiento = vto ? vto->date() : r.fechaVenta;
        if (LineaAsiento.IdBanco.isEmpty())
            return RehusaRecibo(MsgSinBanco);
        break;
    }
    case ClasePago::Ninguna:
        LineaAsiento.Cuenta.clear();
        break;
    }
    return true;
}

void GrabacionVenta::GeneraAplicacionRecibo(const ClaveAplicacion& Aplica, const ClaveAplicacion& Origen,
                                            platform::Currency Importe)
{
    if (vb::Trim(Aplica.TC) == QLatin1String("...") || vb::Trim(Origen.TC) == QLatin1String("..."))
        return;
    CorvPrint2::Utiles& util = utiles();
    const clsTotales& tot = Form.totales();
    if (tot.mTotal < Importe)
        Importe = tot.mTotal;

    ModGlobal::CamposSQL campos;
    const QString q = QStringLiteral("'");
    ModGlobal::AgregaCampo(campos, QStringLiteral("CUENTA"), vb::Trim(Form.texto(QStringLiteral("CUENTA"))), q, true);
    ModGlobal::AgregaCampo(campos, QStringLiteral("TC"), util.FormatoCodigo(Aplica.TC, 4), q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("SUCURSAL"), Aplica.Sucursal, q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("NUMERO"), Aplica.Numero, q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("LETRA"), Aplica.Letra, q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("TCO_ORIGEN"), util.FormatoCodigo(vb::Trim(Origen.TC), 4), q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("SUCURSAL_ORIGEN"), Origen.Sucursal, q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("NUMERO_ORIGEN"), Origen.Numero, q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("LETRA_ORIGEN"), Origen.Letra, q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("IMPORTE"), Importe.toString(),
                           QStringLiteral("@"), false);
    // The receipt printing finds the receipt's applications by these two.
    ModGlobal::AgregaCampo(campos, QStringLiteral("TC_PRINT"), util.FormatoCodigo(Aplica.TC, 4), q, false);
    ModGlobal::AgregaCampo(campos, QStringLiteral("IDCOMPROBANTE_PRINT"), Aplica.Sucursal + Aplica.Numero + Aplica.Letra,
                           q, false);
    QString sentencia = QStringLiteral("INSERT INTO MV_APLICACION ");
    ModGlobal::ArmaInsert(sentencia, campos, true);
    Agrega(sentencia);
}

} // namespace ventas
