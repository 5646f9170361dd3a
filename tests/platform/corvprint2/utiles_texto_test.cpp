/*
 * Checks the text helpers of Utiles: aligning codes, reading amounts and whole numbers, replacing
 * nulls, removing and replacing text, splitting paths, padding and counting words. Most tests run
 * a table of inputs through one method and print the failing input. The methods keep nothing
 * between calls, so a single constant object serves the whole file. Numbers out of range are
 * expected to raise error 6, while text that is no number gives zero.
 */
#include "platform/basic/error.h"
#include "platform/corvprint2/utiles.h"
#include "support/vb_error_of.h"

#include <gtest/gtest.h>

using CorvPrint2::Utiles;
using platform::Currency;
using platform::Variant;

namespace {

// At namespace scope, so the lambdas given to vbErrorOf can use it without a capture.
const Utiles util;

} // namespace

TEST(FormatoCodigo, RightAlignsDigitCodesAndLeavesEverythingElseAlone)
{
    // For a code made of digits, the outer blanks go first and the padding comes after: "  12 "
    // becomes "12" and then "  12" at width 4. Signs, points and letters make it something other
    // than a digit code, and then even its blanks stay.
    const struct { QString code; int width; QString expected; } cases[] = {
        {"1", 4, "   1"},
        {"  12 ", 4, "  12"},
        {"0001", 4, "0001"},                       // as long as the width: untouched
        {"00000123", 4, "00000123"},               // longer: never cut
        {" 00000123 ", 4, "00000123"},
        {"'RM'", 4, "'RM'"},
        {"FC", 4, "FC"},
        {" FC ", 4, " FC "},                       // not a number: exactly as given
        {"-1", 4, "-1"},
        {"1.5", 4, "1.5"},
        {"", 4, ""},
        {"   ", 4, "   "},
        {"123", 15, "            123"},
        {"ART-001", 15, "ART-001"},
        {"7", 2, " 7"},
    };
    for (const auto& c : cases) {
        const QString once = util.FormatoCodigo(c.code, c.width);
        EXPECT_EQ(once, c.expected) << '"' << c.code.toStdString() << "\" width " << c.width;
        // A code that is already aligned may pass through again, so a second call must not change
        // it.
        EXPECT_EQ(util.FormatoCodigo(once, c.width), once) << "not idempotent for \"" << c.code.toStdString() << '"';
    }
    // The width is 4 when left out.
    EXPECT_EQ(util.FormatoCodigo(QStringLiteral("5")), QStringLiteral("   5"));
}

TEST(ValorMoneda, ReadsBothSeparatorsAndGivesZeroForNonNumbers)
{
    // raw() counts ten-thousandths, so "12" is 120000. When both separators appear, the last one
    // marks the decimals: "1.234,56" and "1,234.56" are the same amount. A fifth decimal is
    // rounded half to even: 0.00005 is half a unit and goes to 0, 0.00015 is one and a half and
    // goes to 2.
    const struct { QString text; std::int64_t raw; } cases[] = {
        {"", 0},          {"   ", 0},           {"abc", 0},         {"1.2.3,4,5", 0},
        {"12", 120000},   {" 12 ", 120000},     {"1.234,56", 12345600}, {"1,234.56", 12345600},
        {"10,5", 105000}, {"-3.25", -32500},    {"0.00005", 0},     {"0.00015", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util.ValorMoneda(c.text).raw(), c.raw) << '"' << c.text.toStdString() << '"';
    // This is a number, so it does not fall back to zero; it is too large for a 64-bit amount and
    // raises overflow.
    EXPECT_EQ(testsupport::vbErrorOf([] { util.ValorMoneda(QStringLiteral("99999999999999999999")); }), 6);
}

TEST(ValorLargo, RoundsHalfToEvenAndRaisesOverflowBeyond32Bits)
{
    // Halves go to the even neighbour: 2,5 gives 2, 3.5 gives 4 and -2.5 gives -2. Other fractions
    // go to the nearest, so 1.234,56 gives 1235.
    const struct { QString text; std::int32_t value; } cases[] = {
        {"", 0},      {"x", 0},     {"2,5", 2},   {"3.5", 4},  {"-2.5", -2},
        {"1.234,56", 1235},        {"2147483647", 2147483647}, {"-2147483648", -2147483648},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util.ValorLargo(c.text), c.value) << '"' << c.text.toStdString() << '"';
    EXPECT_EQ(testsupport::vbErrorOf([] { util.ValorLargo(QStringLiteral("2147483648")); }), 6);
    // The range applies to the rounded value: the half goes up to the even 2147483648, one more
    // than 32 bits can hold.
    EXPECT_EQ(testsupport::vbErrorOf([] { util.ValorLargo(QStringLiteral("2147483647.5")); }), 6);
}

TEST(SinNulo, NullAndEmptyBecomeEmptyTextOtherValuesStay)
{
    EXPECT_EQ(util.SinNulo(Variant::null()), Variant(QString()));
    EXPECT_EQ(util.SinNulo(Variant()), Variant(QString()));
    // Values that are neither null nor empty keep their type; the number is not turned into text.
    EXPECT_EQ(util.SinNulo(Variant(42)), Variant(42));
    EXPECT_EQ(util.SinNulo(Variant(QDate(2024, 2, 29))), Variant(QDate(2024, 2, 29)));
    EXPECT_EQ(util.SinNuloTexto(Variant::null()), QString());
    EXPECT_EQ(util.SinNuloTexto(Variant(QStringLiteral("abc"))), QStringLiteral("abc"));
}

TEST(QuitarCaracteresYReemplazar, RemoveAndReplaceEveryOccurrenceWithExactCase)
{
    // Each argument after the first is one whole text to remove, so here CR and LF go as a pair.
    EXPECT_EQ(util.QuitarCaracteres(QStringLiteral("a\r\nb\r\n"), QStringLiteral("\r\n")), QStringLiteral("ab"));
    // Given separately, CR and LF are also removed where they stand alone.
    EXPECT_EQ(util.QuitarCaracteres(QStringLiteral("a\rb\nc\r\n"), QStringLiteral("\r"), QStringLiteral("\n")),
              QStringLiteral("abc"));
    EXPECT_EQ(util.QuitarCaracteres(QStringLiteral("'x,\"y\"'"), QStringLiteral("'"), QStringLiteral(","),
                                    QStringLiteral("\"")),
              QStringLiteral("xy"));
    // In order: removing "b" first joins "a" and "c" into a new "ac".
    EXPECT_EQ(util.QuitarCaracteres(QStringLiteral("abc"), QStringLiteral("b"), QStringLiteral("ac")), QString());
    EXPECT_EQ(util.QuitarCaracteres(QStringLiteral("Aa"), QStringLiteral("a")), QStringLiteral("A"));

    EXPECT_EQ(util.Reemplazar(QStringLiteral("V_MA_X v_ma_x V_MA_X"), QStringLiteral("V_MA_"), QStringLiteral("T.")),
              QStringLiteral("T.X v_ma_x T.X"));
    // An empty text to look for changes nothing.
    EXPECT_EQ(util.Reemplazar(QStringLiteral("abc"), QString(), QStringLiteral("z")), QStringLiteral("abc"));
}

TEST(AgregarBarra, AddsOneSeparatorOnlyWhenMissing)
{
    // An empty path stays empty, since adding a separator would turn it into the root folder. A
    // final backslash counts as a separator, so Windows paths do not get a second one.
    const struct { QString in; QString out; } cases[] = {
        {"", ""}, {"/srv/pdv", "/srv/pdv/"}, {"/srv/pdv/", "/srv/pdv/"}, {"C:\\PDV\\", "C:\\PDV\\"}, {"rel", "rel/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util.AgregarBarra(c.in), c.out) << c.in.toStdString();
}

TEST(SepararRuta, FolderNameExtensionAndFileOfAPath)
{
    // The folder runs up to and including the last separator of either kind. The extension begins
    // after the last point of what follows: "a.b.png" gives "a.b" and "png", while the point in
    // "dir.x/foto" belongs to the folder and is ignored.
    const struct { QString in, carpeta, nombre, extension, archivo; } cases[] = {
        {"C:\\FOTOS\\101.jpg", "C:\\FOTOS\\", "101", "jpg", "101.jpg"},
        {"/srv/fotos/a.b.png", "/srv/fotos/", "a.b", "png", "a.b.png"},
        {"foto", "", "foto", "", "foto"},
        {"dir.x/foto", "dir.x/", "foto", "", "foto"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a part that SepararRuta failed to fill could not pass with
        // the previous case's value.
        QString carpeta, nombre, extension, archivo;
        util.SepararRuta(c.in, carpeta, nombre, extension, archivo);
        EXPECT_EQ(carpeta, c.carpeta) << c.in.toStdString();
        EXPECT_EQ(nombre, c.nombre) << c.in.toStdString();
        EXPECT_EQ(extension, c.extension) << c.in.toStdString();
        EXPECT_EQ(archivo, c.archivo) << c.in.toStdString();
    }
}

TEST(CompletarDerecha, GivesExactlyTheWidth)
{
    EXPECT_EQ(util.CompletarDerecha(QStringLiteral("ab"), 5), QStringLiteral("ab   "));
    // Longer text loses its end, so that columns of fixed width stay in line.
    EXPECT_EQ(util.CompletarDerecha(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(util.CompletarDerecha(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(util.CompletarDerecha(QString(), 3), QStringLiteral("   "));
    EXPECT_EQ(util.CompletarDerecha(QStringLiteral("x"), 0), QString());
}

TEST(CompletarIzquierda, RightAlignsAndKeepsAWiderTextWhole)
{
    EXPECT_EQ(util.CompletarIzquierda(QStringLiteral("12,50"), 8), QStringLiteral("   12,50"));
    // Unlike CompletarDerecha, this one never cuts: the seven characters stay whole at width 4,
    // because a shortened amount would read as a different one.
    EXPECT_EQ(util.CompletarIzquierda(QStringLiteral("1234,50"), 4), QStringLiteral("1234,50"));
    EXPECT_EQ(util.CompletarIzquierda(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(util.CompletarIzquierda(QString(), 2), QStringLiteral("  "));
}

TEST(CantidadPalabras, CountsWordsBetweenRunsOfBlanksTabsAndLineBreaks)
{
    // A run of mixed blanks, tabs and line breaks separates words once, and runs at either end add
    // none. The last text therefore has three words, although eight separator characters surround
    // them.
    const struct { QString text; int words; } cases[] = {
        {"", 0}, {"   ", 0}, {"uno", 1}, {"  uno  ", 1}, {"uno dos", 2}, {"uno \t\r\n dos\ttres\n", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util.CantidadPalabras(c.text), c.words) << '"' << c.text.toStdString() << '"';
}
