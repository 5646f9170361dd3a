// SELECT: clauses, FROM scopes, result columns and their types, TOP → LIMIT, UNION
// members, and the updatable form of a one-table SELECT.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace platform::db::dialect {

using namespace lex;

namespace detail {

// ------------------------------------------------ queries

Translator::Clauses Translator::clausesOf(const Level& lv, size_t b, size_t e) const
{
    // b must be the index of the member's SELECT word, since reading starts at b + 1. The result
    // holds indexes into lv, so it goes stale as soon as nodes are inserted or erased;
    // processMember asks for it again after each rewrite. A clause that is absent keeps npos.
    Clauses c;
    c.end = e;
    size_t i = b + 1;
    if (i < e && (lv[i].isWord("DISTINCT") || lv[i].isWord("ALL"))) { c.distinct = lv[i].isWord("DISTINCT"); ++i; }
    if (i < e && lv[i].isWord("TOP")) {
        // [top, topEnd) covers TOP, its count and an optional PERCENT, which is the range
        // processQuery later erases. In "SELECT TOP 5 a FROM t" with b = 0, top is 1, topEnd and
        // items are both 3, and from is 4.
        c.top = i;
        ++i;
        if (i < e) ++i;   // the count (number or parenthesis)
        if (i < e && lv[i].isWord("PERCENT")) ++i;
        if (i + 1 < e && lv[i].isWord("WITH") && lv[i + 1].isWord("TIES"))
            refuse(QStringLiteral("TOP WITH TIES"));
        c.topEnd = i;
        // The select list cannot start with an operator that needs a left operand: SQL
        // Server stops at it ("TOP 1>Y"), and reading it as "1 > Y" would make the count
        // part of the first column. A sign is the first column's own; "*" is every column,
        // and what follows it must end the list item.
        if (i < e && lv[i].isKind(Tok::Op)) {
            const QString& op = lv[i].tok.text;
            if (op == u"*") {
                // "TOP 1 * FROM t" passes because FROM is a keyword, and so does a "*" that closes
                // the range. "TOP 5 * 2" is stopped here, before the 2 could be read as a factor.
                if (i + 1 < e) {
                    const Node& next = lv[i + 1];
                    const bool ends = next.isKind(Tok::Comma) || next.isKind(Tok::Semicolon)
                                      || (next.isKind(Tok::Word) && isKeyword(next.tok.text));
                    if (!ends)
                        throw TsqlError(syntaxError(next.isLeaf() ? next.tok.text : QStringLiteral("(")));
                }
            } else if (op != u"-" && op != u"+" && op != u"~") {
                throw TsqlError(syntaxError(op));
            }
        }
    }
    c.items = i;
    // Only leaves of this level are looked at. A subquery sits inside a parenthesis node, so its
    // own FROM or ORDER is not mistaken for a clause of this SELECT. The first match of each word
    // wins, and INTO is refused only while no FROM has been seen.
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

size_t firstOf(std::initializer_list<size_t> v, size_t dflt)
{
    // Gives the end of a clause: the nearest clause that follows, or dflt when none does. An
    // absent clause takes no part because npos is not below a real index. With WHERE absent, GROUP
    // at 9, ORDER at 12 and dflt 15, the answer is 9.
    size_t m = dflt;
    for (size_t x : v) if (x < m) m = x;
    return m;
}

void Translator::parseFrom(Level& lv, size_t b, size_t e, Scope& scope, const Scope* parent,
                           std::set<size_t>& derived) const
{
    // Each turn of the loop reads one source: a derived table or a catalogue name, then its alias,
    // then whatever follows up to the next comma or join word. The kind of join is not recorded,
    // because the scope serves to resolve names only.
    size_t i = b;
    auto isJoinWord = [](const Node& n) {
        return n.isWord("INNER") || n.isWord("LEFT") || n.isWord("RIGHT") || n.isWord("FULL") || n.isWord("OUTER")
               || n.isWord("CROSS") || n.isWord("JOIN");
    };
    while (i < e) {
        while (i < e && isJoinWord(lv[i])) ++i;
        // All join words in a row are consumed above, so "LEFT OUTER JOIN" counts as one
        // separator. The bound is tested again because those words may have been the last nodes.
        if (i >= e) break;
        Source src;
        if (lv[i].isParen()) {
            if (lv[i].kids.empty() || !lv[i].kids[0].isWord("SELECT"))
                refuse(QStringLiteral("FROM (…)"));
            // The derived table is rewritten here and receives parent, not scope, so its columns
            // cannot resolve to its sibling sources. Its columns must be known before the outer
            // query is typed, as src.cols answers for them in resolveColumn and in "*". The index
            // goes into derived, which processMember hands on to processChildren.
            lv[i].resultCols = processQuery(lv[i].kids, parent, false);
            src.cols = lv[i].resultCols;
            derived.insert(i);
            ++i;
        } else if (isNameLeaf(lv[i])) {
            src.name = lv[i].tok.text;
            ++i;
            // A dot after the first name means an owner prefix such as "dbo.Ventas". It is refused
            // before the catalogue is asked, so the owner is not looked up as if it were a table.
            if (i < e && lv[i].isKind(Tok::Dot))
                refuse(QStringLiteral("propietario %1").arg(src.name));
            src.table = cat_.find(src.name);
            if (!src.table)
                throw TsqlError(unknownObject(src.name));
        } else {
            break;
        }
        if (i < e && lv[i].isWord("AS")) ++i;
        // INDEXED opens an index hint and must not be taken for the alias, or columns qualified
        // with the table's name would stop matching in "t.*".
        if (i < e && isNameLeaf(lv[i]) && !lv[i].isWord("INDEXED")) { src.alias = lv[i].tok.text; ++i; }
        // src is moved from here and the next turn starts a new one. The loop below then skips the
        // ON condition; a subquery in it is a single parenthesis node and is stepped over whole.
        scope.sources.push_back(std::move(src));
        while (i < e && !lv[i].isKind(Tok::Comma) && !isJoinWord(lv[i])) ++i;
        if (i < e && lv[i].isKind(Tok::Comma)) ++i;
    }
}

// A select item split into its expression [ib, xe) and its alias (AS name, or a trailing name).
size_t itemExprEnd(const Level& lv, size_t ib, size_t ie, QString* alias)
{
    // Returns where the expression ends, so callers type and collate [ib, xe) without the alias.
    // For "Importe * 2 AS Doble" at 0..5 it returns 3 and sets the alias to Doble. *alias is
    // written only when one is found, so callers pass in an empty string.
    if (ie >= ib + 2 && lv[ie - 2].isWord("AS")
        && (lv[ie - 1].isKind(Tok::Word) || lv[ie - 1].isKind(Tok::QName) || lv[ie - 1].isKind(Tok::String))) {
        if (alias) *alias = lv[ie - 1].tok.text;
        return ie - 2;
    }
    // Without AS, a last name is an alias only when an operand ends just before it. In "a + b" an
    // operator precedes b, in "s.Importe" a dot does, and after COLLATE the name is a collation;
    // none of these is an alias.
    if (ie >= ib + 2 && isNameLeaf(lv[ie - 1]) && isOperandEnd(lv[ie - 2]) && !lv[ie - 2].isKind(Tok::Dot)
        && !lv[ie - 2].isWord("COLLATE")) {
        if (alias) *alias = lv[ie - 1].tok.text;
        return ie - 1;
    }
    return ie;
}

QList<ResultColumn> Translator::resultColumns(const Level& lv, size_t b, size_t e, const Scope& scope) const
{
    // The columns come out in select-list order, and a "*" is expanded in place, source by source
    // in FROM order. A derived table contributes the columns its own processQuery reported.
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
                // Once a source has an alias, only the alias selects it here: with "FROM Ventas
                // v", "v.*" expands the table. The table's name counts when there is no alias.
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
        // An alias wins over the column's own name. An expression without an alias gets an empty
        // name.
        rc.name = !alias.isEmpty() ? alias : (ref ? ref->name : QString());
        const EType t = typeOf(lv, ib, xe, &scope);
        // typeOf can know the class without a concrete type, or find no type at all when a column
        // does not resolve. The class default then stands in, so the caller still gets a
        // ColumnType.
        rc.type = t.col.base == BaseType::Unknown ? typeForClass(t.cls) : t.col;
        // Reading an identity column through a select item does not make the result an identity
        // column.
        rc.type.identity = false;
        out.push_back(rc);
    }
    return out;
}

size_t Translator::collateTerms(Level& lv, size_t b, size_t e, const std::function<bool(const Node&)>& namesExpression) const
{
    // The count of inserted nodes goes back to the caller, which must add it to its own end index;
    // processMember does so after each call.
    size_t added = 0;
    // The bounds are computed once, and the terms are then handled last to first. An insertion
    // moves only what lies to its right, so the bounds of the terms still to come stay valid.
    auto items = splitCommas(lv, b, e);
    RightToLeft tail(lv);   // each term's COLLATE moves only that term
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto [ib, ie] = *it;
        tail.settle(ie);
        size_t xe = ie;
        // COLLATE belongs to the expression and must stand before the direction. "LTRIM(a) DESC"
        // is three nodes, so ie = 3 and xe = 2, and the result is "LTRIM(a) COLLATE … DESC".
        if (xe > ib && (lv[xe - 1].isWord("ASC") || lv[xe - 1].isWord("DESC"))) --xe;
        if (xe <= ib) continue;
        // A position or a name stands for a column, unless it names a select item that is an expression.
        const bool single = xe == ib + 1 && (lv[ib].isKind(Tok::Number) || isNameLeaf(lv[ib]));
        // GROUP BY passes an empty namesExpression, so a lone name or number there is left as it
        // is. ORDER BY passes a real one, and an alias of a computed item does get the collation.
        if (single ? !(namesExpression && namesExpression(lv[ib])) : colRefOf(lv, ib, xe).has_value())
            continue;
        // A term that already ends in a collation keeps it; a second COLLATE would override the
        // one written.
        if (endsWithCollate(lv, ib, xe)) continue;
        // Both inserts use the same position, so the one made second ends up first: the name goes
        // in, then COLLATE in front of it.
        lv.insert(lv.begin() + long(xe), Node::word(kCollate));
        lv.insert(lv.begin() + long(xe), Node::word(QStringLiteral("COLLATE")));
        added += 2;
    }
    return added;
}

QList<ResultColumn> Translator::processMember(Level& lv, size_t mb, size_t me, const Scope* parent,
                                              Scope* scopeOut, bool inUnion) const
{
    // The order of steps matters: sources first, then nested queries, then "name = expr", then the
    // passes, then collations, and the result columns last. Each step relies on names or node
    // shapes left by the one before.
    Clauses c = clausesOf(lv, mb, me);
    Scope scope;
    scope.parent = parent;
    std::set<size_t> derived;
    if (c.from != npos) {
        // FROM runs up to whichever later clause comes first, or to the member's end.
        const size_t fe = firstOf({c.where, c.group, c.having, c.order}, me);
        parseFrom(lv, c.from + 1, fe, scope, parent, derived);
    }
    // The scope must be filled by now, since nested queries may refer to columns of this one. It
    // also has to happen before the passes, because typeOf reads a scalar subquery's type from the
    // node's resultCols.
    processChildren(lv, mb, me, &scope, derived);
    // e is the member's current end. It grows with each COLLATE pair inserted below, while mb
    // stays fixed.
    size_t e = me;
    {
        // T-SQL's "SELECT name = expr" names a column; it is no comparison.
        const size_t itemsEnd = firstOf({c.from, c.where, c.group, c.having, c.order}, me);
        auto items = splitCommas(lv, c.items, itemsEnd);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            auto [ib, ie] = *it;
            // More than two nodes are required, so there is at least one node of expression after
            // "=". This runs ahead of comparePass, which would otherwise meet the "=" as a
            // comparison.
            if (ie > ib + 2 && isNameLeaf(lv[ib]) && lv[ib + 1].isOp("=")) {
                // Turned within the item (expr AS name): the level keeps its size, so a long
                // select list is not moved once per item.
                std::rotate(lv.begin() + long(ib), lv.begin() + long(ib) + 2, lv.begin() + long(ie));
                // For "Total = x + 1" the rotation gives x + 1 Total =, this swap gives x + 1 =
                // Total, and the "=" node is then overwritten with AS: "x + 1 AS Total".
                std::swap(lv[ie - 2], lv[ie - 1]);
                lv[ie - 2] = Node::word(QStringLiteral("AS"));
            }
        }
    }
    plusPass(lv, mb, e, &scope);
    comparePass(lv, mb, e, &scope);
    likeRangePass(lv, mb, e, &scope);
    trimmedKeyPass(lv, mb, e, &scope);
    // The passes above may change the number of nodes, so the clause positions are taken afresh.
    c = clausesOf(lv, mb, e);
    // Select items that are text expressions: their aliases and positions in ORDER BY, and
    // DISTINCT / UNION, compare them with the collation too.
    QSet<QString> exprAliases;
    // Positions count from 1, as ORDER BY writes them: the item at k = 0 is stored as 1.
    QSet<int> exprPositions;
    {
        const size_t itemsEnd = firstOf({c.from, c.where, c.group, c.having, c.order}, e);
        auto items = splitCommas(lv, c.items, itemsEnd);
        const bool dedupe = c.distinct || inUnion;
        RightToLeft tail(lv);
        for (size_t k = items.size(); k-- > 0;) {
            auto [ib, ie] = items[k];
            tail.settle(ie);
            QString alias;
            const size_t xe = itemExprEnd(lv, ib, ie, &alias);
            // Plain columns and "*" are neither recorded nor collated here; only computed items
            // need the extra collation.
            if (xe <= ib || colRefOf(lv, ib, xe) || (xe == ib + 1 && lv[ib].isOp("*")))
                continue;
            if (!alias.isEmpty()) exprAliases.insert(alias.toUpper());
            exprPositions.insert(int(k) + 1);
            // The collation changes which rows count as equal, so it is added only where rows are
            // compared whole, under DISTINCT or in a set operation, and only to text.
            if (dedupe && !endsWithCollate(lv, ib, xe) && typeOf(lv, ib, xe, &scope).cls == TC::Text) {
                lv.insert(lv.begin() + long(xe), Node::word(kCollate));
                lv.insert(lv.begin() + long(xe), Node::word(QStringLiteral("COLLATE")));
                e += 2;
            }
        }
        // The nodes set aside must be back in place before the member is read again by clausesOf.
        tail.restore();
        c = clausesOf(lv, mb, e);
    }
    const auto namesExpression = [&](const Node& n) {
        // A number that is not a whole one converts to 0, which is no position in the set, so it
        // names no expression.
        if (n.isKind(Tok::Number)) return exprPositions.contains(n.tok.text.toInt());
        return exprAliases.contains(n.tok.text.toUpper());
    };
    // ORDER BY is done before GROUP BY because it lies further right: its insertions leave
    // c.group, c.having and c.order valid for the next call. The + 2 steps over the word and its
    // BY.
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
    // Runs on the whole level before the member bounds are taken, so those bounds describe the
    // nodes as the pass leaves them.
    functionPass(lv);
    std::vector<std::pair<size_t, size_t>> members;
    size_t s = 0;
    for (size_t i = 0; i < lv.size(); ++i) {
        // A member ends at the set operator and the next starts after it, past an ALL. "SELECT a
        // UNION ALL SELECT b" gives [0, 2) and [4, 6). Set operators inside parentheses belong to
        // the nested query.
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
        // An empty member, as after a trailing UNION, is a syntax error. The size test keeps
        // lv[mb] in range when nothing follows the operator.
        if (mb >= me || !lv[mb].isWord("SELECT"))
            throw TsqlError(syntaxError(mb < lv.size() ? lv[mb].tok.text : QString()));
    }
    const Clauses first = clausesOf(lv, members[0].first, members[0].second);
    // LIMIT is added at the end of the whole level, so a member's TOP would cut the combined rows
    // instead of that member's.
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
    // Names and the number of columns come from the first member; later ones can only raise a
    // number's type. In the example below, 1650 is an int and 11715.24 a decimal(7, 2), so the
    // column becomes decimal(7, 2).
    std::vector<QList<ResultColumn>> later;
    {
        // The members after this one are set aside while it is rewritten: a long UNION is not
        // moved once per member.
        RightToLeft tail(lv);
        for (size_t m = members.size(); m-- > 0;) {
            // members after this one have shifted, this one's bounds are still valid
            const size_t mb = members[m].first;
            size_t me = members[m].second;
            if (m + 1 == members.size())
                me = lv.size();
            tail.settle(me);
            // Only the first member reports its scope, so a caller that sees one source there
            // cannot conclude that the query has a single member.
            auto c = processMember(lv, mb, me, parent, m == 0 ? firstScope : nullptr, members.size() > 1);
            if (m == 0)
                cols = c;
            else
                later.push_back(std::move(c));
        }
    }
    // The server types a UNION's column by the member of highest precedence, so that
    // "SELECT 1650 … UNION SELECT 11715.24" is not an int.
    for (const auto& other : later)
        for (qsizetype k = 0; k < cols.size() && k < other.size(); ++k)
            if (cols[k].type.isNumber() && other[k].type.isNumber() && higherNumber(other[k].type, cols[k].type))
                cols[k].type = other[k].type;

    // TOP n → LIMIT n at the end of this SELECT.
    Clauses c = clausesOf(lv, 0, lv.size());
    if (c.top != npos) {
        if (c.top + 1 >= lv.size())
            throw TsqlError(keywordSyntaxError(QStringLiteral("TOP")));
        // count refers to a node inside lv and is not valid after the erase below, which is why
        // the number is copied into n first.
        const Node& count = lv[c.top + 1];
        const bool percent = lv[c.topEnd - 1].isWord("PERCENT");
        QString n;
        if (count.isKind(Tok::Number)) n = count.tok.text;
        else if (count.isParen() && count.kids.size() == 1 && count.kids[0].isKind(Tok::Number)) n = count.kids[0].tok.text;
        else refuse(QStringLiteral("TOP con expresión"));
        // "TOP 100 PERCENT" means all rows: it is erased and no LIMIT is written. Any other
        // percentage is refused, as LIMIT takes a row count.
        if (percent && n != u"100")
            refuse(QStringLiteral("TOP %1 PERCENT").arg(n));
        lv.erase(lv.begin() + long(c.top), lv.begin() + long(c.topEnd));
        if (!percent) {
            // LIMIT goes last so that it cuts the rows after ORDER BY has sorted them: "SELECT TOP
            // 5 a FROM t ORDER BY a" becomes "SELECT a FROM t ORDER BY a LIMIT 5".
            lv.push_back(Node::word(QStringLiteral("LIMIT")));
            lv.push_back(Node::leaf(Tok::Number, n));
        }
    }
    return cols;
}

Step Translator::selectStep(Level lv) const
{
    // lv is the function's own copy, so rewriting it does not touch the caller's level.
    Step st;
    Scope scope;
    st.columns = processQuery(lv, nullptr, true, &scope);
    st.columnsComplete = true;
    st.returnsRows = true;
    // The literals lifted (a lookup's key): its updatable form binds the same parameters.
    ParamNumbers numbers;
    st.sql = emitDml(lv, st, &numbers);
    const bool lifted = !st.params.empty();

    // Updatable form: one table, no join, grouping, DISTINCT, UNION or aggregate.
    const Clauses c = clausesOf(lv, 0, lv.size());
    // The single source must be a catalogue table that is not a view, because the updatable form
    // needs a rowid to identify each row. A derived table has no table pointer and drops out here.
    bool simple = c.from != npos && c.group == npos && c.having == npos && !c.distinct && scope.sources.size() == 1
                  && scope.sources[0].table && !scope.sources[0].table->isView;
    const TableInfo* srcTable = simple ? scope.sources[0].table : nullptr;
    if (simple)
        for (const auto& n : lv)
            if (n.isWord("UNION") || n.isWord("JOIN") || n.isWord("EXCEPT") || n.isWord("INTERSECT")) simple = false;
    // A synonym that the catalogue marks as a view failed the test above, yet it can lead to a
    // real table. It gets a second chance under the same remaining conditions.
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
        // Also inside parentheses: AVG of integers is written as (SUM(x) / COUNT(x)).
        const std::function<bool(const Node&)> aggregate = [&](const Node& n) {
            if (n.isKind(Tok::Word))
                return aggregates.contains(n.tok.text.toUpper());
            // An aggregate inside a nested SELECT belongs to that query and does not group the
            // rows of this one.
            if (!n.isParen() || (!n.kids.empty() && n.kids[0].isWord("SELECT")))
                return false;
            return std::any_of(n.kids.begin(), n.kids.end(), aggregate);
        };
        for (size_t i = c.items; i < c.from; ++i)
            if (aggregate(lv[i])) simple = false;
    }
    if (simple) {
        // The changes are made on a copy; st.sql was already emitted from lv.
        Level u = lv;
        const Source& s = scope.sources[0];
        QString base = srcTable->name;
        if (!srcTable->synonymOf.isEmpty()) {
            const TableInfo* b = cat_.find(srcTable->synonymOf);
            // When the synonym's target is not in the catalogue, the step is returned without an
            // updatable form but can still be read.
            if (!b) return st;
            base = b->name;
        }
        const size_t at = c.from + 1;
        const QString qual = s.alias.isEmpty() ? s.name : s.alias;
        if (!srcTable->synonymOf.isEmpty()) {
            u[at] = Node::leaf(Tok::QName, base);
            // The synonym's name becomes the alias of the base table, so columns qualified with it
            // still resolve. With an alias already written, nothing needs adding. The two inserts
            // share a position, so AS ends up before the name.
            if (s.alias.isEmpty()) {
                u.insert(u.begin() + long(at) + 1, Node::leaf(Tok::QName, s.name));
                u.insert(u.begin() + long(at) + 1, Node::word(QStringLiteral("AS")));
            }
        }
        std::vector<Node> add{Node::leaf(Tok::Comma, QStringLiteral(",")), Node::leaf(Tok::QName, qual),
                              Node::leaf(Tok::Dot, QStringLiteral(".")), Node::word(QStringLiteral("rowid")),
                              Node::word(QStringLiteral("AS")), Node::word(QStringLiteral("tsql_rowid"))};
        // The earlier edits were made to the right of c.from, so that index still points at FROM.
        // "SELECT a FROM t" becomes "SELECT a, t.rowid AS tsql_rowid FROM t".
        u.insert(u.begin() + long(c.from), add.begin(), add.end());
        st.updatableTable = base;
        st.updatableSql = lifted ? emitLevel(u, &numbers) : emitLevel(u);
    }
    return st;
}

} // namespace detail

} // namespace platform::db::dialect
