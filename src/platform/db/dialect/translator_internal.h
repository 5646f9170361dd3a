#pragma once
// Internals shared by the statement translator and the schema translator.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"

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

struct ColRef;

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

    void functionPass(lex::Level& lv) const;
    void rewriteConvert(lex::Node& fn, lex::Level& args) const;
    void convertDateLiteral(lex::Level& lv, size_t b, size_t e) const;
    void processChildren(lex::Level& lv, size_t b, size_t e, const Scope* sc, const std::set<size_t>& skip) const;
    void processExpr(lex::Level& lv, const Scope* sc) const;
    void plusPass(lex::Level& lv, size_t b, size_t& e, const Scope* sc) const;
    long bindOperands(lex::Level& lv, size_t ls, size_t le, size_t rs, size_t re, const Scope* sc) const;
    void comparePass(lex::Level& lv, size_t b, size_t& e, const Scope* sc) const;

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
    QString emitDml(const lex::Level& lv, Step& st) const;
    bool lifting_ = false;
    mutable bool recording_ = false;
    mutable std::vector<LiteralUse> uses_;

    OverlayCatalogue cat_;
    QString stmt_;
    const Scope* building_ = nullptr;   // the table a CREATE TABLE is declaring, for its computed columns and checks
};

} // namespace platform::db::dialect::detail
