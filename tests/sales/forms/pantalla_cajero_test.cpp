// The sales window as the cashier meets it on the demo shop: at 1024x768 and
// 1366x768 every box is in sight (inside its parent, none covering another),
// the code box is wide and holds the focus, the running total is on the big
// label and the hidden status bar, and closing the window with a line on it
// asks before the voucher is dropped.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/ventanas_guionadas.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/forms/cuadro_publicidad.h"
#include "support/arbol_widgets.h"
#include "tienda_demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

class PantallaCajero : public ventastest::TiendaDemoVentas {
protected:
    PantallaCajero()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        ventanas.instala(*sesion);
    }

    std::unique_ptr<FrmMvVentas> abre(QSize tamano)
    {
        auto f = cargaVentanaDeVentas();
        f->resize(tamano);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }

    static QString problemas(const QWidget& w)
    {
        return pdv::test::revisaArbolWidgets(w).join(QLatin1Char('\n'));
    }

    consultatest::VentanasGuionadas ventanas;
};

TEST_F(PantallaCajero, EverythingInViewOnBothScreens)
{
    for (const QSize tamano : {QSize(1024, 768), QSize(1366, 768)}) {
        SCOPED_TRACE(tamano.width());
        auto f = abre(tamano);
        // The window fits the screen: nothing forces it wider or taller.
        EXPECT_LE(f->minimumSizeHint().width(), tamano.width());
        EXPECT_LE(f->minimumSizeHint().height(), tamano.height() - 40);
        EXPECT_EQ(f->size(), tamano);
        EXPECT_EQ(problemas(*f), QString());

        EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
        EXPECT_GE(f->TxtAux1Caja->width(), 200);
        EXPECT_TRUE(f->TxtAux1Caja->isVisible());
        for (QWidget* w : std::initializer_list<QWidget*>{f->LblTotal, f->LblDescAux, f->LBLDetalle, f->LblMsj,
                                                          f->lblDetalle, f->vistaGrilla2, f->CmbTC})
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // The print switches live in a toolbar nobody sees; the menu and the type list set them.
        EXPECT_FALSE(f->TbarImp->isVisible());
        // Below the voucher, the advertising band gets what the screen leaves.
        EXPECT_TRUE(f->PicPublicidad->isVisible());
        // The strip sits above the article grid, the description beside the code box.
        const QPoint codigo = f->TxtAux1Caja->mapTo(f.get(), QPoint());
        EXPECT_LT(codigo.y(), f->vistaGrilla2->mapTo(f.get(), QPoint()).y());
        EXPECT_GT(f->LblDescAux->mapTo(f.get(), QPoint()).x(), codigo.x());
        EXPECT_GT(f->LBLDetalle->mapTo(f.get(), QPoint()).y(), codigo.y());
        // The grid takes the free height.
        EXPECT_GE(f->vistaGrilla2->height(), 150);
        // The stray switches are in the detail row.
        for (QWidget* w : std::initializer_list<QWidget*>{f->ChkStockDeposito, f->ChkCodigoBarra})
            EXPECT_EQ(w->parentWidget(), f->FrmDetalle) << w->objectName().toStdString();
        // The side buttons from 3 on are shown left of the grids (0 to 2 follow
        // the voucher types the terminal offers).
        for (std::size_t i = 3; i < f->Image1.size(); ++i) {
            EXPECT_TRUE(f->Image1[i]->isVisible()) << i;
            EXPECT_LT(f->Image1[i]->mapTo(f.get(), QPoint()).x(), f->vistaGrilla2->mapTo(f.get(), QPoint()).x()) << i;
        }
        // Readable captions, not column names.
        const auto rotulo = [&](const char* campo) {
            QLineEdit* c = f->caja(QLatin1String(campo));
            auto* l = c ? c->parentWidget()->findChild<QLabel*>(QStringLiteral("lbl") + c->objectName()) : nullptr;
            return l ? l->text() : QString();
        };
        EXPECT_EQ(rotulo("CUENTA"), QStringLiteral("Cuenta"));
        EXPECT_EQ(rotulo("CONDICIONIVA"), QStringLiteral("Cond. IVA"));
        EXPECT_EQ(rotulo("IdVendedor"), QStringLiteral("Vendedor"));
        // A code box shows its whole column: the account's 15 characters.
        QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
        EXPECT_GE(cuenta->width(), cuenta->fontMetrics().horizontalAdvance(QString(15, QLatin1Char('0'))));
    }
}

TEST_F(PantallaCajero, TheTotalKeepsUpWithTheLinesAndClosingAsks)
{
    auto f = abre(QSize(1024, 768));
    tecleaCodigo(*f, QStringLiteral("70003"));
    tecleaCodigo(*f, QStringLiteral("70002"));
    ASSERT_TRUE(f->HayArticulos());
    const QString total = f->LblTotal->text();
    EXPECT_EQ(total, f->cpte.pantalla.LblTotal);
    EXPECT_GT(sesion->gObjUtil().ValorMoneda(QString(total).remove(QLatin1Char('$')).trimmed()), platform::Currency());
    // The hidden status bar's last panel holds the same amount.
    ASSERT_NE(f->StatB, nullptr);
    EXPECT_EQ(f->StatB->Text(QStringLiteral("TOTAL")), total);
    // With lines on screen the window still passes the look.
    EXPECT_EQ(problemas(*f), QString());

    // Closing asks; No keeps the window and the voucher.
    dialogos().expectMsgBox(contains(QStringLiteral("¿Descarta el comprobante en curso?")), mr::No);
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->HayArticulos());
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, 0).trimmed(), QStringLiteral("70003"));
    EXPECT_EQ(f->LblTotal->text(), total);
}

// An eight-figure total reads whole in the TOTAL box, and neither the box nor
// the captions and boxes of the strip move from where they stood at 0,00; a
// longer total is written smaller in the same box.
TEST_F(PantallaCajero, TheTotalBoxKeepsItsPlaceAsTheTotalGrows)
{
    for (const QSize tamano : {QSize(1024, 768), QSize(1366, 768)}) {
        SCOPED_TRACE(tamano.width());
        auto f = abre(tamano);
        QWidget* marco = f->findChild<QWidget*>(QStringLiteral("MarcoTotal"));
        ASSERT_NE(marco, nullptr);
        const auto lugares = [&] {
            QStringList r;
            for (QWidget* w : std::initializer_list<QWidget*>{
                     marco, f->LblTotal, f->findChild<QWidget*>(QStringLiteral("LblTxtAux2")), f->TxtAux2Caja,
                     f->findChild<QWidget*>(QStringLiteral("LblTxtAux3")), f->TxtAux3Caja, f->TxtAux1Caja,
                     f->LblDescAux}) {
                const QPoint p = w->mapTo(f.get(), QPoint());
                r << QStringLiteral("%1 %2,%3 %4x%5")
                         .arg(w->objectName())
                         .arg(p.x())
                         .arg(p.y())
                         .arg(w->width())
                         .arg(w->height());
            }
            return r;
        };
        const QStringList alAbrir = lugares();
        const QFontMetrics letra(f->LblTotal->font());
        EXPECT_GE(f->LblTotal->contentsRect().width(), letra.horizontalAdvance(QStringLiteral("12345678,90")));

        // 7500 rice bags of 1650,00 and one more: 12 376 650,00.
        tecleaCodigo(*f, QStringLiteral("104"));
        tecleaCodigo(*f, QStringLiteral("7500*104"));
        QApplication::processEvents();
        const QString total = f->LblTotal->text();
        ASSERT_EQ(sesion->gObjUtil().ValorMoneda(total), platform::Currency::fromInt(12376650)) << total.toStdString();
        EXPECT_EQ(lugares(), alAbrir);
        // Whole, in the box's own letters.
        EXPECT_LE(letra.horizontalAdvance(total), f->LblTotal->contentsRect().width());
        EXPECT_EQ(problemas(*f), QString());

        // A total beyond eight figures moves nothing either and is written smaller.
        f->LblTotal->setText(QStringLiteral("1234567890,00"));
        QApplication::processEvents();
        EXPECT_EQ(lugares(), alAbrir);
        // Nothing of it is cut at the box's left edge: the label's first column is bare.
        const QImage imagen = f->LblTotal->grab().toImage();
        for (int y = 0; y < imagen.height(); ++y)
            ASSERT_EQ(imagen.pixelColor(0, y).rgb(), imagen.pixelColor(0, 0).rgb()) << "cut at row " << y;
    }
}

TEST_F(PantallaCajero, WithoutLinesItClosesWithoutAsking)
{
    auto f = abre(QSize(1024, 768));
    ASSERT_FALSE(f->HayComprobanteEnCurso());
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_FALSE(f->isVisible());
}

} // namespace

namespace {

// The look itself: a box that leaves its frame and two that cover each other
// are named; a cell editor marked as floating is let be.
TEST(ArbolWidgets, NamesWhatSticksOutOrCovers)
{
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("Ventana"));
    ventana.resize(200, 100);
    auto* a = new QLabel(QStringLiteral("a"), &ventana);
    a->setObjectName(QStringLiteral("A"));
    a->setGeometry(0, 0, 100, 20);
    auto* b = new QLabel(QStringLiteral("b"), &ventana);
    b->setObjectName(QStringLiteral("B"));
    b->setGeometry(90, 0, 50, 20);
    auto* afuera = new QLabel(QStringLiteral("c"), &ventana);
    afuera->setObjectName(QStringLiteral("Afuera"));
    afuera->setGeometry(150, 90, 80, 20);
    auto* editor = new QLineEdit(&ventana);
    editor->setGeometry(0, 0, 60, 20);
    editor->setProperty(pdv::test::kFlotaSobreHermanos, true);
    auto* oculto = new QLabel(&ventana);
    oculto->setGeometry(0, 0, 500, 500);
    oculto->hide();
    ventana.show();
    const QStringList p = pdv::test::revisaArbolWidgets(ventana);
    ASSERT_EQ(p.size(), 2) << p.join(u'\n').toStdString();
    EXPECT_TRUE(p[0].startsWith(QStringLiteral("Ventana/A "))) << p[0].toStdString();
    EXPECT_TRUE(p[0].contains(QStringLiteral("cubre a Ventana/B")));
    EXPECT_TRUE(p[1].startsWith(QStringLiteral("Ventana/Afuera (QLabel) 150,90 80x20 sale de Ventana")))
        << p[1].toStdString();

    b->move(100, 0);
    afuera->move(120, 80);
    EXPECT_TRUE(pdv::test::revisaArbolWidgets(ventana).isEmpty());
}

} // namespace
