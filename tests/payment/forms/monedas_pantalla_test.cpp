// A dollar payment on the real totals window: the dollar code opens the
// currency dialog; Cancelar leaves no payment behind (no code, currency,
// quote or amount on the row), Aceptar puts the dollars on the row at the
// quote and their worth in pesos in the amount box.
#include "payment/forms/frm_cotiz.h"
#include "payment/forms/ventana_totales_fixture.h"
#include "payment/monedas_fixture.h"
#include "payment/pagos_grilla.h"
#include "platform/grid/flex_grid_model.h"

#include <QApplication>
#include <QLineEdit>

using namespace monedastest;
using ventanatotalestest::VentanaTotalesFixture;

namespace {

using platform::Currency;
namespace col = ModMediosDePago::col;

class MonedasPantalla : public VentanaTotalesFixture<MonedasFixture> {
protected:
    MonedasPantalla()
    {
        configuraTienda();
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("1"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, "
                               "CodigoOpcional, MedioDePago, Moneda) VALUES ('1110001', 'CAJA EFECTIVO', 0, 0, 0, '1', "
                               "'EF', '   1'), ('1110002', 'CAJA DOLARES', 0, 0, 0, 'US', 'EF', '   2')"));
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        otroConcepto(QStringLiteral("1000"));
        creaTotales();
        InstalaFrmCotiz();
    }

    static QStringList fila(const platform::FlexGridModel& g, int f)
    {
        QStringList r;
        for (int c : {col::Cpte, col::Importe, col::Moneda, col::Cotizacion})
            r << g.TextMatrix(f, c).trimmed();
        return r;
    }
};

TEST_F(MonedasPantalla, CancelarLeavesNoPaymentAndAceptarPutsTheDollarsAtTheRate)
{
    bool visto = false;
    QStringList cancelada, aceptada;
    QString codigoTrasCancelar, importeTrasAceptar;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        aLaVista(p);
        visto = true;
        auto& g = p.MSFlexGrid2;

        dialogos().onModal<FrmCotiz>([](FrmCotiz& c) {
            c.TxtCantidad->setText(QStringLiteral("3"));
            c.CmdCancelar_Click();
            return c.result();
        });
        dialogos().expectMsgBox(QStringLiteral("Debe informar la cotización de la moneda"), mr::OK);
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        p.TxtAux1->setText(QStringLiteral("US"));
        tecla(p.TxtAux1, Qt::Key_Return);
        cancelada = fila(g, 1);
        codigoTrasCancelar = p.TxtAux1->text();

        dialogos().onModal<FrmCotiz>([](FrmCotiz& c) {
            c.TxtCantidad->setText(QStringLiteral("2"));
            c.CmdOK_Click();
            return c.result();
        });
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        tecla(p.TxtAux1, Qt::Key_Return);
        aceptada = fila(g, 1);
        importeTrasAceptar = p.TxtAux2->text();
        return int(QDialog::Rejected);
    });
    totaliza();
    ASSERT_TRUE(visto);
    // Cancelled: the code waits in its box, nothing reached the row (the
    // screen paints an empty amount as zero).
    ASSERT_EQ(cancelada.size(), 4);
    EXPECT_TRUE(sesion->gObjUtil().ValorMoneda(cancelada[1]).isZero()) << cancelada[1].toStdString();
    cancelada[1].clear();
    EXPECT_EQ(cancelada, QStringList(4, QString()));
    EXPECT_EQ(codigoTrasCancelar, QStringLiteral("US"));
    ASSERT_EQ(aceptada.size(), 4);
    EXPECT_EQ(aceptada[0], QStringLiteral("US"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(aceptada[1]), pesos("701"));
    EXPECT_EQ(aceptada[2], QStringLiteral("2"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(aceptada[3]), pesos("350.5"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(importeTrasAceptar), pesos("701"));
}

} // namespace
