// Names and typing: columns resolved through the FROM scopes and the catalogue, and the
// SQL Server type of an expression that the '+' rule, comparisons and results need.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QSet>
#include <algorithm>
#include <climits>

namespace platform::db::dialect {

using namespace lex;

namespace detail {

// ------------------------------------------------ types

std::optional<ColumnType> Translator::resolveColumn(const ColRef& r, const Scope* sc, bool* found) const
{
    if (found) *found = false;
    // Scopes are searched from the innermost outwards, so a subquery's column hides one of the
    // same name outside. Within a scope the first source in FROM order that has the column wins. A
    // null sc searches nothing and reports not found.
    for (const Scope* s = sc; s; s = s->parent) {
        bool qualMatched = false;
        for (const Source& src : s->sources) {
            if (!r.qual.isEmpty()) {
                // Here a source with an alias also answers to its table name, so both "v.Importe"
                // and "Ventas.Importe" resolve for "FROM Ventas v".
                const bool m = src.alias.isEmpty() ? src.name.compare(r.qual, Qt::CaseInsensitive) == 0
                                                   : (src.alias.compare(r.qual, Qt::CaseInsensitive) == 0
                                                      || src.name.compare(r.qual, Qt::CaseInsensitive) == 0);
                if (!m)
                    continue;
                qualMatched = true;
            }
            if (src.table) {
                if (const Column* c = src.table->column(r.name)) {
                    if (found) *found = true;
                    return c->type;
                }
            } else {
                // A derived table has no catalogue entry, so its columns are matched against the
                // result columns parseFrom stored in the source.
                for (const auto& rc : src.cols)
                    if (rc.name.compare(r.name, Qt::CaseInsensitive) == 0) {
                        if (found) *found = true;
                        return rc.type;
                    }
            }
        }
        // A qualifier that names a source of this scope settles the search. Without this stop, a
        // missing column could be picked up from a source of the same name in an outer query.
        if (qualMatched)
            return std::nullopt;
    }
    return std::nullopt;
}

EType Translator::typeOf(const Level& lv, size_t b, size_t e, const Scope* sc) const
{
    // A trailing COLLATE and its name are two nodes and do not change the type.
    if (endsWithCollate(lv, b, e))
        e -= 2;
    EType out;
    // An empty range yields the default EType, which callers treat as unknown.
    if (b >= e)
        return out;
    if (e == b + 1) {
        const Node& n = lv[b];
        if (n.isKind(Tok::String)) {
            out.cls = TC::Text;
            out.col.base = BaseType::VarChar;
            out.col.length = int(n.tok.text.size());
            return out;
        }
        if (n.isKind(Tok::Number)) {
            out.cls = TC::Number;
            out.col = numberLiteralType(n.tok.text);
            return out;
        }
        if (n.isWord("NULL")) { out.cls = TC::Null; return out; }
        if (n.isParen()) {
            // A scalar subquery has the type of its first column. The node carries resultCols only
            // once the nested query has been processed; until then the answer is unknown.
            if (!n.kids.empty() && n.kids[0].isWord("SELECT"))
                return n.resultCols.isEmpty() ? out : etypeOf(n.resultCols.front().type);
            return typeOf(n.kids, 0, n.kids.size(), sc);
        }
        if (n.kind == Node::Kind::Case) {
            // The server gives a CASE the type of highest precedence among its results: a
            // CASE that answers 0 in one branch and an amount in another is money, not int.
            // Numbers meet only numbers here; a text among them keeps the first result's type.
            const Level& k = n.kids;
            // first is the first result that is not NULL; number is the highest-ranked numeric
            // one. Both are needed because a text among the results decides which of them is
            // returned.
            std::optional<EType> first, number;
            bool text = false;
            for (size_t i = 0; i < k.size(); ++i) {
                if (k[i].isWord("THEN") || k[i].isWord("ELSE")) {
                    // A branch runs to the next WHEN or ELSE. A nested CASE is a node of its own,
                    // so its words do not end the branch.
                    size_t j = i + 1;
                    while (j < k.size() && !k[j].isWord("WHEN") && !k[j].isWord("ELSE")) ++j;
                    EType t = typeOf(k, i + 1, j, sc);
                    // An unresolved column is passed up at once, so the caller can learn its name
                    // instead of getting a type built on part of the branches.
                    if (!t.unresolved.isEmpty())
                        return t;
                    // NULL fits any type and has no say. A CASE with nothing but NULL results
                    // falls through to the default.
                    if (t.cls == TC::Null)
                        continue;
                    if (!first)
                        first = t;
                    text = text || t.cls == TC::Text;
                    if (t.cls == TC::Number && t.col.base != BaseType::Unknown
                        && (!number || higherNumber(t.col, number->col)))
                        number = t;
                }
            }
            // "THEN 0 ELSE 12.50" compares int with decimal(4, 2) and gives decimal(4, 2). "THEN 0
            // ELSE 'x'" contains a text, so the first result's int stands.
            if (number && !text)
                return *number;
            return first ? *first : out;
        }
    }
    if (auto r = colRefOf(lv, b, e)) {
        bool found = false;
        const auto t = resolveColumn(*r, sc, &found);
        if (!found) {
            // The name is kept as it was written, with its qualifier, and travels up through the
            // enclosing calls.
            out.unresolved = r->qual.isEmpty() ? r->name : r->qual + QLatin1Char('.') + r->name;
            return out;
        }
        return etypeOf(*t);
    }
    // A word followed by a parenthesis is a call; the rules for each function name are in
    // functionType.
    if (e == b + 2 && lv[b].isKind(Tok::Word) && lv[b + 1].isParen())
        return functionType(lv[b].tok.text, lv[b + 1].kids, sc);
    // A sign keeps a number's type. On anything else the result is still a number, but without a
    // concrete type.
    if (e == b + 2 && (lv[b].isOp("-") || lv[b].isOp("+"))) {
        EType t = typeOf(lv, b + 1, e, sc);
        if (t.cls == TC::Number) return t;
        out.cls = TC::Number;
        return out;
    }
    // Composite: split at top-level binary operators.
    std::vector<std::pair<size_t, size_t>> terms;
    QStringList ops;
    size_t s = b;
    for (size_t i = b; i < e; ++i) {
        // An operator splits only when an operand ends before it; otherwise it is a sign and
        // belongs to the term that follows. "a * -b" gives the terms a and -b with the single
        // operator *.
        if (isArith(lv[i]) && i > s && isOperandEnd(lv[i - 1])) {
            terms.emplace_back(s, i);
            ops << lv[i].tok.text;
            s = i + 1;
        }
    }
    terms.emplace_back(s, e);
    if (ops.isEmpty()) {
        // A sign before a term of several nodes: -ISNULL(x, 0), -s.Importe.
        if (e > b + 1 && (lv[b].isOp("-") || lv[b].isOp("+"))) {
            EType t = typeOf(lv, b + 1, e, sc);
            if (!t.unresolved.isEmpty() || t.cls == TC::Number)
                return t;
            out.cls = TC::Number;
        }
        return out;
    }
    // A "||" makes the whole expression text, whatever the types of its parts, so the terms need
    // not be typed.
    if (ops.contains(QStringLiteral("||"))) {
        out.cls = TC::Text;
        out.col = typeForClass(TC::Text);
        return out;
    }
    // NULL goes with either class. anyText is needed because "NULL + NULL" leaves allText and
    // allNum both true, and that case must come out as a number.
    bool allText = true, allNum = true, anyText = false;
    std::vector<EType> types;
    types.reserve(terms.size());
    for (auto [tb, te] : terms) {
        const EType t = typeOf(lv, tb, te, sc);
        // The first column that does not resolve ends the work, and its name is handed up.
        if (!t.unresolved.isEmpty()) { out.unresolved = t.unresolved; return out; }
        if (t.cls == TC::Text) anyText = true;
        if (t.cls != TC::Text && t.cls != TC::Null) allText = false;
        if (t.cls != TC::Number && t.cls != TC::Null) allNum = false;
        types.push_back(t);
    }
    // Text can only come from a chain of "+" alone. With another operator among text terms,
    // neither branch below applies and the class stays unknown.
    const bool onlyPlus = ops.count(QStringLiteral("+")) == ops.size();
    if (onlyPlus && allText && anyText) out.cls = TC::Text;
    else if (allNum) out.cls = TC::Number;
    out.col = typeForClass(out.cls);
    if (out.cls == TC::Number)
        out.col = chainType(types, ops);
    return out;
}

// ------------------------------------------------ arithmetic result types

// SQL Server's data type precedence among the numbers, lowest first.
int numberRank(BaseType b)
{
    // Only the order of the ranks matters. -1 marks a type that is not a number: arithmeticType
    // tests for it, and in higherNumber it loses to any number.
    switch (b) {
    case BaseType::Bit: return 0;
    case BaseType::TinyInt: return 1;
    case BaseType::SmallInt: return 2;
    case BaseType::Int: return 3;
    case BaseType::BigInt: return 4;
    case BaseType::SmallMoney: return 5;
    case BaseType::Money: return 6;
    case BaseType::Decimal: return 7;
    case BaseType::Real: return 8;
    case BaseType::Float: return 9;
    default: return -1;
    }
}

// True when a number of type `a` outranks one of type `b` as a result of CASE: the higher
// precedence, and of two decimals the one with more decimals.
bool higherNumber(const ColumnType& a, const ColumnType& b)
{
    // The scale decides before the precision: decimal(5, 2) outranks decimal(9, 1). Equal types
    // give false, so CASE and UNION keep the one they met first.
    const int ra = numberRank(a.base), rb = numberRank(b.base);
    if (ra != rb)
        return ra > rb;
    return a.base == BaseType::Decimal && (a.scale > b.scale || (a.scale == b.scale && a.precision > b.precision));
}

namespace {

// A number as the decimal(p, s) the server converts it to when it meets a decimal.
void asDecimal(const ColumnType& t, int& p, int& s)
{
    // An integer type gets the digits its largest value needs, 10 for int and 19 for bigint; the
    // money types add 4 decimals. A decimal without a precision counts as 18. Real and float do
    // not get this far, since arithmeticType returns before.
    s = 0;
    switch (t.base) {
    case BaseType::Bit: p = 1; break;
    case BaseType::TinyInt: p = 3; break;
    case BaseType::SmallInt: p = 5; break;
    case BaseType::Int: p = 10; break;
    case BaseType::BigInt: p = 19; break;
    case BaseType::SmallMoney: p = 10; s = 4; break;
    case BaseType::Money: p = 19; s = 4; break;
    default: p = t.precision > 0 ? t.precision : 18; s = t.scale; break;
    }
}

ColumnType decimalType(int p, int s)
{
    ColumnType t;
    t.base = BaseType::Decimal;
    t.precision = p;
    t.scale = s;
    return t;
}

} // namespace

ColumnType numberLiteralType(QStringView text)
{
    ColumnType t;
    // A literal with an exponent is a float, whatever its digits.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        t.base = BaseType::Float;
        return t;
    }
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QStringView whole = dot < 0 ? text : text.left(dot);
    const int scale = dot < 0 ? 0 : int(text.size() - dot - 1);
    // Leading zeros add no precision: "007.50" has one integer digit and two decimals, so it is
    // decimal(3, 2). One digit is kept, and a lone 0 counts as none, so "0.5" is decimal(1, 1).
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.mid(1);
    const int intDigits = whole == u"0" || whole.isEmpty() ? 0 : int(whole.size());
    if (dot < 0) {
        // An integer literal is an int while it fits, numeric(p, 0) beyond.
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        // There is no lower bound to test, because typeOf handles a sign as a node of its own.
        // 2147483647 is an int and 2147483648 becomes decimal(10, 0).
        if (ok && v <= INT32_MAX) {
            t.base = BaseType::Int;
            return t;
        }
        // A decimal holds at most 38 digits; a longer whole number is typed as float.
        if (intDigits > 38) {
            t.base = BaseType::Float;
            return t;
        }
    }
    // The minimum of 1 covers a literal with no counted digits, such as "0.", which would
    // otherwise have precision 0.
    return decimalType(std::max(intDigits + scale, 1), scale);
}

ColumnType arithmeticType(const ColumnType& a, const ColumnType& b, QStringView op)
{
    const int ra = numberRank(a.base), rb = numberRank(b.base);
    // When either side has no known numeric type, the generic number type is returned instead of a
    // guess from the other side.
    if (ra < 0 || rb < 0)
        return typeForClass(TC::Number);
    // The operand of higher precedence picks the rule: float with decimal gives float, tinyint
    // with smallint gives smallint. Money with decimal goes on to the decimal rules, as decimal
    // ranks above it.
    const ColumnType& hi = ra >= rb ? a : b;
    ColumnType t;
    switch (hi.base) {
    case BaseType::Float: case BaseType::Real: case BaseType::Money: case BaseType::SmallMoney:
        t.base = hi.base;
        if (t.base == BaseType::Money || t.base == BaseType::SmallMoney)
            t.scale = 4;
        return t;
    case BaseType::Decimal: break;
    default:
        // Integers stay integers, the wider one; bit with bit counts as int.
        t.base = hi.base == BaseType::Bit ? BaseType::Int : hi.base;
        return t;
    }
    // From here at least one operand is a decimal; the other is turned into one first, so an int
    // enters as decimal(10, 0).
    int p1, s1, p2, s2;
    asDecimal(a, p1, s1);
    asDecimal(b, p2, s2);
    int p, s;
    const bool mulDiv = op == u"*" || op == u"/";
    if (op == u"*") {
        // decimal(10, 2) * decimal(5, 3) gives p = 10 + 5 + 1 = 16 and s = 5.
        p = p1 + p2 + 1;
        s = s1 + s2;
    } else if (op == u"/") {
        // The scale comes first because the precision includes it. decimal(10, 2) / int has s =
        // max(6, 2 + 10 + 1) = 13 and p = 10 - 2 + 0 + 13 = 21.
        s = std::max(6, s1 + p2 + 1);
        p = p1 - s1 + s2 + s;
    } else if (op == u"%") {
        s = std::max(s1, s2);
        // A remainder has no more integer digits than the smaller operand: decimal(10, 2) % int
        // gives p = min(8, 10) + 2 = 10.
        p = std::min(p1 - s1, p2 - s2) + s;
    } else {
        s = std::max(s1, s2);
        // The extra digit is for the carry: decimal(10, 2) + decimal(5, 3) gives s = 3 and p =
        // max(8, 2) + 3 + 1 = 12.
        p = std::max(p1 - s1, p2 - s2) + s + 1;
    }
    if (p > 38) {
        // The integral part is kept and the scale gives way, down to 6 for * and /.
        const int integral = p - s;
        // decimal(38, 10) * decimal(10, 4) starts at p = 49, s = 14; 35 integer digits are 32 or
        // more, so the scale drops to 6. With 20 integer digits, a scale of up to 18 would
        // survive.
        if (mulDiv)
            s = integral < 32 ? std::min(s, 38 - integral) : std::min(s, 6);
        else
            s = std::max(0, std::min(s, 38 - integral));
        p = 38;
    }
    return decimalType(p, s);
}

ColumnType Translator::chainType(const std::vector<EType>& terms, const QStringList& ops) const
{
    // * / % bind before + -, each run left to right; NULL takes the other operand's type.
    auto combine = [](const std::optional<ColumnType>& a, const EType& b, QStringView op) -> std::optional<ColumnType> {
        if (b.cls == TC::Null) return a;
        if (!a) return b.col;
        return arithmeticType(*a, b.col, op);
    };
    // terms must hold one entry more than ops. product is the run of * / % being read, sum the
    // finished runs, and pendingOp the sign that will join product to sum. For a + b * c, "+"
    // moves a into sum and starts product at b, "*" turns product into b * c, and the end adds the
    // two.
    std::optional<ColumnType> sum, product = terms[0].cls == TC::Null ? std::nullopt : std::optional(terms[0].col);
    QString pendingOp;
    for (qsizetype k = 0; k < ops.size(); ++k) {
        const QString& op = ops[k];
        const EType& next = terms[size_t(k) + 1];
        if (op == u"*" || op == u"/" || op == u"%") {
            product = combine(product, next, op);
            continue;
        }
        // A run made only of NULL leaves product empty and sum as it was, so it does not influence
        // the type.
        if (product)
            sum = pendingOp.isEmpty() ? product : combine(sum, EType{TC::Number, *product, {}}, pendingOp);
        pendingOp = op;
        product = next.cls == TC::Null ? std::nullopt : std::optional(next.col);
    }
    // The last run has no operator after it, so it is joined here. Without an earlier sum, the run
    // itself is the result.
    if (product)
        sum = pendingOp.isEmpty() || !sum ? product : combine(sum, EType{TC::Number, *product, {}}, pendingOp);
    // With nothing but NULL in the chain there is no type to take, and int is returned.
    if (!sum)
        return ColumnType{BaseType::Int};
    ColumnType t = *sum;
    // "Id + NULL" hands the column's own type through unchanged; a computed value must not carry
    // its identity mark.
    t.identity = false;
    return t;
}

EType Translator::functionType(const QString& name, const Level& args, const Scope* sc) const
{
    const QString u = name.toUpper();
    const auto parts = splitCommas(args, 0, args.size());
    // Asking for an argument that is not there gives the default EType, so the cases below need
    // not check the count. DISTINCT or ALL is skipped, so SUM(DISTINCT x) is typed by x.
    auto argType = [&](size_t k) {
        if (k >= parts.size())
            return EType{};
        size_t b = parts[k].first;
        if (b < parts[k].second && (args[b].isWord("DISTINCT") || args[b].isWord("ALL")))
            ++b;
        return typeOf(args, b, parts[k].second, sc);
    };
    EType out;
    if (u == u"LTRIM" || u == u"RTRIM" || u == u"SUBSTRING") {
        EType a = argType(0);
        // The argument's declared type is kept, length included: LTRIM of a varchar(20) is a
        // varchar(20). An argument that is not text gives the generic text type.
        if (a.cls == TC::Text) { a.col.identity = false; return a; }
        out.cls = TC::Text; out.col = typeForClass(TC::Text); return out;
    }
    if (u == u"DATENAME" || u == u"SERVERPROPERTY" || u == u"NEWID") {
        out.cls = TC::Text; out.col = typeForClass(TC::Text); return out;
    }
    if (u == u"LEN" || u == u"CHARINDEX" || u == u"YEAR" || u == u"COUNT" || u == u"TSQL_IDENTITY"
        || u == u"TSQL_SCOPE_IDENTITY" || u == u"TSQL_TRANCOUNT" || u == u"TSQL_ERROR") {
        out.cls = TC::Number; out.col.base = BaseType::Int; return out;
    }
    if (u == u"GETDATE" || u == u"TSQL_DATETIME") {
        out.cls = TC::Date; out.col.base = BaseType::DateTime; return out;
    }
    if (u == u"TSQL_NUM") { out.cls = TC::Number; out.col = typeForClass(TC::Number); return out; }
    // The type cannot be derived again from the operands alone, so it is read from the string at
    // the end. If that argument is not a single string, or does not parse as a type, the result
    // stays unknown.
    if (u == u"TSQL_DIV" || u == u"TSQL_MOD" || u == u"TSQL_CHECKED") {
        // Arithmetic written by this layer carries the server's result type as its last argument.
        if (!parts.empty() && parts.back().second == parts.back().first + 1 && args[parts.back().first].isKind(Tok::String))
            if (auto t = parseTypeName(args[parts.back().first].tok.text))
                return etypeOf(*t);
        return out;
    }
    if (u == u"TSQL_NONZERO")
        return argType(0);
    if (u == u"TSQL_CONVERT" || u == u"TSQL_ASSIGN") {
        // Here the type name is the first argument, not the last as in the arithmetic functions
        // above.
        if (!parts.empty() && parts[0].second == parts[0].first + 1 && args[parts[0].first].isKind(Tok::String))
            if (auto t = parseTypeName(args[parts[0].first].tok.text)) {
                ColumnType c = *t;
                if (u == u"TSQL_CONVERT" && c.isText())
                    c.length = c.length;   // CONVERT cuts to the length: the declared length stands
                return etypeOf(c);
            }
        return out;
    }
    if (u == u"IFNULL" || u == u"COALESCE" || u == u"NULLIF" || u == u"MAX" || u == u"MIN" || u == u"SUM"
        || u == u"AVG" || u == u"ABS" || u == u"ROUND") {
        EType a = argType(0);
        a.col.identity = false;
        // IFNULL(NULL, x) takes the type of x. Only the second argument is tried, so further ones
        // do not count.
        if (a.cls == TC::Null && parts.size() > 1) a = argType(1);
        if ((u == u"SUM" || u == u"AVG") && a.cls == TC::Number) {
            // The server sums ints as int, money as money and decimal(p, s) as decimal(38, s);
            // AVG keeps that type, with at least 6 decimals for a decimal.
            switch (a.col.base) {
            case BaseType::Bit: case BaseType::TinyInt: case BaseType::SmallInt: a.col.base = BaseType::Int; break;
            case BaseType::SmallMoney: a.col.base = BaseType::Money; break;
            case BaseType::Decimal:
                a.col.precision = 38;
                if (u == u"AVG") a.col.scale = std::max(a.col.scale, 6);
                break;
            default: break;
            }
        }
        return a;
    }
    // The arguments are the expression, AS and a type of one node, so the last two are dropped.
    // The size test comes first because it keeps both subtractions from wrapping below zero.
    if (u == u"CAST" && args.size() > 2 && args[args.size() - 2].isWord("AS")) {
        // Only this layer writes CAST (a written one is refused): the cast that makes a division
        // run as SQL Server's keeps its operand's type.
        return typeOf(args, 0, args.size() - 2, sc);
    }
    // A function not listed here has no known type; resultColumns then falls back to the default
    // of its class.
    return out;
}

} // namespace detail

} // namespace platform::db::dialect
