/*
 * Builds and drives the instalment dialog over an EdicionCuotas that the caller owns. The edition
 * holds the state and the rules; the boxes are a view of it. Enter and Aceptar therefore run in a
 * fixed order: deCampos carries the typed texts in, the edition validates or accepts, and refresca
 * paints whatever it left. Keys and buttons end in the same public event methods, and
 * InstalaVentanaCuotas registers the adapter that opens the dialog.
 */
#include "payment/forms/frm_cuotas.h"

#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::ui::twips;

namespace {

// F2 as a VB key code, the scale vbKeyCode returns; Qt::Key_F2 has another value and would not
// match.
constexpr int TeclaF2 = 113;
// The position is the TxtFields index. campo goes from name to box and eventFilter from box to
// name through this one table, so its order must follow the indexes given in the constructor:
// "AUTORIZACION" at 6 is TxtFields[6].
const char* const CamposDatos[8] = {"CUOTAS", "IMPORTE", "RECARGO", "TOTAL", "SOCIO", "CUPONNRO", "AUTORIZACION",
                                    "PERCEPCIONES"};

class VentanaCuotasForm : public ModMediosDePago::VentanaCuotas {
public:
    // The dialog lives for this one call; what the user decided stays in e, which outlives it.
    void Muestra(ModMediosDePago::EdicionCuotas& e) override
    {
        FrmCuotas f(e);
        f.Mostrar();
    }
};

// The parent owns the label, so callers may drop the returned pointer.
QLabel* etiquetaDerecha(QWidget* padre, const QString& texto, QRect r, bool verde)
{
    auto* l = new QLabel(texto, padre);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (verde)
        l->setStyleSheet(QStringLiteral("background:#C0FFC0;"));
    return l;
}

} // namespace

FrmCuotas::FrmCuotas(ModMediosDePago::EdicionCuotas& edicion, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      e(edicion)
{
    setObjectName(QStringLiteral("FrmCuotas"));
    setWindowTitle(QStringLiteral("Cobranzas con Tarjetas de Crédito. "));
    setFixedSize(9600 / 15, 5400 / 15);

    LBLTARJETA = new QLabel(this);
    LBLTARJETA->setObjectName(QStringLiteral("LBLTARJETA"));
    LBLTARJETA->setGeometry(twips(120, 60, 9360, 375));
    QFont negrita = LBLTARJETA->font();
    negrita.setBold(true);
    LBLTARJETA->setFont(negrita);

    FrmBillete = new QFrame(this);
    FrmBillete->setObjectName(QStringLiteral("FrmBillete"));
    FrmBillete->setGeometry(twips(120, 480, 9360, 1320));
    FrmBillete->setFrameShape(QFrame::Box);
    // Disabling the frame also disables the boxes inside it: the slots can be read but take
    // neither focus nor typing.
    FrmBillete->setEnabled(false);
    etiquetaDerecha(FrmBillete, QStringLiteral("CUOTAS"), twips(0, 120, 1080, 315), false);
    etiquetaDerecha(FrmBillete, QStringLiteral("RECARGO"), twips(0, 600, 1080, 315), false);
    for (int i = 0; i < ModMediosDePago::EdicionCuotas::Slots; ++i) {
        TxtBilletes[i] = new QLineEdit(FrmBillete);
        TxtBilletes[i]->setObjectName(QStringLiteral("TxtBilletes%1").arg(i));
        // Slots start 340 twips apart and are 330 wide, which leaves a gap of 10: slot 1 runs from
        // 1480 to 1810 and slot 2 starts at 1820.
        TxtBilletes[i]->setGeometry(twips(1140 + i * 340, 120, 330, 315));
        TxtCantidad[i] = new QLineEdit(FrmBillete);
        TxtCantidad[i]->setObjectName(QStringLiteral("TxtCantidad%1").arg(i));
        TxtCantidad[i]->setGeometry(twips(1140 + i * 340, 600, 330, 315));
    }

    // Rows in screen order, 360 twips apart; indice is the TxtFields slot. Each index from 0 to 7
    // must appear, because the code below uses the pointers without a null check.
    const struct {
        int indice;
        const char* titulo;
        int y;
        bool verde;
    } filas[] = {{3, "Importe Total Comprobante   ", 1920, false},
                 {7, "Percepciones", 2280, false},
                 {0, "INGRESE LA CANTIDAD DE CUOTAS   ", 2640, true},
                 {1, "IMPORTE A PAGAR   ", 3000, true},
                 {2, "IMPORTE RECARGO   ", 3360, true},
                 {4, "Tarjeta Nº", 3720, false},
                 {5, "Cupón Nº", 4080, false},
                 {6, "Autorización", 4440, false}};
    for (const auto& f : filas) {
        etiquetaDerecha(this, QString::fromUtf8(f.titulo), twips(120, f.y, 3600, 315), f.verde);
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("TxtFields%1").arg(f.indice));
        t->setGeometry(twips(3840, f.y, 2400, 315));
        if (f.indice <= 3 || f.indice == 7)
            t->setAlignment(Qt::AlignRight);
        else
            t->setMaxLength(20);
        TxtFields[f.indice] = t;
    }
    // RECARGO, TOTAL and PERCEPCIONES are display only: refresca fills them, and the focus skips
    // them because they are disabled.
    for (const int i : {2, 3, 7})
        TxtFields[i]->setEnabled(false);

    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(twips(6600, 3960, 1335, 495));
    // An auto-default button would take Enter as a press, while here Enter validates a field.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setGeometry(twips(8040, 3960, 1455, 495));
    CmdCancelar->setAutoDefault(false);

    // focusNextChild follows this chain, so it is the path of Enter as well as of Tab.
    setTabOrder(TxtFields[0], TxtFields[1]);
    setTabOrder(TxtFields[1], TxtFields[4]);
    setTabOrder(TxtFields[4], TxtFields[5]);
    setTabOrder(TxtFields[5], TxtFields[6]);
    setTabOrder(TxtFields[6], CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);

    for (QLineEdit* t : TxtFields)
        t->installEventFilter(this);
    // The dialog is filtered too: F2 reaches it when a button has the focus and leaves the key
    // unhandled.
    installEventFilter(this);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    refresca();
    TxtFields[0]->setFocus();
}

void FrmCuotas::Mostrar() { Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmCuotas")); }

QLineEdit* FrmCuotas::campo(const QString& campoDatos) const
{
    for (int i = 0; i < 8; ++i)
        if (campoDatos.compare(QLatin1String(CamposDatos[i]), Qt::CaseInsensitive) == 0)
            return TxtFields[i];
    return nullptr;
}

void FrmCuotas::refresca()
{
    LBLTARJETA->setText(e.LBLTARJETA);
    TxtFields[0]->setText(e.CUOTAS);
    TxtFields[1]->setText(e.IMPORTE);
    TxtFields[2]->setText(e.RECARGO);
    TxtFields[3]->setText(e.TOTAL);
    TxtFields[7]->setText(e.PERCEPCIONES);
    for (int i = 0; i < ModMediosDePago::EdicionCuotas::Slots; ++i) {
        TxtBilletes[i]->setText(e.TxtBilletes[i]);
        TxtCantidad[i]->setText(e.TxtCantidad[i]);
        // White is set explicitly so that a slot chosen earlier loses its yellow. A slotElegido
        // outside the slots highlights none.
        const QString fondo = i == e.slotElegido ? QStringLiteral("background:#FFFF00;")
                                                 : QStringLiteral("background:#FFFFFF;");
        TxtBilletes[i]->setStyleSheet(fondo);
        TxtCantidad[i]->setStyleSheet(fondo);
    }
}

// Must run before the edition validates or accepts, or it would judge the previous texts.
void FrmCuotas::deCampos()
{
    e.CUOTAS = TxtFields[0]->text();
    e.IMPORTE = TxtFields[1]->text();
}

void FrmCuotas::TxtFields_KeyDown(const QString& campoDatos, int KeyCode)
{
    if (KeyCode != platform::ui::vbkey::Return)
        return;
    deCampos();
    e.CampoValida(campoDatos);
    // Comes before the error check, so the boxes show what the edition holds after a rejected
    // value too.
    refresca();
    if (e.mErrorCampo) {
        if (QLineEdit* c = campo(campoDatos))
            c->setFocus();
        return;
    }
    // Moves on from the focused box: a valid CUOTAS leads to IMPORTE, the next enabled box in the
    // tab order.
    focusNextChild();
}

void FrmCuotas::CmdAceptar_Click()
{
    deCampos();
    // The edition has the last word: on false the dialog stays open with the refreshed texts, and
    // the user can correct and try again.
    const bool ok = e.Aceptar();
    refresca();
    if (!ok)
        return;
    hide();
    done(QDialog::Accepted);
}

// Ends with done and not with reject, which is overridden to call this method and would recurse.
void FrmCuotas::CmdCancelar_Click()
{
    e.Cancelar();
    hide();
    done(QDialog::Rejected);
}

// Esc and the close box are Cancelar.
void FrmCuotas::reject() { CmdCancelar_Click(); }

// Returning true consumes the key, so neither the box nor QDialog acts on it again. Enter on
// anything but one of the eight boxes falls through to the default handling.
bool FrmCuotas::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (platform::ui::vbKeyCode(k->key(), k->modifiers()) == TeclaF2) {
            CmdAceptar_Click();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            for (int i = 0; i < 8; ++i)
                if (watched == TxtFields[i]) {
                    TxtFields_KeyDown(QLatin1String(CamposDatos[i]), platform::ui::vbkey::Return);
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InstalaVentanaCuotas(Session& s)
{
    // The qualified name reaches the function of ModMediosDePago, not this one. The factory makes
    // a new adapter at each call.
    ModMediosDePago::InstalaVentanaCuotas(s, [] { return std::make_unique<VentanaCuotasForm>(); });
}
