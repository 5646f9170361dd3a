#include "common/registro_acciones.h"

#include "common/fecha_servidor.h"
#include "common/sentencias_sql.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
namespace ado = platform::db::ado;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// The "IN" row now open, kept for the whole run: the program composes one
// voucher at a time. An empty fechaHora means that no row is open.
struct ComprobantePendiente {
    QString tipo;
    QString identificador;
    QString fechaHora;
};

ComprobantePendiente& pendiente()
{
    static ComprobantePendiente p;
    return p;
}

QString codigoTipo(const QString& tipo)
{
    return CorvPrint2::Utiles().FormatoCodigo(vb::Trim(tipo), 4);
}

// The server's date and time as the log writes it.
QString fechaHoraTexto()
{
    return platform::dates::generalText(FechaServidor());
}

// What finds the open row again, after "where tc = '".
QString colaClave()
{
    const ComprobantePendiente& p = pendiente();
    return DB_Dll::SQLTexto(codigoTipo(p.tipo)) + QStringLiteral("' and Idcomprobante = '")
           + DB_Dll::SQLTexto(p.identificador) + QStringLiteral("' and Tipo_accion = 'IN' and FECHAHORA = ")
           + DB_Dll::SQLValue(p.fechaHora, QStringLiteral("'"));
}

QString quitaDesignadores(QString texto)
{
    for (const QString& d : {QStringLiteral("a.m."), QStringLiteral("p.m.")})
        texto.remove(d, Qt::CaseInsensitive);
    return texto;
}

// The INSERT of one row of the log, its field list erased once built.
QString armaInsert(CamposSQL& campos)
{
    QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    ArmaInsert(sentencia, campos, true);
    return sentencia;
}

} // namespace

void RegistraIngresoComprobante(const QString& Tipo, const QString& Identificador, QString& Texto, bool Cerrar,
                                bool Reiniciar)
{
    ComprobantePendiente& p = pendiente();
    Session* s = nullptr;
    DB_Dll* d = nullptr;
    CamposSQL campos;
    QString accion;
    bool falta = false;

    const auto inserta = [&] {
        // Error trap: every failing step is passed over; a list left short is not run.
        ErrorTrap(QStringLiteral("RegistraIngresoComprobante"), TrapStyle::SkipStep)
            .run({
                [&] {
                    p.tipo = Tipo;
                    p.identificador = Identificador;
                    p.fechaHora = quitaDesignadores(fechaHoraTexto());
                },
                [&] { AgregaCampo(campos, QStringLiteral("TC"), codigoTipo(p.tipo), QStringLiteral("'"), true); },
                [&] { AgregaCampo(campos, QStringLiteral("IdComprobante"), p.identificador, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("IdComplemento"), QStringLiteral("0"), QStringLiteral("@"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("Tipo_accion"), QStringLiteral("IN"), QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("FECHAHORA"), p.fechaHora, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("Usuario"), s->gUsuarioLogeado, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("PC"), s->gObjMaquina().NombrePC(), QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("SYSTEMUSER"), Texto, QStringLiteral("'"), false); },
                [&] {
                    if (campos.size() == 8)
                        d->EjecutaConsultaSQL(armaInsert(campos));
                },
            });
    };

    // Error trap: every failing step is passed over; the caller is never told.
    ErrorTrap(QStringLiteral("RegistraIngresoComprobante"), TrapStyle::SkipStep)
        .run({
            [&] {
                if (!Reiniciar)
                    return Flow::Next;
                p.fechaHora.clear();
                return Flow::Exit;
            },
            [&] {
                s = &Session::actual();
                d = &s->gDB();
            },
            [&] {
                if (!p.fechaHora.isEmpty()) {
                    accion = QStringLiteral("AC");
                    Texto = fechaHoraTexto() + QStringLiteral(" $ ") + Texto;
                } else {
                    accion = QStringLiteral("IN");
                    Texto = QStringLiteral("$ ") + Texto;
                }
            },
            [&] {
                if (Cerrar)
                    accion = QStringLiteral("CI");
            },
            [&] {
                if (accion == QLatin1String("IN"))
                    inserta();
            },
            [&] {
                if (accion != QLatin1String("AC") || p.fechaHora.isEmpty())
                    return Flow::Next;
                // Read on the connection itself, not through the layer's reporter: a log
                // writer puts no box before the operator.
                platform::db::Recordset rs;
                rs.Open(d->SS_TSinonimos(QStringLiteral("select * from v_mv_cpteacciones where tc = '") + colaClave()),
                        d->gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
                falta = rs.Eof();
                rs.Close();
                return Flow::Next;
            },
            [&] {
                if (accion != QLatin1String("AC") || p.fechaHora.isEmpty())
                    return;
                if (falta) {
                    p.fechaHora.clear();
                    inserta();
                }
            },
            [&] {
                if (accion != QLatin1String("AC") || p.fechaHora.isEmpty())
                    return;
                d->EjecutaConsultaSQL(QString(QStringLiteral("update v_mv_cpteacciones set SYSTEMUSER = ")
                                              + DB_Dll::SQLValue(Texto, QStringLiteral("'"))
                                              + QStringLiteral(" where tc = '") + colaClave()));
            },
            [&] {
                if (accion != QLatin1String("CI") || p.fechaHora.isEmpty())
                    return;
                d->EjecutaConsultaSQL(QString(QStringLiteral("DELETE v_mv_cpteacciones where tc = '") + colaClave()));
                p.fechaHora.clear();
            },
        });
}

QString SqlCierreIngresoComprobante()
{
    if (pendiente().fechaHora.isEmpty())
        return {};
    return QStringLiteral("DELETE v_mv_cpteacciones where tc = '") + colaClave();
}

void RegistraAccionComprobante(const QString& Tipo, const QString& Identificador, const QString& Complemento,
                               bool Agregado, bool Modificado, const platform::Variant& /*Ignorado*/,
                               const QString& Texto)
{
    Session* s = nullptr;
    CamposSQL campos;
    const QString accion = Agregado ? QStringLiteral("A") : Modificado ? QStringLiteral("M") : QStringLiteral("B");

    // Error trap: every failing step is passed over; the caller is never told. A field
    // that could not be added leaves the list short, and the insert is then not run.
    ErrorTrap(QStringLiteral("RegistraAccionComprobante"), TrapStyle::SkipStep)
            .run({
                [&] { s = &Session::actual(); },
                [&] { AgregaCampo(campos, QStringLiteral("TC"), codigoTipo(Tipo), QStringLiteral("'"), true); },
                [&] { AgregaCampo(campos, QStringLiteral("IdComprobante"), Identificador, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("IdComplemento"), Complemento, QStringLiteral("@"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("Tipo_accion"), accion, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("FECHAHORA"), fechaHoraTexto(), QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("Usuario"), s->gUsuarioLogeado, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("PC"), s->gObjMaquina().NombrePC(), QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("SYSTEMUSER"), Texto, QStringLiteral("'"), false); },
                [&] {
                    if (campos.size() == 8)
                        s->gDB().EjecutaConsultaSQL(armaInsert(campos));
                },
            });
}

} // namespace ModGlobal
