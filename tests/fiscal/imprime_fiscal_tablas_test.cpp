// The fixed tables of the fiscal print run: document kinds, IVA letters and
// codes, identity codes, the pieces a long description is cut into, the
// description width and the fixed-digit amounts.

#include "fiscal/lineas_fiscales.h"

#include <gtest/gtest.h>

namespace {

using Rt_PrnFiscal::PartirTexto;
using Rt_PrnFiscal::Piezas;

// Type and model are matched without regard to case, and a suffix such as -C or -R does not change
// the kind. NC is the one type here whose kind depends on the model: N on the TM-U220, M on the
// TM-300/TM-2000 and the TMU950. OT and PR give an empty kind.
TEST(ImprimeFiscalTablas, VoucherTypesBecomeTheirDocumentKinds)
{
    struct Caso { const char* tc; const char* modelo; const char* tipo; };
    const Caso casos[] = {
        {"FC", "", "F"},   {"fc-c", "", "F"}, {"FC-R", "", "F"},   {"ND", "", "D"},   {"TK", "", "G"},
        {"TKFC", "", "T"}, {"RM", "", "E"},   {"NC", "EPSON TM-U220 AF", "N"},
        {"nc", "epson tm-300 af+ / tm-2000af+   ", "M"}, {"NC", "EPSON TMU950 F", "M"},
        {"OT", "", ""},    {"PR", "", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Rt_PrnFiscal::TipoDocFiscalDe(QString::fromUtf8(c.tc), QString::fromUtf8(c.modelo)),
                  QString::fromUtf8(c.tipo))
            << c.tc << " " << c.modelo;
}

// The condition is trimmed before the lookup, so " 2 " behaves as "2", and an empty one behaves as
// "1". Different conditions may share a library code: "2" and "8" both give 3 while their letters
// differ, so the letter cannot be worked out from the code.
TEST(ImprimeFiscalTablas, IvaLettersOfSellerAndBuyerAndTheLibraryCodes)
{
    struct Caso { const char* cond; const char* emisor; const char* comprador; int codigo; };
    const Caso casos[] = {
        {"1", "I", "I", 1}, {"2", "R", "R", 3}, {"3", "F", "F", 5}, {"4", "E", "E", 6}, {"5", "M", "M", 4},
        {"6", "S", "S", 7}, {"7", "I", "I", 1}, {"8", "N", "N", 3}, {"", "I", "I", 1},   {" 2 ", "R", "R", 3},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Rt_PrnFiscal::LetraIvaEmisor(QString::fromUtf8(c.cond)), QString::fromUtf8(c.emisor)) << c.cond;
        const auto b = Rt_PrnFiscal::IvaCompradorDe(QString::fromUtf8(c.cond));
        EXPECT_EQ(b.letra, QString::fromUtf8(c.comprador)) << c.cond;
        EXPECT_EQ(b.codigo, c.codigo) << c.cond;
    }
}

TEST(ImprimeFiscalTablas, IdentityTypeCodesAreSetForEveryTypeWithZeroForUnlisted)
{
    // The flag selects the rule: with true, "80" gives 3. With false the type goes through the
    // table below, where "LC" matches in either case and an unlisted type such as "96" gives 0.
    EXPECT_EQ(Rt_PrnFiscal::CodigoTipoDocumento(true, QStringLiteral("80")), 3);
    struct Caso { const char* tipo; int codigo; };
    const Caso casos[] = {{"6", 1}, {"3", 2}, {"1", 3}, {"2", 4}, {"5", 5}, {"LC", 6}, {"lc", 6}, {"4", 7},
                          {"96", 0}, {"", 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(Rt_PrnFiscal::CodigoTipoDocumento(false, QString::fromUtf8(c.tipo)), c.codigo) << c.tipo;
}

TEST(ImprimeFiscalTablas, ALongTextIsCutIntoItsPiecesInOrderAtMostFour)
{
    const QString a = QString(20, u'A'), b = QString(20, u'B'), c = QString(20, u'C'), d = QString(20, u'D');
    struct Caso { QString texto; bool partir; Piezas esperado; };
    const Caso casos[] = {
        {a, true, {a, {}, {}, {}}},                                  // exactly the width: whole
        {a + u'x', false, {a, {}, {}, {}}},                          // one more, splitting off: cut
        {a + u'x', true, {a, QStringLiteral("x"), {}, {}}},          // one more: a second piece
        {a + b.left(5), true, {a, b.left(5), {}, {}}},               // 25 characters: two pieces
        {a + b + c.left(10), true, {a, b, c.left(10), {}}},          // 2,5 widths: three pieces, none lost
        {a + b + c + d.left(10), true, {a, b, c, d.left(10)}},       // 3,5 widths: four, in order
        {a + b + c + d + QStringLiteral("ZZ"), true, {a, b, c, d}},  // beyond four pieces is dropped
        {QString(), true, {QString(), {}, {}, {}}},
    };
    for (const Caso& k : casos) {
        // The width is 20 throughout. The 50 characters of a + b + c.left(10) come back as 20, 20
        // and 10, with the fourth piece empty. The pieces are compared one by one so a failure
        // shows which one is wrong.
        const Piezas p = PartirTexto(k.texto, 20, k.partir);
        EXPECT_EQ(p.Descripcion, k.esperado.Descripcion) << k.texto.toStdString();
        EXPECT_EQ(p.TextoExtra1, k.esperado.TextoExtra1) << k.texto.toStdString();
        EXPECT_EQ(p.TextoExtra2, k.esperado.TextoExtra2) << k.texto.toStdString();
        EXPECT_EQ(p.TextoExtra3, k.esperado.TextoExtra3) << k.texto.toStdString();
    }
}

TEST(ImprimeFiscalTablas, DescriptionWidthComesFromTheRecordExceptOnTm2000)
{
    struct Caso { const char* modelo; const char* ancho; int W; };
    // A stored width below 2, or an empty one, falls back to 20, while "2" is already taken as it
    // stands. "40 " shows that a trailing space is tolerated, and the last case that a TM-2000
    // uses 20 even with 40 stored.
    const Caso casos[] = {{"EPSON TM-U220 AF", "", 20},  {"EPSON TM-U220 AF", "0", 20},
                          {"EPSON TM-U220 AF", "1", 20}, {"EPSON TM-U220 AF", "2", 2},
                          {"EPSON TM-U220 AF", "40 ", 40}, {"epson tm-2000af+", "40", 20}};
    for (const Caso& c : casos) {
        ModGlobal::RegistroImpresoraFiscal r;
        r.Modelo = QString::fromUtf8(c.modelo);
        r.AnchoDescripcion = QString::fromUtf8(c.ancho);
        EXPECT_EQ(Rt_PrnFiscal::AnchoDescripcion(r), c.W) << c.modelo << " " << c.ancho;
    }
}

TEST(ImprimeFiscalTablas, AmountsGoAsFixedDigitsWithoutTheirSign)
{
    using platform::Currency;
    // The raw value carries four decimals, so 1234500 is 123,45. With 7 whole and 2 decimal digits
    // it becomes nine digits without a separator: 000012345. The negative amount below gives the
    // same text, so a caller must convey the sign some other way.
    EXPECT_EQ(Rt_PrnFiscal::Fijo(Currency::fromRaw(1234500), 7, 2), QStringLiteral("000012345"));
    EXPECT_EQ(Rt_PrnFiscal::Fijo(Currency::fromRaw(-1234500), 7, 2), QStringLiteral("000012345"));
    EXPECT_EQ(Rt_PrnFiscal::Fijo(Currency::fromRaw(123450), 7, 2), QStringLiteral("000001234"));   // 12,345 to even
    // 210000 is 21,00, and 2 + 2 digits give 2100, the form in which a rate is written.
    EXPECT_EQ(Rt_PrnFiscal::Fijo(Currency::fromRaw(210000), 2, 2), QStringLiteral("2100"));
    EXPECT_EQ(Rt_PrnFiscal::Fijo(Currency::fromRaw(40), 7, 2), QStringLiteral("000000000"));       // 0,004
}

} // namespace
