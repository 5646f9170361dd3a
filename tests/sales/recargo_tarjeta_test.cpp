// The card surcharge line the totals screen hands to the open voucher.

#include "celda_fixture.h"

#include "sales/recargo_tarjeta.h"
#include "totals/cls_totales.h"
#include "totals/pantalla_guionada.h"

using namespace celdatest;
using totalestest::PantallaGuionada;
using totalestest::Registro;
namespace O = ColOtros;

namespace {

class RecargoTarjeta : public Celdas {
protected:
    RecargoTarjeta() : registro(std::make_shared<Registro>()) {}

    platform::FlexGridModel& g() { return cv.MSFlexGrid3; }
    QString celda(int fila, int col) { return g().TextMatrix(fila, col); }

    // The voucher's totals with the scripted totals screen.
    clsTotales& totalesConPantalla()
    {
        cv.mTotales = std::make_shared<clsTotales>(*sesion);
        cv.mTotales->CreaFrmMvVTotales = [this] { return std::make_unique<PantallaGuionada>(registro, guion); };
        return *cv.mTotales;
    }

    // The save's totalling: the screen is shown and, while it is open, runs `alMostrar`.
    void totalizaConPantalla()
    {
        clsTotales& t = totalesConPantalla();
        QString cond = QStringLiteral("5"), letra = QStringLiteral("B"), proveedor = QStringLiteral("NOENVIADO");
        QString condCpra, ib, iva, tc = QStringLiteral("FC"), suc;
        bool exS = false, exA = false, exO = false, muestra = true, solo = false, manual = false, tjt = false;
        t.Totalizar(&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3, cond, letra, exS, exA, exO, muestra,
                    proveedor, condCpra, solo, ib, iva, manual, tc, suc, tjt);
    }

    int lineasRecargo()
    {
        int n = 0;
        for (int f = 1; f < g().Rows(); ++f)
            n += celda(f, O::Detalle) == QStringLiteral("Recargo");
        return n;
    }

    std::shared_ptr<Registro> registro;
    PantallaGuionada::Guion guion;
};

TEST_F(RecargoTarjeta, DosLlamadasDejanUnaLineaDeRecargoYElConceptoDelCajero)
{
    cliente(QStringLiteral("5"));
    configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
    g().setTextMatrix(1, O::Detalle, QStringLiteral("Flete"));
    g().setTextMatrix(1, O::ImporteSinIva, QStringLiteral("50"));
    g().setTextMatrix(1, O::Importe, QStringLiteral("60,5"));
    g().setTextMatrix(1, O::Cuenta, QStringLiteral("43101"));   // even on the surcharge account

    Currency totalTrasRecargo;
    int muestras = 0;
    guion.alMostrar = [&](PantallaGuionada& p) {
        ++muestras;
        // The cashier has loaded the card payment whose instalments carry the surcharge.
        p.pCargoMediosDePago.interno() = true;
        ventas::AgregoRegargo(cv, M(121));
        ventas::AgregoRegargo(cv, M(121));
        totalTrasRecargo = cv.mTotales->mTotal;
        p.pAcepto.interno() = true;
    };
    totalizaConPantalla();

    EXPECT_EQ(muestras, 1);   // the card re-totals refresh the open screen, never show it again
    EXPECT_EQ(lineasRecargo(), 1);
    EXPECT_EQ(celda(1, O::Detalle), QStringLiteral("Recargo"));
    EXPECT_EQ(importe(celda(1, O::Importe)), M(121));
    EXPECT_EQ(importe(celda(1, O::ImporteSinIva)), M(100));
    EXPECT_EQ(celda(1, O::ImporteSinIva), QStringLiteral("100,00"));
    EXPECT_EQ(celda(1, O::Cuenta), QStringLiteral("43101"));
    EXPECT_EQ(celda(2, O::Detalle), QStringLiteral("Flete"));
    EXPECT_EQ(importe(celda(2, O::ImporteSinIva)), M(50));
    EXPECT_EQ(celda(2, O::Cuenta), QStringLiteral("43101"));
    EXPECT_EQ(totalTrasRecargo, importe(QStringLiteral("181.5")));
}

TEST_F(RecargoTarjeta, UnSegundoImporteReemplazaAlPrimero)
{
    cliente(QStringLiteral("5"));
    totalesConPantalla();
    ventas::AgregoRegargo(cv, M(121));
    ventas::AgregoRegargo(cv, importe(QStringLiteral("60.5")));
    EXPECT_EQ(lineasRecargo(), 1);
    EXPECT_EQ(importe(celda(1, O::Importe)), importe(QStringLiteral("60.5")));
    EXPECT_EQ(importe(celda(1, O::ImporteSinIva)), importe(QStringLiteral("50")));
    EXPECT_EQ(g().Rows(), 6);   // the free first row was used, no row added
}

TEST_F(RecargoTarjeta, UnImporteNuloONegativoNoCambiaNada)
{
    totalesConPantalla();
    for (const Currency& c : {M(0), M(-5)}) {
        ventas::AgregoRegargo(cv, c);
        EXPECT_EQ(lineasRecargo(), 0);
        EXPECT_EQ(registro->creadas, 0);
    }
}

TEST_F(RecargoTarjeta, LaCuentaConfiguradaSeEscribeComoSeLee)
{
    totalesConPantalla();
    configura(QStringLiteral("CtaRecargo"), QStringLiteral(" 45200"));
    ventas::AgregoRegargo(cv, M(10));
    EXPECT_EQ(celda(1, O::Cuenta), QStringLiteral(" 45200"));
    // The next call finds its own line by the trimmed account.
    ventas::AgregoRegargo(cv, M(20));
    EXPECT_EQ(lineasRecargo(), 1);
    EXPECT_EQ(importe(celda(1, O::Importe)), M(20));
}

TEST_F(RecargoTarjeta, ConEmpresaNoInscriptaLaLetraEsCYElNetoSeCalculaComoEnB)
{
    totalesConPantalla();
    configura(QStringLiteral("CONDIVA"), QStringLiteral("6"));
    ventas::AgregoRegargo(cv, M(121));
    EXPECT_EQ(importe(celda(1, O::ImporteSinIva)), M(100));
}

} // namespace
