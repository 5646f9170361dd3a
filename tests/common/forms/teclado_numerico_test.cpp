/*
 * Drives an on-screen numeric keypad with synthetic mouse and key events and checks the value it
 * builds, the colour of its keys and the events it raises to its host. The fixture plays the host:
 * it records every TeclaPulsada value and every TeclaOK in eventos, in order, so a test can
 * compare the whole sequence. Much depends on whether an entry has started: the first digit
 * pressed replaces the value present, later ones append, and OK starts over. Tests that need
 * appending therefore press a digit first.
 */
#include "common/forms/teclado_numerico.h"
#include "common/sesion_comun.h"
#include "platform/basic/locale_profile.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using namespace comuntest;

// Owns the keypad under test and reaches its parts by object name, since the tests work on the
// child widgets and not through accessors of the control.
class Teclado : public SesionComun {
protected:
    Teclado()
    {
        // The keypad is shown before the handlers are connected, so anything raised while it loads
        // stays out of eventos.
        teclado.show();
        connect();
    }

    void connect()
    {
        // The value arrives by reference, which lets the handler try to overwrite it. With
        // hostEscribe set it writes 999, and the keypad is expected to ignore that.
        QObject::connect(&teclado, &UCTecladoNum::TeclaPulsada, &teclado, [this](QString& v) {
            eventos << v;
            if (hostEscribe)
                v = QStringLiteral("999");
        });
        QObject::connect(&teclado, &UCTecladoNum::TeclaOK, &teclado, [this] { eventos << QStringLiteral("<OK>"); });
    }

    QPushButton* boton(const QString& nombre) { return teclado.findChild<QPushButton*>(nombre); }
    // Indexes 0 to 9 are the digits and 10 is the point key.
    QPushButton* digito(int i) { return boton(QStringLiteral("CmbBoton%1").arg(i)); }
    QLineEdit* txt() { return teclado.findChild<QLineEdit*>(QStringLiteral("TxtImporte")); }
    // The colour is read from a dynamic property, not from the palette or from painted pixels.
    static int color(QWidget* w) { return w->property("BackColor").toInt(); }

    static void raton(QWidget* w, QEvent::Type tipo)
    {
        // The event is placed at the centre of the widget, because a Qt button takes a press or
        // release as its own only when it falls inside it.
        const QPointF centro(w->width() / 2.0, w->height() / 2.0);
        // On a release the button is no longer among those held down, hence NoButton in the
        // buttons argument.
        QMouseEvent e(tipo, centro, w->mapToGlobal(centro), Qt::LeftButton,
                      tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Both halves are needed: the press colours the key and may clear the old value, and the digit
    // is added on the release.
    void pulsa(int i)
    {
        raton(digito(i), QEvent::MouseButtonPress);
        raton(digito(i), QEvent::MouseButtonRelease);
    }
    void tecla(QWidget* w, QEvent::Type tipo, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
               const QString& texto = {})
    {
        QKeyEvent e(tipo, key, mods, texto);
        QApplication::sendEvent(w, &e);
    }

    UCTecladoNum teclado;
    QStringList eventos;
    bool hostEscribe = false;
};

TEST_F(Teclado, StartsEmptyWithEveryKeyInTheButtonFaceColour)
{
    EXPECT_EQ(txt()->text(), QString());
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(color(digito(i)), UCTecladoNum::ColorBotonSistema) << i;
    EXPECT_EQ(color(boton(QStringLiteral("CmdBorrar"))), UCTecladoNum::ColorBotonSistema);
    EXPECT_EQ(color(boton(QStringLiteral("CmdAceptar"))), UCTecladoNum::ColorBotonSistema);
    EXPECT_EQ(digito(10)->text(), QStringLiteral("."));
    EXPECT_EQ(boton(QStringLiteral("CmdBorrar"))->text(), QStringLiteral("Supr"));
    EXPECT_EQ(boton(QStringLiteral("CmdAceptar"))->text(), QStringLiteral("OK"));
}

// On screen the keypad shows its twelve labelled keys and nothing else that
// could be taken for a key: the box that holds the value, with the focus and
// a value in it, paints nothing but the keypad's own colour.
TEST_F(Teclado, ShowsOnlyLabelledKeysAndTheValueHolderCannotBeTakenForOne)
{
    int teclas = 0;
    for (QPushButton* b : teclado.findChildren<QPushButton*>()) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_FALSE(b->text().trimmed().isEmpty()) << b->objectName().toStdString();
        ++teclas;
    }
    // Eleven keys from CmbBoton0 to CmbBoton10, plus CmdBorrar and CmdAceptar.
    EXPECT_EQ(teclas, 13);
    // Without an active window the text box would not report the focus, and its cursor would not
    // be painted for the comparison below.
    QApplication::setActiveWindow(&teclado);
    pulsa(2);
    pulsa(5);
    ASSERT_EQ(txt()->text(), QStringLiteral("25"));
    ASSERT_TRUE(txt()->hasFocus());
    const QColor fondo = teclado.palette().color(QPalette::Window);
    const QRect caja = txt()->geometry();
    // Renders the keypad and counts the pixels inside the text box that differ from the
    // background. QRect's right and bottom are the last pixels inside it, so both loops include
    // them.
    const auto distintos = [&] {
        const QImage imagen = teclado.grab().toImage();
        int n = 0;
        for (int y = caja.top(); y <= caja.bottom(); ++y)
            for (int x = caja.left(); x <= caja.right(); ++x)
                if (imagen.pixelColor(x, y).rgb() != fondo.rgb())
                    ++n;
        return n;
    };
    // With its text cursor showing, and with its text selected.
    EXPECT_EQ(distintos(), 0) << "the value holder shows as a box of its own";
    txt()->selectAll();
    EXPECT_EQ(distintos(), 0) << "the value holder shows its selection";
}

TEST_F(Teclado, TheFirstPressReplacesTheHostValueAndLaterPressesAppend)
{
    teclado.setImporte(QStringLiteral("150"));
    raton(digito(2), QEvent::MouseButtonPress);
    EXPECT_EQ(color(digito(2)), UCTecladoNum::ColorVerde);
    // The old 150 goes on the press, before any digit is added; the release then adds the 2.
    EXPECT_EQ(txt()->text(), QString());
    raton(digito(2), QEvent::MouseButtonRelease);
    EXPECT_EQ(color(digito(2)), UCTecladoNum::ColorBotonSistema);
    pulsa(5);
    EXPECT_EQ(txt()->text(), QStringLiteral("25"));
    // The host's own write is reported too. The press of 5 adds no event, because by then there is
    // nothing to clear: 150, empty, 2, 25.
    EXPECT_EQ(eventos, QStringList({"150", "", "2", "25"}));
    EXPECT_EQ(teclado.focusWidget(), txt());
    EXPECT_EQ(txt()->cursorPosition(), 2);

    // A value written while the entry goes on gets the next digit appended.
    teclado.setImporte(QStringLiteral("7"));
    pulsa(0);
    EXPECT_EQ(txt()->text(), QStringLiteral("70"));
}

TEST_F(Teclado, ThePointIsAddedOnlyWhenTheValueHasNoSeparator)
{
    struct Caso { const char* antes; const char* despues; };
    // A comma counts as a separator as well as a point, so 2,5 stays as it is, while an empty
    // value becomes a lone point.
    const Caso casos[] = {{"25", "25."}, {"25.", "25."}, {"2,5", "2,5"}, {"", "."}, {".5", ".5"}};
    pulsa(1);  // the entry has started, so presses append
    for (const auto& c : casos) {
        teclado.setImporte(QString::fromLatin1(c.antes));
        pulsa(UCTecladoNum::IndicePunto);
        EXPECT_EQ(txt()->text(), QString::fromLatin1(c.despues)) << c.antes;
    }
}

TEST_F(Teclado, SuprDropsTheLastCharacterCountedWithoutBlanks)
{
    struct Caso { const char* antes; const char* despues; };
    // The number of characters kept is the trimmed length less one, but they are taken from the
    // untrimmed text. For a blank followed by 12 that is 2 - 1 = 1 character, the blank itself; 12
    // with two blanks after it gives 1.
    const Caso casos[] = {{"25", "2"}, {"", ""}, {" 12", " "}, {"7", ""}, {"3.", "3"}, {"12  ", "1"}};
    QPushButton* supr = boton(QStringLiteral("CmdBorrar"));
    for (const auto& c : casos) {
        teclado.setImporte(QString::fromLatin1(c.antes));
        supr->click();
        EXPECT_EQ(txt()->text(), QString::fromLatin1(c.despues)) << c.antes;
    }
    raton(supr, QEvent::MouseButtonPress);
    EXPECT_EQ(color(supr), UCTecladoNum::ColorVerde);
    raton(supr, QEvent::MouseButtonRelease);
    EXPECT_EQ(color(supr), UCTecladoNum::ColorBotonSistema);

    // Supr does not restart the entry: after it the next digit still appends.
    teclado.setImporte(QStringLiteral("45"));
    // The Supr clicks above started no entry, so this 9 replaces 45 and does not give 459.
    pulsa(9);
    EXPECT_EQ(txt()->text(), QStringLiteral("9"));
    supr->click();
    pulsa(8);
    EXPECT_EQ(txt()->text(), QStringLiteral("8"));
}

TEST_F(Teclado, OkNormalisesTheValueBeforeRaisingTeclaOkAndRestartsTheEntry)
{
    // The separator comes from the current locale profile, so the expected text holds under a
    // profile with a comma or with a point.
    const QChar coma = platform::LocaleProfile::current().decimalSeparator;
    pulsa(2);
    pulsa(5);
    pulsa(UCTecladoNum::IndicePunto);
    pulsa(5);
    pulsa(0);
    eventos.clear();
    boton(QStringLiteral("CmdAceptar"))->click();
    // The keys gave 25.50. OK drops the trailing zero and swaps the point for the locale's
    // separator, and the host hears of the changed value before it hears of OK.
    EXPECT_EQ(eventos, QStringList({QStringLiteral("25") + coma + u'5', "<OK>"}));

    pulsa(3);
    // OK ended the entry, so 3 replaces the old value instead of following it.
    EXPECT_EQ(txt()->text(), QStringLiteral("3"));

    // An already normal value is not reported again.
    eventos.clear();
    boton(QStringLiteral("CmdAceptar"))->click();
    EXPECT_EQ(eventos, QStringList({"<OK>"}));

    teclado.setImporte(QString());
    eventos.clear();
    boton(QStringLiteral("CmdAceptar"))->click();
    // An empty value is normalised to 0, and that change is reported before OK as well.
    EXPECT_EQ(eventos, QStringList({"0", "<OK>"}));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Teclado, KeyboardDigitsLightTheMatchingKeyWhileHeld)
{
    struct Caso { int qtKey; Qt::KeyboardModifiers mods; const char* texto; QString nombre; };
    // The keypad 4 carries KeypadModifier, so both ways of typing a digit are covered. Backspace
    // has no text and must light CmdBorrar.
    const Caso casos[] = {
        {Qt::Key_0, Qt::NoModifier, "0", "CmbBoton0"},
        {Qt::Key_7, Qt::NoModifier, "7", "CmbBoton7"},
        {Qt::Key_9, Qt::NoModifier, "9", "CmbBoton9"},
        {Qt::Key_4, Qt::KeypadModifier, "4", "CmbBoton4"},
        {Qt::Key_Backspace, Qt::NoModifier, "", "CmdBorrar"},
    };
    for (const auto& c : casos) {
        QPushButton* b = boton(c.nombre);
        tecla(txt(), QEvent::KeyPress, c.qtKey, c.mods, QString::fromLatin1(c.texto));
        EXPECT_EQ(color(b), UCTecladoNum::ColorVerde) << c.nombre.toStdString();
        tecla(txt(), QEvent::KeyRelease, c.qtKey, c.mods, QString::fromLatin1(c.texto));
        EXPECT_EQ(color(b), UCTecladoNum::ColorBotonSistema) << c.nombre.toStdString();
    }
    // Typed characters go into the value and each change is reported.
    EXPECT_EQ(txt()->text(), QStringLiteral("079"));
    // One report for each change: 0794 appears when the 4 is typed, and 079 again when Backspace
    // removes it.
    EXPECT_EQ(eventos, QStringList({"0", "07", "079", "0794", "079"}));

    // None of these lights a key, not even the period, although the keypad has a point key.
    for (int key : {int(Qt::Key_Period), int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_A)}) {
        tecla(txt(), QEvent::KeyPress, key);
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(color(digito(i)), UCTecladoNum::ColorBotonSistema) << key;
        EXPECT_EQ(color(boton(QStringLiteral("CmdBorrar"))), UCTecladoNum::ColorBotonSistema) << key;
        tecla(txt(), QEvent::KeyRelease, key);
    }
}

TEST_F(Teclado, ColorTeclaPresionadaMapsKeyCodesToKeys)
{
    struct Caso { std::int16_t codigo; const char* nombre; };
    // Codes 48 to 57 and 96 to 105 both stand for the digits 0 to 9: 57 - 48 = 9 and 101 - 96 = 5.
    // Code 8 is Supr.
    const Caso casos[] = {{8, "CmdBorrar"}, {48, "CmbBoton0"}, {57, "CmbBoton9"}, {96, "CmbBoton0"},
                          {101, "CmbBoton5"}, {105, "CmbBoton9"}};
    for (const auto& c : casos) {
        teclado.ColorTeclaPresionada(c.codigo, true);
        EXPECT_EQ(color(boton(QString::fromLatin1(c.nombre))), UCTecladoNum::ColorVerde) << c.codigo;
        teclado.ColorTeclaPresionada(c.codigo, false);
        EXPECT_EQ(color(boton(QString::fromLatin1(c.nombre))), UCTecladoNum::ColorBotonSistema) << c.codigo;
    }
    // 47, 58, 95 and 106 lie just outside the two digit ranges, so a bound that is off by one
    // would light a key here.
    for (std::int16_t otro : {13, 46, 110, 190, 47, 58, 95, 106}) {
        teclado.ColorTeclaPresionada(otro, true);
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(color(digito(i)), UCTecladoNum::ColorBotonSistema) << otro;
    }
}

TEST_F(Teclado, OkLightsOnlyForKeysAndTheHostCannotChangeTheValueFromItsHandler)
{
    QPushButton* ok = boton(QStringLiteral("CmdAceptar"));
    tecla(ok, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(color(ok), UCTecladoNum::ColorVerde);
    tecla(ok, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(color(ok), UCTecladoNum::ColorBotonSistema);
    raton(ok, QEvent::MouseButtonPress);
    // Unlike Supr and the digits, OK keeps its colour under the mouse and changes it only for a
    // key press.
    EXPECT_EQ(color(ok), UCTecladoNum::ColorBotonSistema);
    raton(ok, QEvent::MouseButtonRelease);

    hostEscribe = true;
    teclado.setImporte(QStringLiteral("12"));
    pulsa(4);
    // The handler wrote 999 into each value it was given, yet the first digit still replaces 12
    // and leaves just 4.
    EXPECT_EQ(txt()->text(), QStringLiteral("4"));
}

} // namespace
