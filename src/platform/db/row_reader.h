#pragma once
// A read whose rows come a batch at a time, as a list asks for them (Provider::openStream):
// the list of a million articles shows its first rows at once and holds only what it has
// shown. Bound to its connection like a recordset; a connection closed meanwhile ends it.

#include "platform/db/provider.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform::db {

class Connection;
struct ConnectionCore;

class RowReader {
public:
    // Opens the read; raises a VbError as Recordset::Open does when the text cannot run
    // (the connection's Errors say why).
    RowReader(const QString& text, Connection& connection);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    int FieldCount() const { return static_cast<int>(stream_->columns().size()); }
    const ColumnInfo& column(int index) const { return stream_->columns()[static_cast<std::size_t>(index)]; }
    // The first column of that name, letter case ignored; -1 when none has it.
    int fieldIndex(const QString& name) const;

    // Appends up to `count` further rows to `rows`: false when the read failed, with the
    // errors in the connection's collection; the read has then ended.
    bool fetch(int count, std::vector<std::vector<Variant>>& rows);
    bool atEnd() const { return stream_->atEnd(); }
    // All the rows the read gives, those fetched included; -1 when the provider cannot tell.
    long totalRows() { return stream_->totalRows(); }

private:
    std::shared_ptr<ConnectionCore> core_;
    std::unique_ptr<RowStream> stream_;
};

} // namespace platform::db
