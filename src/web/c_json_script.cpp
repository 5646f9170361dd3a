/*
 * Runs scripts by mutual recursion between two methods. Eval parses the text and walks its top
 * level, copying texts and passing command objects to ExecCommand, which turns a value into text
 * and hands each key of an object to runCommand. That method evaluates the arguments it needs
 * through ExecCommand again, so inner commands finish, with their dialogs, before the outer one
 * acts. The calls share the variables, which "set" writes and "get" reads, and the depth counter
 * that bounds the recursion.
 */
#include "web/c_json_script.h"

#include "platform/basic/collection.h"
#include "platform/basic/dictionary.h"
#include "platform/basic/error.h"
#include "platform/ui/dialog_service.h"
#include "web/c_string_builder.h"
#include "web/json.h"

#include <string_view>

using platform::Variant;
namespace mb = platform::ui::mb;

namespace {

// Compared before a new call is counted, so depths 0 to 40 may enter: 41 calls can be open at
// once, and the next one is refused.
constexpr std::int32_t kScriptMaxNesting = 40;

// Every error this evaluator raises itself goes through here, so each has the standard description
// followed by the command's name. It does not return, which lets callers use the checked value
// straight after.
[[noreturn]] void scriptFailure(std::int32_t number, const QString& command)
{
    throw platform::VbError(number, platform::errorDescription(number) + QStringLiteral(": ") + command,
                            QStringLiteral("cJSONScript"));
}

// A value taken as text as it stands, without evaluating it.
QString scriptPlainText(const Variant& value, const QString& command)
{
    if (value.isObject() || value.isNull())
        scriptFailure(platform::vberr::TypeMismatch, command);
    return value.toString();
}

// Lets texts be compared by the value of their UTF-16 units, without regard to language: "10"
// comes before "9" and "Z" before "a". The view borrows the text's memory, so the text must
// outlive it.
std::u16string_view scriptUnits(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Counts one ExecCommand open for as long as it runs, however it ends: a failure
// that stops one evaluation must not shorten the nesting of the next.
class ScriptNestingLevel {
public:
    explicit ScriptNestingLevel(std::int32_t& depth) : depth_(depth) { ++depth_; }
    ~ScriptNestingLevel() { --depth_; }
    ScriptNestingLevel(const ScriptNestingLevel&) = delete;
    ScriptNestingLevel& operator=(const ScriptNestingLevel&) = delete;

private:
    std::int32_t& depth_;
};

} // namespace

cJSONScript::cJSONScript(platform::ui::DialogService& dialogos) : dialogos_(dialogos) {}

cJSONScript::~cJSONScript() = default;

// Creates the dictionary at the first "set" or "get"; a script that uses neither needs none.
platform::Dictionary& cJSONScript::variables()
{
    if (!variables_)
        variables_ = std::make_shared<platform::Dictionary>();
    return *variables_;
}

QString cJSONScript::Eval(const QString& script)
{
    const Variant top = JSON::ParseText(script);
    // A script whose top level is a bare value, neither array nor object, is turned away here as
    // well.
    if (!JSON::ErrorText().isEmpty() || !top.isObject()) {
        dialogos_.msgBox(JSON::ErrorText(), mb::Exclamation, QStringLiteral("Parser Error"));
        return {};
    }
    const auto elements = top.collection();
    const std::int32_t count = elements ? elements->Count() : top.dictionary()->Count();
    cStringBuilder out;
    for (std::int32_t i = 1; i <= count; ++i) {
        // A top-level object has no elements by position: each one reads as Empty.
        const Variant element = elements ? elements->Item(i) : Variant();
        // The top level is stricter than ExecCommand: a number or a boolean here stops the
        // evaluation, while inside an argument it is written out as text.
        if (element.isNull())
            out.Append(u"null");
        else if (element.isString())
            out.Append(element.stringRef());
        else if (element.isObject())
            out.Append(ExecCommand(element));
        else
            scriptFailure(platform::vberr::TypeMismatch, QStringLiteral("Eval"));
    }
    return out.toString();
}

QString cJSONScript::ExecCommand(const Variant& value)
{
    // The message is returned as ordinary output, not thrown, so the rest of the script goes on
    // and the text shows where the limit was met.
    if (depth_ > kScriptMaxNesting)
        return QStringLiteral("ERROR: Nesting level exceeded.");
    ScriptNestingLevel level(depth_);
    cStringBuilder out;
    switch (value.type()) {
    case platform::VarType::Null:
        out.Append(u"null");
        break;
    case platform::VarType::String:
        out.Append(value.stringRef());
        break;
    case platform::VarType::Date:
        out.Append(value.toString());
        break;
    case platform::VarType::Boolean:
        out.Append(value.toBool() ? u"true" : u"false");
        break;
    case platform::VarType::Object:
        if (const auto commands = value.dictionary()) {
            const QStringList keys = commands->Keys();
            const std::vector<Variant> items = commands->Items();
            // An object may hold several commands; they run in the order of its keys and their
            // results are joined. Keys and items are paired by position.
            for (qsizetype i = 0; i < keys.size(); ++i)
                out.Append(runCommand(keys[i], items[static_cast<std::size_t>(i)]));
        } else if (const auto elements = value.collection()) {
            // An array inside an argument is evaluated element by element, each one level deeper,
            // and the texts are joined with nothing between them.
            for (std::int32_t i = 1; i <= elements->Count(); ++i)
                out.Append(ExecCommand(elements->Item(i)));
        }
        break;
    default:
        // Numbers as the regional text shows them, always with "." as the decimal point.
        out.Append(value.toString().replace(u',', u'.'));
        break;
    }
    return out.toString();
}

QString cJSONScript::runCommand(const QString& key, const Variant& value)
{
    // Command names are matched in lower case, so "Alert" and "ALERT" are the same command.
    const QString name = key.toLower();
    const bool givenText = value.isString();
    if (!givenText && !value.isObject())
        scriptFailure(platform::vberr::TypeMismatch, name);
    const auto arguments = value.dictionary();
    // An array gives no dictionary, so each argument read from it comes out Empty.
    auto argument = [&](const QString& argumentName) { return arguments ? arguments->Item(argumentName) : Variant(); };
    auto evaluated = [&](const QString& argumentName) { return ExecCommand(argument(argumentName)); };
    // Refuses a command that was given a text where it needs named arguments. An array passes this
    // test.
    auto needArguments = [&] {
        if (givenText)
            scriptFailure(platform::vberr::InvalidCall, name);
    };

    if (name == u"alert") {
        needArguments();
        const QString message = evaluated(QStringLiteral("message"));
        const QString title = evaluated(QStringLiteral("title"));
        dialogos_.msgBox(message, mb::Information, title);
        return {};
    }
    if (name == u"input") {
        needArguments();
        const QString prompt = evaluated(QStringLiteral("prompt"));
        const QString title = evaluated(QStringLiteral("title"));
        const QString proposed = evaluated(QStringLiteral("default"));
        // A box closed without an answer gives an empty text, the same as an empty answer.
        return dialogos_.inputBox(prompt, title, proposed).value_or(QString());
    }
    if (name == u"switch") {
        needArguments();
        // Evaluated before any case is compared, so commands inside "default" run even when an
        // item matches.
        const QString otherwise = evaluated(QStringLiteral("default"));
        const QString chosen = evaluated(QStringLiteral("case")).toLower();
        const auto items = argument(QStringLiteral("items")).collection();
        if (!items)
            scriptFailure(platform::vberr::TypeMismatch, name);
        for (std::int32_t i = 1; i <= items->Count(); ++i) {
            const Variant& item = items->Item(i);
            if (!item.isObject())
                scriptFailure(platform::vberr::TypeMismatch, name);
            const auto fields = item.dictionary();
            const Variant itemCase = fields ? fields->Item(QStringLiteral("case")) : Variant();
            // The case of an item is compared as written, without evaluating it and ignoring upper
            // and lower case. The first match wins, and just its "return" is evaluated.
            if (scriptPlainText(itemCase, name).toLower() == chosen)
                return ExecCommand(fields ? fields->Item(QStringLiteral("return")) : Variant());
        }
        return otherwise;
    }
    if (name == u"set") {
        needArguments();
        const QString variable = evaluated(QStringLiteral("name"));
        // What is stored is the finished text: commands in the value run now, not at each "get".
        const QString stored = evaluated(QStringLiteral("value"));
        variables().setItem(variable, stored);
        return {};
    }
    if (name == u"get") {
        needArguments();
        const QString variable = evaluated(QStringLiteral("name"));
        const QString stored = ExecCommand(variables().Item(variable));
        // A variable holding an empty text counts as not set, so the default is used. The default
        // is evaluated in that case alone.
        return stored.isEmpty() ? evaluated(QStringLiteral("default")) : stored;
    }
    if (name == u"if") {
        needArguments();
        const QString value1 = evaluated(QStringLiteral("value1"));
        const QString value2 = evaluated(QStringLiteral("value2"));
        const QString type = scriptPlainText(argument(QStringLiteral("type")), name).toLower();
        // Stays false for a type that is none of the five, which leads to the "false" branch. "eq"
        // ignores case while the others do not, so for "abc" and "ABC" both "eq" and "gt" hold.
        bool holds = false;
        if (type == u"eq")
            holds = value1.toLower() == value2.toLower();
        else if (type == u"gt")
            holds = scriptUnits(value1) > scriptUnits(value2);
        else if (type == u"lt")
            holds = scriptUnits(value1) < scriptUnits(value2);
        else if (type == u"gte")
            holds = scriptUnits(value1) >= scriptUnits(value2);
        else if (type == u"lte")
            holds = scriptUnits(value1) <= scriptUnits(value2);
        // The branch not chosen is left unevaluated, so its dialogs and assignments do not happen.
        return evaluated(holds ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (name == u"return") {
        if (!givenText)
            scriptFailure(platform::vberr::TypeMismatch, name);
        return value.stringRef();
    }

    // Left for a later stage to fill.
    QString parameters;
    if (givenText) {
        parameters = value.stringRef();
    } else if (arguments) {
        QStringList texts;
        // The values go in without their names and unevaluated: {"suma": {"a": "1", "b": "2"}}
        // gives "<%SUMA(1,2)%>". A nested command among them is a type mismatch, and an array in
        // place of the object leaves the parentheses empty.
        for (const Variant& v : arguments->Items())
            texts.append(scriptPlainText(v, name));
        parameters = texts.join(u',');
    }
    return QStringLiteral("<%") + key.toUpper() + u'(' + parameters + QStringLiteral(")%>");
}
