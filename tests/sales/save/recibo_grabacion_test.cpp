// A cash invoice B paid in cash and by card, saved through the whole save on
// the demo shop: the sale and its receipt (header row, entry, application,
// book) are stored by the one transaction of the save.

#include "venta_grabacion_fixture.h"

namespace ventatest {
namespace {

using platform::Currency;

const QString kConsumidorFinal = QStringLiteral("1103000");   // the counter's final consumer

class ReciboPorLaVenta : public GrabarPorLaVenta {
protected:
    // The number held by the receipts' book for letter B. After a save it is one more than the
    // number used, that is, the next one to give.
    QString libroRecibos() { return valor(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'")); }
};

TEST_F(ReciboPorLaVenta, ACashInvoicePaidInCashAndByCardStoresSaleAndReceiptTogether)
{
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(kConsumidorFinal)) << vistos();
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    // Taken from the voucher instead of written as a figure, so a change of price in the demo shop
    // does not break the test. It must exceed 21 to leave a positive cash part.
    const Currency total = venta->totales().total;
    ASSERT_GT(total, Currency::fromInt(21));
    // Cash covers the total less 21 and the card the other 21, so the two payments add up to the
    // sale exactly.
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(total - Currency::fromInt(21))));
    ventas::PagoVenta tarjeta = ventas::PagoVenta::Tarjeta(QStringLiteral("TJ"), 0, QStringLiteral("4509"),
                                                           QStringLiteral("77"), QStringLiteral("A1"));
    tarjeta.importe = Currency::fromInt(21);
    ASSERT_TRUE(venta->agregaPago(tarjeta));
    services.scripted->clearShown();
    // Used only in the message of the last check, to show where the book stood.
    const QString libroAntes = libroRecibos();

    ASSERT_TRUE(grabar()) << vistos();
    ASSERT_FALSE(venta->huboError()) << vistos();
    // The save must close what it opened; a transaction still pending would hold its locks.
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    ASSERT_EQ(venta->ultimoTipo().trimmed(), QStringLiteral("FC"));
    const QString factura = venta->ultimoComprobante();
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '") + factura + QStringLiteral("'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    const QString recibo = valor(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT'"));
    // Four digits of branch, eight of number and the letter; the mid(4, 8) below relies on this
    // length.
    ASSERT_EQ(recibo.size(), 13);
    EXPECT_EQ(recibo.right(1), QStringLiteral("B"));
    const QString entrada = QStringLiteral("MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '") + recibo.mid(4, 8)
                            + QStringLiteral("' AND LETRA = 'B'");
    // Three lines: the customer's credit and one debit for each of the two payments.
    EXPECT_EQ(cuenta(entrada), 3);
    // The entry balances: debits and credits add up to the same amount.
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(IMPORTE) FROM ") + entrada + QStringLiteral(" AND [DEBE-HABER] = 'D'")),
              valor(QStringLiteral("SELECT SUM(IMPORTE) FROM ") + entrada + QStringLiteral(" AND [DEBE-HABER] = 'H'")));
    EXPECT_EQ(valor(QStringLiteral("SELECT CUENTA FROM ") + entrada + QStringLiteral(" AND [DEBE-HABER] = 'H'")), kConsumidorFinal);
    // One application ties the receipt to the invoice; without it the invoice would still look
    // unpaid.
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '")
                     + factura.mid(4, 8) + QStringLiteral("'")),
              1);
    // The receipts' book moved past the number the receipt was stored under.
    EXPECT_EQ(libroRecibos().toLongLong(), recibo.mid(4, 8).toLongLong() + 1) << libroAntes.toStdString();
}

} // namespace
} // namespace ventatest
