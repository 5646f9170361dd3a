#pragma once
// The rules of the e-mail form that need no window: the user's SMTP settings,
// the provider table, the message body and footer, the messages the operator
// reads for each failure, and the Windows colour as an HTML colour.

#include "platform/net/mailer.h"

#include <QString>

class Session;

namespace correo {

// The sending account of the logged user: the user's row of ta_usuarios first,
// each blank value then from its configuration key. The password is decoded
// from its stored form and kept only here.
struct CuentaCorreo {
    QString ServidorCorreo;   // "Gmail", "Hotmail", "Otro" in any case
    QString UsuarioCorreo;
    QString ClaveCorreo;
    QString ClaveIlegible;    // when this till cannot read the stored password: why, for the operator
    QString NombreRemitente;
    QString ServidorOtro;
    QString PuertoCorreo;
};
CuentaCorreo CargaConfiguracionCorreo(Session& sesion);

// The port a user's row gives with its provider choice: 465 for Gmail, 25 for
// Hotmail and Otro, nothing for any other choice.
QString PuertoDeEleccion(const QString& servidorCorreo);

// The provider table of a send: server, port (a port already set is kept) and
// whether the connection must be secure.
struct ServidorElegido {
    QString servidor;
    QString puerto;
    bool seguro = false;
};
ServidorElegido EligeServidor(const QString& servidorCorreo, const QString& puertoCorreo, const QString& servidorOtro);

// The SMTP settings of a send with this account.
platform::net::SmtpSettings AjustesSmtp(const CuentaCorreo& cuenta);

// The comment as HTML: each blank "&nbsp;", then each CR LF "<br />".
QString ComentarioAHtml(const QString& comentario);

// The body by mode and the comment's place, then three "<BR />" and the footer.
QString CuerpoMensaje(bool envioManual, bool comentarioArriba, const QString& comentarioHtml, QString mensaje);

// The fixed footer: a centred white bold link on a grey band.
QString PieDeCorreo();

// The box the operator sees for a failed send: text and title by error number.
struct AvisoError {
    QString texto, titulo;
};
AvisoError AvisoDeError(int numero, const QString& descripcion);

// A Windows colour number (red in the low byte) as "#RRGGBB".
QString ColorARGB(const QString& color);

} // namespace correo
