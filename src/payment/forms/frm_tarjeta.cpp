/*
 * Shows the dialog where the cashier confirms a card code or picks a card from a list, and
 * registers it with the session. The decisions belong to the EleccionTarjeta object e: each
 * handler hands it the typed code or chosen row, and refresca copies back what it leaves.
 * validado_ holds the last code that passed, so accepting checks again only a code that has
 * changed. The payment tab's correction button, at the end, works on the grid's current row
 * instead.
 */
#include "payment/forms/frm_tarjeta.h"

#include "payment/forms/frm_cuotas.h"
#include "payment/forms/frm_datos_tarjeta.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using platform::ui::twips;

namespace {

// Builds a new dialog for each request, so no typed text or validado_ survives from one to the
// next. The dialog lives on the stack: Mostrar must not return before it is closed.
class VentanaTarjetaForm : public Rt_Tarjetas::VentanaTarjeta {
public:
    void Muestra(Rt_Tarjetas::EleccionTarjeta& e) override
    {
        frmTarjeta f(e);
        f.Mostrar();
    }
};

} // namespace

frmTarjeta::frmTarjeta(Rt_Tarjetas::EleccionTarjeta& eleccion, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      e(eleccion)
{
    setObjectName(QStringLiteral("frmTarjeta"));
    setWindowTitle(QStringLiteral("Tarjeta de Credito"));
    // The measures are in twips, 15 to a pixel: 6420 by 5160 becomes 428 by 344 pixels.
    setFixedSize(6420 / 15, 5160 / 15);

    lblInfo = new QLabel(QStringLiteral("POR FAVOR, CONFIRME EL CODIGO DE LA TARJETA"), this);
    lblInfo->setGeometry(twips(0, 0, 6420, 405));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setStyleSheet(QStringLiteral("background:red; color:white; font-weight:bold;"));
    Label6_0 = new QLabel(QStringLiteral("CODIGO"), this);
    Label6_0->setGeometry(twips(60, 480, 1335, 300));
    Label6_0->setStyleSheet(QStringLiteral("background:green; color:white; font-weight:bold;"));
    Label6_1 = new QLabel(QStringLiteral("DETALLE"), this);
    Label6_1->setGeometry(twips(1440, 480, 4905, 300));
    Label6_1->setStyleSheet(QStringLiteral("background:green; color:white; font-weight:bold;"));
    TxtAux1 = new QLineEdit(this);
    TxtAux1->setObjectName(QStringLiteral("TxtAux1"));
    TxtAux1->setGeometry(twips(60, 810, 1335, 390));
    TxtAux1->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    LblDescAux = new QLabel(QStringLiteral("..."), this);
    LblDescAux->setObjectName(QStringLiteral("LblDescAux"));
    LblDescAux->setGeometry(twips(1440, 810, 4905, 390));
    LblDescAux->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    LblDescAux->setStyleSheet(QStringLiteral("background:white; border:1px solid black;"));
    LstTarjetas = new QListWidget(this);
    LstTarjetas->setObjectName(QStringLiteral("LstTarjetas"));
    LstTarjetas->setGeometry(twips(60, 1290, 6285, 2880));
    LstTarjetas->setFont(QFont(QStringLiteral("MS Sans Serif"), 12, QFont::Bold));
    LstTarjetas->setToolTip(QStringLiteral("Doble clic para seleccionar una tarjeta"));
    LstTarjetas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblmsg = new QLabel(QStringLiteral("Haga doble clic sobre la cuenta para seleccionar"), this);
    lblmsg->setGeometry(twips(60, 4230, 6285, 255));
    cmdAceptar = new QPushButton(QStringLiteral("F2 / Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setGeometry(twips(1800, 4560, 2055, 495));
    // An auto-default button would be clicked by Enter in the code box, accepting the dialog in
    // the same keystroke that validates the code.
    cmdAceptar->setAutoDefault(false);
    cmdCancelar = new QPushButton(QStringLiteral("ESC / Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(twips(4020, 4560, 2055, 495));
    cmdCancelar->setAutoDefault(false);

    // Filled before its signals are connected, so loading the list cannot choose a card.
    LstTarjetas->addItems(e.LstTarjetas);
    connect(TxtAux1, &QLineEdit::returnPressed, this, [this] {
        int k = platform::ui::vbkey::Return;
        TxtAux1_KeyPress(k);
    });
    connect(LstTarjetas, &QListWidget::currentRowChanged, this, [this](int fila) { LstTarjetas_Click(fila); });
    // The row signal covers clicks and arrow keys but is silent when the row is already current;
    // the double click chooses that row again.
    connect(LstTarjetas, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { LstTarjetas_Click(LstTarjetas->row(item)); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    refresca();
    // A code that arrives with the focus meant for the accept button counts as already validated.
    // Otherwise nothing does, and accepting checks any code that is not blank.
    validado_ = e.focoEnAceptar ? e.TxtAux1 : QString();
    if (e.TxtAux1.trimmed().isEmpty())
        TxtAux1->setFocus();
    else
        cmdAceptar->setFocus();
}

void frmTarjeta::Mostrar() { Session::actual().services.dialogs->showModal(*this, QStringLiteral("frmTarjeta")); }

// Overwrites the box with the code in e, so a handler that needs the typed text must copy it to e
// first.
void frmTarjeta::refresca()
{
    TxtAux1->setText(e.TxtAux1);
    LblDescAux->setText(e.LblDescAux);
}

// Only Enter acts, and a blank box is ignored. When validation fails, validado_ keeps its earlier
// value, so the rejected code is checked again on accepting.
void frmTarjeta::TxtAux1_KeyPress(int& KeyAscii)
{
    if (KeyAscii != platform::ui::vbkey::Return)
        return;
    e.TxtAux1 = TxtAux1->text();
    if (e.TxtAux1.trimmed().isEmpty())
        return;
    // Stored after the call, so that if validation rewrites the code, the rewritten form is the
    // one remembered and shown.
    if (e.ValidaCodigo())
        validado_ = e.TxtAux1;
    refresca();
    if (e.focoEnAceptar)
        cmdAceptar->setFocus();
}

// The row is -1 when the list loses its current item, and it is passed on as it is. validado_ is
// left alone: if "5" was validated and the chosen row puts "7" in e, accepting finds them
// different and validates "7".
void frmTarjeta::LstTarjetas_Click(int indice)
{
    e.EligeItem(indice);
    refresca();
}

void frmTarjeta::cmdAceptar_Click()
{
    // A code typed without Enter is checked as leaving the box would.
    e.TxtAux1 = TxtAux1->text();
    if (!e.TxtAux1.trimmed().isEmpty() && e.TxtAux1 != validado_) {
        if (!e.ValidaCodigo()) {
            // The dialog stays open on a rejected code and shows what the validation left in e.
            refresca();
            return;
        }
        validado_ = e.TxtAux1;
    }
    // Reached with a validated code or a blank one; a blank code skips the check and goes to
    // e.Aceptar as it is.
    e.Aceptar();
    hide();
    done(QDialog::Accepted);
}

void frmTarjeta::cmdCancelar_Click()
{
    // e is told before the dialog ends, so whoever waits on the dialog finds the cancellation
    // already recorded.
    e.Cancelar();
    hide();
    done(QDialog::Rejected);
}

// The close box is Cancel.
void frmTarjeta::reject() { cmdCancelar_Click(); }

// The window handles no keys of its own: Esc does not close it.
void frmTarjeta::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Escape into reject(), which here runs the cancel; accepting the event
    // stops it from getting there.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void InstalaVentanasTarjetas(Session& s)
{
    // Registers a factory, not a window: each call gives the caller a new object that it owns.
    Rt_Tarjetas::InstalaVentanaTarjeta(s, [] { return std::make_unique<VentanaTarjetaForm>(); });
    InstalaVentanaDatosTarjeta(s);
    InstalaVentanaCuotas(s);
}

// ---- the payment tab's "&Corrige" button

void ventanas::FrmMvVentasTotales::CmdCorrigeTJ_Click()
{
    platform::FlexGridModel& g = MSFlexGrid2;
    // The description goes in as a local copy that the call may change, and is put back in the
    // label state before the screen is refreshed.
    QString descripcion = estado.etiqueta(QStringLiteral("LblDescAux")).Caption;
    Rt_Tarjetas::CmdCorrigeTJ_Click(sesion, g, g.Row(), estado.TxtAux1.Text, descripcion);
    estado.etiqueta(QStringLiteral("LblDescAux")).Caption = descripcion;
    Refrescar();
}
