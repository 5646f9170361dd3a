// SQL Server value semantics the SQLite side needs: the declared types and the table of
// registered functions. Errors, text, dates and numbers live beside it (semantics_*.cpp).

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/semantics_internal.h"

#include <QRegularExpression>

namespace platform::db::dialect {

using namespace sem;

// ---------------------------------------------------------------- types

bool ColumnType::isText() const
{
    // A uniqueidentifier counts as text. Binary and Unknown fall to the default here and are
    // refused by isNumber and isDate too, so a caller that branches on the three tests needs a
    // path for neither.
    switch (base) {
    case BaseType::VarChar: case BaseType::NVarChar: case BaseType::Text: case BaseType::NText:
    case BaseType::UniqueIdentifier:
        return true;
    default:
        return false;
    }
}

// Bit is a number here, as are the money types and decimal, so isMoneyLike picks out a subset of
// what this accepts.
bool ColumnType::isNumber() const
{
    switch (base) {
    case BaseType::Int: case BaseType::SmallInt: case BaseType::TinyInt: case BaseType::BigInt:
    case BaseType::Bit: case BaseType::Money: case BaseType::SmallMoney: case BaseType::Decimal:
    case BaseType::Float: case BaseType::Real:
        return true;
    default:
        return false;
    }
}

bool ColumnType::isDate() const { return base == BaseType::DateTime || base == BaseType::SmallDateTime; }

bool ColumnType::isMoneyLike() const
{
    return base == BaseType::Money || base == BaseType::SmallMoney || base == BaseType::Decimal;
}

// Types other than decimal get 4, even those that are not money, so ask isMoneyLike first, as
// arithModulo does before it rounds a remainder: decimal(10,2) rounds to 2 places, money to 4.
int ColumnType::moneyScale() const { return base == BaseType::Decimal ? scale : 4; }

int ColumnType::adoType() const
{
    switch (base) {
    // A negative length is how parseTypeName stores max, and it selects the code of the long type:
    // varchar(50) gives 200, while varchar(max) gives 201, the same as text.
    case BaseType::VarChar: return length < 0 ? 201 : 200;
    case BaseType::NVarChar: return length < 0 ? 203 : 202;
    case BaseType::Text: return 201;
    case BaseType::NText: return 203;
    case BaseType::Int: return 3;
    case BaseType::SmallInt: return 2;
    case BaseType::TinyInt: return 17;
    case BaseType::BigInt: return 20;
    case BaseType::Bit: return 11;
    case BaseType::Money: case BaseType::SmallMoney: return 6;
    case BaseType::Decimal: return 131;
    case BaseType::Float: return 5;
    case BaseType::Real: return 4;
    case BaseType::DateTime: case BaseType::SmallDateTime: return 135;
    case BaseType::UniqueIdentifier: return 72;
    case BaseType::Binary: return 205;
    case BaseType::Unknown: break;
    }
    // Reached only through Unknown. The switch has no default label, so a compiler that checks
    // enum switches can point out a base type added without a code.
    return 12;   // variant
}

// The spelling must stay readable by parseTypeName, because the arithmetic functions receive their
// result type as this text and parse it back. Unknown gives an empty string, which they take as no
// type.
QString ColumnType::sqlServerName() const
{
    auto withLen = [&](const char* n) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(n), length < 0 ? QStringLiteral("max") : QString::number(length));
    };
    switch (base) {
    case BaseType::VarChar: return withLen("varchar");
    case BaseType::NVarChar: return withLen("nvarchar");
    case BaseType::Text: return QStringLiteral("text");
    case BaseType::NText: return QStringLiteral("ntext");
    case BaseType::Int: return QStringLiteral("int");
    case BaseType::SmallInt: return QStringLiteral("smallint");
    case BaseType::TinyInt: return QStringLiteral("tinyint");
    case BaseType::BigInt: return QStringLiteral("bigint");
    case BaseType::Bit: return QStringLiteral("bit");
    case BaseType::Money: return QStringLiteral("money");
    case BaseType::SmallMoney: return QStringLiteral("smallmoney");
    case BaseType::Decimal: return QStringLiteral("decimal(%1,%2)").arg(precision).arg(scale);
    case BaseType::Float: return QStringLiteral("float");
    case BaseType::Real: return QStringLiteral("real");
    case BaseType::DateTime: return QStringLiteral("datetime");
    case BaseType::SmallDateTime: return QStringLiteral("smalldatetime");
    case BaseType::UniqueIdentifier: return QStringLiteral("uniqueidentifier");
    case BaseType::Binary: return QStringLiteral("varbinary(max)");
    case BaseType::Unknown: break;
    }
    return {};
}

// Reads a single-word type name in any case, with optional brackets and up to two arguments:
// "[Decimal](10, 2)" gives precision 10 and scale 2. Anything else, such as a name with a digit in
// it, gives nullopt rather than an Unknown type.
std::optional<ColumnType> parseTypeName(QStringView text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?([A-Za-z]+)\]?\s*(?:\(\s*(max|\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const QString n = m.captured(1).toLower();
    const QString a1 = m.captured(2).toLower();
    const QString a2 = m.captured(3);
    ColumnType t;
    // The fixed-length types fold into the variable ones, so char(10) comes back from
    // sqlServerName as varchar(10).
    if (n == u"varchar" || n == u"char" || n == u"nvarchar" || n == u"nchar") {
        t.base = n.startsWith(QLatin1Char('n')) ? BaseType::NVarChar : BaseType::VarChar;
        // A missing length means 1, as in a T-SQL declaration, and max becomes -1: nvarchar gives
        // 1, nvarchar(max) gives -1.
        t.length = a1.isEmpty() ? 1 : (a1 == u"max" ? -1 : a1.toInt());
        return t;
    }
    // A second argument has a meaning only for decimal and numeric, so float(5,2) is refused. A
    // single argument on the types below is accepted and dropped: float(53) is plain Float, and
    // varbinary(16) is later written as varbinary(max).
    if (!a2.isEmpty() && n != u"decimal" && n != u"numeric")
        return std::nullopt;
    if (n == u"text") t.base = BaseType::Text;
    else if (n == u"ntext") t.base = BaseType::NText;
    else if (n == u"int" || n == u"integer") t.base = BaseType::Int;
    else if (n == u"smallint") t.base = BaseType::SmallInt;
    else if (n == u"tinyint") t.base = BaseType::TinyInt;
    else if (n == u"bigint") t.base = BaseType::BigInt;
    else if (n == u"bit") t.base = BaseType::Bit;
    else if (n == u"money") { t.base = BaseType::Money; t.scale = 4; }
    else if (n == u"smallmoney") { t.base = BaseType::SmallMoney; t.scale = 4; }
    else if (n == u"decimal" || n == u"numeric") {
        t.base = BaseType::Decimal;
        // SQL Server's defaults: decimal alone is decimal(18,0), and decimal(10) is decimal(10,0).
        t.precision = a1.isEmpty() ? 18 : a1.toInt();
        t.scale = a2.isEmpty() ? 0 : a2.toInt();
    }
    else if (n == u"float") t.base = BaseType::Float;
    else if (n == u"real") t.base = BaseType::Real;
    else if (n == u"datetime") t.base = BaseType::DateTime;
    else if (n == u"smalldatetime") t.base = BaseType::SmallDateTime;
    else if (n == u"uniqueidentifier") t.base = BaseType::UniqueIdentifier;
    else if (n == u"varbinary" || n == u"image" || n == u"binary" || n == u"blob") t.base = BaseType::Binary;
    else return std::nullopt;
    return t;
}

// The pointer leads into this table's own column list, so it holds only while that list is left
// unchanged. An unknown name gives nullptr.
const Column* TableInfo::column(QStringView n) const
{
    const int i = columnIndex(n);
    return i < 0 ? nullptr : &columns[i];
}

int TableInfo::columnIndex(QStringView n) const
{
    for (int i = 0; i < columns.size(); ++i) {
        // Names are mostly written as declared: the exact compare settles them without case folding.
        const QString& c = columns[i].name;
        // Comparing lengths first skips names of another size without reading their text. The
        // first match wins.
        if (c.size() == n.size() && (c == n || c.compare(n, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

// Gives -1 when the table has no identity column, so test the result before indexing with it.
int TableInfo::identityIndex() const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].type.identity)
            return i;
    return -1;
}

// Finds the primary key or unique constraint made of exactly these columns, in any order and case:
// (b, a) matches a key on (A, B). The list must name each column once, since only the count and
// the membership are compared. The first match wins, and no match gives an empty string.
QString TableInfo::keyConstraintFor(const QStringList& cols) const
{
    for (const auto& c : constraints) {
        if (c.kind != Constraint::Kind::PrimaryKey && c.kind != Constraint::Kind::Unique)
            continue;
        // Without the equal count, the list (A) would match a key on (A, B), although A alone need
        // not be unique.
        if (c.columns.size() != cols.size())
            continue;
        bool all = true;
        for (const auto& col : cols)
            if (!c.columns.contains(col, Qt::CaseInsensitive)) { all = false; break; }
        if (all)
            return c.name;
    }
    return {};
}

// ---------------------------------------------------------------- registration table

namespace {

// Needs static lifetime because arg hands out a reference to it.
const Value kNull{};
// An argument past the end reads as null, which lets one wrapper serve several argument counts:
// charindex with two arguments passes a null third one to fnCharIndex.
const Value& arg(std::span<const Value> a, size_t i) { return i < a.size() ? a[i] : kNull; }

// The conversion functions carry the type name first, unlike the arithmetic ones, which carry it
// last. A value that is not text gives an empty name.
QString typeArg(std::span<const Value> a)
{
    const Value& t = arg(a, 0);
    return std::holds_alternative<QString>(t) ? std::get<QString>(t) : QString();
}

Value wLen(std::span<const Value> a) { return fnLen(arg(a, 0)); }
Value wCharIndex(std::span<const Value> a) { return fnCharIndex(arg(a, 0), arg(a, 1), arg(a, 2)); }
Value wSubstring(std::span<const Value> a) { return fnSubstring(arg(a, 0), arg(a, 1), arg(a, 2)); }
Value wLike(std::span<const Value> a) { return fnLike(arg(a, 0), arg(a, 1), a.size() > 2 ? a[2] : kNull); }
Value wConvert(std::span<const Value> a)
{
    // A NULL style and an absent one both become nullopt, so fnConvert sees no difference between
    // them.
    std::optional<int> style;
    if (a.size() > 2 && !isNull(a[2]))
        style = int(toInt(a[2]));
    return fnConvert(typeArg(a), arg(a, 1), style);
}
Value wAssign(std::span<const Value> a)
{
    const auto t = parseTypeName(typeArg(a));
    // A type name that cannot be parsed leaves the value as it came instead of raising an error.
    if (!t) return arg(a, 1);
    return coerceToColumn(arg(a, 1), *t);
}
Value wDateTime(std::span<const Value> a) { return fnDateTime(arg(a, 0)); }
Value wNum(std::span<const Value> a)
{
    // Only a non-zero second argument selects the decimal reading; when it is absent, NULL or 0,
    // fnNum is used.
    if (a.size() > 1 && !isNull(a[1]) && toInt(a[1]) != 0)
        return fnNumDecimal(arg(a, 0));
    return fnNum(arg(a, 0));
}
Value wDateName(std::span<const Value> a)
{
    const Value& p = arg(a, 0);
    // The view points into the caller's argument, so it must not outlive this call. A part that is
    // not text becomes an empty view, which fnDateName reports as not supported unless the date is
    // null, since it tests that first.
    return fnDateName(std::holds_alternative<QString>(p) ? QStringView(std::get<QString>(p)) : QStringView(), arg(a, 1));
}
Value wYear(std::span<const Value> a) { return fnYear(arg(a, 0)); }
Value wDiv(std::span<const Value> a) { return arithDivide(arg(a, 0), arg(a, 1), arg(a, 2)); }
Value wMod(std::span<const Value> a) { return arithModulo(arg(a, 0), arg(a, 1), arg(a, 2)); }
// Checks a result SQLite has already computed: 40000 passes unchanged as 'int' but raises the
// overflow error as 'smallint'.
Value wChecked(std::span<const Value> a) { return arithChecked(arg(a, 0), arg(a, 1)); }
// Hands the divisor back unchanged when it is not zero, so the call can stand where the divisor
// stood. NULL passes through.
Value wNonZero(std::span<const Value> a) { return nonZeroDivisor(arg(a, 0)); }

// A name has one row for each argument count it accepts, with the wrapper shared between them. A
// new optional argument therefore needs its own row as well as a wrapper that reads it through arg
// or checks the size.
const PureFunction kFunctions[] = {
    {"len", 1, true, &wLen},
    {"charindex", 2, true, &wCharIndex},
    {"charindex", 3, true, &wCharIndex},
    {"substring", 3, true, &wSubstring},
    {"like", 2, true, &wLike},
    {"like", 3, true, &wLike},
    {"tsql_convert", 2, true, &wConvert},
    {"tsql_convert", 3, true, &wConvert},
    {"tsql_assign", 2, true, &wAssign},
    {"tsql_datetime", 1, true, &wDateTime},
    {"tsql_num", 1, true, &wNum},
    {"tsql_num", 2, true, &wNum},
    {"datename", 2, true, &wDateName},
    {"year", 1, true, &wYear},
    {"tsql_div", 3, true, &wDiv},
    {"tsql_mod", 3, true, &wMod},
    {"tsql_checked", 2, true, &wChecked},
    {"tsql_nonzero", 1, true, &wNonZero},
};

} // namespace

// The span covers a static array, so callers may keep it for the life of the program.
std::span<const PureFunction> pureFunctions() { return kFunctions; }

} // namespace platform::db::dialect
