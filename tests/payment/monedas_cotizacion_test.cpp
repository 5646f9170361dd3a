// A payment in a foreign currency: the quote proposed, the amount computed,
// what Aceptar and Cancelar leave for the payment row.

#include "monedas_fixture.h"

using namespace monedastest;
using ModMediosDePago::DatosCotizacion;

namespace {

using Monedas = MonedasFixture;

// The arguments of one request and what it leaves in them: the strings are passed in, and the
// request may rewrite or blank them. A second request therefore needs a fresh Pedido, as the first
// may have emptied the currency code.
struct Pedido {
    QString moneda, cotizacion, cantidad, importe, fecha;
    bool acepto = false;
    void pide()
    {
        acepto = ModMediosDePago::PideCotizacionMoneda(Session::actual(), moneda, cotizacion, cantidad, importe, fecha);
    }
};

TEST_F(Monedas, TheRateOfTheDayOrTheLastOneBeforeIsProposed)
{
    QStringList propuestas;
    // The installed function stands in for the window: it receives the dialog's data already
    // filled in, and its result says whether the cashier accepted. Returning false here cancels,
    // since only the proposal matters.
    ModMediosDePago::InstalaVentanaCotizacion([&](DatosCotizacion& d) {
        propuestas << d.TxtCotiz;
        EXPECT_EQ(d.CodigoSeleccionado(), QStringLiteral("2"));
        EXPECT_EQ(d.Descripciones.at(d.ListIndex), QStringLiteral("DOLARES"));
        return false;
    });
    // The fixture has quotes for the 18th (340) and the 20th (350.5) but none for the 21st, so the
    // later of the two is proposed. Once the 21st has its own quote, 360.25 takes its place.
    Pedido p{QStringLiteral("2"), {}, {}, {}, QStringLiteral("21/12/2026")};
    p.pide();
    cotizacion("21/12/2026", "360.25");
    p = Pedido{QStringLiteral("2"), {}, {}, {}, QStringLiteral("21/12/2026")};
    p.pide();
    EXPECT_EQ(propuestas, (QStringList{platform::number::cellText(pesos("350.5")),
                                       platform::number::cellText(pesos("360.25"))}));
}

TEST_F(Monedas, AceptarReturnsCurrencyRateAndQuantityTimesRate)
{
    ModMediosDePago::InstalaVentanaCotizacion([](DatosCotizacion& d) {
        d.TxtCantidad = QStringLiteral("2");
        // Typed by hand: Aceptar puts quantity × quote in its place.
        d.TxtImporte = QStringLiteral("5");
        // ValidaAceptar returns the text of the refusal, empty when all is well, and recomputes
        // the amount on the way: 2 × 350.5 = 701 replaces the 5.
        return d.ValidaAceptar().isEmpty();
    });
    // The code padded as MA_CUENTAS may hold it.
    Pedido p{QStringLiteral("   2"), {}, {}, {}, QStringLiteral("21/12/2026")};
    p.pide();
    ASSERT_TRUE(p.acepto);
    EXPECT_EQ(p.moneda, QStringLiteral("2"));
    // Compared as a value, so the test does not depend on how the rate is written.
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(p.cotizacion), pesos("350.5"));
    EXPECT_EQ(p.cantidad, QStringLiteral("2"));
    EXPECT_EQ(p.importe, F("701"));
    // 701, a separator and two decimals make six characters, so the amount comes back without
    // padding.
    EXPECT_EQ(p.importe.size(), 6) << p.importe.toStdString();
    EXPECT_EQ(p.fecha, QStringLiteral("21/12/2026"));
}

TEST_F(Monedas, CancelarLeavesThePaymentWithoutCurrencyRateOrAmount)
{
    ModMediosDePago::InstalaVentanaCotizacion([](DatosCotizacion& d) {
        d.TxtCantidad = QStringLiteral("3");
        // The amount is computed before cancelling, 3 × 350.5 = 1051.5, to show that a result
        // already in the box does not reach the payment. The currency code that went in is blanked
        // as well.
        d.ObtieneTxtImporte();
        return false;
    });
    Pedido p{QStringLiteral("2"), {}, {}, {}, QStringLiteral("21/12/2026")};
    p.pide();
    EXPECT_FALSE(p.acepto);
    EXPECT_EQ(p.moneda, QString());
    EXPECT_EQ(p.cotizacion, QString());
    EXPECT_EQ(p.importe, QString());
}

TEST_F(Monedas, ACurrencyTheTableLacksIsRefusedInsteadOfComingBackAsPesos)
{
    bool mostrada = false;
    // The assignment is also the result: if the window did open it would accept, and both the
    // acceptance and the flag would give it away.
    ModMediosDePago::InstalaVentanaCotizacion([&](DatosCotizacion&) { return mostrada = true; });
    dialogos().expectMsgBox(contains(QStringLiteral("\"7\"")), mr::OK, QStringLiteral("Aviso al operador"));
    Pedido p{QStringLiteral("7"), {}, {}, {}, QStringLiteral("21/12/2026")};
    p.pide();
    EXPECT_FALSE(p.acepto);
    EXPECT_FALSE(mostrada);
    EXPECT_EQ(p.moneda, QString());
    EXPECT_EQ(p.importe, QString());
}

TEST_F(Monedas, WithoutAnyRateZeroIsProposedAndAceptarRefusesIt)
{
    // This removes the fixture's quotes too, so there is no earlier day to fall back on.
    ejecuta(QStringLiteral("DELETE FROM TA_COTIZACION"));
    ModMediosDePago::InstalaVentanaCotizacion([](DatosCotizacion& d) {
        EXPECT_EQ(d.TxtCotiz, QStringLiteral("0"));
        d.TxtCantidad = QStringLiteral("2");
        // A refusal leaves the data usable: with the rate corrected to 355 the same object is
        // accepted, and 2 × 355 gives 710.
        EXPECT_EQ(d.ValidaAceptar(), QStringLiteral("La cotización no puede ser un Cero (0)"));
        d.TxtCotiz = QStringLiteral("355");
        return d.ValidaAceptar().isEmpty();
    });
    Pedido p{QStringLiteral("2"), {}, {}, {}, QStringLiteral("21/12/2026")};
    p.pide();
    EXPECT_TRUE(p.acepto);
    EXPECT_EQ(p.importe, F("710"));
}

TEST_F(Monedas, AceptarRefusesARateThatIsNotANumberOrIsNegative)
{
    DatosCotizacion d;
    // No request function is involved here, so the test sets the session itself.
    d.Sesion = sesion;
    d.TxtCantidad = QStringLiteral("2");
    d.TxtCotiz = QStringLiteral("abc");
    EXPECT_EQ(d.ValidaAceptar(), QStringLiteral("El campo cotización debe ser numérico"));
    d.TxtCotiz = QStringLiteral("-350");
    EXPECT_FALSE(d.ValidaAceptar().isEmpty());
    // Spaces around the rate and a decimal comma are accepted, and 2 × 350.5 gives 701. Other
    // tests pass the rate with a point, which works as well.
    d.TxtCotiz = QStringLiteral(" 350,5 ");
    EXPECT_EQ(d.ValidaAceptar(), QString());
    EXPECT_EQ(d.TxtImporte, F("701"));
}

TEST_F(Monedas, TheKeypadWritesInTheActiveBoxAndTheAmountFollows)
{
    DatosCotizacion d;
    d.Sesion = sesion;
    d.TxtCotiz = QStringLiteral("350.5");
    // Before any box had the focus the keys go nowhere, but the amount is computed.
    d.TeclaPulsada(QStringLiteral("9"));
    EXPECT_EQ(d.TxtCantidad, QString());
    EXPECT_EQ(d.TxtImporte, F("0"));
    d.Activa = DatosCotizacion::Caja::Cantidad;
    d.TeclaPulsada(QStringLiteral("2"));
    EXPECT_EQ(d.TxtImporte, F("701"));
    // The text given replaces what the box held instead of being appended: after "2" the box reads
    // "2.5", not "22.5", and 2.5 × 350.5 = 876.25.
    d.TeclaPulsada(QStringLiteral("2.5"));
    EXPECT_EQ(d.TxtCantidad, QStringLiteral("2.5"));
    EXPECT_EQ(d.TxtImporte, F("876.25"));
    EXPECT_EQ(d.TextoActivo(), QStringLiteral("2.5"));
}

TEST_F(Monedas, CurrenciesAreListedByCodeAndChosenByCode)
{
    DatosCotizacion d;
    d.Sesion = sesion;
    ASSERT_TRUE(d.CargarMonedas(gDB()));
    // The fixture inserts the codes as 3, 1, 2 and the euro's name with spaces around it, so this
    // checks both the order by code and the trimming.
    EXPECT_EQ(d.Descripciones, (QStringList{QStringLiteral("PESOS"), QStringLiteral("DOLARES"), QStringLiteral("EUROS")}));
    EXPECT_EQ(d.ListIndex, 0);
    // Leading zeros do not matter: "0003" finds code 3. The two failed searches that follow leave
    // the selection where it was, at index 2.
    EXPECT_TRUE(d.SeleccionaMoneda(QStringLiteral("0003")));
    EXPECT_EQ(d.CodigoSeleccionado(), QStringLiteral("3"));
    EXPECT_FALSE(d.SeleccionaMoneda(QStringLiteral("4")));
    EXPECT_FALSE(d.SeleccionaMoneda(QString()));
    EXPECT_EQ(d.ListIndex, 2);
}

} // namespace
