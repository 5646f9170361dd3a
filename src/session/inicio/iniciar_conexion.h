#pragma once
// A session's database connections and the session state every other part
// reads: the main and the secondary connection, the machine key, the toolbar
// style, the session parameters, the lookup object, the configuration load and
// the access-log row; and the start of the suite's other programs with the
// session's parameters.
//
// Settings in QT582xb.INI that stand in for values the suite had built in
// (each defaults to that value, so an installation that sets nothing behaves
// as before; users and passwords may be written in the encoded stored form):
//   [BaseSecundaria]             DbName, Usuario, UserPassWord   "PL_MORVANQUELPO"
//   [BaseDeDatosPredeterminada]  Usuario "Corvane", UserPassWord "pemarul"
//                                (the defaults of the machine's own section)
//   [ProgramasSuite]             <suite program name> = <executable of this system>

#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>

class Session;

namespace ModGlobal {

// Sets up the session from a session parameter string (the program's command
// line when empty, whose password then comes from the environment). With
// usar_ini_maquina and no parameters at all, they come from the machine's
// section of QT582xb.INI. The connection text is handed to the database layer
// and receives the Oracle connection text when the server is marked with "#".
// When the main connection cannot be opened the program ends. An error 5 in a
// step passes over that step; any other error ends the set-up silently.
void IniciaConexion(Session& Sesion, bool usar_ini_maquina, const QString& parametros, QString& cadena_conexion,
                    std::int32_t cursor = 3);

// Opens the secondary database on the main connection's server and reads the
// command time-out gTimeOut from its configuration (360 when unavailable).
// Every failing step is passed over; the result is Empty.
platform::Variant ConectaBaseSecundaria(Session& Sesion);

// Starts another program of the suite ("SHELL:" + name or path, or a plain
// name) with the session parameters and parametro_adicional; resultado is the
// started process id, 0 when none, in which case "Opcion no Implementada!" is
// shown. A mapped program that cannot start goes to the general error handler.
void MenuExes(Session& Sesion, const QString& programa, const QString& parametro_adicional, std::int32_t& resultado);

// The executable of this system that stands for a suite program: the name
// without "SHELL:", folder and ".exe" looked up in the section "ProgramasSuite"
// of QT582xb.INI; a bare executable name found in the program's folder is
// taken from there. "" when the program is not mapped; "MaestroArticulos"
// unmapped is this system's "terminal-pdv-articulos".
QString EjecutableDeSuite(const QString& programa);

} // namespace ModGlobal
