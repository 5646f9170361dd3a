// The small controls around the header and the detail: the delivery-run box,
// the customer summary, the barcode switch that brings the quick-entry frame
// back, and the replenishment panel with its grid.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/corvprint2/controles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/keys.h"
#include "sales/venta/edicion_venta.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

namespace {

namespace vbkey = platform::ui::vbkey;

// The delivery-run box's keys and focus, and the customer summary's typing,
// handed to the window's handlers.
class FiltroReposicion : public QObject {
public:
    // The window is passed as the QObject parent, so Qt deletes the filter together with the
    // window and nobody else has to free it.
    explicit FiltroReposicion(FrmMvVentas& f) : QObject(&f), f_(f) {}

protected:
    // Returning true swallows the event and returning false lets the widget handle it as usual.
    // Each watched widget is recognised by comparing its pointer with the window's member.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == f_.txtReparto) {
            switch (evento->type()) {
            case QEvent::KeyPress: {
                int codigo = 0;
                switch (static_cast<QKeyEvent*>(evento)->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter: codigo = vbkey::Return; break;
                case Qt::Key_Escape: codigo = vbkey::Escape; break;
                case Qt::Key_Up: codigo = vbkey::Up; break;
                case Qt::Key_Down: codigo = vbkey::Down; break;
                // Any other key goes to the box untouched, so digits, letters and editing keys
                // work normally.
                default: return false;
                }
                f_.txtReparto_KeyDown(codigo, 0);
                return true;   // Enter never reaches the text
            }
            // Focus changes are only observed: the break leads to the false below, so the box
            // still does its own focus handling.
            case QEvent::FocusIn: f_.txtReparto_GotFocus(); break;
            case QEvent::FocusOut: f_.txtReparto_LostFocus(); break;
            default: break;
            }
            return false;
        }
        if (objeto == f_.TxtCliente && evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            // Navigation keys still move the caret through the summary; nothing
            // that would change its text gets through.
            switch (k->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: return false;
            default: break;
            }
            // A key without text gives 0 and one with text gives its first character, so "A"
            // arrives as 65. TxtCliente_KeyPress sets the value to 0 by reference, and that 0 is
            // what makes the filter swallow the key.
            int ascii = k->text().isEmpty() ? 0 : k->text().at(0).unicode();
            f_.TxtCliente_KeyPress(ascii);
            return ascii == 0;
        }
        return false;
    }

private:
    FrmMvVentas& f_;
};

// Changes the background, and the text colour only when one is given; a null texto keeps the
// current colour.
void pinta(QWidget* w, const QColor& fondo, const QColor* texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fondo);
    if (texto)
        p.setColor(QPalette::Text, *texto);
    w->setPalette(p);
}

} // namespace

// Builds the widgets and wires them; MuestraReposicion later fills and shows them from the sale's
// screen state. The header frame, detail frame and message label are looked up here, so they must
// be created earlier for the controls to land in their rows. A missing frame makes the central
// widget the parent.
void FrmMvVentas::CreaControlesReposicion()
{
    QWidget* centro = centralWidget();
    auto* filtro = new FiltroReposicion(*this);

    txtReparto = new QLineEdit(FrmEnc ? FrmEnc : centro);
    txtReparto->setObjectName(QStringLiteral("txtReparto"));
    txtReparto->setProperty("DataField", cpte.txtReparto.DataField);
    txtReparto->setProperty("Tag", cpte.txtReparto.Tag);
    txtReparto->setVisible(false);
    txtReparto->installEventFilter(filtro);

    TxtCliente = new QPlainTextEdit(FrmEnc ? FrmEnc : centro);
    TxtCliente->setObjectName(QStringLiteral("TxtCliente"));
    TxtCliente->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtCliente->setPlainText(cpte.pantalla.TxtCliente);
    TxtCliente->installEventFilter(filtro);
    // Pasting and dropping would bypass the typing filter.
    TxtCliente->setContextMenuPolicy(Qt::NoContextMenu);
    TxtCliente->setAcceptDrops(false);

    // The delivery run and the customer summary share the header's first row
    // with the type and currency lists.
    auto* enc = FrmEnc ? qobject_cast<QVBoxLayout*>(FrmEnc->layout()) : nullptr;
    // The count is checked first because itemAt(0) gives null on an empty layout. If the first
    // item is not a horizontal row, primera stays null and the three widgets are not placed in any
    // layout.
    auto* primera = enc && enc->count() > 0 ? qobject_cast<QHBoxLayout*>(enc->itemAt(0)->layout()) : nullptr;
    lblReparto = new QLabel(QStringLiteral("Reparto"), FrmEnc ? FrmEnc : centro);
    lblReparto->setObjectName(QStringLiteral("lblReparto"));
    lblReparto->setBuddy(txtReparto);
    lblReparto->setVisible(false);
    // Room for two lines of text plus 10 pixels; longer summaries are read with the scroll bar.
    TxtCliente->setMaximumHeight(TxtCliente->fontMetrics().lineSpacing() * 2 + 10);
    if (primera) {
        primera->addWidget(lblReparto);
        primera->addWidget(txtReparto);
        // The stretch of 3, against 0 for the label and the box, gives the summary the row's spare
        // width.
        primera->addWidget(TxtCliente, 3);
    }

    // Ticked when the window opens: the scanner mode.
    if (!ChkCodigoBarra) {
        ChkCodigoBarra = new QCheckBox(QStringLiteral("Cod.Barra"), FrmDetalle ? FrmDetalle : centro);
        ChkCodigoBarra->setObjectName(QStringLiteral("ChkCodigoBarra"));
        ChkCodigoBarra->setChecked(true);
    }
    if (auto* opciones = FrmDetalle ? FrmDetalle->findChild<QHBoxLayout*>(QStringLiteral("FilaOpcionesDetalle")) : nullptr)
        opciones->insertWidget(3, ChkCodigoBarra);
    // The starting state is handed over by hand, because the tick above was set before the toggled
    // signal was connected.
    ventas::EdicionVenta(*venta).marcaCodigoBarra(ChkCodigoBarra->isChecked());
    // toggled reports every change of state, also one made by code, while clicked below answers
    // only to a click. That keeps the quick-entry frame from reappearing when the box is changed
    // by code.
    connect(ChkCodigoBarra, &QCheckBox::toggled, this, [this](bool marcado) { ventas::EdicionVenta(*venta).marcaCodigoBarra(marcado); });
    connect(ChkCodigoBarra, &QCheckBox::clicked, this, [this] { ChkCodigoBarra_Click(); });

    cmdAbrirInfoRep = new QPushButton(QStringLiteral("Reposición"), centro);
    cmdAbrirInfoRep->setObjectName(QStringLiteral("cmdAbrirInfoRep"));
    cmdAbrirInfoRep->setVisible(false);
    if (auto* mensajes = LblMsj ? qobject_cast<QBoxLayout*>(centro->layout()) : nullptr) {
        // Beside the messages: the button that brings the panel back.
        for (int i = 0; i < mensajes->count(); ++i)
            if (auto* fila = qobject_cast<QHBoxLayout*>(mensajes->itemAt(i)->layout());
                fila && fila->indexOf(LblMsj) >= 0)
                fila->addWidget(cmdAbrirInfoRep);
    }
    frmInfoRep = new QGroupBox(QStringLiteral("  Información de Reposición"), centro);
    frmInfoRep->setObjectName(QStringLiteral("frmInfoRep"));
    // Raised over the detail where the cashier opens it, as a panel.
    frmInfoRep->setProperty("pdvFlotaSobreHermanos", true);
    // Without its own background the panel would let the detail underneath show through.
    frmInfoRep->setAutoFillBackground(true);
    auto* capa = new QVBoxLayout(frmInfoRep);
    MSFlexGrid5.setFixedCols(0);
    vistaGrilla5 = new platform::FlexGridView(MSFlexGrid5, frmInfoRep);
    vistaGrilla5->setObjectName(QStringLiteral("MSFlexGrid5"));
    capa->addWidget(vistaGrilla5);
    cmdCerrarInfo = new QPushButton(QStringLiteral("Cerrar"), frmInfoRep);
    cmdCerrarInfo->setObjectName(QStringLiteral("cmdCerrarInfo"));
    capa->addWidget(cmdCerrarInfo);
    frmInfoRep->setVisible(false);
    connect(cmdAbrirInfoRep, &QPushButton::clicked, this, [this] { cmdAbrirInfoRep_Click(); });
    connect(cmdCerrarInfo, &QPushButton::clicked, this, [this] { cmdCerrarInfo_Click(); });
}

// Copies the sale's state into the widgets. Each pointer is tested, so a call made before the
// controls exist does nothing to them.
void FrmMvVentas::MuestraReposicion()
{
    const auto& p = cpte.pantalla;
    if (txtReparto) {
        // Text is set only when it differs, because setText would move the caret and drop the
        // selection on every repaint.
        if (txtReparto->text() != cpte.txtReparto.Text)
            txtReparto->setText(cpte.txtReparto.Text);
        txtReparto->setVisible(cpte.txtReparto.Visible);
        txtReparto->setEnabled(cpte.txtReparto.Enabled);
    }
    if (lblReparto)
        lblReparto->setVisible(p.lblRepartoVisible);
    if (TxtCliente && TxtCliente->toPlainText() != p.TxtCliente)
        TxtCliente->setPlainText(p.TxtCliente);
    if (cmdAbrirInfoRep)
        cmdAbrirInfoRep->setVisible(p.cmdAbrirInfoRepVisible);
    if (frmInfoRep)
        frmInfoRep->setVisible(p.frmInfoRepVisible);
    if (ChkCodigoBarra) {
        // Signals are blocked so that showing the sale's value does not send it back to the sale
        // through toggled.
        const QSignalBlocker bloqueo(ChkCodigoBarra);
        ChkCodigoBarra->setChecked(p.ChkCodigoBarra != 0);
    }
}

void FrmMvVentas::txtReparto_GotFocus()
{
    ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("txtReparto"));
    pinta(txtReparto, QColor(0x00, 0xFF, 0xFF), nullptr);
    // Selects the whole text so that typing replaces it.
    txtReparto->setSelection(0, int(txtReparto->text().size()));
}

// The text is offered to the sale only on a navigation key, and a refusal from ponReparto keeps
// the focus in the box. Once accepted, Enter (13) and Down (40) go to the next control and Up (38)
// to the previous one; other codes move nothing.
void FrmMvVentas::txtReparto_KeyDown(int& KeyCode, int /*Shift*/)
{
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    if (!ventas::EdicionVenta(*venta).ponReparto(txtReparto->text()))
        return;
    if (KeyCode == 13 || KeyCode == 40)
        focusNextPrevChild(true);
    else if (KeyCode == 38)
        focusNextPrevChild(false);
}

void FrmMvVentas::txtReparto_LostFocus()
{
    pinta(txtReparto, Qt::white, nullptr);
}

void FrmMvVentas::TxtCliente_KeyPress(int& KeyAscii)
{
    KeyAscii = 0;
}

// Leaves the grid with just its heading row, dropping earlier data rows. The column count comes
// from the table, so a new column needs only a new entry there.
void FrmMvVentas::InicializaGrillaReposicion()
{
    struct Columna {
        const char* titulo;
        int ancho;
    };
    static const Columna columnas[] = {
        {"Artículo", 1250}, {"Descripción", 2000}, {"Vendido", 1000}, {"Mínimo", 1000},
        {"Stock", 1000},    {"Pendiente", 1000},   {"A Reponer", 1000},
    };
    MSFlexGrid5.setRows(1);
    MSFlexGrid5.setCols(int(std::size(columnas)));
    MSFlexGrid5.setFixedRows(1);
    MSFlexGrid5.setFixedCols(0);
    for (int c = 0; c < int(std::size(columnas)); ++c) {
        MSFlexGrid5.setTextMatrix(0, c, QString::fromUtf8(columnas[c].titulo));
        MSFlexGrid5.setColWidth(c, columnas[c].ancho);
    }
}

// Ticking and unticking both show the frame; nothing here hides it.
void FrmMvVentas::ChkCodigoBarra_Click()
{
    if (FrmCB)
        FrmCB->setVisible(true);
}

void FrmMvVentas::cmdAbrirInfoRep_Click()
{
    // The panel's place in twips, over the detail; the sale's notification shows it.
    const int dpi = logicalDpiX();
    // An inch has 1440 twips, so 96 dpi gives 15 twips per pixel, which is also the fallback when
    // no resolution is known.
    const double twips = dpi > 0 ? 1440.0 / dpi : 15.0;
    const auto px = [twips](int t) { return int(std::lround(t / twips)); };
    // At 96 dpi this is left 46, top 80, width 572 and height 107 pixels.
    frmInfoRep->setGeometry(px(690), px(1200), px(8580), px(1605));
    ventas::EdicionVenta(*venta).muestraPanelReposicion(true);
    frmInfoRep->raise();
}

// Only the sale's state changes here; MuestraReposicion hides the panel from it.
void FrmMvVentas::cmdCerrarInfo_Click()
{
    ventas::EdicionVenta(*venta).muestraPanelReposicion(false);
}
