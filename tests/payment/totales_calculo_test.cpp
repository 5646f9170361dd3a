// The totals of tab 0: per-tab, global and cascaded discounts, the nets after
// the advance, the VAT lines and the total, to the cent.
#include "totales_fixture.h"

#include "platform/basic/number.h"
#include "platform/ui/dialog_service.h"

using namespace totalestest;
namespace mr = platform::ui::mr;

namespace {

// Each test puts amounts into the screen properties and the base members of the state, runs one
// calculation and reads the formatted field texts back. Inputs have to be in place before the
// call, because the calculation reads them and writes its results into the same screen and state.
class CalculoTotales : public TotalesFixture {
protected:
    // With the default false a received VAT amount can stay as it came, but an included advance
    // still has the VAT recomputed.
    void calcula(bool CalcularIVA = false) { pagos::CalcularTotales(*e, CalcularIVA, false); }
};

struct CasoAnticipo {
    const char* anticipo;
    const char* gravado;
    const char* noGravado;
    const char* subtotal;
    // Serves twice: as the text the message must contain and, parsed, as the amount kept in the
    // state.
    const char* sobrante;   // the leftover the cashier is told; empty when none
};

TEST_F(CalculoTotales, AdvanceIsAbsorbedByTheTaxedNetThenTheUntaxedAndALeftoverIsReported)
{
    // The nets are 100 and 50. An advance of 130 uses up the 100 and takes 30 of the untaxed 50,
    // leaving 20; 200 uses up both and leaves 50 unabsorbed.
    const CasoAnticipo casos[] = {
        {"30", "70,00", "50,00", "120,00", ""},
        {"130", "0,00", "20,00", "20,00", ""},
        {"200", "0,00", "0,00", "0,00", "50,00"},
    };
    for (const CasoAnticipo& c : casos) {
        SCOPED_TRACE(c.anticipo);
        // A new state per case, so that no leftover remembered from the previous row can influence
        // or silence the message of the next one. The screen object is reused, and its nets and
        // advance are overwritten below.
        e = std::make_unique<pagos::EstadoTotales>(pantalla, *sesion);
        netos("100", "50");
        p().pImporteFCAnticipo.interno() = M(c.anticipo);
        // The answer is queued before the calculation because the box opens inside it.
        if (*c.sobrante)
            dialogos().expectMsgBox(testsupport::contains(QString::fromLatin1(c.sobrante)), mr::OK,
                                    QStringLiteral("Aviso al operador!!"));
        calcula();
        EXPECT_EQ(texto("NetoGravado"), QString::fromLatin1(c.gravado));
        EXPECT_EQ(texto("NetoNoGravado"), QString::fromLatin1(c.noGravado));
        // Only what the nets took is off the subtotal, so it agrees with the total.
        EXPECT_EQ(texto("SubTOTAL"), QString::fromLatin1(c.subtotal));
        EXPECT_EQ(e->mAnticipoSobrante, *c.sobrante ? M(c.sobrante) : Currency());
        // Every VAT line is recomputed once an advance is included.
        EXPECT_EQ(e->Importe(QStringLiteral("ImporteIVA")), e->Importe(QStringLiteral("NetoGravado")) * M("0.21"));
        const pagos::Etiqueta& l = e->etiquetas[QStringLiteral("lblTotales(2)")];
        EXPECT_EQ(l.ForeColor, 65535);
        // The caption names the whole advance, not the part absorbed: in the last case it shows
        // 200 although the nets took 150.
        EXPECT_EQ(l.Caption, QStringLiteral("(Incluye Anticipo: ") + e->Formatea(M(c.anticipo))
                                 + QStringLiteral(")  SUBTOTAL: "));
        dialogos().verify();
    }
}

TEST_F(CalculoTotales, TheSameLeftoverIsReportedOnceAcrossRecalculations)
{
    netos("100", "50");
    p().pImporteFCAnticipo.interno() = M("200");
    // One expected box for two calculations. The state is kept between them, which is what lets
    // the second run recognise the leftover of 50 as already reported.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("50,00")), mr::OK);
    calcula();
    calcula();
    EXPECT_EQ(mensajes().size(), 1);
}

TEST_F(CalculoTotales, FiveCascadedDiscountsOfTenPercentGiveTheDocumentedAmounts)
{
    configura(QStringLiteral("UsaMultiplesDescuentosCompras"), QStringLiteral("si"));
    p().pEsProveedores.interno() = true;
    netos("1000", "0");
    // Each rate applies to what the previous one left: 1000, 900, 810, 729 and 656.10 are the
    // successive bases, and 590.49 remains. The five amounts add up to 409.51.
    for (auto* v : {&p().PorcMDescuento1, &p().PorcMDescuento2, &p().PorcMDescuento3, &p().PorcMDescuento4,
                    &p().PorcMDescuento5})
        v->interno() = 10;
    calcula();
    EXPECT_EQ(p().ImpMDescuento1.interno(), M("100"));
    EXPECT_EQ(p().ImpMDescuento2.interno(), M("90"));
    EXPECT_EQ(p().ImpMDescuento3.interno(), M("81"));
    EXPECT_EQ(p().ImpMDescuento4.interno(), M("72.9"));
    EXPECT_EQ(p().ImpMDescuento5.interno(), M("65.61"));
    EXPECT_EQ(e->etiquetas[QStringLiteral("lblTotalDescontado")].Caption, QStringLiteral("409,51"));
    // The field and the screen property of the same name differ: the property holds the fifth
    // discount, 65.61, while the field shows the net left after it.
    EXPECT_EQ(texto("ImpMDescuento5"), QStringLiteral("590,49"));
    // The cascade reaches the total through the net; Parcial keeps the base.
    EXPECT_EQ(texto("NetoGravado"), QStringLiteral("590,49"));
    EXPECT_EQ(texto("Parcial"), QStringLiteral("1000,00"));
}

TEST_F(CalculoTotales, CascadeIsOffUnlessTheSettingIsExactlySi)
{
    // The leading space and the capitals are both deliberate, since this setting is compared
    // without trimming or case folding.
    configura(QStringLiteral("UsaMultiplesDescuentosCompras"), QStringLiteral(" SI"));
    p().pEsProveedores.interno() = true;
    netos("1000", "0");
    p().PorcMDescuento1.interno() = 10;
    calcula();
    EXPECT_FALSE(e->mUsaMultiplesDescuentos);
    EXPECT_EQ(p().ImpMDescuento1.interno(), Currency());
    EXPECT_EQ(texto("NetoGravado"), QStringLiteral("1000,00"));
}

TEST_F(CalculoTotales, ServicesDiscountComesOffThePartialAndTheServicesNet)
{
    netos("150", "0");
    // Services 100 and articles 50 make up the taxed net of 150. The 10 % applies to the services
    // base alone, so 10 comes off; 140 at 21 % gives 29.40 of VAT and a total of 169.40.
    e->mBaseServicios = M("100");
    e->mBaseArticulos = M("50");
    p().pNetoGravadoServicios.interno() = M("100");
    p().pDescuento1.interno() = 10;
    calcula();
    EXPECT_EQ(p().pImporteDescuento1.interno(), M("10"));
    EXPECT_EQ(texto("Parcial"), QStringLiteral("140,00"));
    EXPECT_EQ(texto("ImpDescuento1"), QStringLiteral("10,00"));
    EXPECT_EQ(texto("PorcentDescuento1"), QStringLiteral("10,00"));
    EXPECT_EQ(texto("NetoGravado"), QStringLiteral("140,00"));
    EXPECT_EQ(texto("ImporteIVA"), QStringLiteral("29,40"));
    EXPECT_EQ(texto("TOTAL"), QStringLiteral("169,40"));
}

TEST_F(CalculoTotales, ManualTotalKeepsTheTaxedNetWhileTheUntaxedLosesTheGlobalDiscount)
{
    netos("100", "50");
    p().pTotalManual.interno() = true;
    p().pDescuento.interno() = 10;
    calcula();
    EXPECT_EQ(texto("NetoGravado"), QStringLiteral("100,00"));
    EXPECT_EQ(texto("NetoNoGravado"), QStringLiteral("45,00"));
    // The discount amount is 10 % of both nets together, 15, and the subtotal is 150 less that 15.
    // Of the two nets shown, just the untaxed one moves, from 50 to 45.
    EXPECT_EQ(p().pImporteDescuento.interno(), M("15"));
    EXPECT_EQ(texto("SubTOTAL"), QStringLiteral("135,00"));
}

TEST_F(CalculoTotales, WithoutFlagsTheReceivedVatStaysAndTheTotalIsTheSumOfTheShownFigures)
{
    netos("100", "50");
    p().pImporteIVA.interno() = M("20");
    // Three decimals on purpose: the total adds the rounded 3.33, so 100 + 50 + 20 + 3.33 + 1
    // gives 174.33, and the stored total is that figure too, not 174.333.
    p().pPercepcionIVA.interno() = M("3.333");
    p().pimpuestoITC.interno() = M("1");
    calcula();
    EXPECT_EQ(texto("ImporteIVA"), QStringLiteral("20,00"));
    EXPECT_EQ(texto("PercepIVA"), QStringLiteral("3,33"));
    EXPECT_EQ(texto("TOTAL"), QStringLiteral("174,33"));
    EXPECT_EQ(p().pTotal.interno(), M("174.33"));
    EXPECT_EQ(e->TxtTot_Debitos.Text, QStringLiteral("174,33"));
}

TEST_F(CalculoTotales, TwoRunsInARowShowTheSameFigures)
{
    // The undiscounted amounts live in the base members, apart from the shown fields. A run that
    // started from its own results would take the discounts and the advance off twice, and the
    // second list would differ.
    netos("100", "50");
    e->mBaseServicios = M("100");
    p().pNetoGravadoServicios.interno() = M("100");
    p().pDescuento1.interno() = 5;
    p().pDescuento.interno() = 10;
    p().pImporteFCAnticipo.interno() = M("30");
    calcula(true);
    QStringList primera;
    for (const auto& c : e->TxtFields)
        primera << c.Text;
    const Currency total = p().pTotal.interno();
    calcula(true);
    QStringList segunda;
    for (const auto& c : e->TxtFields)
        segunda << c.Text;
    EXPECT_EQ(primera, segunda);
    EXPECT_EQ(p().pTotal.interno(), total);
}

TEST(PorcentajesDeDescuento, ZeroArgumentsAndNegativeAmounts)
{
    struct Caso {
        const char* importe;
        double porcentaje;
        const char* dto;
        const char* menos;
    };
    // A negative amount keeps its sign in both results, so discount and remainder still add up to
    // it. Half of 0.05 stays 0.025: neither function rounds to cents.
    const Caso casos[] = {
        {"0", 10, "0", "0"},
        {"100", 0, "0", "100"},
        {"-100", 10, "-10", "-90"},
        {"10", 10, "1", "9"},
        {"0.05", 50, "0.025", "0.025"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe);
        EXPECT_EQ(pagos::ImportePorcentajeDto(M(c.importe), c.porcentaje), M(c.dto));
        EXPECT_EQ(pagos::ImporteMenosPorcDto(M(c.importe), c.porcentaje), M(c.menos));
    }
}

} // namespace
