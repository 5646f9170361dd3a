/*
 * Loads and saves cash counted by denomination, as rows that hang from a till's closing for an
 * operating day. The boxes hold pairs of texts, which are read into Currency for sums and SQL and
 * written back with the shop's decimal separator. The counts, the guides and the opening change
 * are saved through one shared routine, which finds or opens the day's closing and runs the
 * caller's statements in the same transaction. The change counted at one closing is offered as the
 * opening change of a later day. DatosObligatorios puts in place the settings, cash account and
 * denominations that the rest relies on.
 */
#include "cash/billetes.h"

#include "cash/fecha_operativa.h"
#include "common/fecha_servidor.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace Billetes {

namespace {

namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
using platform::Currency;
using platform::Variant;

const QString kCrLfBilletes = QStringLiteral("\r\n");

// A number literal with a decimal point ("100", "0.5"), whatever the shop's separator.
QString literalNumeroBilletes(Currency valor) { return valor.toString(); }

// A text literal, its apostrophes doubled.
QString literalTextoBilletes(const QString& texto) { return DB_Dll::SQLValue(Variant(texto), QStringLiteral("'")); }

// The amount of a box's text, read with the shop's separators: "0,50" is a half.
Currency montoDeCaja(const QString& texto)
{
    static const CorvPrint2::Utiles lector;
    return lector.ValorMoneda(texto);
}

// A number as a box shows it: the shop's decimal separator, no grouping, no trailing zeros ("0,5").
QString textoRegionalBilletes(const QString& invariante)
{
    // The input must be ungrouped and use a point, as Currency's own text does; with a comma as
    // separator, "12.5" becomes "12,5", which montoDeCaja can read back.
    QString t = invariante;
    return t.replace(QLatin1Char('.'), platform::LocaleProfile::current().decimalSeparator);
}

// A field's text as a box shows it, empty for Null.
QString textoCampoBilletes(Session& s, platform::db::Recordset& rs, const char* campo)
{
    const Variant v = s.gObjUtil().SinNulo(rs.Fields(QString::fromLatin1(campo)).Value());
    return v.isNumber() ? textoRegionalBilletes(v.toString()) : v.toText();
}

// The condition that picks the rows of a closing, or of a guide when its number is not blank.
QString condicionFilasBilletes(std::int32_t IdCierre, const QString& NroGuia)
{
    // A guide number that is not blank wins, and the closing's number is then left out of the
    // condition altogether.
    if (NroGuia.trimmed().isEmpty())
        return QStringLiteral("idcierre = ") + QString::number(IdCierre);
    // Leading spaces alone are dropped and trailing ones stay: "  15" is searched as '15'.
    QString guia = NroGuia;
    while (guia.startsWith(QLatin1Char(' ')))
        guia.remove(0, 1);
    return QStringLiteral("NroGuiaCarga = ") + literalTextoBilletes(guia);
}

// A single value of the first stored row that matches, as text; nullopt when no row matches.
std::optional<Variant> primerValorBilletes(Session& s, const QString& sql, const char* campo, Variant* otro = nullptr,
                                           const char* campoOtro = nullptr)
{
    // A query that did not open and one without rows both give nullopt. A row whose field is Null
    // gives a filled result holding Null, so callers still have to test the value itself. `otro`
    // is written just when a row was found.
    DB_Dll& d = s.gDB();
    platform::db::Recordset rs;
    d.AbrirRecordset(QString(sql), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.State() != ado::adStateOpen || rs.Eof()) {
        if (rs.State() == ado::adStateOpen)
            d.CierraRecordset(rs);
        return std::nullopt;
    }
    // The values are taken out before the recordset is closed, as its current row is gone
    // afterwards.
    Variant v = rs.Fields(QString::fromLatin1(campo)).Value();
    if (otro && campoOtro)
        *otro = rs.Fields(QString::fromLatin1(campoOtro)).Value();
    d.CierraRecordset(rs);
    return v;
}

// The text of a stored number; "0" for Null.
QString textoNumeroBilletes(const Variant& v)
{
    if (v.isNullOrEmpty())
        return QStringLiteral("0");
    return v.isNumber() ? textoRegionalBilletes(v.toString()) : v.toText();
}

// ---- the save's transaction

// Runs statements of one save on the main connection and tells whether they went through.
class LoteBilletes {
public:
    // One object serves one attempt. The caller sends BEGIN and COMMIT as ordinary statements
    // through corre, and calls deshace after any failure so that no transaction stays open on the
    // shared connection.
    explicit LoteBilletes(DB_Dll& d) : d_(d) {}

    bool corre(const QString& texto)
    {
        // A success leaves the collection as it was: what it holds afterwards is this statement's.
        d_.gCnn.errors().Clear();
        const auto r = d_.gCnn.Execute(d_.ReglaAdmin(texto));
        ultimo_ = r.recordset;
        // Both tests are needed for success: an entry in the connection's error collection counts
        // as a failure even when Execute reports ok.
        return r.ok && d_.gCnn.errors().Count() == 0;
    }
    // Rows of the latest statement; the next corre replaces them, so they are read, or the pointer
    // kept, before another statement runs.
    std::shared_ptr<platform::db::Recordset> filas() const { return ultimo_; }
    // Number of the first error, or 0 when the collection is empty. It describes the last
    // statement run, since corre clears the collection first.
    std::int32_t nativo() const { return d_.gCnn.errors().Count() ? d_.gCnn.errors().Item(0).NativeError : 0; }
    QString descripcion() const
    {
        return d_.gCnn.errors().Count() ? d_.gCnn.errors().Item(0).Description : QString();
    }
    void deshace()
    {
        // This is a copy, not a reference: the ROLLBACK below goes through the same connection and
        // may change its collection.
        const auto errores = d_.gCnn.errors();
        // The server may have ended the transaction itself, or BEGIN may have failed; a ROLLBACK
        // with nothing open would be an error of its own.
        if (d_.gCnn.transactionCount() > 0)
            d_.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        // What the caller tells is the failure, not the rollback's own word.
        d_.gCnn.errors() = errores;
    }

private:
    DB_Dll& d_;
    std::shared_ptr<platform::db::Recordset> ultimo_;
};

// What a save writes inside its transaction once the day's closing is known.
// `existia`: the closing was there before this save. Returns false when the
// rows are not to be written (nothing to do).
using CuerpoBilletes = std::function<bool(LoteBilletes& lote, std::int32_t idCierre, bool existia,
                                          std::vector<QString>& sentencias)>;

// Finds or opens the day's closing and writes the save's rows, all in one
// transaction. The closing's number is taken inside it; when another till opened
// the day's closing (or took the number) meanwhile, the attempt is undone and the
// next one takes that closing up.
Grabacion grabaEnCierreBilletes(Session& s, const QDate& dia, const CuerpoBilletes& cuerpo, const Vigia& vigia)
{
    DB_Dll& d = s.gDB();
    Grabacion g;
    g.Titulo = TituloGrabacion;
    // Common way out for a failed statement: the server's text and number go into the result
    // first, then the transaction is undone. Each caller returns at once, so nothing runs after a
    // failure.
    const auto falla = [&](LoteBilletes& lote) {
        g.resultado = comun::Resultado::Rechazado(lote.descripcion(), lote.nativo());
        lote.deshace();
        return g;
    };
    const QString caja = CodigoCaja(s);
    const QString literalDia = DB_Dll::SQLValue(Variant(dia));
    // The bound is included, so there is one attempt more than ReintentosCierre: a value of 2
    // would allow attempts 0, 1 and 2.
    for (int intento = 0; intento <= ReintentosCierre; ++intento) {
        if (vigia)
            vigia(Momento::AntesDelIntento, intento);
        LoteBilletes lote(d);
        // The transaction starts before the closing is looked up, so that the lookup, the opening
        // and the rows stand or fall together.
        if (!lote.corre(QStringLiteral("BEGIN TRANSACTION")))
            return falla(lote);
        if (!lote.corre(QStringLiteral("Select IdCierre from V_Mv_CierreCaja where idCaja = ")
                        + literalTextoBilletes(caja) + QStringLiteral(" and FechaOperativa = ") + literalDia))
            return falla(lote);
        std::int32_t id = 0;
        bool existia = false;
        if (auto rs = lote.filas(); rs && !rs->Eof()) {
            id = rs->Fields(QStringLiteral("IdCierre")).Value().toLong();
            existia = true;
        }
        if (!existia) {
            // The maximum runs over the closings of every till and day, because they share one
            // sequence of numbers. With 41 as the highest the new closing is 42; an empty table
            // gives a single row holding Null, and numbering starts at 1.
            if (!lote.corre(QStringLiteral("Select max(idcierre) as idcierre from V_Mv_CierreCaja")))
                return falla(lote);
            const auto rs = lote.filas();
            const Variant maximo = rs && !rs->Eof() ? rs->Fields(QStringLiteral("idcierre")).Value() : Variant();
            id = maximo.isNullOrEmpty() ? 1 : maximo.toLong() + 1;
            const QString alta =
                QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IdCierre,FechaOperativa,Usuario,Unegocio,IdCaja,"
                               "FechaApertura) values(")
                + QString::number(id) + QLatin1Char(',') + literalDia + QLatin1Char(',')
                + literalTextoBilletes(s.gUsuarioLogeado) + QLatin1Char(',')
                + literalTextoBilletes(s.gUnidadNegocio) + QLatin1Char(',') + literalTextoBilletes(caja)
                + QLatin1Char(',') + DB_Dll::SQLValue(Variant(ModGlobal::FechaServidor(s))) + QStringLiteral(") ");
            if (vigia)
                vigia(Momento::AntesDeAbrirCierre, intento);
            if (!lote.corre(alta)) {
                // 2627 is SQL Server's duplicate key error. After the rollback the next attempt
                // either finds the day's closing or reads a higher maximum. On the last attempt
                // the same error is reported to the caller instead.
                if (lote.nativo() == 2627 && intento < ReintentosCierre) {
                    // Another till opened the day, or took the number: take its closing up.
                    lote.deshace();
                    continue;
                }
                return falla(lote);
            }
        }
        // Set before the body runs, so a body that declines still hands the number of the existing
        // closing back to the caller.
        g.IdCierre = id;
        std::vector<QString> sentencias;
        // A body that gives false on an existing closing ends here as done, without marking
        // anything written. On a closing opened by this attempt the code goes on to the commit, so
        // the new closing is kept even without rows.
        if (!cuerpo(lote, id, existia, sentencias)) {
            // Nothing to write: what this attempt read or opened stays as it was.
            if (existia) {
                lote.deshace();
                g.resultado = comun::Resultado::Hecho();
                return g;
            }
        }
        if (vigia)
            vigia(Momento::AntesDelLote, intento);
        QString texto;
        // The statements go to the server as one batch, a line each, in the order the body pushed
        // them; a DELETE therefore runs before the INSERTs that replace its rows.
        for (const QString& e : sentencias)
            texto += e + kCrLfBilletes;
        if (!texto.isEmpty() && !lote.corre(texto)) {
            // The rollback also takes away a closing opened in this attempt, so its number must
            // not reach the caller.
            g.IdCierre = 0;
            return falla(lote);
        }
        if (!lote.corre(QStringLiteral("COMMIT TRANSACTION"))) {
            g.IdCierre = 0;
            return falla(lote);
        }
        g.resultado = comun::Resultado::Hecho();
        g.escribio = true;
        return g;
    }
    g.resultado = comun::Resultado::Rechazado(QStringLiteral("No se pudo abrir el cierre de caja del dia."));
    return g;
}

// One stored row of V_MV_CIERRECAJA00: column names and their literals, in order.
QString insercionBilletes(const std::vector<std::pair<const char*, QString>>& campos)
{
    // Names and values grow in step, which keeps each value under its column. Nothing is quoted
    // here: the values have to arrive as finished SQL literals. The pairs ("IdCierre", "7") and
    // ("cantidad", "3") give "(IdCierre,cantidad) VALUES (7,3)".
    QStringList nombres, valores;
    for (const auto& [nombre, valor] : campos) {
        nombres << QString::fromLatin1(nombre);
        valores << valor;
    }
    return QStringLiteral("INSERT INTO v_mv_cierrecaja00 (") + nombres.join(QLatin1Char(','))
           + QStringLiteral(") VALUES (") + valores.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The day the saves and the change work on: the proposed operating date.
QDate diaDeLosCierres(Session& s) { return FhOperativa::UltimaFecha(s, FhOperativa::ErroresPropuesta::TratarError); }

// Fills the pairs from a closing's rows with the quantity column; the total grows
// with each pair filled. Pairs beyond the rows keep their texts and state.
void llenaDesdeCierreBilletes(Session& s, std::int32_t idCierre, const char* columna, Cajas& cajas, Currency& total)
{
    DB_Dll& d = s.gDB();
    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("Select * from V_Mv_CierreCaja00 where idcierre = ")
                             + QString::number(idCierre) + QStringLiteral(" order by denominacion desc")),
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // A query that fails leaves the pairs and the total untouched, which the caller sees as a
    // total that did not grow.
    if (rs.State() != ado::adStateOpen)
        return;
    for (int i = 0; i < CantidadPares && !rs.Eof(); ++i, rs.MoveNext()) {
        Par& p = cajas.pares[std::size_t(i)];
        p.Denominacion = textoCampoBilletes(s, rs, "Denominacion");
        p.Cantidad = textoCampoBilletes(s, rs, columna);
        // A pair filled from a stored closing is shown but not open for typing.
        cajas.habilitada[std::size_t(i)] = false;
        // The sum uses the texts just put in the boxes, so it agrees with what Totaliza gives for
        // the same pairs.
        total += montoDeCaja(p.Denominacion) * montoDeCaja(p.Cantidad);
    }
    d.CierraRecordset(rs);
}

} // namespace

// The configured means of payment is matched against CodigoOpcional, and the account's Codigo
// comes back. An empty text means that no such account is set up, a case DatosObligatorios checks
// before work goes on.
QString CuentaEfectivo(Session& s)
{
    const QString medio = ModGlobal::Cfg(s, QStringLiteral("MedioDePagoContado")).trimmed();
    return s.gDB()
        .DatosTabla(QStringLiteral("ma_cuentas"), medio, QStringLiteral("Codigo"), QStringLiteral("CodigoOpcional"), 8,
                    QString(), true, false)
        .toText();
}

// The closing is both searched and inserted with this padded form, so a change here would stop the
// lookup from finding closings stored earlier.
QString CodigoCaja(Session& s) { return s.gObjUtil().FormatoCodigo(s.gCaja, 4); }

// Gives the number of this till's closing for the day. 0 stands for an invalid date, no matching
// row or a Null number, so callers can test for 0 alone.
std::int32_t BuscaCierre(Session& s, const QDate& dia)
{
    if (!dia.isValid())
        return 0;
    const auto id = primerValorBilletes(
        s,
        QStringLiteral("Select * from V_Mv_CierreCaja where idCaja = ") + literalTextoBilletes(CodigoCaja(s))
            + QStringLiteral(" and FechaOperativa = ") + DB_Dll::SQLValue(Variant(dia)),
        "IdCierre");
    return id && !id->isNullOrEmpty() ? id->toLong() : 0;
}

// A text that cannot be read as a date gives 0, like a day without closing; a time of day in the
// text is dropped.
std::int32_t BuscaCierre(Session& s, const QString& dia)
{
    const auto fecha = platform::dates::toDateTime(dia);
    return fecha ? BuscaCierre(s, fecha->date()) : 0;
}

// Builds one line per account from the configured denominations and looks up the stored count of
// each denomination with a query of its own. nullopt means that the list could not be read or is
// empty, while a list without stored counts still gives its lines.
std::optional<std::vector<ItemArqueo>> CargarArqueo(Session& s, std::int32_t IdCierre, const QString& NroGuia)
{
    DB_Dll& d = s.gDB();
    platform::db::Recordset rs;
    // The explicit collation lets two code columns of different collations be compared, ignoring
    // case and accents. The test for Null is needed because Null <> 'TJ' is not true in SQL and
    // would drop accounts without a means of payment. Ordering by account keeps the rows of one
    // account together for the grouping below.
    d.AbrirRecordset(QStringLiteral("select a.*, b.descripcion from ta_monedas_billete a inner join ma_cuentas b on "
                                    "a.cuenta COLLATE Latin1_General_CI_AI  = b.codigo COLLATE Latin1_General_CI_AI "
                                    "where b.MedioDePago is null or b.MedioDePago <> 'TJ' "
                                    "order by cuenta asc, denominacion desc"),
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.State() != ado::adStateOpen)
        return std::nullopt;
    if (rs.Eof()) {
        d.CierraRecordset(rs);
        return std::nullopt;
    }
    std::vector<ItemArqueo> items;
    QString anterior;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString descripcion = textoCampoBilletes(s, rs, "descripcion");
        const QString clave = descripcion.trimmed();
        const QString cuenta = textoCampoBilletes(s, rs, "cuenta");
        // A new line starts when the trimmed description changes, letter case ignored.
        // Neighbouring accounts with equal descriptions share a line, which keeps the first
        // account's code; a row with a blank description gets a line of its own.
        if (items.empty() || anterior.isEmpty() || clave.compare(anterior, Qt::CaseInsensitive) != 0)
            items.push_back(ItemArqueo{cuenta, descripcion, Currency()});
        anterior = clave;
        const Currency denominacion = rs.Fields(QStringLiteral("denominacion")).Value().toCurrency();
        // Three pieces of 100 and two of 50 add 300 and 100, so the line ends at 400.
        // ObtieneCantidad gives regional text, hence the reading through montoDeCaja.
        items.back().Total +=
            montoDeCaja(ObtieneCantidad(s, IdCierre, NroGuia, denominacion, cuenta)) * denominacion;
    }
    d.CierraRecordset(rs);
    return items;
}

QString TextoTotalLista(Currency total) { return textoRegionalBilletes(total.toString()); }

// Reads the count and the value from the same row in one query. The result is a text with the
// shop's separator, "0" when no row matches, and has to go through montoDeCaja before any
// arithmetic.
QString ObtieneCantidad(Session& s, std::int32_t IdCierre, const QString& NroGuia, Currency Denominacion,
                        const QString& Cuenta)
{
    Variant valor;
    const auto cantidad = primerValorBilletes(
        s,
        QStringLiteral("select * from v_mv_cierrecaja00 where ") + condicionFilasBilletes(IdCierre, NroGuia)
            + QStringLiteral(" and cuentamoneda = ") + literalTextoBilletes(Cuenta)
            + QStringLiteral(" and denominacion = ") + literalNumeroBilletes(Denominacion),
        "Cantidad", &valor, "Valor");
    if (!cantidad)
        return QStringLiteral("0");
    // A count of no pieces reads its value instead.
    if (cantidad->isNullOrEmpty() || cantidad->toDouble() == 0)
        return textoNumeroBilletes(valor);
    return textoNumeroBilletes(*cantidad);
}

// Rows already saved win. Without them the account's configured denominations are offered and the
// quantities are left for the user to fill in.
CargaCuenta CargaBillCuenta(Session& s, std::int32_t IdCierre, const QString& NroGuia, const QString& Cuenta)
{
    DB_Dll& d = s.gDB();
    CargaCuenta c;
    {
        platform::db::Recordset rs;
        // A guide is picked by its number alone, so the account narrows the search just when the
        // guide number is blank.
        QString sql = NroGuia.trimmed().isEmpty()
                          ? QStringLiteral("select * from v_mv_cierrecaja00 where idcierre=") + QString::number(IdCierre)
                                + QStringLiteral(" and cuentamoneda=") + literalTextoBilletes(Cuenta)
                          : QStringLiteral("select * from v_mv_cierrecaja00 where nroguiacarga=")
                                + literalTextoBilletes(NroGuia);
        // Highest denomination first, as the boxes were filled when the rows were saved.
        sql += QStringLiteral(" order by denominacion desc");
        d.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.State() == ado::adStateOpen) {
            // Noted before the loop moves through the rows, as Eof afterwards would no longer tell
            // whether there were any.
            c.guardadas = !rs.Eof();
            for (int k = 0; k < CantidadPares && !rs.Eof(); ++k, rs.MoveNext()) {
                c.pares[std::size_t(k)].Denominacion = textoCampoBilletes(s, rs, "Denominacion");
                c.pares[std::size_t(k)].Cantidad = textoCampoBilletes(s, rs, "Cantidad");
            }
            d.CierraRecordset(rs);
        }
    }
    if (c.guardadas)
        return c;
    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ")
                             + literalTextoBilletes(Cuenta) + QStringLiteral(" ORDER BY DENOMINACION DESC")),
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.State() != ado::adStateOpen)
        return c;
    // Rows come highest first, so when the account has more than CantidadPares denominations the
    // lowest ones are left out.
    for (int k = 0; k < CantidadPares && !rs.Eof(); ++k, rs.MoveNext())
        c.pares[std::size_t(k)].Denominacion = textoCampoBilletes(s, rs, "DENOMINACION");
    d.CierraRecordset(rs);
    return c;
}

// With a comma as separator, "100" by "3" plus "0,50" by "4" gives 300 + 2 = 302.
Currency Totaliza(const Pares& pares)
{
    Currency total;
    for (const Par& p : pares)
        total += montoDeCaja(p.Denominacion) * montoDeCaja(p.Cantidad);
    return total;
}

QString TextoTotal(Session& s, Currency total)
{
    return ModGlobal::FormateaNumero(s.configuracion(), total.toString(), Variant(-1), false).toText();
}

// Denominations are compared as amounts, so "0,5" matches "0,50". The first match wins: if a
// denomination is repeated, its later pairs get the first one's quantity.
QString ObtieneCambio2(const Pares& pares, Currency Denominacion)
{
    for (const Par& p : pares)
        if (montoDeCaja(p.Denominacion) == Denominacion)
            return p.Cantidad;
    return QStringLiteral("0");
}

// Unlike ObtieneCambio it also accepts a guide number, which replaces the closing in the search
// when it is not blank. No row or a Null both give "0".
QString ObtieneInicial(Session& s, std::int32_t IdCierre, const QString& CuentaMoneda, const QString& NroGuia,
                       Currency Denominacion)
{
    const auto inicial = primerValorBilletes(
        s,
        QStringLiteral("select * from v_mv_cierrecaja00 where ") + condicionFilasBilletes(IdCierre, NroGuia)
            + QStringLiteral(" and cuentamoneda = ") + literalTextoBilletes(CuentaMoneda)
            + QStringLiteral(" and denominacion = ") + literalNumeroBilletes(Denominacion),
        "CambioInicial");
    return inicial ? textoNumeroBilletes(*inicial) : QStringLiteral("0");
}

// Replaces an account's count in the day's closing: its old rows are deleted and one row is
// inserted for each pair with a denomination. The closing is opened first if the day has none.
Grabacion GrabaBilletes(Session& s, const QString& Cuenta, const Pares& pares, const QString& CuentaMoneda,
                        const QString& NroGuia, const Vigia& vigia)
{
    const QDate dia = diaDeLosCierres(s);
    return grabaEnCierreBilletes(
        s, dia,
        [&](LoteBilletes&, std::int32_t idCierre, bool existia, std::vector<QString>& sentencias) {
            // The opening change is read before the account's rows go, so a count of the
            // change account keeps the change the day opened with.
            std::array<QString, CantidadPares> iniciales;
            for (int i = 0; i < CantidadPares; ++i) {
                const Par& p = pares[std::size_t(i)];
                // Kept by position, so the insert loop below finds each pair's opening change
                // under the same index. A closing opened just now has no rows to ask for, so "0"
                // is taken without a query.
                if (!p.Denominacion.trimmed().isEmpty())
                    iniciales[std::size_t(i)] =
                        existia ? ObtieneInicial(s, idCierre, CuentaMoneda, NroGuia, montoDeCaja(p.Denominacion))
                                : QStringLiteral("0");
            }
            // Limited to one account of one closing, so counts of other accounts stay. Saving
            // twice replaces the rows instead of adding to them.
            if (existia)
                sentencias.push_back(QStringLiteral("DELETE FROM V_MV_CIERRECAJA00 where CUENTAMONEDA=")
                                     + literalTextoBilletes(Cuenta) + QStringLiteral(" AND IDCIERRE=")
                                     + QString::number(idCierre));
            for (int i = 0; i < CantidadPares; ++i) {
                const Par& p = pares[std::size_t(i)];
                if (p.Denominacion.trimmed().isEmpty())
                    continue;
                const Currency denominacion = montoDeCaja(p.Denominacion);
                const Currency cantidad = montoDeCaja(p.Cantidad);
                // Three pieces of 100 store cantidad 3 and Valor 300. CambioFinal holds the
                // quantity counted for the denomination, which CargarCierreCaja can later offer as
                // an opening change.
                sentencias.push_back(insercionBilletes({
                    {"IdCierre", QString::number(idCierre)},
                    {"cuentamoneda", literalTextoBilletes(Cuenta.trimmed())},
                    {"Denominacion", literalNumeroBilletes(denominacion)},
                    {"cantidad", literalNumeroBilletes(cantidad)},
                    {"Valor", literalNumeroBilletes(cantidad * denominacion)},
                    {"CambioFinal", literalNumeroBilletes(montoDeCaja(ObtieneCambio2(pares, denominacion)))},
                    {"CambioInicial", literalNumeroBilletes(montoDeCaja(iniciales[std::size_t(i)]))},
                    {"NroGuiaCarga", QStringLiteral("0")},
                }));
            }
            return true;
        },
        vigia);
}

Currency ImporteBilletes(const Pares& pares) { return Totaliza(pares); }

// Stores a guide's count under the cash account and hangs it from the day's closing, opening that
// closing if needed. Account and day are settled before the transaction starts.
Grabacion GrabaGuia(Session& s, const QString& NroGuia, const Pares& pares, const Vigia& vigia)
{
    const QString cuenta = CuentaEfectivo(s);
    const QDate dia = diaDeLosCierres(s);
    return grabaEnCierreBilletes(
        s, dia,
        [&](LoteBilletes&, std::int32_t idCierre, bool, std::vector<QString>& sentencias) {
            // The guide's rows go whatever closing they belong to, so saving a guide again on a
            // later day moves it to that day's closing.
            sentencias.push_back(QStringLiteral("delete from v_mv_cierrecaja00 where nroguiacarga=")
                                 + literalTextoBilletes(NroGuia));
            // Blank pairs are not skipped here, in contrast to GrabaBilletes: each pair gives a
            // row.
            for (const Par& p : pares) {
                const Currency denominacion = montoDeCaja(p.Denominacion);
                const Currency cantidad = montoDeCaja(p.Cantidad);
                sentencias.push_back(insercionBilletes({
                    {"IDCIERRE", QString::number(idCierre)},
                    {"CUENTAMONEDA", literalTextoBilletes(cuenta)},
                    {"DENOMINACION", literalNumeroBilletes(denominacion)},
                    {"CANTIDAD", literalNumeroBilletes(cantidad)},
                    {"VALOR", literalNumeroBilletes(cantidad * denominacion)},
                    {"COTIZACION", QStringLiteral("1")},
                    {"NROGUIACARGA", literalTextoBilletes(NroGuia)},
                }));
            }
            return true;
        },
        vigia);
}

// Tries three sources in order and stops at the first with a total above zero: the opening change
// of today's closing, the closing change of the last day with movements, and the account's
// denominations with stored or configured quantities. IdCierre is set on the third path alone.
void CargarCierreCaja(Session& s, const QString& CuentaMoneda, Cajas& cajas, std::int32_t& IdCierre)
{
    DB_Dll& d = s.gDB();
    Currency total;
    if (!CuentaMoneda.isEmpty()) {
        // Today's confirmed change.
        if (const std::int32_t hoy = BuscaCierre(s, diaDeLosCierres(s)); hoy != 0)
            llenaDesdeCierreBilletes(s, hoy, "CambioInicial", cajas, total);
        // A total of zero counts as no change confirmed, even when rows were read, and the search
        // goes on.
        if (total > Currency()) {
            cajas.total = TextoTotal(s, total);
            return;
        }
        // The change the last sales day closed with, to confirm as today's opening.
        if (const std::int32_t ultimo = BuscaCierre(s, FhOperativa::UltimaFechaConMov(s)); ultimo != 0)
            llenaDesdeCierreBilletes(s, ultimo, "CambioFinal", cajas, total);
    }
    if (total > Currency()) {
        cajas.total = TextoTotal(s, total);
        return;
    }
    const std::int32_t hoy = BuscaCierre(s, diaDeLosCierres(s));
    // The boxes open for typing just when today has no closing, which matches GrabaCambio: it does
    // not write the change of a closing that already exists.
    cajas.habilitada.fill(hoy == 0);
    // Without a closing today the caller's number stays, and the quantities below are then looked
    // up with it if it is not 0.
    if (hoy != 0)
        IdCierre = hoy;

    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ")
                             + literalTextoBilletes(CuentaMoneda) + QStringLiteral(" ORDER BY DENOMINACION DESC")),
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.State() != ado::adStateOpen)
        return;
    if (rs.Eof()) {
        d.CierraRecordset(rs);
        return;
    }
    for (int i = 0; i < CantidadPares && !rs.Eof(); ++i, rs.MoveNext())
        cajas.pares[std::size_t(i)].Denominacion = textoCampoBilletes(s, rs, "DENOMINACION");
    d.CierraRecordset(rs);

    total = Currency();
    for (int j = 0; j < CantidadPares; ++j) {
        Par& p = cajas.pares[std::size_t(j)];
        // A closing gives the opening change stored for the denomination; otherwise the usual
        // quantity is read by box position, "Cantidad_0" for the first box and "Cantidad_1" for
        // the second.
        if (IdCierre != 0)
            p.Cantidad = ObtieneCambio(s, IdCierre, montoDeCaja(p.Denominacion), CuentaMoneda);
        else
            // A key that is not there reads as a blank: the box stays empty.
            p.Cantidad = ModGlobal::Cfg(s, QStringLiteral("Cantidad_") + QString::number(j)).trimmed();
        total += montoDeCaja(p.Denominacion) * montoDeCaja(p.Cantidad);
    }
    cajas.total = TextoTotal(s, total);
}

// Opens the day's closing with its opening change. If the closing already exists nothing is
// written, yet the result is a success and IdCierre receives that closing's number.
Grabacion GrabaCambio(Session& s, const QString& CuentaMoneda, const Pares& pares, std::int32_t& IdCierre,
                      const Vigia& vigia)
{
    const QDate dia = diaDeLosCierres(s);
    Grabacion g = grabaEnCierreBilletes(
        s, dia,
        [&](LoteBilletes&, std::int32_t idCierre, bool existia, std::vector<QString>& sentencias) {
            // The change of a closing already open is never written again.
            if (existia)
                return false;
            for (const Par& p : pares) {
                if (p.Denominacion.trimmed().isEmpty())
                    continue;
                // The typed quantities go to CambioInicial, while cantidad and Valor start at 0,
                // so the opening change is not taken for counted cash.
                sentencias.push_back(insercionBilletes({
                    {"IdCierre", QString::number(idCierre)},
                    {"cuentamoneda", literalTextoBilletes(CuentaMoneda)},
                    {"Denominacion", literalNumeroBilletes(montoDeCaja(p.Denominacion))},
                    {"cantidad", QStringLiteral("0")},
                    {"Valor", QStringLiteral("0")},
                    {"CambioInicial", literalNumeroBilletes(montoDeCaja(p.Cantidad))},
                    {"CambioFinal", QStringLiteral("0")},
                    {"Cotizacion", QStringLiteral("1")},
                }));
            }
            return true;
        },
        vigia);
    // A failed write hands back 0, and the caller's number is then left as it was.
    if (g.IdCierre != 0)
        IdCierre = g.IdCierre;
    return g;
}

// The opening change of one denomination within a closing, as box text; "0" when no row matches or
// the field is Null.
QString ObtieneCambio(Session& s, std::int32_t IdCierre, Currency Denominacion, const QString& Cuenta)
{
    const auto inicial = primerValorBilletes(
        s,
        QStringLiteral("select * from v_mv_cierrecaja00 where idcierre = ") + QString::number(IdCierre)
            + QStringLiteral(" and cuentamoneda = ") + literalTextoBilletes(Cuenta)
            + QStringLiteral(" and denominacion = ") + literalNumeroBilletes(Denominacion),
        "CambioInicial");
    return inicial ? textoNumeroBilletes(*inicial) : QStringLiteral("0");
}

// Gives false just when the cash account is missing, after ending the program. The other problems
// show a message and still give true.
bool DatosObligatorios(Session& s, const Vigia& vigia)
{
    DB_Dll& d = s.gDB();
    // A key that is not there reads as a blank: it is as empty as one with no value.
    const auto vacia = [&s](const char* clave) { return ModGlobal::Cfg(s, QString::fromLatin1(clave)).trimmed().isEmpty(); };
    const auto graba = [&s](const char* clave, const char* valor) {
        ModGlobal::GrabaCfg(s, QString::fromLatin1(clave), Variant(QString::fromLatin1(valor)), QString(), false,
                            QStringLiteral("DATOS"), true);
    };

    if (vacia("TPV_CAJADESTINO"))
        graba("TPV_CAJADESTINO", "1");
    if (vacia("TPV_CUENTADIF"))
        s.msgBox(QStringLiteral("Debe configurar una cuenta contable con el codigo para diferencias de Balanceo ")
                     + kCrLfBilletes + QStringLiteral("Desde Utilidades, Configuracion del Sistema, Solapa Caja y Bancos"),
                 mb::OkOnly | mb::Question, QStringLiteral("Aviso al operador!"));
    // Has to come before CuentaEfectivo, which looks the account up by this very setting.
    if (vacia("MedioDePagoContado"))
        graba("MedioDePagoContado", "EF");

    const QString cuenta = CuentaEfectivo(s);
    if (cuenta.isEmpty()) {
        s.msgBox(QStringLiteral("Debe configurar una cuenta contable con el codigo opcional ")
                     + ModGlobal::Cfg(s, QStringLiteral("MedioDePagoContado")).trimmed() + kCrLfBilletes
                     + QStringLiteral("No podra continuar hasta realizar esta configuracion"),
                 mb::OkOnly);
        // In order: the access row gets its exit time and every connection is closed.
        s.terminarPrograma();
        return false;
    }

    if (vacia("EQU_CYB_CreditoCaja"))
        graba("EQU_CYB_CreditoCaja", "CC");
    const QString tipo = ModGlobal::Cfg(s, QStringLiteral("EQU_CYB_CreditoCaja")).trimmed();
    // The voucher code is padded to 4 before the search, while the message shows it as configured.
    // A missing voucher is reported and the routine goes on.
    if (!primerValorBilletes(s,
                             QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ")
                                 + literalTextoBilletes(s.gObjUtil().FormatoCodigo(tipo, 4)),
                             "CODIGO"))
        s.msgBox(QStringLiteral("Error, Comprobante ") + tipo
                     + QStringLiteral(" , no se ha encontrado el comprobante configurado"),
                 mb::Critical, QStringLiteral("ATENCION"));

    // The starting denominations are inserted just when the account has none, so a list the shop
    // has changed is left alone.
    if (!d.ExisteEnTabla(QStringLiteral("ta_monedas_billete"), cuenta.trimmed(), QStringLiteral("CUENTA"))) {
        LoteBilletes lote(d);
        QString texto;
        for (const char* valor : DenominacionesIniciales)
            texto += QStringLiteral("INSERT INTO ta_monedas_billete (CUENTA,DENOMINACION) VALUES(")
                     + literalTextoBilletes(cuenta) + QLatin1Char(',') + QString::fromLatin1(valor)
                     + QStringLiteral(")") + kCrLfBilletes;
        // Gives true so that it can stand in the chain of conditions below, between BEGIN and the
        // inserts.
        const auto antes = [&] {
            if (vigia)
                vigia(Momento::AntesDelLote, 0);
            return true;
        };
        // The chain stops at the first statement that fails, and the rollback then leaves the
        // account without a partial list.
        if (!lote.corre(QStringLiteral("BEGIN TRANSACTION")) || !antes() || !lote.corre(texto)
            || !lote.corre(QStringLiteral("COMMIT TRANSACTION"))) {
            const QString descripcion = lote.descripcion();
            lote.deshace();
            s.msgBox(QStringLiteral("No se pudieron grabar las denominaciones de la cuenta ") + cuenta
                         + kCrLfBilletes + descripcion,
                     mb::Critical, TituloGrabacion);
        }
    }
    return true;
}

} // namespace Billetes
