#include "db/clave_usuario.h"

#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"

#include <exception>

namespace db {

bool VerificaClaveDeUsuario(DB_Dll& base, const QString& nombre, const QString& tecleada, const QString& almacenada)
{
    const CorvPrint2::Utiles utiles;
    QString rehecha;
    try {
        if (!utiles.VerificarClave(tecleada, almacenada, &rehecha))
            return false;
    } catch (const std::exception&) {
        // No random source for a new hash: the check itself stands without the rewrite.
        return utiles.VerificarClave(tecleada, almacenada);
    }
    if (rehecha.isEmpty())
        return true;
    try {
        // Only the rows that still hold the form just read.
        base.gCnn.Execute(QStringLiteral("UPDATE TA_USUARIOS SET Password = ") + DB_Dll::SQLValue(rehecha)
                          + QStringLiteral(" WHERE NOMBRE = ") + DB_Dll::SQLValue(nombre)
                          + QStringLiteral(" AND Password = ") + DB_Dll::SQLValue(almacenada));
    } catch (const std::exception&) {
    }
    return true;
}

} // namespace db
