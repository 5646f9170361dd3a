#pragma once
// The dialog service that shows real Qt dialogs, with Spanish button captions
// and the VB message box conventions.

#include "platform/ui/dialog_service.h"

#include <QPointer>
#include <QProgressDialog>

class QWidget;

namespace platform::ui {

class QtDialogService : public DialogService {
public:
    // Without a title of its own the service uses the application's display name.
    explicit QtDialogService(QString applicationTitle = {});

    void setApplicationTitle(const QString& title) { appTitle_ = title; }
    QString applicationTitle() const override;

    int msgBox(const QString& text, int style = mb::OkOnly, const QString& title = {}) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}, bool masked = false) override;
    // With seconds > 0 the call returns when the time has run out, also when the box was
    // closed earlier; with 0 or less it returns when the user closes the box.
    void timedNotice(const QString& text, const QString& title, int seconds) override;
    int showModal(QDialog& dialog, const QString& typeName) override;
    FileDialogResult openFiles(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    std::optional<QString> pickFolder(const QString& title, const QString& initialFolder = {}) override;
    std::optional<QString> pickDate(const QString& currentText) override;
    // A small window with the text and a bar, over the active window; repainted at
    // each call, since the caller keeps the event loop waiting until it ends.
    void progressNotice(const QString& text, int done, int total) override;
    void holdProgressNotice(bool hold) override;

private:
    QString titleOrDefault(const QString& title) const { return title.isEmpty() ? applicationTitle() : title; }
    FileDialogResult runFileDialog(const FileDialogRequest& request, bool save);
    // What every box, form and picker does before it waits on the operator.
    void beforeWaitingOnOperator();
    void closeProgressNotice();

    QString appTitle_;
    QPointer<QProgressDialog> progress_;
    bool holdNotice_ = false;
    bool noticeEnded_ = false;   // its work ended; kept on the screen by the hold
};

// The window new dialogs belong to: the active modal dialog, else the active window.
QWidget* dialogParent();

} // namespace platform::ui
