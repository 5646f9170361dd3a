#include "common/fecha_servidor.h"

#include "common/manejo_errores.h"
#include "db/registro_ansi.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/os/ansi_text_file.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

using platform::Currency;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

QDateTime aSegundos(const QDateTime& momento)
{
    const QTime t = momento.time();
    return platform::dates::localMoment(momento.date(), QTime(t.hour(), t.minute(), t.second()));
}

// A value that stood in for one the database could not give: one line in
// KQERR.LOG, the same file and line shape as the general error handler's, with
// no box, since these routines run inside the sale.
void anotaSustituto(Session& sesion, const QString& rutina, const QString& texto)
{
    ErrorTrap(QStringLiteral("anotaSustituto"), TrapStyle::SkipStep)
        .run({
            [&] {
                const QDateTime momento = sesion.ahora();
                platform::os::appendAnsiLine(CarpetaLogErrores(sesion) + QStringLiteral("KQERR.LOG"),
                                             db::lineaLogErrores(momento, rutina, texto));
            },
        });
}

// The day as QDate::toString("dd/MM/yyyy") writes it: in place for a year of four digits, by
// that routine for any other (and for an invalid date, which it writes as an empty text).
QString textoDia(const QDate& dia)
{
    int y = 0, m = 0, d = 0;
    if (dia.isValid())
        dia.getDate(&y, &m, &d);
    if (y < 1000 || y > 9999)
        return dia.toString(QStringLiteral("dd/MM/yyyy"));
    const auto dos = [](char16_t* p, int n) {
        p[0] = static_cast<char16_t>(u'0' + n / 10);
        p[1] = static_cast<char16_t>(u'0' + n % 10);
    };
    char16_t buf[10];
    dos(buf, d);
    buf[2] = u'/';
    dos(buf + 3, m);
    buf[5] = u'/';
    dos(buf + 6, y / 100);
    dos(buf + 8, y % 100);
    return QString(reinterpret_cast<const QChar*>(buf), 10);
}

Currency cotizacionDe(Session& sesion, QString& Moneda, QString& Fecha, bool* Leida);

QDateTime fechaDelServidor(Session& sesion)
{
    // The embedded engine's getdate() is the connection's own clock: the value the read would
    // give comes without a round trip (empty on any other provider, a closed connection, and
    // for a string naming Oracle, which sends the text through the Oracle dictionary). A date,
    // as it always is there, is the answer; anything else goes the read's way below.
    std::optional<Variant> sinLectura;
    {
        DB_Dll& g = sesion.gDB();
        if (!DB_Dll::nombraOracle(g.gCnn.ConnectionString()) && !DB_Dll::nombraOracle(g.gConnString))
            sinLectura = g.gCnn.serverNow();
        if (sinLectura && sinLectura->isDate()) {
            const QDateTime leida = sinLectura->toDateTime();
            if (leida.isValid())
                return aSegundos(leida);
        }
    }

    Session* s = nullptr;
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    QDateTime resultado;
    bool delServidor = false;

    // Error trap: every failing step is passed over; a date the server could not give is
    // replaced by the fallback below.
    ErrorTrap(QStringLiteral("FechaServidor"), TrapStyle::SkipStep)
        .run({
            [&] {
                s = &sesion;
                d = &s->gDB();
            },
            [&] {
                if (sinLectura)
                    return;
                d->AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr, ado::adOpenForwardOnly,
                                  ado::adLockReadOnly);
            },
            [&] {
                if (!sinLectura && rs.Eof())
                    return;
                const QDateTime leida =
                    (sinLectura ? *sinLectura : rs[QStringLiteral("fecha")].Value()).toDateTime();
                if (leida.isValid()) {
                    resultado = aSegundos(leida);
                    delServidor = true;
                }
            },
            [&] {
                if (delServidor)
                    return;
                QString origen = QStringLiteral("el reloj de la estación");
                resultado = aSegundos(sesion.ahora());
                if (s && s->configuracion().gUtilizarFechaDia) {
                    const QString valor = Cfg(*s, QStringLiteral("FECHAOPERHASTA"));
                    if (const auto fecha = platform::dates::toDateTime(valor)) {
                        resultado = aSegundos(*fecha);
                        origen = QStringLiteral("FECHAOPERHASTA");
                    }
                }
                anotaSustituto(sesion, QStringLiteral("FechaServidor"),
                               QStringLiteral("No se pudo leer la fecha del servidor; se usa ")
                                   + platform::dates::generalText(resultado) + QStringLiteral(" de ") + origen);
            },
            [&] { d->CierraRecordset(rs); },
        });
    if (!resultado.isValid())
        resultado = aSegundos(sesion.ahora());
    return resultado;
}

} // namespace

QDateTime FechaServidor(Session& Sesion) { return fechaDelServidor(Sesion); }

std::int16_t ObtienePeriodo(Session& Sesion, QString& Fecha)
{
    // No error trap: errors reach the caller's.
    DB_Dll& d = Sesion.gDB();
    const QString fecha = textoDia(Variant(Fecha).toDateTime().date());
    platform::db::Recordset rs;
    std::int16_t periodo = 0;
    QString sql;
    sql.reserve(96 + 2 * fecha.size());
    sql += QLatin1StringView("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= '");
    sql += fecha;
    sql += QLatin1StringView("' and [FECHA HASTA] >= '");
    sql += fecha;
    sql += u'\'';
    d.AbrirRecordset(sql,
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!rs.Eof()) {
        const std::int32_t valor = rs[QStringLiteral("Periodo")].Value().toLong();
        if (valor < INT16_MIN || valor > INT16_MAX)
            platform::raiseError(platform::vberr::Overflow);
        periodo = static_cast<std::int16_t>(valor);
    }
    d.CierraRecordset(rs);
    return periodo;
}

Variant CreaCalendarioAnual(Session& Sesion)
{
    // No error trap: an error of the procedure call reaches the caller.
    const QDate servidor = FechaServidor(Sesion).date();
    if (servidor.daysTo(QDate(servidor.year(), 12, 31)) > 10)
        return {};
    const QString anio = QString::number(servidor.year() + 1).rightJustified(4, u'0');
    DB_Dll& d = Sesion.gDB();
    auto& errores = d.gCnn.errors();

    // The collection is emptied before each statement so that what is shown is the
    // statement's own message, never one an earlier statement of the session left.
    errores.Clear();
    const auto r = d.gCnn.Execute(QStringLiteral("kq_CreaCalendario '") + anio + QStringLiteral("0101") + QStringLiteral("','")
                                  + anio + QStringLiteral("1231") + QStringLiteral("'"));
    // What ADO's Execute raises when the server refused the statement.
    if (!r.ok)
        platform::db::raiseFirstError(errores);
    if (errores.Count() > 0)
        Sesion.msgBox(errores.Item(0).Description, mb::OkOnly);

    errores.Clear();
    QString marca = QStringLiteral("update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw,  Fecha) in "
                                   "('Domingo','Sunday') AND YEAR(FECHA) = ")
                    + anio;
    d.EjecutaConsultaSQL(marca);
    if (errores.Count() > 0)
        Sesion.msgBox(errores.Item(0).Description, mb::OkOnly);
    return {};
}

Currency ObtieneCotizacion(Session& Sesion, QString& Moneda, QString& Fecha, bool* Leida)
{
    return cotizacionDe(Sesion, Moneda, Fecha, Leida);
}

namespace {

Currency cotizacionDe(Session& sesion, QString& Moneda, QString& Fecha, bool* Leida)
{
    const Currency uno = Currency::fromInt(1);
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    Currency resultado;
    bool leida = false;
    bool exacta = false;
    QString motivo = QStringLiteral("no se pudo leer la cotización");

    Moneda = vb::Trim(Moneda);
    if (Moneda.isEmpty()) {
        if (Leida)
            *Leida = true;
        return uno;
    }

    const auto valorDe = [&](const QString& columna) {
        const Variant v = rs[columna].Value();
        if (v.isNullOrEmpty()) {
            motivo = QStringLiteral("la cotización está vacía (") + columna + QStringLiteral(")");
            return;
        }
        resultado = v.toCurrency();
        leida = true;
    };

    // Error trap: every failing step is passed over; a rate not read keeps 0.
    ErrorTrap(QStringLiteral("ObtieneCotizacion"), TrapStyle::SkipStep)
        .run({
            [&] {
                if (vb::Trim(Fecha).isEmpty())
                    Fecha = platform::dates::sessionDateText(sesion.ahora().date());
            },
            [&] { d = &sesion.gDB(); },
            [&] {
                d->AbrirRecordset(QString(QStringLiteral("select * from ta_cotizacion  with(nolock)  where fecha_hora = '")
                                          + DB_Dll::SQLTexto(Fecha) + QStringLiteral("'")),
                                  rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] { exacta = !rs.Eof(); },
            [&] {
                if (!exacta)
                    return Flow::Next;
                if (Moneda == QLatin1String("2") || Moneda == QLatin1String("3") || Moneda == QLatin1String("4")
                    || Moneda == QLatin1String("5")) {
                    valorDe(QStringLiteral("moneda") + Moneda);
                } else {
                    resultado = uno;
                    leida = true;
                }
                return Flow::Exit;
            },
            [&] {
                if (exacta)
                    return Flow::Exit;
                d->AbrirRecordset(QString(QStringLiteral("select top 1 * from ta_cotizacion  with(nolock)  where fecha_hora < '")
                                          + DB_Dll::SQLTexto(Fecha) + QStringLiteral("' order by fecha_hora desc")),
                                  rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
                return Flow::Next;
            },
            [&] {
                const double numero = vb::Val(Moneda);
                if (rs.Eof()) {
                    resultado = uno;
                    if (numero == 1) {
                        leida = true;
                    } else {
                        motivo = QStringLiteral("no hay cotización en la fecha ni antes");
                    }
                    return;
                }
                if (numero == 1 || numero == 2 || numero == 3 || numero == 4 || numero == 5)
                    valorDe(QStringLiteral("Moneda") + QString::number(static_cast<int>(numero)));
                else
                    motivo = QStringLiteral("la moneda no es de 1 a 5");
            },
        });
    ErrorTrap(QStringLiteral("ObtieneCotizacion"), TrapStyle::SkipStep).run({[&] {
        if (d)
            d->CierraRecordset(rs);
    }});

    if (!leida) {
        anotaSustituto(sesion, QStringLiteral("ObtieneCotizacion"), QStringLiteral("Moneda ") + Moneda
                                                                + QStringLiteral(" fecha ") + Fecha
                                                                + QStringLiteral(": ") + motivo + QStringLiteral("; se usa ")
                                                                + resultado.toString());
    }
    if (Leida)
        *Leida = leida;
    return resultado;
}

} // namespace

} // namespace ModGlobal
