/*
 * Gathers the e-mail addresses of an account for a voucher type, and shows the entries of an
 * accounting voucher in the preview. The address search reads the account's contacts first and
 * turns to its additional data when none qualifies. The entry printout finds the keys of the
 * voucher's entries and passes them one by one to ast::ImprimeAsiento. The two paths share nothing
 * but the session's database and utility objects.
 */
#include "printing/mails_cuenta.h"

#include "accounting/imprime_asiento.h"
#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

namespace ModGlobal {

namespace vb = platform::vb;

// No error trap: the database layer reports its own failures, anything else
// reaches the caller's handler.
QString ObtieneMailsCuenta(Session& s, const QString& TC, const QString& Cuenta)
{
    DB_Dll& g = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    platform::db::Recordset rs;
    // The query already demands mailPGCB and a non-empty address for every type, and the tests
    // below narrow that further: an OT contact needs both mailPGCB and MAILOT.
    abreConsulta(g, QStringLiteral("Select * from ma_contactos where mailPGCB = 1 and CuentaRel = '")
                         + DB_Dll::SQLTexto(Cuenta) + QStringLiteral("' and email <> ''"),
                     rs);
    // A null flag counts as not set and is tested before the conversion.
    const auto marca = [&](const char* campo) {
        const platform::Variant v = rs.Fields(QString::fromLatin1(campo)).Value();
        return !v.isNullOrEmpty() && v.toBool();
    };
    const QString tipo = vb::UCase(TC);
    QString lista;
    if (rs.State() == platform::db::ado::adStateOpen) {
        for (; !rs.Eof(); rs.MoveNext()) {
            bool cuenta;
            if (tipo == u"PG" || tipo == u"OPG" || tipo == u"PGFP" || tipo == u"CB" || tipo == u"CBFP"
                || tipo == u"CBCT")
                cuenta = marca("MAILPGCB");
            else if (tipo == u"OT")
                cuenta = marca("MAILOT");
            else if (tipo == u"OC")
                cuenta = marca("MAILOC");
            else
                cuenta = !u.SinNuloTexto(rs.Fields(QStringLiteral("EMail")).Value()).isEmpty();
            // Each address is added with a ";" after it, so the list ends in one that is cut off
            // below.
            if (cuenta)
                lista += u.SinNuloTexto(rs.Fields(QStringLiteral("email")).Value()) + u';';
        }
    }
    g.CierraRecordset(rs);
    // Reached when no contact qualified; the account's own mail text is then taken as it stands.
    if (vb::Trim(lista).isEmpty())
        lista = g.DatosTabla(QStringLiteral("ma_cuentasadic"), Cuenta, QStringLiteral("mail"),
                             QStringLiteral("Codigo"))
                    .toText();
    // One closing ";" is removed, so "x;y;" gives "x;y". A text without it is returned untrimmed.
    const QString recortada = vb::Trim(lista);
    if (!recortada.isEmpty() && recortada.endsWith(u';'))
        return recortada.left(recortada.size() - 1);
    return lista;
}

// No error trap: errors reach the dispatch's.
void ImprimeAsientoComprobante(Session& s, const QString& TC, const QString& IdComprobante, const QString& Fecha,
                               bool ConCentroDeCosto)
{
    DB_Dll& g = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    QString tc = TC;
    // "000100000012A" splits into "0001", "00000012" and "A", the form in which the entries table
    // keeps the key.
    QString sucursal = IdComprobante.mid(0, 4), numero = IdComprobante.mid(4, 8), letra = IdComprobante.mid(12, 1);
    platform::db::Recordset rs;
    // Grouping reduces the rows of an entry to one per number, month and period, so an entry with
    // six rows is shown once.
    abreConsulta(g, QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM "
                                    "@ADMIN_MV_ASIENTOS with(nolock) WHERE TC='")
                         + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND SUCURSAL='") + DB_Dll::SQLTexto(sucursal)
                         + QStringLiteral("' AND NUMERO='") + DB_Dll::SQLTexto(numero) + QStringLiteral("' AND LETRA='")
                         + DB_Dll::SQLTexto(letra) + QStringLiteral("' AND FECHA='") + DB_Dll::SQLTexto(Fecha)
                         + QStringLiteral("' GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,"
                                          "PERIODO"),
                     rs);
    if (rs.State() == platform::db::ado::adStateOpen) {
        // Read every entry first: the preview is modal and the set stays local to this call.
        struct Asiento {
            QString mes, numero;
            platform::Variant periodo;
        };
        std::vector<Asiento> asientos;
        for (; !rs.Eof(); rs.MoveNext())
            asientos.push_back({u.SinNuloTexto(rs.Fields(QStringLiteral("Mes_Operativo")).Value()),
                                u.SinNuloTexto(rs.Fields(QStringLiteral("numero asiento")).Value()),
                                platform::Variant(u.SinNuloTexto(rs.Fields(QStringLiteral("Periodo")).Value()))});
        g.CierraRecordset(rs);
        for (Asiento& a : asientos) {
            // Set anew for each entry, so nothing a call leaves in them carries over to the next.
            bool cc = ConCentroDeCosto, pantalla = true;
            ast::ImprimeAsiento(s, tc, sucursal, numero, letra, a.mes, a.numero, a.periodo, cc, pantalla);
        }
    }
}

} // namespace ModGlobal
