// The floating cell editors of the three detail grids: when one opens over a
// cell, what it lets the cashier type, how it follows the grid's focus and cell
// moves, and the header boxes' share of the same bookkeeping. Which cell may
// open and where the cursor goes after a value are the voucher's own rules
// (sales/navegacion_grilla.h); this file keeps the widgets in step with them.

#include "sales/forms/frm_mv_ventas.h"

#include "common/columnas_grillas.h"
#include "common/forms/formato_numeros_form.h"
#include "platform/corvprint2/controles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/control_info.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/venta/edicion_venta.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QScopeGuard>

using ventas::Grilla;

namespace {

namespace vbkey = platform::ui::vbkey;

// A Windows colour number (&HBBGGRR) as a Qt colour.
QColor colorVb(std::int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void pintaColores(QLineEdit* caja, const QColor& fondo, const QColor& letra)
{
    // Only the usable look: a box the voucher closes must still look closed.
    QPalette p = caja->palette();
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Base, fondo);
        p.setColor(grupo, QPalette::Text, letra);
    }
    caja->setPalette(p);
}

// The editors' keys: the confirming keys go to the key handlers, typed
// characters through the key filter; focus changes to the focus handlers.
class FiltroEditores : public QObject {
public:
    explicit FiltroEditores(FrmMvVentas& f) : f_(f) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        if (!caja)
            return false;
        Grilla g;
        if (!ventas::EdicionGrilla::grillaDeEditor(caja->objectName(), g))
            return false;
        switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            int codigo = 0;
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: codigo = vbkey::Return; break;
            case Qt::Key_Escape: codigo = vbkey::Escape; break;
            case Qt::Key_Up: codigo = vbkey::Up; break;
            case Qt::Key_Down: codigo = vbkey::Down; break;
            // Tab goes on in the grid's own order, as Enter does, and Shift+Tab
            // withdraws the value as Esc does: neither leaves the grid for a
            // header box whose text the next key would replace.
            case Qt::Key_Tab: codigo = vbkey::Return; break;
            case Qt::Key_Backtab: codigo = vbkey::Escape; break;
            default: break;
            }
            if (codigo != 0) {
                ++f_.mCeldaPropia;
                const auto fin = qScopeGuard([this] { --f_.mCeldaPropia; });
                switch (g) {
                case Grilla::Tareas: f_.TxtEdit_KeyDown(codigo, 0); break;
                case Grilla::Articulos: f_.TxtEdit2_KeyDown(codigo, 0); break;
                case Grilla::Otros: f_.txtEdit3_KeyDown(codigo, 0); break;
                }
                return true;
            }
            int ascii = 0;
            if (k->key() == Qt::Key_Backspace)
                ascii = 8;
            else if (k->text().size() == 1 && k->text().at(0).isPrint())
                ascii = k->text().at(0).unicode();
            if (ascii == 0)
                return false;
            const int antes = ascii;
            ++f_.mCeldaPropia;
            const auto fin = qScopeGuard([this] { --f_.mCeldaPropia; });
            f_.TxtEdit_KeyPress(caja, ascii);
            if (ascii == antes)
                return false;
            if (ascii != 0 && ascii != 8)
                caja->insert(QString(QChar(ascii)));
            return true;
        }
        case QEvent::FocusIn: {
            // The editor takes the focus colours and becomes the active box,
            // bound to the column it covers.
            const auto& cfg = Session::actual().configuracion();
            caja->setProperty("CausesValidation", true);
            pintaColores(caja, colorVb(cfg.gColorFondo), colorVb(cfg.gColorLetra));
            f_.mEditorActivo = caja;
            ventas::EdicionVenta(*f_.venta).entraEnCampo(caja->objectName());
            break;
        }
        case QEvent::FocusOut: {
            pintaColores(caja, Qt::white, Qt::black);
            if (!f_.edicion.editor(g).Visible)
                break;
            // The focus gone anywhere but to the cell's own box or lookup
            // (another window in front, the window's own commands, a click
            // elsewhere) leaves the cell as Esc does: an open cell in the
            // resting colours would read as the value the line charges.
            // A popup (the box's own menu) is no leaving.
            const bool popup = static_cast<QFocusEvent*>(evento)->reason() == Qt::PopupFocusReason;
            if (!popup && f_.mCeldaPropia == 0 && !f_.venta->ocupada()) {
                f_.DejaCelda(g);
                break;
            }
            // An other-concept value is kept in its cell meanwhile, unless the
            // line is one the cashier cannot retype.
            if (g == Grilla::Otros)
                ventas::EdicionVenta(*f_.venta).conservaOtroConcepto(caja->text());
            break;
        }
        default: break;
        }
        return false;
    }

private:
    FrmMvVentas& f_;
};

} // namespace

QLineEdit* FrmMvVentas::editorDe(Grilla g) const
{
    switch (g) {
    case Grilla::Tareas: return TxtEdit;
    case Grilla::Articulos: return txtEdit2;
    case Grilla::Otros: break;
    }
    return txtEdit3;
}

void FrmMvVentas::MuestraEditor(Grilla g)
{
    QLineEdit* w = editorDe(g);
    const ventas::CampoVenta& c = edicion.editor(g);
    // The descriptor the key filter and the lookup command read.
    platform::ui::ControlInfo info = platform::ui::controlInfo(w);
    info.Name = c.Name;
    info.DataField = c.DataField;
    info.Tag = c.Tag;
    info.MaxLength = c.MaxLength;
    info.Content = ventas::EdicionGrilla::CampoNumerico(c.DataField) ? platform::ui::ContentKind::Number
                                                                      : platform::ui::ContentKind::Text;
    platform::ui::setControlInfo(w, info);
    w->setProperty("DataField", c.DataField);
    w->setProperty("Tag", c.Tag);
    if (!c.Visible) {
        if (!w->isHidden())
            w->hide();
        return;
    }
    // Never cut what is already in the box by a shorter limit.
    w->setMaxLength(c.MaxLength > 0 ? std::max<int>(c.MaxLength, int(c.Text.size())) : 32767);
    if (w->text() != c.Text)
        w->setText(c.Text);
    platform::FlexGridView* vista = g == Grilla::Tareas ? vistaGrilla1 : g == Grilla::Articulos ? vistaGrilla2
                                                                                                : vistaGrilla3;
    const platform::FlexGridModel& m = edicion.grilla(g);
    if (vista && vista->model() && m.Row() < m.Rows() && m.Col() < m.Cols()) {
        const QRect celda = vista->visualRect(vista->model()->index(m.Row(), m.Col()));
        const QPoint origen = vista->viewport()->mapTo(w->parentWidget(), celda.topLeft());
        w->setGeometry(QRect(origen, celda.size()));
    }
    w->show();
    w->raise();
}

void FrmMvVentas::DejaCelda(Grilla g)
{
    if (!edicion.editor(g).Visible)
        return;
    QLineEdit* e = editorDe(g);
    const bool conFoco = e->hasFocus();
    ventas::EdicionVenta(*venta).dejaCelda(g, e->text());
    // The grid takes the keys back, as after Esc, before the editor hides:
    // a focus the window moves on by itself would land on a header box.
    platform::FlexGridView* vista = g == Grilla::Tareas ? vistaGrilla1 : g == Grilla::Articulos ? vistaGrilla2
                                                                                                : vistaGrilla3;
    if (conFoco && vista && vista->isVisible() && vista->isEnabled())
        vista->setFocus(Qt::OtherFocusReason);
    MuestraEditor(g);
}

void FrmMvVentas::DejaCeldasAbiertas()
{
    for (const Grilla g : {Grilla::Tareas, Grilla::Articulos, Grilla::Otros})
        DejaCelda(g);
}

void FrmMvVentas::ConectaEditores()
{
    CmdConsultar = [this] { Consultar(); };
    filtroEditores_ = std::make_unique<FiltroEditores>(*this);
    // The editors start closed, as the sale's do.
    for (QLineEdit* e : {TxtEdit, txtEdit2, txtEdit3})
        e->installEventFilter(filtroEditores_.get());

    const auto conecta = [this](Grilla g) {
        platform::FlexGridModel& m = edicion.grilla(g);
        QLineEdit* e = editorDe(g);
        connect(&m, &platform::FlexGridModel::Click, this, [this, g, e] {
            mEditorActivo = e;
            ventas::EdicionVenta(*venta).entraEnCampo(e->objectName());
            MuestraEditor(g);
        });
        connect(&m, &platform::FlexGridModel::DblClick, this, [this, g, e] {
            int k = 32;
            MsflexGridEdt(edicion.grilla(g), e, k);
        });
        connect(&m, &platform::FlexGridModel::KeyPress, this,
                [this, g, e](int& KeyAscii) { MsflexGridEdt(edicion.grilla(g), e, KeyAscii); });
        connect(&m, &platform::FlexGridModel::KeyDown, this, [this, g, e](int& KeyCode, int /*Shift*/) {
            const int codigo = KeyCode;
            // The tasks and articles grids bind their editor before the key, the
            // other concepts after it.
            if (g != Grilla::Otros) {
                mEditorActivo = e;
                ventas::EdicionVenta(*venta).vinculaEditor(g);
            }
            MsflexKey(edicion.grilla(g), codigo);
            if (g == Grilla::Otros) {
                mEditorActivo = e;
                ventas::EdicionVenta(*venta).vinculaEditor(g);
            }
            // End has left the grid: the grid must not move to its last column as well.
            if (codigo == 35)
                KeyCode = 0;
        });
        connect(&m, &platform::FlexGridModel::GotFocus, this, [this, g, e] {
            mEditorActivo = e;
            if (g == Grilla::Articulos && Vendrix1) {
                Vendrix1->control().consultaenabled = true;
                Vendrix1->Refrescar();
            }
            ventas::EdicionVenta(*venta).entraEnCampo(e->objectName());
            // The grid takes the focus back: the editor left open closes (an
            // other concept's text stays in its cell, the rest only by their rule).
            if (edicion.editor(g).Visible)
                ventas::EdicionVenta(*venta).dejaCelda(g, e->text());
            MuestraEditor(g);
        });
        connect(&m, &platform::FlexGridModel::EnterCell, this, [this, g, e] {
            mEditorActivo = e;
            ventas::EdicionVenta(*venta).entraEnCelda(g);
            // A closed editor holds what the sale's does (nothing, on a cell
            // just entered), not the last value typed in it: the lookup
            // command searches with it.
            if (!edicion.editor(g).Visible && e->text() != edicion.editor(g).Text)
                e->setText(edicion.editor(g).Text);
            const platform::FlexGridModel& grid = edicion.grilla(g);
            const bool masiva = cpte.mValidacionMasiva || (g == Grilla::Articulos && cpte.mCargandoDetalle);
            if (!masiva && StatB) {
                switch (g) {
                case Grilla::Tareas: ClsCmnCptes::MuestraDetalleTareas(grid, *StatB); break;
                case Grilla::Articulos:
                    if (StatB->Count() >= 4)
                        ClsCmnCptes::MuestraDetalleArticulos(grid, *StatB, 4);
                    break;
                case Grilla::Otros: ClsCmnCptes::MuestraDetalleOtrosConceptos(grid, *StatB); break;
                }
            }
            // The item counters are the sale's; they repaint from its notification.
            ventas::EdicionVenta(*venta).cuentaItems(g, true);
        });
        connect(&m, &platform::FlexGridModel::LeaveCell, this, [this, g, e] {
            const platform::FlexGridModel& grid = edicion.grilla(g);
            const bool masiva = cpte.mValidacionMasiva
                                || (g == Grilla::Articulos && cpte.mCargandoDetalle);
            if ((g == Grilla::Otros || !masiva) && StatB) {
                if (g == Grilla::Tareas)
                    ClsCmnCptes::MuestraDetalleTareas(grid, *StatB);
                else if (g == Grilla::Articulos) {
                    // The detail panel of the article line, when the bar has one.
                    if (StatB->Count() >= 4)
                        ClsCmnCptes::MuestraDetalleArticulos(grid, *StatB, 4);
                }
                else
                    ClsCmnCptes::MuestraDetalleOtrosConceptos(grid, *StatB);
            }
            ventas::EdicionVenta(*venta).cuentaItems(g, false);
            if (edicion.editor(g).Visible) {
                ventas::EdicionVenta(*venta).dejaCelda(g, e->text());
                MuestraEditor(g);
            }
        });
    };
    conecta(Grilla::Tareas);
    conecta(Grilla::Articulos);
    conecta(Grilla::Otros);

    // The focus taken by any other control of the window (a click elsewhere,
    // another tab, the window's own focus moves) leaves an open cell: a task's
    // or an article's as Esc does, since only the column's rule writes such a
    // cell; an other concept's keeping the text typed unless its check would
    // refuse it. Once the editor is gone the cell shows what the line charges,
    // never a text its check refused. A box or a lookup opening over the
    // window takes the focus to another window and leaves the cell open.
    vigiaFocoCeldas_ = std::make_unique<QObject>();
    connect(qApp, &QApplication::focusChanged, vigiaFocoCeldas_.get(), [this](QWidget*, QWidget* ahora) {
        if (!ahora || !isAncestorOf(ahora))
            return;
        for (const Grilla g : {Grilla::Tareas, Grilla::Articulos, Grilla::Otros}) {
            QLineEdit* e = editorDe(g);
            if (ahora == e || !edicion.editor(g).Visible)
                continue;
            ventas::EdicionVenta(*venta).dejaCelda(g, e->text());
            MuestraEditor(g);
        }
    });
}

void FrmMvVentas::MsflexGridEdt(platform::FlexGridModel& grid, QLineEdit* editor, int& KeyAscii)
{
    Grilla g;
    if (!editor || !ventas::EdicionGrilla::grillaDeEditor(editor->objectName(), g) || &edicion.grilla(g) != &grid)
        return;
    if (!edicion.CeldaAbierta(g))
        return;
    // The key filter reads the column the editor is about to serve.
    ventas::EdicionVenta(*venta).vinculaEditor(g);
    MuestraEditor(g);
    CorvPrint2::Controles().FiltrarTecla(editor, KeyAscii);
    if (!ventas::EdicionVenta(*venta).abreCelda(g, KeyAscii))
        return;
    MuestraEditor(g);
    editor->setCursorPosition(std::min(edicion.editor(g).SelStart, int(editor->text().size())));
    mEditorActivo = editor;
    editor->setFocus();
}

void FrmMvVentas::TxtEdit_KeyPress(QLineEdit* editor, int& KeyAscii)
{
    Grilla g;
    if (!editor || !ventas::EdicionGrilla::grillaDeEditor(editor->objectName(), g))
        return;
    const QString campo = platform::ui::controlInfo(editor).DataField;
    if (g == Grilla::Tareas && campo.compare(QLatin1String("HorasEstimadas"), Qt::CaseInsensitive) == 0) {
        std::int16_t k = std::int16_t(KeyAscii);
        ModGlobal::MascaraHora(*editor, k);
        KeyAscii = k;
    } else {
        if (g == Grilla::Otros && cpte.mAcotaLargoOCenFC && MSFlexGrid3.Col() == ColOtros::Detalle
            && KeyAscii != 8 && TextWidth(editor->text()) >= MSFlexGrid3.ColWidth(ColOtros::Detalle)) {
            // A full description takes no more characters; Backspace still
            // shortens it.
            KeyAscii = 0;
        }
        CorvPrint2::Controles().FiltrarTecla(editor, KeyAscii);
    }
    if (KeyAscii == 13)
        KeyAscii = 0;
}

namespace {

void teclaEditor(FrmMvVentas& f, Grilla g, int& KeyCode, int Shift)
{
    QLineEdit* w = f.editorDe(g);
    f.mEditorActivo = w;
    // The editor's text is the cell command's value; the window repaints
    // from the sale's notification.
    const bool siguio = ventas::EdicionVenta(*f.venta).confirmaCelda(g, w->text(), KeyCode, Shift).hecho();
    f.MuestraEditor(g);
    if (siguio)
        w->setProperty("CausesValidation", false);
    // A closed editor gives the keys back to its grid: after the value went
    // in, or after the cashier withdrew it (No to the cell's question).
    if (!f.edicion.editor(g).Visible) {
        platform::FlexGridView* vista = g == Grilla::Tareas ? f.vistaGrilla1
                                        : g == Grilla::Articulos ? f.vistaGrilla2
                                                                 : f.vistaGrilla3;
        if (vista && vista->isEnabled())
            vista->setFocus();
    }
}

} // namespace

void FrmMvVentas::TxtEdit_KeyDown(int& KeyCode, int Shift)
{
    teclaEditor(*this, Grilla::Tareas, KeyCode, Shift);
}

void FrmMvVentas::TxtEdit2_KeyDown(int& KeyCode, int Shift)
{
    teclaEditor(*this, Grilla::Articulos, KeyCode, Shift);
}

void FrmMvVentas::txtEdit3_KeyDown(int& KeyCode, int Shift)
{
    teclaEditor(*this, Grilla::Otros, KeyCode, Shift);
}

void FrmMvVentas::EditKeyCode(platform::FlexGridModel& grid, QLineEdit* editor, int KeyCode, int Shift)
{
    Grilla g;
    if (!editor || !ventas::EdicionGrilla::grillaDeEditor(editor->objectName(), g) || &edicion.grilla(g) != &grid)
        return;
    ventas::EdicionVenta(*venta).mueveCelda(g, editor->text(), KeyCode, Shift);
    MuestraEditor(g);
}

void FrmMvVentas::CajaEncabezado_GotFocus(int Index)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    QLineEdit* caja = txtfields[std::size_t(Index)];
    const auto& cfg = Session::actual().configuracion();
    caja->setProperty("CausesValidation", true);
    if (Vendrix1) {
        Vendrix1->control().consultaenabled = !caja->property("Tag").toString().isEmpty();
        Vendrix1->Refrescar();
    }
    mEditorActivo = caja;
    ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("txtfields"), Index);
    pintaColores(caja, colorVb(cfg.gColorFondo), colorVb(cfg.gColorLetra));
    if (cfg.gUsaMultilesMonedas && CmbMoneda) {
        QLineEdit* numero = this->caja(QStringLiteral("AP_NUMERO"));
        CmbMoneda->setEnabled(!numero || numero->text().trimmed().isEmpty());
    }
    caja->setSelection(0, int(caja->text().trimmed().size()));
}
