#include "platform/report/code39.h"

#include <gtest/gtest.h>

using platform::report::code39Elements;
using platform::report::code39Modules;

TEST(Code39, DrawsStartDigitsAndStopWithANarrowGapBetweenCharacters)
{
    // "*" and "0" as every Code 39 reader knows them, wide elements two modules wide.
    const QString asterisco = QStringLiteral("100101101101");
    const QString cero = QStringLiteral("101001101101");
    EXPECT_EQ(code39Modules(QStringLiteral("*0*")), asterisco + u'0' + cero + u'0' + asterisco);
    EXPECT_EQ(code39Elements(QStringLiteral("A")), QStringLiteral("wnnnnwnnw"));
    // Letters are taken in capitals; a character without a pattern draws nothing.
    EXPECT_EQ(code39Elements(QStringLiteral("a")), code39Elements(QStringLiteral("A")));
    EXPECT_TRUE(code39Elements(QStringLiteral("*12,5*")).isEmpty());
    // Every character is nine elements, three of them wide.
    const QString e = code39Elements(QStringLiteral("*0050100125*"));
    ASSERT_EQ(e.size(), 12 * 10 - 1);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(e.mid(c * 10, 9).count(u'w'), 3) << c;
}
