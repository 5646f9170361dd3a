// The stock entry of a voucher: the cost of the goods moved between the
// merchandise accounts of the articles and one counter account (the cost of
// goods sold of the sale motive, or the account of a stock motive). Built as
// statements for the caller's batch; nothing runs here.
//
// Error style: no trap; a database error or a date that is not one goes up to
// the caller. An entry that should exist but cannot be built whole is told to
// the operator and reported through Fallo, never left out in silence.

#include "common/columnas_grillas.h"
#include "voucher/actualiza_stock_estado.h"
#include "voucher/cls_cmn_cptes.h"

#include "accounting/numeracion.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/variant.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QDate>

#include <cstdlib>
#include <vector>

namespace mb = platform::ui::mb;
namespace col = ColArticulos;
using platform::Currency;
using stockvoucher::literal;
using stockvoucher::literalNumero;

namespace {

// Ignores case but not blanks, so both sides must arrive trimmed or padded alike.
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Compares whole codes, never prefixes: "FC" does not match "FCC", which is why the lists below
// spell out each type.
bool enLista(const QString& tc, std::initializer_list<const char*> lista)
{
    for (const char* t : lista)
        if (igual(tc, QString::fromLatin1(t)))
            return true;
    return false;
}

// The month of a voucher date "DD/MM/YYYY"; anything else is a type mismatch for the caller.
int mesDe(const QString& fecha)
{
    // Only the first ten characters count, so a time after the date does no harm: "05/03/2024
    // 10:30" gives month 3.
    const QDate d = QDate::fromString(fecha.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw platform::VbError(13, QStringLiteral("La fecha \"%1\" no es válida.").arg(fecha));
    return d.month();
}

// The cost of one article over all the grid rows that carry it; it can be negative when quantities
// are.
struct ImporteArticulo {
    QString articulo;   // stored key form
    Currency monto;
};

// One side of the entry. The amount is never negative: its sign is turned into the side, "D" or
// "H", before the line is stored.
struct Linea {
    QString cuenta;
    Currency importe;
    QString lado;
    int secuencia = 0;
};

} // namespace

// Works out side, motive and counter account, adds up cost per article and then per merchandise
// account, checks the balance and writes one statement per line. SoloRegistro 0 takes the whole
// grid as a new entry; a positive value takes that grid row alone and adds to lines already
// stored. An empty result means either nothing to book or a failure, and only Fallo tells them
// apart. TC, Nro, eMotivoStock, EsDebito and Secuencia are the caller's own variables and may come
// back changed.
QString ClsCmnCptes::GeneraAsientoStock(platform::FlexGridModel& Grid, QString& eMotivoStock, QString& TC, QString& suc,
                                        QString& Nro, QString& letra, const QString& fecha, bool& EsDebito, int TipoMov,
                                        std::int32_t SoloRegistro, int& Secuencia, bool* Fallo)
{
    Session& s = sesion();
    DB_Dll& db = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    // Cleared before any return, so that the plain empty returns below read as "no entry needed".
    if (Fallo)
        *Fallo = false;
    // Returns the empty text itself, so that telling the operator, marking the failure and leaving
    // take a single return statement.
    const auto falla = [&](const QString& mensaje, int icono) {
        s.msgBox(mensaje, mb::OkOnly | icono, QStringLiteral("Aviso al Operador"));
        if (Fallo)
            *Fallo = true;
        return QString();
    };

    if (!AsientosXStock())
        return {};

    // The motive keeps what it holds; its apostrophes are doubled where it is written.
    const QString tcPropio = TC.trimmed();
    // An invoice gets its cost entry only through movement 99; under any other movement these
    // types end here without a failure.
    if (TipoMov != 99 && enLista(tcPropio, {"FC", "TK", "TKFC", "FP", "NC", "NCP", "ND"}))
        return {};
    // These types book nothing here whatever the movement, 99 included.
    if (enLista(tcPropio, {"FCC", "FPC", "NCC", "LNCC", "NCCP", "NDC", "LNDC"}))
        return {};

    // Grid column that values the goods; the receptions below switch it to the price without VAT.
    int columnaCosto = col::Costo;
    QString tcOrigen, cpteOrigen;
    const bool esVenta = TipoMov == 99;
    if (esVenta) {
        // EsDebito is the side of the counter account: an invoice debits cost of goods sold and
        // credits merchandise, a credit note does the reverse.
        if (enLista(tcPropio, {"FC", "TK", "TKFC", "FP", "ND"}))
            EsDebito = true;
        else if (enLista(tcPropio, {"NC", "NCFP"}))
            EsDebito = false;
        else
            return {};
        // The sale's own type and number are saved before the next lines replace TC and Nro;
        // afterwards they could no longer be written as the entry's origin.
        tcOrigen = u.FormatoCodigo(tcPropio, 4);
        cpteOrigen = suc + Nro + letra;
        // From here on the caller's TC and Nro name the cost voucher, even if a later step fails.
        TC = QStringLiteral("CMV");
        Nro = serviciosStock().NumeroComprobante(TC, suc, letra);
        if (Nro.trimmed().isEmpty())
            return falla(QStringLiteral("No se pudo obtener el número del comprobante \"CMV\" del asiento de costo "
                                        "de mercadería."),
                         mb::Critical);
    } else if (TipoMov >= 1 && TipoMov <= 5) {
        // Indexed by TipoMov - 1. Movements 3 and 4 share the transfer motive and differ only in
        // side: 4 reads claves[3] and credits the counter account, 3 debits it.
        static const char* const claves[] = {"MotivoStockRemito", "MotivoStockComodato", "MotivoStockTransferencias",
                                             "MotivoStockTransferencias", "MotivoStockRecepcionOC"};
        // Replaces whatever motive the caller passed; the branches from IR on keep the caller's.
        eMotivoStock = ModGlobal::Cfg(s, QString::fromLatin1(claves[TipoMov - 1])).trimmed();
        EsDebito = TipoMov <= 3;
        if (TipoMov == 5)
            columnaCosto = col::PrecioSinIva;
    } else if (igual(tcPropio, QStringLiteral("RMC"))) {
        // Booked like movement 5, with the same motive, side and price column, though it is
        // recognised by its type.
        eMotivoStock = ModGlobal::Cfg(s, QStringLiteral("MotivoStockRecepcionOC")).trimmed();
        EsDebito = false;
        columnaCosto = col::PrecioSinIva;
    } else if (enLista(tcPropio, {"IR", "AJP", "SI"})) {
        EsDebito = false;
    } else if (enLista(tcPropio, {"VS", "AJN"})) {
        EsDebito = true;
    } else {
        // Any other type follows its sign: -1 debits the counter account, anything else credits
        // it.
        EsDebito = serviciosStock().SignoComprobante(TC) == -1;
    }

    // The counter account and the entry's text.
    QString cuentaContra, detalle;
    {
        platform::db::Recordset rs;
        // Padded to the four-character form of the key; the same text serves as sale motive or
        // stock motive, depending on the query.
        const QString motivo = literal(u.FormatoCodigo(eMotivoStock.trimmed(), 4));
        if (esVenta)
            db.AbrirRecordset(QString(QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, ")
                                  + QStringLiteral("V_TA_Input_Ventas.COSTO_MERCADERIA ")
                                  + QStringLiteral("FROM V_TA_Input_Ventas INNER JOIN ")
                                  + QStringLiteral("V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = "
                                                   "V_TA_MotivoVta.IdMotivoVta ")
                                  + QStringLiteral("WHERE V_TA_MotivoVta.IdMotivoVta = ") + motivo),
                              rs);
        else
            db.AbrirRecordset(QString(QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE "
                                             "IDMOTIVOSTOCK = ")
                                  + motivo),
                              rs);
        const bool hay = (rs.State() != 0) && !rs.Eof();
        if (hay) {
            cuentaContra = u.SinNuloTexto(rs.Fields(esVenta ? QStringLiteral("COSTO_MERCADERIA")
                                                            : QStringLiteral("CUENTACONTABLE"))
                                              .Value())
                               .trimmed();
            detalle = u.SinNuloTexto(rs.Fields(QStringLiteral("Descripcion")).Value());
        }
        db.CierraRecordset(rs);
        // A sale that books stock must carry its cost: the save stops rather than go without it.
        if (esVenta && cuentaContra.isEmpty())
            return falla(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta "
                                        "configurada la cuenta"),
                         mb::Information);
        // Unlike a sale, a stock motive without an account simply books nothing, and Fallo stays
        // false.
        if (cuentaContra.isEmpty())
            return {};
    }

    // Taken after TC may have become "CMV", so it is the key of the entry and not of the sale.
    const QString tcClave = u.FormatoCodigo(TC.trimmed(), 4);
    // Stops a whole-voucher call from booking the same voucher twice. A single-row call skips the
    // test because it is meant to add to an entry that may be there.
    if (SoloRegistro == 0 && serviciosStock().ExisteAsiento(TC, suc, Nro, letra))
        return {};

    // Blanks are the series without registration type; an empty answer is a reading that failed.
    const QString tipoReg = serviciosStock().TipoRegistro(TC);
    if (tipoReg.isEmpty())
        return falla(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto "
                                    "desde configuración y vuelva a intentarlo"),
                     mb::Critical);

    // A bad date throws out of the method here, with no message and Fallo still false; no
    // statement has been built yet.
    const int mes = mesDe(fecha);
    const QString periodo = QString::number(s.configuracion().gPeriodo).trimmed();

    // The article amounts, one per article code.
    std::vector<ImporteArticulo> importes;
    // With 0 the loop runs from row 1 to the last, leaving row 0 out; with 4 it visits row 4
    // alone.
    const int desde = SoloRegistro == 0 ? 1 : SoloRegistro;
    const int hasta = SoloRegistro == 0 ? Grid.Rows() - 1 : SoloRegistro;
    for (int fila = desde; fila <= hasta && fila < Grid.Rows(); ++fila) {
        if (Grid.TextMatrix(fila, col::Codigo).trimmed().isEmpty())
            continue;
        // Same 25-character form for every row, so that repeated articles meet in the comparison
        // below and the code fits the SQL condition.
        const QString articulo = u.FormatoCodigo(Grid.TextMatrix(fila, col::Codigo).trimmed(), 25);
        // Quantity by unit cost: 3 at 12.50 gives 37.50, and a second row of the same article with
        // 2 brings its amount to 62.50.
        const Currency monto =
            u.ValorMoneda(Grid.TextMatrix(fila, col::Cantidad)) * u.ValorMoneda(Grid.TextMatrix(fila, columnaCosto));
        auto it = std::find_if(importes.begin(), importes.end(),
                               [&](const ImporteArticulo& i) { return igual(i.articulo, articulo); });
        if (it == importes.end())
            importes.push_back({articulo, monto});
        else
            it->monto += monto;
    }
    if (importes.empty())
        return {};

    // The merchandise account of each article; one that moves an amount must have it.
    QStringList condicion;
    // Shared by both article queries. The list is not empty at this point, so the parentheses in
    // the SQL always hold at least one term.
    for (const ImporteArticulo& i : importes)
        condicion << QStringLiteral(" idarticulo =") + literal(i.articulo);
    QMap<QString, QString> cuentaDe;   // article (upper case) -> account
    {
        platform::db::Recordset rs;
        db.AbrirRecordset(QString(QStringLiteral("select idarticulo, cuentacontableC from v_ma_articulos where (")
                              + condicion.join(QStringLiteral(" OR ")) + QStringLiteral(")")),
                          rs);
        // Keys are trimmed and upper-cased because the grid's code may differ from the stored one
        // in case or padding. An article the query does not return has no key and later reads as
        // one without an account.
        for (; (rs.State() != 0) && !rs.Eof(); rs.MoveNext())
            cuentaDe[u.SinNuloTexto(rs.Fields(QStringLiteral("idarticulo")).Value()).trimmed().toUpper()] =
                u.SinNuloTexto(rs.Fields(QStringLiteral("cuentacontableC")).Value()).trimmed();
        db.CierraRecordset(rs);
    }
    QStringList sinCuenta;
    // An article whose amount is 0 may lack an account, since it adds nothing to any line. The
    // others are all gathered first, so the operator gets the full list in one message.
    for (const ImporteArticulo& i : importes)
        if (i.monto.raw() != 0 && cuentaDe.value(i.articulo.trimmed().toUpper()).isEmpty())
            sinCuenta << i.articulo.trimmed();
    if (!sinCuenta.isEmpty())
        return falla(QStringLiteral("No se puede generar el asiento de stock: estos artículos no tienen cuenta "
                                    "contable de mercadería:\r\n")
                         + sinCuenta.join(QStringLiteral("\r\n")),
                     mb::Critical);

    // The accounts in the order the database groups them.
    std::vector<std::pair<QString, Currency>> cuentas;
    {
        platform::db::Recordset rs;
        db.AbrirRecordset(QString(QStringLiteral("select cuentacontableC from v_ma_articulos ") + QStringLiteral("where (")
                              + condicion.join(QStringLiteral(" OR "))
                              + QStringLiteral(") and not cuentacontableC is null group by cuentacontableC")),
                          rs);
        for (; (rs.State() != 0) && !rs.Eof(); rs.MoveNext()) {
            const QString cuenta = u.SinNuloTexto(rs.Fields(0).Value()).trimmed();
            // Nothing is lost by skipping blank accounts: the check above let only articles of
            // amount 0 through without one.
            if (cuenta.isEmpty())
                continue;
            Currency suma;
            for (const ImporteArticulo& i : importes)
                if (igual(cuentaDe.value(i.articulo.trimmed().toUpper()), cuenta))
                    suma += i.monto;
            // Kept even when its sum is 0, so that the account still uses up a sequence number.
            cuentas.emplace_back(cuenta, suma);
        }
        db.CierraRecordset(rs);
    }
    Currency total;
    for (const auto& c : cuentas)
        total += c.second;
    // Only the account lines can change side when negative; the counter line keeps the side of
    // EsDebito, so its amount must not be below 0.
    if (total.raw() < 0)
        return falla(QStringLiteral("No se puede generar el asiento de stock: el costo total de la mercadería es "
                                    "negativo (%1) y el asiento no balancearía.")
                         .arg(total.toString()),
                     mb::Critical);

    // The lines: the counter line, then one per account; a line of no amount keeps its sequence number.
    std::vector<Linea> lineas;
    int sec = Secuencia;
    lineas.push_back({cuentaContra, total, EsDebito ? QStringLiteral("D") : QStringLiteral("H"), sec});
    for (const auto& c : cuentas) {
        ++sec;
        QString lado = EsDebito ? QStringLiteral("H") : QStringLiteral("D");
        Currency importe = c.second;
        // A negative sum goes to the opposite side as a positive amount. With EsDebito and
        // accounts of 100 and -30, the counter line is D 70 and the others H 100 and D 30: 100 on
        // each side.
        if (importe.raw() < 0) {
            importe = -importe;
            lado = lado == QStringLiteral("D") ? QStringLiteral("H") : QStringLiteral("D");
        }
        lineas.push_back({c.first, importe, lado, sec});
    }
    Currency debe, haber;
    for (const Linea& l : lineas)
        if (l.importe.raw() > 0)
            (l.lado == QStringLiteral("D") ? debe : haber) += l.importe;
    if (debe != haber)
        return falla(QStringLiteral("No se puede generar el asiento de stock: el debe (%1) y el haber (%2) no "
                                    "balancean.")
                         .arg(debe.toString(), haber.toString()),
                     mb::Critical);
    // Every line is 0: nothing is booked, and neither the sequence nor the entry number is used
    // up.
    if (debe.raw() == 0)
        return {};

    // The entry number, taken on the caller's connection (inside its transaction) and never below the
    // one this object already handed to a statement that may not have run yet.
    std::int32_t numero = mNroAsientoStock;
    // Row by row, row 1 reads a number and later rows reuse the one held, reading only if there is
    // none. A whole voucher also steps past the held number: if 120 was handed out and 120 is read
    // again, it takes 121.
    if (SoloRegistro <= 1 || numero == 0) {
        const std::int32_t leido = serviciosStock().NumeroAsiento(mes, periodo, tipoReg);
        if (leido <= 0)
            return falla(QStringLiteral("No se pudo obtener el número de asiento."), mb::Critical);
        numero = SoloRegistro == 0 ? std::max(leido, mNroAsientoStock + 1) : leido;
    }
    // Remembered before the caller runs the batch, so the next call on this object counts this
    // number as taken.
    mNroAsientoStock = numero;

    // Read once, so that all the lines of the entry carry the same time; it is already a SQL value
    // and must not be quoted again.
    const QString fechaHora = DB_Dll::SQLValue(platform::Variant(s.ahora()));
    const QString unegocio = s.gUnidadNegocio.trimmed();
    QString resultado;
    // The cost-of-goods entry takes a number of its own book: a stale control
    // row of that key goes in the same batch, ahead of the entry's lines.
    if (esVenta && SoloRegistro == 0) {
        const QString limpieza = ast::SentenciaControlObsoleto(TC, suc, Nro, letra);
        if (!limpieza.isEmpty())
            resultado += QStringLiteral("\r\n") + limpieza;
    }
    for (const Linea& l : lineas) {
        if (l.importe.raw() <= 0)
            continue;
        // Account and side are both part of the key: an amount that changed side does not add to
        // the account's line on the other side.
        const QString donde = QStringLiteral(" WHERE TC = ") + literal(tcClave) + QStringLiteral(" AND SUCURSAL = ")
                              + literal(suc) + QStringLiteral(" AND NUMERO = ") + literal(Nro)
                              + QStringLiteral(" AND LETRA = ") + literal(letra) + QStringLiteral(" AND CUENTA = ")
                              + literal(l.cuenta) + QStringLiteral(" AND [DEBE-HABER] = ") + literal(l.lado);
        if (SoloRegistro > 0) {
            platform::db::Recordset rs;
            // Sees only what the database holds now. The statements returned for an earlier row
            // must have run before the next row is asked for, or its lines are not found and are
            // inserted again.
            db.AbrirRecordset(QString(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock) ") + donde), rs);
            const bool existe = (rs.State() != 0) && !rs.Eof();
            db.CierraRecordset(rs);
            if (existe) {
                // Adds to the stored amount instead of replacing it, so running the same row's
                // statement twice would count its cost twice.
                resultado += QStringLiteral("\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ")
                             + literalNumero(l.importe) + donde;
                continue;
            }
        }
        ModGlobal::CamposSQL campos;
        // Takes values already in SQL form: each caller quotes its own text, and numbers, dates
        // and NULL pass as they are.
        const auto agrega = [&](const QString& c, const QString& v) { campos.push_back({c, v}); };
        agrega(QStringLiteral("Cuenta"), literal(l.cuenta));
        agrega(QStringLiteral("Secuencia"), literal(QString::number(l.secuencia)));
        agrega(QStringLiteral("Mes_Operativo"), literal(QString::number(mes)));
        agrega(QStringLiteral("[Numero Asiento]"), literal(QString::number(numero)));
        agrega(QStringLiteral("Fecha"), literal(fecha));
        agrega(QStringLiteral("FechaSubDiario"), literal(fecha));
        agrega(QStringLiteral("Detalle"), literal(detalle));
        agrega(QStringLiteral("TC"), literal(TC));
        agrega(QStringLiteral("SUCURSAL"), literal(suc));
        agrega(QStringLiteral("NUMERO"), literal(Nro));
        agrega(QStringLiteral("LETRA"), literal(letra));
        agrega(QStringLiteral("PERIODO"), literal(periodo));
        agrega(QStringLiteral("Tipo_Reg"), literal(tipoReg));
        agrega(QStringLiteral("[DEBE-HABER]"), literal(l.lado));
        agrega(QStringLiteral("FechaHora_Grabacion"), fechaHora);
        agrega(QStringLiteral("USUARIO_LOGEADO"), literal(s.gUsuarioLogeado));
        agrega(QStringLiteral("Importe"), literalNumero(l.importe));
        agrega(QStringLiteral("Moneda"), QStringLiteral("'   1'"));
        agrega(QStringLiteral("Cotizacion"), QStringLiteral("1"));
        // The three CAB columns repeat the entry's total, counter account and motive on each
        // inserted line.
        agrega(QStringLiteral("CABImporte"), literalNumero(total));
        agrega(QStringLiteral("CABCuenta"), literal(cuentaContra.trimmed()));
        agrega(QStringLiteral("CABNombre"), literal(eMotivoStock));
        // The text "Null", in any case, is written as a real NULL and not as a quoted word.
        agrega(QStringLiteral("Unegocio"),
               igual(unegocio, QStringLiteral("Null")) ? QStringLiteral("NULL") : literal(s.gUnidadNegocio));
        agrega(QStringLiteral("IdCajas"), s.gCaja.trimmed().isEmpty()
                                              ? QStringLiteral("NULL")
                                              : literal(u.FormatoCodigo(s.gCaja.trimmed(), 4)));
        // Ties the cost entry back to the sale through the values saved before TC and Nro were
        // replaced.
        if (esVenta) {
            agrega(QStringLiteral("TC_ORIGEN"), literal(tcOrigen));
            agrega(QStringLiteral("CPTE_ORIGEN"), literal(cpteOrigen));
        }
        QString sentencia = QStringLiteral("INSERT INTO MV_ASIENTOS ");
        ModGlobal::ArmaInsert(sentencia, campos, true);
        resultado += QStringLiteral("\r\n") + sentencia;
    }
    // The next free number, zero lines counted: starting at 1 with two accounts, the lines are 1,
    // 2 and 3 and the caller gets 4. The returns before this one leave it untouched.
    Secuencia = sec + 1;
    return resultado;
}
