/*
 * Runs the cost-centre dialog on a DistribucionCC that the caller owns: the controls show its
 * labels and its grid model, and edits go straight into that model. One floating line editor
 * serves the editable cells; its text must pass CampoValida, which reports through lHayError,
 * before cierraEditor writes it into the current cell. Keys arrive as signals of the grid model or
 * through eventFilter, which also catches F2, F5 and Esc. Accept settles the open editor first,
 * then validates and adjusts the whole distribution, and the outcome is left in gCancelar.
 */
#include "accounting/forms/frm_confirma_ccosto.h"

#include "common/grillas.h"
#include "lookup/lib_clscons3.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/basic/locale_profile.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "session/session_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;
constexpr int TeclaF2 = 113;
constexpr int TeclaF5 = 116;

// Turns a rectangle in twips into pixels at 15 twips per pixel. The division drops any remainder,
// so the title's 7290 by 375 becomes 486 by 25.
QRect twips(int x, int y, int w, int h) { return QRect(x / 15, y / 15, w / 15, h / 15); }

// Adapter between the accounting code and the dialog. The form is a local of Muestra and is gone
// when the call returns, so whatever the operator decided has to be read from d.
class Pantalla : public ast::PantallaCCosto {
public:
    void Muestra(ast::DistribucionCC& d) override
    {
        FrmConfirmaCCosto f(d);
        f.Mostrar();
    }
};

} // namespace

// Builds the controls over the distribution, which is kept by reference and must outlive the form.
// The order matters at the end: the table list is filled before its change signal is connected.
FrmConfirmaCCosto::FrmConfirmaCCosto(ast::DistribucionCC& distribucion, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      d(distribucion)
{
    setObjectName(QStringLiteral("FrmConfirmaCCosto"));
    setWindowTitle(QStringLiteral("Confirmación de Centros de Costo"));
    setFixedSize(7305 / 15, 3765 / 15);

    LblTitulo = new QLabel(this);
    LblTitulo->setGeometry(twips(15, 0, 7290, 375));
    LblTitulo->setAlignment(Qt::AlignCenter);
    LblTitulo->setStyleSheet(QStringLiteral("background:#C0C0C0; color:black; font-weight:bold;"));
    lblCuenta = new QLabel(this);
    lblCuenta->setGeometry(twips(15, 375, 5685, 300));
    lblCuenta->setStyleSheet(QStringLiteral("background:#FFFFC0; font-weight:bold; border:1px solid black;"));
    lblImporte = new QLabel(this);
    lblImporte->setGeometry(twips(5715, 375, 1545, 285));
    lblImporte->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblImporte->setStyleSheet(QStringLiteral("background:#FFFFC0; font-weight:bold; border:1px solid black;"));
    cboTablasDist = new QComboBox(this);
    cboTablasDist->setObjectName(QStringLiteral("cboTablasDist"));
    cboTablasDist->setGeometry(twips(15, 705, 7290, 315));

    // Lends the distribution a way to measure text: the width of n letters X in this form's font,
    // times 15 to give twips. It captures this, which is why the destructor takes it back.
    d.anchoCaracteres = [this](int n) {
        return QFontMetrics(font()).horizontalAdvance(QString(n, u'X')) * 15;
    };
    // The view draws the distribution's own model, so there is no second copy of the rows to keep
    // in step. Position and size are set through the model and in twips, unlike the other
    // controls.
    FgCCosto = new platform::FlexGridView(d.FgCCosto, this);
    FgCCosto->setObjectName(QStringLiteral("FgCCosto"));
    d.FgCCosto.setLeft(0);
    d.FgCCosto.setTop(1020);
    d.FgCCosto.setWidth(7380);
    d.FgCCosto.setHeight(2355);

    // A single hidden editor is moved over whichever cell is being edited. Its ControlInfo tells
    // which field it stands for at the moment, and TextPropiedades must refresh it when the column
    // changes.
    txtEdit2 = new QLineEdit(this);
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    txtEdit2->setFrame(false);
    txtEdit2->hide();
    platform::ui::ControlInfo info;
    info.Name = QStringLiteral("txtEdit2");
    platform::ui::setControlInfo(txtEdit2, info);

    CmdAceptar = new QPushButton(QStringLiteral("[F2]  Aceptar"), this);
    CmdAceptar->setGeometry(twips(720, 3450, 1575, 255));
    cmdConsultar = new QPushButton(QStringLiteral("[F5]  Consultar"), this);
    cmdConsultar->setGeometry(twips(2880, 3450, 1575, 255));
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);
    CmdCancelar->setGeometry(twips(5010, 3450, 1575, 255));
    // Without this, Enter inside the dialog could press one of the buttons, while here it has to
    // confirm the cell.
    for (QPushButton* b : {CmdAceptar, cmdConsultar, CmdCancelar})
        b->setAutoDefault(false);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    // The key preview: F2 and F5 reach the form whatever holds the focus.
    for (QWidget* w : {static_cast<QWidget*>(FgCCosto), static_cast<QWidget*>(txtEdit2),
                       static_cast<QWidget*>(cboTablasDist), static_cast<QWidget*>(CmdAceptar),
                       static_cast<QWidget*>(cmdConsultar), static_cast<QWidget*>(CmdCancelar)})
        w->installEventFilter(this);

    platform::FlexGridModel& g = d.FgCCosto;
    connect(&g, &platform::FlexGridModel::KeyPress, this, [this](int& k) { MsflexGridEdt(k); });
    connect(&g, &platform::FlexGridModel::DblClick, this, [this] { MsflexGridEdt(32); });
    connect(&g, &platform::FlexGridModel::KeyDown, this, [this](int& k, int) { MsflexKey(k); });
    // Both signals settle an open editor. LeaveCell relies on the current cell still being the one
    // that is left, because the text is checked and stored by the grid's current row and column.
    connect(&g, &platform::FlexGridModel::GotFocus, this, [this] { dejaEditor(); });
    connect(&g, &platform::FlexGridModel::LeaveCell, this, [this] { dejaEditor(); });
    connect(&g, &platform::FlexGridModel::EnterCell, this, [this] {
        TextPropiedades(d.FgCCosto.Col());
        // Leftover text of an earlier cell is dropped only while the editor is hidden; a visible
        // one may hold typing not yet confirmed.
        if (txtEdit2->isHidden())
            txtEdit2->clear();
    });
    connect(&g, &platform::FlexGridModel::Click, this, [this] { TextPropiedades(d.FgCCosto.Col()); });

    // The table choice, with the stored table the loading read selected.
    cargando_ = true;
    cboTablasDist->addItems(ast::DistribucionCC::TablasDist(Session::actual()));
    // The stored table is matched without regard to case. When it is not in the list, the combo
    // stays on the entry it selected by itself while being filled.
    if (!d.tablaElegida.isEmpty()) {
        for (int i = 0; i < cboTablasDist->count(); ++i)
            if (cboTablasDist->itemText(i).compare(d.tablaElegida, Qt::CaseInsensitive) == 0) {
                cboTablasDist->setCurrentIndex(i);
                break;
            }
    }
    cargando_ = false;
    // Connected after the selection above, so that showing the stored table does not call
    // CargaTablaDist over the rows already loaded.
    connect(cboTablasDist, &QComboBox::currentIndexChanged, this, [this] { cboTablasDist_Click(); });
    refresca();
}

FrmConfirmaCCosto::~FrmConfirmaCCosto()
{
    // The distribution outlives the screen: it must not keep measuring with this form's font.
    d.anchoCaracteres = nullptr;
}

// Copies the label texts from the distribution. Mostrar repeats it because they may have changed
// since the constructor ran.
void FrmConfirmaCCosto::refresca()
{
    LblTitulo->setText(d.LblTitulo);
    lblCuenta->setText(d.lblCuenta);
    lblImporte->setText(d.lblImporte);
}

void FrmConfirmaCCosto::Mostrar()
{
    refresca();
    Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmConfirmaCCosto"));
}

// Does nothing when the editor is hidden, so it can be reached twice for one edit, for instance by
// Enter and then by the grid's GotFocus, without overwriting the cell.
void FrmConfirmaCCosto::cierraEditor()
{
    if (!txtEdit2->isHidden()) {
        d.FgCCosto.setText(txtEdit2->text());
        txtEdit2->hide();
    }
}

bool FrmConfirmaCCosto::dejaEditor()
{
    if (txtEdit2->isHidden())
        return true;
    // The field is set again from the current column because CampoValida picks its rule by
    // DataField.
    TextPropiedades(d.FgCCosto.Col());
    CampoValida();
    if (lHayError) {
        txtEdit2->hide();
        return false;
    }
    cierraEditor();
    return true;
}

// Prepares the editor for a column: a cost centre takes up to 4 characters and carries the tag
// CCOSTO, which CmdConsultar_Click looks for; percentage and amount have no limit of their own and
// an empty tag. Any other column returns early and keeps the settings of the last editable one.
void FrmConfirmaCCosto::TextPropiedades(int Columna)
{
    platform::ui::ControlInfo info = platform::ui::controlInfo(txtEdit2);
    if (Columna == ast::DistribucionCC::ColCCosto) {
        info.DataField = QStringLiteral("CCosto");
        info.MaxLength = 4;
        info.Tag = QStringLiteral("CCOSTO");
    } else if (Columna == ast::DistribucionCC::ColPorcentaje || Columna == ast::DistribucionCC::ColImporte) {
        info.DataField = Columna == ast::DistribucionCC::ColPorcentaje ? QStringLiteral("Porcentaje")
                                                                       : QStringLiteral("Importe");
        info.MaxLength = 0;
        info.Tag.clear();
    } else {
        return;
    }
    platform::ui::setControlInfo(txtEdit2, info);
    txtEdit2->setMaxLength(info.MaxLength > 0 ? info.MaxLength : 32767);
}

// Opens the editor over the current cell. On the line and description columns it only moves one
// column to the right, and on the heading row it does nothing.
void FrmConfirmaCCosto::MsflexGridEdt(int KeyAscii)
{
    platform::FlexGridModel& g = d.FgCCosto;
    if (g.Col() == ast::DistribucionCC::ColLinea || g.Col() == ast::DistribucionCC::ColDescripcion) {
        g.setCol(g.Col() + 1);
        return;
    }
    if (g.Row() < 1)
        return;
    TextPropiedades(g.Col());
    // Codes 0 to 32, such as Enter, space or the 32 sent by a double click, edit the existing text
    // with the cursor at its end. Another key replaces the text: typing 7 over "25" opens the
    // editor with "7".
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        txtEdit2->setText(g.Text());
        txtEdit2->setCursorPosition(txtEdit2->text().size());
    } else {
        txtEdit2->setText(platform::ui::textOfKeyAscii(KeyAscii));
        txtEdit2->setCursorPosition(1);
    }
    // Cell coordinates are relative to the grid, while the editor is a child of the form, so the
    // grid's own position is added after conversion to pixels.
    txtEdit2->setGeometry(FgCCosto->geometry().left() + FgCCosto->toPixels(g.CellLeft()),
                          FgCCosto->geometry().top() + FgCCosto->toPixels(g.CellTop()),
                          FgCCosto->toPixels(g.CellWidth()), FgCCosto->toPixels(g.CellHeight()));
    txtEdit2->show();
    txtEdit2->raise();
    if (g.Height() < g.CellTop() + g.CellHeight())
        g.setTopRow(g.TopRow() + 1);
    txtEdit2->setFocus();
}

// Checks the editor's text against the distribution's rule for the current field and row. A
// refusal sets lHayError, shows the reason and leaves the text as typed; after a pass, whatever
// texto then holds goes back into the editor. Callers must read lHayError before they store
// anything.
void FrmConfirmaCCosto::CampoValida()
{
    lHayError = false;
    QString texto = txtEdit2->text();
    const auto r = d.CampoValida(platform::ui::controlInfo(txtEdit2).DataField, texto, d.FgCCosto.Row());
    if (r.rechazado()) {
        lHayError = true;
        Session::actual().msgBox(r.mensaje(), mb::OkOnly | mb::Critical, QStringLiteral("Aviso al operador..."));
        return;
    }
    txtEdit2->setText(texto);
}

void FrmConfirmaCCosto::txtEdit2_KeyDown(int KeyCode)
{
    if (KeyCode != vbkey::Return && KeyCode != vbkey::Up && KeyCode != vbkey::Down && KeyCode != vbkey::Tab)
        return;
    TextPropiedades(d.FgCCosto.Col());
    CampoValida();
    // A refused value keeps the editor open on the same cell, so the operator can correct it.
    if (lHayError)
        return;
    EditKeyCode(KeyCode);
}

// Moves on after a validated value. Enter goes from cost centre to percentage and, from the
// amount, to the cost centre of the next row; Up and Down change rows.
void FrmConfirmaCCosto::EditKeyCode(int KeyCode)
{
    platform::FlexGridModel& g = d.FgCCosto;
    const auto aLaGrilla = [this] {
        cierraEditor();
        FgCCosto->setFocus();
        QApplication::processEvents();
    };
    if (KeyCode == vbkey::Return) {
        // The value must be stored before the current cell moves, since cierraEditor writes to
        // wherever the grid stands.
        aLaGrilla();
        if (g.Col() == ast::DistribucionCC::ColImporte) {
            // Enter on the last amount adds a row first. With Rows() at 3 and the cursor on row 2,
            // a row is added and the cursor goes to row 3.
            if (g.Row() == g.Rows() - 1)
                d.AgregaFila();
            g.setCurrentCell(g.Row() + 1, ast::DistribucionCC::ColCCosto);
        } else if (g.Col() == ast::DistribucionCC::ColCCosto) {
            g.setCol(ast::DistribucionCC::ColPorcentaje);
        } else {
            g.setCol(g.Col() + 1);
        }
    } else if (KeyCode == vbkey::Up) {
        aLaGrilla();
        if (g.Row() > g.FixedRows())
            g.setRow(g.Row() - 1);
    } else if (KeyCode == vbkey::Down) {
        aLaGrilla();
        if (g.Row() < g.Rows() - 1)
            g.setCurrentCell(g.Row() + 1, 0);
    }
    // When the cell reached ends below the grid's height, the view scrolls by one row.
    if (g.Height() < g.CellTop() + g.CellHeight())
        g.setTopRow(g.TopRow() + 1);
}

void FrmConfirmaCCosto::txtEdit2_KeyPress(int& KeyAscii)
{
    TextPropiedades(d.FgCCosto.Col());
    // Comma and point both become the locale's decimal separator, and a second one is swallowed.
    // Where the separator is a comma, "12" and a point give "12,", and another point gives
    // nothing.
    if (d.FgCCosto.Col() > 0 && (KeyAscii == ',' || KeyAscii == '.')) {
        const QChar sep = platform::LocaleProfile::current().decimalSeparator;
        KeyAscii = txtEdit2->text().trimmed().contains(sep) ? 0 : sep.unicode();
        return;
    }
    if (KeyAscii == vbkey::Return)
        KeyAscii = 0;
}

// Grid keys outside the editor: Delete, End to leave for the next control, and Insert to add a
// row.
void FrmConfirmaCCosto::MsflexKey(int KeyCode)
{
    platform::FlexGridModel& g = d.FgCCosto;
    if (KeyCode == vbkey::Delete) {
        if (g.Rows() < 2)
            return;
        // Only rows after the first are removed. The first goes through LimpiaFilaGrilla, so this
        // key never takes the grid below its heading and one row.
        if (g.Row() > 1)
            g.RemoveItem(g.Row());
        else
            ModGlobal::LimpiaFilaGrilla(g, 1, 0);
    } else if (KeyCode == vbkey::End) {
        focusNextChild();
    } else if (KeyCode == vbkey::Insert) {
        d.AgregaFila();
    }
}

void FrmConfirmaCCosto::cboTablasDist_Click()
{
    if (cargando_)
        return;
    d.CargaTablaDist(cboTablasDist->currentText());
}

// Looks up a cost centre and enters it as if typed and confirmed with Enter, so it passes the same
// validation. It does nothing unless the editor's tag is CCOSTO, and an empty choice changes
// nothing.
void FrmConfirmaCCosto::CmdConsultar_Click()
{
    if (platform::ui::controlInfo(txtEdit2).Tag != QLatin1String("CCOSTO"))
        return;
    Lib_ClsCons3& c = ModGlobal::gConsulta(Session::actual());
    c.CampoDevuelto = QStringLiteral("Codigo");
    QString clave, campo, where, opcional, defecto;
    bool arbol = true;
    c.ConsultaSearch(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), {}, clave, campo,
                     where, opcional, arbol, defecto);
    const QString valor = c.ValorDevuelto.toText().trimmed();
    if (valor.isEmpty())
        return;
    txtEdit2->setText(valor);
    // The editor has to be visible, because cierraEditor stores its text only then.
    txtEdit2->show();
    txtEdit2->setFocus();
    txtEdit2_KeyDown(vbkey::Return);
}

void FrmConfirmaCCosto::CmdAceptar_Click()
{
    // A value still in the editor counts as typed: checked and recomputed
    // before the distribution is, never taken or dropped unseen.
    if (!dejaEditor())
        return;
    QString mensaje;
    // A result of zero or more means a failed check, with the text in mensaje; a negative one lets
    // Accept go on.
    if (d.ValidaCCostos(mensaje) >= 0) {
        Session::actual().msgBox(mensaje, mb::OkOnly | mb::Critical, QStringLiteral("Aviso al operador..."));
        return;
    }
    // The remainder is adjusted before Validato, so the limits are tested on the final figures.
    // Validato's p and i then feed the message.
    d.AjustaResto();
    platform::Currency p;
    platform::Currency i;
    if (!d.Validato(p, i)) {
        Session::actual().msgBox(d.MensajeFueraDeLimites(p, i), mb::OkOnly | mb::Critical,
                                 QStringLiteral("ATENCIÓN"));
        return;
    }
    // Reached only when every check has passed; an earlier return leaves the screen open and the
    // flag as it was.
    d.gCancelar = false;
    hide();
    done(QDialog::Accepted);
}

// Cells already edited stay changed in the distribution, so the caller has to test gCancelar
// before using its rows.
void FrmConfirmaCCosto::CmdCancelar_Click()
{
    d.gCancelar = true;
    hide();
    done(QDialog::Rejected);
}

// QDialog calls this for Esc; going through the button's handler makes sure the flag is set.
void FrmConfirmaCCosto::reject() { CmdCancelar_Click(); }

// Closing the window by its frame is Cancel: the line must not be saved
// without the rows the operator was asked about.
void FrmConfirmaCCosto::closeEvent(QCloseEvent* event)
{
    // Set here as well because the base handler calls reject() only while the dialog is visible.
    d.gCancelar = true;
    QDialog::closeEvent(event);
}

bool FrmConfirmaCCosto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // F2, F5 and Esc are the form's buttons from any control; the grid's editor box takes
        // Enter and the arrows, and filters what is typed.
        platform::ui::BoxKeyHandlers teclas{[this](int& c, int) {
                                                if (c == TeclaF2)
                                                    CmdAceptar_Click();
                                                else if (c == TeclaF5)
                                                    CmdConsultar_Click();
                                                else if (c == vbkey::Escape)
                                                    CmdCancelar_Click();
                                                else
                                                    return;
                                                // A zero code marks the key as used. Other keys
                                                // leave through the return above with their code
                                                // intact.
                                                c = 0;
                                            },
                                            {},
                                            {}};
        if (watched == txtEdit2) {
            teclas.keyDown = [this](int& c, int) {
                if (c == vbkey::Return || c == vbkey::Up || c == vbkey::Down)
                    txtEdit2_KeyDown(c);
            };
            teclas.keyPress = [this](int& KeyAscii) { txtEdit2_KeyPress(KeyAscii); };
        }
        // Returning true stops the event here, so the control does not act on the same key again.
        if (platform::ui::routeBoxKey(*static_cast<QKeyEvent*>(event), txtEdit2, teclas))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Registers a factory only; no widget is created until Muestra is called on the object it returns.
void InstalaConfirmacionCCosto(Session& s)
{
    s.objeto<ast::ConfirmacionCCosto>().crea = [] { return std::make_unique<Pantalla>(); };
}
