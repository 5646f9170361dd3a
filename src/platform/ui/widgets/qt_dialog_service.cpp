/*
 * Shows boxes, pickers and notices as Qt dialogs and turns their outcome into the result codes and
 * optionals the callers get. Each method that waits for the operator calls beforeWaitingOnOperator
 * first and only then asks dialogParent for a parent, because that call may delete a finished
 * progress notice that could otherwise be chosen. The dialogs built here live on the stack for one
 * call, while the progress notice outlives its call and is tracked by progress_, holdNotice_ and
 * noticeEnded_.
 */
#include "platform/ui/widgets/qt_dialog_service.h"
#include "platform/ui/widgets/screen_placement.h"

#include "platform/ui/file_filter.h"
#include "platform/ui/operator_wait.h"
#include "platform/ui/msgbox_layout.h"
#include "platform/ui/ui_pump.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <QSpacerItem>
#include <QFontMetrics>
#include <QScreen>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <map>

namespace platform::ui {

namespace {

QMessageBox::Icon qtIcon(MsgBoxIcon icon)
{
    switch (icon) {
    case MsgBoxIcon::Critical: return QMessageBox::Critical;
    case MsgBoxIcon::Question: return QMessageBox::Question;
    case MsgBoxIcon::Exclamation: return QMessageBox::Warning;
    case MsgBoxIcon::Information: return QMessageBox::Information;
    case MsgBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The role guides how Qt places the button; the answer is not taken from it, since OK, Retry and
// Ignore all share AcceptRole.
QMessageBox::ButtonRole qtRole(int result)
{
    switch (result) {
    case mr::Cancel:
    case mr::Abort: return QMessageBox::RejectRole;
    case mr::Yes: return QMessageBox::YesRole;
    case mr::No: return QMessageBox::NoRole;
    default: return QMessageBox::AcceptRole;
    }
}

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

// An open modal dialog comes before the active window, so a further box opens over the dialog that
// blocks the rest. With neither, the null result makes a box without a parent.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QtDialogService::QtDialogService(QString applicationTitle) : appTitle_(std::move(applicationTitle)) {}

QString QtDialogService::applicationTitle() const
{
    return appTitle_.isEmpty() ? QGuiApplication::applicationDisplayName() : appTitle_;
}

int QtDialogService::msgBox(const QString& text, int style, const QString& title)
{
    beforeWaitingOnOperator();
    const MsgBoxLayout layout = msgBoxLayout(style);
    QMessageBox box(dialogParent());
    box.setWindowTitle(titleOrDefault(title));
    // Plain text, or Qt would guess the format and could read a message holding tags as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(messageTextForDisplay(text));
    box.setIcon(qtIcon(layout.icon));

    std::map<QAbstractButton*, int> results;
    QAbstractButton* closeButton = nullptr;
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const int result = layout.buttons[i];
        QPushButton* b = box.addButton(msgBoxButtonCaption(result), qtRole(result));
        results[b] = result;
        if (int(i) == layout.defaultIndex)
            box.setDefaultButton(b);
        // closeResult comes from the button list, so one button always matches: No in a Yes/No
        // box, Cancel wherever there is one.
        if (result == layout.closeResult)
            closeButton = b;
    }
    // The escape button is also what the title bar's close button answers with.
    box.setEscapeButton(closeButton);
    widenMessageBoxForTitle(box);
    box.exec();
    const auto it = results.find(box.clickedButton());
    return it != results.end() ? it->second : layout.closeResult;
}

std::optional<QString> QtDialogService::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText, bool masked)
{
    beforeWaitingOnOperator();
    QInputDialog dlg(dialogParent());
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(titleOrDefault(title));
    dlg.setLabelText(messageTextForDisplay(prompt));
    dlg.setTextValue(defaultText);
    dlg.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(msgBoxButtonCaption(mr::OK));
    dlg.setCancelButtonText(msgBoxButtonCaption(mr::Cancel));
    // Cancel gives no value, which keeps it apart from OK on an empty text.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

void QtDialogService::beforeWaitingOnOperator()
{
    beforeOperatorWait();
    // A notice kept after its work ended would stand beside the box, and be the
    // box's parent: it goes first.
    if (noticeEnded_)
        closeProgressNotice();
}

void QtDialogService::closeProgressNotice()
{
    // Gone at once: while a later deletion waited, the notice could still be the
    // active window, the parent of the next box shown; deleted under that box's
    // own loop, it would take the box, which lives on its caller's stack, with it.
    delete progress_.data();
    progress_.clear();
    noticeEnded_ = false;
}

// While held, a notice that reports its end stays on screen, full; releasing the hold, or the next
// wait on the operator, removes it. A notice still under way is left alone by the release.
void QtDialogService::holdProgressNotice(bool hold)
{
    holdNotice_ = hold;
    if (!hold && noticeEnded_)
        closeProgressNotice();
}

void QtDialogService::progressNotice(const QString& text, int done, int total)
{
    // A negative count means the work has ended. The notice goes at once unless it exists and is
    // held; then it is only marked as ended and shown full.
    if (done < 0) {
        if (!holdNotice_ || !progress_) {
            closeProgressNotice();
            return;
        }
        noticeEnded_ = true;
        progress_->setValue(progress_->maximum());
        progress_->repaint();
        return;
    }
    // A new report takes over a held notice: the same window is used again and no longer counts as
    // ended.
    noticeEnded_ = false;
    if (!progress_) {
        progress_ = new QProgressDialog(dialogParent());
        progress_->setWindowTitle(applicationTitle());
        progress_->setCancelButton(nullptr);
        // No delay before it appears; by default Qt first waits to see whether the work is long
        // enough to need it.
        progress_->setMinimumDuration(0);
        // Reaching the maximum would otherwise reset and hide the dialog; here the end comes from
        // a negative count.
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setWindowModality(Qt::NonModal);
    }
    progress_->setLabelText(messageTextForDisplay(text));
    // The maximum is at least 1, because Qt shows a range of 0 to 0 as a busy indicator. The count
    // is kept in range: 7 of 5 shows 5, and 3 of 0 shows 1.
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(std::min(std::max(0, done), std::max(1, total)));
    progress_->show();
    progress_->raise();
    // The caller holds the event loop until its work ends: the notice is painted
    // now, and no key reaches a window meanwhile. A window just shown is painted
    // once the window system has put it on the screen, which takes a moment of
    // its own; half a second at most, so that a screen that never says so costs
    // no more than that.
    if (QCoreApplication::instance()) {
        const QDeadlineTimer limite(500);
        while (progress_->windowHandle() && !progress_->windowHandle()->isExposed() && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        progress_->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void QtDialogService::timedNotice(const QString& text, const QString& title, int seconds)
{
    beforeWaitingOnOperator();
    // Started before the box is built, so that time counts too. The widening to qint64 comes
    // before the product, which could overflow an int.
    QDeadlineTimer deadline(seconds > 0 ? qint64(seconds) * 1000 : 0, Qt::PreciseTimer);
    QMessageBox box(dialogParent());
    box.setWindowTitle(titleOrDefault(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(messageTextForDisplay(text));
    box.setIcon(QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(msgBoxButtonCaption(mr::OK), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // With 3 seconds, an OK after 1 leaves waitUntil about 2 more to wait; if the timer closes the
    // box, little or nothing is left. With 0 or less no timer runs and the box stays until it is
    // answered.
    if (seconds > 0) {
        QTimer closer;
        closer.setSingleShot(true);
        closer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&closer, &QTimer::timeout, &box, [&box] { box.done(0); });
        closer.start(int(std::max<qint64>(0, deadline.remainingTime())));
        box.exec();
        closer.stop();
        // Closed early: the caller still waits for the whole time, as it always has.
        UiPump::waitUntil(deadline);
    } else {
        box.exec();
    }
}

int QtDialogService::showModal(QDialog& dialog, const QString&)
{
    beforeWaitingOnOperator();
    return dialog.exec();
}

FileDialogResult QtDialogService::runFileDialog(const FileDialogRequest& request, bool save)
{
    QFileDialog dlg(dialogParent(), request.title, request.initialFolder);
    // Qt's own dialog matches patterns without regard to case, as the callers expect ("*.rpt" finds "FC-A.RPT").
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1: with three filters, 2 selects the second, while 0 or 9 falls
        // back to the first.
        const int index = request.filterIndex - 1;
        dlg.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
    }
    if (save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The dialog itself asks nothing when the chosen name exists; the path comes back like any
        // other.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        // multiSelect is looked at before mustExist, so several files can be picked only among
        // existing ones.
        dlg.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                            : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    }
    FileDialogResult result;
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
        result.cancelled = false;
        result.paths = dlg.selectedFiles();
    }
    return result;
}

FileDialogResult QtDialogService::openFiles(const FileDialogRequest& request)
{
    beforeWaitingOnOperator();
    return runFileDialog(request, false);
}

FileDialogResult QtDialogService::saveFile(const FileDialogRequest& request)
{
    beforeWaitingOnOperator();
    return runFileDialog(request, true);
}

std::optional<QString> QtDialogService::pickFolder(const QString& title, const QString& initialFolder)
{
    beforeWaitingOnOperator();
    QFileDialog dlg(dialogParent(), titleOrDefault(title), initialFolder);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QString> QtDialogService::pickDate(const QString& currentText)
{
    beforeWaitingOnOperator();
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(applicationTitle());
    auto* layout = new QVBoxLayout(&dlg);
    auto* calendar = new QCalendarWidget(&dlg);
    calendar->setObjectName(QStringLiteral("calendar"));
    // Text that does not fit the pattern, such as "2024-03-05", gives an invalid date and leaves
    // the calendar on its own initial date.
    const QDate current = QDate::fromString(currentText.trimmed(), kDateFormat);
    if (current.isValid())
        calendar->setSelectedDate(current);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(msgBoxButtonCaption(mr::OK), QDialogButtonBox::AcceptRole);
    buttons->addButton(msgBoxButtonCaption(mr::Cancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Activating a day, by double-click or Enter, answers like the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate().toString(kDateFormat);
}

} // namespace platform::ui
