#pragma once
// The users' table of a shop file keyed by name and system, as the suite's
// databases hold it: each system of the suite may have a user of the same name,
// and the readers that look a user up by name alone take the first row.

#include "support/test_database.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace pdv::test {

// Rebuilds TA_USUARIOS of `archivo` with the key (NOMBRE, SISTEMA), its rows
// kept in their order. Empty when done; else what failed.
inline QString UsuariosPorSistema(const QString& archivo)
{
    // The table's own definition, read straight from the file.
    QString tabla;
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE name = 'TA_USUARIOS'", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        tabla = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    const QString clave = QStringLiteral(" CONSTRAINT \"PK_TA_USUARIOS\" PRIMARY KEY");
    if (!tabla.contains(clave))
        return QStringLiteral("TA_USUARIOS sin su clave: ") + tabla;
    tabla.remove(clave);
    tabla.insert(tabla.lastIndexOf(u')'), QStringLiteral(", PRIMARY KEY (\"NOMBRE\", \"SISTEMA\")"));
    return sqliteDirecto(archivo, QStringLiteral("ALTER TABLE TA_USUARIOS RENAME TO TA_USUARIOS_UNO; ") + tabla
                                      + QStringLiteral("; INSERT INTO TA_USUARIOS SELECT * FROM TA_USUARIOS_UNO; "
                                                       "DROP TABLE TA_USUARIOS_UNO;"));
}

} // namespace pdv::test
