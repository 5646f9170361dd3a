/*
 * Draws a numeric keypad and edits one text value that it reports to the form holding it. Digit
 * and point keys work through the event filter: pressing paints the key and, at the start of an
 * entry, empties the value; releasing appends the character. Supr and OK work through their
 * clicked signals, and the filter just colours them. A change reaches the host by way of the text
 * box's textChanged, so OK sends its normalised value first and TeclaOK after it. entradaIniciada_
 * links the keys: the first press sets it and a successful OK clears it.
 */
#include "common/forms/teclado_numerico.h"

#include "common/manejo_errores.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

using platform::ui::twips;

namespace {

// System colours (&H800000nn&) follow the palette; any other is &HBBGGRR.
QColor colorQt(int vb, const QPalette& paleta)
{
    // Compared as unsigned because the constant has its top bit set and is negative as an int.
    if (static_cast<unsigned>(vb) == 0x8000000Fu)
        return paleta.color(QPalette::Button);
    if (static_cast<unsigned>(vb) == 0x80000008u)
        return paleta.color(QPalette::WindowText);
    return QColor(vb & 0xFF, (vb >> 8) & 0xFF, (vb >> 16) & 0xFF);
}

// The value holder's look: no text cursor, which would otherwise blink there
// in the inverse of the keypad's colour.
class SinCursor : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metrica, const QStyleOption* opcion, const QWidget* widget) const override
    {
        if (metrica == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metrica, opcion, widget);
    }
};

} // namespace

UCTecladoNum::UCTecladoNum(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UCTecladoNum"));
    resize(twips(this, 3720), twips(this, 3420));
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, colorQt(ColorVerdeClaro, fondo));
    setPalette(fondo);

    QFont fuente(QStringLiteral("Calibri"));
    fuente.setPointSizeF(8.25);
    auto tecla = [&](const QString& nombre, const QString& titulo, int x, int y, int alto) {
        auto* b = new QPushButton(titulo, this);
        b->setObjectName(nombre);
        b->setFont(fuente);
        b->setAutoFillBackground(true);
        b->setGeometry(twips(this, x), twips(this, y), twips(this, 855), twips(this, alto));
        b->installEventFilter(this);
        // A key of the pad, not a button of the dialog that holds it: Enter
        // in the host's boxes never presses it, nor is it drawn as the default.
        b->setAutoDefault(false);
        return b;
    };
    const int columnas[] = {40, 960, 1875};
    const int filas[] = {120, 960, 1800};
    // Digits run upwards as on a keyboard's number pad: 7 gets column 6 % 3 = 0 and row 2 - 6 / 3
    // = 0, the top left; 1 gets row 2.
    for (int d = 1; d <= 9; ++d)
        cmbBoton_[d] = tecla(QStringLiteral("CmbBoton%1").arg(d), QString::number(d), columnas[(d - 1) % 3],
                             filas[2 - (d - 1) / 3], 735);
    cmbBoton_[IndicePunto] = tecla(QStringLiteral("CmbBoton10"), QStringLiteral("."), 40, 2640, 735);
    cmbBoton_[0] = tecla(QStringLiteral("CmbBoton0"), QStringLiteral("0"), 960, 2640, 735);
    cmdBorrar_ = tecla(QStringLiteral("CmdBorrar"), QStringLiteral("Supr"), 2800, 120, 735);
    cmdAceptar_ = tecla(QStringLiteral("CmdAceptar"), QStringLiteral("OK"), 2800, 960, 2295);
    connect(cmdBorrar_, &QPushButton::clicked, this, &UCTecladoNum::borrar);
    connect(cmdAceptar_, &QPushButton::clicked, this, &UCTecladoNum::aceptar);

    txtImporte_ = new QLineEdit(this);
    txtImporte_->setObjectName(QStringLiteral("TxtImporte"));
    txtImporte_->setGeometry(twips(this, 2160), twips(this, 2880), twips(this, 255), twips(this, 285));
    txtImporte_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrita = txtImporte_->font();
    negrita.setBold(true);
    txtImporte_->setFont(negrita);
    // Unreadable on purpose: the host shows the value in its own field. It
    // keeps the keyboard focus, so it stays on the keypad, but frameless, in
    // the keypad's own colour and without a text cursor: a box of its own
    // would read as a key without a label.
    txtImporte_->setFrame(false);
    auto* sinCursor = new SinCursor;
    // setStyle() does not take ownership, so the keypad becomes the parent and deletes the style.
    sinCursor->setParent(this);
    txtImporte_->setStyle(sinCursor);
    QPalette oculto = txtImporte_->palette();
    const QColor fondoTeclado = colorQt(ColorVerdeClaro, oculto);
    oculto.setColor(QPalette::Base, fondoTeclado);
    oculto.setColor(QPalette::Text, fondoTeclado);
    oculto.setColor(QPalette::Highlight, fondoTeclado);
    oculto.setColor(QPalette::HighlightedText, fondoTeclado);
    txtImporte_->setPalette(oculto);
    txtImporte_->installEventFilter(this);
    // textChanged stays silent when the text is the same, so a host that writes the received value
    // back through setImporte starts no endless loop.
    connect(txtImporte_, &QLineEdit::textChanged, this, [this] { raiseTeclaPulsada(); });

    for (QPushButton* b : cmbBoton_)
        pintaTecla(b, colorNormal_);
    pintaTecla(cmdBorrar_, colorNormal_);
    pintaTecla(cmdAceptar_, colorNormal_);
}

void UCTecladoNum::setImporte(const QString& Importe)
{
    txtImporte_->setText(Importe);
}

void UCTecladoNum::raiseTeclaPulsada()
{
    QString copia = txtImporte_->text();
    emit TeclaPulsada(copia);
}

void UCTecladoNum::raiseTeclaOK()
{
    emit TeclaOK();
}

// The array index of a digit key is the digit itself, so 55 and 103 both lead to key 7 (55 - 48,
// 103 - 96). The point key is not coloured from the keyboard.
void UCTecladoNum::ColorTeclaPresionada(std::int16_t KeyCode, bool presionada)
{
    QPushButton* tecla = nullptr;
    if (KeyCode == 8)
        tecla = cmdBorrar_;
    else if (KeyCode >= 48 && KeyCode <= 57)
        tecla = cmbBoton_[KeyCode - 48];
    else if (KeyCode >= 96 && KeyCode <= 105)
        tecla = cmbBoton_[KeyCode - 96];
    if (tecla)
        pintaTecla(tecla, presionada ? colorPresionada_ : colorNormal_);
}

// Watches the keys and the text box without consuming their events: returning false lets an event
// go on, so the box still takes typed characters and the buttons still raise clicked.
bool UCTecladoNum::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    // Qt sends the second of two quick presses as a double click; without this the second press of
    // a fast "55" would not colour the key.
    const bool ratonAbajo = tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick;
    const bool ratonArriba = tipo == QEvent::MouseButtonRelease;
    const bool teclaAbajo_ = tipo == QEvent::KeyPress;
    const bool teclaArriba_ = tipo == QEvent::KeyRelease;

    if (objeto == txtImporte_ && (teclaAbajo_ || teclaArriba_)) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        ColorTeclaPresionada(static_cast<std::int16_t>(platform::ui::vbKeyCode(k->key(), k->modifiers())),
                             teclaAbajo_);
        return false;
    }
    if (objeto == cmdBorrar_) {
        if (ratonAbajo || teclaAbajo_)
            pintaTecla(cmdBorrar_, colorPresionada_);
        else if (ratonArriba || teclaArriba_)
            pintaTecla(cmdBorrar_, colorNormal_);
        return false;
    }
    if (objeto == cmdAceptar_) {
        if (teclaAbajo_)
            pintaTecla(cmdAceptar_, colorPresionada_);
        else if (teclaArriba_)
            pintaTecla(cmdAceptar_, colorNormal_);
        return false;
    }
    for (int i = 0; i < static_cast<int>(cmbBoton_.size()); ++i) {
        if (objeto != cmbBoton_[i])
            continue;
        if (ratonAbajo)
            teclaAbajo(i);
        else if (ratonArriba)
            teclaArriba(i);
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void UCTecladoNum::pintaTecla(QPushButton* tecla, int color)
{
    tecla->setProperty("BackColor", color);
    QPalette p = tecla->palette();
    // System colours come from the keypad's palette, not the key's: the key's own Button colour
    // may be the pressed green, and it would then never return to normal.
    p.setColor(QPalette::Button, colorQt(color, palette()));
    tecla->setPalette(p);
}

void UCTecladoNum::teclaAbajo(int indice)
{
    platform::ErrorTrap(QStringLiteral("CmbBoton_MouseDown"), platform::TrapStyle::SkipStep).run({
        [&] {
            // With 12.50 set by the host, pressing 7 empties the box here and its release makes it
            // 7; a following 5 gives 75.
            if (!entradaIniciada_) {
                entradaIniciada_ = true;
                txtImporte_->setText(QString());
            }
        },
        [&] { pintaTecla(cmbBoton_[indice], colorPresionada_); },
    });
}

void UCTecladoNum::teclaArriba(int indice)
{
    platform::ErrorTrap(QStringLiteral("CmbBoton_MouseUp"), platform::TrapStyle::SkipStep).run({
        [&] { pintaTecla(cmbBoton_[indice], colorNormal_); },
        [&] {
            const QString texto = txtImporte_->text();
            if (indice == IndicePunto) {
                // A comma counts as a point too, because OK writes the value back with the
                // locale's decimal separator. A second one is ignored.
                if (!texto.contains(u'.', Qt::CaseInsensitive) && !texto.contains(u',', Qt::CaseInsensitive))
                    txtImporte_->setText(texto + u'.');
            } else {
                txtImporte_->setText(texto + QString::number(indice));
            }
        },
        [&] { cursorAlFinal(static_cast<int>(txtImporte_->text().length())); },
    });
}

// Removes the last character: "12.5" has n = 4 and becomes "12.". entradaIniciada_ is left alone,
// so after shortening a host value not yet typed over, the next digit still replaces it.
void UCTecladoNum::borrar()
{
    qsizetype n = 0;
    platform::ErrorTrap(QStringLiteral("CmdBorrar_Click"), platform::TrapStyle::SkipStep).run({
        [&] {
            n = txtImporte_->text().trimmed().length();
            cursorAlFinal(static_cast<int>(n));
        },
        [&] {
            if (n == 0)
                return platform::Flow::Exit;
            txtImporte_->setText(txtImporte_->text().left(n - 1));
            return platform::Flow::Next;
        },
    });
}

void UCTecladoNum::aceptar()
{
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("CmdAceptar_Click"), platform::TrapStyle::Report,
                            ModGlobal::reportadorManejaError(Session::actual()))
            .run({[&] {
                // The text goes through a Currency amount and comes back with a point, which is
                // then swapped for the locale's separator.
                const platform::Currency importe = Session::actual().gObjUtil().ValorMoneda(txtImporte_->text());
                QString texto = importe.toString();
                texto.replace(u'.', platform::LocaleProfile::current().decimalSeparator);
                setImporte(texto);
            }});
    // When the conversion fails the host hears no TeclaOK and the entry stays as it was, so the
    // operator can correct it.
    if (r.leftOnError)
        return;
    entradaIniciada_ = false;
    raiseTeclaOK();
}

void UCTecladoNum::cursorAlFinal(int posicion)
{
    // Returns the focus to the hidden box after a key took it, so the keyboard keeps working. With
    // this focus reason a line edit does not select its text, which the next typed character would
    // replace.
    txtImporte_->setFocus(Qt::OtherFocusReason);
    txtImporte_->setCursorPosition(posicion);
}
