#pragma once
// What a test reads of the records of the fiscal documents the tills sent
// their printers (MV_DOCUMENTO_FISCAL), and of the boxes the cashier saw.

#include "db/db_dll.h"
#include "platform/db/recordset.h"
#include "support/scripted_dialogs.h"

#include <QStringList>
#include <string>

namespace documentosfiscalestest {

// The records' outcomes in their order ("-" unsettled), "CERRADO|NO EMPEZADO".
inline QString Estados(DB_Dll& db)
{
    QStringList r;
    platform::db::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT ESTADO FROM MV_DOCUMENTO_FISCAL ORDER BY ID"), rs);
    for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
        const QString e = rs.Fields(0).Value().toText().trimmed();
        r << (e.isEmpty() ? QStringLiteral("-") : e);
    }
    db.CierraRecordset(rs);
    return r.join(u'|');
}

// The message boxes shown since the last clearShown, "title: text" one a line.
inline std::string Cajas(const testsupport::ScriptedDialogs& dialogos)
{
    std::string r;
    for (const auto& m : dialogos.shown())
        if (m.kind == QLatin1String("msgBox"))
            r += (m.title + QStringLiteral(": ") + m.text).toStdString() + "\n";
    return r;
}

} // namespace documentosfiscalestest
