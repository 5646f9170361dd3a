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
#include "sales/textos_venta.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace vb = platform::vb;
using platform::Currency;

namespace {

using platform::vb::sameText;

QString literalFecha(const QDateTime& valor) { return DB_Dll::SQLValue(platform::Variant(valor), QStringLiteral("'")); }
QString num(Currency valor) { return valor.toString(); }
QString num(double valor) { return Currency::fromDouble(valor).toString(); }
QString bit(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("0"); }

// A column or field name written in the code, as a text over the literal's own characters: a
// header names some seventy, and a text made for each would be made for nothing.
template <std::size_t N>
QString nombreFijo(const char16_t (&nombre)[N])
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(nombre), N - 1);
}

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
    Session& s = sesion();
    const CorvPrint2::Utiles& u = utiles();
    const ConfiguracionTienda& cfg = s.configuracion();
    clsTotales& t = totales();
    const auto codigo = [&](const QString& valor) { return u.FormatoCodigo(valor, 4); };
    const auto campoTrim = [&]<std::size_t N>(const char16_t(&dataField)[N]) {
        return texto(nombreFijo(dataField)).trimmed();
    };
    // A code box left empty is Null; otherwise its code form, quoted.
    const auto codigoONull = [&]<std::size_t N>(const char16_t(&dataField)[N]) {
        const QString v = campoTrim(dataField);
        return v.isEmpty() ? QStringLiteral("Null") : literalSql(codigo(v));
    };

    bool vinculoViaje = false;
    if (sameText(AP_TC.trimmed(), QStringLiteral("RMS")))
        AP_TC = QStringLiteral("RM");

    const std::optional<QDateTime> fecha = platform::dates::toDateTime(texto(QStringLiteral("FECHA")));
    if (!fecha)
        platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("ActualizaDetalleComprobante"));

    ModGlobal::CamposSQL campos;
    const auto agrega = [&]<std::size_t N>(const char16_t(&columna)[N], const QString& literal) {
        campos.push_back({nombreFijo(columna), literal});
    };

    agrega(u"Fecha", literalFecha(*fecha));
    agrega(u"FechaHora_Grabacion", literalFecha(ModGlobal::FechaServidor(sesion())));

    // Delivery round.
    const bool marcado = pantalla.ChkReparto != 0;
    const bool enReparto = marcado && (DescargaStock || sameText(TC.trimmed(), QStringLiteral("RM")));
    const bool tipoFactura = sameText(TC.trimmed(), QStringLiteral("FC")) || sameText(TC.trimmed(), QStringLiteral("TK"))
                             || sameText(TC.trimmed(), QStringLiteral("TKFC")) || sameText(TC.trimmed(), QStringLiteral("FP"));
    if (enReparto && mRepartoDeRemito && tipoFactura) {
        // The voucher travels with the round of the delivery note it invoices.
    } else if (enReparto) {
        if (txtReparto.Text.trimmed().size() == 13 && mIdRepartoOrigen == 0 && mPideNroReparto) {
            agrega(u"IdReparto", QStringLiteral("-2"));
            vinculoViaje = true;
        } else {
            agrega(u"IdReparto", QStringLiteral("-1"));
        }
    } else if (mPideNroReparto) {
        agrega(u"IdReparto", QString::number(mIdRepartoOrigen));
    }

    agrega(u"Chofer", literalSql(codigo(mChoferEntrega)));
    const std::optional<QDateTime> vencimiento = platform::dates::toDateTime(pantalla.lblDescVencimiento);
    agrega(u"FechaEstFin", vencimiento ? literalFecha(*vencimiento) : QStringLiteral("Null"));
    agrega(u"TC", literalSql(TC));
    agrega(u"IdComprobante", literalSql(SucNroLetra));
    agrega(u"IdComplemento", literalSql(QStringLiteral("0")));
    agrega(u"Cuenta", literalSql(campoTrim(u"CUENTA")));
    agrega(u"SucursalCuenta", num(u.ValorMoneda(campoTrim(u"SucursalCuenta"))));
    agrega(u"Nombre", literalSql(campoTrim(u"NOMBRE")));
    agrega(u"DOMICILIO", literalSql(vb::Left(campoTrim(u"DOMICILIO"), 50)));
    agrega(u"Localidad", literalSql(campoTrim(u"LOCALIDAD")));
    agrega(u"CodigoPostal", literalSql(vb::Left(campoTrim(u"CODIGOPOSTAL"), 7)));
    agrega(u"IDPROVINCIA", literalSql(codigo(campoTrim(u"IDPROVINCIA"))));
    agrega(u"Observaciones", literalSql(campoTrim(u"CONCEPTO")));
    agrega(u"TELEFONO", literalSql(campoTrim(u"TELEFONO")));
    agrega(u"DOCUMENTOTIPO", literalSql(codigo(campoTrim(u"DOCUMENTOTIPO"))));
    agrega(u"DOCUMENTONUMERO", literalSql(campoTrim(u"DOCUMENTONUMERO")));
    agrega(u"CondicionIva", literalSql(codigo(CondIVA.trimmed())));
    agrega(u"IDCOND_CPRA_VTA", literalSql(codigo(CondVta.trimmed())));
    agrega(u"ClasePrecio", num(vb::Val(texto(QStringLiteral("CLASEPR")))));
    agrega(u"idmotivocpravta", literalSql(codigo(campoTrim(u"IdMotivoVta"))));
    agrega(u"IdVendedor", codigoONull(u"IdVendedor"));
    agrega(u"IdDeposito", codigoONull(u"IdDeposito"));
    agrega(u"IdLista", codigoONull(u"IdLista"));
    if (!AP_SucNroLetra.trimmed().isEmpty()) {
        agrega(u"TCOrigen", literalSql(AP_TC));
        agrega(u"ComprobanteOrigen", literalSql(AP_SucNroLetra));
    }
    agrega(u"ImporteServicios", num(t.mServiciosSinIVA));
    agrega(u"ImporteInsumos", num(t.mRepuestosSinIVA));
    agrega(u"ImporteOtrosConceptos", num(t.mOtrosSinIVA));
    agrega(u"Importe", num(t.mTotal));
    agrega(u"Importe_S_IVA", num(t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA));
    agrega(u"AlicIva", num(u.ValorMoneda(t.mAlicIVA)));
    agrega(u"ImporteIVA", num(t.mImporteIVA));
    agrega(u"AlicIvaRec", num(u.ValorMoneda(t.mAlicIVARec)));
    agrega(u"ImporteIVARec", num(t.mImporteIVARec));
    agrega(u"AlicIva2", num(u.ValorMoneda(t.mAlicIVA2)));
    agrega(u"ImporteIVA2", num(t.mImporteIVA2));
    // The third rate and its VAT, which only the entry's VAT book held: a
    // voucher without an entry would lose them.
    agrega(u"AlicIVA3", num(u.ValorMoneda(t.mAlicIVA3)));
    agrega(u"ImporteIVA3", num(t.mImporteIVA3));
    agrega(u"importeImpuestosInternos", num(t.mImpuestoInterno));
    agrega(u"NetoGravado", num(t.mNetoGravado));
    agrega(u"NetoNoGravado", num(t.mNetoNoGravado));
    agrega(u"PorcRecargo", num(t.MPorcRecargo));
    // Each discount pair stands on its own: only the ones in use are written.
    const auto descuento = [&]<std::size_t P, std::size_t I>(const char16_t(&porcentaje)[P],
                                                              const char16_t(&importe)[I], double valor, Currency monto) {
        if (valor != 0) {
            agrega(porcentaje, num(valor));
            agrega(importe, num(monto));
        }
    };
    descuento(u"PorcDescuento1", u"ImpDescuento1", t.mDescuento, t.mImporteDescuento);
    descuento(u"PorcDescuento2", u"ImpDescuento2", t.mDescuento1, t.mImporteDescuento1);
    descuento(u"PorcDescuento3", u"ImpDescuento3", t.mDescuento2, t.mImporteDescuento2);
    descuento(u"PorcDescuento4", u"ImpDescuento4", t.mDescuento3, t.mImporteDescuento3);
    agrega(u"ExentoIvaServicios", bit(pantalla.ChkServiciosExentos));
    agrega(u"ExentoIvaArticulos", bit(pantalla.ChkInsumosExentos));
    agrega(u"ExentoIvaOtros", bit(pantalla.ChkOtrosExentos));
    agrega(u"Impreso", bit(pantalla.TbarImp[1] == 1));
    agrega(u"Devoluciones", QString::number(u.ValorDoble(texto(QStringLiteral("Devoluciones"))), 'g', 15));
    agrega(u"NroComprobanteAsociado", literalSql(texto(QStringLiteral("NroComprobanteAsociado"))));
    agrega(u"Anticipo", bit(mEsFacturaAnticipo));
    agrega(u"ImpAnticipo", num(t.mImporteFCAnticipo));
    agrega(u"NroAnticipo", literalSql(mNroAnticipo));
    agrega(u"RETGAN_Importe", QStringLiteral("0"));
    agrega(u"RETIBR_Importe", num(t.mPercepcionIBrutos));
    agrega(u"RETIVA_Importe", num(t.mPercepcionIVA));
    // The currency combo is shown only where the shop works with several currencies.
    if (cfg.gUsaMultilesMonedas) {
        agrega(u"Moneda", literalSql(codigo(mMonedaCpte)));
        agrega(u"Cotizacion", num(Cotiza));
    }
    agrega(u"M3", num(t.mTotalM3));
    agrega(u"BL", num(t.mTotalBL));
    agrega(u"KG", num(t.mTotalKG));
    if (mFechaEntrega.isEmpty() || !platform::dates::toDateTime(mFechaEntrega))
        mFechaEntrega = platform::dates::generalText(*fecha);
    agrega(u"FechaEstInicio", literalSql(mFechaEntrega));

    // Transport: the carrier of the customer, or the delivery place typed at the save.
    const QString transporte = mCuentaPrincipal;
    if (!transporte.trimmed().isEmpty()) {
        agrega(u"TRANSPORTE", literalSql(transporte));
        platform::db::Recordset rs;
        if (db().ExisteEnTabla(QStringLiteral("VT_PROVEEDORES"), transporte, QStringLiteral("CODIGO"), &rs)) {
            const auto campo = [&]<std::size_t N>(const char16_t(&nombre)[N]) {
                return u.SinNuloTexto(rs[nombreFijo(nombre)].Value());
            };
            agrega(u"TRANSPORTE_NOMBRE", literalSql(campo(u"razon_social")));
            agrega(u"TRANSPORTE_DOMICILIO",
                   literalSql(vb::Left(campo(u"Calle").trimmed() + QStringLiteral(" ") + campo(u"Numero").trimmed()
                                    + QStringLiteral("  ") + campo(u"Localidad").trimmed(),
                                100)));
        }
        db().CierraRecordset(rs);
    } else {
        agrega(u"TRANSPORTE_NOMBRE", literalSql(mLugarEntrega.mid(0, 100)));
        agrega(u"TRANSPORTE_DOMICILIO", literalSql(mLugarEntrega.mid(100, 100)));
    }

    const QString destino = mUnegocioDestino.trimmed().isEmpty() ? s.gUnidadNegocio : mUnegocioDestino.trimmed();
    agrega(u"UNEGOCIO_DESTINO", literalSql(codigo(destino)));
    agrega(u"USUARIO", literalSql(s.gUsuarioLogeado));
    agrega(u"UNEGOCIO", literalSql(codigo(s.gUnidadNegocio)));
    agrega(u"SUCURSAL", literalSql(SucNroLetra.mid(0, 4)));
    agrega(u"NUMERO", literalSql(SucNroLetra.mid(4, 8)));
    agrega(u"LETRA", literalSql(SucNroLetra.mid(12, 1)));
    agrega(u"EnComodato", bit(EnComodato));
    if (mCpteBloqueado)
        agrega(u"BLOQUEADA", QStringLiteral("1"));
    if (mDevolucionEnComodato)
        agrega(u"FINALIZADA", QStringLiteral("1"));

    QString sentencia = QStringLiteral("INSERT INTO V_MV_CPTE ");
    ModGlobal::ArmaInsert(sentencia, campos, true);
    agregaConSeparacion(ListaDeSentencias, sentencia);

    if (t.mImporteFCAnticipo > Currency())
        agregaConSeparacion(ListaDeSentencias,
                            QStringLiteral("Update V_MV_Cpte Set Anticipo = 2 where TC = 'FC' and IdComprobante = ")
                                + literalSql(mNroAnticipo));

    if (mEsRemitoTransporte)
        ActualizaViaje(ListaDeSentencias, TC, SucNroLetra);

    if (vinculoViaje) {
        QString mensaje;
        if (!ActualizaVinculoViaje(ListaDeSentencias, SucNroLetra, mensaje))
            throw platform::VbError(platform::vberr::InvalidCall, mensaje, QStringLiteral("ActualizaDetalleComprobante"));
    }
}

} // namespace ventas
