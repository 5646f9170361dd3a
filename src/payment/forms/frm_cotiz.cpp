/*
 * Shows a modal dialog where the operator enters the quote and quantity of a currency payment and
 * sees the resulting amount. The rules live in a DatosCotizacion that the dialog holds by
 * reference: each action copies the boxes into it with recoge, lets it work, and copies the result
 * back with muestra. An event filter tracks which box is active, so that the on-screen keypad and
 * the physical keys act on the same one. The outcome is pAcepto, which only a successful
 * CmdOK_Click sets to true, and InstalaFrmCotiz registers the dialog as the program's currency
 * window.
 */
#include "payment/forms/frm_cotiz.h"

#include "common/forms/teclado_numerico.h"
#include "platform/corvprint2/controles.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Caja = ModMediosDePago::DatosCotizacion::Caja;
namespace mb = platform::ui::mb;

namespace {

// The lowest byte is red, the reverse of the CSS order: 0xFFFFC0 splits into red C0, green FF and
// blue FF and gives "#c0ffff". Padding to two digits keeps black as "#000000".
QString colorCss(std::int32_t bgr)
{
    const int r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'));
}

void colores(QLineEdit* caja, std::int32_t fondo, std::int32_t letra)
{
    caja->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                            .arg(colorCss(fondo), colorCss(letra)));
}

} // namespace

// The data is kept by reference, so it must outlive the dialog. The window hints ask for a title
// bar without a close button, which leaves the two buttons as the normal ways out.
FrmCotiz::FrmCotiz(ModMediosDePago::DatosCotizacion& d, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), datos(d)
{
    setObjectName(QStringLiteral("FrmCotiz"));
    setWindowTitle(QStringLiteral("Ingrese Moneda y Cotización"));
    setModal(true);

    auto* marco = new QGroupBox(this);
    auto* rejilla = new QGridLayout(marco);
    CmbMoneda = new QComboBox(marco);
    CmbMoneda->setObjectName(QStringLiteral("CmbMoneda"));
    TxtCotiz = new QLineEdit(marco);
    TxtCotiz->setObjectName(QStringLiteral("TxtCotiz"));
    TxtCantidad = new QLineEdit(marco);
    TxtCantidad->setObjectName(QStringLiteral("TxtCantidad"));
    TxtImporte = new QLineEdit(marco);
    TxtImporte->setObjectName(QStringLiteral("TxtImporte"));
    colores(TxtImporte, 0xFFFFC0, 0);
    rejilla->addWidget(new QLabel(QStringLiteral("Moneda:"), marco), 0, 0);
    rejilla->addWidget(CmbMoneda, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Cotización:"), marco), 1, 0);
    rejilla->addWidget(TxtCotiz, 1, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Cantidad"), marco), 2, 0);
    rejilla->addWidget(TxtCantidad, 2, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Importe"), marco), 3, 0);
    rejilla->addWidget(TxtImporte, 3, 1);

    UCTecladoNum1 = new UCTecladoNum(this);
    UCTecladoNum1->setObjectName(QStringLiteral("UCTecladoNum1"));
    // The keypad places its keys itself: the layout keeps its whole size.
    UCTecladoNum1->setFixedSize(UCTecladoNum1->size());
    CmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter would then press
    // one of them.
    CmdOK->setAutoDefault(false);
    CmdCancelar->setAutoDefault(false);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(marco);
    arriba->addWidget(UCTecladoNum1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdOK);
    botones->addWidget(CmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(botones);

    // The chain starts at the quantity, where showEvent puts the focus, and reaches Aceptar before
    // the quote, since the quote is often left as proposed.
    setTabOrder(TxtCantidad, CmdOK);
    setTabOrder(CmdOK, TxtCotiz);
    setTabOrder(TxtCotiz, CmbMoneda);
    setTabOrder(CmbMoneda, TxtImporte);
    setTabOrder(TxtImporte, CmdCancelar);

    for (QWidget* w : {static_cast<QWidget*>(TxtCotiz), static_cast<QWidget*>(TxtCantidad),
                       static_cast<QWidget*>(TxtImporte), static_cast<QWidget*>(CmbMoneda)})
        w->installEventFilter(this);

    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(UCTecladoNum1, &UCTecladoNum::TeclaPulsada, this,
            [this](QString& valor) { UCTecladoNum1_TeclaPulsada(valor); });
    connect(UCTecladoNum1, &UCTecladoNum::TeclaOK, this, [this] { UCTecladoNum1_TeclaOK(); });
    // Keeps the keypad's value in step with what is typed on the keyboard. Changes written by
    // muestra are ignored, so a key press on the keypad does not feed back into it.
    for (QLineEdit* caja : {TxtCotiz, TxtCantidad})
        connect(caja, &QLineEdit::textChanged, this, [this](const QString& texto) {
            if (!muestrando_)
                UCTecladoNum1->setImporte(texto);
        });

    CargarMonedas();
    muestra();
}

void FrmCotiz::CargarMonedas()
{
    CmbMoneda->clear();
    CmbMoneda->addItems(datos.Descripciones);
    CmbMoneda->setCurrentIndex(datos.ListIndex);
    // The payment's currency is the account's own.
    CmbMoneda->setEnabled(false);
}

// Has to run before any call on datos; otherwise the following muestra would overwrite what the
// operator has just typed with older text.
void FrmCotiz::recoge()
{
    datos.TxtCotiz = TxtCotiz->text();
    datos.TxtCantidad = TxtCantidad->text();
    datos.TxtImporte = TxtImporte->text();
}

void FrmCotiz::muestra()
{
    // setText emits textChanged at once, so raising the flag around these writes is enough to
    // silence the handler. Equal texts are skipped because setText would move the cursor to the
    // end.
    muestrando_ = true;
    if (TxtCotiz->text() != datos.TxtCotiz)
        TxtCotiz->setText(datos.TxtCotiz);
    if (TxtCantidad->text() != datos.TxtCantidad)
        TxtCantidad->setText(datos.TxtCantidad);
    if (TxtImporte->text() != datos.TxtImporte)
        TxtImporte->setText(datos.TxtImporte);
    muestrando_ = false;
}

void FrmCotiz::ObtieneTxtImporte()
{
    recoge();
    datos.ObtieneTxtImporte();
    muestra();
}

// Activa records the box the keypad works on, and the keypad is loaded with that box's text so
// that both start from the same value. The amount box keeps its own colour.
void FrmCotiz::alEntrar(QLineEdit* caja)
{
    const auto& conf = Session::actual().configuracion();
    if (caja == TxtCotiz) {
        datos.Activa = Caja::Cotizacion;
        colores(caja, conf.gColorFondo, conf.gColorLetra);
    } else if (caja == TxtCantidad) {
        datos.Activa = Caja::Cantidad;
        colores(caja, conf.gColorFondo, conf.gColorLetra);
    } else {
        datos.Activa = Caja::Importe;
    }
    UCTecladoNum1->setImporte(caja->text());
}

void FrmCotiz::alSalir(QLineEdit* caja)
{
    // Leaving the amount box recalculates nothing and keeps its colour; leaving the quote or the
    // quantity restores white and refreshes the amount.
    if (caja == TxtImporte)
        return;
    colores(caja, 0xFFFFFF, 0);
    ObtieneTxtImporte();
}

void FrmCotiz::mueveFoco(QWidget* desde)
{
    // Enter in the quantity box goes straight to Aceptar, past the quote.
    if (desde == TxtCantidad) {
        CmdOK->setFocus();
        return;
    }
    // Follows the tab order and skips disabled widgets, so from the quote the focus passes over
    // the currency list and lands on the amount.
    focusNextChild();
}

bool FrmCotiz::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    switch (evento->type()) {
    case QEvent::FocusIn:
        if (caja)
            alEntrar(caja);
        break;
    case QEvent::FocusOut:
        if (caja)
            alSalir(caja);
        break;
    case QEvent::KeyPress: {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Translates Qt keys to the numeric codes EsTeclaNavegacion takes; 0 marks keys that are
        // never treated as navigation here.
        const int codigo = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) ? 13
                           : tecla == Qt::Key_Escape                          ? 27
                           : tecla == Qt::Key_Up                              ? 38
                           : tecla == Qt::Key_Down                            ? 40
                                                                              : 0;
        const bool navegacion = codigo != 0 && CorvPrint2::Controles().EsTeclaNavegacion(codigo);
        if (objeto == CmbMoneda) {
            if (navegacion)
                mueveFoco(CmbMoneda);
            // The currency list swallows every key, so its selection cannot be changed from the
            // keyboard.
            return true;
        }
        if (navegacion && (objeto == TxtCotiz || objeto == TxtCantidad)) {
            // The amount is brought up to date before the focus reaches Aceptar.
            if (objeto == TxtCantidad)
                ObtieneTxtImporte();
            mueveFoco(static_cast<QWidget*>(objeto));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmCotiz::keyPressEvent(QKeyEvent* evento)
{
    // Neither button is the default or the cancel one: Enter and Esc do not
    // close the dialog.
    if (evento->key() == Qt::Key_Escape || evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmCotiz::showEvent(QShowEvent* evento)
{
    pAcepto = false;
    QDialog::showEvent(evento);
    // Comes after the base call, and the resulting FocusIn makes the quantity the active box for
    // the keypad.
    TxtCantidad->setFocus();
}

void FrmCotiz::closeEvent(QCloseEvent* evento)
{
    pAcepto = false;
    QDialog::closeEvent(evento);
}

void FrmCotiz::UCTecladoNum1_TeclaPulsada(const QString& valor)
{
    recoge();
    datos.TeclaPulsada(valor);
    muestra();
}

void FrmCotiz::UCTecladoNum1_TeclaOK()
{
    // Activa is read before the focus moves, because alEntrar rewrites it as soon as another box
    // is entered.
    QWidget* actual = datos.Activa == Caja::Cotizacion  ? static_cast<QWidget*>(TxtCotiz)
                      : datos.Activa == Caja::Cantidad  ? static_cast<QWidget*>(TxtCantidad)
                      : datos.Activa == Caja::Importe   ? static_cast<QWidget*>(TxtImporte)
                                                        : nullptr;
    if (actual)
        mueveFoco(actual);
    ObtieneTxtImporte();
}

void FrmCotiz::CmdOK_Click()
{
    recoge();
    const QString mensaje = datos.ValidaAceptar();
    // The boxes are refreshed before the message appears, so the operator sees the values that
    // were judged. A non-empty message keeps the dialog open.
    muestra();
    if (!mensaje.isEmpty()) {
        Session::actual().msgBox(mensaje, mb::Critical, QStringLiteral("Aviso al operador"));
        return;
    }
    pAcepto = true;
    accept();
}

void FrmCotiz::CmdCancelar_Click()
{
    pAcepto = false;
    reject();
}

// The dialog lives only for the call, and the returned flag is the sole sign of acceptance: after
// a cancel, datos may already hold typed text, because recoge writes into it whenever a box is
// left.
void InstalaFrmCotiz()
{
    ModMediosDePago::InstalaVentanaCotizacion([](ModMediosDePago::DatosCotizacion& datos) {
        FrmCotiz f(datos);
        f.pAcepto = false;
        Session::actual().services.dialogs->showModal(f, QStringLiteral("FrmCotiz"));
        return f.pAcepto;
    });
}
