// The same cash ticket on every way the workstation reaches its printer: in
// process on the control and on the maker's library, and over a serial cable
// on each. Two articles at 21 % and 10,5 %, a discount typed on the totals
// screen and cash handed over; the save stores it, the after-commit step
// prints it, and the printer's memory shows the ticket closed with its items,
// the VAT of each rate, the discount and the payment, for the stored total.

#include "venta_completa_fiscal_fixture.h"

namespace {

using namespace ventafiscaltest;

class VentaFiscalEnlaces : public VentaFiscalBase, public ::testing::WithParamInterface<Enlace> {
protected:
    VentaFiscalEnlaces() : VentaFiscalBase(GetParam()) {}
};

TEST_P(VentaFiscalEnlaces, ATicketWithADiscountPaidInCashIsPrintedWithTheSavedTotal)
{
    auto f = abrePantalla();
    ASSERT_NO_FATAL_FAILURE(cargaTicket(*f, {QStringLiteral("104"), QStringLiteral("102")}));
    const QString id = clave(*f);
    ASSERT_EQ(id, QStringLiteral("000100000001X"));

    Cobro c;
    c.descuento = QStringLiteral("10");
    c.efectivo = QStringLiteral("2200");
    cobra(c);
    graba(*f);
    ASSERT_TRUE(c.visto);
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos() << " / " << diario();
    EXPECT_FALSE(f->cpte.mHayError) << vistos();
    // 1.250,00 + 1.105,00 less 10 %.
    EXPECT_EQ(c.total, Currency::fromRaw(21195000)) << vistos();

    const QJsonObject m = memoriaFiscal();
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    EXPECT_EQ(contador(QStringLiteral("BC")), 1);
    const QJsonArray docs = documentos();
    ASSERT_EQ(docs.size(), 1) << json(m);
    const QJsonObject t = docs[0].toObject();
    EXPECT_EQ(t.value(QStringLiteral("tipo")).toString(), QStringLiteral("TK"));
    EXPECT_EQ(t.value(QStringLiteral("numero")).toInteger(), 1);
    const QJsonArray items = t.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 2) << json(t);
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("descripcion")).toString(), QStringLiteral("ARROZ LARGO FINO 1 K"));
    EXPECT_EQ(items[1].toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("1105.00")) << json(t);
    const QJsonObject iva = t.value(QStringLiteral("ivaPorTasa")).toObject();
    EXPECT_TRUE(iva.contains(QStringLiteral("21.00"))) << json(t);
    EXPECT_TRUE(iva.contains(QStringLiteral("10.50"))) << json(t);
    const QJsonArray descuentos = t.value(QStringLiteral("descuentos")).toArray();
    ASSERT_EQ(descuentos.size(), 1) << json(t);
    // The discount goes with its VAT on a ticket.
    EXPECT_EQ(descuentos[0].toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("235.50")) << json(t);
    const QJsonArray pagos = t.value(QStringLiteral("pagos")).toArray();
    ASSERT_EQ(pagos.size(), 1) << json(t);
    EXPECT_EQ(pagos[0].toObject().value(QStringLiteral("forma")).toInt(), 8) << "cash";
    EXPECT_EQ(pagos[0].toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("2200.00"));

    // The stored voucher is what the printer printed.
    const Currency impreso = sesion->gObjUtil().ValorMoneda(t.value(QStringLiteral("total")).toString());
    EXPECT_EQ(impreso, c.total) << json(t);
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + donde(id)), impreso);
    EXPECT_FALSE(anulada(id));
    // The screen waits for the next ticket, numbered by the printer.
    EXPECT_EQ(f->cpte.FNTC().trimmed(), QStringLiteral("TK"));
}

INSTANTIATE_TEST_SUITE_P(PerLink, VentaFiscalEnlaces,
                         ::testing::Values(Enlace::Control, Enlace::Biblioteca, Enlace::ControlPorCable,
                                           Enlace::BibliotecaPorCable),
                         [](const ::testing::TestParamInfo<Enlace>& i) { return std::string(nombre(i.param)); });

} // namespace
