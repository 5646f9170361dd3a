/*
 * Runs small JSON scripts through cJSONScript and checks the text they give. A script is an array
 * whose items are joined into one output: a text stands for itself, an object's keys are commands,
 * and an unknown key becomes a <%NAME(arguments)%> tag. Eval parses and evaluates a script,
 * ExecCommand turns one value into text, and variables stay in the instance between calls. Boxes
 * are answered by scripted dialogs, queued before the call that shows them. Trouble surfaces as a
 * box for a parse failure, as output text for deep nesting, and as a VbError for an unusable
 * value.
 */
#include "platform/basic/error.h"
#include "platform/basic/variant.h"
#include "web/c_json_script.h"

#include "support/qt_print.h"
#include "support/scripted_dialogs.h"
#include "support/vb_error_of.h"

#include <gtest/gtest.h>

using platform::Variant;
using testsupport::ScriptedDialogs;
using testsupport::vbErrorOf;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

// Also keeps the default text an input box was shown with.
class ScriptDialogs : public ScriptedDialogs {
public:
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    bool masked) override
    {
        // expectInput is given the prompt, the answer and the title but no default, so the default
        // is noted here before the call is passed on.
        defaults.append(defaultText);
        return ScriptedDialogs::inputBox(prompt, title, defaultText, masked);
    }
    QStringList defaults;
};

// A text inside `levels` arrays, one in another, within the script's own array.
QString scriptNestedText(int levels)
{
    // One level gives [['x']]: the script's own brackets come on top of the levels asked for.
    return u'[' + QString(levels, u'[') + QStringLiteral("'x'") + QString(levels, u']') + u']';
}

} // namespace

TEST(JsonScript, ScriptsGiveTheirOutputs)
{
    // Comparisons work on text and ignore case, so '10' is less than '9' because 1 sorts before 9.
    // A switch item that matches but has no return gives nothing rather than the default. An
    // unknown command takes its arguments from an object's values or a plain text, and an array
    // gives none. True is written True inside a tag but true in an array.
    const struct {
        const char* script;
        const char* output;
    } cases[] = {
        {"[ 'Hello ', {'return': 'world'} ]", "Hello world"},
        {"[ {'set': {'name': 'x', 'value': '1'}}, {'get': {'name': 'x'}} ]", "1"},
        {"[ {'get': {'name': 'y', 'default': 'none'}} ]", "none"},
        {"[ {'if': {'value1': '10', 'value2': '9', 'type': 'gt', 'true': 'yes', 'false': 'no'}} ]", "no"},
        {"[ {'if': {'value1': '10', 'value2': '9', 'type': 'GT', 'true': 'yes', 'false': 'no'}} ]", "no"},
        {"[ {'if': {'value1': '10', 'value2': '9', 'type': 'lt', 'true': 'yes', 'false': 'no'}} ]", "yes"},
        {"[ {'if': {'value1': 'ABC', 'value2': 'abc', 'type': 'eq', 'true': 'yes', 'false': 'no'}} ]", "yes"},
        {"[ {'if': {'value1': 'a', 'value2': 'B', 'type': 'gt', 'true': 'yes', 'false': 'no'}} ]", "yes"},
        {"[ {'if': {'value1': 'b', 'value2': 'b', 'type': 'gte', 'true': 'yes', 'false': 'no'}} ]", "yes"},
        {"[ {'if': {'value1': 'b', 'value2': 'a', 'type': 'lte', 'true': 'yes', 'false': 'no'}} ]", "no"},
        {"[ {'if': {'value1': 'a', 'value2': 'a', 'type': 'ne', 'true': 'yes', 'false': 'no'}} ]", "no"},
        {"[ {'if': {'value1': {'get': {'name': 'z', 'default': 'a'}}, 'value2': 'A', 'type': 'eq', "
         "'true': ['y', 'es'], 'false': 'no'}} ]",
         "yes"},
        {"[ {'switch': {'case': 'B', 'default': 'none', 'items': [ {'case': 'a', 'return': '1'}, "
         "{'case': 'b', 'return': '2'} ]}} ]",
         "2"},
        {"[ {'switch': {'case': 'c', 'default': 'none', 'items': [ {'case': 'a', 'return': '1'}, "
         "{'case': 'b', 'return': '2'} ]}} ]",
         "none"},
        {"[ {'switch': {'case': 'a', 'default': 'none', 'items': [ {'case': 'A'} ]}} ]", ""},
        {"[ {'hello': {'a': 'x', 'b': 'y'}} ]", "<%HELLO(x,y)%>"},
        {"[ {'hello': 'world'} ]", "<%HELLO(world)%>"},
        {"[ {'hello': ['x']} ]", "<%HELLO()%>"},
        {"[ {'Total': {'n': 1.5, 'b': true, 't': 'x'}} ]", "<%TOTAL(1.5,True,x)%>"},
        {"[ {'RETURN': 'x'} ]", "x"},
        {"[]", ""},
        {"[ null, 'a' ]", "nulla"},
        {"[ ['a', 1.5, -2e1, true, false, null, ['b']] ]", "a1.5-20truefalsenullb"},
    };
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        // A fresh instance for each script keeps the variables set by one case away from the next.
        cJSONScript script(dialogs);
        EXPECT_EQ(script.Eval(QString::fromUtf8(c.script)), QString::fromUtf8(c.output)) << c.script;
    }
}

TEST(JsonScript, VariablesOutliveOneEvalButNotTheInstance)
{
    ScriptedDialogs dialogs;
    cJSONScript script(dialogs);
    EXPECT_EQ(script.Eval(QStringLiteral("[ {'set': {'name': 'x', 'value': '1'}}, {'get': {'name': 'x'}} ]")),
              QStringLiteral("1"));
    EXPECT_EQ(script.Eval(QStringLiteral("[ {'get': {'name': 'x'}} ]")), QStringLiteral("1"));
    EXPECT_EQ(script.Eval(QStringLiteral("[ {'get': {'name': 'X', 'default': 'names keep their case'}} ]")),
              QStringLiteral("names keep their case"));
    cJSONScript other(dialogs);
    EXPECT_EQ(other.Eval(QStringLiteral("[ {'get': {'name': 'x'}} ]")), QString());
}

TEST(JsonScript, ValuesOfEveryKindComeOutAsText)
{
    ScriptedDialogs dialogs;
    cJSONScript script(dialogs);
    // The parts are a minus sign, the digits 125 and the exponent -1, which make -12.5.
    EXPECT_EQ(script.ExecCommand(Variant(platform::Decimal::fromScientific(true, u"125", -1))), QStringLiteral("-12.5"));
    // A currency amount is held in ten-thousandths, so the raw 15000 is 1.5.
    EXPECT_EQ(script.ExecCommand(Variant(platform::Currency::fromRaw(15000))), QStringLiteral("1.5"));
    EXPECT_EQ(script.ExecCommand(Variant(2.25)), QStringLiteral("2.25"));
    // An empty value and a null are kept apart: the first gives no text, the second the word null.
    EXPECT_EQ(script.ExecCommand(Variant()), QString());
    EXPECT_EQ(script.ExecCommand(Variant::null()), QStringLiteral("null"));
    EXPECT_EQ(script.ExecCommand(Variant(false)), QStringLiteral("false"));
    EXPECT_EQ(script.ExecCommand(Variant(QStringLiteral("texto"))), QStringLiteral("texto"));
}

TEST(JsonScript, AlertAndInputGoThroughTheDialogService)
{
    ScriptDialogs dialogs;
    cJSONScript script(dialogs);

    // One command object, two commands: the set runs first and gives nothing.
    dialogs.expectMsgBox("Ana", mr::OK, "Aviso", mb::Information);
    EXPECT_EQ(script.Eval(QStringLiteral("[ {'set': {'name': 'n', 'value': 'Ana'}, "
                                         "'alert': {'message': {'get': {'name': 'n'}}, 'title': 'Aviso'}} ]")),
              QString());

    const QString ask = QStringLiteral("[ 'Hola ', {'input': {'prompt': 'Nombre', 'title': 'Datos', 'default': 'Juan'}} ]");
    dialogs.expectInput("Nombre", QStringLiteral("Pedro"), "Datos");
    EXPECT_EQ(script.Eval(ask), QStringLiteral("Hola Pedro"));
    // An empty optional plays the user who cancels. The command then gives no text and does not
    // fall back on the default Juan.
    dialogs.expectInput("Nombre", std::nullopt, "Datos");
    EXPECT_EQ(script.Eval(ask), QStringLiteral("Hola "));
    EXPECT_EQ(dialogs.defaults, QStringList({"Juan", "Juan"}));
}

TEST(JsonScript, AScriptThatDoesNotParseShowsTheParsersText)
{
    ScriptedDialogs dialogs;
    cJSONScript script(dialogs);
    dialogs.expectMsgBox("Invalid JSON", mr::OK, "Parser Error", mb::Exclamation);
    EXPECT_EQ(script.Eval(QStringLiteral("hola mundo")), QString());
    // The parser's message quotes the script and ends in a line break, and the box shows it
    // unchanged. After either failure Eval returns an empty text.
    dialogs.expectMsgBox("Missing ']': [ 'a', 'b'\r\n", mr::OK, "Parser Error", mb::Exclamation);
    EXPECT_EQ(script.Eval(QStringLiteral("[ 'a', 'b'")), QString());
}

TEST(JsonScript, NestingStopsBelowFortyLevels)
{
    ScriptedDialogs dialogs;
    cJSONScript script(dialogs);
    // Forty arrays inside the script's own still pass, and one more puts the message in place of
    // the value. It is ordinary output and not an error, so the neighbours of the deep value are
    // still written.
    EXPECT_EQ(script.Eval(scriptNestedText(40)), QStringLiteral("x"));
    EXPECT_EQ(script.Eval(scriptNestedText(41)), QStringLiteral("ERROR: Nesting level exceeded."));
    // Evaluation goes on around the value that was too deep.
    EXPECT_EQ(script.Eval(QStringLiteral("['a', ") + scriptNestedText(41) + QStringLiteral(", 'b']")),
              QStringLiteral("aERROR: Nesting level exceeded.b"));
}

TEST(JsonScript, WhatTheLanguageCannotUseStopsTheEvaluationNamingTheCommand)
{
    // The error's description is the standard text for its number followed by the command in lower
    // case, so 'Y' is reported as y. Values that stand directly in the script are reported under
    // Eval, and there a number or a boolean is refused although an inner array writes it as text.
    // Built-in commands such as alert and get need an object of arguments, and a plain text is an
    // invalid call.
    const struct {
        const char* script;
        std::int32_t number;
        const char* command;
    } cases[] = {
        {"[ 'a', 1 ]", platform::vberr::TypeMismatch, "Eval"},
        {"[ true ]", platform::vberr::TypeMismatch, "Eval"},
        {"{ 'a': 'b' }", platform::vberr::TypeMismatch, "Eval"},
        {"[ {'x': 1} ]", platform::vberr::TypeMismatch, "x"},
        {"[ ['ok', {'Y': null}] ]", platform::vberr::TypeMismatch, "y"},
        {"[ {'Alert': 'hi'} ]", platform::vberr::InvalidCall, "alert"},
        {"[ {'get': 'x'} ]", platform::vberr::InvalidCall, "get"},
        {"[ {'switch': {'case': 'a', 'items': 'a'}} ]", platform::vberr::TypeMismatch, "switch"},
        {"[ {'return': {'a': 'b'}} ]", platform::vberr::TypeMismatch, "return"},
        {"[ {'hello': {'a': null}} ]", platform::vberr::TypeMismatch, "hello"},
        {"[ {'hello': {'a': ['x']}} ]", platform::vberr::TypeMismatch, "hello"},
    };
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        cJSONScript script(dialogs);
        try {
            script.Eval(QString::fromUtf8(c.script));
            // Reaching this line means the script was accepted, which would otherwise let the case
            // pass unnoticed.
            ADD_FAILURE() << "no failure: " << c.script;
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.script;
            EXPECT_EQ(e.Description(), platform::errorDescription(c.number) + ": " + QString::fromUtf8(c.command))
                << c.script;
        }
    }
}

TEST(JsonScript, AStoppedEvaluationLeavesTheNestingAsItFoundIt)
{
    ScriptedDialogs dialogs;
    cJSONScript script(dialogs);
    // Each round fails five arrays deep. If leaving by an error did not undo the level count, the
    // leftover levels would push the forty-level text below over its limit.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vbErrorOf([&] { script.Eval(QStringLiteral("[[[[[ {'stop': 5} ]]]]]")); }),
                  platform::vberr::TypeMismatch);
    EXPECT_EQ(script.Eval(scriptNestedText(40)), QStringLiteral("x"));
}
