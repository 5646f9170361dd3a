/*
 * Answers the program's dialogs from a queue that the test fills beforehand. Each expect or
 * onModal call appends one Expectation; when the program shows a dialog, the override for its kind
 * describes it as a Shown and hands it to take(), which records it, compares it with the front of
 * the queue and returns the expectation holding the answer. On a mismatch the test fails, the
 * queue stays as it was and the override returns a fallback answer. Progress notices and their
 * holds bypass the queue and are only recorded.
 */
#include "support/scripted_dialogs.h"

#include "platform/ui/operator_wait.h"

#include <gtest/gtest.h>

namespace testsupport {

using platform::ui::FileDialogRequest;
using platform::ui::FileDialogResult;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

TextMatcher::TextMatcher(const QString& exact) : kind_(Kind::Exact), text_(exact) {}
TextMatcher::TextMatcher(const char* exact) : kind_(Kind::Exact), text_(QString::fromUtf8(exact)) {}

TextMatcher TextMatcher::containing(const QString& part)
{
    TextMatcher m;
    m.kind_ = Kind::Contains;
    m.text_ = part;
    return m;
}

// Both comparisons are case-sensitive. An exact empty text accepts only an empty text, unlike a
// default matcher, which accepts any.
bool TextMatcher::matches(const QString& text) const
{
    switch (kind_) {
    case Kind::Any: return true;
    case Kind::Exact: return text == text_;
    case Kind::Contains: return text.contains(text_);
    }
    return false;
}

QString TextMatcher::describe() const
{
    switch (kind_) {
    case Kind::Any: return QStringLiteral("<any>");
    case Kind::Exact: return QStringLiteral("\"%1\"").arg(text_);
    case Kind::Contains: return QStringLiteral("contains \"%1\"").arg(text_);
    }
    return {};
}

QString ScriptedDialogs::Expectation::describe() const
{
    QString d = QStringLiteral("%1 text %2 title %3").arg(kind, text.describe(), title.describe());
    if (style != anyStyle)
        d += QStringLiteral(" style %1").arg(style);
    return d;
}

namespace {

// The answer a user who wants nothing to happen would give.
int harmlessAnswer(int style)
{
    // Only the button part of the style decides. The answer has to be a button the box offers:
    // YesNo has no Cancel, so it gets No.
    switch (style & mb::ButtonsMask) {
    case mb::OkCancel:
    case mb::YesNoCancel:
    case mb::RetryCancel: return mr::Cancel;
    case mb::AbortRetryIgnore: return mr::Abort;
    case mb::YesNo: return mr::No;
    default: return mr::OK;
    }
}

} // namespace

ScriptedDialogs::ScriptedDialogs() : appTitle_(QStringLiteral("PDV")) {}

ScriptedDialogs::~ScriptedDialogs() { verify(); }

void ScriptedDialogs::verify()
{
    for (const auto& e : queue_)
        ADD_FAILURE() << "Expected dialog never shown: " << e.describe().toStdString();
    // Emptied once reported, so the destructor does not report the same expectations again after
    // an explicit call.
    queue_.clear();
}

ScriptedDialogs& ScriptedDialogs::expectMsgBox(TextMatcher text, int answer, TextMatcher title, int style)
{
    Expectation e;
    e.kind = QStringLiteral("msgBox");
    e.text = std::move(text);
    e.title = std::move(title);
    e.style = style;
    e.answer = answer;
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInput(TextMatcher prompt, std::optional<QString> answer, TextMatcher title)
{
    Expectation e;
    e.kind = QStringLiteral("inputBox");
    e.text = std::move(prompt);
    e.title = std::move(title);
    e.textAnswer = std::move(answer);
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectTimedNotice(TextMatcher text, TextMatcher title)
{
    Expectation e;
    e.kind = QStringLiteral("timedNotice");
    e.text = std::move(text);
    e.title = std::move(title);
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::onModal(const QString& typeName, std::function<int(QDialog&)> work)
{
    return addModal(typeName, {}, std::move(work));
}

// Both onModal forms end here. A type name becomes an exact match on the name shown; an empty one
// leaves the text matcher at any, and `accepts` then decides by the dialog's real class.
ScriptedDialogs& ScriptedDialogs::addModal(const QString& typeName, std::function<bool(QDialog&)> accepts,
                                           std::function<int(QDialog&)> work)
{
    Expectation e;
    e.kind = QStringLiteral("modal");
    if (!typeName.isEmpty())
        e.text = TextMatcher(typeName);
    e.accepts = std::move(accepts);
    e.work = std::move(work);
    queue_.push_back(std::move(e));
    return *this;
}

// Only the kind and the position in the queue are checked for file dialogs; the text and title
// matchers stay at any.
ScriptedDialogs& ScriptedDialogs::expectOpenFiles(FileDialogResult result)
{
    Expectation e;
    e.kind = QStringLiteral("openFiles");
    e.files = std::move(result);
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(FileDialogResult result)
{
    Expectation e;
    e.kind = QStringLiteral("saveFile");
    e.files = std::move(result);
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectPickFolder(std::optional<QString> folder)
{
    Expectation e;
    e.kind = QStringLiteral("pickFolder");
    e.textAnswer = std::move(folder);
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectPickDate(std::optional<QString> date)
{
    Expectation e;
    e.kind = QStringLiteral("pickDate");
    e.textAnswer = std::move(date);
    queue_.push_back(std::move(e));
    return *this;
}

// Matching goes strictly by position: if an input box is expected first and a message box second,
// showing the message box first fails, even though its own expectation is waiting.
std::optional<ScriptedDialogs::Expectation> ScriptedDialogs::take(const Shown& shown, QDialog* dialog)
{
    // As the real service does before it waits.
    platform::ui::beforeOperatorWait();
    // Recorded before matching, so shown() lists unexpected dialogs as well.
    shown_.push_back(shown);
    const auto failure = [&](const QString& why) {
        ADD_FAILURE() << "Unexpected " << shown.kind.toStdString() << " (" << why.toStdString() << "): text \""
                      << shown.text.toStdString() << "\" title \"" << shown.title.toStdString() << "\" style "
                      << shown.style;
        return std::nullopt;
    };
    if (queue_.empty())
        return failure(QStringLiteral("nothing more was expected"));
    const Expectation& e = queue_.front();
    // `accepts` is asked last, once kind, text, title and style agree, and a call that brings no
    // dialog cannot satisfy it.
    if (e.kind != shown.kind || !e.text.matches(shown.text) || !e.title.matches(shown.title)
        || (e.style != anyStyle && e.style != shown.style) || (e.accepts && !(dialog && e.accepts(*dialog))))
        return failure(QStringLiteral("next expected: ") + e.describe());
    // Popped before answering, so a scripted form may itself show further dialogs.
    Expectation taken = std::move(queue_.front());
    // `e` refers to the element removed here and must not be used afterwards; `taken` holds its
    // contents.
    queue_.pop_front();
    return taken;
}

int ScriptedDialogs::msgBox(const QString& text, int style, const QString& title)
{
    // The title is compared after the empty one is replaced, so a test that names a title for an
    // untitled box must give the application title.
    const auto e = take({QStringLiteral("msgBox"), text, effectiveTitle(title), style});
    return e ? e->answer : harmlessAnswer(style);
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title, const QString&,
                                                 bool masked)
{
    const auto e = take({QStringLiteral("inputBox"), prompt, effectiveTitle(title), masked ? 1 : 0});
    // An expected cancel and an unexpected prompt both return nullopt; only the latter fails the
    // test.
    return e ? e->textAnswer : std::nullopt;
}

void ScriptedDialogs::timedNotice(const QString& text, const QString& title, int seconds)
{
    // Returns at once without waiting out the seconds. They are recorded as the style, but
    // expectTimedNotice sets none, so they are not compared.
    take({QStringLiteral("timedNotice"), text, effectiveTitle(title), seconds});
}

void ScriptedDialogs::progressNotice(const QString& text, int done, int total)
{
    (void)total;
    progress_.push_back({QStringLiteral("progressNotice"), text, appTitle_, done});
}

void ScriptedDialogs::holdProgressNotice(bool hold)
{
    holds_.push_back(hold);
    // Called after the hold is recorded, so the callback already finds it in
    // progressNoticeHolds().
    if (onHoldProgressNotice)
        onHoldProgressNotice(hold);
}

// Shared by all instances, so a reader set once stays in force for every later ScriptedDialogs.
QString (*ScriptedDialogs::formTitle)(QDialog&) = nullptr;

int ScriptedDialogs::showModal(QDialog& dialog, const QString& typeName)
{
    // The form is not executed here: `work` acts on the dialog object directly, and what it
    // returns is the modal result. Its expectation is already off the queue by then, so dialogs it
    // opens match the ones queued after it.
    const auto e = take({QStringLiteral("modal"), typeName, formTitle ? formTitle(dialog) : appTitle_, 0}, &dialog);
    // 0 is QDialog::Rejected: an unexpected form is closed as cancelled.
    return e ? e->work(dialog) : 0;
}

FileDialogResult ScriptedDialogs::openFiles(const FileDialogRequest& request)
{
    // The request's title serves as both text and title, so a failure message shows it twice.
    const auto e = take({QStringLiteral("openFiles"), request.title, request.title, 0});
    return e ? e->files : FileDialogResult{};
}

FileDialogResult ScriptedDialogs::saveFile(const FileDialogRequest& request)
{
    const auto e = take({QStringLiteral("saveFile"), request.title, request.title, 0});
    return e ? e->files : FileDialogResult{};
}

std::optional<QString> ScriptedDialogs::pickFolder(const QString& title, const QString&)
{
    const auto e = take({QStringLiteral("pickFolder"), title, title, 0});
    return e ? e->textAnswer : std::nullopt;
}

std::optional<QString> ScriptedDialogs::pickDate(const QString& currentText)
{
    // The current date text is recorded and appears in a failure message, but expectPickDate does
    // not check it.
    const auto e = take({QStringLiteral("pickDate"), currentText, QString(), 0});
    return e ? e->textAnswer : std::nullopt;
}

} // namespace testsupport
