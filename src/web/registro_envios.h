#pragma once
// The sent-mail log of the e-mail form: one row of v_ma_emailmov per message the
// send command finishes, whether it left or failed, and the answered mark of a
// received message. The form hands in what its boxes and variables hold.

#include <QString>

class Session;

namespace correo {

// What the e-mail form holds when a send finishes.
struct MensajeEnviado {
    QString De, Para, Asunto, Mensaje;
    QString Adjunto;          // the attachment box: paths separated by ";"
    QString TC, IdComprobante, Cuenta;
    QString UsuarioCorreo;    // the SMTP login of the send; never its password
};

// Appends the row: "OK" as status when HayError is false, else TextoError; the
// server's time, the logged user, type "E". A failure shows the shared error box:
// Retry runs the step again, Ignore goes on, any other answer leaves unstored.
void RegistrarEnvio(Session& sesion, const MensajeEnviado& m, bool HayError, const QString& TextoError,
                    const QString& CodigoActivador);

// Marks the received message with that uidl as answered ("HTML") by Usuario,
// trimmed. CuentaEmail is accepted and not used; a failure changes nothing.
void ActualizaContestado(Session& sesion, const QString& Usuario, const QString& UIDL, const QString& CuentaEmail);

} // namespace correo
