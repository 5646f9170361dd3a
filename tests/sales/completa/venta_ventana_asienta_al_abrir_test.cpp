// The sales window settles at its opening what a killed till left: the printer
// closed the ticket and the till died before its commit, so the books hold
// nothing of it. The window a cashier then opens (its own load, real widgets)
// books the ticket once, as printed, tells the cashier in one message, and
// only then shows its first voucher, with the printer's next number.

#include "venta_completa_fiscal_fixture.h"

#include "sales/documentos_fiscales.h"

#include <stdexcept>

namespace asientaalabrirtest {

using namespace ventafiscaltest;

class VentanaAsientaAlAbrir : public VentaFiscalBase {
protected:
    QString estados() { return documentosfiscalestest::Estados(gDB()); }
    int mensajes(const QString& parte)
    {
        int n = 0;
        for (const auto& m : dialogos().shown())
            if (m.kind == QLatin1String("msgBox") && m.text.contains(parte))
                ++n;
        return n;
    }
};

TEST_F(VentanaAsientaAlAbrir, TheWindowBooksTheClosedTicketOnceBeforeShowingItsNumber)
{
    const QString id = QStringLiteral("000100000001X");
    Currency cobrado;
    {
        // The till prints the ticket; the printer closes it and the till dies
        // before the commit (its window never comes back).
        auto f = abrePantalla();
        ASSERT_NO_FATAL_FAILURE(cargaTicket(*f, {QStringLiteral("104")}));
        ASSERT_EQ(clave(*f), id);
        PreparaGrabacionVenta() = [](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            g.AntesDeConfirmar = [] { throw std::runtime_error("caida"); };
        };
        Cobro c;
        cobra(c);
        dialogos().expectMsgBox(QStringLiteral("caida"), mr::OK);
        graba(*f);
        dialogos().verify();
        ASSERT_TRUE(c.visto);
        cobrado = c.total;
        PreparaGrabacionVenta() = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    }
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal());
    ASSERT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde(id)), 0);
    ASSERT_EQ(estados(), QStringLiteral("-"));

    // The cashier opens the sales window again: its load settles the ticket
    // before anything else it shows.
    dialogos().clearShown();
    dialogos().expectMsgBox(contains(QStringLiteral("TK 0001-00000001 por")), mr::OK, QStringLiteral("Aviso al operador"));
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    auto f = std::make_unique<FrmMvVentas>();
    ASSERT_TRUE(f->CargaFormulario()) << vistos();
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().verify();

    // In the books once, as printed, with every row its save writes; the cashier told once.
    EXPECT_EQ(mensajes(QStringLiteral("quedó grabado")), 1) << vistos();
    EXPECT_EQ(estados(), QStringLiteral("CERRADO"));
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde(id)), 1);
    const Currency impreso = sesion->gObjUtil().ValorMoneda(documentos()[0].toObject().value(QStringLiteral("total")).toString());
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + donde(id)), impreso);
    EXPECT_EQ(impreso, cobrado);
    EXPECT_EQ(suma(asiento(QStringLiteral("TK"), id, "D")), impreso);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde(id)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde(id) + QStringLiteral(" AND Impreso = 1")), 1);
    EXPECT_FALSE(recibo(id).isEmpty());

    // The voucher it shows is the printer's next one, printed once when sold.
    EXPECT_EQ(clave(*f), QStringLiteral("000100000002X"));
    ASSERT_NO_FATAL_FAILURE(cargaTicket(*f, {QStringLiteral("104")}));
    Cobro otra;
    cobra(otra);
    graba(*f);
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    EXPECT_EQ(documentos().size(), 2) << json(memoriaFiscal());
    EXPECT_EQ(estados(), QStringLiteral("CERRADO|CERRADO"));
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'TK'")), 2);
}

} // namespace asientaalabrirtest
