/*
 * Reads a report's JSON into a Definition and refuses what the layout could not work with. Loading
 * a file hands its bytes to the parser, which fills the fields first, because groups and
 * conditions are then checked against them by name. Sections are read by one shared routine,
 * whether they belong to the report, the page or a group. A refusal is a VbError naming the
 * origin, so a caller gets a complete definition or none.
 */
#include "platform/report/definition.h"

#include "platform/basic/error.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace platform::report {

namespace {

[[noreturn]] void bad(const QString& origin, const QString& why)
{
    // Both texts go in with one arg call, so a "%1" inside a field name quoted in `why` is not
    // taken for a place marker.
    throw platform::VbError(platform::vberr::InvalidProperty,
                            QStringLiteral("El informe %1 no es válido: %2.").arg(origin, why),
                            QStringLiteral("Reportes"));
}

FontSpec readFont(const QJsonValue& v, const FontSpec& base)
{
    // Starts from the base and replaces only the keys present. A section font of size 8 and an
    // item font with just "bold" give 8 point bold in the default family.
    FontSpec f = base;
    if (!v.isObject())
        return f;
    const QJsonObject o = v.toObject();
    if (o.contains(QLatin1String("family")))
        f.family = o.value(QLatin1String("family")).toString();
    if (o.contains(QLatin1String("size")))
        f.size = o.value(QLatin1String("size")).toDouble(f.size);
    if (o.contains(QLatin1String("bold")))
        f.bold = o.value(QLatin1String("bold")).toBool();
    if (o.contains(QLatin1String("italic")))
        f.italic = o.value(QLatin1String("italic")).toBool();
    return f;
}

QRectF readBox(const QJsonValue& v, const QString& origin)
{
    const QJsonArray a = v.toArray();
    // Exactly four entries are required; an entry that is not a number reads as 0.
    if (a.size() != 4)
        bad(origin, QStringLiteral("cada elemento necesita \"box\": [x, y, ancho, alto] en mm"));
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

Section readSection(const QJsonValue& v, const QString& origin)
{
    Section s;
    // A section left out of the document keeps height 0, which present() takes as not printed.
    if (v.isUndefined() || v.isNull())
        return s;
    const QJsonObject o = v.toObject();
    s.height = o.value(QLatin1String("height")).toDouble();
    const FontSpec base = readFont(o.value(QLatin1String("font")), FontSpec{});
    for (const QJsonValue& iv : o.value(QLatin1String("items")).toArray()) {
        const QJsonObject io = iv.toObject();
        Item it;
        // The first key found in this order decides the kind, so an item holding both "sum" and
        // "text" becomes a sum and its text is ignored.
        if (io.contains(QLatin1String("subreport"))) {
            it.kind = Item::Kind::Subreport;
            it.subreport = io.value(QLatin1String("subreport")).toString();
            const QJsonObject links = io.value(QLatin1String("links")).toObject();
            // The key is the sub-report's field and the value is this report's field, the order in
            // which the engine unpacks the pair.
            for (auto l = links.begin(); l != links.end(); ++l)
                it.links.emplace_back(l.key(), l.value().toString());
        } else if (io.contains(QLatin1String("sum"))) {
            it.kind = Item::Kind::Sum;
            it.field = io.value(QLatin1String("sum")).toString();
        } else if (io.contains(QLatin1String("barcode"))) {
            it.kind = Item::Kind::Barcode;
            it.text = io.value(QLatin1String("barcode")).toString();
        } else if (io.contains(QLatin1String("text"))) {
            it.text = io.value(QLatin1String("text")).toString();
        } else {
            bad(origin, QStringLiteral("un elemento no es texto, suma, código de barras ni subinforme"));
        }
        // A sub-report prints as blocks of its own below the section, so it alone may go without a
        // box.
        it.box = it.kind == Item::Kind::Subreport && !io.contains(QLatin1String("box"))
                     ? QRectF()
                     : readBox(io.value(QLatin1String("box")), origin);
        it.format = io.value(QLatin1String("format")).toString();
        it.when = io.value(QLatin1String("when")).toString();
        it.wrap = io.value(QLatin1String("wrap")).toBool();
        it.font = readFont(io.value(QLatin1String("font")), base);
        const QString al = io.value(QLatin1String("align")).toString().toLower();
        // Any other word, or none, means left.
        it.align = al == QLatin1String("right") ? Align::Right : al == QLatin1String("center") ? Align::Center : Align::Left;
        s.items.push_back(std::move(it));
    }
    return s;
}

} // namespace

int Definition::fieldIndex(const QString& name) const
{
    // The position found here is also the column's position in each row read, because buildQuery
    // selects the fields in this order. With a repeated name the first one is found.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Definition parseDefinition(const QByteArray& text, const QString& origin)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    // An array at the top is valid JSON but has no keys to read, so it is refused too.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        bad(origin, err.errorString());
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")).toString() != QLatin1String("kq-report/1"))
        bad(origin, QStringLiteral("falta \"format\": \"kq-report/1\""));
    Definition d;
    // The document is kept whole because a snapshot stores it and parses it again when the report
    // is laid out later.
    d.json = o;
    d.title = o.value(QLatin1String("title")).toString();
    d.source = o.value(QLatin1String("source")).toString();
    if (d.source.trimmed().isEmpty())
        bad(origin, QStringLiteral("falta \"source\""));
    for (const QJsonValue& t : o.value(QLatin1String("tables")).toArray())
        d.tables << t.toString();
    for (const QJsonValue& f : o.value(QLatin1String("fields")).toArray()) {
        FieldDef fd;
        if (f.isString()) {
            fd.name = f.toString();
            // A plain name has no expression of its own; the engine builds its column by splitting
            // the name at the dot. The object form can carry "sql" and so may use a name without a
            // table.
            if (!fd.name.contains(u'.'))
                bad(origin, QStringLiteral("el campo %1 no indica su tabla").arg(fd.name));
        } else {
            fd.name = f.toObject().value(QLatin1String("name")).toString();
            fd.sql = f.toObject().value(QLatin1String("sql")).toString();
        }
        if (fd.name.isEmpty())
            bad(origin, QStringLiteral("un campo no tiene nombre"));
        d.fields.push_back(fd);
    }
    if (d.fields.empty())
        bad(origin, QStringLiteral("no tiene campos"));
    for (const QJsonValue& s : o.value(QLatin1String("order")).toArray())
        d.order << s.toString();
    const QJsonObject page = o.value(QLatin1String("page")).toObject();
    const QString size = page.value(QLatin1String("size")).toString(QStringLiteral("A4"));
    // Letter and Legal win over a width given beside them. Any other size name counts for nothing:
    // the width and height in mm are used if there are any, else the page stays A4.
    if (size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        d.pageSize = QPageSize(QPageSize::Letter);
    else if (size.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0)
        d.pageSize = QPageSize(QPageSize::Legal);
    else if (page.contains(QLatin1String("width")))
        d.pageSize = QPageSize(QSizeF(page.value(QLatin1String("width")).toDouble(),
                                      page.value(QLatin1String("height")).toDouble()),
                               QPageSize::Millimeter);
    if (page.value(QLatin1String("orientation")).toString().compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
        d.orientation = QPageLayout::Landscape;
    const QJsonArray m = page.value(QLatin1String("margins")).toArray();
    // In the order left, top, right, bottom; a list of another length leaves the 10 mm defaults.
    if (m.size() == 4)
        d.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    const QJsonObject formulas = o.value(QLatin1String("formulas")).toObject();
    for (auto f = formulas.begin(); f != formulas.end(); ++f)
        d.formulas.emplace_back(f.key(), f.value().toString());
    const QJsonObject sections = o.value(QLatin1String("sections")).toObject();
    d.reportHeader = readSection(sections.value(QLatin1String("reportHeader")), origin);
    d.pageHeader = readSection(sections.value(QLatin1String("pageHeader")), origin);
    d.detail = readSection(sections.value(QLatin1String("detail")), origin);
    d.reportFooter = readSection(sections.value(QLatin1String("reportFooter")), origin);
    d.pageFooter = readSection(sections.value(QLatin1String("pageFooter")), origin);
    for (const QJsonValue& g : o.value(QLatin1String("groups")).toArray()) {
        Group gr;
        gr.field = g.toObject().value(QLatin1String("field")).toString();
        // The engine indexes rows with a group's column without checking it again, so an unknown
        // field has to stop here.
        if (d.fieldIndex(gr.field) < 0)
            bad(origin, QStringLiteral("el grupo usa el campo %1, que el informe no lee").arg(gr.field));
        gr.header = readSection(g.toObject().value(QLatin1String("header")), origin);
        gr.footer = readSection(g.toObject().value(QLatin1String("footer")), origin);
        d.groups.push_back(std::move(gr));
    }
    // A condition on a field the report does not read would hide its item for
    // ever: say so when the definition is read instead.
    auto condiciones = [&](const Section& s) {
        for (const Item& it : s.items)
            if (!it.when.isEmpty() && d.fieldIndex(it.when) < 0)
                bad(origin, QStringLiteral("un elemento depende del campo %1, que el informe no lee").arg(it.when));
    };
    // Runs after fields and groups are both filled, since it looks up the names of the former in
    // the sections of the latter.
    for (const Section* s : {&d.reportHeader, &d.pageHeader, &d.detail, &d.reportFooter, &d.pageFooter})
        condiciones(*s);
    for (const Group& g : d.groups) {
        condiciones(g.header);
        condiciones(g.footer);
    }
    return d;
}

Definition loadDefinition(const QString& path)
{
    // A missing file and an unreadable one raise different numbers, 53 and 75, so a caller can
    // tell them apart.
    QFile f(path);
    if (!f.exists())
        throw platform::VbError(53, QStringLiteral("No se encontró el informe %1.").arg(path), QStringLiteral("Reportes"));
    if (!f.open(QIODevice::ReadOnly))
        throw platform::VbError(75, QStringLiteral("No se pudo leer el informe %1.").arg(path), QStringLiteral("Reportes"));
    // Messages about the content name the file alone, without its folder.
    return parseDefinition(f.readAll(), QFileInfo(path).fileName());
}

} // namespace platform::report
