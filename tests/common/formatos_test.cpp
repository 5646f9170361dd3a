/*
 * Pins the date and time patterns against one fixed moment, and the way ValorLogico turns yes/no
 * words into a bool while a default decides the words it does not know.
 */
#include "common/formatos.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"

#include <gtest/gtest.h>

using platform::Variant;
using platform::VbError;

TEST(DatePatterns, WriteTheStampsOfLogRows)
{
    const QDateTime m(QDate(2026, 3, 3), QTime(14, 5, 30));
    EXPECT_EQ(platform::dates::format(m, ModGlobal::FormatoFechaHora()), QStringLiteral("03/03/26 14:05"));
    EXPECT_EQ(platform::dates::format(m, ModGlobal::FormatoFecha() + u' ' + ModGlobal::FormatoHora()),
              QStringLiteral("03/03/26 14:05"));
    EXPECT_EQ(platform::dates::format(m, ModGlobal::FormatoFecha()), QStringLiteral("03/03/26"));
    EXPECT_EQ(platform::dates::format(m, ModGlobal::FormatoHora()), QStringLiteral("14:05"));
}

TEST(YesNoWords, ReadWithTheDefaultDecidingUnknownWords)
{
    // Words match in either letter case but are not trimmed: "si" is true, while " SI" and "NO "
    // count as unknown and take the default. As a default, Null reads as false, -1 and "True" as
    // true.
    struct { const char* text; Variant dflt; bool expected; } cases[] = {
        {"si", false, true}, {" SI", false, false}, {"S", false, true}, {"Verdadero", false, true},
        {"1", false, true}, {"x", false, false}, {"x", true, true}, {"", true, true},
        {"no", true, false}, {"n", true, false}, {"Falso", true, false}, {"0", true, false}, {"NO ", true, true},
        {"SI", Variant::null(), true}, {"x", Variant::null(), false}, {"x", Variant("True"), true},
        {"x", Variant(-1), true},
    };
    for (auto& c : cases) EXPECT_EQ(ModGlobal::ValorLogico(QString::fromUtf8(c.text), c.dflt), c.expected) << c.text;
    // SI needs no default, yet the default is still converted, so one that is no Boolean raises
    // error 13, type mismatch.
    try { ModGlobal::ValorLogico(QStringLiteral("SI"), Variant("quizas")); FAIL(); }
    catch (const VbError& e) { EXPECT_EQ(e.Number(), 13); }
}
