#pragma once
// Our report definitions: a JSON document in the ".rpt" file the callers name
// (first key "format": "kq-report/1"). The source is a trusted FROM clause we
// write; formulas from callers only pick rows of it (selection_formula.h).

#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace platform::report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;           // points
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Center, Right };

struct Item {
    enum class Kind { Text, Sum, Subreport, Barcode };
    Kind kind = Kind::Text;
    QString text;              // Text and Barcode: "{TABLE.FIELD}", "{@Formula}", "{#page}" placeholders;
                               // a Barcode is drawn as Code 39 bars with its text under them
    QString field;             // Sum: the field summed over the section's rows
    QString format;            // "money", "number:N", "int", "date", "upper", or empty (by the value's type)
    QString when;              // "TABLE.FIELD": printed only when that field of the row holds a value other than 0
    bool wrap = false;         // Text: a text wider than the box goes on as many lines as it takes, broken
                               // between words, and the section grows to hold them
    FontSpec font;
    Align align = Align::Left;
    QRectF box;                // mm; y from the top of the section
    // Subreport: its bare name and the links "sub-report field" ← "this report's field".
    QString subreport;
    std::vector<std::pair<QString, QString>> links;
};

struct Section {
    double height = 0;         // mm; 0 = not printed
    std::vector<Item> items;
    bool present() const { return height > 0; }
};

struct Group {
    QString field;             // "TABLE.FIELD": a new group starts when its value changes
    Section header;
    Section footer;
};

struct FieldDef {
    QString name;              // "TABLE.FIELD", or a name of ours for a computed column
    QString sql;               // trusted expression; empty: the column [TABLE].[FIELD]
};

struct Definition {
    QString title;
    QString source;            // trusted FROM clause
    QStringList tables;        // the tables a selection formula may name
    std::vector<FieldDef> fields;
    QStringList order;         // default sort entries "+{T.F}" / "-{T.F}"
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);   // mm
    std::vector<std::pair<QString, QString>> formulas;   // name → default value
    Section reportHeader, pageHeader, detail, reportFooter, pageFooter;
    std::vector<Group> groups;
    QJsonObject json;          // the document as read (kept in exported snapshots)

    // Index of a field by name, without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;
};

// Reads a definition; raises a VbError with a Spanish message when the text is not one.
Definition parseDefinition(const QByteArray& text, const QString& origin);
// Reads the file; raises 53 when it does not exist.
Definition loadDefinition(const QString& path);

} // namespace platform::report
