// The voucher's header row: one INSERT INTO V_MV_CPTE that the save runs with
// every other statement of the voucher in its one transaction, followed by
// the rows that go with it (the advance invoice marked as used, the trip of a
// transport delivery note, the link to an existing trip).
//
// Error trap: none. A failure (a FECHA that is no date) reaches the save's
// handler before its batch runs; what was appended stays unrun.
//
// Every value goes through the database layer's quoting: the customer's
// street, the carrier's name and the delivery place are stored exactly as
// typed, apostrophes included, instead of losing them or breaking the batch.

#include "sales/comprobante_venta.h"

#include "common/fecha_servidor.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace vb = platform::vb;
using platform::Currency;

namespace {

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString lit(const QString& valor) { return DB_Dll::SQLValue(platform::Variant(valor), QStringLiteral("'")); }
QString lit(const QDateTime& valor) { return DB_Dll::SQLValue(platform::Variant(valor), QStringLiteral("'")); }
QString num(Currency valor) { return valor.toString(); }
QString num(double valor) { return Currency::fromDouble(valor).toString(); }
QString bit(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("0"); }

// Writes the statement after an empty entry and leaves the batch ending in an empty one.
void agregaConSeparacion(std::vector<QString>& lista, const QString& sentencia)
{
    if (lista.empty())
        lista.emplace_back();
    lista.back().clear();
    lista.push_back(sentencia);
    lista.emplace_back();
}

} // namespace

void ComprobanteVenta::ActualizaDetalleComprobante(std::vector<QString>& ListaDeSentencias, const QString& TC,
                                                   const QString& SucNroLetra, const QString& CondIVA,
                                                   const QString& CondVta, const QString& AP_SucNroLetra,
                                                   QString AP_TC, Currency Cotiza, bool DescargaStock,
                                                   bool EnComodato)
{
    Session& s = Session::actual();
    const CorvPrint2::Utiles& u = s.gObjUtil();
    const ConfiguracionTienda& cfg = s.configuracion();
    clsTotales& t = totales();
    const auto codigo = [&](const QString& valor) { return u.FormatoCodigo(valor, 4); };
    const auto campoTrim = [&](const char* dataField) { return texto(QString::fromLatin1(dataField)).trimmed(); };
    // A code box left empty is Null; otherwise its code form, quoted.
    const auto codigoONull = [&](const char* dataField) {
        const QString v = campoTrim(dataField);
        return v.isEmpty() ? QStringLiteral("Null") : lit(codigo(v));
    };

    bool vinculoViaje = false;
    if (igual(AP_TC.trimmed(), QStringLiteral("RMS")))
        AP_TC = QStringLiteral("RM");

    const std::optional<QDateTime> fecha = platform::dates::toDateTime(texto(QStringLiteral("FECHA")));
    if (!fecha)
        platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("ActualizaDetalleComprobante"));

    ModGlobal::CamposSQL campos;
    const auto agrega = [&](const char* columna, const QString& literal) {
        campos.push_back({QString::fromLatin1(columna), literal});
    };

    agrega("Fecha", lit(*fecha));
    agrega("FechaHora_Grabacion", lit(ModGlobal::FechaServidor()));

    // Delivery round.
    const bool marcado = pantalla.ChkReparto != 0;
    const bool enReparto = marcado && (DescargaStock || igual(TC.trimmed(), QStringLiteral("RM")));
    const bool tipoFactura = igual(TC.trimmed(), QStringLiteral("FC")) || igual(TC.trimmed(), QStringLiteral("TK"))
                             || igual(TC.trimmed(), QStringLiteral("TKFC")) || igual(TC.trimmed(), QStringLiteral("FP"));
    if (enReparto && mRepartoDeRemito && tipoFactura) {
        // The voucher travels with the round of the delivery note it invoices.
    } else if (enReparto) {
        if (txtReparto.Text.trimmed().size() == 13 && mIdRepartoOrigen == 0 && mPideNroReparto) {
            agrega("IdReparto", QStringLiteral("-2"));
            vinculoViaje = true;
        } else {
            agrega("IdReparto", QStringLiteral("-1"));
        }
    } else if (mPideNroReparto) {
        agrega("IdReparto", QString::number(mIdRepartoOrigen));
    }

    agrega("Chofer", lit(codigo(mChoferEntrega)));
    const std::optional<QDateTime> vencimiento = platform::dates::toDateTime(pantalla.lblDescVencimiento);
    agrega("FechaEstFin", vencimiento ? lit(*vencimiento) : QStringLiteral("Null"));
    agrega("TC", lit(TC));
    agrega("IdComprobante", lit(SucNroLetra));
    agrega("IdComplemento", lit(QStringLiteral("0")));
    agrega("Cuenta", lit(campoTrim("CUENTA")));
    agrega("SucursalCuenta", num(u.ValorMoneda(campoTrim("SucursalCuenta"))));
    agrega("Nombre", lit(campoTrim("NOMBRE")));
    agrega("DOMICILIO", lit(vb::Left(campoTrim("DOMICILIO"), 50)));
    agrega("Localidad", lit(campoTrim("LOCALIDAD")));
    agrega("CodigoPostal", lit(vb::Left(campoTrim("CODIGOPOSTAL"), 7)));
    agrega("IDPROVINCIA", lit(codigo(campoTrim("IDPROVINCIA"))));
    agrega("Observaciones", lit(campoTrim("CONCEPTO")));
    agrega("TELEFONO", lit(campoTrim("TELEFONO")));
    agrega("DOCUMENTOTIPO", lit(codigo(campoTrim("DOCUMENTOTIPO"))));
    agrega("DOCUMENTONUMERO", lit(campoTrim("DOCUMENTONUMERO")));
    agrega("CondicionIva", lit(codigo(CondIVA.trimmed())));
    agrega("IDCOND_CPRA_VTA", lit(codigo(CondVta.trimmed())));
    agrega("ClasePrecio", num(vb::Val(texto(QStringLiteral("CLASEPR")))));
    agrega("idmotivocpravta", lit(codigo(campoTrim("IdMotivoVta"))));
    agrega("IdVendedor", codigoONull("IdVendedor"));
    agrega("IdDeposito", codigoONull("IdDeposito"));
    agrega("IdLista", codigoONull("IdLista"));
    if (!AP_SucNroLetra.trimmed().isEmpty()) {
        agrega("TCOrigen", lit(AP_TC));
        agrega("ComprobanteOrigen", lit(AP_SucNroLetra));
    }
    agrega("ImporteServicios", num(t.mServiciosSinIVA));
    agrega("ImporteInsumos", num(t.mRepuestosSinIVA));
    agrega("ImporteOtrosConceptos", num(t.mOtrosSinIVA));
    agrega("Importe", num(t.mTotal));
    agrega("Importe_S_IVA", num(t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA));
    agrega("AlicIva", num(u.ValorMoneda(t.mAlicIVA)));
    agrega("ImporteIVA", num(t.mImporteIVA));
    agrega("AlicIvaRec", num(u.ValorMoneda(t.mAlicIVARec)));
    agrega("ImporteIVARec", num(t.mImporteIVARec));
    agrega("AlicIva2", num(u.ValorMoneda(t.mAlicIVA2)));
    agrega("ImporteIVA2", num(t.mImporteIVA2));
    agrega("importeImpuestosInternos", num(t.mImpuestoInterno));
    agrega("NetoGravado", num(t.mNetoGravado));
    agrega("NetoNoGravado", num(t.mNetoNoGravado));
    agrega("PorcRecargo", num(t.MPorcRecargo));
    // Each discount pair stands on its own: only the ones in use are written.
    const struct {
        const char* porcentaje;
        const char* importe;
        double valor;
        Currency monto;
    } descuentos[] = {{"PorcDescuento1", "ImpDescuento1", t.mDescuento, t.mImporteDescuento},
                      {"PorcDescuento2", "ImpDescuento2", t.mDescuento1, t.mImporteDescuento1},
                      {"PorcDescuento3", "ImpDescuento3", t.mDescuento2, t.mImporteDescuento2},
                      {"PorcDescuento4", "ImpDescuento4", t.mDescuento3, t.mImporteDescuento3}};
    for (const auto& d : descuentos) {
        if (d.valor != 0) {
            agrega(d.porcentaje, num(d.valor));
            agrega(d.importe, num(d.monto));
        }
    }
    agrega("ExentoIvaServicios", bit(pantalla.ChkServiciosExentos));
    agrega("ExentoIvaArticulos", bit(pantalla.ChkInsumosExentos));
    agrega("ExentoIvaOtros", bit(pantalla.ChkOtrosExentos));
    agrega("Impreso", bit(pantalla.TbarImp[1] == 1));
    agrega("Devoluciones", QString::number(u.ValorDoble(texto(QStringLiteral("Devoluciones"))), 'g', 15));
    agrega("NroComprobanteAsociado", lit(texto(QStringLiteral("NroComprobanteAsociado"))));
    agrega("Anticipo", bit(mEsFacturaAnticipo));
    agrega("ImpAnticipo", num(t.mImporteFCAnticipo));
    agrega("NroAnticipo", lit(mNroAnticipo));
    agrega("RETGAN_Importe", QStringLiteral("0"));
    agrega("RETIBR_Importe", num(t.mPercepcionIBrutos));
    agrega("RETIVA_Importe", num(t.mPercepcionIVA));
    // The currency combo is shown only where the shop works with several currencies.
    if (cfg.gUsaMultilesMonedas) {
        agrega("Moneda", lit(codigo(mMonedaCpte)));
        agrega("Cotizacion", num(Cotiza));
    }
    agrega("M3", num(t.mTotalM3));
    agrega("BL", num(t.mTotalBL));
    agrega("KG", num(t.mTotalKG));
    if (mFechaEntrega.isEmpty() || !platform::dates::toDateTime(mFechaEntrega))
        mFechaEntrega = platform::dates::generalText(*fecha);
    agrega("FechaEstInicio", lit(mFechaEntrega));

    // Transport: the carrier of the customer, or the delivery place typed at the save.
    const QString transporte = mCuentaPrincipal;
    if (!transporte.trimmed().isEmpty()) {
        agrega("TRANSPORTE", lit(transporte));
        platform::db::Recordset rs;
        if (db().ExisteEnTabla(QStringLiteral("VT_PROVEEDORES"), transporte, QStringLiteral("CODIGO"), &rs)) {
            const auto campo = [&](const char* nombre) {
                return u.SinNuloTexto(rs[QString::fromLatin1(nombre)].Value());
            };
            agrega("TRANSPORTE_NOMBRE", lit(campo("razon_social")));
            agrega("TRANSPORTE_DOMICILIO",
                   lit(vb::Left(campo("Calle").trimmed() + QStringLiteral(" ") + campo("Numero").trimmed()
                                    + QStringLiteral("  ") + campo("Localidad").trimmed(),
                                100)));
        }
        db().CierraRecordset(rs);
    } else {
        agrega("TRANSPORTE_NOMBRE", lit(mLugarEntrega.mid(0, 100)));
        agrega("TRANSPORTE_DOMICILIO", lit(mLugarEntrega.mid(100, 100)));
    }

    const QString destino = mUnegocioDestino.trimmed().isEmpty() ? s.gUnidadNegocio : mUnegocioDestino.trimmed();
    agrega("UNEGOCIO_DESTINO", lit(codigo(destino)));
    agrega("USUARIO", lit(s.gUsuarioLogeado));
    agrega("UNEGOCIO", lit(codigo(s.gUnidadNegocio)));
    agrega("SUCURSAL", lit(SucNroLetra.mid(0, 4)));
    agrega("NUMERO", lit(SucNroLetra.mid(4, 8)));
    agrega("LETRA", lit(SucNroLetra.mid(12, 1)));
    agrega("EnComodato", bit(EnComodato));
    if (mCpteBloqueado)
        agrega("BLOQUEADA", QStringLiteral("1"));
    if (mDevolucionEnComodato)
        agrega("FINALIZADA", QStringLiteral("1"));

    QString sentencia = QStringLiteral("INSERT INTO V_MV_CPTE ");
    ModGlobal::ArmaInsert(sentencia, campos, true);
    agregaConSeparacion(ListaDeSentencias, sentencia);

    if (t.mImporteFCAnticipo > Currency())
        agregaConSeparacion(ListaDeSentencias,
                            QStringLiteral("Update V_MV_Cpte Set Anticipo = 2 where TC = 'FC' and IdComprobante = ")
                                + lit(mNroAnticipo));

    if (mEsRemitoTransporte)
        ActualizaViaje(ListaDeSentencias, TC, SucNroLetra);

    if (vinculoViaje) {
        QString mensaje;
        if (!ActualizaVinculoViaje(ListaDeSentencias, SucNroLetra, mensaje))
            throw platform::VbError(platform::vberr::InvalidCall, mensaje, QStringLiteral("ActualizaDetalleComprobante"));
    }
}

} // namespace ventas
