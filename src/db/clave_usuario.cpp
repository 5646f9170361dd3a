#include "db/clave_usuario.h"

#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"

#include <exception>

namespace db {

namespace {

// `columna` of the rows `condicion` selects gets `nueva`, but only where it still
// holds `guardada`: a value another till or program wrote meanwhile stays. A
// statement refused (a value too long for the column, a closed connection) leaves
// the rows as they were: the form read still serves this till.
bool reescribe(DB_Dll& base, const QString& tabla, const QString& columna, const QString& condicion,
               const QString& guardada, const QString& nueva)
{
    if (nueva.isEmpty())
        return false;
    try {
        return base.gCnn
            .Execute(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + columna + QStringLiteral(" = ")
                     + DB_Dll::SQLValue(nueva) + QStringLiteral(" WHERE ") + condicion + QStringLiteral(" AND ")
                     + columna + QStringLiteral(" = ") + DB_Dll::SQLValue(guardada))
            .ok;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool VerificaClaveDeUsuario(DB_Dll& base, const QString& nombre, const QString& tecleada, const QString& almacenada)
{
    const CorvPrint2::Utiles utiles;
    QString compartida;
    try {
        if (!utiles.VerificarClave(tecleada, almacenada, &compartida))
            return false;
    } catch (const std::exception&) {
        // No random source for the suite's form: the check itself stands without the rewrite.
        return utiles.VerificarClave(tecleada, almacenada);
    }
    reescribe(base, QStringLiteral("TA_USUARIOS"), QStringLiteral("Password"),
              QStringLiteral("NOMBRE = ") + DB_Dll::SQLValue(nombre) + QStringLiteral(" AND SISTEMA = ")
                  + DB_Dll::SQLValue(SistemaDelPrograma),
              almacenada, compartida);
    return true;
}

ClaveCompartida LeeClaveCompartida(DB_Dll& base, const QString& tabla, const QString& columna, const QString& condicion,
                                   const QString& guardada, const QString& donde, bool* reescrita)
{
    if (reescrita)
        *reescrita = false;
    const CorvPrint2::Utiles utiles;
    const CorvPrint2::Utiles::ClaveLeida leida = utiles.LeerClave(guardada);
    using Forma = CorvPrint2::Utiles::FormaClave;
    if (leida.forma == Forma::Ilegible || leida.forma == Forma::UnaVia)
        return {QString(), MensajeClaveIlegible(donde)};
    if (leida.forma == Forma::Sellada) {
        QString compartida;
        try {
            compartida = utiles.CodificarClave(leida.clara);
        } catch (const std::exception&) {
        }
        const bool hecha = reescribe(base, tabla, columna, condicion, guardada, compartida);
        if (reescrita)
            *reescrita = hecha;
    }
    return {leida.clara, QString()};
}

QString MensajeClaveIlegible(const QString& donde)
{
    return QStringLiteral("La contraseña guardada en %1 no puede leerse en esta terminal: se guardó cifrada en otra "
                          "terminal o está dañada. Vuelva a ingresarla en la configuración.")
        .arg(donde);
}

} // namespace db
