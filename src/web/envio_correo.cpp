/*
 * Turns the logged user's mail settings into what the mailer needs and builds the text around a
 * message. CargaConfiguracionCorreo collects the account from the user's row and the
 * configuration; AjustesSmtp passes it through EligeServidor, which fixes server, port and
 * security by provider name. ComentarioAHtml prepares the comment that CuerpoMensaje joins with
 * the message and the footer, and AvisoDeError picks the operator's text for a failure. Nothing is
 * kept here between calls: the caller holds the account.
 */
#include "web/envio_correo.h"

#include "db/clave_usuario.h"
#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace correo {

QString PuertoDeEleccion(const QString& servidorCorreo)
{
    const QString e = servidorCorreo.trimmed();
    if (e.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("465");
    if (e.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0
        || e.compare(QLatin1String("Otro"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("25");
    return {};
}

CuentaCorreo CargaConfiguracionCorreo(Session& sesion)
{
    CuentaCorreo c;
    platform::db::Recordset rs;
    CorvPrint2::Utiles& u = sesion.gObjUtil();
    if (sesion.gDB().ExisteEnTabla(QStringLiteral("ta_usuarios"), sesion.gUsuarioLogeado, QStringLiteral("nombre"), &rs,
                                   8, QString(), true)) {
        c.ServidorCorreo = u.SinNuloTexto(rs[QStringLiteral("eMail_Server")].Value());
        c.UsuarioCorreo = u.SinNuloTexto(rs[QStringLiteral("email_usuario")].Value());
        c.ClaveCorreo = u.SinNuloTexto(rs[QStringLiteral("email_Password")].Value());
        c.NombreRemitente = u.SinNuloTexto(rs[QStringLiteral("Email_Nombre")].Value());
        c.ServidorOtro = u.SinNuloTexto(rs[QStringLiteral("email_ServerOtro")].Value());
        // Set from the row's own provider before the configuration fills the gaps, so a row with
        // Gmail keeps 465 and email_puerto is not asked. A row with no provider leaves the port
        // blank, and it then comes from the configuration; if that is blank too, EligeServidor
        // supplies the provider's default.
        c.PuertoCorreo = PuertoDeEleccion(c.ServidorCorreo);
    }
    // A value of blanks alone counts as missing. The password is not filled through this helper
    // because it has to be decoded, by a different route for each source.
    const auto completa = [&](QString& valor, const char* clave) {
        if (valor.trimmed().isEmpty())
            valor = ModGlobal::Cfg(sesion, QString::fromLatin1(clave));
    };
    completa(c.ServidorCorreo, "email_server");
    completa(c.UsuarioCorreo, "email_usuario");
    completa(c.NombreRemitente, "email_nombre");
    completa(c.ServidorOtro, "eMail_OtroServer");
    completa(c.PuertoCorreo, "email_puerto");
    // Stored in the suite's form, like every password the shop's tills share; one a
    // till of an earlier version sealed with its own key goes back to that form in
    // every row of the name, whatever its system: the row read is the first one.
    if (c.ClaveCorreo.trimmed().isEmpty()) {
        c.ClaveCorreo = ModGlobal::CfgClave(sesion, QStringLiteral("email_password"), false, c.ClaveIlegible);
    } else {
        const db::ClaveCompartida leida = db::LeeClaveCompartida(
            sesion.gDB(), QStringLiteral("ta_usuarios"), QStringLiteral("email_Password"),
            QStringLiteral("nombre = ") + DB_Dll::SQLValue(sesion.gUsuarioLogeado),
            c.ClaveCorreo, QStringLiteral("email_Password del usuario ") + sesion.gUsuarioLogeado.trimmed());
        c.ClaveCorreo = leida.clara;
        // A text here makes FrmEnviar::EnviaUno stop before it hands anything to the mailer.
        c.ClaveIlegible = leida.error;
    }
    return c;
}

ServidorElegido EligeServidor(const QString& servidorCorreo, const QString& puertoCorreo, const QString& servidorOtro)
{
    ServidorElegido r;
    // Starts from the caller's port, which the provider's default replaces only when it is blank.
    // A provider name that matches none of the three keeps that port and leaves the server empty
    // and seguro false.
    r.puerto = puertoCorreo;
    const QString e = servidorCorreo.trimmed();
    const auto puertoSiVacio = [&](const char* p) {
        if (r.puerto.trimmed().isEmpty())
            r.puerto = QString::fromLatin1(p);
    };
    if (e.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0) {
        puertoSiVacio("25");
        r.seguro = true;
        r.servidor = QStringLiteral("smtp-mail.outlook.com");
    } else if (e.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0) {
        puertoSiVacio("465");
        r.seguro = true;
        r.servidor = QStringLiteral("smtp.gmail.com");
    } else if (e.compare(QLatin1String("Otro"), Qt::CaseInsensitive) == 0) {
        puertoSiVacio("25");
        // The server is the one the account names, and seguro stays false, so the provider makes
        // no demand for security when tlsParaPuerto decides.
        r.servidor = servidorOtro;
    }
    return r;
}

platform::net::SmtpSettings AjustesSmtp(const CuentaCorreo& cuenta)
{
    const ServidorElegido e = EligeServidor(cuenta.ServidorCorreo, cuenta.PuertoCorreo, cuenta.ServidorOtro);
    platform::net::SmtpSettings s;
    s.server = e.servidor;
    s.port = e.puerto;
    s.tls = platform::net::tlsParaPuerto(e.puerto, e.seguro);
    s.authenticate = true;
    s.user = cuenta.UsuarioCorreo;
    s.password = cuenta.ClaveCorreo;
    return s;
}

QString ComentarioAHtml(const QString& comentario)
{
    QString t = comentario;
    // Blanks go first because the line-break tag holds one itself; in the other order that blank
    // would become an entity and spoil the tag. Only CR LF pairs become breaks, so the caller
    // converts bare line feeds beforehand.
    t.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    return t;
}

QString CuerpoMensaje(bool envioManual, bool comentarioArriba, const QString& comentarioHtml, QString mensaje)
{
    QString cuerpo;
    // In manual mode the message is plain text that becomes a small page here, with each carriage
    // return as a break; otherwise it goes in unchanged, as the HTML it is expected to be.
    if (envioManual) {
        const QString html = [&] {
            QString m = mensaje;
            m.replace(QLatin1Char('\r'), QStringLiteral("<BR>"));
            return QStringLiteral("<HTML><BODY>") + m + QStringLiteral("</BODY></HTML>");
        }();
        cuerpo = comentarioArriba ? comentarioHtml + QStringLiteral("\r\n") + html
                                  : html + QStringLiteral("\r\n") + comentarioHtml;
    } else {
        cuerpo = comentarioArriba ? comentarioHtml + QStringLiteral("<br /><br />") + mensaje
                                  : mensaje + QStringLiteral("<br /><br />") + comentarioHtml;
    }
    return cuerpo + QStringLiteral("<BR /><BR /><BR />") + PieDeCorreo();
}

QString PieDeCorreo()
{
    return QStringLiteral("<style type=\"text/css\">.style1 {text-align: center;color: #FFFFFF;}"
                          ".style2 {background-color: #C0C0C0;}</style><br /><br /><br /><br /><br /><br />"
                          "<table style=\"width: 100%\" class=\"style2\"><tr><td class=\"style1\">"
                          "<a href=\"https://www.kovarpos.com.ar\"><strong>Enviado desde el punto de venta "
                          "KovarPOS</strong></a></td></tr></table>");
}

AvisoError AvisoDeError(int numero, const QString& descripcion)
{
    namespace e = platform::net::mailerr;
    switch (numero) {
    case e::DatosCuenta:
        return {QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"),
                QStringLiteral("Aviso al Operador")};
    case e::SinConexion:
        return {QStringLiteral(" No hay conexión a internet. Proceso cancelado."), QStringLiteral("Error al enviar correo")};
    case e::FaltanDatos:
        return {QStringLiteral("Faltan Datos. Verifique su Configuracion"), QStringLiteral("Error al enviar correo")};
    case e::LoginRechazado:
        return {QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas."),
                QStringLiteral(" No se envió el correo ")};
    // Numbers without a text of their own show the description that came with the error.
    default:
        return {descripcion, QStringLiteral(" No se envió el correo. ")};
    }
}

QString ColorARGB(const QString& color)
{
    bool ok = false;
    const qlonglong n = color.trimmed().toLongLong(&ok);
    // Five zeros are enough because a number has at least one digit: 255 becomes "00000FF", its
    // last six are "0000FF", and the result is "#FF0000". A text that is no number converts to 0
    // and gives "#000000", where eMailAux::ColorAHtml raises.
    QString hex = (QStringLiteral("00000") + QString::number(static_cast<quint32>(n), 16).toUpper()).right(6);
    // BBGGRR read back as RRGGBB.
    return QLatin1Char('#') + hex.mid(4, 2) + hex.mid(2, 2) + hex.left(2);
}

} // namespace correo
