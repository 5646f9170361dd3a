// A customer's balance as the sale and the credit check read it on a till
// without a central server: from the account's vouchers (Ve_SaldosCta, and for
// a seller VE_CPTES_IMPAGOS less VE_CPTES_CREDITOS_PENDIENTES), whoever wrote
// them. On a grown shop (bench/tienda_crecida.h): by default 20 generated
// customers who each bought 2,500 copies of the model sales, 10,000 vouchers
// each (invoices and their receipts, with applications and entries; every
// fourth copy left owed), 200,000 vouchers in all, against the demo's customer
// of a few vouchers; and the whole action, a customer typed on an invoice (the
// sale reads the balance for the credit limit the generated customers have).
//
//   saldo_cuenta_bench [--benchmark_filter=...]
//   SALDO_CUENTA_TAMANO="ARTICULOS CUENTAS COPIAS" (default "20000 20 50000")
//   SALDO_CUENTA_TIENDA="FOLDER CUENTAS" measures a shop crece_tienda grew
//
// The typed customer has 50 ms for everything, on two cores.
#include "tienda_crecida.h"

#include "lookup/cuentas.h"
#include "platform/db/recordset.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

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

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "saldo_cuenta_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        const QStringList tienda = variable("SALDO_CUENTA_TIENDA", "");
        int cuentas = 0;
        if (tienda.size() >= 2) {
            carpeta = tienda[0];
            cuentas = tienda[1].toInt();
        } else {
            const QStringList t = variable("SALDO_CUENTA_TAMANO", "20000 20 50000");
            carpeta = dir.path();
            cuentas = t.value(1).toInt();
            bench::CreceDesdeDemo(carpeta, t.value(0).toInt(), cuentas, t.value(2).toInt());
        }
        // The session's opening re-analyses what outgrew its statistics, once.
        Session& s = bench::abreDemo(carpeta);
        grandes = {crece_tienda::CuentaGenerada(1), crece_tienda::CuentaGenerada(std::max(1, cuentas))};
        comprobantes = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Cuenta = '%1'").arg(grandes[0])).toInt();
        vendedor = valor(QStringLiteral("SELECT MAX(IdVendedor) FROM V_MV_CPTE WHERE Cuenta = '%1'").arg(grandes[0])).trimmed();
        if (vendedor.isEmpty()) {
            // The model sales name no seller: the customer's are all one seller's.
            vendedor = QStringLiteral("11");
            bench::ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET IdVendedor = '%1' WHERE Cuenta = '%2'")
                               .arg(s.gObjUtil().FormatoCodigo(vendedor, 4), grandes[0]));
        }
        std::fprintf(stderr, "account %s: %d vouchers, %s of seller '%s'\n", qPrintable(grandes[0]), comprobantes,
                     qPrintable(valor(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE Cuenta = '%1' AND "
                                                     "IdVendedor = '%2'")
                                          .arg(grandes[0], s.gObjUtil().FormatoCodigo(vendedor, 4)))),
                     qPrintable(vendedor));
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        venta = std::make_unique<ventas::Venta>(s, std::move(puertos));
        if (!venta->eligeTipo(QStringLiteral("FC"))) {
            std::fprintf(stderr, "the invoice type was refused\n");
            std::exit(1);
        }
    }

    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    QString carpeta;
    QStringList grandes;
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
// none from an earlier run.
void olvidaLecturas(benchmark::State& state, const QString& cuenta)
{
    state.PauseTiming();
    const QString factura =
        valor(QStringLiteral("SELECT MIN(IdComprobante) FROM V_MV_CPTE WHERE TC = 'FC' AND Cuenta = '%1'").arg(cuenta));
    bench::ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = DESCRIPCION WHERE CODIGO = '%1'").arg(cuenta));
    bench::ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Importe = Importe WHERE TC = 'FC' AND IdComprobante = '%1'")
                       .arg(factura));
    state.ResumeTiming();
}

// The account's whole balance, as the credit check reads it first.
void BM_SaldoDeLaCuenta(benchmark::State& state)
{
    Entorno& e = entorno();
    const QString cuenta = state.range(0) ? e.grandes[0] : CuentaChica;
    platform::Currency primero;
    bool leido = false;
    for (auto _ : state) {
        olvidaLecturas(state, cuenta);
        const platform::Currency s = ModGlobal::ObtieneSaldoCuenta(Session::actual(), cuenta, QString());
        if (leido && s != primero) {
            state.SkipWithError("the balance changed between reads");
            break;
        }
        primero = s;
        leido = true;
    }
    state.counters["comprobantes"] = state.range(0) ? double(e.comprobantes) : 0;
}
BENCHMARK(BM_SaldoDeLaCuenta)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The seller's share, which the check reads where the seller has a limit of its own.
void BM_SaldoDelVendedor(benchmark::State& state)
{
    Entorno& e = entorno();
    for (auto _ : state) {
        olvidaLecturas(state, e.grandes[0]);
        benchmark::DoNotOptimize(ModGlobal::ObtieneSaldoCuenta(Session::actual(), e.grandes[0], e.vendedor));
    }
    state.counters["comprobantes"] = double(e.comprobantes);
}
BENCHMARK(BM_SaldoDelVendedor)->Unit(benchmark::kMicrosecond);

// The whole action: a customer of 10,000 vouchers typed on an invoice, the two
// grown customers in turn (the sale reads a customer's balance once per change).
void BM_ClienteTecleado(benchmark::State& state)
{
    Entorno& e = entorno();
    int vez = 0;
    for (auto _ : state) {
        const QString& cuenta = e.grandes[vez++ % 2];
        olvidaLecturas(state, cuenta);
        if (!e.venta->ponCliente(cuenta)) {
            state.SkipWithError("the customer was refused");
            break;
        }
    }
    state.counters["comprobantes"] = double(e.comprobantes);
}
BENCHMARK(BM_ClienteTecleado)->Unit(benchmark::kMillisecond);

} // namespace
