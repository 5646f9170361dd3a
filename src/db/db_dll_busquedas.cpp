// Single values and existence tests built from a table, a column and a value.

#include "db/db_dll.h"

#include "db/registro_ansi.h"
#include "platform/basic/vbstrings.h"
#include "platform/ui/dialog_service.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace vb = platform::vb;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;

namespace {

// The value read as a leading number and written back as SQL reads a number.
QString comoNumero(const QString& valor)
{
    // By the rules of Val, "12abc" gives 12 and "abc" gives 0, so a value without a leading number
    // searches for 0 instead of breaking the statement.
    return Variant(vb::Val(valor)).toString();
}

// Types whose value is passed through comoNumero. A type that is neither here nor 7 or 8 has its
// value pasted into the statement as it comes, so the caller must already supply a valid SQL
// literal.
bool esNumero(int tipo) { return tipo == 3 || tipo == 5 || tipo == 4; }

} // namespace

// Reads one column of one row in trapped steps: compose the statement, open it on this instance's
// connection, check that the connection is still open, take the value as text, close. The caller
// can tell two outcomes apart: no matching row gives an empty text, while a closed connection
// gives a default Variant.
Variant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, int Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError)
{
    Variant resultado;
    QString sql;
    platform::db::Recordset rs;

    // Error trap: its own box (Abort/Retry/Ignore), or the empty text at the first error when
    // the caller asked to ignore them.
    const auto reportar = [&](const VbError& e, const QString&) -> int {
        // The answer 0 is none of the box's buttons; the operator sees nothing from this trap and
        // the caller gets the empty text.
        if (IgnoraError) {
            resultado = QString();
            return 0;
        }
        return msgBox(db::ocultaClaves(e.Description()), mb::AbortRetryIgnore + mb::Critical,
                      QStringLiteral("Aviso al Operador"));
    };

    ErrorTrap(QStringLiteral("DatosTabla"), TrapStyle::Report, reportar)
        .run({
            [&] {
                // There is no ORDER BY, so when several rows match, the server chooses which one
                // comes back. Callers that need a particular row must narrow the search with
                // Condicion.
                sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla;
                // With UsaTrim both sides lose their outer blanks: " A1 " is searched as
                // LTRIM(RTRIM(Codigo)) ='A1' and also finds a padded column. Without it the value
                // is compared as given. In both cases SQLTexto doubles the apostrophes, so O'Neil
                // travels as 'O''Neil'.
                if (Tipodato == 8 && UsaTrim)
                    sql += QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='")
                           + DB_Dll::SQLTexto(vb::Trim(ValorBuscado)) + QStringLiteral("' ");
                else if (Tipodato == 8)
                    sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" ='")
                           + DB_Dll::SQLTexto(ValorBuscado) + QStringLiteral("' ");
                else if (Tipodato == 7)
                    sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = #")
                           + vb::Trim(ValorBuscado) + QStringLiteral("# ");
                else if (esNumero(Tipodato))
                    sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ")
                           + comoNumero(ValorBuscado);
                else
                    sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + ValorBuscado;
                // The statement already has its WHERE, so Condicion must be a bare predicate
                // without that word. AND binds tighter than OR: a condition containing OR needs
                // its own parentheses to stay limited to the searched value.
                if (!vb::Trim(Condicion).isEmpty())
                    sql += QStringLiteral(" AND ") + Condicion;
            },
            [&] { AbrirRecordset(sql, rs, &gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
            [&] {
                // The flag is tested after the open because that step can end with the connection
                // closed. Leaving here keeps the later steps from touching a recordset that has no
                // connection behind it.
                if (!gOpenFlag) {
                    resultado = Variant();
                    return Flow::Exit;
                }
                return Flow::Next;
            },
            [&] {
                // The state is tested first so that Eof is asked only of an open recordset; one
                // left closed counts as no row.
                if (rs.State() != ado::adStateClosed && !rs.Eof())
                    resultado = rs.Fields(CampoDevuelto).Value().toText();
                else
                    resultado = QString();
            },
            [&] { CierraRecordset(rs); },
        });
    return resultado;
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           platform::db::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura)
{
    return existeEnTabla(false, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             platform::db::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura)
{
    return existeEnTabla(true, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

// Shared body of both existence tests. With st the text is compared exactly, the rows are not
// limited to one and SS_TSinonimos is not applied; without st the text is compared trimmed and at
// most one row is read.
bool DB_Dll::existeEnTabla(bool st, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           platform::db::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura)
{
    // Stays false until a recordset has been opened and asked for Eof, so a statement that fails
    // and is aborted answers "does not exist".
    bool existe = false;
    QString sql;
    platform::db::Recordset propio;
    // ExisteEnTablaST always reads through the main connection, whichever instance runs it.
    platform::db::Connection& cn = st ? principal().gCnn : gCnn;

    // Error trap: its own box (Abort/Retry/Ignore); Abort returns the answer as it stands.
    const auto reportar = [&](const VbError& e, const QString&) -> int {
        return msgBox(db::ocultaClaves(e.Description()), mb::AbortRetryIgnore + mb::Critical,
                      QStringLiteral("Aviso al Operador"));
    };

    ErrorTrap(st ? QStringLiteral("ExisteEnTablaST") : QStringLiteral("ExisteEnTabla"), TrapStyle::Report, reportar)
        .run({
            [&] {
                const QString inicio = st ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT TOP 1 * FROM ");
                const QString where = st ? QStringLiteral(" with(nolock)   WHERE ") : QStringLiteral(" with(nolock)  WHERE ");
                // Unlike in DatosTabla, a condition here replaces the search instead of adding to
                // it: Campo, ValorBuscado and Tipodato are then ignored, so the condition must
                // carry the whole test.
                if (!Condicion.isEmpty()) {
                    // An existing WHERE is recognised only with a blank on each side: " WHERE a=1"
                    // is used as it is, while "a=1" gets the word added.
                    sql = inicio + Tabla + (st ? QStringLiteral(" with(nolock)  ") : QStringLiteral(" with(nolock) "))
                          + (Condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                             : QStringLiteral(" WHERE "))
                          + Condicion;
                } else if (Tipodato == 8) {
                    if (st)
                        sql = inicio + Tabla + where + Campo + QStringLiteral(" ='") + DB_Dll::SQLTexto(ValorBuscado)
                              + QStringLiteral("'");
                    else
                        sql = QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + where + QStringLiteral("LTRIM(RTRIM(")
                              + Campo + QStringLiteral(")) ='") + DB_Dll::SQLTexto(vb::Trim(ValorBuscado))
                              + QStringLiteral("'");
                } else if (Tipodato == 7) {
                    sql = inicio + Tabla + where + Campo + QStringLiteral(" = ") + vb::Trim(ValorBuscado)
                          + QStringLiteral(" ");
                } else if (esNumero(Tipodato)) {
                    sql = inicio + Tabla + where + Campo + QStringLiteral(" = ") + comoNumero(ValorBuscado);
                } else {
                    sql = inicio + Tabla + where + Campo + QStringLiteral(" = ") + ValorBuscado;
                }
                if (!st)
                    sql = SS_TSinonimos(sql);
            },
            [&] {
                // A recordset passed by the caller is closed if it was open, because it cannot be
                // opened twice, and then stays open after the return: the caller reads the row
                // from it and closes it.
                if (Lrcs) {
                    if (Lrcs->State() != ado::adStateClosed)
                        Lrcs->Close();
                    // With SoloLectura false, the cursor and lock types the caller set on the
                    // recordset beforehand are kept, which is how it obtains rows it can edit.
                    const int cursor = SoloLectura ? ado::adOpenForwardOnly : Lrcs->CursorType();
                    const int bloqueo = SoloLectura ? ado::adLockReadOnly : Lrcs->LockType();
                    Lrcs->Open(sql, cn, cursor, bloqueo);
                    existe = !Lrcs->Eof();
                } else {
                    propio.Open(st ? sql : ORACLE_Dicc(sql), cn, ado::adOpenForwardOnly, ado::adLockReadOnly,
                                ado::adCmdUnspecified);
                    existe = !propio.Eof();
                    propio.Close();
                }
            },
        });
    return existe;
}

Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, std::optional<int> Tipo,
                            QString* Condicion)
{
    // No error trap: a failing statement raises in the caller's trap.
    std::optional<QString> condicion = Condicion ? std::optional<QString>(*Condicion) : std::nullopt;
    // The rule for leading zeros depends on the table name alone, compared without regard to case,
    // not on the column asked for.
    const bool articulos = vb::sameText(QueTabla, QStringLiteral("V_MA_ARTICULOS"));
    // The article rule may extend the condition once; with any column but idarticulo a second
    // pass could again find a code that begins with "0", and that answer stands.
    for (int pasada = 0;; ++pasada) {
        QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        // A blank condition is taken as none: " WHERE " alone would only fail.
        if (condicion && !vb::Trim(*condicion).isEmpty())
            sql += QStringLiteral(" WHERE ") + vb::Trim(*condicion);
        platform::db::Recordset rs;
        rs.Open(sql, gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
        if (rs.Eof())
            return Variant();
        const Variant mayor = rs.Fields(QStringLiteral("MAYOR")).Value();
        // Example: if the greatest code is "0950", the loop runs again with codes that begin with
        // "0" excluded. If no others exist, MAX gives Null and the answer is 0. Testing pasada
        // limits this to one repetition.
        if (articulos && pasada == 0 && vb::Trim(mayor.toText()).startsWith(u'0')) {
            if (!condicion || condicion->isEmpty())
                condicion = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
            else
                *condicion += QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
            // The caller's own string is extended too, so a later statement built from it keeps
            // the same filter. Callers that reuse the string must expect the change.
            if (Condicion)
                *Condicion = *condicion;
            continue;
        }
        // Type 7 keeps the value as the database gave it, with an empty text for Null; turning it
        // into a number would lose it.
        if (Tipo && *Tipo == 7)
            return mayor.isNullOrEmpty() ? Variant(QString()) : mayor;
        // Any other type is returned as a number, so a code such as "A15" gives 0 and the text
        // form of a code is not preserved.
        return Variant(vb::Val(mayor.toText()));
    }
}

Variant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, std::optional<int> Tipo,
                            const std::optional<QString>& Condicion)
{
    // No error trap: a failing statement raises in the caller's trap.
    Q_UNUSED(Tipo);
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla
                  + QStringLiteral("  with(nolock) ");
    // A condition that is given must hold a predicate, without the word WHERE; to search the whole
    // table pass nullopt, not a blank text.
    if (Condicion)
        sql += QStringLiteral(" WHERE ") + vb::Trim(*Condicion);
    platform::db::Recordset rs;
    rs.Open(sql, gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
    Variant r;
    // MIN without GROUP BY gives one row even when nothing matches, holding Null, which Val turns
    // into 0. A result of 0 therefore does not prove that a row with 0 exists.
    if (!rs.Eof())
        r = Variant(vb::Val(rs.Fields(QStringLiteral("MENOR")).Value().toText()));
    rs.Close();
    return r;
}

// Gives the greatest code in use, not the next free one, and applies neither the article rule nor
// the type 7 case of BuscaMaximo. On a text column MAX compares as text, so codes follow numeric
// order only when they have equal length: "9" and "10" give 9.
Variant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, int Tipo, const QString& Condicion)
{
    // No error trap: a failing statement raises in the caller's trap.
    Q_UNUSED(Tipo);
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!vb::Trim(Condicion).isEmpty())
        sql += QStringLiteral(" WHERE ") + Condicion;
    platform::db::Recordset rs;
    rs.Open(sql, gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
    Variant r;
    if (!rs.Eof())
        r = Variant(vb::Val(rs.Fields(QStringLiteral("MAYOR")).Value().toText()));
    rs.Close();
    return r;
}
