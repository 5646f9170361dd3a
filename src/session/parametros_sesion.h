#pragma once
// The session parameter string through which the programs of the suite hand
// each other the connection ("@server=…; @dbname=…; @usuario=…; …"), and the
// small text parsers that go with it.
//
// A value may hold ";" or "=" (a password, for instance): the writers below
// escape "%", ";" and "=" as "%25", "%3B" and "%3D", and a blank at either end
// as "%20"; the readers undo it, so such a value is carried intact while a
// value without those characters is written exactly as before.
//
// The password never travels on another program's command line: the string
// handed to a started program carries "@Password=" empty and the password goes
// in that program's environment, in the variable named by VariableClaveSesion.

#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>

namespace platform { class ProcessLauncher; }

namespace ModGlobal {

// The environment variable that carries the session password to a started program.
inline const QString VariableClaveSesion = QStringLiteral("PDV_SESION_CLAVE");

// The suite's closing marker, written after the connection entries and never parsed.
inline const QString MarcadorCierre = QStringLiteral("kvrz@");

QString CodificaValorParametro(const QString& valor);
QString DecodificaValorParametro(const QString& texto);

// The value of a key of a session parameter string: the key is found at its
// first occurrence without regard to case; the value runs from the end of the
// key to the next ";" (to the end of the text when none follows), loses every
// "=", is trimmed of blanks and unescaped. An absent key gives "" and leaves
// `hallada` false.
QString ValorParametroSesion(const QString& texto, const QString& clave, bool* hallada = nullptr);

// "@server=" + server + "; @dbname=" + database + "; @usuario=" + user + "; @Password=" + password
// + "; @ParametroAdicional=" + extra + "; @Caja=" + cash box + ";" + marker, every value escaped:
// the string the entry keeps as gParametrosConexion.
QString ArmaParametrosConexion(const QString& servidor, const QString& base, const QString& usuario,
                               const QString& clave, const QString& parametroAdicional = {},
                               const QString& caja = {});

// The string handed to another program of the suite, without the password:
// " ; @server=" + server + "; @dbname=" + database + "; @usuario=" + user + "; @Password="
// + "; @ParametroAdicional=" + extra + "; " + marker + " ; @UsuarioLogeado = " + logged user
// + "; @Caja=" + cash box + ";".
QString ArmaParametrosPrograma(const QString& servidor, const QString& base, const QString& usuario,
                               const QString& parametroAdicional, const QString& usuarioLogeado,
                               const QString& caja);

// The same string with the value of "@Password" emptied, for a command line
// (the program's own restart hands the password apart, like MenuExes).
QString ParametrosSinClave(const QString& texto);

// The text the program was started with: its arguments joined by blanks.
QString LineaDeComandos();

// The session password this program received: from the inherited pipe of a
// restart (read once, then closed), else from its environment; "" when none.
QString ClaveHeredada();
// Removes it from the environment, so that no program started later inherits it.
void OlvidaClaveHeredada();

// Starts the program with the parameter text as its one argument and the
// password in its environment only; returns the process id, 0 when it did not start.
qint64 IniciaProgramaConClave(platform::ProcessLauncher& lanzador, const QString& programa,
                              const QString& parametros, const QString& clave);

// The environment variable that tells the program's own restart which inherited
// descriptor to read the session password from. It carries a descriptor number,
// never the password.
inline const QString VariableTuberiaClave = QStringLiteral("PDV_SESION_TUBERIA");

// Starts this program again with the parameter text as its one argument. The
// password goes into a pipe whose read end only the new process inherits: it is
// neither on the command line nor in any environment. Returns the process id,
// 0 when it did not start (the pipe is then closed).
qint64 ReiniciaProgramaConClave(platform::ProcessLauncher& lanzador, const QString& programa,
                                const QString& parametros, const QString& clave);

// The machine key: upper-case computer name, "|", upper-case user name, cut to
// 50 characters when longer.
QString ArmaClaveMaquina(const QString& nombrePC, const QString& nombreUsuario);

// The value of the key in a "|"-separated text (the command line that opens a
// voucher: "@TC=FA|@Numero=12|"): found at its first occurrence without regard
// to case, running to the next "|" or to the end of the text, unescaped, every
// "=" removed and trimmed. An absent key gives "".
platform::Variant ObtieneParametro(const QString& texto, const QString& clave);

// The n-th element (from 1) of the text split at the separator, trimmed. When
// fewer elements follow, the last one found when the text ended on a separator,
// else "".
QString ObtieneElemento(QString texto, const std::int32_t& n, const QString& separador);

// The server to connect to: what follows the first "/" and precedes the first
// ":" after it ("PC/SERVIDOR:1433" gives "SERVIDOR"). The embedded engine's
// server "sqlite:FOLDER" is a folder, not a network name, and stays as given.
QString LimpiaNombreServidor(const QString& servidor);

} // namespace ModGlobal
