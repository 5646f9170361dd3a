// Pipe lists of lots, serials, variants and positions: splitting, counting,
// searching and rebuilding, and the round trip of the encoding.

#include "voucher/lotes_series.h"

#include "platform/basic/error.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using C = ClsCmnCptes;

// Checks the static functions of ClsCmnCptes that read and build lists such as |A|B|. Tables of
// cases cover well-formed lists and those without an opening or closing pipe, which the functions
// do not all treat alike. Positions count from 1 throughout, so a position found by
// Busca_Lotes_Series can be handed to ExtraeSerieLote. The last test builds lists with lista and
// runs them through splitting, counting, extraction and search together.
const QChar Ff = ListasSeriesLotes::SeparadorLoteSerie;

// Copies the vector that DescomponeSerieLote fills into a QStringList, so that a case can be
// compared with a braced list.
QStringList partes(const QString& lista)
{
    std::vector<QString> a;
    C::DescomponeSerieLote(lista, a);
    QStringList r;
    for (const QString& e : a)
        r << e;
    return r;
}

// The canonical list of the items, as the entry forms build it.
QString lista(const QStringList& items)
{
    // No items give an empty text and not "||", which would count as one empty item.
    return items.isEmpty() ? QString() : QStringLiteral("|") + items.join(QStringLiteral("|")) + QStringLiteral("|");
}

TEST(ListasSeriesLotes, SplittingGivesTrimmedItemsAndOneExtraEmptyElement)
{
    // The opening pipe is optional and an unclosed last item is kept, so A|B| and |A|B both give
    // A, B and the closing empty element. A single pipe holds no item, while two hold one empty
    // item.
    struct Caso { QString lista; QStringList esperado; };
    const Caso casos[] = {
        {"", {""}},
        {"|", {""}},
        {"||", {"", ""}},
        {"|A|B|", {"A", "B", ""}},
        {"A|B|", {"A", "B", ""}},
        {"|A|B", {"A", "B", ""}},
        {"A", {"A", ""}},
        {"|A||B|", {"A", "", "B", ""}},
        {"  | A |b |  ", {"A", "b", ""}},
        {"|-|-|", {"-", "-", ""}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(partes(k.lista), k.esperado) << k.lista.toStdString();
}

TEST(ListasSeriesLotes, ItemAtAPositionIsUntrimmedAndEmptyBeyondTheLastClosedItem)
{
    // An item counts here only once a pipe closes it: |A|B gives nothing at 2, although splitting
    // the same list yields B. A text without a pipe is still given at position 1. Zero and
    // negative positions give an empty text, not an error.
    struct Caso { QString lista; int pos; QString esperado; };
    const Caso casos[] = {
        {"|A|B|", 1, "A"},  {"|A|B|", 2, "B"},   {"|A|B|", 3, ""},       {"|A|B|", 0, ""},
        {"|A|B|", -1, ""},  {"|A|B", 2, ""},     {"A", 1, "A"},          {"", 1, ""},
        {"| A |B|", 1, " A "}, {"|A||B|", 2, ""}, {"|A||B|", 3, "B"},    {"|-|", 1, "-"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(C::ExtraeSerieLote(k.lista, k.pos), k.esperado) << k.lista.toStdString() << " @" << k.pos;
}

TEST(ListasSeriesLotes, CountsOfItemsSerialsAndLots)
{
    EXPECT_EQ(C::Cantidad_Series_Lotes(""), 0);
    EXPECT_EQ(C::Cantidad_Series_Lotes("|"), 0);
    EXPECT_EQ(C::Cantidad_Series_Lotes("||"), 1);
    // An empty item between two pipes is counted too.
    EXPECT_EQ(C::Cantidad_Series_Lotes("|A||B|"), 3);

    // With sinConsolidar false, repeats are counted once without regard to case, so |S1|s1|S2| is
    // 2 instead of 3. Serials take precedence: two serials and one lot give 2. Blank items are
    // left out.
    struct Caso { QString series; QString lotes; bool sinConsolidar; int esperado; };
    const Caso casos[] = {
        {"", "", false, 0},          {"", "", true, 0},
        {"|S1|s1|S2|", "", false, 2}, {"|S1|s1|S2|", "", true, 3},
        {"|S1|S2|", "|L1|", true, 2}, {"|S1|S2|", "|L1|", false, 2},
        {"", "|L1|L1|L2|", false, 2}, {"", "|L1|L1|L2|", true, 3},
        {"| |S1| |", "", false, 1},    {"|-|-|", "", false, 1},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(C::Cuenta_Series_Lotes(k.series, k.lotes, k.sinConsolidar), k.esperado)
            << k.series.toStdString() << " / " << k.lotes.toStdString() << " " << k.sinConsolidar;
}

TEST(ListasSeriesLotes, SearchGivesThePositionOrOneBeyondTheItems)
{
    // Case and outer blanks are ignored and the first of several equal items wins. A miss in |A|B|
    // gives 3, one past its 2 items, so a caller must compare with the count; lists without an
    // item give 0. Unlike the extraction, the search does find an unclosed last item.
    struct Caso { QString lista; QString item; int esperado; };
    const Caso casos[] = {
        {"|A|B|", "b", 2},  {"|A|B|", " A ", 1}, {"|A|B|", "C", 3}, {"|A|B|A|", "A", 1},
        {"", "A", 0},       {"A", "A", 0},       {"|", "A", 0},     {"|A|B", "B", 2},
        {"|A|B", "C", 3},   {"|-|", "-", 1},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(C::Busca_Lotes_Series(k.lista, k.item), k.esperado) << k.lista.toStdString() << " ? "
                                                                       << k.item.toStdString();
    // What the search does not find, the extraction gives as empty.
    EXPECT_EQ(C::ExtraeSerieLote("|A|B|", C::Busca_Lotes_Series("|A|B|", "C")), QString());
}

TEST(ListasSeriesLotes, LotOfTheFirstPositiveQuantityWithoutTheLotSerialSeparator)
{
    // The first quantity above zero picks the lot at the same position, so -1 is passed over like
    // 0, and 0.0001 is enough.
    struct Caso { QString cantidades; QString lotes; QString esperado; };
    const Caso casos[] = {
        {"|0|2|", "|L1|L2|", "L2"},
        {"|0|0|", "|L1|L2|", ""},
        {"|3|", QString("|L1") + Ff + "S1|", "L1S1"},
        {"|0|0.0001|", "|L1|L2|", "L2"},
        {"|-1|5|", "|L1|L2|", "L2"},
        {"|0|0|4|", "|L1|L2|", ""},   // one position beyond the last lot: the closing empty element
    };
    for (const Caso& k : casos) {
        // Copies, because the call changes its arguments: a lot list that goes in with Ff comes
        // back without it.
        QString q = k.cantidades;
        QString l = k.lotes;
        EXPECT_EQ(C::ExtraeSerieLoteConValor(q, l), k.esperado) << k.cantidades.toStdString();
        EXPECT_FALSE(l.contains(Ff));
        EXPECT_FALSE(q.contains(Ff));
    }
    // Further beyond is a mismatch of the two lists: an error to the caller, not a guess.
    QString q = QStringLiteral("|0|0|0|4|");
    QString l = QStringLiteral("|L1|");
    // The lots split into L1 and the closing empty element, so the fourth position has nothing to
    // read.
    EXPECT_THROW(C::ExtraeSerieLoteConValor(q, l), platform::VbError);
}

TEST(ListasSeriesLotes, DistinctItemsEachAfterOneBlank)
{
    // The first spelling is kept, so a and B fall away as repeats of A and b, and the empty item
    // is skipped.
    EXPECT_EQ(C::StrSerieLote("|A|b|a|B||"), QStringLiteral(" A b"));
    EXPECT_EQ(C::StrSerieLote(""), QString());
    EXPECT_EQ(C::StrSerieLote("A"), QString());
    // The unclosed B is not listed.
    EXPECT_EQ(C::StrSerieLote("|A|B"), QStringLiteral(" A"));
}

TEST(ListasSeriesLotes, PositionsWithQuantitiesAndTheirLots)
{
    // The same three vectors serve each call, so the shorter results further down also show that
    // old elements are removed.
    std::vector<QString> pos, cant, lote;
    C::DescomponePosicionCantidadLote("|P1*2|P2*4|", "|L1|L2|", pos, cant, lote);
    // The star parts position from quantity. The three results have the same length, with the
    // closing empty element at the end of each.
    EXPECT_EQ(pos, (std::vector<QString>{"P1", "P2", ""}));
    EXPECT_EQ(cant, (std::vector<QString>{"2", "4", ""}));
    EXPECT_EQ(lote, (std::vector<QString>{"L1", "L2", ""}));

    // The deposit's own row has an empty position; a list of "|" alone has no item.
    C::DescomponePosicionCantidadLote("|*3|", "||", pos, cant, lote);
    EXPECT_EQ(pos, (std::vector<QString>{"", ""}));
    EXPECT_EQ(cant, (std::vector<QString>{"3", ""}));
    C::DescomponePosicionCantidadLote("|", "", pos, cant, lote);
    EXPECT_EQ(pos, (std::vector<QString>{""}));
    EXPECT_EQ(cant, (std::vector<QString>{""}));
    EXPECT_EQ(lote, (std::vector<QString>{""}));

    // Lists no producer writes neither loop nor stop: an unclosed item and one without a quantity.
    C::DescomponePosicionCantidadLote("|P1*2|P2", "|L1|", pos, cant, lote);
    EXPECT_EQ(pos, (std::vector<QString>{"P1", "P2", ""}));
    // P2 stays in the list with an empty quantity, which keeps the vectors aligned.
    EXPECT_EQ(cant, (std::vector<QString>{"2", "", ""}));
}

TEST(ListasSeriesLotes, PlainItemsBecomeLotAndSerialItemsWithAnEmptySerial)
{
    // Ff goes in before each closing pipe, which leaves the serial part after it empty.
    EXPECT_EQ(C::InsertaCHR255("|A|B|"), QString("|A") + Ff + "|B" + Ff + "|");
    EXPECT_EQ(C::InsertaCHR255(""), QStringLiteral("|"));
    // Text before the first pipe is not carried over, so a list has to open with a pipe to keep
    // its first item.
    EXPECT_EQ(C::InsertaCHR255("A|"), QString("|") + Ff + "|");
}

TEST(ListasSeriesLotes, EncodingRoundTrip)
{
    // The items within a case are distinct and have no outer blanks: a repeat would be found at
    // its first position, and blanks would be trimmed by the split.
    const QStringList casos[] = {
        {"L1"},
        {"L1", "L2", "L3"},
        {"-", "00012", "A B"},
        {QString("L1") + Ff + "S1", QString(Ff) + "S2", QString("L3") + Ff},
        {"P1*2", "*0.5"},
        {"lote con 'apostrofe'", "ÑANDÚ"},
    };
    for (const QStringList& items : casos) {
        const QString l = lista(items);
        EXPECT_EQ(partes(l), items + QStringList{""}) << l.toStdString();
        EXPECT_EQ(C::Cantidad_Series_Lotes(l), items.size());
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(C::ExtraeSerieLote(l, i + 1), items[i]);
            EXPECT_EQ(C::Busca_Lotes_Series(l, items[i]), i + 1);
        }
        // One past the last item is the position a failed search returns, and it reads as empty.
        EXPECT_EQ(C::ExtraeSerieLote(l, static_cast<int>(items.size()) + 1), QString());
        // Lots become lot-and-serial items and split back at the separator.
        const QString conSeparador = C::InsertaCHR255(l);
        // Items that already hold Ff get another one at the end, so the comparison holds for them
        // as well.
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(C::ExtraeSerieLote(conSeparador, i + 1), items[i] + Ff);
    }
}

} // namespace
