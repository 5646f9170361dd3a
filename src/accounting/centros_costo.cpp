/*
 * Distributes the amount of an accounting entry line among cost centres and writes the result as
 * INSERT statements for MV_ASIENTOSCCOSTO. ClsCCosto gathers the lines whose account takes cost
 * centres, then hands each one to a DistribucionCC, which loads percentages into a grid, turns
 * them into amounts and corrects the rounding. Distributions that need an answer go through a
 * confirmation screen before their text is joined to the batch. The text can be read back through
 * LeeInsert, so a distribution already decided can be loaded again. The gathering step comes
 * first, since both script builders of ClsCCosto work from the list it leaves. A process-wide
 * counter, gSecuenciaCC, is shared by the two classes.
 */
#include "accounting/centros_costo.h"

#include "accounting/texto_columna.h"
#include "common/formato_numeros.h"
#include "common/grillas.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/lista_sql.h"
#include "platform/db/recordset.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <QHash>
#include <QSet>

using platform::vb::vbCr;
using platform::vb::vbCrLf;

namespace ast {

using platform::Currency;
using platform::Variant;

namespace {

// The helper library's conversions that show nothing: no session's instance is needed.
const CorvPrint2::Utiles& util()
{
    static const CorvPrint2::Utiles u;
    return u;
}

// Forward-only and read-only.
void abreLectura(Session& s, const QString& sql, platform::db::Recordset& rs)
{
    // AbrirRecordset is handed a copy, so the caller's const text stays as it was.
    QString texto = sql;
    s.gDB().AbrirRecordset(texto, rs, nullptr, 0, 1);
}

// Decimals for shown and rounded amounts. A setting that is blank, not a number, 0 or negative
// falls back to the locale's currency digits, and a larger one is cut to 4, the digits a Currency
// holds: "6" gives 4, "0" gives the locale's.
int decimales(Session& s)
{
    bool ok = false;
    const int n = s.configuracion().gCantidadDecimales.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return platform::LocaleProfile::current().currencyDigits;
    return std::min(n, 4);
}

// Uses the same half-even rule as redondea, so an amount already rounded there is shown with the
// same value: with 2 decimals 0.125 becomes 0.12 in both. The grid keeps its numbers as this text
// and later steps calculate from it, so the two must not drift apart.
QString formatea(Session& s, Currency c)
{
    return platform::LocaleProfile::current().formatAmount(c, decimales(s), false,
                                                           platform::LocaleProfile::Rounding::HalfEven);
}

Currency redondea(Session& s, Currency c) { return c.roundHalfEven(decimales(s)); }

Currency cien() { return Currency::fromInt(100); }

Currency valorMoneda(const QString& texto) { return util().ValorMoneda(texto.trimmed()); }

QString descripcionCCosto(Session& s, const QString& codigo)
{
    // A blank code answers with an empty description and spares the query, as happens for a row
    // that has no cost centre yet.
    if (codigo.trimmed().isEmpty())
        return {};
    return s.gDB().DatosTabla(QStringLiteral("TA_CCOSTO"), codigo.trimmed(), QStringLiteral("DESCRIPCION"),
                           QStringLiteral("CODIGO"))
        .toText();
}

// The trimmed value of a column of an entry line, as text; a date as day/month/year.
QString campo(const LineaAsiento& l, const QString& columna)
{
    const Variant v = l.valor(columna);
    if (v.isDate())
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toText().trimmed();
}

QString cuatro(const QString& codigo) { return util().FormatoCodigo(codigo, 4); }

// The chart's own mark of an account that takes cost centres, as its look-up asks it.
QString condicionCCDist(const QString& cuenta)
{
    return QStringLiteral("CODIGO='") + DB_Dll::SQLTexto(cuenta) + QStringLiteral("' AND (NOT CC_DIST IS NULL OR CC_DIST<>'')");
}

// Gate for the values that go into SQL without quotes. Blank text, decimals, letters and numbers
// beyond 64 bits all fail; surrounding blanks are accepted, so callers trim before using the text.
bool esEntero(const QString& t)
{
    bool ok = false;
    t.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// One counter for the whole process, handed out by reference so that callers can set it. The value
// -1 switches counting off; any other value is raised by one for each statement
// DistribucionCC::SCriptCCosto builds.
std::int16_t& gSecuenciaCC()
{
    static std::int16_t contador = 0;
    return contador;
}

// An account takes cost centres when it has rows of its own in MA_CUENTASCCOSTO or, failing that,
// when the chart of accounts marks it. The second query runs just when the first finds nothing,
// and a blank account is refused before either.
bool CuentaConCentrosCosto(Session& s, const QString& Cuenta)
{
    if (Cuenta.trimmed().isEmpty())
        return false;
    const bool propias = s.gDB().ExisteEnTabla(QStringLiteral("MA_CUENTASCCOSTO"), Cuenta.trimmed(),
                                            QStringLiteral("CODIGO"), nullptr, 8, {}, true);
    if (propias)
        return true;
    return s.gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), Cuenta.trimmed(), QStringLiteral("CODIGO"), nullptr, 8,
                              condicionCCDist(Cuenta.trimmed()),
                              true);
}

// Blank text or an invalid date gives 0, which is no month; SentenciaCCosto writes that 0 into
// MES_OPERATIVO as it comes.
int MesDeFecha(const QString& Fecha)
{
    const QString t = Fecha.trimmed();
    if (t.isEmpty())
        return 0;
    const QDateTime d = Variant(t).toDateTime();
    return d.isValid() ? d.date().month() : 0;
}

// Builds one row's INSERT. The values are joined in the order of the column list further down, so
// a column added to one must be added at the same place in the other. The names CCosto, Porcentaje
// and NUMERO ASIENTO are searched for when the text is read back, so renaming them here would make
// a reloaded distribution lose its values.
QString SentenciaCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                        const QString& TipoReg, const QString& Moneda, const QString& Fecha, const QString& Cuenta,
                        const QString& Secuencia, const QString& CCosto, Currency Porcentaje, Currency Importe)
{
    const auto q = [](const QString& t) { return QStringLiteral("'") + DB_Dll::SQLTexto(t) + QStringLiteral("'"); };
    // Bare values must be whole numbers or a placeholder the caller replaces later.
    const auto bare = [](const QString& t) {
        // The two markers pass untouched because they stand for numbers not known yet; "15" passes
        // too, while "15a" or blank text becomes NULL instead of entering the statement unquoted.
        const QString s = t.trimmed();
        if (s == MarcaNumeroAsiento || s == MarcaSecuencia || esEntero(s))
            return s;
        return QStringLiteral("NULL");
    };
    QStringList v;
    v << q(Periodo) << bare(NumeroAsiento) << q(DH) << q(TipoReg) << q(cuatro(Moneda)) << q(Fecha)
      << QString::number(MesDeFecha(Fecha)) << q(Cuenta) << bare(Secuencia) << q(CCosto.trimmed())
      << DB_Dll::SQLValue(Variant(Porcentaje), QStringLiteral("@"))
      << DB_Dll::SQLValue(Variant(Importe), QStringLiteral("@"));
    return QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (") +
           QStringLiteral("PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,") +
           QStringLiteral("MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe)") + QStringLiteral(" VALUES (") +
           v.join(u',') + QStringLiteral(")");
}

// Splits an INSERT into parallel lists of column names and values. It works on tokens rather than
// on commas, so a comma or bracket inside a quoted value does not shift the columns. Quoted values
// come back as their content, other values as written. The lists are to be used when the result is
// true: a failure can leave them empty or partly filled.
bool LeeInsert(const QString& Sentencia, QStringList& Columnas, QStringList& Valores)
{
    namespace sql = platform::db::sql;
    Columnas.clear();
    Valores.clear();
    const auto k = sql::piezas(Sentencia);
    if (!k)
        return false;
    std::size_t i = 0;
    while (i < k->size() && !(*k)[i].esSimbolo(u'(')) {
        // Reaching VALUES before an opening bracket means the statement has no column list, and
        // without names its values cannot be matched to columns.
        if ((*k)[i].esPalabra("VALUES"))
            return false;
        ++i;
    }
    std::vector<sql::Valor> columnas;
    std::vector<sql::Valor> valores;
    if (!sql::listaEntreParentesis(Sentencia, *k, i, columnas))
        return false;
    if (i >= k->size() || !(*k)[i].esPalabra("VALUES"))
        return false;
    ++i;
    if (!sql::listaEntreParentesis(Sentencia, *k, i, valores))
        return false;
    for (const sql::Valor& c : columnas)
        Columnas << (c.nombre ? *c.nombre : c.fuente);
    for (const sql::Valor& v : valores)
        Valores << (v.literal ? *v.literal : v.fuente);
    // Both lists may parse well and still differ in length; callers index one by the other's
    // position, so unequal lengths count as a failure.
    return Valores.size() == Columnas.size();
}

// ---------------------------------------------------------------------------
// DistribucionCC

DistribucionCC::DistribucionCC(Session& s) : s_(&s)
{
    FgCCosto.setFixedRows(1);
    FgCCosto.setFixedCols(1);
    // The width has to be set before MSFLEX_InicializaCC, which works out the description column
    // from it.
    FgCCosto.setWidth(7380);
    FgCCosto.setHeight(2355);
    FgCCosto.setTop(1020);
    MSFLEX_InicializaCC();
}

// Empties the grid down to its heading row. Loaders call it before adding rows, because agregaFila
// appends and would otherwise leave the earlier distribution in place.
void DistribucionCC::MSFLEX_InicializaCC()
{
    FgCCosto.setCols(5);
    FgCCosto.setRows(1);
    const QStringList titulos{QStringLiteral("Línea"), QStringLiteral("C.Costo"), QStringLiteral("Descripción"),
                              QStringLiteral("Porcentaje"), QStringLiteral("Importe")};
    for (int c = 0; c < 5; ++c)
        FgCCosto.setTextMatrix(0, c, titulos[c]);
    const auto ancho = [this](int n) { return anchoCaracteres ? anchoCaracteres(n) : n * 120; };
    FgCCosto.setColWidth(0, ancho(6));
    FgCCosto.setColWidth(1, ancho(8));
    FgCCosto.setColWidth(3, ancho(10));
    FgCCosto.setColWidth(4, ancho(10));
    // The description takes what the other columns leave, less 400 of margin. With the fallback of
    // 120 per character and a width of 7380 that is 7380 - 720 - 960 - 2400 - 400 = 2900; the
    // floor of 0 covers wide fonts, where the sum would turn negative.
    FgCCosto.setColWidth(2, std::max(0, FgCCosto.Width() - ancho(6) - ancho(8) - 2 * ancho(10) - 400));
}

// The line's amount at the configured decimals. Rows are rounded to those decimals, so their sum
// is compared with this value and not with importe_, which may carry four.
Currency DistribucionCC::ImporteLinea() const { return redondea(*s_, importe_); }

// Besides the labels it stores importe_, the amount that AjustaResto, Validato and CampoValida
// calculate with. It must therefore run before any of them when a new line is loaded.
void DistribucionCC::etiquetas(const QString& Cuenta, Currency Importe)
{
    importe_ = Importe;
    lblCuenta = Cuenta + QStringLiteral(" ") +
                s_->gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), Cuenta, QStringLiteral("Descripcion"),
                                QStringLiteral("Codigo"))
                    .toText();
    lblImporte = platform::LocaleProfile::current().formatAmount(Importe, 4, false,
                                                                 platform::LocaleProfile::Rounding::HalfEven);
    // The plain form: no trailing zeros.
    const QChar sep = platform::LocaleProfile::current().decimalSeparator;
    // Zeros are removed just behind a decimal separator, so that those of a whole number survive:
    // with a comma as separator "1250,5000" becomes "1250,5" and "100,0000" becomes "100".
    if (lblImporte.contains(sep)) {
        while (lblImporte.endsWith(u'0'))
            lblImporte.chop(1);
        if (lblImporte.endsWith(sep))
            lblImporte.chop(1);
    }
}

// Appends a loaded row and works out its amount from the percentage: 1000.00 at 12.5 gives 125.00.
// Each row is rounded by itself, so the rows may miss the line's amount by some cents until
// AjustaResto runs. It also sets gHayCCostos, by which ClsCCosto tells that there is something to
// write.
void DistribucionCC::agregaFila(const QString& numero, const QString& ccosto, const QString& porcentaje,
                                Currency importe)
{
    const int r = FgCCosto.Rows();
    FgCCosto.setRows(r + 1);
    FgCCosto.setTextMatrix(r, ColLinea, numero);
    FgCCosto.setTextMatrix(r, ColCCosto, ccosto.trimmed());
    FgCCosto.setTextMatrix(r, ColDescripcion, descripcionCCosto(*s_, ccosto));
    FgCCosto.setTextMatrix(r, ColPorcentaje, formatea(*s_, valorMoneda(porcentaje)));
    FgCCosto.setTextMatrix(r, ColImporte, formatea(*s_, redondea(*s_, importe * valorMoneda(porcentaje) / cien())));
    gHayCCostos = true;
}

void DistribucionCC::AgregaFila()
{
    // The heading is row 0, so the row count before growing is both the index of the new row and
    // its visible number: the first row added to an empty grid is 1. gHayCCostos is left as it
    // was, since a blank row distributes nothing yet.
    const int r = FgCCosto.Rows();
    FgCCosto.setRows(r + 1);
    FgCCosto.setTextMatrix(r, ColLinea, QString::number(r));
}

// A row counts when it has a cost centre and a percentage above 0. AjustaResto and SCriptCCosto
// both go by this test, so the rows that share the rounding remainder are the same ones that get
// written.
bool DistribucionCC::califica(int fila) const
{
    return !FgCCosto.TextMatrix(fila, ColCCosto).trimmed().isEmpty() &&
           valorMoneda(FgCCosto.TextMatrix(fila, ColPorcentaje)) > Currency();
}

void DistribucionCC::AjustaResto()
{
    // The first pass adds up the rows that count and remembers the last of them, which absorbs the
    // remainder in either direction: in its amount when the percentages reach 100, in its
    // percentage when the amounts already match.
    Currency total;
    Currency importes;
    int ultima = -1;
    int filas = 0;
    for (int r = 1; r < FgCCosto.Rows(); ++r) {
        if (!califica(r))
            continue;
        total += valorMoneda(FgCCosto.TextMatrix(r, ColPorcentaje));
        importes += valorMoneda(FgCCosto.TextMatrix(r, ColImporte));
        ultima = r;
        ++filas;
    }
    if (ultima < 0)
        return;
    const Currency linea = ImporteLinea();
    if (total == cien()) {
        Currency repartido;
        for (int r = 1; r < FgCCosto.Rows(); ++r) {
            if (!califica(r))
                continue;
            // The last row takes what the others left instead of its own share. A line of 10.00 at
            // 33.33, 33.33 and 33.34 would round to 3.33 three times, 9.99 in all; here the third
            // row gets 10.00 - 6.66 = 3.34.
            const Currency parte =
                r == ultima ? linea - repartido
                            : redondea(*s_, linea * valorMoneda(FgCCosto.TextMatrix(r, ColPorcentaje)) / cien());
            repartido += parte;
            FgCCosto.setTextMatrix(r, ColImporte, formatea(*s_, parte));
        }
        return;
    }
    // Amounts typed to the cent give percentages rounded row by row: when the
    // amounts match the line and the percentages miss 100 only by that
    // rounding, the last row's percentage takes the difference.
    std::int64_t unidad = 1;
    // One unit of the last shown decimal, in ten-thousandths: 100 with 2 decimals, 1 with 4.
    for (int i = decimales(*s_); i < 4; ++i)
        unidad *= 10;
    // Each row can be off by half a unit. A line of 30.00 typed as three times 10.00 gives 33.33
    // per row, 99.99 in all: the difference is 100 raw units, within 3 * 100 / 2 = 150, so the
    // last row becomes 33.34. A larger gap is taken as a real mismatch and left for Validato to
    // report.
    const std::int64_t tolerancia = filas * unidad / 2;
    const std::int64_t diferencia = (cien() - total).raw();
    if (importes == linea && diferencia != 0 && std::llabs(diferencia) <= tolerancia) {
        const Currency p = valorMoneda(FgCCosto.TextMatrix(ultima, ColPorcentaje)) + Currency::fromRaw(diferencia);
        FgCCosto.setTextMatrix(ultima, ColPorcentaje, formatea(*s_, p));
    }
}

// Fills the grid for one line. A script passed in CCostoActual wins over the tables; otherwise the
// percentages come from the distribution table named in Dist, then the one the chart gives the
// account, then the account's own rows. True does not promise rows: gHayCCostos tells whether any
// were loaded.
bool DistribucionCC::CargarCcostos(const QString& Cuenta, Currency Importe, const QString& Dist,
                                   const QString& CCostoActual)
{
    CuentaCC = Cuenta;
    gHayCCostos = false;
    if (Cuenta.trimmed().isEmpty())
        return false;

    // From an existing script just the cost centre and the percentage are taken. The amounts are
    // worked out again from Importe, so the same distribution still fits after the line's amount
    // has changed.
    if (!CCostoActual.isEmpty()) {
        etiquetas(Cuenta, Importe);
        MSFLEX_InicializaCC();
        const QStringList lineas = CCostoActual.split(u'\r');
        for (int i = 0; i < lineas.size(); ++i) {
            const QString l = lineas[i].trimmed();
            if (l.isEmpty())
                continue;
            QStringList cols;
            QStringList vals;
            if (!LeeInsert(l, cols, vals))
                continue;
            QString cc;
            QString pct;
            for (int c = 0; c < cols.size(); ++c) {
                if (cols[c].compare(QStringLiteral("CCosto"), Qt::CaseInsensitive) == 0)
                    cc = vals[c];
                else if (cols[c].compare(QStringLiteral("Porcentaje"), Qt::CaseInsensitive) == 0)
                    pct = vals[c];
            }
            // Stored numbers are written with a decimal point.
            const Currency p = Variant(pct).toCurrency();
            // The number is the position of the piece in the split text. Scripts begin with a line
            // break, which makes piece 0 empty and gives the first statement number 1.
            agregaFila(QString::number(i), cc, formatea(*s_, p), Importe);
        }
        AjustaResto();
        return true;
    }

    QString fuente;
    const QString tabla = QStringLiteral("SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO = '");
    bool esTabla = false;
    if (!Dist.isEmpty()) {
        fuente = tabla + DB_Dll::SQLTexto(cuatro(Dist)) + QStringLiteral("'");
        esTabla = true;
    } else {
        platform::db::Recordset rs;
        abreLectura(*s_, QStringLiteral("SELECT CC_DIST FROM MA_CUENTAS WHERE CODIGO='") +
                                DB_Dll::SQLTexto(CuentaCC) + QStringLiteral("'"),
                            rs);
        const QString ccDist = rs.Eof() ? QString() : textoColumna(rs, "CC_DIST");
        if (!ccDist.trimmed().isEmpty()) {
            fuente = tabla + DB_Dll::SQLTexto(ccDist) + QStringLiteral("'");
            esTabla = true;
        } else {
            const QString propia = QStringLiteral("SELECT * FROM MA_CUENTASCCOSTO  with(nolock)  WHERE CODIGO = '") +
                                   DB_Dll::SQLTexto(Cuenta.trimmed()) + QStringLiteral("'");
            platform::db::Recordset rp;
            abreLectura(*s_, (propia), rp);
            // Whether the account varies by business unit is read from its first row. If the
            // current unit has no rows of its own, the account's general rows stay as the source.
            const bool porUnidad = !rp.Eof() && rp[QStringLiteral("VARIABLEPORUD")].Value().toBool();
            fuente = propia;
            if (porUnidad) {
                const QString unidad =
                    QStringLiteral("SELECT * FROM MA_CUENTASCCOSTO_UNEG  with(nolock)  WHERE CODIGO = '") +
                    DB_Dll::SQLTexto(Cuenta.trimmed()) + QStringLiteral("' AND UNEGOCIO = '") +
                    DB_Dll::SQLTexto(cuatro(s_->gUnidadNegocio)) + QStringLiteral("'");
                platform::db::Recordset ru;
                abreLectura(*s_, (unidad), ru);
                if (!ru.Eof())
                    fuente = unidad;
            }
        }
    }

    platform::db::Recordset rs;
    abreLectura(*s_, (fuente), rs);
    if (rs.Eof()) {
        // No rows, yet the account is flagged as using cost centres: the labels are set and the
        // answer is true, with gHayCCostos still false, so ClsCCosto::SCriptCCosto passes over the
        // line.
        if (s_->gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), Cuenta, QStringLiteral("CODIGO"), nullptr, 8,
                               QStringLiteral("CODIGO='") + DB_Dll::SQLTexto(Cuenta) +
                                   QStringLiteral("' AND USACCOSTOS=1"),
                               true)) {
            etiquetas(Cuenta, Importe);
            return true;
        }
        return false;
    }
    etiquetas(Cuenta, Importe);
    tablaElegida.clear();
    if (esTabla)
        tablaElegida = textoColumna(rs, "Codigo") + QStringLiteral("    - ") + textoColumna(rs, "Nombre") + QStringLiteral(" - ") +
                       textoColumna(rs, "Concepto");
    MSFLEX_InicializaCC();
    int n = 1;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        const Currency p = rs[QStringLiteral("PORCENTAJE")].Value().toCurrency();
        agregaFila(QString::number(n), textoColumna(rs, "CCOSTO"), formatea(*s_, p), Importe);
    }
    AjustaResto();
    return true;
}

QStringList DistribucionCC::TablasDist(Session& s)
{
    // The list opens with a blank item, the choice of no table. Each other item starts with the
    // table's code, and CargaTablaDist takes it back from the first four characters, so nothing
    // may be put in front of it.
    QStringList items{QString()};
    platform::db::Recordset rs;
    abreLectura(s, QStringLiteral("SELECT CODIGO,NOMBRE,CONCEPTO FROM MA_CUENTAS_CCDIST GROUP BY "
                                  "CODIGO,NOMBRE,CONCEPTO ORDER BY CODIGO"),
                rs);
    for (; !rs.Eof(); rs.MoveNext())
        items << textoColumna(rs, "CODIGO") + QStringLiteral("    - ") + textoColumna(rs, "NOMBRE") + QStringLiteral(" - ") +
                     textoColumna(rs, "CONCEPTO");
    return items;
}

// Replaces the grid's rows with those of the chosen table. The amounts are worked out from
// importe_, so the line must have been loaded through CargarCcostos beforehand.
void DistribucionCC::CargaTablaDist(const QString& Item)
{
    const QString codigo = Item.left(4);
    MSFLEX_InicializaCC();
    platform::db::Recordset rs;
    abreLectura(*s_, QStringLiteral("SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO='") +
                            DB_Dll::SQLTexto(codigo) + QStringLiteral("'"),
                        rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = FgCCosto.Rows();
        const Currency p = rs[QStringLiteral("Porcentaje")].Value().toCurrency();
        agregaFila(QString::number(r), textoColumna(rs, "CCosto"), formatea(*s_, p), importe_);
    }
    AjustaResto();
}

bool DistribucionCC::Pideconfirmacion()
{
    // Asking is the default, and a missing row or a Null flag leaves it so. An account with a
    // distribution table is judged by that table's flag alone; its own rows are consulted just
    // when it has none.
    bool pide = true;
    bool conTabla = false;
    {
        platform::db::Recordset rs;
        abreLectura(*s_, QStringLiteral("SELECT CC_DIST FROM MA_CUENTAS WHERE CODIGO='") +
                                DB_Dll::SQLTexto(CuentaCC) + QStringLiteral("'"),
                            rs);
        const QString ccDist = rs.Eof() ? QString() : textoColumna(rs, "CC_DIST");
        if (!ccDist.trimmed().isEmpty()) {
            conTabla = true;
            platform::db::Recordset rt;
            abreLectura(*s_, QStringLiteral("SELECT PIDECONFIRMACION FROM MA_CUENTAS_CCDIST WHERE CODIGO='") +
                                    DB_Dll::SQLTexto(ccDist) + QStringLiteral("'"),
                                rt);
            if (!rt.Eof() && !rt[QStringLiteral("PIDECONFIRMACION")].Value().isNullOrEmpty())
                pide = !rt[QStringLiteral("PIDECONFIRMACION")].Value().toBool();
        }
    }
    if (!conTabla) {
        platform::db::Recordset rs;
        abreLectura(*s_, QStringLiteral("SELECT * FROM MA_CUENTASCCOSTO  with(nolock)  WHERE CODIGO = '") +
                                DB_Dll::SQLTexto(CuentaCC.trimmed()) + QStringLiteral("'"),
                            rs);
        if (!rs.Eof() && !rs[QStringLiteral("Pideconfirmacion")].Value().isNullOrEmpty())
            pide = !rs[QStringLiteral("Pideconfirmacion")].Value().toBool();
    }
    if (pide)
        return true;
    // Without confirmation the rows are written as they stand, so they must be
    // sound: every cost centre known and not repeated, percentages of at most
    // 100 adding up to 100 and amounts matching the line to the cent.
    // Otherwise the operator sees them.
    for (int r = 1; r < FgCCosto.Rows(); ++r)
        if (califica(r) && valorMoneda(FgCCosto.TextMatrix(r, ColPorcentaje)) > cien())
            return true;
    QString mensaje;
    // ValidaCCostos moves the current cell as it walks the rows, so the position is kept and put
    // back: this check must not shift the grid. With nothing but the heading there is no row to
    // return to.
    const int fila = FgCCosto.Row();
    const int col = FgCCosto.Col();
    const bool centros = ValidaCCostos(mensaje) < 0;
    if (FgCCosto.Rows() > 1)
        FgCCosto.setCurrentCell(std::min(fila, FgCCosto.Rows() - 1), col);
    if (!centros)
        return true;
    Currency p;
    Currency i;
    return !Validato(p, i);
}

// Adds to the two arguments without clearing them first, so the caller must pass zeros. All rows
// are summed, including those califica would pass over, and both totals must match exactly.
bool DistribucionCC::Validato(Currency& Porcentaje, Currency& Importe) const
{
    for (int r = 1; r < FgCCosto.Rows(); ++r) {
        Importe += valorMoneda(FgCCosto.TextMatrix(r, ColImporte));
        Porcentaje += valorMoneda(FgCCosto.TextMatrix(r, ColPorcentaje));
    }
    return Porcentaje == cien() && Importe == ImporteLinea();
}

// Expects the totals that Validato left in its two arguments, and sets them beside the expected
// values.
QString DistribucionCC::MensajeFueraDeLimites(Currency Porcentaje, Currency Importe) const
{
    const QString L = formatea(*s_, ImporteLinea());
    return QStringList{QStringLiteral("LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS!!!"),
                       QString(),
                       QStringLiteral("Valores esperados:"),
                       QStringLiteral("    Porcentaje = 100.000"),
                       QStringLiteral("    Importe = ") + L,
                       QStringLiteral("Valores resultantes:"),
                       QStringLiteral("    Porcentaje = ") + formatea(*s_, Porcentaje),
                       QStringLiteral("    Importe = ") + formatea(*s_, Importe),
                       QString(),
                       QStringLiteral("Por favor corrija los datos y vuelva a intentarlo.")}
        .join(vbCrLf);
}

// Checks one typed cell and fills the cells that depend on it: a percentage sets the row's amount,
// an amount sets its percentage, a cost centre sets its description. The accepted number returns
// formatted through Texto; the typed cell itself is not written here. An empty number is refused
// when the row has a cost centre and accepted when it has none. Other column names pass unchecked.
DistribucionCC::Resultado DistribucionCC::CampoValida(const QString& DataField, QString& Texto, int Fila)
{
    const auto falla = [](const QString& m) { return Resultado::Rechazado(m); };
    const QString t = Texto.trimmed();
    const QString campo = DataField.trimmed();
    const auto numero = [&](bool& ok) {
        const QChar sep = platform::LocaleProfile::current().decimalSeparator;
        QString n = t;
        n.replace(sep, u'.');
        return n.toDouble(&ok);
    };
    if (campo.compare(QStringLiteral("Porcentaje"), Qt::CaseInsensitive) == 0) {
        if (t.isEmpty()) {
            if (!FgCCosto.TextMatrix(Fila, ColCCosto).isEmpty())
                return falla(QStringLiteral("Debe ingresar un porcentaje!!!"));
            return Resultado::Hecho();
        }
        bool ok = false;
        const double p = numero(ok);
        if (!ok)
            return falla(QStringLiteral("Debe ingresar un valor numérico!!!"));
        if (p < 0 || p > 100)
            return falla(QStringLiteral("El porcentaje debe ser un valor entre 0 y 100!!!"));
        const Currency pc = Currency::fromDouble(p);
        // 40 on a line of 250.00 writes 100.00 beside it. This is the row's plain share; the
        // remainder among rows is settled by AjustaResto.
        FgCCosto.setTextMatrix(Fila, ColImporte, formatea(*s_, redondea(*s_, importe_ * pc / cien())));
        Texto = formatea(*s_, pc);
        return Resultado::Hecho();
    }
    if (campo.compare(QStringLiteral("Importe"), Qt::CaseInsensitive) == 0) {
        if (t.isEmpty()) {
            if (!FgCCosto.TextMatrix(Fila, ColCCosto).isEmpty())
                return falla(QStringLiteral("Debe ingresar un importe!!!"));
            return Resultado::Hecho();
        }
        bool ok = false;
        const double i = numero(ok);
        if (!ok)
            return falla(QStringLiteral("Debe ingresar un valor numérico!!!"));
        if (i < 0)
            return falla(QStringLiteral("Debe ingresar un valor positivo!!!"));
        const Currency ic = Currency::fromDouble(i);
        if (ic > importe_)
            return falla(QStringLiteral("El importe no puede ser mayor al importe total!!!"));
        // A line of 0 has no share to give: refused instead of dividing by it.
        if (importe_.isZero())
            return falla(QStringLiteral("El importe de la línea es 0: no se puede distribuir!!!"));
        // The reverse of the percentage case: 25.00 on a line of 200.00 gives 12.5. The result is
        // rounded to the shown decimals, which is why percentages derived from amounts may miss
        // 100 slightly.
        FgCCosto.setTextMatrix(Fila, ColPorcentaje, formatea(*s_, Currency::fromDouble(ic.toDouble() * 100.0 /
                                                                                  importe_.toDouble())));
        Texto = formatea(*s_, ic);
        return Resultado::Hecho();
    }
    if (campo.compare(QStringLiteral("CCosto"), Qt::CaseInsensitive) == 0) {
        if (!t.isEmpty()) {
            platform::db::Recordset rs;
            if (!s_->gDB().ExisteEnTabla(QStringLiteral("TA_CCOSTO"), t, QStringLiteral("CODIGO"), &rs, 8, {}, true))
                return falla(QStringLiteral("El Centro de Costo ingresado es inexistente."));
            FgCCosto.setTextMatrix(Fila, ColDescripcion, rs[QStringLiteral("Descripcion")].Value().toText());
            const Variant titulo = rs[QStringLiteral("Titulo")].Value();
            if (!titulo.isNullOrEmpty() && titulo.toBool())
                return falla(QStringLiteral("El centro de Costos es Titulo, seleccione otro!"));
        } else if (!FgCCosto.TextMatrix(Fila, ColImporte).isEmpty()) {
            return falla(QStringLiteral("Debe ingresar un Centro de Costo."));
        }
        // A cost centre may appear once per distribution. Codes are compared trimmed and without
        // regard to case, so "a01" repeats "A01"; the row being checked is left out of its own
        // comparison.
        for (int i = 1; i < FgCCosto.Rows(); ++i) {
            if (i != Fila && FgCCosto.TextMatrix(i, ColCCosto).trimmed().compare(t, Qt::CaseInsensitive) == 0)
                return falla(QStringLiteral("El Centro de Costo se repite en la línea ") +
                             FgCCosto.TextMatrix(i, ColLinea));
        }
        return Resultado::Hecho();
    }
    return Resultado::Hecho();
}

// Returns the first row whose cost centre is refused, with the reason in Mensaje, or -1 when all
// pass. The current cell stays on the refused row, ready for the operator to correct.
int DistribucionCC::ValidaCCostos(QString& Mensaje)
{
    for (int i = 1; i < FgCCosto.Rows(); ++i) {
        FgCCosto.setCurrentCell(i, ColCCosto);
        QString t = FgCCosto.TextMatrix(i, ColCCosto);
        const Resultado r = CampoValida(QStringLiteral("CCOSTO"), t, i);
        if (r.rechazado()) {
            Mensaje = r.mensaje();
            return i;
        }
    }
    return -1;
}

// Writes one statement per row that counts. All of them carry the same Secuencia, that of the
// entry line they distribute; gSecuenciaCC just counts the statements and is left alone while it
// holds -1.
QString DistribucionCC::SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                                     const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                                     const QString& Secuencia)
{
    QStringList sentencias;
    for (int r = 1; r < FgCCosto.Rows(); ++r) {
        if (!califica(r))
            continue;
        if (gSecuenciaCC() != -1)
            ++gSecuenciaCC();
        sentencias << SentenciaCCosto(Periodo, NumeroAsiento, DH, TipoReg, Moneda, Fecha, CuentaCC.trimmed(),
                                      Secuencia, FgCCosto.TextMatrix(r, ColCCosto),
                                      valorMoneda(FgCCosto.TextMatrix(r, ColPorcentaje)),
                                      valorMoneda(FgCCosto.TextMatrix(r, ColImporte)));
    }
    QString out;
    // The statements are joined from the last row to the first, each closed by a line break, so
    // the text runs opposite to the grid.
    for (auto it = sentencias.crbegin(); it != sentencias.crend(); ++it)
        out += *it + vbCrLf;
    return out;
}

// ---------------------------------------------------------------------------
// ClsCCosto

bool ClsCCosto::HayCuentasCC(const std::vector<LineaAsiento>& Lineas)
{
    // The list is rebuilt on each call and then serves SCriptCCosto, so lines of a previous entry
    // can never mix with these.
    mLineasCC.clear();
    // An entry names an account on several lines: each account is asked once per entry. An
    // answer read while an error stood on the connection, or that left one, is not kept, so
    // the next line asks again and its failure is reported as it always was.
    QHash<QString, bool> respondidas;
    const auto conCentros = [this, &respondidas](const QString& cuenta) {
        const auto it = respondidas.constFind(cuenta);
        if (it != respondidas.constEnd())
            return *it;
        const bool limpia = s_->gDB().gCnn.errors().Count() == 0;
        const bool tiene = CuentaConCentrosCosto(*s_, cuenta);
        if (limpia && s_->gDB().gCnn.errors().Count() == 0)
            respondidas.insert(cuenta, tiene);
        return tiene;
    };
    // An entry that names no account has no cost-centre lines.
    if (std::all_of(Lineas.begin(), Lineas.end(),
                    [](const LineaAsiento& l) { return campo(l, QStringLiteral("CUENTA")).trimmed().isEmpty(); }))
        return false;
    for (const LineaAsiento& l : Lineas) {
        const QString cuenta = campo(l, QStringLiteral("CUENTA"));
        if (!conCentros(cuenta))
            continue;
        LineaCC k;
        k.Cuenta = cuenta;
        const Variant imp = l.valor(QStringLiteral("IMPORTE"));
        // A Null or empty amount counts as 0, so the line keeps its place among those with cost
        // centres.
        k.Importe = imp.isNullOrEmpty() ? Currency() : imp.toCurrency();
        k.Periodo = campo(l, QStringLiteral("Periodo"));
        k.NroAsiento = campo(l, QStringLiteral("NUMERO ASIENTO"));
        k.DebeHaber = campo(l, QStringLiteral("Debe-Haber"));
        k.TipoReg = campo(l, QStringLiteral("Tipo_Reg"));
        k.Moneda = campo(l, QStringLiteral("Moneda"));
        k.Fecha = campo(l, QStringLiteral("Fecha"));
        k.TC = campo(l, QStringLiteral("TC"));
        k.Sucursal = campo(l, QStringLiteral("Sucursal"));
        k.Numero = campo(l, QStringLiteral("Numero"));
        k.Letra = campo(l, QStringLiteral("Letra"));
        k.Secuencia = campo(l, QStringLiteral("Secuencia"));
        mLineasCC.push_back(k);
    }
    return !mLineasCC.empty();
}

// Builds the text for the lines gathered before, one distribution at a time. Each is loaded,
// confirmed if needed and appended. Lines without rows are skipped without asking. The caller must
// compare the result with TextoCancelado before running it, since a cancelled distribution returns
// that text in place of SQL.
QString ClsCCosto::SCriptCCosto(bool NumerarSecuencia, const QString& CCostoActual)
{
    gSecuenciaCC() = NumerarSecuencia ? 0 : -1;
    QString resultado;
    for (const LineaCC& l : mLineasCC) {
        DistribucionCC d(*s_);
        d.CargarCcostos(l.Cuenta, l.Importe, {}, CCostoActual);
        if (!d.gHayCCostos)
            continue;
        d.LblTitulo = l.TC + QStringLiteral(" ") + l.Sucursal + QStringLiteral("-") + l.Numero +
                      QStringLiteral(" ") + l.Letra;
        if (d.Pideconfirmacion()) {
            // The screen set on this object comes first, then the one registered in the session.
            // With neither, gCancelar keeps the true it gets below and the whole script is
            // cancelled.
            std::unique_ptr<PantallaCCosto> p = pantalla ? pantalla() : nullptr;
            if (!p) {
                const auto& hand = s_->objeto<ConfirmacionCCosto>();
                if (hand.crea)
                    p = hand.crea();
            }
            d.gCancelar = true;   // a distribution nobody could confirm is not written
            if (p)
                p->Muestra(d);
        } else {
            d.gCancelar = false;
        }
        if (d.gCancelar) {
            // Replaces the text gathered so far: one cancelled line gives up the distributions of
            // the whole entry, so a partial script never leaves this method. The loop ends here,
            // but the counter is still reset below.
            resultado = TextoCancelado;
            break;
        }
        resultado += vbCrLf + d.SCriptCCosto(l.Periodo, l.NroAsiento, l.DebeHaber, l.TipoReg, l.Moneda, l.Fecha,
                                           l.Secuencia);
    }
    gSecuenciaCC() = 0;
    return resultado;
}

// Rebuilds the script from the percentages and amounts held in the list, without a grid and
// without asking. Lines with no percentage or no cost centre are passed over.
QString ClsCCosto::SCriptCCosto2() const
{
    QString out;
    for (std::size_t i = 0; i < mLineasCC.size(); ++i) {
        const LineaCC& l = mLineasCC[i];
        if (!(l.Porcentaje > 0) || l.CCosto.trimmed().isEmpty())
            continue;
        // The sequence is the line's position in the full list, so skipped lines leave gaps: if
        // the second of three is skipped, the others get 1 and 3. Each statement is put in front,
        // which leaves the last line first.
        out = SentenciaCCosto(l.Periodo, l.NroAsiento, l.DebeHaber, l.TipoReg, l.Moneda, l.Fecha, l.Cuenta,
                              QString::number(i + 1), l.CCosto, Currency::fromDouble(l.Porcentaje), l.Importe) +
              vbCrLf + out;
    }
    return out;
}

// Replaces the two markers once the entry number is known, changing STmp in place and returning it
// too. The sequence is whatever gSecuenciaCC holds at that moment, and SCriptCCosto leaves it at
// 0, so the counter has to be set before this call.
QString ClsCCosto::ActualizaHayCuentasCC2(QString& STmp, const QString& Asiento)
{
    STmp = util().ReemplazarTexto(STmp, MarcaNumeroAsiento, Asiento);
    STmp = util().ReemplazarTexto(STmp, MarcaSecuencia, QString::number(gSecuenciaCC()));
    return STmp;
}

// Gathers a single line from text fields, each closed by a bar: account, amount, debit or credit,
// currency, date, voucher type, branch, number and letter. The fields are cut off LineaVariables
// as they are read, so the caller gets back what follows them. When the account takes no cost
// centres, just the account has been removed.
bool ClsCCosto::HayCuentasCC2(QString& LineaVariables, const QString& CCostoActual)
{
    mLineasCC.clear();
    if (LineaVariables.trimmed().isEmpty())
        return false;
    const auto toma = [&LineaVariables]() {
        const int p = LineaVariables.indexOf(u'|');
        // Each field needs its closing bar, the last one included; a missing bar raises an error
        // instead of shifting the fields.
        if (p < 0)
            platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("HayCuentasCC2"));
        const QString f = LineaVariables.left(p);
        LineaVariables = LineaVariables.mid(p + 1);
        return f;
    };
    const QString cuenta = toma();
    if (!CuentaConCentrosCosto(*s_, cuenta))
        return false;
    QStringList f;
    for (int i = 2; i <= 9; ++i)
        f << toma();
    LineaCC k;
    k.Cuenta = cuenta.trimmed();
    k.Importe = util().ValorMoneda(f[0]);
    k.DebeHaber = f[1];
    k.Moneda = f[2].isEmpty() ? QStringLiteral("   1") : cuatro(f[2]);
    k.Fecha = f[3];
    k.TC = f[4];
    k.Sucursal = f[5];
    k.Numero = f[6];
    k.Letra = f[7];
    QString tipo = s_->gDB().DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), f[4], QStringLiteral("SUBDIARIO"),
                                   QStringLiteral("TC"))
                       .toText();
    k.TipoReg = tipo.trimmed().isEmpty() ? QStringLiteral("    ") : tipo;
    // The marker stands until ActualizaHayCuentasCC2 replaces it, unless an existing script
    // supplies its own entry number just below.
    k.NroAsiento = MarcaNumeroAsiento;
    if (!CCostoActual.isEmpty()) {
        // The search starts at 1 because the scripts built here open with a line break: from 0 it
        // would stop at that break and cut out an empty first statement.
        const int fin = CCostoActual.indexOf(u'\r', 1);
        const QString primera = fin < 0 ? CCostoActual : CCostoActual.left(fin + 1);
        QStringList cols;
        QStringList vals;
        if (LeeInsert(primera.trimmed(), cols, vals)) {
            for (int c = 0; c < cols.size(); ++c)
                if (cols[c].compare(QStringLiteral("NUMERO ASIENTO"), Qt::CaseInsensitive) == 0)
                    k.NroAsiento = vals[c].trimmed();
        }
    }
    k.Secuencia = MarcaSecuencia;
    k.Periodo = QString::number(s_->configuracion().gPeriodo);
    mLineasCC.push_back(k);
    return true;
}

// Reads stored cost-centre rows and returns them as new INSERT statements, leaving the same rows
// in the list for SCriptCCosto2. A non-empty NewNroAsiento or NewPeriodo replaces the stored
// value, so an entry can be written again under another number or period. The sequence goes out as
// a marker. MES_OPERATIVO in the new text comes from the row's date, not from Mes.
QString ClsCCosto::LeeCCosto(const QString& Periodo, const QString& Mes, const QString& Asiento,
                             const QString& Cuenta, const QString& Secuencia, const QString& TipoReg,
                             const QString& TC, const QString& suc, const QString& Nro, const QString& letra,
                             const QString& NewNroAsiento, const QString& NewPeriodo, bool BuscaSinSecuencia)
{
    mLineasCC.clear();
    QString resultado;
    // The month, the entry number and the sequence go bare into the query: only whole numbers find rows.
    if (!esEntero(Mes) || !esEntero(Asiento) || (!BuscaSinSecuencia && !esEntero(Secuencia)))
        return resultado;
    // The text ends inside the TIPO_REG literal: each query below must begin its addition with the
    // closing quote.
    const QString base = QStringLiteral("Select * from MV_ASIENTOSCCOSTO  with(nolock)  WHERE ") +
                         QStringLiteral(" PERIODO = '") + DB_Dll::SQLTexto(Periodo) + QStringLiteral("' AND ") +
                         QStringLiteral(" MES_OPERATIVO = ") + Mes.trimmed() + QStringLiteral(" AND ") +
                         QStringLiteral(" [NUMERO ASIENTO] = ") + Asiento.trimmed() + QStringLiteral(" AND ") +
                         QStringLiteral(" CUENTA = '") + DB_Dll::SQLTexto(Cuenta) + QStringLiteral("' AND ") +
                         QStringLiteral(" TIPO_REG = '") + DB_Dll::SQLTexto(TipoReg);
    const auto agrega = [&](platform::db::Recordset& rs) {
        for (; !rs.Eof(); rs.MoveNext()) {
            LineaCC k;
            k.Cuenta = Cuenta.trimmed();
            k.Importe = rs[QStringLiteral("Importe")].Value().toCurrency();
            k.DebeHaber = textoColumna(rs, "Debe-Haber");
            const Variant f = rs[QStringLiteral("fecha")].Value();
            k.Fecha = f.isDate() ? f.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) : f.toText();
            k.Moneda = cuatro(textoColumna(rs, "Moneda"));
            k.NroAsiento = !NewNroAsiento.isEmpty() ? NewNroAsiento : textoColumna(rs, "numero asiento");
            k.Periodo = !NewPeriodo.isEmpty() ? NewPeriodo : textoColumna(rs, "Periodo");
            k.TipoReg = textoColumna(rs, "Tipo_Reg");
            k.TC = TC;
            k.Sucursal = suc;
            k.Numero = Nro;
            k.Letra = letra;
            k.CCosto = util().CompletarDerecha(textoColumna(rs, "CCosto"), 4);
            // The list keeps a float, which may lose digits; the statement below takes the
            // percentage from the column as Currency, so the script keeps its four decimals.
            k.Porcentaje = static_cast<float>(rs[QStringLiteral("Porcentaje")].Value().toDouble());
            mLineasCC.push_back(k);
            // A break goes before and after each statement. Readers that split at the break skip
            // the empty pieces between two statements, and the leading one is what HayCuentasCC2
            // steps over.
            resultado += vbCr +
                         SentenciaCCosto(k.Periodo, k.NroAsiento, k.DebeHaber, k.TipoReg, k.Moneda, k.Fecha,
                                         k.Cuenta, MarcaSecuencia, k.CCosto,
                                         rs[QStringLiteral("Porcentaje")].Value().toCurrency(), k.Importe) +
                         vbCr;
        }
    };
    {
        platform::db::Recordset rs;
        // The rows of the exact sequence are preferred and end the search. The wider query over
        // all the account's rows in the entry runs just when none were found and the caller asked
        // for it, so the two sets are never added together.
        if (esEntero(Secuencia)) {
            abreLectura(*s_, base + QStringLiteral("' and Secuencia = ") + Secuencia.trimmed(), rs);
            if (!rs.Eof()) {
                agrega(rs);
                return resultado;
            }
        }
    }
    if (BuscaSinSecuencia) {
        platform::db::Recordset rs;
        abreLectura(*s_, base + QStringLiteral("' "), rs);
        agrega(rs);
    }
    return resultado;
}

} // namespace ast
