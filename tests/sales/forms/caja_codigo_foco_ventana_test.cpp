// The sales window of the demo shop as it opens, with the focus in the code
// box the window put it in: F5 there opens the article lookup, and Enter on
// the empty box leaves one box with the focus, the caret and the focus colours.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/ventanas_guionadas.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "tienda_demo.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

class CodeBoxAtOpen : public ventastest::TiendaDemoVentas {
protected:
    CodeBoxAtOpen()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        ventanas.instala(*sesion);
    }

    // The window as the program opens it: shown, active, the focus where its activation put it.
    std::unique_ptr<FrmMvVentas> abre()
    {
        auto f = cargaVentanaDeVentas();
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }

    // A key pressed and released on whatever box has the focus, as the keyboard sends it.
    static void pulsa(Qt::Key tecla)
    {
        QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &p);
        QKeyEvent r(QEvent::KeyRelease, tecla, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &r);
        QApplication::processEvents();
    }

    static bool enColoresDeFoco(const QLineEdit* caja)
    {
        return caja->palette().color(QPalette::Base) != QColor(Qt::white);
    }

    consultatest::VentanasGuionadas ventanas;
};

TEST_F(CodeBoxAtOpen, F5InTheCodeBoxTheWindowFocusedOpensTheArticleLookup)
{
    auto f = abre();
    ASSERT_TRUE(f->isActiveWindow());
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    ASSERT_TRUE(f->Vendrix1->control().consultaenabled);

    pulsa(Qt::Key_F5);

    // The lookup listed the articles of the price list, not the header box focused before the code box.
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_TRUE(ventanas.listas.back().sqlAlMostrar.contains(QStringLiteral("MA_ARTICULOS"), Qt::CaseInsensitive))
        << ventanas.listas.back().sqlAlMostrar.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
}

TEST_F(CodeBoxAtOpen, EnterOnTheEmptyCodeBoxLeavesTheFocusCaretAndColoursTogetherInIt)
{
    auto f = abre();
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    // The quantity box as it looks without the focus: white, no caret.
    const QImage cantidadSinFoco = f->TxtAux2Caja->grab().toImage();

    pulsa(Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    EXPECT_TRUE(enColoresDeFoco(f->TxtAux1Caja));
    EXPECT_FALSE(enColoresDeFoco(f->TxtAux2Caja));
    EXPECT_FALSE(f->TxtAux2Caja->hasFocus());
    // No caret left behind in the quantity box the rules sent the cashier through.
    EXPECT_TRUE(f->TxtAux2Caja->grab().toImage() == cantidadSinFoco) << "the quantity box shows a caret";
    EXPECT_TRUE(f->venta->lineas().empty());

    // The code box still takes a code and commits its line.
    f->TxtAux1Caja->setText(QStringLiteral("70003"));
    pulsa(Qt::Key_Return);
    EXPECT_EQ(f->venta->lineas().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    EXPECT_TRUE(enColoresDeFoco(f->TxtAux1Caja));
    EXPECT_FALSE(enColoresDeFoco(f->TxtAux2Caja));
}

} // namespace
