// The voucher another program names on the command line, loaded into the
// invoice when the terminal starts: its lines show what their document
// charged (a discounted line, a line with internal taxes), the TOTAL is that,
// and the invoice stores it and its receipt applies it, as any other load.

#include "sales/venta/arranque_venta.h"
#include "venta_fixture.h"

#include "sales/modos_inicio.h"
#include "support/comprobante_guardado.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventatest::VentaPorLaPuerta;

Currency enPesos(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

class CpteDeParametrosConImporte : public VentaPorLaPuerta {
protected:
    CpteDeParametrosConImporte()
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

TEST_F(CpteDeParametrosConImporte, TheVoucherNamedAtStartUpIsChargedWhatItsDocumentCharged)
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

} // namespace
