// The error reporter: one box for the operator and one line in the error log.

#include "db/db_dll.h"

#include "db/caja_de_error.h"
#include "platform/os/paths.h"
#include "platform/services.h"

#include <QDateTime>

int DB_Dll::TratamientoErrores(const platform::VbError& CodErr, std::optional<int> Botones,
                               const std::optional<QString>& Rutina)
{
    const db::CajaDeError caja{
        QStringLiteral("TratamientoErrores"),
        // The program's folder of the original is the data folder here.
        [&] { return gLogErr.isEmpty() ? platform::os::dataFile(platform::os::files::KqerrLog) : gLogErr; },
        false,
        QStringLiteral(" Aviso al operador!!! - 5 "),
        [&](const QString& texto, int botones, const QString& titulo) { return msgBox(texto, botones, titulo); },
        [&] { return entorno_->clock ? entorno_->clock->now() : QDateTime::currentDateTime(); },
    };
    return db::muestraCajaDeError(caja, CodErr, Botones, Rutina);
}

platform::ErrorReporter DB_Dll::reportador()
{
    return [this](const platform::VbError& e, const QString& rutina) {
        return TratamientoErrores(e, std::nullopt, rutina);
    };
}
