// The texts the fiscal printer takes: fixed-digit amounts, the code tables of
// the command layer and the cleaning of customer texts.

#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/error.h"

#include <gtest/gtest.h>

using namespace Rt_PrnFiscal;

namespace {

// Passes amounts, code names and customer texts to free functions of Rt_PrnFiscal and compares the
// exact string, number or error that comes back. The larger groups of inputs sit in local tables,
// and each failed check streams its input, so a broken row names itself. The amount and cleaning
// functions also rewrite the QString they are given, which is why some tests pass a variable and
// look at it afterwards. No session or device takes part and no state is shared, so the tests can
// run in any order.
TEST(FormateaImporteFiscal, PadsTheIntegerPartAndTheDecimals)
{
    struct Caso { const char* valor; int n; int m; const char* esperado; };
    // n is the count of integer digits and m of decimals, sent without a point: "1.5" with 7 and 2
    // gives 0000001 followed by 50. A comma also marks the decimals, and a point before it then
    // only groups thousands. Empty text counts as zero, minus zero is not negative, and leading
    // zeros do not use up digits, so "0099" fits in two.
    const Caso casos[] = {
        {"21.00", 2, 2, "2100"},   {"1.5", 7, 2, "000000150"}, {"3", 5, 3, "00003000"},
        {"0,25", 7, 2, "000000025"}, {"12", 4, 0, "0012"},    {" 7.1 ", 3, 1, "0071"},
        {"", 7, 2, "000000000"},   {"1.234,50", 7, 2, "000123450"}, {"-0", 3, 0, "000"},
        {"0099", 2, 0, "99"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormateaImporteFiscal(QString::fromUtf8(c.valor), c.n, c.m), QString::fromUtf8(c.esperado))
            << c.valor;
}

TEST(FormateaImporteFiscal, RoundsExtraDecimalsHalfToEven)
{
    struct Caso { const char* valor; int n; int m; const char* esperado; };
    // Only an exact tie goes to the even digit: 0.125 gives 12 and 0.135 gives 14, but 0.1251 is
    // past the tie and gives 13. The 9.995 row carries into a new integer digit that still fits,
    // 10.00 in two digits.
    const Caso casos[] = {
        {"0.125", 7, 2, "000000012"}, {"0.135", 7, 2, "000000014"}, {"0.1251", 7, 2, "000000013"},
        {"2.5", 2, 0, "02"},          {"3.5", 2, 0, "04"},          {"9.995", 2, 2, "1000"},
        {"1.999", 7, 2, "000000200"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormateaImporteFiscal(QString::fromUtf8(c.valor), c.n, c.m), QString::fromUtf8(c.esperado))
            << c.valor;
}

TEST(FormateaImporteFiscal, RefusesWhatItCannotSendInsteadOfCuttingIt)
{
    struct Caso { const char* valor; int n; int m; int error; };
    // A negative amount is refused only when it is not zero, since "-0" passes above. Two points
    // with no comma are not read as thousands, so "1.2.3" is no number.
    const Caso casos[] = {
        {"1234.567", 2, 2, platform::vberr::Overflow}, // the old rule printed 12,56
        {"99.995", 2, 2, platform::vberr::Overflow},   // rounding carries into a third digit
        {"-1.50", 7, 2, platform::vberr::InvalidCall},
        {"abc", 7, 2, platform::vberr::TypeMismatch},
        {"1.2.3", 7, 2, platform::vberr::TypeMismatch},
    };
    for (const Caso& c : casos) {
        try {
            FormateaImporteFiscal(QString::fromUtf8(c.valor), c.n, c.m);
            // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
            // remaining rows still run.
            ADD_FAILURE() << c.valor << " was accepted";
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), c.error) << c.valor;
            EXPECT_FALSE(e.Description().isEmpty());
        }
    }
}

TEST(FormateaImporteFiscal, LeavesTheValueTrimmedWithAPoint)
{
    QString v = QStringLiteral(" 0,25 ");
    // The call normalises its argument in place without padding it: v becomes "0.25", not the nine
    // digits of the returned text.
    FormateaImporteFiscal(v, 7, 2);
    EXPECT_EQ(v, QStringLiteral("0.25"));
    v = QStringLiteral("  3.5 ");
    FormateaImporteFiscal(v, 7, 2);
    EXPECT_EQ(v, QStringLiteral("3.5"));
}

TEST(CodigosFiscales, PaymentFormsVatRatesAndUnits)
{
    EXPECT_EQ(CodigoFormaPago(QStringLiteral("efectivo ")), 8);
    EXPECT_EQ(CodigoFormaPago(QStringLiteral("CHEQUES")), 3);
    EXPECT_EQ(CodigoFormaPago(QStringLiteral("Cuenta Corriente")), 6);
    EXPECT_EQ(CodigoFormaPago(QStringLiteral("Tarjeta")), 20);
    // Only the sign is fixed here: a discount gives a negative number, so it can't be mistaken for
    // a payment code.
    EXPECT_LT(CodigoFormaPago(QStringLiteral(" descuento")), 0);

    // Rates are four digits with two implied decimals, 2100 for 21.00. The zero rate has code 1,
    // which keeps it apart from the 0 returned for a rate without a code.
    EXPECT_EQ(CodigoIva(QStringLiteral("2100")), 5);
    EXPECT_EQ(CodigoIva(QStringLiteral(" 1050")), 4);
    EXPECT_EQ(CodigoIva(QStringLiteral("0000")), 1);
    EXPECT_EQ(CodigoIva(QStringLiteral("2700")), 6);
    // A rate without a code of the library's cannot be carried by it at all.
    EXPECT_EQ(CodigoIva(QStringLiteral("0500")), 0);
    EXPECT_FALSE(TasaEnBiblioteca(QStringLiteral("0500")));
    EXPECT_FALSE(TasaEnBiblioteca(QStringLiteral("0250")));
    for (const char* t : {"2700", "2100", "1050", "0000"}) {
        EXPECT_TRUE(TasaEnBiblioteca(QString::fromLatin1(t))) << t;
        // Goes from rate to code and back: "1050" gives 4, and 4 gives 1050. The number is padded
        // to four digits because the zero rate would otherwise come back as "0" and not match
        // "0000".
        EXPECT_EQ(QStringLiteral("%1").arg(TasaDeCodigoIva(CodigoIva(QString::fromLatin1(t))), 4, 10, QLatin1Char('0')),
                  QString::fromLatin1(t));
    }

    struct Caso { const char* unidad; int codigo; };
    // Several spellings share a code, in any case. An unknown or empty unit gives 0 rather than an
    // error.
    const Caso unidades[] = {{"Kgs", 1}, {"kilo", 1}, {"MTS", 2}, {"m2", 3}, {"M3", 4}, {"litros", 5}, {"UD", 7},
                             {"gramo", 14}, {"MM", 15}, {"MM3", 16}, {"KM", 17}, {"cms", 20}, {"CM3", 27},
                             {"BL", 62}, {"Horma", 63}, {"PAQ", 0}, {"", 0}};
    for (const Caso& c : unidades)
        EXPECT_EQ(CodigoUnidad(QString::fromUtf8(c.unidad)), c.codigo) << c.unidad;
}

TEST(CodigosFiscales, DocumentCodesByTypeAndLetter)
{
    struct Caso { const char* tipo; const char* letra; const char* codigo; };
    // A ticket has one code whatever its letter, and a credit note with X takes the code of B. An
    // empty string means the pair has no code, as for a ticket-invoice with letter C.
    const Caso casos[] = {
        {"TK", "B", "083"},   {"tk", "X", "083"},   {"TKFC", "A", "081"}, {"TKFC", "b", "082"},
        {"TKFC", "C", ""},    {"NC", "A", "112"},   {"NC", "B", "113"},   {"NC", "X", "113"},
        {"NC", "C", "114"},   {"ND", "A", "115"},   {"ND", "B", "116"},   {"ND", "C", "117"},
        {"FC", "A", ""},      {"RM", "R", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CodigoDocumento(QString::fromUtf8(c.tipo), QString::fromUtf8(c.letra)), QString::fromUtf8(c.codigo))
            << c.tipo << c.letra;
}

TEST(CodigosFiscales, LibraryAmountsGainTheirPoint)
{
    // The point goes before the last two digits and leading zeros stay. Texts of one or two digits
    // come back unchanged.
    EXPECT_EQ(ImporteBiblioteca(QStringLiteral("000000150")), QStringLiteral("0000001.50"));
    EXPECT_EQ(ImporteBiblioteca(QStringLiteral("15")), QStringLiteral("15"));
    EXPECT_EQ(ImporteBiblioteca(QStringLiteral("5")), QStringLiteral("5"));
}

TEST(LimpiaTextoFiscal, CapitalsPlainLettersAndOnlyCodes32To90)
{
    QString t = QStringLiteral("Peña & Cía.");
    // The accents must go before the filter on codes, or Ñ and Í would be dropped instead of
    // becoming N and I. The argument is left in capitals with its accents, so the two results
    // differ.
    EXPECT_EQ(LimpiaTextoFiscal(t), QStringLiteral("PENA & CIA."));
    EXPECT_EQ(t, QStringLiteral("PEÑA & CÍA."));
    QString u = QStringLiteral("calle 9 de julio #12 {b} ü~");
    EXPECT_EQ(LimpiaTextoFiscal(u), QStringLiteral("CALLE 9 DE JULIO #12 B U"));
}

} // namespace
