#pragma once
// Where the terminal is connected: the link to the central server's database
// (the session's gDBRemota) and the connection panels of a screen's status bar.
//
// The link comes from the keys "grServer", "grdbname", "gruser", "grpass" (first
// set) and "grServer1", "grdbname1", "gruser1", "grpass1" (second set) of the
// secondary database's configuration. A blank key takes its value from these
// settings of the installation in QT582xb.INI, section [ServidorCentral]:
//   ServidorPrincipal    host of the first set     default "SERVIDORCENTRAL"
//   ServidorAlternativo  host of the second set    default "SERVIDORCENTRAL2"
//   DbName               database of both sets     default "MORVANQUELPO"
//   Usuario              login of both sets        default "MORVANQUELPO"
//   UserPassWord         password of both sets     default "MORVANQUELPO"
// (Usuario and UserPassWord may be written in the encoded stored form.) A blank
// host, database or login key is written back with the value used; a blank
// password key stays blank, so the password never lands in the configuration table.

#include <QString>

namespace platform::ui { class StatusPanels; }

class Session;

namespace ModGlobal {

inline const QString SeccionServidorCentral = QStringLiteral("ServidorCentral");

// Opens gDBRemota anew (an open connection is closed first). With a server the
// four arguments are the link; without one the link comes from the settings,
// the second set when the first fails, and a successful link is remembered in
// gServidorRemoto, gBaseRemota, gUsuarioRemoto and gPasswordRemota (values as
// read, blanks kept). True when gDBRemota is connected. A connection that
// cannot be opened shows nothing; an error inside goes to the general error box
// with Retry and Cancel. The terminal code and the last argument are not used.
bool ConectaBaseRemota(Session& Sesion, const QString& servidor, const QString& base, const QString& usuario, const QString& clave,
                       const QString& terminal = {}, const QString& extra = {});

// Puts the message in the panel "MENSAJE" and, unless "SERVER" already shows a
// text, fills "SERVER", "USUARIO", "BASEDEDATOS", "CAJA" and "VERSION" from the
// main connection, the session's cash box (empty becomes "1") and the program's
// version; the cash box is added to V_TA_CAJAS when missing. A failing step,
// such as a panel the bar lacks, is passed over silently.
void MuestraDatosConexion(Session& Sesion, platform::ui::StatusPanels& barra, const QString& mensaje);

} // namespace ModGlobal
