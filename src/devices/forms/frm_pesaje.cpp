/*
 * Weighs articles on a serial scale and adds each weighed line to the sales screen, printing its
 * labels if asked. A request goes out from the PESAR button or the timer; the reply comes later
 * through the port's OnComm, its chunks gather in recepcion, and a complete reading fills the
 * kilos box. The article comes from the list, the search or typing, and CampoValida leaves its
 * verdict in mErrorValidacion, which CmdAgregar_Click consults. Mostrar brackets the modal showing
 * with Form_Load and Form_Unload. Several handlers run pending events midway, so members and boxes
 * can change between two of their lines.
 */
#include "devices/forms/frm_pesaje.h"

#include "common/columnas_grillas.h"
#include "common/forms/msgbox_temporal.h"
#include "devices/forms/frm_props.h"
#include "lookup/busca_articulo.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/serial/comm_port.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_pump.h"
#include "platform/ui/widgets/form_keys.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;

QString leeAjustePesaje(const QString& clave, const QString& defecto)
{
    return Session::actual().gObjIni().LeerIni(balanza::Almacen, balanza::Seccion, clave, defecto);
}

// The low byte is red, the third one blue: 0x0000FF00 gives pure green, 0x000000FF pure red. The
// top byte is dropped.
QColor colorPesaje(std::int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void pintaCajaPesaje(QLineEdit* caja, const QColor& fondo, const QColor& letra)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    caja->setPalette(p);
}

// A click, a timer tick or a port event may run inside this call, and with it another method of
// the window. A caller copies beforehand whatever must not change.
void dejaCorrerEventos()
{
    platform::ui::UiPump::processPending();
}

// A port failure's message box: its description, the exclamation icon.
void informaFallaPuerto(const platform::VbError& e)
{
    Session::actual().msgBox(e.Description(), mb::OkOnly + mb::Exclamation);
}

} // namespace

FrmPesaje::FrmPesaje(PantallaVentasBalanza& ventas, QWidget* parent)
    : QDialog(parent), MSComm1(std::make_unique<serial::CommPort>()), ventas_(ventas)
{
    setObjectName(QStringLiteral("FrmPesaje"));
    setWindowTitle(QStringLiteral("Receptor Balanza"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 11040 x 7920 twips at 15 twips a pixel.
    setFixedSize(736, 528);

    auto* raiz = new QHBoxLayout(this);
    auto* izquierda = new QVBoxLayout;
    raiz->addLayout(izquierda, 3);

    auto* botones = new QHBoxLayout;
    cmdConsultar = new QPushButton(QStringLiteral("[F5] Consultar"), this);
    cmdConsultar->setObjectName(QStringLiteral("cmdConsultar"));
    CmdSalir = new QPushButton(QStringLiteral("[Esc] Salir"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    Chkautomatica = new QCheckBox(QStringLiteral("Lectura automatica"), this);
    Chkautomatica->setObjectName(QStringLiteral("Chkautomatica"));
    botones->addWidget(cmdConsultar);
    botones->addWidget(CmdSalir);
    botones->addWidget(Chkautomatica);
    izquierda->addLayout(botones);

    FrmBalanza = new QGroupBox(QStringLiteral("Balanza"), this);
    auto* lb = new QGridLayout(FrmBalanza);
    for (int i = 0; i < 2; ++i) {
        auto* caja = new QLineEdit(FrmBalanza);
        caja->setObjectName(QStringLiteral("txtfields%1").arg(i));
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("txtfields");
        info.Index = i;
        // CampoValida tells the two boxes apart by this DataField, not by index, so the article's
        // name here must stay the one it compares with.
        info.DataField = i == 0 ? QStringLiteral("IdArticulo") : QStringLiteral("kilos");
        info.Tag = i == 0 ? QStringLiteral("V_MA_ARTICULOS") : QString();
        info.MaxLength = i == 0 ? 100 : 0;
        info.Content = i == 0 ? platform::ui::ContentKind::Text : platform::ui::ContentKind::Number;
        platform::ui::setControlInfo(caja, info);
        caja->setProperty("DataField", info.DataField);
        // Used by this window as a mark that the box still awaits validation: txtfields_GotFocus
        // sets it, CampoValida clears it and txtfields_Validate looks at it, so a value checked on
        // Enter is not checked again when the focus leaves.
        caja->setProperty("CausesValidation", false);
        txtfields[std::size_t(i)] = caja;
    }
    txtfields[0]->setMaxLength(100);
    txtfields[1]->setAlignment(Qt::AlignRight);
    QFont grande = txtfields[1]->font();
    grande.setPointSize(18);
    txtfields[1]->setFont(grande);
    pintaCajaPesaje(txtfields[1], Qt::black, colorPesaje(0x0000FF00));
    lblCategoria = new QLabel(FrmBalanza);
    lblCategoria->setObjectName(QStringLiteral("lblCategoria"));
    lblCategoria->setAutoFillBackground(true);
    lblCategoria->setStyleSheet(QStringLiteral("background-color: #FFFFC0; font-weight: bold"));
    CmdAgregar = new QPushButton(QStringLiteral("AGREGAR [F2]"), FrmBalanza);
    CmdAgregar->setObjectName(QStringLiteral("CmdAgregar"));
    CMdPesar = new QPushButton(QStringLiteral("&PESAR"), FrmBalanza);
    CMdPesar->setObjectName(QStringLiteral("CMdPesar"));
    lb->addWidget(new QLabel(QStringLiteral("Producto"), FrmBalanza), 0, 0);
    lb->addWidget(txtfields[0], 0, 1);
    lb->addWidget(lblCategoria, 1, 0, 1, 2);
    lb->addWidget(new QLabel(QStringLiteral("KILOS"), FrmBalanza), 2, 0);
    lb->addWidget(txtfields[1], 2, 1);
    lb->addWidget(CmdAgregar, 3, 0);
    lb->addWidget(CMdPesar, 3, 1);
    izquierda->addWidget(FrmBalanza);

    vistaGrilla5 = new platform::FlexGridView(MSFlexGrid5, this);
    vistaGrilla5->setObjectName(QStringLiteral("MSFlexGrid5"));
    izquierda->addWidget(vistaGrilla5, 1);
    lblDetalle = new QLabel(this);
    lblDetalle->setObjectName(QStringLiteral("lblDetalle"));
    izquierda->addWidget(lblDetalle);

    auto* etiquetas = new QHBoxLayout;
    ChkImprimir = new QCheckBox(QStringLiteral("Imprimir etiqueta"), this);
    ChkImprimir->setObjectName(QStringLiteral("ChkImprimir"));
    txtCopiasEtiqueta = new QLineEdit(this);
    txtCopiasEtiqueta->setObjectName(QStringLiteral("txtCopiasEtiqueta"));
    QFont doce = txtCopiasEtiqueta->font();
    doce.setPointSize(12);
    txtCopiasEtiqueta->setFont(doce);
    txtCopiasEtiqueta->setMaximumWidth(60);
    Label1 = new QLabel(balanza::ReporteEtiquetas, this);
    etiquetas->addWidget(ChkImprimir);
    etiquetas->addWidget(new QLabel(QStringLiteral("Copias"), this));
    etiquetas->addWidget(txtCopiasEtiqueta);
    etiquetas->addWidget(Label1, 1);
    izquierda->addLayout(etiquetas);

    LstProductos = new QListWidget(this);
    LstProductos->setObjectName(QStringLiteral("LstProductos"));
    // The lines are text padded to fixed widths, so the description and code columns line up only
    // in a fixed-pitch font.
    QFont fija(QStringLiteral("DejaVu Sans Mono"));
    fija.setStyleHint(QFont::Monospace);
    LstProductos->setFont(fija);
    raiz->addWidget(LstProductos, 2);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    // Otherwise Enter in a box could press one of these buttons, while txtfields_KeyDown uses it
    // to validate and move on.
    for (QPushButton* b : {cmdConsultar, CmdSalir, CmdAgregar, CMdPesar})
        b->setAutoDefault(false);
    connect(cmdConsultar, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(CmdSalir, &QPushButton::clicked, this, [this] { reject(); });
    // Connected to clicked and not to toggled: setChecked() in Form_Load then raises nothing, and
    // Form_Load starts or stops the timer itself.
    connect(Chkautomatica, &QCheckBox::clicked, this, [this] { Chkautomatica_Click(); });
    connect(CMdPesar, &QPushButton::clicked, this, [this] { CMdPesar_Click(); });
    connect(CmdAgregar, &QPushButton::clicked, this, [this] { CmdAgregar_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(MSComm1.get(), &serial::CommPort::OnComm, this, [this] { MSComm1_OnComm(); });
    connect(LstProductos, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { LstProductos_Click(LstProductos->row(item)); });

    // The window sees every key before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

FrmPesaje::~FrmPesaje() = default;

// Form_Unload runs even when Form_Load refuses, so it has to cope with a port that was never
// opened. Closing the window ends showModal, and the clean-up follows here.
void FrmPesaje::Mostrar()
{
    descargado_ = false;
    if (Form_Load()) {
        if (const auto& dialogos = Session::actual().services.dialogs)
            dialogos->showModal(*this, QStringLiteral("FrmPesaje"));
    }
    Form_Unload();
}

// A new text also drops the mark of a failed reading. So a message that replaced the bad-reading
// one, such as a printing failure, is not wiped when the next good reading arrives;
// RecibeEventoPuerto relies on this and sets the mark after its call.
void FrmPesaje::ponEstado(const QString& texto)
{
    lblDetalle->setText(texto);
    lecturaFallida_ = false;
}

// False means the scale is not enabled in the settings and the window is not to be shown. Failures
// in the steps below do not count: they go to the status line, where a later one overwrites an
// earlier one, and the result is still true.
bool FrmPesaje::Form_Load()
{
    Session& s = Session::actual();
    if (!platform::vb::sameText(leeAjustePesaje(QStringLiteral("USABALANZA"), QStringLiteral("NO")), QStringLiteral("SI"))) {
        s.msgBox(QStringLiteral("Debe configurar la balanza"), mb::OkOnly + mb::Information, QStringLiteral("Atencion"));
        return false;
    }
    lblDetalle->clear();
    // Each step runs whatever befell the one before; a failure shows on the
    // status line and the window stays usable.
    const platform::ErrorTrap trap(QStringLiteral("Form_Load"), platform::TrapStyle::Report,
                                   [this](const platform::VbError& e, const QString&) {
                                       ponEstado(e.Description());
                                       return platform::ui::mr::Ignore;
                                   });
    // The port has to be opened before the first request, which a closed one would drop without a
    // word.
    trap.run({
        [&] {
            const QString segundos = leeAjustePesaje(QStringLiteral("USABALANZASEGUNDOS"), QStringLiteral("1"));
            bool valido = true;
            const int intervalo = balanza::IntervaloLectura(segundos, valido);
            mSegundos = std::int16_t(intervalo / 1000);
            Timer1->setInterval(intervalo);
            if (!valido)
                ponEstado(QStringLiteral("Los segundos de lectura automatica (\"") + segundos
                          + QStringLiteral("\") no son un número: se lee cada 1 segundo."));
        },
        [&] {
            const bool automatica = platform::vb::sameText(
                leeAjustePesaje(QStringLiteral("USABALANZAAUTOMATICA"), QStringLiteral("NO")), QStringLiteral("SI"));
            Chkautomatica->setChecked(automatica);
            if (automatica)
                Timer1->start();
            else
                Timer1->stop();
        },
        [&] { AbrirComm(); },
        [&] { CMdPesar_Click(); },
        [&] { InicializaDatos(); },
        [&] { Cargarproductos(); },
        [&] { ChkImprimir->setChecked(true); },
        [&] { txtCopiasEtiqueta->setText(QStringLiteral("1")); },
    });
    return true;
}

// Closes the port, applies the stored settings and opens it again. A setting stored empty leaves
// the port's own value as it is. Refused line settings or handshaking end the method before the
// opening, so the scale is not asked for anything until the port is opened; a failed opening leads
// to the properties window.
void FrmPesaje::AbrirComm()
{
    Session& s = Session::actual();
    // Steps 4 and the unchecked ones report through the next check.
    std::optional<platform::VbError> pendiente;
    // Keeps the first error until a check shows it; later ones are dropped while it stands, so the
    // message names what went wrong first.
    const auto anota = [&](const std::function<void()>& paso) {
        try {
            paso();
        } catch (const platform::VbError& e) {
            if (!pendiente)
                pendiente = e;
        }
    };
    anota([&] {
        if (MSComm1->PortOpen())
            MSComm1->setPortOpen(false);
    });
    pendiente.reset();
    const QString settings = leeAjustePesaje(QStringLiteral("Settings"), QString());
    if (!settings.isEmpty()) {
        anota([&] { MSComm1->setSettings(settings); });
        if (pendiente) {
            informaFallaPuerto(*pendiente);
            return;
        }
    }
    const QString puerto = leeAjustePesaje(QStringLiteral("CommPort"), QString());
    // A refused port number is not told here. It stays in pendiente and comes out at the
    // handshaking check, or at the opening when no handshaking is configured.
    if (!puerto.isEmpty())
        anota([&] { MSComm1->setCommPort(std::int16_t(s.gObjUtil().ValorLargo(puerto))); });
    const QString handshaking = leeAjustePesaje(QStringLiteral("Handshaking"), QString());
    if (!handshaking.isEmpty()) {
        anota([&] { MSComm1->setHandshaking(s.gObjUtil().ValorLargo(handshaking)); });
        if (pendiente) {
            informaFallaPuerto(*pendiente);
            return;
        }
    }
    leeAjustePesaje(QStringLiteral("Echo"), QString());
    MSComm1->setInputLen(0);
    MSComm1->setInBufferSize(1);
    // The receive event comes from the first character on, so a reply may arrive in several
    // chunks, which recepcion puts together.
    MSComm1->setRThreshold(1);
    MSComm1->setInputMode(0);
    anota([&] { MSComm1->setPortOpen(true); });
    if (pendiente) {
        informaFallaPuerto(*pendiente);
        frmProps props(this);
        props.Mostrar();
        return;
    }
    try {
        MSComm1->setBreak(false);
    } catch (const platform::VbError& e) {
        informaFallaPuerto(e);
        frmProps props(this);
        props.Mostrar();
    }
}

// Sends the request and returns at once; the kilos turn up later in RecibeEventoPuerto. The
// button, the timer and Form_Load all come through here.
void FrmPesaje::CMdPesar_Click()
{
    // The reply to this request starts clean: a partial reading and whatever waits in
    // the port (an earlier reply's noise) are dropped first, so they cannot join it.
    recepcion.Descarta();
    // A closed port takes no request, without a word.
    try {
        MSComm1->setInBufferCount(0);
        MSComm1->Output(balanza::Pedido);
    } catch (const platform::VbError&) {
    }
}

void FrmPesaje::Timer1_Timer()
{
    // Lets a reply already waiting be handled before the new request throws away the partial
    // reading.
    dejaCorrerEventos();
    CMdPesar_Click();
    dejaCorrerEventos();
}

void FrmPesaje::MSComm1_OnComm()
{
    // Error trap: what the scale sent is read inside it, so no reading, however
    // garbled, leaves the handler; a failure shows on the status line and the
    // window stays with its voucher.
    const platform::ErrorTrap trap(QStringLiteral("MSComm1_OnComm"), platform::TrapStyle::ReportAndLeave,
                                   [this](const platform::VbError& e, const QString&) {
                                       ponEstado(e.Description());
                                       return platform::ui::mr::Ignore;
                                   });
    trap.run({[&] { RecibeEventoPuerto(); }});
}

void FrmPesaje::RecibeEventoPuerto()
{
    // The event is taken before other events run: a reply arriving meanwhile
    // raises its own reception and would overwrite the one being handled.
    const int codigo = MSComm1->CommEvent();
    dejaCorrerEventos();
    if (codigo == serial::evento::Recepcion) {
        QString lectura;
        // Recibe answers false until the reading is whole: 9 characters coming as 4 and 5 give
        // false, then true. Until then the box keeps the previous weight.
        if (recepcion.Recibe(MSComm1->Input(), lectura)) {
            balanza::EstadoLectura estado = balanza::EstadoLectura::Vacia;
            // A reading of 1234 shows as "123,4" where the decimal separator is a comma. A blank
            // reading changes neither the box nor the status line.
            if (const auto kilos = balanza::KilosDeLectura(lectura, estado)) {
                txtfields[1]->setText(*kilos);
                // A good reading ends what a bad one said: the status line no longer tells of it.
                if (lecturaFallida_)
                    ponEstado(QString());
            } else if (estado != balanza::EstadoLectura::Vacia) {
                ponEstado(balanza::MensajeLectura(estado, lectura));
                // Set after ponEstado, which clears it.
                lecturaFallida_ = true;
            }
            try {
                // What is still waiting belongs to no reading wanted here, and left in place it
                // could open the next one. A failure is ignored because the reading has already
                // been dealt with.
                MSComm1->setInBufferCount(0);
            } catch (const platform::VbError&) {
            }
        }
        return;
    }
    // At most one of the two texts is used, the event text first; when both are empty, as for
    // framing or parity, the status line stays as it was.
    const balanza::TextoEvento t = balanza::TextoDeEvento(codigo);
    const QString hora = Session::actual().ahora().time().toString(QStringLiteral("HH:mm:ss"));
    if (!t.evento.isEmpty()) {
        ponEstado(QStringLiteral("Estado:") + t.evento + u' ' + hora);
    } else if (!t.error.isEmpty()) {
        ponEstado(QStringLiteral("Estado:") + t.error + u' ' + hora);
        QApplication::beep();
        if (Session::actual().msgBox(t.error, mb::OkCancel,
                                     QStringLiteral("Haga clic en Cancelar para salir, clic en Aceptar para ignorar."))
            == platform::ui::mr::Cancel) {
            // Cancel closes the port and not the window: articles can still be looked up and kilos
            // typed, but requests to the scale are dropped from now on.
            try {
                MSComm1->setPortOpen(false);
            } catch (const platform::VbError&) {
            }
        }
    }
}

// Leaves the grid with its title row and one blank row. CmdAgregar_Click counts on that: it writes
// into the last row and then appends a new blank one.
void FrmPesaje::InicializaDatos()
{
    txtfields[0]->clear();
    txtfields[1]->clear();
    MSFlexGrid5.Clear();
    MSFlexGrid5.setCols(3);
    MSFlexGrid5.setRows(2);
    MSFlexGrid5.setFixedRows(1);
    MSFlexGrid5.setFixedCols(0);
    const char* const titulos[] = {"Sec", "Articulo", "kg"};
    const int anchos[] = {600, 3500, 1000};
    for (int c = 0; c < 3; ++c) {
        MSFlexGrid5.setTextMatrix(0, c, QString::fromLatin1(titulos[c]));
        MSFlexGrid5.setColWidth(c, anchos[c]);
    }
}

// With both voucher lists filled, lists the weighable lines of those vouchers; with either blank,
// the weighable articles as a whole. pTCs and pIdComprobantes are read here, during Form_Load, so
// they must be set before Mostrar.
void FrmPesaje::Cargarproductos()
{
    LstProductos->clear();
    QString sentencia;
    if (!pTCs.trimmed().isEmpty() && !pIdComprobantes.trimmed().isEmpty()) {
        // Lists that name no voucher, or fewer numbers than types, list nothing.
        const auto porComprobantes = balanza::SentenciaComprobantes(pTCs, pIdComprobantes);
        if (!porComprobantes)
            return;
        sentencia = *porComprobantes;
    } else {
        sentencia = balanza::SentenciaPesables();
    }
    Session& s = Session::actual();
    platform::db::Recordset rs;
    s.gDB().AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
    if (rs.State() != platform::db::ado::adStateOpen)
        return;
    int sinCodigo = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("idArticulo")).Value());
        // Clicking a line without a code would put an empty article in the box, so such rows are
        // counted and told at the end instead of being listed.
        if (codigo.trimmed().isEmpty()) {
            ++sinCodigo;
            continue;
        }
        const QString descripcion = s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("Descripcion")).Value());
        LstProductos->addItem(balanza::LineaProducto(descripcion, codigo));
    }
    if (sinCodigo > 0)
        ponEstado(QStringLiteral("Artículos pesables sin código que no se listan: ") + QString::number(sinCodigo));
}

void FrmPesaje::LstProductos_Click(int fila)
{
    // Error trap: each step that fails is passed over.
    const platform::ErrorTrap trap(QStringLiteral("LstProductos_Click"), platform::TrapStyle::SkipStep);
    trap.run({
        [&] {
            if (QListWidgetItem* item = LstProductos->item(fila))
                txtfields[0]->setText(balanza::CodigoDeLinea(item->text()));
        },
        [&] {
            // Exit skips the last step too, so without a code the focus stays where it is.
            if (txtfields[0]->text().trimmed().isEmpty())
                return platform::Flow::Exit;
            CampoValida(0);
            return platform::Flow::Next;
        },
        [&] { txtfields[1]->setFocus(); },
    });
}

void FrmPesaje::Consultar()
{
    // The search window takes the focus from the article box, and with the mark still set that
    // would validate the text about to be replaced.
    txtfields[0]->setProperty("CausesValidation", false);
    Timer1->stop();
    Lib_ClsCons3& consulta = ModGlobal::gConsulta(Session::actual());
    consulta.CampoDevuelto = QStringLiteral("idArticulo");
    consulta.ConsultaSearch(balanza::SentenciaPesables(), consulta.CmpsDevueltos);
    txtfields[0]->setText(consulta.ValorDevuelto.isNullOrEmpty() ? QString() : consulta.ValorDevuelto.toText().trimmed());
    CampoValida(0);
    if (Chkautomatica->isChecked())
        Timer1->start();
}

// Looks the article up and sets the label and the verdict. mErrorValidacion starts false and
// becomes true for an unknown article or one whose Pesable is zero; an empty box passes without a
// lookup.
void FrmPesaje::CampoValida(int Index)
{
    mErrorValidacion = false;
    QLineEdit* caja = txtfields[std::size_t(Index)];
    if (platform::ui::controlInfo(caja).DataField.compare(QLatin1String("IdArticulo"), Qt::CaseInsensitive) == 0) {
        Session& s = Session::actual();
        // Error trap: each step that fails is passed over, its error on the status line.
        const platform::ErrorTrap trap(QStringLiteral("CampoValida"), platform::TrapStyle::Report,
                                       [this](const platform::VbError& e, const QString&) {
                                           ponEstado(e.Description());
                                           return platform::ui::mr::Ignore;
                                       });
        trap.run({[&] {
            if (caja->text().trimmed().isEmpty())
                return;
            QString codigo = caja->text();
            platform::db::Recordset rs;
            bool porCodigoBarra = true;
            QString descripcion, udBase, prefijo;
            double cantidad = 0;
            platform::Currency importe;
            std::int16_t modo = 0;
            if (!ModGlobal::BuscaArticulo(s, codigo, rs, true, porCodigoBarra, descripcion, QString(), udBase, QString(),
                                          cantidad, importe, prefijo, QString(), modo)) {
                mErrorValidacion = true;
                caja->clear();
                lblCategoria->setText(QStringLiteral("INEXTISTENTE!!!!"));
                MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo no existe"), QStringLiteral("ATENCION"), 2);
                caja->setFocus();
                return;
            }
            lblCategoria->setText(s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("Descripcion")).Value()));
            const platform::Variant pesable = rs.Fields(QStringLiteral("Pesable")).Value();
            // Only a stored zero refuses the article: a Null or empty Pesable is let through. The
            // text stays in the box, and CmdAgregar_Click is stopped by the verdict alone.
            if (!pesable.isNullOrEmpty() && pesable.toCurrency().isZero()) {
                MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo elegido no es pesable"),
                                                      QStringLiteral("ATENCION"), 5);
                mErrorValidacion = true;
            }
        }});
    }
    caja->setProperty("CausesValidation", false);
}

void FrmPesaje::CmdAgregar_Click()
{
    // Copied at once: a reading that arrives while the sales screen works would change the kilos
    // box, and the cells, the check, the list and the labels must carry the same weight.
    const QString articulo = txtfields[0]->text();
    const QString kilos = txtfields[1]->text();
    if (articulo.trimmed().isEmpty() || mErrorValidacion || !(balanza::NumeroInicial(kilos) > 0))
        return;
    // Error trap: a failure leaves the window usable, its error on the status line.
    try {
        if (!ventas_.AgregaFilaArticulos())
            return;
        platform::FlexGridModel& grilla = ventas_.GrillaArticulos();
        // Taken right after the new line was added and kept, so that the later steps stay on that
        // line even if writing a cell moves the current row.
        const int fila = grilla.Row();
        ventas_.EscribeCeldaArticulo(fila, ColArticulos::Codigo, QStringLiteral("IdArticulo"), articulo);
        ventas_.EscribeCeldaArticulo(fila, ColArticulos::Cantidad, QStringLiteral("Cantidad"), kilos);
        // Only a line the sales screen took, with this weight, is listed and labelled.
        Session& s = Session::actual();
        // The line is read back because the sales screen may reject what was written. The row
        // bound is tested first, so a line that was removed is not read. Weights are compared as
        // amounts, so a cell that shows the weight with other decimals still matches.
        const bool tomada = fila < grilla.Rows() && !grilla.TextMatrix(fila, ColArticulos::Codigo).trimmed().isEmpty()
                            && s.gObjUtil().ValorMoneda(grilla.TextMatrix(fila, ColArticulos::Cantidad))
                                   == s.gObjUtil().ValorMoneda(kilos);
        if (!tomada) {
            ponEstado(QStringLiteral("La pantalla de ventas no tomó el artículo con este peso."));
            return;
        }
        // The last row is the blank one. With the titles alone Rows is 2, so the first line goes
        // to row 1 with Sec 1, and the grid grows to 3 rows for the next.
        const int r = MSFlexGrid5.Rows() - 1;
        MSFlexGrid5.setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid5.setTextMatrix(r, 1, lblCategoria->text());
        MSFlexGrid5.setTextMatrix(r, 2, kilos);
        MSFlexGrid5.setRows(MSFlexGrid5.Rows() + 1);
        if (ChkImprimir->isChecked())
            ImprimeEtiquetas(fila, articulo, kilos);
    } catch (const std::exception& e) {
        ponEstado(platform::ErrorTrap::toVbError(e, QStringLiteral("CmdAgregar_Click")).Description());
    }
    txtfields[0]->setFocus();
}

// Runs after the line is in the sales screen and the list, so a label that is refused or fails to
// print takes nothing back. Customer and order are read once, before the loop, and are the same on
// the whole batch.
void FrmPesaje::ImprimeEtiquetas(int fila, const QString& articulo, const QString& kilos)
{
    Session& s = Session::actual();
    const QString cliente = balanza::TextoCliente(ventas_.TextoEncabezado(QStringLiteral("cuenta")),
                                                  ventas_.TextoEncabezado(QStringLiteral("nombre")));
    const QString pedido = balanza::TextoPedido(ventas_.TextoTipoComprobante(),
                                                ventas_.TextoEncabezado(QStringLiteral("sucursal")),
                                                ventas_.TextoEncabezado(QStringLiteral("numero")),
                                                ventas_.TextoEncabezado(QStringLiteral("letra")));
    ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("COPIAS_ETIQUETAS_ROMANEO"), txtCopiasEtiqueta->text().trimmed(), QString(),
                        false, QStringLiteral("DATOS"), true);
    platform::FlexGridModel& grilla = ventas_.GrillaArticulos();
    platform::Currency bultos;
    if (fila < grilla.Rows() && ColArticulos::CantBl < grilla.Cols())
        bultos = s.gObjUtil().ValorMoneda(grilla.TextMatrix(fila, ColArticulos::CantBl));
    // Copies "2" with 5 packages gives 5 labels; with 1 package or none it gives 2.
    const int n = balanza::CantidadEtiquetas(txtCopiasEtiqueta->text(), bultos);
    // Every label carries the article and weight of the moment of adding: a
    // reading that arrives between labels must not change the later ones.
    const auto ean = balanza::CodigoBarrasEtiqueta(articulo, kilos);
    if (!ean) {
        ponEstado(balanza::MensajeEtiquetaFueraDeRango(articulo, kilos));
        return;
    }
    CorvPrint2::Reportes& reportes = s.gObjReportes();
    const QString carpeta = reportes.RutaReportes().isEmpty() ? QCoreApplication::applicationDirPath()
                                                              : reportes.RutaReportes();
    const QString archivo = s.gObjUtil().AgregarBarra(carpeta) + balanza::ReporteEtiquetas;
    // Runs the report once per label, one copy at a time, letting events run before and after so
    // the window keeps responding. With n at 0 nothing is printed.
    for (int i = 0; i < n; ++i) {
        dejaCorrerEventos();
        try {
            reportes.ImpresionDirecta(true);
            reportes.DescartarDatosGuardados(true);
            reportes.Copias(1);
            reportes.Destino(1);
            reportes.Imprimir(archivo, QStringList{QString()}, QString(), s.gCadenaODBC, QString(), QString(),
                              balanza::FormulaCliente(cliente), balanza::FormulaPedido(pedido),
                              balanza::FormulaEan(*ean));
        } catch (const std::exception& e) {
            // The first failure ends the batch: labels already sent stay printed, and the operator
            // gets one message instead of one per label.
            ponEstado(QStringLiteral("No se pudo imprimir la etiqueta: ")
                      + platform::ErrorTrap::toVbError(e, QStringLiteral("ImprimeEtiquetas")).Description());
            return;
        }
        dejaCorrerEventos();
    }
}

void FrmPesaje::Chkautomatica_Click()
{
    if (Chkautomatica->isChecked())
        Timer1->start();
    else
        Timer1->stop();
}

void FrmPesaje::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    // F1 + 1 is F2: the function keys' codes follow one another. F2 does nothing while AGREGAR is
    // disabled.
    if (KeyCode == vbkey::F5)
        Consultar();
    else if (KeyCode == vbkey::F1 + 1 && CmdAgregar->isEnabled())
        CmdAgregar_Click();
}

void FrmPesaje::Form_Unload()
{
    // Stopped first, so no request goes to a port being closed. Emptying and closing have a try
    // each, because a failure to empty must not leave the port open.
    Timer1->stop();
    try {
        MSComm1->setInBufferCount(0);
    } catch (const platform::VbError&) {
    }
    try {
        if (MSComm1->PortOpen())
            MSComm1->setPortOpen(false);
    } catch (const platform::VbError&) {
    }
}

// Esc, the close box and the Salir button end here. The port is not closed at this point: Mostrar
// does it through Form_Unload once the dialog has returned.
void FrmPesaje::reject()
{
    descargado_ = true;
    QDialog::reject();
}

void FrmPesaje::txtfields_GotFocus(int Index)
{
    QLineEdit* caja = txtfields[std::size_t(Index)];
    caja->setProperty("CausesValidation", true);
    const auto& cfg = Session::actual().configuracion();
    pintaCajaPesaje(caja, colorPesaje(cfg.gColorFondo), colorPesaje(cfg.gColorLetra));
    // The whole text is selected so that typing replaces it. The kilos box is left out during
    // automatic reading, where the scale writes it.
    if (Index == 0 || !Chkautomatica->isChecked())
        caja->setSelection(0, int(caja->text().size()));
}

void FrmPesaje::txtfields_LostFocus(int Index)
{
    pintaCajaPesaje(txtfields[std::size_t(Index)], Qt::white, Qt::black);
}

void FrmPesaje::txtfields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    CampoValida(Index);
    txtfields[std::size_t(Index)]->setProperty("CausesValidation", false);
    // Enter moves on after a good validation; after a refusal the focus stays for the correction.
    if (!mErrorValidacion && KeyCode == 13)
        focusNextChild();
}

void FrmPesaje::txtfields_KeyPress(int Index, int& KeyAscii)
{
    CorvPrint2::Controles().FiltrarTecla(txtfields[std::size_t(Index)], KeyAscii);
}

void FrmPesaje::txtfields_Validate(int Index)
{
    if (txtfields[std::size_t(Index)]->property("CausesValidation").toBool())
        CampoValida(Index);
}

bool FrmPesaje::eventFilter(QObject* objeto, QEvent* evento)
{
    // Stays -1 for a widget that is not one of the two boxes. The function keys work from there
    // too, while the box handlers below are attached for the boxes alone.
    int indice = -1;
    for (std::size_t i = 0; i < txtfields.size(); ++i)
        if (objeto == txtfields[i])
            indice = int(i);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Esc is the dialog's, from any box: it closes the weighing.
        if (k->key() == Qt::Key_Escape)
            break;
        // The form takes only its two function keys; a box filters what is typed, never a
        // control character.
        platform::ui::BoxKeyHandlers teclas{[this](int& c, int s) {
                                                if (c == vbkey::F5 || c == vbkey::F1 + 1) {
                                                    Form_KeyDown(c, s);
                                                    // Zero marks the key as used up, so the box does not
                                                    // get it as well.
                                                    c = 0;
                                                }
                                            },
                                            {},
                                            {}};
        QLineEdit* caja = nullptr;
        if (indice >= 0) {
            caja = txtfields[std::size_t(indice)];
            teclas.keyDown = [&](int& c, int s) { txtfields_KeyDown(indice, c, s); };
            teclas.keyPress = [&](int& a) {
                if (a >= 32)
                    txtfields_KeyPress(indice, a);
            };
        }
        // The handlers capture locals by reference, so they may run only during this call. True
        // stops the key here; otherwise it goes on to the widget.
        if (platform::ui::routeBoxKey(*k, caja, teclas))
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (indice >= 0)
            txtfields_GotFocus(indice);
        break;
    case QEvent::FocusOut:
        if (indice >= 0) {
            // The focus may always leave; a box not validated yet is validated now.
            txtfields_Validate(indice);
            txtfields_LostFocus(indice);
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}
