// SQL Server value semantics the SQLite side needs: errors, declared types, the
// two collations, LIKE, date texts, assignment coercion and the registered functions.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::db::dialect {

// ---------------------------------------------------------------- errors

QString sqlStateFor(int native)
{
    switch (native) {
    case 2627: case 2601: case 547: case 515: case 544: return QStringLiteral("23000");
    case 8152: return QStringLiteral("22001");
    case 3621: return QStringLiteral("01000");
    case 208: return QStringLiteral("42S02");
    case 207: return QStringLiteral("42S22");
    case 245: case 8114: return QStringLiteral("22018");
    case 241: return QStringLiteral("22007");
    case 242: return QStringLiteral("22008");
    case 1010: return QStringLiteral("22019");
    case 3902: case 3903: return QStringLiteral("25000");
    case 1205: return QStringLiteral("40001");
    default: return QStringLiteral("42000");
    }
}

Error makeError(int native, const QString& description)
{
    return Error{native, sqlStateFor(native), description};
}

Error syntaxError(const QString& nearToken)
{
    return makeError(102, QStringLiteral("Sintaxis incorrecta cerca de '%1'.").arg(nearToken));
}
Error keywordSyntaxError(const QString& keyword)
{
    return makeError(156, QStringLiteral("Sintaxis incorrecta cerca de la palabra clave '%1'.").arg(keyword));
}
Error unknownObject(const QString& name)
{
    return makeError(208, QStringLiteral("El nombre de objeto '%1' no es válido.").arg(name));
}
Error unknownColumn(const QString& name)
{
    return makeError(207, QStringLiteral("El nombre de columna '%1' no es válido.").arg(name));
}
Error notSupported(const QString& construct, const QString& statement)
{
    return makeError(50000, QStringLiteral("Sentencia no soportada por el motor embebido (%1): %2")
                                .arg(construct, statement.trimmed()));
}
Error conversionToInt(const QString& text)
{
    return makeError(245, QStringLiteral("Error de conversión al convertir el valor varchar '%1' al tipo de datos int.")
                              .arg(text));
}
Error conversionToNumeric()
{
    return makeError(8114, QStringLiteral("Error al convertir el tipo de datos varchar a numeric."));
}
Error truncation()
{
    return makeError(8152, QStringLiteral("Los datos de cadena o binarios se truncarían."));
}
Error notADate()
{
    return makeError(241, QStringLiteral("Error de conversión al convertir una fecha u hora a partir de una cadena de caracteres."));
}
Error dateOutOfRange()
{
    return makeError(242, QStringLiteral("La conversión del tipo de datos varchar en datetime generó un valor fuera de intervalo."));
}

QString encodeFunctionError(const Error& e)
{
    return QStringLiteral("TSQL%1|%2|%3").arg(e.native).arg(e.sqlState, e.description);
}

std::optional<Error> decodeFunctionError(const QString& msg)
{
    if (!msg.startsWith(QLatin1String("TSQL")))
        return std::nullopt;
    const qsizetype p1 = msg.indexOf(QLatin1Char('|'));
    const qsizetype p2 = p1 < 0 ? -1 : msg.indexOf(QLatin1Char('|'), p1 + 1);
    if (p2 < 0)
        return std::nullopt;
    bool ok = false;
    const int native = msg.mid(4, p1 - 4).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Error{native, msg.mid(p1 + 1, p2 - p1 - 1), msg.mid(p2 + 1)};
}

[[noreturn]] static void raise(Error e) { throw TsqlError(std::move(e)); }

// ---------------------------------------------------------------- types

bool ColumnType::isText() const
{
    switch (base) {
    case BaseType::VarChar: case BaseType::NVarChar: case BaseType::Text: case BaseType::NText:
    case BaseType::UniqueIdentifier:
        return true;
    default:
        return false;
    }
}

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

int ColumnType::moneyScale() const { return base == BaseType::Decimal ? scale : 4; }

int ColumnType::adoType() const
{
    switch (base) {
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
    return 12;   // variant
}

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
    if (n == u"varchar" || n == u"char" || n == u"nvarchar" || n == u"nchar") {
        t.base = n.startsWith(QLatin1Char('n')) ? BaseType::NVarChar : BaseType::VarChar;
        t.length = a1.isEmpty() ? 1 : (a1 == u"max" ? -1 : a1.toInt());
        return t;
    }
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
        if (c.size() == n.size() && (c == n || c.compare(n, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

int TableInfo::identityIndex() const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].type.identity)
            return i;
    return -1;
}

QString TableInfo::keyConstraintFor(const QStringList& cols) const
{
    for (const auto& c : constraints) {
        if (c.kind != Constraint::Kind::PrimaryKey && c.kind != Constraint::Kind::Unique)
            continue;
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

// ---------------------------------------------------------------- collations

static inline char16_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

static inline char16_t stripAccent(char16_t c)
{
    if (c < 0xC0)
        return c;
    const QChar q(c);
    if (q.decompositionTag() != QChar::Canonical)
        return c;
    const QString d = q.decomposition();
    if (d.isEmpty())
        return c;
    const char16_t b = d.at(0).unicode();
    const bool latin = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    return latin ? b : c;
}

static inline QStringView rtrimBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.first(n);
}

template <bool AccentInsensitive>
static int compareFolded(QStringView a, QStringView b)
{
    a = rtrimBlanks(a);
    b = rtrimBlanks(b);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if constexpr (AccentInsensitive) {
            x = stripAccent(x);
            y = stripAccent(y);
        }
        x = foldUnit(x);
        y = foldUnit(y);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareTsqlCiAs(QStringView a, QStringView b) { return compareFolded<false>(a, b); }
int compareLatin1GeneralCiAi(QStringView a, QStringView b) { return compareFolded<true>(a, b); }

// ---------------------------------------------------------------- LIKE

namespace {

struct LikeMatcher {
    QStringView pat;
    QStringView val;
    std::optional<char16_t> esc;

    // Parses a [set] at pattern position p; returns the position after it, or -1 if unterminated.
    qsizetype matchSet(qsizetype p, char16_t c, bool& matched) const
    {
        qsizetype i = p + 1;
        bool negate = false;
        if (i < pat.size() && pat[i] == QLatin1Char('^')) { negate = true; ++i; }
        bool any = false;
        bool first = true;
        while (i < pat.size() && (pat[i] != QLatin1Char(']') || first)) {
            first = false;
            char16_t lo = foldUnit(pat[i].unicode());
            if (i + 2 < pat.size() && pat[i + 1] == QLatin1Char('-') && pat[i + 2] != QLatin1Char(']')) {
                const char16_t hi = foldUnit(pat[i + 2].unicode());
                if (c >= lo && c <= hi) any = true;
                i += 3;
            } else {
                if (c == lo) any = true;
                ++i;
            }
        }
        if (i >= pat.size())
            return -1;
        matched = negate ? !any : any;
        return i + 1;
    }

    bool match(qsizetype p, qsizetype v) const
    {
        while (p < pat.size()) {
            const char16_t pc = pat[p].unicode();
            if (esc && pc == *esc && p + 1 < pat.size()) {
                if (v >= val.size() || foldUnit(val[v].unicode()) != foldUnit(pat[p + 1].unicode()))
                    return false;
                p += 2; ++v;
                continue;
            }
            if (pc == '%') {
                while (p < pat.size() && pat[p] == QLatin1Char('%'))
                    ++p;
                if (p == pat.size())
                    return true;
                for (qsizetype k = v; k <= val.size(); ++k)
                    if (match(p, k))
                        return true;
                return false;
            }
            if (v >= val.size())
                return false;
            const char16_t vc = foldUnit(val[v].unicode());
            if (pc == '_') { ++p; ++v; continue; }
            if (pc == '[') {
                bool m = false;
                const qsizetype next = matchSet(p, vc, m);
                if (next < 0) {
                    if (vc != '[') return false;   // an unterminated [ stands for itself
                    ++p; ++v;
                    continue;
                }
                if (!m)
                    return false;
                p = next; ++v;
                continue;
            }
            if (foldUnit(pc) != vc)
                return false;
            ++p; ++v;
        }
        return v == val.size();
    }
};

} // namespace

bool tsqlLike(QStringView value, QStringView pattern, std::optional<QChar> escape)
{
    LikeMatcher m{rtrimBlanks(pattern), rtrimBlanks(value), escape ? std::optional<char16_t>(escape->unicode()) : std::nullopt};
    return m.match(0, 0);
}

// ---------------------------------------------------------------- dates

QString canonicalDateTime(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // Every date literal of a batch passes here: parts in their usual ranges are written
    // digit by digit into one buffer; any other value keeps printf's rendering.
    if (y >= 0 && y <= 9999 && mo >= 0 && mo <= 99 && d >= 0 && d <= 99 && h >= 0 && h <= 99 && mi >= 0
        && mi <= 99 && s >= 0 && s <= 99 && ms >= 0 && ms <= 999) {
        char16_t out[23];
        auto put = [&out](int at, int value, int width) {
            for (int k = width - 1; k >= 0; --k) {
                out[at + k] = char16_t(u'0' + value % 10);
                value /= 10;
            }
        };
        put(0, y, 4);
        out[4] = u'-';
        put(5, mo, 2);
        out[7] = u'-';
        put(8, d, 2);
        out[10] = u' ';
        put(11, h, 2);
        out[13] = u':';
        put(14, mi, 2);
        out[16] = u':';
        put(17, s, 2);
        out[19] = u'.';
        put(20, ms, 3);
        return QString(reinterpret_cast<const QChar*>(out), 23);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return QString::fromLatin1(text);
}

namespace {

struct TimeParts { int h = 0, mi = 0, s = 0, ms = 0; };

// "h:mm[:ss[.fff]] [AM|PM]" or empty. False when the text is not a time.
bool parseTime(QString t, TimeParts& out, bool& outOfRange)
{
    t = t.trimmed();
    if (t.isEmpty())
        return true;
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.:](\d{1,3}))?)?\s*(AM|PM)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(t);
    if (!m.hasMatch())
        return false;
    out.h = m.captured(1).toInt();
    out.mi = m.captured(2).toInt();
    out.s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    QString f = m.captured(4);
    while (!f.isEmpty() && f.size() < 3)
        f += QLatin1Char('0');
    out.ms = f.isEmpty() ? 0 : f.toInt();
    const QString ap = m.captured(5).toUpper();
    if (!ap.isEmpty()) {
        if (out.h > 12) { outOfRange = true; return true; }
        if (ap == u"PM" && out.h < 12) out.h += 12;
        if (ap == u"AM" && out.h == 12) out.h = 0;
    }
    if (out.h > 23 || out.mi > 59 || out.s > 59)
        outOfRange = true;
    return true;
}

// The form nearly every date literal takes, "d/m/yyyy[ h:mm[:ss]]" (separator / . or -),
// read without the patterns: each text it accepts is one the dmy pattern and parseTime
// accept with the same parts. False for any other text, which goes to the patterns.
bool readPlainDmy(const QString& t, int& y, int& mo, int& d, TimeParts& time)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto digits = [&](int minCount, int maxCount, int& out) {
        int count = 0;
        out = 0;
        while (i < n && count < maxCount && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            out = out * 10 + (t[i].unicode() - '0');
            ++i;
            ++count;
        }
        return count >= minCount;
    };
    auto accept = [&](QChar c) {
        if (i >= n || t[i] != c)
            return false;
        ++i;
        return true;
    };
    if (!digits(1, 2, d) || i >= n)
        return false;
    const QChar sep = t[i];
    if (sep != QLatin1Char('/') && sep != QLatin1Char('.') && sep != QLatin1Char('-'))
        return false;
    ++i;
    if (!digits(1, 2, mo) || !accept(sep) || !digits(4, 4, y))
        return false;
    TimeParts tp;
    if (i < n) {
        if (!accept(QLatin1Char(' ')) || !digits(1, 2, tp.h) || !accept(QLatin1Char(':')) || !digits(1, 2, tp.mi))
            return false;
        if (i < n && (!accept(QLatin1Char(':')) || !digits(1, 2, tp.s)))
            return false;
        if (i < n)
            return false;
    }
    time = tp;
    return true;
}

QString build(int y, int mo, int d, const TimeParts& t)
{
    if (y < 1753 || y > 9999 || mo < 1 || mo > 12 || !QDate::isValid(y, mo, d))
        raise(dateOutOfRange());
    return canonicalDateTime(y, mo, d, t.h, t.mi, t.s, t.ms);
}

} // namespace

QString parseDateText(QStringView text)
{
    const QString t = text.toString().trimmed();
    if (t.isEmpty())
        return canonicalDateTime(1900, 1, 1);
    TimeParts tp;
    bool oor = false;

    int y = 0, mo = 0, d = 0;
    if (readPlainDmy(t, y, mo, d, tp)) {
        if (tp.h > 23 || tp.mi > 59 || tp.s > 59)
            raise(dateOutOfRange());
        return build(y, mo, d, tp);
    }

    static const QRegularExpression dmy(QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+(.*))?$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:\s+(.*))?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})T(.*)$)"));
    static const QRegularExpression ymd(QStringLiteral(R"(^\d{4}[-/.]\d{1,2}[-/.]\d{1,2}(\s.*)?$)"));

    if (auto m = dmy.match(t); m.hasMatch()) {
        if (!parseTime(m.captured(5), tp, oor))
            raise(notADate());
        if (oor) raise(dateOutOfRange());
        int y = m.captured(4).toInt();
        if (m.captured(4).size() == 2)
            y += y <= 49 ? 2000 : 1900;
        return build(y, m.captured(3).toInt(), m.captured(1).toInt(), tp);
    }
    if (auto m = compact.match(t); m.hasMatch()) {
        if (!parseTime(m.captured(4), tp, oor))
            raise(notADate());
        if (oor) raise(dateOutOfRange());
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), tp);
    }
    if (auto m = iso.match(t); m.hasMatch()) {
        const QString tm = m.captured(4);
        if (tm.contains(QLatin1Char(' ')) || !parseTime(tm, tp, oor))
            raise(notADate());
        if (oor) raise(dateOutOfRange());
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), tp);
    }
    if (ymd.match(t).hasMatch())
        raise(notADate());   // read year-day-month under dmy by SQL Server: refused
    if (parseTime(t, tp, oor)) {
        if (oor) raise(dateOutOfRange());
        return canonicalDateTime(1900, 1, 1, tp.h, tp.mi, tp.s, tp.ms);
    }
    raise(notADate());
}

// ---------------------------------------------------------------- numbers

namespace {

// "[+-]digits[.digits]" (blanks around allowed); false otherwise.
bool splitDecimal(const QString& text, bool& neg, QString& intPart, QString& frac)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([+-]?)\s*(\d*)(?:\.(\d*))?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    neg = m.captured(1) == u"-";
    intPart = m.captured(2);
    frac = m.captured(3);
    return true;
}

bool isIntegerText(const QString& text, std::int64_t& out)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    out = text.trimmed().toLongLong(&ok);
    return ok;
}

// Decimal text rounded half away from zero to `scale` decimals.
double roundDecimalText(bool neg, QString intPart, QString frac, int scale)
{
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    if (frac.size() > scale) {
        const bool up = frac.at(scale) >= QLatin1Char('5');
        QString digits = intPart + frac.left(scale);
        if (up) {
            int i = digits.size() - 1;
            while (i >= 0) {
                if (digits[i] == QLatin1Char('9')) { digits[i] = QLatin1Char('0'); --i; }
                else { digits[i] = QChar(digits[i].unicode() + 1); break; }
            }
            if (i < 0) digits.prepend(QLatin1Char('1'));
        }
        intPart = digits.left(digits.size() - scale);
        frac = digits.right(scale);
    }
    const QString s = (neg ? QStringLiteral("-") : QString()) + intPart + (frac.isEmpty() ? QString() : QStringLiteral(".") + frac);
    return lex::numberValue(s);
}

// QString::number(x, 'f', 12) without the locale machinery. std::to_chars writes the
// same digits except on an exact tie at the 13th decimal (it rounds that to even, Qt
// away from zero), which happens only for values with exactly 13 binary fraction
// digits; those, and zero with its sign, keep Qt's own answer.
static QString fixedText12(double x)
{
    const double by8192 = x * 8192.0;
    const double by4096 = x * 4096.0;
    const bool tie = by8192 == std::trunc(by8192) && by4096 != std::trunc(by4096);
    if (!tie && x != 0.0) {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 12);
        if (r.ec == std::errc())
            return QString::fromLatin1(buf, r.ptr - buf);
    }
    return QString::number(x, 'f', 12);
}

// roundDecimalText on the digits of fixedText12 in a character buffer: the same digits,
// the same carry and the same reading back, without a string per step. False where the
// string path differs in how it gets there (zero, ties at the 13th decimal, long texts
// that numberValue hands to QString::toDouble): those take the string path.
static bool roundHalfAwayOnDigits(double x, int scale, double& out)
{
    if (x == 0.0 || scale < 0)
        return false;
    const double by8192 = x * 8192.0;
    const double by4096 = x * 4096.0;
    if (by8192 == std::trunc(by8192) && by4096 != std::trunc(by4096))
        return false;
    char fixed[64];
    const auto r = std::to_chars(fixed, fixed + sizeof fixed, x, std::chars_format::fixed, 12);
    if (r.ec != std::errc())
        return false;
    const char* p = fixed;
    const char* const end = r.ptr;
    const bool neg = *p == '-';
    if (neg)
        ++p;
    const char* dot = std::find(p, end, '.');
    if (dot == end)
        return false;
    const int intLen = int(dot - p);
    const int fracLen = int(end - dot - 1);
    // digits: sign room, a possible carry digit, the integer part and the kept decimals.
    char buf[72];
    char* digits = buf + 2;
    int nd = 0;
    int keptFrac = fracLen;
    std::copy(p, dot, digits);
    nd = intLen;
    if (fracLen > scale) {
        keptFrac = scale;
        std::copy(dot + 1, dot + 1 + scale, digits + nd);
        nd += scale;
        if (dot[1 + scale] >= '5') {
            int i = nd - 1;
            while (i >= 0) {
                if (digits[i] == '9') { digits[i] = '0'; --i; }
                else { ++digits[i]; break; }
            }
            if (i < 0) {
                --digits;
                digits[0] = '1';
                ++nd;
            }
        }
    } else {
        std::copy(dot + 1, end, digits + nd);
        nd += fracLen;
    }
    // "[-]int[.frac]"
    char text[80];
    int n = 0;
    if (neg)
        text[n++] = '-';
    const int ip = nd - keptFrac;
    std::copy(digits, digits + ip, text + n);
    n += ip;
    if (keptFrac > 0) {
        text[n++] = '.';
        std::copy(digits + ip, digits + nd, text + n);
        n += keptFrac;
    }
    if (n >= 64)
        return false;
    double v = 0;
    const auto back = std::from_chars(text, text + n, v);
    if (back.ec != std::errc() || back.ptr != text + n)
        return false;
    out = v;
    return true;
}

double roundHalfAway(double x, int scale)
{
    if (!std::isfinite(x))
        return x;
    double rounded;
    if (roundHalfAwayOnDigits(x, scale, rounded))
        return rounded;
    // Fixed notation always reads "[-]digits.digits": split at the point, no pattern needed.
    const QString s = fixedText12(x);
    const bool neg = s.startsWith(QLatin1Char('-'));
    const qsizetype from = neg ? 1 : 0;
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    return roundDecimalText(neg, s.mid(from, dot - from), s.mid(dot + 1), scale);
}

QString numberText(const Value& v)
{
    if (auto i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    if (auto d = std::get_if<double>(&v)) return QString::number(*d, 'g', 15);
    if (auto s = std::get_if<QString>(&v)) return *s;
    return {};
}

QString dateFromNumber(double days)
{
    const QDateTime base(QDate(1900, 1, 1), QTime(0, 0));
    const qint64 msecs = std::llround(days * 86400000.0);
    const QDateTime dt = base.addMSecs(msecs);
    return canonicalDateTime(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                             dt.time().minute(), dt.time().second(), dt.time().msec());
}

bool isCanonical(const QString& s)
{
    static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}$)"));
    return s.size() == 23 && re.match(s).hasMatch();
}

// A date value at run time: our own canonical texts, the regional forms, numbers as days.
QString runtimeDate(const Value& v)
{
    if (auto s = std::get_if<QString>(&v))
        return isCanonical(*s) ? *s : parseDateText(*s);
    if (auto i = std::get_if<std::int64_t>(&v)) return dateFromNumber(double(*i));
    if (auto d = std::get_if<double>(&v)) return dateFromNumber(*d);
    return {};
}

} // namespace

Value coerceToColumn(const Value& v, const ColumnType& type)
{
    if (isNull(v))
        return v;
    const auto* s = std::get_if<QString>(&v);
    const auto* i = std::get_if<std::int64_t>(&v);
    const auto* d = std::get_if<double>(&v);
    switch (type.base) {
    case BaseType::Bit: {
        if (i) return std::int64_t(*i != 0);
        if (d) return std::int64_t(*d != 0.0);
        const QString t = s->trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0) return std::int64_t(1);
        if (t.compare(u"false", Qt::CaseInsensitive) == 0) return std::int64_t(0);
        std::int64_t n = 0;
        if (isIntegerText(t, n)) return std::int64_t(n != 0);
        raise(makeError(245, QStringLiteral("Error de conversión al convertir el valor varchar '%1' al tipo de datos bit.").arg(*s)));
    }
    case BaseType::Int: case BaseType::SmallInt: case BaseType::TinyInt: case BaseType::BigInt: {
        if (i) return *i;
        if (d) return std::int64_t(std::trunc(*d));
        if (s->trimmed().isEmpty()) return std::int64_t(0);
        std::int64_t n = 0;
        if (isIntegerText(*s, n)) return n;
        raise(conversionToInt(*s));
    }
    case BaseType::Money: case BaseType::SmallMoney: case BaseType::Decimal: {
        const int scale = type.moneyScale();
        if (i) return double(*i);
        if (d) return roundHalfAway(*d, scale);
        if (s->trimmed().isEmpty() && type.base != BaseType::Decimal) return 0.0;
        bool neg; QString ip, fr;
        if (!splitDecimal(*s, neg, ip, fr))
            raise(conversionToNumeric());
        return roundDecimalText(neg, ip, fr, scale);
    }
    case BaseType::Float: case BaseType::Real: {
        if (i) return double(*i);
        if (d) return *d;
        bool neg; QString ip, fr;
        if (!splitDecimal(*s, neg, ip, fr))
            raise(conversionToNumeric());
        return s->trimmed().toDouble();
    }
    case BaseType::DateTime: case BaseType::SmallDateTime:
        return runtimeDate(v);
    case BaseType::VarChar: case BaseType::NVarChar: {
        QString t = s ? *s : numberText(v);
        if (type.length >= 0 && t.size() > type.length) {
            if (rtrimBlanks(t).size() > type.length)
                raise(truncation());
            t.truncate(type.length);
        }
        return t;
    }
    case BaseType::Text: case BaseType::NText: case BaseType::UniqueIdentifier:
        return s ? *s : numberText(v);
    default:
        return v;
    }
}

// ---------------------------------------------------------------- functions

Value fnLen(const Value& x)
{
    if (isNull(x)) return x;
    return std::int64_t(rtrimBlanks(numberText(x)).size());
}

static QString folded(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = QChar(foldUnit(s[i].unicode()));
    return out;
}

static std::int64_t toInt(const Value& v)
{
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return std::int64_t(std::trunc(*d));
    if (auto s = std::get_if<QString>(&v)) {
        std::int64_t n = 0;
        if (s->trimmed().isEmpty()) return 0;
        if (isIntegerText(*s, n)) return n;
        raise(conversionToInt(*s));
    }
    return 0;
}

Value fnCharIndex(const Value& needle, const Value& hay, const Value& start)
{
    if (isNull(needle) || isNull(hay)) return Value{};
    const QString n = folded(numberText(needle));
    const QString h = folded(numberText(hay));
    std::int64_t from = isNull(start) ? 1 : toInt(start);
    if (from < 1) from = 1;
    if (n.isEmpty()) return std::int64_t(0);
    if (from > h.size()) return std::int64_t(0);
    const qsizetype p = h.indexOf(n, from - 1);
    return std::int64_t(p < 0 ? 0 : p + 1);
}

Value fnSubstring(const Value& s, const Value& start, const Value& length)
{
    if (isNull(s) || isNull(start) || isNull(length)) return Value{};
    const QString t = numberText(s);
    const std::int64_t i = toInt(start);
    const std::int64_t n = toInt(length);
    if (n < 0)
        raise(makeError(537, QStringLiteral("Se pasó un parámetro de longitud no válido a la función substring.")));
    const std::int64_t first = std::max<std::int64_t>(i, 1);
    const std::int64_t last = i + n - 1;   // inclusive, 1-based
    if (last < first || first > t.size()) return QString();
    return t.mid(first - 1, std::min<std::int64_t>(last, t.size()) - first + 1);
}

Value fnLike(const Value& pattern, const Value& value, const Value& escape)
{
    if (isNull(pattern) || isNull(value)) return Value{};
    std::optional<QChar> esc;
    if (!isNull(escape)) {
        const QString e = numberText(escape);
        if (e.size() != 1)
            raise(makeError(1010, QStringLiteral("Carácter de escape '%1' no válido. Los caracteres de escape deben tener un solo carácter.").arg(e)));
        esc = e.at(0);
    }
    return std::int64_t(tsqlLike(numberText(value), numberText(pattern), esc) ? 1 : 0);
}

Value fnNum(const Value& v)
{
    if (!std::holds_alternative<QString>(v)) return v;
    const QString& s = std::get<QString>(v);
    if (s.trimmed().isEmpty()) return std::int64_t(0);
    std::int64_t n = 0;
    if (isIntegerText(s, n)) return n;
    raise(conversionToInt(s));
}

static Value fnNumDecimal(const Value& v)
{
    if (!std::holds_alternative<QString>(v)) return v;
    const QString& s = std::get<QString>(v);
    if (s.trimmed().isEmpty()) return std::int64_t(0);
    bool neg; QString ip, fr;
    if (!splitDecimal(s, neg, ip, fr)) raise(conversionToNumeric());
    return s.trimmed().toDouble();
}

Value fnDateTime(const Value& v)
{
    if (isNull(v)) return v;
    return runtimeDate(v);
}

static QDateTime toDateTime(const QString& canonical)
{
    return QDateTime(QDate(canonical.mid(0, 4).toInt(), canonical.mid(5, 2).toInt(), canonical.mid(8, 2).toInt()),
                     QTime(canonical.mid(11, 2).toInt(), canonical.mid(14, 2).toInt(), canonical.mid(17, 2).toInt(),
                           canonical.mid(20, 3).toInt()));
}

Value fnConvert(QStringView typeText, const Value& v, std::optional<int> style)
{
    const auto type = parseTypeName(typeText);
    if (!type)
        raise(notSupported(QStringLiteral("CONVERT"), typeText.toString()));
    if (isNull(v)) return v;
    if (type->isText()) {
        QString out;
        const auto* s = std::get_if<QString>(&v);
        if (style && s && isCanonical(*s)) {
            const QString& c = *s;
            switch (*style) {
            case 103: out = c.mid(8, 2) + QLatin1Char('/') + c.mid(5, 2) + QLatin1Char('/') + c.left(4); break;
            case 112: out = c.left(4) + c.mid(5, 2) + c.mid(8, 2); break;
            case 108: out = c.mid(11, 8); break;
            case 120: out = c.left(19); break;
            default: raise(notSupported(QStringLiteral("CONVERT estilo %1").arg(*style), c));
            }
        } else {
            out = s ? *s : numberText(v);
        }
        if (type->length >= 0 && out.size() > type->length)
            out.truncate(type->length);
        return out;
    }
    if (type->isDate()) {
        if (const auto* s = std::get_if<QString>(&v); s && style) {
            const QString t = s->trimmed();
            if (*style == 120 || *style == 121) {
                static const QRegularExpression re(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(.*))?$)"));
                const auto m = re.match(t);
                if (!m.hasMatch()) raise(notADate());
                TimeParts tp; bool oor = false;
                if (!parseTime(m.captured(4), tp, oor)) raise(notADate());
                if (oor) raise(dateOutOfRange());
                return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), tp);
            }
            if (*style != 103 && *style != 112)
                raise(notSupported(QStringLiteral("CONVERT estilo %1").arg(*style), t));
        }
        return runtimeDate(v);
    }
    if (type->base == BaseType::Int || type->base == BaseType::SmallInt || type->base == BaseType::TinyInt
        || type->base == BaseType::BigInt) {
        if (const auto* s = std::get_if<QString>(&v)) {
            std::int64_t n = 0;
            if (s->trimmed().isEmpty()) return std::int64_t(0);
            if (isIntegerText(*s, n)) return n;
            raise(conversionToInt(*s));
        }
        return coerceToColumn(v, *type);
    }
    return coerceToColumn(v, *type);
}

Value fnDateName(QStringView part, const Value& d)
{
    if (isNull(d)) return d;
    const QDateTime dt = toDateTime(runtimeDate(d));
    const QString p = part.toString().toLower();
    if (p == u"dw" || p == u"weekday" || p == u"w") {
        static const std::array<const char16_t*, 7> days = {u"Lunes", u"Martes", u"Miércoles", u"Jueves",
                                                             u"Viernes", u"Sábado", u"Domingo"};
        return QString::fromUtf16(days[dt.date().dayOfWeek() - 1]);
    }
    if (p == u"month" || p == u"mm" || p == u"m") {
        static const std::array<const char16_t*, 12> months = {
            u"Enero", u"Febrero", u"Marzo", u"Abril", u"Mayo", u"Junio", u"Julio", u"Agosto", u"Septiembre",
            u"Octubre", u"Noviembre", u"Diciembre"};
        return QString::fromUtf16(months[dt.date().month() - 1]);
    }
    if (p == u"year" || p == u"yy" || p == u"yyyy") return QString::number(dt.date().year());
    if (p == u"day" || p == u"dd" || p == u"d") return QString::number(dt.date().day());
    raise(notSupported(QStringLiteral("DATENAME %1").arg(part.toString()), QString()));
}

Value fnYear(const Value& d)
{
    if (isNull(d)) return d;
    return std::int64_t(runtimeDate(d).left(4).toInt());
}

// ---------------------------------------------------------------- registration table

namespace {

const Value kNull{};
const Value& arg(std::span<const Value> a, size_t i) { return i < a.size() ? a[i] : kNull; }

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
    std::optional<int> style;
    if (a.size() > 2 && !isNull(a[2]))
        style = int(toInt(a[2]));
    return fnConvert(typeArg(a), arg(a, 1), style);
}
Value wAssign(std::span<const Value> a)
{
    const auto t = parseTypeName(typeArg(a));
    if (!t) return arg(a, 1);
    return coerceToColumn(arg(a, 1), *t);
}
Value wDateTime(std::span<const Value> a) { return fnDateTime(arg(a, 0)); }
Value wNum(std::span<const Value> a)
{
    if (a.size() > 1 && !isNull(a[1]) && toInt(a[1]) != 0)
        return fnNumDecimal(arg(a, 0));
    return fnNum(arg(a, 0));
}
Value wDateName(std::span<const Value> a)
{
    const Value& p = arg(a, 0);
    return fnDateName(std::holds_alternative<QString>(p) ? QStringView(std::get<QString>(p)) : QStringView(), arg(a, 1));
}
Value wYear(std::span<const Value> a) { return fnYear(arg(a, 0)); }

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
};

} // namespace

std::span<const PureFunction> pureFunctions() { return kFunctions; }

} // namespace platform::db::dialect
