// The stock sign and VAT-book sign of a voucher type, the special stock rows
// of a production order and the next automatic lot.

#include "voucher/stock_signo.h"

#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/basic/error.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <initializer_list>

namespace vb = platform::vb;
using platform::ErrorTrap;
using platform::TrapStyle;
using platform::db::Recordset;

namespace {

// Compares the type with each code in turn and stops at the first match. The lists passed in are
// plain ASCII literals, which is what reading them as Latin-1 relies on.
bool esUno(const QString& tc, std::initializer_list<const char*> tipos)
{
    for (const char* t : tipos)
        if (vb::sameText(tc, QLatin1String(t)))
            return true;
    return false;
}

QString campoTexto(Recordset& rs, const QString& nombre)
{
    return platform::Variant(rs.Fields(nombre).Value()).toText();
}

} // namespace

// Looks the type up in V_TA_CPTE and works out one of two signs from its row: the stock sign, or
// with LibroIVA the VAT-book sign. The two sign steps exclude each other through that flag. The
// result is 1 or -1 once a sign has been worked out, and 0 when the type is unknown or its row
// could not be read.
int ClsCmnCptes::ObtieneSignoComprobante(const QString& TC, bool LibroIVA)
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();
    Recordset rs;
    int signo = 0;
    // These two flags live outside the steps because each step is a separate lambda: leido tells a
    // failed query from an empty answer, and existe also decides the return value at the end.
    bool existe = false;
    bool leido = false;
    ErrorTrap(QStringLiteral("ObtieneSignoComprobante%"), TrapStyle::Report, d.reportador())
        .run({
            [&] {
                // The code is trimmed and passed through FormatoCodigo with 4 before the lookup,
                // so the key searched for can differ from the text in TC.
                abreConsulta(d, QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO='")
                                     + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(vb::Trim(TC), 4)) + QStringLiteral("'"),
                                 rs);
                leido = rs.State() != 0;
                existe = leido && !rs.Eof();
            },
            [&] {
                // A failed read has been told by the database layer; the type is not unknown.
                if (!leido)
                    return platform::Flow::Exit;
                if (existe)
                    return platform::Flow::Next;
                s.msgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"),
                         platform::ui::mb::Critical, QStringLiteral("Aviso al operador!!!"));
                return platform::Flow::Exit;
            },
            [&] {
                if (LibroIVA)
                    return;
                // The ES column of the type's row wins over the fixed lists: an FC marked E gives
                // 1, and only an FC with neither E nor S falls to the list and gives -1. A type in
                // neither list counts as 1.
                const QString es = vb::Trim(campoTexto(rs, QStringLiteral("ES")));
                if (vb::sameText(es, QStringLiteral("E")))
                    signo = 1;
                else if (vb::sameText(es, QStringLiteral("S")))
                    signo = -1;
                else if (esUno(TC, {"IR", "AJP", "FCC", "NDC", "LNDC", "FPC", "NC", "RMC"}))
                    signo = 1;
                else if (esUno(TC, {"VS", "AJN", "FC", "ND", "FP", "NCC", "LNCC", "RM", "TR"}))
                    signo = -1;
                else
                    signo = 1;
            },
            [&] {
                if (!LibroIVA)
                    return;
                // The stored Signo is read first but used third: ND and the types listed after it
                // ignore it. For the others only its direction counts, so -5 gives -1. A stored
                // value also beats the credit-note list: an NC with 1 stored gives 1, and gives -1
                // only when the column is null or empty.
                const platform::Variant guardado = rs.Fields(QStringLiteral("Signo")).Value();
                if (vb::sameText(TC, QStringLiteral("ND")))
                    signo = DebitoProveedor ? -1 : 1;
                else if (esUno(TC, {"FCC", "NDC", "LNDC", "FC", "TK", "TKFC", "FP", "FPC"}))
                    signo = 1;
                else if (!guardado.isNullOrEmpty())
                    signo = guardado.toLong() < 0 ? -1 : (guardado.toLong() > 0 ? 1 : 0);
                else if (esUno(TC, {"NC", "NCC", "LNCC", "NCP", "NCCP"}))
                    signo = -1;
                else {
                    // Last resort, for types with no stored sign and no list entry: Ventas with H
                    // or Compras with D gives -1, and other combinations give 1.
                    const QString sistema = vb::Trim(campoTexto(rs, QStringLiteral("Sistema")));
                    const QString dh = vb::Trim(campoTexto(rs, QStringLiteral("DEBEHABER")));
                    if ((vb::sameText(sistema, QStringLiteral("Ventas")) && vb::sameText(dh, QStringLiteral("H")))
                        || (vb::sameText(sistema, QStringLiteral("Compras")) && vb::sameText(dh, QStringLiteral("D"))))
                        signo = -1;
                    else
                        signo = 1;
                }
            },
            [&] {
                d.CierraRecordset(rs);
                // A stored Signo of 0 arrives here as 0 and becomes 1, which keeps 0 free to mean
                // that no type was found.
                if (signo == 0)
                    signo = 1;
            },
        });
    // Repeats the close for the paths that leave the steps early and so miss the one above.
    d.CierraRecordset(rs);
    return existe ? signo : 0;
}

// True when at least one stock row of type spnl names this voucher as its origin, by type and
// number. Both are matched as given, without the trimming or formatting used for the type lookup.
bool ClsCmnCptes::TieneSPNL(const QString& Tcp, const QString& IdCptep)
{
    DB_Dll& d = sesion().gDB();
    Recordset rs;
    abreConsulta(d, QStringLiteral("Select * from v_mv_stock where tc = 'spnl' and tc_origen = '") + DB_Dll::SQLTexto(Tcp)
                         + QStringLiteral("' and idcomprobante_origen = '") + DB_Dll::SQLTexto(IdCptep)
                         + QStringLiteral("'"),
                     rs);
    // Throwing keeps a failed read from being taken for an order without such rows, which is what
    // false means to the caller.
    if (rs.State() == 0)
        throw platform::VbError(platform::db::hr::ObjectClosed,
                                QStringLiteral("No se pudieron leer los movimientos de stock de la orden de producción."),
                                QStringLiteral("TieneSPNL"));
    const bool hay = !rs.Eof();
    d.CierraRecordset(rs);
    return hay;
}

// Returns the number after the greatest automatic lot, as trimmed text. Only lots whose first
// character is a blank take part, so others do not move the count. Nothing is written here:
// calling again before a new lot is stored gives the same number.
QString ClsCmnCptes::ObtieneLoteAutomatico()
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();
    Recordset rs;
    // The greatest lot of the stock rows and of the register of lots already
    // claimed (a claimed lot stays taken even when its voucher is deleted).
    platform::Currency mayor;
    // Tells whether a maximum has been found at all, since mayor alone cannot show that.
    bool hay = false;
    for (const QString& sql :
         {QStringLiteral("SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "),
          QStringLiteral("SELECT MAX(NroLote) AS Maximo From STK_LOTES_AUTOMATICOS WHERE (SUBSTRING(NroLote, 1, 1) = ' ') ")}) {
        abreConsulta(d, QString(sql), rs);
        // A lot read from a failed query would be a lot already given.
        if (rs.State() == 0)
            throw platform::VbError(platform::db::hr::ObjectClosed,
                                    QStringLiteral("No se pudo leer el último lote automático."),
                                    QStringLiteral("ObtieneLoteAutomatico"));
        if (!rs.Eof()) {
            const platform::Variant v = rs.Fields(QStringLiteral("Maximo")).Value();
            // MAX over no matching rows still returns one row, holding null, so passing the Eof
            // test is not enough.
            if (!v.isNullOrEmpty()) {
                const platform::Currency n = s.gObjUtil().ValorMoneda(v.toText());
                // The two maxima are compared as numbers, not as text: with 41 in the stock rows
                // and 57 in the register, mayor ends at 57 and the result is "58".
                if (!hay || mayor < n)
                    mayor = n;
                hay = true;
            }
        }
        // The same recordset serves both queries, so it is closed before the next one opens.
        d.CierraRecordset(rs);
    }
    // With no automatic lot in either source the numbering starts at 1.
    if (!hay)
        return QStringLiteral("1");
    return vb::Trim(platform::Variant(mayor + platform::Currency::fromInt(1)).toString());
}
