// The helper library's busy pointer: each 1 pushes it, one 0 takes every push
// away, so a routine that turned it on twice still ends on the normal pointer.

#include "platform/corvprint2/utiles.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(CursorEspera, OneSetsItAndZeroLeavesTheNormalPointer)
{
    const CorvPrint2::Utiles u;
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    u.CursorEspera(1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    u.CursorEspera(1);
    u.CursorEspera(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A 0 with nothing pushed changes nothing.
    u.CursorEspera(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
