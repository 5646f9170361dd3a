// Mailing a voucher by its type's template on the demo shop: an invoice saved
// through the sales window is exported into a dated work folder and mailed to
// the customer's contact through a local SMTP server, at once or after the
// form is shown; the attachment format, the preview, the template chosen for
// the type, a voucher type without template, a failed conversion, and the
// report object left as it was found.

#include "sales/completa/venta_completa_fixture.h"

#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "platform/net/mailer.h"
#include "platform/report/report_runtime.h"
#include "platform/report/widgets/pdf_texto.h"
#include "platform/ui/widgets/html_preview.h"
#include "sales/venta/venta.h"
#include "support/smtp_server.h"
#include "web/forms/frm_enviar.h"
#include "web/plantilla_correo.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using ventacompletatest::pulsa;
using pdv::test::ServidorSmtp;
namespace mr = platform::ui::mr;

// Stands in for the preview window and the printer: each rendered report is kept in a list, so a
// test can count the previews and read their text lines.
class VistasGuardadas : public platform::report::ReportRuntime {
public:
    void preview(const platform::report::Rendered& r) override { vistas.push_back(r); }
    void print(const platform::report::Rendered& r, const QString&, int) override { impresiones.push_back(r); }
    std::vector<platform::report::Rendered> vistas, impresiones;
};

// Looks for an amount in a text in either of two forms, with and without thousands points.
// 1234567.5 is tried as "1234567,50" and as "1.234.567,50".
bool contieneImporteCorreo(const QString& texto, const platform::Currency& importe)
{
    const QString simple = QString::number(importe.toDouble(), 'f', 2).replace(u'.', u',');
    QString miles = simple;
    // Works leftwards from the comma so that earlier insertions do not shift the places still to
    // come: for 1234567,50 a point goes in at 4, then at 1. The digit check stops at a minus sign,
    // so -123,00 does not become -.123,00.
    for (qsizetype i = miles.indexOf(u',') - 3; i > 0 && miles[i - 1].isDigit(); i -= 3)
        miles.insert(i, u'.');
    return texto.contains(simple) || texto.contains(miles);
}

// The demo shop with a fixed time, a local mail server and a report object left in a known state.
// Tests run VerificaeMail and then look at the mails received, the files written, the log rows and
// the captured previews.
class VerificaEmail : public ventacompletatest::VentaCompletaBase {
protected:
    VerificaEmail()
    {
        // Three sources of time are fixed to the same day: the session's operating date, the
        // database clock and the service clock. Only the service clock has 5 seconds, and those
        // show up in the folder name 18.30.05 that the tests expect.
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(18, 30, 5)));
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports"))
                                            + u'/');
        sesion->gObjReportes().Dispositivos(dispositivo);
        // The certificate must exist before the mailer is built with its path a few lines below.
        cert = pdv::test::creaCertificado(dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("recibidos"));
        sesion->services.mailer = std::make_shared<platform::net::CurlMailer>(cert.cert);
        // The contact of account 1103010. Mails for that account are expected at this address and
        // not at the template's own.
        ejecuta(QStringLiteral("INSERT INTO MA_CONTACTOS (CuentaRel, Nombre_Y_Apellido, email, mailPGCB) "
                               "VALUES ('1103010', 'Compras', 'cliente@example.com', 1)"));
        // Each test starts without the work folders of an earlier one.
        QDir(sesion->gObjUtil().AgregarBarra(sesion->gObjMaquina().CarpetaTemporal()) + QStringLiteral("E-MAILS"))
            .removeRecursively();
        // As another part of the program left it: printing on the printer.
        CorvPrint2::Reportes& rep = sesion->gObjReportes();
        // These values are deliberately not those of a PDF export to a work folder, so a run that
        // forgets to restore them is noticed. reporteComoAntes compares with the same three
        // values; change both together.
        rep.Destino(rep.DestinoImpresora());
        rep.AsignarPropiedad(QStringLiteral("PrintFileName"), platform::Variant(QStringLiteral("/tmp/otro.pdf")));
        rep.AsignarPropiedad(QStringLiteral("PrintFileType"), platform::Variant(31));
    }
    // porDefecto() hands out a shared form. Releasing it keeps a loaded form or its texts from
    // reaching the next test, where cargado() is expected to be false.
    ~VerificaEmail() override { FrmEnviar::liberaPorDefecto(); }

    // Starts the server and points the shop's mail settings at it. It uses ASSERT, which only
    // leaves this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as well.
    void servidorYCuenta()
    {
        ASSERT_TRUE(cert.ok);
        // A plain connection, so the certificate argument stays empty. The user and password given
        // here have to match the account configured below.
        servidor = std::make_unique<ServidorSmtp>(dir.filePath(QStringLiteral("recibidos")), ServidorSmtp::Modo::Plano,
                                                  pdv::test::CertificadoPrueba{}, QStringLiteral("ventas@tienda.test"),
                                                  QStringLiteral("s3creta"));
        ASSERT_GT(servidor->puerto(), 0);
        configura(QStringLiteral("email_server"), QStringLiteral("Otro"));
        configura(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        // The port is known only once the server is running, which is why the settings are written
        // after it starts.
        configura(QStringLiteral("email_puerto"), QString::number(servidor->puerto()));
        configura(QStringLiteral("email_usuario"), QStringLiteral("ventas@tienda.test"));
        configura(QStringLiteral("email_nombre"), QStringLiteral("Tienda Demo"));
        // The setting takes the password encoded by CodificarClave, whereas the server above was
        // given it in plain form.
        configura(QStringLiteral("email_password"), sesion->gObjUtil().CodificarClave(QStringLiteral("s3creta")));
    }

    // Adds an active template. activador lists the voucher types it serves, sinConfirmacion
    // decides between mailing at once and showing the form, and the Para address serves when the
    // voucher has no contact.
    void plantilla(const QString& evento, const QString& activador, bool sinConfirmacion, const QString& asunto,
                   const QString& mensaje = QStringLiteral("Adjuntamos su comprobante"))
    {
        // SQLValue quotes the texts. The values go in with a single arg call, which replaces the
        // markers in one pass, so a percent sign inside a value is not taken for a marker.
        ejecuta(QStringLiteral("INSERT INTO V_MA_EMAIL (Evento, codigoactivador, baja, SinConfirmacion, De, Para, "
                               "Asunto, mensaje) VALUES (%1, %2, 0, %3, 'ventas@tienda.test', 'caja@tienda.test', %4, %5)")
                    .arg(DB_Dll::SQLValue(evento), DB_Dll::SQLValue(activador), sinConfirmacion ? "1" : "0",
                         DB_Dll::SQLValue(asunto), DB_Dll::SQLValue(mensaje)));
    }

    // An invoice for the account typed on the sales window and saved with F2,
    // the totals screen accepted as it opens; its key.
    QString facturaPorLaVentana(const QString& cuenta)
    {
        auto f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        EXPECT_TRUE(f->CargaFormulario());
        // Cleared before show(), because showing the window is what brings its first activation.
        f->mPrimeraActivacion = false;
        f->show();
        QApplication::processEvents();
        // Drops the dialogs of the loading phase, so that a failure message from here on lists
        // only what the entry of the invoice showed.
        dialogos().clearShown();
        // ASSERT returns from a void function only, and this method returns a text. The lambda
        // gives it a void scope, and HasFatalFailure then carries the failure out.
        [&] {
            ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC"))) << vistos();
            QLineEdit* caja = f->caja(QStringLiteral("CUENTA"));
            ASSERT_NE(caja, nullptr);
            caja->setText(cuenta);
            // Setting the text from code does not leave the box as a user would, so its validation
            // is called by hand.
            ASSERT_TRUE(f->CampoValida(caja)) << vistos();
            f->TxtAux1Caja->setText(QStringLiteral("104"));
            // 13 is the Enter key, which accepts the code put in the box above.
            f->TxtAux_KeyPress(1, 13);
            QApplication::processEvents();
        }();
        if (HasFatalFailure())
            return {};
        // Read while the window is still alive; it is destroyed before the key is returned.
        const QString id = clave(*f);
        // Registered before F2 is pressed, because the totals screen is modal and opens inside
        // that key's handling.
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
            auto& p = totalesALaVista(d);
            // The key goes to the control that has the focus, or to the page itself when none has
            // it.
            pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
            return int(QDialog::Accepted);
        });
        f->Form_KeyDown(113, 0);   // F2
        QApplication::processEvents();
        // Without a saved voucher the later mailing checks would fail for a reason that has
        // nothing to do with mail.
        EXPECT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
        f.reset();
        // Leaves the list of dialogs empty, so a test can claim that the mailing itself showed
        // none.
        dialogos().clearShown();
        return id;
    }

    // The report object as another part of the program left it before the run.
    void reporteComoAntes()
    {
        CorvPrint2::Reportes& rep = sesion->gObjReportes();
        EXPECT_EQ(rep.Destino(), rep.DestinoImpresora());
        EXPECT_EQ(rep.PrintFileName(), QStringLiteral("/tmp/otro.pdf"));
        EXPECT_EQ(rep.PrintFileType(), 31);
    }

    // Every file below the run's work folders, relative to the temporary folder.
    QStringList archivosDeEnvio()
    {
        const QString base = sesion->gObjUtil().AgregarBarra(sesion->gObjMaquina().CarpetaTemporal());
        QStringList r;
        // Hidden files are included so that temporary leftovers show up too. A work folder that
        // was never created simply gives an empty list.
        QDirIterator it(base + QStringLiteral("E-MAILS"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next().mid(base.size());
        // The iterator promises no order, and the tests compare complete lists.
        r.sort();
        return r;
    }

    // Takes copies, because VerificaeMail works on the caller's variables and may change them.
    // Tests that check those changes call it directly with variables of their own.
    void verifica(QString cuenta, QString tc, QString id, bool porPantalla = false, bool forzar = false)
    {
        FrmEnviar::porDefecto().VerificaeMail(cuenta, tc, id, porPantalla, forzar);
    }

    // Declared first and so destroyed last: the certificate and the server's folder of received
    // mails lie inside it.
    QTemporaryDir dir;
    pdv::test::CertificadoPrueba cert;
    std::unique_ptr<ServidorSmtp> servidor;
    // Shared with the report object, so the captured previews can still be read here after a run.
    std::shared_ptr<VistasGuardadas> dispositivo = std::make_shared<VistasGuardadas>();
};

TEST_F(VerificaEmail, AnInvoiceSavedThroughTheWindowIsMailedAtOnceWithItsPdfToTheCustomersContact)
{
    ASSERT_NO_FATAL_FAILURE(servidorYCuenta());
    plantilla(QStringLiteral("FACTURAS"), QStringLiteral("FC"), true, QStringLiteral("Factura"));
    const QString id = facturaPorLaVentana(QStringLiteral("1103010"));
    ASSERT_EQ(id.size(), 13);

    verifica(QStringLiteral("1103010"), QStringLiteral("FC"), id);

    // Sending at once means no dialog at all, not even the confirmation of success.
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();
    const auto msgs = servidor->mensajes();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("cliente@example.com"));
    const QJsonObject cab = msgs[0][QStringLiteral("encabezados")].toObject();
    // The subject is the template's, followed by the voucher type and key in parentheses, as in
    // "Factura(FC " plus the key and ")".
    EXPECT_EQ(cab[QStringLiteral("Subject")].toString(), QStringLiteral("Factura(FC ") + id + u')');
    EXPECT_EQ(cab[QStringLiteral("From")].toString(), QStringLiteral("Tienda Demo <ventas@tienda.test>"));
    // Stays empty when no part has the expected name, which the assertion after the loop reports
    // along with the whole message. The file name is the account 1103010 followed by a 1.
    QJsonObject adjunto;
    for (const auto& p : msgs[0][QStringLiteral("partes")].toArray())
        if (p.toObject()[QStringLiteral("nombre")].toString() == QLatin1String("11030101.PDF"))
            adjunto = p.toObject();
    ASSERT_FALSE(adjunto.isEmpty()) << QJsonDocument(msgs[0]).toJson().toStdString();
    const QByteArray pdf = pdv::test::datosDeParte(adjunto);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Starting with %PDF proves only the format. The invoice total is therefore read from the
    // database and looked for in the text of the PDF, which ties the attachment to this voucher.
    const QString texto = reporttest::textoDePdf(pdf);
    const platform::Currency total =
        importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + id + u'\'');
    EXPECT_TRUE(contieneImporteCorreo(texto, total)) << total.toString().toStdString() << " not in:\n"
                                                     << texto.toStdString();
    const auto html = pdv::test::partesDeTipo(msgs[0], QStringLiteral("text/html"));
    ASSERT_EQ(html.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(pdv::test::datosDeParte(html[0])).contains(QStringLiteral("Adjuntamos su comprobante")));

    // The work folder keeps the report snapshot and the PDF; the HTML copy is gone.
    EXPECT_EQ(archivosDeEnvio(), (QStringList{QStringLiteral("E-MAILS/ENVIOS/21-12-2026/18.30.05/11030101.PDF"),
                                              QStringLiteral("E-MAILS/ENVIOS/21-12-2026/18.30.05/11030101.RPT")}));
    // The log row joined with bars: recipient, status, type, key, account and the full path of the
    // attachment.
    EXPECT_EQ(filas(QStringLiteral("SELECT Para, Status, TC, IdComprobante, Cuenta, Adjunto FROM V_MA_EMAILMOV")),
              QStringList{QStringLiteral("cliente@example.com|OK|FC|") + id + QStringLiteral("|1103010|")
                          + sesion->gObjUtil().AgregarBarra(sesion->gObjMaquina().CarpetaTemporal())
                          + QStringLiteral("E-MAILS/ENVIOS/21-12-2026/18.30.05/11030101.PDF")});
    reporteComoAntes();
    EXPECT_FALSE(FrmEnviar::porDefecto().isVisible());
}

TEST_F(VerificaEmail, WithoutSendAtOnceTheFormShowsModalFilledFromTheTemplateAndF2Sends)
{
    ASSERT_NO_FATAL_FAILURE(servidorYCuenta());
    plantilla(QStringLiteral("FACTURAS"), QStringLiteral("FC"), false, QStringLiteral("Factura"),
              QStringLiteral("Gracias por su compra"));
    const QString id = facturaPorLaVentana(QStringLiteral("1103010"));
    ASSERT_EQ(id.size(), 13);

    // Set inside the handler. Without it the test would also pass if the form never opened and its
    // checks never ran.
    bool visto = false;
    // The form is modal, so it can be inspected and operated only in here, while VerificaeMail
    // waits for it to close.
    dialogos().onModal(QStringLiteral("FrmEnviar"), [&](QDialog& d) {
        auto& f = dynamic_cast<FrmEnviar&>(d);
        visto = true;
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(f.texto(0), QStringLiteral("ventas@tienda.test"));
        EXPECT_EQ(f.texto(1), QStringLiteral("cliente@example.com"));
        EXPECT_EQ(f.texto(2), QStringLiteral("Factura(FC ") + id + u')');
        EXPECT_EQ(f.TxtComen->toPlainText(), QStringLiteral("Gracias por su compra"));
        EXPECT_TRUE(f.txtAttach->text().endsWith(QStringLiteral("/11030101.PDF"))) << f.txtAttach->text().toStdString();
        EXPECT_TRUE(f.WebBrowser1->isVisible());
        // Template mode: the comment box is the one in use, the message box and its caption hidden.
        EXPECT_FALSE(f.TxtFields[3]->isVisibleTo(&f));
        EXPECT_FALSE(f.LblMensaje->isVisibleTo(&f));
        EXPECT_TRUE(f.WebBrowser1->LocationURL().endsWith(QStringLiteral("PiePag.htm")));
        EXPECT_TRUE(f.MostrarAntes);
        // The mail must not leave before the cashier presses F2.
        EXPECT_TRUE(servidor->mensajes().isEmpty());
        // A picture of the form as the cashier finds it, when asked for.
        if (qEnvironmentVariableIsSet("PDV_CAPTURAS"))
            f.grab().save(QDir(qEnvironmentVariable("PDV_CAPTURAS")).filePath(QStringLiteral("frm_enviar_plantilla.png")));
        // The cashier changes the recipient and sends.
        f.ponTexto(1, QStringLiteral("otro@example.com"));
        pulsa(f.TxtFields[1], Qt::Key_F2);
        return int(QDialog::Accepted);
    });
    // Unlike sending at once, sending from the form confirms its success in a box.
    dialogos().expectMsgBox(QStringLiteral("Mensaje enviado correctamente"), mr::OK);
    verifica(QStringLiteral("1103010"), QStringLiteral("FC"), id);
    dialogos().verify();
    EXPECT_TRUE(visto);
    const auto msgs = servidor->mensajes();
    ASSERT_EQ(msgs.size(), 1);
    // The address typed on the form wins over the contact's, which the form had offered.
    EXPECT_EQ(msgs[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("otro@example.com"));
    EXPECT_FALSE(FrmEnviar::porDefecto().isVisible());
    reporteComoAntes();
}

TEST_F(VerificaEmail, AttachmentFormatsPreviewAndNoTemplate)
{
    ASSERT_NO_FATAL_FAILURE(servidorYCuenta());
    const QString id = facturaPorLaVentana(QStringLiteral("1103010"));
    ASSERT_EQ(id.size(), 13);

    // No template for the type: nothing exported, nothing sent.
    verifica(QStringLiteral("1103010"), QStringLiteral("FC"), id);
    // The search for a template comes before any export, so not even a folder with files is left.
    EXPECT_TRUE(archivosDeEnvio().isEmpty());
    EXPECT_TRUE(dispositivo->vistas.empty());
    reporteComoAntes();

    // The preview: both prints shown, the form untouched, nothing sent.
    plantilla(QStringLiteral("FACTURAS"), QStringLiteral("FC"), true, QStringLiteral("Factura"));
    configura(QStringLiteral("eMail_formatoadjunto"), QStringLiteral("XLS"));
    verifica(QStringLiteral("1103010"), QStringLiteral("FC"), id, true);
    EXPECT_EQ(dispositivo->vistas.size(), 2u);
    // A preview ends before the form is loaded, even though the template asks for sending at once.
    EXPECT_FALSE(FrmEnviar::porDefecto().cargado());
    EXPECT_TRUE(servidor->mensajes().isEmpty());
    reporteComoAntes();

    // XLS: attached as exported, no conversion.
    services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(18, 31, 0)));
    // The clock has moved to 18:31:00, so this run writes to its own folder, 18.31.00, apart from
    // the files of the preview.
    verifica(QStringLiteral("1103010"), QStringLiteral("FC"), id);
    const auto msgs = servidor->mensajes();
    ASSERT_EQ(msgs.size(), 1);
    // Collects only parts that have a name. The message bodies have none, so what remains are the
    // attachments.
    QStringList nombres;
    for (const auto& p : msgs[0][QStringLiteral("partes")].toArray())
        if (!p.toObject()[QStringLiteral("nombre")].toString().isEmpty())
            nombres << p.toObject()[QStringLiteral("nombre")].toString();
    EXPECT_EQ(nombres, QStringList{QStringLiteral("11030101.XLS")});
    EXPECT_TRUE(archivosDeEnvio().contains(QStringLiteral("E-MAILS/ENVIOS/21-12-2026/18.31.00/11030101.XLS")))
        << archivosDeEnvio().join(u' ').toStdString();
    reporteComoAntes();
}

TEST_F(VerificaEmail, AConversionThatWroteNothingStopsTheRunWithItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(servidorYCuenta());
    plantilla(QStringLiteral("FACTURAS"), QStringLiteral("FC"), true, QStringLiteral("Factura"));
    const QString id = facturaPorLaVentana(QStringLiteral("1103010"));
    ASSERT_EQ(id.size(), 13);
    // Invoices printed by choice only: the prints write nothing, so the report
    // snapshot the conversion reads is not there.
    ejecuta(QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET DestinoDefault = 'Selectivo' WHERE TC = 'FC'"));
    // Only the start of the message is compared, since the path of the missing report follows it.
    dialogos().expectMsgBox(comuntest::contains(QString::fromUtf8("No se encontró el Reporte: ")), mr::OK);
    verifica(QStringLiteral("1103010"), QStringLiteral("FC"), id);
    EXPECT_TRUE(servidor->mensajes().isEmpty()) << vistos();
    // A run stopped by the conversion leaves no row in the mail log, since nothing was attempted.
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MA_EMAILMOV")).isEmpty());
    EXPECT_FALSE(FrmEnviar::porDefecto().cargado());
    reporteComoAntes();
}

TEST_F(VerificaEmail, ACashClosingPrintsItsReportOnceAndMailsWithoutAttachmentToTheTemplatesAddress)
{
    ASSERT_NO_FATAL_FAILURE(servidorYCuenta());
    // The name carries an accent and an apostrophe, and the sheet checked below must show both
    // intact.
    configura(QStringLiteral("NOMBRE"), QStringLiteral("Almacén D'Angelo"));
    plantilla(QStringLiteral("CIERRES"), QStringLiteral("@CJA"), true, QStringLiteral("Cierre de caja"));
    // Two closings, so a report that ignored the closing's number would be noticed. Number 7
    // counts 3 notes of 1000, printed as 3.000,00, and the 4.500,00 of number 8 must not appear.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IdCierre, FechaOperativa, Usuario, Unegocio, IdCaja) "
                           "VALUES (7, '20261221', 'DEMO', '   1', '   1'), (8, '20261220', 'DEMO', '   1', '   1')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CIERRECAJA00 (IdCierre, CUENTAMONEDA, Denominacion, Cantidad, Valor, "
                           "CambioInicial, CambioFinal) VALUES (7, '1110101', 1000, 3, 3000, 2, 1), "
                           "(8, '1110101', 500, 9, 4500, 0, 0)"));

    // On screen: the closing's report once, with its count and change for that closing only.
    verifica(QString(), QStringLiteral("@CJA"), QStringLiteral("7"), true);
    ASSERT_EQ(dispositivo->vistas.size(), 1u) << vistos();
    const QString hoja = dispositivo->vistas[0].textLines().join(u'\n');
    for (const char* t : {"Almacén D'Angelo", "Cierre de caja", "Recuento", "Cambio", "3.000,00"})
        EXPECT_TRUE(hoja.contains(QString::fromUtf8(t))) << t << " not in:\n" << hoja.toStdString();
    EXPECT_FALSE(hoja.contains(QStringLiteral("4.500,00"))) << hoja.toStdString();
    EXPECT_TRUE(servidor->mensajes().isEmpty());
    reporteComoAntes();

    // Mailed: no attachment; the closing has no contact, so the template's address; the files named after it.
    QString cuenta;
    // Variables instead of literals, because the account is read back after the call.
    QString tc = QStringLiteral("@CJA"), id = QStringLiteral("7");
    bool porPantalla = false, forzar = false;
    FrmEnviar::porDefecto().VerificaeMail(cuenta, tc, id, porPantalla, forzar);
    // The caller's empty account now holds the closing's number.
    EXPECT_EQ(cuenta, QStringLiteral("7"));
    // Still the one preview from the run on screen; mailing adds none.
    EXPECT_EQ(dispositivo->vistas.size(), 1u);
    const auto msgs = servidor->mensajes();
    ASSERT_EQ(msgs.size(), 1) << vistos();
    EXPECT_EQ(msgs[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("caja@tienda.test"));
    EXPECT_EQ(msgs[0][QStringLiteral("encabezados")].toObject()[QStringLiteral("Subject")].toString(),
              QStringLiteral("Cierre de caja(@CJA 7)"));
    // A part with a name would be an attachment, so each part must be without one.
    for (const auto& p : msgs[0][QStringLiteral("partes")].toArray())
        EXPECT_TRUE(p.toObject()[QStringLiteral("nombre")].toString().isEmpty());
    // The HTML copy was written and deleted; nothing else is exported for a closing.
    EXPECT_TRUE(archivosDeEnvio().isEmpty()) << archivosDeEnvio().join(u' ').toStdString();
    // Nothing stands between the two bars because the attachment column is empty, and the account
    // column holds the closing's number.
    EXPECT_EQ(filas(QStringLiteral("SELECT Status, Adjunto, Cuenta FROM V_MA_EMAILMOV")),
              QStringList{QStringLiteral("OK||7")});
    reporteComoAntes();
}

TEST_F(VerificaEmail, AForcedSendSkipsTheTemplateClearsThePreviewAndOffersTheFormWithOnlyTheAttachment)
{
    ASSERT_NO_FATAL_FAILURE(servidorYCuenta());
    const QString id = facturaPorLaVentana(QStringLiteral("1103010"));
    ASSERT_EQ(id.size(), 13);
    bool visto = false;
    dialogos().onModal(QStringLiteral("FrmEnviar"), [&](QDialog& d) {
        auto& f = dynamic_cast<FrmEnviar&>(d);
        visto = true;
        // No template: the boxes as the form has them, the message and comment empty.
        EXPECT_EQ(f.texto(1), QString());
        EXPECT_EQ(f.texto(3), QString());
        EXPECT_EQ(f.TxtComen->toPlainText(), QString());
        // With no account given, the voucher key takes its place in the file name, followed by the
        // same 1 as in 11030101.PDF.
        EXPECT_TRUE(f.txtAttach->text().endsWith(QStringLiteral("/") + id + QStringLiteral("1.PDF")))
            << f.txtAttach->text().toStdString();
        EXPECT_TRUE(QFileInfo(f.txtAttach->text()).isFile());
        EXPECT_EQ(f.Cuenta, id);
        // Leaves without sending. The exported files stay in the work folder, as the list at the
        // end of the test shows.
        f.cmdExit->click();
        return int(QDialog::Rejected);
    });
    // No account: the files are named after the voucher, and the caller's account now holds it.
    QString cuenta = QStringLiteral("  ");
    QString tc = QStringLiteral("FC"), ident = id;
    // Both flags are set on purpose: the forced send has to win and turn the preview off in the
    // caller's variable.
    bool porPantalla = true, forzar = true;
    FrmEnviar::porDefecto().VerificaeMail(cuenta, tc, ident, porPantalla, forzar);
    dialogos().verify();
    EXPECT_TRUE(visto);
    EXPECT_FALSE(porPantalla);
    EXPECT_EQ(cuenta, id);
    // Confirms that the cleared flag took effect: the report went to files and not to the preview.
    EXPECT_TRUE(dispositivo->vistas.empty());
    EXPECT_TRUE(servidor->mensajes().isEmpty());
    EXPECT_EQ(archivosDeEnvio(), (QStringList{QStringLiteral("E-MAILS/ENVIOS/21-12-2026/18.30.05/") + id + QStringLiteral("1.PDF"),
                                              QStringLiteral("E-MAILS/ENVIOS/21-12-2026/18.30.05/") + id + QStringLiteral("1.RPT")}));
    reporteComoAntes();
}

TEST_F(VerificaEmail, AnAccountThatWouldNameAFolderIsRefusedInTheErrorBoxAndLeavingEndsTheRun)
{
    // With a matching template in place the run gets past the template search, so the account is
    // what stops it.
    plantilla(QStringLiteral("FACTURAS"), QStringLiteral("FC"), true, QStringLiteral("Factura"));
    // "../x" as a file name would lead out of the work folder. Abort is the answer that ends the
    // run from the error box.
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Nombre o número de archivo incorrecto: ../x")), mr::Abort,
                            comuntest::contains(QStringLiteral("VerificaeMail")));
    // No invoice is saved for this key, as the account is refused before anything is exported.
    verifica(QStringLiteral("../x"), QStringLiteral("FC"), QStringLiteral("000100000001B"));
    dialogos().verify();
    EXPECT_TRUE(archivosDeEnvio().isEmpty());
    EXPECT_TRUE(dispositivo->vistas.empty());
    EXPECT_FALSE(FrmEnviar::porDefecto().cargado());
    reporteComoAntes();
}

TEST_F(VerificaEmail, TheTemplateThatNamesTheTypeWinsOverOneThatOnlyContainsIt)
{
    // FC is also part of "FCC", so the first row contains it without naming it. The second names
    // it as a word of its own, whichever of semicolon or blank separates the words.
    plantilla(QStringLiteral("COMPRAS"), QStringLiteral("FCC,NCC"), true, QStringLiteral("Compra"));
    plantilla(QStringLiteral("VENTAS"), QStringLiteral("TK; FC NC"), true, QStringLiteral("Venta"));
    plantilla(QStringLiteral("PEDIDOS"), QStringLiteral("NP"), true, QStringLiteral("Pedido"));
    // A row marked baja must be passed over even though its activator is exactly FC.
    ejecuta(QStringLiteral("INSERT INTO V_MA_EMAIL (Evento, codigoactivador, baja, Asunto) VALUES ('VIEJA', 'FC', 1, 'Baja')"));
    // CC is named by no row but contained in FCC, so it falls back to COMPRAS. "%" and "F_" find
    // nothing because SQL wildcards in a type have to count as plain characters; otherwise they
    // would match almost any row.
    const struct {
        const char* tc;
        const char* evento;   // empty: none
    } casos[] = {{"FC", "VENTAS"}, {"fc", "VENTAS"}, {"NCC", "COMPRAS"}, {"CC", "COMPRAS"}, {"NP", "PEDIDOS"},
                 {"OT", ""}, {"%", ""}, {"F_", ""}};
    for (const auto& c : casos) {
        const auto p = correo::BuscaPlantillaCorreo(*sesion, QString::fromLatin1(c.tc));
        // No template gives a null QString, which Qt treats as equal to the empty text of the
        // case.
        EXPECT_EQ(p ? p->Evento : QString(), QString::fromLatin1(c.evento)) << c.tc;
    }
    // The event alone would not show that the rest of the row came along, so two more columns are
    // checked.
    const auto p = correo::BuscaPlantillaCorreo(*sesion, QStringLiteral("FC"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->SinConfirmacion);
    EXPECT_EQ(p->Asunto, QStringLiteral("Venta"));
}

TEST_F(VerificaEmail, ExportCodesByFormat)
{
    const struct {
        const char* formato;
        int codigo;
    } casos[] = {{"HTML", 22}, {"htm", 22}, {"RTF", 15}, {"xls", 25}, {"PDF", 31}, {"pdf", 31}, {"RPT", 7}, {"DOC", 0}, {"", 0}};
    for (const auto& c : casos)
        EXPECT_EQ(correo::CodigoExportacionCorreo(QString::fromLatin1(c.formato)), c.codigo) << c.formato;
}

} // namespace
