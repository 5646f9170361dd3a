#pragma once
// The error object every stand-in raises and every error trap receives: the
// number, description and source of the original's Err object.
//
// How an engine library reports, at its edge (the database layer's own rule is in
// platform/db/db_error.h):
// - A fault crosses a library's edge only as a VbError (number, description, source).
//   A standard exception is turned into one at the trap that catches it
//   (ErrorTrap::toVbError); no other exception type crosses an edge, and none is thrown
//   to steer ordinary flow.
// - A routine's error-trap style (Abort/Retry/Ignore, Retry/Cancel, skip the step,
//   leave) is run only by ErrorTrap (error_trap.h): no routine loops on its own over
//   `catch` and the answer of an error box.
// - A refusal or failure the caller decides on is not a fault: the routine returns it
//   as a value (a result type, or bool with the message already shown). A library never
//   leaves it in a flag of another library's object for its caller to read back.

#include <QString>
#include <cstdint>
#include <exception>
#include <string>

namespace platform {

class VbError : public std::exception {
public:
    VbError(std::int32_t number, QString description, QString source = {})
        : number_(number), description_(std::move(description)), source_(std::move(source)),
          what_(QStringLiteral("(%1) %2").arg(number_).arg(description_).toStdString()) {}

    std::int32_t Number() const noexcept { return number_; }
    const QString& Description() const noexcept { return description_; }
    const QString& Source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::int32_t number_;
    QString description_;
    QString source_;
    std::string what_;
};

// Error numbers the callers test by value.
namespace vberr {
inline constexpr std::int32_t InvalidCall = 5;          // passed over on focus calls and in session set-up
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t Subscript = 9;
inline constexpr std::int32_t DivisionByZero = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t ObjectNotSet = 91;
inline constexpr std::int32_t InvalidUseOfNull = 94;
inline constexpr std::int32_t ControlArrayElement = 340; // passed over by the field validators
inline constexpr std::int32_t InvalidProperty = 380;
inline constexpr std::int32_t KeyExists = 457;           // a dictionary's key added twice
inline constexpr std::int32_t GridSubscript = 381;
inline constexpr std::int32_t FieldNotFound = 3265;
inline constexpr std::int32_t HttpTimeout = -2147012894;
} // namespace vberr

// Raise helpers with the Spanish descriptions the operator sees in error boxes.
[[noreturn]] void raiseError(std::int32_t number, const QString& source = {});
QString errorDescription(std::int32_t number);

} // namespace platform
