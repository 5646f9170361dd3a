#pragma once
// "Formulario Envio de eMail": one outgoing message (sender, recipients,
// subject, message or comment, attachments, a preview of the mailed page),
// sent with the logged user's SMTP account. Nothing in the system opens it on
// its own: its public operations fill it and send at once or show it.

#include "web/envio_correo.h"

#include <QDialog>
#include <QString>
#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace platform::ui { class HtmlPreview; }

class FrmEnviar : public QDialog {
    Q_OBJECT
public:
    explicit FrmEnviar(QWidget* parent = nullptr);
    ~FrmEnviar() override;

    // The one shared instance the callers use; made on first use.
    static FrmEnviar& porDefecto();
    static void liberaPorDefecto();

    // ---- public variables (set by a caller before it touches a control)
    QString IdEvento;          // not empty: a successful send hides the form instead of the confirmation box
    bool desdeTablero = false; // carried for callers
    QString nroOt;             // carried for callers
    bool seEnvio = false;      // outcome of the last send
    bool MostrarAntes = false; // preview mode: the page shown, the success box, unload after the send command
    QString ArchivoWeb;        // page shown in the preview
    QString TC, IdComprobante, Cuenta; // copied into the log row
    bool EnvioManual = false;  // manual layout: the message box instead of the comment

    // ---- controls
    // TxtFields(0) "De", (1) "Para", (2) "Asunto": one-line boxes; (3) "Mensaje": multi-line.
    std::array<QWidget*, 4> TxtFields{};
    QLineEdit* txtAttach = nullptr;
    QPlainTextEdit* TxtComen = nullptr;
    QLabel* LblComen = nullptr;
    QLabel* LblMensaje = nullptr;  // the message box's caption, shown with it
    QRadioButton* OptArriba = nullptr;
    QRadioButton* OptAbajo = nullptr;
    platform::ui::HtmlPreview* WebBrowser1 = nullptr;
    QListWidget* lstStatus = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* CmdAbrir = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtServer = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblServer = nullptr;

    // The text of a TxtFields member, and writing it.
    QString texto(int i) const;
    void ponTexto(int i, const QString& t);
    // The box whose data field is the name ("De", "Para", "Asunto", "Mensaje").
    int indiceCampo(const QString& campo) const;

    // ---- public operations
    QString ColorARGB(const QString& Color) const { return correo::ColorARGB(Color); }
    // Fills the form with the page as its message, the account's address as the
    // recipient and the page as attachment, then shows it (not modal). An empty
    // page fills the sender only.
    void EnviarMail_Especial(const QString& Cuenta, const QString& Arch);
    // Opens each ";" path of the text with its program.
    void AbrirAdjunto(QString QueArchivo, bool MostrarVentana);
    // The send command: once, or once per chosen address.
    void cmdSend_Click();
    // Mails the report of one voucher, receipt, payment or cash closing ("@CJA")
    // by its type's template: exported into a new dated work folder (an HTML copy
    // and the attachment in the configured format, PDF by default), the form
    // filled from the template, then sent at once (SinConfirmacion) or shown
    // modal. PorPantalla only previews the report; ForzarEnvio skips the
    // template and opens the form with just the attachment (and clears
    // PorPantalla). An empty Cuenta becomes the voucher id. The report object's
    // destination and export file and type are as before when it returns.
    void VerificaeMail(QString& Cuenta, QString& TC, QString& IdComprobante, bool& PorPantalla, bool& ForzarEnvio);

    // ---- events
    // Loads the form when it is not: the SMTP account, the layout by mode.
    void asegurarCarga();
    bool cargado() const { return cargado_; }
    void Form_Load();
    // Unload: EnvioManual cleared, the form closed and its boxes back to empty.
    void Unload();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdConsultar_Click();
    void cmdBrowse_Click();
    void CmdAbrir_Click();
    void cmdExit_Click();
    void MuestraProgreso(int n);
    void AgregaEstado(const QString& texto);

    // The account the load read; the password stays inside the form.
    const correo::CuentaCorreo& cuentaCorreo() const { return cuenta_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    enum class FinEnvio { Siguio, Cortar };
    FinEnvio EnviaUno();
    void FinalizaEnvio();
    void InformaErrorEnvio(const QString& TextoError);
    int msg(const QString& texto, int estilo, const QString& titulo = {});

    correo::CuentaCorreo cuenta_;
    QString ComentarioHtml;
    QString PosicionComentario;
    QString CarpetaTrabajo;
    QGridLayout* datos_ = nullptr;
    bool cargado_ = false;
    bool descargando_ = false;
};
