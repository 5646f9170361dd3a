// A customer's balance as the sale and the credit check read it on a till
// without a central server: the sum of the account's vouchers' shares, whoever
// wrote them, one range of the open vouchers' shares the file keeps, whole
// (Ve_SaldosCta) and for a seller (VE_SALDO_CPTE_MANTENIDO). On a grown shop (bench/tienda_crecida.h): by default 10 generated
// customers who each bought 1,112 copies of the model sales (9 vouchers a copy:
// invoices paid in cash, by card, on account and in part, a proforma paid in
// part, and their receipts, with applications and entries), about 10,000
// vouchers each, 100,000 in all, against the demo's customer of a few
// vouchers; and the whole actions: a customer typed on an invoice (the sale
// reads the balance for the credit limit the generated customers have), and F2
// of an invoice on account to one whose seller has a limit of its own.
//
//   saldo_cuenta_bench [--benchmark_filter=...]
//   SALDO_CUENTA_TAMANO="ARTICULOS CUENTAS COPIAS" (default "20000 10 11120")
//   SALDO_CUENTA_TIENDA="FOLDER CUENTAS COPIAS ADEUDADO" measures a shop
//     crece_tienda grew to CUENTAS accounts and COPIAS copies (ADEUDADO: what
//     it printed each copy leaves owed)
//
// Every balance read is checked against what the grower left owed (and what
// the bench's own sales added): a figure that differs ends the run with an
// error. The typed customer has 50 ms for everything, F2 300 ms, on two cores.
#include "tienda_crecida.h"

#include "lookup/cuentas.h"
#include "platform/db/recordset.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using platform::Currency;

const QString CuentaChica = QStringLiteral("1103010");

QStringList variable(const char* nombre, const char* defecto)
{
    const QByteArray v = qgetenv(nombre);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(defecto) : v).split(u' ', Qt::SkipEmptyParts);
}

QString valor(const QString& sql)
{
    platform::db::Recordset rs;
    QString s = sql;
    Session::actual().gDB().AbrirRecordset(s, rs, nullptr, 0, 1);
    const QString r = rs.State() == 0 || rs.Eof() ? QString() : rs.Fields(0).Value().toText();
    Session::actual().gDB().CierraRecordset(rs);
    return r;
}

// The seller's limit on a grown customer, as the customer's own (crece_tienda):
// above what it owes, so that the sale reads the balances and never refuses.
const QString LimiteAlto = QStringLiteral("1000000000000");

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "saldo_cuenta_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        const QStringList tienda = variable("SALDO_CUENTA_TIENDA", "");
        crece_tienda::Tamano tamano;
        Currency adeudado;
        if (tienda.size() >= 4) {
            carpeta = tienda[0];
            tamano.cuentas = tienda[1].toInt();
            tamano.comprobantes = tienda[2].toInt();
            adeudado = Currency::fromDouble(tienda[3].toDouble());
        } else if (!tienda.isEmpty()) {
            std::fprintf(stderr, "SALDO_CUENTA_TIENDA=\"FOLDER CUENTAS COPIAS ADEUDADO\" (as crece_tienda printed them)\n");
            std::exit(2);
        } else {
            const QStringList t = variable("SALDO_CUENTA_TAMANO", "20000 10 11120");
            carpeta = dir.path();
            tamano = {t.value(0).toInt(), t.value(1).toInt(), t.value(2).toInt()};
            bench::CreceDesdeDemo(carpeta, tamano.articulos, tamano.cuentas, tamano.comprobantes, &adeudado);
        }
        // The session's opening re-analyses what outgrew its statistics, once.
        QElapsedTimer reloj;
        reloj.start();
        Session& s = bench::abreDemo(carpeta);
        const double apertura = double(reloj.nsecsElapsed()) / 1e6;
        const int ultima = std::max(1, tamano.cuentas);
        grandes = {crece_tienda::CuentaGenerada(1), crece_tienda::CuentaGenerada(ultima)};
        const double primero = tecleaPrimero(s);
        esperados = {adeudado * crece_tienda::CopiasDeLaCuenta(1, tamano),
                     adeudado * crece_tienda::CopiasDeLaCuenta(ultima, tamano)};
        comprobantes = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Cuenta = '%1'").arg(grandes[0])).toInt();
        vendedor = valor(QStringLiteral("SELECT MAX(IdVendedor) FROM V_MV_CPTE WHERE Cuenta = '%1'").arg(grandes[0])).trimmed();
        if (vendedor.isEmpty())
            vendedor = QStringLiteral("11");
        const QString codigoVendedor = s.gObjUtil().FormatoCodigo(vendedor, 4);
        // One transaction, as a till's: each changed voucher's share is worked
        // once, when it commits.
        QElapsedTimer cambio;
        cambio.start();
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        for (const QString& cuenta : grandes) {
            // The customer's vouchers are all one seller's, whose limit on the
            // customer is a limit of its own.
            bench::ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET IdVendedor = '%1' WHERE Cuenta = '%2' AND "
                                          "(IdVendedor IS NULL OR IdVendedor <> '%1')")
                               .arg(codigoVendedor, cuenta));
            bench::ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET idvendedor1 = '%1', Limite_Credito1 = %2 WHERE "
                                          "CODIGO = '%3'")
                               .arg(codigoVendedor, LimiteAlto, cuenta));
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        std::fprintf(stderr, "%s's and %s's vouchers given one seller, committed, in %.0f ms\n", qPrintable(grandes[0]),
                     qPrintable(grandes[1]), double(cambio.nsecsElapsed()) / 1e6);
        // The invoices on account collect nothing unless told.
        bench::ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'"));
        std::fprintf(stderr, "account %s: %d vouchers, %s of seller '%s' unpaid, owes %s\n", qPrintable(grandes[0]),
                     comprobantes,
                     qPrintable(valor(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE Cuenta = '%1' AND "
                                                     "IdVendedor = '%2'")
                                          .arg(grandes[0], codigoVendedor))),
                     qPrintable(vendedor), qPrintable(esperados[0].toString()));
        for (int i = 0; i < 2; ++i)
            for (const QString& v : {QString(), vendedor})
                if (const Currency leido = ModGlobal::ObtieneSaldoCuenta(s, grandes[i], v);
                    (leido - esperados[i]).abs() >= Currency::fromRaw(50)) {
                    std::fprintf(stderr, "the balance of %s%s read %s; the grower left it owing %s\n",
                                 qPrintable(grandes[i]), v.isEmpty() ? "" : qPrintable(QStringLiteral(" for seller ") + v),
                                 qPrintable(leido.toString()), qPrintable(esperados[i].toString()));
                    std::exit(1);
                }
        chica = ModGlobal::ObtieneSaldoCuenta(s, CuentaChica, QString());
        std::fprintf(stderr, "opening %.1f ms, first typed customer %.1f ms, resident %.0f MiB\n", apertura, primero,
                     residenteMiB());
    }

    // The first customer typed after the opening: the file's pages as the
    // opening left them (none in memory on a file read cold).
    double tecleaPrimero(Session& s)
    {
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        venta = std::make_unique<ventas::Venta>(s, std::move(puertos));
        if (!venta->eligeTipo(QStringLiteral("FC"))) {
            std::fprintf(stderr, "the invoice type was refused\n");
            std::exit(1);
        }
        QElapsedTimer reloj;
        reloj.start();
        if (!venta->ponCliente(grandes[0])) {
            std::fprintf(stderr, "the customer was refused\n");
            std::exit(1);
        }
        return double(reloj.nsecsElapsed()) / 1e6;
    }

    // The process's resident memory (the file's pages it maps count).
    static double residenteMiB()
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& linea : f.readAll().split('\n'))
            if (linea.startsWith("VmRSS:"))
                return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        return 0;
    }

    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    QString carpeta;
    QStringList grandes;
    std::vector<Currency> esperados;   // what each of `grandes` owes
    Currency chica;                    // what the demo's customer owes
    int comprobantes = 0;
    QString vendedor;
    std::unique_ptr<ventas::Venta> venta;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

// As after another sale: a customer row and a voucher row the reads depend on
// changed (to what they were), so that the connection's read cache answers
// none from an earlier run (another till's save in a shop does that).
void cambiaLoLeido(const QString& cuenta)
{
    const QString factura =
        valor(QStringLiteral("SELECT MIN(IdComprobante) FROM V_MV_CPTE WHERE TC = 'FC' AND Cuenta = '%1'").arg(cuenta));
    bench::ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = DESCRIPCION WHERE CODIGO = '%1'").arg(cuenta));
    bench::ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Importe = Importe WHERE TC = 'FC' AND IdComprobante = '%1'")
                       .arg(factura));
}

void olvidaLecturas(benchmark::State& state, const QString& cuenta)
{
    state.PauseTiming();
    cambiaLoLeido(cuenta);
    state.ResumeTiming();
}

// The balance read against what the account owes, to the cent; false (the run skipped
// with the figures) when they differ.
bool confirma(benchmark::State& state, const Currency& leido, const Currency& debe, const QString& cuenta)
{
    // The embedded engine sums amounts in binary floating point: over a
    // hundred thousand vouchers worth hundreds of millions the fourth decimal
    // drifts by a few ten-thousandths. What the cashier sees and the credit
    // check compares is to the cent.
    if ((leido - debe).abs() < Currency::fromRaw(50))
        return true;
    static std::string error;   // the library keeps the pointer
    error = QStringLiteral("%1 read %2, owes %3").arg(cuenta, leido.toString(), debe.toString()).toStdString();
    state.SkipWithError(error.c_str());
    return false;
}

// The account's whole balance, as the credit check reads it first.
void BM_SaldoDeLaCuenta(benchmark::State& state)
{
    Entorno& e = entorno();
    const QString cuenta = state.range(0) ? e.grandes[0] : CuentaChica;
    const Currency debe = state.range(0) ? e.esperados[0] : e.chica;
    for (auto _ : state) {
        olvidaLecturas(state, cuenta);
        if (!confirma(state, ModGlobal::ObtieneSaldoCuenta(Session::actual(), cuenta, QString()), debe, cuenta))
            break;
    }
    state.counters["comprobantes"] = state.range(0) ? double(e.comprobantes) : 0;
}
BENCHMARK(BM_SaldoDeLaCuenta)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The seller's share, which the check reads where the seller has a limit of its
// own: all of the customer's vouchers are the seller's.
void BM_SaldoDelVendedor(benchmark::State& state)
{
    Entorno& e = entorno();
    for (auto _ : state) {
        olvidaLecturas(state, e.grandes[0]);
        if (!confirma(state, ModGlobal::ObtieneSaldoCuenta(Session::actual(), e.grandes[0], e.vendedor), e.esperados[0],
                      e.grandes[0]))
            break;
    }
    state.counters["comprobantes"] = double(e.comprobantes);
}
BENCHMARK(BM_SaldoDelVendedor)->Unit(benchmark::kMicrosecond);

// The whole action: a grown customer typed on an invoice, the two in turn (the
// sale reads a customer's balance once per change).
void BM_ClienteTecleado(benchmark::State& state)
{
    Entorno& e = entorno();
    int vez = 0;
    if (!e.venta->eligeTipo(QStringLiteral("FC"))) {
        state.SkipWithError("the invoice type was refused");
        return;
    }
    for (auto _ : state) {
        const QString& cuenta = e.grandes[vez++ % 2];
        olvidaLecturas(state, cuenta);
        if (!e.venta->ponCliente(cuenta)) {
            state.SkipWithError("the customer was refused");
            break;
        }
    }
    state.counters["comprobantes"] = double(e.comprobantes);
    state.counters["MiB"] = Entorno::residenteMiB();
}
BENCHMARK(BM_ClienteTecleado)->Unit(benchmark::kMillisecond);

// The whole action: F2 of an invoice of one line on account, nothing collected,
// to the first grown customer, its seller named: the save checks the customer's
// limit and the seller's and saves. Each saved invoice adds to what it owes.
void BM_F2ACuenta(benchmark::State& state)
{
    Entorno& e = entorno();
    ventas::Venta& v = *e.venta;
    const QString& cuenta = e.grandes[0];
    for (auto _ : state) {
        state.PauseTiming();
        if (!v.eligeTipo(QStringLiteral("FC")) || !v.ponCliente(cuenta) || !v.ponCampo(QStringLiteral("IDVENDEDOR"), e.vendedor)
            || !v.agregaArticulo(QStringLiteral("101"))) {
            state.SkipWithError("the invoice was refused before F2");
            break;
        }
        const Currency total = v.totales().total;
        // Another till sold between the customer typed and F2: the save reads
        // the balances again.
        cambiaLoLeido(cuenta);
        state.ResumeTiming();
        if (!v.graba()) {
            state.SkipWithError("F2 was refused");
            break;
        }
        state.PauseTiming();
        e.esperados[0] += total;
        state.ResumeTiming();
    }
    for (const QString& vendedor : {QString(), e.vendedor})
        if (!confirma(state, ModGlobal::ObtieneSaldoCuenta(Session::actual(), cuenta, vendedor), e.esperados[0], cuenta))
            break;
    state.counters["comprobantes"] = double(e.comprobantes);
    state.counters["MiB"] = Entorno::residenteMiB();
}
BENCHMARK(BM_F2ACuenta)->Unit(benchmark::kMillisecond);

} // namespace
