/*
 * Keeps the process's installed session and builds its collaborators on demand: the database
 * instances and the helper library's objects are created by the first accessor call that needs
 * them. The database instances share one environment record, filled in the constructor with
 * callbacks that lead back to this object for its dialogs, settings, main connection and shutdown.
 * Shutdown has a fixed order: the exit time is written while the main connection is open, then the
 * connections are closed, then the process leaves through a replaceable function.
 */
#include "session/session_state.h"

#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/connection_data_source.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <cstdlib>

namespace {

// The slot sits inside a function, so it is constructed on first use, whatever the order in which
// static objects are initialised.
std::unique_ptr<Session>& instalada_()
{
    static std::unique_ptr<Session> s;
    return s;
}

std::atomic<std::int64_t> lecturasSinSesion_{0};

} // namespace

Session::Session(platform::Services services_) : services(std::move(services_))
{
    entorno_ = std::make_shared<DB_Dll::Entorno>();
    entorno_->dialogs = services.dialogs;
    entorno_->clock = services.clock;
    // Goes through gDB() instead of keeping a pointer, so a request made after liberaGDB reaches
    // the new instance. Like the callbacks below, it captures this session by address and must not
    // run once the session is gone.
    entorno_->principal = [this]() -> DB_Dll& { return gDB(); };
    entorno_->confidencialidad = [this] { return configuracion_.gConfidencialidad; };
    // The form is looked up at the moment of the request, so it may be installed long after
    // construction.
    entorno_->pedirParametros = [this](const DatosAcceso& actuales) -> std::optional<DatosAcceso> {
        return formularioAcceso ? formularioAcceso(actuales) : std::nullopt;
    };
    entorno_->terminarPrograma = [this] { terminarPrograma(); };
    salir = [](int codigo) { std::exit(codigo); };
}

Session::~Session() = default;

Session& Session::actual()
{
    if (!instalada_()) {
        ++lecturasSinSesion_;
        throw platform::VbError(platform::vberr::ObjectNotSet, QStringLiteral("La sesión no está iniciada."),
                                QStringLiteral("Session"));
    }
    return *instalada_();
}

std::int64_t Session::lecturasSinSesion() { return lecturasSinSesion_.load(); }

void Session::instalar(std::unique_ptr<Session> session) { instalada_() = std::move(session); }

bool Session::instalada() { return instalada_() != nullptr; }

DB_Dll& Session::instancia(std::unique_ptr<DB_Dll>& slot)
{
    // The slot is filled in place, so later calls return the same object until the slot is reset;
    // references taken before a reset are dead after it.
    if (!slot)
        slot = std::make_unique<DB_Dll>(entorno_);
    return *slot;
}

CorvPrint2::Utiles& Session::gObjUtil()
{
    if (!gObjUtil_)
        gObjUtil_ = std::make_unique<CorvPrint2::Utiles>(services.dialogs);
    return *gObjUtil_;
}

CorvPrint2::Ini& Session::gObjIni()
{
    if (!gObjIni_)
        gObjIni_ = std::make_unique<CorvPrint2::Ini>();
    return *gObjIni_;
}

CorvPrint2::Maquina& Session::gObjMaquina()
{
    if (!gObjMaquina_)
        gObjMaquina_ = std::make_unique<CorvPrint2::Maquina>(services);
    return *gObjMaquina_;
}

CorvPrint2::Reportes& Session::gObjReportes()
{
    // The data source gets a function and not a connection: it asks for the main instance when it
    // needs it, so the reports object survives a release of gDB_.
    if (!gObjReportes_)
        gObjReportes_ = std::make_unique<CorvPrint2::Reportes>(
            services.reports, std::make_shared<platform::report::ConnectionDataSource>(
                                  [this]() -> platform::db::Connection& { return gDB().gCnn; }));
    return *gObjReportes_;
}

void Session::liberaObjetosBiblioteca()
{
    gObjIni_.reset();
    gObjUtil_.reset();
    gObjMaquina_.reset();
    gObjReportes_.reset();
}

DB_Dll& Session::gDB() { return instancia(gDB_); }
DB_Dll& Session::gDBSecundaria() { return instancia(gDBSecundaria_); }
DB_Dll& Session::gDBRemota() { return instancia(gDBRemota_); }
DB_Dll& Session::gDBServidorTPV() { return instancia(gDBServidorTPV_); }

QDateTime Session::ahora() const
{
    return services.clock ? services.clock->now() : platform::dates::localNow();
}

int Session::msgBox(const QString& texto, int estilo, const QString& titulo) const
{
    return services.dialogs ? services.dialogs->msgBox(texto, estilo, titulo) : 0;
}

std::optional<QString> Session::inputBox(const QString& pregunta, const QString& titulo) const
{
    if (!services.dialogs)
        return std::nullopt;
    return services.dialogs->inputBox(pregunta, titulo);
}

QString Session::nombreEjecutable() const
{
    if (!entorno_->nombreProceso.isEmpty())
        return entorno_->nombreProceso;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void Session::liberaGDB() { gDB_.reset(); }

void Session::cierraSesion()
{
    // A row left without its exit time reads as a session that never ended. Once the
    // main connection is gone (released by the session's end, or lost) nothing is sent.
    if (registraEgreso && gIdAcceso != 0 && gDB_ && gDB_->gOpenFlag) {
        // A failure to write the exit time is swallowed, so that the connections below are still
        // closed.
        try {
            registraEgreso();
        } catch (const std::exception&) {
        }
    }
    for (auto* slot : {&gDB_, &gDBSecundaria_, &gDBRemota_, &gDBServidorTPV_}) {
        // A database that was not used has no instance, and closing must not create one.
        if (!*slot)
            continue;
        (*slot)->gOpenFlag = false;
        // The open flag is already down here, so a second run writes no exit time even if Close
        // throws. With a try of its own for each slot, one failing connection does not keep the
        // next ones open.
        try {
            if ((*slot)->gCnn.State() != platform::db::ado::adStateClosed)
                (*slot)->gCnn.Close();
        } catch (const std::exception&) {
        }
    }
}

void Session::terminarPrograma()
{
    cierraSesion();
    if (salir)
        salir(1);
}
