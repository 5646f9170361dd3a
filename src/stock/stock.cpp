/*
 * Answers stock questions: the next free voucher number, the lots that cover a quantity, an
 * article's components, unit conversions and the stock on hand. The routines with an error trap
 * run as a list of steps; a failed read leaves the list early and shows as an empty id from the
 * numbering, or through HuboError elsewhere, so that it is not taken for "no rows". Conversions
 * follow one chain: blank unit resolved, equivalence row sought in both directions, coefficient
 * applied, and an exception when that cannot be done. The grid summary at the end uses the same
 * chain but shows 0 where there is no row.
 */
#include "stock/stock.h"

#include "common/columnas_grillas.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "session/session_state.h"
#include "stock/numeros_stock.h"

#include <QStringList>
#include <cmath>

namespace vb = platform::vb;
using platform::Currency;
using platform::ErrorTrap;
using platform::TrapStyle;
using platform::Variant;
using platform::db::Recordset;

namespace Stock {

namespace {

const CorvPrint2::Utiles& utiles()
{
    static const CorvPrint2::Utiles u;
    return u;
}

// A code in its stored key form, ready to go between quotes.
QString clave(const QString& codigo, int ancho) { return DB_Dll::SQLTexto(utiles().FormatoCodigo(vb::Trim(codigo), ancho)); }

// Opens a forward-only, read-only recordset on the statement.
void abre(DB_Dll& d, QString sql, platform::db::Recordset& rs) { d.AbrirRecordset(sql, rs); }

bool abierto(const Recordset& rs) { return rs.State() != 0; }

// Opens the statement; false when the read failed (the database layer has
// already shown the error), so that a failed read never passes for "no rows".
bool lee(DB_Dll& d, QString sql, Recordset& rs)
{
    d.AbrirRecordset(sql, rs);
    return rs.State() != 0;
}

// The database layer's reporter, noting whether the operator passed over an
// error (Ignore): the routine then goes on, but its answer is incomplete.
platform::ErrorReporter reportaYAnota(DB_Dll& d, bool& ignorado)
{
    // The reporter is copied into the function, but ignorado is held by reference, so the flag
    // must live as long as the trap that uses it. The operator's answer is passed on unchanged.
    return [rep = d.reportador(), &ignorado](const platform::VbError& e, const QString& rutina) {
        const int respuesta = rep(e, rutina);
        if (respuesta == 5)
            ignorado = true;
        return respuesta;
    };
}

void marca(bool* HuboError, bool valor)
{
    if (HuboError)
        *HuboError = valor;
}

QString texto(Recordset& rs, const QString& campo) { return utiles().SinNuloTexto(rs.Fields(campo).Value()); }

bool mismaUnidad(const QString& a, const QString& b) { return vb::sameText(vb::Trim(a), vb::Trim(b)); }

// A deposit the caller hands over already quoted ("'   1'") or bare, as the plain code.
QString depositoSinComillas(const QString& deposito)
{
    const QString t = vb::Trim(deposito);
    // Only a full pair of quotes is taken off, and doubled quotes inside become single: "'   1'"
    // gives "   1" with its spaces. The length test keeps a lone quote from counting as both ends.
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return t;
}

QString numeroTexto(double valor) { return Variant(valor).toString(); }

// A missing unit is named before a missing row, because without a unit no row was looked for. With
// neither flag set, the message is the one for a zero coefficient.
[[noreturn]] void errorEquivalencia(const QString& articulo, const QString& desde, const QString& hasta, bool sinFila,
                                    bool sinUnidad)
{
    QString msg;
    if (sinUnidad)
        msg = QStringLiteral("El artículo %1 no tiene unidad de medida.").arg(vb::Trim(articulo));
    else if (sinFila)
        msg = QStringLiteral("No existe equivalencia entre las unidades %1 y %2 del artículo %3.")
                  .arg(vb::Trim(desde), vb::Trim(hasta), vb::Trim(articulo));
    else
        msg = QStringLiteral("La equivalencia entre las unidades %1 y %2 del artículo %3 tiene coeficiente cero.")
                  .arg(vb::Trim(desde), vb::Trim(hasta), vb::Trim(articulo));
    throw platform::VbError(ErrorEquivalencia, msg, QStringLiteral("Stock"));
}

// Where the conversion found its row: the operator and coefficient, or why not.
struct Equivalencia {
    bool hay = false;
    bool sinUnidad = false;
    // "/" for a row stored from the base unit to the one sought, "*" for a row stored the other
    // way round. It is the operator for an amount; a quantity takes the opposite one, see aplica.
    QString operador;
    double coeficiente = 0;
};

// base goes in by reference: when it is empty, the search fills it with the article's own unit.
Equivalencia buscaEquivalencia(Session& s, const QString& articulo, QString& base, const QString& buscada)
{
    Equivalencia e;
    bool error = false;
    e.hay = IdArticuloTieneEquivalencias(s, articulo, buscada, e.operador, base, e.coeficiente, e.sinUnidad, &error);
    // The operator has seen why; the conversion must not go on as if there were no row.
    if (error)
        throw platform::VbError(ErrorEquivalencia,
                                QStringLiteral("No se pudo leer la equivalencia de unidades del artículo %1.")
                                    .arg(vb::Trim(articulo)),
                                QStringLiteral("Stock"));
    return e;
}

// The quantity in the other unit on a row already found; a zero coefficient is a data error.
double aplica(const Equivalencia& e, double cantidad, bool inversa, const QString& articulo, const QString& desde,
              const QString& hasta)
{
    // Zero would turn a multiplication into 0 and a division into an infinite quantity, so both
    // cases stop here.
    if (e.coeficiente == 0 || !std::isfinite(e.coeficiente))
        errorEquivalencia(articulo, desde, hasta, false, false);
    // With 12 stored from box to unit the operator is "/". The direct conversion of 2 boxes
    // multiplies, 2 * 12 = 24 units; the inverse one turns 24 units back by dividing, 24 / 12 = 2.
    // With "*" the two change places.
    const bool divide = (e.operador == QStringLiteral("*")) != inversa;
    return divide ? cantidad / e.coeficiente : e.coeficiente * cantidad;
}

// The article's unit when the given one is blank (written back).
void resuelveUnidad(Session& s, const QString& articulo, QString& unidad)
{
    if (vb::Trim(unidad).isEmpty())
        unidad = ObtieneUnidadArticulo(s, articulo);
}

// Both conversions: the equivalence row is looked up from the unit that may
// be blank (resolved to the article's unit and written back) to the other
// one; the inverse divides where the direct one multiplies. Messages name the
// units in the caller's from/to order.
double convierte(Session& s, const QString& articulo, QString& resuelta, double cantidad, const QString& otra,
                 bool inversa)
{
    // Zero is zero in any unit, so it is answered before any read; a blank unit then stays blank
    // and a missing equivalence is not reported.
    if (cantidad == 0)
        return 0;
    // Compared as given first, which saves the reads when both units agree, and again below once a
    // blank unit has become the article's own.
    if (mismaUnidad(resuelta, otra))
        return cantidad;
    resuelveUnidad(s, articulo, resuelta);
    if (mismaUnidad(resuelta, otra))
        return cantidad;
    const Equivalencia e = buscaEquivalencia(s, articulo, resuelta, otra);
    const QString& desde = inversa ? otra : resuelta;
    const QString& hasta = inversa ? resuelta : otra;
    if (!e.hay)
        errorEquivalencia(articulo, desde, hasta, true, e.sinUnidad);
    return aplica(e, cantidad, inversa, articulo, desde, hasta);
}

} // namespace

// Takes the candidate of the voucher books if it is free, else the greatest stored number plus
// one, and returns branch, number and letter joined: "0001", "00000042" and "A" give
// "000100000042A". The searches below count on this layout, with four characters of branch and one
// of letter. An empty string means that no number could be settled.
QString AsignarNumeroComprobante(Session& s, const QString& TC, const QString& Sucursal, const QString& Letra)
{
    DB_Dll& d = s.gDB();
    Recordset rs;
    QString numero;
    QString id;
    const QString tc = DB_Dll::SQLTexto(TC);
    const QString suc = DB_Dll::SQLTexto(Sucursal);
    const QString letra = DB_Dll::SQLTexto(Letra);
    bool ocupado = false;
    bool resuelto = false;  // the number was checked and, when taken, replaced
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("AsignarNumeroComprobante"), TrapStyle::Report, d.reportador())
            .run({
                [&] { numero = ProximoNumeroLibro(s, TC, Sucursal, Letra); },
                [&] {
                    // Taken when a stock voucher holds it or a save already claimed it.
                    const QString cand = DB_Dll::SQLTexto(Sucursal + numero + Letra);
                    // Both places are asked because a number can be claimed in the register
                    // without a voucher to show for it. The nolock hint lets the voucher read see
                    // rows not yet committed; the register is read without it.
                    for (const QString& tabla : {QStringLiteral("V_MV_STOCK  with(nolock)"), QStringLiteral("STK_NUMEROS_STOCK")}) {
                        // Leaving here keeps resuelto false, so a candidate that could not be
                        // checked is not handed out.
                        if (!lee(d, QStringLiteral("SELECT TC,IDCOMPROBANTE From ") + tabla + QStringLiteral(" WHERE TC = '")
                                        + tc + QStringLiteral("' AND IDCOMPROBANTE = '") + cand + QStringLiteral("'"),
                                 rs))
                            return platform::Flow::Exit;
                        ocupado = ocupado || !rs.Eof();
                        // The same recordset serves the next table, so it is closed at each turn.
                        d.CierraRecordset(rs);
                    }
                    resuelto = !ocupado;
                    return platform::Flow::Next;
                },
                [&] {
                    if (!ocupado)
                        return platform::Flow::Next;
                    QString ultimo;
                    for (const QString& tabla : {QStringLiteral("V_MV_STOCK  with(nolock)"), QStringLiteral("STK_NUMEROS_STOCK")}) {
                        // The search stays within the voucher type, branch and letter, since each
                        // such series is numbered on its own. Characters 1 to 4 are the branch and
                        // character 13 is the letter.
                        if (!lee(d, QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From ") + tabla
                                        + QStringLiteral(" WHERE TC = '") + tc
                                        + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 1, 4)= '") + suc
                                        + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 13, 1)= '") + letra
                                        + QStringLiteral("'"),
                                 rs))
                            return platform::Flow::Exit;
                        if (!rs.Eof()) {
                            const QString u = texto(rs, QStringLiteral("ULTIMO"));
                            // Comparing the ids as text orders them by number, because the branch
                            // is the same and the number is padded with zeros: "000100000009A"
                            // comes before "000100000010A".
                            if (u > ultimo)
                                ultimo = u;
                        }
                        d.CierraRecordset(rs);
                    }
                    // MAX over no rows still returns one row, with a null, so an empty ultimo and
                    // not Eof is the sign that the series has no number yet.
                    if (ultimo.isEmpty()) {
                        numero = QStringLiteral("00000001");
                        resuelto = true;
                        return platform::Flow::Next;
                    }
                    // Takes eight characters from the fifth, counted from 1: "000100000041A" gives
                    // "00000041", and the next number is 42.
                    const double siguiente = std::floor(vb::Val(vb::Mid(ultimo, 5, 8))) + 1;
                    // A ninth digit would push the letter out of position 13, where the search
                    // above expects it.
                    if (siguiente > 99999999)
                        throw platform::VbError(platform::vberr::Overflow,
                                                QStringLiteral("Se agotó la numeración de los comprobantes de stock %1 %2 %3.")
                                                    .arg(vb::Trim(TC), Sucursal, Letra),
                                                QStringLiteral("AsignarNumeroComprobante"));
                    // Padded to eight digits, 42 becomes "00000042"; the text order of the ids and
                    // the length test at the end rely on it.
                    numero = QStringLiteral("%1").arg(static_cast<qint64>(siguiente), 8, 10, QLatin1Char('0'));
                    resuelto = true;
                    return platform::Flow::Next;
                },
                [&] { id = Sucursal + numero + Letra; },
            });
    // A step that exits early or fails may leave the recordset open, so it is closed after the
    // trap as well.
    d.CierraRecordset(rs);
    // A step passed over (Ignore) leaves a number nobody checked: none is given.
    if (r.leftOnError || !resuelto || numero.size() != 8)
        return {};
    return id;
}

// Shares Cantidad out over the deposit's lots in order of lot number, each lot giving what it has
// until the quantity is covered. The result tells whether there are lots at all, not whether they
// suffice. Each record in Lotes carries the lot number in IdArticuloInsumo and a single space as
// its unit.
bool ArticuloTieneLotes(Session& s, QString Articulo, const QString& Deposito, std::vector<RegistroInsumo>& Lotes,
                        double Cantidad, bool* HuboError)
{
    marca(HuboError, false);
    // This deposit value is answered without a read: no lots, no error, and Lotes stays as the
    // caller passed it.
    if (vb::sameText(Deposito, QStringLiteral("ELDELGRID")))
        return false;
    DB_Dll& d = s.gDB();
    Recordset rs;
    bool ignorado = false;
    bool hay = false;
    bool leido = false;
    double total = 0;
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("ArticuloTieneLotes"), TrapStyle::Report, reportaYAnota(d, ignorado))
            .run({
                [&] {
                    // Lots without a number or without a positive balance are left out. The
                    // deposit may arrive already quoted, so its quotes come off before clave pads
                    // and escapes it.
                    leido = lee(d, QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + clave(Articulo, 25)
                                       + QStringLiteral("' AND CANTIDAD > 0  AND IDDEPOSITO = '")
                                       + clave(depositoSinComillas(Deposito), 4)
                                       + QStringLiteral("' and not nrolote is null ORDER BY NROLOTE"),
                                   rs);
                    return leido ? platform::Flow::Next : platform::Flow::Exit;
                },
                [&] {
                    // The list starts with one blank record, which the next step fills through
                    // back(). After a failed read this step does not run and the caller's list is
                    // untouched.
                    Lotes.assign(1, RegistroInsumo{});
                    hay = !rs.Eof();
                },
                [&] {
                    // Without lots the one record carries the whole quantity.
                    if (!hay) {
                        Lotes.back() = RegistroInsumo{QString(), QStringLiteral(" "), Cantidad};
                        total = Cantidad;
                        return;
                    }
                    for (; !rs.Eof(); rs.MoveNext()) {
                        RegistroInsumo& e = Lotes.back();
                        e.IdArticuloInsumo = texto(rs, QStringLiteral("NroLote"));
                        e.IdUnidadInsumo = QStringLiteral(" ");
                        const double q = utiles().ValorDoble(texto(rs, QStringLiteral("Cantidad")));
                        // The lot that exceeds what is still needed gives only the rest. For 10
                        // out of lots with 4, 5 and 3, the first two give 9 and the third gives 10
                        // - 9 = 1.
                        if (total + q > Cantidad) {
                            e.Cantidad = Cantidad - total;
                            total = Cantidad;
                            break;
                        }
                        e.Cantidad = q;
                        total += q;
                        Lotes.push_back(RegistroInsumo{});
                    }
                },
                [&] {
                    // What the lots do not cover goes into a record without a lot number. For 10
                    // out of lots with 4 and 5, that record carries 1, and it follows the blank
                    // record the loop added last.
                    if (Cantidad > total)
                        Lotes.push_back(RegistroInsumo{QString(), QStringLiteral(" "), Cantidad - total});
                },
            });
    d.CierraRecordset(rs);
    // The answer is incomplete if the read did not open, if the trap left on an error, or if the
    // operator ignored one. hay can be true in the last two cases, so callers should look at the
    // flag first.
    marca(HuboError, !leido || r.leftOnError || ignorado);
    return hay;
}

QString ClaveArticulo(const QString& Articulo) { return utiles().FormatoCodigo(vb::Trim(Articulo), 25); }

// Reads the current row and does not move it; the caller advances the recordset. The codes are
// completed to 25 and 4 characters, the widths that clave is given for articles and units.
void InsumoDeFila(Recordset& rs, RegistroInsumo& e)
{
    e.IdArticuloInsumo = utiles().CompletarDerecha(texto(rs, QStringLiteral("IdArticuloInsumo")), 25);
    e.IdUnidadInsumo = utiles().CompletarDerecha(texto(rs, QStringLiteral("IdUnidadInsumo")), 4);
    e.Cantidad = utiles().ValorDoble(texto(rs, QStringLiteral("Cantidad")));
}

// Tells whether the article has components and, unless SoloVerifica is set, loads them. Any read
// that succeeds replaces Insumos, even when only checking; it then holds a single blank record.
bool IdArticuloTieneInsumos(Session& s, QString Articulo, std::vector<RegistroInsumo>& Insumos, bool SoloVerifica,
                            bool* HuboError)
{
    marca(HuboError, false);
    DB_Dll& d = s.gDB();
    Recordset rs;
    bool ignorado = false;
    bool hay = false;
    bool leido = false;
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("IdArticuloTieneInsumos"), TrapStyle::Report, reportaYAnota(d, ignorado))
            .run({
                [&] {
                    leido = lee(d, QStringLiteral("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = '")
                                       + clave(Articulo, 25) + QStringLiteral("'"),
                                   rs);
                    return leido ? platform::Flow::Next : platform::Flow::Exit;
                },
                [&] {
                    Insumos.assign(1, RegistroInsumo{});
                    hay = !rs.Eof();
                },
                [&] {
                    if (!hay || SoloVerifica)
                        return platform::Flow::Exit;
                    for (; !rs.Eof(); rs.MoveNext()) {
                        InsumoDeFila(rs, Insumos.back());
                        // A new blank record is added after each filled one, so the list ends with
                        // a blank: two components leave three records. Callers that walk the list
                        // must allow for it.
                        Insumos.push_back(RegistroInsumo{});
                    }
                    return platform::Flow::Next;
                },
            });
    d.CierraRecordset(rs);
    marca(HuboError, !leido || r.leftOnError || ignorado);
    return hay;
}

// Has no trap of its own: a failure is thrown and reaches the caller's. A read that did not open
// and an article that is not there give the same error, while an empty result means that the
// article exists but has no unit.
QString ObtieneUnidadArticulo(Session& s, const QString& Articulo)
{
    DB_Dll& d = s.gDB();
    Recordset rs;
    abre(d, QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '") + clave(Articulo, 25)
                         + QStringLiteral("'"),
                     rs);
    if (!abierto(rs) || rs.Eof()) {
        d.CierraRecordset(rs);
        throw platform::VbError(platform::db::hr::NoCurrentRecord,
                                QStringLiteral("El artículo %1 no existe en la tabla de artículos.").arg(vb::Trim(Articulo)),
                                QStringLiteral("ObtieneUnidadArticulo"));
    }
    const QString unidad = vb::Trim(texto(rs, QStringLiteral("IdUnidad")));
    d.CierraRecordset(rs);
    return unidad;
}

// Looks for the equivalence first from the base unit to the one sought, then the other way round,
// and reports through Operador which of the two was found. When both rows exist, the first
// direction wins. Without a row Coeficiente is 0 and Operador keeps the value it came with.
bool IdArticuloTieneEquivalencias(Session& s, const QString& Articulo, const QString& UnidadBuscada,
                                  QString& Operador, QString& UnidadBase, double& Coeficiente, bool& SinUnidad,
                                  bool* HuboError)
{
    marca(HuboError, false);
    DB_Dll& d = s.gDB();
    Recordset rs;
    bool ignorado = false;
    bool hay = false;
    bool fallo = false;
    QString base;
    // Whether the row from one unit to the other exists; a failed read ends the search.
    auto busca = [&](const QString& desde, const QString& hacia) {
        if (!lee(d, QStringLiteral("SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = '") + clave(Articulo, 25)
                        + QStringLiteral("' AND IDUNIDAD = '") + clave(desde, 4)
                        + QStringLiteral("' AND IDUNIDAD_EQUIV = '") + clave(hacia, 4) + QStringLiteral("'"),
                 rs)) {
            // busca returns false both for "no row" and for "could not read"; this flag keeps the
            // two apart for the steps and for HuboError.
            fallo = true;
            return false;
        }
        const bool encontrada = !rs.Eof();
        if (encontrada)
            Coeficiente = utiles().ValorDoble(texto(rs, QStringLiteral("Coeficiente")));
        d.CierraRecordset(rs);
        return encontrada;
    };
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("IdArticuloTieneEquivalencias"), TrapStyle::Report, reportaYAnota(d, ignorado))
            .run({
                [&] {
                    Coeficiente = 0;
                    SinUnidad = false;
                },
                [&] { base = UnidadBase.isEmpty() ? ObtieneUnidadArticulo(s, Articulo) : UnidadBase; },
                [&] {
                    // Only an empty unit was replaced by the article's own; one made of spaces
                    // arrives here as it is and counts as no unit. The conversions avoid that by
                    // resolving blank units beforehand.
                    if (vb::Trim(base).isEmpty()) {
                        SinUnidad = true;
                        return platform::Flow::Exit;
                    }
                    UnidadBase = base;
                    return platform::Flow::Next;
                },
                [&] {
                    if (busca(base, UnidadBuscada)) {
                        hay = true;
                        Operador = QStringLiteral("/");
                        return platform::Flow::Exit;
                    }
                    // After a failed read the opposite direction is not tried, since a row found
                    // there could hide the one that was not read.
                    return fallo ? platform::Flow::Exit : platform::Flow::Next;
                },
                [&] {
                    if (busca(UnidadBuscada, base)) {
                        hay = true;
                        Operador = QStringLiteral("*");
                    }
                },
            });
    d.CierraRecordset(rs);
    marca(HuboError, fallo || r.leftOnError || ignorado);
    return hay;
}

double ConvierteCantidadUnidad(Session& s, const QString& Articulo, QString& UnidadDesde, double Cantidad,
                               const QString& UnidadHasta)
{
    // Here the source unit is the one that may be blank; it comes back filled in, so the caller
    // can use it for further lines.
    return convierte(s, Articulo, UnidadDesde, Cantidad, UnidadHasta, false);
}

double ConvierteCantidadUnidadInversa(Session& s, const QString& Articulo, QString& UnidadHasta, double Cantidad,
                                      const QString& UnidadDesde)
{
    // Here the target unit may be blank, so the row is sought from target to source. With 12
    // stored from box to unit, 24 units converted to boxes give 24 / 12 = 2.
    return convierte(s, Articulo, UnidadHasta, Cantidad, UnidadDesde, true);
}

// Applies the operator to an amount just as it reads, the opposite of what aplica does to a
// quantity. With "/" and 12, a box price of 120 becomes 10 a unit while 2 boxes become 24 units,
// and the total stays at 240.
Currency AplicaCoeficienteImporte(Currency Importe, const QString& Operador, double Coeficiente)
{
    // A coefficient of zero means that there is nothing to convert by, so the amount is returned
    // as it is; this also keeps zero out of the division below.
    if (Coeficiente == 0 || Importe.isZero())
        return Importe;
    if (Operador == QStringLiteral("*"))
        return Currency::fromDouble(Importe.toDouble() * Coeficiente);
    if (Operador == QStringLiteral("/"))
        return Currency::fromDouble(Importe.toDouble() / Coeficiente);
    // An operator other than the two gives a zero amount, not the original one.
    return Currency();
}

// Returns the balance of one deposit, or of all of them together when Deposito is blank. The
// setting gUsaStkStockUdkg chooses the table, and with it on Unidad plays no part. A blank article
// gives 0 without a read and without an error.
double ControlStock(Session& s, const QString& Deposito, const QString& Articulo, const QString& Unidad,
                    bool* HuboError)
{
    marca(HuboError, false);
    if (vb::Trim(Articulo).isEmpty())
        return 0;
    DB_Dll& d = s.gDB();
    Recordset rs;
    bool ignorado = false;
    double stock = 0;
    const bool udkg = s.configuracion().gUsaStkStockUdkg;
    const bool conDeposito = !vb::Trim(Deposito).isEmpty();
    QString sql;
    if (udkg) {
        // Over all deposits the weighed-unit balance is the sum of the deposits' rows.
        sql = conDeposito ? QStringLiteral("SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = '")
                                + clave(Articulo, 25) + QStringLiteral("' AND IDDEPOSITO = '") + clave(Deposito, 4)
                                + QStringLiteral("'")
                          : QStringLiteral("SELECT SUM(CantidadUd) AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = '")
                                + clave(Articulo, 25) + QStringLiteral("'");
    } else if (conDeposito) {
        // Balances in this table are kept by unit, so the same article has a row for each unit,
        // and Unidad must name the one wanted.
        sql = QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = '")
              + clave(Articulo, 25) + QStringLiteral("' AND EQUIVALENCIA = '") + clave(Unidad, 4)
              + QStringLiteral("' AND IDDEPOSITO = '") + clave(Deposito, 4) + QStringLiteral("'");
    } else {
        sql = QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = '")
              + clave(Articulo, 25) + QStringLiteral("' AND EQUIVALENCIA = '") + clave(Unidad, 4) + QStringLiteral("' ");
    }
    bool leido = false;
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("ControlStock"), TrapStyle::Report, reportaYAnota(d, ignorado))
            .run({
                [&] {
                    leido = lee(d, sql, rs);
                    return leido ? platform::Flow::Next : platform::Flow::Exit;
                },
                [&] {
                    // Without a row the stock stays at 0. A failed read returns 0 too, so only
                    // HuboError tells an empty deposit from an unknown balance.
                    if (!rs.Eof())
                        stock = utiles().ValorDoble(texto(rs, QStringLiteral("STOCK")));
                },
            });
    d.CierraRecordset(rs);
    marca(HuboError, !leido || r.leftOnError || ignorado);
    return stock;
}

// Fills the three summary columns of the grid's current row, leaving the other columns alone. The
// caller must select the row first. An error while reading a unit or an equivalence comes out as
// an exception, possibly after some of the columns have been written.
void CalculaCantidadesResumenLinea(Session& s, platform::FlexGridModel& MSFlexGrid2)
{
    using namespace ColArticulos;
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const ConfiguracionTienda& cfg = s.configuracion();
    const QString articulo = g.TextMatrix(r, Codigo);
    const QString unidad = vb::Trim(g.TextMatrix(r, Unidad));
    const QString equiv = g.TextMatrix(r, UnidadEquiv);
    const double cantidad = utiles().ValorMoneda(g.TextMatrix(r, Cantidad)).toDouble();

    // The line's quantity in a summary unit; a unit the article has no row for gives 0.
    auto convierte = [&](const QString& hacia) -> QString {
        if (cantidad == 0)
            return numeroTexto(0);
        if (mismaUnidad(unidad, hacia))
            return numeroTexto(cantidad);
        // A blank summary unit or a line without an article is not an error here: the column shows
        // 0. This comes after the comparison, so two blank units still count as equal.
        if (vb::Trim(hacia).isEmpty() || vb::Trim(articulo).isEmpty())
            return numeroTexto(0);
        // A copy takes the resolved unit, so unidad keeps the line's own text for the comparisons
        // further down.
        QString desde = unidad;
        resuelveUnidad(s, articulo, desde);
        if (mismaUnidad(desde, hacia))
            return numeroTexto(cantidad);
        const Equivalencia e = buscaEquivalencia(s, articulo, desde, hacia);
        // Only a missing row becomes 0; a failed read has already thrown, and a coefficient of
        // zero throws in aplica.
        if (!e.hay)
            return numeroTexto(0);
        return numeroTexto(aplica(e, cantidad, false, articulo, desde, hacia));
    };

    // With "-1" in this column, CantBl is left as it stands.
    if (g.TextMatrix(r, PideEquivalencia) != QStringLiteral("-1")) {
        // When the line's equivalent unit is already the summary unit, its equivalent quantity is
        // copied, so a value entered there is not replaced by a calculated one.
        if (!mismaUnidad(equiv, cfg.gUnidadMedidaBL))
            g.setTextMatrix(r, CantBl, convierte(cfg.gUnidadMedidaBL));
        else
            g.setTextMatrix(r, CantBl, g.TextMatrix(r, CantidadEquiv));
    }
    // If the line's main unit is that same unit as well, the main quantity is copied and not the
    // equivalent one. The kilogram column below follows the same rule.
    if (!mismaUnidad(equiv, cfg.gUnidadMedidaM3))
        g.setTextMatrix(r, CantM3, convierte(cfg.gUnidadMedidaM3));
    else
        g.setTextMatrix(r, CantM3, mismaUnidad(unidad, equiv) ? g.TextMatrix(r, Cantidad) : g.TextMatrix(r, CantidadEquiv));
    if (!mismaUnidad(equiv, cfg.gUnidadMedidaKG))
        g.setTextMatrix(r, CantKg, convierte(cfg.gUnidadMedidaKG));
    else
        g.setTextMatrix(r, CantKg, mismaUnidad(unidad, equiv) ? g.TextMatrix(r, Cantidad) : g.TextMatrix(r, CantidadEquiv));
}

} // namespace Stock
