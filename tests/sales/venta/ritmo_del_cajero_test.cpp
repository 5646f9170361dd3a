// The quick-entry strip at a cashier's pace, through the sale's door: a
// weighed article given with its quantity waits for its price, and what comes
// next (a scale label scanned or typed where the price was asked, a quantity
// and code typed there, the reader's code, the price itself) goes where the
// cashier meant it; an unknown code stays in its box selected, so the next
// scan replaces it; a quantity no scale weighs is asked first. Each road ends
// in a saved voucher whose stored lines are the ones the cashier meant.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "sales/comprobante_venta.h"

#include <QStringList>
#include <functional>

namespace {

using platform::Currency;
using ventas::PagoVenta;
namespace mr = platform::ui::mr;

class RitmoDelCajero : public ventatest::VentaPorLaPuerta {
public:
    RitmoDelCajero()
    {
        EXPECT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        EXPECT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    }

    ventas::ComprobanteVenta& cv() { return ventatest::ReglasDeLaVenta(*venta); }

    // A box of the strip typed over, and Enter in it.
    ventas::Resultado teclea(int caja, const QString& texto)
    {
        ventas::EdicionVenta e(*venta);
        e.tecleaCajaRapida(caja, texto);
        return e.tecleaEntradaRapida(caja, 13);
    }

    // "code quantity" of every line, in order.
    QStringList lineas()
    {
        QStringList r;
        for (const ventas::LineaVenta& l : venta->lineas())
            r << l.codigo.trimmed() + u' ' + l.cantidad.toString();
        return r;
    }

    // Saved in cash: "code quantity" of every stored line.
    QStringList guardadas()
    {
        EXPECT_TRUE(venta->agregaPago(PagoVenta::Efectivo(venta->totales().total)));
        const ventas::Resultado r = venta->graba();
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        return filas(QStringLiteral("SELECT LTRIM(RTRIM(IdArticulo)), Cantidad FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND "
                                    "IdComprobante = '")
                     + venta->ultimoComprobante() + QStringLiteral("' ORDER BY Secuencia"));
    }

    std::unique_ptr<ventas::Venta> venta = abreVenta();
};

struct Camino {
    const char* nombre;
    // What comes after "0,750*00501" and Enter, which leaves the line of 0,75 kg waiting for its price.
    std::function<ventas::Resultado(RitmoDelCajero&)> luego;
    QStringList lineas;   // "code quantity" once the road is done
    QStringList guardadas;
};

TEST_F(RitmoDelCajero, AfterAWeighedQuantityWhatComesWhereThePriceIsAskedIsNeitherLostNorDoubled)
{
    const QString etiqueta = QStringLiteral("2000501012500");   // 1,250 kg of 00501
    const std::vector<Camino> caminos = {
        {"the price typed", [](RitmoDelCajero& t) { return t.teclea(3, QStringLiteral("9800")); },
         {QStringLiteral("00501 0.75")}, {QStringLiteral("00501|0.75")}},
        {"a scale label scanned in the price box",
         [&](RitmoDelCajero& t) { return t.teclea(3, etiqueta); },
         {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25")},
         {QStringLiteral("00501|0.75"), QStringLiteral("00501|1.25")}},
        {"a quantity and code typed in the price box", [](RitmoDelCajero& t) { return t.teclea(3, QStringLiteral("3*104")); },
         {QStringLiteral("00501 0.75"), QStringLiteral("104 3")}, {QStringLiteral("00501|0.75"), QStringLiteral("104|3")}},
        {"the reader's code", [&](RitmoDelCajero& t) { return ventas::EdicionVenta(*t.venta).ingresaCodigoLeido(etiqueta); },
         {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25")},
         {QStringLiteral("00501|0.75"), QStringLiteral("00501|1.25")}},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        venta = abreVenta();
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        services.scripted->clearShown();

        ASSERT_TRUE(teclea(1, QStringLiteral("0,750*00501"))) << vistos();
        ASSERT_EQ(lineas(), QStringList{QStringLiteral("00501 0.75")});
        EXPECT_TRUE(cv().mPrecioPendiente);
        EXPECT_EQ(cv().TxtAux3.Text.trimmed(), QStringLiteral("9800,00"));

        const ventas::Resultado r = c.luego(*this);
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
        EXPECT_EQ(lineas(), c.lineas);
        // Ready for the next code: nothing left in the code and quantity boxes to be entered again.
        EXPECT_TRUE(cv().TxtAux1.Text.isEmpty()) << cv().TxtAux1.Text.toStdString();
        EXPECT_TRUE(cv().TxtAux2.Text.isEmpty());
        EXPECT_FALSE(cv().mPrecioPendiente);
        teclea(1, QString());
        EXPECT_EQ(lineas(), c.lineas) << "an Enter in the emptied code box added a line";
        EXPECT_EQ(guardadas(), c.guardadas);
    }
}

TEST_F(RitmoDelCajero, AnUnknownCodeStaysSelectedAndTheNextScanReplacesIt)
{
    ventas::EdicionVenta(*venta).marcaCodigoBarra(true);
    services.scripted->expectMsgBox(QStringLiteral("** CODIGO 7790000000001 INEXISTENTE ***"), mr::OK,
                                    QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_FALSE(ventas::EdicionVenta(*venta).ingresaCodigoLeido(QStringLiteral("7790000000001")));
    services.scripted->verify();
    EXPECT_EQ(cv().TxtAux1.Text, QStringLiteral("7790000000001"));
    EXPECT_EQ(cv().TxtAux1.SelStart, 0);
    EXPECT_EQ(cv().TxtAux1.SelLength, 13);

    // The reader's next code takes its place.
    ASSERT_TRUE(ventas::EdicionVenta(*venta).ingresaCodigoLeido(QStringLiteral("7798000100013"))) << vistos();
    QStringList conArticulo;
    for (const QString& l : lineas())
        if (!l.startsWith(u' '))
            conArticulo << l;
    EXPECT_EQ(conArticulo, QStringList{QStringLiteral("101 1")});

    // A quantity typed first is kept: the code goes after it.
    ventas::EdicionVenta(*venta).tecleaCajaRapida(1, QStringLiteral("2*"));
    ASSERT_TRUE(ventas::EdicionVenta(*venta).ingresaCodigoLeido(QStringLiteral("7798000100013"))) << vistos();
    EXPECT_TRUE(lineas().contains(QStringLiteral("101 2"))) << lineas().join(u',').toStdString();
}

TEST_F(RitmoDelCajero, AWeightNoScaleWeighsIsAskedAndNoRefusesTheCode)
{
    const QString pregunta = QStringLiteral("más de lo que pesa una balanza");
    services.scripted->expectMsgBox(testsupport::contains(pregunta), mr::No, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_FALSE(teclea(1, QStringLiteral("005010,750*00501")));
    services.scripted->verify();
    EXPECT_TRUE(lineas().isEmpty() || lineas() == QStringList{QStringLiteral(" 0")}) << lineas().join(u',').toStdString();
    EXPECT_EQ(cv().TxtAux1.Text, QStringLiteral("005010,750*00501"));
    EXPECT_EQ(cv().TxtAux1.SelLength, 16);

    // Its text is in the question, and Yes sells it.
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("5010,750")), mr::Yes);
    ASSERT_TRUE(teclea(1, QStringLiteral("005010,750*00501"))) << vistos();
    ASSERT_TRUE(teclea(3, QStringLiteral("9800"))) << vistos();
    EXPECT_EQ(guardadas(), QStringList{QStringLiteral("00501|5010.75")});

    // A weight a label carries is not asked.
    venta->eligeTipo(QStringLiteral("FC-C"));
    services.scripted->clearShown();
    ASSERT_TRUE(teclea(1, QStringLiteral("99,999*00501"))) << vistos();
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
}

} // namespace
