#pragma once
// The dialog service tests install: a queue of expected dialogs, matched in
// order, each with the answer to give. Every dialog shown is recorded. An
// unexpected dialog fails the running test with its text and title and gets a
// harmless answer at once, so no test can wait on a window.
// The service itself needs no Qt Widgets, so a test of the engine compiles and
// links without them; a test that scripts a form includes the form's header.

#include "platform/ui/dialog_service.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

// Matches a dialog text: any text, exactly this text, or a text containing a part.
class TextMatcher {
public:
    TextMatcher() = default;                      // any text
    TextMatcher(const QString& exact);            // NOLINT: exact text reads naturally at call sites
    TextMatcher(const char* exact);               // NOLINT
    static TextMatcher any() { return {}; }
    static TextMatcher containing(const QString& part);

    bool matches(const QString& text) const;
    QString describe() const;

private:
    enum class Kind { Any, Exact, Contains };
    Kind kind_ = Kind::Any;
    QString text_;
};

// expectMsgBox(contains("no existe"), mr::OK)
inline TextMatcher contains(const QString& part) { return TextMatcher::containing(part); }

inline constexpr int anyStyle = -1;

class ScriptedDialogs : public platform::ui::DialogService {
public:
    struct Shown {
        QString kind;   // "msgBox", "inputBox", "timedNotice", "modal", "openFiles", "saveFile", "pickFolder", "pickDate"
        QString text;   // message, prompt, form type name, file dialog title or current date text
        QString title;  // as the user sees it: an empty title is the application title
        int style = 0;  // message box style; seconds of a timed notice; 1 when an input box is masked
    };

    ScriptedDialogs();
    // Fails the running test when expectations remain unconsumed.
    ~ScriptedDialogs() override;

    ScriptedDialogs& expectMsgBox(TextMatcher text, int answer, TextMatcher title = {}, int style = anyStyle);
    ScriptedDialogs& expectInput(TextMatcher prompt, std::optional<QString> answer, TextMatcher title = {});
    ScriptedDialogs& expectTimedNotice(TextMatcher text, TextMatcher title = {});
    // `work` plays the user on the form (fill boxes, press a button) and returns showModal's result.
    ScriptedDialogs& onModal(const QString& typeName, std::function<int(QDialog&)> work);
    // Matches the next modal form whose dialog is a T.
    template <class T>
    ScriptedDialogs& onModal(std::function<int(T&)> work)
    {
        return addModal({}, [](QDialog& d) { return dynamic_cast<T*>(&d) != nullptr; },
                        [work = std::move(work)](QDialog& d) { return work(dynamic_cast<T&>(d)); });
    }
    ScriptedDialogs& expectOpenFiles(platform::ui::FileDialogResult result);
    ScriptedDialogs& expectSaveFile(platform::ui::FileDialogResult result);
    ScriptedDialogs& expectPickFolder(std::optional<QString> folder);
    ScriptedDialogs& expectPickDate(std::optional<QString> date);

    const std::vector<Shown>& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }
    bool allConsumed() const { return queue_.empty(); }
    // Forgets the expectations not met yet (a step turned out not to show them).
    void dropExpectations() { queue_.clear(); }
    std::size_t pending() const { return queue_.size(); }
    // Reports every unconsumed expectation as a test failure and drops them.
    void verify();

    void setApplicationTitle(const QString& title) { appTitle_ = title; }

    // How a shown form's title is read: set where widgets are at hand (the form
    // tests' entry); without it a form is recorded under the application title.
    static QString (*formTitle)(QDialog&);

    int msgBox(const QString& text, int style = platform::ui::mb::OkOnly, const QString& title = {}) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}, bool masked = false) override;
    void timedNotice(const QString& text, const QString& title, int seconds) override;
    // Recorded apart from what is shown (progressNotices: kind "progressNotice",
    // style the part done, -1 at its end), never expected: nothing waits on such a
    // notice and nothing is asked by it.
    void progressNotice(const QString& text, int done, int total) override;
    const std::vector<Shown>& progressNotices() const { return progress_; }
    // Recorded apart (holds: true when held, false when released);
    // `onHoldProgressNotice` is told as each comes.
    void holdProgressNotice(bool hold) override;
    const std::vector<bool>& progressNoticeHolds() const { return holds_; }
    std::function<void(bool hold)> onHoldProgressNotice;
    int showModal(QDialog& dialog, const QString& typeName) override;
    platform::ui::FileDialogResult openFiles(const platform::ui::FileDialogRequest& request) override;
    platform::ui::FileDialogResult saveFile(const platform::ui::FileDialogRequest& request) override;
    std::optional<QString> pickFolder(const QString& title, const QString& initialFolder = {}) override;
    std::optional<QString> pickDate(const QString& currentText) override;
    QString applicationTitle() const override { return appTitle_; }

private:
    struct Expectation {
        QString kind;
        TextMatcher text;
        TextMatcher title;
        int style = anyStyle;
        int answer = 0;
        std::optional<QString> textAnswer;
        platform::ui::FileDialogResult files;
        std::function<bool(QDialog&)> accepts;
        std::function<int(QDialog&)> work;
        QString describe() const;
    };

    ScriptedDialogs& addModal(const QString& typeName, std::function<bool(QDialog&)> accepts,
                              std::function<int(QDialog&)> work);
    // Takes the next expectation when it matches the dialog being shown; otherwise
    // records a test failure and returns nullopt.
    std::optional<Expectation> take(const Shown& shown, QDialog* dialog = nullptr);
    QString effectiveTitle(const QString& title) const { return title.isEmpty() ? appTitle_ : title; }

    std::deque<Expectation> queue_;
    std::vector<Shown> shown_;
    std::vector<Shown> progress_;
    std::vector<bool> holds_;
    QString appTitle_;
};

} // namespace testsupport
