/*
 * Turns a report definition and its rows into pages of placed texts. A run builds one SELECT,
 * reads the rows, lets Producer turn sections, groups and sub-reports into a flat list of blocks,
 * and then stacks those blocks on pages between page header and footer. Reads go through a
 * recorder, so the result carries a snapshot with its statements and their rows. Rendering a
 * snapshot drives the same layout from that log, which works only while the statements are asked
 * for in the same order and with the same text.
 */
#include "platform/report/engine.h"

#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <optional>

namespace platform::report {

namespace {

// Stands for the page number while blocks are made, as their page is not known until layOut stacks
// them; layOut then replaces it. The control characters keep it from matching ordinary text.
const QString PageToken = QStringLiteral("\x01page\x01");

QString columnExpression(const FieldDef& f)
{
    if (!f.sql.isEmpty())
        return f.sql;
    // "VENTAS.TOTAL" has its dot at 6, giving the table "VENTAS" and the field "TOTAL". This
    // relies on the check in parseDefinition that a plain field name has a dot.
    const int dot = f.name.indexOf(u'.');
    return FieldRef{f.name.left(dot), f.name.mid(dot + 1)}.quoted();
}

QString formatValue(const platform::Variant& v, const QString& format)
{
    // Null and empty print as nothing under whatever format, not as 0.
    if (v.isNullOrEmpty())
        return {};
    const auto& lp = platform::LocaleProfile::current();
    const auto round = platform::LocaleProfile::Rounding::HalfAwayFromZero;
    if (format == QLatin1String("money"))
        return lp.formatAmount(v.toCurrency(), 2, true, round);
    // The digits after the seven characters of "number:" are the decimals, so "number:3" prints
    // three.
    if (format.startsWith(QLatin1String("number:")))
        return lp.formatAmount(v.toCurrency(), format.mid(7).toInt(), true, round);
    if (format == QLatin1String("int"))
        return lp.formatAmount(v.toCurrency(), 0, false, round);
    if (format == QLatin1String("upper"))
        return v.toText().toUpper();
    // A date is written this way even without a format, while a "date" format on a value that is
    // not a date prints its plain text.
    if (format == QLatin1String("date") || v.isDate()) {
        if (v.isDate())
            return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toText();
    }
    if (v.type() == platform::VarType::Currency)
        return lp.formatAmount(v.toCurrency(), 2, true, round);
    return v.toText();
}

struct Formulas {
    std::vector<std::pair<QString, QString>> values;
    QString value(const QString& name) const
    {
        // Searched from the end, because run puts the caller's values after the definition's
        // defaults. An unknown name gives an empty text.
        for (auto it = values.rbegin(); it != values.rend(); ++it) {
            if (it->first.compare(name, Qt::CaseInsensitive) == 0)
                return it->second;
        }
        return {};
    }
};

// How wide a text prints in a font, and how far apart its lines are, in mm:
// measured on the font at a pixel size, which does not depend on a screen's
// resolution, and scaled to its points. Without a GUI application there are no
// fonts to measure, and an average glyph of a little over half the size is taken.
struct Medida {
    // A point is 1/72 inch, so a 9 point font has an em of 9 * 25.4 / 72 = 3.175 mm, the factor
    // that turns em widths into mm.
    explicit Medida(const FontSpec& letra) : puntosAMm(letra.size * 25.4 / 72.0)
    {
        // Also taken when there is no application object at all. A text of 10 characters at 9
        // points then counts as 10 * 0.55 * 3.175 = 17.46 mm.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return;
        QFont f(letra.family);
        f.setPixelSize(kPixeles);
        f.setBold(letra.bold);
        f.setItalic(letra.italic);
        metricas.emplace(f);
    }
    double ancho(const QString& t) const
    {
        if (!metricas)
            return double(t.size()) * 0.55 * puntosAMm;
        return metricas->horizontalAdvance(t) / kPixeles * puntosAMm;
    }
    double linea() const { return (metricas ? metricas->lineSpacing() / kPixeles : 1.2) * puntosAMm * 1.03; }

    static constexpr int kPixeles = 100;
    double puntosAMm;
    std::optional<QFontMetricsF> metricas;
};

// The lines of a text broken between words to fit `ancho` mm: each line of the
// text on its own, a word wider than the box alone on its line (cut only where
// it must be, never a word that fits).
QStringList partePorPalabras(const QString& texto, double ancho, const Medida& medida)
{
    QStringList lineas;
    QString unida = texto;
    // The pair is replaced first; otherwise a CR LF would count as two line ends and leave a blank
    // line between.
    unida.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    for (const QString& parrafo : unida.split(u'\n')) {
        QString actual;
        for (const QString& palabra : parrafo.split(u' ', Qt::SkipEmptyParts)) {
            const QString probada = actual.isEmpty() ? palabra : actual + u' ' + palabra;
            // The first word of a line is accepted whatever its width, so an empty line is never
            // put out before a long word.
            if (actual.isEmpty() || medida.ancho(probada) <= ancho) {
                actual = probada;
                continue;
            }
            lineas << actual;
            actual = palabra;
        }
        // A single word wider than the box is cut where the box ends.
        while (medida.ancho(actual) > ancho && actual.size() > 1) {
            // At least one character is taken on each pass, so the loop ends even when the box is
            // narrower than a single glyph.
            qsizetype n = actual.size() - 1;
            while (n > 1 && medida.ancho(actual.left(n)) > ancho)
                --n;
            lineas << actual.left(n);
            actual = actual.mid(n);
        }
        // A blank paragraph reaches this point with an empty text and keeps its line, so the
        // result has at least one entry.
        lineas << actual;
    }
    return lineas;
}

// A block of the flow: one section instance, items relative to its top.
struct Block {
    double height = 0;
    std::vector<Placed> items;
};

// Walks rows in order and emits sections as blocks with positions relative to their own top;
// paging comes later. It keeps references to what it is given, so the source, the loader, the
// names and the formulas must outlive it. Calls nest for sub-reports, with `depth` counting the
// levels.
class Producer {
public:
    Producer(DataSource& data, const std::function<Definition(const QString&)>& loadSub, const QStringList& subreports,
             const Formulas& formulas)
        : data_(data), loadSub_(loadSub), subreports_(subreports), formulas_(formulas) {}

    // The blocks of a report over its rows. Page header and footer are the pager's.
    void produce(const Definition& def, const Rows& rows, std::vector<Block>& out, int depth)
    {
        // Row -1 means there is no current row: fields then expand to nothing and conditions fail,
        // yet the report header and footer still print. The range covers all rows, so a sum here
        // is the report's total.
        emitSection(def, def.reportHeader, rows, 0, rows.values.size(), rows.values.empty() ? -1 : 0, out, depth);
        const std::size_t g = def.groups.size();
        std::vector<int> groupCol(g);
        // Used below as an index without a check, which holds because parseDefinition refuses a
        // group on a field it does not know.
        for (std::size_t i = 0; i < g; ++i)
            groupCol[i] = def.fieldIndex(def.groups[i].field);
        std::vector<std::size_t> groupStart(g, 0);
        const std::size_t n = rows.values.size();
        for (std::size_t r = 0; r < n; ++r) {
            // The outermost level whose value changed opens new groups from there inwards.
            std::size_t changed = g;
            for (std::size_t i = 0; i < g; ++i) {
                // An outer change reopens the inner groups even if their own values stay equal:
                // with groups city and shop, going from A/1 to B/1 gives changed = 0 and starts
                // both anew.
                if (r == 0 || !same(rows.values[r][groupCol[i]], rows.values[r - 1][groupCol[i]])) {
                    changed = i;
                    break;
                }
            }
            if (r > 0) {
                // Footers close from the innermost level outwards and print with the previous row,
                // the last one of the group they end. This must come before groupStart is
                // overwritten below, as it marks where the footer's sum begins.
                for (std::size_t i = g; i-- > changed;)
                    emitSection(def, def.groups[i].footer, rows, groupStart[i], r, int(r - 1), out, depth);
            }
            for (std::size_t i = changed; i < g; ++i) {
                groupStart[i] = r;
                emitSection(def, def.groups[i].header, rows, r, n, int(r), out, depth);
            }
            emitSection(def, def.detail, rows, r, r + 1, int(r), out, depth);
        }
        if (n > 0) {
            // No later row will close the groups still open at the end, so they are closed here,
            // ahead of the report footer.
            for (std::size_t i = g; i-- > 0;)
                emitSection(def, def.groups[i].footer, rows, groupStart[i], n, int(n - 1), out, depth);
        }
        emitSection(def, def.reportFooter, rows, 0, n, n ? int(n - 1) : -1, out, depth);
    }

private:
    static bool same(const platform::Variant& a, const platform::Variant& b)
    {
        // Null and empty count as the same value, so rows without a value stay in one group and
        // differ from any row that has one.
        if (a.isNullOrEmpty() || b.isNullOrEmpty())
            return a.isNullOrEmpty() == b.isNullOrEmpty();
        return a.toText() == b.toText();
    }

    // Whether the row's field holds something worth printing: not empty, not
    // blank, not a number 0 (a rate or an amount the voucher does not use).
    static bool holdsValue(const Definition& def, const QString& field, const Rows& rows, int row)
    {
        const int col = def.fieldIndex(field);
        // Without a row or a known column there is nothing to print, so the item that depends on
        // it is left out.
        if (col < 0 || row < 0)
            return false;
        const platform::Variant& v = rows.values[std::size_t(row)][std::size_t(col)];
        if (v.isNullOrEmpty())
            return false;
        if (v.isNumber())
            return v.toCurrency() != platform::Currency();
        return !v.toText().trimmed().isEmpty();
    }

    // A band that only left-out items occupied closes up: what lies below it
    // moves up and the section shrinks, so a total block without a second VAT
    // rate shows no gap where the rate would be.
    static void closeEmptyBands(Block& b, std::vector<std::pair<double, double>> hidden)
    {
        // Sorted by top so that comparing with the last accepted band is enough to detect an
        // overlap; two items hidden side by side in the same band become one entry.
        std::sort(hidden.begin(), hidden.end());
        hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
        std::vector<std::pair<double, double>> empty;
        for (const auto& [top, bottom] : hidden) {
            bool used = false;
            // An item that merely touches the band's edge does not occupy it; one that overlaps it
            // at all keeps it open.
            for (const Placed& p : b.items)
                used = used || (p.box.top() < bottom && p.box.bottom() > top);
            // Bands that overlap each other close up once.
            if (!used && (empty.empty() || top >= empty.back().second))
                empty.emplace_back(top, bottom);
        }
        // Taken from the bottom up, because shifting items would make the bounds of the bands
        // below out of date. With bands 10-14 and 14-18, an item at 18 moves to 14 and then to 10;
        // from the top down it would stop at 14.
        for (auto band = empty.rbegin(); band != empty.rend(); ++band) {
            const double h = band->second - band->first;
            for (Placed& p : b.items)
                if (p.box.top() >= band->second)
                    p.box.translate(0, -h);
            b.height -= h;
        }
    }

    QString expand(const Definition& def, const QString& text, const Rows& rows, int row, const QString& format) const
    {
        QString out;
        int i = 0;
        while (i < text.size()) {
            const int open = text.indexOf(u'{', i);
            if (open < 0) {
                out += text.mid(i);
                break;
            }
            const int close = text.indexOf(u'}', open);
            // An opening brace without its closing one is ordinary text, kept to the end.
            if (close < 0) {
                out += text.mid(i);
                break;
            }
            // In "N {T.F}!" the braces are at 2 and 6: "N " is copied, the key is "T.F", and the
            // scan goes on at 7. Inserted values go only to `out`, so braces inside them are not
            // expanded again.
            out += text.mid(i, open - i);
            const QString key = text.mid(open + 1, close - open - 1).trimmed();
            if (key.startsWith(u'@')) {
                out += formulas_.value(key.mid(1));
            } else if (key.compare(QLatin1String("#page"), Qt::CaseInsensitive) == 0) {
                out += PageToken;
            } else {
                const int col = def.fieldIndex(key);
                // A name the report does not read leaves no text and raises nothing.
                if (col >= 0 && row >= 0)
                    out += formatValue(rows.values[std::size_t(row)][std::size_t(col)], format);
            }
            i = close + 1;
        }
        return out;
    }

    void emitSection(const Definition& def, const Section& s, const Rows& rows, std::size_t from, std::size_t to,
                     int row, std::vector<Block>& out, int depth)
    {
        if (!s.present())
            return;
        Block b;
        b.height = s.height;
        // Sub-report blocks are collected here and put out behind the section's own block,
        // whatever the position of their items in it.
        std::vector<Block> after;
        // The bands (top, bottom) of the items a condition leaves out.
        std::vector<std::pair<double, double>> hidden;
        for (const Item& it : s.items) {
            if (!it.when.isEmpty() && !holdsValue(def, it.when, rows, row)) {
                hidden.emplace_back(it.box.top(), it.box.bottom());
                continue;
            }
            Placed p;
            p.box = it.box;
            p.font = it.font;
            p.align = it.align;
            switch (it.kind) {
            case Item::Kind::Text:
                p.text = expand(def, it.text, rows, row, it.format);
                if (it.wrap && !p.text.isEmpty()) {
                    // The lines below the first take a line's height each, the
                    // first keeping its place in the box beside the other items.
                    const Medida medida(it.font);
                    // A little short of the box: a printer's font may be a hair
                    // wider than the one measured here.
                    const QStringList lineas = partePorPalabras(p.text, it.box.width() * 0.97, medida);
                    p.text = lineas.join(u'\n');
                    // Only the lines beyond the first add height: a 4 mm box with three lines of
                    // 3.92 mm becomes 11.85 mm high. The section grows only if that passes its own
                    // bottom.
                    p.box.setHeight(it.box.height() + double(lineas.size() - 1) * medida.linea());
                    b.height = std::max(b.height, p.box.bottom());
                }
                break;
            case Item::Kind::Barcode:
                p.text = expand(def, it.text, rows, row, it.format);
                p.barcode = true;
                break;
            case Item::Kind::Sum: {
                const int col = def.fieldIndex(it.field);
                platform::Currency total;
                if (col >= 0) {
                    // The range is the caller's choice: the whole report for its header and
                    // footer, the closed group for a group footer, one row for a detail. Empty
                    // values are skipped.
                    for (std::size_t r = from; r < to; ++r) {
                        const auto& v = rows.values[r][std::size_t(col)];
                        if (!v.isNullOrEmpty())
                            total = total + v.toCurrency();
                    }
                }
                p.text = formatValue(platform::Variant(total), it.format.isEmpty() ? QStringLiteral("money") : it.format);
                break;
            }
            case Item::Kind::Subreport:
                subreport(def, it, rows, row, after, depth);
                // Goes on with the next item, so that nothing is placed in this block for a
                // sub-report.
                continue;
            }
            b.items.push_back(std::move(p));
        }
        // Runs once the items are placed, since a wrapped text may have grown into a band and then
        // keeps it open.
        closeEmptyBands(b, hidden);
        out.push_back(std::move(b));
        for (Block& a : after)
            out.push_back(std::move(a));
    }

    void subreport(const Definition& def, const Item& it, const Rows& rows, int row, std::vector<Block>& out, int depth)
    {
        bool asked = false;
        for (const QString& s : subreports_)
            asked = asked || s.trimmed().compare(it.subreport, Qt::CaseInsensitive) == 0;
        // A sub-report the request does not name is skipped before its definition is loaded or any
        // query runs.
        if (!asked)
            return;
        // The main report is depth 0, so sub-reports may go three levels down. The limit also
        // stops a definition that includes itself, which would otherwise recurse without end.
        if (depth >= 3)
            throw platform::VbError(platform::vberr::InvalidProperty,
                                    QStringLiteral("Los subinformes se anidan demasiado (%1).").arg(it.subreport));
        const Definition sub = loadSub_(it.subreport);
        // Built with no selection and no sort, so it has no parameters yet and uses the
        // definition's own order.
        SqlCondition q = buildQuery(sub, {}, {});
        // Each link compares a field of the sub-report with this report's value in the current row.
        QString where;
        std::vector<platform::Variant> values;
        for (const auto& [subField, mainField] : it.links) {
            // Parsed against the sub-report's tables, because the name becomes part of the SQL
            // text; the value compared with it travels as a parameter.
            const FieldRef f = SelectionFormula::parseField(subField, sub.tables);
            const int col = def.fieldIndex(mainField);
            if (col < 0)
                throw platform::VbError(platform::vberr::InvalidProperty,
                                        QStringLiteral("El subinforme %1 se vincula con el campo %2, que el informe no lee.")
                                            .arg(it.subreport, mainField));
            const platform::Variant v = row >= 0 ? rows.values[std::size_t(row)][std::size_t(col)] : platform::Variant::null();
            if (!where.isEmpty())
                where += QStringLiteral(" AND ");
            // In SQL "= NULL" matches no row, so an empty link value needs its own test and adds
            // no parameter. The values must stay in step with the question marks.
            if (v.isNullOrEmpty()) {
                where += f.quoted() + QStringLiteral(" IS NULL");
            } else {
                where += f.quoted() + QStringLiteral(" = ?");
                values.push_back(v);
            }
        }
        if (!where.isEmpty()) {
            // The sub-report's own query has no condition, so the link's goes before its ORDER BY.
            const int orderAt = q.sql.indexOf(QLatin1String(" ORDER BY "));
            const QString head = orderAt < 0 ? q.sql : q.sql.left(orderAt);
            const QString tail = orderAt < 0 ? QString() : q.sql.mid(orderAt);
            q.sql = head + QStringLiteral(" WHERE ") + where + tail;
            q.values = values;
        }
        // This query finishes before produce can ask for deeper ones, so a parent's statement
        // comes before its children's in the recorded log.
        const Rows subRows = data_.query(q.sql, q.values);
        produce(sub, subRows, out, depth + 1);
    }

    DataSource& data_;
    const std::function<Definition(const QString&)>& loadSub_;
    const QStringList& subreports_;
    const Formulas& formulas_;
};

QSizeF paperMm(const QPageSize& size, QPageLayout::Orientation o)
{
    QSizeF s = size.size(QPageSize::Millimeter);
    // Landscape swaps the sides: A4 goes from 210 x 297 to 297 x 210 mm.
    if (o == QPageLayout::Landscape)
        s.transpose();
    return s;
}

// A value as the snapshot keeps it for replay: its kind with a text that gives
// the same value back (amounts to the ten-thousandth, dates to the second).
QJsonValue typedJson(const platform::Variant& v)
{
    // Null and empty are both stored as null and come back as null.
    if (v.isNullOrEmpty())
        return QJsonValue::Null;
    if (v.isString())
        return v.toText();
    QJsonObject o;
    // The enumerator's number is written to the snapshot, so renumbering VarType would make stored
    // snapshots read back as other kinds.
    o.insert(QStringLiteral("t"), int(v.type()));
    switch (v.type()) {
    case platform::VarType::Currency:
        // Written as text because a JSON number read as a double is exact for whole numbers only
        // up to 2^53.
        o.insert(QStringLiteral("v"), QString::number(v.toCurrency().raw()));
        break;
    case platform::VarType::Date:
        o.insert(QStringLiteral("v"), v.toDateTime().toString(Qt::ISODateWithMs));
        break;
    case platform::VarType::Boolean:
        o.insert(QStringLiteral("v"), v.toBool());
        break;
    case platform::VarType::Double:
    case platform::VarType::Single:
        o.insert(QStringLiteral("v"), v.toDouble());
        break;
    default:   // whole numbers and decimals: their exact text
        o.insert(QStringLiteral("v"), v.toString());
        break;
    }
    return o;
}

platform::Variant variantFromTypedJson(const QJsonValue& j)
{
    if (j.isNull() || j.isUndefined())
        return platform::Variant::null();
    // A bare string can only be a text value; the other kinds are wrapped in an object with their
    // type.
    if (j.isString())
        return platform::Variant(j.toString());
    const QJsonObject o = j.toObject();
    const auto t = platform::VarType(o.value(QLatin1String("t")).toInt());
    const QJsonValue v = o.value(QLatin1String("v"));
    switch (t) {
    case platform::VarType::Currency:
        return platform::Variant(platform::Currency::fromRaw(v.toString().toLongLong()));
    case platform::VarType::Date:
        return platform::Variant(QDateTime::fromString(v.toString(), Qt::ISODateWithMs));
    case platform::VarType::Boolean:
        return platform::Variant(v.toBool());
    case platform::VarType::Double:
    case platform::VarType::Single:
        return platform::Variant(v.toDouble());
    case platform::VarType::Decimal: {
        // The decimal's own text: an optional sign, digits and at most one point.
        QString text = v.toString();
        const bool negative = text.startsWith(u'-');
        if (negative)
            text.remove(0, 1);
        const qsizetype point = text.indexOf(u'.');
        // The exponent is minus the number of digits after the point: "12.50" has its point at 2
        // and length 5, giving -2 with the digits "1250".
        const std::int64_t exponent = point < 0 ? 0 : -std::int64_t(text.size() - point - 1);
        text.remove(u'.');
        return platform::Variant(platform::Decimal::fromScientific(negative, text, exponent));
    }
    default:
        // Whole numbers come back as 64-bit integers whatever their width was.
        return platform::Variant(std::int64_t(v.toString().toLongLong()));
    }
}

QJsonValue toJson(const platform::Variant& v)
{
    // This plain form is for the snapshot's "rows" list and drops the type; typedJson is the form
    // that replay reads.
    if (v.isNullOrEmpty())
        return QJsonValue::Null;
    if (v.isBool())
        return v.toBool();
    if (v.isNumber())
        return v.toDouble();
    if (v.isDate())
        return v.toDateTime().toString(Qt::ISODate);
    return v.toText();
}

} // namespace

QPageLayout Rendered::pageLayout() const
{
    // Margins are zero because layOut has already added them to the box positions; setting them
    // here would shift the print twice.
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QStringList Rendered::textLines() const
{
    QStringList out;
    for (const Page& p : pages) {
        for (const Line& l : p.lines) {
            // One output line per block, its cells in item order and separated by tabs. A wrapped
            // text keeps its inner line breaks within its cell.
            QStringList cells;
            for (const Placed& it : l.items)
                cells << it.text;
            out << cells.join(u'\t');
        }
    }
    return out;
}

std::optional<std::pair<QString, QString>> parseFormulaAssignment(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Splits at the first "=", so the value may hold more of them: "Filtro='a=b'" gives the name
    // Filtro and the value a=b.
    const int eq = text.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    const QString name = text.left(eq).trimmed();
    QString value = text.mid(eq + 1).trimmed();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // "X=" is accepted, with an empty value.
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        value = value.mid(1, value.size() - 2);
    if (name.isEmpty())
        return std::nullopt;
    return std::make_pair(name, value);
}

SqlCondition buildQuery(const Definition& def, const QString& selection, const QStringList& sortList)
{
    SqlCondition q;
    QStringList cols;
    // The select list follows def.fields exactly. Rows are read by the index fieldIndex returns,
    // so adding or moving a column here would shift every value.
    for (const FieldDef& f : def.fields)
        cols << columnExpression(f);
    q.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + def.source;
    const SqlCondition cond = SelectionFormula::parse(selection, def.tables).toSql();
    if (!cond.isEmpty()) {
        // The condition's text and its values are taken together, as the values answer its markers
        // by position.
        q.sql += QStringLiteral(" WHERE ") + cond.sql;
        q.values = cond.values;
    }
    // Groups come first so that each group's rows are together; then the caller's sort, else the definition's.
    QStringList order;
    // produce only compares neighbouring rows, so rows of one group that were not adjacent would
    // print as several groups.
    for (const Group& g : def.groups)
        order << columnExpression(def.fields[std::size_t(def.fieldIndex(g.field))]);
    QStringList entries;
    for (const QString& s : sortList) {
        if (!s.trimmed().isEmpty())
            entries << s.trimmed();
    }
    // Blank entries do not count as a sort, so a list of blanks still falls back to the
    // definition's order.
    if (entries.isEmpty())
        entries = def.order;
    for (const QString& e : entries) {
        // "-{T.F}" sorts descending; "+{T.F}" and "{T.F}" both sort ascending. The sign is removed
        // before the field is parsed.
        const bool desc = e.startsWith(u'-');
        const QString ref = (e.startsWith(u'-') || e.startsWith(u'+')) ? e.mid(1) : e;
        order << SelectionFormula::parseField(ref, def.tables).quoted() + (desc ? QStringLiteral(" DESC") : QString());
    }
    if (!order.isEmpty())
        q.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return q;
}

namespace {

// The pages of a definition over rows already read: groups, totals, sub-reports
// and paging. Sub-reports read through `data` and load through `loadSub`.
Rendered layOut(const Definition& def, const Rows& rows, const Formulas& formulas, DataSource& data,
                const std::function<Definition(const QString&)>& loadSub, const QStringList& subreports)
{
    std::vector<Block> blocks;
    // The body is produced in full before the first page opens, so its queries come ahead of those
    // of page headers and footers in the log.
    Producer(data, loadSub, subreports, formulas).produce(def, rows, blocks, 0);

    Rendered out;
    out.title = def.title;
    out.pageSize = def.pageSize;
    out.orientation = def.orientation;
    const QSizeF paper = paperMm(def.pageSize, def.orientation);
    const double left = def.margins.left();
    const double top = def.margins.top();
    // For A4 with 10 mm margins, a 20 mm header and a 10 mm footer, bottom is 287 and the body
    // runs from 30 to 277, room for 49 details of 5 mm.
    const double bottom = paper.height() - def.margins.bottom();
    const double bodyTop = top + (def.pageHeader.present() ? def.pageHeader.height : 0);
    const double bodyBottom = bottom - (def.pageFooter.present() ? def.pageFooter.height : 0);

    Producer fixed(data, loadSub, subreports, formulas);
    auto fixedBlock = [&](const Section& s, int pageNo, double y, Page& page) {
        if (!s.present())
            return;
        std::vector<Block> b;
        // Page headers and footers reuse the report header path through a throwaway definition
        // holding just the fields and this section. With at most the first row in it, their fields
        // show that row on each page.
        Definition only;
        only.fields = def.fields;
        Rows first;
        first.columns = rows.columns;
        if (!rows.values.empty())
            first.values.push_back(rows.values.front());
        only.reportHeader = s;
        fixed.produce(only, first, b, 0);
        for (Block& blk : b) {
            Line line;
            for (Placed& p : blk.items) {
                p.box.translate(left, y);
                p.text.replace(PageToken, QString::number(pageNo));
                line.items.push_back(p);
            }
            page.lines.push_back(std::move(line));
        }
    };

    auto newPage = [&]() {
        out.pages.emplace_back();
        const int no = int(out.pages.size());
        fixedBlock(def.pageHeader, no, top, out.pages.back());
    };
    auto closePage = [&]() {
        fixedBlock(def.pageFooter, int(out.pages.size()), bodyBottom, out.pages.back());
    };

    newPage();
    double y = bodyTop;
    bool pageHasBody = false;
    for (Block& b : blocks) {
        // A block is not split. One taller than the body still goes on an empty page, since
        // breaking again would only add blank pages; the small tolerance absorbs rounding in the
        // added heights.
        if (pageHasBody && y + b.height > bodyBottom + 1e-6) {
            closePage();
            newPage();
            y = bodyTop;
            pageHasBody = false;
        }
        Line line;
        const int no = int(out.pages.size());
        for (Placed& p : b.items) {
            // Positions change here from relative to the section to absolute on the paper.
            p.box.translate(left, y);
            p.text.replace(PageToken, QString::number(no));
            line.items.push_back(std::move(p));
        }
        out.pages.back().lines.push_back(std::move(line));
        y += b.height;
        pageHasBody = true;
    }
    // Closes the last page. A report without blocks still has the page opened before the loop,
    // with its header and footer.
    closePage();

    return out;
}

// Every statement of a run with what it returned, so that a snapshot can lay the
// report out again without the database.
class RecordingSource : public DataSource {
public:
    explicit RecordingSource(DataSource& inner) : inner_(inner) {}
    Rows query(const QString& sql, const std::vector<platform::Variant>& params) override
    {
        // A query that raises leaves no entry, so the log holds only statements that returned rows
        // or an empty result.
        Rows r = inner_.query(sql, params);
        QJsonObject q;
        q.insert(QStringLiteral("sql"), sql);
        q.insert(QStringLiteral("columns"), QJsonArray::fromStringList(r.columns));
        QJsonArray rowArray;
        for (const auto& row : r.values) {
            QJsonArray a;
            for (const auto& v : row)
                a.append(typedJson(v));
            rowArray.append(a);
        }
        q.insert(QStringLiteral("rows"), rowArray);
        log.append(q);
        return r;
    }
    QJsonArray log;

private:
    DataSource& inner_;
};

// Answers the statements of a run again, in the order the run asked them.
class ReplaySource : public DataSource {
public:
    explicit ReplaySource(const QJsonArray& log) : log_(log) {}
    Rows query(const QString& sql, const std::vector<platform::Variant>&) override
    {
        // The parameters are not compared. A sub-report printed for several rows repeats the same
        // text with other values, and only its place in the log tells the runs apart.
        if (next_ >= log_.size() || log_.at(next_).toObject().value(QLatin1String("sql")).toString() != sql)
            throw platform::VbError(platform::vberr::InvalidProperty,
                                    QStringLiteral("La copia del reporte no guarda los datos que pide."),
                                    QStringLiteral("Reportes"));
        const QJsonObject q = log_.at(next_++).toObject();
        Rows r;
        for (const QJsonValue c : q.value(QLatin1String("columns")).toArray())
            r.columns << c.toString();
        for (const QJsonValue row : q.value(QLatin1String("rows")).toArray()) {
            std::vector<platform::Variant> vals;
            for (const QJsonValue v : row.toArray())
                vals.push_back(variantFromTypedJson(v));
            r.values.push_back(std::move(vals));
        }
        return r;
    }

private:
    QJsonArray log_;
    qsizetype next_ = 0;
};

} // namespace

Rendered Engine::run(const Request& request)
{
    const Definition def = loadDefinition(request.file);
    RecordingSource recorder(data_);
    const SqlCondition q = buildQuery(def, request.selection, request.sortList);
    // Has to be the first statement through the recorder, as renderSnapshot takes entry 0 for the
    // main one.
    const Rows rows = recorder.query(q.sql, q.values);

    // Definition defaults first, the caller's formulas after them: the last of a name wins.
    Formulas formulas;
    formulas.values = def.formulas;
    for (const auto& f : request.formulas)
        formulas.values.push_back(f);

    QJsonObject subDefs;
    const std::function<Definition(const QString&)> loadSub = [&](const QString& name) {
        Definition d = loadDefinition(resolve_(name));
        // Stored in capitals, because sub-report names match without regard to case and the
        // snapshot looks them up the same way.
        subDefs.insert(name.toUpper(), d.json);
        return d;
    };
    Rendered out = layOut(def, rows, formulas, recorder, loadSub, request.subreports);

    QJsonObject snap;
    snap.insert(QStringLiteral("format"), QStringLiteral("kq-report-snapshot/1"));
    snap.insert(QStringLiteral("definition"), def.json);
    snap.insert(QStringLiteral("columns"), QJsonArray::fromStringList(rows.columns));
    QJsonArray rowArray;
    for (const auto& r : rows.values) {
        QJsonArray a;
        for (const auto& v : r)
            a.append(toJson(v));
        rowArray.append(a);
    }
    snap.insert(QStringLiteral("rows"), rowArray);
    QJsonObject fo;
    // Inserted in order, so of two entries spelled alike the later one, the caller's, replaces the
    // default.
    for (const auto& [k, v] : formulas.values)
        fo.insert(k, v);
    snap.insert(QStringLiteral("formulas"), fo);
    snap.insert(QStringLiteral("subreports"), QJsonArray::fromStringList(request.subreports));
    snap.insert(QStringLiteral("subreportDefinitions"), subDefs);
    // Read last, after layOut has run the sub-reports and so completed the log.
    snap.insert(QStringLiteral("queries"), recorder.log);
    out.snapshot = snap;
    return out;
}


Rendered renderSnapshot(const QByteArray& snapshot, const QString& origin)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(snapshot, &err);
    const QJsonObject o = doc.object();
    if (err.error != QJsonParseError::NoError || !doc.isObject()
        || o.value(QLatin1String("format")).toString() != QLatin1String("kq-report-snapshot/1")
        || !o.value(QLatin1String("queries")).isArray())
        throw platform::VbError(platform::vberr::InvalidProperty,
                                QStringLiteral("El archivo %1 no es una copia de reporte exportada.").arg(origin),
                                QStringLiteral("Reportes"));
    const Definition def =
        parseDefinition(QJsonDocument(o.value(QLatin1String("definition")).toObject()).toJson(), origin);
    ReplaySource replay(o.value(QLatin1String("queries")).toArray());
    // The logged text is asked for as it stands instead of being rebuilt, so it matches, and the
    // replay moves on to entry 1 for the first sub-report. An empty log gives an empty text here
    // and raises in query.
    const SqlCondition first{o.value(QLatin1String("queries")).toArray().at(0).toObject().value(QLatin1String("sql")).toString(), {}};
    const Rows rows = replay.query(first.sql, {});
    Formulas formulas;
    const QJsonObject fo = o.value(QLatin1String("formulas")).toObject();
    for (auto it = fo.begin(); it != fo.end(); ++it)
        formulas.values.emplace_back(it.key(), it.value().toString());
    const QJsonObject subDefs = o.value(QLatin1String("subreportDefinitions")).toObject();
    const std::function<Definition(const QString&)> loadSub = [&](const QString& name) {
        const QJsonValue d = subDefs.value(name.toUpper());
        if (!d.isObject())
            throw platform::VbError(platform::vberr::InvalidProperty,
                                    QStringLiteral("La copia del reporte no guarda el subinforme %1.").arg(name),
                                    QStringLiteral("Reportes"));
        return parseDefinition(QJsonDocument(d.toObject()).toJson(), name);
    };
    QStringList subreports;
    for (const QJsonValue s : o.value(QLatin1String("subreports")).toArray())
        subreports << s.toString();
    Rendered out = layOut(def, rows, formulas, replay, loadSub, subreports);
    // The snapshot passes through unchanged, so a report shown from one can be exported again.
    out.snapshot = o;
    return out;
}

} // namespace platform::report
