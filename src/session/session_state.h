#pragma once
// The session state: what the program sets at sign-in and every part reads.
// One object, reached through Session::actual(); later parts of the session add
// their globals here under the names the system gives them.

#include "db/db_dll.h"
#include "platform/services.h"

#include <functional>
#include <memory>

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

    platform::Services services;

    // The database instances, each created on first use.
    DB_Dll& gDB();
    DB_Dll& gDBSecundaria();
    DB_Dll& gDBRemota();
    DB_Dll& gDBServidorTPV();
    // The end of the session releases the main instance; a later use creates a new one.
    void liberaGDB();

    // "SS_CONFIDENCIALIDAD" is "SI" in the configuration.
    bool gConfidencialidad = false;

    // Name of the configuration table of the main and the secondary database;
    // blank until the configuration readers or the session load set it.
    QString gTablaConfiguracion;

    // The program's executable name without folder or extension (App.EXEName):
    // the name the database instances show, else the running program's.
    QString nombreEjecutable() const;

    // The connection form (frmAcceso); until it is installed every request is a cancel.
    std::function<std::optional<DatosAcceso>(const DatosAcceso&)> formularioAcceso;
    // How the process ends after the operator chose to close on a lost connection.
    // The default leaves through std::exit with status 1, after every connection of the
    // session has been closed so that nothing more reaches a database.
    std::function<void(int)> salir;

    // Closes every connection of the session and ends the program through `salir`.
    void terminarPrograma();

private:
    DB_Dll& instancia(std::unique_ptr<DB_Dll>& slot);

    std::shared_ptr<DB_Dll::Entorno> entorno_;
    std::unique_ptr<DB_Dll> gDB_;
    std::unique_ptr<DB_Dll> gDBSecundaria_;
    std::unique_ptr<DB_Dll> gDBRemota_;
    std::unique_ptr<DB_Dll> gDBServidorTPV_;
};
