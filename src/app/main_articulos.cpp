#include "app/maestro_articulos.h"
#include "articles/forms/frm_art_alta.h"
#include "platform/db/odbc_provider.h"
#include "platform/services.h"
#include "session/session_state.h"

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
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal-pdv-articulos"));
    QApplication::setApplicationDisplayName(QStringLiteral("Articulos"));
    QApplication::setApplicationVersion(QStringLiteral(PDV_VERSION));
    platform::db::registerOdbcProvider();
    Session::instalar(std::make_unique<Session>(platform::Services::real()));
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
