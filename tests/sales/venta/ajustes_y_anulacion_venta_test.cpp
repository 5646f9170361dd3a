// What a screen's load and its cancel ask of the sale, without a window: the
// shop's settings read again, the form's recordset opened again, the type list
// loaded again after the printer probe, and a voucher under way dropped for a
// new one of the same type; each answers and says what it changed.

#include "sales/venta/arranque_venta.h"
#include "sales/venta/edicion_venta.h"
#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "platform/corvprint2/ini.h"
#include "platform/db/fault_injection.h"
#include "platform/os/paths.h"

#include <optional>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;
using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

bool recordsetAbierto(ventas::Venta& v)
{
    const auto& rs = ventatest::ReglasDeLaVenta(v).mLrcs;
    return rs && rs->State() == platform::db::ado::adStateOpen;
}

TEST_F(VentaPorLaPuerta, TheShopSettingsAreReadAgainAndTheCellsFollowThem)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    // The demo shop lets the cashier type in the grids and checks no mark-up.
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).grillaHabilitada());
    ASSERT_FALSE(ventas::ArranqueVenta(*venta).controlaMarkUpBase());
    ASSERT_FALSE(ventas::ArranqueVenta(*venta).creditoSoloAviso());

    configura(QStringLiteral("HabilitaGridTPV"), QStringLiteral("NO"));
    configura(QStringLiteral("MarkUpBase"), QStringLiteral("si"));
    configura(QStringLiteral("LimiteCreditoSoloAviso"), QStringLiteral("SI"));
    std::vector<ventas::CambiosVenta> cambios;
    venta->alCambiar([&](const ventas::CambiosVenta& c) { cambios.push_back(c); });
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).leeAjustes());
    ASSERT_EQ(cambios.size(), 1u);
    EXPECT_TRUE(cambios[0].estado);
    EXPECT_FALSE(cambios[0].lineas || cambios[0].pagos || cambios[0].totales);
    EXPECT_FALSE(ventas::ArranqueVenta(*venta).grillaHabilitada());
    EXPECT_TRUE(ventas::ArranqueVenta(*venta).controlaMarkUpBase());
    EXPECT_TRUE(ventas::ArranqueVenta(*venta).creditoSoloAviso());

    // The grids closed: a line's cell takes no value, the line stays as it was.
    const auto cerrada = venta->cambiaCantidad(1, QStringLiteral("4"));
    EXPECT_FALSE(cerrada);
    EXPECT_EQ(cerrada.mensaje(), QStringLiteral("La celda no se puede modificar"));
    ASSERT_EQ(venta->lineas().size(), 1u);
    EXPECT_EQ(venta->lineas()[0].cantidad, platform::Currency::fromInt(1));

    // Open again: the same change goes through its rule.
    configura(QStringLiteral("HabilitaGridTPV"), QStringLiteral("SI"));
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).leeAjustes());
    EXPECT_TRUE(ventas::ArranqueVenta(*venta).grillaHabilitada());
    ASSERT_TRUE(venta->cambiaCantidad(1, QStringLiteral("4"))) << vistos();
    EXPECT_EQ(venta->lineas()[0].cantidad, platform::Currency::fromInt(4));
}

TEST_F(VentaPorLaPuerta, TheFormsRecordsetIsOpenedAgainAndWithoutItsTableIsRefused)
{
    auto venta = abreVenta();
    EXPECT_EQ(ventas::ArranqueVenta(*venta).tablaFormulario(), QStringLiteral("V_MV_CPTE"));
    ASSERT_TRUE(recordsetAbierto(*venta));
    ventatest::ReglasDeLaVenta(*venta).mLrcs->Close();

    std::vector<ventas::CambiosVenta> cambios;
    venta->alCambiar([&](const ventas::CambiosVenta& c) { cambios.push_back(c); });
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).abreRecordset()) << vistos();
    EXPECT_TRUE(recordsetAbierto(*venta));
    ASSERT_EQ(cambios.size(), 1u);
    EXPECT_TRUE(cambios[0].estado);
    EXPECT_FALSE(cambios[0].lineas || cambios[0].pagos);

    // Without its table the recordset stays closed and the command answers
    // with the error the cashier was shown.
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    fallas->failNextStatements(1, platform::db::serverError(208, QStringLiteral("Invalid object name 'V_MV_CPTE'.")));
    gDB().gCnn.setFaultInjector(fallas);
    services.scripted->clearShown();
    dialogos().expectMsgBox(contains(QStringLiteral("Invalid object name 'V_MV_CPTE'")), mr::Ignore);
    const auto r = ventas::ArranqueVenta(*venta).abreRecordset();
    EXPECT_FALSE(r);
    EXPECT_FALSE(recordsetAbierto(*venta));
    EXPECT_TRUE(r.mensaje().contains(QStringLiteral("V_MV_CPTE"))) << r.mensaje().toStdString();
    EXPECT_TRUE(dialogos().allConsumed());
    gDB().gCnn.setFaultInjector(nullptr);
    EXPECT_EQ(cambios.size(), 2u);
}

TEST_F(VentaPorLaPuerta, VoidingLeavesAnEmptyVoucherOfTheSameTypeAndNotifiesThatEverythingChanged)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("105"), QStringLiteral("2"))) << vistos();
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo()));
    ASSERT_GT(venta->totales().total, Currency());
    const QString guardados = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));

    std::vector<ventas::CambiosVenta> cambios;
    venta->alCambiar([&](const ventas::CambiosVenta& c) { cambios.push_back(c); });
    ASSERT_TRUE(venta->anula()) << vistos();
    ASSERT_EQ(cambios.size(), 1u);
    const ventas::CambiosVenta& c = cambios[0];
    EXPECT_TRUE(c.encabezado && c.lineas && c.totales && c.pagos && c.estado);

    EXPECT_TRUE(venta->lineas().empty());
    EXPECT_EQ(venta->totales().total, Currency());
    EXPECT_TRUE(venta->pagos().empty());
    EXPECT_EQ(venta->estado(), ventas::EstadoVenta::EnCurso);
    EXPECT_EQ(venta->encabezado().tipo, QStringLiteral("FC-C"));
    // The type's default account is back on the new voucher.
    EXPECT_EQ(venta->encabezado().cuenta, QStringLiteral("1103000"));
    EXPECT_TRUE(recordsetAbierto(*venta));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), guardados);

    // The new voucher takes lines as the first did.
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    EXPECT_EQ(venta->lineas().size(), 1u);
}

TEST_F(VentaPorLaPuerta, TheTypeListIsLoadedAgainWithTheWorkstationsFiscalPrinter)
{
    auto venta = abreVenta();
    const auto codigos = [&] {
        QStringList r;
        for (const QString& e : ventas::ArranqueVenta(*venta).tipos().lista)
            r << ventas::CodigoEntradaTipo(e);
        return r;
    };
    // No printer on this workstation: no ticket entries.
    EXPECT_FALSE(venta->hayImpresoraFiscal());
    EXPECT_FALSE(ventas::ArranqueVenta(*venta).tipos().tickets);
    EXPECT_FALSE(codigos().contains(QStringLiteral("TK")));
    EXPECT_EQ(venta->entradasTipo(), ventas::ArranqueVenta(*venta).tipos().lista);

    // The printer set up, the list loaded again: the ticket is offered, the
    // list is the voucher's and no entry is chosen until the load chooses one.
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    std::vector<ventas::CambiosVenta> cambios;
    venta->alCambiar([&](const ventas::CambiosVenta& c) { cambios.push_back(c); });
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).cargaTipos()) << vistos();
    ASSERT_EQ(cambios.size(), 1u);
    EXPECT_TRUE(cambios[0].encabezado);
    EXPECT_FALSE(cambios[0].lineas || cambios[0].pagos);
    EXPECT_TRUE(venta->hayImpresoraFiscal());
    EXPECT_TRUE(ventas::ArranqueVenta(*venta).tipos().tickets);
    ASSERT_GE(ventas::ArranqueVenta(*venta).tipos().ticket, 0);
    EXPECT_EQ(codigos().at(ventas::ArranqueVenta(*venta).tipos().ticket), QStringLiteral("TK"));
    EXPECT_EQ(venta->entradasTipo(), ventas::ArranqueVenta(*venta).tipos().lista);
    EXPECT_EQ(ventas::EdicionVenta(*venta).entradaTipo(), -1);
    EXPECT_TRUE(venta->encabezado().tipo.isEmpty());
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
    EXPECT_EQ(venta->encabezado().tipoBase, QStringLiteral("TK"));
}

// The barcode switch and the article lookup's mode are the cashier's
// choices on the sale: the code rules and the lookup read them from its
// voucher, and the mode is kept for the next start on this workstation.
TEST_F(VentaPorLaPuerta, TheBarcodeSwitchAndTheSearchModeBelongToTheSale)
{
    auto venta = abreVenta();
    std::vector<ventas::CambiosVenta> cambios;
    venta->alCambiar([&](const ventas::CambiosVenta& c) { cambios.push_back(c); });
    for (bool marcado : {true, false}) {
        ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaCodigoBarra(marcado));
        EXPECT_EQ(ventas::EdicionVenta(*venta).codigoBarra(), marcado);
    }
    ASSERT_EQ(cambios.size(), 2u);
    EXPECT_TRUE(cambios[0].encabezado);
    const auto modoGuardado = [&] {
        return sesion->gObjIni().LeerIni(platform::os::files::Qt582xbIni, QStringLiteral("TipoConsulta"),
                                         QStringLiteral("TipoConsultaFacturador"), QStringLiteral("NAA"));
    };
    const QString antes = modoGuardado();
    ASSERT_TRUE(ventas::EdicionVenta(*venta).eligeModoConsulta(QStringLiteral("MP")));
    EXPECT_EQ(ventas::EdicionVenta(*venta).modoConsulta(), QStringLiteral("MP"));
    EXPECT_EQ(modoGuardado(), QStringLiteral("MP"));
    // The next voucher starts in the mode chosen.
    ASSERT_TRUE(ventas::EdicionVenta(*venta).limpia());
    EXPECT_EQ(ventas::EdicionVenta(*venta).modoConsulta(), QStringLiteral("MP"));
    // The workstation's mode as the other tests of this run find it.
    ASSERT_TRUE(ventas::EdicionVenta(*venta).eligeModoConsulta(antes));
}

// The cancel command on a sale without a window: with the shop's supervisor
// password set and an amount on the voucher, the password is asked (masked)
// through the sale's dialogs; then whether to abandon. Only the right
// password and a Yes log the abandonment and drop the voucher.
struct CasoAbandono {
    const char* nombre;
    const char* clave;                     // "TPV_ClaveCancelar"; empty: none
    bool conLineas;                        // an amount on the voucher
    std::optional<QString> tecleada;       // the password typed; none: the box cancelled
    bool pregunta;                         // the question is asked
    int respuesta;                         // its answer
    bool abandona;
};

class Abandono : public VentaPorLaPuerta, public ::testing::WithParamInterface<CasoAbandono> {};

TEST_P(Abandono, OnlyTheRightPasswordAndTheYesAbandonTheVoucher)
{
    const CasoAbandono& c = GetParam();
    configura(QStringLiteral("TPV_ClaveCancelar"), QString::fromLatin1(c.clave));
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    if (c.conLineas)
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    const Currency total = venta->totales().total;
    services.scripted->clearShown();
    const QString acciones = QStringLiteral("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER LIKE '%Cancelcion autorizada%'");
    const QStringList antes = filas(acciones);

    const bool pideClave = *c.clave && c.conLineas;
    if (pideClave)
        dialogos().expectInput(testsupport::TextMatcher::any(), c.tecleada, QStringLiteral("ATENCION"));
    if (pideClave && c.tecleada && !c.pregunta)
        dialogos().expectMsgBox(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"), mr::OK,
                                QStringLiteral("ATENCION"));
    if (c.pregunta)
        dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), c.respuesta,
                                QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(bool(venta->abandona()), c.abandona) << vistos();
    dialogos().verify();
    if (pideClave) {
        ASSERT_FALSE(services.scripted->shown().empty());
        EXPECT_EQ(services.scripted->shown().front().kind, QStringLiteral("inputBox"));
        EXPECT_EQ(services.scripted->shown().front().style, 1) << "the password is typed masked";
    }
    const QStringList despues = filas(acciones);
    if (c.abandona) {
        EXPECT_TRUE(venta->lineas().empty());
        ASSERT_EQ(despues.size(), antes.size() + 1);
        EXPECT_TRUE(despues.last().endsWith(total.toString() + QStringLiteral(" / Cancelcion autorizada ")))
            << despues.last().toStdString();
    } else {
        EXPECT_EQ(venta->lineas().size(), c.conLineas ? 1u : 0u);
        EXPECT_EQ(despues, antes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Abandono,
    ::testing::Values(CasoAbandono{"SinClaveSiAbandona", "", true, std::nullopt, true, mr::Yes, true},
                      CasoAbandono{"SinClaveNoConserva", "", true, std::nullopt, true, mr::No, false},
                      CasoAbandono{"ClaveCorrecta", "Super1", true, QStringLiteral("  Super1 "), true, mr::Yes, true},
                      CasoAbandono{"ClaveIncorrecta", "Super1", true, QStringLiteral("otra"), false, mr::Yes, false},
                      CasoAbandono{"ClaveCancelada", "Super1", true, std::nullopt, false, mr::Yes, false},
                      CasoAbandono{"SinImporteNoPideClave", "Super1", false, std::nullopt, true, mr::Yes, true}),
    [](const auto& i) { return std::string(i.param.nombre); });

} // namespace
