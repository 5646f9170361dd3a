/*
 * Stages a receipt or payment for printing: it reads what the voucher was applied to and its
 * accounting entry, pairs them side by side into rows, and writes the rows to AUX_MV_CPTE together
 * with a list of report parameters. A Staging object carries the rows and totals from step to
 * step: read, fill up the page, copy, complete the retentions from the voucher header, then build
 * the statements. All the reading comes before the single write, so a failure on the way leaves
 * the staged rows and the caller's parameters as they were.
 */
#include "printing/imp_recibos.h"

#include "accounting/cuentas_impuestos.h"
#include "accounting/cuentas_medios_pago.h"
#include "common/formato_numeros.h"
#include "common/importe_letras.h"
#include "common/manejo_errores.h"
#include "common/script_runner.h"
#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <array>
#include <optional>
#include <vector>

namespace IMP_Recibos {

namespace vb = platform::vb;
using platform::Currency;
using platform::Variant;

namespace {

constexpr int kColumnas = 11;

// One staged row: the key columns and COLUMNA1 to COLUMNA11 (Null when not set).
struct Fila {
    // The copy number as text: the rows read are "1", and copias() numbers the further copies from
    // "2".
    QString tipo = QStringLiteral("1");
    // A blank row that only fills the page; sentencias() writes its IDCOMPLEMENTO as a bare 0
    // instead of '0'.
    bool relleno = false;
    std::array<std::optional<QString>, kColumnas + 1> col;   // 1-based
};

// What the voucher applied to one origin voucher and account, already summed. The key parts stay
// Variant so that origen() can tell a Null part from a blank one.
struct Aplicacion {
    QString cuenta, tcoOrigen;
    Variant sucursal, numero, letra, importe;
};

// One line of the accounting entry, copied out of its recordset so that the set can be closed
// before the lookups that each line needs.
struct LineaAsiento {
    QString cuenta, detalle, nroComprobanteBancario, observaciones, idBanco, vencimiento, cupon, cuotas;
    Currency importe;
    bool chPropio = false;
    Variant nroSocio;
};

// The amount as the payment side writes it: "########0.00" with the shop's separator.
QString FormatoMedio(Currency v)
{
    // Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
    return platform::LocaleProfile::current().formatAmount(v, 2, false,
                                                           platform::LocaleProfile::Rounding::HalfAwayFromZero);
}

// Every word with its first letter in capitals and the rest in small letters.
QString TipoTitulo(const QString& texto)
{
    // Only white space opens a word: "MIL CIEN" gives "Mil Cien", while a letter after a hyphen or
    // a bracket stays small.
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isSpace()) {
            inicio = true;
        } else {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

// The retention-account test of one kind; nothing when the database refused
// the query (the layer has shown it to the operator).
std::optional<QString> cuentaRetencionLeida(Session& s, const QString& codigo, const char* medio)
{
    // Three answers to keep apart: no value for a refused query, an empty text for an account that
    // is not of this kind, and the code itself when it is. An empty code is answered without a
    // query.
    if (codigo.isEmpty())
        return QString();
    platform::db::Recordset rs;
    abreConsulta(s.gDB(), QStringLiteral("select * from ma_cuentas where codigo = '") + DB_Dll::SQLTexto(codigo)
                               + QStringLiteral("' and MedioDePago = '") + QString::fromLatin1(medio) + u'\'',
                           rs);
    if (rs.State() != platform::db::ado::adStateOpen)
        return std::nullopt;
    const bool hay = !rs.Eof();
    s.gDB().CierraRecordset(rs);
    return hay ? codigo : QString();
}

// The work of one staging run. lee() must come first, since the other steps use its rows and
// totals; rellenos() goes before copias() so that the copies include the fill rows, and
// sentencias() goes last. The object only reads from the database; the caller runs the statements.
class Staging {
public:
    Staging(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
            const QString& CuentaFiltro)
        : s_(s), g_(s.gDB()), u_(s.gObjUtil()), TC_(TC), suc_(Sucursal), nro_(Numero), letra_(Letra),
          id_(Sucursal + Numero + Letra), cuentaFiltro_(CuentaFiltro),
          tc4_(u_.FormatoCodigo(vb::Trim(TC), 4))
    {
        // Begins with a blank and AND so that it can be hung on the end of a WHERE clause; with no
        // filter account it is empty and restricts nothing.
        const QString f = vb::Trim(CuentaFiltro);
        condicionCuenta_ = f.isEmpty() ? QString()
                                       : QStringLiteral(" AND CUENTA = '") + DB_Dll::SQLTexto(f) + QStringLiteral("' ");
    }

    TotalesRecibo t;
    std::vector<Fila> filas;
    bool vacio = false;    // neither applications nor entry lines: nothing staged, no parameters
    // Whether the entry had lines; retencionesCabecera() takes the header's retentions and
    // discount only when it had none.
    bool leidasLineas = false;

    // False when the database refused a query: the layer has shown it, and
    // nothing is staged.
    [[nodiscard]] bool lee();
    void rellenos(std::int32_t ItemsPorPagina);
    void copias(std::int32_t CopiasPorPagina);
    void retencionesCabecera();
    std::vector<QString> sentencias() const;

private:
    // A set opened through the database layer, which tells the operator of its own failures;
    // false when it did not open.
    [[nodiscard]] bool abre(const QString& sql, platform::db::Recordset& rs)
    {
        abreConsulta(g_, sql, rs);
        return rs.State() == platform::db::ado::adStateOpen;
    }
    // A lookup run on the connection: its first row, or none.
    std::shared_ptr<platform::db::Recordset> primeraFila(const QString& sql)
    {
        // Runs on the connection itself, so a failure is thrown and reaches the error trap with
        // its Retry and Cancel. abre() differs: there the layer has already told the operator, and
        // the caller only stops.
        const auto r = g_.gCnn.Execute(sql);
        if (!r.ok) {
            const auto& e = g_.gCnn.errors();
            throw platform::VbError(e.Count() ? e.Item(0).Number : static_cast<std::int32_t>(0x80040E14),
                                    e.Count() ? e.Item(0).Description : QStringLiteral("Error de la consulta"),
                                    QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza"));
        }
        if (!r.recordset || r.recordset->Eof())
            return {};
        return r.recordset;
    }
    QString texto(platform::db::Recordset& rs, const char* campo)
    {
        return u_.SinNuloTexto(rs.Fields(QString::fromLatin1(campo)).Value());
    }
    // A Null date becomes an empty text, so its column counts as set and is still named in the
    // INSERT.
    static QString fechaTexto(const Variant& v) { return v.isNullOrEmpty() ? QString() : v.toString(); }
    QString importeTexto(const Variant& v) const
    {
        return ModGlobal::FormateaNumero(s_.configuracion(), v.isNullOrEmpty() ? QString() : platform::number::cellText(v.toCurrency()), -1, false)
            .toText();
    }
    void origen(const Aplicacion& a, Fila& f, bool arregloA);
    [[nodiscard]] bool agregaMedioDePago(Fila& f, const Aplicacion* actual);

    Session& s_;
    DB_Dll& g_;
    CorvPrint2::Utiles& u_;
    QString TC_, suc_, nro_, letra_, id_, cuentaFiltro_, tc4_, condicionCuenta_;
    // Set by lee(), but agregaMedioDePago() empties it when it turns out to be the filter account
    // itself.
    QString cuentaDescuento_;
    bool incluirCuit_ = false;
    std::vector<Aplicacion> aplicaciones_;
    std::vector<LineaAsiento> lineas_;
    // The entry line to be placed next. Two methods move it: agregaMedioDePago() past the lines it
    // skips, lee() past the line it has placed.
    std::size_t il_ = 0;
};

bool Staging::lee()
{
    // Run again after Retry: everything read so far is read afresh.
    t = TotalesRecibo{};
    filas.clear();
    aplicaciones_.clear();
    lineas_.clear();
    vacio = false;
    incluirCuit_ = vb::sameText(ModGlobal::Cfg(s_, QStringLiteral("IncluirCuitLibrador")), QStringLiteral("SI"));
    // Tells a collection from a payment; it selects the retention accounts here and the list of
    // voucher types for the other credits further down.
    const bool esCobranza = vb::sameText(vb::Trim(TC_), QStringLiteral("CB")) || vb::sameText(vb::Trim(TC_), QStringLiteral("CBFP"))
                            || vb::sameText(vb::Trim(TC_), QStringLiteral("CBCT"));
    QString retIva, retIb, retGan;
    ast::ObtieneCuentasRetencion(s_, retIva, retIb, retGan, cuentaDescuento_, esCobranza);

    const QString litId = DB_Dll::SQLTexto(id_);
    platform::db::Recordset rs;
    // Grouped by origin voucher and account: two applications of 100.00 and 50.00 to the same one
    // come back as a single row of 150.00.
    if (!abre(QStringLiteral("SELECT CUENTA,TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, "
                        "IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN From MV_APLICACION ")
             + QStringLiteral(" WHERE TC_PRINT = '") + DB_Dll::SQLTexto(tc4_) + QStringLiteral("' AND IDCOMPROBANTE_PRINT = '")
             + litId
             + QStringLiteral("' GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, "
                              "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN"),
              rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext())
        aplicaciones_.push_back({texto(rs, "CUENTA"), texto(rs, "Tco_Origen"), rs.Fields(QStringLiteral("SUCURSAL_ORIGEN")).Value(),
                                 rs.Fields(QStringLiteral("Numero_Origen")).Value(),
                                 rs.Fields(QStringLiteral("Letra_Origen")).Value(), rs.Fields(QStringLiteral("Importe")).Value()});
    g_.CierraRecordset(rs);

    if (!abre(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = '") + DB_Dll::SQLTexto(tc4_)
                  + QStringLiteral("' AND SUCURSAL = '") + DB_Dll::SQLTexto(suc_) + QStringLiteral("' AND NUMERO = '")
                  + DB_Dll::SQLTexto(nro_) + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(letra_)
                  + QStringLiteral("'"),
              rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        LineaAsiento l;
        l.cuenta = texto(rs, "Cuenta");
        l.importe = u_.ValorMoneda(texto(rs, "Importe"));
        l.detalle = vb::Trim(texto(rs, "Detalle"));
        const Variant propio = rs.Fields(QStringLiteral("ChPropio")).Value();
        // A Null ChPropio counts as not own.
        l.chPropio = !propio.isNullOrEmpty() && propio.toBool();
        l.nroComprobanteBancario = texto(rs, "NROCOMPROBANTEBANCARIO");
        l.observaciones = vb::Trim(texto(rs, "tj_observaciones"));
        l.idBanco = texto(rs, "IdBanco");
        l.vencimiento = fechaTexto(rs.Fields(QStringLiteral("Vencimiento")).Value());
        l.cupon = texto(rs, "TJ_NroCupon");
        l.nroSocio = rs.Fields(QStringLiteral("TJ_NroSocio")).Value();
        l.cuotas = texto(rs, "TJ_cuotas");
        lineas_.push_back(l);
    }
    g_.CierraRecordset(rs);
    leidasLineas = !lineas_.empty();

    // Nothing to print is no failure: the answer is true, and the caller still sends the DELETE
    // that clears this workstation's earlier rows.
    if (aplicaciones_.empty() && lineas_.empty()) {
        vacio = true;
        return true;
    }

    // Arrangement A when the applications are at least as many as the entry lines.
    const bool arregloA = aplicaciones_.size() >= lineas_.size();
    std::size_t ia = 0;
    il_ = 0;
    const auto finMayor = [&] { return arregloA ? ia >= aplicaciones_.size() : il_ >= lineas_.size(); };
    // Both indexes advance together until the shorter list ends. With 3 applications and 2 payment
    // lines the rows are (1,1), (2,2) and (3, none); with 1 application and 3 payment lines they
    // are (1,1), (none,2) and (none,3).
    while (!finMayor()) {
        Fila f;
        const Aplicacion* actual = ia < aplicaciones_.size() ? &aplicaciones_[ia] : nullptr;
        if (actual) {
            origen(*actual, f, arregloA);
            f.col[3] = importeTexto(actual->importe);
        }
        // The totals are read back from the texts just put in the row, so they add up the figures
        // as printed. A row without an application hands over empty texts.
        for (const auto& [col, total] : {std::pair{9, &t.TotalComprobantes}, std::pair{3, &t.TotalAplicado},
                                         std::pair{11, &t.TotalSaldo}})
            *total += u_.ValorMoneda(f.col[col].value_or(QString()));
        // Called after the totals, and given the application of the same row because its account
        // helps to decide how the line is treated.
        if (il_ < lineas_.size() && !agregaMedioDePago(f, actual))
            return false;
        filas.push_back(f);
        if (!finMayor()) {
            if (arregloA)
                ++ia;
            else
                ++il_;
            // The shorter list moves on only while both still have an element. Once it has reached
            // its end it stays there, and the rows that follow have that side empty.
            if (ia < aplicaciones_.size() && il_ < lineas_.size()) {
                if (arregloA)
                    ++il_;
                else
                    ++ia;
            }
        }
    }

    // Other credits applied in the same operation.
    const bool cobranza = esCobranza;
    // Both lists open with the apostrophe that closes the IDCOMPROBANTE_PRINT literal of the query
    // below, so they fit only at that place.
    const QString lista = cobranza ? QStringLiteral("' AND (TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP') ")
                                   : QStringLiteral("' AND (TC = 'NCC' OR TC = 'NCCP' OR TC = 'ND' OR TC = 'FC'  OR TC = "
                                                    "'PG' OR TC = 'OPG' OR TC = 'CJA' OR TC = 'CC' OR TC = 'RC') ");
    // The last condition leaves out the voucher's own applications, which the pairing above has
    // already put in rows.
    if (!abre(QStringLiteral("SELECT * FROM MV_APLICACION WHERE TC_PRINT = '") + DB_Dll::SQLTexto(tc4_)
                  + QStringLiteral("' AND IDCOMPROBANTE_PRINT = '") + litId + lista + condicionCuenta_
                  + QStringLiteral(" AND (TC + IDCOMPROBANTE <> '") + DB_Dll::SQLTexto(TC_ + id_) + QStringLiteral("')")
                  + QStringLiteral(" ORDER BY IDCOMPROBANTE_PRINT"),
              rs))
        return false;
    // These credits get rows of their own after the paired ones and count as means of payment, so
    // they also enter the amount in words.
    for (; !rs.Eof(); rs.MoveNext()) {
        Fila f;
        const QString tc = texto(rs, "TC");
        const Currency importe = u_.ValorMoneda(texto(rs, "Importe"));
        f.col[4] = tc;
        f.col[6] = tc + u' ' + texto(rs, "IdComprobante");
        f.col[8] = ModGlobal::FormateaNumero(s_.configuracion(), platform::number::cellText(importe), -1, false).toText();
        f.col[10] = QStringLiteral("   1");
        t.TotalMediosPago += importe;
        filas.push_back(f);
    }
    g_.CierraRecordset(rs);
    return true;
}

// Fills the origin side of a row: date (1), voucher (2), original amount (9) and remaining balance
// (11). The arrangement decides where the date and amount are looked up. An origin voucher found
// nowhere is thrown as an error, which stops the staging unless the operator retries with success.
void Staging::origen(const Aplicacion& a, Fila& f, bool arregloA)
{
    // A key with a Null part leaves COLUMNA2 unset. Otherwise type "FC", branch "0001", number
    // "00001234" and letter "A" give "FC-000100001234A".
    if (a.sucursal.isNull() || a.numero.isNull() || a.letra.isNull())
        f.col[2].reset();
    else
        f.col[2] = a.tcoOrigen + u'-' + a.sucursal.toText() + a.numero.toText() + a.letra.toText();
    // The type is brought to width 4 for the queries, while COLUMNA2 and the lookup of its system
    // use it as stored.
    const QString tco4 = DB_Dll::SQLTexto(u_.FormatoCodigo(a.tcoOrigen, 4));
    const QString suc = DB_Dll::SQLTexto(a.sucursal.toText()), nro = DB_Dll::SQLTexto(a.numero.toText()),
                  letra = DB_Dll::SQLTexto(a.letra.toText());
    // Joined from parts that are already escaped, so it goes into the literals as it is; escaping
    // it again would double the apostrophes twice.
    const QString clave = suc + nro + letra;
    std::shared_ptr<platform::db::Recordset> r;
    if (arregloA) {
        // The system of the voucher type selects the table: COMPRAS is looked up in C_MV_CPTE, any
        // other answer in V_MV_CPTE. The accounting entries are tried only when that table has no
        // such voucher.
        const QString sistema = g_.DatosTabla(QStringLiteral("V_TA_CPTE"), a.tcoOrigen, QStringLiteral("SISTEMA"),
                                              QStringLiteral("Codigo"))
                                    .toText();
        const QString tabla = vb::sameText(vb::Trim(sistema), QStringLiteral("COMPRAS")) ? QStringLiteral("C_MV_CPTE")
                                                                                        : QStringLiteral("V_MV_CPTE");
        r = primeraFila(QStringLiteral("SELECT FECHA,IMPORTE FROM ") + tabla + QStringLiteral(" WHERE TC = '") + tco4
                        + QStringLiteral("' AND IDCOMPROBANTE = '") + clave + QStringLiteral("' ") + condicionCuenta_);
        if (!r)
            r = primeraFila(QStringLiteral("SELECT FECHA,IMPORTE FROM MV_ASIENTOS WHERE TC = '") + tco4
                            + QStringLiteral("' AND SUCURSAL + NUMERO + LETRA = '") + clave + QStringLiteral("' ")
                            + condicionCuenta_);
        if (!r)
            throw platform::VbError(3021, QStringLiteral("No se encuentra el comprobante ") + a.tcoOrigen + u' ' + clave,
                                    QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza"));
        f.col[1] = fechaTexto(r->Fields(QStringLiteral("fecha")).Value());
        f.col[9] = importeTexto(r->Fields(QStringLiteral("Importe")).Value());
    } else {
        r = primeraFila(QStringLiteral("SELECT FECHA,IMPORTE FROM V_MV_CPTE WHERE TC = '") + tco4
                        + QStringLiteral("' AND IDCOMPROBANTE = '") + clave + QStringLiteral("' ") + condicionCuenta_);
        if (r) {
            f.col[1] = fechaTexto(r->Fields(QStringLiteral("fecha")).Value());
            f.col[9] = importeTexto(r->Fields(QStringLiteral("Importe")).Value());
        } else {
            // The fallback of this arrangement takes the amount from CABIMPORTE instead of
            // IMPORTE.
            r = primeraFila(QStringLiteral("SELECT FECHA,CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = '") + tco4
                            + QStringLiteral("' AND SUCURSAL = '") + suc + QStringLiteral("' AND NUMERO = '") + nro
                            + QStringLiteral("' AND LETRA = '") + letra + QStringLiteral("' ") + condicionCuenta_);
            if (!r)
                throw platform::VbError(3021,
                                        QStringLiteral("No se encuentra el comprobante ") + a.tcoOrigen + u' ' + clave,
                                        QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza"));
            const Variant sub = r->Fields(QStringLiteral("FechaSUBDIARIO")).Value();
            // The subledger date goes first; FECHA is used only when it is Null.
            f.col[1] = fechaTexto(sub.isNull() ? r->Fields(QStringLiteral("fecha")).Value() : sub);
            f.col[9] = importeTexto(r->Fields(QStringLiteral("Cabimporte")).Value());
        }
    }
    r = primeraFila(QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = '") + tco4
                    + QStringLiteral("' AND SUCURSAL_ORIGEN = '") + suc + QStringLiteral("' AND NUMERO_ORIGEN = '") + nro
                    + QStringLiteral("' AND LETRA_ORIGEN = '") + letra + (arregloA ? QStringLiteral("' ") : QStringLiteral("'"))
                    + condicionCuenta_);
    // No balance row prints as "0", so COLUMNA11 is set whenever the row has an application.
    f.col[11] = r ? importeTexto(r->Fields(QStringLiteral("Saldo")).Value()) : QStringLiteral("0");
}

// Classifies entry lines from il_ on until one is accounted for, either as a payment shown in the
// row or as a retention or discount that only goes into its total. il_ is left on that line,
// because lee() moves past it; only lines of no known kind are skipped here. False means a refused
// query, never a line without a match.
bool Staging::agregaMedioDePago(Fila& f, const Aplicacion* actual)
{
    while (il_ < lineas_.size()) {
        const LineaAsiento& l = lineas_[il_];
        const QString& cuenta = l.cuenta;
        QString descripcion;
        // Marks a line on the filter account itself. Such a line is not taken as cash, debit or
        // card, but it is still tested as retention, discount, cheque and bank.
        bool esCliente = false;
        if (!cuentaFiltro_.isEmpty() && vb::sameText(cuenta, cuentaFiltro_) && actual
            && vb::sameText(actual->cuenta, cuenta))
            esCliente = true;
        // A cash account that is also the filter account is marked too, whatever the row's
        // application says.
        if (!esCliente && ast::ValidaCuentaEfectivo(s_, QString(), descripcion, cuenta)
            && vb::sameText(cuenta, cuentaFiltro_))
            esCliente = true;
        // When the filter account is the discount account, its lines must not count as discounts.
        // The change lasts for the lines that follow, until lee() reads the accounts again.
        if (!esCliente && vb::sameText(cuentaDescuento_, cuentaFiltro_))
            cuentaDescuento_.clear();
        // The first line with a detail gives the receipt its concept, even if that line is a
        // retention or is skipped afterwards.
        if (vb::Trim(t.Concepto).isEmpty())
            t.Concepto = l.detalle;

        // Each kind is asked in turn, and only when the ones before it said no.
        const std::optional<QString> otras = cuentaRetencionLeida(s_, cuenta, "RO");
        if (!otras)
            return false;
        if (!otras->isEmpty()) {
            // A setting named after the account separates the two: "CTA_RET_OTRA_" plus the code
            // holding "SU" sends the amount to the SUSS total, anything else to the other
            // retentions.
            if (vb::sameText(ModGlobal::Cfg(s_, QStringLiteral("CTA_RET_OTRA_") + cuenta), QStringLiteral("SU")))
                t.TotalRetSUSS += l.importe;
            else
                t.TotalRetOtras += l.importe;
            return true;
        }
        // The kinds are tried in this order and the first match ends the search, so an amount
        // enters one total only. The row keeps its application columns and gets no payment
        // columns.
        for (const auto& [medio, total] : {std::pair{"RI", &t.TotalRetIVA}, std::pair{"RB", &t.TotalRetIBrutos},
                                           std::pair{"RG", &t.TotalRetGanancias}}) {
            const std::optional<QString> retencion = cuentaRetencionLeida(s_, cuenta, medio);
            if (!retencion)
                return false;
            if (!retencion->isEmpty()) {
                *total += l.importe;
                return true;
            }
        }
        if (vb::sameText(cuenta, cuentaDescuento_)) {
            t.TotalDescuentos += l.importe;
            return true;
        }
        // Common to cash, bank and card lines: name, amount and the fixed text of COLUMNA10. The
        // amount enters the payments total here and nowhere else in this method.
        const auto medio = [&](const QString& nombre) {
            f.col[4] = nombre;
            f.col[8] = FormatoMedio(l.importe);
            f.col[10] = QStringLiteral("   1");
            t.TotalMediosPago += l.importe;
        };
        if (!esCliente && ast::ValidaCuentaEfectivo(s_, QString(), descripcion, cuenta)) {
            medio(descripcion);
            return true;
        }
        QString codigo = cuenta;
        bool banco = ast::ValidaCuentaCheque(s_, QString(), descripcion, cuenta);
        if (!banco) {
            codigo = cuenta;
            banco = ast::ValidaCuentaBanco(s_, QString(), codigo, QString(), descripcion);
        }
        if (!banco && !esCliente) {
            // Set again before the question, so that whatever the call before left in codigo does
            // not reach this one.
            codigo = cuenta;
            banco = ast::ValidaCuentaDebito(s_, QString(), codigo, QString(), descripcion);
        }
        // Cheque, bank and debit accounts share this layout: number (5), bank code and name (6)
        // and due date (7).
        if (banco) {
            medio(descripcion + (l.chPropio ? QStringLiteral("(Propio)") : QString()));
            QString numero = vb::UCase(l.nroComprobanteBancario);
            // The observations follow the number in brackets only when the setting is on and there
            // is some text, so an empty pair of brackets is never printed.
            if (incluirCuit_ && !l.observaciones.isEmpty())
                numero += QStringLiteral(" (") + u_.QuitarCaracteres(l.observaciones, QStringLiteral("/"), QStringLiteral("-"))
                          + u')';
            f.col[5] = numero;
            f.col[6] = l.idBanco + u'-'
                       + g_.DatosTabla(QStringLiteral("V_TA_BANCOS"), vb::Trim(l.idBanco), QStringLiteral("DESCRIPCION"),
                                       QStringLiteral("IDBANCO"))
                             .toText();
            f.col[7] = l.vencimiento;
            return true;
        }
        if (!esCliente && ast::ValidaCuentaTarjeta(s_, QString(), descripcion, cuenta)) {
            // Every card row carries the mark, as the printed receipts always showed it.
            medio(descripcion + QStringLiteral("(Propio)"));
            f.col[5] = vb::UCase(l.cupon);
            // A Null member number leaves COLUMNA6 out of the INSERT; a blank one still prints the
            // label.
            if (l.nroSocio.isNull())
                f.col[6].reset();
            else
                f.col[6] = QStringLiteral("Socio: ") + l.nroSocio.toText();
            f.col[7] = QStringLiteral(" Nº Cuotas ") + l.cuotas;
            return true;
        }
        // Not a payment means: the next line takes this row.
        ++il_;
    }
    // The lines ran out without a match: the row is kept with what its application gave it.
    return true;
}

void Staging::rellenos(std::int32_t ItemsPorPagina)
{
    // -1 turns the filling off.
    if (ItemsPorPagina == -1)
        return;
    // Only this workstation's rows count: another till's staging of the same receipt is its own.
    const auto n = static_cast<std::int64_t>(filas.size());
    // Only a first page that is not full is completed. With 10 items a page, 3 rows get 7 blank
    // ones, while 12 rows stay 12 and are not brought up to 20. A staging without rows gets no
    // blank page.
    if (n == 0 || n >= ItemsPorPagina)
        return;
    for (std::int64_t i = n; i < ItemsPorPagina; ++i) {
        Fila f;
        f.relleno = true;
        f.col[4] = QStringLiteral("  ");
        filas.push_back(f);
    }
}

void Staging::copias(std::int32_t CopiasPorPagina)
{
    // Copied first because filas grows inside the loop: walking it directly would use iterators
    // that push_back can invalidate.
    const std::vector<Fila> primera = filas;
    // Starts at 2 since the rows read are copy 1: 10 rows and 3 copies give 30 rows of types "1",
    // "2" and "3". The totals are not touched, so they remain those of one copy.
    for (std::int32_t i = 2; i <= CopiasPorPagina; ++i)
        for (Fila f : primera) {
            f.tipo = QString::number(i);
            filas.push_back(f);
        }
}

// Completes the totals from the voucher's header row. It has to run before EscribeParametros(),
// which turns the totals into text.
void Staging::retencionesCabecera()
{
    const auto cabecera = [&] {
        return primeraFila(QStringLiteral("SELECT * From V_MV_CPTE ") + QStringLiteral(" WHERE TC = '")
                           + DB_Dll::SQLTexto(tc4_) + QStringLiteral("' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(id_)
                           + QStringLiteral("'"));
    };
    const auto valor = [&](platform::db::Recordset& r, const char* campo) {
        return u_.ValorMoneda(u_.SinNuloTexto(r.Fields(QString::fromLatin1(campo)).Value()));
    };
    // The header stands in for the entry only when there were no entry lines at all. With lines
    // present, zero retentions are taken as a true zero.
    if ((t.TotalRetGanancias + t.TotalRetIVA + t.TotalRetIBrutos + t.TotalDescuentos).isZero() && !leidasLineas) {
        if (auto r = cabecera()) {
            t.TotalRetGanancias = valor(*r, "RetGan_Importe");
            t.TotalRetIVA = valor(*r, "RetIVA_importe");
            t.TotalRetIBrutos = valor(*r, "RETIBR_Importe");
            t.TotalDescuentos = valor(*r, "ImpDescuento1");
            t.TotalRetSUSS = valor(*r, "retsuss_importe");
        }
    }
    // SUSS is looked up on its own: whenever its total is still zero the header is asked, even if
    // the entry had lines. Without a header row the total stays zero.
    if (t.TotalRetSUSS.isZero())
        if (auto r = cabecera())
            t.TotalRetSUSS = valor(*r, "retsuss_importe");
}

// Builds the batch without touching the database. Values pass through SQLTexto or SQLValue before
// they enter a statement.
std::vector<QString> Staging::sentencias() const
{
    const QString usuario = DB_Dll::SQLTexto(s_.gClaveMaquina);
    const QString tc = DB_Dll::SQLTexto(TC_), id = DB_Dll::SQLTexto(id_);
    std::vector<QString> lote;
    // Goes first and clears all the rows of this workstation, whatever voucher they belong to;
    // after the INSERTs it would delete the new rows.
    lote.push_back(QStringLiteral("DELETE AUX_MV_CPTE WHERE USUARIO = '") + usuario + QStringLiteral("'"));
    for (const Fila& f : filas) {
        QString columnas = QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO,TC,IDCOMPROBANTE,IDCOMPLEMENTO,TIPO");
        QString valores = QStringLiteral(") VALUES ('") + usuario + QStringLiteral("','") + tc + QStringLiteral("','") + id
                          + (f.relleno ? QStringLiteral("',0,'") : QStringLiteral("','0','")) + DB_Dll::SQLTexto(f.tipo)
                          + u'\'';
        // Only the columns that were set are named, and names and values grow in step. A cash line
        // without an application names COLUMNA4, COLUMNA8 and COLUMNA10.
        for (int c = 1; c <= kColumnas; ++c) {
            if (!f.col[c])
                continue;
            columnas += QStringLiteral(",COLUMNA") + QString::number(c);
            valores += u',' + DB_Dll::SQLValue(Variant(*f.col[c]));
        }
        lote.push_back(columnas + valores + u')');
    }
    return lote;
}

} // namespace

// In these four public tests a refused query and an account of another kind both give an empty
// text; the staging uses cuentaRetencionLeida() itself because it must stop on the first.
QString CuentaRetencionIVA(Session& s, const QString& codigo)
{
    return cuentaRetencionLeida(s, codigo, "RI").value_or(QString());
}
QString CuentaRetencionGanancias(Session& s, const QString& codigo)
{
    return cuentaRetencionLeida(s, codigo, "RG").value_or(QString());
}
QString CuentaRetencionIBrutos(Session& s, const QString& codigo)
{
    return cuentaRetencionLeida(s, codigo, "RB").value_or(QString());
}
QString CuentaRetencionOtras(Session& s, const QString& codigo)
{
    return cuentaRetencionLeida(s, codigo, "RO").value_or(QString());
}

void EscribeParametros(Session& s, const TotalesRecibo& t, QStringList& Parametros)
{
    const auto formato = [&s](Currency v) {
        return ModGlobal::FormateaNumero(s.configuracion(), platform::number::cellText(v), -1, false).toText();
    };
    // The words spell the total of the means of payment, not the amount applied or the retentions.
    const QString enLetras = TipoTitulo(
        ModGlobal::ImporteEnLetras(platform::number::cellText(t.TotalMediosPago), std::nullopt, QStringLiteral(" Pesos ")));
    // The first element belongs to the caller and is kept, or made empty if the list had none, so
    // the named parameters start at index 1. Whatever followed it is dropped.
    const QString cero = Parametros.isEmpty() ? QString() : Parametros.first();
    Parametros = QStringList{cero};
    const auto pon = [&](const char* nombre, const QString& valor) {
        Parametros << QString::fromLatin1(nombre) + QStringLiteral(" = '") + valor + u'\'';
    };
    pon("Prm_ImporteCpte", formato(t.TotalComprobantes));
    // This amount alone goes out with a decimal point: "150,00" becomes "150.00".
    pon("Prm_ImporteAplicado", formato(t.TotalAplicado).replace(u',', u'.'));
    pon("Prm_ImporteSaldo", formato(t.TotalSaldo));
    pon("Prm_ImporteEnLetras", enLetras);
    pon("Prm_ImporteMP", formato(t.TotalMediosPago));
    pon("Prm_RetGanancias", formato(t.TotalRetGanancias));
    // The other retentions have no parameter of their own and are added to VAT: 100 and 20 print
    // as 120.
    pon("Prm_RetIVA", formato(t.TotalRetIVA + t.TotalRetOtras));
    pon("Prm_RetIBrtos", formato(t.TotalRetIBrutos));
    pon("Prm_RetSUSS", formato(t.TotalRetSUSS));
    pon("Prm_DescuentosOtorgados", formato(t.TotalDescuentos));
    pon("Prm_Concepto", t.Concepto);
}

bool GeneraAuxiliarRecibo_PagoCobranza(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero,
                                       const QString& Letra, const QString& CuentaFiltro, QStringList& Parametros,
                                       std::int32_t CopiasPorPagina, std::int32_t ItemsPorPagina)
{
    // Created outside the trap so that both steps and the final write share it.
    Staging st(s, TC, Sucursal, Numero, Letra, CuentaFiltro);
    // The steps fill a copy; the caller's list is replaced only after the rows have been written.
    QStringList parametros = Parametros;
    bool informado = false;
    // Error trap: ManejaError shows the error with Retry and Cancel; Retry runs the
    // step again, Cancel stages nothing. The rows are written at the end, in one
    // transaction, so a receipt never prints half staged.
    const auto reportador = [&s](const platform::VbError& e, const QString& rutina) {
        return ModGlobal::ManejaError(s, e, 5 + 16, rutina);
    };
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza"), platform::TrapStyle::Report, reportador)
            .run({
                [&] {
                    // A query the database layer refused and showed: nothing is staged.
                    informado = !st.lee();
                    // Exit skips the second step, which would otherwise work on rows that were
                    // only partly read.
                    return informado ? platform::Flow::Exit : platform::Flow::Next;
                },
                [&] {
                    if (st.vacio)
                        return;
                    st.rellenos(ItemsPorPagina);
                    if (CopiasPorPagina > 1)
                        st.copias(CopiasPorPagina);
                    st.retencionesCabecera();
                    EscribeParametros(s, st.t, parametros);
                },
            });
    // Both ways of failing end here, before any write, so the rows staged earlier stay in the
    // table.
    if (informado || r.leftOnError)
        return false;
    bool fallo = false;
    std::int32_t numError = 0;
    QString lote, textoError;
    ModGlobal::GActualizarDatoScript(s, st.sentencias(), fallo, numError, false, false, lote, textoError, true);
    if (fallo)
        return false;
    // With an empty voucher only the DELETE has run: the caller's parameters stay as they were,
    // and the result is still true.
    if (!st.vacio)
        Parametros = parametros;
    return true;
}

void ConsultaDeRubroTipoProveedorArticulos(QString&, QString&) {}

} // namespace IMP_Recibos
