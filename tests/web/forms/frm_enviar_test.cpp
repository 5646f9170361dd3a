// The e-mail form through its real window on the offscreen platform, sending
// to a local SMTP server: the manual road by F2, the page mail with its picture,
// several chosen addresses, each failure's boxes and log row, and the rules of
// the account, the provider table and the body.

#include "common/sesion_comun.h"
#include "db/clave_usuario.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/net/mailer.h"
#include "platform/ui/widgets/html_preview.h"
#include "support/puerto_cerrado.h"
#include "support/smtp_server.h"
#include "support/terminales.h"
#include "support/usuarios_por_sistema.h"
#include "web/envio_correo.h"
#include "web/forms/frm_enviar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;
using pdv::test::ServidorSmtp;

// sendEvent delivers at once instead of queueing, so whatever the key starts, a whole send
// included, has finished when this returns and the server can be asked right away.
void teclaCorreo(QWidget* w, int key)
{
    QKeyEvent p(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

// Logs in DEMO, makes a certificate and a mail folder in a temporary directory, and gives the
// session a mailer built on that certificate. Tests choose the account with cuentaOtro, work on
// the shared default form and read the result from the local server, the message boxes and the log
// table.
class FrmEnviarTest : public comuntest::SesionComun {
protected:
    FrmEnviarTest()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        cert = pdv::test::creaCertificado(dir.path());
        // Made here because the servers are handed this path for the messages they receive.
        QDir(dir.path()).mkdir(QStringLiteral("recibidos"));
        sesion->services.mailer = std::make_shared<platform::net::CurlMailer>(cert.cert);
    }
    // porDefecto hands out one shared form; releasing it keeps flags such as MostrarAntes or
    // EnvioManual from reaching the next test.
    ~FrmEnviarTest() override { FrmEnviar::liberaPorDefecto(); }

    // The account from the configuration keys ("Otro" on the fixture's port).
    void cuentaOtro(int puerto, const QString& clave = QStringLiteral("s3creta"))
    {
        configura(QStringLiteral("email_server"), QStringLiteral("Otro"));
        configura(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        configura(QStringLiteral("email_puerto"), QString::number(puerto));
        configura(QStringLiteral("email_usuario"), QStringLiteral("ventas@tienda.test"));
        configura(QStringLiteral("email_nombre"), QStringLiteral("Tienda Demo"));
        // Stored in the suite's coded form, not in clear. A later call overwrites the keys, which
        // is how a test changes port or password halfway.
        configura(QStringLiteral("email_password"), sesion->gObjUtil().CodificarClave(clave));
    }

    // Returns the full path. The file is closed when f goes out of scope, so its bytes are on disk
    // before the caller uses the path.
    QString archivo(const QString& nombre, const QByteArray& datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }

    // One text per row, its columns joined by "|", oldest row first.
    QStringList log()
    {
        return filas(QStringLiteral("SELECT Para, Status, Tipo, CuentaEmail, Usuario FROM V_MA_EMAILMOV ORDER BY ID"));
    }

    QTemporaryDir dir;
    pdv::test::CertificadoPrueba cert;
    QString recibidos() const { return dir.filePath(QStringLiteral("recibidos")); }
};

TEST_F(FrmEnviarTest, ManualMessageByF2ReachesTheServerWithCommentAttachmentsAndItsLogRow)
{
    ASSERT_TRUE(cert.ok);
    // This server has a certificate and offers TLS. The "Otro" account takes TLS when it is
    // offered, so the message must arrive marked as encrypted.
    ServidorSmtp servidor(recibidos(), ServidorSmtp::Modo::Ofrecido, cert, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    // Port 0 would mean that the server did not start, and every later check would fail for the
    // wrong reason.
    ASSERT_GT(servidor.puerto(), 0);
    cuentaOtro(servidor.puerto());
    // The explicit length keeps the NUL and the byte after it; the attachment must arrive with
    // both, so it cannot pass through a NUL-terminated text on the way.
    const QString a1 = archivo(QStringLiteral("lista.pdf"), QByteArray("%PDF\0\x01", 6));
    const QString a2 = archivo(QStringLiteral("nota.txt"), "uno\r\ndos");

    FrmEnviar& f = FrmEnviar::porDefecto();
    f.EnvioManual = true;
    f.show();
    f.asegurarCarga();
    // In manual mode the message is typed in box 3 and the preview-mode comment box is hidden.
    // isVisibleTo asks about the box within the form, whatever the state of the window itself.
    EXPECT_FALSE(f.TxtComen->isVisibleTo(&f));
    EXPECT_TRUE(f.TxtFields[3]->isVisibleTo(&f));
    // The trailing semicolon must be dropped before sending; the box shows the address without it
    // afterwards.
    f.ponTexto(1, QStringLiteral("cliente@example.com;"));
    f.ponTexto(3, QStringLiteral("Hola\r\nMundo"));
    f.TxtComen->setPlainText(QStringLiteral("Ver adjunto"));
    // Puts the comment above the message; the body check below depends on this order.
    f.OptArriba->setChecked(true);
    // Several attachments go in one box, separated by semicolons, and arrive in this order.
    f.txtAttach->setText(a1 + QLatin1Char(';') + a2);
    // A picture of the filled form for a person to look at, when asked for.
    QApplication::processEvents();
    if (qEnvironmentVariableIsSet("PDV_CAPTURAS"))
        f.grab().save(QDir(qEnvironmentVariable("PDV_CAPTURAS")).filePath(QStringLiteral("frm_enviar_manual.png")));
    // Esc and F5 do nothing; F2 sends from whichever box has the focus.
    teclaCorreo(f.TxtFields[1], Qt::Key_Escape);
    teclaCorreo(f.TxtFields[1], Qt::Key_F5);
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    teclaCorreo(f.TxtFields[1], Qt::Key_F2);

    const auto msgs = servidor.mensajes();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0][QStringLiteral("tls")].toBool());
    EXPECT_EQ(msgs[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("cliente@example.com"));
    EXPECT_EQ(msgs[0][QStringLiteral("encabezados")].toObject()[QStringLiteral("From")].toString(),
              QStringLiteral("Tienda Demo <ventas@tienda.test>"));
    const auto html = pdv::test::partesDeTipo(msgs[0], QStringLiteral("text/html"));
    ASSERT_EQ(html.size(), 1);
    const QString cuerpo = QString::fromUtf8(pdv::test::datosDeParte(html[0]));
    // The comment comes first with its blank as &nbsp;, then the typed message wrapped as HTML,
    // then three breaks and the footer, which begins with its style.
    EXPECT_TRUE(cuerpo.startsWith(
        QStringLiteral("Ver&nbsp;adjunto\r\n<HTML><BODY>Hola<BR>\nMundo</BODY></HTML><BR /><BR /><BR /><style")))
        << cuerpo.toStdString();
    EXPECT_TRUE(cuerpo.endsWith(correo::PieDeCorreo()));
    const QJsonArray partes = msgs[0][QStringLiteral("partes")].toArray();
    // The attachments are the last two of the five parts, after the containers and the text.
    ASSERT_EQ(partes.size(), 5);
    EXPECT_EQ(partes[3].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("lista.pdf"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[3].toObject()), QByteArray("%PDF\0\x01", 6));
    EXPECT_EQ(partes[4].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("nota.txt"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[4].toObject()), QByteArray("uno\r\ndos"));

    // The log keeps comment and message as typed, three line breaks between them, not the HTML
    // that was sent.
    EXPECT_EQ(filas(QStringLiteral("SELECT Para, Status, Tipo, CuentaEmail, Usuario, mensaje FROM V_MA_EMAILMOV")),
              QStringList{QStringLiteral("cliente@example.com|OK|E|ventas@tienda.test|DEMO|Ver adjunto\r\n\r\n\r\nHola\r\nMundo")});
    // The password, clear or stored, is in no column of the log.
    const QString todo = filas(QStringLiteral("SELECT * FROM V_MA_EMAILMOV")).join(u'|');
    EXPECT_FALSE(todo.contains(QStringLiteral("s3creta")));
    EXPECT_FALSE(todo.contains(QStringLiteral("S1:")));
    EXPECT_EQ(f.texto(1), QStringLiteral("cliente@example.com"));
    EXPECT_EQ(f.lstStatus->item(0)->text(), QStringLiteral("Mensaje enviado!"));
    EXPECT_TRUE(f.seEnvio);
    // A send puts EnvioManual back to false, so it has to be set again before the next manual
    // message.
    EXPECT_FALSE(f.EnvioManual);
    EXPECT_TRUE(f.cmdSend->isEnabled());
    // A manual send reports success in the status list and not in a box.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(FrmEnviarTest, APageMailSendsItsLocalPictureByContentIdAndAttachesThePage)
{
    ASSERT_TRUE(cert.ok);
    // No certificate here: the same "Otro" account must also send to a server without TLS.
    ServidorSmtp servidor(recibidos(), ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    cuentaOtro(servidor.puerto());
    // The recipient is not typed: the form looks it up by this account code.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1103010', 'cliente@example.com')"));
    // The blank in the name makes the picture's address in the page an encoded one (%20), so the
    // file is found only if the address is decoded.
    const QString logo = archivo(QStringLiteral("logo nuevo.png"), "PNG!");
    // One picture is a local file and the other is on the web. Only the local one may become a
    // part of the message; the web one keeps its address.
    const QString pagina = archivo(
        QStringLiteral("pagina.htm"),
        "<HTML><BODY>\r\n<img src=\"" + QUrl::fromLocalFile(logo).toString(QUrl::FullyEncoded).toUtf8()
            + "\"><img src=\"https://example.com/x.png\">\r\nTotal</BODY></HTML>");

    // Expected before the form is used, because the box comes up inside the send and needs its
    // answer ready.
    dialogos().expectMsgBox(QStringLiteral("Mensaje enviado correctamente"), mr::OK,
                            QString::fromUtf8("Estado de envío"));
    FrmEnviar& f = FrmEnviar::porDefecto();
    f.EnviarMail_Especial(QStringLiteral("1103010"), pagina);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.WebBrowser1->isVisible());
    EXPECT_EQ(f.texto(1), QStringLiteral("cliente@example.com"));
    // The page itself is put in as an attachment, with the separator already behind it.
    EXPECT_EQ(f.txtAttach->text(), pagina + QLatin1Char(';'));
    EXPECT_TRUE(QFile::exists(sesion->gObjUtil().AgregarBarra(sesion->gObjMaquina().CarpetaTemporal())
                              + QStringLiteral("Style_CtrlDIFF.css")));
    teclaCorreo(f.cmdSend, Qt::Key_F2);
    dialogos().verify();

    const auto msgs = servidor.mensajes();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonArray partes = msgs[0][QStringLiteral("partes")].toArray();
    // The outer container, the related group, the page text, the local picture and the attached
    // page. A sixth part would mean that the web picture had been taken along.
    ASSERT_EQ(partes.size(), 5);
    EXPECT_EQ(partes[1].toObject()[QStringLiteral("tipo")].toString(), QStringLiteral("multipart/related"));
    // The blank of the file name becomes "_" in the identifier, and the angle brackets belong to
    // the header's syntax.
    EXPECT_EQ(partes[3].toObject()[QStringLiteral("content_id")].toString(), QStringLiteral("<logo_nuevo.png0>"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[3].toObject()), QByteArray("PNG!"));
    EXPECT_EQ(partes[4].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("pagina.htm"));
    // The page text is the template-mode message: the lines joined.
    EXPECT_TRUE(QString::fromUtf8(pdv::test::datosDeParte(partes[2].toObject()))
                    .contains(QStringLiteral("<HTML><BODY><img")));
    // Preview mode: the send command unloads the form.
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.cargado());
}

TEST_F(FrmEnviarTest, SeveralChosenAddressesGetOneMessageEachAndNoSuccessBox)
{
    ServidorSmtp servidor(recibidos(), ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    cuentaOtro(servidor.puerto());
    FrmEnviar& f = FrmEnviar::porDefecto();
    f.MostrarAntes = true;
    f.EnvioManual = true;
    f.asegurarCarga();
    // The addresses start at index 1; the blank entry at 0 must not produce a message or a log
    // row.
    sesion->gDireccionesEnvio = {QString(), QStringLiteral("uno@example.com"), QStringLiteral("dos@example.com")};
    // This fixed text in the recipient box makes the form send to the session's list instead of to
    // what the box says.
    f.ponTexto(1, QStringLiteral("Seleccion Multiple"));
    f.ponTexto(3, QStringLiteral("Hola"));
    f.cmdSend_Click();
    const auto msgs = servidor.mensajes();
    // Two separate messages, so neither recipient sees the other's address.
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_EQ(msgs[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("uno@example.com"));
    EXPECT_EQ(msgs[1][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("dos@example.com"));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("uno@example.com|OK|E|ventas@tienda.test|DEMO"),
                                  QStringLiteral("dos@example.com|OK|E|ventas@tienda.test|DEMO")}));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(FrmEnviarTest, EachFailureShowsItsBoxEndsInTheFailureStepsAndIsLogged)
{
    ServidorSmtp servidor(recibidos(), ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    FrmEnviar& f = FrmEnviar::porDefecto();

    // A blank recipient: its box, nothing sent or logged.
    cuentaOtro(servidor.puerto());
    dialogos().expectMsgBox(QStringLiteral("Debe informar la cuenta del destinatario"), mr::OK,
                            QStringLiteral("Aviso al Operador"));
    // The recipient box is left empty on purpose. The check comes before any contact with the
    // server, which is why there is no log row either.
    f.EnvioManual = true;
    f.cmdSend_Click();
    dialogos().verify();
    EXPECT_TRUE(log().isEmpty());

    // A refused login, ignored: the failure row with its description, no "Mensaje enviado!".
    cuentaOtro(servidor.puerto(), QStringLiteral("equivocada"));
    // Unload drops what the previous case left in the form but not the object, so f stays valid;
    // the flags and boxes are then set again.
    f.Unload();
    f.EnvioManual = true;
    f.asegurarCarga();
    f.ponTexto(1, QStringLiteral("cliente@example.com"));
    // The boxes must come in this order: the specific notice, the general error box with its
    // choice of buttons, and the description. Ignore and Abort, tried here and in the next case,
    // both have to end in the failure steps.
    dialogos()
        .expectMsgBox(QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas."), mr::OK,
                      QStringLiteral(" No se envió el correo "))
        .expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Ignore)
        .expectMsgBox(contains(QStringLiteral("usuario o la contraseña")), mr::OK,
                      QStringLiteral(" Error al enviar el amil "));
    f.cmdSend_Click();
    dialogos().verify();
    EXPECT_EQ(f.lstStatus->count(), 0);
    EXPECT_FALSE(f.seEnvio);
    // The button is enabled again after a failure, so the operator can correct the data and retry.
    EXPECT_TRUE(f.cmdSend->isEnabled());
    EXPECT_FALSE(f.EnvioManual);
    // Stops the test when there is no row, since the next line reads the first one.
    ASSERT_EQ(log().size(), 1);
    EXPECT_TRUE(log()[0].startsWith(QStringLiteral("cliente@example.com|El servidor rechazó el usuario o la contraseña|E")));

    // Nothing listening, the error box left with Abort: still the failure steps and their row.
    cuentaOtro(testsupport::puertoCerrado());
    f.Unload();
    // With MostrarAntes the failure ends in a fourth box listing possible reasons, and the form
    // unloads itself; without it, as in the case before, there are three boxes and the form stays.
    f.MostrarAntes = true;
    f.asegurarCarga();
    f.ponTexto(1, QStringLiteral("cliente@example.com"));
    dialogos()
        .expectMsgBox(QStringLiteral(" No hay conexión a internet. Proceso cancelado."), mr::OK,
                      QStringLiteral("Error al enviar correo"))
        .expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Abort)
        .expectMsgBox(contains(QStringLiteral("No se pudo conectar")), mr::OK, QStringLiteral(" Error al enviar el amil "))
        .expectMsgBox(contains(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n")), mr::OK);
    f.cmdSend_Click();
    dialogos().verify();
    EXPECT_EQ(log().size(), 2);
    EXPECT_FALSE(f.cargado());

    // No server configured: the account-data message.
    configura(QStringLiteral("email_server"), QString());
    // Back to the three-box road; the flag belongs to the object, and the form's own unloading is
    // not relied on to reset it.
    f.MostrarAntes = false;
    f.asegurarCarga();
    f.ponTexto(1, QStringLiteral("cliente@example.com"));
    dialogos()
        .expectMsgBox(contains(QStringLiteral("Los datos de cuenta no son correctos")), mr::OK,
                      QStringLiteral("Aviso al Operador"))
        .expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Abort)
        .expectMsgBox(contains(QStringLiteral("servidor")), mr::OK, QStringLiteral(" Error al enviar el amil "));
    f.cmdSend_Click();
    dialogos().verify();
    // A missing server setting is logged like the other failures, although no connection was
    // tried.
    EXPECT_EQ(log().size(), 3);
    // Covers the whole test: none of the four cases may have delivered a message.
    EXPECT_TRUE(servidor.mensajes().isEmpty());
}

TEST_F(FrmEnviarTest, TheUsersRowWinsOverTheKeysAndItsChoiceSetsThePort)
{
    configura(QStringLiteral("email_puerto"), QStringLiteral("2525"));
    configura(QStringLiteral("email_nombre"), QStringLiteral("Desde la clave"));
    // The row chooses Gmail and leaves the name as two blanks. The choice brings its own port,
    // 465, over the 2525 of the key, while a blank name counts as missing and falls back to the
    // key.
    ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, Email_Nombre) "
                           "VALUES ('DEMO', 'Gmail', 'yo@gmail.com', %1, '  ')")
                .arg(DB_Dll::SQLValue(sesion->gObjUtil().CodificarClave(QStringLiteral("s3creta")))));
    const correo::CuentaCorreo c = correo::CargaConfiguracionCorreo(*sesion);
    EXPECT_EQ(c.PuertoCorreo, QStringLiteral("465"));
    EXPECT_EQ(c.NombreRemitente, QStringLiteral("Desde la clave"));
    EXPECT_EQ(c.UsuarioCorreo, QStringLiteral("yo@gmail.com"));
    EXPECT_EQ(c.ClaveCorreo, QStringLiteral("s3creta"));
    // With the row gone the keys apply again, port 2525 included.
    ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
    EXPECT_EQ(correo::CargaConfiguracionCorreo(*sesion).PuertoCorreo, QStringLiteral("2525"));
}

TEST_F(FrmEnviarTest, TheMailPasswordReadsOnBothTillsAndOneSealedByATillGoesBackToTheSuitesForm)
{
    const CorvPrint2::Utiles util;
    testsupport::Terminales cajas;
    // One place where the mail password can be stored, with the means to write it and to read back
    // the raw stored value. The name is also the one quoted in the message for an unreadable
    // password, so it must match that text exactly.
    struct Lugar {
        const char* nombre;
        std::function<void(const QString&)> guarda;
        std::function<QString()> guardada;
    };
    // The configuration key goes first: once the second place has inserted a row for DEMO, that
    // row would win over the key.
    const Lugar lugares[] = {
        {"email_password",
         [&](const QString& v) { configura(QStringLiteral("email_password"), v); },
         [&] { return filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_PASSWORD'")).value(0); }},
        {"email_Password del usuario DEMO",
         [&](const QString& v) {
             // The old row is removed first, so there is one row for the name and guardada reads
             // the value just written.
             ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
             ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, eMail_Server, email_usuario, email_Password) "
                                    "VALUES ('DEMO', 'QT582XB', 'Otro', 'yo@tienda.test', %1)")
                         .arg(DB_Dll::SQLValue(v)));
         },
         [&] { return filas(QStringLiteral("SELECT email_Password FROM TA_USUARIOS")).value(0); }},
    };
    for (const Lugar& l : lugares) {
        SCOPED_TRACE(l.nombre);
        // Reading is not free of effects: on the till that can open a sealed password, it also
        // rewrites the stored value.
        const auto lee = [&](int caja) {
            cajas.usa(caja);
            return correo::CargaConfiguracionCorreo(*sesion);
        };
        // Typed in clear, or in the suite's form: read on both tills and left as it is.
        for (const QString& valor : {QStringLiteral("a mano"), util.CodificarClave(QStringLiteral("a mano"))}) {
            l.guarda(valor);
            for (int caja : {0, 1}) {
                const correo::CuentaCorreo c = lee(caja);
                EXPECT_EQ(c.ClaveCorreo, QStringLiteral("a mano"));
                EXPECT_TRUE(c.ClaveIlegible.isEmpty());
            }
            // Neither till may rewrite a value that both can already read, even one typed in
            // clear.
            EXPECT_EQ(l.guardada(), valor);
        }
        // Sealed with till 0's key by an earlier version: till 1 cannot read it and says
        // why; till 0 reads it and puts it back in the suite's form, which till 1 reads.
        cajas.usa(0);
        l.guarda(util.SellarClave(QStringLiteral("Sellada")));
        // Read back from the table so that the check after till 1's failed attempt compares stored
        // value with stored value.
        const QString sellada = l.guardada();
        const correo::CuentaCorreo ilegible = lee(1);
        EXPECT_TRUE(ilegible.ClaveCorreo.isEmpty());
        EXPECT_EQ(ilegible.ClaveIlegible, db::MensajeClaveIlegible(QString::fromUtf8(l.nombre)));
        // The failed read must leave the sealed value in place; overwriting it would lose the
        // password for till 0 as well.
        EXPECT_EQ(l.guardada(), sellada);
        // This read does the conversion, so it has to come before the check of the stored form and
        // before till 1 tries again.
        EXPECT_EQ(lee(0).ClaveCorreo, QStringLiteral("Sellada"));
        EXPECT_EQ(util.LeerClave(l.guardada()).forma, CorvPrint2::Utiles::FormaClave::Compartida);
        const correo::CuentaCorreo leida = lee(1);
        EXPECT_EQ(leida.ClaveCorreo, QStringLiteral("Sellada"));
        EXPECT_TRUE(leida.ClaveIlegible.isEmpty());
    }
}

TEST_F(FrmEnviarTest, BothTillsSendWithTheMailPasswordAfterEitherHasUsedIt)
{
    ASSERT_TRUE(cert.ok);
    ServidorSmtp servidor(recibidos(), ServidorSmtp::Modo::Ofrecido, cert, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    testsupport::Terminales cajas;
    // Sends one manual message as the given till and tells whether it went out. The flags are set
    // on every call because the form is shared and a send resets EnvioManual.
    const auto envia = [&](int caja) {
        cajas.usa(caja);
        FrmEnviar& f = FrmEnviar::porDefecto();
        f.EnvioManual = true;
        f.MostrarAntes = false;
        f.asegurarCarga();
        f.ponTexto(1, QStringLiteral("cliente@example.com"));
        f.ponTexto(3, QStringLiteral("Hola"));
        f.cmdSend_Click();
        // Read before Unload, which may clear the form's state.
        const bool enviado = f.seEnvio;
        f.Unload();
        return enviado;
    };
    // As an earlier version of till 0 left it: sealed with its own key.
    cuentaOtro(servidor.puerto());
    // Replaces the coded password that cuentaOtro has just stored. No till has been chosen yet, so
    // this seals with the key Terminales starts with, which the checks below take to be till 0's.
    configura(QStringLiteral("email_password"), sesion->gObjUtil().SellarClave(QStringLiteral("s3creta")));
    // Till 1 tells why it cannot send, in one box, and never tries the server with an
    // empty password.
    const QString motivo = db::MensajeClaveIlegible(QStringLiteral("email_password"));
    // Forgets earlier boxes so that the count below is of this send alone.
    dialogos().clearShown();
    dialogos().expectMsgBox(motivo, mr::OK, QStringLiteral(" No se envió el correo. "));
    EXPECT_FALSE(envia(1));
    dialogos().verify();
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    // The order matters: till 0 converts the password while using it, till 1 can then send, and
    // the last send shows that the conversion did not shut till 0 out.
    EXPECT_TRUE(envia(0));
    EXPECT_TRUE(envia(1));
    EXPECT_TRUE(envia(0));
    // One message for each successful send and none from till 1's first attempt.
    EXPECT_EQ(servidor.mensajes().size(), 3);
}

// Two tills on one shop file keyed by name and system, the user's mail password
// as an earlier version left it: sealed by till 0 in this system's row and in
// another system's row, which comes first and is the one the mail form reads.
TEST_F(FrmEnviarTest, TheMailPasswordSealedInEveryRowOfTheNameIsReadOnTheOtherTillOnceTill0UsedIt)
{
    // Rebuilds the users table so that one name can have a row per system; without it the three
    // inserts below would clash on the name. It returns an error text, empty when all went well.
    const QString error = pdv::test::UsuariosPorSistema(db.file());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    testsupport::Terminales cajas;
    const CorvPrint2::Utiles util;
    sesion->gUsuarioLogeado = QStringLiteral("DEMO");
    const QString sellada = util.SellarClave(QStringLiteral("s3creta"));
    const QString deVentas = util.CodificarClave(QStringLiteral("la de ventas"));
    ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
    // Two rows sealed by till 0 and a third in the shared form with another password, which must
    // come through untouched.
    for (const auto& [sistema, clave] : {std::pair{"CONTAB", sellada}, std::pair{"QT582XB", sellada},
                                         std::pair{"VENTAS", deVentas}})
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, eMail_Server, email_usuario, email_Password) "
                               "VALUES ('DEMO', %1, 'Otro', 'yo@tienda.test', %2)")
                    .arg(DB_Dll::SQLValue(QString::fromLatin1(sistema)), DB_Dll::SQLValue(clave)));
    const auto lee = [&](int caja) {
        cajas.usa(caja);
        return correo::CargaConfiguracionCorreo(*sesion);
    };
    // Till 1 goes first, while the rows are still sealed; after till 0's read this message could
    // no longer be produced.
    EXPECT_EQ(lee(1).ClaveIlegible, db::MensajeClaveIlegible(QStringLiteral("email_Password del usuario DEMO")));
    EXPECT_EQ(lee(0).ClaveCorreo, QStringLiteral("s3creta"));
    // Till 1 comes first here too, to show that till 0's single read was enough.
    for (int caja : {1, 0}) {
        const correo::CuentaCorreo c = lee(caja);
        EXPECT_EQ(c.ClaveCorreo, QStringLiteral("s3creta")) << caja;
        EXPECT_TRUE(c.ClaveIlegible.isEmpty()) << caja;
    }
    // Sorted by system the rows are CONTAB, QT582XB and VENTAS, so indexes 0 and 1 are the two
    // that were sealed.
    const QStringList guardadas =
        filas(QStringLiteral("SELECT SISTEMA, email_Password FROM TA_USUARIOS ORDER BY SISTEMA"));
    ASSERT_EQ(guardadas.size(), 3);
    // Both rows must have been converted, not just the one the form reads. section takes
    // everything after the first bar, so a bar inside the stored password would not cut it.
    for (int i : {0, 1})
        EXPECT_EQ(util.LeerClave(guardadas[i].section(u'|', 1)).forma, CorvPrint2::Utiles::FormaClave::Compartida)
            << guardadas[i].toStdString();
    // Another system's row in the suite's own form is never touched.
    EXPECT_EQ(guardadas[2], QStringLiteral("VENTAS|") + deVentas);
}

TEST(ReglasCorreo, ProviderTableBodyAndColour)
{
    // The choice is matched without regard to case. Gmail and Hotmail bring their own server and
    // port, "Otro" uses the configured server and falls back to port 25 when none is given, and an
    // unknown or empty choice yields no server and hands the port back as it came.
    struct Caso {
        const char* eleccion;
        const char* puerto;
        const char* servidor;
        const char* puertoFinal;
        bool seguro;
    } casos[] = {
        {"gmail", "", "smtp.gmail.com", "465", true},   {"Hotmail", "", "smtp-mail.outlook.com", "25", true},
        {"OTRO", "", "mail.tienda.test", "25", false},   {"Otro", "587", "mail.tienda.test", "587", false},
        {"Yahoo", "", "", "", false},                    {"", "25", "", "25", false},
    };
    for (const Caso& c : casos) {
        const auto e = correo::EligeServidor(QString::fromLatin1(c.eleccion), QString::fromLatin1(c.puerto),
                                             QStringLiteral("mail.tienda.test"));
        EXPECT_EQ(e.servidor, QString::fromLatin1(c.servidor)) << c.eleccion;
        EXPECT_EQ(e.puerto, QString::fromLatin1(c.puertoFinal)) << c.eleccion;
        EXPECT_EQ(e.seguro, c.seguro) << c.eleccion;
    }
    EXPECT_EQ(correo::AjustesSmtp({QStringLiteral("Gmail")}).tls, platform::net::SmtpTls::Implicit);
    EXPECT_EQ(correo::AjustesSmtp({QStringLiteral("Hotmail")}).tls, platform::net::SmtpTls::Required);
    // "Otro" must stay at IfOffered: the form tests send through it to a server with a certificate
    // and to one without.
    EXPECT_EQ(correo::AjustesSmtp({QStringLiteral("Otro")}).tls, platform::net::SmtpTls::IfOffered);

    EXPECT_EQ(correo::ComentarioAHtml(QStringLiteral("a b\r\nc")), QStringLiteral("a&nbsp;b<br />c"));
    // The first flag marks a manual message, which is wrapped as HTML and joined by a line break
    // instead of two <br /> tags. The second puts the comment before the message. The three breaks
    // and the footer close the body in each case.
    EXPECT_EQ(correo::CuerpoMensaje(false, false, QStringLiteral("C"), QStringLiteral("M")),
              QStringLiteral("M<br /><br />C<BR /><BR /><BR />") + correo::PieDeCorreo());
    EXPECT_EQ(correo::CuerpoMensaje(false, true, QStringLiteral("C"), QStringLiteral("M")),
              QStringLiteral("C<br /><br />M<BR /><BR /><BR />") + correo::PieDeCorreo());
    EXPECT_EQ(correo::CuerpoMensaje(true, false, QStringLiteral("C"), QStringLiteral("M")),
              QStringLiteral("<HTML><BODY>M</BODY></HTML>\r\nC<BR /><BR /><BR />") + correo::PieDeCorreo());

    // Red is the lowest byte here too: 16711680 is FF0000 in hexadecimal and comes out as #0000FF.
    EXPECT_EQ(correo::ColorARGB(QStringLiteral("255")), QStringLiteral("#FF0000"));
    EXPECT_EQ(correo::ColorARGB(QStringLiteral("0")), QStringLiteral("#000000"));
    EXPECT_EQ(correo::ColorARGB(QStringLiteral("16711680")), QStringLiteral("#0000FF"));
    EXPECT_EQ(correo::ColorARGB(QStringLiteral("65280")), QStringLiteral("#00FF00"));
}

TEST(HtmlPreviewImagenes, ThePagesPicturesComeBackAbsoluteWithTheirEncodingKept)
{
    const QUrl base(QStringLiteral("file:///tmp/correo/pagina.htm"));
    // The three tags differ in case and in quoting: single, double and none. The relative address
    // is resolved against the page's folder, and %20 stays encoded so that the result is still a
    // valid address; decoding is left to whoever opens the file.
    EXPECT_EQ(platform::ui::HtmlPreview::imagenesDe(
                  QStringLiteral("<IMG SRC='logo%20nuevo.png'><img alt=x src=\"file:///a/b.gif\">"
                                 "<img src=https://e.com/c.png>"),
                  base),
              (QStringList{QStringLiteral("file:///tmp/correo/logo%20nuevo.png"), QStringLiteral("file:///a/b.gif"),
                           QStringLiteral("https://e.com/c.png")}));
}

} // namespace
