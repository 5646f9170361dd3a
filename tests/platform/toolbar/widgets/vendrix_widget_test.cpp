/*
 * Checks that the widget's buttons and keys follow the flags of the command bar it wraps, reached
 * through the arrow operator, and that both end in the same click callback.
 */
#include "platform/toolbar/widgets/vendrix_widget.h"

#include <QAction>
#include <gtest/gtest.h>

using platform::toolbar::Vendrix;
using platform::toolbar::VendrixWidget;

TEST(VendrixWidget, ButtonsFollowTheFlagsAndAButtonRaisesItsCommand)
{
    VendrixWidget w;
    QStringList raised;
    w->click = [&](const QString& b) { raised << b; };
    for (const QString& b : Vendrix::Comandos())
        EXPECT_FALSE(w.boton(b)->isEnabled()) << b.toStdString();
    w->nuevoenabled = true;
    // Needed after a flag changes, for the button to take the new state.
    w.Refrescar();
    EXPECT_TRUE(w.boton(QStringLiteral("NUEVO"))->isEnabled());
    EXPECT_FALSE(w.boton(QStringLiteral("GRABAR"))->isEnabled());
    w.boton(QStringLiteral("NUEVO"))->trigger();
    EXPECT_EQ(raised, QStringList{QStringLiteral("NUEVO")});
    // The test does not call Refrescar this time: the key must work from the flag alone.
    w->grabarenabled = true;
    int k = Vendrix::Tecla(QStringLiteral("GRABAR"));
    w.ProcesarTecla(k);
    EXPECT_EQ(k, Vendrix::Tecla(QStringLiteral("GRABAR")));
    EXPECT_EQ(raised, (QStringList{QStringLiteral("NUEVO"), QStringLiteral("GRABAR")}));
    EXPECT_EQ(w.boton(QStringLiteral("GRABAR"))->toolTip(), QStringLiteral("GRABAR (F2)"));
}
