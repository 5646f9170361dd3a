// The number and list helpers of the suite library that the stock and grid
// code reads quantities and codes with.

#include "platform/corvprint2/utiles.h"

#include <gtest/gtest.h>

namespace {

TEST(UtilesStock, DoubleOfANumberTextAndZeroForAnythingElse)
{
    const CorvPrint2::Utiles u;
    struct Caso { const char* texto; double valor; };
    for (const Caso& k : {Caso{"", 0}, Caso{"   ", 0}, Caso{"abc", 0}, Caso{"  12", 12}, Caso{"-3.5", -3.5},
                          Caso{"0.33333333", 0.33333333}, Caso{"1,5", 1.5}, Caso{"1.234,5", 1234.5}})
        EXPECT_DOUBLE_EQ(u.ValorDoble(QString::fromLatin1(k.texto)), k.valor) << k.texto;
}

TEST(UtilesStock, ValueInAListIsAnExactMatch)
{
    const CorvPrint2::Utiles u;
    EXPECT_TRUE(u.EstaEnLista(QStringLiteral("FC"), {QStringLiteral("TK"), QStringLiteral("FC")}));
    EXPECT_FALSE(u.EstaEnLista(QStringLiteral("fc"), {QStringLiteral("TK"), QStringLiteral("FC")}));
    EXPECT_FALSE(u.EstaEnLista(QStringLiteral("FC"), {}));
}

} // namespace
