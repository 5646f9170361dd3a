// The cheque and bank cells of the payment grid as the validator checks them.

#include "cheques_fixture.h"

using namespace chequestest;

namespace {

using Cheques = ChequesFixture;

// The accepted values are 24 times 1 to 7. Zero, -48 and 192 are multiples of 24 too, so they
// check the limits of the range, while 36 checks the multiple itself. Text that is not a number
// gets a different message from a number that is not allowed.
TEST_F(Cheques, TheClearingOnlyAcceptsMultiplesOf24UpTo168)
{
    fila(1, QStringLiteral("3"), QStringLiteral("12"));
    const struct {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"48", ""},
        {"24", ""},
        {"168", ""},
        {"36", "Campo Clearing: Valor incorrecto"},
        // The whole value counts, not the digits before the separator.
        {"48,5", "Campo Clearing: Valor incorrecto"},
        {"48.5", "Campo Clearing: Valor incorrecto"},
        {"192", "Campo Clearing: Valor incorrecto"},
        {"0", "Campo Clearing: Valor incorrecto"},
        {"-48", "Campo Clearing: Valor incorrecto"},
        {"48hs", "Campo Clearing: Se requiere un valor numerico"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(valida("MP_CLEARING", QString::fromLatin1(c.texto)), QString::fromLatin1(c.mensaje)) << c.texto;
}

// The default depends on the bank of the current row, which fila has just set. The field name is
// given once in lower case, since case must not matter.
TEST_F(Cheques, AnEmptyClearingWithABankBecomes48AndWithoutABankStaysEmpty)
{
    fila(1, QStringLiteral("3"), QStringLiteral("12"));
    EXPECT_EQ(valida("mp_clearing", QString()), QString());
    EXPECT_EQ(celda(1, col::Clearing), QStringLiteral("48"));

    // A text of blanks counts as empty. With no bank in the row the check still passes, but it
    // must not write the 48.
    fila(2, QStringLiteral("3"));
    EXPECT_EQ(valida("MP_CLEARING", QStringLiteral("  ")), QString());
    EXPECT_EQ(celda(2, col::Clearing), QString());
}

TEST_F(Cheques, ACashRowPassesWithoutChequeDataAndAChequeRowRequiresThem)
{
    // Code 1 is the fixture's cash account and code 3 its third-party cheque account; the code in
    // the row decides whether the same empty cells are accepted.
    fila(1, QStringLiteral("1"));
    for (const char* campo : {"MP_COMPROBANTE", "MP_BANCO", "MP_VENCIMIENTO", "MP_SERIE"})
        EXPECT_EQ(valida(campo, QString()), QString()) << campo;

    fila(1, QStringLiteral("3"));
    EXPECT_EQ(valida("MP_COMPROBANTE", QString()), QStringLiteral("Numero Comprobante: Se requiere un valor"));
    EXPECT_EQ(valida("MP_BANCO", QString()), QStringLiteral("Codigo de Banco: Se requiere un valor"));
    EXPECT_EQ(valida("MP_VENCIMIENTO", QString()), QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
    // The series may stay empty even on a cheque row.
    EXPECT_EQ(valida("MP_SERIE", QString()), QString());
}

TEST_F(Cheques, TheNumberMustBeNumericAndTheDateAnyDate)
{
    fila(1, QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("12"));
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("12A")),
              QStringLiteral("Numero Comprobante: Se requiere un valor numerico"));
    // Well formed but not in the calendar, so checking only the pattern of the text would let it
    // through.
    EXPECT_EQ(valida("MP_VENCIMIENTO", QStringLiteral("31/02/2027")),
              QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
    EXPECT_EQ(valida("MP_VENCIMIENTO", QStringLiteral("mañana")), QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
    // A date before the voucher's passes like any other.
    EXPECT_EQ(valida("MP_VENCIMIENTO", QStringLiteral("01/01/2020")), QString());
}

TEST_F(Cheques, TheBankIsLookedUpByItsCodeAndItsNameGoesToTheRow)
{
    fila(1, QStringLiteral("3"));
    EXPECT_EQ(valida("MP_BANCO", QStringLiteral("12")), QString());
    EXPECT_EQ(celda(1, col::Banco), QStringLiteral("BANCO DOCE"));
    EXPECT_EQ(valida("MP_BANCO", QStringLiteral("99")), QStringLiteral("Codigo de Banco Inexistente!!1"));
    // The failed look-up must also clear the name left by the previous one; otherwise the row
    // would show BANCO DOCE beside a code that does not exist.
    EXPECT_EQ(celda(1, col::Banco), QString());
}

// Both numbers would fail for a supplier: 999 lies outside the chequebook's range of 100 to 150,
// and 99-1 is not in the portfolio. The flag is set explicitly because it alone selects the
// stricter checks.
TEST_F(Cheques, InASaleAnyNumberPassesWithoutLookingAtChequebooksOrThePortfolio)
{
    pantalla.pEsProveedores.interno() = false;
    fila(1, QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("A"));
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("999")), QString());
    fila(2, QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("99"));
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("1")), QString());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Cheques, AnOwnChequeForASupplierMustComeFromAChequebookAndNotBeSigned)
{
    pantalla.pEsProveedores.interno() = true;
    fila(1, QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("A"));

    // Outside every range: the chequebook list first, then the case's message.
    dialogos().expectMsgBox(contains(QStringLiteral("100")), mr::OK);
    // 151 is one past the last cheque of the chequebook. The operator sees the message box, and
    // the validator still gets its own text back.
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("151")),
              QStringLiteral("El Numero informado no es valido, verifique el control de Chequeras"));

    // 120 is inside the range but already recorded as A-120. That entry is on the deferred account
    // 11200007 while the row's code 8 belongs to 11100007, so the search must not stop at the
    // row's own account.
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("120")),
              QStringLiteral("El Numero de Cheque ya se encuentra registrado"));
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("121")), QString());
}

TEST_F(Cheques, TheSameOwnChequeInTwoRowsIsRefusedOnTheSecond)
{
    pantalla.pEsProveedores.interno() = true;
    // The number is written straight into the cell, without validation, to stand for a row entered
    // earlier. The check on row 2 has to compare bank, series and number with the other rows.
    fila(1, QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("A"), QStringLiteral("121"));
    fila(2, QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("A"));
    // AgregaCheque shows this same text in a box and goes on to replace the earlier row; here it
    // comes back as the failure, and the number is refused.
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("121")),
              QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila 1"));
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("122")), QString());
}

TEST_F(Cheques, AThirdPartyChequeForASupplierMustBeInThePortfolioAndFillsTheRow)
{
    pantalla.pEsProveedores.interno() = true;
    fila(1, QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("12"));
    // The row's series and the typed number are joined for the search: 12 and 111 make 12-111,
    // which is not in the portfolio. A failed search must leave the amount empty.
    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("111")), QStringLiteral("El Cheque Informado es Inexistente!!"));
    EXPECT_EQ(celda(1, col::Importe), QString());

    EXPECT_EQ(valida("MP_COMPROBANTE", QStringLiteral("345678")), QString());
    // fila left this cell empty and valida passes the number only as text, so the check itself
    // wrote it, without the series.
    EXPECT_EQ(celda(1, col::Numero), QStringLiteral("345678"));
    EXPECT_EQ(celda(1, col::Banco), QStringLiteral("BANCO DOCE"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(celda(1, col::Importe)), platform::Currency::fromInt(299));
}

// Bank 7 has the account 11100007: the title 1110 followed by the bank in four digits. Bank 48 is
// in the bank table but has no 11100048, so it is refused with a message other than the one for an
// unknown bank.
TEST_F(Cheques, TheBankOfAnOwnChequeForASupplierMustHaveALedgerAccount)
{
    pantalla.pEsProveedores.interno() = true;
    fila(1, QStringLiteral("8"));
    EXPECT_EQ(valida("MP_BANCO", QStringLiteral("7")), QString());
    EXPECT_EQ(valida("MP_BANCO", QStringLiteral("48")), QStringLiteral("El Banco Informado no es correcto!!"));
    // A third party's cheque names any existing bank.
    fila(2, QStringLiteral("3"));
    EXPECT_EQ(valida("MP_BANCO", QStringLiteral("48")), QString());
}

TEST_F(Cheques, TheInstalledCasesLeaveTheMessageInTheScreensState)
{
    EXPECT_TRUE(ModMediosDePago::EsCampoCheque(QStringLiteral("mp_banco")));
    EXPECT_FALSE(ModMediosDePago::EsCampoCheque(QStringLiteral("MP_IMPORTE")));
    fila(1, QStringLiteral("3"));
    e->mErrorCampo = false;
    // Calls the case through the table that InstalaCasosCheque filled in the fixture, the way the
    // screen reaches it, so the outcome is read from the shared state and not from a returned
    // result.
    e->casosPago.MP_CLEARING(*e, e->txtEdit2, QStringLiteral("36"));
    EXPECT_TRUE(e->mErrorCampo);
    EXPECT_EQ(e->mMensaje, QStringLiteral("Campo Clearing: Valor incorrecto"));
    // Flag and message still hold the failure of 36. Both are reset so that what is read after 72
    // belongs to that call alone.
    e->mErrorCampo = false;
    e->mMensaje.clear();
    e->casosPago.MP_CLEARING(*e, e->txtEdit2, QStringLiteral("72"));
    EXPECT_FALSE(e->mErrorCampo);
    EXPECT_EQ(e->mMensaje, QString());
}

} // namespace
