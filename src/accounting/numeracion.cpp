/*
 * Turns a voucher type into a number proposal and judges a date against the configured operating
 * range. Obtener_Nro_Comprobante takes branch, number and letter from the book routine and then,
 * when validation is asked, runs one trapped step that picks the table to check by the type:
 * trips, stock, purchase orders or accounting entries. The outputs are references changed along
 * the way, so later reads work with the number as it stands by then. Stale control rows are not
 * deleted here: SentenciaControlObsoleto composes the statement and the caller runs it.
 */
#include "accounting/numeracion.h"

#include "accounting/numeracion_comun.h"
#include "accounting/talonarios.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;
using namespace ast::numeracion;

namespace ast {

namespace {

// Step 3 of "past the highest id": the number moves past characters 5 to 12 of
// the highest stored id of the branch and letter.
void pasaElMayor(const platform::Variant& ultimo, QString& Numero)
{
    // MAX over no rows gives Null; the proposal then stands.
    if (ultimo.isNullOrEmpty())
        return;
    // An id is branch (4), number (8) and letter (1). From "000100000123A" this takes "00000123",
    // so m is 123 and a proposal of "00000120" becomes "00000124", while "00000130" stays. The
    // added blanks let a short id be cut at the same positions.
    const std::int64_t m = valorTexto(vb::Mid(texto(ultimo) + QString(13, u' '), 5, 8));
    if (valorTexto(Numero) <= m)
        Numero = formato(m + 1, 8);
}

QString textoSql(const QString& t)
{
    return DB_Dll::SQLTexto(t);
}

} // namespace

QString ObtieneTCNumeracion(Session& s, const QString& TC)
{
    const QString valor = vb::Trim(ModGlobal::Cfg(s, QStringLiteral("NUM_") + vb::Trim(TC)));
    return valor.isEmpty() ? TC : valor;
}

bool Obtener_Nro_Comprobante(Session& s, const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& ModificaNumeracion, bool Validar, const QString& Fecha,
                             const QString& UnidadNegocio, QString* Limpieza, DB_Dll* Base, bool* SinAsiento)
{
    (void)Fecha;
    // Cleared before the first return, so that an early exit or a failed read does not leave the
    // caller's old value standing as true.
    if (SinAsiento)
        *SinAsiento = false;
    if (TC.isEmpty())
        return true;
    DB_Dll& d = base(s, Base);

    // The book's proposal; without one there is nothing to check.
    QString nroHasta;
    // The books are asked under the numbering type, while the checks further down use TC itself,
    // since types that share a sequence store their vouchers under their own codes. nroHasta is
    // there for the call and is not used afterwards.
    if (!Obtener_Nro_Comprobante_Contable(s, ObtieneTCNumeracion(s, TC), Sucursal, Numero, Letra, ModificaNumeracion,
                                          QString(), UnidadNegocio, nroHasta, Base))
        return false;
    if (!Validar)
        return true;

    const QString tc = vb::Trim(TC);
    platform::db::Recordset rs;
    const auto lee = [&](const QString& sql) {
        // abre tells of a failure by its result. Throwing here brings it to the trap below, so
        // that a recordset that did not open is not taken for one without rows.
        if (!abre(d, sql, rs))
            throw VbError(3704, QStringLiteral("No se pudo leer los comprobantes guardados"));
    };
    // Built anew at each call from the current branch, number and letter, in the order the stored
    // id has them.
    const auto idPropuesto = [&] { return textoSql(Sucursal + Numero + Letra); };
    // Compares with the highest id of the same type, branch (characters 1 to 4) and letter
    // (character 13). Through pasaElMayor it can raise Numero but not lower it.
    const auto mayorId = [&](const QString& tabla) {
        lee(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + tabla + QStringLiteral(" WHERE TC = '")
            + textoSql(TC) + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,1,4)= '") + textoSql(Sucursal)
            + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,13,1) = '") + textoSql(Letra) + QStringLiteral("'"));
        if (!rs.Eof())
            pasaElMayor(rs[QStringLiteral("ULTIMO")].Value(), Numero);
    };
    // Past the highest id, when the proposed id is already stored.
    const auto pasaElMayorId = [&](const QString& tabla) {
        lee(QStringLiteral("SELECT * From ") + tabla + QStringLiteral("  with(nolock)  WHERE TC = '") + textoSql(TC)
            + QStringLiteral("' AND IDCOMPROBANTE = '") + idPropuesto() + QStringLiteral("'"));
        // The proposed id is free, so the number stays even when higher ids exist.
        if (rs.Eof())
            return;
        mayorId(tabla);
    };

    // Error trap: the database layer's box with Retry and Cancel (a number cannot be skipped);
    // leaving means there is no proposal.
    const auto reportar = [&](const VbError& e, const QString& rutina) { return reportaSinOmitir(d, e, rutina); };
    // Retry runs the whole step again, starting from Numero as the failed attempt left it.
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("Obtener_Nro_Comprobante"), TrapStyle::Report, reportar)
            .run(pasos(
                [&] {
                    if (vb::sameText(tc, QStringLiteral("VJ"))) {
                        pasaElMayorId(QStringLiteral("MV_VIAJES"));
                        return Flow::Exit;
                    }
                    if (esUno(tc, {"AJP", "AJN", "VS", "IR"})) {
                        pasaElMayorId(QStringLiteral("V_MV_STOCK"));
                        return Flow::Exit;
                    }
                    if (existeAsiento(d, TC, Sucursal, Numero, Letra)) {
                        Numero = siguienteNumeroAsiento(d, TC, Sucursal, Letra);
                        // This type must clear two tables: the number after the highest entry is
                        // raised further if V_MV_CPTE holds a higher one. With entries up to 41
                        // and ids up to 57, the result is "00000058".
                        if (vb::sameText(tc, QStringLiteral("CBFP")))
                            mayorId(QStringLiteral("V_MV_CPTE"));
                        return Flow::Exit;
                    }
                    // The proposal stands and no entry holds it; "OC" is never looked up there,
                    // and its number may still move below.
                    if (SinAsiento && !vb::sameText(tc, QStringLiteral("OC")))
                        *SinAsiento = true;
                    // For these types the look-up in the entries was the whole check, and no
                    // control row is cleaned up.
                    if (esUno(tc, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "SI", "TRP"}))
                        return Flow::Exit;
                    if (vb::sameText(tc, QStringLiteral("OC"))) {
                        lee(QStringLiteral("SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = '") + textoSql(TC)
                            + QStringLiteral("' AND IDCOMPROBANTE = '") + idPropuesto() + QStringLiteral("'"));
                        if (rs.Eof())
                            return Flow::Exit;
                        // The bound leaves 99999999 out of the maximum: one more would be
                        // 100000000, nine digits, which formato does not cut.
                        lee(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = '")
                            + textoSql(TC) + QStringLiteral("' AND SUCURSAL = '") + textoSql(Sucursal)
                            + QStringLiteral("' AND NUMERO < '99999999' AND LETRA = '") + textoSql(Letra)
                            + QStringLiteral("' "));
                        // MAX without GROUP BY gives a row even when nothing matches, with Null in
                        // it, so the value has to be tested as well as Eof.
                        if (rs.Eof() || rs[QStringLiteral("ULTIMO")].Value().isNullOrEmpty())
                            Numero = QStringLiteral("00000001");
                        else
                            Numero = formato(valor(rs[QStringLiteral("ULTIMO")].Value()) + 1, 8);
                        return Flow::Exit;
                    }
                    // Any other type: a control row of the proposed key that no entry uses is
                    // stale. It goes with the save, and only while no entry has taken the key.
                    if (Limpieza) {
                        // Composed after the last read of this path, so a Retry after a failed
                        // read does not append the statement twice.
                        const QString sentencia = SentenciaControlObsoleto(TC, Sucursal, Numero, Letra);
                        *Limpieza += (Limpieza->isEmpty() ? QString() : QStringLiteral("\r\n")) + sentencia;
                    }
                    return Flow::Exit;
                }
            ));
    // Reached after a normal exit and after leaving on an error alike, so the recordset is closed
    // in both cases.
    d.CierraRecordset(rs);
    return !r.leftOnError;
}

QString SentenciaControlObsoleto(const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra)
{
    const QString tc = vb::Trim(TC);
    // These lists repeat the types that Obtener_Nro_Comprobante settles before its clean-up
    // branch. The two places have to change together, or whoever calls this directly would get a
    // statement for a type whose proposal asks for none.
    if (tc.isEmpty() || vb::sameText(tc, QStringLiteral("VJ")) || vb::sameText(tc, QStringLiteral("OC"))
        || esUno(tc, {"AJP", "AJN", "VS", "IR"})
        || esUno(tc, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "SI", "TRP"}))
        return {};
    const QString clave = QStringLiteral("TC = '") + textoSql(TC) + QStringLiteral("' AND SUCURSAL = '")
                          + textoSql(Sucursal) + QStringLiteral("' AND NUMERO = '") + textoSql(Numero)
                          + QStringLiteral("' AND LETRA = '") + textoSql(Letra) + QStringLiteral("'");
    // NOT EXISTS is evaluated when the batch runs, not when the number is proposed, so an entry
    // saved in between keeps its control row. MV_ASIENTOS is asked with the key form of the type,
    // as existeAsiento does.
    return QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE ") + clave
           + QStringLiteral(" AND NOT EXISTS (SELECT * FROM MV_ASIENTOS WHERE TC = '") + textoSql(claveTipo(TC))
           + QStringLiteral("' AND SUCURSAL = '") + textoSql(Sucursal) + QStringLiteral("' AND NUMERO = '")
           + textoSql(Numero) + QStringLiteral("' AND LETRA = '") + textoSql(Letra) + QStringLiteral("')");
}

bool ValidaFechaOperativa(Session& s, const QDate& Fecha)
{
    // Error trap: none; a bound that is not a date is told and read as the zero date.
    const QString desde = vb::Trim(ModGlobal::Cfg(s, QStringLiteral("FECHAOPERDESDE")));
    const QString hasta = vb::Trim(ModGlobal::Cfg(s, QStringLiteral("FECHAOPERHASTA")));
    const auto fDesde = platform::dates::toDateTime(desde);
    const auto fHasta = platform::dates::toDateTime(hasta);
    // The two bounds are tested separately: with both unreadable the operator gets two boxes, and
    // the comparison below still gives the answer.
    if (!fDesde)
        s.msgBox(QStringLiteral("Verifique la configuración FECHA DESDE en Fechas Operativas Posibles"), mb::Critical,
                 QStringLiteral("AVISO AL OPERADOR"));
    if (!fHasta)
        s.msgBox(QStringLiteral("Verifique la configuración FECHA HASTA en Fechas Operativas Posibles"), mb::Critical,
                 QStringLiteral("AVISO AL OPERADOR"));
    const QDate primero = fDesde ? fDesde->date() : platform::dates::zeroDate();
    const QDate ultimo = fHasta ? fHasta->date() : platform::dates::zeroDate();
    return Fecha >= primero && Fecha <= ultimo;
}

} // namespace ast
