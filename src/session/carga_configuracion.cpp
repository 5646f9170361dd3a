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

void CargaConfiguracion(const QString&)
{
    Session& s = Session::actual();
    platform::db::Recordset rs;

    platform::ErrorTrap(QStringLiteral("CargaConfiguracion"), platform::TrapStyle::SkipStep)
        .run({
            [&] { s.gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
            [&] { s.gMostrarStockEnConsultas = leeSI(QStringLiteral("MostrarStockenConsultas")); },
            [&] { s.gTituloClientes = leeTextoRecortado(QStringLiteral("TituloClientes")); },
            [&] { s.gTituloProveedores = leeTextoRecortado(QStringLiteral("TituloProveedores")); },
            [&] { s.gExigeClaveConsultaLike = leeSI(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")); },
            [&] { s.gUsaConsultaLike = leeSI(QStringLiteral("UsaConsultaLike")); },
            [&] { s.gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales")); },
            [&] { s.gConfidencialidad = leeSI(QStringLiteral("SS_CONFIDENCIALIDAD")); },
            [&] {
                const bool programaDeVentas = programasDeVentas().contains(s.nombreEjecutable(), Qt::CaseInsensitive);
                const bool conDecimales = platform::vb::Val(Cfg(QStringLiteral("CantidadDecimalesVentas"))) > 0;
                if (programaDeVentas && conDecimales)
                    s.gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimalesVentas"));
            },
            [&] { s.gUsaMultilesMonedas = leeSI(QStringLiteral("UsaMultilesMonedas")); },
            [&] { s.gUsaFacturaProforma = leeSI(QStringLiteral("UsaFacturaProforma")); },
            [&] { s.gUsaStkStockUdkg = leeSI(QStringLiteral("USA_STK_STOCK_UDKG")); },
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
                if (rs.State() != platform::db::ado::adStateClosed && !rs.Eof() && s.gUsaFacturaProforma)
                    s.gUsaFacturaProforma = rs.Fields(QStringLiteral("verproforma")).Value().toBool();
            },
            [&] {
                if (rs.State() != platform::db::ado::adStateClosed)
                    rs.Close();
            },
            [&] {
                if (s.gUnidadNegocio.isEmpty())
                    s.gUnidadNegocio = QStringLiteral("   1");
            },
            [&] { s.gUnidadMedidaM3 = leeTextoRecortado(QStringLiteral("UNIDADDEMEDIDA_M3")); },
            [&] { s.gUnidadMedidaBL = leeTextoRecortado(QStringLiteral("UNIDADDEMEDIDA_BL")); },
            [&] { s.gUnidadMedidaKG = leeTextoRecortado(QStringLiteral("UNIDADDEMEDIDA_KG")); },
            [&] { s.gPeriodo = leeEntero(QStringLiteral("PERIODO")); },
            [&] { s.gRazonSocialPorUneg = leeSIRecortado(QStringLiteral("RazonSocialPorUneg")); },
            [&] { s.gColorFondo = leeColor(s, QStringLiteral("CFondo")); },
            [&] {
                if (s.gColorFondo == 0)
                    s.gColorFondo = Cian;
            },
            [&] { s.gColorLetra = leeColor(s, QStringLiteral("CLetra")); },
            [&] { s.gVModificaCPrecio = leeNoNO(QStringLiteral("V_ModificaCPrecio")); },
            [&] { s.gMaderera = leeNoNO(QStringLiteral("MADERERA")); },
            [&] { s.gMadTiras = leeTextoRecortado(QStringLiteral("MAD_TIRAS")); },
            [&] { s.gMadP2 = leeTextoRecortado(QStringLiteral("MAD_P2")); },
            [&] { s.gMadML = leeTextoRecortado(QStringLiteral("MAD_ML")); },
            [&] { s.gMadM2 = leeTextoRecortado(QStringLiteral("MAD_M2")); },
            [&] { s.gMadHojas = leeTextoRecortado(QStringLiteral("MAD_HOJAS")); },
            [&] { s.gMadMLP2 = leeTextoRecortado(QStringLiteral("MAD_ML_P2")); },
            [&] { s.gMadM2P2 = leeTextoRecortado(QStringLiteral("MAD_M2_P2")); },
            [&] { s.gMadMLM2 = leeTextoRecortado(QStringLiteral("MAD_ML_M2")); },
            [&] { s.gMaxDto = leeImporte(s, QStringLiteral("MaxDto")); },
            [&] { s.gMaxDtoProforma = leeImporte(s, QStringLiteral("MaxDtoProforma")); },
            [&] { s.gPideClaveStockNeg = leeNoNO(QStringLiteral("PideClave_StockNeg")); },
            [&] { s.gPideClaveMarkUpBase = leeNoNO(QStringLiteral("PideClave_MarkUpBase")); },
            [&] { s.gPideClaveLimiteCredito = leeNoNO(QStringLiteral("PideClave_LimiteCredito")); },
            [&] { s.gBloqueoActivo = leeSI(QStringLiteral("SS_BloqueoActivo")); },
            [&] { s.gUtilizarFechaDia = leeSI(QStringLiteral("UTILIZARFECHADIA")); },
            [&] { s.gAsignacionAutomaticaDeLoteING = leeSI(QStringLiteral("AsignacionAutomaticaDeLoteING")); },
            [&] { s.gAsignacionAutomaticaDeLoteINGOP = leeSI(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")); },
            [&] { s.gCondIvaEmpresa = leeEntero(QStringLiteral("CONDIVAEMPRESA")); },
            [&] {
                if (s.gCondIvaEmpresa == 0)
                    s.gCondIvaEmpresa = leeEntero(QStringLiteral("CONDIVA"));
            },
            [&] {
                if (s.gCondIvaEmpresa == 0)
                    s.gCondIvaEmpresa = 1;
            },
        });
}

} // namespace ModGlobal
