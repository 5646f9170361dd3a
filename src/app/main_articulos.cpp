/*
 * Runs the article form as a process: it installs the session, lets MaestroArticulos::Main sign in
 * and show the form, then stays in the event loop until the form is hidden. An event filter turns
 * that hide into the quit. At the end the form is destroyed first, while the session still exists.
 */
#include "app/maestro_articulos.h"
#include "articles/forms/frm_art_alta.h"
#include "platform/db/odbc_provider.h"
#include "platform/services.h"
#include "session/session_state.h"

#include "app/aplicacion_programa.h"
#include "platform/ui/widgets/aplicacion.h"

#include <QApplication>
#include <QEvent>

namespace {

// ESC hides the form: that is the end of the program.
class FinAlOcultarAlta : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            QCoreApplication::quit();
        // The event is only watched; false lets the form process it as usual.
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    platform::ui::AplicacionPdv app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal-pdv-articulos"));
    QApplication::setApplicationDisplayName(QStringLiteral("Articulos"));
    QApplication::setApplicationVersion(QStringLiteral(PDV_VERSION));
    platform::db::registerOdbcProvider();
    Session::instalar(std::make_unique<Session>(platform::Services::real()));
    // Qt's own dialogs in Spanish, and no error that escapes an event handler ends the program.
    PrincipalPDV::PreparaAplicacion(app);
    // Stays off during exec too: closing the form also hides it, so the filter ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    MaestroArticulos::Arranque arranque = MaestroArticulos::Main();
    if (!arranque.alta) {
        Session::actual().cierraSesion();
        return 1;
    }
    FinAlOcultarAlta fin;
    arranque.alta->installEventFilter(&fin);
    const int codigo = app.exec();
    arranque.alta.reset();
    Session::actual().cierraSesion();
    Session::instalar(nullptr);
    return codigo;
}
