/*
 * Runs the input dialog through its wrapper clsInputBox, whose properties are set first and whose
 * Abrir then shows the form and returns the answer. Each test registers a handler before calling
 * Abrir; it receives the form in place of a user, acts on it and hands back the form's result,
 * from which accepting and leaving are told apart.
 */
#include "common/forms/input_box.h"
#include "common/sesion_comun.h"
#include "platform/basic/error.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>

namespace {

using comuntest::SesionComun;

// The events are delivered at once, without the event loop. The text matters for typing, because a
// line edit inserts the event's text and not its key code.
void tecla(QWidget* w, int key, const QString& texto = {})
{
    QKeyEvent baja(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &baja);
    QKeyEvent sube(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &sube);
}

void escribe(QWidget* w, const QString& texto)
{
    // The key code is counted from A: h becomes H, 7 places on, which gives Key_H. This holds for
    // the letters A to Z only.
    for (const QChar ch : texto)
        tecla(w, Qt::Key_A + (ch.toUpper().unicode() - u'A'), QString(ch));
}

class InputBox : public SesionComun {};

TEST_F(InputBox, AcceptReturnsWhatWasTypedAndEveryWayOutElseGivesEmpty)
{
    struct Caso {
        const char* como;
        std::function<void(FrmInputBox&)> salida;
        QString esperado;
    };
    // Enter and Esc are sent to the text field, where the focus is, so they also prove that the
    // field passes these keys on to the dialog's buttons.
    const Caso casos[] = {
        {"Aceptar", [](FrmInputBox& f) { f.CmdAceptar->click(); }, QStringLiteral("hola")},
        {"Enter", [](FrmInputBox& f) { tecla(f.txtfields, Qt::Key_Return, QStringLiteral("\r")); }, QStringLiteral("hola")},
        {"Cancelar", [](FrmInputBox& f) { f.CmdCancelar->click(); }, QString()},
        {"Esc", [](FrmInputBox& f) { tecla(f.txtfields, Qt::Key_Escape, QStringLiteral("\x1b")); }, QString()},
        {"close box", [](FrmInputBox& f) { f.close(); }, QString()},
    };
    for (const auto& c : casos) {
        clsInputBox caja;
        caja.setTitulo(QStringLiteral("Clave"));
        caja.setTextoDetalle(QStringLiteral("Ingrese la clave"));
        dialogos().onModal<FrmInputBox>([&](FrmInputBox& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Clave"));
            EXPECT_EQ(f.lblDescripcion->text(), QStringLiteral("Ingrese la clave"));
            // Without showing the form first, the later check that it is no longer visible would
            // prove nothing.
            f.show();
            f.txtfields->setFocus();
            escribe(f.txtfields, QStringLiteral("hola"));
            c.salida(f);
            EXPECT_FALSE(f.isVisible()) << c.como;
            return f.result();
        });
        EXPECT_EQ(caja.Abrir(), c.esperado) << c.como;
    }
}

TEST_F(InputBox, MaskedEntryShowsTheMaskAndReturnsClearText)
{
    clsInputBox caja;
    caja.setPassWordChar(QStringLiteral("*"));
    caja.setRespuestaDefault(QStringLiteral("ab"));
    // Asking for several lines as well must not remove the mask: the display shows two asterisks
    // while text() keeps ab.
    caja.setMultiline(true);
    dialogos().onModal<FrmInputBox>([](FrmInputBox& f) {
        EXPECT_EQ(f.txtfields->text(), QStringLiteral("ab"));
        EXPECT_EQ(f.txtfields->displayText(), QStringLiteral("**"));
        f.CmdAceptar_Click();
        return f.result();
    });
    EXPECT_EQ(caja.Abrir(), QStringLiteral("ab"));
    EXPECT_TRUE(caja.Multiline());
}

TEST_F(InputBox, DefaultAnswerIsReturnedUnchangedAndShownPlain)
{
    clsInputBox caja;
    caja.setRespuestaDefault(QStringLiteral("  100 "));
    dialogos().onModal<FrmInputBox>([](FrmInputBox& f) {
        EXPECT_EQ(f.txtfields->displayText(), QStringLiteral("  100 "));
        f.CmdAceptar->click();
        return f.result();
    });
    EXPECT_EQ(caja.Abrir(), QStringLiteral("  100 "));
}

TEST_F(InputBox, IconoChoosesThePictureAndUnnamedValuesShowTheDefault)
{
    // A pointer to member lets each row name the label that holds the expected picture. Values
    // without a picture of their own, such as 4 or -3, fall back to ImgDefecto.
    struct Caso { std::int32_t icono; QLabel* FrmInputBox::*imagen; };
    const Caso casos[] = {
        {1, &FrmInputBox::ImgCortaplumas}, {2, &FrmInputBox::ImgConfiguracion}, {3, &FrmInputBox::ImgCandado},
        {5, &FrmInputBox::Imgusuarios},    {6, &FrmInputBox::imgLibro},         {0, &FrmInputBox::ImgDefecto},
        {4, &FrmInputBox::ImgDefecto},     {7, &FrmInputBox::ImgDefecto},       {-3, &FrmInputBox::ImgDefecto},
    };
    for (const auto& c : casos) {
        clsInputBox caja;
        caja.setIcono(c.icono);
        dialogos().onModal<FrmInputBox>([&](FrmInputBox& f) {
            const QPixmap elegida = (f.*c.imagen)->pixmap();
            EXPECT_FALSE(elegida.isNull());
            // Copies of a pixmap share their cache key, so equal keys mean the same picture
            // without comparing pixels.
            EXPECT_EQ(f.ImgPrincipal->pixmap().cacheKey(), elegida.cacheKey()) << c.icono;
            f.CmdCancelar_Click();
            return f.result();
        });
        caja.Abrir();
    }
}

TEST_F(InputBox, IconoOutsideSixteenBitsOverflowsWhenWritten)
{
    clsInputBox caja;
    // The property takes 32 bits but accepts only what fits in 16: 32767 is the largest value,
    // 32768 raises error 6, overflow, and the old value stays.
    caja.setIcono(32767);
    EXPECT_EQ(caja.Icono(), 32767);
    try {
        caja.setIcono(32768);
        FAIL() << "no error";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_EQ(caja.Icono(), 32767);
}

} // namespace
