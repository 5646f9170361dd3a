#pragma once
// Evaluates a small script language written in JSON into a text. A script is an
// array of texts, copied to the output, and command objects, whose keys name
// commands and whose values hold their arguments: "alert", "input", "switch",
// "set", "get", "if" and "return"; any other command comes out as the placeholder
// "<%NAME(parameters)%>" for a later stage to fill. Arguments are values of the
// same language, evaluated before use, so commands nest, down to a limit of 40
// levels below the script's own.
//
// A script that does not parse shows the parser's text in a box and gives an
// empty text. A value the language cannot use (a number where a command belongs,
// a command without the arguments it reads) stops the evaluation with a VbError:
// 5 for a command given a text instead of its arguments, 13 otherwise; its
// description names the command ("Eval" for an element of the script itself).

#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace platform {
class Dictionary;
namespace ui {
class DialogService;
}
} // namespace platform

class cJSONScript {
public:
    explicit cJSONScript(platform::ui::DialogService& dialogos);
    ~cJSONScript();

    QString Eval(const QString& script);
    QString ExecCommand(const platform::Variant& value);

private:
    QString runCommand(const QString& key, const platform::Variant& value);
    platform::Dictionary& variables();

    platform::ui::DialogService& dialogos_;
    // Variables live as long as the instance, so one Eval sees what an earlier one set.
    std::shared_ptr<platform::Dictionary> variables_;
    std::int32_t depth_ = 0;   // ExecCommand calls open at once on this instance
};
