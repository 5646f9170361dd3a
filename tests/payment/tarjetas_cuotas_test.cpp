// Instalment plans, the surcharge and its use in the payment row.
#include "tarjetas_fixture.h"

#include "platform/basic/number.h"
#include "platform/grid/flex_grid_model.h"

namespace tarjetastest {
namespace {

namespace mr = platform::ui::mr;
using ModMediosDePago::EdicionCuotas;
using platform::Currency;

// The parsed result is used without a check, so the text must be a valid amount with a decimal
// comma, such as "1234,56".
Currency pesos(const char* t) { return *platform::number::parseCurrency(QString::fromLatin1(t)); }

class CuotasTarjeta : public SesionTarjetas {
protected:
    CuotasTarjeta()
    {
        // The plans go in out of order, 1, 12, 3, 6, so the tests can tell that they are shown
        // sorted by instalments.
        plan(QStringLiteral("1101010"), 1, QStringLiteral("0"));
        plan(QStringLiteral("1101010"), 12, QStringLiteral("25"));
        plan(QStringLiteral("1101010"), 3, QStringLiteral("10"));
        plan(QStringLiteral("1101010"), 6, QStringLiteral("15"));
        plan(QStringLiteral("1101011"), 1, QStringLiteral("0"));
        // A NULL surcharge beside a zero one gives an account that has plans but nothing to
        // charge.
        plan(QStringLiteral("1101011"), 3, QStringLiteral("NULL"));
    }

    // Builds the dialog's state directly, without VerCuotas, for tests that work on its fields.
    // The account and both amounts must be set before Cargar, which fills the fields from them.
    EdicionCuotas abre(const char* total, const char* per = "0")
    {
        EdicionCuotas e(*sesion);
        e.pCuenta = QStringLiteral("1101010");
        e.pTotalTjt = pesos(total);
        e.pTotalPer = pesos(per);
        e.Cargar();
        return e;
    }
    // Writes the text and validates that field, as Enter would. Any name other than CUOTAS goes to
    // IMPORTE.
    void teclea(EdicionCuotas& e, const char* campo, const QString& texto)
    {
        (QString::fromLatin1(campo) == QLatin1String("CUOTAS") ? e.CUOTAS : e.IMPORTE) = texto;
        // The answer, which the sale takes, and the flag, which the dialog reads, agree.
        const bool aceptado = e.CampoValida(QString::fromLatin1(campo));
        EXPECT_EQ(aceptado, !e.mErrorCampo) << campo << " " << texto.toStdString();
    }

    // The count starts at -1 so that a 0 written by VerCuotas can be told from a value that was
    // never written.
    struct Resultado {
        std::int16_t cuotas = -1;
        Currency importe, recargo;
    };
    // Takes the whole path through VerCuotas, where alElegirCuotas plays the user, so a test must
    // set that callback before calling this.
    Resultado verCuotas(const QString& cuenta, const char* faltante, const char* percepciones = "0")
    {
        Resultado r;
        ModMediosDePago::VerCuotas(*sesion, cuenta, pesos(faltante), pesos(percepciones), r.cuotas, r.importe, r.recargo);
        return r;
    }
};

TEST_F(CuotasTarjeta, ThePlanWithTheFewestInstalmentsCoveringTheTypedNumberIsChosen)
{
    EdicionCuotas e = abre("242");
    EXPECT_EQ(e.LBLTARJETA, QStringLiteral("TARJETA DE CREDITO 1101010"));
    EXPECT_EQ(e.TxtBilletes[0], QStringLiteral("1"));
    EXPECT_EQ(e.TxtBilletes[3], QStringLiteral("12"));
    EXPECT_EQ(e.TxtCantidad[2], QStringLiteral("15"));
    EXPECT_TRUE(e.TxtBilletes[4].isEmpty());
    // The plans of 1, 3, 6 and 12 instalments fill slots 0 to 3, and the first one that reaches
    // the typed number wins. Typing 4 picks the plan of 6 at 15%, so 242 bears 36,3; typing 2,5
    // picks the plan of 3 at 10%, which gives 24,2.
    const struct {
        const char* tecleado;
        int slot;
        const char* recargo;
    } casos[] = {{"1", 0, "0"}, {"3", 1, "24,2"}, {"4", 2, "36,3"}, {"12", 3, "60,5"}, {"2,5", 1, "24,2"}};
    for (const auto& c : casos) {
        teclea(e, "CUOTAS", QString::fromLatin1(c.tecleado));
        SCOPED_TRACE(c.tecleado);
        EXPECT_FALSE(e.mErrorCampo);
        EXPECT_EQ(e.slotElegido, c.slot);
        EXPECT_EQ(e.RECARGO, QString::fromLatin1(c.recargo));
    }
}

TEST_F(CuotasTarjeta, MoreInstalmentsThanAnyPlanOrNoneAreRefused)
{
    EdicionCuotas e = abre("242");
    dialogos().expectMsgBox(QStringLiteral("Cantidad de Cuotas incorrecto"), mr::OK,
                            QStringLiteral("Aviso al operador..."), 16);
    teclea(e, "CUOTAS", QStringLiteral("13"));
    EXPECT_TRUE(e.mErrorCampo);
    // A refused number leaves no plan selected, so an earlier choice cannot survive it.
    EXPECT_EQ(e.slotElegido, -1);
    for (const QString& t : {QStringLiteral("0"), QString()}) {
        dialogos().expectMsgBox(QStringLiteral("Debe ingresar un valor mayor a cero!!!"), mr::OK,
                                QStringLiteral("Aviso al operador..."), 16);
        teclea(e, "CUOTAS", t);
        EXPECT_TRUE(e.mErrorCampo);
    }
}

TEST_F(CuotasTarjeta, TheSurchargeIsShownUnroundedAndAcceptedAtTheConfiguredDecimals)
{
    // The checks inside the callback run while the dialog is open: 10% of 1234,56 is 123,456,
    // shown with all its decimals. Rounding comes on acceptance, to 123,46 and 1358,02, which
    // still add up with the original 1234,56.
    alElegirCuotas = [this](EdicionCuotas& e) {
        EXPECT_EQ(e.TOTAL, QStringLiteral("1234,56"));
        teclea(e, "CUOTAS", QStringLiteral("3"));
        EXPECT_EQ(e.RECARGO, QStringLiteral("123,456"));
        EXPECT_EQ(e.IMPORTE, QStringLiteral("1358,016"));
        EXPECT_TRUE(e.Aceptar());
    };
    const Resultado r = verCuotas(QStringLiteral("1101010"), "1234,56");
    // Proves that the callback ran; otherwise the checks inside it would be skipped unnoticed.
    EXPECT_EQ(vecesCuotas, 1);
    EXPECT_EQ(r.cuotas, 3);
    EXPECT_EQ(r.recargo, pesos("123,46"));
    EXPECT_EQ(r.importe, pesos("1358,02"));

    platform::FlexGridModel g;
    g.setCols(18);
    g.setRows(3);
    std::int16_t cuotas = r.cuotas;
    QString aux2;
    // The row keeps the surcharge in column 13 behind an "@", the instalments in column 11 and the
    // full amount in column 7. RecargoDeFila reads the same mark back, so writer and reader must
    // agree on its form.
    ModMediosDePago::UsaCuotasEnFila(g, 1, cuotas, r.importe, r.recargo, pesos("1234,56"), aux2);
    EXPECT_EQ(g.TextMatrix(1, 13), QStringLiteral("@123,46"));
    EXPECT_EQ(g.TextMatrix(1, 11), QStringLiteral("3"));
    EXPECT_EQ(g.TextMatrix(1, 7), QStringLiteral("1358,02"));
    EXPECT_EQ(aux2, QStringLiteral("1358,02"));
    EXPECT_EQ(ModMediosDePago::RecargoDeFila(g.TextMatrix(1, 13)), pesos("123,46"));
}

TEST_F(CuotasTarjeta, ALoweredAmountCarriesItsOwnSurchargeAndAnAmountTooHighOrZeroIsRefused)
{
    EdicionCuotas e = abre("1234,56");
    teclea(e, "CUOTAS", QStringLiteral("3"));
    // The typed 500 is kept as the amount, and the surcharge is worked out again on it: 10% gives
    // 50. The limit is the total plus its surcharge, 1358,016 here, so 5000 is refused.
    teclea(e, "IMPORTE", QStringLiteral("500"));
    EXPECT_FALSE(e.mErrorCampo);
    EXPECT_EQ(e.RECARGO, QStringLiteral("50"));
    EXPECT_EQ(e.IMPORTE, QStringLiteral("500"));

    dialogos().expectMsgBox(QStringLiteral("Importe Incorrecto, no puede superar el total mas recargos"), mr::OK,
                            QStringLiteral("Aviso al operador..."), 16);
    teclea(e, "IMPORTE", QStringLiteral("5000"));
    EXPECT_TRUE(e.mErrorCampo);
}

TEST_F(CuotasTarjeta, AcceptChecksWhatWasTypedWithoutEnter)
{
    alElegirCuotas = [this](EdicionCuotas& e) {
        teclea(e, "CUOTAS", QStringLiteral("3"));
        // Typed, no Enter, then Aceptar (F2): refused, the dialog stays.
        e.IMPORTE = QStringLiteral("9000");
        // The plan of 3 allows up to 242 + 24,2 = 266,2, so 9000 is too much even though no Enter
        // validated it.
        dialogos().expectMsgBox(QStringLiteral("Importe Incorrecto, no puede superar el total mas recargos"), mr::OK);
        EXPECT_FALSE(e.Aceptar());
        e.IMPORTE = QStringLiteral("0");
        dialogos().expectMsgBox(QStringLiteral("Debe ingresar un valor mayor a cero!!!"), mr::OK);
        EXPECT_FALSE(e.Aceptar());
        // Instalments changed without Enter: the plan, and the amount with it, follow them.
        e.CUOTAS = QStringLiteral("6");
        // IMPORTE still holds "0" here, which was refused a moment ago. It passes now because the
        // changed instalments are handled first and replace the amount with 242 + 36,3 = 278,3.
        EXPECT_TRUE(e.Aceptar());
        EXPECT_EQ(e.slotElegido, 2);
        EXPECT_TRUE(e.pAceptar);
    };
    const Resultado r = verCuotas(QStringLiteral("1101010"), "242");
    EXPECT_EQ(r.cuotas, 6);
    EXPECT_EQ(r.importe, pesos("278,3"));
    EXPECT_EQ(r.recargo, pesos("36,3"));
}

TEST_F(CuotasTarjeta, CancelOrAcceptWithNothingTypedGiveNoPlanAndTheRowTheAmountStillToPay)
{
    // Cancelling and accepting an untouched dialog must end alike, with zero instalments and zero
    // amounts, which the row then reads as no plan.
    for (bool cancela : {true, false}) {
        alElegirCuotas = [cancela](EdicionCuotas& e) {
            if (cancela)
                e.Cancelar();
            else
                EXPECT_TRUE(e.Aceptar());
        };
        const Resultado r = verCuotas(QStringLiteral("1101010"), "242");
        EXPECT_EQ(r.cuotas, 0);
        EXPECT_EQ(r.importe, Currency());
        EXPECT_EQ(r.recargo, Currency());

        platform::FlexGridModel g;
        g.setCols(18);
        g.setRows(3);
        // A second card row after one that carried a surcharge keeps nothing of it.
        g.setTextMatrix(1, 13, QStringLiteral("@24,2"));
        g.setTextMatrix(1, 11, QStringLiteral("3"));
        // A copy, because UsaCuotasEnFila takes the count by reference and turns the 0 into 1. It
        // also clears the old mark and instalments and writes the unpaid 242 as the amount.
        std::int16_t cuotas = r.cuotas;
        QString aux2;
        ModMediosDePago::UsaCuotasEnFila(g, 1, cuotas, r.importe, r.recargo, pesos("242"), aux2);
        EXPECT_EQ(cuotas, 1);
        EXPECT_TRUE(g.TextMatrix(1, 13).isEmpty());
        EXPECT_TRUE(g.TextMatrix(1, 11).isEmpty());
        EXPECT_EQ(g.TextMatrix(1, 7), QStringLiteral("242"));
    }
}

TEST_F(CuotasTarjeta, AnAccountWithoutAPlanWithSurchargeOpensNoDialog)
{
    // The first account has plans of zero or NULL surcharge, and the second gets none from this
    // class. The counter is checked after both, so neither may open the dialog.
    for (const char* cuenta : {"1101011", "1101012"}) {
        const Resultado r = verCuotas(QString::fromLatin1(cuenta), "242");
        EXPECT_EQ(r.cuotas, 0);
        EXPECT_EQ(r.recargo, Currency());
    }
    EXPECT_EQ(vecesCuotas, 0);
}

TEST_F(CuotasTarjeta, ThePerceptionsBearNoSurchargeAndChangeIsNothingToPay)
{
    alElegirCuotas = [this](EdicionCuotas& e) {
        EXPECT_EQ(e.TOTAL, QStringLiteral("242"));
        EXPECT_EQ(e.PERCEPCIONES, QStringLiteral("42"));
        teclea(e, "CUOTAS", QStringLiteral("3"));
        // The surcharge is worked out on 242 - 42 = 200, so 10% gives 20. The amount to charge
        // still includes the perceptions: 242 + 20 = 262.
        EXPECT_EQ(e.RECARGO, QStringLiteral("20"));
        EXPECT_TRUE(e.Aceptar());
    };
    Resultado r = verCuotas(QStringLiteral("1101010"), "242", "42");
    EXPECT_EQ(r.recargo, pesos("20"));
    EXPECT_EQ(r.importe, pesos("262"));

    alElegirCuotas = [](EdicionCuotas& e) {
        EXPECT_EQ(e.TOTAL, QStringLiteral("0"));
        EXPECT_EQ(e.PERCEPCIONES, QStringLiteral("0"));
        e.Cancelar();
    };
    // A negative amount is change owed to the customer. The dialog still opens, but shows zero
    // both for the total and for the perceptions, although 42 was passed.
    r = verCuotas(QStringLiteral("1101010"), "-50", "42");
    EXPECT_EQ(r.cuotas, 0);
}

TEST_F(CuotasTarjeta, OnlyTheTwentyFourPlansWithFewestInstalmentsAreShown)
{
    // Skips the numbers the constructor already stored, so the account ends with one plan for each
    // count from 1 to 30.
    for (int n = 2; n <= 30; ++n)
        if (n != 3 && n != 6 && n != 12)
            plan(QStringLiteral("1101010"), n, QStringLiteral("1"));
    EdicionCuotas e = abre("100");
    EXPECT_EQ(e.TxtBilletes[0], QStringLiteral("1"));
    EXPECT_EQ(e.TxtBilletes[23], QStringLiteral("24"));
    // A plan of 25 is stored, but it falls outside the 24 slots, so typing 25 is refused as if it
    // did not exist.
    dialogos().expectMsgBox(QStringLiteral("Cantidad de Cuotas incorrecto"), mr::OK);
    teclea(e, "CUOTAS", QStringLiteral("25"));
}

TEST_F(CuotasTarjeta, TheSurchargeHookReachesTheSalesScreen)
{
    Currency recibido;
    Currency nada = pesos("5");
    ModMediosDePago::AgregoRegargo(*sesion, nada); // no hook: nothing happens
    // The hook writes to recibido by reference and runs before AgregoRegargo returns, so the
    // amount can be checked straight after the call.
    ModMediosDePago::InstalaRecargoTarjeta(*sesion, [&](Currency& i) { recibido = i; });
    Currency importe = pesos("24,2");
    ModMediosDePago::AgregoRegargo(*sesion, importe);
    EXPECT_EQ(recibido, pesos("24,2"));
}

} // namespace
} // namespace tarjetastest
