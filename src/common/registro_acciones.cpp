#include "common/registro_acciones.h"

#include "common/fecha_servidor.h"
#include "common/manejo_errores.h"
#include "db/registro_ansi.h"
#include "common/sentencias_sql.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_mantenimiento.h"
#include "platform/os/ansi_text_file.h"
#include "session/session_state.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
namespace ado = platform::db::ado;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

using platform::pasos;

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

AvisoRegistroFallido& avisoRegistroFallido()
{
    static AvisoRegistroFallido a;
    return a;
}

// After a statement of the log: when the database refused it, the failure goes
// to KQERR.LOG and to the listener, never to a box that would stop the sale.
void informaSiElRegistroFallo(Session& s, DB_Dll& d, const QString& rutina)
{
    const auto& errores = d.gCnn.errors();
    if (errores.Count() == 0)
        return;
    const QString mensaje = QStringLiteral("No se pudo registrar la acción del comprobante en el historial: ")
                            + errores.Item(0).Description.trimmed();
    try {
        platform::os::appendAnsiLine(CarpetaLogErrores(s) + QStringLiteral("KQERR.LOG"),
                                     ::db::lineaLogErrores(s.ahora(), rutina, mensaje));
    } catch (...) {
    }
    if (const AvisoRegistroFallido& aviso = avisoRegistroFallido()) {
        try {
            aviso(mensaje);
        } catch (...) {
        }
    }
}

QString codigoTipo(const QString& tipo)
{
    return CorvPrint2::Utiles().FormatoCodigo(vb::Trim(tipo), 4);
}

// The server's date and time as the log writes it. The text shows the date and
// the time to the second, and a voucher's lines log many times within one second:
// the text of the last second asked for is handed out again.
QString fechaHoraTexto(Session& s)
{
    struct Ultimo {
        QDate dia;
        int segundo = -1;
        QString texto;
    };
    static Ultimo ultimo;
    const QDateTime ahora = FechaServidor(s);
    if (!ahora.isValid())
        return platform::dates::generalText(ahora);
    const QDate dia = ahora.date();
    const int segundo = ahora.time().msecsSinceStartOfDay() / 1000;
    if (ultimo.segundo != segundo || ultimo.dia != dia) {
        ultimo.texto = platform::dates::generalText(ahora);
        ultimo.dia = dia;
        ultimo.segundo = segundo;
    }
    return ultimo.texto;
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

// A new open "IN" row for the voucher of the call.
void insertaFila(Session& s, DB_Dll& d, const QString& Tipo, const QString& Identificador, const QString& Texto)
{
    ComprobantePendiente& p = pendiente();
    CamposSQL campos;
    // Error trap: every failing step is passed over; a list left short is not run.
    ErrorTrap(QStringLiteral("RegistraIngresoComprobante"), TrapStyle::SkipStep)
        .run(pasos(
            [&] {
                p.tipo = Tipo;
                p.identificador = Identificador;
                p.fechaHora = quitaDesignadores(fechaHoraTexto(s));
            },
            [&] { AgregaCampo(campos, QStringLiteral("TC"), codigoTipo(p.tipo), QStringLiteral("'"), true); },
            [&] { AgregaCampo(campos, QStringLiteral("IdComprobante"), p.identificador, QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("IdComplemento"), QStringLiteral("0"), QStringLiteral("@"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("Tipo_accion"), QStringLiteral("IN"), QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("FECHAHORA"), p.fechaHora, QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("Usuario"), s.gUsuarioLogeado, QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("PC"), s.gObjMaquina().NombrePC(), QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("SYSTEMUSER"), Texto, QStringLiteral("'"), false); },
            [&] {
                if (campos.size() == 8) {
                    d.EjecutaConsultaSQL(armaInsert(campos));
                    // A row that was not written is not open: nothing is left for the
                    // rewrites or the save's close to find.
                    if (d.gCnn.errors().Count() > 0)
                        p.fechaHora.clear();
                    informaSiElRegistroFallo(s, d, QStringLiteral("RegistraIngresoComprobante"));
                }
            }
        ));
}

// The rewrite of the open row with the text of the call (already prefixed): found
// again first, and inserted anew with the call's type and identifier when someone
// removed it meanwhile.
void reescribeFila(Session& s, DB_Dll& d, const QString& Tipo, const QString& Identificador, const QString& Texto)
{
    ComprobantePendiente& p = pendiente();
    bool falta = false;
    // The row is nearly always there: the rewrite goes first, and only when it
    // changed no row (a row removed meanwhile, or a failed statement) is the row
    // looked for; a row found missing is inserted anew and then rewritten, one
    // found is left as the rewrite left it.
    const auto reescribe = [&] {
        long cambiadas = 0;
        d.EjecutaConsultaSQL(QString(QStringLiteral("update v_mv_cpteacciones set SYSTEMUSER = ")
                                     + DB_Dll::SQLValue(Texto, QStringLiteral("'")) + QStringLiteral(" where tc = '")
                                     + colaClave()),
                             &cambiadas);
        informaSiElRegistroFallo(s, d, QStringLiteral("RegistraIngresoComprobante"));
        return cambiadas;
    };
    // Error trap: every failing step is passed over; the caller is never told.
    ErrorTrap(QStringLiteral("RegistraIngresoComprobante"), TrapStyle::SkipStep)
        .run(pasos(
            [&] {
                if (p.fechaHora.isEmpty())
                    return Flow::Exit;
                if (reescribe() > 0)
                    return Flow::Exit;
                // Read on the connection itself, not through the layer's reporter: a log
                // writer puts no box before the operator.
                platform::db::Recordset rs;
                rs.Open(d.SS_TSinonimos(QStringLiteral("select * from v_mv_cpteacciones where tc = '") + colaClave()),
                        d.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
                falta = rs.Eof();
                rs.Close();
                return Flow::Next;
            },
            [&] {
                if (falta) {
                    p.fechaHora.clear();
                    insertaFila(s, d, Tipo, Identificador, Texto);
                }
            },
            [&] {
                if (falta && !p.fechaHora.isEmpty())
                    reescribe();
            }
        ));
}

// The rewrites an AgrupaIngresoComprobante holds back, in the order of the calls.
struct Reescritura {
    Session* sesion;
    DB_Dll* db;
    QString tipo, identificador, texto;
};

struct Agrupacion {
    int abiertas = 0;
    std::vector<Reescritura> cola;
};

Agrupacion& agrupacion()
{
    static Agrupacion a;
    return a;
}

// The waiting rewrites, several in one transaction of their own when the connection has
// none open (inside the caller's they simply join it). A transaction that cannot
// begin leaves each statement to commit alone, as without the grouping; one that
// cannot commit is rolled back, so the connection is never left inside it: the log
// then lacks those rewrites, as it would lack a failed statement's.
void escribeCola()
{
    Agrupacion& a = agrupacion();
    if (a.cola.empty())
        return;
    std::vector<Reescritura> cola;
    cola.swap(a.cola);
    // Each rewrite replaces the whole text of the same row: of a run of rewrites of one
    // voucher's row only the last one leaves anything behind.
    std::vector<const Reescritura*> quedan;
    quedan.reserve(cola.size());
    for (std::size_t i = 0; i < cola.size(); ++i) {
        const Reescritura& r = cola[i];
        if (i + 1 < cola.size()) {
            const Reescritura& siguiente = cola[i + 1];
            if (siguiente.sesion == r.sesion && siguiente.db == r.db && siguiente.tipo == r.tipo
                && siguiente.identificador == r.identificador)
                continue;
        }
        quedan.push_back(&r);
    }
    // One rewrite left is one statement that commits alone (a row inserted anew already
    // holds the text its rewrite then writes): a transaction of its own is for several.
    DB_Dll& d = *cola.front().db;
    // The open row is the log of a voucher still being entered: its commits need not
    // wait for the disk (the save's own commit makes them durable with it).
    platform::db::mantenimiento::SinEsperaDeDisco sinEspera(d.gCnn);
    bool propia = false;
    if (quedan.size() > 1) {
        try {
            propia = d.gOpenFlag && d.gCnn.transactionCount() == 0
                     && d.gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok;
        } catch (const std::exception&) {
            propia = false;
        }
    }
    for (const Reescritura* r : quedan)
        reescribeFila(*r->sesion, *r->db, r->tipo, r->identificador, r->texto);
    if (!propia)
        return;
    try {
        if (d.gCnn.transactionCount() > 0 && !d.gCnn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok
            && d.gCnn.transactionCount() > 0)
            d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (const std::exception&) {
    }
}

} // namespace

AgrupaIngresoComprobante::AgrupaIngresoComprobante() { ++agrupacion().abiertas; }

AgrupaIngresoComprobante::~AgrupaIngresoComprobante()
{
    if (--agrupacion().abiertas != 0)
        return;
    // A logging writer never raises, least of all from here.
    try {
        escribeCola();
    } catch (...) {
    }
}

void EscribeIngresoPendiente() { escribeCola(); }

AvisoRegistroFallido AlFallarElRegistro(AvisoRegistroFallido aviso)
{
    std::swap(avisoRegistroFallido(), aviso);
    return aviso;
}

void RegistraIngresoComprobante(Session& Sesion, const QString& Tipo, const QString& Identificador, QString& Texto, bool Cerrar,
                                bool Reiniciar)
{
    ComprobantePendiente& p = pendiente();
    Session* s = nullptr;
    DB_Dll* d = nullptr;
    QString accion;
    // Only a rewrite of the open row waits; anything else runs after what waits.
    const bool espera = agrupacion().abiertas > 0 && !Reiniciar && !Cerrar && !p.fechaHora.isEmpty();
    if (!espera)
        escribeCola();
    // The log of the voucher being entered costs the cashier no wait for the disk on
    // each line: see escribeCola.
    std::optional<platform::db::mantenimiento::SinEsperaDeDisco> sinEspera;
    if (!espera)
        sinEspera.emplace(Sesion.gDB().gCnn);

    // Error trap: every failing step is passed over; the caller is never told.
    ErrorTrap(QStringLiteral("RegistraIngresoComprobante"), TrapStyle::SkipStep)
        .run(pasos(
            [&] {
                if (!Reiniciar)
                    return Flow::Next;
                p.fechaHora.clear();
                return Flow::Exit;
            },
            [&] {
                s = &Sesion;
                d = &s->gDB();
            },
            [&] {
                if (!p.fechaHora.isEmpty()) {
                    accion = QStringLiteral("AC");
                    Texto = fechaHoraTexto(Sesion) + QStringLiteral(" $ ") + Texto;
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
                    insertaFila(*s, *d, Tipo, Identificador, Texto);
            },
            [&] {
                if (accion != QLatin1String("AC") || p.fechaHora.isEmpty())
                    return;
                if (espera)
                    agrupacion().cola.push_back(Reescritura{s, d, Tipo, Identificador, Texto});
                else
                    reescribeFila(*s, *d, Tipo, Identificador, Texto);
            },
            [&] {
                if (accion != QLatin1String("CI") || p.fechaHora.isEmpty())
                    return;
                d->EjecutaConsultaSQL(QString(QStringLiteral("DELETE v_mv_cpteacciones where tc = '") + colaClave()));
                informaSiElRegistroFallo(*s, *d, QStringLiteral("RegistraIngresoComprobante"));
                p.fechaHora.clear();
            }
        ));
}

QString SqlCierreIngresoComprobante()
{
    escribeCola();
    if (pendiente().fechaHora.isEmpty())
        return {};
    return QStringLiteral("DELETE v_mv_cpteacciones where tc = '") + colaClave();
}

void RegistraAccionComprobante(Session& Sesion, const QString& Tipo, const QString& Identificador, const QString& Complemento,
                               bool Agregado, bool Modificado, const platform::Variant& /*Ignorado*/,
                               const QString& Texto)
{
    Session* s = nullptr;
    CamposSQL campos;
    const QString accion = Agregado ? QStringLiteral("A") : Modificado ? QStringLiteral("M") : QStringLiteral("B");
    escribeCola();

    // Error trap: every failing step is passed over; the caller is never told. A field
    // that could not be added leaves the list short, and the insert is then not run.
    ErrorTrap(QStringLiteral("RegistraAccionComprobante"), TrapStyle::SkipStep)
            .run({
                [&] { s = &Sesion; },
                [&] { AgregaCampo(campos, QStringLiteral("TC"), codigoTipo(Tipo), QStringLiteral("'"), true); },
                [&] { AgregaCampo(campos, QStringLiteral("IdComprobante"), Identificador, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("IdComplemento"), Complemento, QStringLiteral("@"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("Tipo_accion"), accion, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("FECHAHORA"), fechaHoraTexto(*s), QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("Usuario"), s->gUsuarioLogeado, QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("PC"), s->gObjMaquina().NombrePC(), QStringLiteral("'"), false); },
                [&] { AgregaCampo(campos, QStringLiteral("SYSTEMUSER"), Texto, QStringLiteral("'"), false); },
                [&] {
                    if (campos.size() == 8) {
                        s->gDB().EjecutaConsultaSQL(armaInsert(campos));
                        informaSiElRegistroFallo(*s, s->gDB(), QStringLiteral("RegistraAccionComprobante"));
                    }
                },
            });
}

} // namespace ModGlobal
