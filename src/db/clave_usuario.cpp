#include "db/clave_usuario.h"

#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"

#include "platform/db/recordset.h"

#include <QStringList>
#include <exception>
#include <optional>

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

// The values of `columna` in the rows `condicion` selects, each once.
QStringList valoresDeFilas(DB_Dll& base, const QString& tabla, const QString& columna, const QString& condicion)
{
    QStringList valores;
    try {
        const auto r = base.gCnn.Execute(QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM ") + tabla
                                         + QStringLiteral(" WHERE ") + condicion);
        if (!r.ok || !r.recordset)
            return valores;
        for (; !r.recordset->Eof(); r.recordset->MoveNext()) {
            const QString v = r.recordset->Fields(0).Value().toText();
            if (!v.isEmpty() && !valores.contains(v))
                valores << v;
        }
    } catch (const std::exception&) {
    }
    return valores;
}

// Every row `condicion` selects whose `columna` holds a form only this program
// ever wrote and this till can turn back: sealed with this till's key, or, for a
// sign-in password (`tecleada` given), the one-way form of `tecleada` itself.
// Each such value is written in the suite's form in every row that still holds
// it, whatever system the row belongs to; a row in the suite's form, in clear or
// sealed on another till is left as it is.
void reparaSellos(DB_Dll& base, const QString& tabla, const QString& columna, const QString& condicion,
                  const std::optional<QString>& tecleada = std::nullopt)
{
    const CorvPrint2::Utiles utiles;
    using Forma = CorvPrint2::Utiles::FormaClave;
    for (const QString& guardada : valoresDeFilas(base, tabla, columna, condicion)) {
        QString compartida;
        try {
            const auto leida = utiles.LeerClave(guardada);
            if (leida.forma == Forma::Sellada)
                compartida = utiles.CodificarClave(leida.clara);
            else if (leida.forma == Forma::UnaVia && tecleada && !utiles.VerificarClave(*tecleada, guardada, &compartida))
                compartida.clear();
        } catch (const std::exception&) {
            // No random source for the suite's form: the row keeps what it has.
            continue;
        }
        reescribe(base, tabla, columna, condicion, guardada, compartida);
    }
}

} // namespace

bool VerificaClaveDeUsuario(DB_Dll& base, const QString& nombre, const QString& tecleada, const QString& almacenada)
{
    const CorvPrint2::Utiles utiles;
    if (!utiles.VerificarClave(tecleada, almacenada))
        return false;
    // The readers of the suite take the first row of the name, whichever system
    // it belongs to: every row of the name leaves this program's own forms.
    reparaSellos(base, QStringLiteral("TA_USUARIOS"), QStringLiteral("Password"),
                 QStringLiteral("NOMBRE = ") + DB_Dll::SQLValue(nombre), tecleada);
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
    if (leida.forma == Forma::Ilegible || leida.forma == Forma::UnaVia) {
        reparaSellos(base, tabla, columna, condicion);
        return {QString(), MensajeClaveIlegible(donde)};
    }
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
    // The other rows `condicion` selects that this till sealed, with this value or another.
    reparaSellos(base, tabla, columna, condicion);
    return {leida.clara, QString()};
}

QString MensajeClaveIlegible(const QString& donde)
{
    return QStringLiteral("La contraseña guardada en %1 no puede leerse en esta terminal: se guardó cifrada en otra "
                          "terminal o está dañada. Vuelva a ingresarla en la configuración.")
        .arg(donde);
}

} // namespace db
