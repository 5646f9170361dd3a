#include "printing/auxiliar_comprobantes.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/lista_sql.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "printing/auxiliar_filas.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace ModGlobal {

namespace {

namespace vb = platform::vb;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
using auxiliar::CpteAuxiliar;
using platform::Variant;

const QString kRutina = QStringLiteral("GeneraAuxiliarComprobantes");
const QString kTitulo = QStringLiteral("Aviso al operador");

bool esEntero(const QString& t)
{
    QString v = vb::Trim(t);
    if (v.startsWith(u'-') || v.startsWith(u'+'))
        v.remove(0, 1);
    return vb::onlyDigits(v);
}

// The number at the start of the text, 0 when there is none.
qint64 numeroInicial(const QString& t)
{
    const QString v = vb::Trim(t);
    qsizetype i = 0;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
        ++i;
    while (i < v.size() && v[i].isDigit())
        ++i;
    bool ok = false;
    const qint64 n = v.left(i).toLongLong(&ok);
    return ok ? n : 0;
}

// Items of a comma-separated list; a comma inside a quoted item stays in it,
// and a quoted item loses its quotes ('' standing for one apostrophe). Empty
// items are skipped; a list that does not read (a quote left open) has none.
QStringList itemsDeLista(const QString& lista)
{
    QStringList items;
    const auto valores = platform::db::sql::listaDeValores(lista);
    if (!valores)
        return items;
    for (const platform::db::sql::Valor& v : *valores) {
        if (v.literal)
            items << *v.literal;
        else if (!v.fuente.isEmpty())
            items << v.fuente;
    }
    return items;
}

// The WHERE clause of the selected vouchers, or (rechazo) why a value the
// operator or a caller handed in cannot select vouchers.
struct CondicionSeleccion {
    QString sql;
    QString rechazo;
};

CondicionSeleccion condicionSeleccion(const QString& TC, const QString& SucursalDesde, const QString& NumeroDesde,
                                      const QString& LetraDesde, const QString& ComplementoDesde,
                                      const QString& SucursalHasta, const QString& NumeroHasta, const QString& LetraHasta,
                                      const QString& ComplementoHasta, const QString& ListaIds,
                                      const QString& ListaComprobantes)
{
    const auto rechazo = [](QString mensaje) { return CondicionSeleccion{QString(), std::move(mensaje)}; };
    const QString base = QStringLiteral(" WHERE TC = '") + DB_Dll::SQLTexto(TC) + QStringLiteral("'");
    if (!ListaComprobantes.isEmpty()) {
        QStringList literales;
        for (const QString& item : itemsDeLista(ListaComprobantes))
            literales << DB_Dll::SQLValue(item);
        if (literales.isEmpty())
            return rechazo(QStringLiteral("La lista de comprobantes a imprimir está vacía."));
        return {base + QStringLiteral(" AND IdComprobante IN ( ") + literales.join(u',') + QStringLiteral(")"), {}};
    }
    if (!vb::Trim(ListaIds).isEmpty()) {
        QStringList ids;
        for (const QString& item : ListaIds.split(u',')) {
            if (vb::Trim(item).isEmpty())
                continue;
            if (!esEntero(item))
                return rechazo(QStringLiteral("La lista de comprobantes a imprimir no es válida: \"") + vb::Trim(item)
                               + QStringLiteral("\" no es un número."));
            ids << QString::number(numeroInicial(item));
        }
        if (ids.isEmpty())
            return rechazo(QStringLiteral("La lista de comprobantes a imprimir está vacía."));
        return {base + QStringLiteral(" AND ID IN(") + ids.join(u',') + QStringLiteral(")"), {}};
    }
    const QString complementoDesde = vb::Trim(ComplementoDesde).isEmpty() ? QStringLiteral("0") : ComplementoDesde;
    if (!esEntero(complementoDesde))
        return rechazo(QStringLiteral("El complemento del comprobante a imprimir no es un número: \"")
                       + vb::Trim(ComplementoDesde) + QStringLiteral("\"."));
    const QString desde = vb::Trim(SucursalDesde + NumeroDesde + LetraDesde);
    const QString hasta = vb::Trim(SucursalHasta + NumeroHasta + LetraHasta);
    QString tope;
    if (desde.isEmpty() && hasta.isEmpty())
        tope.clear();
    else if (hasta.isEmpty())
        tope = QStringLiteral(" AND IDCOMPROBANTE <= '") + DB_Dll::SQLTexto(desde)
               + QStringLiteral("' AND IDCOMPLEMENTO <= ") + QString::number(numeroInicial(ComplementoDesde));
    else
        tope = QStringLiteral(" AND IDCOMPROBANTE <= '") + DB_Dll::SQLTexto(hasta)
               + QStringLiteral("' AND IDCOMPLEMENTO <= ") + QString::number(numeroInicial(ComplementoHasta));
    return {base + QStringLiteral(" AND IDCOMPROBANTE >= '") + DB_Dll::SQLTexto(desde)
                + QStringLiteral("' AND IDCOMPLEMENTO >= ") + QString::number(numeroInicial(complementoDesde)) + tope,
            {}};
}

// What the run keeps of each selected voucher row.
struct Seleccionado {
    QString IdComprobante;
    Variant IdComplemento, Importe, Moneda, CondicionIva, ComprobanteOrigen, TcOrigen, ImporteInsumos, ImporteServicios;
};

void informa(Session& s, const platform::VbError& e)
{
    ManejaError(s, e, mb::OkOnly | mb::Critical, kRutina);
    (void)s;
}

// The first error the connection holds, as the error the operator is shown.
platform::VbError errorDeLaBase(DB_Dll& d)
{
    const platform::db::DbError& e = d.gCnn.errors().Item(0);
    return platform::VbError(e.NativeError != 0 ? e.NativeError : e.Number, e.Description, kRutina);
}

void deshace(DB_Dll& d)
{
    d.gCnn.errors().Clear();
    if (d.gCnn.transactionCount() > 0)
        d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    d.gCnn.errors().Clear();
}

// Runs a text of the staging on the connection. The rows' texts are values,
// not statements of the shop, so they skip the layer's admin-prefix rule (a
// description holding "@Admin_" keeps it) and the scan of the whole batch it
// costs; an Oracle connection goes the layer's way. False, with the errors in
// the connection's collection, when the database refused any of it.
bool ejecuta(DB_Dll& d, QString texto)
{
    d.gCnn.errors().Clear();
    if (d.gCnn.ConnectionString().contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) {
        d.EjecutaConsultaSQL(texto);
        return d.gCnn.errors().Count() == 0;
    }
    const platform::db::ExecResult r = d.gCnn.Execute(texto);
    if (!r.ok && d.gCnn.errors().Count() > 0) {
        const platform::db::DbError& e = d.gCnn.errors().Item(0);
        namespace hr = platform::db::hr;
        if (e.Number == hr::ConnectionClosed || (e.Number == hr::Fail && e.SQLState.startsWith(QLatin1String("08"))))
            d.gOpenFlag = false;
    }
    return r.ok && d.gCnn.errors().Count() == 0;
}

// Writes the voucher's rows as one transaction, after `antes` (the clearing of
// the workstation's rows, for the first voucher of a run) in the same one.
// False, with nothing of the voucher left and the error shown, when the
// database refused any of them.
bool escribe(Session& s, DB_Dll& d, const CpteAuxiliar& c, const QString& antes)
{
    auxiliar::LiteralesComunes comunes = auxiliar::LiteralesDelComprobante(c);
    QString lote;
    lote.reserve(static_cast<qsizetype>(c.Filas.size()) * 800 + antes.size() + 64);
    lote += QLatin1String("BEGIN TRANSACTION\r\n");
    if (!antes.isEmpty()) {
        lote += antes;
        lote += QLatin1String("\r\n");
    }
    for (const auxiliar::FilaAuxiliar& f : c.Filas) {
        auxiliar::AgregaSentenciaFila(lote, comunes, c, f);
        lote += QLatin1String("\r\n");
    }
    if (!ejecuta(d, std::move(lote)) || !ejecuta(d, QStringLiteral("COMMIT TRANSACTION"))) {
        const platform::VbError e = errorDeLaBase(d);
        deshace(d);
        informa(s, e);
        return false;
    }
    return true;
}

} // namespace

QString UsuarioAuxiliar(Session& s)
{
    return s.gObjMaquina().NombrePC() + QStringLiteral("|") + s.gObjMaquina().NombreUsuario();
}

bool GeneraAuxiliarComprobantes(Session& s, const QString& TC, const QString& SucursalDesde,
                                const QString& NumeroDesde, const QString& LetraDesde,
                                const QString& ComplementoDesde, std::int16_t LineasSeparacion,
                                const QString& SucursalHasta, const QString& NumeroHasta, const QString& LetraHasta,
                                const QString& ComplementoHasta, const QString& ListaIds,
                                const QString& ListaComprobantes, const QString& IdTarea, bool NoBorrar)
{
    // Error style: every error ends the run with its message; a voucher is
    // written whole in one transaction or not at all, so the caller prints
    // nothing for a voucher that failed.
    DB_Dll& d = s.gDB();
    const CorvPrint2::Utiles& u = s.gObjUtil();
    // The clearing not yet committed with a voucher: run alone when the run
    // stops before, its error left unshown (the run already shows its own).
    QString pendiente;
    const auto borraPendiente = [&] {
        if (pendiente.isEmpty())
            return;
        ejecuta(d, pendiente);
        d.gCnn.errors().Clear();
    };
    const auto genera = [&]() -> bool {
        const bool noMostrar = vb::sameText(vb::Trim(Cfg(s, QStringLiteral("NoMostrarImportesEnOT"))), QStringLiteral("SI"));
        const QString tc = u.FormatoCodigo(TC, 4);

        const CondicionSeleccion seleccionada =
            condicionSeleccion(tc, SucursalDesde, NumeroDesde, LetraDesde, ComplementoDesde, SucursalHasta,
                               NumeroHasta, LetraHasta, ComplementoHasta, ListaIds, ListaComprobantes);
        if (!seleccionada.rechazo.isEmpty()) {
            s.msgBox(seleccionada.rechazo, mb::OkOnly | mb::Critical, kTitulo);
            return false;
        }
        const QString& condicion = seleccionada.sql;

        // Vouchers in key order, read before anything is cleared.
        std::vector<Seleccionado> seleccion;
        {
            platform::db::Recordset rs;
            QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE ") + condicion
                          + QStringLiteral(" ORDER BY IDCOMPROBANTE, IDCOMPLEMENTO");
            d.AbrirRecordset(sql, rs, &d.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
            if (rs.State() != ado::adStateOpen)
                return false;
            for (; !rs.Eof(); rs.MoveNext()) {
                Seleccionado v;
                v.IdComprobante = rs[QStringLiteral("IdComprobante")].Value().toText();
                v.IdComplemento = rs[QStringLiteral("IdComplemento")].Value();
                v.Importe = rs[QStringLiteral("Importe")].Value();
                v.Moneda = rs[QStringLiteral("Moneda")].Value();
                v.CondicionIva = rs[QStringLiteral("CondicionIva")].Value();
                v.ComprobanteOrigen = rs[QStringLiteral("ComprobanteOrigen")].Value();
                v.TcOrigen = rs[QStringLiteral("TcOrigen")].Value();
                v.ImporteInsumos = rs[QStringLiteral("ImporteInsumos")].Value();
                v.ImporteServicios = rs[QStringLiteral("ImporteServicios")].Value();
                seleccion.push_back(std::move(v));
            }
        }

        const QString usuarioAux = UsuarioAuxiliar(s);
        // Only the voucher rows of this workstation: the receipt staging keeps
        // its own rows (numbered copy kinds) under the same key. The clearing
        // goes in the first voucher's transaction; when nothing is staged, or
        // the first voucher fails, it runs alone, so the workstation is left
        // without rows either way.
        const QString borra = NoBorrar ? QString()
                                       : QStringLiteral("DELETE Aux_MV_Cpte where USUARIO = '")
                                             + DB_Dll::SQLTexto(vb::Trim(usuarioAux))
                                             + QStringLiteral("' AND (TIPO IS NULL OR TIPO IN ('','M','3','TA','IN','ZZ','OC')) ");
        if (seleccion.empty()) {
            if (!borra.isEmpty() && !ejecuta(d, borra)) {
                const platform::VbError e = errorDeLaBase(d);
                d.gCnn.errors().Clear();
                informa(s, e);
                return false;
            }
            return true;
        }
        pendiente = borra;

        for (const Seleccionado& v : seleccion) {
            CpteAuxiliar c;
            c.s = &s;
            c.d = &d;
            c.UsuarioAux = usuarioAux;
            c.TC = tc;
            c.IdTarea = IdTarea;
            c.NoMostrarImportesEnOT = noMostrar;
            c.LineasSeparacion = LineasSeparacion;
            c.Importe = v.Importe;
            c.Moneda = v.Moneda;
            c.CondicionIva = v.CondicionIva;
            c.ComprobanteOrigen = v.ComprobanteOrigen;
            c.TcOrigen = v.TcOrigen;
            c.ImporteInsumos = v.ImporteInsumos;
            c.ImporteServicios = v.ImporteServicios;
            const QString id = vb::Trim(v.IdComprobante);
            c.Sucursal = id.mid(0, 4);
            c.Numero = id.mid(4, 8);
            c.Letra = id.mid(12, 1);
            c.IdComplemento = v.IdComplemento.isNullOrEmpty() ? 0 : v.IdComplemento.toInt64();
            c.WhereCpte = QStringLiteral(" WHERE TC = '") + DB_Dll::SQLTexto(tc) + QStringLiteral("' AND IDCOMPROBANTE = '")
                          + DB_Dll::SQLTexto(vb::Trim(c.IdComprobante())) + QStringLiteral("' AND IDCOMPLEMENTO = ")
                          + QString::number(c.IdComplemento);
            // A refused read has been shown by the database layer; nothing of the
            // voucher was written yet, as its rows are written last.
            if (!auxiliar::ArmaFilasComprobante(c) || !escribe(s, d, c, pendiente)) {
                borraPendiente();
                return false;
            }
            pendiente.clear();
        }
        return true;
    };
    // Error trap: an error of the run leaves nothing of it staged and goes to the
    // general error box with OK alone; the run then answers false.
    bool generado = false;
    const platform::TrapResult r =
        platform::ErrorTrap(kRutina, platform::TrapStyle::ReportAndLeave,
                            [&](const platform::VbError& e, const QString&) {
                                borraPendiente();
                                informa(s, e);
                                return 0;
                            })
            .run({[&] { generado = genera(); }});
    return !r.leftOnError && generado;
}

} // namespace ModGlobal
