#pragma once
// Every message box, input box, timed notice, modal form, date picker and file
// dialog of the program goes through this interface. The Qt implementation
// shows real dialogs; tests install a scripted one that records and answers,
// so no test can block on a modal window.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

namespace platform::ui {

// VB message box style numbers, summed: buttons + icon + default button.
namespace mb {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;

inline constexpr int ButtonsMask = 0x0F;
inline constexpr int IconMask = 0xF0;
inline constexpr int DefaultMask = 0xF00;
} // namespace mb

// Result codes of a message box.
namespace mr {
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace mr

struct FileDialogRequest {
    QString title;
    QString filter;          // "description|pattern[|description|pattern…]", patterns separated by ";"
    int filterIndex = 1;     // 1-based
    bool mustExist = true;
    bool multiSelect = false;
    QString initialFolder;
};

struct FileDialogResult {
    bool cancelled = true;
    QStringList paths;
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Shows a message box and returns the result code (mr::*). An empty title
    // means the application title. Texts are shown exactly as passed.
    virtual int msgBox(const QString& text, int style = mb::OkOnly, const QString& title = {}) = 0;

    // nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}, bool masked = false) = 0;

    // A notice that closes itself after the given seconds (or earlier on OK) and then returns.
    virtual void timedNotice(const QString& text, const QString& title, int seconds) = 0;

    // A notice of work under way that asks nothing of the operator and is waited on
    // by nobody: shown with `text` when `done` is 0, its bar moved to `done` of
    // `total`, closed when `done` is negative. Each call returns at once. A service
    // without such a notice shows nothing.
    virtual void progressNotice(const QString& text, int done, int total)
    {
        (void)text;
        (void)done;
        (void)total;
    }
    // While held, a notice whose work ends stays on the screen, its bar full, until
    // the hold is released or a box, form or picker comes for the operator: a start
    // whose work goes on after the notice's (opening the connection, loading the
    // window) keeps it until its window is on the screen, so that the screen is
    // never left empty between them. Releasing closes a notice whose work ended.
    virtual void holdProgressNotice(bool hold) { (void)hold; }

    // Runs a modal form. `typeName` names the form class ("FrmCotiz"), so a script can
    // work it; the Qt implementation runs the dialog's own event loop. Returns the
    // dialog's result code (QDialog::Accepted / Rejected).
    virtual int showModal(QDialog& dialog, const QString& typeName) = 0;

    // File pickers; a cancel gives cancelled = true and no paths.
    virtual FileDialogResult openFiles(const FileDialogRequest& request) = 0;
    virtual FileDialogResult saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> pickFolder(const QString& title, const QString& initialFolder = {}) = 0;

    // Date picker: the chosen day as "DD/MM/YYYY", nullopt on cancel.
    virtual std::optional<QString> pickDate(const QString& currentText) = 0;

    // The title used when a caller passes none.
    virtual QString applicationTitle() const = 0;
};

} // namespace platform::ui
