#pragma once
// The original's Variant: Empty and Null are distinct from each other and from
// the empty text. Recordset fields, configuration values, control values and
// optional arguments travel as Variant. A Variant may also hold a reference to
// a Dictionary or a Collection: copies share the one object, as object
// references do.

#include "platform/basic/currency.h"
#include "platform/basic/decimal.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

namespace platform {

class Dictionary;
class Collection;

// VarType numbers of the original (vbEmpty … vbByte); callers compare them by value.
enum class VarType : int {
    Empty = 0, Null = 1, Integer = 2, Long = 3, Single = 4, Double = 5, Currency = 6,
    Date = 7, String = 8, Object = 9, Boolean = 11, Decimal = 14, Byte = 17, LongLong = 20,
};

class Variant {
public:
    Variant() = default;                               // Empty
    static Variant null() { Variant v; v.type_ = VarType::Null; return v; }

    Variant(bool b) : type_(VarType::Boolean), data_(b) {}
    Variant(int i) : type_(VarType::Long), data_(static_cast<std::int64_t>(i)) {}
    Variant(std::int32_t i, VarType t) : type_(t), data_(static_cast<std::int64_t>(i)) {}
    Variant(std::int64_t i) : type_(VarType::LongLong), data_(i) {}
    Variant(double d) : type_(VarType::Double), data_(d) {}
    Variant(Currency c) : type_(VarType::Currency), data_(c) {}
    Variant(const Decimal& d) : type_(VarType::Decimal), data_(d) {}
    Variant(std::shared_ptr<Dictionary> d) : type_(VarType::Object), data_(std::move(d)) {}
    Variant(std::shared_ptr<Collection> c) : type_(VarType::Object), data_(std::move(c)) {}
    Variant(const QDateTime& d) : type_(VarType::Date), data_(d) {}
    Variant(const QDate& d);   // midnight of that day, dates::localMoment
    Variant(const QString& s) : type_(VarType::String), data_(s) {}
    Variant(const char* s) : type_(VarType::String), data_(QString::fromUtf8(s)) {}
    Variant(const char16_t* s) : type_(VarType::String), data_(QString::fromUtf16(s)) {}

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isNullOrEmpty() const { return isEmpty() || isNull(); }
    bool isString() const { return type_ == VarType::String; }
    bool isNumber() const;   // integer, floating, currency or decimal types
    bool isDate() const { return type_ == VarType::Date; }
    bool isBool() const { return type_ == VarType::Boolean; }
    bool isObject() const { return type_ == VarType::Object; }

    // The object referred to; null when the value holds no such object.
    std::shared_ptr<Dictionary> dictionary() const;
    std::shared_ptr<Collection> collection() const;

    // TypeName of the value: "Empty", "Null", "String", "Decimal", …, and for an
    // object its class, "Dictionary" or "Collection".
    QString typeName() const;

    // Conversions with the original's semantics. Null raises 94 (callers use SinNulo
    // first); a text that is not a number, and an object, raise 13; out of range raises 6.
    // Empty converts to "", 0, False.
    QString toString() const;          // CStr: numbers with "." and no grouping, True/False,
                                       // dates as dates::generalText ("DD/MM/YYYY[ hh:mm:ss]")
    Currency toCurrency() const;       // CCur
    double toDouble() const;           // CDbl
    std::int32_t toLong() const;       // CLng: rounds half to even
    std::int64_t toInt64() const;
    bool toBool() const;               // CBool: numbers non-zero, "True"/"False" texts, numeric texts
    QDateTime toDateTime() const;      // CDate: dates, and texts as dates::toDateTime reads them

    // Text of the value, "" for Null and Empty (SinNuloTexto).
    QString toText() const { return isNullOrEmpty() ? QString() : toString(); }

    // Raw access for providers; the caller checks type() first.
    const QString& stringRef() const { return std::get<QString>(data_); }
    const Decimal& decimalRef() const { return std::get<Decimal>(data_); }

    // Equality of kind and value (for tests and containers), not VB's "="; objects are
    // equal when they are the same object.
    friend bool operator==(const Variant& a, const Variant& b) { return a.type_ == b.type_ && a.data_ == b.data_; }

private:
    VarType type_ = VarType::Empty;
    std::variant<std::monostate, bool, std::int64_t, double, Currency, QDateTime, QString, Decimal,
                 std::shared_ptr<Dictionary>, std::shared_ptr<Collection>>
        data_;
};

} // namespace platform
