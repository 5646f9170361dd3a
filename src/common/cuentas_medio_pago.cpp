/*
 * Limits the payment accounts offered or accepted to those listed for the signed-in user's group,
 * and picks out of a voucher line's lot list the lots with a positive quantity. The pick list and
 * the check of a typed code both query the session's main database and treat a group without rows
 * as unrestricted. The lot routines split two lists and match their items by position. The
 * splitting exists twice, as views without a trap for plain-digit quantities and as strings under
 * an error trap for other lists; both must give the same items, or the result would depend on how
 * the quantities are written.
 */
#include "common/cuentas_medio_pago.h"

#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <QStringView>
#include <algorithm>
#include <QVarLengthArray>

namespace ModGlobal {

namespace {

// Returns the name without surrounding quotes; each statement that uses it writes its own.
QString usuarioSql(Session& s)
{
    return DB_Dll::SQLTexto(s.gDB().gUsuario);
}

bool hayFilas(Session& s, QString sql)
{
    DB_Dll& db = s.gDB();
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    const bool hay = !rs.Eof();
    db.CierraRecordset(rs);
    return hay;
}

// Reaches the session's database only when there is an error to report.
platform::ErrorReporter reportaError(Session& s)
{
    return [&s](const platform::VbError& error, const QString& rutina) { return s.gDB().reportador()(error, rutina); };
}

bool grupoSinLista(Session& s)
{
    return !hayFilas(s, QStringLiteral("select * from ma_cuentas_usuarios where grupouser='") + usuarioSql(s)
                     + QStringLiteral("'"));
}

// The items Cuenta_Series_Y_Lotes makes of a list, its closing empty entry
// included, as views of the list, without its trap (for texts that cannot fail).
using Partes = QVarLengthArray<QStringView, 16>;
// The last entry is the open slot: an item is written into it and a new empty one is appended,
// which leaves the closing empty entry. The views point into the characters of Lista, so that text
// must outlive Arreglo and stay unchanged meanwhile.
void parteLista(QStringView Lista, Partes& Arreglo)
{
    Arreglo.clear();
    Arreglo.append(QStringView());
    QStringView resto = Lista.trimmed();
    // Only one leading separator is dropped, so "||A" keeps an empty first item and A stays in
    // second position.
    if (resto.startsWith(u'|'))
        resto = resto.sliced(1);
    qsizetype p = resto.indexOf(u'|');
    if (p < 0) {
        if (!resto.isEmpty()) {
            Arreglo.last() = resto.trimmed();
            Arreglo.append(QStringView());
        }
        return;
    }
    for (;;) {
        Arreglo.last() = resto.first(p).trimmed();
        Arreglo.append(QStringView());
        // For the last item p equals the size, and sliced must not start past the end; the min
        // leaves an empty rest instead.
        resto = resto.sliced(std::min(p + 1, resto.size()));
        // A rest of blanks ends the list: "A| " gives A and the closing entry, with no blank item
        // between.
        if (resto.trimmed().isEmpty())
            return;
        p = resto.indexOf(u'|');
        if (p < 0)
            p = resto.size();
    }
}

// Quantities of digits, at most 14 to an item, are always read as a Currency
// (no overflow), so counting them can raise nothing the traps would report.
bool cantidadesSinRiesgo(const QString& Cantidades)
{
    int largo = 0;
    for (const QChar ch : Cantidades) {
        if (ch == u'|') {
            largo = 0;
        } else if (ch == u' ' || (ch >= u'0' && ch <= u'9')) {
            // Blanks count towards the 14 as well. A sign or a decimal mark, as in "12,5", sends
            // the whole list to the trapped path.
            if (++largo > 14)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QString SentenciaCuentasMedioPago(Session& Sesion)
{
    if (grupoSinLista(Sesion))
        return QStringLiteral("Select Descripcion ,CodigoOpcional, Codigo from ma_cuentas where (MedioDePago is not "
                              "null AND mediodepago <> '')  order by Descripcion, CodigoOpcional ");
    // A group row whose account is not in MA_CUENTAS joins as nulls, and the MedioDePago condition
    // drops it.
    return QStringLiteral("SELECT dbo.MA_CUENTAS.DESCRIPCION, dbo.MA_CUENTAS.CodigoOpcional,"
                          "dbo.MA_CUENTAS_USUARIOS.Cuenta, dbo.MA_CUENTAS_USUARIOS.GrupoUser, "
                          "dbo.MA_CUENTAS.MedioDePago "
                          " FROM dbo.MA_CUENTAS_USUARIOS LEFT OUTER JOIN dbo.MA_CUENTAS ON "
                          "dbo.MA_CUENTAS_USUARIOS.Cuenta = dbo.MA_CUENTAS.CODIGO"
                          " WHERE  (dbo.MA_CUENTAS.MedioDePago <> N'' OR NOT (dbo.MA_CUENTAS.MedioDePago IS NULL)) "
                          "AND     (dbo.MA_CUENTAS_USUARIOS.GrupoUser = '")
        + usuarioSql(Sesion) + QStringLiteral("')");
}

QString ObtieneCuentasMedioPago(Session& Sesion, const BuscaConsulta& Busca)
{
    const QString sentencia = SentenciaCuentasMedioPago(Sesion);
    // Calling an empty std::function would throw. CodigoOpcional is selected by both forms of the
    // statement, so it can be asked for whichever one was built.
    return Busca ? Busca(sentencia, QStringLiteral("CodigoOpcional")) : QString();
}

QString ObtieneCuentasMedioPago(Session& Sesion)
{
    return ObtieneCuentasMedioPago(Sesion, Sesion.objeto<ConsultaMedioPago>().Busca);
}

bool CuentaMedioPagoHabilitada(Session& Sesion, QString& Codigo)
{
    Codigo = Codigo.trimmed();
    if (Codigo.isEmpty())
        return false;
    DB_Dll& db = Sesion.gDB();
    // The group's rows hold account codes, not optional codes, so the typed code is exchanged
    // before the query below.
    Codigo = db.DatosTabla(QStringLiteral("MA_CUENTAS"), Codigo, QStringLiteral("Codigo"),
                           QStringLiteral("CODIGOOPCIONAL"), 8, QString(), true, false)
                 .toText();
    if (hayFilas(Sesion, QStringLiteral("select * from ma_cuentas_usuarios where grupouser='") + usuarioSql(Sesion)
                 + QStringLiteral("' and cuenta='") + DB_Dll::SQLTexto(Codigo) + QStringLiteral("'")))
        return true;
    // No match means either an account outside the group's list or a group with no list; only the
    // second is allowed.
    return grupoSinLista(Sesion);
}

void Cuenta_Series_Y_Lotes(Session& Sesion, const QString& Lista, QStringList& Arreglo)
{
    const platform::ErrorTrap trap(QStringLiteral("Cuenta_Series_Y_Lotes%"), platform::TrapStyle::Report, reportaError(Sesion));
    QString resto;
    qsizetype p = -1;
    trap.run({
        [&] { Arreglo = QStringList{QString()}; },
        [&] {
            resto = Lista.trimmed();
            if (resto.startsWith(u'|'))
                resto.remove(0, 1);
        },
        [&] {
            p = resto.indexOf(u'|');
            if (p >= 0)
                return platform::Flow::Next;
            if (!resto.isEmpty()) {
                Arreglo.last() = resto.trimmed();
                Arreglo.append(QString());
            }
            // Leaves the whole run, so the loop step below never starts with p at -1.
            return platform::Flow::Exit;
        },
        [&] {
            for (;;) {
                Arreglo.last() = resto.left(p).trimmed();
                Arreglo.append(QString());
                // mid accepts a start past the end and gives an empty text, so this needs no limit
                // on p + 1.
                resto = resto.mid(p + 1);
                if (resto.trimmed().isEmpty())
                    return;
                p = resto.indexOf(u'|');
                if (p < 0)
                    p = resto.length();
            }
        },
    });
}

QString Cuenta_Series_Lotes(Session& Sesion, QString& Lotes, const QString& Cantidades)
{
    Session& s = Sesion;
    if (cantidadesSinRiesgo(Cantidades)) {
        // A voucher's lines count their lots one by one: the traps below cost
        // more than the count when nothing can fail.
        if (Lotes.contains(SeparadorSerieLote))
            Lotes.remove(SeparadorSerieLote);
        if (Cantidades.isEmpty())
            return QString();
        // Split only after the separators are removed above, because the views would not survive a
        // change to Lotes.
        Partes lotes, cantidades;
        parteLista(Lotes, lotes);
        parteLista(Cantidades, cantidades);
        QString resultado;
        // Stops at the shorter list, so a lot without a matching quantity is left out. Lots
        // "|L1|L2|L3|" with quantities "|5|0|2|" give "L1 L3 ".
        for (qsizetype i = 0; i < lotes.size() && i < cantidades.size(); ++i) {
            const QStringView cantidad = cantidades[i];
            // fromRawData wraps the view's characters without copying them; they belong to
            // Cantidades, which does not change here.
            if (s.gObjUtil().ValorMoneda(QString::fromRawData(cantidad.data(), cantidad.size())) > platform::Currency()) {
                resultado += lotes[i];
                resultado += u' ';
            }
        }
        return resultado;
    }
    const platform::ErrorTrap trap(QStringLiteral("Cuenta_Series_Lotes"), platform::TrapStyle::Report, reportaError(s));
    QStringList lotes, cantidades;
    QString resultado;
    // Stays false until every lot has been examined, so leaving on an error returns the empty text
    // rather than a partial list.
    bool reunidos = false;
    trap.run({
        [&] { Lotes = s.gObjUtil().QuitarCaracteres(Lotes, QString(SeparadorSerieLote)); },
        [&] { Cuenta_Series_Y_Lotes(s, Cantidades, cantidades); },
        [&] { Cuenta_Series_Y_Lotes(s, Lotes, lotes); },
        [&] {
            if (Cantidades.isEmpty() && !Lotes.isEmpty()) {
                cantidades.clear();
                for (qsizetype i = 0; i < lotes.size(); ++i)
                    cantidades.append(QString());
            }
        },
        [&] {
            // A quantity that cannot be read is reported per lot, so Ignore goes on with the next lot.
            for (qsizetype i = 0; i < lotes.size(); ++i) {
                const auto item = trap.run({[&] {
                    if (i < cantidades.size() && s.gObjUtil().ValorMoneda(cantidades[i]) > platform::Currency())
                        resultado += lotes[i] + u' ';
                }});
                // The inner run ends only itself; leaving on its error has to be passed on to end
                // the outer one.
                if (item.leftOnError)
                    return platform::Flow::Exit;
            }
            reunidos = true;
            return platform::Flow::Next;
        },
        [&] {
            lotes.clear();
            cantidades.clear();
        },
    });
    return reunidos ? resultado : QString();
}

} // namespace ModGlobal
