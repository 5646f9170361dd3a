#pragma once
// The report run-time's rows from a connection of the database layer (the
// session's main connection, so the SQL Server dialect applies on the embedded
// engine). It lives with the database layer, which sits above the report
// run-time and so may use both; only the code that owns the connection (the
// session) includes it.
//
// The connection takes statement texts only, so the bound values are written
// into their markers here, at the last step and in one place: texts quoted with
// inner quotes doubled, numbers in invariant notation, Null as NULL. The
// markers are our own (the formula parser's), never inside a literal or a
// bracketed name.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/report/data_source.h"

#include <QLocale>
#include <functional>

namespace platform::report {

inline QString sqlLiteral(const platform::Variant& v)
{
    if (v.isNullOrEmpty())
        return QStringLiteral("NULL");
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isNumber())
        return v.toString();
    QString t = v.toText();
    return QStringLiteral("'") + t.replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
}

inline QString fillMarkers(const QString& sql, const std::vector<platform::Variant>& params)
{
    QString out;
    out.reserve(sql.size() + 16 * int(params.size()));
    std::size_t next = 0;
    QChar closing;
    for (QChar c : sql) {
        if (!closing.isNull()) {
            out += c;
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            closing = c;
        else if (c == u'[')
            closing = u']';
        if (c == u'?') {
            if (next >= params.size())
                throw platform::VbError(5, QStringLiteral("Faltan valores para la consulta del informe."));
            out += sqlLiteral(params[next++]);
            continue;
        }
        out += c;
    }
    if (next != params.size())
        throw platform::VbError(5, QStringLiteral("Sobran valores para la consulta del informe."));
    return out;
}

class ConnectionDataSource : public DataSource {
public:
    explicit ConnectionDataSource(std::function<platform::db::Connection&()> connection)
        : connection_(std::move(connection)) {}

    Rows query(const QString& sqlWithMarkers, const std::vector<platform::Variant>& params) override
    {
        platform::db::Recordset rs;
        rs.Open(fillMarkers(sqlWithMarkers, params), connection_());
        Rows out;
        const int n = rs.FieldCount();
        for (int i = 0; i < n; ++i)
            out.columns << rs.Fields(i).Name();
        while (!rs.Eof()) {
            std::vector<platform::Variant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.push_back(rs.Fields(i).Value());
            out.values.push_back(std::move(row));
            rs.MoveNext();
        }
        rs.Close();
        return out;
    }

private:
    std::function<platform::db::Connection&()> connection_;
};

} // namespace platform::report
