// Expression passes on one level: function names and CONVERT, typed '+', date literals
// and COLLATE before comparisons.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/semantics_internal.h"
#include "platform/db/dialect/translator_internal.h"

#include <QSet>

namespace platform::db::dialect {

using namespace lex;

namespace detail {

// ------------------------------------------------ passes

void Translator::functionPass(Level& lv) const
{
    static const QSet<QString> allowed = {
        QStringLiteral("LEN"), QStringLiteral("CHARINDEX"), QStringLiteral("SUBSTRING"), QStringLiteral("LTRIM"),
        QStringLiteral("RTRIM"), QStringLiteral("YEAR"), QStringLiteral("GETDATE"), QStringLiteral("SERVERPROPERTY"),
        QStringLiteral("NEWID"), QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("ABS"), QStringLiteral("ROUND"), QStringLiteral("COALESCE"), QStringLiteral("IFNULL"),
        QStringLiteral("NULLIF"),
    };
    for (size_t i = 0; i + 1 < lv.size(); ++i) {
        Node& n = lv[i];
        // LEFT and RIGHT are join words to both parsers: called as functions they would reach
        // SQLite and come back as a syntax error instead of the refusal of a construct.
        if ((n.isWord("LEFT") || n.isWord("RIGHT")) && lv[i + 1].isParen() && (i == 0 || !lv[i - 1].isKind(Tok::Dot)))
            refuse(n.tok.text.toUpper());
        if (!(n.isKind(Tok::Word) && lv[i + 1].isParen()) || isKeyword(n.tok.text))
            continue;
        Level& args = lv[i + 1].kids;
        const QString u = n.tok.text.toUpper();
        if (u == u"ISNULL") {
            n.tok.text = QStringLiteral("IFNULL");
        } else if (u == u"SCOPE_IDENTITY") {
            n.tok.text = QStringLiteral("tsql_scope_identity");
        } else if (u == u"CONVERT") {
            rewriteConvert(n, args);
        } else if (u == u"DATENAME" && !(args.size() > 0 && args[0].isKind(Tok::String))) {
            const auto parts = splitCommas(args, 0, args.size());
            if (parts.size() != 2 || parts[0].second != parts[0].first + 1 || !args[0].isKind(Tok::Word))
                throw TsqlError(syntaxError(QStringLiteral("DATENAME")));
            static const QSet<QString> okParts = {QStringLiteral("dw"), QStringLiteral("weekday"), QStringLiteral("w"),
                                                  QStringLiteral("month"), QStringLiteral("mm"), QStringLiteral("m"),
                                                  QStringLiteral("year"), QStringLiteral("yy"), QStringLiteral("yyyy"),
                                                  QStringLiteral("day"), QStringLiteral("dd"), QStringLiteral("d")};
            if (!okParts.contains(args[0].tok.text.toLower()))
                refuse(QStringLiteral("DATENAME(%1)").arg(args[0].tok.text));
            args[0] = Node::leaf(Tok::String, args[0].tok.text.toLower());
            n.tok.text = QStringLiteral("datename");
            convertDateLiteral(args, parts[1].first, parts[1].second);
        } else if (u == u"YEAR") {
            convertDateLiteral(args, 0, args.size());
        } else if (u == u"MAX" || u == u"MIN") {
            if (!args.empty() && !colRefOf(args, 0, args.size()) && !endsWithCollate(args, 0, args.size())
                && !args[0].isWord("DISTINCT")) {
                args.push_back(Node::word(QStringLiteral("COLLATE")));
                args.push_back(Node::word(kCollate));
            }
        } else if (u.startsWith(QLatin1String("TSQL_"))) {
            // produced by this layer
        } else if (!allowed.contains(u)) {
            refuse(u);
        }
        ++i;
    }
    for (size_t i = 0; i + 1 < lv.size(); ++i) {
        if (lv[i].isWord("COLLATE")) {
            const Node& c = lv[i + 1];
            if (!(c.isKind(Tok::Word) || c.isKind(Tok::QName))
                || (c.tok.text.compare(u"Latin1_General_CI_AI", Qt::CaseInsensitive) != 0
                    && c.tok.text.compare(kCollate, Qt::CaseInsensitive) != 0))
                throw TsqlError(makeError(448, QStringLiteral("Intercalación '%1' no válida.").arg(c.tok.text)));
            // generated clauses carry TSQL_CI_AS; a written one is checked here
            if (c.tok.text.compare(kCollate, Qt::CaseInsensitive) != 0)
                lv[i + 1] = Node::word(QStringLiteral("Latin1_General_CI_AI"));
        }
    }
}

void Translator::rewriteConvert(Node& fn, Level& args) const
{
    if (args.empty() || !args[0].isKind(Tok::Word))
        throw TsqlError(syntaxError(QStringLiteral("CONVERT")));
    QString type = args[0].tok.text;
    size_t j = 1;
    if (j < args.size() && args[j].isParen()) {
        type += QLatin1Char('(') + emitLevel(args[j].kids) + QLatin1Char(')');
        ++j;
    }
    if (j >= args.size() || !args[j].isKind(Tok::Comma))
        throw TsqlError(syntaxError(QStringLiteral("CONVERT")));
    static const QStringList textTypes = {QStringLiteral("varchar"), QStringLiteral("nvarchar"), QStringLiteral("char"),
                                          QStringLiteral("nchar")};
    if (j == 1 && textTypes.contains(type, Qt::CaseInsensitive))
        type += QLatin1String("(30)");   // CONVERT's default length
    if (!parseTypeName(type))
        refuse(QStringLiteral("CONVERT a %1").arg(type));
    const auto parts = splitCommas(args, j + 1, args.size());
    if (parts.empty() || parts.size() > 2)
        throw TsqlError(syntaxError(QStringLiteral("CONVERT")));
    if (parts.size() == 2) {
        const auto lit = literalOf(args, parts[1].first, parts[1].second);
        const std::int64_t* style = lit ? std::get_if<std::int64_t>(&*lit) : nullptr;
        if (!style || (*style != 103 && *style != 112 && *style != 108 && *style != 120))
            refuse(QStringLiteral("CONVERT estilo %1").arg(emitRange(args, parts[1].first, parts[1].second)));
    }
    std::vector<Node> rest = slice(args, j, args.size());
    Level out;
    out.push_back(Node::leaf(Tok::String, type.toLower()));
    out.insert(out.end(), rest.begin(), rest.end());
    args = std::move(out);
    fn.tok.text = QStringLiteral("tsql_convert");
}

void Translator::convertDateLiteral(Level& lv, size_t b, size_t e) const
{
    if (e == b + 1 && lv[b].isKind(Tok::String)) {
        try {
            lv[b].tok.text = parseDateText(lv[b].tok.text);
        } catch (const TsqlError& err) {
            throw RuntimeFailure{err.error()};
        }
        record(LiteralUse::Kind::Date, lv[b].tok);
    }
}

void Translator::processChildren(Level& lv, size_t b, size_t e, const Scope* sc, const std::set<size_t>& skip) const
{
    for (size_t i = b; i < e && i < lv.size(); ++i) {
        Node& n = lv[i];
        if (n.isLeaf() || skip.count(i))
            continue;
        if (n.isParen() && !n.kids.empty() && n.kids[0].isWord("SELECT"))
            n.resultCols = processQuery(n.kids, sc, false);
        else
            processExpr(n.kids, sc);
    }
}

void Translator::processExpr(Level& lv, const Scope* sc) const
{
    functionPass(lv);
    processChildren(lv, 0, lv.size(), sc, {});
    size_t e = lv.size();
    plusPass(lv, 0, e, sc);
    comparePass(lv, 0, e, sc);
    likeRangePass(lv, 0, e, sc);
    trimmedKeyPass(lv, 0, e, sc);
}

// The half-open range of texts, under TSQL_CI_AS, that every value matching a LIKE
// pattern lies in: from the pattern's literal beginning to that beginning with its
// last letter (case folded) one code higher. Nothing when the pattern begins with a
// wildcard, or when that next code would itself fold to another (no such bound
// holds then).
static std::optional<std::pair<QString, QString>> likePrefixRange(const QString& pattern)
{
    qsizetype n = 0;
    while (n < pattern.size() && pattern[n] != u'%' && pattern[n] != u'_' && pattern[n] != u'[')
        ++n;
    QString prefix = pattern.left(n);
    // Trailing blanks count neither in LIKE nor in the collation.
    while (!prefix.isEmpty() && prefix.back() == u' ')
        prefix.chop(1);
    if (prefix.isEmpty())
        return std::nullopt;
    QString hi(prefix.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < prefix.size(); ++i)
        hi[i] = QChar(sem::foldUnit(prefix[i].unicode()));
    const char16_t last = hi.back().unicode();
    const char16_t next = char16_t(last + 1);
    if (last == 0xFFFF || (next >= 0xD800 && next <= 0xDFFF) || sem::foldUnit(next) != next)
        return std::nullopt;
    hi.back() = QChar(next);
    return std::make_pair(prefix, hi);
}

void Translator::trimmedKeyPass(Level& lv, size_t b, size_t& e, const Scope* sc) const
{
    // LTRIM(RTRIM(key)) = 'x' under TSQL_CI_AS (the account looked up by its code or
    // optional code at every customer and save) reads no index as written. Split by
    // where the stored key stands against '!': a key from '!' up has no leading blank,
    // and trailing blanks never count in the comparison, so for it the test is the
    // key's own (key = 'x'); a key below '!' (a leading blank, a control character,
    // blanks only) keeps the test as written. Both halves are ranges of the key's
    // index, and the second is empty while the writers store keys trimmed.
    for (size_t k = b; k + 5 < e && k + 5 < lv.size(); ++k) {
        const bool ltrimFirst = lv[k].isWord("LTRIM");
        if (!(ltrimFirst || lv[k].isWord("RTRIM")) || !lv[k + 1].isParen())
            continue;
        if (!lv[k + 2].isWord("COLLATE") || !lv[k + 3].isLeaf() || lv[k + 3].tok.text != kCollate
            || !lv[k + 4].isOp("=") || !lv[k + 5].isKind(Tok::String))
            continue;
        if (scanBack(lv, k + 4, b) != k || scanFwd(lv, k + 5, std::min(e, lv.size())) != k + 6)
            continue;
        const Level& outer = lv[k + 1].kids;
        if (outer.size() != 2 || !(ltrimFirst ? outer[0].isWord("RTRIM") : outer[0].isWord("LTRIM"))
            || !outer[1].isParen())
            continue;
        const Level& inner = outer[1].kids;
        const auto ref = colRefOf(inner, 0, inner.size());
        if (!ref)
            continue;
        const auto type = resolveColumn(*ref, sc, nullptr);
        if (!type || !type->isText())
            continue;
        std::vector<Node> split;
        const auto key = [&](const char* op, const Node& value) {
            split.insert(split.end(), inner.begin(), inner.end());
            split.push_back(Node::word(QStringLiteral("COLLATE")));
            split.push_back(Node::word(kCollate));
            split.push_back(Node::leaf(Tok::Op, QLatin1String(op)));
            split.push_back(value);
        };
        const Node value = lv[k + 5];
        const Node bang = Node::leaf(Tok::String, QStringLiteral("!"));
        key("=", value);
        split.push_back(Node::word(QStringLiteral("AND")));
        key(">=", bang);
        split.push_back(Node::word(QStringLiteral("OR")));
        // Told to the planner as rare, as it is: without it, the range below '!' of a
        // few terms ORed together looked dearer than reading the whole index.
        std::vector<Node> below;
        std::swap(split, below);
        key("<", bang);
        std::swap(split, below);
        below.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
        below.push_back(Node::leaf(Tok::Number, QStringLiteral("0.001")));
        split.push_back(Node::word(QStringLiteral("likelihood")));
        split.push_back(Node::paren(std::move(below)));
        split.push_back(Node::word(QStringLiteral("AND")));
        split.insert(split.end(), lv.begin() + long(k), lv.begin() + long(k + 6));
        e = size_t(long(e) + replaceRange(lv, k, k + 6, {Node::paren(std::move(split))}));
    }
}

void Translator::likeRangePass(Level& lv, size_t b, size_t& e, const Scope* sc) const
{
    // A prefix LIKE on a text column ('ABC%') is T-SQL's like(), which no index serves;
    // the range it implies, under the column's own collation, is what lets SQLite read
    // it from the column's index (the F5 search by description). The LIKE stays: the
    // range only narrows the rows it is tried on, so the result is the same.
    // Each bound is told to the planner as selective, as a typed prefix is: with
    // statistics of a young shop, or none, it otherwise judged the range a sixteenth
    // of the table and drove the search from the other side of a join instead (every
    // price of the list, then each article's description tried), which grows with
    // the shop; reading the range costs at most the rows the prefix matches.
    for (size_t k = std::min(e, lv.size()); k-- > b + 1;) {
        if (!lv[k].isWord("LIKE") || lv[k - 1].isWord("NOT") || k + 1 >= e)
            continue;
        if (!lv[k + 1].isKind(Tok::String) || scanFwd(lv, k + 1, e) != k + 2)
            continue;
        if (k + 2 < e && lv[k + 2].isWord("ESCAPE"))
            continue;
        const size_t ls = scanBack(lv, k, b);
        const auto ref = colRefOf(lv, ls, k);
        if (!ref)
            continue;
        const auto type = resolveColumn(*ref, sc, nullptr);
        if (!type || !type->isText())
            continue;
        const auto range = likePrefixRange(lv[k + 1].tok.text);
        if (!range)
            continue;
        const std::vector<Node> column = slice(lv, ls, k);
        std::vector<Node> inner = slice(lv, ls, k + 2);
        const auto bound = [&](const char* op, const QString& value) {
            inner.push_back(Node::word(QStringLiteral("AND")));
            std::vector<Node> test = column;
            test.push_back(Node::word(QStringLiteral("COLLATE")));
            test.push_back(Node::word(kCollate));
            test.push_back(Node::leaf(Tok::Op, QLatin1String(op)));
            test.push_back(Node::leaf(Tok::String, value));
            test.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
            test.push_back(Node::leaf(Tok::Number, QStringLiteral("0.001")));
            inner.push_back(Node::word(QStringLiteral("likelihood")));
            inner.push_back(Node::paren(std::move(test)));
        };
        bound(">=", range->first);
        bound("<", range->second);
        e = size_t(long(e) + replaceRange(lv, ls, k + 2, {Node::paren(std::move(inner))}));
        k = ls;
        if (k <= b)
            break;
    }
}

void Translator::plusPass(Level& lv, size_t b, size_t& e, const Scope* sc) const
{
    // CONVERT of a date to text without a style would give SQL Server's "mon dd yyyy" form.
    for (size_t i = b; i + 1 < e; ++i) {
        if (!lv[i].isWord("tsql_convert") || !lv[i + 1].isParen())
            continue;
        const Level& args = lv[i + 1].kids;
        const auto parts = splitCommas(args, 0, args.size());
        if (parts.size() != 2 || !args[0].isKind(Tok::String))
            continue;
        const auto target = parseTypeName(args[0].tok.text);
        if (target && target->isText() && typeOf(args, parts[1].first, parts[1].second, sc).cls == TC::Date)
            refuse(QStringLiteral("CONVERT de fecha a texto sin estilo"));
    }
    RightToLeft tail(lv);   // as in comparePass: a rewritten chain does not move the rest of the level
    size_t k = e;
    while (k > b) {
        --k;
        if (!lv[k].isOp("+") || k == b || !isOperandEnd(lv[k - 1]))
            continue;
        const size_t s = scanBack(lv, k, b);
        const size_t t = scanFwd(lv, k + 1, tail.end(e));
        std::vector<std::pair<size_t, size_t>> terms;
        QStringList ops;
        size_t ts = s;
        for (size_t i = s; i < t; ++i) {
            if ((lv[i].isOp("+") || lv[i].isOp("-")) && i > ts && isOperandEnd(lv[i - 1])) {
                terms.emplace_back(ts, i);
                ops << lv[i].tok.text;
                ts = i + 1;
            }
        }
        terms.emplace_back(ts, t);
        std::vector<EType> types;
        for (auto [tb, te] : terms) {
            types.push_back(typeOf(lv, tb, te, sc));
            if (!types.back().unresolved.isEmpty())
                throw TsqlError(unknownColumn(types.back().unresolved));
        }
        bool allText = true, allNum = true, anyText = false;
        TC odd = TC::Unknown;
        bool oddSet = false;
        for (const auto& ty : types) {
            if (ty.cls == TC::Text) anyText = true;
            if (ty.cls != TC::Text && ty.cls != TC::Null) allText = false;
            if (ty.cls != TC::Number && ty.cls != TC::Null) { allNum = false; if (!oddSet) { odd = ty.cls; oddSet = true; } }
        }
        const bool anyMinus = ops.contains(QStringLiteral("-"));
        if (allNum) {
            k = s;
            continue;
        }
        if (!(allText && anyText) || anyMinus) {
            if (odd == TC::Unknown)
                refuse(QStringLiteral("+ con un operando de tipo desconocido"));
            const TC other = anyText && odd != TC::Text ? TC::Text : TC::Number;
            refuse(QStringLiteral("+ entre %1 y %2").arg(className(odd), className(other)));
        }
        std::vector<Node> repl;
        for (size_t i = 0; i < terms.size(); ++i) {
            if (i)
                repl.push_back(Node::leaf(Tok::Op, QStringLiteral("||")));
            repl.push_back(Node::paren(slice(lv, terms[i].first, terms[i].second)));
        }
        tail.settle(t);
        const long d = replaceRange(lv, s, t, std::move(repl));
        e = size_t(long(e) + d);
        k = s;
    }
    tail.restore();
    numberPass(lv, b, e, sc);
}

// One operand without binary operators: leading signs, a primary, its qualifiers and call parentheses.
static size_t termEnd(const Level& lv, size_t from, size_t hi)
{
    size_t i = from;
    while (i < hi && (lv[i].isOp("-") || lv[i].isOp("+") || lv[i].isOp("~")))
        ++i;
    if (i >= hi || !isPrimaryLeaf(lv[i]))
        return from;
    const bool word = lv[i].isLeaf() && (lv[i].tok.kind == Tok::Word || lv[i].tok.kind == Tok::QName);
    ++i;
    while (word && i + 1 < hi && lv[i].isKind(Tok::Dot) && (lv[i + 1].isKind(Tok::Word) || lv[i + 1].isKind(Tok::QName)))
        i += 2;
    if (word && i < hi && lv[i].isParen())
        ++i;
    return i;
}

static bool isIntegerType(const ColumnType& t)
{
    return t.base == BaseType::Int || t.base == BaseType::SmallInt || t.base == BaseType::TinyInt
           || t.base == BaseType::BigInt || t.base == BaseType::Bit;
}

namespace {

bool isChainOp(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/") || n.isOp("%");
}

// A divisor that cannot be zero and cannot overflow a quotient: a number literal other than 0 and -1.
bool isSafeDivisor(const std::vector<Node>& r)
{
    size_t i = 0;
    bool neg = false;
    while (i < r.size() && (r[i].isOp("-") || r[i].isOp("+"))) {
        neg = neg != r[i].isOp("-");
        ++i;
    }
    if (i + 1 != r.size() || !r[i].isKind(Tok::Number))
        return false;
    const double v = numberValue(r[i].tok.text);
    return v != 0.0 && !(neg && v == 1.0);
}

// Generated calls nest within one chain at most this deep (SQLite's parser stops at about 90
// parentheses, and the written ones count too). Further integer operations of the chain are
// checked once, on the chain's result, which still catches what passes 64 bits.
constexpr int kMaxCheckedNesting = 8;

} // namespace

void Translator::numberPass(Level& lv, size_t b, size_t& e, const Scope* sc) const
{
    // SQLite's operators differ from the server's where the server raises an error or keeps
    // a fraction: it divides integers as integers (money and decimal columns hold whole
    // amounts as SQLite integers: 10 money / 4 would give 2), gives NULL for a division by
    // zero, takes % of integers only, and widens an integer result beyond its type instead
    // of stopping with an overflow. Each chain of + - * / % is rewritten where its operand
    // types call for it, from the server's result type of each operation. One pass from left
    // to right builds the level anew, so a chain of any length costs its length.
    struct Operand {
        std::vector<Node> nodes;
        EType type;
        int depth = 0;            // calls generated around it
        bool unchecked = false;   // an integer operation left to the chain's final check
    };
    auto typeName = [](const EType& t) {
        return t.cls == TC::Number && t.col.base != BaseType::Unknown ? t.col.sqlServerName() : QString();
    };
    auto call = [](const char* fn, std::vector<Node> kids, const QString& type) {
        kids.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
        kids.push_back(Node::leaf(Tok::String, type));
        return std::vector<Node>{Node::word(QLatin1String(fn)), Node::paren(std::move(kids))};
    };
    auto combine = [&](Operand l, const Node& op, Operand r) {
        Operand out;
        const bool lNull = l.type.cls == TC::Null, rNull = r.type.cls == TC::Null;
        const bool numbers = (l.type.cls == TC::Number || lNull) && (r.type.cls == TC::Number || rNull) && !(lNull && rNull);
        if (numbers)
            out.type = lNull ? r.type : rNull ? l.type : EType{TC::Number, arithmeticType(l.type.col, r.type.col, op.tok.text), {}};
        out.type.col.identity = false;
        out.depth = std::max(l.depth, r.depth);
        out.unchecked = l.unchecked || r.unchecked;
        const bool integer = numbers && isIntegerType(out.type.col);
        const bool nested = out.depth + 1 <= kMaxCheckedNesting;
        auto plain = [&](std::vector<Node> rhs) {
            out.nodes = std::move(l.nodes);
            out.nodes.push_back(op);
            out.nodes.insert(out.nodes.end(), std::make_move_iterator(rhs.begin()), std::make_move_iterator(rhs.end()));
        };
        auto pair = [&] {
            std::vector<Node> kids = std::move(l.nodes);
            kids.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
            kids.insert(kids.end(), std::make_move_iterator(r.nodes.begin()), std::make_move_iterator(r.nodes.end()));
            return kids;
        };
        if (lNull || rNull) {
            plain(std::move(r.nodes));   // NULL either way, never an error
            return out;
        }
        if (op.isOp("/") || op.isOp("%")) {
            const bool safe = isSafeDivisor(r.nodes);
            if (op.isOp("/") && safe) {
                if (numbers && !integer) {
                    // The divisor as REAL: SQLite divides two integers as integers.
                    r.nodes.push_back(Node::word(QStringLiteral("AS")));
                    r.nodes.push_back(Node::word(QStringLiteral("REAL")));
                    plain({Node::word(QStringLiteral("CAST")), Node::paren(std::move(r.nodes))});
                } else {
                    plain(std::move(r.nodes));
                }
                return out;
            }
            if (op.isOp("%") && safe && (integer || !numbers)) {
                plain(std::move(r.nodes));
                return out;
            }
            if (nested) {
                out.nodes = call(op.isOp("/") ? "tsql_div" : "tsql_mod", pair(), typeName(out.type));
                ++out.depth;
                return out;
            }
            if (op.isOp("%") && numbers && !integer)
                throw TsqlError(lex::nestingTooDeep());
            std::vector<Node> divisor{Node::word(QStringLiteral("tsql_nonzero")), Node::paren(std::move(r.nodes))};
            if (numbers && !integer && op.isOp("/")) {
                divisor.push_back(Node::word(QStringLiteral("AS")));
                divisor.push_back(Node::word(QStringLiteral("REAL")));
                divisor = {Node::word(QStringLiteral("CAST")), Node::paren(std::move(divisor))};
            }
            plain(std::move(divisor));
            out.unchecked = out.unchecked || integer;
            return out;
        }
        if (!integer) {
            plain(std::move(r.nodes));
            return out;
        }
        if (!nested) {
            plain(std::move(r.nodes));
            out.unchecked = true;
            return out;
        }
        std::vector<Node> kids = std::move(l.nodes);
        kids.push_back(op);
        kids.insert(kids.end(), std::make_move_iterator(r.nodes.begin()), std::make_move_iterator(r.nodes.end()));
        out.nodes = call("tsql_checked", std::move(kids), typeName(out.type));
        ++out.depth;
        return out;
    };
    // AVG of integers is an integer on SQL Server (cut toward zero); SQLite's avg() is REAL.
    auto avgAsQuotient = [&](std::vector<Node>& nodes) {
        for (size_t k = 0; k + 1 < nodes.size(); ++k) {
            if (!nodes[k].isWord("AVG") || !nodes[k + 1].isParen() || nodes[k + 1].kids.empty())
                continue;
            const EType t = functionType(QStringLiteral("AVG"), nodes[k + 1].kids, sc);
            if (t.cls != TC::Number || !isIntegerType(t.col))
                continue;
            std::vector<Node> quotient{Node::word(QStringLiteral("SUM")), nodes[k + 1], Node::leaf(Tok::Op, QStringLiteral("/")),
                                       Node::word(QStringLiteral("COUNT")), nodes[k + 1]};
            nodes[k] = Node::paren(std::move(quotient));
            nodes.erase(nodes.begin() + long(k) + 1);
        }
    };
    auto operand = [&](size_t tb, size_t te) {
        Operand o;
        o.nodes.assign(std::make_move_iterator(lv.begin() + long(tb)), std::make_move_iterator(lv.begin() + long(te)));
        avgAsQuotient(o.nodes);
        o.type = typeOf(o.nodes, 0, o.nodes.size(), sc);
        return o;
    };
    Level out;
    bool changed = false;
    size_t i = b;
    while (i < e) {
        const size_t te = termEnd(lv, i, e);
        if (te == i) {
            out.push_back(std::move(lv[i++]));
            continue;
        }
        // The chain: terms joined by + - * /, %.
        std::vector<std::pair<size_t, size_t>> terms{{i, te}};
        size_t j = te;
        while (j < e && isChainOp(lv[j])) {
            const size_t next = termEnd(lv, j + 1, e);
            if (next == j + 1)
                break;
            terms.emplace_back(j + 1, next);
            j = next;
        }
        // Other operators bind differently in SQLite (|| & | ^): such a chain is left as written.
        // (What stood before it is in `out` by now.)
        const bool foreign = (!out.empty() && isArith(out.back())) || (j < e && isArith(lv[j]));
        if (terms.size() == 1 || foreign) {
            std::vector<Node> asWritten(std::make_move_iterator(lv.begin() + long(i)), std::make_move_iterator(lv.begin() + long(j)));
            avgAsQuotient(asWritten);
            changed = changed || asWritten.size() != j - i;
            out.insert(out.end(), std::make_move_iterator(asWritten.begin()), std::make_move_iterator(asWritten.end()));
            i = j;
            continue;
        }
        // * / % bind before + -, each run from left to right.
        std::optional<Operand> sum;
        Node pending;
        Operand product = operand(terms[0].first, terms[0].second);
        for (size_t k = 1; k < terms.size(); ++k) {
            const Node op = lv[terms[k].first - 1];
            Operand next = operand(terms[k].first, terms[k].second);
            if (op.isOp("*") || op.isOp("/") || op.isOp("%")) {
                product = combine(std::move(product), op, std::move(next));
                continue;
            }
            sum = sum ? combine(std::move(*sum), pending, std::move(product)) : std::move(product);
            pending = op;
            product = std::move(next);
        }
        Operand chain = sum ? combine(std::move(*sum), pending, std::move(product)) : std::move(product);
        if (chain.unchecked && chain.type.cls == TC::Number && isIntegerType(chain.type.col))
            chain.nodes = call("tsql_checked", std::move(chain.nodes), typeName(chain.type));
        out.insert(out.end(), std::make_move_iterator(chain.nodes.begin()), std::make_move_iterator(chain.nodes.end()));
        changed = true;
        i = j;
    }
    if (!changed) {
        for (size_t k = b; k < e; ++k)
            lv[k] = std::move(out[k - b]);
        return;
    }
    const size_t oldLen = e - b;
    if (out.size() <= oldLen) {
        for (size_t k = 0; k < out.size(); ++k)
            lv[b + k] = std::move(out[k]);
        lv.erase(lv.begin() + long(b + out.size()), lv.begin() + long(e));
    } else {
        for (size_t k = 0; k < oldLen; ++k)
            lv[b + k] = std::move(out[k]);
        lv.insert(lv.begin() + long(e), std::make_move_iterator(out.begin() + long(oldLen)), std::make_move_iterator(out.end()));
    }
    e = b + out.size();
}

// `col op literal` bindings: date literals to canonical text, numbers against text columns.
long Translator::bindOperands(Level& lv, size_t ls, size_t le, size_t rs, size_t re, const Scope* sc) const
{
    // Settles what SQL Server converts implicitly in `a op b`: a date column against a text
    // (the text becomes a date) and a text column against a number (the column becomes a
    // number). The right operand is rewritten first so the left indices stay valid; the
    // return value is how much the left operand grew.
    struct Side {
        std::optional<ColumnType> col;   // the operand is a column of this type
        std::optional<Value> lit;        // the operand is a literal
        TC cls = TC::Unknown;
    };
    auto facts = [&](size_t b, size_t e) {
        Side f;
        if (const auto ref = colRefOf(lv, b, e))
            f.col = resolveColumn(*ref, sc, nullptr);
        f.lit = literalOf(lv, b, e);
        f.cls = typeOf(lv, b, e, sc).cls;
        return f;
    };
    const Side L = facts(ls, le);
    const Side R = facts(rs, re);
    auto wrap = [&](size_t b, size_t e, const char* fn, bool decimal) {
        std::vector<Node> inner = slice(lv, b, e);
        if (decimal) {
            inner.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
            inner.push_back(Node::leaf(Tok::Number, QStringLiteral("1")));
        }
        return replaceRange(lv, b, e, {Node::word(QLatin1String(fn)), Node::paren(std::move(inner))});
    };
    auto isText = [](const Side& s) { return s.lit ? std::holds_alternative<QString>(*s.lit) : s.cls == TC::Text; };
    // A number on the other side: a numeric literal, or a numeric column or expression.
    auto isNumberLit = [](const Side& s) {
        if (s.lit)
            return std::holds_alternative<std::int64_t>(*s.lit) || std::holds_alternative<double>(*s.lit);
        return s.cls == TC::Number;
    };
    auto decimalOf = [](const Side& s) {
        if (s.lit)
            return std::holds_alternative<double>(*s.lit);
        const BaseType b = s.col ? s.col->base : BaseType::Float;
        return !(b == BaseType::Int || b == BaseType::SmallInt || b == BaseType::TinyInt || b == BaseType::BigInt
                 || b == BaseType::Bit);
    };
    auto bindDate = [&](size_t b, size_t e, const Side& other) -> long {
        if (other.lit && std::holds_alternative<QString>(*other.lit)) {
            convertDateLiteral(lv, b, e);
            return 0;
        }
        if (!other.lit && other.cls == TC::Text)
            return wrap(b, e, "tsql_datetime", false);
        return 0;
    };
    // Literals that stay as written (a text read as a date is recorded by convertDateLiteral).
    const bool rDate = L.col && L.col->isDate() && R.lit && std::holds_alternative<QString>(*R.lit);
    const bool lDate = R.col && R.col->isDate() && L.lit && std::holds_alternative<QString>(*L.lit);
    if (recording_) {
        if (R.lit && !rDate)
            record(LiteralUse::Kind::Verbatim, lv[re - 1].tok);
        if (L.lit && !lDate)
            record(LiteralUse::Kind::Verbatim, lv[le - 1].tok);
    }
    // right operand
    if (L.col && L.col->isDate() && isText(R))
        bindDate(rs, re, R);
    else if (R.col && R.col->isText() && isNumberLit(L))
        wrap(rs, re, "tsql_num", decimalOf(L));
    // left operand
    if (R.col && R.col->isDate() && isText(L))
        return bindDate(ls, le, L);
    if (L.col && L.col->isText() && isNumberLit(R))
        return wrap(ls, le, "tsql_num", decimalOf(R));
    return 0;
}

void Translator::comparePass(Level& lv, size_t b, size_t& e, const Scope* sc) const
{
    // Each comparison's operands are rewritten with what follows them set aside: a COLLATE
    // inserted into the level as it stands would move the rest of a 20,000-term OR each time.
    RightToLeft tail(lv);
    size_t k = e;
    while (k > b) {
        --k;
        if (isComparison(lv[k])) {
            const size_t ls = scanBack(lv, k, b);
            const size_t re = scanFwd(lv, k + 1, tail.end(e));
            if (ls == k || re == k + 1)
                continue;
            tail.settle(re);
            // A whole-number column against a whole number compares numbers, which no
            // collation touches; without one the comparison can use the column's index
            // (the numbering keys: period, month, entry number).
            bool numeros = false;
            if (const auto ref = colRefOf(lv, ls, k)) {
                const auto col = resolveColumn(*ref, sc, nullptr);
                const auto lit = literalOf(lv, k + 1, re);
                numeros = col && lit && std::holds_alternative<std::int64_t>(*lit)
                          && (col->base == BaseType::Int || col->base == BaseType::SmallInt
                              || col->base == BaseType::TinyInt || col->base == BaseType::BigInt);
            }
            const size_t before = lv.size();
            const size_t op = size_t(long(k) + bindOperands(lv, ls, k, k + 1, re, sc));
            if (!numeros && !endsWithCollate(lv, ls, op)) {
                lv.insert(lv.begin() + long(op), Node::word(kCollate));
                lv.insert(lv.begin() + long(op), Node::word(QStringLiteral("COLLATE")));
            }
            e = size_t(long(e) + long(lv.size()) - long(before));
            k = ls;
            continue;
        }
        const bool isIn = lv[k].isWord("IN");
        if (isIn || lv[k].isWord("BETWEEN")) {
            const size_t opStart = (k > b && lv[k - 1].isWord("NOT")) ? k - 1 : k;
            const size_t ls = scanBack(lv, opStart, b);
            if (isIn && k + 1 < lv.size() && lv[k + 1].isParen() && lv[k + 1].kids.empty())
                throw TsqlError(syntaxError(QStringLiteral(")")));
            if (ls == opStart)
                continue;
            // Set aside what follows the list, or BETWEEN's second bound.
            size_t rightEnd = std::min(k + 2, lv.size());
            if (!isIn) {
                rightEnd = scanFwd(lv, k + 1, tail.end(e));
                if (rightEnd < tail.end(e) && lv[rightEnd].isWord("AND"))
                    rightEnd = scanFwd(lv, rightEnd + 1, tail.end(e));
            }
            tail.settle(rightEnd);
            const size_t before = lv.size();
            const auto ref = colRefOf(lv, ls, opStart);
            const auto type = ref ? resolveColumn(*ref, sc, nullptr) : std::nullopt;
            if (type && type->isDate()) {
                if (isIn && k + 1 < lv.size() && lv[k + 1].isParen()
                    && !(!lv[k + 1].kids.empty() && lv[k + 1].kids[0].isWord("SELECT"))) {
                    Level& items = lv[k + 1].kids;
                    for (auto [ib, ie] : splitCommas(items, 0, items.size()))
                        convertDateLiteral(items, ib, ie);
                } else if (!isIn) {
                    const size_t r1 = scanFwd(lv, k + 1, tail.end(e));
                    convertDateLiteral(lv, k + 1, r1);
                    if (r1 < tail.end(e) && lv[r1].isWord("AND"))
                        convertDateLiteral(lv, r1 + 1, scanFwd(lv, r1 + 1, tail.end(e)));
                }
            } else if (type && type->isText() && isIn && k + 1 < lv.size() && lv[k + 1].isParen()) {
                const Level& items = lv[k + 1].kids;
                bool numbers = !items.empty();
                bool dec = false;
                for (auto [ib, ie] : splitCommas(items, 0, items.size())) {
                    const auto lit = literalOf(items, ib, ie);
                    if (!lit || std::holds_alternative<QString>(*lit)) { numbers = false; break; }
                    if (std::holds_alternative<double>(*lit)) dec = true;
                }
                if (numbers) {
                    std::vector<Node> inner = slice(lv, ls, opStart);
                    if (dec) {
                        inner.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
                        inner.push_back(Node::leaf(Tok::Number, QStringLiteral("1")));
                    }
                    replaceRange(lv, ls, opStart, {Node::word(QStringLiteral("tsql_num")), Node::paren(std::move(inner))});
                }
            }
            const size_t opNow = opStart + (lv.size() - before);
            if (!endsWithCollate(lv, ls, opNow)) {
                lv.insert(lv.begin() + long(opNow), Node::word(kCollate));
                lv.insert(lv.begin() + long(opNow), Node::word(QStringLiteral("COLLATE")));
            }
            e = size_t(long(e) + long(lv.size()) - long(before));
            k = ls;
        }
    }
}

} // namespace detail

} // namespace platform::db::dialect
