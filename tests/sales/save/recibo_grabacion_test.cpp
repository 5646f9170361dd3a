// A ticket paid in cash and by card, saved through the whole save on the demo
// shop: the sale and its receipt (header row, entry, application, book) are
// stored by the one transaction of the save.

#include "grabacion_fixture.h"

namespace grabaciontest {
namespace {

using platform::Currency;

const QString kConsumidorFinal = QStringLiteral("1103000");   // the counter's final consumer

class ReciboDemo : public GrabacionDemo {
protected:
    QString libroRecibos() { return valor(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'")); }
};

TEST_F(ReciboDemo, UnTicketPagadoEnEfectivoYTarjetaGuardaVentaYReciboJuntos)
{
    cv.CmbTC << ventastest::entradaTC("Ticket", "TK");
    ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("TK"), kConsumidorFinal, QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
    cv.MuestraTotalComprobante();
    clsTotales& t = cv.totales();
    const Currency total = t.mTotal;
    ASSERT_GT(total, Currency::fromInt(21));
    // The VAT inside the counter price, as the totals screen leaves it.
    t.mNetoGravado = Currency::fromDouble(total.toDouble() / 1.21).roundHalfEven(2);
    t.mImporteIVA = total - t.mNetoGravado;
    t.mAlicIVA = QStringLiteral("21");
    t.mTienePagos = true;
    t.mTotalCobrado = total;
    t.mTotalDebitos = total;
    if (!t.FrmMvVTotales)
        t.FrmMvVTotales = std::make_unique<FrmMvVentasTotales>();
    platform::FlexGridModel& pagos = t.FrmMvVTotales->MSFlexGrid2;
    pagos.setCols(18);
    pagos.setRows(4);
    pagos.setTextMatrix(1, 0, QStringLiteral("EF"));
    pagos.setTextMatrix(1, 7, (total - Currency::fromInt(21)).toString());
    pagos.setTextMatrix(2, 0, QStringLiteral("TJ"));
    pagos.setTextMatrix(2, 7, QStringLiteral("21"));
    pagos.setTextMatrix(2, 9, QStringLiteral("4509"));
    pagos.setTextMatrix(2, 10, QStringLiteral("77"));
    pagos.setTextMatrix(2, 12, QStringLiteral("A1"));
    services.scripted->clearShown();
    const QString libroAntes = libroRecibos();

    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    const QString venta = clave();
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '") + venta + QStringLiteral("'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    const QString recibo = valor(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT'"));
    ASSERT_EQ(recibo.size(), 13);
    EXPECT_EQ(recibo.right(1), QStringLiteral("B"));
    const QString entrada = QStringLiteral("MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '") + recibo.mid(4, 8)
                            + QStringLiteral("' AND LETRA = 'B'");
    EXPECT_EQ(cuenta(entrada), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(IMPORTE) FROM ") + entrada + QStringLiteral(" AND [DEBE-HABER] = 'D'")),
              valor(QStringLiteral("SELECT SUM(IMPORTE) FROM ") + entrada + QStringLiteral(" AND [DEBE-HABER] = 'H'")));
    EXPECT_EQ(valor(QStringLiteral("SELECT CUENTA FROM ") + entrada + QStringLiteral(" AND [DEBE-HABER] = 'H'")), kConsumidorFinal);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = 'TK' AND NUMERO_ORIGEN = '")
                     + venta.mid(4, 8) + QStringLiteral("'")),
              1);
    // The receipts' book moved past the number the receipt was stored under.
    EXPECT_EQ(libroRecibos().toLongLong(), recibo.mid(4, 8).toLongLong() + 1) << libroAntes.toStdString();
}

} // namespace
} // namespace grabaciontest
