#pragma once
// One print job of the run-time, up to the laid-out pages: the definition's
// query with the caller's selection and sort, the formulas, the groups, totals
// and linked sub-reports, paged on the definition's paper. The pages are then
// painted (painting.h), exported (exports.h) or shown by the device side.

#include "platform/report/data_source.h"
#include "platform/report/definition.h"
#include "platform/report/selection_formula.h"

#include <QJsonObject>
#include <functional>
#include <optional>

namespace platform::report {

// One text placed on a page; box in mm from the page's top-left corner.
struct Placed {
    QRectF box;
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool barcode = false;      // Code 39 bars of the text, the text under them
};

// One printed section instance: a row of the exported table formats.
struct Line {
    std::vector<Placed> items;
};

struct Page {
    std::vector<Line> lines;
};

struct Rendered {
    QString title;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;
    // What the RPT snapshot keeps: the definition, the rows read and the formula values.
    QJsonObject snapshot;

    // Paper of the pages, without margins (the items carry their own positions).
    QPageLayout pageLayout() const;
    // Every text of every page, one line per section instance, items separated by a tab.
    QStringList textLines() const;
};

struct Request {
    QString file;                                          // the definition's path
    QStringList sortList;                                  // "+{T.F}" / "-{T.F}"; empty entries ignored
    QString selection;                                     // record-selection formula; empty = every row
    std::vector<std::pair<QString, QString>> formulas;     // name → value, later entries win
    QStringList subreports;                                // bare names the caller asked for
};

// "Name = 'value'" as the callers write their formulas: nullopt for an empty entry.
// The name is trimmed; the value trimmed, with one pair of enclosing quotes removed.
std::optional<std::pair<QString, QString>> parseFormulaAssignment(const QString& text);

// The SELECT a definition runs for a selection and a sort list, with its bound values.
SqlCondition buildQuery(const Definition& def, const QString& selection, const QStringList& sortList);

class Engine {
public:
    // `resolve` turns a bare sub-report name into its definition's path.
    Engine(DataSource& data, std::function<QString(const QString&)> resolve)
        : data_(data), resolve_(std::move(resolve)) {}

    Rendered run(const Request& request);

private:
    DataSource& data_;
    std::function<QString(const QString&)> resolve_;
};

// Lays out again, without the database, a report exported as our snapshot (toSnapshot):
// the same pages from the rows and formula values the run kept. Raises a VbError when
// the text is no snapshot; `origin` names it in the message.
Rendered renderSnapshot(const QByteArray& snapshot, const QString& origin);

} // namespace platform::report
