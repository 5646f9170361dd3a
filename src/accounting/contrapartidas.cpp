/*
 * Turns the stored entry lines of a voucher into the statement text that reverses them, and
 * answers whether a voucher or its entry exists. GeneraContraAsiento works as a list of trapped
 * steps that share local variables: the first steps read the stored lines and note account, amount
 * and origin, and the later ones append the estado and application statements built from those
 * notes, so the steps cannot change places. Literals are written by the type of the database
 * column, through the helpers at the top. The two Existe functions read on their own;
 * ExisteAsiento lets errors through, while ExisteComprobante shows them in a box.
 */
#include "accounting/contrapartidas.h"

#include "db/db_dll.h"
#include "platform/basic/currency.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;
using platform::vb::vbCr;
using platform::vb::vbCrLf;

namespace ast {

namespace {

// Compares the whole name without regard to case, because the names come from the recordset as the
// table spells them.
bool es(const QString& nombre, const char* columna)
{
    return nombre.compare(QLatin1String(columna), Qt::CaseInsensitive) == 0;
}

// How a column's value is written: a text or date quoted (apostrophes doubled,
// Null as NULL), anything else as a number (Null as 0).
enum class Clase { Texto, Fecha, Numero };

// The class follows the column's type and not the value at hand, so a value replaced during the
// copy is still written the way its column needs. Type 72 is quoted like a text.
Clase clase(int tipo)
{
    if (DB_Dll::adodate(tipo))
        return Clase::Fecha;
    if (DB_Dll::ADOText(tipo) || tipo == 72)
        return Clase::Texto;
    return Clase::Numero;
}

// Each class treats a missing value in its own way. For the same blank string a text column gets a
// quoted literal, a date column NULL and a number column 0.
QString literalSegunClase(const Variant& v, Clase c)
{
    switch (c) {
    case Clase::Texto:
        // Only Null becomes NULL here; a blank text stays a text.
        return v.isNull() ? QStringLiteral("NULL") : DB_Dll::SQLValue(Variant(v.toText()));
    case Clase::Fecha:
        // A blank string counts as no date, since quoting it would hand the database an empty date
        // literal.
        return v.isNullOrEmpty() || (v.isString() && vb::Trim(v.toText()).isEmpty()) ? QStringLiteral("NULL")
                                                                                    : DB_Dll::SQLValue(v);
    case Clase::Numero:
        if (v.isNullOrEmpty() || (v.isString() && vb::Trim(v.toText()).isEmpty()))
            return QStringLiteral("0");
        // Booleans are written as 1 or 0 before the general number path can see them.
        if (v.isBool())
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return DB_Dll::SQLValue(v, QStringLiteral("@"));
    }
    // Reached only by a value outside the enumeration; it gives the function a result on every
    // path.
    return QStringLiteral("NULL");
}

// Needs one class per column, in the same order as the line's columns and values, since all three
// lists are read with one index.
QString sentencia(const LineaAsiento& l, const std::vector<Clase>& clases)
{
    QStringList nombres;
    QStringList valores;
    for (int i = 0; i < l.columnas.size(); ++i) {
        // The first column goes in without brackets, so its name must be valid bare. The others
        // are bracketed because names such as NUMERO ASIENTO and DEBE-HABER hold a blank or a
        // hyphen.
        nombres << (i == 0 ? l.columnas[i] : QStringLiteral("[") + l.columnas[i] + QStringLiteral("]"));
        valores << literalSegunClase(l.valores[static_cast<std::size_t>(i)], clases[static_cast<std::size_t>(i)]);
    }
    return QStringLiteral("INSERT INTO MV_ASIENTOS (") + nombres.join(u',') + QStringLiteral(") VALUES (")
           + valores.join(u',') + QStringLiteral(")");
}

} // namespace

std::optional<ContraAsiento> GeneraContraAsiento(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero,
                                                 const QString& Letra, const QString& TCContra, bool Aplicacion,
                                                 const QString& TCGenera, const QString& IdGenera)
{
    // Set by the first step. While it is null there is no database layer to show the error box,
    // and reportar answers Abort.
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    platform::db::Recordset rsAp;
    ContraAsiento r;
    std::vector<Clase> clases;
    // From here on, the notes that the reading step leaves for the later ones. With no entry lines
    // they keep their empty values, which gives the application row an empty account and an amount
    // of 0.
    QString cuenta;
    Variant importe;
    QString cpteOrigen;
    QString tcOrigen;
    Variant fecha;
    Variant periodo;
    QString tipoReg;

    // For FT 0001 00000012 A generated by RC 000100000007X this reads "Contra Asiento: FT
    // 000100000012A (Generado por RC 000100000007X)". With no generating voucher the bracket is
    // still written, holding only blanks after "por".
    const QString detalle = QStringLiteral("Contra Asiento: ") + TC + QStringLiteral(" ") + Sucursal + Numero + Letra
                            + QStringLiteral(" (Generado por ") + TCGenera + QStringLiteral(" ") + IdGenera
                            + QStringLiteral(")");

    const auto reportar = [&](const VbError& e, const QString&) -> int {
        // There is nothing to go on with: Retry reads again, anything else leaves the save without its counter-entry.
        return d ? d->TratamientoErrores(e, mb::RetryCancel | mb::Critical) : mr::Abort;
    };
    const platform::TrapResult hecho = ErrorTrap(QString(), TrapStyle::Report, reportar)
        .run({
            [&] { d = &s.gDB(); },
            [&] {
                // The order by SECUENCIA decides which line counts as the first, and so which
                // account and amount the application takes.
                d->AbrirRecordset(QString(QStringLiteral("SELECT * FROM @ADMIN_MV_ASIENTOS  with(nolock)  WHERE TC = '")
                                      + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND SUCURSAL = '")
                                      + DB_Dll::SQLTexto(Sucursal) + QStringLiteral("' AND NUMERO = '")
                                      + DB_Dll::SQLTexto(Numero) + QStringLiteral("' AND LETRA = '")
                                      + DB_Dll::SQLTexto(Letra) + QStringLiteral("' ORDER BY SECUENCIA")),
                                  rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] {
                // Leaves this step only: the following steps still run, so the application can be
                // written without an entry.
                if (rs.Eof())
                    return;
                const auto texto = [&](const char* c) { return rs[QLatin1String(c)].Value().toText(); };
                // Taken before the loop, because the forward-only recordset cannot come back to
                // its first line. The line's own account serves when CabCuenta is empty.
                cuenta = texto("CabCuenta");
                if (cuenta.isEmpty())
                    cuenta = texto("Cuenta");
                // The amount of the first line alone, not a sum over the entry.
                importe = rs[QStringLiteral("Importe")].Value();
                cpteOrigen = texto("Cpte_Origen");
                tcOrigen = texto("Tc_Origen");

                std::vector<LineaAsiento> lineas;
                for (; !rs.Eof(); rs.MoveNext()) {
                    LineaAsiento l;
                    std::vector<Clase> cl;
                    // Walks whatever columns the table returns. One without a branch below is
                    // copied as it is, so a column added to the table reaches the counter-entry
                    // with no change here.
                    for (int i = 0; i < rs.FieldCount(); ++i) {
                        const platform::db::Field& f = rs.Fields(i);
                        const QString nombre = f.Name();
                        const Variant v = f.Value();
                        const auto guardado = [&] { return Variant(v.toText()); };   // Null reads as ''
                        Variant valor;
                        Clase c = clase(f.Type());
                        // Skipped before either list grows, so values and classes stay in step.
                        // Copying it would repeat the original row's identifier.
                        if (es(nombre, "rowguid"))
                            continue;
                        // Only "D", after trimming and ignoring case, turns into "H"; any other
                        // content, blank included, turns into "D".
                        if (es(nombre, "DEBE-HABER"))
                            valor = vb::UCase(vb::Trim(v.toText())) == QLatin1String("D") ? QStringLiteral("H")
                                                                                         : QStringLiteral("D");
                        else if (es(nombre, "TC"))
                            valor = TCContra;
                        else if (es(nombre, "SUCURSAL"))
                            valor = Sucursal;
                        else if (es(nombre, "NUMERO"))
                            valor = Numero;
                        else if (es(nombre, "LETRA"))
                            valor = QStringLiteral("C");
                        else if (es(nombre, "DETALLE"))
                            valor = detalle;
                        else if (es(nombre, "NUMERO ASIENTO"))
                            valor = Variant();   // set once the number is known
                        else if (es(nombre, "CONCILIADO"))
                            valor = 1;
                        else if (es(nombre, "FECHA")) {
                            valor = v.isNull() ? Variant::null() : v;
                            // Overwritten on every line, as are periodo and tipoReg, so the entry
                            // number is asked for with the values of the last line, while account
                            // and amount come from the first.
                            fecha = v;
                        } else if (es(nombre, "PERIODO")) {
                            // A Null period is passed on as an empty text, so a text column
                            // receives '' and not NULL.
                            valor = v.isNull() ? Variant(QString()) : v;
                            periodo = v;
                        } else if (es(nombre, "TIPO_REG")) {
                            valor = guardado();
                            tipoReg = v.toText();
                        } else if (es(nombre, "TC_ORIGEN"))
                            valor = TCGenera.isEmpty() ? guardado() : Variant(TCGenera);
                        else if (es(nombre, "CPTE_ORIGEN"))
                            valor = IdGenera.isEmpty() ? guardado() : Variant(IdGenera);
                        else
                            valor = v;
                        l.agrega(nombre, valor);
                        cl.push_back(c);
                    }
                    lineas.push_back(std::move(l));
                    // The types belong to the recordset's columns and are the same for every row,
                    // so the list kept from the last row fits all lines.
                    clases = std::move(cl);
                }
                // Checked before the month is taken from it; the error goes through the trap like
                // a failed reading.
                if (fecha.isNullOrEmpty())
                    throw VbError(94, QStringLiteral("Uso no válido de Null"));
                // The number depends on date, period and register type, known only after the loop;
                // hence the second pass over the lines. If 120 comes back, the counter-entry takes
                // 122.
                const auto siguiente = ValidaTCRegistraciones(s, fecha.toDateTime().date().month(), periodo, tipoReg);
                if (!siguiente)
                    throw VbError(5, MsgSinNumeroAsiento);
                // The next free number and the one after it belong to the entries of
                // the save's own voucher and cash receipt.
                r.numeroAsiento = *siguiente + 2;
                QString sentencias;
                for (auto& l : lineas) {
                    // Fills the place left empty during the copy, so the typed lines and the
                    // statement text carry the same number.
                    l.fija(QStringLiteral("NUMERO ASIENTO"), Variant(r.numeroAsiento));
                    sentencias += vbCr + vbCr + sentencia(l, clases);
                }
                r.texto = sentencias + vbCr;
                r.lineas = std::move(lineas);
            },
            [&] { d->CierraRecordset(rs); },
            [&] {
                // The origin is the one stored on the first line, not the generating voucher
                // written into the new lines. Its id is cut by position: "000100000123A" gives
                // sucursal "0001", numero "00000123" and letra "A". An empty origin type, as when
                // there are no lines, skips the update.
                if (vb::UCase(vb::Trim(TC)) == QLatin1String("NCPE") && !tcOrigen.isEmpty())
                    r.texto += vbCrLf + QStringLiteral("UPDATE MV_ASIENTOS SET ESTADO = 0 WHERE CUENTA = '")
                               + DB_Dll::SQLTexto(cuenta) + QStringLiteral("' AND TC = '") + DB_Dll::SQLTexto(tcOrigen)
                               + QStringLiteral("' AND SUCURSAL = '") + DB_Dll::SQLTexto(cpteOrigen.mid(0, 4))
                               + QStringLiteral("' AND NUMERO = '") + DB_Dll::SQLTexto(cpteOrigen.mid(4, 8))
                               + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(cpteOrigen.mid(12, 1))
                               + QStringLiteral("' ") + vbCrLf;
            },
            [&] {
                // Without an application the text is complete, and leaving here is a normal end,
                // not an error.
                if (!Aplicacion)
                    return Flow::Exit;
                // On success rsAp stands on the application found, and its origin columns narrow
                // the delete below.
                const bool existe = d->ExisteEnTabla(
                    QStringLiteral("MV_APLICACION"), TC, QStringLiteral("TC"), &rsAp, 8,
                    QStringLiteral(" TC ='") + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND (sucursal='")
                        + DB_Dll::SQLTexto(Sucursal) + QStringLiteral("' and numero = '") + DB_Dll::SQLTexto(Numero)
                        + QStringLiteral("' and letra = '") + DB_Dll::SQLTexto(Letra) + QStringLiteral("')"),
                    true);
                // The delete names the origin of the row found, so applications of this voucher to
                // other origins stay. It must precede the insert in the batch: when the
                // counter-entry is made again both name the same origin, and the other order would
                // remove the new row.
                if (existe) {
                    const auto texto = [&](const char* c) { return rsAp[QLatin1String(c)].Value().toText(); };
                    r.texto += vbCrLf + QStringLiteral("DELETE MV_APLICACION WHERE (TC ='") + DB_Dll::SQLTexto(TC)
                               + QStringLiteral("' AND SUCURSAL ='") + DB_Dll::SQLTexto(Sucursal)
                               + QStringLiteral("' AND Numero = '") + DB_Dll::SQLTexto(Numero)
                               + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(Letra)
                               + QStringLiteral("') AND TCO_ORIGEN = '") + DB_Dll::SQLTexto(texto("Tco_Origen"))
                               + QStringLiteral("' AND IDCOMPROBANTE_ORIGEN = '")
                               + DB_Dll::SQLTexto(texto("SUCURSAL_ORIGEN") + texto("Numero_Origen")
                                                  + texto("Letra_Origen"))
                               + QStringLiteral("'");
                }
                // Closed only now, because the delete reads its origin columns from it.
                d->CierraRecordset(rsAp);
                // Quotes the text values of the row. For 0001, 00000123 and A the two ids become
                // "000100000123A" and "000100000123C".
                const auto q = [](const QString& t) { return DB_Dll::SQLValue(Variant(t)); };
                // The ids are written too, so that the delete above finds this row when the
                // counter-entry is made again.
                r.texto += vbCrLf
                           + QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
                                            "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE,IDCOMPROBANTE,"
                                            "IDCOMPROBANTE_ORIGEN) VALUES(")
                           + QStringList{q(cuenta), q(TC), q(Sucursal), q(Numero), q(Letra), q(TCContra), q(Sucursal),
                                         q(Numero), q(QStringLiteral("C")),
                                         literalSegunClase(importe, Clase::Numero), q(Sucursal + Numero + Letra),
                                         q(Sucursal + Numero + QStringLiteral("C"))}
                                 .join(u',')
                           + QStringLiteral(")");
                return Flow::Next;
            },
        });
    // Text gathered before the error is dropped, so the caller cannot append half a counter-entry.
    if (hecho.leftOnError)
        return std::nullopt;
    return r;
}

bool ExisteAsiento(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                   QString& Asiento, const QString& Cuenta, bool SinBloqueo)
{
    // Answered without reading; as on every false result, Asiento keeps what the caller had in it.
    if (vb::UCase(vb::Trim(TC)) == QLatin1String("OC"))
        return false;
    DB_Dll& d = s.gDB();
    const QString condicionCuenta =
        Cuenta.isEmpty() ? QString() : QStringLiteral(" AND CUENTA = '") + DB_Dll::SQLTexto(Cuenta) + QStringLiteral("'");
    // The type goes through FormatoCodigo with 4 before the comparison, whereas
    // GeneraContraAsiento compares it as received. SinBloqueo adds only the nolock hint, which
    // reads without waiting for other transactions and may see rows not yet committed.
    const QString sql = (SinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '")
                                    : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = '"))
                        + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(TC, 4)) + QStringLiteral("' AND SUCURSAL = '")
                        + DB_Dll::SQLTexto(Sucursal) + QStringLiteral("' AND NUMERO = '") + DB_Dll::SQLTexto(Numero)
                        + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(Letra) + QStringLiteral("'")
                        + condicionCuenta;
    platform::db::Recordset rs;
    // There is no trap around this reading, so the caller needs its own.
    d.AbrirRecordset(QString(sql), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.Eof())
        return false;
    const auto numero = [&](const char* c) { return vb::Val(rs[QLatin1String(c)].Value().toText()); };
    // Month 3 and number 457 give "03 - 000457". The widths are minimums: a longer number is
    // written in full.
    Asiento = QStringLiteral("%1 - %2")
                  .arg(static_cast<qlonglong>(numero("Mes_Operativo")), 2, 10, QLatin1Char('0'))
                  .arg(static_cast<qlonglong>(numero("numero asiento")), 6, 10, QLatin1Char('0'));
    return true;
}

bool ExisteComprobante(Session& s, const QString& TC, const QString& IdComprobante, platform::db::Recordset* Rs)
{
    DB_Dll& d = s.gDB();
    platform::db::Recordset propio;
    // One name for either recordset, so the steps differ only in who closes it.
    platform::db::Recordset& rs = Rs ? *Rs : propio;
    // Stays false unless the row test is reached, so false can also mean that the reading did not
    // finish.
    bool existe = false;

    const auto reportar = [&s](const VbError& e, const QString&) -> int {
        return s.msgBox(e.Description(), mb::AbortRetryIgnore | mb::Critical, QStringLiteral("Aviso al Operador"));
    };
    ErrorTrap(QStringLiteral("ExisteComprobante"), TrapStyle::Report, reportar)
        .run({
            [&] {
                // The caller may pass a recordset still open from an earlier use; it has to be
                // closed before it is opened on this query.
                if (rs.State() != ado::adStateClosed)
                    rs.Close();
            },
            [&] {
                d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM v_mv_cpte  with(nolock)  WHERE tc ='")
                                     + DB_Dll::SQLTexto(TC) + QStringLiteral("' and idcomprobante = '")
                                     + DB_Dll::SQLTexto(IdComprobante) + QStringLiteral("'")),
                                 rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] { existe = !rs.Eof(); },
            [&] {
                // The caller's recordset stays open, even when no row was found, and closing it is
                // then the caller's task.
                if (!Rs)
                    d.CierraRecordset(rs);
            },
        });
    return existe;
}

} // namespace ast
