#include "accounting/cotizaciones.h"

#include "platform/basic/currency.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/corvprint2/progreso.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace ado = platform::db::ado;
namespace mr = platform::ui::mr;

namespace ast {

namespace {

// Error 401 (a form shown modally over another) is what the progress window may
// raise while the year is filled; it never stops the fill.
constexpr std::int32_t FormularioModal = 401;

} // namespace

void CrearDiasCotizacion(Session& s, std::int32_t& periodo)
{
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;

    // Error trap: errors go to the database layer's reporter; Retry runs the step again,
    // Ignore goes on, any other answer leaves.
    const auto reportar = [&](const VbError& e, const QString& rutina) -> int {
        return d ? d->TratamientoErrores(e, std::nullopt, rutina) : mr::Abort;
    };
    ErrorTrap(QStringLiteral("CrearDiasCotizacion"), TrapStyle::Report, reportar)
        .run({
            [&] { d = &s.gDB(); },
            [&] {
                d->AbrirRecordset(QString(QStringLiteral("SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = ")
                                          + QString::number(periodo)),
                                  rs, &d->gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] {
                if (rs.Eof())
                    return;
                const QDate desde = rs[QStringLiteral("Fecha Desde")].Value().toDateTime().date();
                const QDate hasta = rs[QStringLiteral("fecha hasta")].Value().toDateTime().date();
                LlenarHuecosCotizacion(s, desde.addDays(-1), hasta);
            },
            [&] { d->CierraRecordset(rs); },
        });
}

void LlenarHuecosCotizacion(Session& s, QDate desde, QDate hasta)
{
    const Variant tasa(platform::Currency::fromInt(1));
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    QDate dia;
    bool existe = true;

    // Error trap: 401 is passed over silently; any other error goes to the database layer's
    // reporter, whose Retry runs the step again, Ignore goes on and any other answer leaves.
    const auto reportar = [&](const VbError& e, const QString& rutina) -> int {
        if (e.Number() == FormularioModal)
            return mr::Ignore;
        return d ? d->TratamientoErrores(e, std::nullopt, rutina) : mr::Abort;
    };
    const ErrorTrap trap(QStringLiteral("Llenar Huecos"), TrapStyle::Report, reportar);

    const auto cierra = [&] {
        ErrorTrap(QStringLiteral("Llenar Huecos"), TrapStyle::SkipStep)
            .run({
                [&] {
                    if (rs.EditMode() != ado::adEditNone)
                        rs.CancelUpdate();
                },
                [&] {
                    if (rs.State() != ado::adStateClosed)
                        rs.Close();
                },
            });
    };

    const platform::TrapResult inicio = trap.run({
        [&] { d = &s.gDB(); },
        [&] {
            d->AbrirRecordset(QStringLiteral("TA_COTIZACION"), rs, &d->gCnn, ado::adOpenDynamic, ado::adLockOptimistic,
                              ado::adCmdTable);
        },
        [&] { dia = desde.addDays(1); },
    });
    if (inicio.leftOnError || !dia.isValid() || !hasta.isValid()) {
        cierra();
        return;
    }
    // The fill of a year takes a while; the shared progress window shows the day being worked on.
    CorvPrint2::Progreso& progreso = s.objeto<CorvPrint2::Progreso>();
    progreso.Iniciar(QStringLiteral("Actualizando Datos"), 0);

    while (dia <= hasta) {
        existe = true;
        const platform::TrapResult paso = trap.run({
            [&] {
                progreso.Actualizar(0, QStringLiteral("Actualizando Cotizaciones "),
                                    QStringLiteral("Fecha ") + platform::dates::sessionDateText(dia));
            },
            [&] {
                existe = d->ExisteEnTabla(QStringLiteral("TA_COTIZACION"), DB_Dll::SQLValue(Variant(dia)),
                                          QStringLiteral("FECHA_HORA"), nullptr, 7, QString(), true);
            },
            [&] { return existe ? Flow::Exit : Flow::Next; },
            [&] { rs.AddNew(); },
            [&] { rs[QStringLiteral("Fecha_Hora")] = Variant(dia); },
            [&] { rs[QStringLiteral("Moneda1")] = tasa; },
            [&] { rs[QStringLiteral("moneda2")] = tasa; },
            [&] { rs[QStringLiteral("moneda3")] = tasa; },
            [&] { rs[QStringLiteral("moneda4")] = tasa; },
            [&] { rs[QStringLiteral("moneda5")] = tasa; },
            [&] { rs.Update(); },
        });
        if (paso.leftOnError)
            break;
        dia = dia.addDays(1);
    }
    progreso.Cerrar();
    cierra();
}

} // namespace ast
