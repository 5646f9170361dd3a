// The sales window bills a week of delivery notes at once: with consolidation
// on, F8 on an invoice opens the lookup's multiple choice instead of the
// voucher query, and the ticked notes fill the grids the window shows.

#include "tienda_demo.h"

#include "common/columnas_grillas.h"
#include "support/ventana_consulta_muda.h"
#include "platform/toolbar/widgets/vendrix_widget.h"

#include <QLineEdit>

namespace {

// The multiple choice: the cashier ticks the three notes of the week.
class TresRemitos : public testsupport::VentanaConsultaMuda {
public:
    explicit TresRemitos(bool* conChecks) : conChecks_(conChecks) {}
    void Cargar() override
    {
        Valores = std::make_shared<QStringList>();
        Cantidades = std::make_shared<QStringList>();
    }
    void MostrarModal() override
    {
        Cargar();
        *conChecks_ = CheckBoxes;
        *Valores << QStringLiteral("000100000911R") << QStringLiteral("000100000912R") << QStringLiteral("000100000913R");
    }
private:
    bool* conChecks_;
};

class RemitosConsolidadosVentana : public ventastest::TiendaDemoVentas {
protected:
    RemitosConsolidadosVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("SI"));
    }
};

TEST_F(RemitosConsolidadosVentana, F8TicksTheNotesAndTheWindowShowsThemAsOneInvoice)
{
    auto f = cargaVentanaDeVentas();
    bool conChecks = false;
    sesion->objeto<FabricaVentanasConsulta>().Lista = [&]() -> std::unique_ptr<VentanaConsulta> {
        return std::make_unique<TresRemitos>(&conChecks);
    };
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    f->Form_KeyDown(119, 0);   // F8
    EXPECT_TRUE(conChecks);
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70020"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Cantidad), QStringLiteral("5"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(2, ColArticulos::Codigo).trimmed(), QStringLiteral("70003"));
    EXPECT_EQ(f->MSFlexGrid1.TextMatrix(1, ColTareas::Codigo).trimmed(), QStringLiteral("71"));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(1, ColOtros::TipoLinea), QStringLiteral("RMS"));
    EXPECT_EQ(f->cpte.pantalla.lblTC, QStringLiteral("RMS"));
    EXPECT_EQ(f->caja(QStringLiteral("AP_SUCURSAL"))->text() + f->caja(QStringLiteral("AP_NUMERO"))->text()
                  + f->caja(QStringLiteral("AP_LETRA"))->text(),
              QStringLiteral("000100000911R"));
    EXPECT_TRUE(f->Vendrix1->control().cancelarenabled);
}

} // namespace
