// The error reporter: one box for the operator and one line in the error log.

#include "db/db_dll.h"

#include "db/registro_ansi.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/paths.h"
#include "platform/services.h"
#include "platform/ui/dialog_service.h"

#include <QDateTime>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

QString palabraRespuesta(int boton)
{
    switch (boton) {
    case 4: return QStringLiteral("Reintentar");
    case 5: return QStringLiteral("Ignorar");
    case 3: return QStringLiteral("Abortar");
    case 2: return QStringLiteral("Cancelar");
    case 6: return QStringLiteral("Sí");
    case 7: return QStringLiteral("No");
    default: return {};
    }
}

} // namespace

int DB_Dll::TratamientoErrores(const platform::VbError& CodErr, std::optional<int> Botones,
                               const std::optional<QString>& Rutina)
{
    // Every step of the report is guarded: a report never raises an error of its own.
    int respuesta = 0;
    try {
        // The program's folder of the original is the data folder here.
        QString ruta;
        try {
            ruta = gLogErr.isEmpty() ? platform::os::dataFile(platform::os::files::KqerrLog) : gLogErr;
        } catch (...) {
        }
        const QString mensaje = db::ocultaClaves(QStringLiteral("Ha ocurrido el Siguiente Error (")
                                                 + QString::number(CodErr.Number()) + QStringLiteral(") ")
                                                 + vb::Trim(CodErr.Description()));
        const QString rutina = Rutina ? QStringLiteral(" - ") + *Rutina : QString();
        const QString titulo = db::ocultaClaves(CodErr.Source() + rutina + QStringLiteral(" Aviso al operador!!! - 5 "));
        const int estilo = Botones.value_or(mb::AbortRetryIgnore + mb::Critical);
        if (CodErr.Number() == 0)
            return 0;
        try {
            respuesta = msgBox(mensaje, estilo, titulo);
        } catch (...) {
            respuesta = 0;
        }
        QDateTime ahora;
        try {
            ahora = entorno_->clock ? entorno_->clock->now() : QDateTime::currentDateTime();
        } catch (...) {
            ahora = QDateTime::currentDateTime();
        }
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ")
                              + ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ")
                              + vb::Trim(rutina) + QStringLiteral(" Mensaje ") + vb::Trim(mensaje)
                              + QStringLiteral(" Respondió : ") + palabraRespuesta(respuesta);
        db::agregaLineaAnsi(ruta, linea);
    } catch (...) {
    }
    return respuesta;
}

platform::ErrorReporter DB_Dll::reportador()
{
    return [this](const platform::VbError& e, const QString& rutina) {
        return TratamientoErrores(e, std::nullopt, rutina);
    };
}
