#pragma once
// The one error trap every routine runs its body through, so that a routine's
// way of handling errors is stated once at its top:
//
//   ErrorTrap trap("CAMPO_VALIDA", TrapStyle::Report, reporter);
//   const TrapResult r = trap.run({
//       [&] { ... },
//       [&] { if (done) return Flow::Exit; ...; return Flow::Next; },
//   });
//
// A routine is a list of steps; the trap decides, per style, whether a failing
// step is skipped, run again or ends the routine.

#include "platform/basic/error.h"

#include <QString>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {

enum class TrapStyle {
    SkipStep,          // a failing step is passed over silently; the next one runs
    SkipInvalidCall,   // error 5 passes over the step; any other error ends the routine silently
    Report,            // the reporter is told and answers: Retry runs the step again, Ignore goes on, anything else leaves
    RetryOrLeave,      // the reporter is told (a Retry/Cancel box): Retry runs the step again, anything else leaves;
                       // a step that failed is never passed over, whatever the answer
    ReportAndLeave,    // the reporter is told, then the routine leaves whatever the answer
    None,              // no trap: the error reaches the caller unchanged
};

// What a step tells the trap when it ends normally.
enum class Flow { Next, Exit };

// Shows the error to the operator and answers with a message box result:
// 4 Retry, 5 Ignore, anything else (3 Abort, 0 nothing shown) leaves.
using ErrorReporter = std::function<int(const VbError& error, const QString& routine)>;

struct TrapResult {
    bool completed = true;            // the last step ran to its end
    bool leftOnError = false;         // an error made the routine leave
    std::optional<VbError> lastError; // the last error raised in the routine, handled or not
};

// A step of a routine: a callable returning void (go on) or Flow.
class Step {
public:
    template <class F>
        requires std::invocable<F&> && (std::is_void_v<std::invoke_result_t<F&>>
                                        || std::same_as<std::invoke_result_t<F&>, Flow>)
    Step(F f)  // NOLINT: steps are written as bare lambdas
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
            fn_ = [f = std::move(f)]() mutable { f(); return Flow::Next; };
        else
            fn_ = std::move(f);
    }
    Flow operator()() const { return fn_(); }

private:
    std::function<Flow()> fn_;
};

// A routine's steps kept in a list, each made once in its place (a braced list kept in a
// vector would be copied step by step).
template <class... F>
std::vector<Step> pasos(F&&... paso)
{
    std::vector<Step> lista;
    lista.reserve(sizeof...(F));
    (lista.emplace_back(std::forward<F>(paso)), ...);
    return lista;
}

class ErrorTrap {
public:
    // Numbers given to standard exceptions that are not VbErrors (see toVbError).
    static constexpr std::int32_t OutOfMemory = 7;
    static constexpr std::int32_t InternalError = 51;

    ErrorTrap(QString routine, TrapStyle style, ErrorReporter reporter = {});

    // Runs the steps in order under this trap's style. With TrapStyle::None an
    // error propagates as raised; otherwise nothing escapes but non-standard exceptions.
    // The steps are run where they are: a braced list is not copied into a vector first
    // (each step may hold a heap copy of its lambda, and a routine runs many times).
    TrapResult run(const std::vector<Step>& steps) const { return run(steps.data(), steps.size()); }
    TrapResult run(std::initializer_list<Step> steps) const { return run(steps.begin(), steps.size()); }

    const QString& routine() const { return routine_; }
    TrapStyle style() const { return style_; }

    // A standard exception as the error object a trap handles: bad_alloc 7,
    // out_of_range 9, overflow/underflow/range errors 6, invalid_argument and
    // domain_error 5, anything else 51; the exception's text is the description.
    static VbError toVbError(const std::exception& e, const QString& source = {});

private:
    TrapResult run(const Step* steps, std::size_t count) const;
    QString routine_;
    TrapStyle style_;
    ErrorReporter reporter_;
};

} // namespace platform
