// The controls of the sales window around its grids, and the painting of the
// voucher object onto them. The rules never touch a widget: they work on the
// voucher object, which the controls write to as the cashier changes them,
// and the window paints what the rules leave.

#include "sales/forms/frm_mv_ventas.h"

#include "common/forms/tooltip.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <algorithm>
#include <string_view>
#include <QFontMetrics>
#include <QFrame>
#include <initializer_list>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace vbkey = platform::ui::vbkey;

// Row 0 holds the type and currency lists; rows 1 to 5 the boxes.
constexpr std::size_t kFilasEncabezado = 6;

const char* const kTextosCarga[] = {
    "",
    "(F12) - Cargar desde Presupuestos",
    "(F7) - Cargar desde Orden de Trabajo",
    "(F8) - Cargar desde Remitos",
    "(F9) - Cargar desde Notas de Pedido",
    "Bonos pendientes de facturar",
    "Mutuales pendientes de facturar",
};

// A widget hidden and shown as the voucher changes keeps its room in the layout.
void conservaLugar(QWidget* w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

} // namespace

void FrmMvVentas::CreaControles(QWidget* centro, QVBoxLayout* columnas)
{
    Vendrix1 = new platform::toolbar::VendrixWidget(centro);
    Vendrix1->hide();

    // Print toggle first on the print toolbar, as its button 1.
    TbarImpImprimir = new QAction(QStringLiteral("Imprimir Comprobante"), TbarImp);
    TbarImpImprimir->setObjectName(QStringLiteral("ImprimirComprobante"));
    TbarImpImprimir->setCheckable(true);
    TbarImp->insertAction(CmdCambioUsuario, TbarImpImprimir);
    TbarImpFijarFecha = new QAction(QStringLiteral("Fijar Fecha de Facturación"), TbarImp);
    TbarImpFijarFecha->setObjectName(QStringLiteral("FijarFecha"));
    TbarImpFijarFecha->setCheckable(true);
    TbarImp->insertAction(CmdCambioUsuario, TbarImpFijarFecha);
    TbarImpFijarCliente = new QAction(QStringLiteral("Fijar Cliente"), TbarImp);
    TbarImpFijarCliente->setObjectName(QStringLiteral("FijarCliente"));
    TbarImpFijarCliente->setCheckable(true);
    TbarImp->insertAction(CmdCambioUsuario, TbarImpFijarCliente);

    // ---- header: the type and currency lists, then the boxes row by row as
    // the field table places them, each box as wide as the characters it shows
    FrmEnc = new QWidget(centro);
    FrmEnc->setObjectName(QStringLiteral("FrmEnc"));
    auto* enc = new QVBoxLayout(FrmEnc);
    enc->setContentsMargins(0, 0, 0, 0);
    enc->setSpacing(2);
    std::array<QHBoxLayout*, kFilasEncabezado> filas{};
    for (auto& f : filas) {
        f = new QHBoxLayout;
        f->setSpacing(4);
        enc->addLayout(f);
    }
    CmbTC = new QComboBox(FrmEnc);
    CmbTC->setObjectName(QStringLiteral("CmbTC"));
    CmbTC->setEditable(false);
    CmbTC->installEventFilter(this);
    CmbMoneda = new QComboBox(FrmEnc);
    CmbMoneda->setObjectName(QStringLiteral("CmbMoneda"));
    CmbMoneda->setEditable(false);
    // The type list's entries carry 30 blanks before their code: the list is
    // as wide as its caption, not its entries.
    CmbTC->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CmbTC->setMinimumContentsLength(24);
    CmbMoneda->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CmbMoneda->setMinimumContentsLength(10);
    filas[0]->addWidget(CmbTC, 2);
    filas[0]->addWidget(CmbMoneda, 1);

    // The observations box (CONCEPTO) lives in its own frame, below the header.
    FrmObserv = new QWidget(centro);
    FrmObserv->setObjectName(QStringLiteral("FrmObserv"));
    auto* observ = new QHBoxLayout(FrmObserv);
    observ->setContentsMargins(0, 0, 0, 0);

    const QFontMetrics medida(FrmEnc->font());
    for (std::size_t i = 0; i < txtfields.size(); ++i) {
        const auto& def = ventas::kCamposEncabezado[i];
        QWidget* marco = def.fila == 0 ? FrmObserv : FrmEnc;
        auto* caja = new QLineEdit(marco);
        caja->setObjectName(QStringLiteral("txtfields_%1").arg(i));
        caja->setProperty("DataField", QString::fromLatin1(def.dataField));
        caja->setProperty("Tag", QString::fromLatin1(def.tag));
        caja->setProperty("Index", int(i));
        caja->setEnabled(false);   // the window opens waiting for a voucher, as the sale does
        // Wide enough for the characters the field shows, plus the frame.
        const int ancho = std::max(24, medida.horizontalAdvance(QString(def.ancho, QLatin1Char('0'))) + 12);
        caja->setMinimumWidth(ancho);
        if (def.ancho < 12)
            caja->setMaximumWidth(ancho);
        auto* rotulo = new QLabel(QString::fromUtf8(def.rotulo), marco);
        rotulo->setObjectName(QStringLiteral("lbltxtfields_%1").arg(i));
        rotulo->setBuddy(caja);
        QHBoxLayout* fila = def.fila == 0 ? observ : filas[std::size_t(def.fila)];
        fila->addWidget(rotulo);
        fila->addWidget(caja, def.ancho < 12 ? 0 : def.ancho);
        txtfields[i] = caja;
        if (def.dataField == std::string_view("IDLISTA")) {
            CmdLista = new QPushButton(QStringLiteral(".."), FrmEnc);
            CmdLista->setObjectName(QStringLiteral("CmdLista"));
            CmdLista->setMaximumWidth(medida.horizontalAdvance(QStringLiteral("....")) + 12);
            fila->addWidget(CmdLista);
        }
        if (def.dataField == std::string_view("AP_LETRA")) {
            lblTC = new QLabel(FrmEnc);
            lblTC->setObjectName(QStringLiteral("lblTC"));
            lblTC->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("NCPE")) + 4);
            fila->addWidget(lblTC);
        }
    }
    for (std::size_t f = 1; f < filas.size(); ++f)
        filas[f]->addStretch(1);
    columnas->insertWidget(0, FrmEnc);

    // ---- load toolbar
    TbrCargaCpte = new QToolBar(QStringLiteral("TbrCargaCpte"), centro);
    TbrCargaCpte->setObjectName(QStringLiteral("TbrCargaCpte"));
    for (int b = 1; b <= 6; ++b) {
        TbrCargaCpteBoton[std::size_t(b)] = TbrCargaCpte->addAction(QString::fromUtf8(kTextosCarga[b]));
        TbrCargaCpteBoton[std::size_t(b)]->setObjectName(QStringLiteral("TbrCargaCpte_%1").arg(b));
    }
    TbrCargaCpte->hide();
    // Shown or not, the row keeps its place: the code box and the grid below it
    // never move between vouchers.
    conservaLugar(TbrCargaCpte);
    columnas->insertWidget(1, TbrCargaCpte);

    // ---- detail: the tabs take grids 1 to 3 and the control totals of grid 4;
    // below them the exemption and search switches on one row
    FrmDetalle = new QWidget(centro);
    FrmDetalle->setObjectName(QStringLiteral("FrmDetalle"));
    auto* det = new QVBoxLayout(FrmDetalle);
    det->setContentsMargins(0, 0, 0, 0);
    det->setSpacing(2);
    SSTab1 = new QTabWidget(FrmDetalle);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const std::array<platform::FlexGridView*, 4> vistas{vistaGrilla1, vistaGrilla2, vistaGrilla3, vistaGrilla4};
    const char* const solapas[] = {"Servicios", "Artículos", "Otros Conceptos", "Control de Totales"};
    for (int i = 0; i < 4; ++i) {
        auto* pagina = new QWidget(SSTab1);
        pagina->setObjectName(QStringLiteral("SSTab1_%1").arg(i));
        auto* capa = new QVBoxLayout(pagina);
        capa->setContentsMargins(2, 2, 2, 2);
        capa->addWidget(vistas[std::size_t(i)]);
        SSTab1->addTab(pagina, QString::fromUtf8(solapas[i]));
    }
    det->addWidget(SSTab1, 1);
    auto* opciones = new QHBoxLayout;
    opciones->setObjectName(QStringLiteral("FilaOpcionesDetalle"));
    ChkServiciosExentos = new QCheckBox(QStringLiteral("Servicios Exentos"), FrmDetalle);
    ChkServiciosExentos->setObjectName(QStringLiteral("ChkServiciosExentos"));
    ChkInsumosExentos = new QCheckBox(QStringLiteral("Insumos Exentos"), FrmDetalle);
    ChkInsumosExentos->setObjectName(QStringLiteral("ChkInsumosExentos"));
    ChkOtrosExentos = new QCheckBox(QStringLiteral("Otros Exentos"), FrmDetalle);
    ChkOtrosExentos->setObjectName(QStringLiteral("ChkOtrosExentos"));
    ChkStockDeposito = new QCheckBox(QStringLiteral("Consultar Stock del deposito actual"), FrmDetalle);
    ChkStockDeposito->setObjectName(QStringLiteral("ChkStockDeposito"));
    ChkLote = new QCheckBox(QStringLiteral("Pide Lote"), FrmDetalle);
    ChkLote->setObjectName(QStringLiteral("ChkLote"));
    // The perception-code panel: shown only for a withholding agent.
    PctPercepciones = new QWidget(FrmDetalle);
    PctPercepciones->setObjectName(QStringLiteral("PctPercepciones"));
    PctPercepciones->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ChkServiciosExentos, ChkInsumosExentos, ChkOtrosExentos,
                                                      ChkStockDeposito, ChkLote, PctPercepciones})
        opciones->addWidget(w);
    opciones->addStretch(1);
    det->addLayout(opciones);
    columnas->insertWidget(2, FrmDetalle, 1);

    conservaLugar(FrmObserv);
    columnas->insertWidget(3, FrmObserv);

    // ---- the save's and the connection's messages, on one line under the detail
    auto* mensajes = new QHBoxLayout;
    mensajes->setSpacing(4);
    const auto etiquetaMensaje = [&](const char* nombre) {
        auto* l = new QLabel(centro);
        l->setObjectName(QLatin1String(nombre));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAutoFillBackground(true);
        l->setMinimumHeight(l->fontMetrics().height() + 6);
        return l;
    };
    LblMsj = etiquetaMensaje("LblMsj");
    lblDetalle = etiquetaMensaje("lblDetalle");
    PintaLblMsj(false);
    mensajes->addWidget(LblMsj, 1);
    mensajes->addWidget(lblDetalle, 1);
    columnas->addLayout(mensajes);

    // ---- ticket and proforma menu entries
    const char* const menus[] = {"Comprobante TICKET", "Comprobante TICKET FACTURA", "Comprobante FACTURA PROFORMA"};
    const QKeySequence teclas[] = {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_B),
                                   QKeySequence(Qt::CTRL | Qt::Key_C)};
    for (int i = 0; i < 3; ++i) {
        MnuComprobante1[std::size_t(i)] = new QAction(QString::fromLatin1(menus[i]), this);
        MnuComprobante1[std::size_t(i)]->setObjectName(QStringLiteral("MnuComprobante1_%1").arg(i));
        MnuComprobante1[std::size_t(i)]->setShortcut(teclas[i]);
        MnuComprobante1[std::size_t(i)]->setEnabled(false);
        addAction(MnuComprobante1[std::size_t(i)]);
    }
    // The side buttons' column: CreaImagenesLaterales, once the rows around the grids are laid.

    // The header's tab order starts as the controls were laid out.
    ordenTab_ << CmbTC;
    for (QLineEdit* c : txtfields)
        ordenTab_ << c;
    ordenTab_ << CmbMoneda << vistaGrilla1 << vistaGrilla2 << vistaGrilla3;

    // A choice in the type list is a command on the sale; the window repaints
    // from its notification.
    connect(CmbTC, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (ventas::EdicionVenta(*venta).eligeEntradaTipo(i))
            mLineasAnteriores = 0;
    });
    // A type the cashier picks from the list leads to the customer, as Enter
    // on the list does: the type's header layout opens the account box (not
    // for a ticket), which takes the focus with the account selected. Enter
    // there keeps the account and checks it for the new type (letter, number)
    // and entry goes on; typing puts another customer in its place. Checking
    // it here at once would close the box again on a shop whose cashiers may
    // not change an accepted account, before the cashier could name the
    // invoice's customer.
    connect(CmbTC, &QComboBox::activated, this, [this](int) {
        if (HayComprobanteEnCurso())
            return;
        ventas::EdicionVenta(*venta).aplicaTipo();
        QLineEdit* cuenta = txtfields[0];
        if (cuenta->isEnabled() && cuenta->isVisible()) {
            cuenta->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A ticket keeps its counter account: checked for the type, entry goes on.
        if (!cuenta->text().trimmed().isEmpty())
            CampoValida(cuenta);
        if (TxtAux1Caja && TxtAux1Caja->isVisible())
            TxtAux1Caja->setFocus();
    });
    // The currency chosen is the sale's: the list shows it and its quote.
    connect(CmbMoneda, &QComboBox::currentIndexChanged, this, [this](int i) { venta->eligeMoneda(i + 1); });
    connect(CmdLista, &QPushButton::clicked, this, [this] { CmdLista_Click(); });
}

bool FrmMvVentas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == CmbTC) {
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            int codigo = 0;
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: codigo = vbkey::Return; break;
            case Qt::Key_Left: codigo = vbkey::Left; break;
            case Qt::Key_Up: codigo = vbkey::Up; break;
            case Qt::Key_Right: codigo = vbkey::Right; break;
            case Qt::Key_Down: codigo = vbkey::Down; break;
            case Qt::Key_Delete: codigo = vbkey::Delete; break;
            case Qt::Key_Backspace: codigo = vbkey::Back; break;
            default:
                // Tab, Escape and the function keys belong to the focus chain
                // and the form's own key handling; only typing is swallowed.
                if (k->text().isEmpty() || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab
                    || k->key() == Qt::Key_Escape)
                    return QMainWindow::eventFilter(objeto, evento);
                codigo = k->key();
                break;
            }
            CmbTC_KeyDown(codigo, 0);
            switch (codigo) {
            case 37: SeleccionaTC(std::max(0, CmbTC->currentIndex() - 1)); return true;
            case 38:
            case 40:
            case 39: return QMainWindow::eventFilter(objeto, evento);
            default: return true;   // swallowed: typing never changes the type
            }
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void FrmMvVentas::PintaLblMsj(bool grabando)
{
    // White while the save writes, grey at rest.
    QPalette p = LblMsj->palette();
    p.setColor(QPalette::Window, grabando ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xC0));
    LblMsj->setPalette(p);
}

QLineEdit* FrmMvVentas::caja(const QString& dataField) const
{
    const int i = cpte.IndiceCampo(dataField);
    return i >= 0 ? txtfields[std::size_t(i)] : nullptr;
}

void FrmMvVentas::EnlazaComprobante()
{
    // What the cashier types is sent to the sale as typed. A repaint that sets
    // a box's text sends the sale what it already holds, which changes nothing.
    for (std::size_t i = 0; i < txtfields.size(); ++i)
        connect(txtfields[i], &QLineEdit::textChanged, this,
                [this, i](const QString& t) { ventas::EdicionVenta(*venta).tecleaCampo(int(i), t); });
    const auto boton = [this](QAction* a, int i) {
        connect(a, &QAction::toggled, this, [this, i](bool v) { ventas::EdicionVenta(*venta).marcaImpresion(i, v); });
    };
    boton(TbarImpImprimir, 1);
    boton(TbarImpFijarFecha, 2);
    boton(TbarImpFijarCliente, 3);
    if (txtReparto)
        connect(txtReparto, &QLineEdit::textChanged, this, [this](const QString& t) { ventas::EdicionVenta(*venta).tecleaReparto(t); });
}

void FrmMvVentas::MuestraComprobante()
{
    // The type list shows the sale's list and choice; painting it is not a click.
    const auto otraLista = [this] {
        if (cpte.CmbTC.size() != CmbTC->count())
            return true;
        for (int i = 0; i < CmbTC->count(); ++i)
            if (CmbTC->itemText(i) != cpte.CmbTC.at(i))
                return true;
        return false;
    };
    const bool listaCambiada = otraLista();
    if (listaCambiada || cpte.CmbTCListIndex != CmbTC->currentIndex()) {
        const QSignalBlocker bloqueo(CmbTC);
        if (listaCambiada) {
            CmbTC->clear();
            CmbTC->addItems(cpte.CmbTC);
        }
        CmbTC->setCurrentIndex(cpte.CmbTCListIndex);
        // A new type starts the printed-lines check afresh.
        mLineasAnteriores = 0;
    }
    MuestraMoneda();
    for (std::size_t i = 0; i < txtfields.size(); ++i) {
        const ventas::CampoVenta& c = cpte.txtfields[i];
        QLineEdit* w = txtfields[i];
        if (w->text() != c.Text)
            w->setText(c.Text);
        w->setEnabled(c.Enabled);
        w->setVisible(c.Visible);
        w->setReadOnly(c.Locked);
        w->setToolTip(c.ToolTipText);
        if (c.MaxLength > 0)
            w->setMaxLength(c.MaxLength);
    }
    const auto& p = cpte.pantalla;
    // The caption as the voucher last wrote it: a repaint of anything else
    // leaves the title the load or a command put up.
    if (!p.Caption.isEmpty() && p.CaptionEscrito != mCaptionPintado) {
        mCaptionPintado = p.CaptionEscrito;
        setWindowTitle(p.Caption);
    }
    TbrCargaCpte->setVisible(p.TbrCargaCpteVisible);
    TbrCargaCpte->setEnabled(p.TbrCargaCpteEnabled);
    for (int b = 1; b <= 6; ++b)
        TbrCargaCpteBoton[std::size_t(b)]->setVisible(p.TbrCargaCpteBoton[std::size_t(b)]);
    {
        const QSignalBlocker bloqueo(TbarImpImprimir);
        TbarImpImprimir->setChecked(p.TbarImp[1] != 0);
        TbarImpFijarFecha->setChecked(p.TbarImp[2] != 0);
        TbarImpFijarCliente->setChecked(p.TbarImp[3] != 0);
    }
    ChkServiciosExentos->setChecked(p.ChkServiciosExentos);
    ChkInsumosExentos->setChecked(p.ChkInsumosExentos);
    ChkOtrosExentos->setChecked(p.ChkOtrosExentos);
    for (int i = 0; i < 3; ++i)
        SSTab1->setTabVisible(i, p.SolapaVisible[std::size_t(i)]);
    CmdLista->setVisible(p.CmdListaVisible);
    // The type of the voucher applied to goes with its boxes, on the types that show it.
    if (QLineEdit* letra = caja(QStringLiteral("AP_LETRA"))) {
        lblTC->setText(p.lblTC);
        lblTC->setVisible(p.lblTCVisible && !letra->isHidden());
    }
    FrmObserv->setVisible(p.FrmObservVisible);
    // The terminal-server banner the reset writes; the save writes its own texts over it.
    if (LblMsj && p.LblMsj != mLblMsjPintado) {
        mLblMsjPintado = p.LblMsj;
        LblMsj->setText(p.LblMsj);
    }
    // A box the voucher hides takes its caption with it.
    for (QLineEdit* w : txtfields)
        if (auto* rotulo = w->parentWidget()->findChild<QLabel*>(QStringLiteral("lbl") + w->objectName(),
                                                                 Qt::FindDirectChildrenOnly))
            rotulo->setVisible(!w->isHidden());
    MuestraReposicion();
    MuestraDestinoFiscal();
    MuestraComision();
    Vendrix1->Refrescar();
}

void FrmMvVentas::AplicaFoco(const QString& nombre, int indice)
{
    if (PonFocoEntradaRapida(nombre))
        return;
    if (nombre.compare(QLatin1String("CmbTC"), Qt::CaseInsensitive) == 0) {
        if (CmbTC->isEnabled())
            CmbTC->setFocus();
    } else if (nombre.compare(QLatin1String("txtfields"), Qt::CaseInsensitive) == 0 && indice >= 0
               && indice < int(txtfields.size())) {
        if (txtfields[std::size_t(indice)]->isEnabled())
            txtfields[std::size_t(indice)]->setFocus();
    }
}

void FrmMvVentas::AplicaFocoPedido()
{
    const auto& foco = cpte.estadoPantalla.foco;
    if (foco.veces == aplicados_.foco)
        return;
    // Moving the focus while a strip box is being given it would leave that
    // box with its caret while another one has the focus and the colours:
    // the request waits until that focus change is over.
    if (mCambiandoFocoEntradaRapida) {
        if (!focoDiferido_) {
            focoDiferido_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    focoDiferido_ = false;
                    AplicaFocoPedido();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // Taken before the focus moves: the boxes' focus handling repaints again.
    aplicados_.foco = foco.veces;
    AplicaFoco(foco.valor.nombre, foco.valor.indice);
}

QWidget* FrmMvVentas::controlPorNombre(const QString& nombre, int indice) const
{
    const auto es = [&](const char* n) { return nombre.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (es("CmbTC"))
        return CmbTC;
    if (es("CmbMoneda"))
        return CmbMoneda;
    if (es("txtfields"))
        return indice >= 0 && indice < int(txtfields.size()) ? txtfields[std::size_t(indice)] : nullptr;
    if (es("MSFlexGrid1"))
        return vistaGrilla1;
    if (es("MSFlexGrid2"))
        return vistaGrilla2;
    if (es("MSFlexGrid3"))
        return vistaGrilla3;
    if (es("txtReparto"))
        return txtReparto;
    return nullptr;   // controls this window does not have (yet) keep no place
}

void FrmMvVentas::MueveEnOrdenTab(const QString& nombre, int indice, int posicion)
{
    QWidget* w = controlPorNombre(nombre, indice);
    if (!w)
        return;
    ordenTab_.removeAll(w);
    ordenTab_.insert(std::clamp(posicion, 0, int(ordenTab_.size())), w);
    for (int i = 1; i < ordenTab_.size(); ++i)
        QWidget::setTabOrder(ordenTab_[i - 1], ordenTab_[i]);
}

void FrmMvVentas::MuestraVenta(const ventas::CambiosVenta& cambios)
{
    if (cambios.encabezado || cambios.estado || cambios.lineas)
        MuestraComprobante();
    if (cambios.lineas) {
        MuestraEntradaRapida();
        // The first line fixes the type; removing the last frees it again.
        if (!cpte.mEnComodato && Vendrix1->control().grabarenabled)
            CmbTC->setEnabled(!HayComprobanteEnCurso());
    }
    if (cambios.totales)
        MuestraTotal();
    MuestraEstadoPantalla();
    // Last, once the controls it may go to are enabled and shown.
    if (cambios.foco)
        AplicaFocoPedido();
}

void FrmMvVentas::MuestraEstadoPantalla()
{
    const ventas::EstadoPantallaVenta& e = cpte.estadoPantalla;
    PintaCajasAux();
    if (e.detalleAlDia != aplicados_.detalle) {
        aplicados_.detalle = e.detalleAlDia;
        MuestraDetalle();
    }
    if (e.ordenTab.veces != aplicados_.ordenTab) {
        aplicados_.ordenTab = e.ordenTab.veces;
        for (const ventas::PosicionTab& m : e.ordenTab.valor)
            MueveEnOrdenTab(m.nombre, m.indice, m.posicion);
    }
    auto& comandos = Vendrix1->control();
    if (e.consultaHabilitada.veces != aplicados_.consulta) {
        aplicados_.consulta = e.consultaHabilitada.veces;
        comandos.consultaenabled = e.consultaHabilitada.valor;
    }
    if (e.cancelarHabilitado.veces != aplicados_.cancelar) {
        aplicados_.cancelar = e.cancelarHabilitado.veces;
        comandos.cancelarenabled = e.cancelarHabilitado.valor;
        Vendrix1->Refrescar();
    }
    // An accepted article code: the voucher can be saved, and not started anew.
    if (e.grabarPorArticulo.veces != aplicados_.grabar) {
        aplicados_.grabar = e.grabarPorArticulo.veces;
        comandos.grabarenabled = true;
        comandos.nuevoenabled = false;
    }
    // The save's own state comes after the commands the rules asked for before it.
    if (e.listo.veces != aplicados_.listo) {
        aplicados_.listo = e.listo.veces;
        PonListo(e.listo.valor);
    }
    if (e.pantallaBloqueada.veces != aplicados_.bloqueo) {
        aplicados_.bloqueo = e.pantallaBloqueada.veces;
        BloqueaPantalla(e.pantallaBloqueada.valor);
    }
    if (e.importando.veces != aplicados_.importacion) {
        aplicados_.importacion = e.importando.veces;
        setEnabled(!e.importando.valor);
    }
    if (e.mensajeGrabacion.veces != aplicados_.mensaje) {
        aplicados_.mensaje = e.mensajeGrabacion.veces;
        Mensaje(e.mensajeGrabacion.valor);
    }
    if (e.punteroEspera.veces != aplicados_.puntero) {
        aplicados_.puntero = e.punteroEspera.veces;
        if (e.punteroEspera.valor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
    }
    if (e.alertaCuenta.veces != aplicados_.alerta) {
        aplicados_.alerta = e.alertaCuenta.veces;
        Tooltip::MuestraAlertaCuenta(e.alertaCuenta.valor);
    }
    // The item counters and the current line go to the hidden counters' bar
    // once the load made it; the panels the window wrote itself since stay.
    const ventas::PanelesVenta& paneles = e.paneles;
    aplicados_.paneles.resize(std::size_t(paneles.Count()), 0);
    const QStringList claves = paneles.Keys();
    for (int i = 0; i < paneles.Count(); ++i) {
        if (paneles.cambios(i) == aplicados_.paneles[std::size_t(i)])
            continue;
        aplicados_.paneles[std::size_t(i)] = paneles.cambios(i);
        if (StatB && StatB->Exists(claves.at(i)))
            StatB->setText(claves.at(i), paneles.Text(claves.at(i)));
    }
}

void FrmMvVentas::MuestraMoneda()
{
    // Painting the sale's currency list and the currency it holds is not a choice.
    {
        const QSignalBlocker bloqueo(CmbMoneda);
        bool otraLista = cpte.CmbMoneda.size() != CmbMoneda->count();
        for (int i = 0; !otraLista && i < CmbMoneda->count(); ++i)
            otraLista = CmbMoneda->itemText(i) != cpte.CmbMoneda.at(i);
        if (otraLista) {
            CmbMoneda->clear();
            CmbMoneda->addItems(cpte.CmbMoneda);
        }
        if (cpte.CmbMonedaListIndex < CmbMoneda->count() && cpte.CmbMonedaListIndex != CmbMoneda->currentIndex())
            CmbMoneda->setCurrentIndex(cpte.CmbMonedaListIndex);
    }
    CmbMoneda->setVisible(cpte.CmbMonedaVisible);
    CmbMoneda->setEnabled(cpte.CmbMonedaEnabled);
    if (cpte.mMonedaCpte.isEmpty())
        return;
    QString texto = cpte.mCotizacionCpte.toString();
    texto.replace(u'.', Session::actual().gObjUtil().SeparadorDecimal());
    CmbMoneda->setToolTip(QStringLiteral("Imprime equivalencia en la moneda seleccionada, Cotización: ") + texto);
}

bool FrmMvVentas::CampoValida(QLineEdit* caja)
{
    const int i = caja ? caja->property("Index").toInt() : -1;
    if (i < 0 || i >= int(txtfields.size()) || txtfields[std::size_t(i)] != caja)
        return false;
    // The box's value is a command on the sale; the window repaints from its notification.
    return venta->ponCampo(cpte.txtfields[std::size_t(i)].DataField, caja->text()).hecho();
}
