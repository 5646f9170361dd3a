/*
 * Runs a routine's steps in order and applies one error style to those that throw. A caught
 * standard exception is first made into a VbError, then the style, with the reporter's answer
 * where it asks for one, decides between going on, repeating the step and leaving. The outcome
 * goes back in a TrapResult.
 */
#include "platform/basic/error_trap.h"

#include <new>
#include <stdexcept>

namespace platform {

ErrorTrap::ErrorTrap(QString routine, TrapStyle style, ErrorReporter reporter)
    : routine_(std::move(routine)), style_(style), reporter_(std::move(reporter))
{
}

VbError ErrorTrap::toVbError(const std::exception& e, const QString& source)
{
    // Already an error object: it keeps its own number, text and source, and the source passed in
    // is not used.
    if (const auto* vb = dynamic_cast<const VbError*>(&e))
        return *vb;
    std::int32_t number = InternalError;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        number = OutOfMemory;
    else if (dynamic_cast<const std::out_of_range*>(&e))
        number = vberr::Subscript;
    else if (dynamic_cast<const std::overflow_error*>(&e) || dynamic_cast<const std::underflow_error*>(&e)
             || dynamic_cast<const std::range_error*>(&e))
        number = vberr::Overflow;
    else if (dynamic_cast<const std::invalid_argument*>(&e) || dynamic_cast<const std::domain_error*>(&e))
        number = vberr::InvalidCall;
    const QString text = QString::fromUtf8(e.what()).trimmed();
    return VbError(number, text.isEmpty() ? errorDescription(number) : text, source);
}

TrapResult ErrorTrap::run(const Step* steps, std::size_t count) const
{
    TrapResult result;
    // Handled apart, with no try around the steps, so an exception passes straight to the caller
    // and no result is returned.
    if (style_ == TrapStyle::None) {
        for (std::size_t i = 0; i < count; ++i)
            if (steps[i]() == Flow::Exit) {
                result.completed = false;
                break;
            }
        return result;
    }

    const auto leave = [&result] {
        result.completed = false;
        result.leftOnError = true;
        return result;
    };

    for (std::size_t i = 0; i < count; ++i) {
        // Kept outside the try so that the reporter runs after the catch block has ended; an
        // exception thrown by the reporter itself is therefore not trapped.
        std::optional<VbError> error;
        try {
            if (steps[i]() == Flow::Exit) {
                result.completed = false;
                return result;
            }
        } catch (const std::exception& e) {
            error = toVbError(e, routine_);
        }
        if (!error)
            continue;
        // Stays set even when a retry later succeeds or the step is skipped; completed then
        // remains true.
        result.lastError = error;
        switch (style_) {
        case TrapStyle::SkipStep:
            break;
        case TrapStyle::SkipInvalidCall:
            if (error->Number() != vberr::InvalidCall)
                return leave();
            break;
        case TrapStyle::Report: {
            // With no reporter the answer is 0, which leaves the routine.
            const int answer = reporter_ ? reporter_(*error, routine_) : 0;
            // Cancels the loop's ++i. For the first step i wraps around to the largest value and
            // the increment brings it back to 0.
            if (answer == 4)
                --i;  // the same step again, for as long as the operator asks
            else if (answer != 5)
                return leave();
            break;
        }
        case TrapStyle::RetryOrLeave: {
            const int answer = reporter_ ? reporter_(*error, routine_) : 0;
            if (answer != 4)
                return leave();
            --i;
            break;
        }
        case TrapStyle::ReportAndLeave:
            if (reporter_)
                reporter_(*error, routine_);
            return leave();
        case TrapStyle::None:
            break;
        }
    }
    return result;
}

} // namespace platform
