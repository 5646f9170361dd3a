#include "platform/ui/widgets/form_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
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

TEST(FormKeys, ABoxKeyGoesToTheFormFirstThenTheBoxKeyDownOrKeyPress)
{
    QLineEdit box;
    QStringList orden;
    int anular = -1;  // the code the form's preview uses up
    const BoxKeyHandlers manejo{
        [&](int& k, int) {
            orden << QStringLiteral("form %1").arg(k);
            if (k == anular)
                k = 0;
        },
        [&](int& k, int s) {
            orden << QStringLiteral("down %1 %2").arg(k).arg(s);
            if (k == 'Z')
                k = 0;
        },
        [&](int& a) {
            orden << QStringLiteral("press %1").arg(a);
            if (a == 'x')
                a = 0;
        },
    };
    struct Caso {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        int anular;
        bool usada;
        QStringList orden;
    };
    const Caso casos[] = {
        // A typed character: the form, the box's KeyDown, then its KeyPress; left alone it reaches the box.
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), -1, false, {"form 65", "down 65 0", "press 97"}},
        {Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), -1, true, {"form 88", "down 88 0", "press 120"}},
        // The box's KeyDown uses up a key by setting it to 0.
        {Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"), -1, true, {"form 90", "down 90 0"}},
        // A navigation key goes to the box's KeyDown (with its shift mask) and no further.
        {Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), -1, true, {"form 13", "down 13 1"}},
        {Qt::Key_Escape, Qt::NoModifier, QString(), -1, true, {"form 27", "down 27 0"}},
        {Qt::Key_Up, Qt::NoModifier, QString(), -1, true, {"form 38", "down 38 0"}},
        // A key the form uses up reaches neither handler of the box.
        {Qt::Key_F5, Qt::NoModifier, QString(), 116, true, {"form 116"}},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13, true, {"form 13"}},
        // Other keys that type nothing go on to the box untouched.
        {Qt::Key_Left, Qt::NoModifier, QString(), -1, false, {"form 37", "down 37 0"}},
        // A key with no code is still typed: the form cannot have used it up.
        {Qt::Key_Ntilde, Qt::NoModifier, QStringLiteral("ñ"), -1, false, {"form 0", "down 0 0", "press 241"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.orden.join(QStringLiteral(" / ")).toStdString());
        orden.clear();
        anular = c.anular;
        const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(routeBoxKey(e, &box, manejo), c.usada);
        EXPECT_EQ(orden, c.orden);
    }
}

TEST(FormKeys, ABoxKeyHandlerLeftEmptyIsPassedOver)
{
    QLineEdit box;
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // No box handlers: only the form's preview runs, and a key it leaves goes on.
    int vista = 0;
    const BoxKeyHandlers soloForm{[&](int& k, int) { vista = k; }, {}, {}};
    EXPECT_FALSE(routeBoxKey(enter, &box, soloForm));
    EXPECT_EQ(vista, 13);
    // No preview: the box's KeyPress still changes what is typed.
    const BoxKeyHandlers soloPress{{}, {}, [](int& k) { k = 'B'; }};
    EXPECT_TRUE(routeBoxKey(a, &box, soloPress));
    EXPECT_EQ(box.text(), QStringLiteral("B"));
}
