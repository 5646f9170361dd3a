// Two guards of the save that stop it before anything runs: the cost-centre
// distribution the operator cancels, and a finalised bank reconciliation that
// covers an account and date the entry touches. Either way nothing is stored.

#include "venta_grabacion_fixture.h"

#include "accounting/centros_costo.h"

namespace ventatest {
namespace {

namespace mb = platform::ui::mb;

// Plays the operator on the distribution screen.
class PantallaGuionada : public ast::PantallaCCosto {
public:
    explicit PantallaGuionada(std::function<void(ast::DistribucionCC&)> f) : f_(std::move(f)) {}
    void Muestra(ast::DistribucionCC& d) override { f_(d); }

private:
    std::function<void(ast::DistribucionCC&)> f_;
};

class Guardas : public GrabacionPorLaVenta {
protected:
    ~Guardas() override { sesion->objeto<ast::ConfirmacionCCosto>() = {}; }

    // Nothing of the invoice, its receipt or their entries is stored.
    void nadaGuardado()
    {
        const QString donde = factura(clave());
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS WHERE TC IN ('FC', 'CBCT')")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOSCCOSTO")), 0);
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
        EXPECT_EQ(venta->renumeraciones(), 0);
    }
};

TEST_F(Guardas, TheCancelledCostCentreDistributionStoresNothing)
{
    // The customer's account is spread over two centres whose rows do not skip
    // the confirmation (the stored flag 0), so the operator sees it.
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION, Titulo) VALUES ('A', 'Salon', 0), "
                           "('B', 'Deposito', 0)"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, Pideconfirmacion) "
                           "VALUES ('1103000', 'A', 60, 0, 0), ('1103000', 'B', 40, 0, 0)"));
    int vistas = 0;
    sesion->objeto<ast::ConfirmacionCCosto>().crea = [&vistas] {
        return std::make_unique<PantallaGuionada>([&vistas](ast::DistribucionCC& d) {
            ++vistas;
            d.gCancelar = true;
        });
    };
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    dialogos().expectMsgBox(QStringLiteral("Grabación Cancelada por el Usuario"), mr::OK,
                            QStringLiteral("Atención!!!"), mb::Critical);
    const auto r = venta->graba();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.mensaje(), QStringLiteral("Grabación Cancelada por el Usuario"));
    EXPECT_TRUE(venta->huboError());
    EXPECT_EQ(vistas, 1);
    dialogos().verify();
    nadaGuardado();
}

TEST_F(Guardas, AFinishedReconciliationCoveringTheAccountAndTheDateLetsNothingBeStored)
{
    ejecuta(QStringLiteral("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES "
                           "(12, '1103000', '01/12/2026', '31/12/2026', 1)"));
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("La cuenta 1103000 se encuentra en la Conciliación Nro 12")),
                            mr::OK, QStringLiteral("Aviso al Usuario"), mb::Information);
    // The save then stops with the text no earlier step left: an empty box.
    dialogos().expectMsgBox(QString(), mr::OK, QStringLiteral("Atención!!!"), mb::Critical);
    const auto rechazo = venta->graba();
    EXPECT_FALSE(rechazo);
    // The sale answers with the guard's own words, not the empty box that followed.
    EXPECT_TRUE(rechazo.mensaje().startsWith(QStringLiteral("La cuenta 1103000 se encuentra en la Conciliación Nro 12")))
        << rechazo.mensaje().toStdString();
    EXPECT_TRUE(venta->huboError());
    dialogos().verify();
    nadaGuardado();

    // The same reconciliation still open does not stop the save.
    ejecuta(QStringLiteral("UPDATE MV_CONCILIACIONES SET FINALIZADA = 0 WHERE IDCONCILIACION = 12"));
    services.scripted->clearShown();
    const QString guardada = clave();
    ASSERT_TRUE(venta->graba()) << vistos();
    ASSERT_FALSE(venta->huboError()) << vistos();
    EXPECT_EQ(venta->ultimoComprobante(), guardada);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(guardada)), 1);
}

} // namespace
} // namespace ventatest
