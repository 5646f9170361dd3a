#pragma once
// Internals shared by the statement translator and the schema translator.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace platform::db::dialect::detail {

// Type class of an expression for the '+' rule and assignment coercion.
enum class TC { Unknown, Text, Number, Date, Null };
struct EType {
    TC cls = TC::Unknown;
    ColumnType col;
    QString unresolved;   // a column reference that resolves nowhere
};
EType etypeOf(const ColumnType& t);
// A value as the translation writes it as a literal in SQLite text.
QString literalTextOf(const Value& v);

struct Source {
    QString alias;
    QString name;
    const TableInfo* table = nullptr;
    QList<ResultColumn> cols;   // derived table
};
struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

// A literal that cannot be converted: the statement becomes a RaiseError step.
struct RuntimeFailure {
    Error e;
};

// The catalogue seen through the objects a batch creates or drops itself.
class OverlayCatalogue : public Catalogue {
public:
    explicit OverlayCatalogue(const Catalogue& base) : base_(base) {}
    const TableInfo* find(QStringView name) const override;
    void add(TableInfo t);
    void drop(const QString& name);

private:
    const Catalogue& base_;
    std::vector<std::unique_ptr<TableInfo>> added_;
    QStringList dropped_;
};

// ---------------------------------------------------------------- helpers on levels

using lex::Level;
using lex::Node;
using lex::Tok;
using lex::isKeyword;

inline const QString kCollate = QStringLiteral("TSQL_CI_AS");

inline bool isNameLeaf(const Node& n)
{
    return n.isLeaf() && (n.tok.kind == Tok::QName || (n.tok.kind == Tok::Word && !isKeyword(n.tok.text)));
}

inline bool isComparison(const Node& n)
{
    if (!n.isLeaf() || n.tok.kind != Tok::Op)
        return false;
    const QString& o = n.tok.text;
    return o == u"=" || o == u"<>" || o == u"!=" || o == u"<" || o == u">" || o == u"<=" || o == u">=";
}

inline bool isArith(const Node& n)
{
    if (!n.isLeaf() || n.tok.kind != Tok::Op)
        return false;
    const QString& o = n.tok.text;
    return o == u"+" || o == u"-" || o == u"*" || o == u"/" || o == u"%" || o == u"&" || o == u"|" || o == u"^"
           || o == u"||";
}

inline bool isPrimaryLeaf(const Node& n)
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

inline bool isOperandEnd(const Node& n) { return isPrimaryLeaf(n); }

inline bool endsWithCollate(const Level& lv, size_t b, size_t e)
{
    return e >= b + 2 && lv[e - 2].isWord("COLLATE");
}

inline std::vector<Node> slice(const Level& lv, size_t s, size_t t)
{
    return std::vector<Node>(lv.begin() + long(s), lv.begin() + long(t));
}

// End of the operand that starts at `from` (arithmetic, calls, qualifiers, COLLATE).
size_t scanFwd(const Level& lv, size_t from, size_t hi);
// Start of the operand that ends right before `to`.
size_t scanBack(const Level& lv, size_t to, size_t lo);
std::vector<std::pair<size_t, size_t>> splitCommas(const Level& lv, size_t b, size_t e);
// Replaces [s, t) with `with`; the change in the level's size.
long replaceRange(Level& lv, size_t s, size_t t, std::vector<Node> with);

// For a pass that rewrites a level from its end towards its start. What lies right of the
// part being rewritten is final: settle() sets it aside, so that an insertion or a
// replacement shifts only that part and not the rest of the level, which would make a long
// OR chain or select list cost the square of its length. The level is whole again after
// restore(), or when the pass ends, also by a refusal.
class RightToLeft {
public:
    explicit RightToLeft(Level& lv) : lv_(lv) {}
    ~RightToLeft() { restore(); }
    RightToLeft(const RightToLeft&) = delete;
    RightToLeft& operator=(const RightToLeft&) = delete;

    // lv[from, end) is final.
    void settle(size_t from)
    {
        if (done_.capacity() == 0 && lv_.size() > from)
            done_.reserve(lv_.size());   // most of the level passes through here once
        while (lv_.size() > from) {
            done_.push_back(std::move(lv_.back()));
            lv_.pop_back();
        }
    }
    // A bound of the whole level as far as the part still in it.
    size_t end(size_t e) const { return std::min(e, lv_.size()); }
    void restore()
    {
        lv_.insert(lv_.end(), std::make_move_iterator(done_.rbegin()), std::make_move_iterator(done_.rend()));
        done_.clear();
    }

private:
    Level& lv_;
    Level done_;   // last node first
};

struct ColRef {
    QString qual;
    QString name;
};
// The range is exactly a column reference: name, or qualifier.name.
std::optional<ColRef> colRefOf(const Level& lv, size_t b, size_t e);
// The value of up to 18 ASCII digits, as toLongLong reads them; false for any other text.
bool shortDigitsValue(QStringView t, qint64& v);
// A literal value: 'text', number, -number, NULL.
std::optional<Value> literalOf(const Level& lv, size_t b, size_t e);
QString literalText(const Value& v);
Node literalNode(const Value& v);
QString className(TC c);
ColumnType typeForClass(TC c);
// SQL Server's type of a number literal: int, numeric(p, s) for decimals and integers beyond int,
// float with an exponent.
ColumnType numberLiteralType(QStringView text);
// SQL Server's result type of `a op b` (op + - * / %) for two numbers: data type precedence (float,
// real, decimal, money, smallmoney, bigint, int, smallint, tinyint, bit), decimal precision and scale
// as the server derives them.
// SQL Server's data type precedence among the numbers, lowest (bit) first; -1 for any other type.
int numberRank(BaseType b);
// True when `a` outranks `b` as a CASE's result type (precedence, then a decimal's scale).
bool higherNumber(const ColumnType& a, const ColumnType& b);
ColumnType arithmeticType(const ColumnType& a, const ColumnType& b, QStringView op);
// The smallest of the positions, dflt when all are npos.
size_t firstOf(std::initializer_list<size_t> v, size_t dflt);
// End of a select item's expression, before its alias (written to *alias when given).
size_t itemExprEnd(const Level& lv, size_t ib, size_t ie, QString* alias);

class Translator {
public:
    explicit Translator(const Catalogue& c) : cat_(c) {}

    Batch batch(const QString& text);
    // With lift, literals are numbered and lifted where their use is known (LiteralUse);
    // spans receives each literal's position and length in the text.
    Batch batch(const QString& text, bool lift, std::vector<std::pair<qsizetype, qsizetype>>* spans);
    Batch schemaBatch(const QString& ddl);

    static constexpr size_t npos = size_t(-1);
    struct Clauses {
        size_t top = npos, topEnd = npos, items = 0, from = npos, where = npos, group = npos, having = npos,
               order = npos, end = 0;
        bool distinct = false;
    };

private:
    [[noreturn]] void refuse(const QString& construct) const;
    std::vector<lex::Token> prepass(const std::vector<lex::Token>& in, bool ddl) const;
    // prepass writing into out only when the tokens change; false (out left empty) when they pass as they are.
    bool prepassInto(const std::vector<lex::Token>& in, bool ddl, std::vector<lex::Token>& out) const;

    std::optional<ColumnType> resolveColumn(const ColRef& r, const Scope* sc, bool* found) const;
    EType typeOf(const lex::Level& lv, size_t b, size_t e, const Scope* sc) const;
    EType functionType(const QString& name, const lex::Level& args, const Scope* sc) const;
    // The type of a chain of arithmetic terms as SQL Server derives it (precedence of * / over + -).
    ColumnType chainType(const std::vector<EType>& terms, const QStringList& ops) const;

    void functionPass(lex::Level& lv) const;
    void rewriteConvert(lex::Node& fn, lex::Level& args) const;
    void convertDateLiteral(lex::Level& lv, size_t b, size_t e) const;
    void processChildren(lex::Level& lv, size_t b, size_t e, const Scope* sc, const std::set<size_t>& skip) const;
    void processExpr(lex::Level& lv, const Scope* sc) const;
    void plusPass(lex::Level& lv, size_t b, size_t& e, const Scope* sc) const;
    // Arithmetic with SQL Server's result types: divisions whose result is no integer, AVG of integers.
    void numberPass(lex::Level& lv, size_t b, size_t& e, const Scope* sc) const;
    long bindOperands(lex::Level& lv, size_t ls, size_t le, size_t rs, size_t re, const Scope* sc) const;
    void comparePass(lex::Level& lv, size_t b, size_t& e, const Scope* sc) const;
    void likeRangePass(lex::Level& lv, size_t b, size_t& e, const Scope* sc) const;
    void trimmedKeyPass(lex::Level& lv, size_t b, size_t& e, const Scope* sc) const;

    Clauses clausesOf(const lex::Level& lv, size_t b, size_t e) const;
    void parseFrom(lex::Level& lv, size_t b, size_t e, Scope& scope, const Scope* parent, std::set<size_t>& derived) const;
    QList<ResultColumn> resultColumns(const lex::Level& lv, size_t b, size_t e, const Scope& scope) const;
    size_t collateTerms(lex::Level& lv, size_t b, size_t e, const std::function<bool(const lex::Node&)>& namesExpression) const;
    QList<ResultColumn> processMember(lex::Level& lv, size_t mb, size_t me, const Scope* parent, Scope* scopeOut,
                                      bool inUnion) const;
    QList<ResultColumn> processQuery(lex::Level& lv, const Scope* parent, bool topLevel, Scope* firstScope = nullptr) const;

    void bindValue(lex::Level& lv, size_t b, size_t e, const Column& col, const Scope* sc) const;
    const TableInfo* target(const QString& name, QString* baseName) const;

    Step selectStep(lex::Level lv) const;
    Step insertStep(lex::Level lv) const;
    Step updateStep(lex::Level lv) const;
    Step deleteStep(lex::Level lv) const;
    Step procStep(const std::vector<lex::Token>& toks, size_t nameAt) const;
    Step setStep(const std::vector<lex::Token>& toks) const;
    Step ddlStep(const std::vector<lex::Token>& toks, const QString& source);
    Step createTable(const std::vector<lex::Token>& toks, size_t nameAt);
    Step createView(const std::vector<lex::Token>& toks, size_t nameAt, const QString& source);
    Step createIndex(const std::vector<lex::Token>& toks);
    Step alterTable(const std::vector<lex::Token>& toks);
    QString columnDefinition(const QString& table, const lex::Level& def, Column* out, QList<Constraint>* cons,
                             bool* identityPk, bool forAdd);

    Step statement(const lex::Segment& seg, bool firstInBatch);
    Step ifStep(const std::vector<lex::Segment>& segs, size_t& i);
    Step next(const std::vector<lex::Segment>& segs, size_t& i);

    // Auto-parameterisation: the uses of literals recorded in the statement being translated.
    void record(LiteralUse::Kind kind, const lex::Token& tok, const ColumnType* type = nullptr, bool negate = false) const;
    // numbers, when given, receives the parameter numbers given, for another form of the
    // same statement (a SELECT's updatable form) to use the same ones.
    QString emitDml(const lex::Level& lv, Step& st, lex::ParamNumbers* numbers = nullptr) const;
    bool lifting_ = false;
    mutable bool recording_ = false;
    mutable std::vector<LiteralUse> uses_;

    OverlayCatalogue cat_;
    QString stmt_;
    const Scope* building_ = nullptr;   // the table a CREATE TABLE is declaring, for its computed columns and checks
    int ifDepth_ = 0;                   // IFs around the statement being translated
};

} // namespace platform::db::dialect::detail
