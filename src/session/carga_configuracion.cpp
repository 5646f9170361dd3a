/*
 * Turns the text settings of the shop into typed members of the session's configuration. Small
 * readers fetch a key through Cfg and apply one rule each: yes/no, trimmed text, 16-bit number,
 * amount or colour. CargaConfiguracion runs them as an ordered list of steps: the table name comes
 * first because the reads after it depend on it, and some later steps correct or complete what an
 * earlier one stored. The steps about the user share one recordset. The subsystems' loaders run
 * last, in a second trap, when the common members are already set.
 */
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
bool leeSI(Session& s, const QString& clave) { return esSI(Cfg(s, clave)); }

// Blanks around the value are forgiven here, so " si " counts as on, while leeSI would take it as
// off.
bool leeSIRecortado(Session& s, const QString& clave) { return esSI(platform::vb::Trim(Cfg(s, clave))); }

// On unless blank or exactly "NO": "NO " counts as on.
bool leeNoNO(Session& s, const QString& clave)
{
    const QString v = Cfg(s, clave);
    // Cfg answers a missing key with a single blank. Without this test that blank would differ
    // from "NO" and switch the option on.
    if (platform::vb::Trim(v).isEmpty())
        return false;
    return v.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

// A missing key ends up as empty text instead of the single blank Cfg gives for it.
QString leeTextoRecortado(Session& s, const QString& clave) { return platform::vb::Trim(Cfg(s, clave)); }

// The leading number of the text as a 16-bit integer, halves to the even neighbour.
std::int16_t leeEntero(Session& s, const QString& clave)
{
    // With the default rounding mode "2.5" gives 2 and "3.5" gives 4; a blank value gives 0.
    const double r = std::nearbyint(platform::vb::Val(Cfg(s, clave)));
    // The range is tested after rounding, so "32767.5" becomes 32768 and raises. The negated form
    // rejects a NaN too, which would make the cast undefined.
    if (!(r >= -32768.0 && r <= 32767.0))
        platform::raiseError(platform::vberr::Overflow);
    return static_cast<std::int16_t>(r);
}

platform::Currency leeImporte(Session& s, const QString& clave)
{
    return s.gObjUtil().ValorMoneda(platform::vb::Trim(Cfg(s, clave)));
}

std::int32_t leeColor(Session& s, const QString& clave) { return s.gObjUtil().ValorMoneda(Cfg(s, clave)).toLong(); }

// Programs of the suite that keep their own count of decimals for sales amounts.
// This terminal is not one of them.
const QStringList& programasDeVentas()
{
    static const QStringList nombres{QStringLiteral("KOVARPOS1")};
    return nombres;
}

// Cyan when the bytes are read blue, green, red, with red lowest; read as RGB the same number
// would be yellow.
constexpr std::int32_t Cian = 0xFFFF00;

} // namespace

int EsperaBaseOcupada(Session& s)
{
    // Blanks are trimmed, but the rest must be a whole number: "45" is taken, while "45 s" or
    // "2.5" fails the conversion.
    const QString texto = platform::vb::Trim(Cfg(s, QStringLiteral("TiempoEsperaBaseOcupada")));
    bool esNumero = false;
    const int segundos = texto.toInt(&esNumero);
    // Values out of range are not brought to the nearest limit: 0 and 3601 both give the default.
    return esNumero && segundos >= 1 && segundos <= 3600 ? segundos : EsperaBaseOcupadaPorDefecto;
}

void AplicaEsperaBaseOcupada(Session& s) { s.gDB().gCnn.setBusyTimeout(EsperaBaseOcupada(s)); }

void CargaConfiguracion(Session& s, const QString&)
{
    ConfiguracionTienda& c = s.configuracion();
    // Declared outside the steps because one opens it, two read it and another closes it.
    platform::db::Recordset rs;

    // A query that fails inside Cfg does not skip the step: Cfg traps the error itself and still
    // returns a text, so the member takes the value of that text. What skips a step is an error
    // raised outside that trap, such as the overflow in leeEntero.
    platform::ErrorTrap(QStringLiteral("CargaConfiguracion"), platform::TrapStyle::SkipStep)
        .run({
            [&] { s.gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
            [&] { c.gMostrarStockEnConsultas = leeSI(s, QStringLiteral("MostrarStockenConsultas")); },
            [&] { c.gTituloClientes = leeTextoRecortado(s, QStringLiteral("TituloClientes")); },
            [&] { c.gTituloProveedores = leeTextoRecortado(s, QStringLiteral("TituloProveedores")); },
            [&] { c.gExigeClaveConsultaLike = leeSI(s, QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")); },
            [&] { c.gUsaConsultaLike = leeSI(s, QStringLiteral("UsaConsultaLike")); },
            [&] { c.gCantidadDecimales = Cfg(s, QStringLiteral("CantidadDecimales")); },
            [&] { c.gConfidencialidad = leeSI(s, QStringLiteral("SS_CONFIDENCIALIDAD")); },
            [&] {
                const bool programaDeVentas = programasDeVentas().contains(s.nombreEjecutable(), Qt::CaseInsensitive);
                const bool conDecimales = platform::vb::Val(Cfg(s, QStringLiteral("CantidadDecimalesVentas"))) > 0;
                // Runs after the general CantidadDecimales has been stored, and replaces it only
                // for a listed program with a count above zero. A sales value of "0" or blank
                // leaves the general one.
                if (programaDeVentas && conDecimales)
                    c.gCantidadDecimales = Cfg(s, QStringLiteral("CantidadDecimalesVentas"));
            },
            [&] { c.gUsaMultilesMonedas = leeSI(s, QStringLiteral("UsaMultilesMonedas")); },
            [&] { c.gUsaFacturaProforma = leeSI(s, QStringLiteral("UsaFacturaProforma")); },
            [&] { c.gUsaStkStockUdkg = leeSI(s, QStringLiteral("USA_STK_STOCK_UDKG")); },
            [&] {
                QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '")
                              + DB_Dll::SQLTexto(s.gUsuarioLogeado) + QStringLiteral("'");
                s.gDB().AbrirRecordset(sql, rs, nullptr, 0, 1);
            },
            [&] {
                // The opening may have failed in its own skipped step, so the state is tested
                // before Eof. A user without a row leaves the session's unit as it is.
                if (rs.State() != platform::db::ado::adStateClosed && !rs.Eof())
                    s.gUnidadNegocio = s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("UNegocio")).Value());
            },
            [&] {
                // The user's column can switch proforma vouchers off, never on.
                if (rs.State() != platform::db::ado::adStateClosed && !rs.Eof() && c.gUsaFacturaProforma)
                    c.gUsaFacturaProforma = rs.Fields(QStringLiteral("verproforma")).Value().toBool();
            },
            [&] {
                // A step of its own, so the recordset is closed even when reading one of the
                // columns failed.
                if (rs.State() != platform::db::ado::adStateClosed)
                    rs.Close();
            },
            [&] {
                // The three leading blanks belong to the value, which is four characters long;
                // don't trim it.
                if (s.gUnidadNegocio.isEmpty())
                    s.gUnidadNegocio = QStringLiteral("   1");
            },
            [&] { c.gUnidadMedidaM3 = leeTextoRecortado(s, QStringLiteral("UNIDADDEMEDIDA_M3")); },
            [&] { c.gUnidadMedidaBL = leeTextoRecortado(s, QStringLiteral("UNIDADDEMEDIDA_BL")); },
            [&] { c.gUnidadMedidaKG = leeTextoRecortado(s, QStringLiteral("UNIDADDEMEDIDA_KG")); },
            [&] { c.gPeriodo = leeEntero(s, QStringLiteral("PERIODO")); },
            [&] { c.gRazonSocialPorUneg = leeSIRecortado(s, QStringLiteral("RazonSocialPorUneg")); },
            [&] { c.gColorFondo = leeColor(s, QStringLiteral("CFondo")); },
            [&] {
                // Zero stands for "not set", so a stored 0 (black) is replaced as well. The letter
                // colour has no such substitute.
                if (c.gColorFondo == 0)
                    c.gColorFondo = Cian;
            },
            [&] { c.gColorLetra = leeColor(s, QStringLiteral("CLetra")); },
            [&] { c.gVModificaCPrecio = leeNoNO(s, QStringLiteral("V_ModificaCPrecio")); },
            [&] { c.gMaderera = leeNoNO(s, QStringLiteral("MADERERA")); },
            [&] { c.gMadTiras = leeTextoRecortado(s, QStringLiteral("MAD_TIRAS")); },
            [&] { c.gMadP2 = leeTextoRecortado(s, QStringLiteral("MAD_P2")); },
            [&] { c.gMadML = leeTextoRecortado(s, QStringLiteral("MAD_ML")); },
            [&] { c.gMadM2 = leeTextoRecortado(s, QStringLiteral("MAD_M2")); },
            [&] { c.gMadHojas = leeTextoRecortado(s, QStringLiteral("MAD_HOJAS")); },
            [&] { c.gMadMLP2 = leeTextoRecortado(s, QStringLiteral("MAD_ML_P2")); },
            [&] { c.gMadM2P2 = leeTextoRecortado(s, QStringLiteral("MAD_M2_P2")); },
            [&] { c.gMadMLM2 = leeTextoRecortado(s, QStringLiteral("MAD_ML_M2")); },
            [&] { c.gMaxDto = leeImporte(s, QStringLiteral("MaxDto")); },
            [&] { c.gMaxDtoProforma = leeImporte(s, QStringLiteral("MaxDtoProforma")); },
            [&] { c.gPideClaveStockNeg = leeNoNO(s, QStringLiteral("PideClave_StockNeg")); },
            [&] { c.gPideClaveMarkUpBase = leeNoNO(s, QStringLiteral("PideClave_MarkUpBase")); },
            [&] { c.gPideClaveLimiteCredito = leeNoNO(s, QStringLiteral("PideClave_LimiteCredito")); },
            [&] { c.gBloqueoActivo = leeSI(s, QStringLiteral("SS_BloqueoActivo")); },
            [&] { c.gUtilizarFechaDia = leeSI(s, QStringLiteral("UTILIZARFECHADIA")); },
            [&] { c.gAsignacionAutomaticaDeLoteING = leeSI(s, QStringLiteral("AsignacionAutomaticaDeLoteING")); },
            [&] { c.gAsignacionAutomaticaDeLoteINGOP = leeSI(s, QStringLiteral("AsignacionAutomaticaDeLoteINGOP")); },
            [&] { c.gCondIvaEmpresa = leeEntero(s, QStringLiteral("CONDIVAEMPRESA")); },
            [&] {
                // The two keys are tried in order, then 1. With CONDIVAEMPRESA blank and CONDIVA
                // "3" the result is 3; if CONDIVA overflows, this step is skipped, the member
                // stays 0 and the next step sets 1.
                if (c.gCondIvaEmpresa == 0)
                    c.gCondIvaEmpresa = leeEntero(s, QStringLiteral("CONDIVA"));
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
    // Each step holds a reference to its loader, not a copy, so the list of loaders must not
    // change until the run below has ended.
    for (const ConfiguracionTienda::Cargador& cargar : c.cargadores())
        cargas.emplace_back([&s, &cargar] { cargar(s); });
    platform::ErrorTrap(QStringLiteral("CargaConfiguracion"), platform::TrapStyle::SkipStep).run(std::move(cargas));
}

} // namespace ModGlobal
