/*
 * Shows the cash count dialog, with the accounts listed on one tab and the current account's
 * denominations and pieces on the other. Amounts, queries and saves are left to Billetes and
 * FhOperativa, which get the boxes' texts through pares() and answer through ponPares(). The first
 * show finds the day's closing and fills the list; arriving at the second tab loads the current
 * account, and Command1 stores it and goes back. Lookups depend on mIdCierre, so it must be
 * current before an account or the list is read. The opener learns the outcome from Aceptar after
 * the form hides.
 */
#include "cash/forms/frm_billetes.h"

#include "cash/fecha_operativa.h"
#include "common/fecha_servidor.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/corvprint2/controles.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "platform/ui/widgets/status_bar.h"
#include "session/inicio/conexion_remota.h"
#include "session/session_state.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;
using platform::Currency;

// The F2 key in the numbering that vbKeyCode returns, not Qt's own key value.
constexpr int kTeclaF2Billetes = 113;

Session& sesionBilletes() { return Session::actual(); }

// A box of a control array, named and described as the form's other boxes.
QLineEdit* cajaDeArregloBilletes(QWidget* padre, const char* nombre, int indice, const char* dataField)
{
    auto* caja = new QLineEdit(padre);
    // The index goes into the object name, so pieces box 3 is "TxtCantidad_3", while the control
    // info below keeps name and index apart as a control array does.
    caja->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(nombre)).arg(indice));
    platform::ui::ControlInfo info;
    info.Name = QString::fromLatin1(nombre);
    info.Index = indice;
    info.DataField = QString::fromLatin1(dataField);
    platform::ui::setControlInfo(caja, info);
    caja->setFixedWidth(58);
    caja->setAlignment(Qt::AlignRight);
    return caja;
}

} // namespace

// Signals of the buttons and of the tab are connected last, so building the widgets and choosing
// the tab runs none of their handlers.
FrmBilletes::FrmBilletes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmBilletes"));
    setWindowTitle(QStringLiteral("Apertura de Caja"));

    CmdAceptar = new QPushButton(QStringLiteral("[F2]   Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setToolTip(QStringLiteral("Cancelar"));

    // The operating date's box and button stay hidden: the date is the opener's.
    auto* fecha = new QLineEdit(this);
    fecha->setObjectName(QStringLiteral("txtFields_0"));
    fecha->setMaxLength(10);
    {
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("txtFields");
        info.Index = 0;
        // CampoValida chooses its check by this text. With another value here the date would pass
        // without being checked.
        info.DataField = QStringLiteral("FHOPERATIVA");
        info.Tag = QStringLiteral("fecha");
        info.MaxLength = 10;
        platform::ui::setControlInfo(fecha, info);
    }
    fecha->installEventFilter(this);
    fecha->setVisible(false);
    txtFields[0] = fecha;
    CmdSearch = new QToolButton(this);
    CmdSearch->setObjectName(QStringLiteral("CmdSearch"));
    CmdSearch->setToolTip(QStringLiteral("Continuar"));
    CmdSearch->setVisible(false);
    auto* etiquetaFecha = new QLabel(QStringLiteral("FECHA OPERATIVA:"), this);
    etiquetaFecha->setVisible(false);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // Tab 0: the accounts.
    auto* moneda = new QWidget(SSTab1);
    ListView1 = new QTreeWidget(moneda);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Descripcion"), QStringLiteral("Cantidad")});
    CmdSiguiente = new QPushButton(QStringLiteral("&Siguiente"), moneda);
    CmdSiguiente->setObjectName(QStringLiteral("CmdSiguiente"));
    {
        auto* v = new QVBoxLayout(moneda);
        v->addWidget(ListView1, 1);
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(CmdSiguiente);
        v->addLayout(h);
    }
    SSTab1->addTab(moneda, QStringLiteral("Moneda"));

    // Tab 1: one account's pairs.
    auto* cantidad = new QWidget(SSTab1);
    FrmBillete = new QGroupBox(QStringLiteral("Confirme la cantidad de Billetes en caja para CAMBIO"), cantidad);
    FrmBillete->setObjectName(QStringLiteral("FrmBillete"));
    Frame1 = new QGroupBox(QStringLiteral("Confirme la cantidad de Billetes en caja para CAMBIO"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    LblEfectivo = new QLabel(QStringLiteral("EFECTIVO"), FrmBillete);
    LblEfectivo->setObjectName(QStringLiteral("LblEfectivo"));
    LblEfectivo->setAlignment(Qt::AlignCenter);
    QFont negrita = LblEfectivo->font();
    negrita.setBold(true);
    LblEfectivo->setFont(negrita);
    for (int i = 0; i < Billetes::CantidadPares; ++i) {
        // Pairs 0 to 11 go to the group on the tab, pairs 12 to 23 to the frame that stays hidden.
        // Both halves live in the same arrays, so loops over all pairs reach the hidden ones too.
        QWidget* marco = i < Billetes::ParesVisibles ? static_cast<QWidget*>(FrmBillete) : Frame1;
        TxtBilletes[std::size_t(i)] = cajaDeArregloBilletes(marco, "TxtBilletes", i, "Denominacion");
        // Denominations take no typing.
        TxtBilletes[std::size_t(i)]->setReadOnly(true);
        TxtBilletes[std::size_t(i)]->setFocusPolicy(Qt::NoFocus);
        if (i >= Billetes::ParesVisibles)
            TxtBilletes[std::size_t(i)]->setEnabled(false);
        TxtCantidad[std::size_t(i)] = cajaDeArregloBilletes(marco, "TxtCantidad", i, "Cantidad");
        TxtCantidad[std::size_t(i)]->installEventFilter(this);
        // Only the pieces boxes recalculate the total; a change of denomination alone does not.
        // The handler writes TxtTotal, which is created after this loop, so no pieces text may be
        // set before that.
        connect(TxtCantidad[std::size_t(i)], &QLineEdit::textChanged, this, [this] { Totaliza(); });
    }
    TxtTotal = new QLineEdit(QStringLiteral("0.00"), FrmBillete);
    TxtTotal->setObjectName(QStringLiteral("TxtTotal"));
    TxtTotal->setReadOnly(true);
    TxtTotal->setFocusPolicy(Qt::NoFocus);
    TxtTotal->setAlignment(Qt::AlignRight);
    TxtTotal->setFont(negrita);
    TxtTotal->setFixedWidth(130);
    {
        QPalette p = TxtTotal->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, Qt::green);
        TxtTotal->setPalette(p);
    }
    {
        auto* g = new QGridLayout(FrmBillete);
        g->addWidget(LblEfectivo, 0, 0, 1, Billetes::ParesVisibles + 1);
        auto* fila = new QLabel(QStringLiteral("Denominacion"), FrmBillete);
        fila->setMinimumWidth(fila->sizeHint().width() + 8);
        g->addWidget(fila, 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Cantidad"), FrmBillete), 2, 0);
        for (int i = 0; i < Billetes::ParesVisibles; ++i) {
            // Column 0 holds the row labels, so box 0 sits in column 1 and box 11 in column 12.
            // That is why the rows above and below span ParesVisibles + 1 columns.
            g->addWidget(TxtBilletes[std::size_t(i)], 1, i + 1);
            g->addWidget(TxtCantidad[std::size_t(i)], 2, i + 1);
        }
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(new QLabel(QStringLiteral("Total Efectivo :   "), FrmBillete));
        h->addWidget(TxtTotal);
        g->addLayout(h, 3, 0, 1, Billetes::ParesVisibles + 1);
    }
    {
        // The hidden pairs keep their own frame and total box, as designed.
        auto* g = new QGridLayout(Frame1);
        for (int i = Billetes::ParesVisibles; i < Billetes::CantidadPares; ++i) {
            // The hidden frame has no label column: pair 12 lands in column 0 and pair 23 in
            // column 11.
            g->addWidget(TxtBilletes[std::size_t(i)], 0, i - Billetes::ParesVisibles);
            g->addWidget(TxtCantidad[std::size_t(i)], 1, i - Billetes::ParesVisibles);
        }
        auto* total = new QLineEdit(QStringLiteral("0.00"), Frame1);
        total->setEnabled(false);
        g->addWidget(new QLabel(QStringLiteral("Total Efectivo para cambio:   "), Frame1), 2, 0, 1, 4);
        g->addWidget(total, 2, 4, 1, 2);
        Frame1->setVisible(false);
    }
    Command1 = new QPushButton(QStringLiteral("&Grabar y Volver"), cantidad);
    Command1->setObjectName(QStringLiteral("Command1"));
    CmdAnterior = new QPushButton(QStringLiteral("&Anterior"), cantidad);
    CmdAnterior->setObjectName(QStringLiteral("CmdAnterior"));
    {
        auto* v = new QVBoxLayout(cantidad);
        v->addWidget(FrmBillete);
        v->addStretch();
        auto* h = new QHBoxLayout;
        h->addWidget(CmdAnterior);
        h->addStretch();
        h->addWidget(Command1);
        v->addLayout(h);
    }
    SSTab1->addTab(cantidad, QStringLiteral("Cantidad"));
    // The form opens on the second tab.
    SSTab1->setCurrentIndex(1);

    LblUsuario = new QLabel(this);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    LblFechaHora = new QLabel(this);
    LblFechaHora->setObjectName(QStringLiteral("LblFechaHora"));
    sbStatusBar = new platform::ui::StatusBar(
        {QStringLiteral("VERSION"), QStringLiteral("SERVER"), QStringLiteral("BASEDEDATOS"), QStringLiteral("USUARIO"),
         QStringLiteral("CAJA"), QStringLiteral("MENSAJE")},
        this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);

    auto* todo = new QVBoxLayout(this);
    {
        auto* arriba = new QHBoxLayout;
        arriba->addWidget(CmdAceptar);
        arriba->addWidget(CmdCancelar);
        arriba->addStretch();
        arriba->addWidget(etiquetaFecha);
        arriba->addWidget(fecha);
        arriba->addWidget(CmdSearch);
        todo->addLayout(arriba);
    }
    todo->addWidget(SSTab1, 1);
    {
        auto* abajo = new QHBoxLayout;
        abajo->addWidget(LblUsuario);
        abajo->addStretch();
        abajo->addWidget(LblFechaHora);
        todo->addLayout(abajo);
    }
    todo->addWidget(sbStatusBar);
    todo->addWidget(Frame1);
    setMinimumSize(920, 400);

    // A QDialog makes its push buttons auto-default, and Enter would then press one of them. Here
    // Enter moves from one pieces box to the next, so no button may claim it.
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdSiguiente, Command1, CmdAnterior}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdSiguiente, &QPushButton::clicked, this, [this] { CmdSiguiente_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CmdSearch, &QToolButton::clicked, this, [this] { CmdSearch_Click(); });
    // Qt reports only the new tab, so -1 stands in for the previous one; the handler ignores it
    // and asks the widget for the current index.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(-1); });
}

void FrmBilletes::Cargar()
{
    if (cargado_)
        return;
    // Set before the load rather than after it, so a show event arriving while Form_Load runs
    // cannot start a second load. Hiding and showing the form again does not reload it either.
    cargado_ = true;
    Form_Load();
}

void FrmBilletes::showEvent(QShowEvent* event)
{
    Cargar();
    QDialog::showEvent(event);
}

void FrmBilletes::closeEvent(QCloseEvent* event)
{
    // Closing by the frame is a cancel.
    Aceptar = false;
    QDialog::closeEvent(event);
}

// The order matters: the cash account and the closing are found first, because the list of
// accounts is read with mIdCierre. FechaOperativa must have been set by the opener before this
// runs.
void FrmBilletes::Form_Load()
{
    Session& s = sesionBilletes();
    // The opener reads the flag afterwards: it starts clear at every load.
    Aceptar = false;
    txtFields[0]->setText(FechaOperativa);
    adjustSize();
    platform::ui::centerOnScreen(*this);
    ModGlobal::MuestraDatosConexion(Session::actual(), *sbStatusBar, QString());
    LblUsuario->setText(s.gUsuarioLogeado);
    LblFechaHora->setText(platform::dates::generalText(ModGlobal::FechaServidor(s)));
    // The change is listed and stored under the cash account.
    mCuentaMoneda = Billetes::CuentaEfectivo(s);
    // Replaces the "0.00" given at construction with zero written in the configured decimals.
    Totaliza();
    // Looking opens nothing: the day's closing is opened by its first save.
    mIdCierre = Billetes::BuscaCierre(s, FechaOperativa);
    CargarArqueo();
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    // Qt emits currentChanged only on a real change, so when the second tab is already showing
    // this line loads no account into the boxes.
    SSTab1->setCurrentIndex(1);
}

// Refills the list from the closing in mIdCierre, or from the guide when there is one. Without
// accounts to show, the earlier items and the selection stay.
void FrmBilletes::CargarArqueo()
{
    const auto items = Billetes::CargarArqueo(sesionBilletes(), mIdCierre, NroGuia);
    if (!items)
        return;
    ListView1->clear();
    for (const Billetes::ItemArqueo& i : *items)
        ListView1->addTopLevelItem(new QTreeWidgetItem(
            QStringList{i.Cuenta, i.Descripcion, Billetes::TextoTotalLista(i.Total)}));
    for (int c = 0; c < 3; ++c)
        ListView1->setColumnWidth(c, 166);
    // Clearing the list drops the current item, so after a refill the choice goes back to the
    // first account. The handlers that read the current item then find one.
    if (ListView1->topLevelItemCount() > 0 && !ListView1->currentItem())
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

QString FrmBilletes::ObtieneCantidad(Currency Denominacion, const QString& Cuenta)
{
    return Billetes::ObtieneCantidad(sesionBilletes(), mIdCierre, NroGuia, Denominacion, Cuenta);
}

// Takes a snapshot of all 24 pairs, hidden ones included, so sums and saves made from it cover
// what the cashier does not see.
Billetes::Pares FrmBilletes::pares() const
{
    Billetes::Pares p;
    for (int i = 0; i < Billetes::CantidadPares; ++i)
        p[std::size_t(i)] = {TxtBilletes[std::size_t(i)]->text(), TxtCantidad[std::size_t(i)]->text()};
    return p;
}

void FrmBilletes::ponPares(const Billetes::Pares& p)
{
    for (int i = 0; i < Billetes::CantidadPares; ++i) {
        // The denomination goes first because the pieces box triggers the total. Changing a pair
        // from 100 x 2 to 50 x 3 then adds 150; in the opposite order the last sum would use 100 x
        // 3 and nothing would correct it afterwards.
        TxtBilletes[std::size_t(i)]->setText(p[std::size_t(i)].Denominacion);
        TxtCantidad[std::size_t(i)]->setText(p[std::size_t(i)].Cantidad);
    }
}

// Loads an account into the boxes, discarding what they held. An empty Cuenta is replaced by the
// cash account, and the caller sees the replacement through the reference.
void FrmBilletes::CargaBillCuenta(QString& Cuenta)
{
    Session& s = sesionBilletes();
    if (Cuenta.isEmpty())
        Cuenta = Billetes::CuentaEfectivo(s);
    // Emptying the boxes first makes each filled pieces text a real change when the new pairs are
    // written. A box going straight from 2 pieces to 2 pieces of another denomination would emit
    // no signal and could leave the old total standing.
    ponPares({});
    // The proposal is more than a read: UltimaFecha adds the day's row to V_MV_COMANDACAB when it
    // has none. The lookup of the closing below goes by FechaOperativa, not by the text written
    // here.
    txtFields[0]->setText(platform::dates::sessionDateText(UltimaFecha()));
    LblUsuario->setText(s.gUsuarioLogeado);
    LblFechaHora->setText(platform::dates::generalText(ModGlobal::FechaServidor(s)));
    mIdCierre = Billetes::BuscaCierre(s, FechaOperativa);
    Totaliza();
    const Billetes::CargaCuenta c = Billetes::CargaBillCuenta(s, mIdCierre, NroGuia, Cuenta);
    // Coming from the first tab, this emits currentChanged, which runs CmdSiguiente_Click and this
    // method again before returning. The inner call finds the tab already chosen, so it goes no
    // deeper. The pairs are written after the switch, so the ones read above are those that stay.
    SSTab1->setCurrentIndex(1);
    ponPares(c.pares);
    // An account with nothing stored shows a blank total instead of zero. The first pieces typed
    // bring the sum back through textChanged.
    if (!c.guardadas)
        TxtTotal->clear();
}

void FrmBilletes::Inicializa()
{
    for (QLineEdit* c : TxtCantidad)
        c->clear();
    // Must come last: each pieces box cleared above recalculates the total and would write a zero
    // here again. The denominations stay in their boxes.
    TxtTotal->clear();
}

// Runs at each change of a pieces box, while the cashier is still typing, so an amount out of
// range is swallowed here without a message. Accepting the form reports it.
void FrmBilletes::Totaliza()
{
    try {
        TxtTotal->setText(Billetes::TextoTotal(sesionBilletes(), Billetes::Totaliza(pares())));
    } catch (const platform::VbError&) {
        // Pieces beyond any amount: the total says nothing rather than a wrong sum.
        TxtTotal->clear();
    }
}

// Stores the boxes and leaves them and the list as they are, unlike Command1_Click, which clears
// the boxes and returns to the refreshed list.
void FrmBilletes::GrabaBilletes(QString& Cuenta)
{
    Session& s = sesionBilletes();
    const Billetes::Grabacion g = Billetes::GrabaBilletes(s, Cuenta, pares(), mCuentaMoneda, NroGuia, vigiaGrabacion);
    // A save that failed before reaching a closing answers 0. Copying that would lose a closing
    // already known: with mIdCierre at 57, a failed save must leave 57.
    if (g.IdCierre != 0)
        mIdCierre = g.IdCierre;
    if (g.resultado.rechazado())
        s.msgBox(g.resultado.mensaje(), mb::Critical, g.Titulo);
}

QString FrmBilletes::ObtieneCambio2(Currency Denominacion) const
{
    return Billetes::ObtieneCambio2(pares(), Denominacion);
}

QString FrmBilletes::ObtieneInicial(Currency Denominacion)
{
    return Billetes::ObtieneInicial(sesionBilletes(), mIdCierre, mCuentaMoneda, NroGuia, Denominacion);
}

// The present texts, enabled states and total are copied in first, since the routine works on that
// copy and everything in it is written back. Whatever it leaves alone therefore returns to the
// boxes unchanged.
void FrmBilletes::CargarCierreCaja()
{
    Billetes::Cajas cajas;
    cajas.pares = pares();
    for (int i = 0; i < Billetes::CantidadPares; ++i)
        cajas.habilitada[std::size_t(i)] = TxtCantidad[std::size_t(i)]->isEnabled();
    cajas.total = TxtTotal->text();
    Billetes::CargarCierreCaja(sesionBilletes(), mCuentaMoneda, cajas, mIdCierre);
    // Writing the pieces fires Totaliza, which overwrites TxtTotal, so cajas.total can only be
    // restored after this call.
    ponPares(cajas.pares);
    for (int i = 0; i < Billetes::CantidadPares; ++i)
        TxtCantidad[std::size_t(i)]->setEnabled(cajas.habilitada[std::size_t(i)]);
    // The total the routine wrote last is the one that stays.
    TxtTotal->setText(cajas.total);
}

void FrmBilletes::GrabaCambio()
{
    Session& s = sesionBilletes();
    // mIdCierre is passed by reference and takes the closing opened or found, so nothing is copied
    // from the result as the other saves do.
    const Billetes::Grabacion g = Billetes::GrabaCambio(s, mCuentaMoneda, pares(), mIdCierre, vigiaGrabacion);
    if (g.resultado.rechazado())
        s.msgBox(g.resultado.mensaje(), mb::Critical, g.Titulo);
}

QString FrmBilletes::ObtieneCambio(Currency Denominacion, const QString& Cuenta)
{
    return Billetes::ObtieneCambio(sesionBilletes(), mIdCierre, Denominacion, Cuenta);
}

void FrmBilletes::DatosObligatorios() { Billetes::DatosObligatorios(sesionBilletes()); }

QDate FrmBilletes::UltimaFecha()
{
    return FhOperativa::UltimaFecha(sesionBilletes(), FhOperativa::ErroresPropuesta::TratarError);
}

QDate FrmBilletes::UltimaFechaConMov() { return FhOperativa::UltimaFechaConMov(sesionBilletes()); }

// Can only raise mFallaValidacion, never lower it. A flag left from an earlier check survives this
// call; CampoValida is the one that clears it first.
void FrmBilletes::ValidaFhOperativa()
{
    FhOperativa::ValidaFhOperativa(sesionBilletes(), txtFields[0]->text(), mFallaValidacion);
}

void FrmBilletes::CampoValida(QObject* Control)
{
    // A control that is not a line edit is checked as an empty text, which counts as no date if
    // its data field is the operating date.
    const auto* caja = qobject_cast<const QLineEdit*>(Control);
    FhOperativa::CampoValida(sesionBilletes(), platform::ui::controlInfo(Control).DataField,
                             caja ? caja->text() : QString(), mFallaValidacion);
}

// In ordinary mode nothing is stored here: the form reports an amount and closes. For a load guide
// the boxes themselves are saved, and the form closes only if that succeeds.
void FrmBilletes::CmdAceptar_Click()
{
    Session& s = sesionBilletes();
    if (NoEsGuiaCarga) {
        // Starts from zero so that a sum that fails below does not leave the amount of an earlier
        // acceptance for the opener to read.
        ImporteBilletes = Currency();
        const QString cuenta = Billetes::CuentaEfectivo(s);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ListView1->topLevelItem(i);
            if (item->text(0).compare(cuenta, Qt::CaseInsensitive) == 0) {
                ListView1->setCurrentItem(item);
                // Loads the cash account over whatever the boxes hold, so the amount reported
                // comes from its stored rows; pieces typed but not saved with Command1 do not
                // count. If the list has no cash account, the boxes are summed as they stand.
                CmdSiguiente_Click();
                break;
            }
        }
        try {
            ImporteBilletes = Billetes::ImporteBilletes(pares());
        } catch (const platform::VbError& e) {
            s.msgBox(e.Description(), mb::Critical, Billetes::TituloGrabacion);
            return;
        }
    } else {
        const Billetes::Grabacion g = Billetes::GrabaGuia(s, NroGuia, pares(), vigiaGrabacion);
        if (g.resultado.rechazado()) {
            // The guide keeps its earlier rows; the form stays for another try.
            s.msgBox(g.resultado.mensaje(), mb::Critical, g.Titulo);
            return;
        }
        mIdCierre = g.IdCierre;
    }
    // The flag is set before hiding because hiding ends a modal exec() and hands control to the
    // opener. Using close() instead would pass through closeEvent, which turns the flag back to
    // false.
    Aceptar = true;
    hide();
}

void FrmBilletes::CmdCancelar_Click()
{
    Aceptar = false;
    hide();
}

// Loads the current account, or the first one when none is chosen. The early return on an empty
// list guarantees that the first item exists.
void FrmBilletes::CmdSiguiente_Click()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    // Must precede CargaBillCuenta, which looks up the closing by FechaOperativa and also
    // overwrites the date box with the proposed day.
    FechaOperativa = txtFields[0]->text();
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item)
        item = ListView1->topLevelItem(0);
    LblEfectivo->setText(item->text(1));
    // A copy of the item's text, because CargaBillCuenta takes the account by reference and may
    // change it.
    QString cuenta = item->text(0);
    CargaBillCuenta(cuenta);
    SSTab1->setCurrentIndex(1);
}

// Arriving at the second tab reads the account again and replaces unsaved pieces. Going back to
// the first tab touches nothing.
void FrmBilletes::SSTab1_Click(int /*PreviousTab*/)
{
    if (SSTab1->currentIndex() == 1)
        CmdSiguiente_Click();
}

void FrmBilletes::Command1_Click()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    // Without a chosen account there is nothing to store.
    if (!item)
        return;
    QString cuenta = item->text(0);
    Session& s = sesionBilletes();
    const Billetes::Grabacion g = Billetes::GrabaBilletes(s, cuenta, pares(), mCuentaMoneda, NroGuia, vigiaGrabacion);
    // The day's first save opens the closing, and its number is needed by the list refresh at the
    // end; with the old 0 the new count would be looked for in no closing.
    if (g.IdCierre != 0)
        mIdCierre = g.IdCierre;
    if (g.resultado.rechazado()) {
        // What was typed stays in the boxes for another try.
        s.msgBox(g.resultado.mensaje(), mb::Critical, g.Titulo);
        return;
    }
    ponPares({});
    // This switch also emits currentChanged, but the handler acts only on the second tab, so the
    // boxes just cleared are not loaded again.
    SSTab1->setCurrentIndex(0);
    CargarArqueo();
}

void FrmBilletes::CmdSearch_Click() { FechaOperativa = txtFields[0]->text(); }

// Setting KeyCode to 0 tells the caller the key was used up. With the button disabled, F2 keeps
// its code and is handled like any other key.
void FrmBilletes::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    // A key honours its button's state.
    if (KeyCode == kTeclaF2Billetes && CmdAceptar->isEnabled()) {
        KeyCode = 0;
        CmdAceptar_Click();
    }
}

void FrmBilletes::TxtCantidad_GotFocus(int Index)
{
    QLineEdit* caja = TxtCantidad[std::size_t(Index)];
    // Selects from the start for the length of the trimmed text, so typing replaces the number:
    // "12" followed by a blank selects two characters. An empty box selects nothing.
    caja->setSelection(0, caja->text().trimmed().size());
}

void FrmBilletes::TxtCantidad_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii != vbkey::Return)
        return;
    KeyAscii = 0;
    // A move to a box that is not there, or not shown, is passed over.
    if (Index + 1 < Billetes::CantidadPares) {
        QLineEdit* siguiente = TxtCantidad[std::size_t(Index + 1)];
        // From box 11 the next is box 12, inside the hidden frame, so the focus stays where it is.
        // Box 23 has no next one and is stopped by the test above.
        if (siguiente->isVisibleTo(this) && siguiente->isEnabled())
            siguiente->setFocus();
    }
}

// Checks the date when a navigation key is about to leave the box. CampoValida clears the flag
// before checking, so the test after it reflects this key alone.
void FrmBilletes::txtFields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    CampoValida(txtFields[std::size_t(Index)]);
    if (mFallaValidacion)
        return;
    // Return is used up only after the date passed. Clearing the code keeps the same key press
    // from being handled a second time after the focus has moved.
    if (KeyCode == vbkey::Return) {
        focusNextChild();
        KeyCode = 0;
    }
}

// Watches the date box and the pieces boxes, since a focused line edit receives its keys before
// the form does. Returning true keeps a key from the box.
bool FrmBilletes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // The form sees every key first; a key it used up goes no further.
        platform::ui::BoxKeyHandlers teclas{[this](int& c, int s) { Form_KeyDown(c, s); }, {}, {}};
        // Only the date box has a handler of its own; for a pieces box the form's handler is the
        // only one supplied here, and Enter is dealt with below.
        if (watched == txtFields[0])
            teclas.keyDown = [this](int& c, int s) { txtFields_KeyDown(0, c, s); };
        if (platform::ui::routeBoxKey(*tecla, txtFields[0], teclas))
            return true;
        for (int i = 0; i < Billetes::CantidadPares; ++i) {
            if (watched != TxtCantidad[std::size_t(i)])
                continue;
            // Qt separates the main Return key from the keypad's Enter, and both must advance. The
            // event ends here, so neither the box nor the dialog acts on it.
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                int ascii = vbkey::Return;
                TxtCantidad_KeyPress(i, ascii);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < Billetes::CantidadPares; ++i)
            if (watched == TxtCantidad[std::size_t(i)]) {
                // After the box takes the focus, so the selection is not replaced by Qt's own.
                QMetaObject::invokeMethod(this, [this, i] { TxtCantidad_GotFocus(i); }, Qt::QueuedConnection);
            }
        if (watched == txtFields[0])
            mIndiceCampo = 0;
    } else if (event->type() == QEvent::FocusOut && watched == txtFields[0]) {
        // Puts the date box back to black on white whenever it loses the focus.
        QPalette p = txtFields[0]->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        txtFields[0]->setPalette(p);
    }
    // Focus events are only observed: they are passed on, so the box still does its own work of
    // gaining or losing the focus.
    return QDialog::eventFilter(watched, event);
}

void FrmBilletes::keyPressEvent(QKeyEvent* event)
{
    int codigo = platform::ui::vbKeyCode(event->key(), event->modifiers());
    // The original code is kept to tell a key that was used up from one that had no code to begin
    // with. F2 goes from 113 to 0 and stops here; a key that starts at 0 goes on to the tests
    // below.
    const int tecleada = codigo;
    Form_KeyDown(codigo, platform::ui::vbShiftMask(event->modifiers()));
    if (tecleada != 0 && codigo == 0) {
        event->accept();
        return;
    }
    // Esc is the cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Handled here and not left to QDialog, whose own answer to Esc is reject(), which does
        // not itself set Aceptar.
        CmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
