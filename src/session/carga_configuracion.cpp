#include "session/carga_configuracion.h"

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QStringList>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ModGlobal {

namespace {

bool esSI(const QString& v) { return v.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

// "SI" exactly, letter case aside: " SI" is not.
bool leeSI(const QString& clave) { return esSI(Cfg(clave)); }

bool leeSIRecortado(const QString& clave) { return esSI(platform::vb::Trim(Cfg(clave))); }

// On unless blank or exactly "NO": "NO " counts as on.
bool leeNoNO(const QString& clave)
{
    const QString v = Cfg(clave);
    if (platform::vb::Trim(v).isEmpty())
        return false;
    return v.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

QString leeTextoRecortado(const QString& clave) { return platform::vb::Trim(Cfg(clave)); }

// The leading number of the text as a 16-bit integer, halves to the even neighbour.
std::int16_t leeEntero(const QString& clave)
{
    const double r = std::nearbyint(platform::vb::Val(Cfg(clave)));
    if (!(r >= -32768.0 && r <= 32767.0))
        platform::raiseError(platform::vberr::Overflow);
    return static_cast<std::int16_t>(r);
}

platform::Currency leeImporte(Session& s, const QString& clave)
{
    return s.gObjUtil().ValorMoneda(platform::vb::Trim(Cfg(clave)));
}

std::int32_t leeColor(Session& s, const QString& clave) { return s.gObjUtil().ValorMoneda(Cfg(clave)).toLong(); }

// Programs of the suite that keep their own count of decimals for sales amounts.
// This terminal is not one of them.
const QStringList& programasDeVentas()
{
    static const QStringList nombres{QStringLiteral("KOVARPOS1")};
    return nombres;
}

constexpr std::int32_t Cian = 0xFFFF00;

} // namespace

void CargaConfiguracion(const QString& Carpeta) { CargaConfiguracion(Session::actual(), Carpeta); }

int EsperaBaseOcupada(Session& s)
{
    const QString texto = platform::vb::Trim(Cfg(s, QStringLiteral("TiempoEsperaBaseOcupada")));
    bool esNumero = false;
    const int segundos = texto.toInt(&esNumero);
    return esNumero && segundos >= 1 && segundos <= 3600 ? segundos : EsperaBaseOcupadaPorDefecto;
}

void AplicaEsperaBaseOcupada(Session& s) { s.gDB().gCnn.setBusyTimeout(EsperaBaseOcupada(s)); }

void CargaConfiguracion(Session& s, const QString&)
{
    ConfiguracionTienda& c = s.configuracion();
    platform::db::Recordset rs;

    platform::ErrorTrap(QStringLiteral("CargaConfiguracion"), platform::TrapStyle::SkipStep)
        .run({
            [&] { s.gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
            [&] { c.gMostrarStockEnConsultas = leeSI(QStringLiteral("MostrarStockenConsultas")); },
            [&] { c.gTituloClientes = leeTextoRecortado(QStringLiteral("TituloClientes")); },
            [&] { c.gTituloProveedores = leeTextoRecortado(QStringLiteral("TituloProveedores")); },
            [&] { c.gExigeClaveConsultaLike = leeSI(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")); },
            [&] { c.gUsaConsultaLike = leeSI(QStringLiteral("UsaConsultaLike")); },
            [&] { c.gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales")); },
            [&] { c.gConfidencialidad = leeSI(QStringLiteral("SS_CONFIDENCIALIDAD")); },
            [&] {
                const bool programaDeVentas = programasDeVentas().contains(s.nombreEjecutable(), Qt::CaseInsensitive);
                const bool conDecimales = platform::vb::Val(Cfg(QStringLiteral("CantidadDecimalesVentas"))) > 0;
                if (programaDeVentas && conDecimales)
                    c.gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimalesVentas"));
            },
            [&] { c.gUsaMultilesMonedas = leeSI(QStringLiteral("UsaMultilesMonedas")); },
            [&] { c.gUsaFacturaProforma = leeSI(QStringLiteral("UsaFacturaProforma")); },
            [&] { c.gUsaStkStockUdkg = leeSI(QStringLiteral("USA_STK_STOCK_UDKG")); },
            [&] {
                QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '")
                              + DB_Dll::SQLTexto(s.gUsuarioLogeado) + QStringLiteral("'");
                s.gDB().AbrirRecordset(sql, rs, nullptr, 0, 1);
            },
            [&] {
                if (rs.State() != platform::db::ado::adStateClosed && !rs.Eof())
                    s.gUnidadNegocio = s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("UNegocio")).Value());
            },
            [&] {
                // The user's column can switch proforma vouchers off, never on.
                if (rs.State() != platform::db::ado::adStateClosed && !rs.Eof() && c.gUsaFacturaProforma)
                    c.gUsaFacturaProforma = rs.Fields(QStringLiteral("verproforma")).Value().toBool();
            },
            [&] {
                if (rs.State() != platform::db::ado::adStateClosed)
                    rs.Close();
            },
            [&] {
                if (s.gUnidadNegocio.isEmpty())
                    s.gUnidadNegocio = QStringLiteral("   1");
            },
            [&] { c.gUnidadMedidaM3 = leeTextoRecortado(QStringLiteral("UNIDADDEMEDIDA_M3")); },
            [&] { c.gUnidadMedidaBL = leeTextoRecortado(QStringLiteral("UNIDADDEMEDIDA_BL")); },
            [&] { c.gUnidadMedidaKG = leeTextoRecortado(QStringLiteral("UNIDADDEMEDIDA_KG")); },
            [&] { c.gPeriodo = leeEntero(QStringLiteral("PERIODO")); },
            [&] { c.gRazonSocialPorUneg = leeSIRecortado(QStringLiteral("RazonSocialPorUneg")); },
            [&] { c.gColorFondo = leeColor(s, QStringLiteral("CFondo")); },
            [&] {
                if (c.gColorFondo == 0)
                    c.gColorFondo = Cian;
            },
            [&] { c.gColorLetra = leeColor(s, QStringLiteral("CLetra")); },
            [&] { c.gVModificaCPrecio = leeNoNO(QStringLiteral("V_ModificaCPrecio")); },
            [&] { c.gMaderera = leeNoNO(QStringLiteral("MADERERA")); },
            [&] { c.gMadTiras = leeTextoRecortado(QStringLiteral("MAD_TIRAS")); },
            [&] { c.gMadP2 = leeTextoRecortado(QStringLiteral("MAD_P2")); },
            [&] { c.gMadML = leeTextoRecortado(QStringLiteral("MAD_ML")); },
            [&] { c.gMadM2 = leeTextoRecortado(QStringLiteral("MAD_M2")); },
            [&] { c.gMadHojas = leeTextoRecortado(QStringLiteral("MAD_HOJAS")); },
            [&] { c.gMadMLP2 = leeTextoRecortado(QStringLiteral("MAD_ML_P2")); },
            [&] { c.gMadM2P2 = leeTextoRecortado(QStringLiteral("MAD_M2_P2")); },
            [&] { c.gMadMLM2 = leeTextoRecortado(QStringLiteral("MAD_ML_M2")); },
            [&] { c.gMaxDto = leeImporte(s, QStringLiteral("MaxDto")); },
            [&] { c.gMaxDtoProforma = leeImporte(s, QStringLiteral("MaxDtoProforma")); },
            [&] { c.gPideClaveStockNeg = leeNoNO(QStringLiteral("PideClave_StockNeg")); },
            [&] { c.gPideClaveMarkUpBase = leeNoNO(QStringLiteral("PideClave_MarkUpBase")); },
            [&] { c.gPideClaveLimiteCredito = leeNoNO(QStringLiteral("PideClave_LimiteCredito")); },
            [&] { c.gBloqueoActivo = leeSI(QStringLiteral("SS_BloqueoActivo")); },
            [&] { c.gUtilizarFechaDia = leeSI(QStringLiteral("UTILIZARFECHADIA")); },
            [&] { c.gAsignacionAutomaticaDeLoteING = leeSI(QStringLiteral("AsignacionAutomaticaDeLoteING")); },
            [&] { c.gAsignacionAutomaticaDeLoteINGOP = leeSI(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")); },
            [&] { c.gCondIvaEmpresa = leeEntero(QStringLiteral("CONDIVAEMPRESA")); },
            [&] {
                if (c.gCondIvaEmpresa == 0)
                    c.gCondIvaEmpresa = leeEntero(QStringLiteral("CONDIVA"));
            },
            [&] {
                if (c.gCondIvaEmpresa == 0)
                    c.gCondIvaEmpresa = 1;
            },
            [&] { AplicaEsperaBaseOcupada(s); },
        });

    // The keys the subsystems keep in their own settings, one step per loader: a loader that
    // fails leaves the rest of its settings as they were, and the next one still runs.
    std::vector<platform::Step> cargas;
    for (const ConfiguracionTienda::Cargador& cargar : c.cargadores())
        cargas.emplace_back([&s, &cargar] { cargar(s); });
    platform::ErrorTrap(QStringLiteral("CargaConfiguracion"), platform::TrapStyle::SkipStep).run(std::move(cargas));
}

} // namespace ModGlobal
