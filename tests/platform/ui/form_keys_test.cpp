#include "platform/ui/widgets/form_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

QKeyEvent tecla(int key, const QString& text) { return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text); }

} // namespace

TEST(FormKeys, AKeyPressHandlerMayLetChangeOrCancelTheTypedCharacter)
{
    QLineEdit box;
    int visto = -1;
    const auto a = tecla(Qt::Key_A, QStringLiteral("a"));

    // Left alone: the key goes on to the box, which types it itself.
    EXPECT_FALSE(runKeyPress(a, &box, [&](int& k) { visto = k; }));
    EXPECT_EQ(visto, 97);
    EXPECT_EQ(box.text(), QString());

    // Cancelled: stopped, nothing typed.
    EXPECT_TRUE(runKeyPress(a, &box, [](int& k) { k = 0; }));
    EXPECT_EQ(box.text(), QString());

    // Changed: stopped, and the changed character typed instead.
    EXPECT_TRUE(runKeyPress(a, &box, [](int& k) { k = 65; }));
    EXPECT_EQ(box.text(), QStringLiteral("A"));
    EXPECT_TRUE(runKeyPress(a, nullptr, [](int& k) { k = 65; }));

    // A key that types nothing never reaches the handler.
    visto = -1;
    EXPECT_FALSE(runKeyPress(tecla(Qt::Key_F5, QString()), &box, [&](int& k) { visto = k; }));
    EXPECT_EQ(visto, -1);
}

TEST(FormKeys, AButtonIsAvailableWhileEnabledAndShownOnItsForm)
{
    QWidget form;   // never shown: what counts is the button against its form
    auto* b = new QPushButton(&form);
    EXPECT_TRUE(isAvailable(b));
    b->setEnabled(false);
    EXPECT_FALSE(isAvailable(b));
    b->setEnabled(true);
    b->hide();
    EXPECT_FALSE(isAvailable(b));
    EXPECT_FALSE(isAvailable(nullptr));
}
