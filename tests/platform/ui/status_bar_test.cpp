/*
 * Checks the status bar's keyed panels and the pump that runs pending interface events. The panel
 * tests write texts and tooltips by key and read them back both from the bar and from its labels.
 * The pump test queues one call and watches when it is delivered.
 */
#include "platform/ui/ui_pump.h"
#include "platform/ui/widgets/status_bar.h"

#include "support/vb_error_of.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>

namespace {

using platform::ui::StatusBar;
using testsupport::vbErrorOf;

// The order matters: the first test expects the labels from left to right in this sequence.
const QStringList kClaves{QStringLiteral("VERSION"), QStringLiteral("SERVER"), QStringLiteral("MENSAJE")};

TEST(StatusBar, PanelsAreShownInTheGivenOrderWithTheirTextAndToolTip)
{
    QMainWindow ventana;
    auto* barra = new StatusBar(kClaves, &ventana);
    ventana.setStatusBar(barra);
    ventana.resize(600, 200);
    ventana.show();

    // The key is written in another case than in kClaves and must still reach the SERVER panel.
    barra->setText(QStringLiteral("server"), QStringLiteral("Srv: central"));
    barra->setToolTipText(QStringLiteral("Server"), QStringLiteral("Srv: central"));
    barra->setText(QStringLiteral("VERSION"), QStringLiteral("V.1.0.7"));
    // The label positions compared below exist only once the window has been laid out, so the
    // pending events run first.
    QCoreApplication::processEvents();

    EXPECT_EQ(barra->Keys(), kClaves);
    EXPECT_EQ(barra->Text(QStringLiteral("SERVER")), QStringLiteral("Srv: central"));
    QLabel* server = barra->label(QStringLiteral("SERVER"));
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->text(), QStringLiteral("Srv: central"));
    EXPECT_EQ(server->toolTip(), QStringLiteral("Srv: central"));
    EXPECT_LT(barra->label(QStringLiteral("VERSION"))->x(), server->x());
    EXPECT_LT(server->x(), barra->label(QStringLiteral("MENSAJE"))->x());
}

TEST(StatusBar, AHiddenBarStillHoldsItsTexts)
{
    StatusBar barra(kClaves);
    barra.hide();
    barra.setText(QStringLiteral("MENSAJE"), QStringLiteral("Listo"));
    EXPECT_EQ(barra.Text(QStringLiteral("mensaje")), QStringLiteral("Listo"));
    EXPECT_EQ(barra.label(QStringLiteral("MENSAJE"))->text(), QStringLiteral("Listo"));
}

TEST(StatusBar, AMissingKeyRaisesTheMissingElementError)
{
    StatusBar barra(kClaves);
    const QString k = QStringLiteral("CAJA");
    EXPECT_EQ(vbErrorOf([&] { (void)barra.Text(k); }), 5);
    EXPECT_EQ(vbErrorOf([&] { barra.setText(k, QStringLiteral("x")); }), 5);
    EXPECT_EQ(vbErrorOf([&] { (void)barra.ToolTipText(k); }), 5);
    EXPECT_EQ(vbErrorOf([&] { barra.setToolTipText(k, QStringLiteral("x")); }), 5);
    // Exists and label answer a missing key with false and null, where the four calls above raise
    // error 5.
    EXPECT_FALSE(barra.Exists(k));
    EXPECT_EQ(barra.label(k), nullptr);
}

TEST(UiPump, RunsQueuedEventsAndCanBeReplacedForAWhile)
{
    int corridas = 0;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++corridas; }, Qt::QueuedConnection);
    {
        int reemplazos = 0;
        // The replacement lasts as long as this object. While it lives, processPending calls it
        // instead and the queued call stays waiting, so corridas is still 0; after the block the
        // next processPending delivers it.
        platform::ui::UiPump::Replacement r{[&] { ++reemplazos; }};
        platform::ui::UiPump::processPending();
        EXPECT_EQ(reemplazos, 1);
        EXPECT_EQ(corridas, 0);
    }
    platform::ui::UiPump::processPending();
    EXPECT_EQ(corridas, 1);
}

} // namespace
