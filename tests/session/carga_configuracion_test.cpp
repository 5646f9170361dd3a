#include "session/carga_configuracion.h"

#include "common/sesion_comun.h"

#include <functional>

namespace {

using namespace comuntest;
using ModGlobal::CargaConfiguracion;

constexpr std::int32_t Cian = 16776960;

class CargaConfig : public SesionComun {
protected:
    CargaConfig() { sesion->gUsuarioLogeado = QStringLiteral("CAJERO"); }

    void clave(const QString& k, const QString& v)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(k, v));
    }
    void usuario(const QString& nombre, const QString& unegocio, const QString& verproforma)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, UNegocio, verproforma) VALUES ('%1', %2, %3)")
                    .arg(nombre, unegocio, verproforma));
    }
    void vaciaConfiguracion() { ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION")); }
    Session& s() { return *sesion; }
};

TEST_F(CargaConfig, SinClavesCadaMiembroTomaElValorPorDefectoDeSuRegla)
{
    CargaConfiguracion();

    EXPECT_EQ(s().gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    for (bool interruptor : {s().gMostrarStockEnConsultas, s().gExigeClaveConsultaLike, s().gUsaConsultaLike,
                             s().gConfidencialidad, s().gUsaMultilesMonedas, s().gUsaFacturaProforma,
                             s().gUsaStkStockUdkg, s().gRazonSocialPorUneg, s().gVModificaCPrecio, s().gMaderera,
                             s().gPideClaveStockNeg, s().gPideClaveMarkUpBase, s().gPideClaveLimiteCredito,
                             s().gBloqueoActivo, s().gUtilizarFechaDia, s().gAsignacionAutomaticaDeLoteING,
                             s().gAsignacionAutomaticaDeLoteINGOP})
        EXPECT_FALSE(interruptor);
    EXPECT_EQ(s().gCantidadDecimales, QStringLiteral(" "));  // a plain text keeps the reader's blank
    for (const QString& recortado : {s().gTituloClientes, s().gTituloProveedores, s().gUnidadMedidaM3,
                                     s().gUnidadMedidaBL, s().gUnidadMedidaKG, s().gMadTiras, s().gMadP2,
                                     s().gMadML, s().gMadM2, s().gMadHojas, s().gMadMLP2, s().gMadM2P2,
                                     s().gMadMLM2})
        EXPECT_EQ(recortado, QString());
    EXPECT_EQ(s().gPeriodo, 0);
    EXPECT_EQ(s().gColorFondo, Cian);
    EXPECT_EQ(s().gColorLetra, 0);
    EXPECT_EQ(s().gMaxDto, platform::Currency());
    EXPECT_EQ(s().gMaxDtoProforma, platform::Currency());
    EXPECT_EQ(s().gCondIvaEmpresa, 1);
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   1"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaConfig, CadaReglaLeeElValorDeLaTabla)
{
    struct Caso {
        QString clave, valor;
        std::function<QString(Session&)> miembro;
        QString esperado;
    };
    const auto si = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    const auto stock = [&](Session& x) { return si(x.gMostrarStockEnConsultas); };
    const auto razon = [&](Session& x) { return si(x.gRazonSocialPorUneg); };
    const auto maderera = [&](Session& x) { return si(x.gMaderera); };
    const auto periodo = [](Session& x) { return QString::number(x.gPeriodo); };
    const auto fondo = [](Session& x) { return QString::number(x.gColorFondo); };
    const auto letra = [](Session& x) { return QString::number(x.gColorLetra); };
    const auto maxDto = [](Session& x) { return x.gMaxDto.toString(); };
    const auto titulo = [](Session& x) { return QLatin1Char('[') + x.gTituloClientes + QLatin1Char(']'); };
    const auto decimales = [](Session& x) { return QLatin1Char('[') + x.gCantidadDecimales + QLatin1Char(']'); };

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
        vaciaConfiguracion();
        clave(c.clave, c.valor);
        CargaConfiguracion();
        EXPECT_EQ(c.miembro(s()), c.esperado) << c.clave.toStdString() << " = '" << c.valor.toStdString() << "'";
    }
}

TEST_F(CargaConfig, CondicionDeIvaDeLaEmpresaCaeAConDivaYLuegoAUno)
{
    struct Caso {
        std::optional<QString> condIvaEmpresa, condIva;
        int esperado;
    };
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
        CargaConfiguracion();
        EXPECT_EQ(s().gCondIvaEmpresa, c.esperado)
            << c.condIvaEmpresa.value_or("-").toStdString() << " / " << c.condIva.value_or("-").toStdString();
    }
}

TEST_F(CargaConfig, CadaCargaLeeTodoDeNuevoYUnaClaveQueFaltaNoConservaElValorAnterior)
{
    clave(QStringLiteral("MADERERA"), QStringLiteral("SI"));
    clave(QStringLiteral("MAD_TIRAS"), QStringLiteral("TI"));
    clave(QStringLiteral("CFondo"), QStringLiteral("255"));
    CargaConfiguracion();
    ASSERT_TRUE(s().gMaderera);

    vaciaConfiguracion();
    CargaConfiguracion();
    EXPECT_FALSE(s().gMaderera);
    EXPECT_EQ(s().gMadTiras, QString());
    EXPECT_EQ(s().gColorFondo, Cian);
}

TEST_F(CargaConfig, UnPasoQueFallaSeSaltaYSuMiembroConservaElValor)
{
    clave(QStringLiteral("PERIODO"), QStringLiteral("2024"));
    CargaConfiguracion();
    ASSERT_EQ(s().gPeriodo, 2024);

    // Beyond a 16-bit integer: the step fails silently and the next ones still run.
    vaciaConfiguracion();
    clave(QStringLiteral("PERIODO"), QStringLiteral("40000"));
    clave(QStringLiteral("MADERERA"), QStringLiteral("SI"));
    CargaConfiguracion();
    EXPECT_EQ(s().gPeriodo, 2024);
    EXPECT_TRUE(s().gMaderera);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaConfig, LaFilaDelUsuarioDaSuUnidadYPuedeApagarLasProformasPeroNoEncenderlas)
{
    struct Caso {
        QString usaProforma, unegocio, verproforma;
        QString unidad;
        bool proforma;
    };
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
        s().gUnidadNegocio.clear();
        clave(QStringLiteral("UsaFacturaProforma"), c.usaProforma);
        usuario(QStringLiteral("CAJERO"), c.unegocio, c.verproforma);
        CargaConfiguracion();
        EXPECT_EQ(s().gUnidadNegocio, c.unidad) << c.unegocio.toStdString();
        EXPECT_EQ(s().gUsaFacturaProforma, c.proforma) << c.usaProforma.toStdString() << " " << c.verproforma.toStdString();
    }
}

TEST_F(CargaConfig, UnUsuarioSinFilaConservaLaUnidadQueYaTenia)
{
    CargaConfiguracion();
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   1"));

    s().gUnidadNegocio = QStringLiteral("   5");
    CargaConfiguracion();
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   5"));
}

TEST_F(CargaConfig, ElNombreDelUsuarioVaEntreComillasEnLaConsultaDeSuFila)
{
    s().gUsuarioLogeado = QStringLiteral("O'BRIEN");
    usuario(QStringLiteral("O''BRIEN"), QStringLiteral("'   9'"), QStringLiteral("1"));
    CargaConfiguracion();
    EXPECT_EQ(s().gUnidadNegocio, QStringLiteral("   9"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaConfig, LosDecimalesDeVentasSoloCuentanBajoElOtroPuntoDeVenta)
{
    clave(QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
    clave(QStringLiteral("CantidadDecimalesVentas"), QStringLiteral("3"));

    struct Caso {
        QString programa, decimales;
    };
    for (const Caso& c : std::vector<Caso>{{"KOVARPOSTERMINAL", "2"}, {"kovarpos1", "3"}, {"PDVPRUEBA", "2"}}) {
        gDB().entorno()->nombreProceso = c.programa;
        CargaConfiguracion();
        EXPECT_EQ(s().gCantidadDecimales, c.decimales) << c.programa.toStdString();
    }

    // Under the other point of sale a count that is no positive number leaves the general one.
    vaciaConfiguracion();
    clave(QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
    clave(QStringLiteral("CantidadDecimalesVentas"), QStringLiteral("0"));
    gDB().entorno()->nombreProceso = QStringLiteral("KOVARPOS1");
    CargaConfiguracion();
    EXPECT_EQ(s().gCantidadDecimales, QStringLiteral("2"));
}

TEST_F(CargaConfig, ConLaConexionCerradaCadaClaveLeeVacio)
{
    clave(QStringLiteral("MADERERA"), QStringLiteral("SI"));
    clave(QStringLiteral("PERIODO"), QStringLiteral("2024"));
    clave(QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("6"));
    clave(QStringLiteral("CLetra"), QStringLiteral("255"));
    CargaConfiguracion();
    ASSERT_TRUE(s().gMaderera);

    gDB().gOpenFlag = false;
    CargaConfiguracion();
    EXPECT_FALSE(s().gMaderera);
    EXPECT_EQ(s().gCantidadDecimales, QString());
    EXPECT_EQ(s().gPeriodo, 0);
    EXPECT_EQ(s().gColorFondo, Cian);
    EXPECT_EQ(s().gColorLetra, 0);
    EXPECT_EQ(s().gCondIvaEmpresa, 1);
}

} // namespace
