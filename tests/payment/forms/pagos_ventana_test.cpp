// Taking a cash payment on the real totals window, driven by the totals
// engine as a save drives it: the cash proposed with its description and the
// amount, the code confirmed with Enter, a larger amount typed, the change row
// in red and the banner, then F2: the drawer and the screen hidden.
#include "common/sesion_comun.h"
#include "payment/forms/ventana_totales_fixture.h"
#include "platform/basic/number.h"
#include "platform/grid/flex_grid_model.h"
#include "session/session_state.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

using platform::Currency;

class PagosVentana : public ventanatotalestest::VentanaTotalesFixture<comuntest::SesionComun> {
protected:
    PagosVentana()
    {
        configuraTienda();
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("1"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, "
                               "CodigoOpcional, MedioDePago) VALUES ('1110001', 'CAJA EFECTIVO', 0, 0, 0, '1', 'EF')"));
        otroConcepto(QStringLiteral("100"));
        creaTotales();
        tipoComprobante = QStringLiteral("TK");
    }
};

TEST_F(PagosVentana, CashProposedChangeAndF2OpensTheDrawerAndHides)
{
    bool visto = false;
    int cajones = 0;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& f = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        aLaVista(f);
        visto = true;
        f.ep.abrirCajon = [&] { ++cajones; };
        EXPECT_EQ(f.TxtAux1->text(), QStringLiteral("1"));
        EXPECT_EQ(f.LblDescAux->text(), QStringLiteral("CAJA EFECTIVO"));
        EXPECT_EQ(f.TxtAux2->text(), QStringLiteral("121"));

        f.TxtAux1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        tecla(f.TxtAux1, Qt::Key_Return);
        EXPECT_EQ(f.MSFlexGrid2.TextMatrix(1, 0), QStringLiteral("   1"));
        f.TxtAux2->setFocus(Qt::OtherFocusReason);
        f.TxtAux2->selectAll();
        for (QChar c : QStringLiteral("150"))
            tecla(f.TxtAux2, c.unicode(), QString(c));
        tecla(f.TxtAux2, Qt::Key_Return);

        EXPECT_EQ(f.MSFlexGrid2.TextMatrix(2, 0), QStringLiteral("1"));
        EXPECT_EQ(f.MSFlexGrid2.TextMatrix(2, 7), QStringLiteral("-29,00"));
        EXPECT_EQ(f.MSFlexGrid2.backColorAt(2, 7), 0xFF);
        EXPECT_EQ(f.lblVuelto->text(), QStringLiteral("Su vuelto: 29,00"));

        tecla(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F2);
        EXPECT_FALSE(f.isVisible());
        return int(QDialog::Accepted);
    });
    totaliza();
    ASSERT_TRUE(visto);
    EXPECT_EQ(cajones, 1);
    EXPECT_TRUE(t->Aceptar);
}

} // namespace
