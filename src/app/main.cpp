#include "platform/db/odbc_provider.h"
#include "platform/services.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal-pdv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Terminal Punto de Venta"));

    // Connections to a shop's SQL Server go through ODBC; the embedded engine
    // needs no registration.
    platform::db::registerOdbcProvider();
    Session::instalar(std::make_unique<Session>(platform::Services::real()));

    const QString aviso = QStringLiteral("El terminal aún no tiene su pantalla de ingreso.");
    QTextStream(stdout) << aviso << Qt::endl;
    // Without a screen (offscreen platform) there is nobody to close the box.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        Session::actual().services.dialogs->msgBox(aviso, platform::ui::mb::Information);
    return 0;
}
