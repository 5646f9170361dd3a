/*
 * Tests the dialog service from the plain functions that work out a box's layout, text and file
 * filters to the real Qt dialogs. A modal call blocks until its dialog closes, so each answer is
 * scripted beforehand with whenModalShows, whose function acts as the operator once the dialog is
 * up. Progress notices do not block, and are checked by looking through the application's visible
 * windows.
 */
#include "modal_helpers.h"
#include "platform/ui/file_filter.h"
#include "platform/ui/msgbox_layout.h"
#include "platform/ui/widgets/qt_dialog_service.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Sorted, because the order of the buttons in a QMessageBox depends on the platform's style.
QStringList captions(QMessageBox* box)
{
    QStringList out;
    for (QAbstractButton* b : box->buttons())
        out << b->text();
    out.sort();
    return out;
}

// Matches the whole caption and gives null when no button has it. The callers click the result
// directly, so a changed caption breaks them at that point.
QAbstractButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(MsgBoxLayout, StyleNumbersDecomposeIntoButtonsIconDefaultAndCloseAnswer)
{
    struct Case {
        int style;
        std::vector<int> buttons;
        int defaultIndex;
        int closeResult;
        MsgBoxIcon icon;
    };
    // A style is a sum of parts: 4 + 32 + 256 gives Yes and No, the question icon and the second
    // button as default. 18 is 2 + 16 and 34 is 2 + 32, the same three buttons with different
    // icons. closeResult is the answer when the box is closed without pressing a button: Cancel
    // where there is one, otherwise the last button.
    const Case cases[] = {
        {0, {mr::OK}, 0, mr::OK, MsgBoxIcon::None},
        {1 + 48, {mr::OK, mr::Cancel}, 0, mr::Cancel, MsgBoxIcon::Exclamation},
        {18, {mr::Abort, mr::Retry, mr::Ignore}, 0, mr::Ignore, MsgBoxIcon::Critical},
        {34, {mr::Abort, mr::Retry, mr::Ignore}, 0, mr::Ignore, MsgBoxIcon::Question},
        {3, {mr::Yes, mr::No, mr::Cancel}, 0, mr::Cancel, MsgBoxIcon::None},
        {4 + 32 + 256, {mr::Yes, mr::No}, 1, mr::No, MsgBoxIcon::Question},
        {5 + 64, {mr::Retry, mr::Cancel}, 0, mr::Cancel, MsgBoxIcon::Information},
        {256, {mr::OK}, 0, mr::OK, MsgBoxIcon::None},  // no second button: the first stays default
        {3 + 512, {mr::Yes, mr::No, mr::Cancel}, 2, mr::Cancel, MsgBoxIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const MsgBoxLayout l = msgBoxLayout(c.style);
        EXPECT_EQ(l.buttons, c.buttons);
        EXPECT_EQ(l.defaultIndex, c.defaultIndex);
        EXPECT_EQ(l.closeResult, c.closeResult);
        EXPECT_EQ(l.icon, c.icon);
    }
}

TEST(MsgBoxLayout, LineBreaksBecomeNewlinesAndNothingIsTrimmed)
{
    // A carriage return with its line feed counts as one break, and a lone carriage return counts
    // too. The spaces at both ends and the final newline stay.
    EXPECT_EQ(messageTextForDisplay(QStringLiteral(" uno\r\ndos\rtres\n ")), QStringLiteral(" uno\ndos\ntres\n "));
    // Text that looks wrongly decoded is shown as it comes, with no attempt to repair it.
    EXPECT_EQ(messageTextForDisplay(QStringLiteral("AtenciÃ³n")), QStringLiteral("AtenciÃ³n"));
}

TEST(FileFilter, PairsBecomeQtNameFilters)
{
    EXPECT_EQ(qtNameFilters(QStringLiteral("Reportes|*.rpt|Todos|*.*")),
              (QStringList{QStringLiteral("Reportes (*.rpt)"), QStringLiteral("Todos (*.*)")}));
    // Several patterns in one pair are split by semicolons on the way in and by spaces in Qt's
    // form.
    EXPECT_EQ(qtNameFilters(QStringLiteral("Imagenes|*.jpg;*.bmp;*.png")),
              (QStringList{QStringLiteral("Imagenes (*.jpg *.bmp *.png)")}));
    EXPECT_TRUE(qtNameFilters(QString()).isEmpty());
}

TEST(QtDialogService, MessageBoxShowsSpanishButtonsAndReturnsThePressedOne)
{
    QtDialogService dialogs(QStringLiteral("Punto de Venta"));
    QString seenTitle, seenText;
    QStringList seenCaptions;
    QString defaultCaption;
    // Set before msgBox, which does not return until the box closes. The ASSERT inside leaves only
    // this function, not the whole test.
    uitest::whenModalShows([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenCaptions = captions(box);
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        buttonWithText(box, QStringLiteral("No"))->click();
    });
    // With Yes and No, DefaultButton2 makes No the default, which the caption check below
    // confirms.
    const int answer = dialogs.msgBox(QStringLiteral("¿Desea grabar?\r\nSegunda línea"), mb::YesNo + mb::Question + mb::DefaultButton2);
    EXPECT_EQ(answer, mr::No);
    EXPECT_EQ(seenTitle, QStringLiteral("Punto de Venta"));
    EXPECT_EQ(seenText, QStringLiteral("¿Desea grabar?\nSegunda línea"));
    EXPECT_EQ(seenCaptions, (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
    EXPECT_EQ(defaultCaption, QStringLiteral("No"));

    uitest::whenModalShows([&](QWidget* w) {
        seenCaptions = captions(qobject_cast<QMessageBox*>(w));
        buttonWithText(qobject_cast<QMessageBox*>(w), QStringLiteral("Reintentar"))->click();
    });
    // 18 asks for abort, retry and ignore, so three Spanish captions are expected, listed in
    // sorted order.
    EXPECT_EQ(dialogs.msgBox(QStringLiteral("Ha ocurrido el Siguiente Error (5) x"), 18, QStringLiteral("Error")), mr::Retry);
    EXPECT_EQ(seenCaptions,
              (QStringList{QStringLiteral("Anular"), QStringLiteral("Omitir"), QStringLiteral("Reintentar")}));
}

// The visible notices of work under way (QProgressDialog) and their bars' values.
static std::vector<int> avisosVisibles()
{
    // Values are percentages: 1 of 4 gives 25. The max with 1 avoids a division by zero when the
    // bar's maximum is 0.
    std::vector<int> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
            out.push_back(p->value() * 100 / std::max(1, p->maximum()));
    return out;
}

// Held, a notice whose work ended stays with its bar full until the hold is
// released, or goes before a box for the operator; unheld, it goes at its end.
TEST(QtDialogService, AHeldNoticeStaysAfterItsWorkUntilReleasedOrABoxComes)
{
    QtDialogService dialogs(QStringLiteral("PDV"));
    dialogs.progressNotice(QStringLiteral("Trabajando..."), 0, 4);
    dialogs.progressNotice(QStringLiteral("Trabajando..."), 1, 4);
    EXPECT_EQ(avisosVisibles(), std::vector<int>{25});
    // A step of -1 says that the work has ended; without a hold the notice goes at once.
    dialogs.progressNotice(QString(), -1, 4);
    EXPECT_TRUE(avisosVisibles().empty());

    dialogs.holdProgressNotice(true);
    dialogs.progressNotice(QStringLiteral("Trabajando..."), 0, 4);
    dialogs.progressNotice(QString(), -1, 4);
    // The bar stood at 0 of 4, so 100 shows that the end of the work filled it.
    EXPECT_EQ(avisosVisibles(), std::vector<int>{100});
    dialogs.holdProgressNotice(false);
    EXPECT_TRUE(avisosVisibles().empty());

    dialogs.holdProgressNotice(true);
    dialogs.progressNotice(QStringLiteral("Trabajando..."), 0, 4);
    dialogs.progressNotice(QString(), -1, 4);
    // Starts with a value so that an empty list afterwards proves that the handler ran and saw no
    // notice.
    std::vector<int> conLaCaja{-1};
    uitest::whenModalShows([&](QWidget* w) {
        conLaCaja = avisosVisibles();
        w->close();
    });
    dialogs.msgBox(QStringLiteral("x"), mb::OkOnly, QStringLiteral("t"));
    EXPECT_TRUE(conLaCaja.empty());
    // A notice still at work stays through the release.
    dialogs.progressNotice(QStringLiteral("Trabajando..."), 0, 4);
    // The hold set before the box is still on. Releasing it removes only notices whose work has
    // ended, and this one stands at 0 of 4.
    dialogs.holdProgressNotice(false);
    EXPECT_EQ(avisosVisibles(), std::vector<int>{0});
    dialogs.progressNotice(QString(), -1, 4);
    EXPECT_TRUE(avisosVisibles().empty());
}

TEST(QtDialogService, ClosingTheBoxAnswersCancelOrTheLastButton)
{
    QtDialogService dialogs(QStringLiteral("PDV"));
    struct Case { int style; int expected; };
    // YesNo has no Cancel button, so closing the box must count as No.
    for (const Case c : {Case{mb::OkCancel, mr::Cancel}, Case{mb::YesNo, mr::No}, Case{mb::OkOnly, mr::OK},
                         Case{mb::YesNoCancel, mr::Cancel}}) {
        SCOPED_TRACE(c.style);
        uitest::whenModalShows([](QWidget* w) { w->close(); });
        EXPECT_EQ(dialogs.msgBox(QStringLiteral("x"), c.style, QStringLiteral("t")), c.expected);
    }
}

TEST(QtDialogService, InputBoxReturnsTheTextOrNothingWhenCancelled)
{
    QtDialogService dialogs(QStringLiteral("PDV"));
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    uitest::whenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        echo = dlg->textEchoMode();
        // The proposed text must already be in the field when the dialog opens.
        EXPECT_EQ(dlg->textValue(), QStringLiteral("1"));
        dlg->setTextValue(QStringLiteral("secreto"));
        dlg->accept();
    });
    // The last argument asks for hidden typing, seen as the Password echo mode below.
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"),
                               QStringLiteral("1"), true),
              std::optional<QString>(QStringLiteral("secreto")));
    EXPECT_EQ(echo, QLineEdit::Password);

    uitest::whenModalShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // A cancelled box gives no value at all, which a caller can tell apart from an empty text that
    // was accepted.
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Ingrese el Punto de Venta: ")), std::nullopt);
}

TEST(QtDialogService, TimedNoticeWaitsItsWholeTimeEvenWhenClosedEarly)
{
    QtDialogService dialogs(QStringLiteral("PDV"));
    QElapsedTimer clock;
    clock.start();
    // Pressed as soon as the box shows, so only the service's own wait can account for the second
    // measured below.
    uitest::whenModalShows([](QWidget* w) { qobject_cast<QMessageBox*>(w)->buttons().first()->click(); });
    dialogs.timedNotice(QStringLiteral("El articulo no existe"), QStringLiteral("ATENCION"), 1);
    // The 10 ms below the full second allow for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 990);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Nobody presses anything: the box closes by itself.
    dialogs.timedNotice(QStringLiteral("El articulo elegido no es pesable"), QStringLiteral("ATENCION"), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtDialogService, DatePickerAnswersDayMonthYear)
{
    QtDialogService dialogs(QStringLiteral("PDV"));
    uitest::whenModalShows([](QWidget* w) {
        auto* dlg = qobject_cast<QDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        auto* cal = dlg->findChild<QCalendarWidget*>();
        // The starting text is read day first. A leap day makes this strict: 29 cannot be a month,
        // and the date exists only in a leap year.
        EXPECT_EQ(cal->selectedDate(), QDate(2024, 2, 29));
        cal->setSelectedDate(QDate(2024, 3, 5));
        dlg->accept();
    });
    // The answer keeps the same order with leading zeros: 5 March comes back as 05/03/2024, which
    // month-first output would turn into 03/05/2024.
    EXPECT_EQ(dialogs.pickDate(QStringLiteral("29/02/2024")), std::optional<QString>(QStringLiteral("05/03/2024")));
}
