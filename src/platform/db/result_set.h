#pragma once
// Rows a provider hands to a recordset: column descriptions and the values of
// every row, read at once (the system's cursors are client-side static ones).

#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace platform::db {

struct ColumnInfo {
    QString name;
    int type = 200;            // ADO DataType
    int definedSize = 0;       // characters for texts, bytes for numbers
    int scale = -1;            // decimals of money/decimal columns, -1 otherwise
    QString baseTable;         // table the column is read from, "" for expressions
    QString baseColumn;
};

struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;
    // Row ids of the base table, filled when the rows can be written back.
    std::vector<std::int64_t> rowids;
    QString updateTable;       // base table the recordset writes to, "" when read-only
};


} // namespace platform::db
