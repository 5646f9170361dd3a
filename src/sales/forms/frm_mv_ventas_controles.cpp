// The controls of the sales window around its grids, and the painting of the
// voucher object onto them. The rules never touch a widget: they work on the
// voucher object, which the controls write to as the cashier changes them,
// and the window paints what the rules leave.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/keys.h"

#include <QAbstractItemModel>
#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace vbkey = platform::ui::vbkey;

const char* const kTextosCarga[] = {
    "",
    "(F12) - Cargar desde Presupuestos",
    "(F7) - Cargar desde Orden de Trabajo",
    "(F8) - Cargar desde Remitos",
    "(F9) - Cargar desde Notas de Pedido",
    "Bonos pendientes de facturar",
    "Mutuales pendientes de facturar",
};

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

    // ---- header: the type and currency lists, then the boxes
    FrmEnc = new QWidget(centro);
    FrmEnc->setObjectName(QStringLiteral("FrmEnc"));
    auto* enc = new QGridLayout(FrmEnc);
    enc->setContentsMargins(0, 0, 0, 0);
    CmbTC = new QComboBox(FrmEnc);
    CmbTC->setObjectName(QStringLiteral("CmbTC"));
    CmbTC->setEditable(false);
    CmbTC->installEventFilter(this);
    CmbMoneda = new QComboBox(FrmEnc);
    CmbMoneda->setObjectName(QStringLiteral("CmbMoneda"));
    CmbMoneda->setEditable(false);
    enc->addWidget(CmbTC, 0, 0, 1, 3);
    enc->addWidget(CmbMoneda, 0, 3, 1, 1);
    for (std::size_t i = 0; i < txtfields.size(); ++i) {
        const auto& def = ventas::kCamposEncabezado[i];
        auto* caja = new QLineEdit(FrmEnc);
        caja->setObjectName(QStringLiteral("txtfields_%1").arg(i));
        caja->setProperty("DataField", QString::fromLatin1(def.dataField));
        caja->setProperty("Tag", QString::fromLatin1(def.tag));
        caja->setProperty("Index", int(i));
        caja->setEnabled(false);
        cpte.txtfields[i].Enabled = false;   // the window opens waiting for a voucher
        const int fila = 1 + int(i) / 4;
        auto* rotulo = new QLabel(QString::fromLatin1(def.dataField), FrmEnc);
        rotulo->setBuddy(caja);
        enc->addWidget(rotulo, fila, (int(i) % 4) * 2);
        enc->addWidget(caja, fila, (int(i) % 4) * 2 + 1);
        txtfields[i] = caja;
    }
    CmdLista = new QPushButton(QStringLiteral(".."), FrmEnc);
    CmdLista->setObjectName(QStringLiteral("CmdLista"));
    enc->addWidget(CmdLista, 0, 4);
    columnas->insertWidget(0, FrmEnc);

    // ---- load toolbar
    TbrCargaCpte = new QToolBar(QStringLiteral("TbrCargaCpte"), centro);
    TbrCargaCpte->setObjectName(QStringLiteral("TbrCargaCpte"));
    for (int b = 1; b <= 6; ++b) {
        TbrCargaCpteBoton[std::size_t(b)] = TbrCargaCpte->addAction(QString::fromUtf8(kTextosCarga[b]));
        TbrCargaCpteBoton[std::size_t(b)]->setObjectName(QStringLiteral("TbrCargaCpte_%1").arg(b));
    }
    TbrCargaCpte->hide();
    columnas->insertWidget(1, TbrCargaCpte);

    // ---- detail: the three tabs take grids 1 to 3, grid 4 stays below
    FrmDetalle = new QWidget(centro);
    FrmDetalle->setObjectName(QStringLiteral("FrmDetalle"));
    auto* det = new QVBoxLayout(FrmDetalle);
    det->setContentsMargins(0, 0, 0, 0);
    SSTab1 = new QTabWidget(FrmDetalle);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const std::array<platform::FlexGridView*, 3> vistas{vistaGrilla1, vistaGrilla2, vistaGrilla3};
    const char* const solapas[] = {"Servicios", "Artículos", "Otros Conceptos"};
    for (int i = 0; i < 3; ++i) {
        auto* pagina = new QWidget(SSTab1);
        auto* capa = new QVBoxLayout(pagina);
        capa->addWidget(vistas[std::size_t(i)]);
        SSTab1->addTab(pagina, QString::fromUtf8(solapas[i]));
    }
    det->addWidget(SSTab1);
    auto* exentos = new QHBoxLayout;
    ChkServiciosExentos = new QCheckBox(QStringLiteral("Servicios Exentos"), FrmDetalle);
    ChkServiciosExentos->setObjectName(QStringLiteral("ChkServiciosExentos"));
    ChkInsumosExentos = new QCheckBox(QStringLiteral("Insumos Exentos"), FrmDetalle);
    ChkInsumosExentos->setObjectName(QStringLiteral("ChkInsumosExentos"));
    ChkOtrosExentos = new QCheckBox(QStringLiteral("Otros Exentos"), FrmDetalle);
    ChkOtrosExentos->setObjectName(QStringLiteral("ChkOtrosExentos"));
    exentos->addWidget(ChkServiciosExentos);
    exentos->addWidget(ChkInsumosExentos);
    exentos->addWidget(ChkOtrosExentos);
    det->addLayout(exentos);
    columnas->insertWidget(2, FrmDetalle, 4);

    FrmObserv = new QWidget(centro);
    FrmObserv->setObjectName(QStringLiteral("FrmObserv"));
    columnas->addWidget(FrmObserv);

    // ---- ticket and proforma menu entries and the side buttons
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
    auto* lateral = new QHBoxLayout;
    for (std::size_t i = 0; i < Image1.size(); ++i) {
        Image1[i] = new QToolButton(centro);
        Image1[i]->setObjectName(QStringLiteral("Image1_%1").arg(i));
        lateral->addWidget(Image1[i]);
    }
    columnas->addLayout(lateral);

    // The header's tab order starts as the controls were laid out.
    ordenTab_ << CmbTC;
    for (QLineEdit* c : txtfields)
        ordenTab_ << c;
    ordenTab_ << CmbMoneda << vistaGrilla1 << vistaGrilla2 << vistaGrilla3;

    // A choice in a list is the cashier's: it reaches the voucher before its click runs.
    connect(CmbTC, &QComboBox::currentIndexChanged, this, [this](int i) {
        cpte.CmbTCListIndex = i;
        CmbTC_Click();
    });
    connect(CmbMoneda, &QComboBox::currentIndexChanged, this, [this](int i) {
        cpte.CmbMonedaListIndex = i;
        CmbMoneda_Click();
    });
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

QLineEdit* FrmMvVentas::caja(const QString& dataField) const
{
    const int i = cpte.IndiceCampo(dataField);
    return i >= 0 ? txtfields[std::size_t(i)] : nullptr;
}

void FrmMvVentas::EnlazaComprobante()
{
    for (std::size_t i = 0; i < txtfields.size(); ++i)
        connect(txtfields[i], &QLineEdit::textChanged, this, [this, i](const QString& t) { cpte.txtfields[i].Text = t; });
    // The entries of the lists are the voucher's as well, whoever adds them.
    const auto listaTipos = [this] {
        cpte.CmbTC.clear();
        for (int i = 0; i < CmbTC->count(); ++i)
            cpte.CmbTC << CmbTC->itemText(i);
    };
    connect(CmbTC->model(), &QAbstractItemModel::rowsInserted, this, listaTipos);
    connect(CmbTC->model(), &QAbstractItemModel::rowsRemoved, this, listaTipos);
    connect(CmbTC->model(), &QAbstractItemModel::modelReset, this, listaTipos);
    const auto listaMonedas = [this] {
        cpte.CmbMoneda.clear();
        for (int i = 0; i < CmbMoneda->count(); ++i)
            cpte.CmbMoneda << CmbMoneda->itemText(i);
        cpte.CmbMonedaListIndex = CmbMoneda->currentIndex();
    };
    connect(CmbMoneda->model(), &QAbstractItemModel::rowsInserted, this, listaMonedas);
    connect(CmbMoneda->model(), &QAbstractItemModel::rowsRemoved, this, listaMonedas);
    connect(CmbMoneda->model(), &QAbstractItemModel::modelReset, this, listaMonedas);
    const auto boton = [this](QAction* a, int i) {
        connect(a, &QAction::toggled, this, [this, i](bool v) { cpte.pantalla.TbarImp[std::size_t(i)] = v ? 1 : 0; });
    };
    boton(TbarImpImprimir, 1);
    boton(TbarImpFijarFecha, 2);
    boton(TbarImpFijarCliente, 3);
    if (txtReparto)
        connect(txtReparto, &QLineEdit::textChanged, this, [this](const QString& t) { cpte.txtReparto.Text = t; });
}

void FrmMvVentas::MuestraComprobante()
{
    // The type list shows the sale's choice; painting it is not a click.
    if (cpte.CmbTC.size() != CmbTC->count() || cpte.CmbTCListIndex != CmbTC->currentIndex()) {
        const QSignalBlocker bloqueo(CmbTC);
        if (cpte.CmbTC.size() != CmbTC->count()) {
            const QStringList lista = cpte.CmbTC;   // the list's own signals rewrite it
            CmbTC->clear();
            CmbTC->addItems(lista);
        }
        CmbTC->setCurrentIndex(cpte.CmbTCListIndex);
    }
    for (std::size_t i = 0; i < txtfields.size(); ++i) {
        const ventas::CampoVenta& c = cpte.txtfields[i];
        QLineEdit* w = txtfields[i];
        if (w->text() != c.Text)
            w->setText(c.Text);
        w->setEnabled(c.Enabled);
        w->setReadOnly(c.Locked);
        w->setToolTip(c.ToolTipText);
        if (c.MaxLength > 0)
            w->setMaxLength(c.MaxLength);
    }
    const auto& p = cpte.pantalla;
    if (!p.Caption.isEmpty())
        setWindowTitle(p.Caption);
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
    FrmObserv->setVisible(p.FrmObservVisible);
    MuestraReposicion();
    MuestraDestinoFiscal();
    Vendrix1->Refrescar();
}

void FrmMvVentas::PonFoco(const QString& nombre, int indice)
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

void FrmMvVentas::PonTabIndex(const QString& nombre, int indice, int posicion)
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
    if (cambios.totales)
        MuestraTotal();
}

bool FrmMvVentas::CampoValida(QLineEdit* caja)
{
    const int i = caja ? caja->property("Index").toInt() : -1;
    if (i < 0 || i >= int(txtfields.size()) || txtfields[std::size_t(i)] != caja)
        return false;
    // The box's value is a command on the sale; the window repaints from its notification.
    return venta->ponCampo(cpte.txtfields[std::size_t(i)].DataField, caja->text()).hecho();
}
