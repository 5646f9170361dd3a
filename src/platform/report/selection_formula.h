#pragma once
// Record-selection formulas as the callers write them ("{MV_ASIENTOS.TC} = 'FC'
// AND {MV_ASIENTOS.MES_OPERATIVO} = 3"), parsed into a tree and turned into a
// SQL condition whose values travel as bound parameters. A value of the formula
// never becomes SQL text: fields become quoted identifiers of tables the report
// declares, everything else is a "?" with its value beside it.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform::report {

// A SQL condition with "?" markers and the values they stand for, in order.
struct SqlCondition {
    QString sql;                               // empty: no condition
    std::vector<platform::Variant> values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// A field reference {TABLE.FIELD}: the table as the report declares it, the field as written.
struct FieldRef {
    QString table;
    QString field;
    QString quoted() const;                    // [TABLE].[FIELD]
};

class SelectionFormula {
public:
    struct Node;

    // Parses `formula`; `tables` are the table names the report's source declares
    // (compared without regard to case). Raises a VbError with a Spanish message on
    // a syntax error, an unknown table or a construct the language does not have.
    static SelectionFormula parse(const QString& formula, const QStringList& tables);

    SqlCondition toSql() const;
    bool isEmpty() const { return !root_; }
    // Every field the formula compares, in order of appearance.
    std::vector<FieldRef> fields() const;

    // One field reference "{TABLE.FIELD}" on its own (sort entries use it).
    static FieldRef parseField(const QString& text, const QStringList& tables);

    ~SelectionFormula();
    SelectionFormula(SelectionFormula&&) noexcept;
    SelectionFormula& operator=(SelectionFormula&&) noexcept;

private:
    SelectionFormula();
    std::unique_ptr<Node> root_;
};

// Error number of a formula the run-time refuses.
inline constexpr int ErrorFormula = 20515;

} // namespace platform::report
