// However a voucher ends, the next one starts clean: after an invoice to
// 1103010 (letter A) every way out (saved, refused and cleared, abandoned,
// voided, cleared, another type chosen, a load refused or left halfway and
// the voucher voided, a delivery note another program opened from an order
// saved or abandoned) leaves the next voucher exactly as a sale freshly
// opened on that type holds it: header, lines, payments, totals and the flags
// the save reads. And the next voucher is stored on its own customer.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "sales/comprobante_venta.h"
#include "sales/venta/arranque_venta.h"
#include "sales/venta/edicion_venta.h"
#include "support/test_database.h"

#include <QDir>

namespace {

using platform::Currency;
using ventas::PagoVenta;
namespace mr = platform::ui::mr;

QString si(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// What the next voucher holds, one "name=value" per item, so that a
// difference reads as the item that differs.
QStringList estado(ventas::Venta& v)
{
    QStringList r;
    ventas::ComprobanteVenta& c = ventatest::ReglasDeLaVenta(v);
    for (const ventas::CampoVenta& f : c.txtfields)
        // Open or closed as the cashier finds it: a box closed on the next
        // voucher takes nothing the cashier types.
        r << QStringLiteral("caja %1=%2 abierta=%3").arg(f.DataField, f.Text.trimmed(), si(f.Enabled));
    const ventas::EncabezadoVenta e = v.encabezado();
    r << QStringLiteral("tipo=") + e.tipo << QStringLiteral("tipoBase=") + e.tipoBase
      << QStringLiteral("moneda=") + e.moneda << QStringLiteral("cotizacion=") + e.cotizacion.toString();
    for (const ventas::LineaVenta& l : v.lineas())
        r << QStringLiteral("linea %1 %2 %3").arg(l.codigo).arg(l.cantidad.toString()).arg(l.total.toString());
    for (const ventas::TareaVenta& t : v.tareas())
        r << QStringLiteral("tarea %1 %2").arg(t.codigo, t.total.toString());
    for (const ventas::OtroConceptoVenta& o : v.otrosConceptos())
        r << QStringLiteral("otro %1 %2").arg(o.descripcion, o.importe.toString());
    r << QStringLiteral("pagos=%1").arg(v.pagos().size());
    const ventas::TotalesVenta t = v.totales();
    r << QStringLiteral("total=") + t.total.toString() << QStringLiteral("neto=") + t.netoGravado.toString()
      << QStringLiteral("percepciones=") + t.percepciones.toString();
    r << QStringLiteral("mEsContado=") + si(c.mEsContado) << QStringLiteral("mHayError=") + si(v.huboError())
      << QStringLiteral("descuentos=%1/%2/%3/%4").arg(c.mPorcDescuento1).arg(c.mPorcDescuento2).arg(c.mPorcDescuento3).arg(c.mPorcDescuento4)
      << QStringLiteral("mCuentaEsProveedor=") + si(c.mCuentaEsProveedor)
      << QStringLiteral("mDetalleBloqueado=") + si(v.cierres().lineas)
      << QStringLiteral("mDetalleCargado=") + si(c.mDetalleCargado)
      << QStringLiteral("mEncabezadoBloqueado=") + si(v.cierres().encabezado)
      << QStringLiteral("mCpteBloqueado=") + si(c.mCpteBloqueado)
      << QStringLiteral("mConsultaNotaPedido=") + si(c.mConsultaNotaPedido)
      << QStringLiteral("entrega=") + c.mLugarEntrega.trimmed() + u'|' + c.mFechaEntrega + u'|' + c.mChoferEntrega
      << QStringLiteral("mRepartoDeRemito=") + si(c.mRepartoDeRemito)
      << QStringLiteral("mAlicuotaIVAOrigen=%1").arg(c.mAlicuotaIVAOrigen)
      << QStringLiteral("mMonedaCpte=") + c.mMonedaCpte << QStringLiteral("mCotizacionCpte=") + c.mCotizacionCpte.toString()
      << QStringLiteral("mSaldoClienteTexto=") + c.mSaldoClienteTexto
      << QStringLiteral("mCuentaYOrden=") + si(c.mCuentaYOrden)
      << QStringLiteral("mEsFacturaContado=") + si(c.mEsFacturaContado)
      << QStringLiteral("mEsFacturaYRemito=") + si(c.mEsFacturaYRemito)
      << QStringLiteral("mRemitosConsolidados=") + si(c.mRemitosConsolidados)
      << QStringLiteral("mCargandoDetalle=") + si(c.mCargandoDetalle)
      << QStringLiteral("mValidacionMasiva=") + si(c.mValidacionMasiva)
      << QStringLiteral("mGrabando=") + si(c.mGrabando)
      << QStringLiteral("mIdRepartoOrigen=%1").arg(c.mIdRepartoOrigen)
      << QStringLiteral("mUnegocioDestino=") + c.mUnegocioDestino << QStringLiteral("mNroAnticipo=") + c.mNroAnticipo
      << QStringLiteral("lblTC=") + v.tipoAplicado()
      << QStringLiteral("txtReparto=%1 enabled=%2 visible=%3").arg(c.txtReparto.Text.trimmed(), si(c.txtReparto.Enabled), si(c.txtReparto.Visible))
      << QStringLiteral("mDetalleDeViaje=") + si(c.mDetalleDeViaje);
    return r;
}

// Lines of `a` that `b` lacks, and the other way round: what differs.
std::string diferencias(const QStringList& siguiente, const QStringList& nueva)
{
    QStringList d;
    for (int i = 0; i < std::max(siguiente.size(), nueva.size()); ++i) {
        const QString x = i < siguiente.size() ? siguiente[i] : QString();
        const QString y = i < nueva.size() ? nueva[i] : QString();
        if (x != y)
            d << QStringLiteral("next: [%1]  fresh: [%2]").arg(x, y);
    }
    return d.join(u'\n').toStdString();
}

enum class Fin {
    Grabado,
    RechazadoYLimpio,
    Abandonado,
    Anulado,
    Limpio,
    OtroTipo,
    CargaRechazada,
    CargaDejada,
    // A delivery note another program opened from an order for a trip ("RM|NP").
    ModoInicioGrabado,
    ModoInicioAbandonado,
};
bool esModoInicio(Fin f) { return f == Fin::ModoInicioGrabado || f == Fin::ModoInicioAbandonado; }

using ventatest::ConsultaQueElige;

struct CasoFin {
    const char* nombre;
    Fin fin;
    const char* tipoSiguiente;   // the type the next voucher is of
    // The type the next voucher is stored as, and its letter on the final consumer.
    const char* tipoGrabado = "FC";
    const char* letraGrabada = "B";
    // The fresh sale opens on `tipoSiguiente` itself, as a screen whose type
    // list holds that type alone opens, instead of choosing it after the
    // shop's first type.
    bool abreEnTipo = false;
};

class SiguienteComprobante : public ventatest::VentaPorLaPuerta, public ::testing::WithParamInterface<CasoFin> {
protected:
    void sqliteDirecto(const QString& sql)
    {
        const QString error = pdv::test::sqliteDirecto(QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite")), sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // An invoice of rice to 1103010 paid in cash, not yet saved.
    void facturaAlCliente(ventas::Venta& v)
    {
        ASSERT_TRUE(v.eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(v.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(v.ponCliente(QStringLiteral("1103010"))) << vistos();
        ASSERT_EQ(v.encabezado().letra, QStringLiteral("A"));
        ASSERT_TRUE(v.agregaArticulo(QStringLiteral("104"))) << vistos();
        ASSERT_TRUE(v.agregaPago(PagoVenta::Efectivo(v.totales().total)));
    }

    // The screen as another program opens it: the delivery note of an order
    // of 1103010 for a trip, the order's lines and header copied, the trip
    // in its locked box.
    void abrePorModoInicio(ventas::Venta& v)
    {
        QString pedido;
        {
            auto np = abreVenta();
            ASSERT_TRUE(np->eligeTipo(QStringLiteral("NP"))) << vistos();
            ASSERT_TRUE(np->ponCliente(QStringLiteral("1103010"))) << vistos();
            ASSERT_TRUE(np->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
            const auto r = np->graba();
            ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
            pedido = np->ultimoComprobante();
        }
        ASSERT_TRUE(ventas::ArranqueVenta(v).procesaParametrosInicio(QStringLiteral("RM|NP") + pedido + QStringLiteral("000300000045V"))) << vistos();
        ASSERT_EQ(v.campo(QStringLiteral("CUENTA")).trimmed(), QStringLiteral("1103010"));
        ASSERT_EQ(v.lineas().size(), 1u);
        ASSERT_FALSE(ventatest::ReglasDeLaVenta(v).txtReparto.Enabled);
    }

    void termina(ventas::Venta& v, Fin fin)
    {
        switch (fin) {
        case Fin::ModoInicioGrabado: {
            const auto r = v.graba();
            ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
            break;
        }
        case Fin::ModoInicioAbandonado:
            dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
            ASSERT_TRUE(v.abandona()) << vistos();
            break;
        case Fin::Grabado: {
            const auto r = v.graba();
            ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
            break;
        }
        case Fin::RechazadoYLimpio: {
            ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral(
                "CREATE TRIGGER rechaza_cpte BEFORE INSERT ON V_MV_CPTE BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")));
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("disco lleno")), mr::OK);
            EXPECT_FALSE(v.graba());
            dialogos().verify();
            ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral("DROP TRIGGER rechaza_cpte")));
            ASSERT_TRUE(ventas::EdicionVenta(v).limpia());
            break;
        }
        case Fin::Abandonado:
            dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
            ASSERT_TRUE(v.abandona()) << vistos();
            break;
        case Fin::Anulado: ASSERT_TRUE(v.anula()) << vistos(); break;
        case Fin::Limpio: ASSERT_TRUE(ventas::EdicionVenta(v).limpia()) << vistos(); break;
        case Fin::OtroTipo:
            ASSERT_TRUE(v.anula()) << vistos();
            ASSERT_TRUE(v.eligeTipo(QStringLiteral("FC"))) << vistos();
            break;
        case Fin::CargaRechazada:
            // An order note nobody prepared, refused by the pick.
            configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
            consultaComprobantes = [] { return std::make_unique<ConsultaQueElige>(QStringLiteral("000100000103X")); };
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Debe ser preparada previamente")), mr::OK);
            EXPECT_FALSE(v.cargaPendiente(4));
            dialogos().verify();
            ASSERT_TRUE(v.anula()) << vistos();
            break;
        case Fin::CargaDejada: {
            // A prepared order whose lines were copied (locks, source, transport
            // set) when the load broke off and the cashier left it.
            configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
            consultaComprobantes = [] { return std::make_unique<ConsultaQueElige>(QStringLiteral("000100000102X")); };
            bool fallado = false;
            eventos = [&fallado] {
                if (!std::exchange(fallado, true))
                    throw platform::VbError(5, QStringLiteral("falla inyectada"));
            };
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("falla inyectada")), mr::Abort);
            EXPECT_FALSE(v.cargaPendiente(4));
            dialogos().verify();
            eventos = nullptr;
            ASSERT_TRUE(fallado);
            ASSERT_TRUE(v.anula()) << vistos();
            break;
        }
        }
    }
};

TEST_P(SiguienteComprobante, TheNextVoucherIsAFreshSalesAndIsStoredOnItsOwnCustomer)
{
    const CasoFin& c = GetParam();
    auto venta = abreVenta();
    if (esModoInicio(c.fin))
        ASSERT_NO_FATAL_FAILURE(abrePorModoInicio(*venta));
    else
        ASSERT_NO_FATAL_FAILURE(facturaAlCliente(*venta));
    ASSERT_NO_FATAL_FAILURE(termina(*venta, c.fin));

    auto fresca = abreVenta();
    // A sale opens on the shop's first type: another one is chosen.
    if (fresca->encabezado().tipo != QLatin1String(c.tipoSiguiente))
        ASSERT_TRUE(fresca->eligeTipo(QString::fromLatin1(c.tipoSiguiente))) << vistos();
    if (c.abreEnTipo)
        ASSERT_TRUE(ventas::EdicionVenta(*fresca).limpia()) << vistos();
    const QStringList siguiente = estado(*venta);
    const QStringList nueva = estado(*fresca);
    EXPECT_EQ(siguiente, nueva) << diferencias(siguiente, nueva);
    fresca.reset();

    // The next voucher, on the counter's customer, is stored in its name.
    const QString tipo = QString::fromLatin1(c.tipoGrabado);
    ASSERT_TRUE(venta->eligeTipo(tipo)) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    // A delivery note is paid later.
    if (tipo == QLatin1String("FC"))
        ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(venta->totales().total)));
    const auto r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(RTRIM(Cuenta)), LTRIM(RTRIM(Nombre)), LETRA, LTRIM(RTRIM(CONDICIONIVA)) "
                                   "FROM V_MV_CPTE WHERE LTRIM(TC) = '%1' AND IdComprobante = '")
                        .arg(tipo)
                    + venta->ultimoComprobante() + QStringLiteral("'")),
              QStringList{QStringLiteral("1103000|CONSUMIDOR FINAL|%1|3").arg(QLatin1String(c.letraGrabada))});
}

INSTANTIATE_TEST_SUITE_P(EachEnding, SiguienteComprobante,
                         ::testing::Values(CasoFin{"Grabado", Fin::Grabado, "FC-C"},
                                           CasoFin{"RechazadoYLimpio", Fin::RechazadoYLimpio, "FC-C"},
                                           CasoFin{"Abandonado", Fin::Abandonado, "FC-C"},
                                           CasoFin{"Anulado", Fin::Anulado, "FC-C"},
                                           CasoFin{"Limpio", Fin::Limpio, "FC-C"},
                                           CasoFin{"OtroTipo", Fin::OtroTipo, "FC"},
                                           CasoFin{"CargaRechazada", Fin::CargaRechazada, "FC-C"},
                                           CasoFin{"CargaDejada", Fin::CargaDejada, "FC-C"},
                                           CasoFin{"ModoInicioGrabado", Fin::ModoInicioGrabado, "RM", "RM", "R", true},
                                           CasoFin{"ModoInicioAbandonado", Fin::ModoInicioAbandonado, "RM", "RM", "R", true}),
                         [](const ::testing::TestParamInfo<CasoFin>& i) { return std::string(i.param.nombre); });

} // namespace
