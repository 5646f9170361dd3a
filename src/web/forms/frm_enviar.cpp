/*
 * Shows the mail form, sends its message to one address or a list, and records each outcome.
 * porDefecto hands out one shared instance; its controls outlive Unload, which resets them, while
 * Form_Load fetches the account again at the next use. cmdSend_Click decides between one send and
 * a run over the session's address list; EnviaUno builds the mail, hands it to the mailer under an
 * error trap and ends in FinalizaEnvio or InformaErrorEnvio, which write the record. EnvioManual,
 * MostrarAntes and ArchivoWeb steer Form_Load, so they must be set before the call that loads the
 * form.
 */
#include "web/forms/frm_enviar.h"

#include "common/archivos_temporales.h"
#include "common/manejo_errores.h"
#include "db/registro_ansi.h"
#include "platform/os/ansi_text_file.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/cp1252.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"
#include "platform/db/recordset.h"
#include "platform/net/mailer.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/html_preview.h"
#include "session/session_state.h"
#include "web/email_aux.h"
#include "web/registro_envios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

// Owner of the default form. porDefecto creates it on first use and liberaPorDefecto destroys it,
// which ends every reference handed out; a form left here would be destroyed only at program exit,
// when the QApplication a widget depends on is usually gone.
std::unique_ptr<FrmEnviar>& instanciaFrmEnviar()
{
    static std::unique_ptr<FrmEnviar> f;
    return f;
}

// A page as the preview reads it: UTF-8 when it is, else the shop's cp1252.
QString textoDePaginaCorreo(const QByteArray& datos)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8(datos);
    // The error flag is set by the conversion, so it can be read only after t has been decoded.
    // One invalid sequence is enough to read the whole page as cp1252: the byte E9 followed by a
    // blank is no valid UTF-8, but is "é" there.
    return utf8.hasError() ? platform::cp1252::decode(datos) : t;
}

// The DataField stored in the control's info is what indiceCampo searches by, so a box made
// without it could not be found by its field name. The limit of 150 also cuts longer texts set
// from code, not only typed ones.
QLineEdit* cajaCorreo(QWidget* padre, const QString& campo, int indice)
{
    auto* c = new QLineEdit(padre);
    c->setMaxLength(150);
    platform::ui::ControlInfo info;
    info.Name = QStringLiteral("TxtFields");
    info.Index = indice;
    info.DataField = campo;
    info.MaxLength = 150;
    platform::ui::setControlInfo(c, info);
    c->setObjectName(QStringLiteral("TxtFields%1").arg(indice));
    return c;
}

} // namespace

FrmEnviar& FrmEnviar::porDefecto()
{
    auto& f = instanciaFrmEnviar();
    if (!f)
        f = std::make_unique<FrmEnviar>();
    return *f;
}

void FrmEnviar::liberaPorDefecto()
{
    instanciaFrmEnviar().reset();
}

FrmEnviar::FrmEnviar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEnviar"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* raiz = new QVBoxLayout(this);
    auto* datos = new QGridLayout;
    raiz->addLayout(datos, 1);
    const char* const rotulos[] = {"De:", "Para:", "Asunto:", "Mensaje:"};
    const char* const campos[] = {"De", "Para", "Asunto", "Mensaje"};
    // Positions 0 to 2 are line edits and position 3, filled further down, is a plain text edit.
    // texto and ponTexto cast by index without a check, so the order and types here must stay in
    // step with them.
    for (int i = 0; i < 3; ++i) {
        TxtFields[i] = cajaCorreo(this, QString::fromLatin1(campos[i]), i);
        datos->addWidget(new QLabel(QString::fromLatin1(rotulos[i]), this), i, 0);
        datos->addWidget(TxtFields[i], i, 1);
    }
    CmdConsultar = new QPushButton(QStringLiteral("[F5] Consultar"), this);
    datos->addWidget(CmdConsultar, 1, 2);

    txtAttach = new QLineEdit(this);
    {
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("txtAttach");
        info.DataField = QStringLiteral("Adjunto");
        platform::ui::setControlInfo(txtAttach, info);
    }
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setToolTip(QStringLiteral("Buscar"));
    CmdAbrir = new QPushButton(QStringLiteral("Abrir"), this);
    CmdAbrir->setToolTip(QStringLiteral("Abrir"));
    auto* filaAdjunto = new QHBoxLayout;
    filaAdjunto->addWidget(txtAttach, 1);
    filaAdjunto->addWidget(cmdBrowse);
    filaAdjunto->addWidget(CmdAbrir);
    datos->addWidget(new QLabel(QStringLiteral("Adjunto:"), this), 3, 0);
    datos->addLayout(filaAdjunto, 3, 1, 1, 2);

    auto* mensaje = new QPlainTextEdit(this);
    {
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("TxtFields");
        info.Index = 3;
        info.DataField = QStringLiteral("Mensaje");
        platform::ui::setControlInfo(mensaje, info);
        mensaje->setObjectName(QStringLiteral("TxtFields3"));
    }
    TxtFields[3] = mensaje;
    LblMensaje = new QLabel(QString::fromLatin1(rotulos[3]), this);
    datos->addWidget(LblMensaje, 4, 0, Qt::AlignTop);
    datos->addWidget(mensaje, 4, 1, 1, 2);

    LblComen = new QLabel(QStringLiteral("Comentario:"), this);
    TxtComen = new QPlainTextEdit(this);
    OptArriba = new QRadioButton(QStringLiteral("Arriba del mensaje"), this);
    OptAbajo = new QRadioButton(QStringLiteral("Debajo del mensaje"), this);
    OptArriba->setChecked(true);
    auto* posicion = new QHBoxLayout;
    posicion->addWidget(OptArriba);
    posicion->addWidget(OptAbajo);
    posicion->addStretch();
    datos->addWidget(LblComen, 5, 0, Qt::AlignTop);
    datos->addWidget(TxtComen, 5, 1, 1, 2);
    datos->addLayout(posicion, 6, 1, 1, 2);
    datos_ = datos;
    cmdBrowse->setFixedWidth(32);

    WebBrowser1 = new platform::ui::HtmlPreview(this);
    WebBrowser1->setVisible(false);
    WebBrowser1->setMinimumHeight(220);
    raiz->addWidget(WebBrowser1, 1);

    auto* estado = new QGroupBox(QStringLiteral("Estado"), this);
    auto* capaEstado = new QHBoxLayout(estado);
    lstStatus = new QListWidget(estado);
    lstStatus->setStyleSheet(QStringLiteral("QListWidget { background: #808080; color: white; }"));
    lstStatus->setMaximumHeight(60);
    lblProgress = new QLabel(QStringLiteral("%"), estado);
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setFrameShape(QFrame::Box);
    lblProgress->setMinimumWidth(60);
    capaEstado->addWidget(lstStatus, 1);
    capaEstado->addWidget(lblProgress);
    raiz->addWidget(estado);

    // Present on the form and used by no code; the first two hidden.
    txtServer = new QLineEdit(this);
    Label1 = new QLabel(QStringLiteral("SMTP"), this);
    lblServer = new QLabel(QStringLiteral("Servidor SMTP"), this);
    txtServer->setVisible(false);
    Label1->setVisible(false);
    lblServer->setVisible(false);

    auto* botones = new QHBoxLayout;
    cmdSend = new QPushButton(QStringLiteral("[F2] Enviar Email"), this);
    cmdExit = new QPushButton(QStringLiteral("[ESC] Salir"), this);
    botones->addStretch();
    botones->addWidget(cmdSend);
    botones->addWidget(cmdExit);
    raiz->addLayout(botones);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a line edit
    // would then click one of them, which could send the mail.
    for (QPushButton* b : {cmdSend, CmdConsultar, cmdExit, CmdAbrir, cmdBrowse})
        b->setAutoDefault(false);

    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(CmdAbrir, &QPushButton::clicked, this, [this] { CmdAbrir_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // Key preview: the form sees every key before the focused control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(760, 600);
}

FrmEnviar::~FrmEnviar() = default;

// A plain text edit ends its lines with a bare line feed while the texts handed around use CR LF,
// so the message is converted here and ponTexto converts it back. Unlike ponTexto, reading does
// not load the form.
QString FrmEnviar::texto(int i) const
{
    if (i == 3)
        return static_cast<QPlainTextEdit*>(TxtFields[3])->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return static_cast<QLineEdit*>(TxtFields[static_cast<std::size_t>(i)])->text();
}

void FrmEnviar::ponTexto(int i, const QString& t)
{
    // The first text written may therefore run Form_Load, which reads EnvioManual, MostrarAntes
    // and ArchivoWeb: a caller sets those before its first ponTexto.
    asegurarCarga();
    if (i == 3) {
        QString s = t;
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        static_cast<QPlainTextEdit*>(TxtFields[3])->setPlainText(s);
    } else {
        static_cast<QLineEdit*>(TxtFields[static_cast<std::size_t>(i)])->setText(t);
    }
}

int FrmEnviar::indiceCampo(const QString& campo) const
{
    std::vector<QObject*> arreglo(TxtFields.begin(), TxtFields.end());
    return CorvPrint2::Controles().IndiceCampo(campo, arreglo);
}

int FrmEnviar::msg(const QString& texto, int estilo, const QString& titulo)
{
    return Session::actual().msgBox(texto, estilo, titulo);
}

void FrmEnviar::asegurarCarga()
{
    if (!cargado_) {
        // Set before Form_Load runs, so a call that comes back here during loading does not load a
        // second time.
        cargado_ = true;
        Form_Load();
    }
}

void FrmEnviar::Form_Load()
{
    cargado_ = true;
    Session& s = Session::actual();
    cuenta_ = correo::CargaConfiguracionCorreo(s);
    CorvPrint2::PosicionarFormulario(*this, false);
    // Element 0 is a blank placeholder and real addresses start at 1. cmdSend_Click skips the
    // blank and FinalizaEnvio subtracts it when counting.
    s.gDireccionesEnvio = QStringList{QString()};
    if (MostrarAntes) {
        WebBrowser1->setVisible(true);
        WebBrowser1->Navigate(ArchivoWeb);
        WebBrowser1->TheaterMode = false;
    }
    // The box in use, the message or the comment, takes the room the hidden one leaves.
    datos_->setRowStretch(4, EnvioManual ? 1 : 0);
    datos_->setRowStretch(5, EnvioManual ? 0 : 1);
    // Runs after the MostrarAntes test, so a manual send hides the preview even when both flags
    // are set.
    if (EnvioManual) {
        WebBrowser1->setVisible(false);
        TxtFields[3]->setVisible(true);
        LblMensaje->setVisible(true);
        for (QWidget* w : {static_cast<QWidget*>(TxtComen), static_cast<QWidget*>(OptArriba),
                           static_cast<QWidget*>(OptAbajo), static_cast<QWidget*>(LblComen)})
            w->setVisible(false);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(TxtComen), static_cast<QWidget*>(OptArriba),
                           static_cast<QWidget*>(OptAbajo), static_cast<QWidget*>(LblComen)})
            w->setVisible(true);
        TxtFields[3]->setVisible(false);
        LblMensaje->setVisible(false);
    }
}

void FrmEnviar::Unload()
{
    // done() can bring closeEvent back here while the form is still being unloaded; the flag makes
    // that nested call return at once.
    if (descargando_)
        return;
    descargando_ = true;
    EnvioManual = false;
    if (isVisible())
        done(QDialog::Rejected);
    hide();
    // The controls go back to how the form starts; the variables stay.
    for (int i = 0; i < 3; ++i)
        static_cast<QLineEdit*>(TxtFields[static_cast<std::size_t>(i)])->clear();
    static_cast<QPlainTextEdit*>(TxtFields[3])->clear();
    txtAttach->clear();
    TxtComen->clear();
    OptArriba->setChecked(true);
    lstStatus->clear();
    lblProgress->setText(QStringLiteral("%"));
    cmdSend->setEnabled(true);
    WebBrowser1->clear();
    WebBrowser1->setVisible(false);
    // Drops the decoded password with the rest of the account. With cargado_ false, the next
    // asegurarCarga reads the account afresh.
    cuenta_ = {};
    cargado_ = false;
    descargando_ = false;
}

void FrmEnviar::Form_KeyDown(int& KeyCode, int)
{
    // EnviaUno disables the button while it works, so F2 cannot start a second send in the middle
    // of one.
    if (KeyCode == Qt::Key_F2 && cmdSend->isEnabled())
        cmdSend_Click();
}

// Watches the child widgets that existed when the constructor installed it; a control added later
// would need the filter as well. Returning true swallows the key: F2 never reaches the focused
// box, and Escape never reaches QDialog, whose default handling would reject and so unload the
// form.
bool FrmEnviar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F2) {
            int codigo = Qt::Key_F2;
            Form_KeyDown(codigo, 0);
            return true;
        }
        if (k->key() == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The filter sits on the children only, so keys pressed while the dialog itself has the focus are
// handled here in the same way.
void FrmEnviar::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        int codigo = Qt::Key_F2;
        Form_KeyDown(codigo, 0);
        e->accept();
        return;
    }
    // Esc is named on the exit button's caption and bound to nothing.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmEnviar::reject()
{
    // The window's close box unloads the form; Esc never reaches here.
    Unload();
}

void FrmEnviar::closeEvent(QCloseEvent* e)
{
    Unload();
    e->accept();
}

void FrmEnviar::cmdExit_Click()
{
    EnvioManual = false;
    Unload();
}

void FrmEnviar::CmdConsultar_Click()
{
    asegurarCarga();
    Session& s = Session::actual();
    Lib_ClsCons3& consulta = ModGlobal::gConsulta(Session::actual());
    consulta.Checks = true;
    consulta.CampoDevuelto = QStringLiteral("email");
    QString vacio1, vacio2, vacio3, vacio4, vacio5;
    bool arbol = false;
    consulta.ConsultaSearch(QStringLiteral("Select * from vt_e_mail order by razonsocial"), {}, vacio1, vacio2, vacio3,
                            vacio4, arbol, vacio5);
    QString texto;
    if (consulta.Valores && !consulta.Valores->isEmpty()) {
        // Two chosen addresses give a list of three, blank first, and the box shows "Seleccion
        // Multiple". cmdSend_Click compares the box with that same text to start the run, so both
        // literals must change together. Without a choice the list stays as it was and the box is
        // cleared.
        s.gDireccionesEnvio = QStringList{QString()} + *consulta.Valores;
        texto = consulta.Valores->size() == 1 ? consulta.Valores->first() : QStringLiteral("Seleccion Multiple");
    }
    ponTexto(1, texto);
}

void FrmEnviar::cmdBrowse_Click()
{
    asegurarCarga();
    platform::ui::FileDialogRequest pedido;
    pedido.title = QStringLiteral("Select File Attachment(s)");
    pedido.filter = QStringLiteral("All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|"
                                   "Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
    pedido.filterIndex = 1;
    pedido.mustExist = true;
    pedido.multiSelect = true;
    const platform::ui::FileDialogResult r = Session::actual().services.dialogs->openFiles(pedido);
    if (r.cancelled || r.paths.isEmpty()) {
        msg(QStringLiteral("Se seleccionó Cancelar."), mb::Critical, QStringLiteral("Error"));
        return;
    }
    // New paths are added to those already in the box: "a.pdf" and a choice of b.pdf and c.pdf
    // give "a.pdf;b.pdf;c.pdf". AbrirAdjunto and EnviaUno split on the same semicolon.
    QString t = txtAttach->text();
    for (const QString& ruta : r.paths)
        t = t.isEmpty() ? ruta : t + QLatin1Char(';') + ruta;
    txtAttach->setText(t);
}

void FrmEnviar::AbrirAdjunto(QString QueArchivo, bool MostrarVentana)
{
    CorvPrint2::Maquina& m = Session::actual().gObjMaquina();
    // The attachment box may hold several paths: each opens with its program.
    for (QString ruta : QueArchivo.split(QLatin1Char(';'))) {
        if (ruta.trimmed().isEmpty())
            continue;
        // A path with blanks is quoted so that it can be read as one path; one that already holds
        // a quote is passed on as it is.
        if (!ruta.contains(QLatin1Char('"')) && ruta.contains(QLatin1Char(' ')))
            ruta = QLatin1Char('"') + ruta + QLatin1Char('"');
        m.EjecutarArchivo(0, QString(), ruta, QString(), QString(), MostrarVentana ? 6 : 0);
    }
}

void FrmEnviar::CmdAbrir_Click()
{
    AbrirAdjunto(txtAttach->text(), true);
}

// Prepares the form to mail a saved page to the account given and shows it without waiting. The
// recipient is left blank when the account has no row, and the sender's box is not touched when
// the user has none. An empty Arch ends the work before the form is shown; a file that cannot be
// opened raises 53.
void FrmEnviar::EnviarMail_Especial(const QString& CuentaAdic, const QString& Arch)
{
    Session& s = Session::actual();
    CarpetaTrabajo = s.gObjUtil().AgregarBarra(s.gObjMaquina().CarpetaTemporal());
    MostrarAntes = true;
    ArchivoWeb = Arch;
    QString para;
    platform::db::Recordset rs;
    if (s.gDB().ExisteEnTabla(QStringLiteral("MA_CUENTASADIC"), CuentaAdic, QStringLiteral("CODIGO"), &rs, 8, QString(),
                              true))
        para = s.gObjUtil().SinNuloTexto(rs[QStringLiteral("mail")].Value());
    platform::db::Recordset ru;
    if (s.gDB().ExisteEnTabla(QStringLiteral("ta_usuarios"), s.gDB().gUsuario, QStringLiteral("nombre"), &ru, 8,
                              QString(), true))
        ponTexto(0, s.gObjUtil().SinNuloTexto(ru[QStringLiteral("email_usuario")].Value()));
    if (Arch.isEmpty())
        return;
    QFile f(Arch);
    if (!f.open(QIODevice::ReadOnly))
        throw platform::VbError(53, QStringLiteral("No se encontró el archivo: ") + Arch);
    QString pagina = textoDePaginaCorreo(f.readAll());
    // The page goes into the box as a single line; EnviaUno later takes the message from that box,
    // not from the file.
    pagina.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    eMailAux::CrearHojaEstilos(s, CarpetaTrabajo);
    txtAttach->setText(Arch + QLatin1Char(';'));
    ponTexto(indiceCampo(QStringLiteral("Mensaje")), pagina);
    ponTexto(indiceCampo(QStringLiteral("Para")), para);
    show();
}

void FrmEnviar::MuestraProgreso(int n)
{
    lblProgress->setText(QString::number(n) + QLatin1Char('%'));
}

void FrmEnviar::AgregaEstado(const QString& t)
{
    lstStatus->addItem(t);
    // Making the new row current scrolls it into view; the second call drops the selection so that
    // no row stays highlighted.
    lstStatus->setCurrentRow(lstStatus->count() - 1);
    lstStatus->setCurrentRow(-1);
}

namespace {

// One line in KQERR.LOG, the general error handler's file and line shape; a log that
// cannot be written does not stop the send's own messages.
void anotaDetalleDeEnvio(Session& s, const QString& texto)
{
    try {
        platform::os::appendAnsiLine(ModGlobal::CarpetaLogErrores(Session::actual()) + QStringLiteral("KQERR.LOG"),
                                     db::lineaLogErrores(s.ahora(), QStringLiteral("Enviar"), texto));
    } catch (const std::exception&) {
    }
}

} // namespace

void FrmEnviar::cmdSend_Click()
{
    asegurarCarga();
    Session& s = Session::actual();
    if (texto(indiceCampo(QStringLiteral("Para"))).trimmed().isEmpty()) {
        msg(QStringLiteral("Debe informar la cuenta del destinatario"), mb::Critical, QStringLiteral("Aviso al Operador"));
        return;
    }
    if (texto(1).trimmed().compare(QLatin1String("Seleccion Multiple"), Qt::CaseInsensitive) == 0) {
        const QStringList direcciones = s.gDireccionesEnvio;
        for (const QString& d : direcciones) {
            ponTexto(1, d);
            std::int16_t modo = 1;
            QString linea = texto(3), ext = QStringLiteral("htm"), ruta;
            // ArchivoImpresion is called with mode 1 before the send, where it takes the message
            // and gives back the path, and with mode 4 after it. The second call stands before the
            // break, so a run that is cut short still makes it for the current address.
            ModGlobal::ArchivoImpresion(Session::actual(), modo, linea, ext, ruta);
            ArchivoWeb = ruta;
            // A blank address, like the placeholder at the head of the list, counts as done and
            // the run moves on.
            const FinEnvio fin = texto(1).trimmed().isEmpty() ? FinEnvio::Siguio : EnviaUno();
            modo = 4;
            QString nada;
            ModGlobal::ArchivoImpresion(Session::actual(), modo, nada, ext, ruta);
            if (fin == FinEnvio::Cortar)
                break;
        }
    } else {
        EnviaUno();
    }
    EnvioManual = false;
    cmdSend->setEnabled(true);
    // A form that previews its page closes after sending, whether or not the send succeeded;
    // without the preview this step leaves it as it is.
    if (MostrarAntes)
        Unload();
}

// Sends the mail to whatever the Para box holds and tells the caller whether the run may go on:
// Siguio after a success or an ignored failure, Cortar when the password is unreadable or the
// operator leaves. The wait cursor set here is restored before each message box.
FrmEnviar::FinEnvio FrmEnviar::EnviaUno()
{
    Session& s = Session::actual();
    cmdSend->setEnabled(false);
    lstStatus->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int iDe = indiceCampo(QStringLiteral("De"));
    const int iPara = indiceCampo(QStringLiteral("Para"));
    const int iAsunto = indiceCampo(QStringLiteral("Asunto"));
    const int iMensaje = indiceCampo(QStringLiteral("Mensaje"));
    // "uno;dos;" becomes "uno;dos"; only one closing semicolon is cut.
    const QString paraRecortado = texto(iPara).trimmed();
    if (!paraRecortado.isEmpty() && paraRecortado.endsWith(QLatin1Char(';')))
        ponTexto(iPara, paraRecortado.chopped(1));

    ComentarioHtml = correo::ComentarioAHtml(TxtComen->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    PosicionComentario = OptArriba->isChecked() ? QStringLiteral("Arriba") : QStringLiteral("Abajo");
    platform::net::SmtpSettings ajustes = correo::AjustesSmtp(cuenta_);

    platform::net::MailMessage m;
    m.to = texto(iPara);
    // The sender is the configured account, its name followed by the address in angle brackets;
    // the De box counts only when no account is set.
    m.from = !cuenta_.UsuarioCorreo.isEmpty()
                 ? cuenta_.NombreRemitente + QLatin1Char('<') + cuenta_.UsuarioCorreo + QLatin1Char('>')
                 : texto(iDe);
    m.subject = texto(iAsunto);
    const QStringList imagenes = WebBrowser1->images();
    for (int i = 0; i < imagenes.size(); ++i) {
        const QString& src = imagenes[i];
        if (src.left(8).compare(QLatin1String("file:///"), Qt::CaseInsensitive) != 0)
            continue;
        // The path comes from Qt's own decoding of the address, while the name has blanks as
        // underscores and the picture's position at the end: "my%20logo.gif" at index 2 becomes
        // "my_logo.gif2". Two pictures with the same file name thus get different names.
        const QString nombre = FrmEnviarArchivos::ObtieneNombreArchivo(src).toString();
        if (!nombre.isEmpty())
            m.pictures.append({QUrl::fromEncoded(src.toUtf8()).toLocalFile(), nombre + QString::number(i)});
    }
    const QString mensaje = texto(iMensaje);
    m.htmlBody = correo::CuerpoMensaje(EnvioManual, PosicionComentario == QLatin1String("Arriba"), ComentarioHtml, mensaje);
    // Empty elements (the list the page mail writes ends in ";") add nothing.
    for (const QString& a : txtAttach->text().split(QLatin1Char(';')))
        if (!a.isEmpty())
            m.attachments << a;
    // The body in m is already complete, so this does not alter the mail about to go out; it
    // changes the text that mensajeDelFormulario later reads for the record. Standing before the
    // password check, it gives a send stopped there the same form of record.
    ponTexto(iMensaje, TxtComen->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
                           + QStringLiteral("\r\n\r\n\r\n") + mensaje);

    // A password this till cannot read is never sent empty, and no retry reads it:
    // the reason is told once, and the run stops, since every address would fail alike.
    if (!cuenta_.ClaveIlegible.isEmpty()) {
        QApplication::restoreOverrideCursor();
        seEnvio = false;
        msg(cuenta_.ClaveIlegible, mb::Critical, QStringLiteral(" No se envió el correo. "));
        InformaErrorEnvio(cuenta_.ClaveIlegible);
        return FinEnvio::Cortar;
    }

    // Declared outside the trapped step because the failure branch below still needs its
    // description.
    platform::net::MailResult r;
    // Error trap: a failed send is told, then goes to the general error box; Retry
    // sends again, Ignore goes on with the next address, anything else cuts the run.
    const platform::TrapResult envio =
        platform::ErrorTrap(QStringLiteral("Enviar"), platform::TrapStyle::Report,
                            [&](const platform::VbError& e, const QString&) {
                                QApplication::restoreOverrideCursor();
                                const correo::AvisoError aviso = correo::AvisoDeError(e.Number(), e.Description());
                                msg(aviso.texto, mb::Critical, aviso.titulo);
                                const int respuesta = ModGlobal::ManejaError(Session::actual(), e);
                                // The cursor was restored for the boxes; a retry makes the
                                // operator wait again, so it is set once more.
                                if (respuesta == mr::Retry)
                                    QApplication::setOverrideCursor(Qt::WaitCursor);
                                return respuesta;
                            })
            .run({[&] {
                r = s.services.mailer ? s.services.mailer->send(m, ajustes)
                                        : platform::net::MailResult{platform::net::mailerr::Otro,
                                                                    QStringLiteral("No hay servicio de correo en esta instalación"), {}};
                if (!r.ok()) {
                    // The operator reads the Spanish text; the transport's own words stay in the log.
                    if (!r.detail.isEmpty())
                        anotaDetalleDeEnvio(s, r.description + QStringLiteral(" (") + r.detail + u')');
                    // The mailer reports a failure as a result; raising it is what brings the
                    // trap, and with it the choice to retry or ignore, into play.
                    throw platform::VbError(r.errorNumber, r.description);
                }
            }});
    if (envio.lastError) {
        // Ignored or left: the send failed all the same, so it ends in the failure
        // steps and is logged as failed; only Ignore goes on with the next address.
        seEnvio = false;
        msg(r.description, mb::Critical, QStringLiteral(" Error al enviar el amil "));
        InformaErrorEnvio(r.description);
        return envio.leftOnError ? FinEnvio::Cortar : FinEnvio::Siguio;
    }
    QApplication::restoreOverrideCursor();
    lstStatus->clear();
    lstStatus->addItem(QStringLiteral("Mensaje enviado!"));
    if (!s.gUIDLRespuesta.isEmpty())
        correo::ActualizaContestado(s, s.gDB().gUsuario, s.gUIDLRespuesta, s.gCuentaEmailRespuesta);
    seEnvio = true;
    FinalizaEnvio();
    return FinEnvio::Siguio;
}

namespace {

// Reads the boxes at the moment of the call, after EnviaUno has trimmed the recipient and put the
// comment above the message, so the record holds those versions rather than what was first typed.
correo::MensajeEnviado mensajeDelFormulario(FrmEnviar& f, const correo::CuentaCorreo& cuenta)
{
    correo::MensajeEnviado m;
    m.De = f.texto(f.indiceCampo(QStringLiteral("De")));
    m.Para = f.texto(f.indiceCampo(QStringLiteral("Para")));
    m.Asunto = f.texto(f.indiceCampo(QStringLiteral("Asunto")));
    m.Mensaje = f.texto(f.indiceCampo(QStringLiteral("Mensaje")));
    m.Adjunto = f.txtAttach->text();
    m.TC = f.TC;
    m.IdComprobante = f.IdComprobante;
    m.Cuenta = f.Cuenta;
    m.UsuarioCorreo = cuenta.UsuarioCorreo;
    return m;
}

} // namespace

// Records the success first, then decides what to show. With an IdEvento the form hides without a
// word; otherwise the confirmation appears only for a previewed mail with fewer than two addresses
// in the list, so a run over many is not interrupted at each one. The list's size counts the blank
// placeholder, hence the minus 1.
void FrmEnviar::FinalizaEnvio()
{
    Session& s = Session::actual();
    correo::RegistrarEnvio(s, mensajeDelFormulario(*this, cuenta_), false, QString(), QString());
    if (!IdEvento.isEmpty()) {
        lblProgress->clear();
        hide();
        return;
    }
    if (s.gDireccionesEnvio.size() - 1 < 2 && MostrarAntes)
        msg(QStringLiteral("Mensaje enviado correctamente"), mb::Information, QString::fromUtf8("Estado de envío"));
    lblProgress->clear();
}

// Puts the form back in working order before recording the failure: the button is enabled again
// and a remaining wait cursor is restored, which does nothing when EnviaUno has already restored
// it.
void FrmEnviar::InformaErrorEnvio(const QString& TextoError)
{
    if (MostrarAntes)
        msg(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + TextoError, mb::OkOnly);
    lblProgress->clear();
    QApplication::restoreOverrideCursor();
    cmdSend->setEnabled(true);
    correo::RegistrarEnvio(Session::actual(), mensajeDelFormulario(*this, cuenta_), true, TextoError, QString());
}
