#include "platform/db/odbc_provider.h"
#include "platform/services.h"
#include "sales/forms/frm_mv_ventas.h"
#include "app/principal_pdv.h"
#include "session/session_state.h"

#include "app/aplicacion_programa.h"
#include "platform/ui/widgets/aplicacion.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char** argv)
{
    platform::ui::AplicacionPdv app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal-pdv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Terminal Punto de Venta"));
    QApplication::setApplicationVersion(QStringLiteral(PDV_VERSION));

    // Connections to a shop's SQL Server go through ODBC; the embedded engine is
    // built in, and its shop procedures come with the start-up's wiring.
    platform::db::registerOdbcProvider();
    Session::instalar(std::make_unique<Session>(platform::Services::real()));
    // Qt's own dialogs in Spanish, and no error that escapes an event handler ends the program.
    PrincipalPDV::PreparaAplicacion(app);

    // The login and the other start-up dialogs close before the sales window
    // opens; only the sales window's close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    PrincipalPDV::Arranque arranque = PrincipalPDV::Main();
    if (!arranque.ventas) {
        // A start-up that ended without the sales window still closes what it opened.
        Session::actual().cierraSesion();
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(true);
    const int codigo = app.exec();
    arranque.ventas.reset();
    Session::actual().cierraSesion();
    Session::instalar(nullptr);
    return codigo;
}
