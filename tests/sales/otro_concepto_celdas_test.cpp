// The cells of an other-concept line: description and account, amount without
// and with VAT.

#include "celda_fixture.h"

using namespace celdatest;
namespace O = ColOtros;

namespace {

// Confirms texts in the cells of the other-concept grid and checks what the line and the voucher's
// total hold afterwards. Each test hands confirma the grid, the row, the field and the text; the
// validation refuses the text or fills in the net, the amount with VAT, the account or the
// description, and recalculates LblTotal when an amount changes. Lines stay in the grid between
// the calls of a test, so several steps first set up a good line and then check what a second
// entry does to it.
class OtrosConceptos : public Celdas {
protected:
    platform::FlexGridModel& g() { return cv.MSFlexGrid3; }
    QString celda(int fila, int col) { return g().TextMatrix(fila, col); }
};

// Under letter B the typed amount includes VAT, so the net is worked back from it: 121 / 1.21 =
// 100.
TEST_F(OtrosConceptos, AnAmountWithVatUnderLetterBStoresTheNetAndRefreshesTheTotal)
{
    cliente(QStringLiteral("5"));
    g().setTextMatrix(1, O::Detalle, QStringLiteral("Flete"));
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporte"), QStringLiteral("121")));
    EXPECT_EQ(importe(celda(1, O::ImporteSinIva)), M(100));
    EXPECT_EQ(importe(celda(1, O::Importe)), M(121));
    EXPECT_EQ(importe(cv.pantalla.LblTotal), M(121));
}

// With the exemption on no VAT is added: 100 stays 100 where the next test gets 121.
TEST_F(OtrosConceptos, WithOtherConceptsExemptTheAmountIsTheNet)
{
    cv.pantalla.ChkOtrosExentos = true;
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporteSinIva"), QStringLiteral("100")));
    EXPECT_EQ(importe(celda(1, O::Importe)), M(100));
    EXPECT_EQ(importe(cv.pantalla.LblTotal), M(100));
}

TEST_F(OtrosConceptos, AnAcceptedAmountWithoutVatRefreshesTheTotal)
{
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporteSinIva"), QStringLiteral("100")));
    EXPECT_EQ(importe(celda(1, O::Importe)), M(121));
    EXPECT_EQ(importe(cv.pantalla.LblTotal), M(121));
    // The second line is worth 200 x 1.21 = 242, and the total has to add up both lines: 121 + 242
    // = 363.
    ASSERT_TRUE(confirma(3, 2, QStringLiteral("OCImporteSinIva"), QStringLiteral("200")));
    EXPECT_EQ(importe(cv.pantalla.LblTotal), importe(QStringLiteral("363")));
}

TEST_F(OtrosConceptos, AnAmountWithoutADescriptionPutsThreeDots)
{
    // Val reads "0,5" as 0: the placeholder follows the plain number only.
    const std::vector<std::pair<const char*, const char*>> casos{{"0", ""}, {"0,5", ""}, {"10", "..."}};
    for (const auto& [texto, detalle] : casos) {
        SCOPED_TRACE(texto);
        // Emptied on each round, so the dots can only come from the amount being confirmed.
        g().setTextMatrix(1, O::Detalle, QString());
        ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporteSinIva"), QString::fromLatin1(texto)));
        EXPECT_EQ(celda(1, O::Detalle), QString::fromLatin1(detalle));
    }
    // The dots fill a gap only; a description already there is kept.
    g().setTextMatrix(1, O::Detalle, QStringLiteral("Flete"));
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporteSinIva"), QStringLiteral("10")));
    EXPECT_EQ(celda(1, O::Detalle), QStringLiteral("Flete"));
}

TEST_F(OtrosConceptos, AmountsThatAreNotNumbersAreRefusedWithoutTouchingTheLine)
{
    // A good line comes first, so that a refused entry that overwrote or cleared it would be
    // noticed.
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporteSinIva"), QStringLiteral("100")));
    for (const char* df : {"OCImporteSinIva", "OCImporte"}) {
        SCOPED_TRACE(df);
        // Each refusal uses up one expected message, so it is announced again for each field;
        // verify at the end catches one that never appeared.
        espera(QStringLiteral("Debe ingresar un valor numerico"));
        EXPECT_FALSE(confirma(3, 1, QString::fromLatin1(df), QStringLiteral("diez")));
        EXPECT_EQ(importe(celda(1, O::ImporteSinIva)), M(100));
        EXPECT_EQ(importe(celda(1, O::Importe)), M(121));
    }
    dialogos().verify();
}

TEST_F(OtrosConceptos, ALookedUpDescriptionBringsTheAccount)
{
    // The lookup returns code and description in one text, the code enclosed between two marks of
    // two characters 255 each. The account is what lies between the marks, and the description
    // cell gets the code, two blanks and the text.
    const QString marca(2, QChar(255));
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCDescripcion"), marca + QStringLiteral("41105") + marca
                                                                   + QStringLiteral("Fletes"),
                         QStringLiteral("MA_CUENTAS/SOLOIMPUTABLES")));
    EXPECT_EQ(celda(1, O::Cuenta), QStringLiteral("41105"));
    EXPECT_EQ(celda(1, O::Detalle), QStringLiteral("41105  Fletes"));
    EXPECT_EQ(cv.txtEdit3.Text, QStringLiteral("41105  Fletes"));
}

// Without a mark there is no account to take out, so the cells stay empty and the text remains in
// the edit box alone.
TEST_F(OtrosConceptos, ATypedDescriptionIsLeftForTheEditor)
{
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCDescripcion"), QStringLiteral("Embalaje")));
    EXPECT_EQ(celda(1, O::Detalle), QString());
    EXPECT_EQ(celda(1, O::Cuenta), QString());
    EXPECT_EQ(cv.txtEdit3.Text, QStringLiteral("Embalaje"));
}

// With the closing mark missing there is no telling where the code ends: the opening mark is
// removed and the rest is kept whole as the description.
TEST_F(OtrosConceptos, ALookedUpDescriptionWithoutASecondMarkInventsNoAccount)
{
    const QString marca(2, QChar(255));
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCDescripcion"), marca + QStringLiteral("41105 Fletes")));
    EXPECT_EQ(celda(1, O::Cuenta), QString());
    EXPECT_EQ(celda(1, O::Detalle), QStringLiteral("41105 Fletes"));
}

TEST_F(OtrosConceptos, ClearingTheDescriptionEmptiesTheLineAndTheTotal)
{
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporteSinIva"), QStringLiteral("100")));
    // Account and rate are filled in as well, so the loop below proves that the whole line is
    // emptied and not just its amounts.
    g().setTextMatrix(1, O::Cuenta, QStringLiteral("41105"));
    g().setTextMatrix(1, O::TasaIva, QStringLiteral("-1"));
    g().setTextMatrix(1, O::Detalle, QString());
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCDescripcion"), QString()));
    for (int col = 1; col < O::Columnas; ++col)
        EXPECT_EQ(celda(1, col), QString()) << col;
    EXPECT_EQ(importe(cv.pantalla.LblTotal), M(0));
}

// During revalidation the amount with VAT is accepted without being stored: the call returns true,
// yet 999 must not replace the 100 and 121 already worked out.
TEST_F(OtrosConceptos, AnAmountWithVatInTheRevalidationIsNotTaken)
{
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporteSinIva"), QStringLiteral("100")));
    cv.mValidacionMasiva = true;
    ASSERT_TRUE(confirma(3, 1, QStringLiteral("OCImporte"), QStringLiteral("999")));
    cv.mValidacionMasiva = false;
    EXPECT_EQ(importe(celda(1, O::ImporteSinIva)), M(100));
    EXPECT_EQ(importe(celda(1, O::Importe)), M(121));
}

} // namespace
