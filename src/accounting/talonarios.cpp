/*
 * Chooses, checks and looks up voucher numbers in the rows of V_TA_CPTE, where the letter selects
 * the group of columns to read. The letter goes through letraColumna before it is joined to a
 * column name, so that call has to stay ahead of those reads. The proposal walks the type's books
 * in order and takes the first usable one; the check first looks for the book whose range holds
 * the number, then judges that book. Both leave their book in gTalonario, which outlives the call.
 * The two operator-facing look-ups run their steps under an error trap, while the check lets
 * errors through.
 */
#include "accounting/talonarios.h"

#include "accounting/numeracion_comun.h"
#include "common/formatos.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;
using namespace ast::numeracion;
using platform::vb::vbCr;

namespace ast {

// Written only when a book is taken or a range matches; a call that finds neither leaves the
// earlier book here.
std::int32_t gTalonario = 0;

bool EsLetraComprobante(const QString& Letra)
{
    return !letraColumna(Letra).isEmpty();
}

namespace {

// A truth text of the books: empty (or Null) is no, anything else is read with
// a default of yes.
bool verdadLibro(const Variant& v)
{
    // Trimmed first, so a column holding only blanks answers no without reaching ValorLogico and
    // its default of yes.
    const QString t = vb::Trim(texto(v));
    return !t.isEmpty() && ModGlobal::ValorLogico(t, Variant(true));
}

// A bit column that may hold Null.
bool bitVerdadero(const Variant& v)
{
    if (v.isNullOrEmpty())
        return false;
    // A text that cannot be read as a truth value counts as false here, the opposite default to
    // verdadLibro.
    if (v.isString())
        return ModGlobal::ValorLogico(v.stringRef(), Variant(false));
    return v.toBool();
}

// The literal of a text inside a LIKE pattern: quotes doubled, wildcards taken literally.
QString patronLike(const QString& t)
{
    QString r;
    for (const QChar c : t) {
        // Each wildcard goes into a bracket class of its own: "A_1" becomes "A[_]1". A closing
        // bracket has no meaning without an opening one, so it passes unchanged.
        if (c == u'%' || c == u'_' || c == u'[')
            r += u'[' + QString(c) + u']';
        else
            r += c;
    }
    return DB_Dll::SQLTexto(r);
}

// Whether a book is still valid on the date: an empty date or expiry never expires.
bool vigente(const QString& fecha, const QString& vence)
{
    // Answers before any parsing, so a voucher without a date fits a book with any expiry.
    if (vb::Trim(fecha).isEmpty() || vence.isEmpty())
        return true;
    const auto f = platform::dates::toDateTime(fecha);
    const auto v = platform::dates::toDateTime(vence);
    // Only the calendar day counts and the expiry day itself is still valid, whatever the time of
    // day. When either text is no date, the comparison falls back to text order.
    if (f && v)
        return f->date() <= v->date();
    return vb::StrComp(fecha, vence, vb::Compare::Text) <= 0;
}

void avisa(Session& s, const QString& texto, int estilo, const QString& titulo = {})
{
    s.msgBox(texto, estilo, titulo);
}

} // namespace

// The steps given to pasos run in order and share the locals by reference: user defaults, letter,
// branch, query, wider query, choice. Afterwards tomado, agotado and fallo decide the answer and
// which message, if any, is shown.
bool Obtener_Nro_Comprobante_Contable(Session& s, const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& ModificaNumeracion, const QString& Fecha, const QString& UnidadNegocio,
                                      QString& NroHasta, DB_Dll* Base)
{
    DB_Dll& d = base(s, Base);
    platform::db::Recordset rs;
    const QString tc = vb::Trim(TC);
    // Queries on CODIGO use this key form, while tc is the trimmed text compared with the type
    // names.
    const QString clave = claveTipo(TC);
    QString filtro;
    // Set when a book is passed over as used up; it picks the final message if no later book is
    // taken.
    bool agotado = false;
    bool tomado = false;
    bool fallo = false;   // a box already told the operator why there is no proposal

    // Error trap: the database layer's box with Retry and Cancel; a proposal has no value to
    // go on with, so leaving it means there is none.
    const auto reportar = [&](const VbError& e, const QString& rutina) { return reportaSinOmitir(d, e, rutina); };
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("Obtener_Nro_Comprobante_Contable"), TrapStyle::Report, reportar)
            .run(pasos(
                // The user's default branch and letter, for the types that take them.
                [&] {
                    // A branch given by the caller also keeps the caller's letter: neither user
                    // default is read then.
                    if (!esUno(tc, {"OT", "FC", "NC", "ND"}) || !vb::Trim(Sucursal).isEmpty())
                        return;
                    platform::db::Recordset u;
                    if (!abre(d, QStringLiteral("SELECT * FROM TA_Usuarios  with(nolock)  WHERE Nombre = '")
                                     + DB_Dll::SQLTexto(s.gUsuarioLogeado) + QStringLiteral("'"),
                              u))
                        throw VbError(3704, QStringLiteral("No se pudo leer el usuario"));
                    if (!u.Eof()) {
                        const QString sucot = texto(u[QStringLiteral("sucot")].Value());
                        // The asterisk marks the default as a wish for the branch step below:
                        // "0003" is passed on as "*0003" and stripped there again.
                        if (!sucot.isEmpty() && sucot != QStringLiteral("0000"))
                            Sucursal = QStringLiteral("*") + sucot;
                        const QString letot = vb::Trim(texto(u[QStringLiteral("letot")].Value()));
                        // Applied even when the user has no default branch. The value may carry
                        // its own asterisk, which the next step handles.
                        if (!letot.isEmpty())
                            Letra = letot;
                    }
                    d.CierraRecordset(u);
                },
                [&] {
                    // The default comes before the asterisk test, so the steps below have a letter
                    // to work with.
                    if (vb::Trim(Letra).isEmpty())
                        Letra = QStringLiteral("X");
                    const QString l = vb::Trim(Letra);
                    // The size test leaves a lone "*" as it is. "*B" becomes "B" and limits the
                    // query to books whose letter list contains B.
                    if (l.size() > 1 && l.startsWith(u'*')) {
                        Letra = l.mid(1);
                        filtro = QStringLiteral(" AND (LETRAs LIKE('%") + patronLike(Letra) + QStringLiteral("%')) ");
                    }
                },
                [&] {
                    const QString suc = vb::Trim(Sucursal);
                    if (suc.size() > 1 && suc.startsWith(u'*')) {
                        Sucursal = suc.mid(1);
                        // This replaces a letter filter from the previous step. With both wishes
                        // given, the query narrows by branch and the letter is settled row by row
                        // in the loop.
                        filtro = QStringLiteral(" AND A_SUC_DEFAULT = '") + DB_Dll::SQLTexto(Sucursal) + QStringLiteral("'");
                        platform::db::Recordset p;
                        if (!abre(d, QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = '") + DB_Dll::SQLTexto(clave)
                                         + QStringLiteral("' ") + filtro,
                                  p))
                            throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
                        // With no book for the wished branch the filter is dropped and the type's
                        // books are all read. Sucursal keeps the wish, so the loop still turns
                        // away other branches for the types that insist on theirs.
                        if (p.Eof())
                            filtro.clear();
                        d.CierraRecordset(p);
                    }
                },
                [&] {
                    QString sql;
                    // The order by TALONARIO sets the preference, since the loop takes the first
                    // usable row. With a unit given, books without a unit are read beside the
                    // unit's own and rank by the same order.
                    if (vb::Trim(UnidadNegocio).isEmpty())
                        sql = QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = '") + DB_Dll::SQLTexto(clave)
                              + QStringLiteral("'") + filtro + QStringLiteral(" ORDER BY TALONARIO");
                    else
                        sql = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE  CODIGO = '") + DB_Dll::SQLTexto(clave)
                              + QStringLiteral("' AND (UNEGOCIO = '") + DB_Dll::SQLTexto(claveTipo(UnidadNegocio))
                              + QStringLiteral("' OR (UNEGOCIO = '' OR UNEGOCIO is null) ) ") + filtro
                              + QStringLiteral("  ORDER BY TALONARIO");
                    // A failed open is raised as an error so that the trap reports it; otherwise
                    // it would look like a type without books.
                    if (!abre(d, sql, rs))
                        throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
                },
                [&] {
                    // Runs only when a unit was given and its query came back empty. The wider
                    // query also leaves out the letter or branch filter.
                    if (!rs.Eof() || vb::Trim(UnidadNegocio).isEmpty())
                        return;
                    // A unit without books of its own numbers with the type's books of any unit.
                    if (!abre(d, QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = '") + DB_Dll::SQLTexto(clave)
                                     + QStringLiteral("' ORDER BY TALONARIO"),
                              rs))
                        throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
                },
                [&] {
                    for (; !rs.Eof(); rs.MoveNext()) {
                        const QString letras = texto(rs[QStringLiteral("Letras")].Value());
                        // A book that doesn't list the letter imposes its own first one: asking
                        // for "B" where the list is "AC" gives "A". The change carries over to the
                        // following rows. "OT" keeps its letter whatever the list says.
                        if (!letras.contains(vb::Trim(Letra), Qt::CaseInsensitive) && !vb::sameText(tc, QStringLiteral("OT"))) {
                            Letra = letras.left(1);
                            // A book with an empty letter list is read through the X columns.
                            if (vb::Trim(Letra).isEmpty())
                                Letra = QStringLiteral("X");
                        }
                        const QString L = letraColumna(Letra);
                        if (L.isEmpty()) {
                            // The letter names the book's columns: only a book letter may.
                            avisa(s, MsgLetraInvalida, mb::Critical);
                            // Ends the whole search, not just this row, and keeps the closing code
                            // from showing a second box.
                            fallo = true;
                            return Flow::Exit;
                        }
                        const Variant ultimo = rs[L + QStringLiteral("_ULTIMO_NRO")].Value();
                        const Variant hasta = rs[L + QStringLiteral("_NRO_HASTA")].Value();
                        // Reaching the upper limit already counts as used up. If either column is
                        // Null or empty the test is skipped and the book stays a candidate.
                        if (!ultimo.isNullOrEmpty() && !hasta.isNullOrEmpty() && valor(ultimo) >= valor(hasta)) {
                            // Stays set while later rows are refused for expiry or branch, so the
                            // closing message then speaks of used-up books.
                            agotado = true;
                            continue;
                        }
                        // The expiry column is the letter followed directly by "Vence", without
                        // the underscore the other columns have.
                        if (!vigente(Fecha, vb::Trim(texto(rs[L + QStringLiteral("Vence")].Value()))))
                            continue;
                        // Compared as numbers, so "0003" matches a stored 3. Types outside this
                        // list accept a book of another branch, and Sucursal is then overwritten
                        // with that book's branch.
                        if (esUno(tc, {"FC", "OT", "PR"}) && !vb::Trim(Sucursal).isEmpty()
                            && valor(rs[L + QStringLiteral("_SUC_DEFAULT")].Value()) != valorTexto(Sucursal))
                            continue;
                        // From here the book is taken: except for Letra, the outputs are written
                        // only after every test has passed.
                        Sucursal = formato(valor(rs[L + QStringLiteral("_SUC_DEFAULT")].Value()), 4);
                        // The stored number is proposed as it stands, with nothing added: 57 gives
                        // "00000057". A stored 0 gives "00000001".
                        const std::int64_t n = valor(ultimo);
                        Numero = formato(n == 0 ? 1 : n, 8);
                        NroHasta = formato(valor(hasta), 8);
                        gTalonario = static_cast<std::int32_t>(valor(rs[QStringLiteral("Talonario")].Value()));
                        // A text that cannot be read as a truth value lets the operator change the
                        // number.
                        ModificaNumeracion = ModGlobal::ValorLogico(texto(rs[QStringLiteral("Modificanumeracion")].Value()),
                                                                    Variant(true));
                        // Clears the mark left by used-up books met earlier in the walk.
                        agotado = false;
                        tomado = true;
                        break;
                    }
                    return Flow::Next;
                },
                [&] { Letra = vb::Trim(Letra); }
            ));
    // Outside the trap, so the selection is closed after a failure as well.
    d.CierraRecordset(rs);
    // In both cases the operator has already seen a box, so no further message is shown.
    if (r.leftOnError || fallo)
        return false;
    if (tomado)
        return true;
    if (agotado)
        avisa(s, QStringLiteral("Todos los talonarios del comprobante ") + TC
                  + QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ")
                  + TC,
              mb::OkOnly);
    else
        avisa(s, MsgConfigurarNumeracion + vbCr + vbCr + MsgVerifiqueTabla, mb::Critical);
    return false;
}

bool ValidaNumeracion(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                      QString& Mensaje, const QString& Fecha, DB_Dll* Base)
{
    // The null pointer means this caller has no use for the books read along the way.
    return numeracion::validaNumeracion(s, TC, Sucursal, Numero, Letra, Mensaje, Fecha, Base, nullptr);
}

// Works in two passes: the first scans the branch's books for the range holding the number, the
// second fetches book gTalonario and tests its expiry and limits. Both read either from the books
// in memory or from a recordset, through the same lambda.
bool numeracion::validaNumeracion(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                                  QString& Mensaje, const QString& Fecha, DB_Dll* Base,
                                  std::optional<LibrosDelTipo>* Libros)
{
    // Error trap: none; an error reaches the caller.
    DB_Dll& d = base(s, Base);
    const QString clave = claveTipo(TC);
    const std::int64_t numero = valorTexto(Numero);
    // Zero or a negative number starts out refused and gets no range message, yet types or books
    // that accept any number return True before this matters.
    bool verdad = numero > 0;

    // A blank letter passes here and becomes "X" just below; any other text must be a book letter
    // before it can name columns.
    if (!vb::Trim(Letra).isEmpty() && !EsLetraComprobante(Letra)) {
        Mensaje = MsgLetraInvalida;
        return false;
    }
    if (vb::Trim(Letra).isEmpty())
        Letra = QStringLiteral("X");
    const QString L = letraColumna(Letra);

    const QString externo = externoDelTipo(d, clave);
    // The emptiness test comes first because ValorLogico is called with a default of yes. This
    // exit leaves *Libros untouched.
    if (!externo.isEmpty() && ModGlobal::ValorLogico(externo, Variant(true))) {
        Mensaje.clear();
        return true;
    }

    const QString sucursal = L + QStringLiteral("_SUC_DEFAULT");
    const QString nroDesde = L + QStringLiteral("_NRO_DESDE");
    const QString nroHasta = L + QStringLiteral("_NRO_HASTA");
    const QString columnaVence = L + QStringLiteral("Vence");
    const std::int64_t numeroSucursal = valorTexto(Sucursal);
    // The type's books read once, when they can answer both look-ups below (LibrosDelTipo).
    // With the columns ConsultaComprobante reads of the book after this.
    const std::optional<LibrosDelTipo> libros = LibrosDelTipo::lee(
        d, clave,
        {QStringLiteral("Externo"), nroDesde, nroHasta, QStringLiteral("Modificanumeracion"), QStringLiteral("Talonario"),
         sucursal, columnaVence, L + QStringLiteral("_ULTIMO_NRO"), QStringLiteral("Sistema")},
        {sucursal, QStringLiteral("Talonario")});
    // Handed over before the checks, so the caller receives it even when the number is refused. It
    // may be an empty optional, when the books could not answer both look-ups.
    if (Libros)
        *Libros = libros;

    platform::db::Recordset rs;
    // The column of the book being read, from the read or from the type's books.
    int fila = -1;
    // fila is captured by reference, so with books in memory it must point at a row before each
    // call.
    const auto columna = [&](const QString& c) { return libros ? libros->valor(fila, c) : rs[c].Value(); };

    std::vector<int> filas;
    if (libros) {
        filas = libros->donde(sucursal, numeroSucursal);
    } else if (!abre(d, QStringLiteral("Select * from v_ta_cpte  with(nolock)  where codigo = '") + DB_Dll::SQLTexto(clave)
                            + QStringLiteral("' and ") + sucursal + QStringLiteral(" = ")
                            + QString::number(numeroSucursal),
                     rs)) {
        throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
    }
    // Lives outside the loop because the test on the fetched book reads it again; it holds the
    // flag of the last row scanned.
    bool externoFila = false;
    // One loop serves both sources: an index over the matching rows, or the recordset cursor. The
    // cast to void gives both arms of the step the same type.
    for (std::size_t i = 0; libros ? i < filas.size() : !rs.Eof(); libros ? void(++i) : rs.MoveNext()) {
        if (libros)
            fila = filas[i];
        externoFila = verdadLibro(columna(QStringLiteral("Externo")));
        const std::int64_t desde = valor(columna(nroDesde));
        const std::int64_t hasta = valor(columna(nroHasta));
        // An external book, or one open to changes with both limits at 0, ends the scan without
        // being stored in gTalonario.
        if (externoFila || (bitVerdadero(columna(QStringLiteral("Modificanumeracion"))) && desde == 0 && hasta == 0))
            break;
        // Both ends belong to the range. There is no break, so where ranges overlap the last book
        // read wins: with 1 to 100 and then 50 to 200, number 60 selects the second.
        if (numero >= desde && numero <= hasta)
            gTalonario = static_cast<std::int32_t>(valor(columna(QStringLiteral("Talonario"))));
    }
    // Closed here because the second look-up opens the same recordset again.
    d.CierraRecordset(rs);

    bool hayLibro = false;
    if (libros) {
        const std::vector<int> libro = libros->donde(QStringLiteral("Talonario"), gTalonario);
        hayLibro = !libro.empty();
        // -1 stands for no row, which is why the test on hayLibro returns before any column is
        // read.
        fila = hayLibro ? libro.front() : -1;
    } else {
        if (!abre(d, lecturaLibro(clave, gTalonario), rs))
            throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
        hayLibro = !rs.Eof();
    }
    if (!hayLibro) {
        d.CierraRecordset(rs);
        Mensaje = MsgConfigurarNumeracion;
        return false;
    }
    // Kept as read so that the messages can quote the column's own text; valor converts them for
    // the comparisons.
    const Variant desdeV = columna(nroDesde);
    const Variant hastaV = columna(nroHasta);
    // Comes before the expiry and range tests, so such a book accepts the number without either.
    if (externoFila
        || (bitVerdadero(columna(QStringLiteral("Modificanumeracion"))) && valor(desdeV) == 0 && valor(hastaV) == 0)) {
        d.CierraRecordset(rs);
        Mensaje.clear();
        return true;
    }
    const QString vence = texto(columna(columnaVence));
    if (!Fecha.isEmpty() && !vence.isEmpty()) {
        // Compares days only, and a voucher dated on the expiry day passes.
        if (Variant(vence).toDateTime().date() < Variant(Fecha).toDateTime().date()) {
            Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TC + QStringLiteral(" Control nro: ")
                      + QString::number(gTalonario)
                      + QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ")
                      + TC;
            verdad = false;
        }
    }
    // Skipped for an expired book, so the message gives the expiry as the reason and not the range
    // too.
    if (verdad) {
        // With limits 100 and 200, 99 fails on NRO DESDE and 201 on NRO HASTA, while 100 and 200
        // pass.
        if (numero < valor(desdeV)) {
            Mensaje += vbCr + QStringLiteral("El Número de comprobante (") + QString::number(numero)
                       + QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + texto(desdeV)
                       + QStringLiteral(") , Nro de Control: ") + QString::number(gTalonario);
            verdad = false;
        } else if (numero > valor(hastaV)) {
            Mensaje += vbCr + QStringLiteral("El Número de comprobante (") + QString::number(numero)
                       + QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + texto(hastaV)
                       + QStringLiteral(") , Nro de Control: ") + QString::number(gTalonario);
            verdad = false;
        }
    }
    d.CierraRecordset(rs);
    // The hint is added in every case; a valid number then clears the whole text, including
    // anything the caller passed in.
    Mensaje += vbCr + vbCr + MsgVerifiqueTabla;
    if (verdad)
        Mensaje.clear();
    return verdad;
}

bool ObtieneUltimoNumeroCpte(Session& s, const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                             bool ValidarAsiento, const QString& UnidadNegocio, DB_Dll* Base)
{
    DB_Dll& d = base(s, Base);
    const QString clave = claveTipo(TC);
    // Branch "9900" starts as configured and stays so even when the type has no book for it; other
    // branches need one of the steps below.
    bool respuesta = Sucursal == QStringLiteral("9900");
    platform::db::Recordset rs;
    platform::db::Recordset un;

    if (!vb::Trim(Letra).isEmpty() && !EsLetraComprobante(Letra))
        return false;
    // Empty for a blank letter; the branch is still checked then, but no number is read from the
    // book.
    const QString L = letraColumna(Letra);
    // Finds the branch through the A column whatever the letter. The text is used twice: as it is,
    // and with the unit condition appended.
    const QString consulta = QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '")
                             + DB_Dll::SQLTexto(clave) + QStringLiteral("' and a_suc_default =")
                             + QString::number(valorTexto(Sucursal));

    // Error trap: a reading that fails cannot say the branch is configured; the box offers
    // Retry and Cancel, and leaving answers False.
    const auto reportar = [&](const VbError& e, const QString& rutina) { return reportaSinOmitir(d, e, rutina); };
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("ObtieneUltimoNumeroCpte"), TrapStyle::Report, reportar)
            .run(pasos(
                [&] {
                    const QString externo = externoDelTipo(d, clave);
                    if (!externo.isEmpty() && ModGlobal::ValorLogico(externo, Variant(true))) {
                        // Numero keeps the caller's value, as no book is consulted for an external
                        // type.
                        respuesta = true;
                        return Flow::Exit;
                    }
                    return Flow::Next;
                },
                [&] {
                    // Separates a type with no books at all, which goes on as configured, from one
                    // that has books but none for this branch.
                    const bool hayTipo = d.ExisteEnTabla(QStringLiteral("V_TA_CPTE"), clave, QStringLiteral("CODIGO"));
                    bool hayLibro = false;
                    if (hayTipo) {
                        if (!abre(d, consulta, rs))
                            throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
                        hayLibro = !rs.Eof();
                    }
                    // Leaves respuesta at its starting value, so only "9900" answers True here.
                    if (!hayLibro && hayTipo)
                        return;
                    respuesta = true;
                    if (hayLibro && !L.isEmpty()) {
                        const Variant ultimo = rs[L + QStringLiteral("_ULTIMO_NRO")].Value();
                        // A Null or empty column leaves Numero as the caller passed it.
                        if (!ultimo.isNullOrEmpty())
                            Numero = formato(valor(ultimo), 8);
                    }
                    // Must follow the reading of the book, since it tests the number just found,
                    // or the caller's own if none was read.
                    if (ValidarAsiento && existeAsiento(d, TC, Sucursal, Numero, Letra))
                        Numero = siguienteNumeroAsiento(d, TC, Sucursal, Letra);
                    if (!vb::Trim(UnidadNegocio).isEmpty()) {
                        if (!abre(d, consulta + QStringLiteral(" and (unegocio = '")
                                         + DB_Dll::SQLTexto(claveTipo(UnidadNegocio))
                                         + QStringLiteral("' or unegocio is null)"),
                                  un))
                            throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
                        // The branch's books belong to other units: none carries this unit or
                        // Null. The answer turns False although Numero may already be filled.
                        if (un.Eof()) {
                            avisa(s, QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"),
                                  mb::Information, QStringLiteral("Aviso al operador"));
                            respuesta = false;
                        }
                    }
                }
            ));
    d.CierraRecordset(rs);
    d.CierraRecordset(un);
    // Needed because respuesta may already be True when a later step fails.
    if (r.leftOnError)
        return false;
    return respuesta;
}

} // namespace ast
