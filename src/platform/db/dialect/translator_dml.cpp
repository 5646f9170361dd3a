// Writes and calls: assignment coercion of values bound to columns, INSERT, UPDATE,
// DELETE, procedure calls and SET options.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QHash>
#include <QSet>

namespace platform::db::dialect {

using namespace lex;

namespace detail {

// ------------------------------------------------ assignment

namespace {

// The integer types' place in the number precedence (bit lowest), -1 for any other type.
int integerRank(BaseType b)
{
    // Relies on numberRank() placing bit up to bigint below the other number types; a type ranked
    // above bigint is not an integer here.
    const int r = numberRank(b);
    return r <= numberRank(BaseType::BigInt) ? r : -1;
}

// Digits before the point that every value of a number type may need; digits the values of a
// money or decimal type may always have (money reaches 922,337,203,685,477: 14 digits always fit).
int integralDigits(const ColumnType& t, bool asTarget)
{
    // smallmoney ends at 214,748.3647: as a source it may need 6 digits, but as a target only 5
    // are sure to fit. decimal(9,2) gives 7. The 99 for other types makes them too wide for any
    // target.
    switch (t.base) {
    case BaseType::Bit: return 1;
    case BaseType::TinyInt: return 3;
    case BaseType::SmallInt: return 5;
    case BaseType::Int: return 10;
    case BaseType::BigInt: return 19;
    case BaseType::SmallMoney: return asTarget ? 5 : 6;
    case BaseType::Money: return asTarget ? 14 : 15;
    case BaseType::Decimal: return t.precision - t.scale;
    default: return 99;
    }
}

} // namespace

// Every value of `from` is a value of `to` as it stands: no range check, no rounding needed.
static bool fitsWithoutConversion(const ColumnType& from, const ColumnType& to)
{
    if (from.base == to.base && from.precision == to.precision && from.scale == to.scale)
        return true;
    const int rf = integerRank(from.base), rt = integerRank(to.base);
    // Among integers the rank decides: smallint goes into int as it is, int into smallint does
    // not. No money or decimal source passes for an integer column, since it could need rounding.
    if (rt >= 0)
        return rf >= 0 && rf <= rt;
    if (!to.isMoneyLike() || !(rf >= 0 || from.isMoneyLike()))
        return false;
    const int scale = rf >= 0 ? 0 : from.moneyScale();
    // Both the decimals and the digits before the point must fit. An int needs 10 digits:
    // decimal(12,2) has 12 - 2 = 10 and takes it, decimal(10,2) has only 8 and does not.
    return scale <= to.moneyScale() && integralDigits(from, false) <= integralDigits(to, true);
}

// Rewrites nodes b to e - 1 so that they give a value of the column's type: a literal is converted
// now, another expression is wrapped in a conversion call if its type does not already guarantee
// the result. The number of nodes may change, so a caller with several values in one level goes
// from the last to the first.
void Translator::bindValue(Level& lv, size_t b, size_t e, const Column& col, const Scope* sc) const
{
    const ColumnType& ct = col.type;
    if (const auto lit = literalOf(lv, b, e)) {
        // NULL needs no conversion to any type.
        if (isNull(*lit))
            return;
        Value v;
        try {
            v = coerceToColumn(*lit, ct);
        } catch (const TsqlError& err) {
            if (err.error().native == 8152)
                return;   // the length CHECK raises it when the statement runs
            // The conversion fails at translation time, but the error belongs to the running
            // statement. As a RuntimeFailure it becomes a raising step and the batch's earlier
            // steps are kept.
            throw RuntimeFailure{err.error()};
        }
        Node coerced = literalNode(v);
        // Recorded with the column's type, so that the parameter can be converted as the literal
        // is here. The literal is the last node, and a range of two nodes means a sign stands
        // before it.
        if (!isNull(v))
            record(LiteralUse::Kind::Coerce, lv[e - 1].tok, &ct, e == b + 2);
        // The new node keeps the slot of the literal it replaces; without it the emitter could not
        // tie the node to its recorded use.
        coerced.tok.slot = lv[e - 1].tok.slot;
        const Node& given = lv[b];
        // Skips the replacement when nothing would change. The node already has its slot, so the
        // use recorded above still holds.
        if (e == b + 1 && given.tok.kind == coerced.tok.kind && given.tok.text == coerced.tok.text)
            return;   // already the column's value, as most literals are
        std::vector<Node> with;
        with.push_back(std::move(coerced));
        replaceRange(lv, b, e, std::move(with));
        return;
    }
    // From here on the value is known only when the statement runs, so the expression's static
    // type decides whether a conversion is needed.
    const EType t = typeOf(lv, b, e, sc);
    bool wrap = false;
    QString fn = QStringLiteral("tsql_assign");
    switch (ct.base) {
    case BaseType::DateTime: case BaseType::SmallDateTime:
        // A date expression or NULL goes in as it is; anything else, such as text, passes through
        // tsql_datetime.
        wrap = t.cls != TC::Date && t.cls != TC::Null;
        fn = QStringLiteral("tsql_datetime");
        break;
    case BaseType::Bit:
        // Only an expression already typed as bit is left alone.
        wrap = t.col.base != BaseType::Bit && t.cls != TC::Null;
        break;
    case BaseType::Int: case BaseType::SmallInt: case BaseType::TinyInt: case BaseType::BigInt:
    case BaseType::Money: case BaseType::SmallMoney: case BaseType::Decimal:
        // Only a column whose every value fits goes in as it is. A computed value is checked
        // and rounded on its way in: SQLite computes int + int in 64 bits and money * money in
        // binary fractions, where the server would have stopped with an overflow or rounded.
        wrap = t.cls != TC::Null && !(colRefOf(lv, b, e) && fitsWithoutConversion(t.col, ct));
        break;
    case BaseType::VarChar: case BaseType::NVarChar:
        // A column without a length limit is never wrapped. Otherwise text must have a known
        // length that fits: varchar(20) goes into varchar(50) as it is, varchar(50) into
        // varchar(20) is wrapped.
        wrap = ct.length >= 0 && !(t.cls == TC::Text && t.col.length >= 0 && t.col.length <= ct.length) && t.cls != TC::Null;
        break;
    default:
        break;
    }
    if (!wrap)
        return;
    std::vector<Node> inner;
    // tsql_assign takes the target type's name before the value, as in tsql_assign('int', A + B),
    // while tsql_datetime takes the value alone.
    if (fn == u"tsql_assign") {
        inner.push_back(Node::leaf(Tok::String, ct.sqlServerName()));
        inner.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
    }
    // The expression is copied out first, because replaceRange() overwrites the nodes it came
    // from.
    auto expr = slice(lv, b, e);
    inner.insert(inner.end(), expr.begin(), expr.end());
    replaceRange(lv, b, e, {Node::word(fn), Node::paren(std::move(inner))});
}

// ------------------------------------------------ statements

const TableInfo* Translator::target(const QString& name, QString* baseName) const
{
    // Resolves the table a statement writes to. A synonym is followed one step, and both the
    // result and baseName then describe the table behind it. An unknown name fails, whether it is
    // the written one or the synonym's target.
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

// Brings INSERT into SQLite's form: INTO is added, a synonym becomes its table, and the column
// list is written out where SQLite needs it. cols then holds the target columns in value order,
// which is how each value or SELECT item finds the column it is bound to.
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
    // The column list goes in after the name, so this index stays right until the name is
    // replaced.
    const size_t nameAt = i++;
    QList<const Column*> cols;
    const bool explicitList = i < lv.size() && lv[i].isParen();
    if (explicitList) {
        const Level& names = lv[i].kids;
        // Each entry has to be one plain name. An unknown column fails the batch, while naming the
        // identity column becomes an error raised when the statement runs.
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
        // Without a list the values follow the table's column order, with the identity column left
        // out.
        for (const auto& c : t->columns) {
            if (c.type.identity) continue;
            cols.push_back(&c);
        }
        // Without a list SQLite expects a value for every column, the identity included. For a
        // table with Id (identity), A and B, INSERT T VALUES (1, 2) therefore becomes INSERT INTO
        // T (A, B) VALUES (1, 2).
        if (t->identityIndex() >= 0) {
            for (int k = 0; k < cols.size(); ++k) {
                if (k) names.push_back(Node::leaf(Tok::Comma, QStringLiteral(",")));
                names.push_back(Node::leaf(Tok::QName, cols[k]->name));
            }
            lv.insert(lv.begin() + long(i), Node::paren(std::move(names)));
            // Keeps i on the word after the column list, which the branches below test.
            ++i;
        }
    }
    lv[nameAt] = Node::leaf(Tok::QName, baseName);
    // SQLite requires INTO. Inserting it moves the nodes behind it, so i moves too; nameAt is not
    // used after this.
    if (!lv[1].isWord("INTO"))
        lv.insert(lv.begin() + 1, Node::word(QStringLiteral("INTO"))), ++i;

    if (i < lv.size() && lv[i].isWord("VALUES")) {
        for (size_t r = i + 1; r < lv.size(); ++r) {
            if (lv[r].isKind(Tok::Comma)) continue;
            if (!lv[r].isParen())
                throw TsqlError(syntaxError(lv[r].isLeaf() ? lv[r].tok.text : QStringLiteral("(")));
            Level& row = lv[r].kids;
            // Runs on the whole row, commas included, and with no scope, as a VALUES row has no
            // source columns. The row is split only afterwards, because the rewriting may change
            // the number of nodes.
            processExpr(row, nullptr);
            auto parts = splitCommas(row, 0, row.size());
            // Without a column list a mismatch either way is error 213. With one, the two checks
            // below tell them apart: (A, B) with one value gives 109, with three values 110.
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
            // Last to first, so that a value that grows or shrinks does not shift the ranges still
            // to be bound.
            for (size_t k = parts.size(); k-- > 0;)
                bindValue(row, parts[k].first, parts[k].second, *cols[int(k)], nullptr);
        }
    } else if (i < lv.size() && lv[i].isWord("SELECT")) {
        // No literal has been recorded before this point, so emitDml() finds no uses and the whole
        // INSERT … SELECT keeps its literals in the text.
        recording_ = false;   // the items also name and type the query's columns
        Level q = slice(lv, i, lv.size());
        Scope scope;   // the first member's sources, for typing the items
        processQuery(q, nullptr, true, &scope);
        // The clause positions are taken after processQuery(), which may have moved them.
        const Clauses c = clausesOf(q, 0, q.size());
        const size_t itemsEnd = firstOf({c.from, c.where, c.group, c.having, c.order}, q.size());
        size_t unionAt = q.size();
        // Stops at the first set operator, so only the items of the first SELECT are bound to the
        // columns.
        for (size_t k = 0; k < q.size(); ++k)
            if (q[k].isWord("UNION") || q[k].isWord("EXCEPT") || q[k].isWord("INTERSECT")) { unionAt = k; break; }
        auto parts = splitCommas(q, c.items, std::min(itemsEnd, unionAt));
        bool star = false;
        // Tells a column star from a multiplication: * and T.* start the item or follow a dot,
        // while in A * 2 it does neither.
        for (auto [pb, pe] : parts)
            for (size_t k = pb; k < pe; ++k) if (q[k].isOp("*") && (k == pb || q[k - 1].isKind(Tok::Dot))) star = true;
        // With a star the items cannot be matched to columns by position, so neither that case nor
        // a differing count gets a conversion.
        if (!star && int(parts.size()) == cols.size()) {
            for (size_t k = parts.size(); k-- > 0;) {
                auto [pb, pe] = parts[k];
                // keep an alias out of the bound expression
                const size_t xe = itemExprEnd(q, pb, pe, nullptr);
                bindValue(q, pb, xe, *cols[int(k)], &scope);
            }
        }
        // Puts the rewritten query back in place of the original one.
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

// Handles UPDATE on a single table. It works from the end of the statement to its start, WHERE
// first and then the assignments in reverse, so that the positions still needed do not move.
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
    // Searches this level only. A FROM within a subquery sits inside a parenthesis node and does
    // not count.
    for (size_t i = setAt + 1; i < lv.size(); ++i) {
        if (lv[i].isWord("FROM")) refuse(QStringLiteral("UPDATE … FROM"));
        if (lv[i].isWord("WHERE")) { whereAt = i; break; }
    }
    Scope scope;
    Source src;
    // The source carries the name as written, so columns qualified with a synonym still resolve
    // against the table behind it.
    src.name = written;
    src.table = t;
    scope.sources.push_back(src);
    // WHERE first (it is at the end), then the assignments from the last.
    if (whereAt < lv.size()) {
        Level tail = slice(lv, whereAt + 1, lv.size());
        // The passes run in a fixed order: functions, nested levels, typed +, then comparisons and
        // the passes after them. The size is read again along the way because the earlier passes
        // may change the number of nodes.
        functionPass(tail);
        processChildren(tail, 0, tail.size(), &scope, {});
        size_t e = tail.size();
        plusPass(tail, 0, e, &scope);
        comparePass(tail, 0, e, &scope);
        likeRangePass(tail, 0, e, &scope);
        trimmedKeyPass(tail, 0, e, &scope);
        // The WHERE word stays and only what follows it is replaced, so whereAt still ends the
        // assignments.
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
        // The left side must be a column reference and nothing else; it may be qualified.
        const auto ref = colRefOf(lv, ib, eq);
        if (!ref)
            throw TsqlError(syntaxError(ib < ie && lv[ib].isLeaf() ? lv[ib].tok.text : QStringLiteral("SET")));
        const Column* c = t->column(ref->name);
        if (!c)
            throw TsqlError(unknownColumn(ref->name));
        if (c->type.identity)
            refuse(QStringLiteral("UPDATE de una columna de identidad"));
        // "SET C =" with nothing after it is the server's syntax error, not an empty value.
        if (eq + 1 >= ie)
            throw TsqlError(syntaxError(QStringLiteral("=")));
        // The value is worked on as its own level, so its size can change freely before it goes
        // back.
        Level val = slice(lv, eq + 1, ie);
        processExpr(val, &scope);
        bindValue(val, 0, val.size(), *c, &scope);
        // Writes the column by its bare catalogue name, because SQLite takes no qualifier on the
        // left of SET: SET T.C = 1 becomes C = 1.
        std::vector<Node> repl{Node::leaf(Tok::QName, c->name), Node::leaf(Tok::Op, QStringLiteral("="))};
        repl.insert(repl.end(), val.begin(), val.end());
        replaceRange(lv, ib, ie, std::move(repl));
    }
    lv[1] = Node::leaf(Tok::QName, baseName);
    // Through a synonym the written name becomes an alias, as in UPDATE Base AS Syn SET …, so that
    // references qualified with it keep working. Both nodes go in at index 2, hence the name
    // before AS. It comes last because it shifts every later index.
    if (baseName.compare(written, Qt::CaseInsensitive) != 0) {
        lv.insert(lv.begin() + 2, Node::leaf(Tok::QName, written));
        lv.insert(lv.begin() + 2, Node::word(QStringLiteral("AS")));
    }
    st.sql = emitDml(lv, st);
    return st;
}

// The FROM word is optional on input and always present on output. WHERE gets the same passes, in
// the same order, as in updateStep().
Step Translator::deleteStep(Level lv) const
{
    Step st;
    size_t i = 1;
    if (i < lv.size() && lv[i].isWord("FROM")) ++i;
    if (i >= lv.size() || !isNameLeaf(lv[i]))
        throw TsqlError(syntaxError(i < lv.size() && lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("DELETE")));
    const QString written = lv[i].tok.text;
    // Refuses the forms that involve a second table: another FROM, a JOIN, or a comma right after
    // the name. Subqueries are nested nodes and are not looked into.
    for (size_t j = i + 1; j < lv.size(); ++j)
        if (lv[j].isWord("FROM") || lv[j].isWord("JOIN") || (j == i + 1 && lv[j].isKind(Tok::Comma)))
            refuse(QStringLiteral("DELETE … FROM"));
    QString baseName;
    const TableInfo* t = target(written, &baseName);
    st.table = baseName;
    const size_t nameAt = i++;
    // After the table name only WHERE may follow; with nothing there, all rows are deleted.
    if (i < lv.size() && !lv[i].isWord("WHERE"))
        throw TsqlError(syntaxError(lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("(")));
    Scope scope;
    Source src;
    src.name = written;
    src.table = t;
    scope.sources.push_back(src);
    if (i < lv.size()) {
        // i is on WHERE, so the tail starts one node later and is put back behind it.
        Level tail = slice(lv, i + 1, lv.size());
        functionPass(tail);
        processChildren(tail, 0, tail.size(), &scope, {});
        size_t e = tail.size();
        plusPass(tail, 0, e, &scope);
        comparePass(tail, 0, e, &scope);
        likeRangePass(tail, 0, e, &scope);
        trimmedKeyPass(tail, 0, e, &scope);
        lv.erase(lv.begin() + long(i) + 1, lv.end());
        lv.insert(lv.end(), tail.begin(), tail.end());
    }
    lv[nameAt] = Node::leaf(Tok::QName, baseName);
    // The alias goes in before FROM is added below, because that insertion would move nameAt by
    // one. As in updateStep(), it keeps the synonym usable as a qualifier.
    if (baseName.compare(written, Qt::CaseInsensitive) != 0) {
        lv.insert(lv.begin() + long(nameAt) + 1, Node::leaf(Tok::QName, written));
        lv.insert(lv.begin() + long(nameAt) + 1, Node::word(QStringLiteral("AS")));
    }
    if (!lv[1].isWord("FROM"))
        lv.insert(lv.begin() + 1, Node::word(QStringLiteral("FROM")));
    st.sql = emitDml(lv, st);
    return st;
}

// Zero-based positions of the arguments that are dates, by procedure name. procStep() looks up the
// lowercased name, so the keys must be written in lower case.
static const QHash<QString, QList<int>>& procDateParams()
{
    static const QHash<QString, QList<int>> m = {
        {QStringLiteral("kq_creacalendario"), {0, 1}},
        {QStringLiteral("sp_actualizacontroltransmision"), {2}},
    };
    return m;
}

// nameAt is 1 after EXEC and 0 for a call without it. The step holds the procedure's name and its
// argument values in order; no SQL text is made.
Step Translator::procStep(const std::vector<Token>& toks, size_t nameAt) const
{
    Step st;
    st.kind = StepKind::ProcCall;
    if (nameAt >= toks.size() || !(toks[nameAt].kind == Tok::Word || toks[nameAt].kind == Tok::QName))
        throw TsqlError(syntaxError(nameAt < toks.size() ? toks[nameAt].text : QStringLiteral("EXEC")));
    st.procName = toks[nameAt].text;
    // The prepass has already removed dbo., so a dot here means another owner.
    if (nameAt + 1 < toks.size() && toks[nameAt + 1].kind == Tok::Dot)
        refuse(QStringLiteral("propietario %1").arg(st.procName));
    Level args = buildTree(std::vector<Token>(toks.begin() + long(nameAt) + 1, toks.end()));
    if (!args.empty()) {
        // Without arguments the tree is empty and this is skipped, which leaves procArgs empty.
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
    // A procedure that is not in the table gives an empty list, so its arguments stay as they were
    // read.
    const auto dates = procDateParams().value(st.procName.toLower());
    for (int k : dates) {
        // Positions beyond the arguments given are skipped, and so is a value that is not text,
        // such as NULL.
        if (k < st.procArgs.size() && std::holds_alternative<QString>(st.procArgs[k])) {
            try {
                st.procArgs[k] = parseDateText(std::get<QString>(st.procArgs[k]));
            } catch (const TsqlError& err) {
                // A text that is no date becomes an error raised at the call, not a failure of the
                // whole batch.
                throw RuntimeFailure{err.error()};
            }
        }
    }
    return st;
}

// Accepts only the options and values listed below and turns them into a step that does nothing.
Step Translator::setStep(const std::vector<Token>& toks) const
{
    Step st;
    st.kind = StepKind::NoOp;
    const QString opt = toks.size() > 1 ? toks[1].text.toUpper() : QString();
    const QString val = toks.size() > 2 ? toks[2].text.toUpper() : QString();
    // Exactly three tokens, so a list of options or a trailing word is refused. The value counts
    // too: SET DATEFORMAT DMY passes, SET DATEFORMAT MDY does not, and ANSI_NULLS may only be ON.
    const bool ok = toks.size() == 3
                    && ((opt == u"NOCOUNT" && (val == u"ON" || val == u"OFF"))
                        || (opt == u"QUOTED_IDENTIFIER" && val == u"ON") || (opt == u"ANSI_NULLS" && val == u"ON")
                        || (opt == u"DATEFORMAT" && val == u"DMY"));
    if (!ok)
        refuse(QStringLiteral("SET %1").arg(opt));
    return st;
}

} // namespace detail

} // namespace platform::db::dialect
