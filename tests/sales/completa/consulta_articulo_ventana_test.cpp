// F5 in the code box of the real sales window, by keys on the real lookup
// list: the list shows the shop's articles, typing picks one, and Enter puts
// it on a line with the focus back in the code box. On a window just opened,
// and after a voucher whose quantity the cashier edited in the grid and saved
// with F2 pressed there: the grid's editor still held the quantity typed in
// it, and the F2 came back to the grid once the save and the reset were over.

#include "venta_completa_fixture.h"

#include "common/columnas_grillas.h"
#include "lookup/definicion_consultas.h"
#include "lookup/forms/lib_frmcons3.h"
#include "lookup/lib_clscons3.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/venta/venta.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

std::string nombreDe(const QWidget* w)
{
    return w ? (w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className())).toStdString() : "nothing";
}

class ConsultaArticuloVentana : public ventacompletatest::VentaCompletaBase {
protected:
    void SetUp() override
    {
        // The real list window, on the lookup definitions the program writes
        // into its data folder at the first sign-in.
        InstalaVentanasConsulta(*sesion, {});
        Lib_ClsCons3& consulta = ModGlobal::gConsulta(*sesion);
        consulta.gRutaMascaraConsultas = datos.filePath(QStringLiteral("consultas.qvx"));
        consulta.gUsarMascarasConsultas = true;
        ModGlobal::CargaDefinicionTablas(*sesion);
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");

        f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        ASSERT_TRUE(f->CargaFormulario()) << vistos();
        f->resize(1366, 768);
        f->show();
        vuelveLaVentana();
        dialogos().clearShown();
    }

    // The window system gives the window back its activation, as it does when
    // a modal window over it closes.
    void vuelveLaVentana()
    {
        f->activateWindow();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    static void tecla(Qt::Key k)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "no box has the focus";
        QTest::keyClick(w, k);
        QApplication::processEvents();
    }
    static void teclea(const QString& texto)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "no box has the focus";
        QTest::keyClicks(w, texto);
        QApplication::processEvents();
    }

    QStringList lineas() const
    {
        QStringList r;
        for (const ventas::LineaVenta& l : f->venta->lineas())
            if (!l.codigo.trimmed().isEmpty())
                r << l.codigo.trimmed() + u' ' + l.cantidad.toString();
        return r;
    }

    // 104 in the code box, a click on its line's "Cant." cell, 2 and Enter;
    // F2, and on the totals screen Enter on the proposed cash and F2.
    void arrozConLaCantidadEditada()
    {
        ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja) << nombreDe(QApplication::focusWidget());
        teclea(QStringLiteral("104"));
        tecla(Qt::Key_Return);
        ASSERT_EQ(lineas(), QStringList{QStringLiteral("104 1")}) << vistos();
        const QRect cantidad =
            f->vistaGrilla2->visualRect(f->vistaGrilla2->model()->index(1, ColArticulos::Cantidad));
        QTest::mouseClick(f->vistaGrilla2->viewport(), Qt::LeftButton, {}, cantidad.center());
        QApplication::processEvents();
        teclea(QStringLiteral("2"));
        ASSERT_EQ(QApplication::focusWidget(), f->txtEdit2) << nombreDe(QApplication::focusWidget());
        tecla(Qt::Key_Return);
        ASSERT_EQ(lineas(), QStringList{QStringLiteral("104 2")}) << vistos();
    }

    void vendeDosArrocesEditandoLaCantidad()
    {
        ASSERT_NO_FATAL_FAILURE(arrozConLaCantidadEditada());
        bool cobrado = false;
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
            totalesALaVista(d);
            cobrado = true;
            tecla(Qt::Key_Return);
            tecla(Qt::Key_F2);
            // The screen closed: the window system gives the window back its
            // activation while the save goes on, before the F2 that started it
            // is over.
            vuelveLaVentana();
            return d.result();
        });
        tecla(Qt::Key_F2);
        ASSERT_TRUE(cobrado) << vistos();
        ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
        ASSERT_TRUE(lineas().isEmpty());
        vuelveLaVentana();
        dialogos().clearShown();
    }

    // F5 in the box that has the focus; on the list, ARROZ typed and Enter.
    void eligeArrozConF5()
    {
        int filas = 0;
        QString elegida;
        dialogos().onModal<Lib_FrmCons3>([&](Lib_FrmCons3& v) {
            v.show();
            QApplication::processEvents();
            filas = v.filas().rowCount();
            teclea(QStringLiteral("ARROZ"));
            const int fila = v.filaSeleccionada();
            for (int c = 0; fila >= 0 && c < v.filas().columnCount(); ++c)
                elegida += v.filas().texto(fila, c).trimmed() + u'|';
            tecla(Qt::Key_Return);
            return v.result();
        });
        tecla(Qt::Key_F5);
        EXPECT_TRUE(dialogos().allConsumed()) << "the article list did not open";
        // The list shows the articles of the price list, the search found the rice.
        EXPECT_GT(filas, 20);
        EXPECT_TRUE(elegida.contains(QStringLiteral("ARROZ LARGO FINO 1 KG|"))) << elegida.toStdString();
        vuelveLaVentana();
    }

    QTemporaryDir datos;
    std::unique_ptr<FrmMvVentas> f;
};

TEST_F(ConsultaArticuloVentana, F5InTheCodeBoxPutsTheChosenArticleOnALineOnAWindowJustOpened)
{
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja) << nombreDe(QApplication::focusWidget());
    ASSERT_NO_FATAL_FAILURE(eligeArrozConF5());
    EXPECT_EQ(lineas(), QStringList{QStringLiteral("104 1")}) << vistos();
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja) << nombreDe(QApplication::focusWidget());
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty());
    EXPECT_TRUE(dialogos().shown().size() == 1u) << vistos();   // the list alone
}

TEST_F(ConsultaArticuloVentana, F5InTheCodeBoxPutsTheChosenArticleOnALineAfterAnEditedVoucherWasSaved)
{
    ASSERT_NO_FATAL_FAILURE(vendeDosArrocesEditandoLaCantidad());
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja) << nombreDe(QApplication::focusWidget());
    ASSERT_NO_FATAL_FAILURE(eligeArrozConF5());
    EXPECT_EQ(lineas(), QStringList{QStringLiteral("104 1")}) << vistos();
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja) << nombreDe(QApplication::focusWidget());
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty());
    EXPECT_TRUE(dialogos().shown().size() == 1u) << vistos();
    EXPECT_EQ(f->LblDescAux->text(), QStringLiteral("ARROZ LARGO FINO 1 KG"));
    EXPECT_EQ(f->LBLDetalle->text(), QStringLiteral("ARROZ LARGO FINO 1 KG"));
    EXPECT_EQ(f->TxtAux3Caja->text(), QStringLiteral("1650,00"));

    // And again, as the next article of the same voucher.
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja) << nombreDe(QApplication::focusWidget());
    ASSERT_NO_FATAL_FAILURE(eligeArrozConF5());
    EXPECT_EQ(lineas(), (QStringList{QStringLiteral("104 1"), QStringLiteral("104 1")})) << vistos();
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja) << nombreDe(QApplication::focusWidget());
}

// F5 on the grid right after a quantity typed there: the closed editor holds
// nothing of the 2 typed in it, so the list shows every article, and the one
// chosen goes on the grid's next line.
TEST_F(ConsultaArticuloVentana, F5OnTheGridAfterAnEditedQuantityListsEveryArticle)
{
    ASSERT_NO_FATAL_FAILURE(arrozConLaCantidadEditada());
    ASSERT_EQ(QApplication::focusWidget(), f->vistaGrilla2) << nombreDe(QApplication::focusWidget());
    ASSERT_NO_FATAL_FAILURE(eligeArrozConF5());
    EXPECT_EQ(lineas(), (QStringList{QStringLiteral("104 2"), QStringLiteral("104 1")})) << vistos();
    EXPECT_TRUE(dialogos().shown().size() == 1u) << vistos();
}

} // namespace
