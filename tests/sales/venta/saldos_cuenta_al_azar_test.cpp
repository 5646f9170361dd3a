// The balance the sale and the credit check read is what the customer owes by
// what was done, after any series of sales through the front door (invoices,
// proformas and credit notes; paid in full, in part or not at all; with and
// without a seller), voids of stored vouchers, and invoices printed by the
// fiscal printer under the number of a stored one, which replace it: the new
// voucher takes the replaced one's key, and the balance moves by the new
// voucher less the one it replaced. Between them the suite's other programs
// write with their own statements: invoices of every kind, credit notes,
// receipts of every receipt type (CB, CBCT, CBFP) with and without money left
// on account, applied in part to open invoices, credit notes paid back in
// cash, and voids by the voided flag alone that leave the voucher's
// applications and entry lines where they were; the columns such a program
// may leave out are left NULL now and then (seller, voided flag, the
// application's account and ids, a collection receipt's entry). The test
// keeps its own ledger of what each customer owes, whole and to each seller,
// from the totals it saw, what it paid and what it wrote.
// The run is seeded and prints its seed: PDV_SEMILLA_SALDOS gives another
// one, PDV_SALDOS_AL_AZAR the number of steps (120 by default).

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "lookup/cuentas.h"
#include "support/azar.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

namespace {

using platform::Currency;
using ventas::PagoVenta;

int entero(const char* nombre, int porDefecto)
{
    const char* v = std::getenv(nombre);
    return v && *v ? std::atoi(v) : porDefecto;
}

class SaldosAlAzar : public ventatest::VentaPorLaPuerta {
protected:
    // A stored voucher and what it leaves owed: while live, its total (less
    // for a credit note) less what its receipt collected (plus what it handed
    // back); voided, the receipt stays, so only what was collected or handed
    // back; replaced, nothing (its receipt goes with it).
    struct Guardado {
        QString tc, id, cuenta, vendedor;
        int signo = 1;
        Currency total, cobrado;
        bool fiscal = false;
        bool anulado = false;
        Currency debe() const { return (anulado ? Currency() : total * std::int64_t(signo)) - cobrado * std::int64_t(signo); }
    };
    std::vector<Guardado> guardados;
    // A voucher the suite wrote: what it leaves owed by itself (a credit,
    // negative), before any application. A receipt taken with a sale (CBCT,
    // CBFP) owes what its entry's customer lines say, lines written under its
    // key and account: once another program moves its header to another
    // account, or renumbers it, without them, or deletes it, they are no
    // voucher's and count for no one.
    struct DeLaSuite {
        QString tc, id, cuenta, vendedor;
        Currency propio;
        bool anulado = false;
        bool borrado = false;
        QString idLineas, cuentaLineas;
        Currency ahora() const
        {
            if (anulado || borrado)
                return {};
            if ((tc == QLatin1String("CBCT") || tc == QLatin1String("CBFP")) && (id != idLineas || cuenta != cuentaLineas))
                return {};
            return propio;
        }
    };
    std::vector<DeLaSuite> suite;
    // An application the suite wrote: `tc`/`id` applies `tcOrigen`/`idOrigen`.
    struct Aplicacion {
        QString tc, id, tcOrigen, idOrigen;
        Currency importe;
    };
    std::vector<Aplicacion> aplicaciones;
    int numeroSuite = 0;
    QString equivalenteCbct = QStringLiteral("CBCT");
    int asientoSuite = 0;

    // A voucher of either writer by its type and key: its account, seller and whether it stands.
    struct Quien {
        QString cuenta, vendedor;
        bool existe = false, enPie = false;
    };
    Quien quien(const QString& tc, const QString& id) const
    {
        for (const DeLaSuite& v : suite)
            if (v.tc == tc && v.id == id && !v.borrado)
                return {v.cuenta, v.vendedor, true, !v.anulado};
        for (const Guardado& g : guardados)
            if (g.tc == tc && g.id == id)
                return {g.cuenta, g.vendedor, true, !g.anulado};
        return {};
    }
    // An application pays only between two standing vouchers of one account.
    bool cuenta(const Aplicacion& a) const
    {
        const Quien p = quien(a.tc, a.id), o = quien(a.tcOrigen, a.idOrigen);
        return p.existe && o.existe && p.enPie && o.enPie && p.cuenta == o.cuenta;
    }
    std::map<QString, Currency> inicial;
    QString cuentasDeLaPrueba[3];
    std::uint32_t semilla = 0;
    int paso = 0;
    int comparaciones = 0;
    std::int64_t ultimaFiscal = 0;   // the printer's last invoice A

    std::string donde(const QString& que) const
    {
        return "semilla " + std::to_string(semilla) + ", paso " + std::to_string(paso) + ": " + que.toStdString();
    }

    // What the test's account says `cuenta` owes (with `vendedor`: that seller's vouchers only).
    Currency debe(const QString& cuenta, const QString* vendedor = nullptr) const
    {
        Currency d = vendedor ? Currency() : inicial.at(cuenta);
        for (const Guardado& g : guardados)
            if (g.cuenta == cuenta && (!vendedor || g.vendedor == *vendedor))
                d += g.debe();
        for (const DeLaSuite& v : suite)
            if (v.cuenta == cuenta && (!vendedor || v.vendedor == *vendedor))
                d += v.ahora();
        // Within the account an application moves the amount from the origin
        // to the voucher that paid it: the whole stays, a seller's share moves.
        if (vendedor)
            for (const Aplicacion& a : aplicaciones)
                if (this->cuenta(a) && quien(a.tc, a.id).cuenta == cuenta) {
                    if (quien(a.tc, a.id).vendedor == *vendedor)
                        d += a.importe;
                    if (quien(a.tcOrigen, a.idOrigen).vendedor == *vendedor)
                        d -= a.importe;
                }
        return d;
    }

    // What is still open of a standing invoice of either writer.
    Currency abierto(const QString& tc, const QString& id) const
    {
        Currency d;
        for (const DeLaSuite& v : suite)
            if (v.tc == tc && v.id == id && !v.borrado)
                d = v.ahora();
        for (const Guardado& g : guardados)
            if (g.tc == tc && g.id == id)
                d = g.debe();
        for (const Aplicacion& a : aplicaciones)
            if (a.tcOrigen == tc && a.idOrigen == id && cuenta(a))
                d -= a.importe;
        return d;
    }

    // The account's standing invoices with something open, of either writer:
    // the terminal's invoices and proformas that no fiscal printer may
    // replace, and the suite's of every kind.
    std::vector<std::pair<QString, QString>> abiertas(const QString& cuenta) const
    {
        std::vector<std::pair<QString, QString>> r;
        for (const DeLaSuite& v : suite)
            if (v.cuenta == cuenta && !v.anulado && !v.borrado && QStringList{"FC", "TK", "TKFC", "ND", "FP"}.contains(v.tc)
                && abierto(v.tc, v.id) > Currency())
                r.emplace_back(v.tc, v.id);
        for (const Guardado& g : guardados)
            if (g.cuenta == cuenta && !g.anulado && !g.fiscal && g.signo > 0 && abierto(g.tc, g.id) > Currency())
                r.emplace_back(g.tc, g.id);
        return r;
    }

    static QString monto(Currency c) { return c.toString(); }
    // An amount in whole cents between `desde` and `desde + rango` units.
    static Currency montoAlAzar(pdv::test::Azar& azar, int desde, int rango)
    {
        return Currency::fromRaw((std::int64_t(desde) * 100 + azar(std::uint32_t(rango) * 100)) * 100);
    }
    static QString vendedorSql(const QString& vendedor, pdv::test::Azar& azar)
    {
        if (vendedor.isEmpty())
            return azar(2) ? QStringLiteral("NULL") : QStringLiteral("''");
        return QStringLiteral("'%1'").arg(vendedor.rightJustified(4, u' '));
    }

    // A voucher header as the suite writes it: the columns it may leave out
    // left NULL now and then (the voided flag too: NULL stands).
    void cabeceraSuite(pdv::test::Azar& azar, const QString& tc, const QString& id, const QString& cuenta,
                       const QString& vendedor, Currency importe)
    {
        const QString anulada = azar(3) == 0 ? QStringLiteral("NULL") : QStringLiteral("0");
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                               "IdVendedor, Importe, ANULADA) VALUES ('%1', '%2', 0, '%3', '%4', '%5', '%6', %7, %8, %9)")
                    .arg(tc, id, id.left(4), id.mid(4, 8), id.right(1), cuenta, vendedorSql(vendedor, azar), monto(importe),
                         anulada));
    }
    // A line of a receipt's entry under the accounting type `tcAsiento`.
    void lineaSuite(const QString& tcAsiento, const QString& id, const QString& cuenta, const char* lado, Currency importe,
                    int secuencia)
    {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('%1', '%2', '%3', "
                               "'%4', %5, %6, 12, 2026, 'SUITE', '%7', %8, '%9')")
                    .arg(tcAsiento, id.left(4), id.mid(4, 8), id.right(1))
                    .arg(secuencia)
                    .arg(990000 + asientoSuite)
                    .arg(cuenta, monto(importe), QLatin1String(lado)));
    }
    // The receipt's entry: the customer's line (H collected, D handed back),
    // split in two now and then, and the cash line against it.
    void asientoSuite_(pdv::test::Azar& azar, const QString& tc, const QString& id, const QString& cuenta,
                       const char* lado, Currency importe)
    {
        // A CBCT receipt's entry goes under the shop's equivalent type.
        const QString tcAsiento = tc == QLatin1String("CBCT") ? equivalenteCbct : tc;
        ++asientoSuite;
        int secuencia = 0;
        const bool haber = QLatin1String(lado) == QLatin1String("H");
        lineaSuite(tcAsiento, id, QStringLiteral("1101001"), haber ? "D" : "H", importe, ++secuencia);
        if (importe > Currency::fromInt(1) && azar(3) == 0) {
            const Currency parte = Currency::fromRaw(importe.raw() / 300 * 100);
            lineaSuite(tcAsiento, id, cuenta, lado, parte, ++secuencia);
            lineaSuite(tcAsiento, id, cuenta, lado, importe - parte, ++secuencia);
        } else {
            lineaSuite(tcAsiento, id, cuenta, lado, importe, ++secuencia);
        }
    }
    void aplicaSuite(pdv::test::Azar& azar, const QString& tc, const QString& id, const QString& tcOrigen,
                     const QString& idOrigen, const QString& cuenta, Currency importe)
    {
        const QString cuentaSql = azar(2) ? QStringLiteral("'%1'").arg(cuenta) : QStringLiteral("NULL");
        const QString idSql = azar(2) ? QStringLiteral("'%1'").arg(id) : QStringLiteral("NULL");
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE) VALUES (%1, '%2', '%3', '%4', '%5', "
                               "'%6', '%7', '%8', '%9', %10, %11)")
                    .arg(cuentaSql, tc, id.left(4), id.mid(4, 8), id.right(1), tcOrigen, idOrigen.left(4),
                         idOrigen.mid(4, 8), idOrigen.right(1))
                    .arg(monto(importe), idSql));
        aplicaciones.push_back({tc, id, tcOrigen, idOrigen, importe});
    }
    // Applies up to `disponible` of what `tc`/`id` pays to open invoices of
    // the account, in part or whole; what it applied.
    Currency aplicaAAbiertas(pdv::test::Azar& azar, const QString& tc, const QString& id, const QString& cuenta,
                             Currency disponible)
    {
        Currency aplicado;
        auto abiertasAhora = abiertas(cuenta);
        for (int n = int(azar(3)); n > 0 && !abiertasAhora.empty() && aplicado < disponible; --n) {
            const auto [tcO, idO] = abiertasAhora[azar(std::uint32_t(abiertasAhora.size()))];
            Currency parte = std::min(abierto(tcO, idO), disponible - aplicado);
            if (azar(2))
                parte = Currency::fromRaw(parte.raw() / 200 * 100);
            if (parte <= Currency())
                continue;
            aplicaSuite(azar, tc, id, tcO, idO, cuenta, parte);
            aplicado += parte;
            abiertasAhora = abiertas(cuenta);
        }
        return aplicado;
    }

    // One statement of the suite's: an invoice, a receipt, a credit note, a
    // credit note paid back, a void by the flag alone, or a header moved to
    // another account, deleted or renumbered without its entry lines and
    // applications.
    void escribeLaSuite(pdv::test::Azar& azar, const QString& cuenta, QString& que)
    {
        static const char* const vendedores[] = {"", "11", "12"};
        const QString vendedor = QLatin1String(vendedores[azar(3)]);
        const auto nuevoId = [this] { return QStringLiteral("0050%1A").arg(++numeroSuite, 8, 10, QLatin1Char('0')); };
        const std::uint32_t r = azar(12);
        if (r >= 10) {
            std::vector<std::size_t> cabeceras;
            for (std::size_t i = 0; i < suite.size(); ++i)
                if (!suite[i].borrado)
                    cabeceras.push_back(i);
            if (cabeceras.empty()) {
                que = QStringLiteral("suite: ninguna cabecera que tocar");
                return;
            }
            DeLaSuite& v = suite[cabeceras[azar(std::uint32_t(cabeceras.size()))]];
            const QString donde = QStringLiteral("WHERE TC = '%1' AND IdComprobante = '%2'").arg(v.tc, v.id);
            const std::uint32_t como = azar(3);
            if (como == 0) {
                const QString otra = cuentasDeLaPrueba[(azar(2) + 1 + std::uint32_t(std::find(std::begin(cuentasDeLaPrueba),
                                                                                       std::end(cuentasDeLaPrueba), v.cuenta)
                                                                             - std::begin(cuentasDeLaPrueba)))
                                                       % 3];
                ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Cuenta = '%1' ").arg(otra) + donde);
                que = QStringLiteral("suite: %1 %2 pasa de %3 a %4 sin sus asientos").arg(v.tc, v.id, v.cuenta, otra);
                v.cuenta = otra;
            } else if (como == 1) {
                ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE ") + donde);
                que = QStringLiteral("suite: %1 %2 de %3 borrado sin sus asientos").arg(v.tc, v.id, v.cuenta);
                v.borrado = true;
            } else {
                const QString id = nuevoId();
                ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET NUMERO = '%1', IdComprobante = '%2' ").arg(id.mid(4, 8), id)
                        + donde);
                que = QStringLiteral("suite: %1 %2 de %3 renumerado %4 sin sus asientos").arg(v.tc, v.id, v.cuenta, id);
                v.id = id;
            }
        } else if (r < 3) {
            static const char* const tipos[] = {"FC", "TK", "TKFC", "ND", "FP"};
            const QString tc = QLatin1String(tipos[azar(5)]);
            const QString id = nuevoId();
            const Currency importe = montoAlAzar(azar, 100, 20000);
            cabeceraSuite(azar, tc, id, cuenta, vendedor, importe);
            suite.push_back({tc, id, cuenta, vendedor, importe, false, false, {}, {}});
            que = QStringLiteral("suite: %1 %2 de %3 a %4 vendedor '%5'").arg(tc, id, monto(importe), cuenta, vendedor);
        } else if (r < 6) {
            static const char* const tipos[] = {"CB", "CBCT", "CBFP"};
            const QString tc = QLatin1String(tipos[azar(3)]);
            const QString id = nuevoId();
            const Currency cobrado = montoAlAzar(azar, 50, 15000);
            // A collection receipt's amount is what was handed over; a sale's
            // receipt repeats its sale's total, however little it collected.
            const Currency cabecera = tc == QLatin1String("CB") ? cobrado : cobrado + montoAlAzar(azar, 0, 5000);
            cabeceraSuite(azar, tc, id, cuenta, vendedor, cabecera);
            if (tc != QLatin1String("CB"))
                asientoSuite_(azar, tc, id, cuenta, "H", cobrado);
            else if (azar(2))
                // Its entry, when the program writes one, changes nothing: the amount is the header's.
                asientoSuite_(azar, tc, id, cuenta, "H", cobrado);
            suite.push_back({tc, id, cuenta, vendedor, -cobrado, false, false, id, cuenta});
            const Currency aplicado = aplicaAAbiertas(azar, tc, id, cuenta, cobrado);
            que = QStringLiteral("suite: %1 %2 cobró %3 (cabecera %4), aplicó %5, a %6 vendedor '%7'")
                      .arg(tc, id, monto(cobrado), monto(cabecera), monto(aplicado), cuenta, vendedor);
        } else if (r < 7) {
            const QString tc = azar(2) ? QStringLiteral("NC") : QStringLiteral("NCFP");
            const QString id = nuevoId();
            const Currency importe = montoAlAzar(azar, 50, 8000);
            cabeceraSuite(azar, tc, id, cuenta, vendedor, importe);
            suite.push_back({tc, id, cuenta, vendedor, -importe, false, false, {}, {}});
            const Currency aplicado = aplicaAAbiertas(azar, tc, id, cuenta, importe);
            que = QStringLiteral("suite: %1 %2 de %3, aplicó %4, a %5 vendedor '%6'")
                      .arg(tc, id, monto(importe), monto(aplicado), cuenta, vendedor);
        } else if (r < 8) {
            // A credit note paid back in cash: the note applies the receipt
            // that hands the money over (its entry's customer line on the debit side).
            const bool proforma = azar(2);
            const QString tcNota = proforma ? QStringLiteral("NCFP") : QStringLiteral("NC");
            const QString tcRecibo = proforma ? QStringLiteral("CBFP") : QStringLiteral("CBCT");
            const QString idNota = nuevoId(), idRecibo = nuevoId();
            const Currency importe = montoAlAzar(azar, 50, 8000);
            const Currency devuelto = azar(2) ? importe : Currency::fromRaw(importe.raw() / 200 * 100);
            cabeceraSuite(azar, tcNota, idNota, cuenta, vendedor, importe);
            cabeceraSuite(azar, tcRecibo, idRecibo, cuenta, vendedor, importe);
            asientoSuite_(azar, tcRecibo, idRecibo, cuenta, "D", devuelto);
            suite.push_back({tcNota, idNota, cuenta, vendedor, -importe, false, false, {}, {}});
            suite.push_back({tcRecibo, idRecibo, cuenta, vendedor, devuelto, false, false, idRecibo, cuenta});
            aplicaSuite(azar, tcNota, idNota, tcRecibo, idRecibo, cuenta, devuelto);
            que = QStringLiteral("suite: %1 %2 de %3 devuelta %4 por %5 %6, a %7 vendedor '%8'")
                      .arg(tcNota, idNota, monto(importe), monto(devuelto), tcRecibo, idRecibo, cuenta, vendedor);
        } else {
            // A void by the flag alone, of any standing voucher of either
            // writer: its applications and entry lines stay.
            std::vector<std::pair<QString, QString>> enPie;
            for (const DeLaSuite& v : suite)
                if (!v.anulado && !v.borrado)
                    enPie.emplace_back(v.tc, v.id);
            for (const Guardado& g : guardados)
                if (!g.anulado)
                    enPie.emplace_back(g.tc, g.id);
            if (enPie.empty()) {
                que = QStringLiteral("suite: nada que anular");
                return;
            }
            const auto [tc, id] = enPie[azar(std::uint32_t(enPie.size()))];
            ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = '%1' AND IdComprobante = '%2'").arg(tc, id));
            for (DeLaSuite& v : suite)
                if (v.tc == tc && v.id == id)
                    v.anulado = true;
            for (Guardado& g : guardados)
                if (g.tc == tc && g.id == id)
                    g.anulado = true;
            que = QStringLiteral("suite: anula por la marca %1 %2").arg(tc, id);
        }
    }

    // The balance the sale reads, whole and for the seller, against the test's account.
    void comparaSaldos(const QString& que, const QString (&cuentas)[3])
    {
        for (const QString& c : cuentas) {
            EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, QString()), debe(c)) << donde(que) << ", cuenta " << c.toStdString();
            for (const QString vendedor : {QStringLiteral("11"), QStringLiteral("12")})
            {
                const Currency leido = ModGlobal::ObtieneSaldoCuenta(*sesion, c, vendedor);
                EXPECT_EQ(leido, debe(c, &vendedor))
                    << donde(que) << ", cuenta " << c.toStdString() << " vendedor " << vendedor.toStdString();
                // The seller's share is read without the views: it says what they say.
                EXPECT_EQ(leido, porLasVistas(c, vendedor))
                    << donde(que) << ", cuenta " << c.toStdString() << " vendedor " << vendedor.toStdString()
                    << " against the views";
            }
            // Voucher by voucher the views say the same as the whole.
            EXPECT_EQ(importe(QStringLiteral("SELECT SUM(SALDO) FROM VE_CPTES_SALDO_CUENTA WHERE Cuenta = '%1'").arg(c)),
                      debe(c))
                << donde(que) << ", cuenta " << c.toStdString() << " voucher by voucher";
            // The whole is the sum of the sellers' shares as the sale reads them,
            // and of the share of the vouchers without a seller.
            Currency porVendedores = importe(QStringLiteral("SELECT SUM(SALDO) FROM VE_SALDO_CPTE_MANTENIDO WHERE Cuenta = '%1' "
                                                            "AND (IdVendedor IS NULL OR LTRIM(IdVendedor) = '')")
                                                 .arg(c));
            platform::db::Recordset rs;
            gDB().AbrirRecordset(QStringLiteral("SELECT DISTINCT LTRIM(IdVendedor) FROM V_MV_CPTE WHERE Cuenta = '%1' AND "
                                                "LTRIM(IdVendedor) <> ''")
                                     .arg(c),
                                 rs);
            QStringList vendedores;
            for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
                vendedores << rs.Fields(0).Value().toText();
            gDB().CierraRecordset(rs);
            for (const QString& v : vendedores)
                porVendedores += ModGlobal::ObtieneSaldoCuenta(*sesion, c, v);
            EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, QString()), porVendedores)
                << donde(que) << ", cuenta " << c.toStdString() << " whole against the sellers' shares ("
                << vendedores.join(u',').toStdString() << ")";
            ++comparaciones;
        }
    }

    // The seller's share as the views give it, voucher by voucher.
    Currency porLasVistas(const QString& cuenta, const QString& vendedor)
    {
        return importe(QStringLiteral("SELECT SUM(SALDO) FROM VE_CPTES_IMPAGOS WHERE Cuenta = '%1' AND IdVendedor = '%2'")
                           .arg(cuenta, vendedor.rightJustified(4, u' ')))
            - importe(QStringLiteral("SELECT SUM(SALDO) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = '%1' AND "
                                     "IdVendedor = '%2'")
                          .arg(cuenta, vendedor.rightJustified(4, u' ')));
    }

    // Each voucher's share as the views count it, and the test's account of
    // each voucher: told when they differ.
    std::string lasDosCuentas()
    {
        std::string r;
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT Cuenta, TC, IdComprobante, SALDO FROM VE_CPTES_SALDO_CUENTA "
                                     "ORDER BY Cuenta, TC, IdComprobante");
        gDB().AbrirRecordset(sql, rs);
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
            r += QStringLiteral("base:   %1 %2 %3 %4\n")
                     .arg(rs.Fields(0).Value().toText(), rs.Fields(1).Value().toText(), rs.Fields(2).Value().toText(),
                          rs.Fields(3).Value().toText())
                     .toStdString();
        gDB().CierraRecordset(rs);
        for (const DeLaSuite& v : suite)
            r += QStringLiteral("suite:  %1 %2 %3 %4 vendedor '%5'%6\n")
                     .arg(v.cuenta, v.tc, v.id, v.propio.toString(), v.vendedor, v.anulado ? QStringLiteral(", anulado") : QString())
                     .toStdString();
        for (const Aplicacion& a : aplicaciones)
            r += QStringLiteral("aplica: %1 %2 -> %3 %4 %5%6\n")
                     .arg(a.tc, a.id, a.tcOrigen, a.idOrigen, a.importe.toString(),
                          cuenta(a) ? QString() : QStringLiteral(" (no cuenta)"))
                     .toStdString();
        for (const Guardado& g : guardados)
            r += QStringLiteral("prueba: %1 %2 %3 %4 (total %5, cobrado %6%7)\n")
                     .arg(g.cuenta, g.tc, g.id, g.debe().toString(), g.total.toString(), g.cobrado.toString(),
                          g.anulado ? QStringLiteral(", anulado") : QString())
                     .toStdString();
        return r;
    }

    // A sale on one of the accounts. A fiscal one is an invoice the printer
    // numbers, on account or paid in full; given `reemplaza`, the printer's
    // number is set back so that it issues the stored invoice's number again,
    // and the cashier is asked whether the stored one is to be replaced.
    void vende(pdv::test::Azar& azar, const QString& cuenta, bool fiscal, const Guardado* reemplaza, QString& que)
    {
        const std::uint32_t r = azar(10);
        const char* tipo = fiscal ? "FC" : r < 6 ? "FC" : r < 8 ? "FP" : "NC";
        const QString vendedor = azar(2) ? QStringLiteral("11") : QString();
        const QString articulo = azar(2) ? QStringLiteral("101") : QStringLiteral("104");
        const QString cantidad = QString::number(1 + azar(4));
        // The till settles a credit note in cash, whole; the printer's invoices
        // are paid whole or left on account.
        const std::uint32_t cobro = QLatin1String(tipo) == QLatin1String("NC") ? 2 : fiscal ? 2 * azar(2) : azar(3);
        que = QStringLiteral("%1%2 %3 × %4 a %5 vendedor '%6', cobro %7%8")
                  .arg(QLatin1String(tipo), fiscal ? QStringLiteral(" fiscal") : QString(), cantidad, articulo, cuenta,
                       vendedor)
                  .arg(cobro)
                  .arg(reemplaza ? QStringLiteral(", reemplaza ") + reemplaza->id : QString());
        facturasAlImpresorFiscal(fiscal);
        if (reemplaza)
            dispositivo->setLastNumber(QStringLiteral("A"), reemplaza->id.mid(4, 8).toLongLong() - 1);
        auto v = abreVenta();
        if (reemplaza)
            services.scripted->expectMsgBox(
                testsupport::TextMatcher::containing(QStringLiteral("Atención, el comprobante FC %1 %2 ya se encuentra registrado")
                                                         .arg(reemplaza->id.left(4), reemplaza->id.mid(4))),
                platform::ui::mr::Yes);
        ASSERT_TRUE(v->eligeTipo(QLatin1String(tipo))) << donde(que) << vistos();
        ASSERT_TRUE(v->ponCliente(cuenta)) << donde(que) << vistos();
        ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), vendedor)) << donde(que) << vistos();
        ASSERT_TRUE(v->agregaArticulo(articulo, cantidad)) << donde(que) << vistos();
        const Currency total = v->totales().total;
        Currency cobrado;
        if (cobro == 1) {
            // A third, in whole cents as cash is handed over.
            cobrado = Currency::fromRaw(total.raw() / 3 / 100 * 100);
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(cobrado))) << donde(que) << vistos();
            services.scripted->expectMsgBox(
                testsupport::TextMatcher::containing(QStringLiteral("La suma de Debitos Supera el Total Cobrado")),
                platform::ui::mr::Yes);
        } else if (cobro == 2) {
            cobrado = total;
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(total))) << donde(que) << vistos();
        }
        const auto grabada = v->graba();
        ASSERT_TRUE(grabada) << donde(que) << " " << grabada.mensaje().toStdString() << " | " << vistos();
        services.scripted->verify();
        Guardado g{v->ultimoTipo().trimmed(), v->ultimoComprobante(), cuenta, vendedor, QLatin1String(tipo) == QLatin1String("NC") ? -1 : 1,
                   total, cobrado, fiscal, false};
        if (reemplaza) {
            // The new invoice holds the replaced one's key, alone; the printer
            // goes back to its last number.
            EXPECT_EQ(g.id, reemplaza->id) << donde(que);
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1'").arg(g.id)),
                      QStringLiteral("1"))
                << donde(que);
            EXPECT_EQ(valor(QStringLiteral("SELECT Cuenta FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1'").arg(g.id)),
                      cuenta)
                << donde(que);
            dispositivo->setLastNumber(QStringLiteral("A"), ultimaFiscal);
            guardados.erase(std::find_if(guardados.begin(), guardados.end(), [&](const Guardado& o) {
                return o.tc == reemplaza->tc && o.id == reemplaza->id;
            }));
        } else if (fiscal) {
            ultimaFiscal = g.id.mid(4, 8).toLongLong();
        }
        guardados.push_back(g);
    }

    // The run: sales, voids, replacements and the suite's statements.
    void recorre(int pasosPorDefecto);

    // A stored voucher voided, its statements run in one transaction.
    void anula(Guardado& g)
    {
        auto v = abreVenta();
        std::vector<QString> sentencias;
        ventatest::ReglasDeLaVenta(*v).AnulaComprobante(g.tc, g.id, sentencias);
        QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
        for (const QString& s : sentencias)
            lote += s + QStringLiteral("\r\n");
        lote += QStringLiteral("COMMIT TRANSACTION\r\n");
        gDB().gCnn.errors().Clear();
        gDB().EjecutaConsultaSQL(lote);
        ASSERT_EQ(gDB().gCnn.errors().Count(), 0)
            << donde(QStringLiteral("anula ") + g.tc + u' ' + g.id) << " "
            << gDB().gCnn.errors().Item(0).Description.toStdString();
        g.anulado = true;
    }
};

TEST_F(SaldosAlAzar, TheBalanceIsWhatIsOwedAfterEverySaleVoidReplacementAndSuiteStatement)
{
    recorre(120);
}

// The same where the shop books the sale's receipts under the collection
// receipts' accounting type (EQU_CBCT = 'CB'): a collection receipt's entry
// lines and a sale receipt's lie under one type, and only the latter's are
// what a receipt collected.
TEST_F(SaldosAlAzar, TheBalanceIsWhatIsOwedWhereSaleReceiptsAreBookedAsCollections)
{
    equivalenteCbct = QStringLiteral("CB");
    configura(QStringLiteral("EQU_CBCT"), equivalenteCbct);
    recorre(60);
}

// A seller's share where applications cross sellers of one account (to and
// from vouchers with no seller), where one side is voided or of another
// account, and where the suite wrote one key twice: what the views say.
TEST_F(SaldosAlAzar, TheSellersShareIsTheViewsWhereApplicationsCrossSellers)
{
    // A key written again takes the next complement.
    const auto cabecera = [this](const char* tc, int numero, const char* cuenta, const char* vendedor, const char* importe,
                                 const char* anulada) {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                               "IdVendedor, Importe, ANULADA) SELECT '%1', '0060%2A', COUNT(*), '0060', '%2', 'A', '%3', %4, %5, %6 "
                               "FROM V_MV_CPTE WHERE TC = '%1' AND IdComprobante = '0060%2A'")
                    .arg(QLatin1String(tc), QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')), QLatin1String(cuenta),
                         QLatin1String(vendedor), QLatin1String(importe), QLatin1String(anulada)));
    };
    const auto aplica = [this](const char* tc, int numero, const char* tcOrigen, int origen, const char* importe) {
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', '0060', '%2', 'A', '%3', '0060', '%4', "
                               "'A', %5)")
                    .arg(QLatin1String(tc), QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')), QLatin1String(tcOrigen),
                         QStringLiteral("%1").arg(origen, 8, 10, QLatin1Char('0')), QLatin1String(importe)));
    };
    cabecera("FC", 1, "7730001", "'  11'", "1000", "0");
    cabecera("FC", 2, "7730001", "NULL", "500", "0");
    cabecera("FC", 3, "7730001", "'  12'", "300", "0");
    cabecera("CB", 4, "7730001", "'  12'", "700", "0");
    aplica("CB", 4, "FC", 1, "400");
    aplica("CB", 4, "FC", 3, "300");
    cabecera("CB", 5, "7730001", "NULL", "200", "0");
    aplica("CB", 5, "FC", 1, "200");
    cabecera("NC", 6, "7730001", "'  11'", "250", "0");
    aplica("NC", 6, "FC", 2, "250");
    cabecera("CB", 7, "7730001", "'  11'", "100", "1");
    aplica("CB", 7, "FC", 3, "100");
    cabecera("FC", 8, "7730002", "'  11'", "90", "0");
    cabecera("CB", 9, "7730001", "'  12'", "90", "0");
    aplica("CB", 9, "FC", 8, "90");
    cabecera("FC", 10, "7730001", "'  11'", "50", "0");
    cabecera("FC", 10, "7730001", "'  12'", "50", "NULL");
    cabecera("CB", 11, "7730001", "NULL", "40", "0");
    aplica("CB", 11, "FC", 10, "40");
    cabecera("CB", 12, "7730001", "'  11'", "60", "0");
    cabecera("CB", 12, "7730001", "'  12'", "60", "0");
    aplica("CB", 12, "FC", 1, "30");
    aplica("CB", 12, "FC", 10, "20");
    for (const QString c : {QStringLiteral("7730001"), QStringLiteral("7730002")})
        for (const QString vendedor : {QStringLiteral("11"), QStringLiteral("12")})
            EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, vendedor), porLasVistas(c, vendedor))
                << "cuenta " << c.toStdString() << " vendedor " << vendedor.toStdString();
    // Worked by hand from the views' conditions: 11's invoice less what 12's,
    // no one's and the doubled receipt paid of it; 11's credit note spent on
    // no one's invoice; the doubled invoice's row less both receipts, and the
    // doubled receipt's row less what it applied.
    EXPECT_EQ(porLasVistas(QStringLiteral("7730001"), QStringLiteral("11")), Currency::fromInt(350));
    EXPECT_EQ(porLasVistas(QStringLiteral("7730001"), QStringLiteral("12")), Currency::fromInt(-110));
}

void SaldosAlAzar::recorre(int pasosPorDefecto)
{
    semilla = std::uint32_t(entero("PDV_SEMILLA_SALDOS", 20261217));
    const int pasos = entero("PDV_SALDOS_AL_AZAR", pasosPorDefecto);
    std::cout << "[saldos al azar] semilla " << semilla << ", " << pasos << " pasos, EQU_CBCT " << equivalenteCbct.toStdString()
              << std::endl;
    pdv::test::Azar azar(semilla);
    const QString cuentas[] = {QStringLiteral("1103010"), QStringLiteral("7720001"), QStringLiteral("7720002")};
    std::copy(std::begin(cuentas), std::end(cuentas), std::begin(cuentasDeLaPrueba));
    // Two more customers like 1103010 (its seller's slots and conditions too).
    for (const QString& c : {cuentas[1], cuentas[2]}) {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "CodigoOpcional, Moneda) SELECT '%1', 'CLIENTE %1', TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "'%1', Moneda FROM MA_CUENTAS WHERE CODIGO = '1103010'")
                    .arg(c));
        ejecuta(QStringLiteral(
                    "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, "
                    "TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, "
                    "idVendedor1, idVendedor2, idVendedor4, IDCOND_CPRA_VTA_VDOR1, IDCOND_CPRA_VTA_VDOR2, "
                    "IDCOND_CPRA_VTA_VDOR4, LIMITE_CREDITO, Descuento, cuentaprincipal) SELECT '%1', CONTACTO, CALLE, "
                    "NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, "
                    "IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, idVendedor1, idVendedor2, idVendedor4, "
                    "IDCOND_CPRA_VTA_VDOR1, IDCOND_CPRA_VTA_VDOR2, IDCOND_CPRA_VTA_VDOR4, 0, Descuento, '%1' "
                    "FROM MA_CUENTASADIC WHERE CODIGO = '1103010'")
                    .arg(c));
    }
    // No limit stops a sale: the check has its own test; here only the figures count.
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 0, Limite_Credito1 = 0, Limite_Credito2 = 0, "
                           "Limite_Credito4 = 0"));
    configura(QStringLiteral("MedioDePagoContado"), QString());
    sesion->configuracion().gUsaFacturaProforma = true;
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    // The printer's largest document above every sale's (the credit notes are held to it too).
    dispositivo->setMaximumAmount(QStringLiteral("1000000.00"));
    // The printer's point of sale is its own: its invoices never take the book's numbers.
    dispositivo->setPointOfSale(9);
    for (const QString& c : cuentas)
        inicial[c] = ModGlobal::ObtieneSaldoCuenta(*sesion, c, QString());
    // The demo's vouchers of seller 11 are none of the test's.
    for (const QString& c : cuentas)
        ASSERT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, QStringLiteral("11")), Currency()) << c.toStdString();

    int ventas = 0, anuladas = 0, reemplazadas = 0, deLaSuite = 0;
    for (paso = 0; paso < pasos; ++paso) {
        // Half the steps the suite writes; the other half the terminal sells,
        // voids and replaces as before.
        if (azar(2)) {
            QString que;
            ASSERT_NO_FATAL_FAILURE(escribeLaSuite(azar, cuentas[azar(3)], que));
            ++deLaSuite;
            comparaSaldos(que, cuentas);
            if (HasFailure()) {
                std::cout << lasDosCuentas();
                break;
            }
            continue;
        }
        const std::uint32_t r = azar(10);
        QString que;
        std::vector<std::size_t> vivas, fiscalesVivas;
        for (std::size_t i = 0; i < guardados.size(); ++i)
            if (!guardados[i].anulado) {
                vivas.push_back(i);
                if (guardados[i].fiscal)
                    fiscalesVivas.push_back(i);
            }
        if (r < 6 || vivas.empty()) {
            ASSERT_NO_FATAL_FAILURE(vende(azar, cuentas[azar(3)], azar(4) == 0, nullptr, que));
            ++ventas;
        } else if (r < 8 || fiscalesVivas.empty()) {
            Guardado& g = guardados[vivas[azar(std::uint32_t(vivas.size()))]];
            que = QStringLiteral("anula ") + g.tc + u' ' + g.id;
            ASSERT_NO_FATAL_FAILURE(anula(g));
            ++anuladas;
        } else {
            const Guardado g = guardados[fiscalesVivas[azar(std::uint32_t(fiscalesVivas.size()))]];
            const Currency antes = ModGlobal::ObtieneSaldoCuenta(*sesion, g.cuenta, QString());
            EXPECT_EQ(antes, debe(g.cuenta)) << donde(QStringLiteral("antes de reemplazar ") + g.id);
            ASSERT_NO_FATAL_FAILURE(vende(azar, cuentas[azar(3)], true, &g, que));
            ++reemplazadas;
        }
        comparaSaldos(que, cuentas);
        if (HasFailure()) {
            std::cout << lasDosCuentas();
            break;
        }
    }
    std::cout << "[saldos al azar] " << ventas << " ventas, " << anuladas << " anuladas, " << reemplazadas
              << " reemplazadas, " << deLaSuite << " escritos por la suite, " << comparaciones << " cuentas comparadas"
              << std::endl;
}

} // namespace

namespace {

// Each account and seller's share, to the cent, as `sql` (Cuenta, IdVendedor,
// SALDO grouped by the two) gives it; shares of 0 left out.
std::map<std::pair<QString, QString>, std::int64_t> sharesOf(DB_Dll& db, QString sql)
{
    std::map<std::pair<QString, QString>, std::int64_t> r;
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs);
    for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
        const std::int64_t centavos = std::llround(rs.Fields(2).Value().toDouble() * 100);
        if (centavos != 0) {
            const platform::Variant vendedor = rs.Fields(1).Value();
            r[{rs.Fields(0).Value().toText().trimmed().toUpper(),
               vendedor.isNullOrEmpty() ? QStringLiteral("<null>") : vendedor.toText().trimmed()}] = centavos;
        }
    }
    db.CierraRecordset(rs);
    return r;
}

} // namespace

// The shares the file keeps follow every change another program may make with
// its own statements, not only the inserts and voids the ledger above makes:
// a voucher's account, seller, key or amount changed, a voucher deleted, an
// application changed or deleted, a receipt's entry line changed, the type the
// shop books CBCT as changed, a type written in lower case and a key part left
// NULL. After each statement every account and seller's kept share is what the
// views say, and the sale reads it.
TEST_F(SaldosAlAzar, TheKeptSharesFollowEveryChangeAnotherProgramMakes)
{
    const auto clave = [](int numero) { return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')); };
    const auto cabecera = [&](const char* tc, int numero, const char* cuenta, const char* vendedor, const char* importe) {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                               "IdVendedor, Importe, ANULADA) VALUES ('%1', '0070%2A', 0, '0070', '%2', 'A', '%3', %4, %5, 0)")
                    .arg(QLatin1String(tc), clave(numero), QLatin1String(cuenta), QLatin1String(vendedor),
                         QLatin1String(importe)));
    };
    const auto aplica = [&](const char* tc, int numero, const char* tcOrigen, int origen, const char* importe) {
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', '0070', '%2', 'A', '%3', '0070', '%4', "
                               "'A', %5)")
                    .arg(QLatin1String(tc), clave(numero), QLatin1String(tcOrigen), clave(origen), QLatin1String(importe)));
    };
    const auto linea = [&](const char* tc, int numero, const char* lado, const char* importe) {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('%1', '0070', '%2', "
                               "'A', 1, %3, 12, 2026, 'OTRO', '7740001', %4, '%5')")
                    .arg(QLatin1String(tc), clave(numero))
                    .arg(880000 + numero)
                    .arg(QLatin1String(importe), QLatin1String(lado)));
    };
    configura(QStringLiteral("EQU_CBCT"), QStringLiteral("CBCT"));
    for (const char* c : {"7740001", "7740002"})
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "CodigoOpcional, Moneda) SELECT '%1', 'CLIENTE %1', TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "'%1', Moneda FROM MA_CUENTAS WHERE CODIGO = '1103010'")
                    .arg(QLatin1String(c)));
    cabecera("FC", 1, "7740001", "'  11'", "1000");
    cabecera("FC", 2, "7740001", "'  12'", "500");
    cabecera("CB", 3, "7740001", "'  12'", "800");
    aplica("CB", 3, "FC", 1, "600");
    aplica("CB", 3, "FC", 2, "200");
    cabecera("NC", 4, "7740001", "'  11'", "100");
    aplica("NC", 4, "FC", 2, "100");
    cabecera("CBCT", 5, "7740001", "'  11'", "900");
    linea("CBCT", 5, "H", "300");
    aplica("CBCT", 5, "FC", 1, "300");
    cabecera("FC", 6, "7740002", "'  11'", "70");

    const QString cbct = clave(5);
    const std::vector<QString> cambios = {
        QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'CB' AND NUMERO = '%1'").arg(clave(3)),
        QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = NULL WHERE TC = 'CB' AND NUMERO = '%1'").arg(clave(3)),
        QStringLiteral("UPDATE V_MV_CPTE SET IdVendedor = '  11' WHERE TC = 'FC' AND NUMERO = '%1'").arg(clave(2)),
        QStringLiteral("UPDATE V_MV_CPTE SET IdVendedor = NULL WHERE TC = 'CB' AND NUMERO = '%1'").arg(clave(3)),
        QStringLiteral("UPDATE V_MV_CPTE SET Cuenta = '7740002' WHERE TC = 'FC' AND NUMERO = '%1'").arg(clave(1)),
        QStringLiteral("UPDATE V_MV_CPTE SET Cuenta = '7740001' WHERE TC = 'FC' AND NUMERO = '%1'").arg(clave(1)),
        QStringLiteral("UPDATE V_MV_CPTE SET Importe = 1200 WHERE TC = 'FC' AND NUMERO = '%1'").arg(clave(1)),
        QStringLiteral("UPDATE MV_APLICACION SET IMPORTE = 450 WHERE TC = 'CB' AND NUMERO_ORIGEN = '%1'").arg(clave(1)),
        QStringLiteral("UPDATE MV_APLICACION SET NUMERO_ORIGEN = '%1' WHERE TC = 'CBCT'").arg(clave(6)),
        QStringLiteral("UPDATE MV_APLICACION SET NUMERO_ORIGEN = '%1' WHERE TC = 'CBCT'").arg(clave(1)),
        QStringLiteral("DELETE FROM MV_APLICACION WHERE TC = 'NC'"),
        QStringLiteral("UPDATE V_MV_CPTE SET NUMERO = '%1' WHERE TC = 'CB' AND NUMERO = '%2'").arg(clave(9), clave(3)),
        QStringLiteral("UPDATE V_MV_CPTE SET NUMERO = '%1' WHERE TC = 'CB' AND NUMERO = '%2'").arg(clave(3), clave(9)),
        QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 250 WHERE TC = 'CBCT' AND NUMERO = '%1'").arg(cbct),
        QStringLiteral("UPDATE MV_ASIENTOS SET [DEBE-HABER] = 'D' WHERE TC = 'CBCT' AND NUMERO = '%1'").arg(cbct),
        QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '%1'").arg(cbct),
        // Lines under CB count for the CBCT receipt only once the shop books CBCT as CB.
        QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], MES_OPERATIVO, "
                       "PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('CB', '0070', '%1', 'A', 1, 880099, 12, "
                       "2026, 'OTRO', '7740001', 400, 'H')")
            .arg(cbct),
        QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'CB' WHERE CLAVE = 'EQU_CBCT'"),
        QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_CBCT'"),
        QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('EQU_CBCT', 'CB')"),
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, "
                       "Importe) VALUES ('fc', NULL, 0, '0070', '%1', NULL, '7740001', '  12', 77)")
            .arg(clave(10)),
        QStringLiteral("UPDATE V_MV_CPTE SET Importe = 88 WHERE NUMERO = '%1'").arg(clave(10)),
        QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE Cuenta = '7740001'"),
        QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 0 WHERE Cuenta = '7740001'"),
        QStringLiteral("DELETE FROM V_MV_CPTE WHERE TC = 'FC' AND NUMERO = '%1'").arg(clave(2)),
        QStringLiteral("DELETE FROM V_MV_CPTE WHERE NUMERO = '%1'").arg(clave(10)),
        QStringLiteral("DELETE FROM MV_APLICACION WHERE SUCURSAL = '0070'"),
        QStringLiteral("DELETE FROM V_MV_CPTE WHERE SUCURSAL = '0070'"),
    };
    // A statement outside a transaction leaves its vouchers queued: the shares
    // read meanwhile take them from the view. Every other statement the queue is
    // worked as a commit of the terminal works it, and then the kept rows alone
    // say what the views say.
    int hechos = 0;
    const auto trabajaCola = [&] {
        ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE CLAVE = 'EQU_CBCT'"));
        ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    };
    const auto compara = [&](const QString& que) {
        const auto vistas = sharesOf(gDB(), QStringLiteral("SELECT Cuenta, IdVendedor, SUM(SALDO) FROM VE_CPTES_SALDO_CUENTA "
                                                           "GROUP BY Cuenta, IdVendedor"));
        const auto leidas = sharesOf(gDB(), QStringLiteral("SELECT Cuenta, IdVendedor, SUM(SALDO) FROM VE_SALDO_CPTE_MANTENIDO "
                                                           "GROUP BY Cuenta, IdVendedor"));
        EXPECT_EQ(leidas, vistas) << "after: " << que.toStdString();
        for (const QString c : {QStringLiteral("7740001"), QStringLiteral("7740002")}) {
            for (const QString vendedor : {QStringLiteral("11"), QStringLiteral("12")})
                EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, vendedor), porLasVistas(c, vendedor))
                    << "after: " << que.toStdString() << ", cuenta " << c.toStdString() << " vendedor "
                    << vendedor.toStdString();
            EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, QString()),
                      importe(QStringLiteral("SELECT SUM(SALDO) FROM VE_CPTES_SALDO_CUENTA WHERE Cuenta = '%1'").arg(c)))
                << "after: " << que.toStdString() << ", cuenta " << c.toStdString();
        }
        if (++hechos % 2 == 0) {
            trabajaCola();
            EXPECT_EQ(importe(QStringLiteral("SELECT COUNT(*) FROM TA_SALDO_CPTE_RECALCULO")), Currency())
                << "after: " << que.toStdString();
            const auto kept = sharesOf(gDB(), QStringLiteral("SELECT Cuenta, IdVendedor, SUM(SALDO) FROM TA_SALDO_CPTE_CUENTA "
                                                             "GROUP BY Cuenta, IdVendedor"));
            EXPECT_EQ(kept, vistas) << "after: " << que.toStdString() << ", the queue worked";
            // The sums by account and seller the balances read are the kept rows'.
            EXPECT_EQ(sharesOf(gDB(), QStringLiteral("SELECT Cuenta, IdVendedor, SALDO FROM TA_SALDO_CUENTA_VENDEDOR")),
                      sharesOf(gDB(), QStringLiteral("SELECT ISNULL(Cuenta, ''), ISNULL(IdVendedor, ''), SUM(SALDO) FROM "
                                                     "TA_SALDO_CPTE_CUENTA GROUP BY ISNULL(Cuenta, ''), ISNULL(IdVendedor, '')")))
                << "after: " << que.toStdString();
        }
    };
    compara(QStringLiteral("the vouchers written"));
    // Worked by hand: 11's invoice 1000 less 12's receipt's 600 and 11's own
    // CBCT's 300 (which collected 300 and applied it), 11's credit note spent on
    // 12's invoice; 12's invoice 500 less 200 and 100, its receipt all applied.
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, QStringLiteral("7740001"), QStringLiteral("11")), Currency::fromInt(100));
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, QStringLiteral("7740001"), QStringLiteral("12")), Currency::fromInt(200));
    for (const QString& sql : cambios) {
        ejecuta(sql);
        compara(sql);
        if (HasFailure())
            break;
    }
    // Everything of the test gone, nothing of it is kept.
    trabajaCola();
    EXPECT_EQ(importe(QStringLiteral("SELECT COUNT(*) FROM TA_SALDO_CPTE_CUENTA WHERE SUCURSAL = '0070'")), Currency());
    EXPECT_EQ(importe(QStringLiteral("SELECT COUNT(*) FROM TA_SALDO_CPTE_RECALCULO")), Currency());
    EXPECT_EQ(importe(QStringLiteral("SELECT COUNT(*) FROM TA_TRABAJO_AL_CONFIRMAR")), Currency());
}
