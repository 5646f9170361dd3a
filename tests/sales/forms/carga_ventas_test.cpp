// The sales window's load on the demo shop (the settings it keeps, the lists
// and boxes it leaves), its keys and tabs, and its unload and restart.

#include "sales/forms/frm_mv_ventas.h"

#include "common/sesion_comun.h"
#include "sales/venta/arranque_venta.h"
#include "tienda_demo.h"
#include "session/base_demo.h"
#include "session/configuracion_tienda.h"
#include "session/parametros_sesion.h"
#include "platform/db/recordset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>

namespace {

using comuntest::SesionComun;

// Fixture for tests that run the real load and unload against the demo shop. The program's exit is
// replaced by a recorder, so a test can go on after a close and compare the exit codes with what
// it expects.
class CargaVentas : public ventastest::TiendaDemoVentas {
protected:
    CargaVentas()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        // Codes are appended, not overwritten, and tests compare the whole list. An exit asked for
        // twice would therefore fail just like a missing one.
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
    }
    // The demo shop's connection, again after an unload released it.
    void reabre()
    {
        // Reopening must keep the data already changed. The failed-load test drops a table once
        // before its loop and expects it to be missing in each round after this call.
        abreCopia();
        sesion->gUsuarioLogeado = QStringLiteral("sa");
    }
    // The full load; the demo workstation has no scheduled-task program mapped,
    // which the suite's launcher reports.
    bool carga(FrmMvVentas& f)
    {
        // The answer is queued before the load because the box comes up inside CargaFormulario.
        // Checking allConsumed afterwards proves that it did come up.
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Opcion no Implementada!")), comuntest::mr::OK);
        const bool ok = f.CargaFormulario();
        EXPECT_TRUE(dialogos().allConsumed());
        return ok;
    }

    std::vector<int> salidas;
};

TEST_F(CargaVentas, TheLoadAppliesTheShopSettingsAndLeavesTheScreenUsable)
{
    // One setting as stored in the shop's configuration, with the check to run on a window loaded
    // under it.
    struct Caso {
        const char* clave;
        const char* valor;
        std::function<void(const FrmMvVentas&)> comprueba;
    };
    // The rows pin down how odd values are read. An empty, zero or non-numeric LenDescripcion
    // falls back to 100, while 40 is kept; "3x" counts as 3. Yes/no keys differ in their default:
    // an empty UsaNroLote leaves its box available and "no" hides it, whereas an empty
    // AGENTEDERETENCION hides its panel. For HabilitaGridTPV, "si" enables the grid and a bare "S"
    // does not.
    const std::vector<Caso> casos{
        {"LenDescripcion", "", [](const FrmMvVentas& f) { EXPECT_EQ(f.gLenDescripcion, 100); }},
        {"LenDescripcion", "0", [](const FrmMvVentas& f) { EXPECT_EQ(f.gLenDescripcion, 100); }},
        {"LenDescripcion", "abc", [](const FrmMvVentas& f) { EXPECT_EQ(f.gLenDescripcion, 100); }},
        {"LenDescripcion", "40", [](const FrmMvVentas& f) { EXPECT_EQ(f.gLenDescripcion, 40); }},
        {"HabilitaGridTPV", "si", [](const FrmMvVentas& f) { EXPECT_TRUE(ventas::ArranqueVenta(*f.venta).grillaHabilitada()); }},
        {"HabilitaGridTPV", "S", [](const FrmMvVentas& f) { EXPECT_FALSE(ventas::ArranqueVenta(*f.venta).grillaHabilitada()); }},
        // The save's credit check reads the voucher's switch, set by the sale.
        {"LimiteCreditoSoloAviso", "si", [](const FrmMvVentas& f) { EXPECT_TRUE(f.cpte.CreditoSoloAviso); }},
        {"LimiteCreditoSoloAviso", "", [](const FrmMvVentas& f) { EXPECT_FALSE(f.cpte.CreditoSoloAviso); }},
        {"UsaNroLote", "", [](const FrmMvVentas& f) { EXPECT_FALSE(f.ChkLote->isHidden()); }},
        {"UsaNroLote", "no", [](const FrmMvVentas& f) { EXPECT_TRUE(f.ChkLote->isHidden()); }},
        {"Stk_Nivel2", "", [](const FrmMvVentas& f) { EXPECT_EQ(f.mStkNivel2, QStringLiteral("0")); }},
        {"Stk_Nivel2", "5", [](const FrmMvVentas& f) { EXPECT_EQ(f.mStkNivel2, QStringLiteral("5")); }},
        {"LimiteMemFac", "3x", [](const FrmMvVentas& f) { EXPECT_EQ(f.cpte.mLimiteMemFac, 3); }},
        {"AGENTEDERETENCION", "Si", [](const FrmMvVentas& f) { EXPECT_FALSE(f.PctPercepciones->isHidden()); }},
        {"AGENTEDERETENCION", "", [](const FrmMvVentas& f) { EXPECT_TRUE(f.PctPercepciones->isHidden()); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + "=" + c.valor);
        // The setting is written before the window exists, since the load is what reads it.
        // Nothing here puts a key back, so a later round also runs with the last value of the
        // earlier keys, such as LenDescripcion at 40.
        configura(QLatin1String(c.clave), QLatin1String(c.valor));
        FrmMvVentas f;
        ASSERT_TRUE(carga(f));
        // These windows are never shown, so the checks ask isHidden about a control. isVisible
        // would be false for each child of an unshown window, whatever the setting did.
        c.comprueba(f);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Carga de Comprobantes de Ventas"));
        EXPECT_GT(f.CmbTC->count(), 0);
        EXPECT_TRUE(f.mPrimeraActivacion);
        // The sale opened its form recordset on the vouchers' table.
        EXPECT_EQ(ventas::ArranqueVenta(*f.venta).tablaFormulario(), QStringLiteral("V_MV_CPTE"));
        // An assertion rather than an expectation, because the next line dereferences the
        // recordset.
        ASSERT_TRUE(f.cpte.mLrcs);
        EXPECT_EQ(f.cpte.mLrcs->State(), platform::db::ado::adStateOpen);
        EXPECT_FALSE(f.ChkStockDeposito->isChecked());
    }
    EXPECT_TRUE(salidas.empty());
}

TEST_F(CargaVentas, ScaleDecimalsAndVatRatesFollowTheirKeysAndTheCompanysCondition)
{
    // A value made only of blanks must not stop the load, which has to succeed below with it in
    // place.
    configura(QStringLiteral("DECIMALESEAN"), QStringLiteral("   "));
    configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    configura(QStringLiteral("PIVAREC"), QStringLiteral("10.5"));
    {
        // With condition 1 the rates come straight from the two keys: 21 and 10.5.
        sesion->configuracion().gCondIvaEmpresa = 1;
        FrmMvVentas f;
        ASSERT_TRUE(carga(f));
        EXPECT_EQ(f.mTasaIVAGeneral.toDouble(), 21.0);
        EXPECT_EQ(f.mTasaIVARecargo.toDouble(), 10.5);
    }
    // The keys still hold 21 and 10.5 here, so the zeros can only come from the company's
    // condition.
    for (const int condicion : {5, 7}) {
        sesion->configuracion().gCondIvaEmpresa = std::int16_t(condicion);
        FrmMvVentas f;
        ASSERT_TRUE(carga(f));
        EXPECT_EQ(f.mTasaIVAGeneral.toDouble(), 0.0) << condicion;
        EXPECT_EQ(f.mTasaIVARecargo.toDouble(), 0.0) << condicion;
    }
}

// The load builds the totals screen once so the first F2 finds Qt ready: that
// screen is never shown, and none of it outlives the load.
TEST_F(CargaVentas, TheLoadShowsNoTotalsScreenAndKeepsNone)
{
    // Installed on the application, this filter sees the events of every object in the main
    // thread. It recognises the screen by its class name, namespace included, and returns false so
    // that each event still reaches its receiver.
    struct Mostradas : QObject {
        int totales = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && o->inherits("ventanas::FrmMvVentasTotales"))
                ++totales;
            return false;
        }
    } mostradas;
    // Installed before the window is built and removed after it is destroyed, so a show during
    // construction, load or teardown is counted.
    qApp->installEventFilter(&mostradas);
    {
        FrmMvVentas f;
        ASSERT_TRUE(carga(f));
        QCoreApplication::processEvents();
        // The list includes hidden widgets and those without a parent. It finds a totals screen
        // that was built and kept without being shown, which the event filter would not notice.
        const QWidgetList todas = QApplication::allWidgets();
        EXPECT_EQ(std::count_if(todas.begin(), todas.end(),
                                [](const QWidget* w) { return w->inherits("ventanas::FrmMvVentasTotales"); }),
                  0);
    }
    qApp->removeEventFilter(&mostradas);
    EXPECT_EQ(mostradas.totales, 0);
}

TEST_F(CargaVentas, ALoadThatStopsAtAFailedStepEndsTheProgramWithItsMessageAndIgnoreGoesOn)
{
    // The currency list's table is gone: its step fails in the middle of the load.
    sesion->configuracion().gUsaMultilesMonedas = true;
    ejecuta(QStringLiteral("DROP TABLE TA_MONEDAS"));
    // The answer given to the error box, whether the load should then finish, and the exit codes
    // it should leave.
    struct Caso {
        int respuesta;
        bool cargada;
        std::vector<int> salidas;
    };
    for (const Caso& c : {Caso{comuntest::mr::Abort, false, {1}}, Caso{comuntest::mr::Cancel, false, {1}},
                          Caso{comuntest::mr::Ignore, true, {}}}) {
        SCOPED_TRACE(c.respuesta);
        salidas.clear();
        reabre();
        // Set again in each round, after reabre, because the currency step has to run for the
        // missing table to matter.
        sesion->configuracion().gUsaMultilesMonedas = true;
        FrmMvVentas f;
        // Shown before the load, so that finding it hidden afterwards proves the stopped load hid
        // it.
        f.show();
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("TA_MONEDAS")), comuntest::mr::OK);
        // This second box is the one whose answer decides: Abort and Cancel end with code 1, and
        // Ignore continues. Only then does the load get as far as the scheduled-task box, so that
        // third answer is queued for Ignore alone.
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Ha ocurrido el Siguiente Error")), c.respuesta,
                                QStringLiteral("Form_Load"));
        if (c.cargada)
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Opcion no Implementada!")), comuntest::mr::OK);
        EXPECT_EQ(f.CargaFormulario(), c.cargada);
        EXPECT_TRUE(dialogos().allConsumed());
        EXPECT_EQ(salidas, c.salidas);
        // A stopped load leaves no usable screen: hidden, the steps after the
        // failed one not run, the session's connection closed.
        EXPECT_EQ(f.isHidden(), !c.cargada);
        EXPECT_EQ(f.MnuFecha->text().startsWith(QStringLiteral("Fecha: ")), c.cargada);
        EXPECT_EQ(gDB().gCnn.State() == platform::db::ado::adStateClosed, !c.cargada);
    }
}

class Reinicio : public SesionComun {};

TEST_F(Reinicio, RestartCarriesTheMarkerAndNoPasswordAndRollsBackAnOpenTransaction)
{
    std::vector<int> salidas;
    sesion->salir = [&](int codigo) { salidas.push_back(codigo); };
    // The password contains ';' and '=', characters that commonly separate entries in a connection
    // string, so removing it from the restart line is tested with an awkward value.
    sesion->gParametrosConexion = ModGlobal::ArmaParametrosConexion(
        QStringLiteral("sqlite:/datos"), QStringLiteral("TIENDA"), QStringLiteral("ANA"), QStringLiteral("se;cre=ta"),
        {}, QStringLiteral("   2"));
    FrmMvVentas f;
    // The table is created before the transaction begins and the row inside it. After the rollback
    // the table must still be there to be counted, with 0 rows.
    ejecuta(QStringLiteral("CREATE TABLE PRUEBA_T (X INT)"));
    ejecuta(QStringLiteral("BEGIN TRANSACTION"));
    ejecuta(QStringLiteral("INSERT INTO PRUEBA_T (X) VALUES (1)"));
    f.Autollamada();
    ASSERT_EQ(services.launcher->calls().size(), 1u);
    // The arguments are joined so that the checks cover the whole command line, however it was
    // split.
    const QString linea = services.launcher->calls().front().arguments.join(u' ');
    EXPECT_TRUE(linea.endsWith(QStringLiteral(" ;@PREVIAINSTANCIA")));
    EXPECT_FALSE(linea.contains(QStringLiteral("se;cre")));
    EXPECT_TRUE(f.mReiniciando);
    EXPECT_EQ(salidas, std::vector<int>{0});
    auto c = db.open();
    const auto r = c->Execute(QStringLiteral("SELECT COUNT(*) FROM PRUEBA_T"));
    ASSERT_TRUE(r.ok && r.recordset);
    EXPECT_EQ(r.recordset->Fields(0).Value().toText(), QStringLiteral("0"));
}

TEST_F(CargaVentas, ARestartThatDoesNotStartLeavesThisCopyRunningWithAMessage)
{
    // The next start reports 0, which the restart takes as a program that did not start.
    services.launcher->queueStartResult(0);
    int sincronizadas = 0;
    FrmMvVentas f;
    f.SincronizaTarjetasCierre = [&] { ++sincronizadas; };
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("No se pudo reiniciar")), comuntest::mr::OK);
    f.Autollamada();
    EXPECT_TRUE(salidas.empty());
    // The flag must be down again after the failure. Left up, it would make a later normal close
    // skip the card synchronisation, as the unload test shows.
    EXPECT_FALSE(f.mReiniciando);
    EXPECT_EQ(sincronizadas, 0);
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(CargaVentas, UnloadSynchronisesCardsUnlessRestartingAndOnlyHidesACommandLineVoucherForm)
{
    struct Caso {
        bool reiniciando, deParametros;
        int sincronizadas;
        std::vector<int> salidas;
    };
    // Cards are synchronised only when both flags are false. A restart still exits with 0, while a
    // form opened from parameters neither synchronises nor exits.
    for (const Caso& c : {Caso{false, false, 1, {0}}, Caso{true, false, 0, {0}}, Caso{false, true, 0, {}}}) {
        salidas.clear();
        reabre();
        int sincronizadas = 0;
        FrmMvVentas f;
        f.show();
        f.mReiniciando = c.reiniciando;
        // The ArranqueVenta object is gone at the end of this statement, so the mark has to
        // outlive it for Form_Unload to find it.
        ventas::ArranqueVenta(*f.venta).ponDesdeParametros(c.deParametros);
        f.SincronizaTarjetasCierre = [&] { ++sincronizadas; };
        f.Form_Unload();
        EXPECT_EQ(sincronizadas, c.sincronizadas);
        EXPECT_EQ(salidas, c.salidas);
        EXPECT_TRUE(f.isHidden());
    }
}

TEST_F(CargaVentas, BlockedOrderNoteShowsItsNoticeWithTheRemarkAndAnUnblockedOneShowsNothing)
{
    FrmMvVentas f;
    // The three boxes together form the voucher key, 0001 + 00000012 + X, matching the
    // 000100000012X inserted below. The apostrophe in the account checks that the query copes with
    // a quote in its value.
    f.caja(QStringLiteral("sucursal"))->setText(QStringLiteral("0001"));
    f.caja(QStringLiteral("numero"))->setText(QStringLiteral("00000012"));
    f.caja(QStringLiteral("letra"))->setText(QStringLiteral("X"));
    f.caja(QStringLiteral("cuenta"))->setText(QStringLiteral("O'BRIEN"));
    QString obs;
    EXPECT_FALSE(f.VerificaBloqueoPedido(true, obs));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, Bloqueada, Observaciones) "
                           "VALUES ('NP', '000100000012X', 'O''BRIEN', 1, 'falta firma')"));
    dialogos().expectMsgBox(QStringLiteral("El comprobante ha sido bloqueado porque no cumple las condiciones.\r\n"
                                           "Debe esperar su autorización.\r\nfalta firma"),
                            comuntest::mr::OK, QStringLiteral("Aviso al Usuario"));
    EXPECT_TRUE(f.VerificaBloqueoPedido(true, obs));
    EXPECT_EQ(obs, QStringLiteral("falta firma"));
    // With false as first argument the order note is still reported as blocked, but no notice is
    // queued for this call.
    EXPECT_TRUE(f.VerificaBloqueoPedido(false, obs));
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Bloqueada = 0"));
    EXPECT_FALSE(f.VerificaBloqueoPedido(true, obs));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(CargaVentas, FunctionKeysReachTheirHandlersAndF11LeavesTheBoxTagAlone)
{
    FrmMvVentas f;
    std::vector<int> botones;
    QString tablaVista;
    f.TbrCargaCpte_ButtonClick = [&](int b) { botones.push_back(b); };
    f.CmdConsultar = [&] { tablaVista = f.mTablaConsulta; };
    // Five keys yield four button numbers, so one of them has no toolbar button behind it. The
    // exact list also rules out a repeated or misplaced click.
    for (const int k : {123, 118, 119, 120, 117})
        f.Form_KeyDown(k, 0);
    EXPECT_EQ(botones, (std::vector<int>{1, 2, 3, 4}));
    const QString tag = f.caja(QStringLiteral("cuenta"))->property("Tag").toString();
    // The table name is set only while the lookup runs and cleared afterwards, which is why the
    // hook copies it during the call.
    f.Form_KeyDown(122, 0);
    EXPECT_EQ(tablaVista, QStringLiteral("V_MA_ARTICULOSESP"));
    EXPECT_TRUE(f.mTablaConsulta.isEmpty());
    EXPECT_EQ(f.caja(QStringLiteral("cuenta"))->property("Tag").toString(), tag);
}

TEST_F(CargaVentas, ItemCountPanelShowsTheCountPerTab)
{
    FrmMvVentas f;
    ASSERT_TRUE(carga(f));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Detalle de la Cantidad de Item's según Sección")),
                            comuntest::mr::OK, QStringLiteral("Cantidad de Item's"));
    // Two panels are double-clicked but one box is queued, because only one of them shows the
    // count.
    f.StatB_PanelDblClick(1);
    f.StatB_PanelDblClick(2);
    EXPECT_TRUE(dialogos().allConsumed());
}

} // namespace
