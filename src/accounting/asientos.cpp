#include "accounting/asientos.h"

#include "accounting/lectura_conjunta.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/igual_sin_caso.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <cmath>
#include <limits>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;

namespace ast {

namespace {

// The reporter of a question whose answer the save cannot do without: Retry
// reads again, anything else leaves without an answer. Ignore is not offered,
// since going on would hand the save a made-up value.
platform::ErrorReporter reportadorSinIgnorar(DB_Dll*& d)
{
    return [&d](const VbError& e, const QString& rutina) -> int {
        return d ? d->TratamientoErrores(e, mb::RetryCancel | mb::Critical, rutina) : mr::Abort;
    };
}

// A month or period as the plain number at the start of its text ("03" gives
// 3, "2024 " gives 2024, a text that starts with no number gives 0).
QString numeroPlano(const Variant& v)
{
    const double n = v.isNumber() ? v.toDouble() : vb::Val(v.toText());
    // A whole number below 10^15 is written by Variant's own 'g'/15 form with its digits
    // alone; written here as the integer it is, without the general number formatting.
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15 && !(n == 0 && std::signbit(n)))
        return QString::number(static_cast<qint64>(n));
    return Variant(n).toString();
}

// The highest number read plus one; past the 32-bit range it is an overflow, not a wrap.
std::int32_t siguiente(const Variant& maximo)
{
    const std::int64_t n = maximo.toInt64() + 1;
    if (n > std::numeric_limits<std::int32_t>::max())
        throw VbError(6, QStringLiteral("Desbordamiento"));
    return static_cast<std::int32_t>(n);
}

} // namespace

QString ObtieneTCEquivalente(Session& s, const QString& TipoComprobante)
{
    const QString tipo = vb::UCase(vb::Trim(TipoComprobante));
    QString clave;
    if (tipo == QLatin1String("NCC") || tipo == QLatin1String("LNCC"))
        clave = QStringLiteral("EQU_NCC");
    else if (tipo == QLatin1String("NDC") || tipo == QLatin1String("LNDC"))
        clave = QStringLiteral("EQU_NDC");
    else {
        static const QStringList propias{QStringLiteral("FCC"), QStringLiteral("FPC"), QStringLiteral("FP"),
                                         QStringLiteral("PG"),  QStringLiteral("FC"),  QStringLiteral("NC"),
                                         QStringLiteral("ND"),  QStringLiteral("CB"),  QStringLiteral("CBCT"),
                                         QStringLiteral("TK"),  QStringLiteral("TKFC")};
        if (propias.contains(tipo))
            clave = QStringLiteral("EQU_") + tipo;
    }
    if (clave.isEmpty())
        return vb::Trim(TipoComprobante);
    return vb::Trim(ModGlobal::Cfg(s, clave));
}

QString TCDelAsiento(Session& s, const QString& TipoComprobante)
{
    QString t = ObtieneTCEquivalente(s, TipoComprobante);
    if (t.isEmpty())
        t = vb::Trim(TipoComprobante);
    return s.gObjUtil().FormatoCodigo(t, 4);
}

QString ObtieneTipoRegCont(Session& s, const QString& TC)
{
    const QString cuatroBlancos = vb::Space(4);
    DB_Dll* d = nullptr;
    platform::db::Recordset rsTC;
    platform::db::Recordset rsSub;
    QString resultado;
    bool listo = false;

    ErrorTrap(QStringLiteral("ObtieneTipoRegCont$"), TrapStyle::Report, reportadorSinIgnorar(d))
        .run({
            [&] { d = &s.gDB(); },
            [&] {
                const QString tipo = s.gObjUtil().FormatoCodigo(vb::Trim(TC));
                d->AbrirRecordset(QString(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = '")
                                      + DB_Dll::SQLTexto(tipo) + QStringLiteral("'")),
                                  rsTC, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] {
                if (rsTC.Eof()) {
                    resultado = cuatroBlancos;
                    listo = true;
                    return Flow::Exit;
                }
                return Flow::Next;
            },
            [&] {
                const Variant sub = rsTC[QStringLiteral("Subdiario")].Value();
                if (sub.isNull())
                    throw VbError(94, QStringLiteral("Uso no válido de Null"));
                d->AbrirRecordset(QString(QStringLiteral("SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = '")
                                      + DB_Dll::SQLTexto(sub.toText()) + QStringLiteral("'")),
                                  rsSub, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] {
                resultado = rsSub.Eof() ? cuatroBlancos : rsTC[QStringLiteral("Subdiario")].Value().toText();
                listo = true;
            },
        });
    return listo ? resultado : QString();
}

std::optional<std::int32_t> ValidaTCRegistraciones(Session& s, const Variant& MesOperativo, const Variant& Periodo,
                                                   const QString& TipoReg, platform::db::Connection* Conexion)
{
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    platform::db::Recordset rsCC;
    QString condicion;
    QString mes;
    std::int32_t candidato = 0;
    bool ccLibre = false;
    bool listo = false;

    const auto maximo = [&](const QString& tabla) {
        return QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ") + tabla
               + QStringLiteral(" WITH(NOLOCK) WHERE MES_OPERATIVO = ") + mes + condicion;
    };

    ErrorTrap(QStringLiteral("ValidaTCRegistraciones"), TrapStyle::Report, reportadorSinIgnorar(d))
        .run({
            [&] {
                d = &s.gDB();
                if (!Conexion)
                    Conexion = &d->gCnn;
                mes = numeroPlano(MesOperativo);
                const QString periodo = numeroPlano(Periodo);
                const QString tipo = vb::Trim(TipoReg);
                if (!tipo.isEmpty())
                    condicion = QStringLiteral(" AND TIPO_REG = '") + DB_Dll::SQLTexto(tipo)
                                + QStringLiteral("' AND PERIODO = ") + periodo;
                else
                    condicion = QStringLiteral(" AND (TIPO_REG = '") + QChar(0xFF) + QStringLiteral("RS")
                                + QStringLiteral("' OR TIPO_REG = '') AND PERIODO = ") + periodo;
            },
            [&] { d->AbrirRecordset(maximo(QStringLiteral("@ADMIN_MV_ASIENTOS")), rs, Conexion); },
            [&] {
                const Variant v = rs.Eof() ? Variant::null() : rs[QStringLiteral("NRO_ASIENTO")].Value();
                candidato = v.isNull() ? 1 : siguiente(v);
                d->CierraRecordset(rs);
            },
            [&] {
                // The highest cost-centre number of the month, type and period, read quietly,
                // settles it when it is Null or a whole number below the candidate: then no
                // cost-centre row holds the candidate. Its text is the same at every save of
                // the month, so the database layer answers it from what it kept while no
                // cost-centre row was written; the look-up of the candidate itself names the
                // candidate and is read anew each time. When the quiet read cannot tell, the
                // candidate is looked up as always, with its own reports.
                ccLibre = false;
                if (Conexion == &d->gCnn) {
                    const std::optional<Variant> m = PrimerValor(*d, maximo(QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO")));
                    if (m && (m->isNull() || (EsEnteroLeido(*m) && m->toInt64() < candidato))) {
                        ccLibre = true;
                        return;
                    }
                }
                d->AbrirRecordset(QString(QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO"
                                                 " WITH(NOLOCK) WHERE MES_OPERATIVO = ")
                                      + mes + condicion + QStringLiteral(" AND [NUMERO ASIENTO] = ")
                                      + QString::number(candidato)),
                                  rsCC, Conexion);
            },
            [&] {
                if (ccLibre || rsCC.Eof() || rsCC[QStringLiteral("NRO_ASIENTO")].Value().isNull())
                    return;
                // Taken among the cost-centre rows: past their highest, which already
                // exceeds every number of the entry table.
                d->AbrirRecordset(maximo(QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO")), rs, Conexion);
                if (!rs.Eof()) {
                    const Variant v = rs[QStringLiteral("NRO_ASIENTO")].Value();
                    if (!v.isNull())
                        candidato = siguiente(v);
                }
            },
            [&] {
                d->CierraRecordset(rs);
                d->CierraRecordset(rsCC);
                listo = true;
            },
        });
    if (!listo || candidato < 1)
        return std::nullopt;
    return candidato;
}

bool EsDuplicadoNumeroAsiento(std::int32_t NumeroNativo, const QString& Descripcion)
{
    return NumeroNativo == 2627 && Descripcion.contains(RestriccionNumeroAsiento, Qt::CaseInsensitive);
}

bool EsDuplicadoNumeroAsiento(const platform::db::DbError& Error)
{
    return EsDuplicadoNumeroAsiento(Error.NativeError, Error.Description);
}

bool SoloDuplicadoNumeroAsiento(const platform::db::Errors& Errores)
{
    constexpr std::int32_t SentenciaTerminada = 3621;
    bool duplicado = false;
    for (const platform::db::DbError& e : Errores.all()) {
        if (EsDuplicadoNumeroAsiento(e))
            duplicado = true;
        else if (e.NativeError != SentenciaTerminada)
            return false;
    }
    return duplicado;
}

} // namespace ast

namespace ast {

Variant LineaAsiento::valor(const QString& columna) const
{
    for (int i = 0; i < columnas.size(); ++i)
        if (platform::ascii::igualSinCaso(columnas[i], columna))
            return valores[static_cast<std::size_t>(i)];
    return {};
}

void LineaAsiento::agrega(const QString& columna, const Variant& valor)
{
    columnas << columna;
    valores.push_back(valor);
}

void LineaAsiento::fija(const QString& columna, const Variant& valor)
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(columna, Qt::CaseInsensitive) == 0) {
            valores[static_cast<std::size_t>(i)] = valor;
            return;
        }
    agrega(columna, valor);
}

} // namespace ast
