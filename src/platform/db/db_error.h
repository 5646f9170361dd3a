#pragma once
// The connection's error collection, as ADO's: each error carries the ADO number
// (an HRESULT, kept as a signed 32-bit value like VB's Err.Number), the server's
// native number, the SQL state, a Spanish description and the source. An
// operation that reports errors replaces the collection; a clean one leaves it.

#include <QString>
#include <cstdint>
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
// An error of the layer itself (3709, 3219 …) with no native number.
DbError layerError(std::int32_t number, const QString& description);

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

} // namespace platform::db
