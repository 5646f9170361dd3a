// The database's own catalogue: tables, columns, and adding a missing column.

#include "db/db_dll.h"

#include "platform/basic/vbstrings.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
namespace vb = platform::vb;
namespace ado = platform::db::ado;

// Looks up tables and columns in the catalogue of gCnn and adds a missing column with ALTER TABLE.
// VerCampoDB joins the parts: it checks the table, then the column, and calls AddField only when
// the column was not found and the caller asked for it. The lookups keep no cache, so each call
// that needs the catalogue reads it again. Their traps report an error and leave the answer false,
// so false may also mean that the lookup failed.
bool DB_Dll::ExisteTablaDB(const QString& Tabla)
{
    bool existe = false;
    std::shared_ptr<platform::db::Recordset> filas;
    // Error trap: reported as "VerificaCampos"; leaving answers false.
    ErrorTrap(QStringLiteral("VerificaCampos"), TrapStyle::Report, reportador())
        .run({
            [&] { filas = gCnn.OpenSchema(ado::adSchemaTables); },
            [&] {
                // An empty catalogue ends here, before MoveFirst, which needs a row to move to.
                if (!filas || filas->Eof())
                    return Flow::Exit;
                const QString buscada = vb::Trim(Tabla);
                for (filas->MoveFirst(); !filas->Eof(); filas->MoveNext()) {
                    if (vb::sameText(vb::Trim(filas->Fields(QStringLiteral("TABLE_NAME")).Value().toText()), buscada)) {
                        existe = true;
                        break;
                    }
                }
                return Flow::Next;
            },
        });
    return existe;
}

// The request names the database and the table, so only COLUMN_NAME is compared here.
bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    // Oracle catalogues are not probed: the column is taken as present.
    if (principal().gProveedor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive))
        return true;
    bool existe = false;
    std::shared_ptr<platform::db::Recordset> filas;
    // Error trap: reported as "VerificaCampos"; leaving answers false.
    ErrorTrap(QStringLiteral("VerificaCampos"), TrapStyle::Report, reportador())
        .run({
            [&] { filas = gCnn.OpenSchema(ado::adSchemaColumns, {gDBName, QString(), Tabla, QString()}); },
            [&] {
                if (!filas)
                    return;
                const QString buscado = vb::Trim(Campo);
                // A newly opened recordset stands on its first row, so an empty one skips the
                // loop.
                for (; !filas->Eof(); filas->MoveNext()) {
                    if (vb::sameText(vb::Trim(filas->Fields(QStringLiteral("COLUMN_NAME")).Value().toText()), buscado)) {
                        existe = true;
                        break;
                    }
                }
            },
        });
    return existe;
}

// Tabla, Campo and Tipo go into the statement as given. With TA_X, Orden, INT, no nulls and
// default 0 it adds Orden INT Not Null with the constraint DF_TA_X_Orden DEFAULT (0).
void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const std::optional<QString>& ValorDefault)
{
    // Error trap: reported as "errAddField"; a refused ALTER stays in the error collection.
    ErrorTrap(QStringLiteral("errAddField"), TrapStyle::Report, reportador())
        .run({
            [&] {
                // SQL Server refuses a Not Null column without a default on a table that already
                // has rows.
                const QString nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
                QString porDefecto;
                // Only an absent value omits the clause. The constraint gets a predictable name,
                // so a later script can drop it by that name.
                if (ValorDefault)
                    porDefecto = QStringLiteral(" CONSTRAINT DF_") + vb::Trim(Tabla) + QStringLiteral("_")
                                 + vb::Trim(Campo) + QStringLiteral(" DEFAULT (") + *ValorDefault + QStringLiteral(")");
                QString sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo
                              + QStringLiteral(" ") + Tipo + nulos + porDefecto;
                long afectados = 0;
                EjecutaConsultaSQL(sql, &afectados);
            },
        });
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const std::optional<QString>& ValorDefault)
{
    // No trap of its own: the members it calls trap their errors.
    if (!ExisteTablaDB(Tabla))
        return true;
    // The catalogue is read even when Agregar is false; that flag only decides whether the column
    // is added.
    if (!ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}
