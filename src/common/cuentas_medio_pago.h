#pragma once
// Payment accounts of the signed-in user's group, and the lot and serial lists
// stored with a voucher line.
//
// Lot list: items separated by "|", possibly with a leading and a trailing "|"
// ("|L1|L2|"). An item may hold a serial and its lot joined by SeparadorSerieLote,
// character 255 (U+00FF): a QString in memory, UTF-8 in the database, and
// the cp1252 byte 0xFF where a list crosses a file or device boundary (through
// platform::cp1252). Quantity list: the same form, with number texts; the n-th
// quantity belongs to the n-th lot.
//
// A group is the database login name (DB_Dll::gUsuario of the main instance)
// compared with MA_CUENTAS_USUARIOS.GrupoUser; a group without rows there may
// use every payment account.

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

class Session;

namespace ModGlobal {

inline constexpr QChar SeparadorSerieLote = QChar(0x00FF);

// Shows a lookup list and answers the value of the named returned column of the
// row the operator chose, or the empty text when nothing was chosen.
using BuscaConsulta = std::function<QString(const QString& Sentencia, const QString& CampoDevuelto)>;

// The statement of the payment accounts the user's group may pick from: every
// account with a payment kind, by description and optional code, for an
// unrestricted group; only the group's own accounts with a payment kind otherwise.
QString SentenciaCuentasMedioPago(Session& Sesion);

// The lookup the program hands in at start-up (the shared lookup request,
// which lives above this library), kept by the session. Until it is installed
// a lookup chooses nothing.
struct ConsultaMedioPago {
    BuscaConsulta Busca;
};

// Lets the operator pick a payment account through the lookup; the chosen
// account's CodigoOpcional, or the empty text. Errors reach the caller.
QString ObtieneCuentasMedioPago(Session& Sesion, const BuscaConsulta& Busca);
// The same through the lookup installed in the session.
QString ObtieneCuentasMedioPago(Session& Sesion);

// Whether the user's group may use the account typed by its optional code. The
// caller's variable receives the account code (empty when no account has that
// optional code). A blank code gives false and leaves the code trimmed. Errors
// reach the caller.
bool CuentaMedioPagoHabilitada(Session& Sesion, QString& Codigo);

// The lots that carry a positive quantity, each followed by one blank ("L1 L3 "),
// or the empty text. The caller's lot list loses every SeparadorSerieLote, so a
// serial and its lot become one text. Errors go to DB_Dll::TratamientoErrores.
QString Cuenta_Series_Lotes(Session& Sesion, QString& Lotes, const QString& Cantidades);

// Splits a "|"-separated list into its trimmed items followed by one empty entry:
// "|A|B|" gives A, B, ""; "A||B" gives A, "", B, ""; "" gives "".
void Cuenta_Series_Y_Lotes(Session& Sesion, const QString& Lista, QStringList& Arreglo);

} // namespace ModGlobal
