/*
 * Turns a selection formula into a SQL condition in three passes. tokenize cuts the text into
 * tokens, Parser builds a tree of Node from them by recursive descent, and emitNode walks that
 * tree, writing SQL text and pushing each literal's value as it writes the marker for it. Field
 * names are checked and matched to the report's tables while parsing, so the later passes use them
 * without checking again. A refusal at any stage is thrown by refuse and leaves no partial result.
 */
#include "platform/report/selection_formula.h"

#include "platform/basic/error.h"

#include <functional>

namespace platform::report {

namespace {

// Both texts go through a single arg call, so a "%1" that happens to stand in the formula is
// printed as it is and not filled in.
[[noreturn]] void refuse(const QString& why, const QString& formula)
{
    throw platform::VbError(ErrorFormula,
                            QStringLiteral("Error en la fórmula de selección: %1.\n%2").arg(why, formula),
                            QStringLiteral("Reportes"));
}

// A name inside braces may hold blanks and dashes ("NUMERO ASIENTO", "DEBE-HABER");
// anything that could end a quoted identifier or start another statement is refused.
bool validName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Square brackets, dots and quotes are not in this list, which is what lets FieldRef::quoted
    // wrap a name in [ ] without escaping anything.
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u' ' || c == u'-' || c == u'$' || c == u'#'))
            return false;
    }
    return true;
}

enum class Tok { Field, Text, Number, Null, And, Or, Not, LParen, RParen, Op, End };

// Positions count from zero; the error messages add 1 when they show one.
struct Token {
    Tok kind;
    QString text;      // field text, literal value, number text or operator
    int pos = 0;
};

// For example, "{A.B} >= -5" gives Field "A.B" at 0, Op ">=" at 6, Number "-5" at 9 and End at 11.
std::vector<Token> tokenize(const QString& f)
{
    std::vector<Token> out;
    int i = 0;
    const int n = f.size();
    while (i < n) {
        const QChar c = f[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        if (c == u'{') {
            const int close = f.indexOf(u'}', i + 1);
            if (close < 0)
                refuse(QStringLiteral("falta la llave de cierre"), f);
            // The token carries the text without its braces, blanks and dashes included;
            // parseField judges the name later.
            out.push_back({Tok::Field, f.mid(i + 1, close - i - 1), start});
            i = close + 1;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside the literal is one quote of the value.
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (f[i] == c) {
                    // 'D''A' yields D'A. The other kind of quote has no special meaning inside the
                    // literal and is copied like any character.
                    if (i + 1 < n && f[i + 1] == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += f[i++];
            }
            if (!closed)
                refuse(QStringLiteral("falta la comilla de cierre"), f);
            out.push_back({Tok::Text, value, start});
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < n && f[i + 1].isDigit())) {
            // The sign is part of the number, since the language has no arithmetic. It needs a
            // digit right after it, so "-5" is read here while "- 5" is refused as a character.
            ++i;
            bool dot = c == u'.';
            // Only one dot is taken: "1.2.3" becomes the numbers "1.2" and ".3", and the parser
            // then refuses two operands in a row.
            while (i < n && (f[i].isDigit() || (f[i] == u'.' && !dot))) {
                dot = dot || f[i] == u'.';
                ++i;
            }
            // Keeps "3AND" from being split silently into a number and a keyword.
            if (i < n && (f[i].isLetter() || f[i] == u'_'))
                refuse(QStringLiteral("número mal escrito"), f);
            out.push_back({Tok::Number, f.mid(start, i - start), start});
        } else if (c == u'(') {
            out.push_back({Tok::LParen, QStringLiteral("("), start});
            ++i;
        } else if (c == u')') {
            out.push_back({Tok::RParen, QStringLiteral(")"), start});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            ++i;
            if (i < n && (f[i] == u'=' || (c == u'<' && f[i] == u'>'))) {
                op += f[i];
                ++i;
            }
            if (op == QLatin1String("!"))
                refuse(QStringLiteral("operador desconocido \"!\""), f);
            // Synonyms are folded here, leaving =, <>, <, >, <= and >= as the possible operators.
            // emitNode copies the operator straight into the SQL, so this set must stay closed.
            if (op == QLatin1String("!=") || op == QLatin1String("<>"))
                op = QStringLiteral("<>");
            if (op == QLatin1String("=="))
                op = QStringLiteral("=");
            out.push_back({Tok::Op, op, start});
        } else if (c.isLetter()) {
            while (i < n && (f[i].isLetterOrNumber() || f[i] == u'_'))
                ++i;
            // Keywords match in either case, and a word outside the four is refused, so a bare
            // column name or a function call cannot get through.
            const QString word = f.mid(start, i - start).toUpper();
            if (word == QLatin1String("AND"))
                out.push_back({Tok::And, word, start});
            else if (word == QLatin1String("OR"))
                out.push_back({Tok::Or, word, start});
            else if (word == QLatin1String("NOT"))
                out.push_back({Tok::Not, word, start});
            else if (word == QLatin1String("NULL"))
                out.push_back({Tok::Null, word, start});
            else
                refuse(QStringLiteral("palabra desconocida \"%1\"").arg(f.mid(start, i - start)), f);
        } else {
            refuse(QStringLiteral("carácter no permitido \"%1\"").arg(c), f);
        }
    }
    // The closing End token lets the parser look ahead without checking for the end of the list.
    out.push_back({Tok::End, {}, n});
    return out;
}

} // namespace

// One tree node. And and Or use both children, while Compare leaves them null and uses lhs, op and
// rhs instead.
struct SelectionFormula::Node {
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    std::unique_ptr<Node> left, right;     // Not: left only
    // Compare: each side a field, a literal or NULL.
    struct Operand {
        enum class Kind { Field, Text, Number, Null } kind = Kind::Null;
        FieldRef field;
        // A number stays in its written form here until emitNode converts it.
        QString value;
    };
    Operand lhs, rhs;
    QString op;
};

QString FieldRef::quoted() const
{
    // Nothing is escaped, so both names must have passed validName, as those built by parseField
    // have.
    return QStringLiteral("[") + table + QStringLiteral("].[") + field + QStringLiteral("]");
}

FieldRef SelectionFormula::parseField(const QString& text, const QStringList& tables)
{
    // Accepts the reference with or without braces: tokens arrive already stripped, while a
    // reference passed in on its own may still have them.
    QString inner = text.trimmed();
    if (inner.startsWith(u'{') && inner.endsWith(u'}'))
        inner = inner.mid(1, inner.size() - 2);
    // The first dot splits the name. In "A.B.C" the field would be "B.C", which validName then
    // refuses because of its dot.
    const int dot = inner.indexOf(u'.');
    if (dot < 0)
        refuse(QStringLiteral("el campo {%1} no indica su tabla").arg(inner), text);
    const QString table = inner.left(dot).trimmed();
    const QString field = inner.mid(dot + 1).trimmed();
    if (!validName(table) || !validName(field))
        refuse(QStringLiteral("nombre de campo no válido {%1}").arg(inner), text);
    for (const QString& t : tables) {
        // Returns the table in the report's own spelling, not the formula's, so later uses see one
        // form of the name.
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return {t, field};
    }
    refuse(QStringLiteral("la tabla %1 no pertenece al informe").arg(table), text);
}

namespace {

// Each precedence level has its own method: OR binds loosest, then AND, then NOT, then a
// comparison or a parenthesis. Thus "a OR b AND c" groups as a OR (b AND c). The formula and the
// table list are held by reference and must outlive the parser.
class Parser {
public:
    using Node = SelectionFormula::Node;
    Parser(const QString& f, const QStringList& tables) : f_(f), tables_(tables), toks_(tokenize(f)) {}

    std::unique_ptr<Node> parseAll()
    {
        auto n = orExpr();
        // Without this check a formula such as "{A.B} = 1 {A.C} = 2" would be accepted with its
        // second half ignored.
        if (peek().kind != Tok::End)
            refuse(QStringLiteral("texto sobrante en la posición %1").arg(peek().pos + 1), f_);
        return n;
    }

private:
    const Token& peek() const { return toks_[i_]; }
    // Consuming End always leads to a refusal in the caller, so the index never runs past the
    // list.
    Token next() { return toks_[i_++]; }

    std::unique_ptr<Node> binary(Node::Kind k, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    std::unique_ptr<Node> orExpr()
    {
        auto l = andExpr();
        while (peek().kind == Tok::Or) {
            next();
            // Folding into l makes chains group from the left: a OR b OR c becomes (a OR b) OR c.
            l = binary(Node::Kind::Or, std::move(l), andExpr());
        }
        return l;
    }
    std::unique_ptr<Node> andExpr()
    {
        auto l = notExpr();
        while (peek().kind == Tok::And) {
            next();
            l = binary(Node::Kind::And, std::move(l), notExpr());
        }
        return l;
    }
    std::unique_ptr<Node> notExpr()
    {
        if (peek().kind == Tok::Not) {
            next();
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            // Recursing here allows "NOT NOT x". The operand stops before any AND, so "NOT a AND
            // b" means (NOT a) AND b.
            n->left = notExpr();
            return n;
        }
        return primary();
    }
    std::unique_ptr<Node> primary()
    {
        // A parenthesis holds a whole condition, not a single operand: "({A.B}) = 1" is refused.
        // The group adds no node, because the tree's shape already records it.
        if (peek().kind == Tok::LParen) {
            next();
            auto n = orExpr();
            if (next().kind != Tok::RParen)
                refuse(QStringLiteral("falta un paréntesis de cierre"), f_);
            return n;
        }
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Compare;
        n->lhs = operand();
        const Token op = next();
        if (op.kind != Tok::Op)
            refuse(QStringLiteral("se esperaba un operador de comparación en la posición %1").arg(op.pos + 1), f_);
        n->op = op.text;
        n->rhs = operand();
        const bool nullSide = n->lhs.kind == Node::Operand::Kind::Null || n->rhs.kind == Node::Operand::Kind::Null;
        // SQL has just IS NULL and IS NOT NULL for this, so an ordering against NULL has nothing
        // to turn into.
        if (nullSide && n->op != QLatin1String("=") && n->op != QLatin1String("<>"))
            refuse(QStringLiteral("NULL sólo se compara con = o <>"), f_);
        // Also rules out "NULL = NULL", which lets emitNode take the side opposite a NULL to be a
        // field.
        if (n->lhs.kind != Node::Operand::Kind::Field && n->rhs.kind != Node::Operand::Kind::Field)
            refuse(QStringLiteral("una comparación debe nombrar un campo"), f_);
        return n;
    }
    Node::Operand operand()
    {
        const Token t = next();
        Node::Operand o;
        switch (t.kind) {
        case Tok::Field:
            o.kind = Node::Operand::Kind::Field;
            o.field = SelectionFormula::parseField(t.text, tables_);
            break;
        case Tok::Text:
            o.kind = Node::Operand::Kind::Text;
            o.value = t.text;
            break;
        case Tok::Number:
            o.kind = Node::Operand::Kind::Number;
            o.value = t.text;
            break;
        case Tok::Null:
            o.kind = Node::Operand::Kind::Null;
            break;
        // refuse does not return, so an operand that leaves this method has been filled in by one
        // of the cases above.
        default:
            refuse(t.kind == Tok::End ? QStringLiteral("la fórmula termina antes de tiempo")
                                      : QStringLiteral("se esperaba un campo o un valor en la posición %1").arg(t.pos + 1),
                   f_);
        }
        return o;
    }

    const QString& f_;
    const QStringList& tables_;
    std::vector<Token> toks_;
    std::size_t i_ = 0;
};

// "3" is bound as a 64-bit integer and "3.5" as a double. A whole number too large for 64 bits
// falls through to the double conversion.
platform::Variant numberValue(const QString& text)
{
    bool ok = false;
    if (!text.contains(u'.')) {
        const qlonglong v = text.toLongLong(&ok);
        if (ok)
            return platform::Variant(static_cast<std::int64_t>(v));
    }
    // A number beyond the double range is refused here, which happens during toSql and not during
    // parse.
    const double d = text.toDouble(&ok);
    if (!ok)
        refuse(QStringLiteral("número fuera de rango"), text);
    return platform::Variant(d);
}

// Every node gets its own parentheses, so the database cannot regroup the tree by its own
// precedence. {A.B} = 'x' AND NOT {A.C} > 2 becomes (([A].[B] = ?) AND (NOT ([A].[C] > ?))) with
// the values x and 2.
void emitNode(const SelectionFormula::Node& n, SqlCondition& out)
{
    using Node = SelectionFormula::Node;
    switch (n.kind) {
    case Node::Kind::And:
    case Node::Kind::Or:
        out.sql += u'(';
        emitNode(*n.left, out);
        out.sql += n.kind == Node::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        emitNode(*n.right, out);
        out.sql += u')';
        return;
    case Node::Kind::Not:
        out.sql += QStringLiteral("(NOT ");
        emitNode(*n.left, out);
        out.sql += u')';
        return;
    case Node::Kind::Compare:
        break;
    }
    // Marker and value are added in the same step; that keeps the n-th "?" paired with the n-th
    // value.
    auto side = [&](const Node::Operand& o) {
        switch (o.kind) {
        case Node::Operand::Kind::Field:
            out.sql += o.field.quoted();
            break;
        case Node::Operand::Kind::Text:
            out.sql += u'?';
            out.values.emplace_back(o.value);
            break;
        case Node::Operand::Kind::Number:
            out.sql += u'?';
            out.values.push_back(numberValue(o.value));
            break;
        case Node::Operand::Kind::Null:
            break;
        }
    };
    // "= NULL" as the callers write it for a missing value means "has no value".
    if (n.rhs.kind == Node::Operand::Kind::Null || n.lhs.kind == Node::Operand::Kind::Null) {
        // NULL may stand on either side: "NULL = {A.B}" and "{A.B} = NULL" both give ([A].[B] IS
        // NULL).
        const auto& f = n.rhs.kind == Node::Operand::Kind::Null ? n.lhs : n.rhs;
        out.sql += u'(';
        side(f);
        out.sql += n.op == QLatin1String("=") ? QStringLiteral(" IS NULL)") : QStringLiteral(" IS NOT NULL)");
        return;
    }
    out.sql += u'(';
    side(n.lhs);
    out.sql += u' ' + n.op + u' ';
    side(n.rhs);
    out.sql += u')';
}

// Visiting left before right yields the order of the text. A field compared twice is listed twice,
// and a null node, from an empty formula or the missing right side of a Not, adds nothing.
void collect(const SelectionFormula::Node* n, std::vector<FieldRef>& out)
{
    if (!n)
        return;
    using K = SelectionFormula::Node::Operand::Kind;
    if (n->kind == SelectionFormula::Node::Kind::Compare) {
        if (n->lhs.kind == K::Field)
            out.push_back(n->lhs.field);
        if (n->rhs.kind == K::Field)
            out.push_back(n->rhs.field);
        return;
    }
    collect(n->left.get(), out);
    collect(n->right.get(), out);
}

} // namespace

// These are defined here because destroying or moving the unique_ptr needs the complete Node,
// which the header only declares.
SelectionFormula::SelectionFormula() = default;
SelectionFormula::~SelectionFormula() = default;
SelectionFormula::SelectionFormula(SelectionFormula&&) noexcept = default;
SelectionFormula& SelectionFormula::operator=(SelectionFormula&&) noexcept = default;

SelectionFormula SelectionFormula::parse(const QString& formula, const QStringList& tables)
{
    SelectionFormula f;
    // A blank formula is no error: the root stays null, isEmpty is true and toSql returns an empty
    // condition.
    if (formula.trimmed().isEmpty())
        return f;
    f.root_ = Parser(formula, tables).parseAll();
    return f;
}

SqlCondition SelectionFormula::toSql() const
{
    SqlCondition c;
    if (root_)
        emitNode(*root_, c);
    return c;
}

std::vector<FieldRef> SelectionFormula::fields() const
{
    std::vector<FieldRef> out;
    collect(root_.get(), out);
    return out;
}

} // namespace platform::report
