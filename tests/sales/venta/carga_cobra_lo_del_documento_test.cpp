// A load charges what its document charged: the voucher another program
// names on the command line, loaded into the invoice when the terminal starts
// (a discounted line, a line with internal taxes), the order another program
// opens as a delivery note for a trip, and a timber shop's note whose equal
// timber lines the load merges into one. The lines shown, the TOTAL, what the
// voucher stores and what an invoice's receipt applies are what the document
// charged.

#include "sales/venta/arranque_venta.h"
#include "venta_fixture.h"

#include "sales/modos_inicio.h"
#include "session/configuracion.h"
#include "support/comprobante_guardado.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventatest::ConsultaQueElige;
using ventatest::VentaPorLaPuerta;

Currency enPesos(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

class CargaCobraLoDelDocumento : public VentaPorLaPuerta {
protected:
    CargaCobraLoDelDocumento()
    {
        sesion->configuracion().gMaxDto = Currency::fromInt(100);
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = 25.5 WHERE IdArticulo = '%1'")
                    .arg(QStringLiteral("111").rightJustified(25, u' ')));
    }

    // A document of customer 1103010 typed and saved through the sale: 104 x 3
    // at 10 % and 111 x 2 with its internal taxes. Its key.
    QString documento(const char* tc)
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QLatin1String(tc))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("104"), QStringLiteral("3"))) << vistos();
        EXPECT_TRUE(v->cambiaDescuento(1, QStringLiteral("10"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("111"), QStringLiteral("2"))) << vistos();
        const auto r = v->graba();
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        return v->ultimoComprobante();
    }
};

TEST_F(CargaCobraLoDelDocumento, TheVoucherNamedAtStartUpIsChargedWhatItsDocumentCharged)
{
    for (const char* preciosFinales : {"SI", "NO"}) {
        for (const char* tc : {"RM", "NP"}) {
            SCOPED_TRACE(std::string(tc) + " / PreciosFinales " + preciosFinales);
            configura(QStringLiteral("PreciosFinales"), QLatin1String(preciosFinales));
            // An earlier case's order of the same articles is out of the way.
            ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'NP'"));
            const QString clave = documento(tc);
            ASSERT_EQ(clave.size(), 13);
            const auto doc = pdv::test::LeeComprobanteGuardado(gDB().gCnn, QLatin1String(tc), clave);
            // 104 x 3 at 1650 less 10 %, and 111 x 2 at 1150 with its 25,50 a unit of taxes.
            ASSERT_EQ(doc.importe, enPesos("6755")) << pdv::test::Describe(doc).toStdString();

            auto v = abreVenta();
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
            const auto p = ventas::LeeCpteDeParametros(QStringLiteral("@TC=%1|@Sucursal=%2|@Numero=%3|@Letra=%4|@Cliente=1103010|")
                                                           .arg(QLatin1String(tc), clave.mid(0, 4), clave.mid(4, 8),
                                                                clave.mid(12, 1)));
            ASSERT_TRUE(ventas::ArranqueVenta(*v).cargaCpteDeParametros(p, false)) << vistos();
            ASSERT_TRUE(ventas::ArranqueVenta(*v).desdeParametros());

            const auto lineas = v->lineas();
            ASSERT_EQ(lineas.size(), 2u) << vistos();
            EXPECT_EQ(lineas[0].total, enPesos("4455"));
            EXPECT_EQ(lineas[1].total, enPesos("2300"));
            EXPECT_EQ(v->totales().total, doc.importe);

            pdv::test::LoMostrado visto;
            visto.sumaLineas = lineas[0].total + lineas[1].total;
            visto.lineas = lineasMostradas(*v);
            const auto c = cobraYLee(*v, visto);
            EXPECT_EQ(c.importe, doc.importe) << pdv::test::Describe(c).toStdString();
            EXPECT_EQ(c.aplicado, doc.importe) << pdv::test::Describe(c).toStdString();
        }
    }
}

// Another program opens the terminal on the delivery note of an order for a
// trip ("RM|NP"): the order's lines are copied into the note, which charges
// what the order charged.
TEST_F(CargaCobraLoDelDocumento, TheTripsDeliveryNoteOfAnOrderChargesWhatTheOrderCharged)
{
    for (const char* preciosFinales : {"SI", "NO"}) {
        SCOPED_TRACE(std::string("PreciosFinales ") + preciosFinales);
        configura(QStringLiteral("PreciosFinales"), QLatin1String(preciosFinales));
        // The first case's order is out of the way.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'NP'"));
        const QString pedido = documento("NP");
        ASSERT_EQ(pedido.size(), 13);
        const auto doc = pdv::test::LeeComprobanteGuardado(gDB().gCnn, QStringLiteral("NP"), pedido);
        ASSERT_EQ(doc.importe, enPesos("6755")) << pdv::test::Describe(doc).toStdString();

        auto v = abreVenta();
        ASSERT_TRUE(ventas::ArranqueVenta(*v).procesaParametrosInicio(QStringLiteral("RM|NP") + pedido
                                                                      + QStringLiteral("000300000045V")))
            << vistos();
        const auto lineas = v->lineas();
        ASSERT_EQ(lineas.size(), 2u) << vistos();
        EXPECT_EQ(lineas[0].total, enPesos("4455"));
        EXPECT_EQ(lineas[1].total, enPesos("2300"));
        EXPECT_EQ(v->totales().total, doc.importe);

        // The note is neither paid nor posted, and moves no stock on this shop.
        pdv::test::LoMostrado visto;
        visto.total = v->totales().total;
        visto.sumaLineas = lineas[0].total + lineas[1].total;
        visto.lineas = lineasMostradas(*v);
        visto.conRecibo = false;
        visto.conAsiento = false;
        visto.mueveStock = false;
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        ASSERT_EQ(v->ultimoTipo(), QStringLiteral("RM"));
        const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
        EXPECT_EQ(c.importe, doc.importe) << pdv::test::Describe(c).toStdString();
    }
}

// A timber shop merges, on a load, two lines of one article with the same
// measures and timber price into one row of their pieces added. The note's
// two lines of 104 are typed at their own prices; the merged row must charge
// what both charged, or the lines stay apart.
TEST_F(CargaCobraLoDelDocumento, TwoTimberLinesMergedOnALoadChargeWhatBothLinesCharged)
{
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PIDEMEDIDAS = 1 WHERE IdArticulo = '%1'")
                .arg(QStringLiteral("104").rightJustified(25, u' ')));
    const struct {
        const char* nombre;
        const char* primero;     // the first line's price (2 pieces) and discount ("" for none)
        const char* descuento;
        const char* segundo;     // the second line's price (4 pieces)
        std::size_t filas;       // the rows the invoice shows
    } casos[] = {
        {"al mismo precio", "1650", "", "1650", 1},
        // 2 x 1000 + 4 x 1600 = 6 x 1400.
        {"precios que promedian justo", "1000", "", "1600", 1},
        // 2 x 1000 + 4 x 1650 = 8600: 6 x 1433,3333 charges 8600,00.
        {"precios que promedian a cuatro decimales", "1000", "", "1650", 1},
        // A row takes one discount: lines of two stay apart.
        {"descuentos distintos", "1650", "10", "1650", 2},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        sesion->configuracion().gMaderera = false;
        configura(QStringLiteral("MADERERA"), QStringLiteral("NO"));
        QString nota;
        {
            auto v = abreVenta();
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("RM"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
            ASSERT_TRUE(v->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
            ASSERT_TRUE(v->cambiaPrecio(1, QLatin1String(caso.primero))) << vistos();
            if (*caso.descuento)
                ASSERT_TRUE(v->cambiaDescuento(1, QLatin1String(caso.descuento))) << vistos();
            ASSERT_TRUE(v->agregaArticulo(QStringLiteral("104"), QStringLiteral("4"))) << vistos();
            ASSERT_TRUE(v->cambiaPrecio(2, QLatin1String(caso.segundo))) << vistos();
            ASSERT_EQ(v->lineas().size(), 2u) << vistos();
            const auto r = v->graba();
            ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
            nota = v->ultimoComprobante();
        }
        // The two lines are boards of one section and one price per board foot.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET Espesor = 1, Ancho = 4, Ud_Pr = 'P2', Importe_Ud = 100 "
                               "WHERE TC = 'RM' AND IdComprobante = '%1'")
                    .arg(nota));
        const auto doc = pdv::test::LeeComprobanteGuardado(gDB().gCnn, QStringLiteral("RM"), nota);
        ASSERT_EQ(doc.lineas.size(), 2u);
        const Currency cobrado = doc.lineas[0].totalMostrado() + doc.lineas[1].totalMostrado();
        ASSERT_EQ(cobrado, doc.importe) << pdv::test::Describe(doc).toStdString();

        configura(QStringLiteral("MADERERA"), QStringLiteral("SI"));
        sesion->configuracion().gMaderera = true;
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        consultaComprobantes = [nota]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(nota);
        };
        ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
        ASSERT_EQ(v->finCarga(), ventas::FinCarga::Cargado) << vistos();
        const auto lineas = v->lineas();
        ASSERT_EQ(lineas.size(), caso.filas) << vistos();
        Currency suma, piezas;
        for (const auto& l : lineas) {
            suma += l.total;
            piezas += l.cantidad;
        }
        EXPECT_EQ(piezas, Currency::fromInt(6));
        EXPECT_EQ(suma, cobrado);
        EXPECT_EQ(v->totales().total, cobrado);

        pdv::test::LoMostrado visto;
        visto.sumaLineas = suma;
        visto.lineas = lineasMostradas(*v);
        const auto c = cobraYLee(*v, visto);
        EXPECT_EQ(c.importe, cobrado) << pdv::test::Describe(c).toStdString();
    }
}

} // namespace
