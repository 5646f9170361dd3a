/*
 * Shows a modal window where the cashier searches vouchers by name or number and picks one, which
 * the caller then finds in the window's public fields. A search builds a statement and a reader;
 * the first rows are read at once and more are read as the list is scrolled, or all of them when
 * the list is sorted. Because long reads let window events run, two flags, mLlenando and
 * mLeyendoPagina, keep a second read from starting inside the first, and mDetener lets Cancelar
 * stop one under way.
 */
#include "reports/forms/frm_cons_comprobantes.h"

#include "reports/forms/lista_comprobantes.h"

#include "db/db_dll.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/ui_pump.h"
#include "platform/ui/widgets/twips.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <limits>

namespace {

// The list repaints and the buttons answer this often while a long list fills.
constexpr qint64 PausaLlenadoMs = 40;

// Covers both the main Enter key and the one on the numeric keypad, which Qt reports as different
// keys.
bool esTeclaEnter(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<const QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// A search box got the focus: its typed text is selected, from the start over
// its length without surrounding blanks.
void seleccionaTextoBusqueda(QLineEdit* caja)
{
    // Put off until the focus event has been handled, since the box sets its own cursor and
    // selection while taking the focus. The box is also the timer's context, so nothing runs if it
    // is destroyed first.
    QTimer::singleShot(0, caja, [caja] { caja->setSelection(0, int(caja->text().trimmed().size())); });
}

} // namespace

FrmConsComprobantes::FrmConsComprobantes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConsComprobantes"));
    setWindowTitle(QStringLiteral("Consulta de Comprobantes"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The inside holds the controls as they were laid: the list and Buscar reach
    // 9015 twips across, the buttons' bottom edge 5175 down, and a margin under them.
    setFixedSize(platform::ui::twips(this, 9015), platform::ui::twips(this, 5175 + 120));

    // Positions are given in twips and converted one by one for this window's screen.
    const auto caja = [this](int x, int y, int w, int h) {
        return QRect(platform::ui::twips(this, x), platform::ui::twips(this, y), platform::ui::twips(this, w),
                     platform::ui::twips(this, h));
    };
    ListView1 = new ListaComprobantes(consultas::EtiquetasImagenes(), this);
    ListView1->setGeometry(caja(0, 480, 9015, 4095));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(caja(2198, 4680, 2055, 495));
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setGeometry(caja(4838, 4680, 2055, 495));
    TxtNombre = new QLineEdit(consultas::PistaNombre, this);
    TxtNombre->setObjectName(QStringLiteral("TxtNombre"));
    TxtNombre->setToolTip(QStringLiteral("Ingrese parte del nombre buscado"));
    TxtNombre->setGeometry(caja(120, 120, 3615, 285));
    TxtNumero = new QLineEdit(consultas::PistaNumero, this);
    TxtNumero->setObjectName(QStringLiteral("TxtNumero"));
    TxtNumero->setToolTip(QStringLiteral("Ingrese parte del numero buscado"));
    TxtNumero->setGeometry(caja(3840, 120, 3495, 285));
    CmdBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    CmdBuscar->setGeometry(caja(7440, 120, 1575, 255));
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdBuscar}) {
        // Enter is this window's own key: it never presses a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
    }
    setTabOrder(ListView1, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    setTabOrder(CmdCancelar, TxtNombre);
    setTabOrder(TxtNombre, TxtNumero);
    setTabOrder(TxtNumero, CmdBuscar);
    // Together with the buttons above, these are the widgets whose Enter and focus events
    // eventFilter handles.
    for (QWidget* w : std::initializer_list<QWidget*>{ListView1, TxtNombre, TxtNumero})
        w->installEventFilter(this);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(); });
    connect(ListView1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { sigueSiHaceFalta(); });
    // The range is watched as well as the position, because a list too short to scroll never
    // changes its position.
    connect(ListView1->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { sigueSiHaceFalta(); });
    // Sorting needs all the rows, so the unread ones are fetched first. During a fill this is
    // skipped, as the reader is already in use and ConsultaCptes sorts at its end.
    ListView1->antesDeOrdenar = [this] {
        if (quedanFilas() && !mLlenando)
            leeResto();
    };
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (CmdAceptar->isEnabled())
            CmdAceptar_Click();
    });
}

// Defaulted here, where the type owned by mLector is complete, as its unique_ptr needs for
// deletion.
FrmConsComprobantes::~FrmConsComprobantes() = default;

// The first search runs before the window is visible, so it opens with its rows in place and the
// first one selected.
void FrmConsComprobantes::MostrarModal()
{
    Form_Load();
    eligePrimeraFila();
    ListView1->setFocus(Qt::OtherFocusReason);
    Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmConsComprobantes"));
}

void FrmConsComprobantes::Form_Load()
{
    if (mCargado)
        return;
    mCargado = true;
    // The caller's TC is kept aside because ConsultaCptes overwrites TC; each later search decodes
    // the original value again.
    mTCDado = TC;
    ConsultaCptes();
}

void FrmConsComprobantes::ConsultaCptes()
{
    // Events handled in the middle of a fill could lead back here; a second run would replace the
    // reader in use.
    if (mLlenando)
        return;
    Session& s = Session::actual();
    DB_Dll& db = s.gDB();
    mLlenando = true;
    mDetener = false;
    // Nothing the list is not ready for while it fills; Cancelar stops the run.
    CmdBuscar->setEnabled(false);
    CmdAceptar->setEnabled(false);

    ListView1->clear();
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    consultas::Modo modo = consultas::DecodificaModo(mTCDado);
    modo.fechaOperativa = s.gFechaOperativa;
    // TC holds the column type just while the columns are set up. It ends as modo.tc, the value
    // CmdAceptar_Click later hands to EligeComprobante.
    TC = modo.tcColumnas;
    ListView1->setCheckBoxes(consultas::GrupoDe(modo.tc) == consultas::GrupoTipo::Ordenes);
    ListView1->Encolumnar(consultas::Encolumnar(modo.tcColumnas));
    TC = modo.tc;

    // The boxes start out holding their hint texts, and these are passed on as they stand.
    const QString busqueda = consultas::CondicionBusqueda(TxtNombre->text(), TxtNumero->text());
    mSentencia = consultas::SentenciaConsulta(modo, filtro, busqueda,
                                              [&s](const QString& clave) { return ModGlobal::Cfg(s, clave); });

    // Replaces the reader of the previous search, whose unread rows are dropped with it.
    mLector = std::make_unique<consultas::LectorConsulta>(db, modo, mSentencia, consultas::BusquedasEn(db));
    // The first rows now, the others as the cashier scrolls to them; a list the
    // cashier sorted by a column is sorted whole, so read whole.
    leePagina(FilasPrimeraPagina);
    if (ListView1->ordenada() && quedanFilas())
        leeResto();
    // After a stop there is no full list to sort, so the order is left alone.
    if (!mDetener)
        ListView1->reordena();
    mLlenando = false;
    CmdBuscar->setEnabled(true);
    CmdAceptar->setEnabled(true);
}

void FrmConsComprobantes::leePagina(int cuantas)
{
    // Adding rows moves the scroll bar's range, which calls sigueSiHaceFalta; the flag ends that
    // circle. It stays set until the rows are in the list.
    if (!quedanFilas() || mLeyendoPagina)
        return;
    mLeyendoPagina = true;
    std::vector<consultas::FilaConsulta> filas;
    filas.reserve(std::size_t(cuantas));
    mLector->lee(cuantas, [&](consultas::FilaConsulta&& f) {
        filas.push_back(std::move(f));
        return true;
    });
    ListView1->agregaFilas(filas);
    mLeyendoPagina = false;
}

void FrmConsComprobantes::sigueSiHaceFalta()
{
    if (mLlenando || mLeyendoPagina || !quedanFilas())
        return;
    const QScrollBar* barra = ListView1->verticalScrollBar();
    // Reads on when less than one view remains below. With a maximum of 100 and a page step of 20,
    // that is from position 80; a list that does not scroll qualifies at position 0.
    if (barra->value() >= barra->maximum() - barra->pageStep())
        leePagina(FilasPorPagina);
}

// Reads all the remaining rows and returns false if Cancelar stopped it. Rows gather in a buffer
// that is moved to the list at intervals, which costs less than adding them singly.
bool FrmConsComprobantes::leeResto()
{
    const bool antes = mLlenando;
    mLlenando = true;
    CmdBuscar->setEnabled(false);
    CmdAceptar->setEnabled(false);
    std::vector<consultas::FilaConsulta> pendientes;
    QElapsedTimer reloj;
    reloj.start();
    const auto vuelca = [&] {
        ListView1->agregaFilas(pendientes);
        pendientes.clear();
    };
    mLeyendoPagina = true;
    mLector->lee(std::numeric_limits<int>::max(), [&](consultas::FilaConsulta&& f) {
        pendientes.push_back(std::move(f));
        // A window not yet shown has nothing to repaint, so its rows are simply collected and
        // added at the end.
        if (isVisible() && reloj.elapsed() >= PausaLlenadoMs) {
            vuelca();
            platform::ui::UiPump::processPending();
            reloj.restart();
        }
        // Cancelar can set mDetener during the event processing above; returning false makes the
        // reader stop at this row.
        return !mDetener;
    });
    mLeyendoPagina = false;
    // The window has been closed: the buffered rows are dropped, and the reader that Form_Unload
    // had to leave alone is released here.
    if (mDetener) {
        mLector.reset();
        return false;
    }
    vuelca();
    // Puts back the state found on entry. Called from ConsultaCptes, the fill is still on and the
    // buttons stay closed; called for a sort, they open again.
    mLlenando = antes;
    CmdBuscar->setEnabled(!antes);
    CmdAceptar->setEnabled(!antes);
    return true;
}

void FrmConsComprobantes::CmdBuscar_Click()
{
    if (!CmdBuscar->isEnabled())
        return;
    ConsultaCptes();
    // The button was closed while the list filled, and the focus went on to
    // the list: the first voucher found stands selected there, so that the
    // cashier's next Enter takes it instead of closing the window on nothing.
    if (!mDetener && ListView1->topLevelItemCount() > 0 && ListView1->filaSeleccionada() < 0) {
        eligePrimeraFila();
        ListView1->setFocus(Qt::OtherFocusReason);
    }
}

void FrmConsComprobantes::eligePrimeraFila()
{
    // A list given the focus puts its cursor on the first row without
    // selecting it, and the choice reads the selected row: Enter would close
    // the window on nothing while the cursor stands on a voucher.
    if (ListView1->topLevelItemCount() == 0 || ListView1->filaSeleccionada() >= 0)
        return;
    QTreeWidgetItem* primera = ListView1->topLevelItem(0);
    ListView1->setCurrentItem(primera);
    primera->setSelected(true);
}

void FrmConsComprobantes::CmdAceptar_Click()
{
    if (mLlenando)
        return;
    // The choice is copied out before Form_Unload empties the list it is taken from.
    const consultas::Eleccion e =
        consultas::EligeComprobante(TC, ListView1->filasElegibles(), ListView1->filaSeleccionada());
    NroComprobante = e.NroComprobante;
    // The complement and the supplier are optional in the result: when absent, the fields keep the
    // value they had.
    if (e.IdComplemento)
        IdComplemento = *e.IdComplemento;
    if (e.Proveedor)
        Proveedor = *e.Proveedor;
    Form_Unload();
    done(QDialog::Accepted);
}

void FrmConsComprobantes::CmdCancelar_Click()
{
    // Set before anything else, so that a read still running further up the call stack ends when
    // control returns to it.
    mDetener = true;
    Form_Unload();
    done(QDialog::Rejected);
}

// Escape and the title bar's close button arrive here, so they stop a read and clean up just as
// the Cancelar button does.
void FrmConsComprobantes::reject() { CmdCancelar_Click(); }

void FrmConsComprobantes::Form_Unload()
{
    // During a fill the list and the reader are in use by leeResto, which called the event
    // processing that led here; clearing them now would pull them from under it.
    if (!mLlenando) {
        ListView1->clear();
        mLector.reset();
    }
    hide();
}

bool FrmConsComprobantes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == TxtNombre || objeto == TxtNumero)
            seleccionaTextoBusqueda(static_cast<QLineEdit*>(objeto));
        // The event is only observed: returning false lets the widget take the focus as usual.
        return false;
    }
    if (!esTeclaEnter(evento))
        return QDialog::eventFilter(objeto, evento);
    // Enter walks the search from name to number to Buscar, and a further Enter there runs it.
    // Returning true consumes the key, so the dialog does not act on it too.
    if (objeto == TxtNombre) {
        TxtNumero->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (objeto == TxtNumero) {
        CmdBuscar->setFocus(Qt::TabFocusReason);
        return true;
    }
    // In the list Enter accepts the selected voucher. While rows are loading the button is
    // disabled and the key is swallowed without effect.
    if (objeto == ListView1) {
        if (CmdAceptar->isEnabled())
            CmdAceptar_Click();
        return true;
    }
    if (auto* boton = qobject_cast<QPushButton*>(objeto)) {
        if (boton->isEnabled())
            boton->click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
