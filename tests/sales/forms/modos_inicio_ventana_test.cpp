// The sales window started by another program: in the delivery-note
// modification mode it offers only the delivery note and loads a stored one by
// its key; started on a stored order named on the command line it copies the
// order into the voucher on screen.

#include "sales/venta/arranque_venta.h"
#include "tienda_demo.h"

#include "support/ventana_consulta_muda.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/save/grabacion_venta.h"
#include "common/columnas_grillas.h"
#include "session/inicio/registro_acceso.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace {

namespace mr = platform::ui::mr;

// Every test here sets its start mode, by gParametroAdicional or by the command line, before the
// window is loaded, because the checks look at what CargaFormulario has already made of it. The
// user, the business unit and the operating date are fixed in the constructor, so they are in
// place before any window exists.
class ModosInicioVentana : public ventastest::TiendaDemoVentas {
protected:
    ModosInicioVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    }
    // The destructor runs even when an ASSERT leaves the test early, so the mode string is emptied
    // in either case.
    ~ModosInicioVentana() override { sesion->gParametroAdicional.clear(); }

    // Builds a window with the given command line and loads it. The notice expected here is queued
    // but not verified; a test that wants to be sure it appeared checks allConsumed() at its end.
    std::unique_ptr<FrmMvVentas> ventana(const QString& linea)
    {
        auto f = std::make_unique<FrmMvVentas>();
        // The line is captured by value, since the callback lives in the window and outlasts the
        // reference parameter.
        f->LineaDeComandos = [linea] { return linea; };
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        // An EXPECT, because gtest's ASSERT macros need a function returning void; a failed load
        // still hands the window back to the test.
        EXPECT_TRUE(f->CargaFormulario());
        return f;
    }
    // Types a header box and leaves it as the cashier does.
    bool teclea(FrmMvVentas& f, const char* campo, const QString& valor)
    {
        // Setting the text from code does not end the editing of a QLineEdit, so the validation is
        // called by hand and its verdict is what the caller gets.
        QLineEdit* caja = f.caja(QLatin1String(campo));
        caja->setText(valor);
        return f.CampoValida(caja);
    }
};

// Saves a delivery note through the sale object alone, then opens the window in modification mode
// and types that note's key.
TEST_F(ModosInicioVentana, TheDeliveryNoteModificationOffersOnlyTheNoteAndLoadsAStoredOneByItsKey)
{
    // Declared outside the block because the key is needed after the sale that produced it has
    // been destroyed.
    QString nota;
    {
        ventas::PuertosVenta puertos;
        // The report printing is replaced by an empty function, so saving the note prints nothing.
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        ventas::Venta remito(*sesion, std::move(puertos));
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
    // The key is 13 characters: 4 of branch, 8 of number and 1 of letter, so 000100000103X would
    // be cut into 0001, 00000103 and X. The letter goes in last, and only then are the lines and
    // the customer looked for; its ASSERT stops the test if the key was refused.
    EXPECT_TRUE(teclea(*f, "SUCURSAL", nota.mid(0, 4)));
    EXPECT_TRUE(teclea(*f, "NUMERO", nota.mid(4, 8)));
    ASSERT_TRUE(teclea(*f, "LETRA", nota.mid(12, 1)));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text(), QStringLiteral("1103010"));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ModosInicioVentana, AnOrderNamedOnTheCommandLineIsCopiedIntoTheVoucherOnScreen)
{
    // The line is a run of @name=value fields, each closed by a bar. Branch, number and letter
    // together give the key 000100000103X checked below.
    auto f = ventana(QStringLiteral("@TC=NP|@Sucursal=0001|@Numero=00000103|@Letra=X|@Cliente=1103010|"));
    // The copy is asked for explicitly after the load. With a star before the type, a later test
    // finds it done by the load alone.
    EXPECT_TRUE(ventas::ArranqueVenta(*f->venta).desdeParametros());
    EXPECT_EQ(f->cpte.pantalla.lblTC, QStringLiteral("NP"));
    // The AP_ boxes hold the key of the order copied from, apart from the SUCURSAL, NUMERO and
    // LETRA boxes of the voucher itself.
    EXPECT_EQ(f->caja(QStringLiteral("AP_Sucursal"))->text() + f->caja(QStringLiteral("AP_Numero"))->text()
                  + f->caja(QStringLiteral("AP_Letra"))->text(),
              QStringLiteral("000100000103X"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text(), QStringLiteral("1103010"));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ModosInicioVentana, TheLoanModesFixTheirDeliveryNoteAndSetTheLoanFlags)
{
    // Both modes set mEnComodato; only the return mode also sets mDevolucionEnComodato, which the
    // third value of each tuple states. Each turn loads a new window under its own mode.
    for (const auto& [modo, rotulo, devolucion] : {std::tuple{"EnComodato", "Remito Comodato", false},
                                                   std::tuple{"DevolucionEnComodato", "Remito Dev. Comodato", true}}) {
        SCOPED_TRACE(modo);
        sesion->gParametroAdicional = QLatin1String(modo);
        auto f = ventana(QString());
        // The fixed type is the last entry of the list, and the disabled box keeps the cashier
        // from leaving it.
        EXPECT_EQ(f->CmbTC->currentIndex(), f->CmbTC->count() - 1);
        EXPECT_TRUE(f->CmbTC->currentText().startsWith(QLatin1String(rotulo)));
        EXPECT_FALSE(f->CmbTC->isEnabled());
        EXPECT_TRUE(f->cpte.mEnComodato);
        EXPECT_EQ(f->cpte.mDevolucionEnComodato, devolucion);
    }
}

// F2 on the voucher the command line named: the window goes back to its
// opener hidden, the opener's accept flag set.
TEST_F(ModosInicioVentana, TheCommandLinesOrderSavedWithF2HidesTheWindowForItsOpener)
{
    auto f = ventana(QStringLiteral("@TC=NP|@Sucursal=0001|@Numero=00000103|@Letra=X|@Cliente=1103010|"));
    // Shown first, so that isVisible() being false after the save means the window was hidden.
    f->show();
    // The order is copied before the type changes to invoice, and the payment comes last because
    // its amount is the total of the copied lines.
    ASSERT_TRUE(ventas::ArranqueVenta(*f->venta).desdeParametros());
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC"))) << f->venta->huboError();
    ASSERT_TRUE(f->venta->agregaPago(ventas::PagoVenta::Efectivo(f->venta->totales().total)));
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        pulsaF2EnLaPantallaDeCobro(d);
        return int(QDialog::Accepted);
    });
    f->Form_KeyDown(113, 0);   // F2
    EXPECT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->pAceptar);
    EXPECT_FALSE(f->pCancelar);
    // filas joins the columns of a row with a bar, so type NP and key 000100000103X read as one
    // string. The row ties the saved invoice to the order it came from.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(TCO_ORIGEN), SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN FROM MV_APLICACION "
                                   "WHERE LTRIM(TC) = 'FC' AND SUCURSAL + NUMERO + LETRA = '")
                    + f->venta->ultimoComprobante() + QStringLiteral("'")),
              QStringList{QStringLiteral("NP|000100000103X")});
}

TEST_F(ModosInicioVentana, AStarBeforeTheTypeChoosesTheProformaBeforeTheOrderIsCopied)
{
    // The shop offers proformas.
    sesion->configuracion().gUsaFacturaProforma = true;
    auto f = ventana(QStringLiteral("@TC=*NP|@Sucursal=0001|@Numero=00000103|@Letra=X|@Cliente=1103010|"));
    // An index above 0 proves the proforma is offered but is not the first entry, so finding it
    // selected below cannot be the effect of a default.
    ASSERT_GT(f->CmbTC->findText(QStringLiteral("Factura Proforma"), Qt::MatchStartsWith), 0);
    EXPECT_TRUE(f->CmbTC->currentText().startsWith(QStringLiteral("Factura Proforma")));
    EXPECT_EQ(f->cpte.FNTC().trimmed(), QStringLiteral("FP"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    EXPECT_EQ(f->cpte.pantalla.lblTC, QStringLiteral("NP"));
}

TEST_F(ModosInicioVentana, ModificacionPedidosWithAKeyOpensTheOrderOnTheOrderNoteAlone)
{
    // The key follows the mode after a bar. Nothing is typed in this test: the load itself splits
    // the key into its three boxes and brings in the lines.
    sesion->gParametroAdicional = QStringLiteral("ModificacionPedidos|000100000103X");
    auto f = ventana(QString());
    ASSERT_EQ(f->CmbTC->count(), 1);
    EXPECT_TRUE(f->CmbTC->itemText(0).startsWith(QStringLiteral("Nota de Pedidos ")));
    EXPECT_FALSE(f->CmbTC->isEnabled());
    EXPECT_TRUE(f->cpte.mModificacionPedidos);
    EXPECT_EQ(f->caja(QStringLiteral("SUCURSAL"))->text(), QStringLiteral("0001"));
    EXPECT_EQ(f->caja(QStringLiteral("NUMERO"))->text(), QStringLiteral("00000103"));
    EXPECT_EQ(f->caja(QStringLiteral("LETRA"))->text(), QStringLiteral("X"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text(), QStringLiteral("1103010"));
    EXPECT_TRUE(dialogos().allConsumed());
}

// The reception dates the cashier ticks, one list after another; an empty
// list is the cashier's cancel.
class FechasTildadas : public testsupport::VentanaConsultaMuda {
public:
    explicit FechasTildadas(std::vector<QStringList>* listas) : listas_(listas) {}
    void Cargar() override {}
    void MostrarModal() override
    {
        // With no list left the window returns without touching Valores, just as it does for an
        // empty list.
        if (listas_->empty())
            return;
        // Copied before the erase, which destroys the element that front() refers to.
        const QStringList fechas = listas_->front();
        listas_->erase(listas_->begin());
        if (!fechas.isEmpty())
            Valores = std::make_shared<QStringList>(fechas);
    }
private:
    // Not owned. The lists belong to the fixture, so successive windows use up the same queue.
    std::vector<QStringList>* listas_;
};

class NotaCreditoBonosVentana : public ModosInicioVentana {
protected:
    NotaCreditoBonosVentana()
    {
        sesion->gParametroAdicional = QStringLiteral("NCBONOS");
        // The exit code is recorded instead of ending the test program.
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
        sesion->objeto<FabricaVentanasConsulta>().Lista = [this]() -> std::unique_ptr<VentanaConsulta> {
            ++listasMostradas;
            return std::make_unique<FechasTildadas>(&listas);
        };
        QString formulario;
        // Signs the user in, so there is an access record whose exit time egresos() can count.
        ModGlobal::RegistraAccesoUsuario(Session::actual(), formulario);
    }
    QStringList egresos()
    {
        abreCopia();
        return filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL"));
    }
    std::vector<QStringList> listas;
    int listasMostradas = 0;
    std::vector<int> salidas;
};

TEST_F(NotaCreditoBonosVentana, TheTickedDatesBecomeTheCreditNoteAndTheSaveMarksOnlyTheirCoupons)
{
    // The first window ticks one date; the second gets an empty list and so cancels.
    listas = {{QStringLiteral("01/12/2026")}, {}};
    auto f = std::make_unique<FrmMvVentas>();
    f->LineaDeComandos = [] { return QString(); };
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    ASSERT_EQ(f->CmbTC->count(), 1);
    EXPECT_TRUE(f->CmbTC->itemText(0).startsWith(QStringLiteral("Nota de Crédito ")));
    EXPECT_FALSE(f->CmbTC->isEnabled());
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text(), QStringLiteral("1103000"));
    EXPECT_FALSE(f->caja(QStringLiteral("CUENTA"))->isEnabled());
    EXPECT_FALSE(f->SSTab1->isTabVisible(0));
    EXPECT_FALSE(f->SSTab1->isTabVisible(1));
    EXPECT_TRUE(f->SSTab1->isTabVisible(2));
    // The toolbar's save is off in this mode, yet the GRABAR command sent below still saves.
    EXPECT_FALSE(f->Vendrix1->control().grabarenabled);
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(1, ColOtros::Detalle),
              QStringLiteral("Bonos Recepcionados para la Cuenta 41105 en la Fecha: 01/12/2026"));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(2, ColOtros::Detalle),
              QStringLiteral("Bonos Recepcionados para la Cuenta 43101 en la Fecha: 01/12/2026"));

    // The operations menu's save: the command handler's GRABAR.
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        pulsaF2EnLaPantallaDeCobro(d);
        return int(QDialog::Accepted);
    });
    f->Vendrix1_click(QStringLiteral("GRABAR"));
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado);
    const QString nc = f->venta->ultimoComprobante();
    // The remaining date was offered at once; the cashier cancelled it and the program ended in order.
    EXPECT_EQ(listasMostradas, 2);
    EXPECT_EQ(salidas, std::vector<int>{0});
    EXPECT_EQ(egresos(), QStringList{QStringLiteral("1")});
    // Coupons 7401 and 7403 appear twice, under different reception dates. Only the rows of the
    // ticked date carry the note's key; the others keep an empty IDNC, so marking by coupon number
    // alone would fail here.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDBONO, COALESCE(IDNC, '') FROM V_MV_BONOS_DETALLE ORDER BY FECHARECEPCION, IDBONO")),
              (QStringList{QStringLiteral("7401|") + nc, QStringLiteral("7402|") + nc, QStringLiteral("7403|") + nc,
                           QStringLiteral("7401|"), QStringLiteral("7403|")}));
}

TEST_F(NotaCreditoBonosVentana, WithoutTheFinalConsumerAccountTheProgramEndsWithItsExitTimeWritten)
{
    // Blanked before the load, which must then return false, show no date list and exit with code
    // 1 instead of 0.
    configura(QStringLiteral("CuentaConsunmidorFinal"), QString());
    auto f = std::make_unique<FrmMvVentas>();
    f->LineaDeComandos = [] { return QString(); };
    dialogos().expectMsgBox(QStringLiteral("Debe configurar la cuenta a utilizar como Consumidor Final, Verifique la "
                                           "configuracion del sistema, solapa Ventas, y vuelva a intentarlo..."),
                            mr::OK);
    EXPECT_FALSE(f->CargaFormulario());
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(listasMostradas, 0);
    EXPECT_EQ(salidas, std::vector<int>{1});
    EXPECT_EQ(egresos(), QStringList{QStringLiteral("1")});
}

} // namespace
