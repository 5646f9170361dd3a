#pragma once
// The parts of a mail message that come from outside text: address lists checked
// before anything is sent, and header values written as the mail standards want
// them (RFC 5322 addresses, RFC 2047 encoded words, RFC 2231 file names). No
// network here: the sender (mailer.h) builds its message from these.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::net {

// The bare addresses of an address list: "Ana<ana@x.com>; b@y.com" gives
// ana@x.com and b@y.com.
QStringList direccionesDeCorreo(const QString& lista);

// One element of an address list: "Ana <ana@x.com>", "ana@x.com".
struct DireccionCorreo {
    QString nombre;      // the display name, trimmed; may be empty
    QString direccion;   // the bare address, trimmed
};

// Whether a bare address can be handed to a mail server as it is: a dot-atom
// local part and a host name of letters, digits and hyphens (letters beyond
// ASCII allowed in the host), no blanks, no control characters, within the
// lengths of the standard.
bool esDireccionDeCorreo(const QString& direccion);

// The elements of an address list, each checked; empty elements are passed
// over. On a bad element, nullopt and `error` says which, in Spanish, with its
// control characters written visibly.
std::optional<QList<DireccionCorreo>> leeListaDeCorreo(const QString& lista, QString& error);

// True for characters no header or address may carry: C0 and C1 controls, DEL,
// and the Unicode line and paragraph separators.
bool tieneControl(const QString& texto);
bool esAsciiImprimible(const QString& texto);

// The text as RFC 2047 encoded words of at most 75 characters, folded apart.
QByteArray palabrasCodificadas(const QString& texto);
// A header value: printable ASCII as it is, anything else as encoded words.
QByteArray encabezadoCodificado(const QString& texto);
// The address as the server takes it: a host beyond ASCII in its ASCII form.
QByteArray direccionAscii(const QString& direccion);
// One mailbox of a From or To header: `name <address>` (the name a phrase of
// the standard, a blank before the "<") or the bare address.
QByteArray buzon(const DireccionCorreo& d);
// The mailboxes of a To header, separated by commas on folded lines.
QByteArray listaDeBuzones(const QList<DireccionCorreo>& lista);
// The whole Content-Disposition header of an attachment by that file name.
QByteArray disposicionDeAdjunto(const QString& nombre);
// The text with its control characters written out ("\r", "\n", "\u0000").
QString visible(const QString& texto);

} // namespace platform::net
