/*
 * Prepares the application object in two independent steps: it installs Qt's Spanish catalogues
 * and routes errors that escape event handling to the general error handler.
 */
#include "app/aplicacion_programa.h"

#include "common/manejo_errores.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/aplicacion.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace PrincipalPDV {

bool CargaTraduccionesQt(QCoreApplication& app)
{
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt looks for the catalogue of language and country first, then for the language alone.
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    bool alguna = false;
    // qtbase holds the print, preview and file dialogs and the standard buttons.
    for (const char* catalogo : {"qtbase", "qtserialport"}) {
        // The application owns each installed translator, which must live as long as its texts are
        // used; one that fails to load is deleted at once.
        auto* traductor = new QTranslator(&app);
        if (traductor->load(espanol, QLatin1String(catalogo), QStringLiteral("_"), carpeta)
            && QCoreApplication::installTranslator(traductor)) {
            alguna = true;
        } else {
            delete traductor;
        }
    }
    // One installed catalogue is enough for true.
    return alguna;
}

void InstalaUltimoRecurso(platform::ui::AplicacionPdv& app)
{
    app.alEscaparError([](const platform::VbError& error, const QString& rutina) {
        ModGlobal::ManejaError(Session::actual(), error, platform::ui::mb::OkOnly + platform::ui::mb::Critical, rutina);
    });
}

void PreparaAplicacion(platform::ui::AplicacionPdv& app)
{
    CargaTraduccionesQt(app);
    InstalaUltimoRecurso(app);
}

} // namespace PrincipalPDV
