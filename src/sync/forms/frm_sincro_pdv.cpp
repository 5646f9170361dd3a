/*
 * Runs the dialog that shows how many updates wait for this terminal and applies them, from the
 * central server or from an archive the operator picks. Both buttons lead through one guarded
 * routine that blocks a second load, runs the download and then counts the pending updates again.
 * The actual insertion is done by the reception object the form owns, which reports back through
 * callbacks set in the constructor. Remote queries depend on an order: the secondary database is
 * opened first, then the remote one, and only then are pending transmissions read. A separate path
 * offers waiting prices to the cashier and applies them without the buttons.
 */
#include "sync/forms/frm_sincro_pdv.h"

#include "db/db_dll.h"
#include "platform/db/ado.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/twips.h"
#include "session/configuracion.h"
#include "session/inicio/conexion_remota.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/session_state.h"
#include "sync/pendientes_sincro.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

const QString TituloAvisoSincro = QStringLiteral("Aviso al Operador");

// The setting read on the secondary database, where the FTP keys live; empty when
// that database cannot be opened (a read on a closed connection would be taken for
// a lost main connection).
QString cfgSecundariaSincro(Session& s, const QString& clave)
{
    ModGlobal::ConectaBaseSecundaria(s);
    // The state of the connection, not the call before it, tells whether the setting can be read.
    if (s.gDBSecundaria().gCnn.State() != platform::db::ado::adStateOpen)
        return {};
    return ModGlobal::CfgKQ(s, clave);
}

// A button whose caption wraps onto two lines when it does not fit, as the screen's
// narrow buttons were drawn.
class BotonSincroEnDosLineas : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton opcion;
        initStyleOption(&opcion);
        // The caption is taken out of the style option before the control is drawn. Otherwise the
        // style would paint it on one line and the wrapped text would land on top of it.
        const QString texto = opcion.text;
        opcion.text.clear();
        p.drawControl(QStyle::CE_PushButton, opcion);
        // Since the text is drawn by hand, the disabled look has to be chosen here too.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, texto);
    }
};

} // namespace

// The reception object and the form both take the session that is current at construction, so they
// work on the same connections.
FrmSincroPDV::FrmSincroPDV(QWidget* parent)
    : QDialog(parent), Recepcion(Session::actual()), sesion_(Session::actual())
{
    setObjectName(QStringLiteral("FrmSincroPDV"));
    setWindowTitle(QStringLiteral("Sincronización Manual Precios/Articulos/Cuentas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const platform::ui::Twips t(*this);
    setFixedSize(t.px(5940), t.px(2910));
    QFont fuente(QStringLiteral("Calibri"));
    fuente.setPointSizeF(9.75);
    auto etiqueta = [&](const char* nombre, const QString& texto, QRect caja) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nombre));
        l->setFont(fuente);
        l->setGeometry(caja);
        return l;
    };
    LblUltimo = etiqueta("LblUltimo", QStringLiteral("Ultima actualización"), t.caja(600, 240, 4575, 255));
    LblPendientes = etiqueta("LblPendientes", QStringLiteral("Actualizaciones Pendientes:"), t.caja(600, 600, 4575, 255));
    LblProceso = etiqueta("LblProceso", QStringLiteral("..."), t.caja(600, 2400, 4575, 375));
    LblProceso->setAlignment(Qt::AlignCenter);
    auto boton = [&](const char* nombre, const QString& texto, QRect caja) {
        auto* b = new BotonSincroEnDosLineas(texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setGeometry(caja);
        // Push buttons in a QDialog are auto-default, and Enter could press one. With this off, a
        // load is not started by a stray Enter.
        b->setAutoDefault(false);
        return b;
    };
    CmdDescargar = boton("CmdDescargar", QStringLiteral("Descargar y Aplicar"), t.caja(600, 1560, 1575, 615));
    CmdActArchivo = boton("CmdActArchivo", QStringLiteral("Actualizar desde Archivo"), t.caja(3600, 1560, 1575, 615));
    // Every table received is reported to the central server and shown in the corner window.
    Recepcion.RegistrarTransmision = [this](QString& IdCliente, QString& CodigoTPV, QString& Tabla, QString& Etiqueta,
                                            int Transmision, bool GrabarLocal, bool ConexionRemota, int Fila, bool Mostrar,
                                            int Idsincro) {
        // The values are copied into locals of the types passed on. The row number is narrowed to
        // 16 bits, which holds up to 32767.
        std::int32_t transmision = Transmision, idsincro = Idsincro;
        std::int16_t fila = std::int16_t(Fila);
        platform::Variant mostrar(Mostrar);
        ModBackup::RegistrarTransmision(sesion_, &aviso_, IdCliente, CodigoTPV, Tabla, Etiqueta, transmision, GrabarLocal,
                                        ConexionRemota, fila, mostrar, idsincro);
    };
    // Both callbacks capture the form. That works because the reception object is a member and
    // goes away with it.
    Recepcion.TituloProgreso = [this](const QString& titulo) { aviso_.PonTitulo(titulo); };
    connect(CmdDescargar, &QPushButton::clicked, this, [this] { CmdDescargar_Click(); });
    connect(CmdActArchivo, &QPushButton::clicked, this, [this] { CmdActArchivo_Click(); });
}

FrmSincroPDV::~FrmSincroPDV() = default;

// Can be called repeatedly: an open secondary connection is kept, while the remote connection is
// requested on each call. Code that queries the remote database relies on the returned value.
bool FrmSincroPDV::conecta()
{
    // The central server's keys live on the secondary database: without it there is
    // nothing to connect to (and reading them would be taken for a lost connection).
    if (sesion_.gDBSecundaria().gCnn.State() != platform::db::ado::adStateOpen) {
        ModGlobal::ConectaBaseSecundaria(sesion_);
        if (sesion_.gDBSecundaria().gCnn.State() != platform::db::ado::adStateOpen)
            return false;
    }
    return ModGlobal::ConectaBaseRemota(sesion_, sesion_.gServidorRemoto, sesion_.gBaseRemota, sesion_.gUsuarioRemoto,
                                        sesion_.gPasswordRemota, {}, {});
}

void FrmSincroPDV::Form_Load()
{
    // A failed attempt is passed on as false, and VerificaPendientes then tries once more before
    // giving up.
    bool conectado = conecta();
    VerificaPendientes(conectado);
}

void FrmSincroPDV::VerificaPendientes(bool& conectado)
{
    // The flag works both ways: false on entry asks for a connection, and the caller gets the
    // outcome back in it.
    if (!conectado)
        conectado = conecta();
    // Without a connection the method leaves here, and both labels keep the text they had.
    if (!conectado)
        return;
    const QString ruta = sincro::RutaTerminal(sesion_);
    const QString cliente = cfgSecundariaSincro(sesion_, QStringLiteral("FTP_CODIGOCTA")).trimmed();
    LblPendientes->clear();
    const int pendientes = sincro::CuentaPendientes(sesion_.gDBRemota(), cliente, ruta);
    LblPendientes->setText(QStringLiteral("Actualizaciones pendientes ") + QString::number(pendientes));
    // Painted at once, because the query for the second label runs before control returns to the
    // event loop.
    LblPendientes->repaint();
    LblUltimo->setText(QStringLiteral("Ultima actualización : ") + sincro::UltimaActualizacion(sesion_.gDBRemota(), cliente, ruta));
    LblUltimo->repaint();
}

// The arguments are non-const references, so callers must pass variables of their own; this is why
// they copy the fields of a pending row first.
bool FrmSincroPDV::InsertarMaestros(QString& Pc, std::int16_t& id, QString& IdCliente)
{
    return Recepcion.InsertarMaestros(Pc, id, IdCliente);
}

bool FrmSincroPDV::InsertarMaestros2(QString& Pc, std::int16_t& id, QString& IdCliente)
{
    return Recepcion.InsertarMaestros2(Pc, id, IdCliente);
}

bool FrmSincroPDV::DescargarMaestros(bool desdeArchivo)
{
    namespace mb = platform::ui::mb;
    // Set on every run, for both sources, because the reception object lives as long as the form
    // and would keep the choice of the previous run.
    Recepcion.DesdeArchivo = desdeArchivo;
    if (desdeArchivo) {
        platform::ui::FileDialogRequest pedido;
        pedido.title = QStringLiteral("Seleccione el Archivo");
        pedido.initialFolder = QStringLiteral("C:\\");
        pedido.filter = QStringLiteral("Rar Files (*.Rar)|*.Rar");
        pedido.filterIndex = 1;
        pedido.mustExist = true;
        const platform::ui::FileDialogResult elegido = sesion_.services.dialogs->openFiles(pedido);
        // A cancel is judged by the file name alone.
        const QString archivo = elegido.paths.isEmpty() ? QString() : elegido.paths.front();
        // Closing the dialog without a file ends the run with a message and false, before any
        // setting is read or table touched.
        if (archivo.isEmpty()) {
            sesion_.msgBox(QStringLiteral("Debe seleccionar un archivo!"), mb::Critical, TituloAvisoSincro);
            return false;
        }
        Recepcion.ArchivoElegido = archivo;
    }
    QString cliente = cfgSecundariaSincro(sesion_, QStringLiteral("FTP_CODIGOCTA"));
    const QString servidor = ModGlobal::Cfg(sesion_, QStringLiteral("TPV_SERVER")).trimmed();
    // Without a server setting or a customer code the method ends quietly and returns true. This
    // also applies to a load from a file.
    if (servidor.isEmpty() || cliente.isEmpty())
        return true;
    QString ruta = sincro::RutaTerminal(sesion_);
    if (desdeArchivo) {
        // A file chosen by hand has no pending row behind it, so the id passed is 0 and the
        // terminal's own route stands in for the row's.
        std::int16_t id = 0;
        const bool bien = InsertarMaestros(ruta, id, cliente);
        if (bien)
            sesion_.msgBox(QStringLiteral("Finalizado"), mb::Information, TituloAvisoSincro);
        return bien;
    }
    bool bien = true;
    if (conecta()) {
        const auto filas = sincro::TransmisionesPendientes(sesion_.gDBRemota(), cliente, ruta.trimmed(),
                                                           sincro::PedidoPendientes::ArchivoDeTablas);
        // An empty list is a normal outcome: the operator is told so, and the method returns true
        // without the closing message.
        if (filas.empty()) {
            sesion_.msgBox(QStringLiteral("No hay datos para recepcionar actualmente."), mb::Information, TituloAvisoSincro);
            return true;
        }
        for (const sincro::TransmisionPendiente& t : filas) {
            // Only rows of type M are applied here. Blanks and case are ignored, so "m " counts; a
            // row of another type is passed over without stopping the loop.
            if (t.Tipo.trimmed().compare(QStringLiteral("M"), Qt::CaseInsensitive) != 0)
                continue;
            QString pc = t.Ruta.trimmed();
            QString idCliente = t.IdCliente.trimmed();
            std::int16_t id = t.id;
            // A transmission builds on the one before: after a failure the later
            // ones stay pending for the next run.
            if (!InsertarMaestros(pc, id, idCliente)) {
                bien = false;
                break;
            }
        }
    }
    if (bien)
        sesion_.msgBox(QStringLiteral("Finalizado"), mb::Information, TituloAvisoSincro);
    return bien;
}

void FrmSincroPDV::boton(bool desdeArchivo)
{
    // One load at a time: the wait keeps the window's events running.
    if (cargaEnCurso_)
        return;
    // Set before the buttons are turned off and cleared near the end, so it also stops a call that
    // does not come from a click.
    cargaEnCurso_ = true;
    // A button turned off loses the keyboard: it goes back where it was after the load.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    // The focus has to be noted before this point, since disabling the focused button moves it.
    // The QPointer turns null if that widget is destroyed during the load.
    CmdDescargar->setEnabled(false);
    CmdActArchivo->setEnabled(false);
    LblProceso->setText(QStringLiteral("Descargando y aplicando..."));
    LblProceso->repaint();
    DescargarMaestros(desdeArchivo);
    LblProceso->setText(QStringLiteral("Finalizado."));
    LblProceso->repaint();
    CmdDescargar->setEnabled(true);
    CmdActArchivo->setEnabled(true);
    // Focus returns only after the buttons are enabled again, as a disabled widget cannot take it.
    // If the operator has moved to another window, it is left alone.
    if (foco && isActiveWindow())
        foco->setFocus();
    cargaEnCurso_ = false;
    // Starting from false makes the check connect again, and the labels then show what is still
    // pending after the load.
    bool conectado = false;
    VerificaPendientes(conectado);
}

void FrmSincroPDV::CmdDescargar_Click()
{
    boton(false);
}

void FrmSincroPDV::CmdActArchivo_Click()
{
    boton(true);
}

void FrmSincroPDV::DescargarPrecios()
{
    const QString cliente = cfgSecundariaSincro(sesion_, QStringLiteral("FTP_CODIGOCTA")).trimmed();
    const QString ruta = sincro::RutaTerminal(sesion_);
    // No message is shown when the connection fails or nothing is pending; the method just
    // returns.
    if (!conecta())
        return;
    const auto filas =
        sincro::TransmisionesPendientes(sesion_.gDBRemota(), cliente, ruta.trimmed(), sincro::PedidoPendientes::Precios);
    if (filas.empty())
        return;
    // Only the first row of the list is applied in a call, unlike the button's path, which goes
    // through all the rows of type M.
    QString pc = filas.front().Ruta.trimmed();
    QString idCliente = filas.front().IdCliente.trimmed();
    std::int16_t id = filas.front().id;
    InsertarMaestros(pc, id, idCliente);
}

void FrmSincroPDV::hola()
{
    namespace mb = platform::ui::mb;
    // The checks go from cheap to costly: a local setting, then the connections, then a remote
    // query. The operator is interrupted only when all of them pass.
    if (ModGlobal::Cfg(sesion_, QStringLiteral("TPV_SERVER")).trimmed().isEmpty())
        return;
    const QString cliente = cfgSecundariaSincro(sesion_, QStringLiteral("FTP_CODIGOCTA")).trimmed();
    if (!conecta())
        return;
    if (sincro::TransmisionesPendientes(sesion_.gDBRemota(), cliente, sincro::RutaTerminal(sesion_),
                                        sincro::PedidoPendientes::AvisoAlCajero)
            .empty())
        return;
    // On Yes, DescargarPrecios connects and queries again with its own kind of request, so what it
    // applies comes from that second list and not from the one tested above.
    if (sesion_.msgBox(QStringLiteral("Hay precios disponibles para descargar. ¿Desea descargarlo ahora?"),
                       mb::YesNo + mb::Information, TituloAvisoSincro)
        == platform::ui::mr::Yes)
        DescargarPrecios();
}

void MuestraSincroPDV(QWidget* parent)
{
    Session& s = Session::actual();
    FrmSincroPDV form(parent);
    // The constructor only builds the controls; connecting and filling the labels happens here, so
    // it must come before the form is shown.
    form.Form_Load();
    s.services.dialogs->showModal(form, QStringLiteral("FrmSincroPDV"));
}
