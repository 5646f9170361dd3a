// The one validator of the totals fields: each field's messages and effects.
#include "totales_fixture.h"

#include "platform/ui/dialog_service.h"

using namespace totalestest;
namespace mr = platform::ui::mr;
using testsupport::contains;

namespace {

const QString kTitulo = QStringLiteral("Aviso al operador!!");
constexpr int kCritico = platform::ui::mb::Critical;

// Every test starts from a calculated voucher: a taxed net of 200, 42 of VAT and a total of 242.
// Typing a value stores the text in the field and runs the validator, which accepts it and may
// recalculate, or raises the error flag and shows a message. Expected messages must be queued
// before the value is typed.
class ValidaTotales : public TotalesFixture {
protected:
    ValidaTotales()
    {
        netos("200", "0");
        // Limits the discounts of sales vouchers to 30 %, which the refusals of 31 and 35 below
        // depend on.
        sesion->configuracion().gMaxDto = M("30");
        // As the opening leaves it: the main VAT computed, the rate last accepted.
        e->mRecalculaIVA = true;
        pagos::CalcularTotales(*e, true, false);
        // Without this the validator would have no accepted rate to compare a typed one with.
        e->mUltAlicIva = texto("AlicIva");
    }
    // Text, title and critical icon are all part of the expectation, so a message with the right
    // words but another title does not match.
    void espera(const QString& mensaje) { dialogos().expectMsgBox(mensaje, mr::OK, kTitulo, kCritico); }
};

struct CasoCampo {
    const char* campo;
    const char* texto;
    const char* mensaje;   // empty: accepted
};

TEST_F(ValidaTotales, EachFieldRefusesWhatItCannotTakeWithItsOwnMessage)
{
    // The cases share one state and run in order, so an accepted value stays in force for the
    // following rows. With the limit at 30, a discount of 35 is refused while exactly 100 passes.
    const CasoCampo casos[] = {
        {"AlicIva", "0", ""},
        {"AlicIva", "100", ""},
        {"AlicIva", "100,5", ""},   // the range reads the leading number: 100
        {"AlicIva", "101", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIva", "-1", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIVARec", "x", "El campo debe ser numerico!!!"},
        {"AlicIVA2", "150", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"ImporteIVA", "x", "El campo debe ser numerico!!!"},
        {"ImpuestoInt", "1a", "El campo debe ser numerico!!!"},
        {"PercepIVA", "x", "El Campo debe ser numerico"},
        {"PercepIb", "x", "El Campo debe ser numerico"},
        {"TOTAL", "abc", "Debe Ingresar un valor numérico."},
        {"PorcentDescuento", "x", "El Campo debe ser numerico"},
        {"PorcentDescuento", "101", "El Porcentaje debe ser >= 0 y <= 100"},
        {"PorcentDescuento", "100", ""},
        {"PorcentDescuento", "35", "No se puede ingresar un descuento mayor al 30 %"},
        {"PorcentDescuento1", "-5", "El Porcentaje debe ser >= 0 y <= 100"},
        {"PorcMDescuento3", "x", "El Campo debe ser numerico"},
        {"NetoGravado", "x", "El Campo debe ser numerico"},
        {"ImpMDescuento1", "zzz", ""},   // a field without a case passes
        {"SubTOTAL", "zzz", ""},
        {"ImpDescuento", "", ""},
    };
    for (const CasoCampo& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        if (*c.mensaje)
            espera(QString::fromUtf8(c.mensaje));
        // An empty message doubles as the expected result: the field must be accepted exactly when
        // no message is listed.
        EXPECT_EQ(valida(c.campo, QString::fromUtf8(c.texto)), *c.mensaje == 0);
        dialogos().verify();
    }
}

TEST_F(ValidaTotales, RateOfZeroIsStoredFormattedAndRecalculatesTheVat)
{
    ASSERT_TRUE(valida("AlicIva", "0"));
    EXPECT_EQ(p().pAlicIVA.interno(), QStringLiteral("0,00"));
    EXPECT_EQ(texto("ImporteIVA"), QStringLiteral("0,00"));
    // The net is 200, so 10.5 % gives 21 and the total becomes 221.
    ASSERT_TRUE(valida("AlicIva", "10,5"));
    EXPECT_EQ(texto("ImporteIVA"), QStringLiteral("21,00"));
    EXPECT_EQ(texto("TOTAL"), QStringLiteral("221,00"));
}

TEST_F(ValidaTotales, SecondAdditionalRateIsComputedAtTheRateJustTyped)
{
    ASSERT_TRUE(valida("AlicIVA3", "10"));
    EXPECT_EQ(p().pAlicIVA3.interno(), QStringLiteral("10,00"));
    EXPECT_EQ(texto("ImpIVA3"), QStringLiteral("20,00"));
    // The same rate again stores it without recalculating.
    p().pImporteIVA3.interno() = M("1");
    ASSERT_TRUE(valida("AlicIVA3", "10"));
    EXPECT_EQ(p().pImporteIVA3.interno(), M("1"));
}

TEST_F(ValidaTotales, GlobalDiscountAboveTheLimitIsRefusedButKeptUntilCorrected)
{
    espera(QStringLiteral("No se puede ingresar un descuento mayor al 30 %"));
    EXPECT_FALSE(valida("PorcentDescuento", "35"));
    // Refusal does not roll the value back. Both the stored discount and the last typed text keep
    // the 35, so the error flag is what tells a caller that the value is not acceptable.
    EXPECT_DOUBLE_EQ(p().pDescuento.interno(), 35);
    EXPECT_EQ(e->mUltPorcentDescuento, QStringLiteral("35"));
    // Exactly 100 is never limited; a supplier voucher has no limit at all.
    EXPECT_TRUE(valida("PorcentDescuento", "100"));
    p().pEsProveedores.interno() = true;
    EXPECT_TRUE(valida("PorcentDescuento", "35"));
}

TEST_F(ValidaTotales, TabDiscountsObeyTheSameLimitAsTheGlobalOne)
{
    // Both tabs need a base, because a discount on an empty tab is refused with a different
    // message before any amount could be computed.
    e->mBaseServicios = M("100");
    e->mBaseArticulos = M("100");
    espera(QStringLiteral("No se puede ingresar un descuento mayor al 30 %"));
    EXPECT_FALSE(valida("PorcentDescuento1", "35"));
    espera(QStringLiteral("No se puede ingresar un descuento mayor al 30 %"));
    EXPECT_FALSE(valida("PorcentDescuento2", "31"));
    EXPECT_TRUE(valida("PorcentDescuento2", "100"));
    EXPECT_TRUE(valida("PorcentDescuento1", "30"));
    // 30 % of the services base of 100; a discount equal to the limit is still allowed.
    EXPECT_EQ(p().pImporteDescuento1.interno(), M("30"));
}

TEST_F(ValidaTotales, TabDiscountOnAnEmptyTabResetsTheFieldToZero)
{
    // Zero is accepted on an empty tab, since nothing would be discounted.
    EXPECT_TRUE(valida("PorcentDescuento2", "0"));
    espera(QStringLiteral("No puede descontar Articulos porque el Importe es 0.00"));
    EXPECT_FALSE(valida("PorcentDescuento2", "5"));
    // Unlike the global discount, which keeps the refused figure, a refused discount on an empty
    // tab goes back to zero in both the field and the property.
    EXPECT_EQ(texto("PorcentDescuento2"), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(p().pDescuento2.interno(), 0);
}

TEST_F(ValidaTotales, DiscountAmountBecomesAPercentageOfTheTotal)
{
    ASSERT_EQ(texto("TOTAL"), QStringLiteral("242,00"));
    // The typed amount is turned into a share of the total, 24.2 / 242 = 10 %. That rate is then
    // applied to the net of 200, so the discount ends up as 20 and not as the 24.2 typed.
    ASSERT_TRUE(valida("ImpDescuento", "24,2"));
    EXPECT_DOUBLE_EQ(p().pDescuento.interno(), 10);
    EXPECT_EQ(texto("PorcentDescuento"), QStringLiteral("10,00"));
    EXPECT_EQ(p().pImporteDescuento.interno(), M("20"));
    // The amount now shown leaves the percentage alone.
    p().pDescuento.interno() = 7;
    ASSERT_TRUE(valida("ImpDescuento", "20"));
    EXPECT_DOUBLE_EQ(p().pDescuento.interno(), 7);
}

TEST_F(ValidaTotales, DiscountAmountOnAZeroTotalIsRefusedWithAMessage)
{
    // The conversion divides by the shown total, so zero has to be caught first; the stored
    // percentage stays untouched.
    e->Texto(QStringLiteral("TOTAL")) = QStringLiteral("0,00");
    espera(QStringLiteral("No se puede convertir el descuento en porcentaje: el total es 0."));
    EXPECT_FALSE(valida("ImpDescuento", "10"));
    EXPECT_DOUBLE_EQ(p().pDescuento.interno(), 0);
}

TEST_F(ValidaTotales, LockedTotalIsReformattedAndAnUnlockedOneMustBePositive)
{
    ASSERT_TRUE(campo("TOTAL").Locked);
    EXPECT_TRUE(valida("TOTAL", "121"));
    EXPECT_EQ(texto("TOTAL"), QStringLiteral("121,00"));
    EXPECT_TRUE(valida("TOTAL", "-5"));   // locked: only reformatted
    campo("TOTAL").Locked = false;
    espera(QStringLiteral("Debe ingresar un positivo."));
    EXPECT_FALSE(valida("TOTAL", "-5"));
}

TEST_F(ValidaTotales, PerceptionsAreStoredWithTheirRetentionTotals)
{
    ASSERT_TRUE(valida("PercepIb", "7,5"));
    EXPECT_EQ(p().pPercepcionIBrutos.interno(), M("7.5"));
    // One entry feeds two properties, the perception and its retention total, which must stay
    // equal.
    EXPECT_EQ(p().mTotalRetIB.interno(), M("7.5"));
    ASSERT_TRUE(valida("PercepIVA", "3"));
    EXPECT_EQ(p().mTotalRetIVA.interno(), M("3"));
    // Sales vouchers do not recalculate on a perception.
    EXPECT_EQ(texto("PercepIVA"), QStringLiteral("3"));
}

TEST_F(ValidaTotales, WhileAcceptingEveryFieldIsStoredButNothingRecalculates)
{
    e->mAceptando = true;
    ASSERT_TRUE(valida("PorcentDescuento", "10"));
    EXPECT_DOUBLE_EQ(p().pDescuento.interno(), 10);
    // A recalculation would show 20,00 here, 10 % of the net of 200.
    EXPECT_EQ(texto("ImpDescuento"), QStringLiteral("0,00"));
}

TEST_F(ValidaTotales, PaymentCasesRunThroughTheInstalledFunctions)
{
    QStringList vistos;
    // The payment fields have no built-in outcome here: the installed function sets the message
    // and the flag, and the validator then shows the message and clears it so that it cannot
    // reappear with a later field.
    e->casosPago.MP_BANCO = [&](pagos::EstadoTotales& estado, pagos::Control&, const QString& Text) {
        vistos << Text;
        estado.mMensaje = QStringLiteral("Banco inexistente");
        estado.mErrorCampo = true;
    };
    pagos::Control celda;
    // Written in lower case to show that the field name is matched regardless of case. The
    // function also receives the text trimmed, as 0007.
    celda.DataField = QStringLiteral("mp_banco");
    celda.Text = QStringLiteral("  0007 ");
    espera(QStringLiteral("Banco inexistente"));
    pagos::CampoValida(*e, celda);
    EXPECT_TRUE(e->mErrorCampo);
    EXPECT_EQ(vistos, QStringList{QStringLiteral("0007")});
    EXPECT_TRUE(e->mMensaje.isEmpty());
}

TEST_F(ValidaTotales, AnUnexpectedErrorGoesToTheErrorReporterWithoutAValidationMessage)
{
    e->casosPago.MP_SERIE = [](pagos::EstadoTotales&, pagos::Control&, const QString&) {
        throw platform::VbError(13, QStringLiteral("No coinciden los tipos"));
    };
    pagos::Control celda;
    celda.DataField = QStringLiteral("MP_SERIE");
    celda.Text = QStringLiteral("A");
    // The box comes from the error reporter, not from a validation, and its title has to name the
    // routine that caught the error.
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error (13)")), mr::Abort,
                            contains(QStringLiteral("CampoValida")));
    pagos::CampoValida(*e, celda);
    // The flag stays down after an unexpected error, so callers that look only at it treat the
    // field as accepted.
    EXPECT_FALSE(e->mErrorCampo);
}

} // namespace
