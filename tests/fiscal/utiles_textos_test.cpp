// The suite library's text helpers the fiscal printing leans on.

#include "platform/corvprint2/utiles.h"

#include <gtest/gtest.h>

namespace {

TEST(UtilesTextos, LimpiarTextoDropsControlsAndQuotesThenTrims)
{
    const CorvPrint2::Utiles u;
    // The blanks stand inside the quotes, so trimming has to come after the quotes are removed.
    EXPECT_EQ(u.LimpiarTexto(QStringLiteral("'RM  '")), QStringLiteral("RM"));
    // The literal is split because a hex escape would swallow the digits after it. Leading zeros
    // survive.
    EXPECT_EQ(u.LimpiarTexto(QStringLiteral("\x02" "0001234\r")), QStringLiteral("0001234"));
    EXPECT_EQ(u.LimpiarTexto(QStringLiteral(" \"a\x7f" "b\" ")), QStringLiteral("ab"));
    EXPECT_EQ(u.LimpiarTexto(QStringLiteral(" \t ")), QString());
}

TEST(UtilesTextos, ConvertirComaDecimalGivesAPointAndNoGrouping)
{
    const CorvPrint2::Utiles u;
    EXPECT_EQ(u.ConvertirComaDecimal(QStringLiteral("0,25"), 7, 2), QStringLiteral("0.25"));
    // The grouping point goes and the comma becomes a point.
    EXPECT_EQ(u.ConvertirComaDecimal(QStringLiteral(" 1.234,50 "), 7, 2), QStringLiteral("1234.50"));
    // The 2 does not pad the decimals: -3,5 gives -3.5, not -3.50.
    EXPECT_EQ(u.ConvertirComaDecimal(QStringLiteral("-3,5"), 7, 2), QStringLiteral("-3.5"));
    EXPECT_EQ(u.ConvertirComaDecimal(QStringLiteral(",5"), 7, 2), QStringLiteral("0.5"));
    EXPECT_EQ(u.ConvertirComaDecimal(QStringLiteral("12"), 7, 2), QStringLiteral("12"));
    // Text that is no number comes back trimmed, not as zero or empty.
    EXPECT_EQ(u.ConvertirComaDecimal(QStringLiteral(" abc "), 7, 2), QStringLiteral("abc"));
    EXPECT_EQ(u.SeparadorDecimal(), QChar(u','));
}

} // namespace
