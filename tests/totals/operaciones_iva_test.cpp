/*
 * Checks the arithmetic of the totals engine: VAT added, removed or contained in a price,
 * discounts, perceptions shared among lines, foreign currency, and the amounts shown or blanked on
 * screen. A test usually sets options with configura(), builds an engine with nuevo() and compares
 * its results with fixed figures. The order matters for the VAT rates, which the engine takes when
 * it is created and again in Inicializa(), so a later change of setting goes unseen until then.
 * Amounts are compared as Currency values that M() builds from text, hence exactly, while rates
 * are doubles compared with EXPECT_DOUBLE_EQ.
 */
#include "sesion_totales.h"

#include "platform/ui/status_panels.h"
#include "totals/acumulacion.h"

namespace totalestest {
namespace {

// Adds nothing to SesionTotales; it only gives these tests their own suite name. GoogleTest builds
// a new fixture object for each TEST_F.
class OperacionesIva : public SesionTotales {};

TEST_F(OperacionesIva, AmountVatAndDiscountOperationsRoundToFourDecimalsHalfToEven)
{
    auto t = nuevo();
    struct Caso {
        const char* que;
        Currency obtenido;
        const char* esperado;
    };
    // The calls run while this table is built, before the loop compares anything. The tie rows
    // also show that the VAT is rounded on its own and then added: 0.0005 at 10% has a VAT of
    // 0.00005, which goes to 0 and leaves 0.0005, whereas rounding the sum 0.00055 half to even
    // would give 0.0006.
    const Caso casos[] = {
        {"121 without 21% VAT", t->ImporteSinAlicIva(M("121"), 21), "100"},
        {"100 with 21% VAT", t->ImporteConIva(M("100"), 21), "121"},
        {"100 without 21% VAT", t->ImporteSinAlicIva(M("100"), 21), "82.6446"},
        {"VAT of 0.0001 rounds away", t->ImporteConIva(M("0.0001"), 21), "0.0001"},
        {"VAT tie 0.00005 goes to the even 0", t->ImporteConIva(M("0.0005"), 10), "0.0005"},
        {"VAT tie 0.00015 goes to the even 0.0002", t->ImporteConIva(M("0.0015"), 10), "0.0017"},
        {"a rate of 0 adds nothing", t->ImporteConIva(M("100"), 0), "100"},
        {"discount tie 0.00025 goes to 0.0002", t->ImportePorcentajeDto(M("0.0025"), 10), "0.0002"},
        {"discount of nothing", t->ImportePorcentajeDto(M("0"), 10), "0"},
        {"no discount percentage", t->ImportePorcentajeDto(M("50"), 0), "0"},
        {"less no discount", t->ImporteMenosPorcDto(M("50"), 0), "50"},
        {"less 10%", t->ImporteMenosPorcDto(M("50"), 10), "45"},
    };
    // EXPECT_EQ does not stop the test, so one wrong row still lets the others report; the text in
    // que tells which row failed.
    for (const Caso& c : casos)
        EXPECT_EQ(c.obtenido, M(c.esperado)) << c.que << ": " << c.obtenido.toString().toStdString();

    // The unrounded VAT: a rate of 0 is the general rate.
    EXPECT_DOUBLE_EQ(t->ImporteIVA(M("100"), 0), 21.0);
    // A rate other than 0 is used as given. The fallback to the general rate belongs to
    // ImporteIVA: ImporteConIva with 0 adds nothing, as the table above expects.
    EXPECT_DOUBLE_EQ(t->ImporteIVA(M("100"), 10.5), 10.5);
}

// The VAT inside a total is the exact share rounded once to the cents, halves
// away from zero, as the fiscal printer works it: never rounded first to four
// decimals and then again to two.
TEST_F(OperacionesIva, VatInsideATotalIsRoundedOnceToTheCents)
{
    // The share is gross * rate / (100 + rate): 100 * 21 / 121 = 17.3553, so 17.36. With 110.5 at
    // 10.5 the divisor equals the gross and the rate itself comes out.
    const struct {
        const char* bruto;
        double alicuota;
        const char* iva;
    } casos[] = {
        {"77.93", 21, "13.53"},      // 13.5250413... : a second rounding half to even gave 13.52
        {"5500", 21, "954.55"},      // 954.5454...
        {"100", 21, "17.36"},        // 17.3553...
        {"110.5", 10.5, "10.5"},     // 10.5 exactly
        {"-77.93", 21, "-13.53"},    // a credit rounds the same way
        {"0.01", 21, "0"},
        {"100", 0, "0"},
    };
    // A free function that takes the configuration directly, so no engine is created here.
    for (const auto& c : casos)
        EXPECT_EQ(totales::IvaIncluido(sesion->configuracion(), M(c.bruto), c.alicuota), M(c.iva)) << c.bruto << " at " << c.alicuota;
}

TEST_F(OperacionesIva, PriceWithoutVatFollowsTheLetterAndFinalPrices)
{
    auto t = nuevo();
    struct Caso {
        const char* letra;
        bool exento;
        bool clienteExento;
        double alic;
        const char* esperado;
        const char* letraDespues;
    };
    // The letter is both input and output: A or a comes back as B, while C and c come back
    // untouched. Taking the VAT out divides by 1 + rate / 100, so B at 10.5 gives 121 / 1.105 =
    // 109.5023.
    const Caso casos[] = {
        {"A", false, false, 21, "100", "B"},       // final prices: A is worked as B
        {"a", false, false, 0, "100", "B"},        // rate 0: the general rate
        {"B", false, false, 10.5, "109.5023", "B"},
        {"C", false, false, 21, "100", "C"},
        {"c", true, false, 21, "121", "c"},        // an exempt article keeps its price
        {"B", false, true, 21, "100", "B"},        // exempt customer, but prices are final
    };
    for (const Caso& c : casos) {
        // A fresh variable for each row, because the call may rewrite the letter and the next row
        // must not inherit it.
        QString letra = QString::fromLatin1(c.letra);
        EXPECT_EQ(t->ImporteSinIvaSegunLetra(M("121"), letra, c.exento, c.clienteExento, c.alic), M(c.esperado))
            << c.letra << " " << c.alic;
        // Must follow the call above, which is what changes the letter.
        EXPECT_EQ(letra, QString::fromLatin1(c.letraDespues)) << c.letra;
    }

    struct CasoCon {
        const char* letra;
        bool clienteExento;
        double alic;
        const char* esperado;
    };
    // Only B, in either case, adds VAT, and an exempt customer cancels it. A rate of 0 means the
    // general one here: 100 + 21 = 121. A and C return the 100 unchanged.
    const CasoCon conIva[] = {
        {"B", false, 0, "121"}, {"b", false, 10.5, "110.5"}, {"B", true, 21, "100"},
        {"A", false, 21, "100"}, {"C", false, 21, "100"},
    };
    for (const CasoCon& c : conIva)
        EXPECT_EQ(t->ImporteConIvaSegunLetra(M("100"), QString::fromLatin1(c.letra), false, c.clienteExento, c.alic),
                  M(c.esperado))
            << c.letra;
}

TEST_F(OperacionesIva, ShopVatConditionFiveOrSevenChargesNoVat)
{
    struct Caso {
        const char* condiva;
        double general;
        double recargo;
    };
    // The last row shows that the leading number of the setting decides, so text after the 7 does
    // no harm.
    const Caso casos[] = {{"1", 21, 10.5}, {"5", 0, 0}, {"7", 0, 0}, {"7 monotributo", 0, 0}};
    for (const Caso& c : casos) {
        // Has to come before nuevo(), since the two rates checked below are fixed at creation.
        configura(QStringLiteral("condiva"), QString::fromLatin1(c.condiva));
        auto t = nuevo();
        EXPECT_DOUBLE_EQ(t->gAlicIVA, c.general) << c.condiva;
        EXPECT_DOUBLE_EQ(t->gAlicIvaRec, c.recargo) << c.condiva;
    }
    // Under condition 5 the price with VAT stays as it is.
    configura(QStringLiteral("condiva"), QStringLiteral("5"));
    // A new engine is needed to pick up condition 5. The rate of 0 passed below then falls back to
    // a general rate that is also 0, so nothing is taken out of the 121.
    auto t = nuevo();
    QString letra = QStringLiteral("B");
    EXPECT_EQ(t->ImporteSinIvaSegunLetra(M("121"), letra, false, false, 0), M("121"));
}

TEST_F(OperacionesIva, SurchargeVatOnlyForCustomersInConditionTwoOrSix)
{
    auto t = nuevo();
    // ImporteIVAREC takes the customer's condition from this screen object, so the engine must own
    // one before the loop writes to it.
    t->FrmMvVTotales = std::make_unique<PantallaTotales>();
    struct Caso {
        const char* condicion;
        const char* alicuota;
        const char* esperado;
    };
    // The condition decides first: with 1, even a stated rate of 5 yields 0. With 2 or 6 a rate of
    // 0 is replaced by 10.5, and any other is applied as given, so 100 at 3.3333 yields 3.3333.
    const Caso casos[] = {
        {"1", "5", "0"}, {"", "0", "0"}, {"2", "0", "10.5"}, {"6", "0", "10.5"}, {"2", "5", "5"},
        {"6", "3.3333", "3.3333"},
    };
    for (const Caso& c : casos) {
        t->FrmMvVTotales->pCondicionIVA = QString::fromLatin1(c.condicion);
        EXPECT_EQ(t->ImporteIVAREC(M("100"), M(c.alicuota)), M(c.esperado)) << c.condicion << " " << c.alicuota;
    }
}

TEST_F(OperacionesIva, MissingGeneralRateStopsTheCreationWithAClearMessage)
{
    // Blank text and words are refused alike; they are not read as a rate of 0, which the end of
    // this test accepts.
    for (const char* valor : {"", "   ", "veintiuno"}) {
        configura(QStringLiteral("PIVA"), QString::fromLatin1(valor));
        // Caught by hand instead of with EXPECT_THROW because the error number and the setting
        // named in the message are checked too. ADD_FAILURE is reached only if nothing was thrown,
        // and the loop goes on to the next value.
        try {
            nuevo();
            ADD_FAILURE() << "created with PIVA '" << valor << "'";
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), clsTotales::ErrorSinAlicuotaIVA);
            EXPECT_TRUE(e.Description().contains(QStringLiteral("\"PIVA\""))) << e.Description().toStdString();
        }
    }
    quita(QStringLiteral("PIVA"));
    EXPECT_THROW(nuevo(), platform::VbError);

    // A shop that charges no VAT needs no rate.
    configura(QStringLiteral("condiva"), QStringLiteral("5"));
    // PIVA is still removed at this point, so only the condition can explain the success.
    EXPECT_NO_THROW(nuevo());

    // A rate with three decimals keeps them; a rate given as 0 is a rate.
    configura(QStringLiteral("condiva"), QStringLiteral("1"));
    // A comma works as the decimal separator here, and the next test writes its rate with a point.
    // The condition had to go back to 1 first, because 5 would force the rate to 0.
    configura(QStringLiteral("PIVA"), QStringLiteral("10,125"));
    EXPECT_DOUBLE_EQ(nuevo()->gAlicIVA, 10.125);
    configura(QStringLiteral("PIVA"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(nuevo()->gAlicIVA, 0.0);
}

TEST_F(OperacionesIva, SettingsAreCapturedAtCreationAndPricesAreAlwaysFinal)
{
    configura(QStringLiteral("PreciosFinales"), QStringLiteral("NO"));
    // The leading number 3.5 is rounded to 4, not cut to 3, and the word after it is ignored.
    configura(QStringLiteral("ClasePrecioOferta"), QStringLiteral("3.5 oferta"));
    // Lower case is accepted as yes, but the leading space in the next setting makes it count as
    // no.
    configura(QStringLiteral("Clase2ConIVA"), QStringLiteral("si"));
    configura(QStringLiteral("MaestroArticuloConIVA"), QStringLiteral(" SI"));
    auto t = nuevo();
    // True although the setting says NO: the option has no effect on this answer.
    EXPECT_TRUE(t->PreciosFinales());
    EXPECT_EQ(t->ClasePrecioOferta(), 4);
    EXPECT_TRUE(t->Clase2ConIVA());
    EXPECT_FALSE(t->MaestroArticuloConIVA());  // not trimmed
    EXPECT_FALSE(t->CompraSoloLoDeLista());

    t->mTotal = M("55");
    t->mCtaPercepcionesOTRAS = QStringLiteral("2101");
    t->apTC = QStringLiteral("FC");
    // Changed after creation, so the 10.5 checked below proves that Inicializa() reads the rate
    // again. It also clears the total and the perception account but keeps apTC.
    configura(QStringLiteral("PIVA"), QStringLiteral("10.5"));
    t->Inicializa();
    EXPECT_EQ(t->mTotal, Currency());
    EXPECT_TRUE(t->mCtaPercepcionesOTRAS.isEmpty());
    EXPECT_EQ(t->apTC, QStringLiteral("FC"));
    EXPECT_DOUBLE_EQ(t->gAlicIVA, 10.5);
}

TEST_F(OperacionesIva, PerceptionsAreSharedAmongThePositiveLinesOfTheThreeGrids)
{
    auto t = nuevo();
    auto tareas = grilla(ColTareas::Columnas, 2);
    auto articulos = grilla(ColArticulos::Columnas, 2);
    auto otros = grilla(ColOtros::Columnas, 2);
    // With no perceptions or withholdings loaded there is nothing to share, and the result is
    // zero.
    EXPECT_EQ(t->ImporteProporcionalPercep(*tareas, *articulos, *otros), Currency());

    t->mPercepcionIVA = M("20");
    t->mPercepcionIBrutos = M("10");
    // There are now 30 to share but no line to carry them; the result is zero instead of a
    // division by zero.
    EXPECT_EQ(t->ImporteProporcionalPercep(*tareas, *articulos, *otros), Currency());  // no positive line

    tareas->setTextMatrix(1, ColTareas::Total, QStringLiteral("50"));
    tareas->setTextMatrix(2, ColTareas::Total, QStringLiteral("-5"));
    articulos->setTextMatrix(2, ColArticulos::Total, QStringLiteral("217,8"));
    articulos->setTextMatrix(1, ColArticulos::TotalVisible, QStringLiteral("99"));  // not the column counted
    otros->setTextMatrix(1, ColOtros::Importe, QStringLiteral("0,01"));
    // The split is by number of lines, not by their amounts: 50, 217.8 and 0.01 count once each
    // and -5 does not, so (20 + 10) / 3 = 10.
    EXPECT_EQ(t->ImporteProporcionalPercep(*tareas, *articulos, *otros), M("10"));

    // Withholdings join the same sum: 31 / 3 = 10.3333, at four decimals.
    t->mRetencionGanancias = M("1");
    EXPECT_EQ(t->ImporteProporcionalPercep(*tareas, *articulos, *otros), M("10.3333"));
}

TEST_F(OperacionesIva, ForeignAmountUsesTheRateOfTheDayOrTellsTheOperator)
{
    auto t = nuevo();
    // The code is stored padded with spaces, yet the calls below find the currency by a plain 2.
    ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES ('   2', 'DOLAR')"));
    // The row holds one column per currency, so Moneda2 is the rate of currency 2. The NULL in
    // Moneda3 serves the empty rate case further down.
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3) VALUES ('20261221', 950.5, NULL)"));

    bool error = false;
    // A rate of -1 asks for a lookup, and the call writes the rate it found back into this
    // variable. The starting id of -5 makes it visible that the call sets it too.
    Currency cotizacion = Currency::fromInt(-1);
    std::int32_t id = -5;
    QString fecha = QStringLiteral("21/12/2026");
    EXPECT_EQ(t->ImporteMoneda(M("10"), error, QStringLiteral("2"), cotizacion, id, fecha), M("9505"));
    EXPECT_FALSE(error);
    EXPECT_EQ(cotizacion, M("950.5"));
    EXPECT_GT(id, 0);

    // A known rate is used as given; the local currency is always 1.
    cotizacion = M("2");
    EXPECT_EQ(t->ImporteMoneda(M("10"), error, QStringLiteral("2"), cotizacion, id, fecha), M("20"));
    // Reset to -1 because the variable still holds 2, which would be used as given and hide what
    // the local currency does.
    cotizacion = Currency::fromInt(-1);
    EXPECT_EQ(t->ImporteMoneda(M("10"), error, QStringLiteral("   1"), cotizacion, id, fecha), M("10"));

    // No row for the day.
    dialogos().expectMsgBox("No se ha informado la cotización de DOLAR, para el dia 20/12/2026 por favor carguelo y "
                            "vuelvalo a intentar!!!",
                            mr::OK, "Aviso al operador!!!");
    cotizacion = Currency::fromInt(-1);
    fecha = QStringLiteral("20/12/2026");
    // The message expected above must be queued before this call. Without a rate the amount is
    // zero, error is raised and the id goes to 0.
    EXPECT_EQ(t->ImporteMoneda(M("10"), error, QStringLiteral("2"), cotizacion, id, fecha), Currency());
    EXPECT_TRUE(error);
    EXPECT_EQ(id, 0);

    // A rate left empty is not taken as 1.
    error = false;
    // The row for 21/12/2026 exists this time, but its Moneda3 is NULL, which is treated like a
    // missing row. The error flag was lowered first, or the one left by the previous call would
    // satisfy the check.
    dialogos().expectMsgBox(contains("No se ha informado la cotización"), mr::OK);
    cotizacion = Currency::fromInt(-1);
    fecha = QStringLiteral("21/12/2026");
    EXPECT_EQ(t->ImporteMoneda(M("10"), error, QStringLiteral("3"), cotizacion, id, fecha), Currency());
    EXPECT_TRUE(error);

    // An empty date is the server's.
    fecha.clear();
    // A given rate avoids the lookup, so this call only shows the date being filled into the
    // caller's variable. The test depends on the session's server date being 21/12/2026.
    cotizacion = M("1");
    t->ImporteMoneda(M("10"), error, QStringLiteral("1"), cotizacion, id, fecha);
    EXPECT_EQ(fecha, QStringLiteral("21/12/2026"));
}

TEST_F(OperacionesIva, RunningTotalGoesToTheLastPanelAndTheLabel)
{
    auto t = nuevo();
    t->mTotalM3 = M("1.5");
    t->mTotalKG = M("3");
    // The total goes to the last panel by position. The M3 and weight panels are found by name
    // regardless of case: the one created as kg is read back as KG.
    platform::ui::StatusPanels barra({QStringLiteral("MSG"), QStringLiteral("M3"), QStringLiteral("kg"),
                                      QStringLiteral("TOTAL")});
    QString etiqueta;
    t->MuestraImporte(QStringLiteral("1234,567"), &barra, &etiqueta);
    EXPECT_EQ(barra.Text(QStringLiteral("TOTAL")), QStringLiteral("1234,57"));
    EXPECT_EQ(barra.Text(QStringLiteral("M3")), QStringLiteral("M3: 1,50"));
    EXPECT_EQ(barra.Text(QStringLiteral("KG")), QStringLiteral("KG: 3,00"));
    EXPECT_EQ(etiqueta, QStringLiteral("1234,57"));

    // The only panel is the M3 one: the total wins there.
    platform::ui::StatusPanels sola({QStringLiteral("M3")});
    // The label is optional. The engine still holds 1.5 in mTotalM3, so the panel would read M3:
    // 1,50 if the total were not written over it.
    t->MuestraImporte(QStringLiteral("10"), &sola);
    EXPECT_EQ(sola.Text(QStringLiteral("M3")), QStringLiteral("10,00"));
}

TEST_F(OperacionesIva, CardSurchargeLinesAreBlankedAndKeptAsRows)
{
    auto t = nuevo();
    auto otros = grilla(ColOtros::Columnas, 3);
    // The trailing space checks that the account is trimmed before it is compared.
    otros->setTextMatrix(1, ColOtros::Cuenta, QStringLiteral("43101 "));
    otros->setTextMatrix(1, ColOtros::Importe, QStringLiteral("12"));
    otros->setTextMatrix(2, ColOtros::Cuenta, QStringLiteral("11101"));
    otros->setTextMatrix(2, ColOtros::Importe, QStringLiteral("7"));
    otros->setTextMatrix(3, ColOtros::Cuenta, QStringLiteral("9X"));
    t->EliminaRecargoTjt(*otros);
    // Three lines plus the heading row 0: the matching line is emptied in place, so the lines
    // after it keep their numbers.
    EXPECT_EQ(otros->Rows(), 4);
    EXPECT_TRUE(otros->TextMatrix(1, ColOtros::Cuenta).isEmpty());
    EXPECT_TRUE(otros->TextMatrix(1, ColOtros::Importe).isEmpty());
    EXPECT_EQ(otros->TextMatrix(2, ColOtros::Importe), QStringLiteral("7"));

    // The engine already exists, so this setting is read after creation, unlike the VAT rate. The
    // match ignores case: 9x blanks the line holding 9X.
    configura(QStringLiteral("CtaRecargo"), QStringLiteral("9x"));
    t->EliminaRecargoTjt(*otros);
    EXPECT_TRUE(otros->TextMatrix(3, ColOtros::Cuenta).isEmpty());
    EXPECT_EQ(otros->TextMatrix(2, ColOtros::Cuenta), QStringLiteral("11101"));
}

} // namespace
} // namespace totalestest
