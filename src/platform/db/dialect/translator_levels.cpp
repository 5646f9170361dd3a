// Helpers on the levels of a statement's nesting tree: operand bounds, comma lists,
// column references, literals and their SQLite text, type classes.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform::db::dialect {

using namespace lex;

namespace detail {

// ---------------------------------------------------------------- helpers on levels





// End of the operand that starts at `from` (arithmetic, calls, qualifiers, COLLATE).
size_t scanFwd(const Level& lv, size_t from, size_t hi)
{
    size_t i = from;
    // True while an operand is due, at the start and after each arithmetic operator; false once
    // one has been read, when only an operator or COLLATE can extend the range. From index 0 of `a
    // + b = c` the scan stops at `=` and returns 3.
    bool expect = true;
    while (i < hi) {
        const Node& n = lv[i];
        if (expect) {
            // Signs leave `expect` true, so a run such as `- - 5` belongs to one operand.
            if (n.isOp("-") || n.isOp("+") || n.isOp("~")) { ++i; continue; }
            if (!isPrimaryLeaf(n))
                break;
            const bool word = n.isLeaf() && (n.tok.kind == Tok::Word || n.tok.kind == Tok::QName);
            ++i;
            // A dot is taken only together with the name or `*` after it. Words after a dot are
            // not checked against the keywords, so a column named like a keyword still counts.
            while (word && i + 1 < hi && lv[i].isKind(Tok::Dot)
                   && (lv[i + 1].isKind(Tok::Word) || lv[i + 1].isKind(Tok::QName) || lv[i + 1].isOp("*")))
                i += 2;
            // A parenthesis right after a name is its argument list. After a literal or another
            // parenthesis it is not taken, and the scan ends there.
            if (word && i < hi && lv[i].isParen())
                ++i;
            expect = false;
            continue;
        }
        if (isArith(n)) { expect = true; ++i; continue; }
        if (n.isWord("COLLATE") && i + 1 < hi) { i += 2; continue; }
        break;
    }
    return i;
}

// Start of the operand that ends right before `to`.
size_t scanBack(const Level& lv, size_t to, size_t lo)
{
    size_t i = to;
    bool expect = true;
    while (i > lo) {
        const Node& n = lv[i - 1];
        if (expect) {
            // Tested before the plain operand: the collation name would otherwise pass for the
            // operand itself and the scan would stop at COLLATE. `expect` stays true because the
            // collated operand still lies to the left.
            if (i - 1 > lo && lv[i - 2].isWord("COLLATE") && n.isLeaf()
                && (n.tok.kind == Tok::Word || n.tok.kind == Tok::QName)) {
                i -= 2;
                continue;
            }
            if (n.isParen()) {
                --i;
                // A function's name goes with its arguments; a keyword before the parenthesis
                // stays outside.
                if (i > lo && lv[i - 1].isLeaf() && lv[i - 1].tok.kind == Tok::Word && !isKeyword(lv[i - 1].tok.text))
                    --i;
                expect = false;
                continue;
            }
            if (!isPrimaryLeaf(n))
                break;
            --i;
            while (i >= lo + 2 && lv[i - 1].isKind(Tok::Dot) && (lv[i - 2].isKind(Tok::Word) || lv[i - 2].isKind(Tok::QName)))
                i -= 2;
            expect = false;
            continue;
        }
        // Seen from the right, a sign looks like a binary operator. In `a = - 5` the scan takes 5,
        // then `-`, then stops at `=`, so the sign is included.
        if (isArith(n)) { --i; expect = true; continue; }
        break;
    }
    return i;
}

// Ranges are half open and exclude the commas. An empty range without commas gives an empty list,
// but empty items beside a comma are kept: `a ,` from 0 gives [0, 1) and [2, 2).
std::vector<std::pair<size_t, size_t>> splitCommas(const Level& lv, size_t b, size_t e)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t commas = 0;
    for (size_t i = b; i < e; ++i)
        commas += lv[i].isKind(Tok::Comma);
    out.reserve(commas + 1);
    size_t s = b;
    for (size_t i = b; i < e; ++i) {
        if (lv[i].isKind(Tok::Comma)) {
            out.emplace_back(s, i);
            s = i + 1;
        }
    }
    if (s < e || !out.empty())
        out.emplace_back(s, e);
    return out;
}


long replaceRange(Level& lv, size_t s, size_t t, std::vector<Node> with)
{
    // Both sizes are unsigned, so they are converted before subtracting: one node in place of
    // three gives -2. Positions a caller holds at or beyond `t` must be moved by this result.
    const long delta = long(with.size()) - long(t - s);
    if (delta == 0) {   // the usual literal-for-literal swap: no shifting of the rest of the level
        std::move(with.begin(), with.end(), lv.begin() + long(s));
        return 0;
    }
    lv.erase(lv.begin() + long(s), lv.begin() + long(t));
    lv.insert(lv.begin() + long(s), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
    return delta;
}


// The range is exactly a column reference: name, or qualifier.name.
std::optional<ColRef> colRefOf(const Level& lv, size_t b, size_t e)
{
    // A trailing COLLATE and its name do not stop the range from being a column reference, and
    // they are left out of the result.
    if (endsWithCollate(lv, b, e))
        e -= 2;
    if (e == b + 1 && isNameLeaf(lv[b]) && !lv[b].isWord("NULL"))
        return ColRef{{}, lv[b].tok.text};
    // Only the qualifier must be a non-keyword; after the dot any word is a column name.
    if (e == b + 3 && isNameLeaf(lv[b]) && lv[b + 1].isKind(Tok::Dot)
        && (lv[b + 2].isKind(Tok::Word) || lv[b + 2].isKind(Tok::QName)))
        return ColRef{lv[b].tok.text, lv[b + 2].tok.text};
    return std::nullopt;
}

// A literal value: 'text', number, -number, NULL.
// The value of up to 18 ASCII digits (below 10^18: always a 64-bit integer), as
// toLongLong reads them; false for any other text, which is left to toLongLong.
bool shortDigitsValue(QStringView t, qint64& v)
{
    if (t.isEmpty() || t.size() > 18)
        return false;
    qint64 n = 0;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return false;
        n = n * 10 + (u - u'0');
    }
    v = n;
    return true;
}

std::optional<Value> literalOf(const Level& lv, size_t b, size_t e)
{
    bool neg = false;
    // The minus is folded only into a number. `-NULL` or `-'5'` keeps two nodes and is rejected by
    // the length check below.
    if (e == b + 2 && lv[b].isOp("-") && lv[b + 1].isKind(Tok::Number)) { neg = true; ++b; }
    if (e != b + 1)
        return std::nullopt;
    const Node& n = lv[b];
    if (n.isKind(Tok::String))
        return Value{n.tok.text};
    if (n.isWord("NULL"))
        return Value{};
    if (n.isKind(Tok::Number)) {
        const QString& t = n.tok.text;
        if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('E'))) {
            qint64 v = 0;
            bool ok = shortDigitsValue(t, v);
            // Longer digit runs may still fit: 9223372036854775807 stays an integer, while
            // 9223372036854775808 fails here and becomes a double below. The sign is applied
            // afterwards, so the negated form of the latter is a double too.
            if (!ok)
                v = t.toLongLong(&ok);
            if (ok)
                return Value{std::int64_t(neg ? -v : v)};
        }
        const double v = numberValue(t);
        return Value{neg ? -v : v};
    }
    return std::nullopt;
}

// QString::number(d, 'g', QLocale::FloatingPointShortest) without the locale machinery.
// std::to_chars gives the same text for finite non-zero values below 1e15; zero's sign
// and larger values (written by Qt with rounded digits) keep Qt's own answer.
static QString shortestText(double d)
{
    if (std::isfinite(d) && d != 0.0 && std::abs(d) < 1e15) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        if (r.ec == std::errc())
            return QString::fromLatin1(buf, r.ptr - buf);
    }
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString literalText(const Value& v)
{
    if (isNull(v)) return QStringLiteral("NULL");
    if (auto i = std::get_if<std::int64_t>(&v)) {
        // The longest 64-bit integer text, -9223372036854775808, has 20 characters, so the
        // conversion cannot run out of room.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, *i);
        return QString::fromLatin1(buf, r.ptr - buf);
    }
    if (auto d = std::get_if<double>(&v)) {
        // The shortest text and its ".0" in one buffer, as shortestText gives it.
        if (std::isfinite(*d) && *d != 0.0 && std::abs(*d) < 1e15) {
            char buf[40];
            // Only 32 of the 40 bytes are offered, which leaves space for the ".0".
            const auto r = std::to_chars(buf, buf + 32, *d);
            if (r.ec == std::errc()) {
                char* end = r.ptr;
                // SQLite reads digits alone as an integer, and integer division would then
                // truncate. 5.0 comes out as "5" and is written "5.0"; a text with a point or an
                // exponent is already a real.
                if (std::find(buf, end, '.') == end && std::find(buf, end, 'e') == end) {
                    *end++ = '.';
                    *end++ = '0';
                }
                return QString::fromLatin1(buf, end - buf);
            }
        }
        // Zero and magnitudes from 1e15 up come here, and zero also gets its ".0".
        QString s = shortestText(*d);
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QLatin1String(".0");
        return s;
    }
    return quoteString(std::get<QString>(v));
}

QString literalTextOf(const Value& v) { return literalText(v); }

Node literalNode(const Value& v)
{
    // The leaf holds the bare characters, as literalOf reads them from a String token, not the
    // quoted form literalText returns.
    if (std::holds_alternative<QString>(v))
        return Node::leaf(Tok::String, std::get<QString>(v));
    if (isNull(v))
        return Node::word(QStringLiteral("NULL"));
    // A negative number becomes a single leaf with the sign in its text, not a minus followed by a
    // number.
    return Node::leaf(Tok::Number, literalText(v));
}

QString className(TC c)
{
    switch (c) {
    case TC::Text: return QStringLiteral("texto");
    case TC::Number: return QStringLiteral("número");
    case TC::Date: return QStringLiteral("fecha");
    case TC::Null: return QStringLiteral("NULL");
    case TC::Unknown: break;
    }
    return QStringLiteral("tipo desconocido");
}

ColumnType typeForClass(TC c)
{
    ColumnType t;
    switch (c) {
    // A length of -1 sets no limit: the check in plainText compares only lengths of zero or more.
    case TC::Text: t.base = BaseType::VarChar; t.length = -1; break;
    case TC::Number: t.base = BaseType::Float; break;
    case TC::Date: t.base = BaseType::DateTime; break;
    // Unknown and Null keep the default ColumnType.
    default: break;
    }
    return t;
}

EType etypeOf(const ColumnType& t)
{
    EType e;
    // The exact type is kept even when no class below matches and `cls` stays Unknown.
    e.col = t;
    if (t.isText()) e.cls = TC::Text;
    else if (t.isDate()) e.cls = TC::Date;
    else if (t.isNumber()) e.cls = TC::Number;
    return e;
}

} // namespace detail

} // namespace platform::db::dialect
