/*
 * Runs the shop's configuration load against a test database and checks the session members it
 * fills. Each test writes keys into TA_CONFIGURACION, and where needed a row into TA_USUARIOS,
 * calls CargaConfiguracion and reads the result from the session or its configuration object.
 * Because one session serves several loads within a test, the table cases empty the configuration
 * first, and some tests rely on what an earlier load left. The later tests cover loaders
 * registered by other subsystems and the busy wait handed to the shop connection.
 */
#include "session/carga_configuracion.h"

#include "common/sesion_comun.h"
#include "platform/basic/error.h"
#include "session/configuracion.h"

#include <functional>

namespace {

using namespace comuntest;
using ModGlobal::CargaConfiguracion;

// Background colour expected both when CFondo is missing and when it is stored as 0.
constexpr std::int32_t Cian = 16776960;

// Shared ground for these tests: a logged-in user and short helpers that write the rows a load
// will read. No TA_USUARIOS row is added for that user here, so a test that needs one calls
// usuario first.
class CargaConfig : public SesionComun {
protected:
    CargaConfig() { sesion->gUsuarioLogeado = QStringLiteral("CAJERO"); }

    // Both texts are pasted between quotes as they come, so a value that holds a single quote must
    // arrive with it already doubled.
    void clave(const QString& k, const QString& v)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(k, v));
    }
    // Only the name is put between quotes. The unit and the proforma flag are SQL fragments, which
    // lets a caller pass NULL as well as a quoted text such as '   7'.
    void usuario(const QString& nombre, const QString& unegocio, const QString& verproforma)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, UNegocio, verproforma) VALUES ('%1', %2, %3)")
                    .arg(nombre, unegocio, verproforma));
    }
    void vaciaConfiguracion() { ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION")); }
    Session& s() { return *sesion; }
    ConfiguracionTienda& cfg() { return sesion->configuracion(); }
};

TEST_F(CargaConfig, WithoutKeysEachMemberTakesItsRulesDefaultValue)
{
    CargaConfiguracion(Session::actual());

    EXPECT_EQ(s().gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    // A switch without a key is off, whichever rule reads it, including MADERERA's, which turns on
    // for nearly any stored text.
    for (bool interruptor : {cfg().gMostrarStockEnConsultas, cfg().gExigeClaveConsultaLike, cfg().gUsaConsultaLike,
                             cfg().gConfidencialidad, cfg().gUsaMultilesMonedas, cfg().gUsaFacturaProforma,
                             cfg().gUsaStkStockUdkg, cfg().gRazonSocialPorUneg, cfg().gVModificaCPrecio, cfg().gMaderera,
                             cfg().gPideClaveStockNeg, cfg().gPideClaveMarkUpBase, cfg().gPideClaveLimiteCredito,
                             cfg().gBloqueoActivo, cfg().gUtilizarFechaDia, cfg().gAsignacionAutomaticaDeLoteING,
                             cfg().gAsignacionAutomaticaDeLoteINGOP})
        EXPECT_FALSE(interruptor);
    EXPECT_EQ(cfg().gCantidadDecimales, QStringLiteral(" "));  // a plain text keeps the reader's blank
    // These texts are trimmed on reading, so the blank that a missing key yields shrinks to
    // nothing, unlike the decimals above.
    for (const QString& recortado : {cfg().gTituloClientes, cfg().gTituloProveedores, cfg().gUnidadMedidaM3,
                                     cfg().gUnidadMedidaBL, cfg().gUnidadMedidaKG, cfg().gMadTiras, cfg().gMadP2,
                                     cfg().gMadML, cfg().gMadM2, cfg().gMadHojas, cfg().gMadMLP2, cfg().gMadM2P2,
                                     cfg().gMadMLM2})
        EXPECT_EQ(recortado, QString());
    EXPECT_EQ(cfg().gPeriodo, 0);
    EXPECT_EQ(cfg().gColorFondo, Cian);
    EXPECT_EQ(cfg().gColorLetra, 0);
    EXPECT_EQ(cfg().gMaxDto, platform::Currency());
    EXPECT_EQ(cfg().gMaxDtoProforma, platform::Currency());
    EXPECT_EQ(cfg().gCondIvaEmpresa, 1);
    // With neither a user row nor a unit set before, the unit falls back to code 1, padded with
    // blanks to four characters.
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   1"));
    // Missing keys are normal and must not bring up a message box.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaConfig, EachRuleReadsTheValueFromTheTable)
{
    // One key and value with the member it should change. The member is read through a function
    // that returns text, so switches, numbers, amounts and strings fit in one table.
    struct Caso {
        QString clave, valor;
        std::function<QString(Session&)> miembro;
        QString esperado;
    };
    const auto si = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    const auto stock = [&](Session& x) { return si(x.configuracion().gMostrarStockEnConsultas); };
    const auto razon = [&](Session& x) { return si(x.configuracion().gRazonSocialPorUneg); };
    const auto maderera = [&](Session& x) { return si(x.configuracion().gMaderera); };
    const auto periodo = [](Session& x) { return QString::number(x.configuracion().gPeriodo); };
    const auto fondo = [](Session& x) { return QString::number(x.configuracion().gColorFondo); };
    const auto letra = [](Session& x) { return QString::number(x.configuracion().gColorLetra); };
    const auto maxDto = [](Session& x) { return x.configuracion().gMaxDto.toString(); };
    // The brackets make leading and trailing blanks visible in the comparison and in a failure
    // message.
    const auto titulo = [](Session& x) { return QLatin1Char('[') + x.configuracion().gTituloClientes + QLatin1Char(']'); };
    const auto decimales = [](Session& x) { return QLatin1Char('[') + x.configuracion().gCantidadDecimales + QLatin1Char(']'); };

    // The rules differ by key. MostrarStockenConsultas needs exactly SI in either case, while
    // MADERERA is on for anything except blanks or NO, so even "N" turns it on. A stored 0 means
    // the default for CFondo but is a real colour for CLetra. Numbers are read from the start of
    // the text, so "2019a" gives 2019 and "abc" gives 0, and MaxDto accepts a decimal comma.
    const std::vector<Caso> casos{
        {"MostrarStockenConsultas", "si", stock, "true"},
        {"MostrarStockenConsultas", " SI", stock, "false"},       // not trimmed
        {"MostrarStockenConsultas", "S", stock, "false"},
        {"RazonSocialPorUneg", "  SI  ", razon, "true"},          // trimmed
        {"MADERERA", "", maderera, "false"},
        {"MADERERA", "   ", maderera, "false"},
        {"MADERERA", "NO", maderera, "false"},
        {"MADERERA", "no", maderera, "false"},
        {"MADERERA", "N", maderera, "true"},
        {"MADERERA", "S", maderera, "true"},
        {"MADERERA", "X", maderera, "true"},
        {"MADERERA", "NO ", maderera, "true"},                    // the trailing blank counts
        {"PERIODO", "2019", periodo, "2019"},
        {"PERIODO", "2019a", periodo, "2019"},
        {"PERIODO", "2019.5", periodo, "2020"},                   // halves to the even neighbour
        {"PERIODO", "2018.5", periodo, "2018"},
        {"PERIODO", "abc", periodo, "0"},
        {"CFondo", "0", fondo, QString::number(Cian)},
        {"CFondo", "255", fondo, "255"},
        {"CLetra", "0", letra, "0"},
        {"CLetra", "65280", letra, "65280"},
        {"MaxDto", " 12,5 ", maxDto, "12.5"},
        {"MaxDto", "10.1234", maxDto, "10.1234"},
        {"TituloClientes", "  1.1.3  ", titulo, "[1.1.3]"},
        {"CantidadDecimales", " 3 ", decimales, "[ 3 ]"},         // a plain text as read
    };
    for (const auto& c : casos) {
        // Each case starts from an empty table, so the key under test is the only one stored and
        // the others take their defaults.
        vaciaConfiguracion();
        clave(c.clave, c.valor);
        CargaConfiguracion(Session::actual());
        EXPECT_EQ(c.miembro(s()), c.esperado) << c.clave.toStdString() << " = '" << c.valor.toStdString() << "'";
    }
}

TEST_F(CargaConfig, TheCompanysVatConditionFallsBackToCondIvaAndThenToOne)
{
    // An empty optional means the key is not in the table at all, which differs from a stored "0".
    struct Caso {
        std::optional<QString> condIvaEmpresa, condIva;
        int esperado;
    };
    // The company's own key wins whenever it holds a usable number: 6 beats 4. Without it CONDIVA
    // decides, and when both are missing or both are 0 the result is 1.
    const std::vector<Caso> casos{
        {std::nullopt, QStringLiteral("4"), 4},
        {std::nullopt, std::nullopt, 1},
        {QStringLiteral("6"), QStringLiteral("4"), 6},
        {QStringLiteral("6"), std::nullopt, 6},
        {QStringLiteral("0"), QStringLiteral("0"), 1},
    };
    for (const auto& c : casos) {
        vaciaConfiguracion();
        if (c.condIvaEmpresa)
            clave(QStringLiteral("CONDIVAEMPRESA"), *c.condIvaEmpresa);
        if (c.condIva)
            clave(QStringLiteral("CONDIVA"), *c.condIva);
        CargaConfiguracion(Session::actual());
        EXPECT_EQ(cfg().gCondIvaEmpresa, c.esperado)
            << c.condIvaEmpresa.value_or("-").toStdString() << " / " << c.condIva.value_or("-").toStdString();
    }
}

TEST_F(CargaConfig, EachLoadReadsEverythingAgainAndAMissingKeyDoesNotKeepThePreviousValue)
{
    clave(QStringLiteral("MADERERA"), QStringLiteral("SI"));
    clave(QStringLiteral("MAD_TIRAS"), QStringLiteral("TI"));
    clave(QStringLiteral("CFondo"), QStringLiteral("255"));
    CargaConfiguracion(Session::actual());
    ASSERT_TRUE(cfg().gMaderera);

    // Emptying the table must return the members to their defaults, so a key deleted by the shop
    // takes effect at the next load.
    vaciaConfiguracion();
    CargaConfiguracion(Session::actual());
    EXPECT_FALSE(cfg().gMaderera);
    EXPECT_EQ(cfg().gMadTiras, QString());
    EXPECT_EQ(cfg().gColorFondo, Cian);
}

TEST_F(CargaConfig, AFailingStepIsSkippedAndItsMemberKeepsTheValue)
{
    clave(QStringLiteral("PERIODO"), QStringLiteral("2024"));
    CargaConfiguracion(Session::actual());
    // The first load has to leave 2024 in place, since the check after the failing step looks for
    // exactly that value.
    ASSERT_EQ(cfg().gPeriodo, 2024);

    // Beyond a 16-bit integer: the step fails silently and the next ones still run.
    vaciaConfiguracion();
    // 40000 is above 32767, the largest 16-bit value, so converting it fails and gPeriodo is not
    // assigned. MADERERA is stored too, to show that a later step still runs.
    clave(QStringLiteral("PERIODO"), QStringLiteral("40000"));
    clave(QStringLiteral("MADERERA"), QStringLiteral("SI"));
    CargaConfiguracion(Session::actual());
    EXPECT_EQ(cfg().gPeriodo, 2024);
    EXPECT_TRUE(cfg().gMaderera);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaConfig, TheUsersRowGivesItsUnitAndMayTurnProformasOffButNotOn)
{
    struct Caso {
        QString usaProforma, unegocio, verproforma;
        QString unidad;
        bool proforma;
    };
    // Proformas end up on only when both the shop key and the user's flag allow them: SI with 1.
    // SI with 0 and NO with 1 both give off. A unit that is NULL or empty gives the default "
    // 1".
    const std::vector<Caso> casos{
        {"SI", "'   7'", "0", "   7", false},
        {"SI", "'   7'", "1", "   7", true},
        {"NO", "'   7'", "1", "   7", false},
        {"SI", "NULL", "1", "   1", true},
        {"SI", "''", "1", "   1", true},
    };
    for (const auto& c : casos) {
        vaciaConfiguracion();
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
        // The unit outlives a load, so it is cleared here; otherwise the "   7" of an earlier case
        // could hide a missing default.
        s().gUnidadNegocio.clear();
        clave(QStringLiteral("UsaFacturaProforma"), c.usaProforma);
        usuario(QStringLiteral("CAJERO"), c.unegocio, c.verproforma);
        CargaConfiguracion(Session::actual());
        EXPECT_EQ(s().gUnidadNegocio, c.unidad) << c.unegocio.toStdString();
        EXPECT_EQ(cfg().gUsaFacturaProforma, c.proforma) << c.usaProforma.toStdString() << " " << c.verproforma.toStdString();
    }
}

TEST_F(CargaConfig, AUserWithoutARowKeepsTheUnitItAlreadyHad)
{
    CargaConfiguracion(Session::actual());
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   1"));

    // A unit already in the session is kept when the user has no row; the default is only for an
    // empty one.
    s().gUnidadNegocio = QStringLiteral("   5");
    CargaConfiguracion(Session::actual());
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   5"));
}

TEST_F(CargaConfig, TheUserNameIsQuotedInTheQueryForItsRow)
{
    s().gUsuarioLogeado = QStringLiteral("O'BRIEN");
    // The quote is doubled here because usuario pastes the name into its statement, which stores
    // O'BRIEN. The load gets the plain name and has to double the quote itself, or its query would
    // break and the unit would not be 9.
    usuario(QStringLiteral("O''BRIEN"), QStringLiteral("'   9'"), QStringLiteral("1"));
    CargaConfiguracion(Session::actual());
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   9"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaConfig, TheSalesDecimalsOnlyCountUnderTheOtherPointOfSale)
{
    clave(QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
    clave(QStringLiteral("CantidadDecimalesVentas"), QStringLiteral("3"));

    struct Caso {
        QString programa, decimales;
    };
    // The program name chooses which key counts. "kovarpos1" takes the sales decimals although it
    // is in lower case, while KOVARPOSTERMINAL does not, so sharing the first letters is not
    // enough.
    for (const Caso& c : std::vector<Caso>{{"KOVARPOSTERMINAL", "2"}, {"kovarpos1", "3"}, {"PDVPRUEBA", "2"}}) {
        // The process name is read at each load, so changing it between loads is enough and the
        // stored keys can stay.
        gDB().entorno()->nombreProceso = c.programa;
        CargaConfiguracion(Session::actual());
        EXPECT_EQ(cfg().gCantidadDecimales, c.decimales) << c.programa.toStdString();
    }

    // Under the other point of sale a count that is no positive number leaves the general one.
    vaciaConfiguracion();
    clave(QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
    clave(QStringLiteral("CantidadDecimalesVentas"), QStringLiteral("0"));
    gDB().entorno()->nombreProceso = QStringLiteral("KOVARPOS1");
    CargaConfiguracion(Session::actual());
    EXPECT_EQ(cfg().gCantidadDecimales, QStringLiteral("2"));
}

TEST_F(CargaConfig, WithTheConnectionClosedEachKeyReadsEmpty)
{
    clave(QStringLiteral("MADERERA"), QStringLiteral("SI"));
    clave(QStringLiteral("PERIODO"), QStringLiteral("2024"));
    clave(QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("6"));
    clave(QStringLiteral("CLetra"), QStringLiteral("255"));
    CargaConfiguracion(Session::actual());
    ASSERT_TRUE(cfg().gMaderera);

    // Only the flag is lowered and the rows are still there, so the defaults below show that the
    // load does not query the table while the flag is off. The decimals come out empty here, not
    // as the single blank that a missing key gives with the connection open.
    gDB().gOpenFlag = false;
    CargaConfiguracion(Session::actual());
    EXPECT_FALSE(cfg().gMaderera);
    EXPECT_EQ(cfg().gCantidadDecimales, QString());
    EXPECT_EQ(cfg().gPeriodo, 0);
    EXPECT_EQ(cfg().gColorFondo, Cian);
    EXPECT_EQ(cfg().gColorLetra, 0);
    EXPECT_EQ(cfg().gCondIvaEmpresa, 1);
}

// The keys a subsystem keeps in its own settings: its loader runs on every session load, after
// the shop's own keys, and a loader that fails stops neither the load nor the loaders after it.
struct AjustesDeOtroSubsistema {
    // This text stands until a loader writes the member, so a test can tell an unread setting from
    // an empty one.
    QString prefijo = QStringLiteral("sin cargar");
    int cargas = 0;
};

TEST_F(CargaConfig, ASubsystemsSettingsAreReadOnEachLoadAfterTheShopsKeys)
{
    clave(QStringLiteral("TituloClientes"), QStringLiteral("1.1.3"));
    clave(QStringLiteral("PREFIJOOTRO"), QStringLiteral("A"));
    // Asking for the part before any load already works and gives the type's initial values.
    EXPECT_EQ(cfg().parte<AjustesDeOtroSubsistema>().prefijo, QStringLiteral("sin cargar"));

    QString tituloVisto;
    // Registered first on purpose: its error must neither leave CargaConfiguracion nor keep the
    // next loader from running.
    cfg().alCargar([](Session&) { platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("prueba")); });
    // Copies the shop's title as it stands at this moment, which proves the shop's keys were read
    // before the loaders ran. It captures a local by reference, so loads may run only while that
    // local is alive.
    cfg().alCargar([&](Session& x) {
        auto& a = x.configuracion().parte<AjustesDeOtroSubsistema>();
        tituloVisto = x.configuracion().gTituloClientes;
        a.prefijo = ModGlobal::Cfg(Session::actual(), QStringLiteral("PREFIJOOTRO"));
        ++a.cargas;
    });
    CargaConfiguracion(Session::actual());
    EXPECT_EQ(tituloVisto, QStringLiteral("1.1.3"));
    EXPECT_EQ(cfg().parte<AjustesDeOtroSubsistema>().prefijo, QStringLiteral("A"));

    // A later load reads the key anew.
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'B' WHERE CLAVE = 'PREFIJOOTRO'"));
    CargaConfiguracion(Session::actual());
    EXPECT_EQ(cfg().parte<AjustesDeOtroSubsistema>().prefijo, QStringLiteral("B"));
    // Two loads give two runs: a loader is registered once, stays registered, and runs once per
    // load.
    EXPECT_EQ(cfg().parte<AjustesDeOtroSubsistema>().cargas, 2);
}

} // namespace

namespace {

// The shop's busy wait reaches the shop connection at each load: a whole number
// of seconds from 1 to 3600, anything else the default.
TEST_F(CargaConfig, TheBusyWaitIsTheShopsSettingOrThirtySeconds)
{
    // Blanks around the number are accepted, so " 2 " gives 2, and the bounds belong to the range:
    // 3600 is kept and 3601 falls back to 30. A fraction such as 1.5 is not rounded but refused.
    const struct {
        const char* valor;   // nullptr: no key
        int segundos;
    } casos[] = {{nullptr, 30}, {"", 30}, {"5", 5}, {" 2 ", 2}, {"0", 30}, {"-4", 30}, {"diez", 30}, {"1.5", 30},
                 {"3600", 3600}, {"3601", 30}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(none)");
        vaciaConfiguracion();
        if (c.valor)
            clave(QStringLiteral("TiempoEsperaBaseOcupada"), QLatin1String(c.valor));
        // Zero is not an expected result in any case, so a load that failed to set the wait would
        // show up here.
        gDB().gCnn.setBusyTimeout(0);
        CargaConfiguracion(s());
        EXPECT_EQ(gDB().gCnn.BusyTimeout(), c.segundos);
        // The function that reads the setting and the value that reached the connection must
        // agree.
        EXPECT_EQ(ModGlobal::EsperaBaseOcupada(s()), c.segundos);
    }
}

} // namespace
