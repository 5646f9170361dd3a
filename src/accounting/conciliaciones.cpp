/*
 * Refuses a batch of SQL statements that would add or remove accounting entry lines falling inside
 * a bank reconciliation. LeeSentenciasAsiento turns the text into insert and delete records, and
 * ValidaAsientosConciliados hands them to revisa, which applies different rules to a new entry, an
 * edit and a removal. Guardia does the database reads, remembers its look-ups for one run and
 * keeps the refusal text that ends up in the returned Resultado. Stored lines are found through
 * the deletes' own conditions, so the check has to run before the batch does.
 */
#include "accounting/conciliaciones.h"

#include "accounting/numeracion_comun.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/lista_sql.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <algorithm>

using platform::Currency;
using platform::ErrorTrap;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;

namespace ModConciliaciones {

namespace {

// ---- reading the batch's statements, literals respected, with the dialect's lexer

using Token = platform::db::sql::Pieza;

// Words that begin a statement of a batch (outside parentheses).
bool iniciaSentencia(const Token& k)
{
    // A semicolon opens nothing itself, but it counts here because the condition of a delete has
    // to stop at it.
    if (k.esSimbolo(u';'))
        return true;
    if (k.tipo != Token::Tipo::Nombre)
        return false;
    static const char* const palabras[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "IF", "ELSE", "BEGIN", "COMMIT",
                                           "ROLLBACK", "SAVE", "SET", "EXEC", "EXECUTE", "DECLARE", "CREATE",
                                           "ALTER", "DROP", "TRUNCATE"};
    for (const char* p : palabras)
        if (k.esPalabra(QLatin1StringView(p)))
            return true;
    return false;
}

// The table named at position i (an owner "dbo." and the layer's "@ADMIN_" and
// "SS_" prefixes dropped, as the statement reaches its table); i moves past it.
QString nombreTabla(const std::vector<Token>& k, std::size_t& i)
{
    // In dbo.MV_ASIENTOS the first name is followed by a dot, so i jumps two tokens, to the table
    // itself. The bound makes sure something follows the dot.
    if (i + 2 < k.size() && k[i].tipo == Token::Tipo::Nombre && k[i + 1].esSimbolo(u'.'))
        i += 2;
    // The empty result matches neither table test in LeeSentenciasAsiento, so the statement is
    // passed over.
    if (i >= k.size() || k[i].tipo != Token::Tipo::Nombre)
        return {};
    QString n = k[i++].texto;
    // At most one prefix is dropped: seven characters for the first, three for the second.
    if (n.startsWith(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive))
        n = n.mid(7);
    else if (n.startsWith(QStringLiteral("SS_"), Qt::CaseInsensitive))
        n = n.mid(3);
    return n;
}

// Cuts a stored or written date down to its day, so that comparisons ignore the time. Null, empty
// and unreadable values give no date, and revisa makes no look-up for a line without one.
std::optional<QDate> fechaDe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isDate())
        return v.toDateTime().date();
    const auto f = platform::dates::toDateTime(v.toText());
    if (!f)
        return std::nullopt;
    return f->date();
}

// Brings amounts from both sides to Currency: the text of an inserted value and the stored field.
// That lets igual compare numbers instead of spellings.
std::optional<Currency> importeDe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isString()) {
        // Tested before converting, so text that is no number yields no amount instead of reaching
        // ValorMoneda.
        if (!vb::IsNumeric(vb::Trim(v.stringRef())))
            return std::nullopt;
        // The helper library's conversion shows nothing: no session's instance is needed.
        static const CorvPrint2::Utiles conversion;
        return conversion.ValorMoneda(vb::Trim(v.stringRef()));
    }
    return v.toCurrency();
}

// ---- the guard

struct Conciliacion {
    // The three values stay as text because they are only used to build the message in rechaza.
    QString id;
    QString desde;
    QString hasta;
};

// A stored entry line a delete would remove.
struct Fila {
    QString Cuenta;
    // Empty when the stored date is null or cannot be read; revisa then skips the look-up for this
    // line.
    std::optional<QDate> Fecha;
    // Kept as read, not converted, so that igual can still tell a stored Null from a value.
    Variant Importe;
    Variant DebeHaber;
};

// The database side of one check. It holds references to the session and the connection, so it
// must not outlive them, and its remembered look-ups are only good for a single run of revisa.
class Guardia {
public:
    Guardia(Session& s, DB_Dll& d) : s_(s), d_(d) {}

    // The reconciliation that covers the account on the date. A batch names an account on
    // several lines: one check reads each account and date once (a read that failed is
    // not kept: it throws).
    std::optional<Conciliacion> busca(const QString& cuenta, const QDate& fecha)
    {
        // Negative answers are remembered too: an entry whose conciliacion is empty means the
        // account was looked up and nothing covers that date, so it is not queried again. The key
        // is the account text exactly as given.
        for (const Leida& l : leidas_)
            if (l.cuenta == cuenta && l.fecha == fecha)
                return l.conciliacion;
        platform::db::Recordset rs;
        // A failed read has to throw: returning an empty result would look the same as an account
        // that is not reconciled, and the batch would pass.
        if (!ast::numeracion::abre(d_, QStringLiteral("SELECT * FROM VT_CUENTAS_CONC  with(nolock)  WHERE ")
                                           + condicion(cuenta, fecha),
                                   rs))
            throw VbError(3704, QStringLiteral("No se pudo leer las conciliaciones bancarias"));
        std::optional<Conciliacion> c;
        // The first row is enough, since a single covering reconciliation already refuses the
        // batch.
        if (!rs.Eof())
            c = Conciliacion{rs[QStringLiteral("IDCONCILIACION")].Value().toText(),
                             rs[QStringLiteral("FechaD")].Value().toText(), rs[QStringLiteral("FechaH")].Value().toText()};
        d_.CierraRecordset(rs);
        leidas_.push_back({cuenta, fecha, c});
        return c;
    }

    // A check run again (Retry) reads afresh.
    void olvida()
    {
        leidas_.clear();
        motivo_.clear();
    }

    // The condition is the tail of a delete statement, its WHERE included, and is appended as it
    // stands to a SELECT. The rows returned are therefore the ones that delete would remove; an
    // empty condition reads the whole table.
    std::vector<Fila> filas(const QString& condicion)
    {
        platform::db::Recordset rs;
        if (!ast::numeracion::abre(d_, QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  ") + condicion, rs))
            throw VbError(3704, QStringLiteral("No se pudo leer los asientos que se borran"));
        std::vector<Fila> r;
        for (; !rs.Eof(); rs.MoveNext())
            r.push_back(Fila{rs[QStringLiteral("Cuenta")].Value().toText(), fechaDe(rs[QStringLiteral("fecha")].Value()),
                             rs[QStringLiteral("Importe")].Value(), rs[QStringLiteral("Debe-Haber")].Value()});
        d_.CierraRecordset(rs);
        return r;
    }

    // Tells the operator and keeps the same text for the caller's result. It returns false in
    // every case so that revisa can refuse and leave in one statement.
    bool rechaza(const QString& cuenta, const Conciliacion& c)
    {
        motivo_ = QStringLiteral("La cuenta ") + vb::Trim(cuenta) + QStringLiteral(" se encuentra en la Conciliación Nro ")
                  + vb::Trim(c.id) + QStringLiteral(" (") + c.desde + QStringLiteral(" - ") + c.hasta
                  + QStringLiteral(") la misma se encuentra finalizada, por lo que su acción será cancelada.  Para "
                                   "completarla deberá solicitar la apertura momentanea de dicha conciliación");
        s_.msgBox(motivo_, mb::OkOnly + mb::Information, QStringLiteral("Aviso al Usuario"));
        return false;
    }

    // What the operator was told when the batch was refused.
    const QString& motivo() const { return motivo_; }

private:
    // The look-up of an account on a date. The lines of a batch share their date: its
    // literal is written once.
    QString condicion(const QString& cuenta, const QDate& fecha)
    {
        // One literal is kept and rebuilt only when the date changes. The reference taken below
        // stays valid until the next rebuild, which cannot happen before the condition is put
        // together.
        if (!literalFecha_ || literalFecha_->first != fecha)
            literalFecha_.emplace(fecha, DB_Dll::SQLValue(Variant(fecha)));
        const QString& f = literalFecha_->second;
        // Both ends count: a reconciliation from 1 to 31 March covers a line dated the 1st and one
        // dated the 31st.
        return QStringLiteral("CUENTA='") + DB_Dll::SQLTexto(cuenta) + QStringLiteral("' AND FECHAD<=") + f
               + QStringLiteral(" AND FECHAH>=") + f;
    }

    struct Leida {
        QString cuenta;
        QDate fecha;
        std::optional<Conciliacion> conciliacion;
    };
    Session& s_;
    DB_Dll& d_;
    std::vector<Leida> leidas_;
    std::optional<std::pair<QDate, QString>> literalFecha_;
    QString motivo_;
};

// Trimmed on both sides, so an account padded with spaces in the table still matches the one
// written in the batch.
bool mismaCuenta(const QString& a, const QString& b)
{
    return vb::sameText(vb::Trim(a), vb::Trim(b));
}

// Whether an inserted line puts back the stored line unchanged. A stored Null
// is no difference.
bool igual(const LineaAsiento& l, const Fila& f)
{
    if (!mismaCuenta(l.Cuenta, f.Cuenta))
        return false;
    // An inserted line without a date differs from a stored line that has one, because an empty
    // optional never equals a filled one. The amount below follows the same rule.
    if (f.Fecha && l.Fecha != f.Fecha)
        return false;
    if (!f.Importe.isNullOrEmpty() && l.Importe != importeDe(f.Importe))
        return false;
    if (!f.DebeHaber.isNullOrEmpty() && !vb::sameText(vb::Trim(l.DebeHaber), vb::Trim(f.DebeHaber.toText())))
        return false;
    return true;
}

// Returns true when the batch may run. EsAlta is tested first and wins over EsModificacion: a new
// entry has its inserted lines looked up, a plain removal its deleted lines, and an edit both,
// with allowance for lines that are put back. The first refusal ends the check, so the operator
// sees one message.
bool revisa(Guardia& g, const std::vector<SentenciaAsiento>& lote, bool EsAlta, bool EsModificacion)
{
    // These point into lote, which must stay unchanged while the check runs.
    std::vector<const LineaAsiento*> altas;
    std::vector<QString> bajas;
    for (const SentenciaAsiento& s : lote) {
        if (s.tipo == SentenciaAsiento::Tipo::Insercion)
            altas.push_back(&s.linea);
        else
            bajas.push_back(s.condicion);
    }

    if (EsAlta) {
        for (const LineaAsiento* l : altas)
            if (l->Fecha)
                if (const auto c = g.busca(l->Cuenta, *l->Fecha))
                    return g.rechaza(l->Cuenta, *c);
        return true;
    }

    // What the batch removes, read as stored before it runs. A delete without a
    // condition removes every line.
    std::vector<Fila> borradas;
    for (const QString& condicion : bajas) {
        const std::vector<Fila> f = g.filas(condicion);
        borradas.insert(borradas.end(), f.begin(), f.end());
    }

    // Neither flag set means a plain removal: one covered line among those deleted refuses the
    // whole batch.
    if (!EsModificacion) {
        for (const Fila& f : borradas)
            if (f.Fecha)
                if (const auto c = g.busca(f.Cuenta, *f.Fecha))
                    return g.rechaza(f.Cuenta, *c);
        return true;
    }

    // An edit may remove a reconciled line only to put it back unchanged: every
    // inserted line of that account must be that line.
    for (const Fila& f : borradas) {
        if (!f.Fecha)
            continue;
        const auto c = g.busca(f.Cuenta, *f.Fecha);
        if (!c)
            continue;
        // Suppose a covered line of account 1101 for 100 on the debit side is removed. Inserting
        // the same line again passes; inserting 1101 for 120, or for 100 with a second 1101 line
        // for 50, is refused, and so is leaving 1101 out.
        bool reinsertada = false;
        for (const LineaAsiento* l : altas) {
            if (!mismaCuenta(l->Cuenta, f.Cuenta))
                continue;
            if (!igual(*l, f))
                return g.rechaza(f.Cuenta, *c);
            reinsertada = true;
        }
        // No inserted line names the account, so the edit would take the line out of its
        // reconciliation.
        if (!reinsertada)
            return g.rechaza(f.Cuenta, *c);
    }
    // Every other inserted line is checked like a new one; only a line put back
    // exactly as it was removed needs no look-up.
    for (const LineaAsiento* l : altas) {
        // A line equal to a removed one has been settled by the loop above. What is left is new or
        // changed, for example a line moved to another date, and that date may fall inside a
        // reconciliation.
        bool repuesta = false;
        for (const Fila& f : borradas)
            if (igual(*l, f)) {
                repuesta = true;
                break;
            }
        if (repuesta || !l->Fecha)
            continue;
        if (const auto c = g.busca(l->Cuenta, *l->Fecha))
            return g.rechaza(l->Cuenta, *c);
    }
    return true;
}

} // namespace

// Walks the tokens once and records the inserts and deletes that touch entry lines, in the order
// written. Other statements are stepped over, and so is whatever stands inside parentheses, such
// as a subquery.
std::vector<SentenciaAsiento> LeeSentenciasAsiento(const QString& Texto)
{
    std::vector<SentenciaAsiento> r;
    const auto leidas = platform::db::sql::piezas(Texto);
    if (!leidas)
        return r;   // a batch the dialect cannot read does not run either
    const std::vector<Token>& k = *leidas;
    int nivel = 0;
    for (std::size_t i = 0; i < k.size(); ++i) {
        // The depth never drops below zero: a stray closing parenthesis would otherwise leave it
        // negative, and every later statement would be skipped as nested.
        if (k[i].esSimbolo(u'('))
            ++nivel;
        else if (k[i].esSimbolo(u')'))
            nivel = std::max(0, nivel - 1);
        if (nivel != 0)
            continue;
        if (k[i].esPalabra("INSERT")) {
            std::size_t j = i + 1;
            if (j < k.size() && k[j].esPalabra("INTO"))
                ++j;
            const QString tabla = nombreTabla(k, j);
            // A prefix test, so a table such as MV_ASIENTOSCCOSTO gets through as well, whereas
            // the delete branch wants the exact name.
            if (!tabla.startsWith(QStringLiteral("MV_ASIENTOS"), Qt::CaseInsensitive))
                continue;
            std::vector<platform::db::sql::Valor> columnas;
            std::vector<platform::db::sql::Valor> valores;
            if (!platform::db::sql::listaEntreParentesis(Texto, k, j, columnas))
                continue;
            if (j >= k.size() || !k[j].esPalabra("VALUES"))
                continue;
            ++j;
            if (!platform::db::sql::listaEntreParentesis(Texto, k, j, valores))
                continue;
            // Resumes at the token after the value list. Both lists were consumed whole, so their
            // parentheses never reach the depth count.
            i = j - 1;
            // Finds a value by its column's name, whatever the order of the columns. No result
            // means the column is not listed; a listed column with no value at its position comes
            // back as null.
            const auto valor = [&](const char* nombre) -> std::optional<platform::db::sql::Valor> {
                for (std::size_t c = 0; c < columnas.size(); ++c)
                    if (columnas[c].nombre && vb::sameText(*columnas[c].nombre, QString::fromLatin1(nombre))) {
                        if (c < valores.size())
                            return valores[c];
                        platform::db::sql::Valor nulo;
                        nulo.nulo = true;
                        return nulo;
                    }
                return std::nullopt;
            };
            const auto textoDe = [](const platform::db::sql::Valor& v) {
                // A quoted value gives its content, anything else its source text, so 150.25
                // written without quotes still reaches importeDe as text.
                return v.nulo ? QString() : v.literal ? *v.literal : v.fuente;
            };
            const std::optional<platform::db::sql::Valor> cuenta = valor("CUENTA");
            // Without an account column there is nothing to look up, so the statement is left out
            // of the result.
            if (!cuenta)
                continue;
            SentenciaAsiento s;
            s.tipo = SentenciaAsiento::Tipo::Insercion;
            s.linea.Cuenta = textoDe(*cuenta);
            if (const auto f = valor("Fecha"); f && !f->nulo)
                s.linea.Fecha = fechaDe(Variant(textoDe(*f)));
            if (const auto m = valor("IMPORTE"); m && !m->nulo)
                s.linea.Importe = importeDe(Variant(textoDe(*m)));
            if (const auto dh = valor("Debe-Haber"); dh && !dh->nulo)
                s.linea.DebeHaber = textoDe(*dh);
            r.push_back(s);
        } else if (k[i].esPalabra("DELETE")) {
            std::size_t j = i + 1;
            if (j < k.size() && k[j].esPalabra("FROM"))
                ++j;
            const QString tabla = nombreTabla(k, j);
            if (!vb::sameText(tabla, QStringLiteral("MV_ASIENTOS")))
                continue;
            // The condition runs to the next statement of the element.
            const qsizetype desde = k[j - 1].fin;
            qsizetype hasta = Texto.size();
            int n = 0;
            std::size_t m = j;
            for (; m < k.size(); ++m) {
                if (k[m].esSimbolo(u'('))
                    ++n;
                else if (k[m].esSimbolo(u')'))
                    n = std::max(0, n - 1);
                else if (n == 0 && iniciaSentencia(k[m])) {
                    // In "DELETE FROM MV_ASIENTOS WHERE N IN (SELECT 1) INSERT ..." the SELECT
                    // lies at depth one and is ignored; the INSERT at depth zero ends the
                    // condition. With no such word the condition runs to the end of the text.
                    hasta = k[m].inicio;
                    break;
                }
            }
            SentenciaAsiento s;
            s.tipo = SentenciaAsiento::Tipo::Borrado;
            s.condicion = Texto.mid(desde, hasta - desde);
            if (vb::Trim(s.condicion).isEmpty())
                s.condicion.clear();
            r.push_back(s);
            // Steps back one token because the loop advances by one, so the statement that ended
            // the condition is itself examined next.
            i = m - 1;
        }
    }
    return r;
}

// Gives the place, counted from 1, of a field in a separated list, cutting one field off the front
// per turn. With "a,b,c", looking for "b" compares "a", then "b", and returns 2. The last field is
// not compared: once no separator remains its position is the answer, so "c" gives 3. An empty
// text gives 0.
std::int32_t PosicionCampo(QString Texto, const QString& Campo, const QString& Separador)
{
    Texto = vb::Trim(Texto);
    std::int32_t cuenta = 0;
    for (;;) {
        const int p = vb::InStr(Texto, Separador, vb::Compare::Text);
        if (p == 0)
            return Texto.isEmpty() ? cuenta : cuenta + 1;
        ++cuenta;
        if (vb::sameText(vb::Trim(vb::Left(Texto, p - 1)), Campo))
            return cuenta;
        Texto = vb::Trim(vb::Mid(Texto, p + static_cast<int>(Separador.size())));
        if (Texto.isEmpty())
            return cuenta;
    }
}

// Runs the check under an error trap and returns Hecho, or Rechazado with either the text the
// operator saw or the error that stopped the check.
comun::Resultado ValidaAsientosConciliados(Session& s, const std::vector<SentenciaAsiento>& Lote, bool EsAlta,
                                           bool EsModificacion, DB_Dll* Base)
{
    DB_Dll& d = ast::numeracion::base(s, Base);
    Guardia g(s, d);
    bool respuesta = false;
    VbError falla(0, QString());

    // Error trap: the utility library's error box with Retry and Cancel. A guard that could not
    // finish has not shown the batch to be safe, so leaving it refuses the batch.
    const auto reportar = [&s, &falla](const VbError& e, const QString&) {
        // Kept outside the trap because the refusal built after it needs the error's number and
        // description.
        falla = e;
        const int r = s.gObjUtil().TratarError(e, mb::RetryCancel + mb::Critical);
        // Any answer other than Retry abandons the check.
        return r == mr::Retry ? mr::Retry : mr::Abort;
    };
    const platform::TrapResult r = ErrorTrap(QString(), TrapStyle::Report, reportar)
                                       .run({
                                           [&] {
                                               // Has to come first: a retry enters here again, and
                                               // look-ups remembered from the failed attempt could
                                               // be out of date.
                                               g.olvida();
                                               respuesta = revisa(g, Lote, EsAlta, EsModificacion);
                                           },
                                       });
    // Tested before respuesta, which is also false after an error; at that point motivo has no
    // refusal text to give.
    if (r.leftOnError)
        return comun::Resultado::Rechazado(falla.Description(), falla.Number());
    if (!respuesta)
        return comun::Resultado::Rechazado(g.motivo());
    return comun::Resultado::Hecho();
}

// Reads each text on its own and checks the lines together, so a delete in one element and the
// insert that puts its line back in another are still matched. A delete's condition never runs on
// into the next element.
comun::Resultado ValidaAsientosConciliados(Session& s, const std::vector<QString>& Sentencias, bool EsAlta,
                                           bool EsModificacion, DB_Dll* Base)
{
    std::vector<SentenciaAsiento> lote;
    for (const QString& sentencia : Sentencias) {
        std::vector<SentenciaAsiento> e = LeeSentenciasAsiento(sentencia);
        lote.insert(lote.end(), e.begin(), e.end());
    }
    return ValidaAsientosConciliados(s, lote, EsAlta, EsModificacion, Base);
}

} // namespace ModConciliaciones
