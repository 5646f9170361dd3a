// The sales window started by another program: in the delivery-note
// modification mode it offers only the delivery note and loads a stored one by
// its key; started on a stored order named on the command line it copies the
// order into the voucher on screen.

#include "tienda_demo.h"

#include "sales/save/grabacion_venta.h"
#include "common/columnas_grillas.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

namespace mr = platform::ui::mr;

class ModosInicioVentana : public ventastest::TiendaDemoVentas {
protected:
    ModosInicioVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    }
    ~ModosInicioVentana() override { sesion->gParametroAdicional.clear(); }

    std::unique_ptr<FrmMvVentas> ventana(const QString& linea)
    {
        auto f = std::make_unique<FrmMvVentas>();
        f->LineaDeComandos = [linea] { return linea; };
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        EXPECT_TRUE(f->CargaFormulario());
        return f;
    }
    // Types a header box and leaves it as the cashier does.
    bool teclea(FrmMvVentas& f, const char* campo, const QString& valor)
    {
        QLineEdit* caja = f.caja(QLatin1String(campo));
        caja->setText(valor);
        return f.CampoValida(caja);
    }
};

TEST_F(ModosInicioVentana, TheDeliveryNoteModificationOffersOnlyTheNoteAndLoadsAStoredOneByItsKey)
{
    QString nota;
    {
        ventas::Venta remito(*sesion);
        remito.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        ASSERT_TRUE(remito.eligeTipo(QStringLiteral("RM")));
        ASSERT_TRUE(remito.ponCliente(QStringLiteral("1103010")));
        ASSERT_TRUE(remito.agregaArticulo(QStringLiteral("70002"), QStringLiteral("2")));
        ASSERT_TRUE(remito.graba());
        nota = remito.ultimoComprobante();
    }
    sesion->gParametroAdicional = QStringLiteral("ModificacionRemitos");
    auto f = ventana(QString());
    ASSERT_EQ(f->CmbTC->count(), 1);
    EXPECT_TRUE(f->CmbTC->itemText(0).startsWith(QStringLiteral("Remito ")));
    EXPECT_TRUE(f->cpte.mModificacionRemitos);
    EXPECT_TRUE(teclea(*f, "SUCURSAL", nota.mid(0, 4)));
    EXPECT_TRUE(teclea(*f, "NUMERO", nota.mid(4, 8)));
    ASSERT_TRUE(teclea(*f, "LETRA", nota.mid(12, 1)));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text(), QStringLiteral("1103010"));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ModosInicioVentana, AnOrderNamedOnTheCommandLineIsCopiedIntoTheVoucherOnScreen)
{
    auto f = ventana(QStringLiteral("@TC=NP|@Sucursal=0001|@Numero=00000103|@Letra=X|@Cliente=1103010|"));
    EXPECT_TRUE(f->venta->desdeParametros());
    EXPECT_EQ(f->cpte.pantalla.lblTC, QStringLiteral("NP"));
    EXPECT_EQ(f->caja(QStringLiteral("AP_Sucursal"))->text() + f->caja(QStringLiteral("AP_Numero"))->text()
                  + f->caja(QStringLiteral("AP_Letra"))->text(),
              QStringLiteral("000100000103X"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text(), QStringLiteral("1103010"));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ModosInicioVentana, TheLoanModesFixTheirDeliveryNoteAndSetTheLoanFlags)
{
    for (const auto& [modo, rotulo, devolucion] : {std::tuple{"EnComodato", "Remito Comodato", false},
                                                   std::tuple{"DevolucionEnComodato", "Remito Dev. Comodato", true}}) {
        SCOPED_TRACE(modo);
        sesion->gParametroAdicional = QLatin1String(modo);
        auto f = ventana(QString());
        EXPECT_EQ(f->CmbTC->currentIndex(), f->CmbTC->count() - 1);
        EXPECT_TRUE(f->CmbTC->currentText().startsWith(QLatin1String(rotulo)));
        EXPECT_FALSE(f->CmbTC->isEnabled());
        EXPECT_TRUE(f->cpte.mEnComodato);
        EXPECT_EQ(f->cpte.mDevolucionEnComodato, devolucion);
    }
}

} // namespace
