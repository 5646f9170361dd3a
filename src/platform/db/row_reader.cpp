/*
 * Opens a statement as a stream through the connection's provider and hands its rows out in
 * batches; each provider outcome is reported to the connection core before failure is raised or
 * returned, so the errors are already there when the caller looks.
 */
#include "platform/db/row_reader.h"

#include "platform/basic/error.h"
#include "platform/db/connection.h"

namespace platform::db {

RowReader::RowReader(const QString& text, Connection& connection) : core_(connection.core())
{
    const auto fallo = [this] {
        raiseFirstError(core_->errors, {},
                        VbError(hr::Fail, QStringLiteral("Error no especificado."), QStringLiteral("ADODB.Recordset")));
    };
    core_->beginStatement();
    if (!core_->usable())
        fallo();
    Outcome out;
    stream_ = core_->provider->openStream(text, out);
    core_->report(out.errors);
    // Either sign of failure ends construction, so a finished reader holds a stream for the other
    // methods.
    if (out.failed || !stream_)
        fallo();
}

RowReader::~RowReader() = default;

int RowReader::fieldIndex(const QString& name) const
{
    const auto& columnas = stream_->columns();
    for (std::size_t i = 0; i < columnas.size(); ++i)
        if (columnas[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool RowReader::fetch(int count, std::vector<std::vector<Variant>>& rows)
{
    const Outcome out = stream_->fetch(count, rows);
    core_->report(out.errors);
    return !out.failed;
}

} // namespace platform::db
