#pragma once
// The connection's error collection, as ADO's: each error carries the ADO number
// (an HRESULT, kept as a signed 32-bit value like VB's Err.Number), the server's
// native number, the SQL state, a Spanish description and the source. An
// operation that reports errors replaces the collection; the connection empties it when a statement starts.
//
// How the layer reports errors, everywhere below the ADO surface: a failure is a
// value, never an exception. An operation that can fail reports through an Outcome
// (whether it failed, and the errors and warnings in the order they arose): a
// provider operation returns one (ExecOutcome when it also yields rows or a count);
// a step of a larger operation appends to its caller's Outcome and returns whether
// to go on. Where the layer calls code that throws by its own contract (the
// dialect's TsqlError, Currency's overflow) it catches at the call and turns what
// it caught into a DbError. Exceptions belong to the ADO surface alone: Connection,
// Recordset and Errors raise VbError as ADO does, and a database error is raised
// only by raiseFirstError, once the collection holds it.

#include "platform/basic/error.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::db {

// ADO numbers (HRESULTs) the callers compare by value.
namespace hr {
inline constexpr std::int32_t Fail = static_cast<std::int32_t>(0x80004005u);           // E_FAIL, lost connection
inline constexpr std::int32_t CommandText = static_cast<std::int32_t>(0x80040E14u);    // error in the command text
inline constexpr std::int32_t Integrity = static_cast<std::int32_t>(0x80040E2Fu);      // integrity violation
inline constexpr std::int32_t NoTable = static_cast<std::int32_t>(0x80040E37u);        // table does not exist
inline constexpr std::int32_t Truncation = static_cast<std::int32_t>(0x80040E57u);     // data would be truncated
inline constexpr std::int32_t Conversion = static_cast<std::int32_t>(0x80040E07u);     // conversion failed
inline constexpr std::int32_t Timeout = static_cast<std::int32_t>(0x80040E31u);        // command time-out
inline constexpr std::int32_t ConnectionClosed = 3709;   // statement on a closed connection
inline constexpr std::int32_t ObjectClosed = 3704;
inline constexpr std::int32_t ObjectOpen = 3705;
inline constexpr std::int32_t NotAllowed = 3219;
inline constexpr std::int32_t FieldNotFound = 3265;
inline constexpr std::int32_t WrongType = 3421;
inline constexpr std::int32_t NoCurrentRecord = 3021;
} // namespace hr

struct DbError {
    std::int32_t Number = 0;        // ADO number
    QString Description;
    QString SQLState;
    std::int32_t NativeError = 0;
    QString Source = QStringLiteral("SQLite");
};

// An error of the server with the SQL state and ADO number SQL Server gives that native number.
DbError serverError(std::int32_t nativeError, const QString& description);
// The lost-connection error (E_FAIL, 08S01, native 0).
DbError lostConnectionError(const QString& detail);
// The command time-out (HYT00).
DbError timeoutError();
// The time-out of a statement that waited `seconds` for another connection to let the
// database go: the time-out's numbers, and a description that tells the cashier why.
DbError busyError(int seconds);
// An error of the layer itself (3709, 3219 …) with no native number.
DbError layerError(std::int32_t number, const QString& description);

// What an operation of the layer reports (see the top of this file). Warnings may come
// with a success; failed alone says whether the operation did what was asked.
struct Outcome {
    bool failed = false;
    std::vector<DbError> errors;

    explicit operator bool() const { return !failed; }
    // The operation failed with this error.
    void fail(DbError e)
    {
        failed = true;
        errors.push_back(std::move(e));
    }
    // A part of this operation reported: its errors join these, and its failure is this one's.
    void add(const Outcome& part)
    {
        failed = failed || part.failed;
        errors.insert(errors.end(), part.errors.begin(), part.errors.end());
    }
    static Outcome failure(DbError e)
    {
        Outcome o;
        o.fail(std::move(e));
        return o;
    }
};

class Errors {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // 0-based, as ADO's Item; raises 3265 outside the range.
    const DbError& Item(int index) const;
    const DbError& operator[](int index) const { return Item(index); }
    void Clear() { items_.clear(); }

    // The provider's side: a failed or warning operation replaces the whole collection.
    void replace(std::vector<DbError> errors) { items_ = std::move(errors); }
    const std::vector<DbError>& all() const { return items_; }
    std::vector<std::int32_t> nativeNumbers() const;

private:
    std::vector<DbError> items_;
};

// Raises the collection's first error as the VbError ADO raises for it: its number and
// description, with source when one is given (a routine that reports under its own name),
// else the error's own. An empty collection raises whenEmpty, or without one what Item(0)
// raises.
[[noreturn]] void raiseFirstError(const Errors& errors, const QString& source = {},
                                  const std::optional<VbError>& whenEmpty = std::nullopt);

} // namespace platform::db
