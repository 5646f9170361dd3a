/*
 * Builds and drives the card data dialog over a DatosTarjeta that the caller owns. The constructor
 * has the data prepared and copies it to the boxes with aCampos; from then on deCampos brings the
 * texts back before the data object validates or accepts them. Enter in a line edit goes through
 * eventFilter to TxtFields_KeyDown, which treats the card number apart from the other fields.
 * InstalaVentanaDatosTarjeta registers the adapter that opens the dialog.
 */
#include "payment/forms/frm_datos_tarjeta.h"

#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using platform::ui::twips;

namespace {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

class VentanaDatosTarjetaForm : public ModMediosDePago::VentanaDatosTarjeta {
public:
    // The dialog is local to the call; the data it edited remains in d for the caller.
    void Muestra(ModMediosDePago::DatosTarjeta& d) override
    {
        FrmDatosTarjeta f(d);
        f.Mostrar();
    }
};

// Owned by its parent, so the constructor ignores the returned pointer.
QLabel* etiquetaSimple(QWidget* padre, const QString& texto, QRect r)
{
    auto* l = new QLabel(texto, padre);
    l->setGeometry(r);
    return l;
}

} // namespace

FrmDatosTarjeta::FrmDatosTarjeta(ModMediosDePago::DatosTarjeta& datos, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      d(datos)
{
    setObjectName(QStringLiteral("FrmDatosTarjeta"));
    setWindowTitle(QStringLiteral("Datos Tarjeta de Crédito"));
    setFixedSize(5220 / 15, 4155 / 15);

    lblTarjeta = new QLabel(this);
    lblTarjeta->setObjectName(QStringLiteral("lblTarjeta"));
    lblTarjeta->setGeometry(twips(0, 0, 5220, 375));
    lblTarjeta->setAlignment(Qt::AlignCenter);
    QFont fuente(QStringLiteral("Times New Roman"));
    fuente.setPointSizeF(8.25);
    fuente.setBold(true);
    fuente.setItalic(true);
    lblTarjeta->setFont(fuente);
    lblTarjeta->setStyleSheet(QStringLiteral("background:#FFFFC0;"));

    etiquetaSimple(this, QStringLiteral("Tarjeta Nº"), twips(120, 480, 1215, 285));
    TxtSocio = new QLineEdit(this);
    // Object names carry the TxtFields index, not the screen order: the first box is TxtFields1
    // and the second TxtFields0.
    TxtSocio->setObjectName(QStringLiteral("TxtFields1"));
    TxtSocio->setGeometry(twips(1380, 450, 3705, 315));
    TxtSocio->setMaxLength(20);
    etiquetaSimple(this, QStringLiteral("Cupón Nº"), twips(120, 900, 1215, 285));
    TxtCupon = new QLineEdit(this);
    TxtCupon->setObjectName(QStringLiteral("TxtFields0"));
    TxtCupon->setGeometry(twips(1380, 870, 1785, 315));
    TxtCupon->setMaxLength(20);
    etiquetaSimple(this, QStringLiteral("Cuotas"), twips(3240, 900, 735, 285));
    TxtCuotas = new QLineEdit(this);
    TxtCuotas->setObjectName(QStringLiteral("TxtFields4"));
    TxtCuotas->setGeometry(twips(4020, 870, 1065, 315));
    etiquetaSimple(this, QStringLiteral("Autorización"), twips(120, 1320, 1215, 285));
    TxtAutorizacion = new QLineEdit(this);
    TxtAutorizacion->setObjectName(QStringLiteral("TxtFields2"));
    TxtAutorizacion->setGeometry(twips(1380, 1290, 1785, 315));
    TxtAutorizacion->setMaxLength(20);
    etiquetaSimple(this, QStringLiteral("Observaciones"), twips(120, 1740, 1215, 285));
    TxtObservaciones = new QPlainTextEdit(this);
    TxtObservaciones->setObjectName(QStringLiteral("TxtFields3"));
    TxtObservaciones->setGeometry(twips(1380, 1710, 3705, 1455));
    TxtObservaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would type a tab character into the remarks and the focus could not go on
    // to Aceptar.
    TxtObservaciones->setTabChangesFocus(true);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(twips(1380, 3360, 1695, 495));
    // Keeps Enter from pressing the button; in the boxes Enter means validate and move on.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] &Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setGeometry(twips(3390, 3360, 1695, 495));
    CmdCancelar->setAutoDefault(false);

    setTabOrder(TxtSocio, TxtCupon);
    setTabOrder(TxtCupon, TxtCuotas);
    setTabOrder(TxtCuotas, TxtAutorizacion);
    setTabOrder(TxtAutorizacion, TxtObservaciones);
    setTabOrder(TxtObservaciones, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);

    // The remarks box is left out on purpose of its multi-line text: Enter there starts a new
    // line.
    for (QLineEdit* c : {TxtSocio, TxtCupon, TxtCuotas, TxtAutorizacion})
        c->installEventFilter(this);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    // Load: heading and the caller's data.
    lblTarjeta->setText(d.Titulo());
    // Must come before aCampos, which copies the members of d as they stand into the boxes.
    d.AsignarDatos();
    aCampos();
    // Raised only after loading. A loaded number of 25 characters is cut to 20 by the limit set
    // above, while from here on the box takes up to 200, room for the long text a card reader
    // types.
    TxtSocio->setMaxLength(200);
    TxtSocio->setFocus();
}

void FrmDatosTarjeta::Mostrar()
{
    // Needs a current session with its dialog service in place; both are used without a check.
    Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmDatosTarjeta"));
}

// Case does not matter. OBSERVACIONES gives null as well, since its box is not a QLineEdit.
QLineEdit* FrmDatosTarjeta::campo(const QString& campoDatos) const
{
    const QString c = campoDatos.toUpper();
    if (c == QStringLiteral("SOCIO"))
        return TxtSocio;
    if (c == QStringLiteral("CUPONNRO"))
        return TxtCupon;
    if (c == QStringLiteral("CUOTAS"))
        return TxtCuotas;
    if (c == QStringLiteral("AUTORIZACION"))
        return TxtAutorizacion;
    return nullptr;
}

void FrmDatosTarjeta::aCampos()
{
    TxtSocio->setText(d.SOCIO);
    TxtCupon->setText(d.CUPONNRO);
    TxtCuotas->setText(d.CUOTAS);
    TxtAutorizacion->setText(d.AUTORIZACION);
    TxtObservaciones->setPlainText(d.OBSERVACIONES);
}

// Counterpart of aCampos over the same five members; a field added to one must be added to the
// other, or its edits are lost or never shown.
void FrmDatosTarjeta::deCampos()
{
    d.SOCIO = TxtSocio->text();
    d.CUPONNRO = TxtCupon->text();
    d.CUOTAS = TxtCuotas->text();
    d.AUTORIZACION = TxtAutorizacion->text();
    d.OBSERVACIONES = TxtObservaciones->toPlainText();
}

// Validates on Enter and decides where the focus goes. The card number has its own operation,
// SocioEnter, and the other fields share CampoValida, which is not told which field was left. With
// mErrorCampo set the focus stays where it is.
void FrmDatosTarjeta::TxtFields_KeyDown(const QString& campoDatos, int KeyCode)
{
    if (KeyCode != platform::ui::vbkey::Return)
        return;
    deCampos();
    if (campoDatos.compare(QStringLiteral("SOCIO"), Qt::CaseInsensitive) == 0) {
        const bool banda = d.SocioEnter();
        // SocioEnter may rewrite the number and the remarks, so the boxes are reloaded whether or
        // not it read a swipe.
        aCampos();
        if (banda) {
            // After a swipe the focus goes straight to the coupon, without consulting mErrorCampo.
            TxtCupon->setFocus();
            return;
        }
    } else {
        d.CampoValida();
    }
    if (d.mErrorCampo)
        return;
    focusNextChild();
}

// Takes the texts in and lets the data object decide whether a question is needed. Without one the
// dialog closes as accepted.
void FrmDatosTarjeta::CmdAceptar_Click()
{
    deCampos();
    if (d.Aceptar() == ModMediosDePago::DatosTarjeta::Aceptacion::PreguntaObligatorios) {
        const int r = Session::actual().msgBox(ModMediosDePago::DatosTarjeta::PreguntaObligatorios(),
                                               mb::YesNo | mb::Question, QStringLiteral("Confirmación"));
        // Yes means going back to complete the data, so the dialog stays open; another answer
        // closes it as accepted with the data as it is. Pressing Aceptar again repeats the whole
        // check with the new texts.
        if (r == mr::Yes)
            return;
    }
    hide();
    done(QDialog::Accepted);
}

// The box texts are not collected, because Cancelar discards the data anyway. It closes through
// done, since reject is overridden to call this method.
void FrmDatosTarjeta::CmdCancelar_Click()
{
    d.Cancelar();
    hide();
    done(QDialog::Rejected);
}

// Esc and the close box are Cancelar.
void FrmDatosTarjeta::reject() { CmdCancelar_Click(); }

// Translates the watched box into its data field name, the form TxtFields_KeyDown expects.
bool FrmDatosTarjeta::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Qt reports the main Enter key and the keypad's as different keys; both count as Return
        // here.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QString campoDatos;
            if (watched == TxtSocio)
                campoDatos = QStringLiteral("SOCIO");
            else if (watched == TxtCupon)
                campoDatos = QStringLiteral("CUPONNRO");
            else if (watched == TxtCuotas)
                campoDatos = QStringLiteral("CUOTAS");
            else if (watched == TxtAutorizacion)
                campoDatos = QStringLiteral("AUTORIZACION");
            if (!campoDatos.isEmpty()) {
                TxtFields_KeyDown(campoDatos, platform::ui::vbkey::Return);
                // Consumes the key, so that the line edit and QDialog do not handle the same Enter
                // again.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InstalaVentanaDatosTarjeta(Session& s)
{
    // The adapter holds no state, so the factory can hand out a new one at each call.
    ModMediosDePago::InstalaVentanaDatosTarjeta(s, [] { return std::make_unique<VentanaDatosTarjetaForm>(); });
}
