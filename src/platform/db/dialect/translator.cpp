// T-SQL statement texts → SQLite steps with SQL Server's meaning.
//
// A batch is split into statements, each statement becomes a nesting tree
// (parentheses and CASE … END are single nodes), and each level of the tree is
// rewritten in place: function names, typed '+', COLLATE before comparisons, date
// literals bound to DATETIME columns, TOP → LIMIT, assignment coercion.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>

namespace platform::db::dialect {

using namespace lex;

namespace detail {

const TableInfo* OverlayCatalogue::find(QStringView name) const
{
    for (const auto& t : added_)
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    for (const auto& d : dropped_)
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return nullptr;
    return base_.find(name);
}

void OverlayCatalogue::add(TableInfo t)
{
    for (auto it = added_.begin(); it != added_.end(); ++it)
        if ((*it)->name.compare(t.name, Qt::CaseInsensitive) == 0) { added_.erase(it); break; }
    dropped_.removeAll(t.name);
    added_.push_back(std::make_unique<TableInfo>(std::move(t)));
}

void OverlayCatalogue::drop(const QString& name)
{
    for (auto it = added_.begin(); it != added_.end(); ++it)
        if ((*it)->name.compare(name, Qt::CaseInsensitive) == 0) { added_.erase(it); break; }
    dropped_.push_back(name);
}

// ---------------------------------------------------------------- helpers on levels

static const QString kCollate = QStringLiteral("TSQL_CI_AS");

static bool isNameLeaf(const Node& n)
{
    return n.isLeaf() && (n.tok.kind == Tok::QName || (n.tok.kind == Tok::Word && !isKeyword(n.tok.text)));
}

static bool isComparison(const Node& n)
{
    if (!n.isLeaf() || n.tok.kind != Tok::Op)
        return false;
    const QString& o = n.tok.text;
    return o == u"=" || o == u"<>" || o == u"!=" || o == u"<" || o == u">" || o == u"<=" || o == u">=";
}

static bool isArith(const Node& n)
{
    if (!n.isLeaf() || n.tok.kind != Tok::Op)
        return false;
    const QString& o = n.tok.text;
    return o == u"+" || o == u"-" || o == u"*" || o == u"/" || o == u"%" || o == u"&" || o == u"|" || o == u"^"
           || o == u"||";
}

static bool isPrimaryLeaf(const Node& n)
{
    if (!n.isLeaf())
        return true;   // Paren, Case
    switch (n.tok.kind) {
    case Tok::String: case Tok::Number: case Tok::QName: case Tok::Variable:
        return true;
    case Tok::Word:
        return !isKeyword(n.tok.text) || n.tok.isWord("NULL");
    default:
        return false;
    }
}

static bool isOperandEnd(const Node& n) { return isPrimaryLeaf(n); }

// End of the operand that starts at `from` (arithmetic, calls, qualifiers, COLLATE).
static size_t scanFwd(const Level& lv, size_t from, size_t hi)
{
    size_t i = from;
    bool expect = true;
    while (i < hi) {
        const Node& n = lv[i];
        if (expect) {
            if (n.isOp("-") || n.isOp("+") || n.isOp("~")) { ++i; continue; }
            if (!isPrimaryLeaf(n))
                break;
            const bool word = n.isLeaf() && (n.tok.kind == Tok::Word || n.tok.kind == Tok::QName);
            ++i;
            while (word && i + 1 < hi && lv[i].isKind(Tok::Dot)
                   && (lv[i + 1].isKind(Tok::Word) || lv[i + 1].isKind(Tok::QName) || lv[i + 1].isOp("*")))
                i += 2;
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
static size_t scanBack(const Level& lv, size_t to, size_t lo)
{
    size_t i = to;
    bool expect = true;
    while (i > lo) {
        const Node& n = lv[i - 1];
        if (expect) {
            if (i - 1 > lo && lv[i - 2].isWord("COLLATE") && n.isLeaf()
                && (n.tok.kind == Tok::Word || n.tok.kind == Tok::QName)) {
                i -= 2;
                continue;
            }
            if (n.isParen()) {
                --i;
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
        if (isArith(n)) { --i; expect = true; continue; }
        break;
    }
    return i;
}

static std::vector<std::pair<size_t, size_t>> splitCommas(const Level& lv, size_t b, size_t e)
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

static bool endsWithCollate(const Level& lv, size_t b, size_t e)
{
    return e >= b + 2 && lv[e - 2].isWord("COLLATE");
}

static long replaceRange(Level& lv, size_t s, size_t t, std::vector<Node> with)
{
    const long delta = long(with.size()) - long(t - s);
    if (delta == 0) {   // the usual literal-for-literal swap: no shifting of the rest of the level
        std::move(with.begin(), with.end(), lv.begin() + long(s));
        return 0;
    }
    lv.erase(lv.begin() + long(s), lv.begin() + long(t));
    lv.insert(lv.begin() + long(s), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
    return delta;
}

static std::vector<Node> slice(const Level& lv, size_t s, size_t t)
{
    return std::vector<Node>(lv.begin() + long(s), lv.begin() + long(t));
}

struct ColRef {
    QString qual;
    QString name;
};

// The range is exactly a column reference: name, or qualifier.name.
static std::optional<ColRef> colRefOf(const Level& lv, size_t b, size_t e)
{
    if (endsWithCollate(lv, b, e))
        e -= 2;
    if (e == b + 1 && isNameLeaf(lv[b]) && !lv[b].isWord("NULL"))
        return ColRef{{}, lv[b].tok.text};
    if (e == b + 3 && isNameLeaf(lv[b]) && lv[b + 1].isKind(Tok::Dot)
        && (lv[b + 2].isKind(Tok::Word) || lv[b + 2].isKind(Tok::QName)))
        return ColRef{lv[b].tok.text, lv[b + 2].tok.text};
    return std::nullopt;
}

// A literal value: 'text', number, -number, NULL.
// The value of up to 18 ASCII digits (below 10^18: always a 64-bit integer), as
// toLongLong reads them; false for any other text, which is left to toLongLong.
static bool shortDigitsValue(QStringView t, qint64& v)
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

static std::optional<Value> literalOf(const Level& lv, size_t b, size_t e)
{
    bool neg = false;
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

static QString literalText(const Value& v)
{
    if (isNull(v)) return QStringLiteral("NULL");
    if (auto i = std::get_if<std::int64_t>(&v)) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, *i);
        return QString::fromLatin1(buf, r.ptr - buf);
    }
    if (auto d = std::get_if<double>(&v)) {
        // The shortest text and its ".0" in one buffer, as shortestText gives it.
        if (std::isfinite(*d) && *d != 0.0 && std::abs(*d) < 1e15) {
            char buf[40];
            const auto r = std::to_chars(buf, buf + 32, *d);
            if (r.ec == std::errc()) {
                char* end = r.ptr;
                if (std::find(buf, end, '.') == end && std::find(buf, end, 'e') == end) {
                    *end++ = '.';
                    *end++ = '0';
                }
                return QString::fromLatin1(buf, end - buf);
            }
        }
        QString s = shortestText(*d);
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QLatin1String(".0");
        return s;
    }
    return quoteString(std::get<QString>(v));
}

QString literalTextOf(const Value& v) { return literalText(v); }

static Node literalNode(const Value& v)
{
    if (std::holds_alternative<QString>(v))
        return Node::leaf(Tok::String, std::get<QString>(v));
    if (isNull(v))
        return Node::word(QStringLiteral("NULL"));
    return Node::leaf(Tok::Number, literalText(v));
}

static QString className(TC c)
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

static ColumnType typeForClass(TC c)
{
    ColumnType t;
    switch (c) {
    case TC::Text: t.base = BaseType::VarChar; t.length = -1; break;
    case TC::Number: t.base = BaseType::Float; break;
    case TC::Date: t.base = BaseType::DateTime; break;
    default: break;
    }
    return t;
}

EType etypeOf(const ColumnType& t)
{
    EType e;
    e.col = t;
    if (t.isText()) e.cls = TC::Text;
    else if (t.isDate()) e.cls = TC::Date;
    else if (t.isNumber()) e.cls = TC::Number;
    return e;
}

// ---------------------------------------------------------------- translator

void Translator::record(LiteralUse::Kind kind, const Token& tok, const ColumnType* type, bool negate) const
{
    if (!recording_ || tok.slot < 0 || (tok.kind != Tok::String && tok.kind != Tok::Number))
        return;
    // An integer beyond 64 bits: "- n" is SQLite's smallest integer, "- ?" would be a REAL.
    if (literalClassOf(tok) == u'O')
        return;
    LiteralUse u;
    u.kind = kind;
    u.slot = tok.slot;
    if (type)
        u.type = *type;
    u.negate = negate;
    uses_.push_back(u);
}

// The statement's text with the literals used exactly once lifted to parameters; a literal
// the translation used twice (or in a way not recorded) stays as written.
QString Translator::emitDml(const Level& lv, Step& st) const
{
    constexpr size_t kMaxParameters = 2000;
    if (!recording_ || uses_.empty() || uses_.size() > kMaxParameters)
        return emitLevel(lv);
    int lo = uses_.front().slot, hi = lo;
    for (const auto& u : uses_) {
        lo = std::min(lo, u.slot);
        hi = std::max(hi, u.slot);
    }
    ParamNumbers pn;
    pn.slotBase = lo;
    std::vector<int> count(size_t(hi - lo + 1), 0);
    for (const auto& u : uses_)
        ++count[size_t(u.slot - lo)];
    pn.numberOfSlot.assign(count.size(), 0);
    for (size_t k = 0; k < count.size(); ++k)
        if (count[k] == 1)
            pn.numberOfSlot[k] = -1;
    QString sql = emitLevel(lv, &pn);
    st.params.reserve(st.params.size() + uses_.size());
    for (const auto& u : uses_) {
        if (count[size_t(u.slot - lo)] != 1)
            continue;
        LiteralUse p = u;
        p.number = std::max(0, pn.numberOfSlot[size_t(u.slot - lo)]);
        st.params.push_back(p);
    }
    return sql;
}

[[noreturn]] void Translator::refuse(const QString& construct) const
{
    throw TsqlError(notSupported(construct, stmt_));
}

std::vector<Token> Translator::prepass(const std::vector<Token>& in, bool ddl) const
{
    std::vector<Token> out;
    if (!prepassInto(in, ddl, out))
        out = in;
    return out;
}

bool Translator::prepassInto(const std::vector<Token>& in, bool ddl, std::vector<Token>& out) const
{
    // Most statements pass unchanged: out is filled only from the first token that changes,
    // with the tokens before it.
    bool changed = false;
    auto change = [&](size_t at) {
        if (changed)
            return;
        changed = true;
        out.reserve(in.size() + 2);
        out.assign(in.begin(), in.begin() + long(at));
    };
    auto tok = [](Tok k, const char* text) { Token t; t.kind = k; t.text = QLatin1String(text); return t; };
    for (size_t i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        const Token* next = i + 1 < in.size() ? &in[i + 1] : nullptr;
        switch (t.kind) {
        case Tok::JetDate:
            throw TsqlError(syntaxError(t.text));
        case Tok::Variable: {
            const QString u = t.text.toUpper();
            const char* fn = u == u"@@IDENTITY" ? "tsql_identity"
                             : u == u"@@TRANCOUNT" ? "tsql_trancount"
                             : u == u"@@ERROR" ? "tsql_error" : nullptr;
            if (!fn)
                refuse(u.startsWith(QLatin1String("@@")) ? u : QStringLiteral("variables"));
            change(i);
            out.push_back(tok(Tok::Word, fn));
            out.push_back(tok(Tok::LParen, "("));
            out.push_back(tok(Tok::RParen, ")"));
            continue;
        }
        case Tok::QName:
            if (next && next->kind == Tok::Dot && t.text.compare(u"dbo", Qt::CaseInsensitive) == 0) { change(i); ++i; continue; }
            break;
        case Tok::Word:
            if (t.text.startsWith(QLatin1Char('#')))
                refuse(QStringLiteral("tablas temporales"));
            if (next && next->kind == Tok::Dot) {
                if (t.isWord("dbo")) { change(i); ++i; continue; }
                if (t.isWord("sys") || t.isWord("INFORMATION_SCHEMA"))
                    refuse(t.text + QLatin1Char('.'));
            }
            if (!ddl && t.isWord("WITH")) {
                if (next && next->kind == Tok::LParen && i + 3 < in.size() && in[i + 2].isWord("NOLOCK")
                    && in[i + 3].kind == Tok::RParen) {
                    change(i);
                    i += 3;
                    continue;
                }
                refuse(QStringLiteral("WITH"));
            }
            break;
        case Tok::Op:
            if (t.text == u"!<") { change(i); Token c = t; c.text = QStringLiteral(">="); out.push_back(c); continue; }
            if (t.text == u"!>") { change(i); Token c = t; c.text = QStringLiteral("<="); out.push_back(c); continue; }
            if (t.text == u"||") throw TsqlError(syntaxError(QStringLiteral("|")));
            break;
        default:
            break;
        }
        if (t.isWord("IN") && next && next->kind == Tok::LParen && i + 2 < in.size() && in[i + 2].kind == Tok::RParen)
            throw TsqlError(syntaxError(QStringLiteral(")")));
        // Three-part names (database.owner.object): only dbo. is known here.
        if ((t.kind == Tok::Word || t.kind == Tok::QName) && i + 3 < in.size() && in[i + 1].kind == Tok::Dot
            && (in[i + 2].kind == Tok::Word || in[i + 2].kind == Tok::QName) && in[i + 3].kind == Tok::Dot)
            refuse(QStringLiteral("nombre de varias partes %1.%2").arg(t.text, in[i + 2].text));
        if (changed)
            out.push_back(t);
    }
    return changed;
}

// ------------------------------------------------ types

std::optional<ColumnType> Translator::resolveColumn(const ColRef& r, const Scope* sc, bool* found) const
{
    if (found) *found = false;
    for (const Scope* s = sc; s; s = s->parent) {
        bool qualMatched = false;
        for (const Source& src : s->sources) {
            if (!r.qual.isEmpty()) {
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
                for (const auto& rc : src.cols)
                    if (rc.name.compare(r.name, Qt::CaseInsensitive) == 0) {
                        if (found) *found = true;
                        return rc.type;
                    }
            }
        }
        if (qualMatched)
            return std::nullopt;
    }
    return std::nullopt;
}

EType Translator::typeOf(const Level& lv, size_t b, size_t e, const Scope* sc) const
{
    if (endsWithCollate(lv, b, e))
        e -= 2;
    EType out;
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
            out.col.base = n.tok.text.contains(QLatin1Char('.')) ? BaseType::Float : BaseType::Int;
            return out;
        }
        if (n.isWord("NULL")) { out.cls = TC::Null; return out; }
        if (n.isParen()) {
            if (!n.kids.empty() && n.kids[0].isWord("SELECT"))
                return n.resultCols.isEmpty() ? out : etypeOf(n.resultCols.front().type);
            return typeOf(n.kids, 0, n.kids.size(), sc);
        }
        if (n.kind == Node::Kind::Case) {
            const Level& k = n.kids;
            for (size_t i = 0; i < k.size(); ++i) {
                if (k[i].isWord("THEN") || k[i].isWord("ELSE")) {
                    size_t j = i + 1;
                    while (j < k.size() && !k[j].isWord("WHEN") && !k[j].isWord("ELSE")) ++j;
                    EType t = typeOf(k, i + 1, j, sc);
                    if (t.cls != TC::Null)
                        return t;
                }
            }
            return out;
        }
    }
    if (auto r = colRefOf(lv, b, e)) {
        bool found = false;
        const auto t = resolveColumn(*r, sc, &found);
        if (!found) {
            out.unresolved = r->qual.isEmpty() ? r->name : r->qual + QLatin1Char('.') + r->name;
            return out;
        }
        return etypeOf(*t);
    }
    if (e == b + 2 && lv[b].isKind(Tok::Word) && lv[b + 1].isParen())
        return functionType(lv[b].tok.text, lv[b + 1].kids, sc);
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
        if (isArith(lv[i]) && i > s && isOperandEnd(lv[i - 1])) {
            terms.emplace_back(s, i);
            ops << lv[i].tok.text;
            s = i + 1;
        }
    }
    terms.emplace_back(s, e);
    if (ops.isEmpty())
        return out;
    if (ops.contains(QStringLiteral("||"))) {
        out.cls = TC::Text;
        out.col = typeForClass(TC::Text);
        return out;
    }
    bool allText = true, allNum = true, anyText = false;
    for (auto [tb, te] : terms) {
        const EType t = typeOf(lv, tb, te, sc);
        if (!t.unresolved.isEmpty()) { out.unresolved = t.unresolved; return out; }
        if (t.cls == TC::Text) anyText = true;
        if (t.cls != TC::Text && t.cls != TC::Null) allText = false;
        if (t.cls != TC::Number && t.cls != TC::Null) allNum = false;
    }
    const bool onlyPlus = ops.count(QStringLiteral("+")) == ops.size();
    if (onlyPlus && allText && anyText) out.cls = TC::Text;
    else if (allNum) out.cls = TC::Number;
    out.col = typeForClass(out.cls);
    return out;
}

EType Translator::functionType(const QString& name, const Level& args, const Scope* sc) const
{
    const QString u = name.toUpper();
    const auto parts = splitCommas(args, 0, args.size());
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
    if (u == u"TSQL_CONVERT" || u == u"TSQL_ASSIGN") {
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
        if (a.cls == TC::Null && parts.size() > 1) a = argType(1);
        if ((u == u"SUM" || u == u"AVG") && a.col.base == BaseType::Bit) a.col.base = BaseType::Int;
        return a;
    }
    return out;
}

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
    size_t k = e;
    while (k > b) {
        --k;
        if (!lv[k].isOp("+") || k == b || !isOperandEnd(lv[k - 1]))
            continue;
        const size_t s = scanBack(lv, k, b);
        const size_t t = scanFwd(lv, k + 1, e);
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
        const long d = replaceRange(lv, s, t, std::move(repl));
        e = size_t(long(e) + d);
        k = s;
    }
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
    size_t k = e;
    while (k > b) {
        --k;
        if (isComparison(lv[k])) {
            const size_t ls = scanBack(lv, k, b);
            const size_t re = scanFwd(lv, k + 1, e);
            if (ls == k || re == k + 1)
                continue;
            const size_t before = lv.size();
            const size_t op = size_t(long(k) + bindOperands(lv, ls, k, k + 1, re, sc));
            if (!endsWithCollate(lv, ls, op)) {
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
                    const size_t r1 = scanFwd(lv, k + 1, e);
                    convertDateLiteral(lv, k + 1, r1);
                    if (r1 < e && lv[r1].isWord("AND"))
                        convertDateLiteral(lv, r1 + 1, scanFwd(lv, r1 + 1, e));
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

// ------------------------------------------------ queries

Translator::Clauses Translator::clausesOf(const Level& lv, size_t b, size_t e) const
{
    Clauses c;
    c.end = e;
    size_t i = b + 1;
    if (i < e && (lv[i].isWord("DISTINCT") || lv[i].isWord("ALL"))) { c.distinct = lv[i].isWord("DISTINCT"); ++i; }
    if (i < e && lv[i].isWord("TOP")) {
        c.top = i;
        ++i;
        if (i < e) ++i;   // the count (number or parenthesis)
        if (i < e && lv[i].isWord("PERCENT")) ++i;
        if (i + 1 < e && lv[i].isWord("WITH") && lv[i + 1].isWord("TIES"))
            refuse(QStringLiteral("TOP WITH TIES"));
        c.topEnd = i;
    }
    c.items = i;
    for (size_t j = i; j < e; ++j) {
        const Node& n = lv[j];
        if (!n.isLeaf() || n.tok.kind != Tok::Word)
            continue;
        if (n.isWord("FROM") && c.from == npos) c.from = j;
        else if (n.isWord("WHERE") && c.where == npos) c.where = j;
        else if (n.isWord("GROUP") && c.group == npos) c.group = j;
        else if (n.isWord("HAVING") && c.having == npos) c.having = j;
        else if (n.isWord("ORDER") && c.order == npos) c.order = j;
        else if (n.isWord("INTO") && c.from == npos) refuse(QStringLiteral("SELECT … INTO"));
    }
    return c;
}

static size_t firstOf(std::initializer_list<size_t> v, size_t dflt)
{
    size_t m = dflt;
    for (size_t x : v) if (x < m) m = x;
    return m;
}

void Translator::parseFrom(Level& lv, size_t b, size_t e, Scope& scope, const Scope* parent,
                           std::set<size_t>& derived) const
{
    size_t i = b;
    auto isJoinWord = [](const Node& n) {
        return n.isWord("INNER") || n.isWord("LEFT") || n.isWord("RIGHT") || n.isWord("FULL") || n.isWord("OUTER")
               || n.isWord("CROSS") || n.isWord("JOIN");
    };
    while (i < e) {
        while (i < e && isJoinWord(lv[i])) ++i;
        if (i >= e) break;
        Source src;
        if (lv[i].isParen()) {
            if (lv[i].kids.empty() || !lv[i].kids[0].isWord("SELECT"))
                refuse(QStringLiteral("FROM (…)"));
            lv[i].resultCols = processQuery(lv[i].kids, parent, false);
            src.cols = lv[i].resultCols;
            derived.insert(i);
            ++i;
        } else if (isNameLeaf(lv[i])) {
            src.name = lv[i].tok.text;
            ++i;
            if (i < e && lv[i].isKind(Tok::Dot))
                refuse(QStringLiteral("propietario %1").arg(src.name));
            src.table = cat_.find(src.name);
            if (!src.table)
                throw TsqlError(unknownObject(src.name));
        } else {
            break;
        }
        if (i < e && lv[i].isWord("AS")) ++i;
        if (i < e && isNameLeaf(lv[i])) { src.alias = lv[i].tok.text; ++i; }
        scope.sources.push_back(std::move(src));
        while (i < e && !lv[i].isKind(Tok::Comma) && !isJoinWord(lv[i])) ++i;
        if (i < e && lv[i].isKind(Tok::Comma)) ++i;
    }
}

// A select item split into its expression [ib, xe) and its alias (AS name, or a trailing name).
static size_t itemExprEnd(const Level& lv, size_t ib, size_t ie, QString* alias)
{
    if (ie >= ib + 2 && lv[ie - 2].isWord("AS")
        && (lv[ie - 1].isKind(Tok::Word) || lv[ie - 1].isKind(Tok::QName) || lv[ie - 1].isKind(Tok::String))) {
        if (alias) *alias = lv[ie - 1].tok.text;
        return ie - 2;
    }
    if (ie >= ib + 2 && isNameLeaf(lv[ie - 1]) && isOperandEnd(lv[ie - 2]) && !lv[ie - 2].isKind(Tok::Dot)
        && !lv[ie - 2].isWord("COLLATE")) {
        if (alias) *alias = lv[ie - 1].tok.text;
        return ie - 1;
    }
    return ie;
}

QList<ResultColumn> Translator::resultColumns(const Level& lv, size_t b, size_t e, const Scope& scope) const
{
    QList<ResultColumn> out;
    for (auto [ib, ie] : splitCommas(lv, b, e)) {
        if (ie == ib + 1 && lv[ib].isOp("*")) {
            for (const auto& s : scope.sources) {
                if (s.table)
                    for (const auto& c : s.table->columns) out.push_back({c.name, c.type});
                else
                    out.append(s.cols);
            }
            continue;
        }
        if (ie == ib + 3 && lv[ib + 2].isOp("*") && lv[ib + 1].isKind(Tok::Dot)) {
            const QString q = lv[ib].tok.text;
            for (const auto& s : scope.sources) {
                const bool m = s.alias.isEmpty() ? s.name.compare(q, Qt::CaseInsensitive) == 0
                                                 : s.alias.compare(q, Qt::CaseInsensitive) == 0;
                if (!m) continue;
                if (s.table)
                    for (const auto& c : s.table->columns) out.push_back({c.name, c.type});
                else
                    out.append(s.cols);
            }
            continue;
        }
        QString alias;
        const size_t xe = itemExprEnd(lv, ib, ie, &alias);
        ResultColumn rc;
        const auto ref = colRefOf(lv, ib, xe);
        rc.name = !alias.isEmpty() ? alias : (ref ? ref->name : QString());
        const EType t = typeOf(lv, ib, xe, &scope);
        rc.type = t.col.base == BaseType::Unknown ? typeForClass(t.cls) : t.col;
        rc.type.identity = false;
        out.push_back(rc);
    }
    return out;
}

size_t Translator::collateTerms(Level& lv, size_t b, size_t e, const std::function<bool(const Node&)>& namesExpression) const
{
    size_t added = 0;
    auto items = splitCommas(lv, b, e);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto [ib, ie] = *it;
        size_t xe = ie;
        if (xe > ib && (lv[xe - 1].isWord("ASC") || lv[xe - 1].isWord("DESC"))) --xe;
        if (xe <= ib) continue;
        // A position or a name stands for a column, unless it names a select item that is an expression.
        const bool single = xe == ib + 1 && (lv[ib].isKind(Tok::Number) || isNameLeaf(lv[ib]));
        if (single ? !(namesExpression && namesExpression(lv[ib])) : colRefOf(lv, ib, xe).has_value())
            continue;
        if (endsWithCollate(lv, ib, xe)) continue;
        lv.insert(lv.begin() + long(xe), Node::word(kCollate));
        lv.insert(lv.begin() + long(xe), Node::word(QStringLiteral("COLLATE")));
        added += 2;
    }
    return added;
}

QList<ResultColumn> Translator::processMember(Level& lv, size_t mb, size_t me, const Scope* parent,
                                              Scope* scopeOut, bool inUnion) const
{
    Clauses c = clausesOf(lv, mb, me);
    Scope scope;
    scope.parent = parent;
    std::set<size_t> derived;
    if (c.from != npos) {
        const size_t fe = firstOf({c.where, c.group, c.having, c.order}, me);
        parseFrom(lv, c.from + 1, fe, scope, parent, derived);
    }
    processChildren(lv, mb, me, &scope, derived);
    size_t e = me;
    {
        // T-SQL's "SELECT name = expr" names a column; it is no comparison.
        const size_t itemsEnd = firstOf({c.from, c.where, c.group, c.having, c.order}, me);
        auto items = splitCommas(lv, c.items, itemsEnd);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            auto [ib, ie] = *it;
            if (ie > ib + 2 && isNameLeaf(lv[ib]) && lv[ib + 1].isOp("=")) {
                Node name = lv[ib];
                lv.erase(lv.begin() + long(ib), lv.begin() + long(ib) + 2);
                lv.insert(lv.begin() + long(ie) - 2, name);
                lv.insert(lv.begin() + long(ie) - 2, Node::word(QStringLiteral("AS")));
            }
        }
    }
    plusPass(lv, mb, e, &scope);
    comparePass(lv, mb, e, &scope);
    c = clausesOf(lv, mb, e);
    // Select items that are text expressions: their aliases and positions in ORDER BY, and
    // DISTINCT / UNION, compare them with the collation too.
    QSet<QString> exprAliases;
    QSet<int> exprPositions;
    {
        const size_t itemsEnd = firstOf({c.from, c.where, c.group, c.having, c.order}, e);
        auto items = splitCommas(lv, c.items, itemsEnd);
        const bool dedupe = c.distinct || inUnion;
        for (size_t k = items.size(); k-- > 0;) {
            auto [ib, ie] = items[k];
            QString alias;
            const size_t xe = itemExprEnd(lv, ib, ie, &alias);
            if (xe <= ib || colRefOf(lv, ib, xe) || (xe == ib + 1 && lv[ib].isOp("*")))
                continue;
            if (!alias.isEmpty()) exprAliases.insert(alias.toUpper());
            exprPositions.insert(int(k) + 1);
            if (dedupe && !endsWithCollate(lv, ib, xe) && typeOf(lv, ib, xe, &scope).cls == TC::Text) {
                lv.insert(lv.begin() + long(xe), Node::word(kCollate));
                lv.insert(lv.begin() + long(xe), Node::word(QStringLiteral("COLLATE")));
                e += 2;
            }
        }
        c = clausesOf(lv, mb, e);
    }
    const auto namesExpression = [&](const Node& n) {
        if (n.isKind(Tok::Number)) return exprPositions.contains(n.tok.text.toInt());
        return exprAliases.contains(n.tok.text.toUpper());
    };
    if (c.order != npos && c.order + 1 < e)
        e += collateTerms(lv, c.order + 2, e, namesExpression);
    if (c.group != npos && c.group + 1 < e)
        e += collateTerms(lv, c.group + 2, firstOf({c.having, c.order}, e), {});
    c = clausesOf(lv, mb, e);
    const size_t itemsEnd = firstOf({c.from, c.where, c.group, c.having, c.order}, e);
    auto cols = resultColumns(lv, c.items, itemsEnd, scope);
    if (scopeOut)
        *scopeOut = scope;
    return cols;
}

QList<ResultColumn> Translator::processQuery(Level& lv, const Scope* parent, bool topLevel, Scope* firstScope) const
{
    functionPass(lv);
    std::vector<std::pair<size_t, size_t>> members;
    size_t s = 0;
    for (size_t i = 0; i < lv.size(); ++i) {
        if (lv[i].isWord("UNION") || lv[i].isWord("EXCEPT") || lv[i].isWord("INTERSECT")) {
            members.emplace_back(s, i);
            s = i + 1;
            if (s < lv.size() && lv[s].isWord("ALL")) ++s;
        }
    }
    members.emplace_back(s, lv.size());
    bool hasOrder = false;
    for (const auto& n : lv) if (n.isWord("ORDER")) hasOrder = true;
    for (auto [mb, me] : members) {
        if (mb >= me || !lv[mb].isWord("SELECT"))
            throw TsqlError(syntaxError(mb < lv.size() ? lv[mb].tok.text : QString()));
    }
    const Clauses first = clausesOf(lv, members[0].first, members[0].second);
    if (members.size() > 1) {
        for (auto [mb, me] : members)
            if (clausesOf(lv, mb, me).top != npos)
                refuse(QStringLiteral("TOP en una consulta UNION"));
    }
    if (!topLevel && hasOrder && first.top == npos)
        throw TsqlError(makeError(1033, QStringLiteral(
            "La cláusula ORDER BY no es válida en vistas, funciones insertadas, tablas derivadas, subconsultas y "
            "expresiones de tabla comunes, salvo que se especifique también TOP, OFFSET o FOR XML.")));

    QList<ResultColumn> cols;
    for (size_t m = members.size(); m-- > 0;) {
        // members after this one have shifted, this one's bounds are still valid
        const size_t mb = members[m].first;
        size_t me = members[m].second;
        if (m + 1 == members.size())
            me = lv.size();
        auto c = processMember(lv, mb, me, parent, m == 0 ? firstScope : nullptr, members.size() > 1);
        if (m == 0)
            cols = c;
    }

    // TOP n → LIMIT n at the end of this SELECT.
    Clauses c = clausesOf(lv, 0, lv.size());
    if (c.top != npos) {
        if (c.top + 1 >= lv.size())
            throw TsqlError(keywordSyntaxError(QStringLiteral("TOP")));
        const Node& count = lv[c.top + 1];
        const bool percent = lv[c.topEnd - 1].isWord("PERCENT");
        QString n;
        if (count.isKind(Tok::Number)) n = count.tok.text;
        else if (count.isParen() && count.kids.size() == 1 && count.kids[0].isKind(Tok::Number)) n = count.kids[0].tok.text;
        else refuse(QStringLiteral("TOP con expresión"));
        if (percent && n != u"100")
            refuse(QStringLiteral("TOP %1 PERCENT").arg(n));
        lv.erase(lv.begin() + long(c.top), lv.begin() + long(c.topEnd));
        if (!percent) {
            lv.push_back(Node::word(QStringLiteral("LIMIT")));
            lv.push_back(Node::leaf(Tok::Number, n));
        }
    }
    return cols;
}

// ------------------------------------------------ assignment

void Translator::bindValue(Level& lv, size_t b, size_t e, const Column& col, const Scope* sc) const
{
    const ColumnType& ct = col.type;
    if (const auto lit = literalOf(lv, b, e)) {
        if (isNull(*lit))
            return;
        Value v;
        try {
            v = coerceToColumn(*lit, ct);
        } catch (const TsqlError& err) {
            if (err.error().native == 8152)
                return;   // the length CHECK raises it when the statement runs
            throw RuntimeFailure{err.error()};
        }
        Node coerced = literalNode(v);
        if (!isNull(v))
            record(LiteralUse::Kind::Coerce, lv[e - 1].tok, &ct, e == b + 2);
        coerced.tok.slot = lv[e - 1].tok.slot;
        const Node& given = lv[b];
        if (e == b + 1 && given.tok.kind == coerced.tok.kind && given.tok.text == coerced.tok.text)
            return;   // already the column's value, as most literals are
        std::vector<Node> with;
        with.push_back(std::move(coerced));
        replaceRange(lv, b, e, std::move(with));
        return;
    }
    const EType t = typeOf(lv, b, e, sc);
    bool wrap = false;
    QString fn = QStringLiteral("tsql_assign");
    switch (ct.base) {
    case BaseType::DateTime: case BaseType::SmallDateTime:
        wrap = t.cls != TC::Date && t.cls != TC::Null;
        fn = QStringLiteral("tsql_datetime");
        break;
    case BaseType::Bit:
        wrap = t.col.base != BaseType::Bit && t.cls != TC::Null;
        break;
    case BaseType::Int: case BaseType::SmallInt: case BaseType::TinyInt: case BaseType::BigInt:
        wrap = !(t.col.base == BaseType::Int || t.col.base == BaseType::SmallInt || t.col.base == BaseType::TinyInt
                 || t.col.base == BaseType::BigInt || t.col.base == BaseType::Bit) && t.cls != TC::Null;
        break;
    case BaseType::Money: case BaseType::SmallMoney: case BaseType::Decimal:
        wrap = !((t.col.isMoneyLike() && t.col.moneyScale() <= ct.moneyScale())
                 || t.col.base == BaseType::Int || t.col.base == BaseType::SmallInt || t.col.base == BaseType::TinyInt
                 || t.col.base == BaseType::BigInt || t.col.base == BaseType::Bit) && t.cls != TC::Null;
        break;
    case BaseType::VarChar: case BaseType::NVarChar:
        wrap = ct.length >= 0 && !(t.cls == TC::Text && t.col.length >= 0 && t.col.length <= ct.length) && t.cls != TC::Null;
        break;
    default:
        break;
    }
    if (!wrap)
        return;
    std::vector<Node> inner;
    if (fn == u"tsql_assign") {
        inner.push_back(Node::leaf(Tok::String, ct.sqlServerName()));
        inner.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
    }
    auto expr = slice(lv, b, e);
    inner.insert(inner.end(), expr.begin(), expr.end());
    replaceRange(lv, b, e, {Node::word(fn), Node::paren(std::move(inner))});
}

// ------------------------------------------------ statements

const TableInfo* Translator::target(const QString& name, QString* baseName) const
{
    const TableInfo* t = cat_.find(name);
    if (!t)
        throw TsqlError(unknownObject(name));
    if (!t->synonymOf.isEmpty()) {
        const TableInfo* b = cat_.find(t->synonymOf);
        if (!b)
            throw TsqlError(unknownObject(t->synonymOf));
        *baseName = b->name;
        return b;
    }
    *baseName = t->name;
    return t;
}

Step Translator::selectStep(Level lv) const
{
    Step st;
    Scope scope;
    st.columns = processQuery(lv, nullptr, true, &scope);
    st.columnsComplete = true;
    st.returnsRows = true;
    st.sql = emitLevel(lv);

    // Updatable form: one table, no join, grouping, DISTINCT, UNION or aggregate.
    const Clauses c = clausesOf(lv, 0, lv.size());
    bool simple = c.from != npos && c.group == npos && c.having == npos && !c.distinct && scope.sources.size() == 1
                  && scope.sources[0].table && !scope.sources[0].table->isView;
    const TableInfo* srcTable = simple ? scope.sources[0].table : nullptr;
    if (simple)
        for (const auto& n : lv)
            if (n.isWord("UNION") || n.isWord("JOIN") || n.isWord("EXCEPT") || n.isWord("INTERSECT")) simple = false;
    if (!simple && scope.sources.size() == 1 && scope.sources[0].table && !scope.sources[0].table->synonymOf.isEmpty()
        && c.from != npos && c.group == npos && c.having == npos && !c.distinct) {
        simple = true;
        for (const auto& n : lv)
            if (n.isWord("UNION") || n.isWord("JOIN") || n.isWord("EXCEPT") || n.isWord("INTERSECT")) simple = false;
        srcTable = scope.sources[0].table;
    }
    if (simple) {
        static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MAX"),
                                                 QStringLiteral("MIN"), QStringLiteral("AVG")};
        for (size_t i = c.items; i < c.from; ++i)
            if (lv[i].isKind(Tok::Word) && aggregates.contains(lv[i].tok.text.toUpper())) simple = false;
    }
    if (simple) {
        Level u = lv;
        const Source& s = scope.sources[0];
        QString base = srcTable->name;
        if (!srcTable->synonymOf.isEmpty()) {
            const TableInfo* b = cat_.find(srcTable->synonymOf);
            if (!b) return st;
            base = b->name;
        }
        const size_t at = c.from + 1;
        const QString qual = s.alias.isEmpty() ? s.name : s.alias;
        if (!srcTable->synonymOf.isEmpty()) {
            u[at] = Node::leaf(Tok::QName, base);
            if (s.alias.isEmpty()) {
                u.insert(u.begin() + long(at) + 1, Node::leaf(Tok::QName, s.name));
                u.insert(u.begin() + long(at) + 1, Node::word(QStringLiteral("AS")));
            }
        }
        std::vector<Node> add{Node::leaf(Tok::Comma, QStringLiteral(",")), Node::leaf(Tok::QName, qual),
                              Node::leaf(Tok::Dot, QStringLiteral(".")), Node::word(QStringLiteral("rowid")),
                              Node::word(QStringLiteral("AS")), Node::word(QStringLiteral("tsql_rowid"))};
        u.insert(u.begin() + long(c.from), add.begin(), add.end());
        st.updatableTable = base;
        st.updatableSql = emitLevel(u);
    }
    return st;
}

Step Translator::insertStep(Level lv) const
{
    Step st;
    size_t i = 1;
    if (i < lv.size() && lv[i].isWord("INTO")) ++i;
    if (i >= lv.size() || !isNameLeaf(lv[i]))
        throw TsqlError(syntaxError(i < lv.size() ? lv[i].tok.text : QStringLiteral("INSERT")));
    const QString written = lv[i].tok.text;
    QString baseName;
    const TableInfo* t = target(written, &baseName);
    st.table = baseName;
    const size_t nameAt = i++;
    QList<const Column*> cols;
    const bool explicitList = i < lv.size() && lv[i].isParen();
    if (explicitList) {
        const Level& names = lv[i].kids;
        for (auto [nb, ne] : splitCommas(names, 0, names.size())) {
            if (ne != nb + 1 || !(names[nb].isKind(Tok::Word) || names[nb].isKind(Tok::QName)))
                throw TsqlError(syntaxError(nb < names.size() ? names[nb].tok.text : QStringLiteral(",")));
            const Column* c = t->column(names[nb].tok.text);
            if (!c)
                throw TsqlError(unknownColumn(names[nb].tok.text));
            if (c->type.identity)
                throw RuntimeFailure{makeError(544, QStringLiteral(
                    "No se puede insertar un valor explícito en la columna de identidad de la tabla '%1' cuando "
                    "IDENTITY_INSERT es OFF.").arg(t->name))};
            cols.push_back(c);
        }
        ++i;
    } else {
        std::vector<Node> names;
        for (const auto& c : t->columns) {
            if (c.type.identity) continue;
            cols.push_back(&c);
        }
        if (t->identityIndex() >= 0) {
            for (int k = 0; k < cols.size(); ++k) {
                if (k) names.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
                names.push_back(Node::leaf(Tok::QName, cols[k]->name));
            }
            lv.insert(lv.begin() + long(i), Node::paren(std::move(names)));
            ++i;
        }
    }
    lv[nameAt] = Node::leaf(Tok::QName, baseName);
    if (!lv[1].isWord("INTO"))
        lv.insert(lv.begin() + 1, Node::word(QStringLiteral("INTO"))), ++i;

    if (i < lv.size() && lv[i].isWord("VALUES")) {
        for (size_t r = i + 1; r < lv.size(); ++r) {
            if (lv[r].isKind(Tok::Comma)) continue;
            if (!lv[r].isParen())
                throw TsqlError(syntaxError(lv[r].isLeaf() ? lv[r].tok.text : QStringLiteral("(")));
            Level& row = lv[r].kids;
            processExpr(row, nullptr);
            auto parts = splitCommas(row, 0, row.size());
            if (int(parts.size()) != cols.size() && !explicitList)
                throw TsqlError(makeError(213, QStringLiteral(
                    "El nombre de columna o los valores especificados no corresponden a la definición de la tabla.")));
            if (int(parts.size()) < cols.size())
                throw TsqlError(makeError(109, QStringLiteral(
                    "Hay más columnas en la instrucción INSERT que valores especificados en la cláusula VALUES. "
                    "El número de valores de la cláusula VALUES debe coincidir con el número de columnas "
                    "especificadas en la instrucción INSERT.")));
            if (int(parts.size()) != cols.size())
                throw TsqlError(makeError(110, QStringLiteral(
                    "Hay menos columnas en la instrucción INSERT que valores especificados en la cláusula VALUES. "
                    "El número de valores de la cláusula VALUES debe coincidir con el número de columnas "
                    "especificadas en la instrucción INSERT.")));
            for (size_t k = parts.size(); k-- > 0;)
                bindValue(row, parts[k].first, parts[k].second, *cols[int(k)], nullptr);
        }
    } else if (i < lv.size() && lv[i].isWord("SELECT")) {
        recording_ = false;   // the items also name and type the query's columns
        Level q = slice(lv, i, lv.size());
        Scope scope;   // the first member's sources, for typing the items
        processQuery(q, nullptr, true, &scope);
        const Clauses c = clausesOf(q, 0, q.size());
        const size_t itemsEnd = firstOf({c.from, c.where, c.group, c.having, c.order}, q.size());
        size_t unionAt = q.size();
        for (size_t k = 0; k < q.size(); ++k)
            if (q[k].isWord("UNION") || q[k].isWord("EXCEPT") || q[k].isWord("INTERSECT")) { unionAt = k; break; }
        auto parts = splitCommas(q, c.items, std::min(itemsEnd, unionAt));
        bool star = false;
        for (auto [pb, pe] : parts)
            for (size_t k = pb; k < pe; ++k) if (q[k].isOp("*") && (k == pb || q[k - 1].isKind(Tok::Dot))) star = true;
        if (!star && int(parts.size()) == cols.size()) {
            for (size_t k = parts.size(); k-- > 0;) {
                auto [pb, pe] = parts[k];
                // keep an alias out of the bound expression
                const size_t xe = itemExprEnd(q, pb, pe, nullptr);
                bindValue(q, pb, xe, *cols[int(k)], &scope);
            }
        }
        lv.erase(lv.begin() + long(i), lv.end());
        lv.insert(lv.end(), q.begin(), q.end());
    } else if (i + 1 < lv.size() && lv[i].isWord("DEFAULT") && lv[i + 1].isWord("VALUES")) {
        // as written
    } else {
        throw TsqlError(syntaxError(i < lv.size() && lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("INSERT")));
    }
    st.sql = emitDml(lv, st);
    return st;
}

Step Translator::updateStep(Level lv) const
{
    Step st;
    if (lv.size() < 4 || !isNameLeaf(lv[1]))
        throw TsqlError(syntaxError(lv.size() > 1 && lv[1].isLeaf() ? lv[1].tok.text : QStringLiteral("UPDATE")));
    const QString written = lv[1].tok.text;
    QString baseName;
    const TableInfo* t = target(written, &baseName);
    st.table = baseName;
    size_t setAt = 2;
    if (!lv[setAt].isWord("SET"))
        throw TsqlError(keywordSyntaxError(lv[setAt].isLeaf() ? lv[setAt].tok.text : QStringLiteral("(")));
    size_t whereAt = lv.size();
    for (size_t i = setAt + 1; i < lv.size(); ++i) {
        if (lv[i].isWord("FROM")) refuse(QStringLiteral("UPDATE … FROM"));
        if (lv[i].isWord("WHERE")) { whereAt = i; break; }
    }
    Scope scope;
    Source src;
    src.name = written;
    src.table = t;
    scope.sources.push_back(src);
    // WHERE first (it is at the end), then the assignments from the last.
    if (whereAt < lv.size()) {
        Level tail = slice(lv, whereAt + 1, lv.size());
        functionPass(tail);
        processChildren(tail, 0, tail.size(), &scope, {});
        size_t e = tail.size();
        plusPass(tail, 0, e, &scope);
        comparePass(tail, 0, e, &scope);
        lv.erase(lv.begin() + long(whereAt) + 1, lv.end());
        lv.insert(lv.end(), tail.begin(), tail.end());
    }
    auto items = splitCommas(lv, setAt + 1, whereAt);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto [ib, ie] = *it;
        size_t eq = ib;
        while (eq < ie && !lv[eq].isOp("=")) ++eq;
        if (eq >= ie)
            throw TsqlError(syntaxError(ib < ie && lv[ib].isLeaf() ? lv[ib].tok.text : QStringLiteral("SET")));
        const auto ref = colRefOf(lv, ib, eq);
        if (!ref)
            throw TsqlError(syntaxError(ib < ie && lv[ib].isLeaf() ? lv[ib].tok.text : QStringLiteral("SET")));
        const Column* c = t->column(ref->name);
        if (!c)
            throw TsqlError(unknownColumn(ref->name));
        if (c->type.identity)
            refuse(QStringLiteral("UPDATE de una columna de identidad"));
        Level val = slice(lv, eq + 1, ie);
        processExpr(val, &scope);
        bindValue(val, 0, val.size(), *c, &scope);
        std::vector<Node> repl{Node::leaf(Tok::QName, c->name), Node::leaf(Tok::Op, QStringLiteral("="))};
        repl.insert(repl.end(), val.begin(), val.end());
        replaceRange(lv, ib, ie, std::move(repl));
    }
    lv[1] = Node::leaf(Tok::QName, baseName);
    if (baseName.compare(written, Qt::CaseInsensitive) != 0) {
        lv.insert(lv.begin() + 2, Node::leaf(Tok::QName, written));
        lv.insert(lv.begin() + 2, Node::word(QStringLiteral("AS")));
    }
    st.sql = emitDml(lv, st);
    return st;
}

Step Translator::deleteStep(Level lv) const
{
    Step st;
    size_t i = 1;
    if (i < lv.size() && lv[i].isWord("FROM")) ++i;
    if (i >= lv.size() || !isNameLeaf(lv[i]))
        throw TsqlError(syntaxError(i < lv.size() && lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("DELETE")));
    const QString written = lv[i].tok.text;
    for (size_t j = i + 1; j < lv.size(); ++j)
        if (lv[j].isWord("FROM") || lv[j].isWord("JOIN") || (j == i + 1 && lv[j].isKind(Tok::Comma)))
            refuse(QStringLiteral("DELETE … FROM"));
    QString baseName;
    const TableInfo* t = target(written, &baseName);
    st.table = baseName;
    const size_t nameAt = i++;
    if (i < lv.size() && !lv[i].isWord("WHERE"))
        throw TsqlError(syntaxError(lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("(")));
    Scope scope;
    Source src;
    src.name = written;
    src.table = t;
    scope.sources.push_back(src);
    if (i < lv.size()) {
        Level tail = slice(lv, i + 1, lv.size());
        functionPass(tail);
        processChildren(tail, 0, tail.size(), &scope, {});
        size_t e = tail.size();
        plusPass(tail, 0, e, &scope);
        comparePass(tail, 0, e, &scope);
        lv.erase(lv.begin() + long(i) + 1, lv.end());
        lv.insert(lv.end(), tail.begin(), tail.end());
    }
    lv[nameAt] = Node::leaf(Tok::QName, baseName);
    if (baseName.compare(written, Qt::CaseInsensitive) != 0) {
        lv.insert(lv.begin() + long(nameAt) + 1, Node::leaf(Tok::QName, written));
        lv.insert(lv.begin() + long(nameAt) + 1, Node::word(QStringLiteral("AS")));
    }
    if (!lv[1].isWord("FROM"))
        lv.insert(lv.begin() + 1, Node::word(QStringLiteral("FROM")));
    st.sql = emitDml(lv, st);
    return st;
}

static const QHash<QString, QList<int>>& procDateParams()
{
    static const QHash<QString, QList<int>> m = {
        {QStringLiteral("kq_creacalendario"), {0, 1}},
        {QStringLiteral("sp_actualizacontroltransmision"), {2}},
    };
    return m;
}

Step Translator::procStep(const std::vector<Token>& toks, size_t nameAt) const
{
    Step st;
    st.kind = StepKind::ProcCall;
    if (nameAt >= toks.size() || !(toks[nameAt].kind == Tok::Word || toks[nameAt].kind == Tok::QName))
        throw TsqlError(syntaxError(nameAt < toks.size() ? toks[nameAt].text : QStringLiteral("EXEC")));
    st.procName = toks[nameAt].text;
    if (nameAt + 1 < toks.size() && toks[nameAt + 1].kind == Tok::Dot)
        refuse(QStringLiteral("propietario %1").arg(st.procName));
    Level args = buildTree(std::vector<Token>(toks.begin() + long(nameAt) + 1, toks.end()));
    if (!args.empty()) {
        for (auto [ab, ae] : splitCommas(args, 0, args.size())) {
            const auto lit = literalOf(args, ab, ae);
            if (!lit) {
                if (ae > ab && args[ab].isKind(Tok::Variable))
                    refuse(QStringLiteral("parámetros con nombre"));
                if (ae == ab + 1 && args[ab].isKind(Tok::Word))
                    st.procArgs.push_back(Value{args[ab].tok.text});   // T-SQL reads a bare word as text
                else
                    throw TsqlError(syntaxError(ae > ab && args[ab].isLeaf() ? args[ab].tok.text : QStringLiteral(",")));
                continue;
            }
            st.procArgs.push_back(*lit);
        }
    }
    const auto dates = procDateParams().value(st.procName.toLower());
    for (int k : dates) {
        if (k < st.procArgs.size() && std::holds_alternative<QString>(st.procArgs[k])) {
            try {
                st.procArgs[k] = parseDateText(std::get<QString>(st.procArgs[k]));
            } catch (const TsqlError& err) {
                throw RuntimeFailure{err.error()};
            }
        }
    }
    return st;
}

Step Translator::setStep(const std::vector<Token>& toks) const
{
    Step st;
    st.kind = StepKind::NoOp;
    const QString opt = toks.size() > 1 ? toks[1].text.toUpper() : QString();
    const QString val = toks.size() > 2 ? toks[2].text.toUpper() : QString();
    const bool ok = toks.size() == 3
                    && ((opt == u"NOCOUNT" && (val == u"ON" || val == u"OFF"))
                        || (opt == u"QUOTED_IDENTIFIER" && val == u"ON") || (opt == u"ANSI_NULLS" && val == u"ON")
                        || (opt == u"DATEFORMAT" && val == u"DMY"));
    if (!ok)
        refuse(QStringLiteral("SET %1").arg(opt));
    return st;
}

Step Translator::statement(const Segment& seg, bool firstInBatch)
{
    stmt_ = seg.source;
    std::vector<Token> own;
    const bool changed = prepassInto(seg.tokens, false, own);
    const std::vector<Token>& toks = changed ? own : seg.tokens;
    // The tree takes the tokens over when they are this statement's own copy.
    auto tree = [&] { return changed ? buildTree(std::move(own)) : buildTree(seg.tokens); };
    if (toks.empty())
        throw TsqlError(syntaxError(seg.source));
    const Token& f = toks.front();
    const QString w = f.kind == Tok::Word ? f.text.toUpper() : QString();
    Step st;
    recording_ = lifting_ && (w == u"INSERT" || w == u"UPDATE" || w == u"DELETE");
    uses_.clear();
    try {
        if (w == u"SELECT") {
            st = selectStep(tree());
        } else if (w == u"INSERT") {
            st = insertStep(tree());
        } else if (w == u"UPDATE") {
            st = updateStep(tree());
        } else if (w == u"DELETE") {
            st = deleteStep(tree());
        } else if (w == u"EXEC" || w == u"EXECUTE") {
            st = procStep(toks, 1);
        } else if (w == u"BEGIN" || w == u"COMMIT" || w == u"ROLLBACK") {
            const QString n = toks.size() > 1 ? toks[1].text.toUpper() : QString();
            const bool tranWord = n == u"TRAN" || n == u"TRANSACTION" || (w != u"BEGIN" && n == u"WORK");
            if (w == u"BEGIN" && !tranWord)
                refuse(QStringLiteral("BEGIN … END"));
            if (toks.size() > (tranWord ? 3u : 1u) || (toks.size() == 3 && toks[2].kind != Tok::Word))
                throw TsqlError(syntaxError(toks.back().text));
            st.kind = w == u"BEGIN" ? StepKind::BeginTran : w == u"COMMIT" ? StepKind::CommitTran : StepKind::RollbackTran;
        } else if (w == u"SAVE") {
            refuse(QStringLiteral("SAVE TRANSACTION"));
        } else if (w == u"SET") {
            st = setStep(toks);
        } else if (w == u"CREATE" || w == u"ALTER" || w == u"DROP") {
            st = ddlStep(toks, seg.source);
        } else if (f.kind == Tok::Word && !isKeyword(f.text) && firstInBatch) {
            st = procStep(toks, 0);
        } else if (!w.isEmpty() && isStatementKeyword(w)) {
            refuse(w);
        } else {
            throw TsqlError(syntaxError(f.text));
        }
    } catch (const RuntimeFailure& rf) {
        st = Step{};
        st.kind = StepKind::RaiseError;
        st.error = rf.e;
    }
    recording_ = false;
    uses_.clear();
    st.source = seg.source;
    st.firstToken = seg.firstToken;
    st.endToken = seg.endToken;
    return st;
}

Step Translator::ifStep(const std::vector<Segment>& segs, size_t& i)
{
    const Segment& seg = segs[i];
    stmt_ = seg.source;
    std::vector<Token> toks = prepass(seg.tokens, false);
    Step st;
    st.kind = StepKind::If;
    st.source = seg.source;
    st.firstToken = seg.firstToken;
    st.endToken = seg.endToken;
    recording_ = false;
    if (toks.size() < 2)
        throw TsqlError(syntaxError(QStringLiteral("IF")));
    Level cond = buildTree(std::vector<Token>(toks.begin() + 1, toks.end()));
    try {
        processExpr(cond, nullptr);
        st.sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(emitLevel(cond));
    } catch (const RuntimeFailure& rf) {
        Step r;
        r.kind = StepKind::RaiseError;
        r.error = rf.e;
        r.source = seg.source;
        r.firstToken = seg.firstToken;
        r.endToken = seg.endToken;
        st = r;
    }
    ++i;
    if (i >= segs.size())
        throw TsqlError(syntaxError(seg.tokens.back().text));
    Step thenStep = next(segs, i);
    std::vector<Step> branches;
    branches.push_back(std::move(thenStep));
    if (i < segs.size() && !segs[i].tokens.empty() && segs[i].tokens.front().isWord("ELSE")) {
        if (segs[i].tokens.size() != 1)
            throw TsqlError(syntaxError(segs[i].tokens[1].text));
        ++i;
        if (i >= segs.size())
            throw TsqlError(keywordSyntaxError(QStringLiteral("ELSE")));
        branches.push_back(next(segs, i));
    }
    if (st.kind == StepKind::If)
        st.branches = std::move(branches);
    return st;
}

Step Translator::next(const std::vector<Segment>& segs, size_t& i)
{
    const Segment& seg = segs[i];
    const Token& f = seg.tokens.front();
    if (f.isWord("IF"))
        return ifStep(segs, i);
    if (f.isWord("ELSE"))
        throw TsqlError(keywordSyntaxError(QStringLiteral("ELSE")));
    const bool first = i == 0;
    ++i;
    return statement(seg, first);
}

Batch Translator::batch(const QString& text) { return batch(text, false, nullptr); }

Batch Translator::batch(const QString& text, bool lift, std::vector<std::pair<qsizetype, qsizetype>>* spans)
{
    Batch b;
    lifting_ = lift;
    try {
        std::vector<Token> tokens = tokenize(text);
        if (lift) {
            int slot = 0;
            for (Token& t : tokens) {
                if (t.kind != Tok::String && t.kind != Tok::Number)
                    continue;
                t.slot = slot++;
                if (spans)
                    spans->emplace_back(t.pos, t.len);
            }
        }
        const auto segs = splitBatch(text, std::move(tokens));
        size_t i = 0;
        while (i < segs.size()) {
            Step st = next(segs, i);
            b.steps.push_back(std::move(st));
        }
    } catch (const TsqlError& e) {
        b.steps.clear();
        b.error = e.error();
    }
    return b;
}

} // namespace detail

Batch translate(const QString& text, const Catalogue& catalogue)
{
    detail::Translator t(catalogue);
    return t.batch(text);
}

// ---------------------------------------------------------------- auto-parameterisation

bool shapeOf(const QString& text, Shape& out) { return lex::shapeOfText(text, out); }

// A translation that holds for every text of the shape: none of its steps raises (a
// value that failed), and no DDL (a view keeps its text as written, comments included).
static bool onlyForItsText(const std::vector<Step>& steps)
{
    for (const auto& s : steps)
        if (s.kind == StepKind::RaiseError || s.isDdl || s.kind == StepKind::AddColumn
            || s.kind == StepKind::DropConstraint || onlyForItsText(s.branches))
            return true;
    return false;
}

static void liftedSlots(const std::vector<Step>& steps, std::vector<char>& lifted)
{
    for (const auto& s : steps) {
        for (const auto& p : s.params)
            if (size_t(p.slot) < lifted.size())
                lifted[size_t(p.slot)] = 1;
        liftedSlots(s.branches, lifted);
    }
}

ParameterisedBatch translateParameterised(const QString& text, const Catalogue& catalogue)
{
    detail::Translator t(catalogue);
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    ParameterisedBatch p;
    p.batch = t.batch(text, true, &spans);
    p.reusable = p.batch.ok() && !onlyForItsText(p.batch.steps);
    if (p.reusable) {
        std::vector<char> lifted(spans.size(), 0);
        liftedSlots(p.batch.steps, lifted);
        for (size_t k = 0; k < spans.size(); ++k) {
            if (lifted[k])
                continue;
            p.fixedSlots.push_back(int(k));
            p.fixedTexts.push_back(text.mid(spans[k].first, spans[k].second));
        }
    }
    return p;
}

bool sameFixedLiterals(const ParameterisedBatch& p, const QString& text, const Shape& shape)
{
    for (size_t k = 0; k < p.fixedSlots.size(); ++k) {
        const size_t slot = size_t(p.fixedSlots[k]);
        if (slot >= shape.literals.size())
            return false;
        const auto& l = shape.literals[slot];
        if (QStringView(text).mid(l.pos, l.len) != p.fixedTexts[qsizetype(k)])
            return false;
    }
    return true;
}

static void setSources(std::vector<Step>& steps, const QString& text, const Shape& shape)
{
    const auto n = qsizetype(shape.tokenPos.size());
    for (auto& s : steps) {
        if (s.firstToken >= 0 && s.firstToken < n) {
            const qsizetype b = shape.tokenPos[size_t(s.firstToken)];
            const qsizetype e = s.endToken >= 0 && s.endToken < n ? shape.tokenPos[size_t(s.endToken)] : text.size();
            s.source = text.mid(b, e - b);
        }
        setSources(s.branches, text, shape);
    }
}

Batch withSources(const Batch& b, const QString& text, const Shape& shape)
{
    Batch out = b;
    setSources(out.steps, text, shape);
    return out;
}

// A decimal text whose value is exactly a double: SQLite's reading and the exact one agree.
static bool exactInBinary(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    std::uint64_t n = 0;
    int digits = 0, frac = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.') { if (point) return false; point = true; continue; }
        if (c < u'0' || c > u'9') break;
        any = true;
        if (n == 0 && c == u'0') { if (point) ++frac; continue; }
        if (++digits > 18) return false;
        n = n * 10 + (c - u'0');
        if (point) ++frac;
    }
    if (!any) return false;
    int exp = 0;
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E') return false;
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) { neg = t[i] == u'-'; ++i; }
        if (i >= t.size()) return false;
        for (; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9' || exp > 1000) return false;
            exp = exp * 10 + (c - u'0');
        }
        if (neg) exp = -exp;
    }
    if (n == 0)
        return true;
    int k = frac - exp;   // value = n / 10^k
    while (k > 0 && n % 10 == 0) { n /= 10; --k; }
    constexpr std::uint64_t kExact = std::uint64_t(1) << 53;
    if (k <= 0) {
        for (; k < 0; ++k) {
            if (n > kExact / 10) return false;
            n *= 10;
        }
        return n <= kExact;
    }
    if (k > 22) return false;
    std::uint64_t five = 1;
    for (int j = 0; j < k; ++j) five *= 5;
    return n % five == 0 && n / five <= kExact;
}

static BoundValue boundOf(const Value& v)
{
    if (const auto* d = std::get_if<double>(&v)) {
        // A whole number below 10^15 is exact in binary and its shortest text is that
        // number: the text need not be written to know it.
        if (std::abs(*d) < 1e15 && std::trunc(*d) == *d)
            return {v, false};
        // The text the literal would have had, as SQLite would have read it.
        const QString text = detail::literalTextOf(v);
        if (!exactInBinary(text))
            return {Value{text}, true};
    }
    return {v, false};
}

// Errors are rare: the list is sized only when one occurs.
static void setError(Bindings& out, const Shape& shape, int slot, const Error& e)
{
    if (out.errors.empty())
        out.errors.resize(shape.literals.size());
    out.errors[size_t(slot)] = e;
}

static void bindSteps(const std::vector<Step>& steps, const QString& text, const Shape& shape, Bindings& out)
{
    for (const auto& s : steps) {
        for (const auto& p : s.params) {
            if (p.slot < 0 || size_t(p.slot) >= shape.literals.size())
                continue;
            const auto& l = shape.literals[size_t(p.slot)];
            const QStringView raw = QStringView(text).mid(l.pos, l.len);
            Value v;
            if (l.string) {
                QStringView inner = raw.mid(l.national ? 2 : 1);
                inner.chop(1);
                QString value = inner.toString();
                if (inner.contains(QLatin1Char('\'')))   // a single character search; nearly always absent
                    value.replace(QLatin1String("''"), QLatin1String("'"));
                v = std::move(value);
            } else if (l.cls == u'I') {
                qint64 n = 0;
                v = std::int64_t(detail::shortDigitsValue(raw, n) ? n : raw.toLongLong());
            } else {
                v = lex::numberValue(raw.toString());
            }
            BoundValue& bound = out.values[size_t(p.slot)];
            switch (p.kind) {
            case LiteralUse::Kind::Verbatim:
                bound.value = v;
                if (!l.string && l.cls != u'I' && !exactInBinary(raw)) {
                    bound.value = raw.toString();
                    bound.sqliteReal = true;
                }
                break;
            case LiteralUse::Kind::Coerce:
                if (p.negate) {
                    if (const auto* i = std::get_if<std::int64_t>(&v)) v = -*i;
                    else if (const auto* d = std::get_if<double>(&v)) v = -*d;
                }
                try {
                    bound = boundOf(coerceToColumn(v, p.type));
                } catch (const TsqlError& e) {
                    if (e.error().native == 8152)
                        bound = boundOf(v);   // left as written: the length CHECK raises it
                    else
                        setError(out, shape, p.slot, e.error());
                }
                break;
            case LiteralUse::Kind::Date:
                try {
                    bound.value = parseDateText(std::get<QString>(v));
                } catch (const TsqlError& e) {
                    setError(out, shape, p.slot, e.error());
                }
                break;
            }
        }
        bindSteps(s.branches, text, shape, out);
    }
}

Bindings bindLiterals(const Batch& b, const QString& text, const Shape& shape)
{
    Bindings out;
    out.values.resize(shape.literals.size());
    bindSteps(b.steps, text, shape, out);
    return out;
}

} // namespace platform::db::dialect
