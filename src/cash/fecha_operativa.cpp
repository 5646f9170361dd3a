#include "cash/fecha_operativa.h"

#include "common/fecha_servidor.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <optional>
#include <vector>

namespace FhOperativa {

namespace {

namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
using platform::Variant;

const QString kCrLf = QStringLiteral("\r\n");

// IsDate / CDate of a typed text.
std::optional<QDateTime> comoFecha(const QString& texto) { return platform::dates::toDateTime(texto); }

// A value read from the database as a date; nullopt for Null or a value that is no date.
std::optional<QDateTime> fechaDe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isDate())
        return v.toDateTime();
    return comoFecha(v.toText());
}

// The general date form of a date value ("dd/mm/yyyy hh:mm:ss", the day alone at midnight).
QString formaGeneral(const QDateTime& v) { return platform::dates::generalText(v); }

// DateDiff("h", desde, hasta): hour boundaries crossed, not whole hours elapsed.
qint64 limitesDeHora(const QDateTime& desde, const QDateTime& hasta)
{
    const QDateTime a(desde.date(), QTime(desde.time().hour(), 0));
    const QDateTime b(hasta.date(), QTime(hasta.time().hour(), 0));
    return a.secsTo(b) / 3600;
}

const QString kUltimaVenta = QStringLiteral(
    "select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = 'tkfc' or tc = 'fp' or tc = 'fc') ");

// The last sales day as the query left it in the recordset; nullopt when there is none.
std::optional<QDateTime> ultimaVenta(platform::db::Recordset& rs)
{
    if (rs.Eof())
        return std::nullopt;
    return fechaDe(rs.Fields(QStringLiteral("Fh")).Value());
}

} // namespace

QDate UltimaFecha(Session& s, ErroresPropuesta errores)
{
    DB_Dll& db = s.gDB();
    const bool delDialogo = errores == ErroresPropuesta::DelDialogo;
    platform::db::Recordset rs;
    std::optional<QDateTime> ultima;
    QDate dia;
    QString texto;

    const std::vector<platform::Step> pasos = {
        [&] {
            QString sql = kUltimaVenta;
            db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        },
        [&] {
            // The dialog reads a query that could not run as no sales day; the cash count's
            // copy meets the closed recordset as an error of its own.
            if (delDialogo && rs.State() != ado::adStateOpen)
                return;
            ultima = ultimaVenta(rs);
        },
        [&] { dia = ultima ? ultima->date() : ModGlobal::FechaServidor(s).date(); },
        [&] {
            if (rs.State() == ado::adStateOpen)
                db.CierraRecordset(rs);
        },
        [&] {
            texto = platform::dates::sessionDateText(dia);
            if (db.ExisteEnTablaST(QStringLiteral("V_MV_COMANDACAB"), texto, QStringLiteral("FECHA"), nullptr, 8,
                                   QStringLiteral("FECHA='") + DB_Dll::SQLTexto(texto)
                                       + QStringLiteral("' AND CERRADA=1"),
                                   false)) {
                dia = dia.addDays(1);
                texto = platform::dates::sessionDateText(dia);
            }
        },
        [&] {
            // The day's row is found by comparing FECHA as a date. Without a condition the
            // layer compares the column's trimmed text with the day's text, which a datetime
            // column never equals on either engine: the row would never be found, and every
            // opening would insert it again only to be refused by the table's key.
            if (!db.ExisteEnTabla(QStringLiteral("V_MV_COMANDACAB"), texto, QStringLiteral("FECHA"), nullptr, 8,
                                  QStringLiteral("FECHA='") + DB_Dll::SQLTexto(texto) + QStringLiteral("'"), true))
                db.EjecutaConsultaSQL(QString(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES('")
                                              + DB_Dll::SQLTexto(texto) + QStringLiteral("')")));
        },
    };

    if (delDialogo) {
        // No trap of its own: what the database layer does not report itself reaches the caller.
        platform::ErrorTrap(QStringLiteral("UltimaFecha"), platform::TrapStyle::None).run(pasos);
    } else {
        // Error trap: the helper library's box, with no buttons given and no routine name.
        platform::ErrorTrap(QStringLiteral("UltimaFecha"), platform::TrapStyle::Report,
                            [&s](const platform::VbError& e, const QString&) {
                                return s.gObjUtil().TratarError(e, -1, QString());
                            })
            .run(pasos);
    }
    return dia;
}

QDate UltimaFechaConMov(Session& s)
{
    // No trap of its own.
    DB_Dll& db = s.gDB();
    platform::db::Recordset rs;
    QString sql = kUltimaVenta;
    db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const std::optional<QDateTime> ultima = ultimaVenta(rs);
    const QDate dia = ultima ? ultima->date() : ModGlobal::FechaServidor(s).date();
    db.CierraRecordset(rs);
    return dia;
}

void ValidaFhOperativa(Session& s, const QString& T, bool& fallaValidacion)
{
    // No trap of its own: an error reaches the trap of the caller.
    DB_Dll& db = s.gDB();
    const std::optional<QDateTime> fechaT = comoFecha(T);
    const QString literal = DB_Dll::SQLTexto(T);

    // The sales closing date blocks every day up to it.
    const QString cierre = ModGlobal::Cfg(s, QStringLiteral("CIERREVENTAS"));
    if (const auto c = comoFecha(cierre); c && fechaT && *fechaT <= *c) {
        s.msgBox(QStringLiteral("La fecha operativa ingresada debe ser mayor al cierre de ventas: ") + cierre,
                 mb::Information, QStringLiteral("Aviso al Usuario"));
        fallaValidacion = true;
        return;
    }

    // A closed day blocks.
    {
        platform::db::Recordset rs;
        if (db.ExisteEnTablaST(QStringLiteral("V_MV_COMANDACAB"), T, QStringLiteral("FECHA"), &rs, 8,
                               QStringLiteral("FECHA='") + literal + QStringLiteral("' AND CERRADA=1"), false)) {
            auto& util = s.gObjUtil();
            const Variant usuario = rs.Fields(QStringLiteral("Usuario")).Value();
            const Variant cuando = rs.Fields(QStringLiteral("FechaHora")).Value();
            const auto cuandoFecha = fechaDe(cuando);
            s.msgBox(QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!") + kCrLf + kCrLf
                         + QStringLiteral("Datos de Cierre:") + kCrLf + QStringLiteral("Usuario: ")
                         + util.SinNuloTexto(usuario) + kCrLf + QStringLiteral("Fecha: ")
                         + (cuandoFecha ? formaGeneral(*cuandoFecha) : util.SinNuloTexto(cuando)),
                     mb::Critical, QStringLiteral("Atención"));
            fallaValidacion = true;
            return;
        }
    }

    // An earlier day still open only warns.
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("Select max(fecha) as fhoperativa from v_mv_comandacab where (cerrada is null or "
                                     "cerrada = 0) and fecha <> '")
                      + literal + QStringLiteral("'");
        db.AbrirRecordset(sql, rs);
        std::optional<QDateTime> abierta;
        if (rs.State() == ado::adStateOpen && !rs.Eof())
            abierta = fechaDe(rs.Fields(QStringLiteral("fhoperativa")).Value());
        const QDate d = abierta ? abierta->date() : ModGlobal::FechaServidor(s).date();
        const QString textoD = platform::dates::format(d, QStringLiteral("dd/mm/yyyy"));
        if (fechaT && *fechaT > QDateTime(d, QTime(0, 0)))
            s.msgBox(QStringLiteral("Antes de abrir una nueva fecha operativa debe cerrar el dia ") + textoD
                         + QStringLiteral("!!!") + kCrLf + kCrLf,
                     mb::Critical, QStringLiteral("AVISO AL OPERADOR"));
    }

    // A cash close older than a day only warns.
    {
        platform::db::Recordset rs;
        db.AbrirRecordset(QStringLiteral(" SELECT  MAX(Fechahora) AS fechahora From V_MV_COMANDACAB"), rs);
        std::optional<QDateTime> ultimo;
        if (rs.State() == ado::adStateOpen && !rs.Eof())
            ultimo = fechaDe(rs.Fields(QStringLiteral("fechahora")).Value());
        if (!ultimo)
            return;
        if (limitesDeHora(*ultimo, ModGlobal::FechaServidor(s)) > 24)
            s.msgBox(QStringLiteral(" El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda "
                                    "realizar el cierre de caja ")
                         + kCrLf + kCrLf + QStringLiteral(" Ultimo cierre: ") + formaGeneral(*ultimo) + kCrLf
                         + QStringLiteral(" Dato Actual: ") + formaGeneral(ModGlobal::FechaServidor(s)),
                     mb::Critical, QStringLiteral("AVISO AL OPERADOR"));
    }
}

void CampoValida(Session& s, const QString& dataField, const QString& texto, bool& fallaValidacion)
{
    // Error trap: the database layer's reporter; Retry runs the step again, Ignore goes on.
    platform::ErrorTrap(QStringLiteral("CAMPO_VALIDA"), platform::TrapStyle::Report, s.gDB().reportador())
        .run({
            [&] { fallaValidacion = false; },
            [&] {
                if (dataField.compare(QStringLiteral("FHOPERATIVA"), Qt::CaseInsensitive) != 0)
                    return platform::Flow::Exit;
                if (!comoFecha(texto)) {
                    fallaValidacion = true;
                    s.msgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), mb::Critical,
                             QStringLiteral("Aviso al operador..."));
                    return platform::Flow::Exit;
                }
                return platform::Flow::Next;
            },
            [&] { ValidaFhOperativa(s, texto, fallaValidacion); },
        });
}

} // namespace FhOperativa
