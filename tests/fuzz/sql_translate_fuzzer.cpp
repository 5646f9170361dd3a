// The statement translator on any text, against the shop's catalogue, through both of
// the provider's paths:
//  - plain translate(), and translateParameterised(), which lifts literals into
//    parameters; the two must agree on whether the text compiles and on which
//    statements raise;
//  - the statement cache (sqlite_provider.cpp: shapeOf, statementsOf,
//    StatementTranslations::keep/reuse, bindLiterals). The statements of a translated
//    text are kept by shape; a later text made of known statements is served from them.
//    For texts made from the input (its lifted literals changed to other values of the
//    same class, its statements repeated or in reverse order), what the cache serves,
//    with the values bound, must be what a fresh translation gives;
//  - the provider's entries to that cache: StatementTranslations::translate(), and
//    recognise(), which serves a text written as statements seen before without scanning
//    it, as shared translations whose parameters count from each statement's first slot.
//    What either serves, bound as the provider binds it, must be a fresh translation.

#include "fuzz_support.h"

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <memory>
#include <vector>

// The shop-like tables the dialect's own tests use, besides the shop's schema.
#include "../platform/db/dialect/catalogue_fake.h"

namespace d = platform::db::dialect;
namespace lex = platform::db::dialect::lex;

namespace {

// The shop's schema files and the dialect tests' tables, applied batch by batch as the
// schema applier does; a batch that fails (a table both define) is left out.
class Catalogue : public d::Catalogue {
public:
    Catalogue()
    {
        const QString root = QStringLiteral(PDV_SOURCE_DIR "/schema");
        QStringList files;
        for (const QString& dir : {root, root + QStringLiteral("/demo")})
            for (const QString& f : QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
                files << dir + QLatin1Char('/') + f;
        for (const QString& path : files) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                apply(QString::fromUtf8(f.readAll()));
        }
        apply(dialect_test::fixtureSchema());
    }
    const d::TableInfo* find(QStringView name) const override
    {
        const auto it = byName_.constFind(name.toString().toCaseFolded());
        return it == byName_.constEnd() ? nullptr : tables_[size_t(*it)].get();
    }

private:
    void add(d::TableInfo t)
    {
        const QString key = t.name.toCaseFolded();
        if (byName_.contains(key))
            return;
        byName_.insert(key, int(tables_.size()));
        tables_.push_back(std::make_unique<d::TableInfo>(std::move(t)));
    }
    void apply(const QString& file)
    {
        for (const QString& batch : d::splitSchemaFile(file)) {
            const d::Batch b = d::translateSchemaBatch(batch, *this);
            for (const auto& st : b.steps) {
                if (st.sql.startsWith(QLatin1String("CREATE TABLE"))) {
                    if (auto t = d::parseCreateTable(st.sql))
                        add(*t);
                } else if (st.sql.startsWith(QLatin1String("CREATE VIEW"))) {
                    d::TableInfo v;
                    v.name = st.table;
                    v.isView = true;
                    v.synonymOf = d::synonymBase(batch.trimmed());
                    for (const auto& c : st.columns)
                        v.columns.push_back({c.name, c.type});
                    add(v);
                }
            }
        }
    }
    std::vector<std::unique_ptr<d::TableInfo>> tables_;
    QHash<QString, int> byName_;
};

const Catalogue& catalogue()
{
    static const Catalogue* c = new Catalogue;
    return *c;
}

QString valueText(const d::Value& v)
{
    if (d::isNull(v))
        return QStringLiteral("NULL");
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QStringLiteral("int:%1").arg(*i);
    if (const auto* x = std::get_if<double>(&v))
        return QStringLiteral("real:%1").arg(*x, 0, 'g', 17);
    return QStringLiteral("text:'") + std::get<QString>(v) + u'\'';
}

QString typeText(const d::ColumnType& t)
{
    return QStringLiteral("%1(%2,%3,%4)%5%6").arg(int(t.base)).arg(t.length).arg(t.precision).arg(t.scale)
        .arg(t.identity ? QStringLiteral("I") : QString(), t.nullable ? QStringLiteral("N") : QString());
}

// The error a step raises when it is reached: its own (RaiseError), or that of the first
// of its lifted literals whose conversion failed (how the provider runs a cached step).
std::optional<d::Error> raisedBy(const d::Step& s, const d::Bindings* b)
{
    if (s.kind == d::StepKind::RaiseError)
        return s.error;
    if (b && s.kind == d::StepKind::Sql)
        for (const auto& p : s.params)
            if (size_t(p.slot) < b->errors.size() && b->errors[size_t(p.slot)])
                return b->errors[size_t(p.slot)];
    return std::nullopt;
}

// The SQL as SQLite runs it, with each parameter's bound value written in its place,
// read back as tokens: numbers by type and value, strings by value. A value bound or
// written as a literal then reads the same ("1.50" and 1.5 alike, 1 and 1.0 not).
QString effectiveSql(const d::Step& s, const d::Bindings* b)
{
    QHash<int, QString> literals;
    if (b) {
        for (const auto& p : s.params) {
            if (p.number <= 0 || size_t(p.slot) >= b->values.size())
                continue;
            const d::BoundValue& v = b->values[size_t(p.slot)];
            QString lit;
            if (v.utf8At >= 0)   // bound from the UTF-8 copy, as the provider binds it
                lit = lex::quoteString(QString::fromUtf8(b->utf8.mid(v.utf8At, v.utf8Size)));
            else if (v.sqliteReal)
                lit = std::get<QString>(v.value);
            else if (const auto* t = std::get_if<QString>(&v.value))
                lit = lex::quoteString(*t);
            else
                lit = d::detail::literalTextOf(v.value);
            literals.insert(p.number, QLatin1Char(' ') + lit + QLatin1Char(' '));
        }
    }
    // Outside literals and names only, as SQLite reads the text.
    QString sql;
    const QString& in = s.sql;
    for (qsizetype i = 0; i < in.size();) {
        const QChar c = in[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = in.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? in.size() : close + 1;
            sql += QStringView(in).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'?') {
            qsizetype j = i + 1;
            while (j < in.size() && in[j].isDigit())
                ++j;
            const int n = QStringView(in).mid(i + 1, j - i - 1).toInt();
            if (literals.contains(n)) {
                sql += literals.value(n);
                i = j;
                continue;
            }
        }
        sql += c;
        ++i;
    }
    std::vector<lex::Token> toks;
    try {
        toks = lex::tokenize(sql);
    } catch (const d::TsqlError&) {
        return QStringLiteral("untokenizable: ") + sql;
    }
    QString out;
    for (const auto& t : toks) {
        if (t.kind == lex::Tok::String) {
            out += QStringLiteral(" S'") + t.text + QLatin1Char('\'');
        } else if (t.kind == lex::Tok::Number) {
            bool integer = !t.text.contains(QLatin1Char('.')) && !t.text.contains(QLatin1Char('e'))
                           && !t.text.contains(QLatin1Char('E'));
            qint64 i = integer ? t.text.toLongLong(&integer) : 0;
            out += integer ? QStringLiteral(" I%1").arg(i)
                           : QStringLiteral(" R%1").arg(lex::numberValue(t.text), 0, 'g', 17);
        } else {
            out += QLatin1Char(' ') + t.text;
        }
    }
    return out;
}

// Everything the provider reads of a step, with the values bound to its parameters.
// Joined rather than formatted with arg(): the texts may hold "%1" themselves.
QString render(const d::Step& s, const d::Bindings* b)
{
    const auto n = [](auto v) { return QString::number(v); };
    if (const auto e = raisedBy(s, b))
        return QStringList{QStringLiteral("RAISE"), n(e->native), e->sqlState, e->description, s.source}.join(u" | ");
    QStringList out = {QStringLiteral("tokens ") + n(s.firstToken) + u'-' + n(s.endToken),
                       QStringLiteral("kind ") + n(int(s.kind)),
                       effectiveSql(s, b),
                       QStringLiteral("source ") + s.source,
                       QStringLiteral("rows ") + n(s.returnsRows) + QStringLiteral(" ddl ") + n(s.isDdl)
                           + QStringLiteral(" complete ") + n(s.columnsComplete),
                       QStringLiteral("table ") + s.table + QStringLiteral(" constraint ") + s.constraint
                           + QStringLiteral(" nn ") + n(s.notNullWithoutDefault),
                       QStringLiteral("upd ") + s.updatableTable + u' ' + s.updatableSql,
                       QStringLiteral("proc ") + s.procName};
    for (const auto& c : s.columns)
        out << QStringLiteral("col ") + c.name + u' ' + typeText(c.type);
    for (const auto& a : s.procArgs)
        out << QStringLiteral("arg ") + valueText(a);
    for (const auto& br : s.branches)
        out << QStringLiteral("\n  branch: ") + render(br, b);
    return out.join(u" | ");
}

QString render(const d::Batch& batch, const d::Bindings* b)
{
    if (!batch.ok())
        return QStringLiteral("ERROR ") + QString::number(batch.error->native) + u' ' + batch.error->description;
    QString out;
    for (const auto& s : batch.steps)
        out += render(s, b) + QLatin1Char('\n');
    return out;
}

// Which steps raise, and with what; and the kinds of the others.
QString outline(const std::vector<d::Step>& steps)
{
    QString out;
    for (const auto& s : steps) {
        if (s.kind == d::StepKind::RaiseError)
            out += QStringLiteral("raise%1 ").arg(s.error.native);
        else
            out += QStringLiteral("k%1[%2] ").arg(int(s.kind)).arg(outline(s.branches));
    }
    return out;
}

// Other values for a lifted literal, of its class (so the shape stays the same).
const QStringList& valuesOfClass(char16_t cls)
{
    static const QStringList strings = {
        QStringLiteral("''"), QStringLiteral("'x'"), QStringLiteral("'15/03/2026'"), QStringLiteral("'03/03/26 14:05'"),
        QStringLiteral("'2026-03-15 14:05:09.123'"), QStringLiteral("'20270101'"), QStringLiteral("'31/02/2026'"),
        QStringLiteral("'29/02/2024'"), QStringLiteral("' 12 '"), QStringLiteral("'-1.5'"), QStringLiteral("'1,5'"),
        QStringLiteral("'d''a'"), QStringLiteral("'99999999999999999999'"), QStringLiteral("'1e400'"),
        QStringLiteral("'0.00005'"), QStringLiteral("'   '"), QStringLiteral("'True'"), QStringLiteral("'ñÑ ü'"),
        QStringLiteral("'12:30'"), QStringLiteral("'1'"), QStringLiteral("'-0'"), QStringLiteral("'$1'"),
        QStringLiteral("'922337203685477.5808'"), QStringLiteral("'-922337203685477.5809'"),
        QStringLiteral("'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'"), QStringLiteral("'1.23456'"), QStringLiteral("'x1'"),
    };
    static const QStringList national = [] {
        QStringList n;
        for (const auto& s : strings)
            n << QLatin1Char('N') + s;
        return n;
    }();
    static const QStringList ints = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("255"), QStringLiteral("256"),
        QStringLiteral("32768"), QStringLiteral("2147483648"), QStringLiteral("999999999999999999"),
        QStringLiteral("00"), QStringLiteral("922337203685477"), QStringLiteral("922337203685478"),
        QStringLiteral("9223372036854775807"), QStringLiteral("2024"),
    };
    static const QStringList decimals = {
        QStringLiteral("1.5"), QStringLiteral(".5"), QStringLiteral("5."), QStringLiteral("0.00005"),
        QStringLiteral("0.00015"), QStringLiteral("1.23456"), QStringLiteral("123456789012.34567"),
        QStringLiteral("922337203685477.5808"), QStringLiteral("99999999999999999999.9"), QStringLiteral("0.1"),
        QStringLiteral("350.5"), QStringLiteral("1.0"),
    };
    static const QStringList exponents = {
        QStringLiteral("1e5"), QStringLiteral("2E-3"), QStringLiteral("1e308"), QStringLiteral("1e309"),
        QStringLiteral("1e-400"), QStringLiteral("9E18"), QStringLiteral("1E2"), QStringLiteral("5e-5"),
    };
    static const QStringList huge = {
        QStringLiteral("99999999999999999999"), QStringLiteral("9223372036854775808"),
        QStringLiteral("18446744073709551616"),
    };
    switch (cls) {
    case u'S': return strings;
    case u'N': return national;
    case u'I': return ints;
    case u'D': return decimals;
    case u'E': return exponents;
    default: return huge;
    }
}

void liftedSlots(const std::vector<d::Step>& steps, std::vector<char>& lifted)
{
    for (const auto& st : steps) {
        for (const auto& p : st.params)
            if (size_t(p.slot) < lifted.size())
                lifted[size_t(p.slot)] = 1;
        liftedSlots(st.branches, lifted);
    }
}

// Characters that run on into a word or a number when nothing stands between them.
bool joins(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'@' || c == u'#' || c == u'$';
}

// The text with each lifted literal replaced by another value of its class. A literal
// that touches a name (".1" in "N2.1") is kept apart from it by a blank: written straight
// in, "1.0" would run on into the name ("N21.0") and make another text, not a sibling.
QString sibling(const QString& text, const d::Shape& shape, const std::vector<char>& lifted, size_t seed)
{
    QString out;
    qsizetype at = 0;
    for (size_t k = 0; k < shape.literals.size(); ++k) {
        if (!lifted[k])
            continue;
        const auto& l = shape.literals[k];
        const QStringList& pool = valuesOfClass(l.cls);
        out += QStringView(text).mid(at, l.pos - at);
        const QString& value = pool[qsizetype((seed + k * 7919) % size_t(pool.size()))];
        if (l.pos > 0 && joins(text[l.pos - 1]) && joins(value.front()))
            out += QLatin1Char(' ');
        out += value;
        at = l.pos + l.len;
        if (at < text.size() && joins(text[at]) && joins(value.back()))
            out += QLatin1Char(' ');
    }
    out += QStringView(text).mid(at);
    return out;
}

// The batch's statements in the reverse order, one per line: the next voucher's batch is
// made of the statements of the last one, in another number and order.
QString reversed(const QString& text, const d::Shape& shape, const std::vector<d::ShapeStatement>& statements)
{
    QStringList parts;
    const auto n = shape.tokenPos.size();
    for (const auto& st : statements) {
        const qsizetype b = shape.tokenPos[size_t(st.firstToken)];
        const qsizetype e = size_t(st.endToken) < n ? shape.tokenPos[size_t(st.endToken)] : text.size();
        parts.prepend(text.mid(b, e - b));
    }
    return parts.join(QLatin1Char('\r'));
}

// A text served from the statements kept, against a fresh translation of it: what
// reuse() gives must be what translateParameterised() gives, values bound alike.
void checkReuse(const d::StatementTranslations& cache, const QString& from, const QString& text)
{
    d::Shape shape;
    std::vector<d::ShapeStatement> statements;
    if (!d::shapeOf(text, shape) || !d::statementsOf(shape, statements))
        return;
    d::Batch warm;
    if (!cache.reuse(text, shape, statements, warm))
        return;
    const d::Bindings warmBound = d::bindLiterals(warm, text, shape);
    const d::Batch cold = d::translateParameterised(text, catalogue());
    const d::Bindings coldBound = cold.ok() ? d::bindLiterals(cold, text, shape) : d::Bindings{};
    const QString w = render(warm, &warmBound);
    const QString c = render(cold, &coldBound);
    FUZZ_CHECK(w == c, QStringLiteral("kept from: ") + from + QStringLiteral("\nreused for: ") + text
                           + QStringLiteral("\n--- reused:\n") + w + QStringLiteral("--- fresh:\n") + c);
}

// A text through the provider's own entry, StatementTranslations::translate(): recognised
// in its text from the statements of texts seen before (without tokenizing it), served
// from known statements, or translated. Whatever the path, the steps with the values bound
// from the shape it hands back must be what a fresh translation gives.
void checkServed(d::StatementTranslations& cache, const QString& from, const QString& text)
{
    d::Batch served;
    d::Shape servedShape;
    const auto result = cache.translate(text, catalogue(), served, servedShape);
    const d::Batch cold = d::translateParameterised(text, catalogue());
    if (result == d::StatementTranslations::Result::NotParameterised) {
        // Only a text that does not split comes back untranslated; translate() says why.
        FUZZ_CHECK(!cold.ok(), QStringLiteral("not parameterised, yet it translates: ") + text);
        return;
    }
    const d::Bindings servedBound = d::bindLiterals(served, text, servedShape);
    d::Shape coldShape;
    d::Bindings coldBound;
    if (cold.ok() && d::shapeOf(text, coldShape))
        coldBound = d::bindLiterals(cold, text, coldShape);
    static const char* const paths[] = {"recognised", "reused", "translated", "not parameterised"};
    const QString w = render(served, &servedBound);
    const QString c = render(cold, &coldBound);
    FUZZ_CHECK(w == c, QStringLiteral("kept from: ") + from + QStringLiteral("\n") + QLatin1String(paths[int(result)])
                           + QStringLiteral(": ") + text + QStringLiteral("\n--- served:\n") + w
                           + QStringLiteral("--- fresh:\n") + c);
}

// A text recognised from the statements of texts seen before, as the provider runs it: each
// statement's shared translation, its parameters counted from the statement's first slot,
// bound from the recognised batch's values. That, and the step it stands for (stepOf), must
// be a fresh translation of the text.
void checkRecognised(d::StatementTranslations& cache, const QString& from, const QString& text)
{
    d::RecognisedBatch recognised;
    d::Shape shape;
    if (!cache.recognise(text, recognised, shape))
        return;
    const d::Bindings bound = d::bindLiterals(recognised, text, shape);
    d::Batch served;
    QString shared;
    for (const auto& s : recognised.statements) {
        FUZZ_CHECK(s.step, text);
        d::Step step = d::stepOf(s, text);
        d::Step run = *s.step;
        for (auto& p : run.params)
            p.slot += s.firstSlot;
        shared += render(run, &bound).section(QStringLiteral(" | "), 1, 2) + QLatin1Char('\n');
        served.steps.push_back(std::move(step));
    }
    const d::Batch cold = d::translateParameterised(text, catalogue());
    d::Shape coldShape;
    d::Bindings coldBound;
    if (cold.ok() && d::shapeOf(text, coldShape))
        coldBound = d::bindLiterals(cold, text, coldShape);
    QString fresh;
    for (const auto& st : cold.steps)
        fresh += render(st, &coldBound).section(QStringLiteral(" | "), 1, 2) + QLatin1Char('\n');
    const QString w = render(served, &bound);
    const QString c = render(cold, &coldBound);
    FUZZ_CHECK(w == c && shared == fresh,
               QStringLiteral("kept from: ") + from + QStringLiteral("\nrecognised: ") + text + QStringLiteral("\n--- served:\n")
                   + w + QStringLiteral("--- as run:\n") + shared + QStringLiteral("--- fresh:\n") + c);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    // The schema translator reads the same texts in its own way (DDL, demo rows).
    for (const QString& batch : d::splitSchemaFile(text))
        d::translateSchemaBatch(batch, catalogue());

    const d::Batch plain = d::translate(text, catalogue());
    const d::Batch lifted = d::translateParameterised(text, catalogue());

    // Lifting literals changes how values reach SQLite, never whether the text compiles
    // or which statement raises.
    FUZZ_CHECK(plain.ok() == lifted.ok(), text + QStringLiteral("\n--- plain:\n") + render(plain, nullptr)
                                              + QStringLiteral("--- lifted:\n") + render(lifted, nullptr));
    if (!plain.ok()) {
        FUZZ_CHECK(plain.error->native == lifted.error->native && plain.error->description == lifted.error->description,
                   text + QStringLiteral("\n") + render(plain, nullptr) + render(lifted, nullptr));
        return 0;
    }
    FUZZ_CHECK(outline(plain.steps) == outline(lifted.steps),
               text + QStringLiteral("\n--- plain:\n") + render(plain, nullptr) + QStringLiteral("--- lifted:\n")
                   + render(lifted, nullptr));

    // A text that translates has a shape and one statement of it per step.
    d::Shape shape;
    std::vector<d::ShapeStatement> statements;
    FUZZ_CHECK(d::shapeOf(text, shape) && d::statementsOf(shape, statements), text);
    FUZZ_CHECK(statements.size() == lifted.steps.size(), text + QStringLiteral("\n") + render(lifted, nullptr));

    d::StatementTranslations cache;
    cache.keep(lifted, text, shape, statements);
    if (cache.size() == 0)
        return 0;
    checkReuse(cache, text, text);
    std::vector<char> lifts(shape.literals.size(), 0);
    liftedSlots(lifted.steps, lifts);
    const size_t seed = size_t(qHash(text));
    for (size_t k = 0; k < 3; ++k) {
        const QString other = sibling(text, shape, lifts, seed + k);
        d::Shape otherShape;
        FUZZ_CHECK(d::shapeOf(other, otherShape) && otherShape.key == shape.key, text + QStringLiteral("\n  ->\n") + other);
        checkReuse(cache, text, other);
        if (k == 0)
            checkReuse(cache, text, text + QLatin1Char('\r') + other);
        if (k == 1)
            checkReuse(cache, text, reversed(other, otherShape, statements));
    }

    // The same texts through the provider's entry: the second time a text comes, and for
    // texts written as its statements with other values, in another number or order, the
    // translation is recognised or reused instead of made.
    d::StatementTranslations entry;
    checkServed(entry, text, text);
    checkRecognised(entry, text, text);
    checkServed(entry, text, text);
    for (size_t k = 0; k < 3; ++k) {
        const QString other = sibling(text, shape, lifts, seed + 31 * (k + 1));
        checkRecognised(entry, text, other);
        checkServed(entry, text, other);
        checkRecognised(entry, text, other + QLatin1Char('\r') + text);
        checkServed(entry, text, other + QLatin1Char('\r') + text);
        d::Shape otherShape;
        if (k == 2 && d::shapeOf(other, otherShape))
            checkServed(entry, text, reversed(other, otherShape, statements));
    }
    return 0;
}
