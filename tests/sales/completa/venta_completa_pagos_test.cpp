// A cash sale paid with a larger note on the real totals and payment screen:
// the screen opens on the payment tab proposing the shop's cash payment for
// the total, the cashier confirms the code, types more than the total, sees
// the change row in red and "Su vuelto: ", and F2 opens the drawer and hides
// the screen; the save then books the cash received and the change given back.

#include "sales/forms/frm_mv_ventas.h"
#include "venta_completa_fixture.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "lookup/ventanas_guionadas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using ventacompletatest::pulsa;

using comuntest::contains;
using platform::Currency;
namespace mr = platform::ui::mr;

using VentaCompletaPagos = ventacompletatest::VentaCompletaBase;

TEST_F(VentaCompletaPagos, ALargerNoteGivesChangeInRedOpensTheDrawerAndTheReceiptPostsCashAndChange)
{
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();

    ASSERT_NO_FATAL_FAILURE(facturaDelMostradorConArroz(*f));
    const QString id = clave(*f);
    const QString tc = f->cpte.FNTC().trimmed();

    Currency total;
    int cajones = 0;
    bool visto = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = totalesALaVista(d);
        visto = true;
        p.ep.abrirCajon = [&] { ++cajones; };
        total = p.estado.Importe(QStringLiteral("TOTAL"));
        EXPECT_EQ(p.SSTab1->currentIndex(), 1);
        EXPECT_EQ(p.TxtAux1->text(), QStringLiteral("EF"));
        EXPECT_EQ(p.LblDescAux->text(), QStringLiteral("CAJA EFECTIVO"));
        EXPECT_EQ(p.TxtAux2->text(), platform::number::cellText(total));

        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux1, Qt::Key_Return);
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        p.TxtAux2->selectAll();
        for (QChar c : platform::number::cellText(total + Currency::fromInt(50)))
            pulsa(p.TxtAux2, c.unicode(), QString(c));
        pulsa(p.TxtAux2, Qt::Key_Return);

        EXPECT_EQ(sesion->gObjUtil().ValorMoneda(p.MSFlexGrid2.TextMatrix(2, 7)), Currency::fromInt(-50));
        EXPECT_EQ(p.MSFlexGrid2.backColorAt(2, 7), 0xFF) << "the change in red";
        EXPECT_EQ(p.lblVuelto->text(), QStringLiteral("Su vuelto: 50,00"));
        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        EXPECT_FALSE(p.isVisible());
        return int(QDialog::Accepted);
    });

    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    EXPECT_EQ(cajones, 1);

    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND TCO_ORIGEN = '") + tc + QStringLiteral("' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    const QString asiento =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    // Cash received on one side, the change given back on the other.
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D' AND CUENTA = '1101001'")),
              total + Currency::fromInt(50));
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'H' AND CUENTA = '1101001'")),
              Currency::fromInt(50));
}

} // namespace
