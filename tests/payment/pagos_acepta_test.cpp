// The end of a display: F2 and the accept command, ESC and the cancel, the
// VAT-rate check, and the form's Shift+Enter.

#include "pagos_fixture.h"

#include "payment/valida_cheques.h"

namespace pagostest {
namespace {

using comuntest::mr::OK;

class PagosAcepta : public PagosFixture {
protected:
    // Every test starts from debits of 100, which is why the payments that are accepted below add
    // up to 100.
    PagosAcepta() { debitos(QStringLiteral("100")); }
};

// Key 113 is F2. With no payment entered, the first two presses only bring up the payments tab,
// and the third lets the voucher go without payment. pAcepto is already true after the first
// press, so acceptance alone does not mean the window has closed.
TEST_F(PagosAcepta, F2ThreeTimesWithoutPaymentGoesBackToTheTabTwiceAndThenHides)
{
    e->ChkImprimeCobranza = true;
    for (int intento = 1; intento <= 2; ++intento) {
        tecla(113);
        EXPECT_EQ(ocultaciones, 0) << intento;
        EXPECT_EQ(e->TabActual, 1);
        EXPECT_TRUE(pantalla.pAcepto.interno()) << "accepted, yet still displayed";
        // The flag must be down again after every outcome, whether the window hides, stays or
        // refuses.
        EXPECT_FALSE(e->mAceptando);
    }
    tecla(113);
    EXPECT_EQ(ocultaciones, 1);
    EXPECT_EQ(cajones, 0);
    EXPECT_TRUE(pantalla.pAcepto.interno());
    EXPECT_FALSE(pantalla.pCargoMediosDePago.interno());
    // The receipt was ticked at the start, but without payments there is nothing to print one for,
    // so the choice is dropped.
    EXPECT_FALSE(pantalla.pImprimirRecibo.interno());
}

TEST_F(PagosAcepta, F2WithUnconfirmedCodeAndAmountConfirmsThemAndOpensTheDrawer)
{
    // Code and amount are still in the entry boxes, not in the grid. One F2 writes them to row 1,
    // with the code padded to four characters, and then accepts in the same press.
    e->TxtAux1.Text = QStringLiteral("1");
    e->TxtAux2.Text = QStringLiteral("100");
    tecla(113);
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   1"));
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(100));
    EXPECT_EQ(cajones, 1);
    EXPECT_EQ(ocultaciones, 1);
    EXPECT_TRUE(pantalla.pAcepto.interno());
    EXPECT_TRUE(pantalla.pCargoMediosDePago.interno());
    EXPECT_FALSE(e->mAceptando);
}

TEST_F(PagosAcepta, F2WithOnlyTheCodeConfirmsOnlyTheCode)
{
    e->TxtAux1.Text = QStringLiteral("1");
    tecla(113);
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   1"));
    // The row is created with its code and an amount of zero; the 100 still due is not filled in.
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency());
}

TEST_F(PagosAcepta, ARefusedPendingCodeDoesNotAcceptWithoutThePayment)
{
    // The amount box is filled as well, so this also shows that an amount is not taken without a
    // valid code. Unlike the presses without any payment, a refused code leaves pAcepto false.
    e->TxtAux1.Text = QStringLiteral("99");
    e->TxtAux2.Text = QStringLiteral("100");
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Tipo de Movimiento Incorrecto!!!")), OK);
    tecla(113);
    EXPECT_EQ(ocultaciones, 0);
    EXPECT_FALSE(pantalla.pAcepto.interno());
    EXPECT_EQ(e->TxtAux2.Text, QStringLiteral("100")) << "what was typed stays";
    EXPECT_FALSE(e->mAceptando);
}

TEST_F(PagosAcepta, EscapeTouchesNeitherRowsNorFields)
{
    fila(1, QStringLiteral("   1"), QStringLiteral("100"));
    e->TxtAux1.Text = QStringLiteral("2");
    e->Texto(QStringLiteral("PorcentDescuento")) = QStringLiteral("5");
    // Both results are set to true beforehand, so the checks below prove that Escape (key 27)
    // clears them instead of finding them false from the start.
    pantalla.pAcepto.interno() = true;
    pantalla.pImprimirRecibo.interno() = true;
    tecla(27);
    EXPECT_EQ(ocultaciones, 1);
    EXPECT_FALSE(pantalla.pAcepto.interno());
    EXPECT_FALSE(pantalla.pImprimirRecibo.interno());
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   1"));
    EXPECT_EQ(celda(1, colp::Importe), QStringLiteral("100"));
    EXPECT_EQ(e->TxtAux1.Text, QStringLiteral("2"));
    EXPECT_EQ(e->Texto(QStringLiteral("PorcentDescuento")), QStringLiteral("5"));
}

TEST_F(PagosAcepta, ATaxedNetWithoutRatesIsRefusedExceptInCondition5Or7)
{
    // A net of 100 with every rate at zero is refused under condition 1 but passes under 5 and 7.
    // A net of zero needs no rate, and a single rate other than zero, here 21, is enough.
    struct Caso {
        const char* neto;
        const char* alicuota;
        int condicion;
        bool valido;
    } casos[] = {{"100", "0", 1, false}, {"100", "0", 5, true}, {"100", "0", 7, true},
                 {"0", "0", 1, true},    {"100", "21", 1, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.neto) + "/" + c.alicuota + "/" + std::to_string(c.condicion));
        e->Texto(QStringLiteral("NetoGravado")) = QString::fromLatin1(c.neto);
        e->Texto(QStringLiteral("AlicIva")) = QString::fromLatin1(c.alicuota);
        // The other three rates are held at zero so that AlicIva alone decides each case.
        for (const char* otra : {"AlicIVARec", "AlicIVA2", "AlicIVA3"})
            e->Texto(QString::fromLatin1(otra)) = QStringLiteral("0");
        sesion->configuracion().gCondIvaEmpresa = std::int16_t(c.condicion);
        EXPECT_EQ(pagos::ValidaAlicuotasIva(*e), c.valido);
    }
    // NetoGravado still holds 100 from the last case, so putting this rate back to zero is enough
    // to bring on the refusal. Changing the order of the cases above would change this setup.
    e->Texto(QStringLiteral("AlicIva")) = QStringLiteral("0");
    sesion->configuracion().gCondIvaEmpresa = 1;
    fila(1, QStringLiteral("   1"), QStringLiteral("100"));
    dialogos().expectMsgBox(pagos::MensajeNetoSinAlicuotas, OK, QStringLiteral("Aviso al Usuario"),
                            comuntest::mb::Information);
    tecla(113);
    EXPECT_EQ(ocultaciones, 0);
    EXPECT_FALSE(e->mAceptando) << "a refused acceptance leaves later edits their recalculation";
}

TEST_F(PagosAcepta, F2OnTheTotalsTabWithPaymentsKeepsRetentionsAndReceipt)
{
    // 90 in cash and a retention of 10 cover the debits of 100, so the first F2 is not held back
    // for lack of payment but because the totals tab is showing. That press still counts in
    // mIntentosSinPago.
    fila(1, QStringLiteral("   1"), QStringLiteral("90"), QStringLiteral("EF"));
    fila(2, QStringLiteral("   4"), QStringLiteral("10"), QStringLiteral("RI"));
    e->ChkImprimeCobranza = true;
    e->TabActual = 0;
    tecla(113);
    EXPECT_EQ(cajones, 0);
    EXPECT_EQ(ocultaciones, 0);
    EXPECT_EQ(e->TabActual, 1);
    EXPECT_EQ(e->mIntentosSinPago, 1);
    EXPECT_TRUE(pantalla.pImprimirRecibo.interno()) << "the receipt choice stays with the payments";
    // Now on the payments tab, the same key accepts, opens the drawer once and hides the window.
    tecla(113);
    EXPECT_EQ(cajones, 1);
    EXPECT_EQ(ocultaciones, 1);
    EXPECT_TRUE(pantalla.pCargoMediosDePago.interno());
    EXPECT_TRUE(pantalla.pImprimirRecibo.interno());
}

TEST_F(PagosAcepta, ADuplicatePaymentRefusesTheAcceptance)
{
    // Two rows with the same code and the same amount count as a duplicate.
    fila(1, QStringLiteral("   1"), QStringLiteral("100"));
    fila(2, QStringLiteral("   1"), QStringLiteral("100"));
    dialogos().expectMsgBox(pagos::MensajeDuplicados, OK);
    tecla(113);
    EXPECT_EQ(ocultaciones, 0);
    EXPECT_FALSE(pantalla.pAcepto.interno());
    EXPECT_FALSE(e->mAceptando);
}

TEST_F(PagosAcepta, ShiftEnterSwitchesTabAndIsConsumed)
{
    int k = 13;
    // The last argument is the shift state, where 1 means Shift. The key code is passed by
    // reference and set to 0 once handled, so it has to be set to 13 again before each call.
    pagos::Form_KeyDown(*e, ep, k, 1);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(e->TabActual, 0);
    k = 13;
    pagos::Form_KeyDown(*e, ep, k, 0);
    EXPECT_EQ(k, 13) << "Enter alone is passed on";
    EXPECT_EQ(e->TabActual, 0);
    // With the payments tab hidden there is nowhere to switch to, and the form stays on tab 0.
    e->Tab1Visible = false;
    k = 13;
    pagos::Form_KeyDown(*e, ep, k, 1);
    EXPECT_EQ(e->TabActual, 0);
}

TEST_F(PagosAcepta, TheAcceptanceValidatesTheChequeCellsAgainSuchAsTheBank)
{
    // A cheque row that reached the grid without its bank: the acceptance reads
    // every cheque cell again (bank included, not only number and date) and stops.
    ModMediosDePago::InstalaCasosCheque(*e);
    fila(1, QStringLiteral("   3"), QStringLiteral("100"), QStringLiteral("CH"));
    dialogos().expectMsgBox(QStringLiteral("Codigo de Banco: Se requiere un valor"), OK);
    tecla(113);
    EXPECT_EQ(ocultaciones, 0);
    EXPECT_EQ(cajones, 0);
    EXPECT_FALSE(e->mAceptando);
}

} // namespace
} // namespace pagostest
