#pragma once
// The session state: what the program sets at sign-in and every part reads.
// One object: the engine is handed the session it works on, and only the
// program and its windows reach the installed one through Session::actual().
// Later parts of the session add their globals here under the names the system
// gives them.

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/services.h"
#include "session/configuracion_tienda.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <optional>
#include <typeindex>

namespace CorvPrint2 {
class Ini;
class Maquina;
class Reportes;
class Utiles;
} // namespace CorvPrint2
namespace ModGlobal {
struct MemoriaCfgDatos;
}

class Session {
public:
    explicit Session(platform::Services services);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session of the running program; installed by the program entry (and by tests).
    static Session& actual();
    static void instalar(std::unique_ptr<Session> session);
    static bool instalada();
    // How many times the program asked for the installed session while none was.
    // An error trap may swallow the error such a read raises, so the count is
    // what shows that code which must be handed its session reached for the
    // global one instead.
    static std::int64_t lecturasSinSesion();

    platform::Services services;

    // The database instances, each created on first use.
    DB_Dll& gDB();
    DB_Dll& gDBSecundaria();
    DB_Dll& gDBRemota();
    DB_Dll& gDBServidorTPV();
    // The end of the session releases the main instance; a later use creates a new one.
    void liberaGDB();

    // The suite helper library's shared instances, each created on first use.
    CorvPrint2::Utiles& gObjUtil();
    CorvPrint2::Ini& gObjIni();
    CorvPrint2::Maquina& gObjMaquina();
    CorvPrint2::Reportes& gObjReportes();
    // The end of the session releases them; a later use creates new ones.
    void liberaObjetosBiblioteca();

    // ---- sign-in and connection
    QString gUsuarioLogeado;        // the connection's login user (a supervisor check replaces it)
    QString gCaja;                  // the user's cash-box code
    QString gUnidadNegocio;         // the user's business unit, four characters ("   1")
    QString gParametrosConexion;    // the session parameter string of the open connection
    QString gFechaOperativa;        // the operating date "DD/MM/YYYY"; empty until settled
    QString gParametroAdicional;    // start mode of the sales screen
    QString gMenu;
    QString gClaveMaquina;          // "COMPUTER|USER" in upper case, at most 50 characters
    double gEstiloBarras = 0;       // toolbar style from the machine's INI section
    std::int16_t gTimeOut = 0;      // command time-out in seconds
    QString gCadenaODBC;            // "DSN=…; UID=…; PWD=…" for the report engine
    std::int32_t gIdAcceso = 0;     // id of the session's CONTROL_ACCESO row; 0 before any

    // The remembered link to the central server; empty until a connection made
    // from the settings fills them.
    QString gServidorRemoto;
    QString gBaseRemota;
    QString gUsuarioRemoto;
    QString gPasswordRemota;

    // ---- e-mail
    // The addresses of the e-mail form's last recipient lookup: element 0 always
    // empty, the chosen addresses from 1 on.
    QStringList gDireccionesEnvio{QString()};
    // The received message (uidl) and its account that an outgoing mail answers;
    // nothing in this system sets them.
    QString gUIDLRespuesta;
    QString gCuentaEmailRespuesta;

    // Name of the configuration table of the main and the secondary database;
    // blank until the configuration readers or the session load set it.
    QString gTablaConfiguracion;

    // The shop settings the session load copies from the configuration table.
    ConfiguracionTienda& configuracion() { return configuracion_; }
    const ConfiguracionTienda& configuracion() const { return configuracion_; }


    // The program's executable name without folder or extension (App.EXEName):
    // the name the database instances show, else the running program's.
    QString nombreEjecutable() const;

    // The workstation's clock: the session's clock service, the system clock
    // when none was given.
    QDateTime ahora() const;

    // A message box through the session's dialog service; 0 when the session has none.
    int msgBox(const QString& texto, int estilo, const QString& titulo = {}) const;
    // An input box through the session's dialog service; no answer when the session has none.
    std::optional<QString> inputBox(const QString& pregunta, const QString& titulo = {}) const;

    // The connection form (frmAcceso); until it is installed every request is a cancel.
    std::function<std::optional<DatosAcceso>(const DatosAcceso&)> formularioAcceso;
    // An object a higher subsystem keeps for the length of the session (the
    // lookup object, say), made on first use and released with the session;
    // one that works on a session is made on this one.
    template <class T>
    T& objeto()
    {
        std::shared_ptr<void>& p = objetos_[std::type_index(typeid(T))];
        if (!p) {
            if constexpr (std::is_constructible_v<T, Session&>)
                p = std::make_shared<T>(*this);
            else
                p = std::make_shared<T>();
        }
        return *static_cast<T*>(p.get());
    }

    // Where the session's own routines (the configuration store) report an
    // error they trap: the program hands in the general error handler at
    // start-up. Until then an error ends the routine without a word.
    platform::ErrorReporter reportarError;

    // How the process ends after the operator chose to close on a lost connection.
    // The default leaves through std::exit with status 1, after every connection of the
    // session has been closed so that nothing more reaches a database.
    std::function<void(int)> salir;

    // Writes the exit time into the session's access row (gIdAcceso). The sign-in
    // routines live above this library; the start-up's wiring hands it in.
    std::function<void()> registraEgreso;

    // What every end of the program does before the process goes: the exit time of
    // the access row while the main connection is still open, then every connection
    // closed. Safe to run again: a closed connection writes nothing more.
    void cierraSesion();

    // cierraSesion, then ends the program through `salir`.
    void terminarPrograma();

    // The configuration keys read while a ModGlobal::MemoriaCfg is open on this session
    // (session/configuracion.cpp); null when none is.
    ModGlobal::MemoriaCfgDatos* memoriaCfg = nullptr;

private:
    DB_Dll& instancia(std::unique_ptr<DB_Dll>& slot);

    std::shared_ptr<DB_Dll::Entorno> entorno_;
    std::unique_ptr<DB_Dll> gDB_;
    std::unique_ptr<DB_Dll> gDBSecundaria_;
    std::unique_ptr<DB_Dll> gDBRemota_;
    std::unique_ptr<DB_Dll> gDBServidorTPV_;
    std::unique_ptr<CorvPrint2::Utiles> gObjUtil_;
    std::unique_ptr<CorvPrint2::Ini> gObjIni_;
    std::unique_ptr<CorvPrint2::Maquina> gObjMaquina_;
    std::unique_ptr<CorvPrint2::Reportes> gObjReportes_;
    ConfiguracionTienda configuracion_;
    std::map<std::type_index, std::shared_ptr<void>> objetos_;
};
