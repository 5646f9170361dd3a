// The printer's subtotal against the saved ticket, through the real screens
// and the save: a few cents below and the stored voucher and its entry are
// rewritten to the printer's amounts after the close, the receipt keeping the
// cash handed over with a rounding row; a cent is noise and changes nothing;
// beyond the limit the document is cancelled and nothing is stored.

#include "venta_completa_fiscal_fixture.h"

namespace {

using namespace ventafiscaltest;
using Fin = ventas::ComprobanteVenta::FinGrabar;

class VentaFiscalAjuste : public VentaFiscalBase {
protected:
    // One rice at 1.250,00 paid with exactly that; the printer's subtotal
    // differs from the stored total by `diferencia`.
    QString vende(const char* diferencia, Cobro& c, std::unique_ptr<FrmMvVentas>& f)
    {
        dispositivo->setSubtotalDifference(QString::fromLatin1(diferencia));
        f = abrePantalla();
        cargaTicket(*f, {QStringLiteral("104")});
        const QString id = clave(*f);
        cobra(c);
        return id;
    }
    int accionesDeAjuste(const QString& id)
    {
        return cuenta(QStringLiteral("V_MV_CPTEACCIONES WHERE Tipo_accion = 'M' AND SYSTEMUSER = 'ajuste x redondeo "
                                     "automatico' AND IdComprobante = '")
                      + id + QStringLiteral("'"));
    }
};

TEST_F(VentaFiscalAjuste, FiveCentsLessRewriteTheTicketAndItsEntryWithTheReceiptsRounding)
{
    Cobro c;
    std::unique_ptr<FrmMvVentas> f;
    const QString id = vende("-0.05", c, f);
    graba(*f);
    ASSERT_TRUE(c.visto);
    ASSERT_EQ(f->cpte.mFinGrabar, Fin::Grabado) << vistos() << " / " << diario();
    const Currency impreso = Currency::fromRaw(12499500);
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal());
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());

    // The voucher is the printer's, with one action row telling why.
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + donde(id)), impreso);
    EXPECT_EQ(accionesDeAjuste(id), 1);
    // Its entry balances on the printer's total.
    EXPECT_EQ(suma(asiento(QStringLiteral("TK"), id, "D")), suma(asiento(QStringLiteral("TK"), id, "H")));
    EXPECT_EQ(suma(asiento(QStringLiteral("TK"), id, "D") + QStringLiteral(" AND CUENTA = '1103000'")), impreso);
    // The receipt keeps the cash handed over; the customer's side and the
    // application move to the printer's total and a rounding row closes it.
    const QString r = recibo(id);
    ASSERT_EQ(r.size(), 13) << vistos();
    EXPECT_EQ(suma(asiento(QStringLiteral("CBCT"), r, "D")), suma(asiento(QStringLiteral("CBCT"), r, "H")));
    EXPECT_EQ(suma(asiento(QStringLiteral("CBCT"), r, "D") + QStringLiteral(" AND CUENTA = '1101001'")),
              Currency::fromInt(1250));
    EXPECT_EQ(suma(asiento(QStringLiteral("CBCT"), r, "H") + QStringLiteral(" AND CUENTA = '1103000'")), impreso);
    EXPECT_EQ(suma(asiento(QStringLiteral("CBCT"), r, "H") + QStringLiteral(" AND CUENTA = '5101003'")),
              Currency::fromRaw(500));
    EXPECT_EQ(suma(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + r
                   + QStringLiteral("'")),
              impreso);
}

// A single cent is no longer left between the printed ticket and the books:
// like any difference within the limit, the voucher takes the printer's figure.
TEST_F(VentaFiscalAjuste, OneCentIsTakenFromThePrinterLikeAnyDifferenceWithinTheLimit)
{
    Cobro c;
    std::unique_ptr<FrmMvVentas> f;
    const QString id = vende("0.01", c, f);
    graba(*f);
    ASSERT_EQ(f->cpte.mFinGrabar, Fin::Grabado) << vistos() << " / " << diario();
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal());
    const Currency impreso = Currency::fromRaw(12500100);
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + donde(id)), impreso);
    EXPECT_EQ(accionesDeAjuste(id), 1);
    EXPECT_EQ(suma(asiento(QStringLiteral("TK"), id, "D")), suma(asiento(QStringLiteral("TK"), id, "H")));
    EXPECT_EQ(suma(asiento(QStringLiteral("TK"), id, "D") + QStringLiteral(" AND CUENTA = '1103000'")), impreso);
    const QString r = recibo(id);
    ASSERT_EQ(r.size(), 13) << vistos();
    EXPECT_EQ(suma(asiento(QStringLiteral("CBCT"), r, "D")), suma(asiento(QStringLiteral("CBCT"), r, "H")));
    EXPECT_EQ(suma(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + r
                   + QStringLiteral("'")),
              impreso);
}

TEST_F(VentaFiscalAjuste, OnePesoFiftyTooMuchCancelsTheDocumentAndStoresNothing)
{
    Cobro c;
    std::unique_ptr<FrmMvVentas> f;
    const int recibos = cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'"));
    const QString id = vende("1.50", c, f);
    dialogos().expectMsgBox(contains(QStringLiteral("difiere del total del comprobante")), mr::OK);
    dialogos().expectMsgBox(contains(QStringLiteral("El comprobante ha sido cancelado")), mr::OK);
    graba(*f);
    dialogos().verify();
    EXPECT_EQ(f->cpte.mFinGrabar, Fin::ErrorGrabacion) << vistos();
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    EXPECT_TRUE(documentos().isEmpty()) << json(memoriaFiscal());
    EXPECT_EQ(contador(QStringLiteral("BC")), 0);
    // No ticket, lines, stock, entry or receipt.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde(id)), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde(id)), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde(id)), 0);
    EXPECT_EQ(cuenta(asiento(QStringLiteral("TK"), id, "D")) + cuenta(asiento(QStringLiteral("TK"), id, "H")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), recibos);
    EXPECT_EQ(accionesDeAjuste(id), 0);
}

} // namespace
