// A weighed line's quantity changed in its grid cell, by mouse and keys on the
// real window: a weight beyond the scale is asked, and the answer holds on
// every road. No leaves the cell, the TOTAL, the totals screen's proposal and
// the stored voucher at the weight before the edit, also once the grid takes
// the focus back as it does when the question's box closes; Yes takes the new
// weight everywhere. A value left in the open editor without Enter is never
// charged either.

#include "escribe_en.h"
#include "venta_completa_fixture.h"

#include "common/columnas_grillas.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "support/comprobante_guardado.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using comuntest::contains;
using platform::Currency;
namespace mr = platform::ui::mr;
namespace CA = ColArticulos;

class CantidadEnCelda : public ventacompletatest::VentaCompletaBase {
protected:
    void SetUp() override
    {
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        f = cargaVentanaDeVentas();
        f->ChkCodigoBarra->setChecked(false);
        f->resize(1024, 768);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        ASSERT_TRUE(f->cpte.mHabilitaGridTPV) << "the demo shop edits the grid's cells";
        dialogos().clearShown();
    }

    QWidget* foco() const { return QApplication::focusWidget() ? QApplication::focusWidget() : f.get(); }
    Currency total() const { return valorDe(f->LblTotal->text()); }
    Currency valorDe(const QString& t) const { return sesion->gObjUtil().ValorMoneda(QString(t).remove(u'.').trimmed()); }
    Currency cantidad() const { return valorDe(f->MSFlexGrid2.TextMatrix(1, CA::Cantidad)); }

    // The weighed cheese by its short code, its price taken with Enter.
    void quesoPesado()
    {
        f->TxtAux1Caja->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f->TxtAux1Caja, QStringLiteral("0,750*00501"));
        QTest::keyClick(f->TxtAux1Caja, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(foco(), f->TxtAux3Caja) << vistos();
        QTest::keyClick(f->TxtAux3Caja, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(f->MSFlexGrid2.TextMatrix(1, CA::Codigo).trimmed(), QStringLiteral("00501")) << vistos();
        ASSERT_EQ(cantidad(), Currency::fromDouble(0.75));
    }

    // A click on the line's "Cant." cell, then what is typed there; Enter
    // when `enter`.
    void escribeEnCantidad(const QString& texto, bool enter)
    {
        platform::FlexGridView* vista = f->vistaGrilla2;
        const QRect celda = vista->visualRect(vista->model()->index(1, CA::Cantidad));
        ASSERT_TRUE(celda.isValid());
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
        QApplication::processEvents();
        for (const QChar c : texto)
            QTest::keyClicks(foco(), QString(c));
        ASSERT_TRUE(f->txtEdit2->isVisible()) << "the cell's editor did not open";
        if (enter)
            QTest::keyClick(foco(), Qt::Key_Return);
        QApplication::processEvents();
    }

    // F2: the amount the totals screen proposes, taken as it stands; the
    // stored voucher checked against the TOTAL the cashier saw.
    Currency f2YGuardado(pdv::test::ComprobanteGuardado& guardado)
    {
        Currency propuesto;
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
            auto& p = totalesALaVista(d);
            propuesto = valorDe(p.TxtAux2->text());
            return tomaLoPropuesto(d);
        });
        const Currency visto = total();
        QTest::keyClick(foco(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
        guardado = pdv::test::LeeComprobanteGuardado(gDB().gCnn, f->venta->ultimoTipo(), f->venta->ultimoComprobante());
        EXPECT_TRUE(guardado.existe) << vistos();
        pdv::test::LoMostrado lo;
        lo.total = visto;
        const QStringList faltas = pdv::test::FaltasDelComprobante(guardado, lo);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n"
                                      << pdv::test::Describe(guardado).toStdString();
        return propuesto;
    }

    std::unique_ptr<FrmMvVentas> f;
};

struct Respuesta {
    const char* texto;
    int respuesta;          // to "¿Confirma la cantidad?"
    double queda;           // the line's weight after it
};

class RespuestaALaCantidad : public CantidadEnCelda, public ::testing::WithParamInterface<Respuesta> {};

TEST_P(RespuestaALaCantidad, HoldsOnTheCellTheTotalTheTotalsScreenAndTheStoredVoucher)
{
    const Respuesta& caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(quesoPesado());
    const Currency antes = total();
    ASSERT_GT(antes, Currency());

    dialogos().expectMsgBox(contains(QStringLiteral("¿Confirma la cantidad?")), caso.respuesta,
                            QStringLiteral("AVISO AL OPERADOR"));
    ASSERT_NO_FATAL_FAILURE(escribeEnCantidad(QString::fromLatin1(caso.texto), true));
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    // The question's box gives the focus back to the grid.
    f->vistaGrilla2->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    EXPECT_FALSE(f->txtEdit2->isVisible());
    EXPECT_EQ(cantidad(), Currency::fromDouble(caso.queda));
    const Currency esperado = caso.respuesta == mr::No ? antes : (antes * Currency::fromDouble(caso.queda / 0.75)).roundHalfEven(2);
    EXPECT_EQ(total(), esperado);

    pdv::test::ComprobanteGuardado guardado;
    EXPECT_EQ(f2YGuardado(guardado), esperado);
    ASSERT_EQ(guardado.lineas.size(), 1u) << pdv::test::Describe(guardado).toStdString();
    EXPECT_DOUBLE_EQ(guardado.lineas[0].cantidad, caso.queda);
    EXPECT_EQ(guardado.importe, esperado);
}

INSTANTIATE_TEST_SUITE_P(PorRespuesta, RespuestaALaCantidad,
                         ::testing::Values(Respuesta{"5010,75", mr::No, 0.75}, Respuesta{"150", mr::No, 0.75},
                                           Respuesta{"150", mr::Yes, 150}));

// A weight typed in the open cell and left there, without Enter, by a click
// back on the grid or by F2 straight away: the cell, the TOTAL and the save
// stay at the weight the line was priced on.
TEST_F(CantidadEnCelda, AWeightLeftInTheOpenCellIsNeverCharged)
{
    ASSERT_NO_FATAL_FAILURE(quesoPesado());
    const Currency antes = total();
    ASSERT_NO_FATAL_FAILURE(escribeEnCantidad(QStringLiteral("3"), false));
    f->vistaGrilla2->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(f->txtEdit2->isVisible());
    EXPECT_EQ(cantidad(), Currency::fromDouble(0.75));
    EXPECT_EQ(total(), antes);

    ASSERT_NO_FATAL_FAILURE(escribeEnCantidad(QStringLiteral("2"), false));
    pdv::test::ComprobanteGuardado guardado;
    EXPECT_EQ(f2YGuardado(guardado), antes);
    ASSERT_EQ(guardado.lineas.size(), 1u) << pdv::test::Describe(guardado).toStdString();
    EXPECT_DOUBLE_EQ(guardado.lineas[0].cantidad, 0.75);
    EXPECT_EQ(guardado.importe, antes);
}

} // namespace
