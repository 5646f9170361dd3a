// DDL: the schema files' CREATE TABLE / VIEW / INDEX and ALTER TABLE in SQL
// Server form → SQLite DDL, and the catalogue read back from that DDL.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform::db::dialect {

using namespace lex;

namespace {

// One foreign key reference, for both the column and the table form. In the table form the
// constraint's name is kept in TableCons::name and this name stays empty. Empty cols means the
// source gave no column list.
struct Ref {
    QString name;
    QString table;
    QStringList cols;
    QString tail;   // ON DELETE … / ON UPDATE …
};

// One CHECK of a column: expr holds the nodes inside the parentheses, not yet translated, and name
// is empty when the source gave none.
struct Check {
    QString name;
    Level expr;
};

// One column as parsed, before any translation. The flags say only what was written: that a key or
// an identity implies NOT NULL is worked out later by the code that reads this struct.
struct ColDef {
    QString name;
    QString typeWord;
    Level typeArgs;
    bool hasTypeArgs = false;
    // Set by the T-SQL word IDENTITY alone. In DDL read back from SQLite the identity shows as pk
    // together with autoincrement.
    bool identity = false;
    bool notNull = false;
    bool hasDefault = false;
    Level defaultExpr;
    QString defaultName;
    bool pk = false;
    QString pkName;
    bool unique = false;
    QString uqName;
    bool autoincrement = false;
    std::vector<Ref> refs;
    std::vector<Check> checks;
    bool computed = false;
    Level computedExpr;
    QString collate;
};

// One table-level constraint. The kind decides which fields are filled: cols for keys, UNIQUE and
// FOREIGN KEY, ref for FOREIGN KEY alone, checkExpr for CHECK alone.
struct TableCons {
    Constraint::Kind kind = Constraint::Kind::PrimaryKey;
    QString name;
    QStringList cols;
    Ref ref;
    Level checkExpr;
};

// Keywords are Word tokens as well, so this accepts them too; where a keyword may stand in the
// place of a name, the caller has to rule it out first.
bool isNameNode(const Node& n)
{
    return n.isLeaf() && (n.tok.kind == Tok::Word || n.tok.kind == Tok::QName);
}

// Commas are not name nodes and fall out by themselves, so "a DESC, b" gives a and b. The sort
// order of a key column is lost here.
QStringList nameList(const Level& kids)
{
    QStringList out;
    for (const auto& n : kids)
        if (isNameNode(n) && !n.isWord("ASC") && !n.isWord("DESC"))
            out << n.tok.text;
    return out;
}

// Being noreturn, it can end a branch of a function that returns a value without a dummy return
// after it.
[[noreturn]] void unsupported(const QString& what, const QString& stmt)
{
    throw TsqlError(notSupported(what, stmt));
}

// ON DELETE/UPDATE actions after REFERENCES t (cols).
size_t parseRefTail(const Level& lv, size_t i, size_t e, QString& tail)
{
    // Takes the DELETE and UPDATE clauses in either order and rewrites them in upper case with
    // single spaces: "on delete cascade on update no action" becomes "ON DELETE CASCADE ON UPDATE
    // NO ACTION". The index returned is the first node not consumed.
    while (i + 1 < e && lv[i].isWord("ON") && (lv[i + 1].isWord("DELETE") || lv[i + 1].isWord("UPDATE"))) {
        QString t = QStringLiteral("ON %1").arg(lv[i + 1].tok.text.toUpper());
        i += 2;
        if (i < e && lv[i].isWord("CASCADE")) { t += QLatin1String(" CASCADE"); ++i; }
        else if (i + 1 < e && lv[i].isWord("NO") && lv[i + 1].isWord("ACTION")) { t += QLatin1String(" NO ACTION"); i += 2; }
        else if (i + 1 < e && lv[i].isWord("SET") && (lv[i + 1].isWord("NULL") || lv[i + 1].isWord("DEFAULT"))) {
            t += QLatin1String(" SET ") + lv[i + 1].tok.text.toUpper();
            i += 2;
        }
        tail += (tail.isEmpty() ? QString() : QStringLiteral(" ")) + t;
    }
    // Has no counterpart in SQLite and is dropped. It must be consumed here, because parseColumn
    // knows NOT only when NULL follows and would refuse the statement.
    if (i + 2 < e && lv[i].isWord("NOT") && lv[i + 1].isWord("FOR") && lv[i + 2].isWord("REPLICATION"))
        i += 3;
    return i;
}

// Reads the nodes from b up to e once, left to right, with the attributes in any order. It serves
// two dialects: the T-SQL of the schema files, and the SQLite DDL written from them, which
// parseCreateTable reads back. A word it does not know throws, so that no attribute is lost
// unnoticed.
ColDef parseColumn(const Level& lv, size_t b, size_t e, const QString& stmt)
{
    ColDef c;
    size_t i = b;
    if (i >= e || !isNameNode(lv[i]))
        throw TsqlError(syntaxError(i < e && lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("(")));
    c.name = lv[i++].tok.text;
    // Words that cannot be a type. A computed column of unknown type is written with no type at
    // all, so on reading "x GENERATED ALWAYS AS (…)" back, GENERATED must not be taken for the
    // type name.
    static const QStringList attrWords = {"IDENTITY", "NOT", "NULL", "CONSTRAINT", "DEFAULT", "PRIMARY", "UNIQUE",
                                          "REFERENCES", "CHECK", "COLLATE", "ROWGUIDCOL", "GENERATED", "AS"};
    // The T-SQL form of a computed column: the expression stands where the type would be, so
    // typeWord stays empty.
    if (i < e && lv[i].isWord("AS") && i + 1 < e && lv[i + 1].isParen()) {
        c.computed = true;
        c.computedExpr = lv[i + 1].kids;
        i += 2;
    } else if (i < e && isNameNode(lv[i]) && !attrWords.contains(lv[i].tok.text.toUpper())) {
        c.typeWord = lv[i++].tok.text;
        if (i < e && lv[i].isParen()) {
            c.typeArgs = lv[i].kids;
            c.hasTypeArgs = true;
            ++i;
        }
    }
    // The name given by CONSTRAINT waits here for the constraint that follows, which takes it and
    // clears it. In "CONSTRAINT DF_a DEFAULT (0) UNIQUE" the default gets DF_a and the UNIQUE
    // stays unnamed.
    QString pending;
    while (i < e) {
        const Node& n = lv[i];
        if (n.isWord("IDENTITY")) {
            c.identity = true;
            ++i;
            if (i < e && lv[i].isParen()) {
                // Spaces are removed so that "(1, 1)" and "(1,1)" compare equal. Another seed or
                // step is refused, since SQLite's AUTOINCREMENT starts at 1 and has no setting for
                // either; a bare IDENTITY means the same as (1,1).
                const QString a = emitLevel(lv[i].kids).remove(QLatin1Char(' '));
                if (a != u"1,1")
                    unsupported(QStringLiteral("IDENTITY(%1)").arg(a), stmt);
                ++i;
            }
        } else if (n.isWord("NOT") && i + 1 < e && lv[i + 1].isWord("NULL")) {
            c.notNull = true;
            i += 2;
        } else if (n.isWord("NULL")) {
            // Columns are nullable unless told otherwise, so an explicit NULL leaves nothing to
            // record.
            ++i;
        } else if (n.isWord("CONSTRAINT") && i + 1 < e && isNameNode(lv[i + 1])) {
            pending = lv[i + 1].tok.text;
            i += 2;
        } else if (n.isWord("DEFAULT")) {
            ++i;
            c.hasDefault = true;
            c.defaultName = pending;
            pending.clear();
            // Only the outermost parentheses go here: DEFAULT ((0)) leaves (0) in defaultExpr, and
            // unwrap removes the rest later.
            if (i < e && lv[i].isParen()) {
                c.defaultExpr = lv[i].kids;
                ++i;
            } else if (i + 1 < e && (lv[i].isOp("-") || lv[i].isOp("+")) && lv[i + 1].isKind(Tok::Number)) {
                // The sign and the number are separate tokens, so an unparenthesised -1 needs both
                // nodes kept.
                c.defaultExpr = {lv[i], lv[i + 1]};
                i += 2;
            } else if (i < e) {
                // Exactly one node is taken. A function call must therefore come inside
                // parentheses, or its argument list is left over and refused as an unknown
                // attribute.
                c.defaultExpr = {lv[i]};
                ++i;
            }
        } else if (n.isWord("PRIMARY") && i + 1 < e && lv[i + 1].isWord("KEY")) {
            c.pk = true;
            c.pkName = pending;
            pending.clear();
            i += 2;
            // The clustering and order words are skipped without trace, but AUTOINCREMENT is
            // remembered: it is how parseCreateTable recognises an identity column.
            while (i < e && (lv[i].isWord("CLUSTERED") || lv[i].isWord("NONCLUSTERED") || lv[i].isWord("ASC")
                             || lv[i].isWord("DESC") || lv[i].isWord("AUTOINCREMENT"))) {
                if (lv[i].isWord("AUTOINCREMENT")) c.autoincrement = true;
                ++i;
            }
        } else if (n.isWord("UNIQUE")) {
            c.unique = true;
            c.uqName = pending;
            pending.clear();
            ++i;
            while (i < e && (lv[i].isWord("CLUSTERED") || lv[i].isWord("NONCLUSTERED"))) ++i;
        } else if (n.isWord("REFERENCES") && i + 1 < e && isNameNode(lv[i + 1])) {
            Ref r;
            r.name = pending;
            pending.clear();
            r.table = lv[i + 1].tok.text;
            i += 2;
            // The column list is optional. When it is missing the emitted SQL leaves it out too,
            // and SQLite then refers to the parent's primary key.
            if (i < e && lv[i].isParen()) { r.cols = nameList(lv[i].kids); ++i; }
            i = parseRefTail(lv, i, e, r.tail);
            c.refs.push_back(r);
        } else if (n.isWord("CHECK") && i + 1 < e && lv[i + 1].isParen()) {
            c.checks.push_back({pending, lv[i + 1].kids});
            pending.clear();
            i += 2;
        } else if (n.isWord("COLLATE") && i + 1 < e) {
            // Recorded without judging it, because the DDL written for text columns carries a
            // COLLATE of its own and must be readable again. It is columnDefinition that refuses
            // one coming from the source.
            c.collate = lv[i + 1].tok.text;
            i += 2;
        } else if (n.isWord("ROWGUIDCOL")) {
            ++i;
        } else if (n.isWord("GENERATED") && i + 3 < e && lv[i + 1].isWord("ALWAYS") && lv[i + 2].isWord("AS")
                   && lv[i + 3].isParen()) {
            // The SQLite spelling that columnDefinition writes for a computed column. It fills the
            // same fields as the T-SQL form, so callers need not tell the two apart.
            c.computed = true;
            c.computedExpr = lv[i + 3].kids;
            i += 4;
            if (i < e && (lv[i].isWord("VIRTUAL") || lv[i].isWord("STORED"))) ++i;
        } else {
            unsupported(n.isLeaf() ? n.tok.text : QStringLiteral("(…)"), stmt);
        }
    }
    return c;
}

// Reads one table-level item from b up to e. The range must not be empty, as the first node is
// read without a check; both callers deal with empty items before calling.
TableCons parseTableConstraint(const Level& lv, size_t b, size_t e, const QString& stmt)
{
    TableCons t;
    size_t i = b;
    if (lv[i].isWord("CONSTRAINT") && i + 1 < e) {
        t.name = lv[i + 1].tok.text;
        i += 2;
    }
    // SQLite has no choice of clustering, so these words are accepted and forgotten.
    auto skipCluster = [&] { while (i < e && (lv[i].isWord("CLUSTERED") || lv[i].isWord("NONCLUSTERED"))) ++i; };
    if (i + 1 < e && lv[i].isWord("PRIMARY") && lv[i + 1].isWord("KEY")) {
        t.kind = Constraint::Kind::PrimaryKey;
        i += 2;
        skipCluster();
        // A table-level key has no column of its own to fall back on, so the list in parentheses
        // is compulsory here, unlike in parseColumn.
        if (i >= e || !lv[i].isParen()) throw TsqlError(syntaxError(QStringLiteral("KEY")));
        t.cols = nameList(lv[i].kids);
        ++i;
    } else if (i < e && lv[i].isWord("UNIQUE")) {
        t.kind = Constraint::Kind::Unique;
        ++i;
        skipCluster();
        if (i >= e || !lv[i].isParen()) throw TsqlError(syntaxError(QStringLiteral("UNIQUE")));
        t.cols = nameList(lv[i].kids);
        ++i;
    } else if (i + 1 < e && lv[i].isWord("FOREIGN") && lv[i + 1].isWord("KEY")) {
        t.kind = Constraint::Kind::ForeignKey;
        i += 2;
        if (i >= e || !lv[i].isParen()) throw TsqlError(syntaxError(QStringLiteral("KEY")));
        t.cols = nameList(lv[i].kids);
        ++i;
        if (i + 1 >= e || !lv[i].isWord("REFERENCES") || !isNameNode(lv[i + 1]))
            throw TsqlError(syntaxError(QStringLiteral("REFERENCES")));
        t.ref.table = lv[i + 1].tok.text;
        i += 2;
        if (i < e && lv[i].isParen()) { t.ref.cols = nameList(lv[i].kids); ++i; }
        i = parseRefTail(lv, i, e, t.ref.tail);
    } else if (i + 1 < e && lv[i].isWord("CHECK") && lv[i + 1].isParen()) {
        t.kind = Constraint::Kind::Check;
        t.checkExpr = lv[i + 1].kids;
        i += 2;
    } else {
        unsupported(i < e && lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("CONSTRAINT"), stmt);
    }
    // Everything must have been consumed. Index options or a filegroup written after a key, for
    // instance, end here as unsupported.
    if (i < e)
        unsupported(lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("(…)"), stmt);
    return t;
}

// The first word alone decides between a constraint and a column, and the node at b must exist.
bool isTableConstraintStart(const Level& lv, size_t b)
{
    return lv[b].isWord("CONSTRAINT") || lv[b].isWord("PRIMARY") || lv[b].isWord("UNIQUE") || lv[b].isWord("FOREIGN")
           || lv[b].isWord("CHECK");
}

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const auto& n : names) q << quoteName(n);
    return q.join(QStringLiteral(", "));
}

// Removes redundant parentheses around a default: ((0)) → 0.
Level unwrap(Level l)
{
    // The inner level lives inside l itself, so it is copied to a temporary before the assignment;
    // assigning it directly would destroy the source while it is being read.
    while (l.size() == 1 && l[0].isParen())
        l = Level(l[0].kids);
    return l;
}

// SQLite's type names take numbers only: (max) lengths are declared as text / ntext,
// which read back as the same ADO types.
QString sqliteDeclaredType(const ColumnType& type)
{
    // The declared length of a binary column is not carried into the DDL, whatever it is. In the
    // two lines that follow, a negative length stands for (max).
    if (type.base == BaseType::Binary) return QStringLiteral("BLOB");
    if (type.base == BaseType::VarChar && type.length < 0) return QStringLiteral("text");
    if (type.base == BaseType::NVarChar && type.length < 0) return QStringLiteral("ntext");
    return type.sqlServerName();
}

} // namespace

namespace detail {

// Builds the SQLite text of one column and, side by side, what the catalogue must know of it: the
// type in out and each constraint in cons, under the very name written in the SQL. With forAdd the
// text is meant for ALTER TABLE ADD COLUMN, and what SQLite cannot add that way is refused. Both
// createTable and alterTable come through here.
QString Translator::columnDefinition(const QString& table, const Level& def, Column* out, QList<Constraint>* cons,
                                     bool* identityPk, bool forAdd)
{
    ColDef c = parseColumn(def, 0, def.size(), stmt_);
    out->name = c.name;
    // Text columns get one fixed collation further down, so a column asking for one of its own is
    // refused rather than quietly changed.
    if (!c.collate.isEmpty())
        unsupported(QStringLiteral("COLLATE %1 en una columna").arg(c.collate), stmt_);
    QString sql = quoteName(c.name);
    ColumnType type;
    if (c.computed) {
        Level e = c.computedExpr;
        // In createTable, building_ is the scope of the declared columns, so the expression may
        // name a column that is declared further on.
        processExpr(e, building_);
        // A computed column declares no type, so it is inferred from the expression once that has
        // been translated. If it stays unknown, the column is written without a type, which
        // parseColumn can read back.
        const EType t = typeOf(e, 0, e.size(), nullptr);
        type = t.col;
        out->type = type;
        if (type.base != BaseType::Unknown)
            sql += QLatin1Char(' ') + sqliteDeclaredType(type);
        // VIRTUAL keeps nothing on disk and works the value out on reading. SQLite's ADD COLUMN
        // takes virtual generated columns but not stored ones, and this text serves for both
        // CREATE and ALTER.
        return sql + QStringLiteral(" GENERATED ALWAYS AS (%1) VIRTUAL").arg(emitLevel(e));
    }
    const QString tw = c.typeWord.toLower();
    // Fixed-length types pad their values with blanks, which SQLite's text does not do.
    if (tw == u"char" || tw == u"nchar")
        unsupported(c.typeWord + QLatin1String("(n)"), stmt_);
    // Puts the type back together as text, such as decimal with its precision and scale, since
    // parseTypeName works on text and not on nodes.
    const QString typeText = c.typeWord + (c.hasTypeArgs ? QLatin1Char('(') + emitLevel(c.typeArgs) + QLatin1Char(')') : QString());
    const auto parsed = parseTypeName(typeText);
    if (!parsed)
        unsupported(QStringLiteral("tipo %1").arg(typeText), stmt_);
    type = *parsed;
    type.identity = c.identity;
    // A primary key or an identity is not nullable even when NOT NULL is not written.
    type.nullable = !(c.notNull || c.pk || c.identity);
    // An identity counts as having a default, because an INSERT may leave the column out.
    type.hasDefault = c.hasDefault || c.identity;
    out->type = type;

    if (c.identity) {
        if (forAdd)
            unsupported(QStringLiteral("ALTER TABLE … ADD columna IDENTITY"), stmt_);
        // An unnamed key gets PK_ and the table name, so that the DDL and the catalogue share a
        // name which can be found again.
        const QString pk = c.pk ? (c.pkName.isEmpty() ? QStringLiteral("PK_%1").arg(table) : c.pkName) : QString();
        // Without a declared key the column still becomes SQLite's primary key below, but no
        // constraint is recorded, so the catalogue does not claim a key that the source never
        // declared.
        if (!pk.isEmpty()) {
            cons->push_back({Constraint::Kind::PrimaryKey, pk, {c.name}, {}, {}});
            *identityPk = true;
        }
        // SQLite accepts AUTOINCREMENT only on a column typed exactly INTEGER and declared PRIMARY
        // KEY, so the declared type does not appear in the SQL; out->type keeps it.
        return sql + QStringLiteral(" INTEGER%1 PRIMARY KEY AUTOINCREMENT")
                         .arg(pk.isEmpty() ? QString() : QStringLiteral(" CONSTRAINT %1").arg(quoteName(pk)));
    }
    sql += QLatin1Char(' ') + sqliteDeclaredType(type);
    if (c.notNull)
        sql += QLatin1String(" NOT NULL");
    if (c.hasDefault) {
        Level d = unwrap(c.defaultExpr);
        QString expr;
        // Picks out the constant defaults: a text, a number, or a minus sign with a number.
        // Anything else gives nullopt and is handled as an expression in the else branch.
        if (auto lit = [&]() -> std::optional<Value> {
                if (d.size() == 1 && d[0].isKind(Tok::String)) return Value{d[0].tok.text};
                if (d.size() == 1 && d[0].isKind(Tok::Number)) {
                    // A number that fits in 64 bits stays an integer; one with decimals, or too
                    // large for that, becomes a double: 10 is an integer, 1.5 a double.
                    bool ok = false;
                    const qint64 v = d[0].tok.text.toLongLong(&ok);
                    return ok ? Value{std::int64_t(v)} : Value{d[0].tok.text.toDouble()};
                }
                if (d.size() == 2 && d[0].isOp("-") && d[1].isKind(Tok::Number)) return Value{-d[1].tok.text.toDouble()};
                return std::nullopt;
            }()) {
            Value v;
            // The constant is converted to the column's type before it is written. If it does not
            // convert, the literal is kept as it stands and creating the table does not fail on
            // it.
            try {
                v = coerceToColumn(*lit, type);
            } catch (const TsqlError&) {
                v = *lit;
            }
            // Texts are quoted again because the token holds them bare. A double is written with
            // the fewest digits that read back as the same value, so 0.1 stays 0.1.
            if (std::holds_alternative<QString>(v)) expr = quoteString(std::get<QString>(v));
            else if (auto i = std::get_if<std::int64_t>(&v)) expr = QString::number(*i);
            else if (auto f = std::get_if<double>(&v)) expr = QString::number(*f, 'g', QLocale::FloatingPointShortest);
        } else {
            // SQLite adds a column only with a constant default; rebuilding the table is not done here.
            if (forAdd)
                unsupported(QStringLiteral("ALTER TABLE … ADD con un DEFAULT no constante"), stmt_);
            // Translated with no scope, since a default cannot refer to the columns of a row.
            processExpr(d, nullptr);
            expr = emitLevel(d);
        }
        const QString name = c.defaultName.isEmpty() ? QStringLiteral("DF_%1_%2").arg(table, c.name) : c.defaultName;
        // The parentheses are needed for expressions, as SQLite takes a bare default only when it
        // is a literal. An unnamed default on column Qty of table Orders is called DF_Orders_Qty.
        sql += QStringLiteral(" CONSTRAINT %1 DEFAULT (%2)").arg(quoteName(name), expr);
        cons->push_back({Constraint::Kind::Default, name, {c.name}, {}, {}});
    }
    // With the collation in the declaration, comparisons, UNIQUE and indexes on the column follow
    // it by default. SQLite has to know this collation on each connection that uses the table.
    if (type.isText())
        sql += QLatin1String(" COLLATE TSQL_CI_AS");
    // SQLite does not enforce declared lengths, so a CHECK does it. Because of rtrim, trailing
    // blanks do not count: 'abc' followed by two blanks fits in a varchar(3). A NULL passes, and
    // (max) columns, whose length is negative, get no check.
    if ((type.base == BaseType::VarChar || type.base == BaseType::NVarChar) && type.length >= 0) {
        const QString ck = QStringLiteral("CK_LEN_%1_%2").arg(table, c.name);
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (length(rtrim(%2)) <= %3)").arg(quoteName(ck), quoteName(c.name)).arg(type.length);
        cons->push_back({Constraint::Kind::Check, ck, {c.name}, {}, {}});
    }
    // An identity column has already returned above, so this key is on an ordinary column.
    if (c.pk) {
        const QString n = c.pkName.isEmpty() ? QStringLiteral("PK_%1").arg(table) : c.pkName;
        // SQLite's ADD COLUMN takes neither PRIMARY KEY nor UNIQUE, so both are refused here
        // instead of failing when the step runs.
        if (forAdd) unsupported(QStringLiteral("ALTER TABLE … ADD … PRIMARY KEY"), stmt_);
        sql += QStringLiteral(" CONSTRAINT %1 PRIMARY KEY").arg(quoteName(n));
        cons->push_back({Constraint::Kind::PrimaryKey, n, {c.name}, {}, {}});
    }
    if (c.unique) {
        const QString n = c.uqName.isEmpty() ? QStringLiteral("UQ_%1_%2").arg(table, c.name) : c.uqName;
        if (forAdd) unsupported(QStringLiteral("ALTER TABLE … ADD … UNIQUE"), stmt_);
        sql += QStringLiteral(" CONSTRAINT %1 UNIQUE").arg(quoteName(n));
        cons->push_back({Constraint::Kind::Unique, n, {c.name}, {}, {}});
    }
    for (const auto& r : c.refs) {
        // The default name joins both tables: a column of Orders that refers to Customers gives
        // FK_Orders_Customers.
        const QString n = r.name.isEmpty() ? QStringLiteral("FK_%1_%2").arg(table, r.table) : r.name;
        sql += QStringLiteral(" CONSTRAINT %1 REFERENCES %2%3%4")
                   .arg(quoteName(n), quoteName(r.table),
                        r.cols.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quotedList(r.cols)),
                        r.tail.isEmpty() ? QString() : QLatin1Char(' ') + r.tail);
        cons->push_back({Constraint::Kind::ForeignKey, n, {c.name}, r.table, r.cols});
    }
    for (const auto& ch : c.checks) {
        // The check sees its own column, already typed, and through the parent scope the other
        // columns of a table being created. The scope points to locals of this block, so it must
        // not outlive the processExpr call.
        Scope sc;
        TableInfo self;
        self.name = table;
        self.columns.push_back(*out);
        Source s;
        s.name = table;
        s.table = &self;
        sc.sources.push_back(s);
        sc.parent = building_;
        Level e = ch.expr;
        processExpr(e, &sc);
        const QString n = ch.name.isEmpty() ? QStringLiteral("CK_%1_%2").arg(table, c.name) : ch.name;
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2)").arg(quoteName(n), emitLevel(e));
        cons->push_back({Constraint::Kind::Check, n, {c.name}, {}, {}});
    }
    return sql;
}

// Works in passes, as each needs the result of the one before: split the body into items, find the
// identity, preview the columns, write each column, then the table-level constraints. The
// catalogue is touched only at the very end, so a statement that throws on the way registers no
// table.
Step Translator::createTable(const std::vector<Token>& toks, size_t nameAt)
{
    Level lv = buildTree(toks);
    if (nameAt >= lv.size() || !isNameNode(lv[nameAt]) || nameAt + 1 >= lv.size() || !lv[nameAt + 1].isParen())
        throw TsqlError(syntaxError(nameAt < lv.size() && lv[nameAt].isLeaf() ? lv[nameAt].tok.text : QStringLiteral("TABLE")));
    for (size_t i = nameAt + 2; i < lv.size(); ++i) {
        // ON [PRIMARY] / TEXTIMAGE_ON [PRIMARY]: filegroups mean nothing here
        if ((lv[i].isWord("ON") || lv[i].isWord("TEXTIMAGE_ON")) && i + 1 < lv.size()) { ++i; continue; }
        unsupported(lv[i].isLeaf() ? lv[i].tok.text : QStringLiteral("(…)"), stmt_);
    }
    const QString table = lv[nameAt].tok.text;
    const Level& body = lv[nameAt + 1].kids;
    TableInfo info;
    info.name = table;
    std::vector<TableCons> tcons;
    std::vector<std::pair<size_t, size_t>> colItems;
    // Splits on the commas of this level only. Those inside parentheses, as in decimal(10,2),
    // belong to the child nodes and are not seen here.
    for (auto [b, e] : [&] {
             std::vector<std::pair<size_t, size_t>> v;
             size_t s = 0;
             for (size_t i = 0; i < body.size(); ++i)
                 if (body[i].isKind(Tok::Comma)) { v.emplace_back(s, i); s = i + 1; }
             v.emplace_back(s, body.size());
             return v;
         }()) {
        // A doubled or trailing comma leaves an empty item: the body "a int," splits into the
        // ranges 0 to 2 and 3 to 3, and the second is refused.
        if (b >= e) throw TsqlError(syntaxError(QStringLiteral(",")));
        if (isTableConstraintStart(body, b)) tcons.push_back(parseTableConstraint(body, b, e, stmt_));
        else colItems.emplace_back(b, e);
    }
    // Which column is the identity, and is the declared primary key on it alone?
    QString identityCol;
    // This must be known before any column is written: SQLite allows one primary key per table and
    // the identity takes it, which changes how a key on other columns is written.
    for (auto [b, e] : colItems) {
        const ColDef c = parseColumn(body, b, e, stmt_);
        if (c.identity) {
            if (!identityCol.isEmpty()) unsupported(QStringLiteral("dos columnas IDENTITY"), stmt_);
            identityCol = c.name;
        }
    }
    // The declared columns, typed, so computed columns and checks can refer to any of them.
    TableInfo preview;
    // Holds names and declared types only. A computed column stays untyped, and a type name that
    // is not recognised is passed over here, since columnDefinition raises that error afterwards.
    preview.name = table;
    for (auto [b, e] : colItems) {
        const ColDef c = parseColumn(body, b, e, stmt_);
        Column col;
        col.name = c.name;
        if (!c.computed)
            if (auto t = parseTypeName(c.typeWord + (c.hasTypeArgs ? QLatin1Char('(') + emitLevel(c.typeArgs) + QLatin1Char(')') : QString())))
                col.type = *t;
        preview.columns.push_back(col);
    }
    Scope previewScope;
    Source previewSource;
    previewSource.name = table;
    previewSource.table = &preview;
    previewScope.sources.push_back(previewSource);
    building_ = &previewScope;
    // building_ points to a local scope, so it is cleared on every way out, exceptions included;
    // otherwise it would be left dangling. Being declared after previewScope, the guard runs
    // before that scope is destroyed.
    struct Reset { const Scope*& p; ~Reset() { p = nullptr; } } reset{building_};
    QStringList defs;
    QList<Constraint> cons;
    bool identityPk = false;
    QString pkOnIdentity;
    // Applies only when the table-level key is the identity column and nothing more, as with
    // PRIMARY KEY (Id) over an identity Id. A key of several columns goes the UNIQUE way further
    // down, even if the identity is one of them.
    for (const auto& t : tcons)
        if (t.kind == Constraint::Kind::PrimaryKey && !identityCol.isEmpty() && t.cols.size() == 1
            && t.cols[0].compare(identityCol, Qt::CaseInsensitive) == 0)
            pkOnIdentity = t.name.isEmpty() ? QStringLiteral("PK_%1").arg(table) : t.name;
    for (auto [b, e] : colItems) {
        // A copy of the column's nodes, because the steps below rewrite them and body must stay as
        // it was parsed.
        Level def(body.begin() + long(b), body.begin() + long(e));
        Column col;
        if (!pkOnIdentity.isEmpty()) {
            const ColDef c = parseColumn(def, 0, def.size(), stmt_);
            // If the column already declares the key itself, adding it again would write it twice.
            if (c.identity && !c.pk) {
                // the table-level key names the identity column: declare it on the column
                def.push_back(Node::word(QStringLiteral("CONSTRAINT")));
                def.push_back(Node::leaf(Tok::QName, pkOnIdentity));
                def.push_back(Node::word(QStringLiteral("PRIMARY")));
                def.push_back(Node::word(QStringLiteral("KEY")));
            }
        }
        QString keyAsUnique;
        if (!identityCol.isEmpty()) {
            const ColDef c = parseColumn(def, 0, def.size(), stmt_);
            if (c.pk && !c.identity) {
                // A key declared on another column than the identity: SQLite's key is the identity,
                // the declared one becomes a UNIQUE constraint of the same name (as at table level).
                keyAsUnique = c.pkName.isEmpty() ? QStringLiteral("PK_%1").arg(table) : c.pkName;
                // Rewrites the nodes in place: in a table T with an identity, "Code int PRIMARY
                // KEY" becomes "Code int CONSTRAINT PK_T UNIQUE". A key that had a name keeps it,
                // as its CONSTRAINT already stands in front.
                for (size_t k = 0; k + 1 < def.size(); ++k)
                    if (def[k].isWord("PRIMARY") && def[k + 1].isWord("KEY")) {
                        def[k] = Node::word(QStringLiteral("UNIQUE"));
                        def.erase(def.begin() + long(k) + 1);
                        if (c.pkName.isEmpty()) {
                            def.insert(def.begin() + long(k), Node::leaf(Tok::QName, keyAsUnique));
                            // Both insertions go in at the same position, so the last one ends up
                            // first: the name goes in before the word CONSTRAINT.
                            def.insert(def.begin() + long(k), Node::word(QStringLiteral("CONSTRAINT")));
                        }
                        break;
                    }
                // UNIQUE accepts NULLs and a T-SQL primary key does not, so the change of
                // constraint has to bring NOT NULL with it.
                if (!c.notNull) {
                    def.push_back(Node::word(QStringLiteral("NOT")));
                    def.push_back(Node::word(QStringLiteral("NULL")));
                }
            }
        }
        defs << columnDefinition(table, def, &col, &cons, &identityPk, false);
        if (!keyAsUnique.isEmpty()) {
            col.type.nullable = false;
            // The SQL says UNIQUE, but for the catalogue it is still the table's primary key. It
            // is found by the name that columnDefinition has just recorded.
            for (auto& k : cons)
                if (k.kind == Constraint::Kind::Unique && k.name == keyAsUnique)
                    k.kind = Constraint::Kind::PrimaryKey;
        }
        info.columns.push_back(col);
    }
    // Table-level constraints.
    Scope sc;
    // Table-level checks are resolved against the finished columns, in which computed ones have
    // their inferred type, and not against the preview.
    Source self;
    self.name = table;
    self.table = &info;
    sc.sources.push_back(self);
    // Counts the unnamed checks only, so the first of them in table T is CK_T_1 even if named ones
    // come before it.
    int ckNo = 0;
    for (const auto& t : tcons) {
        // Covers the table's own columns in keys, UNIQUE and foreign keys. The columns named on
        // the referenced side are not looked up.
        for (const auto& col : t.cols)
            if (info.columnIndex(col) < 0)
                throw TsqlError(unknownColumn(col));
        switch (t.kind) {
        case Constraint::Kind::PrimaryKey: {
            const QString n = t.name.isEmpty() ? QStringLiteral("PK_%1").arg(table) : t.name;
            // The column text already carries this key and its constraint is recorded, so writing
            // it again would give the table two primary keys.
            if (!pkOnIdentity.isEmpty())
                break;   // declared on the identity column
            for (const auto& col : t.cols) {
                const int ix = info.columnIndex(col);
                info.columns[ix].type.nullable = false;
            }
            // The identity holds SQLite's only primary key, so the declared one is written as
            // UNIQUE while the catalogue goes on calling it PrimaryKey.
            const bool asUnique = !identityCol.isEmpty();
            defs << QStringLiteral("CONSTRAINT %1 %2 (%3)").arg(quoteName(n), asUnique ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY"), quotedList(t.cols));
            cons.push_back({Constraint::Kind::PrimaryKey, n, t.cols, {}, {}});
            break;
        }
        case Constraint::Kind::Unique: {
            const QString n = t.name.isEmpty() ? QStringLiteral("UQ_%1_%2").arg(table, t.cols.join(QLatin1Char('_'))) : t.name;
            defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(quoteName(n), quotedList(t.cols));
            cons.push_back({Constraint::Kind::Unique, n, t.cols, {}, {}});
            break;
        }
        case Constraint::Kind::ForeignKey: {
            const QString n = t.name.isEmpty() ? QStringLiteral("FK_%1_%2").arg(table, t.ref.table) : t.name;
            defs << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3%4%5")
                        .arg(quoteName(n), quotedList(t.cols), quoteName(t.ref.table),
                             t.ref.cols.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quotedList(t.ref.cols)),
                             t.ref.tail.isEmpty() ? QString() : QLatin1Char(' ') + t.ref.tail);
            cons.push_back({Constraint::Kind::ForeignKey, n, t.cols, t.ref.table, t.ref.cols});
            break;
        }
        case Constraint::Kind::Check: {
            const QString n = t.name.isEmpty() ? QStringLiteral("CK_%1_%2").arg(table).arg(++ckNo) : t.name;
            Level e = t.checkExpr;
            processExpr(e, &sc);
            defs << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(quoteName(n), emitLevel(e));
            cons.push_back({Constraint::Kind::Check, n, {}, {}, {}});
            break;
        }
        // parseTableConstraint does not produce this kind; the case is there to keep the switch
        // complete.
        case Constraint::Kind::Default:
            break;
        }
    }
    info.constraints = cons;
    Step st;
    st.isDdl = true;
    st.table = table;
    st.sql = QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(quoteName(table), defs.join(QStringLiteral(",\n  ")));
    // From here on, later statements handled by this translator can find the table, as createIndex
    // and alterTable require.
    cat_.add(info);
    return st;
}

// Stores the translated query as a SQLite view and takes the view's columns from the query's own
// output. The length check at the top guarantees the two tokens after the name, which are read
// below without further tests.
Step Translator::createView(const std::vector<Token>& toks, size_t nameAt, const QString& source)
{
    if (nameAt + 2 >= toks.size() || !(toks[nameAt].kind == Tok::Word || toks[nameAt].kind == Tok::QName))
        throw TsqlError(syntaxError(QStringLiteral("VIEW")));
    const QString name = toks[nameAt].text;
    size_t asAt = nameAt + 1;
    if (toks[asAt].kind == Tok::LParen)
        unsupported(QStringLiteral("CREATE VIEW con lista de columnas"), source);
    if (!toks[asAt].isWord("AS") || !toks[asAt + 1].isWord("SELECT"))
        throw TsqlError(syntaxError(toks[asAt].text));
    Level q = buildTree(std::vector<Token>(toks.begin() + long(asAt) + 1, toks.end()));
    Scope firstScope;
    // Translates q in place and returns its output columns, so it must run before q is written out
    // below.
    const auto cols = processQuery(q, nullptr, false, &firstScope);
    // Comments between AS and SELECT (the "ours" marker) are kept in the stored text.
    const qsizetype base = toks.front().pos;
    const qsizetype from = toks[asAt].pos + toks[asAt].len - base;
    const qsizetype to = toks[asAt + 1].pos - base;
    const QString between = source.mid(from, to - from).trimmed();
    Step st;
    st.isDdl = true;
    st.table = name;
    st.columns = cols;
    st.columnsComplete = true;
    st.sql = QStringLiteral("CREATE VIEW %1 AS %2%3").arg(quoteName(name), between.isEmpty() ? QString() : between + QLatin1Char(' '), emitLevel(q));
    TableInfo info;
    info.name = name;
    info.isView = true;
    for (const auto& c : cols) info.columns.push_back({c.name, c.type});
    // A view named SS_… whose whole body is SELECT * FROM one name is taken as a synonym of that
    // name. The exact token count rules out a WHERE, an alias or a join. synonymBase recognises
    // the same shape in the stored text.
    if (name.startsWith(QLatin1String("SS_"), Qt::CaseInsensitive) && toks.size() == asAt + 5 && toks[asAt + 2].isOp("*")
        && toks[asAt + 3].isWord("FROM"))
        info.synonymOf = toks[asAt + 4].text;
    cat_.add(info);
    return st;
}

// Needs the table in the catalogue, but adds nothing to it: the index exists only in the SQL of
// the step.
Step Translator::createIndex(const std::vector<Token>& toks)
{
    size_t i = 1;
    bool unique = false;
    while (i < toks.size() && (toks[i].isWord("UNIQUE") || toks[i].isWord("CLUSTERED") || toks[i].isWord("NONCLUSTERED"))) {
        if (toks[i].isWord("UNIQUE")) unique = true;
        ++i;
    }
    // INDEX, name, ON and table must all be there, since the name and the table are read by
    // position just below.
    if (i + 3 >= toks.size() || !toks[i].isWord("INDEX") || !toks[i + 2].isWord("ON"))
        throw TsqlError(syntaxError(i < toks.size() ? toks[i].text : QStringLiteral("INDEX")));
    const QString name = toks[i + 1].text;
    const QString table = toks[i + 3].text;
    if (!cat_.find(table))
        throw TsqlError(unknownObject(table));
    Level rest = buildTree(std::vector<Token>(toks.begin() + long(i) + 4, toks.end()));
    if (rest.empty() || !rest[0].isParen())
        throw TsqlError(syntaxError(table));
    QStringList cols;
    for (auto [b, e] : [&] {
             std::vector<std::pair<size_t, size_t>> v;
             const Level& k = rest[0].kids;
             size_t s = 0;
             for (size_t j = 0; j < k.size(); ++j)
                 if (k[j].isKind(Tok::Comma)) { v.emplace_back(s, j); s = j + 1; }
             v.emplace_back(s, k.size());
             return v;
         }()) {
        const Level& k = rest[0].kids;
        if (b >= e || !isNameNode(k[b])) throw TsqlError(syntaxError(QStringLiteral(",")));
        QString c = quoteName(k[b].tok.text);
        // A column may be followed by its order and nothing else; a third node, or a second one
        // that is neither ASC nor DESC, is a syntax error.
        if (e == b + 2 && (k[b + 1].isWord("ASC") || k[b + 1].isWord("DESC"))) c += QLatin1Char(' ') + k[b + 1].tok.text.toUpper();
        else if (e != b + 1) throw TsqlError(syntaxError(k[b + 1].isLeaf() ? k[b + 1].tok.text : QStringLiteral("(")));
        cols << c;
    }
    // A filtered index keeps only the rows its condition names: terms of one column
    // against a text or a number, or IS [NOT] NULL, joined by AND (what SQL Server's
    // filtered indexes and SQLite's partial indexes both take).
    QStringList filtro;
    // Reads one term starting at j. On success it adds the SQL to filtro and moves j past the
    // term; on failure it leaves both untouched, so the caller can report the node where reading
    // stopped.
    const auto terminoFiltro = [&](size_t& j) {
        if (j >= rest.size() || !isNameNode(rest[j]))
            return false;
        const QString col = quoteName(rest[j].tok.text);
        if (j + 2 < rest.size() && rest[j + 1].isWord("IS")) {
            if (rest[j + 2].isWord("NULL")) { filtro << col + QStringLiteral(" IS NULL"); j += 3; return true; }
            if (j + 3 < rest.size() && rest[j + 2].isWord("NOT") && rest[j + 3].isWord("NULL")) {
                filtro << col + QStringLiteral(" IS NOT NULL");
                j += 4;
                return true;
            }
            return false;
        }
        // Both sides of a comparison are single nodes: a column, an operator, one literal. A value
        // in parentheses or a signed number does not qualify.
        if (j + 2 >= rest.size() || !rest[j + 1].isLeaf() || rest[j + 1].tok.kind != Tok::Op || !rest[j + 2].isLeaf())
            return false;
        const QString op = rest[j + 1].tok.text;
        if (op != u"=" && op != u"<>" && op != u"!=" && op != u"<" && op != u">" && op != u"<=" && op != u">=")
            return false;
        const Token& v = rest[j + 2].tok;
        QString valor;
        // A text compared as the statements compare it (with the collation written
        // out), so that a statement naming the same condition matches the index's.
        QString izquierda = col;
        if (v.kind == Tok::String) {
            // The token holds the text without its quotes, so inner ones are doubled again:
            // O'Brien becomes 'O''Brien'.
            valor = u'\'' + QString(v.text).replace(u'\'', QStringLiteral("''")) + u'\'';
            izquierda += QLatin1String(" COLLATE TSQL_CI_AS");
        }
        else if (v.kind == Tok::Number)
            valor = v.text;
        else
            return false;
        filtro << izquierda + u' ' + op + u' ' + valor;
        j += 3;
        return true;
    };
    // Node 0 is the column list, already read. WITH (…) and ON … are storage options and are
    // skipped together with their argument; anything unknown is refused.
    for (size_t j = 1; j < rest.size(); ++j) {
        if (rest[j].isWord("WITH") && j + 1 < rest.size() && rest[j + 1].isParen()) { ++j; continue; }
        if (rest[j].isWord("ON") && j + 1 < rest.size()) { ++j; continue; }
        // The test on filtro lets through a single WHERE; a second one falls to the refusal below.
        if (rest[j].isWord("WHERE") && filtro.isEmpty()) {
            size_t k = j + 1;
            while (terminoFiltro(k)) {
                if (k < rest.size() && rest[k].isWord("AND")) { ++k; continue; }
                break;
            }
            // After the last term only the end, WITH or ON may follow. "a = 1 OR b = 2" stops at
            // OR and is refused, because keeping just the first term would index other rows than
            // those asked for.
            if (filtro.isEmpty() || (k < rest.size() && !rest[k].isWord("WITH") && !rest[k].isWord("ON")))
                unsupported(k < rest.size() && rest[k].isLeaf() ? rest[k].tok.text : QStringLiteral("WHERE"), stmt_);
            // The loop's own increment then lands on k: with WHERE at 1 and a term of three nodes,
            // k is 5, j becomes 4 and the next turn starts at 5.
            j = k - 1;
            continue;
        }
        unsupported(rest[j].isLeaf() ? rest[j].tok.text : QStringLiteral("(…)"), stmt_);
    }
    Step st;
    st.isDdl = true;
    st.table = table;
    st.sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(name), quoteName(table), cols.join(QStringLiteral(", ")));
    if (!filtro.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + filtro.join(QStringLiteral(" AND "));
    return st;
}

// Handles two forms, dropping one constraint and adding one column. The length test at the top is
// what allows reading the tokens up to index 4 below.
Step Translator::alterTable(const std::vector<Token>& toks)
{
    if (toks.size() < 5 || !toks[1].isWord("TABLE"))
        throw TsqlError(syntaxError(toks.size() > 1 ? toks[1].text : QStringLiteral("ALTER")));
    const QString name = toks[2].text;
    const TableInfo* t = cat_.find(name);
    if (!t)
        throw TsqlError(unknownObject(name));
    Step st;
    st.isDdl = true;
    st.table = t->name;
    if (toks[3].isWord("DROP") && toks[4].isWord("CONSTRAINT")) {
        if (toks.size() != 6)
            throw TsqlError(syntaxError(toks.back().text));
        // No SQL is written for this step: it carries only the kind, the table and the
        // constraint's name, and whoever runs it has to do the work. The catalogue is not changed
        // here either.
        st.kind = StepKind::DropConstraint;
        st.constraint = toks[5].text;
        return st;
    }
    if (!toks[3].isWord("ADD"))
        unsupported(QStringLiteral("ALTER TABLE … %1").arg(toks[3].text.toUpper()), stmt_);
    if (toks[4].isWord("CONSTRAINT") || toks[4].isWord("PRIMARY") || toks[4].isWord("FOREIGN")
        || toks[4].isWord("UNIQUE") || toks[4].isWord("CHECK"))
        unsupported(QStringLiteral("ALTER TABLE … ADD CONSTRAINT"), stmt_);
    // What follows ADD has the same form as a column inside CREATE TABLE, so the same code can
    // translate it.
    Level def = buildTree(std::vector<Token>(toks.begin() + 4, toks.end()));
    // Only commas of the outer level mean several columns; the one in decimal(10,2) is inside a
    // child node.
    for (const auto& n : def)
        if (n.isKind(Tok::Comma))
            unsupported(QStringLiteral("ALTER TABLE … ADD de varias columnas"), stmt_);
    Column col;
    QList<Constraint> cons;
    bool idPk = false;
    const QString sql = columnDefinition(t->name, def, &col, &cons, &idPk, true);
    // The column's name is known only after it has been parsed. Nothing has been added to the
    // catalogue yet, so throwing here leaves the table as it was.
    if (t->column(col.name))
        throw TsqlError(makeError(2705, QStringLiteral("Los nombres de columna de cada tabla deben ser únicos. El nombre de "
                                                       "columna '%1' de la tabla '%2' se especificó más de una vez.")
                                            .arg(col.name, t->name)));
    st.kind = StepKind::AddColumn;
    st.sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(t->name), sql);
    // SQLite refuses to add a NOT NULL column without a default, so the flag marks the step for
    // whoever runs it.
    st.notNullWithoutDefault = !col.type.nullable && !col.type.hasDefault;
    // Works on a copy and hands it over complete, so the entry that t points to is not edited
    // piece by piece. t is not used after the add.
    TableInfo updated = *t;
    updated.columns.push_back(col);
    updated.constraints.append(cons);
    cat_.add(updated);
    return st;
}

// Sends one DDL statement to the method for its kind. Whatever is neither CREATE nor ALTER is
// treated as a DROP, so the caller must pass nothing but these three, and at least one token must
// remain after prepass.
Step Translator::ddlStep(const std::vector<Token>& raw, const QString& source)
{
    const std::vector<Token> toks = prepass(raw, true);
    const QString w = toks[0].text.toUpper();
    const QString o = toks.size() > 1 ? toks[1].text.toUpper() : QString();
    if (w == u"CREATE") {
        if (o == u"TABLE") return createTable(toks, 2);
        if (o == u"VIEW") return createView(toks, 2, source);
        if (o == u"INDEX" || o == u"UNIQUE" || o == u"CLUSTERED" || o == u"NONCLUSTERED") return createIndex(toks);
        unsupported(QStringLiteral("CREATE %1").arg(o), source);
    }
    if (w == u"ALTER") {
        if (o == u"TABLE") return alterTable(toks);
        unsupported(QStringLiteral("ALTER %1").arg(o), source);
    }
    // DROP TABLE / VIEW / INDEX name
    if ((o == u"TABLE" || o == u"VIEW") && toks.size() == 3) {
        if (!cat_.find(toks[2].text))
            throw TsqlError(makeError(3701, QStringLiteral("No se puede quitar %1 '%2' porque no existe o no tiene permiso.")
                                                .arg(o == u"TABLE" ? QStringLiteral("la tabla") : QStringLiteral("la vista"), toks[2].text)));
        Step st;
        st.isDdl = true;
        st.table = toks[2].text;
        st.sql = QStringLiteral("DROP %1 %2").arg(o, quoteName(toks[2].text));
        // Later statements of the batch must no longer find the object, and the same name can then
        // be created anew.
        cat_.drop(toks[2].text);
        return st;
    }
    // Reached by DROP INDEX, by DROP … IF EXISTS and by a DROP of several names, as only the form
    // with exactly three tokens is translated above.
    unsupported(QStringLiteral("DROP %1").arg(o), source);
}

// Translates a whole text of DDL into steps, in order. It is all or nothing: the first error
// empties the steps and is returned in the batch instead of being thrown.
Batch Translator::schemaBatch(const QString& ddl)
{
    Batch b;
    try {
        const auto segs = splitBatch(ddl, tokenize(ddl));
        size_t i = 0;
        while (i < segs.size()) {
            const auto& f = segs[i].tokens.front();
            if (f.isWord("SET")) {
                // Kept as the current statement so that an error raised while checking the SET can
                // quote it.
                stmt_ = segs[i].source;
                const Step s = setStep(prepass(segs[i].tokens, true));
                // The SET goes through setStep only so that one it rejects raises its error; it
                // adds no step to a schema batch.
                Q_UNUSED(s);
                ++i;
                continue;
            }
            // next receives the index and moves it forward itself, which is why there is no
            // increment here as there is for SET.
            b.steps.push_back(next(segs, i));
        }
    } catch (const TsqlError& e) {
        b.steps.clear();
        b.error = e.error();
    }
    return b;
}

} // namespace detail

Batch translateSchemaBatch(const QString& ddl, const Catalogue& catalogue)
{
    detail::Translator t(catalogue);
    return t.schemaBatch(ddl);
}

// Cuts a file into batches at the lines holding GO, which is a separator for client tools and not
// a statement, so it must not reach the tokenizer.
QStringList splitSchemaFile(const QString& fileText)
{
    QStringList out;
    QString cur;
    // The line must hold nothing else: "  go  " separates, while "GO 5" stays as part of the text.
    static const QRegularExpression go(QStringLiteral(R"(^\s*GO\s*$)"), QRegularExpression::CaseInsensitiveOption);
    const auto lines = fileText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Files with Windows line ends give the same batches as the others, and each line gets a
        // plain newline back below.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (go.match(line).hasMatch()) {
            // Two GO in a row, or one at the top of the file, produce no empty batch.
            if (!cur.trimmed().isEmpty()) out << cur;
            cur.clear();
            continue;
        }
        cur += line + QLatin1Char('\n');
    }
    // The last batch needs no GO after it.
    if (!cur.trimmed().isEmpty()) out << cur;
    return out;
}

// Rebuilds a table's catalogue entry from its SQLite CREATE text, so the names, types and keys
// given by createTable come back from the database itself. Text it cannot read gives nullopt
// instead of an error.
std::optional<TableInfo> parseCreateTable(const QString& sqliteCreateText)
{
    try {
        const auto toks = tokenize(sqliteCreateText);
        if (toks.size() < 4 || !toks[0].isWord("CREATE") || !toks[1].isWord("TABLE"))
            return std::nullopt;
        const Level lv = buildTree(toks);
        // Expects the parentheses straight after a plain table name, which is how createTable
        // writes it; a qualified name or IF NOT EXISTS gives nullopt.
        if (lv.size() < 4 || !lv[3].isParen())
            return std::nullopt;
        TableInfo info;
        info.name = lv[2].tok.text;
        const Level& body = lv[3].kids;
        std::vector<std::pair<size_t, size_t>> items;
        size_t s = 0;
        for (size_t i = 0; i < body.size(); ++i)
            if (body[i].isKind(Tok::Comma)) { items.emplace_back(s, i); s = i + 1; }
        items.emplace_back(s, body.size());
        for (auto [b, e] : items) {
            // Empty items are passed over here, whereas createTable refuses them.
            if (b >= e) continue;
            if (isTableConstraintStart(body, b)) {
                const TableCons t = parseTableConstraint(body, b, e, sqliteCreateText);
                Constraint c{t.kind, t.name, t.cols, t.ref.table, t.ref.cols};
                info.constraints.push_back(c);
                // Finds only the columns read so far, which is enough because createTable writes
                // the constraints after all the columns.
                if (t.kind == Constraint::Kind::PrimaryKey)
                    for (const auto& col : t.cols)
                        if (int ix = info.columnIndex(col); ix >= 0) info.columns[ix].type.nullable = false;
                continue;
            }
            const ColDef c = parseColumn(body, b, e, sqliteCreateText);
            Column col;
            col.name = c.name;
            if (!c.typeWord.isEmpty()) {
                const QString tt = c.typeWord + (c.hasTypeArgs ? QLatin1Char('(') + emitLevel(c.typeArgs) + QLatin1Char(')') : QString());
                if (auto t = parseTypeName(tt)) col.type = *t;
            }
            // AUTOINCREMENT is written for identity columns only, so together with the key it is
            // the sign of one.
            col.type.identity = c.pk && c.autoincrement;
            col.type.nullable = !(c.notNull || c.pk);
            col.type.hasDefault = c.hasDefault || col.type.identity;
            if (c.hasDefault)
                info.constraints.push_back({Constraint::Kind::Default, c.defaultName, {c.name}, {}, {}});
            // The length checks that columnDefinition adds come back here too, as they were
            // recorded when the table was created.
            for (const auto& ch : c.checks)
                info.constraints.push_back({Constraint::Kind::Check, ch.name, {c.name}, {}, {}});
            if (c.pk)
                info.constraints.push_back({Constraint::Kind::PrimaryKey, c.pkName, {c.name}, {}, {}});
            if (c.unique)
                info.constraints.push_back({Constraint::Kind::Unique, c.uqName, {c.name}, {}, {}});
            for (const auto& r : c.refs)
                info.constraints.push_back({Constraint::Kind::ForeignKey, r.name, {c.name}, r.table, r.cols});
            info.columns.push_back(col);
        }
        // With an identity column, the declared key was written as a UNIQUE constraint named PK_…
        if (info.identityIndex() >= 0)
            for (auto& c : info.constraints)
                if (c.kind == Constraint::Kind::Unique && c.name.startsWith(QLatin1String("PK"), Qt::CaseInsensitive))
                    c.kind = Constraint::Kind::PrimaryKey;
        return info;
    } catch (const TsqlError&) {
        // A tokenizing or syntax error counts as text that cannot be read, the same result as a
        // statement that is not a CREATE TABLE.
        return std::nullopt;
    }
}

// Returns the table behind a synonym view, or an empty string when the text is not one.
QString synonymBase(const QString& createViewText)
{
    try {
        auto toks = tokenize(createViewText);
        std::vector<Token> t;
        for (size_t i = 0; i < toks.size(); ++i) {
            // Drops each "dbo." so that the tests below can go by position: "CREATE VIEW dbo.SS_x
            // AS SELECT * FROM dbo.T" comes down to eight tokens with T as the last.
            if ((toks[i].kind == Tok::Word || toks[i].kind == Tok::QName) && toks[i].text.compare(u"dbo", Qt::CaseInsensitive) == 0
                && i + 1 < toks.size() && toks[i + 1].kind == Tok::Dot) { ++i; continue; }
            t.push_back(toks[i]);
        }
        if (t.size() == 7 && t[0].isWord("CREATE") && t[1].isWord("VIEW") && t[2].text.startsWith(QLatin1String("SS_"), Qt::CaseInsensitive)
            && t[3].isWord("AS") && t[4].isWord("SELECT") && t[5].isOp("*") && t[6].isWord("FROM"))
            return {};
        // Exactly eight tokens, so a view with a WHERE, an alias or a join is an ordinary view
        // even if its name starts with SS_.
        if (t.size() == 8 && t[0].isWord("CREATE") && t[1].isWord("VIEW") && t[2].text.startsWith(QLatin1String("SS_"), Qt::CaseInsensitive)
            && t[3].isWord("AS") && t[4].isWord("SELECT") && t[5].isOp("*") && t[6].isWord("FROM")
            && (t[7].kind == Tok::Word || t[7].kind == Tok::QName))
            return t[7].text;
    } catch (const TsqlError&) {
    }
    // Also reached when the text could not be tokenized, so callers see the same empty result as
    // for an ordinary view.
    return {};
}

} // namespace platform::db::dialect
