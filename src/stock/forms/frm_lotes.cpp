/*
 * Draws the tool windows in which the operator enters lots, serials and positions over a grid, and
 * ties them to the entry objects that hold the data. The window forwards keys, clicks and toolbar
 * numbers to its entry object; the object answers through callbacks set in the base constructor,
 * which move the editor or the focus. The object's Oculto flag says that the entry is over, and
 * the window then closes. The entry object is held by reference, so it must outlive the window,
 * whose destructor takes the callbacks out again.
 */
#include "stock/forms/frm_lotes.h"

#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"
#include "voucher/pide_lotes.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace ui = platform::ui;

VentanaEntradaLotes::VentanaEntradaLotes(EntradaConEditor& entrada, const QStringList& botones, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), entrada_(entrada)
{
    // Sizes are written in twips, 1440 to the inch: at 96 dots per inch 15 twips make a pixel, so
    // a width of 6675 comes to 445 pixels.
    const ui::Twips t(*this);
    setFixedSize(t.px(6675), t.px(4005));
    barra_ = new QToolBar(this);
    barra_->setGeometry(0, 0, t.px(6675), t.px(420));
    // Buttons are numbered from 1, both on their face and in the call to boton, while the tooltips
    // are indexed from 0. boton is pure virtual here, which is fine because a click can only come
    // after the derived object is complete.
    for (int i = 0; i < botones.size(); ++i) {
        QAction* a = barra_->addAction(QString::number(i + 1));
        a->setToolTip(botones[i]);
        connect(a, &QAction::triggered, this, [this, i] { boton(i + 1); });
    }
    etiqueta_ = new QLabel(this);
    etiqueta_->setGeometry(t.caja(0, 480, 6615, 255));
    etiqueta_->setAlignment(Qt::AlignCenter);
    etiqueta_->setAutoFillBackground(true);
    etiqueta_->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    QFont f(QStringLiteral("Serif"), 9);
    f.setStyleHint(QFont::Serif);
    f.setItalic(true);
    etiqueta_->setFont(f);

    // Column widths are counted in letters "X" of the window's font.
    entrada_.AnchoX = [this](int n) {
        const ui::Twips tw(*this);
        return tw.twips(QFontMetrics(font()).horizontalAdvance(QString(n, u'X')));
    };

    vista_ = new platform::FlexGridView(entrada_.MSFlexGrid1, this);
    vista_->setGeometry(t.caja(0, 720, 6615, 2895));
    // With the filter on the grid and on the editor, eventFilter sees their keys before they do.
    vista_->installEventFilter(this);

    editor_ = new QLineEdit(this);
    editor_->setObjectName(QStringLiteral("TxtEdit"));
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    // textEdited fires for the operator's typing but not for setText, so the text that sigueEditor
    // puts in the editor is not echoed back to the entry object.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& s) { entrada_.TxtEdit.Text = s; });

    aceptar_ = new QPushButton(this);
    aceptar_->setGeometry(t.caja(1080, 3720, 1695, 255));
    // Push buttons in a dialog answer Enter by default; with that off, Enter in the grid or the
    // editor does not press one.
    aceptar_->setAutoDefault(false);
    connect(aceptar_, &QPushButton::clicked, this, [this] { aceptar(); });
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setGeometry(t.caja(3720, 3720, 1695, 255));
    cancelar_->setAutoDefault(false);
    connect(cancelar_, &QPushButton::clicked, this, [this] { reject(); });

    entrada_.alCambiarEditor = [this] { sigueEditor(); };
    entrada_.alDarFocoGrilla = [this] {
        vista_->setFocus();
        // Pending events are handled before control goes back to the entry object, so what the
        // change of focus queued has run by then.
        QCoreApplication::processEvents();
    };
    entrada_.alIrAAceptar = [this] { aceptar_->setFocus(); };
    CorvPrint2::PosicionarFormulario(*this, false);
}

VentanaEntradaLotes::~VentanaEntradaLotes()
{
    // These functions capture the window; left in place, the entry object's next call would run on
    // a destroyed object.
    entrada_.alCambiarEditor = nullptr;
    entrada_.alDarFocoGrilla = nullptr;
    entrada_.alIrAAceptar = nullptr;
    entrada_.AnchoX = nullptr;
}

// Brings the window in line with the entry object: caption and article label first, then the
// editor laid over the current cell or hidden, and last the closing. The entry object calls it
// through alCambiarEditor, so it has to stand being run repeatedly.
void VentanaEntradaLotes::sigueEditor()
{
    setWindowTitle(entrada_.Caption);
    etiqueta_->setText(entrada_.lblArticulo);
    const EditorCelda& e = entrada_.TxtEdit;
    if (!e.Visible) {
        if (editor_->isVisible() || editor_->hasFocus()) {
            editor_->hide();
        }
    } else {
        // The control's data is read, changed and written back, so the fields not set here keep
        // their values.
        ui::ControlInfo info = ui::controlInfo(editor_);
        info.Name = QStringLiteral("TxtEdit");
        info.DataField = e.DataField;
        info.Tag = e.Tag;
        info.MaxLength = e.MaxLength;
        info.Content = e.DataField.compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0 ? ui::ContentKind::Number
                                                                                               : ui::ContentKind::Text;
        ui::setControlInfo(editor_, info);
        // A limit of 0 would let nothing be typed, so zero or less falls back to 32767, the
        // default of QLineEdit.
        editor_->setMaxLength(e.MaxLength > 0 ? e.MaxLength : 32767);
        editor_->setText(e.Text);
        editor_->setCursorPosition(int(e.Text.size()));
        const platform::FlexGridModel& g = entrada_.MSFlexGrid1;
        // The cell's position is relative to the grid, but the editor is a child of the dialog, so
        // the grid's own offset is added: with the grid at y 48 and the cell 20 pixels down, the
        // editor goes to y 68.
        const int x = vista_->x() + vista_->toPixels(g.CellLeft());
        const int y = vista_->y() + vista_->toPixels(g.CellTop());
        editor_->setGeometry(x, y, vista_->toPixels(g.CellWidth()), vista_->toPixels(g.CellHeight()));
        editor_->show();
        editor_->setFocus();
    }
    // The entry object has finished, so the base reject is called directly: there is no cancel
    // left to tell it about. Before the window is shown there is nothing to close.
    if (entrada_.Oculto && isVisible())
        QDialog::reject();
}

// Takes keys in a fixed order: F2 from either control, Escape from the grid, then navigation keys
// and typed characters in the editor. Returning true keeps the key from the control.
bool VentanaEntradaLotes::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    const int codigo = ui::vbKeyCode(k->key(), k->modifiers());
    if (codigo == 113) {  // F2 anywhere accepts
        aceptar();
        return true;
    }
    // Escape gives up the entry from the grid only; in the editor the same key goes on to the
    // tests below.
    if (obj == vista_ && codigo == 27) {
        reject();
        return true;
    }
    if (obj == editor_) {
        static const CorvPrint2::Controles controles;
        if (controles.EsTeclaNavegacion(codigo)) {
            // The entry object works on its own copy of the text, so the copy is brought up to
            // date before the key is handled.
            entrada_.TxtEdit.Text = editor_->text();
            entrada_.TxtEdit_KeyDown(codigo);
            // When the key closed the editor without ending the entry or moving to the accept
            // button, the grid takes the focus, so that the next key has a receiver.
            if (!entrada_.TxtEdit.Visible && !entrada_.Oculto && !aceptar_->hasFocus())
                vista_->setFocus();
            return true;
        }
        // A typed character passes through the key filter of the editor's content.
        if (ui::runKeyPress(*k, editor_, [this](int& a) { controles.FiltrarTecla(editor_, a); })) {
            // The key has been dealt with by now, so its result is copied to the entry object and
            // the editor must not process it a second time.
            entrada_.TxtEdit.Text = editor_->text();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void VentanaEntradaLotes::keyPressEvent(QKeyEvent* ev)
{
    // F2 pressed on a button does not pass through eventFilter; the button ignores it and Qt hands
    // it up to the dialog.
    if (ui::vbKeyCode(ev->key(), ev->modifiers()) == 113) {
        aceptar();
        return;
    }
    QDialog::keyPressEvent(ev);
}

void VentanaEntradaLotes::reject()
{
    // The cancel button, Escape and the title bar's close all arrive here. The entry object is
    // told only while it has not finished by itself.
    if (!entrada_.Oculto)
        entrada_.CmdCancelar_Click();
    QDialog::reject();
}

// ---- lots and serials

FrmCargaLotesySeries::FrmCargaLotesySeries(CargaLotesSeries& datos, QWidget* parent)
    : VentanaEntradaLotes(datos,
                          {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                           QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada")},
                          parent),
      datos_(datos)
{
    setObjectName(QStringLiteral("FrmCargaLotesySeries"));
    CmdAceptar()->setText(QStringLiteral("F2 &Aceptar"));
    setWindowTitle(datos_.Caption);
    lblArticulo()->setText(datos_.lblArticulo);
}

void FrmCargaLotesySeries::aceptar()
{
    // The entry object decides whether the data will do. If it leaves Oculto unset, the window
    // stays open and the operator can go on.
    datos_.CmdAceptar_Click();
    if (datos_.Oculto)
        QDialog::accept();
}

void FrmCargaLotesySeries::boton(int indice) { datos_.Toolbar1_ButtonClick(indice); }

// ---- positions and lots

FrmLoteyPosicion::FrmLoteyPosicion(LoteyPosicion& datos, QWidget* parent)
    : VentanaEntradaLotes(datos,
                          {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                           QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"),
                           QStringLiteral("Proponer Automaticamente")},
                          parent),
      datos_(datos)
{
    setObjectName(QStringLiteral("FrmLoteyPosicion"));
    CmdAceptar()->setText(QStringLiteral("&Aceptar"));
    setWindowTitle(datos_.Caption);
    lblArticulo()->setText(datos_.lblArticulo);
}

void FrmLoteyPosicion::aceptar()
{
    datos_.CmdAceptar_Click();
    if (datos_.Oculto)
        QDialog::accept();
}

// The index is the toolbar number counted from 1; number 3, the automatic proposal, exists only in
// this window.
void FrmLoteyPosicion::boton(int indice) { datos_.Toolbar1_ButtonClick(indice); }

void InstalaVentanasLotesStock(Session& s)
{
    VentanasLotes v;
    // The function keeps a reference to the session, which must therefore outlive it. The window
    // is a local object, so its callbacks are off the entry object before the caller goes on.
    v.CargaLotesySeries = [&s](CargaLotesSeries& datos) {
        FrmCargaLotesySeries f(datos);
        s.services.dialogs->showModal(f, QStringLiteral("FrmCargaLotesySeries"));
    };
    v.LoteyPosicion = [&s](LoteyPosicion& datos) {
        FrmLoteyPosicion f(datos);
        s.services.dialogs->showModal(f, QStringLiteral("FrmLoteyPosicion"));
    };
    InstalaVentanasLotes(s, std::move(v));
}
