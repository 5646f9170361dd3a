#pragma once
// Rows a provider hands to a recordset: column descriptions and the values of
// every row, read at once (the system's cursors are client-side static ones).

#include "platform/basic/variant.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::db {

struct ColumnInfo {
    QString name;
    int type = 200;            // ADO DataType
    int definedSize = 0;       // characters for texts, bytes for numbers
    int scale = -1;            // decimals of money/decimal columns, -1 otherwise
    QString baseTable;         // table the column is read from, "" for expressions
    QString baseColumn;
    // The type was taken from the values read, not from the statement: a later value the
    // type cannot hold whole (a fraction, a text) is handed over as it is stored.
    bool inferred = false;
};

// The look-up of a wide row's columns by name: each case-folded name, and each name as
// written, to the first column whose folded name is the same.
using ColumnNames = QHash<QString, int>;
ColumnNames columnNamesOf(const std::vector<ColumnInfo>& columns);

struct ResultSet {
    std::vector<ColumnInfo> columns;
    // The columns' look-up by name when the provider keeps one with the statement that
    // read them (a wide SELECT * read line after line); null when each recordset makes
    // its own.
    std::shared_ptr<const ColumnNames> names;
    std::vector<std::vector<Variant>> rows;
    // Row ids of the base table, filled when the rows can be written back.
    std::vector<std::int64_t> rowids;
    QString updateTable;       // base table the recordset writes to, "" when read-only
};

// The rows of one answer, held like std::optional<ResultSet> but shared on copy: a provider
// that remembers an answer and every recordset that shows it hold the same rows. Whoever
// writes through a shared holder gets its own copy first, so no holder ever sees another's
// changes.
class SharedRows {
public:
    SharedRows() = default;
    SharedRows(ResultSet rows) : p_(std::make_shared<ResultSet>(std::move(rows))) {}
    SharedRows& operator=(ResultSet rows)
    {
        p_ = std::make_shared<ResultSet>(std::move(rows));
        return *this;
    }

    bool has_value() const { return p_ != nullptr; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { p_.reset(); }

    const ResultSet& operator*() const { return *p_; }
    const ResultSet* operator->() const { return p_.get(); }
    ResultSet& operator*() { return own(); }
    ResultSet* operator->() { return &own(); }
    // Reading without a copy, from a holder that may write elsewhere.
    const ResultSet& get() const { return *p_; }
    // Writing: the holder's own rows, copied first when someone else holds them too.
    ResultSet& own()
    {
        if (p_.use_count() > 1)
            p_ = std::make_shared<ResultSet>(*p_);
        return *p_;
    }

private:
    std::shared_ptr<ResultSet> p_;
};

} // namespace platform::db
