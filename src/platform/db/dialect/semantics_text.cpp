// Text semantics: the TSQL_CI_AS and Latin1_General_CI_AI collations, T-SQL LIKE, and the
// text functions LEN, CHARINDEX and SUBSTRING.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/semantics_internal.h"

#include <algorithm>

namespace platform::db::dialect {

using namespace sem;

// ---------------------------------------------------------------- collations


template <bool AccentInsensitive>
static int compareFolded(QStringView a, QStringView b)
{
    // Trailing blanks do not count, so "abc" equals "abc  ". Leading blanks do.
    a = rtrimBlanks(a);
    b = rtrimBlanks(b);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // Identical units need no folding, which spares the work for most equal texts.
        if (x == y)
            continue;
        if constexpr (AccentInsensitive) {
            // The accent goes first and the case after it: É becomes E and then e, equal to a
            // plain e. Without this step É folds to é, which still differs from e.
            x = stripAccent(x);
            y = stripAccent(y);
        }
        x = foldUnit(x);
        y = foldUnit(y);
        // The first difference left after folding decides, by code unit value and not by the
        // alphabet of a language.
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // All shared positions are equal, so the shorter text sorts first.
    return a.size() < b.size() ? -1 : 1;
}

int compareTsqlCiAs(QStringView a, QStringView b) { return compareFolded<false>(a, b); }
int compareLatin1GeneralCiAi(QStringView a, QStringView b) { return compareFolded<true>(a, b); }

// ---------------------------------------------------------------- LIKE

namespace {

// Holds views only, so the pattern and value texts must outlive the matcher.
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
        // A ] directly after [ or [^ is a member and does not close the set, so "[]a]" accepts ]
        // or a. The character c must arrive folded, since the members are folded before they are
        // compared.
        while (i < pat.size() && (pat[i] != QLatin1Char(']') || first)) {
            first = false;
            char16_t lo = foldUnit(pat[i].unicode());
            // A hyphen makes a range only when a member other than ] follows it: "[a-c]" is a
            // range, "[a-]" means a or a hyphen. Both ends are folded, so "[A-C]" accepts b.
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

    // Walks pattern and value side by side and recurses only at a percent sign.
    bool match(qsizetype p, qsizetype v) const
    {
        while (p < pat.size()) {
            const char16_t pc = pat[p].unicode();
            // Makes the next pattern character literal, even a wildcard. An escape character at
            // the very end of the pattern has nothing to escape and is treated like any other.
            if (esc && pc == *esc && p + 1 < pat.size()) {
                if (v >= val.size() || foldUnit(val[v].unicode()) != foldUnit(pat[p + 1].unicode()))
                    return false;
                p += 2; ++v;
                continue;
            }
            if (pc == '%') {
                // A run of percent signs means the same as one; skipping it avoids a level of
                // recursion for each. At the end of the pattern the rest of the value matches
                // whatever it is.
                while (p < pat.size() && pat[p] == QLatin1Char('%'))
                    ++p;
                if (p == pat.size())
                    return true;
                // Tries the rest of the pattern at each later position. "%ab" on "aab" fails at 0,
                // where the second a is not b, and succeeds at 1.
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
        // The pattern is used up, so the match holds only if the value is too.
        return v == val.size();
    }
};

} // namespace

bool tsqlLike(QStringView value, QStringView pattern, std::optional<QChar> escape)
{
    // Trailing blanks are removed from both sides, so the pattern "abc " matches the value "abc".
    LikeMatcher m{rtrimBlanks(pattern), rtrimBlanks(value), escape ? std::optional<char16_t>(escape->unicode()) : std::nullopt};
    return m.match(0, 0);
}

// ---------------------------------------------------------------- functions

Value fnLen(const Value& x)
{
    if (isNull(x)) return x;
    // Trailing blanks are not counted: "ab  " has length 2. A number is measured by its text, so
    // 12.5 has length 4.
    return std::int64_t(rtrimBlanks(numberText(x)).size());
}

static QString folded(QStringView s)
{
    // Folding replaces one unit by one unit, so a position found in the folded text is valid in
    // the original too.
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = QChar(foldUnit(s[i].unicode()));
    return out;
}

Value fnCharIndex(const Value& needle, const Value& hay, const Value& start)
{
    if (isNull(needle) || isNull(hay)) return Value{};
    const QString n = folded(numberText(needle));
    const QString h = folded(numberText(hay));
    // A null start means the beginning, and anything below 1 is raised to 1.
    std::int64_t from = isNull(start) ? 1 : toInt(start);
    if (from < 1) from = 1;
    if (n.isEmpty()) return std::int64_t(0);
    if (from > h.size()) return std::int64_t(0);
    // Converts between the 1-based positions of SQL and the 0-based ones of QString: b in "abcb"
    // from 3 searches from index 2, finds 3 and returns 4. Zero means not found.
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
    // A start below 1 uses up part of the length, because the end is computed from the original
    // start. For "abcdef" with start 0 and length 3 the last position is 2, and the result is
    // "ab".
    const std::int64_t first = std::max<std::int64_t>(i, 1);
    // inclusive, 1-based; 128 bits, since any 64-bit start and length may come
    const __int128 last = __int128(i) + n - 1;
    // An empty range, or a start past the end, gives empty text and not null.
    if (last < first || first > t.size()) return QString();
    return t.mid(first - 1, qsizetype(std::min<__int128>(last, t.size())) - first + 1);
}

Value fnLike(const Value& pattern, const Value& value, const Value& escape)
{
    // The pattern comes before the value here, while tsqlLike takes the value first.
    if (isNull(pattern) || isNull(value)) return Value{};
    std::optional<QChar> esc;
    if (!isNull(escape)) {
        const QString e = numberText(escape);
        // A null escape means there is none, but one that is given must be exactly one UTF-16
        // unit; an empty text raises 1010 as well.
        if (e.size() != 1)
            raise(makeError(1010, QStringLiteral("Carácter de escape '%1' no válido. Los caracteres de escape deben tener un solo carácter.").arg(e)));
        esc = e.at(0);
    }
    return std::int64_t(tsqlLike(numberText(value), numberText(pattern), esc) ? 1 : 0);
}

} // namespace platform::db::dialect
