// The corner windows of a transmission: where they go beside the taskbar, how they
// slide, the progress window's rows, title and close timer, and the clock window.
#include "sync/forms/frm_splash_datos.h"
#include "sync/forms/mod_notificacion.h"

#include "platform/ui/widgets/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace ModNotificacion;

// A screen of 1366 by 768 pixels, in twips.
constexpr int AnchoPantallaPrueba = 1366 * 15;
// At 15 twips per pixel the screen is 20490 wide and 11520 tall, the figures behind the expected
// places below.
constexpr int AltoPantallaPrueba = 768 * 15;

// Checks the two halves of the placement: turning a taskbar rectangle into a side and an offset,
// and turning these into the window's box. It then checks how the taskbar itself is worked out
// from the screen.
TEST(Notificacion, TheWindowIsPlacedNextToTheTaskbar)
{
    struct Caso {
        const char* nombre;
        std::optional<RectanguloBarra> barra;
        int izquierda, arriba, ancho, alto;
    };
    // The window's box before it is placed. Its left and top show up again in the cases where the
    // bar matches no side, and its size in the case without a bar.
    const CajaTwips antes{1500, 3000, 2000, 1000};
    // Bars are in pixels and results in twips. The bottom bar is 40 pixels high, so 600 twips: the
    // top is 11520 - 2910 - 600 = 8010. The right bar is 66 pixels wide, so 990 twips: the left is
    // 20490 - 3000 - 990 = 16500. The two bars that count as no side keep the old 1500 and 3000
    // but take the new size.
    const std::vector<Caso> casos = {
        {"abajo", RectanguloBarra{0, 728, 1366, 768}, AnchoPantallaPrueba - 3000, AltoPantallaPrueba - 2910 - 600, 3000, 2910},
        {"derecha", RectanguloBarra{1300, 0, 1366, 768}, AnchoPantallaPrueba - 3000 - 990, AltoPantallaPrueba - 2910, 3000, 2910},
        {"izquierda", RectanguloBarra{0, 0, 60, 768}, 900, AltoPantallaPrueba - 2910, 3000, 2910},
        {"arriba", RectanguloBarra{0, 0, 1366, 40}, AnchoPantallaPrueba - 3000, 600, 3000, 2910},
        {"borde derecho justo en 600", RectanguloBarra{0, 0, 600, 40}, 1500, 3000, 3000, 2910},
        {"en medio de la pantalla", RectanguloBarra{10, 10, 200, 50}, 1500, 3000, 3000, 2910},
        // No taskbar: the bottom-right corner, and the window keeps its size.
        {"sin barra", std::nullopt, AnchoPantallaPrueba - 2000, AltoPantallaPrueba - 1000, 2000, 1000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const CajaTwips v = PosicionEntrada(antes, ColocacionPorBarra(c.barra), 3000, 2910, AnchoPantallaPrueba, AltoPantallaPrueba);
        EXPECT_EQ(v.izquierda, c.izquierda);
        EXPECT_EQ(v.arriba, c.arriba);
        EXPECT_EQ(v.ancho, c.ancho);
        EXPECT_EQ(v.alto, c.alto);
    }
    // The taskbar is what the screen has beyond its available part.
    const auto barra = BarraDeLaPantalla(QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728));
    ASSERT_TRUE(barra);
    EXPECT_EQ(std::tuple(barra->L, barra->T, barra->R, barra->B), std::tuple(0, 728, 1366, 768));
    // The available part starts 48 pixels in and is 1366 - 48 = 1318 wide, so the strip left over
    // is on the left.
    const auto izquierda = BarraDeLaPantalla(QRect(0, 0, 1366, 768), QRect(48, 0, 1318, 768));
    ASSERT_TRUE(izquierda);
    EXPECT_EQ(ColocacionPorBarra(izquierda).lado, LadoBarra::Izquierda);
    // With nothing left over there is no bar, which leads to the "sin barra" placement above.
    EXPECT_FALSE(BarraDeLaPantalla(QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768)));
}

// Deslizar changes the box in place and returns how many steps it took; the last argument chooses
// between growing (true) and shrinking (false).
TEST(Notificacion, TheSlideAdvancesStepByStepUpToItsLimit)
{
    // 479 steps of 5 take 2395 off the height, 2910 - 2395 = 515. The top moves down by the same
    // 2395 to 7395, so the bottom is still at 7910.
    CajaTwips v{0, 5000, 3000, 2910};
    EXPECT_EQ(Deslizar(v, LadoBarra::Abajo, 5, false), 479);
    EXPECT_EQ(v.alto, 515);
    EXPECT_EQ(v.arriba, 5000 + 479 * 5);   // the bottom edge stays
    // Pins the lower limit: the run above still took a step at 520, but a window of 519 takes
    // none.
    CajaTwips chica{0, 0, 3000, 519};
    EXPECT_EQ(Deslizar(chica, LadoBarra::Abajo, 5, false), 0);
    // 104 steps of 5 add 520 to the height, 1000 + 520 = 1520.
    CajaTwips crece{0, 8000, 3000, 1000};
    EXPECT_EQ(Deslizar(crece, LadoBarra::Arriba, 5, true), 104);
    EXPECT_EQ(crece.alto, 1520);
    EXPECT_EQ(crece.arriba, 8000);          // under a top taskbar it grows downwards
    // A window already at full height has nothing to grow, so no step is taken.
    CajaTwips grande{0, 0, 3000, 2910};
    EXPECT_EQ(Deslizar(grande, LadoBarra::Abajo, 5, true), 0);
    // A step that never gets there still ends.
    CajaTwips quieta{0, 0, 3000, 1000};
    // With a step of 0 the height stays at 1000, so the loop can end only by its count of steps.
    EXPECT_EQ(Deslizar(quieta, LadoBarra::Abajo, 0, true), 1001);
}

// The progress window is one shared instance: Instancia() makes it when needed, and
// Instancia(false) gives only one that exists. Deleting it after each test keeps rows, title and
// timer from leaking into the next, and deleting null is harmless when the test already closed it.
class VentanaProgreso : public ::testing::Test {
protected:
    ~VentanaProgreso() override
    {
        delete FrmSplashDatos::Instancia(false);
    }
    // processEvents alone does not carry out deferred deletions when no event loop is running, so
    // they are sent explicitly. Without this the closed window could still be found by
    // Instancia(false).
    static void cierraPendientes()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    AvisoTransmisionVentana aviso;
};

TEST_F(VentanaProgreso, TheRowsAreInTheirPlaceAndAreShownOneAtATime)
{
    FrmSplashDatos* v = FrmSplashDatos::Instancia();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Sincronizando..."));
    EXPECT_EQ(v->LblTitulo->text(), QStringLiteral("Enviando Datos"));
    for (int i = 0; i < FrmSplashDatos::Filas; ++i) {
        SCOPED_TRACE(i);
        // Seven rows to a column: row 9 is in the second column at left 1560, and 9 % 7 = 2 puts
        // its top at 600 + 480 = 1080, with its label at left 1920.
        const int izquierda = i < 7 ? 0 : 1560;
        EXPECT_EQ(v->ImgDato[i]->geometry(), platform::ui::twips(izquierda, 600 + 240 * (i % 7), 240, 240));
        EXPECT_EQ(v->LblDato[i]->pos(), platform::ui::twips(izquierda + 360, 600 + 240 * (i % 7), 0, 0).topLeft());
        EXPECT_TRUE(v->LblDato[i]->isHidden());
        EXPECT_TRUE(v->ImgDato[i]->isHidden());
    }
    EXPECT_FALSE(v->Timer1->isActive());

    // The first argument picks the row and the last its state. The row's name is shown trimmed,
    // but the title is not, as the blanks further down show.
    aviso.ActualizarInfo(3, QStringLiteral("  Cuentas "), QStringLiteral("Recibiendo Información"), QStringLiteral("1"));
    aviso.ActualizarInfo(9, QStringLiteral("Unidades"), QString(), QStringLiteral("3"));
    EXPECT_EQ(v->LblDato[3]->text(), QStringLiteral("Cuentas"));
    EXPECT_FALSE(v->LblDato[9]->isHidden());
    EXPECT_EQ(v->EstadoFila(9), 3);
    EXPECT_EQ(v->LblTitulo->text(), QStringLiteral("Recibiendo Información"));   // empty keeps it
    aviso.ActualizarInfo(0, QStringLiteral("Articulos"), QStringLiteral("  "), QStringLiteral("2"));
    EXPECT_EQ(v->LblTitulo->text(), QStringLiteral("  "));                       // blanks replace it
    // Rows 3 and 9 were updated earlier, so this proves that showing row 0 hides the others.
    for (int i = 1; i < FrmSplashDatos::Filas; ++i)
        EXPECT_TRUE(v->LblDato[i]->isHidden() && v->ImgDato[i]->isHidden()) << i;
    EXPECT_FALSE(v->ImgDato[0]->isHidden());
    // Pixmaps have no equality operator, so their images are compared.
    EXPECT_EQ(v->ImgDato[0]->pixmap().toImage(), FrmSplashDatos::ImagenEstado(2).toImage());
    // Three different pictures.
    EXPECT_NE(FrmSplashDatos::ImagenEstado(1).toImage(), FrmSplashDatos::ImagenEstado(2).toImage());
    EXPECT_NE(FrmSplashDatos::ImagenEstado(2).toImage(), FrmSplashDatos::ImagenEstado(3).toImage());
    // A state outside the three keeps the picture; an index outside the rows still sets the countdown.
    aviso.ActualizarInfo(0, QStringLiteral("Articulos"), QString(), QStringLiteral("7"));
    EXPECT_EQ(v->EstadoFila(0), 2);
    // Stopped by hand so that finding it active below proves that the call with row 20 started it
    // again.
    v->Timer1->stop();
    aviso.ActualizarInfo(20, QStringLiteral("x"), QStringLiteral("Otro"), QStringLiteral("1"));
    EXPECT_EQ(v->LblTitulo->text(), QStringLiteral("Otro"));
    EXPECT_TRUE(v->Timer1->isActive());
    EXPECT_EQ(v->Timer1->interval(), 60000);
    EXPECT_FALSE(v->isVisible());   // only the slide shows it
}

TEST_F(VentanaProgreso, ComesInWithoutTakingTheFocusAndTheTimerClosesIt)
{
    // A second window holds the focus beforehand; otherwise there would be nothing for the
    // incoming window to take and the check would prove little.
    QWidget caja;
    auto* texto = new QLineEdit(&caja);
    caja.show();
    caja.activateWindow();
    texto->setFocus();
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_EQ(foco, texto);

    // 3000 by 2910 is the window's final size in twips, and 220 is its opacity out of 255, about
    // 0.863 as checked below.
    aviso.DeslizarVentana(0, 220, 5, 3000, 2910);
    aviso.ActualizarInfo(0, QStringLiteral("Articulos"), QStringLiteral("Recibiendo Información"), QStringLiteral("1"));
    aviso.PonTitulo(QStringLiteral("Recepción Finalizada"));
    QApplication::processEvents();
    FrmSplashDatos* v = FrmSplashDatos::Instancia(false);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), foco);
    EXPECT_EQ(v->LblTitulo->text(), QStringLiteral("Recepción Finalizada"));
    EXPECT_NEAR(v->windowOpacity(), 220 / 255.0, 0.01);
    EXPECT_TRUE(v->windowFlags() & Qt::WindowStaysOnTopHint);
    // No taskbar offscreen: the bottom-right corner of the screen.
    const QRect pantalla = v->screen()->geometry();
    // QRect's right() and bottom() are the last pixel inside, for the window and the screen alike,
    // so a window flush with the corner gives equal values.
    EXPECT_EQ(v->geometry().right(), pantalla.right());
    EXPECT_EQ(v->geometry().bottom(), pantalla.bottom());

    // The minute runs out (the test fires the timer): it slides out and closes.
    ASSERT_TRUE(v->Timer1->isActive());
    EXPECT_EQ(v->Timer1->interval(), 60000);
    v->Timer1_Timer();
    // The window goes away only when its pending events are run, so this must come before asking
    // whether it still exists.
    cierraPendientes();
    EXPECT_FALSE(FrmSplashDatos::Instancia(false));

    // A later update makes it again, hidden, and its own timer closes it.
    aviso.ActualizarInfo(2, QStringLiteral("Rubros"), QString(), QStringLiteral("2"));
    // The earlier pointer died with the closed window, so it has to be fetched again.
    v = FrmSplashDatos::Instancia(false);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->isVisible());
    ASSERT_TRUE(v->Timer1->isActive());
    v->Timer1_Timer();
    cierraPendientes();
    EXPECT_FALSE(FrmSplashDatos::Instancia(false));
}

// The clock window is a plain local object here, not the shared instance of the progress window,
// so it needs no fixture.
TEST(VentanaReloj, TheClockTurnsAQuarterPerSecondAndABlankTextKeepsItsLine)
{
    FrmSplashBCK v;
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Realizando BackUp"));
    EXPECT_FALSE(v.Timer1->isActive());
    EXPECT_EQ(v.Timer1->interval(), 1000);
    // The blank middle text leaves the "..." already on its line, while the third text keeps its
    // outer spaces. The call also starts the timer, which was idle until now.
    v.ActualizarDatos(QStringLiteral("Copia"), QStringLiteral("   "), QStringLiteral(" Base DEMO "));
    EXPECT_EQ(v.LblTitulo->text(), QStringLiteral("Copia"));
    EXPECT_EQ(v.LblEstado->text(), QStringLiteral("..."));
    EXPECT_EQ(v.LblMensaje->text(), QStringLiteral(" Base DEMO "));
    EXPECT_TRUE(v.Timer1->isActive());
    std::vector<int> cuadros;
    // Ticks are fired by hand instead of waiting a second for each. Five are needed to see the
    // four frames and the return from 4 to 1.
    for (int i = 0; i < 5; ++i) {
        v.Timer1_Timer();
        cuadros.push_back(v.CuadroMostrado());
    }
    EXPECT_EQ(cuadros, (std::vector<int>{1, 2, 3, 4, 1}));
    // After the fifth tick the picture itself must be frame 1, not just the number reported.
    EXPECT_EQ(v.ImgReloj->pixmap().toImage(), FrmSplashBCK::CuadroReloj(1).toImage());
    // Compares each pair of the four frames once, six in all, so a repeated drawing would be
    // caught.
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            EXPECT_NE(FrmSplashBCK::CuadroReloj(a).toImage(), FrmSplashBCK::CuadroReloj(b).toImage()) << a << b;
}

} // namespace
