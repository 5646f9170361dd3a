// One quantity per distinct lot of a line, as the reservations and the saved
// line both store them.

#include "sales/lotes_condensados.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString muestra(const std::vector<ventas::LoteCondensado>& v)
{
    QStringList r;
    for (const auto& l : v)
        r << l.Lote + QStringLiteral("=") + l.Cantidad.toString();
    return r.join(QStringLiteral(","));
}

TEST(LotesCondensados, SumsPerDistinctLotWithoutRegardToCase)
{
    struct Caso {
        const char* lotes;
        const char* cantidades;
        const char* esperado;
    };
    const Caso casos[] = {
        {"|L1|L2|L1|", "|3|2|1|", "L1=4,L2=2"},
        {"|L1|l1|", "|1|3|", "L1=4"},
        {"|L1||L2|", "|1|5|2|", "L1=1,L2=2"},      // an empty lot is skipped with its quantity
        {"|L1|L2|L3|", "|1|2|", "L1=1,L2=2,L3=0"}, // past the end of the quantities: 0
        {"|L1|", "|x|", "L1=0"},                   // not a number: 0
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lotes);
        EXPECT_EQ(muestra(ventas::CondensaLotes(QString::fromLatin1(c.lotes), QString::fromLatin1(c.cantidades))),
                  QString::fromLatin1(c.esperado));
    }
}

} // namespace
