#include "accounting/conciliaciones.h"

#include "accounting/lectura_conjunta.h"
#include "accounting/numeracion_comun.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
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

// ---- reading the batch's statements, literals respected

struct Token {
    enum class Tipo { Nombre, Literal, Numero, Simbolo };
    Tipo tipo = Tipo::Simbolo;
    QString texto;   // a literal's content without its quotes; a bracketed name without brackets
    int inicio = 0;  // position in the text
    int fin = 0;     // one past its last character
    bool esPalabra(const char* p) const { return tipo == Tipo::Nombre && vb::sameText(texto, QString::fromLatin1(p)); }
    bool esSimbolo(QChar c) const { return tipo == Tipo::Simbolo && texto.size() == 1 && texto[0] == c; }
};

bool caracterDeNombre(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

std::vector<Token> tokens(const QString& t)
{
    std::vector<Token> r;
    const int n = static_cast<int>(t.size());
    int i = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && t[i + 1] == u'-') {
            while (i < n && t[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
            const int f = t.indexOf(QStringLiteral("*/"), i + 2);
            i = f < 0 ? n : f + 2;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && t[i + 1] == u'\'')) {
            Token k{Token::Tipo::Literal, {}, i, i};
            int j = (c == u'\'') ? i + 1 : i + 2;
            while (j < n) {
                if (t[j] == u'\'') {
                    if (j + 1 < n && t[j + 1] == u'\'') {
                        k.texto += u'\'';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                k.texto += t[j++];
            }
            k.fin = j;
            r.push_back(k);
            i = j;
        } else if (c == u'[' || c == u'"') {
            const QChar cierre = (c == u'[') ? u']' : u'"';
            Token k{Token::Tipo::Nombre, {}, i, i};
            int j = i + 1;
            while (j < n) {
                if (t[j] == cierre) {
                    if (j + 1 < n && t[j + 1] == cierre) {
                        k.texto += cierre;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                k.texto += t[j++];
            }
            k.fin = j;
            r.push_back(k);
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && t[i + 1].isDigit())) {
            int j = i;
            while (j < n && (t[j].isDigit() || t[j] == u'.'))
                ++j;
            if (j < n && (t[j] == u'E' || t[j] == u'e')) {
                int k = j + 1;
                if (k < n && (t[k] == u'+' || t[k] == u'-'))
                    ++k;
                if (k < n && t[k].isDigit()) {
                    j = k;
                    while (j < n && t[j].isDigit())
                        ++j;
                }
            }
            r.push_back(Token{Token::Tipo::Numero, t.mid(i, j - i), i, j});
            i = j;
        } else if (caracterDeNombre(c)) {
            int j = i;
            while (j < n && caracterDeNombre(t[j]))
                ++j;
            r.push_back(Token{Token::Tipo::Nombre, t.mid(i, j - i), i, j});
            i = j;
        } else {
            r.push_back(Token{Token::Tipo::Simbolo, QString(c), i, i + 1});
            ++i;
        }
    }
    return r;
}

// Words that begin a statement of a batch (outside parentheses).
bool iniciaSentencia(const Token& k)
{
    if (k.esSimbolo(u';'))
        return true;
    if (k.tipo != Token::Tipo::Nombre)
        return false;
    static const char* const palabras[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "IF", "ELSE", "BEGIN", "COMMIT",
                                           "ROLLBACK", "SAVE", "SET", "EXEC", "EXECUTE", "DECLARE", "CREATE",
                                           "ALTER", "DROP", "TRUNCATE"};
    for (const char* p : palabras)
        if (k.esPalabra(p))
            return true;
    return false;
}

// The table named at position i (an owner "dbo." and the layer's "@ADMIN_" and
// "SS_" prefixes dropped, as the statement reaches its table); i moves past it.
QString nombreTabla(const std::vector<Token>& k, std::size_t& i)
{
    if (i + 2 < k.size() && k[i].tipo == Token::Tipo::Nombre && k[i + 1].esSimbolo(u'.'))
        i += 2;
    if (i >= k.size() || k[i].tipo != Token::Tipo::Nombre)
        return {};
    QString n = k[i++].texto;
    if (n.startsWith(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive))
        n = n.mid(7);
    else if (n.startsWith(QStringLiteral("SS_"), Qt::CaseInsensitive))
        n = n.mid(3);
    return n;
}

// One value of a VALUES list.
struct Valor {
    bool nulo = false;
    QString texto;
};

// A parenthesised list from the "(" at i, items split at commas of its own
// level; i moves past the closing ")". False when the list does not close.
bool lista(const std::vector<Token>& k, std::size_t& i, std::vector<std::vector<Token>>& items)
{
    if (i >= k.size() || !k[i].esSimbolo(u'('))
        return false;
    int nivel = 0;
    items.assign(1, {});
    for (++i; i < k.size(); ++i) {
        const Token& t = k[i];
        if (t.esSimbolo(u'('))
            ++nivel;
        else if (t.esSimbolo(u')')) {
            if (nivel == 0) {
                ++i;
                return true;
            }
            --nivel;
        } else if (t.esSimbolo(u',') && nivel == 0) {
            items.emplace_back();
            continue;
        }
        items.back().push_back(t);
    }
    return false;
}

Valor valorDe(const QString& fuente, const std::vector<Token>& item)
{
    Valor v;
    if (item.size() == 1 && item[0].tipo == Token::Tipo::Literal) {
        v.texto = item[0].texto;
    } else if (item.size() == 1 && item[0].esPalabra("NULL")) {
        v.nulo = true;
    } else if (!item.empty()) {
        v.texto = fuente.mid(item.front().inicio, item.back().fin - item.front().inicio);
    }
    return v;
}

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

std::optional<Currency> importeDe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isString()) {
        if (!vb::IsNumeric(vb::Trim(v.stringRef())))
            return std::nullopt;
        return Session::actual().gObjUtil().ValorMoneda(vb::Trim(v.stringRef()));
    }
    return v.toCurrency();
}

// ---- the guard

struct Conciliacion {
    QString id;
    QString desde;
    QString hasta;
};

// A stored entry line a delete would remove.
struct Fila {
    QString Cuenta;
    std::optional<QDate> Fecha;
    Variant Importe;
    Variant DebeHaber;
};

class Guardia {
public:
    explicit Guardia(DB_Dll& d) : d_(d) {}

    // The reconciliation that covers the account on the date. A batch names an account on
    // several lines: one check reads each account and date once (a read that failed is
    // not kept: it throws).
    std::optional<Conciliacion> busca(const QString& cuenta, const QDate& fecha)
    {
        for (const Leida& l : leidas_)
            if (l.cuenta == cuenta && l.fecha == fecha)
                return l.conciliacion;
        platform::db::Recordset rs;
        if (!ast::numeracion::abre(d_, QStringLiteral("SELECT * FROM VT_CUENTAS_CONC  with(nolock)  WHERE ")
                                           + condicion(cuenta, fecha),
                                   rs))
            throw VbError(3704, QStringLiteral("No se pudo leer las conciliaciones bancarias"));
        std::optional<Conciliacion> c;
        if (!rs.Eof())
            c = Conciliacion{rs[QStringLiteral("IDCONCILIACION")].Value().toText(),
                             rs[QStringLiteral("FechaD")].Value().toText(), rs[QStringLiteral("FechaH")].Value().toText()};
        d_.CierraRecordset(rs);
        leidas_.push_back({cuenta, fecha, c});
        return c;
    }

    // Most lines fall in no reconciliation: one read for every account and date settles
    // that, each look-up written as busca() asks it. A row found, or a joint read that cannot
    // answer, leaves each line to its own look-up.
    void descartaSinConciliacion(const std::vector<const LineaAsiento*>& lineas)
    {
        QStringList condiciones;
        std::vector<Leida> ninguna;
        for (const LineaAsiento* l : lineas) {
            if (!l->Fecha)
                continue;
            const auto igual = [&](const Leida& x) { return x.cuenta == l->Cuenta && x.fecha == *l->Fecha; };
            if (std::any_of(leidas_.begin(), leidas_.end(), igual) || std::any_of(ninguna.begin(), ninguna.end(), igual))
                continue;
            condiciones << condicion(l->Cuenta, *l->Fecha);
            ninguna.push_back({l->Cuenta, *l->Fecha, std::nullopt});
        }
        if (ast::NingunaFila(d_, QStringLiteral("VT_CUENTAS_CONC"), condiciones) == true)
            leidas_.insert(leidas_.end(), ninguna.begin(), ninguna.end());
    }

    // A check run again (Retry) reads afresh.
    void olvida() { leidas_.clear(); }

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

    bool rechaza(const QString& cuenta, const Conciliacion& c)
    {
        Session::actual().msgBox(
            QStringLiteral("La cuenta ") + vb::Trim(cuenta) + QStringLiteral(" se encuentra en la Conciliación Nro ")
                + vb::Trim(c.id) + QStringLiteral(" (") + c.desde + QStringLiteral(" - ") + c.hasta
                + QStringLiteral(") la misma se encuentra finalizada, por lo que su acción será cancelada.  Para "
                                 "completarla deberá solicitar la apertura momentanea de dicha conciliación"),
            mb::OkOnly + mb::Information, QStringLiteral("Aviso al Usuario"));
        return false;
    }

private:
    // The look-up of an account on a date. The lines of a batch share their date: its
    // literal is written once.
    QString condicion(const QString& cuenta, const QDate& fecha)
    {
        if (!literalFecha_ || literalFecha_->first != fecha)
            literalFecha_.emplace(fecha, DB_Dll::SQLValue(Variant(fecha)));
        const QString& f = literalFecha_->second;
        return QStringLiteral("CUENTA='") + DB_Dll::SQLTexto(cuenta) + QStringLiteral("' AND FECHAD<=") + f
               + QStringLiteral(" AND FECHAH>=") + f;
    }

    struct Leida {
        QString cuenta;
        QDate fecha;
        std::optional<Conciliacion> conciliacion;
    };
    DB_Dll& d_;
    std::vector<Leida> leidas_;
    std::optional<std::pair<QDate, QString>> literalFecha_;
};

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
    if (f.Fecha && l.Fecha != f.Fecha)
        return false;
    if (!f.Importe.isNullOrEmpty() && l.Importe != importeDe(f.Importe))
        return false;
    if (!f.DebeHaber.isNullOrEmpty() && !vb::sameText(vb::Trim(l.DebeHaber), vb::Trim(f.DebeHaber.toText())))
        return false;
    return true;
}

bool revisa(Guardia& g, const std::vector<SentenciaAsiento>& lote, bool EsAlta, bool EsModificacion)
{
    std::vector<const LineaAsiento*> altas;
    std::vector<QString> bajas;
    for (const SentenciaAsiento& s : lote) {
        if (s.tipo == SentenciaAsiento::Tipo::Insercion)
            altas.push_back(&s.linea);
        else
            bajas.push_back(s.condicion);
    }

    if (EsAlta) {
        g.descartaSinConciliacion(altas);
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
        bool reinsertada = false;
        for (const LineaAsiento* l : altas) {
            if (!mismaCuenta(l->Cuenta, f.Cuenta))
                continue;
            if (!igual(*l, f))
                return g.rechaza(f.Cuenta, *c);
            reinsertada = true;
        }
        if (!reinsertada)
            return g.rechaza(f.Cuenta, *c);
    }
    // Every other inserted line is checked like a new one; only a line put back
    // exactly as it was removed needs no look-up.
    for (const LineaAsiento* l : altas) {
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

std::vector<SentenciaAsiento> LeeSentenciasAsiento(const QString& Texto)
{
    std::vector<SentenciaAsiento> r;
    const std::vector<Token> k = tokens(Texto);
    int nivel = 0;
    for (std::size_t i = 0; i < k.size(); ++i) {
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
            if (!tabla.startsWith(QStringLiteral("MV_ASIENTOS"), Qt::CaseInsensitive))
                continue;
            std::vector<std::vector<Token>> columnas;
            std::vector<std::vector<Token>> valores;
            if (!lista(k, j, columnas))
                continue;
            if (j >= k.size() || !k[j].esPalabra("VALUES"))
                continue;
            ++j;
            if (!lista(k, j, valores))
                continue;
            i = j - 1;
            const auto valor = [&](const char* nombre) -> std::optional<Valor> {
                for (std::size_t c = 0; c < columnas.size(); ++c)
                    if (columnas[c].size() == 1 && vb::sameText(columnas[c][0].texto, QString::fromLatin1(nombre)))
                        return c < valores.size() ? valorDe(Texto, valores[c]) : Valor{true, {}};
                return std::nullopt;
            };
            const std::optional<Valor> cuenta = valor("CUENTA");
            if (!cuenta)
                continue;
            SentenciaAsiento s;
            s.tipo = SentenciaAsiento::Tipo::Insercion;
            s.linea.Cuenta = cuenta->texto;
            if (const auto f = valor("Fecha"); f && !f->nulo)
                s.linea.Fecha = fechaDe(Variant(f->texto));
            if (const auto m = valor("IMPORTE"); m && !m->nulo)
                s.linea.Importe = importeDe(Variant(m->texto));
            if (const auto dh = valor("Debe-Haber"); dh && !dh->nulo)
                s.linea.DebeHaber = dh->texto;
            r.push_back(s);
        } else if (k[i].esPalabra("DELETE")) {
            std::size_t j = i + 1;
            if (j < k.size() && k[j].esPalabra("FROM"))
                ++j;
            const QString tabla = nombreTabla(k, j);
            if (!vb::sameText(tabla, QStringLiteral("MV_ASIENTOS")))
                continue;
            // The condition runs to the next statement of the element.
            const int desde = k[j - 1].fin;
            int hasta = static_cast<int>(Texto.size());
            int n = 0;
            std::size_t m = j;
            for (; m < k.size(); ++m) {
                if (k[m].esSimbolo(u'('))
                    ++n;
                else if (k[m].esSimbolo(u')'))
                    n = std::max(0, n - 1);
                else if (n == 0 && iniciaSentencia(k[m])) {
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
            i = m - 1;
        }
    }
    return r;
}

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

bool ValidaAsientosConciliados(const std::vector<SentenciaAsiento>& Lote, bool EsAlta, bool EsModificacion,
                               DB_Dll* Base)
{
    DB_Dll& d = ast::numeracion::base(Base);
    Guardia g(d);
    bool respuesta = false;

    // Error trap: the utility library's error box with Retry and Cancel. A guard that could not
    // finish has not shown the batch to be safe, so leaving it refuses the batch.
    const auto reportar = [](const VbError& e, const QString&) {
        const int r = Session::actual().gObjUtil().TratarError(e, mb::RetryCancel + mb::Critical);
        return r == mr::Retry ? mr::Retry : mr::Abort;
    };
    const platform::TrapResult r = ErrorTrap(QString(), TrapStyle::Report, reportar)
                                       .run({
                                           [&] {
                                               g.olvida();
                                               respuesta = revisa(g, Lote, EsAlta, EsModificacion);
                                           },
                                       });
    return !r.leftOnError && respuesta;
}

bool ValidaAsientosConciliados(const std::vector<QString>& Sentencias, bool EsAlta, bool EsModificacion, DB_Dll* Base)
{
    std::vector<SentenciaAsiento> lote;
    for (const QString& s : Sentencias) {
        std::vector<SentenciaAsiento> e = LeeSentenciasAsiento(s);
        lote.insert(lote.end(), e.begin(), e.end());
    }
    return ValidaAsientosConciliados(lote, EsAlta, EsModificacion, Base);
}

} // namespace ModConciliaciones
