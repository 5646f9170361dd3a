// A customer's balance as the sale and the credit check read it on a till
// without a central server, for an account of 2 vouchers and one of 10,000
// (5,000 invoices on account, each with its receipt of a part, applied to it,
// and the receipt's entry line), on the demo shop. Against the account view's
// own sum over the account's history, which the read used before.
//
//   saldo_cuenta_bench [--benchmark_filter=...]
//
// The read must not grow with the account's history: the typed customer has
// 50 ms for everything.
#include "entorno_comun.h"

#include "lookup/cuentas.h"
#include "lookup/saldos_cuenta.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString CuentaCorta = QStringLiteral("7710001");
const QString CuentaLarga = QStringLiteral("7710002");

// `ventas` invoices of 1,000 to `cuenta`, each paid 400 by a receipt (its
// entry's customer line and its application), numbered from `desde`.
void vende(const QString& cuenta, int desde, int ventas)
{
    for (int i = desde; i < desde + ventas; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QChar(u'0'));
        const QString id = QStringLiteral("0009") + numero + QStringLiteral("A");
        bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, "
                                      "Cuenta, Importe) VALUES ('FC', '%1', 0, '0009', '%2', 'A', '%3', 1000), "
                                      "('CBCT', '%1', 0, '0009', '%2', 'A', '%3', 1000)")
                           .arg(id, numero, cuenta));
        bench::ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                                      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', 'CBCT', '0009', "
                                      "'%2', 'A', 'FC', '0009', '%2', 'A', 400)")
                           .arg(cuenta, numero));
        bench::ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                                      "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('CBCT', "
                                      "'0009', '%1', 'A', 1, %2, 12, 2026, 'BENCH', '%3', 400, 'H')")
                           .arg(numero)
                           .arg(i)
                           .arg(cuenta));
    }
}

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "saldo_cuenta_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaDemo(dir.path());
        bench::abreDemo(dir.path());
        bench::ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('%1', 'CORTA', 'CL'), "
                                      "('%2', 'LARGA', 'CL')")
                           .arg(CuentaCorta, CuentaLarga));
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        vende(CuentaCorta, 1, 1);
        vende(CuentaLarga, 100, 5000);
        // The running balances rebuilt from the views, as a shop's upgrade does.
        bench::ejecuta(QStringLiteral("DELETE FROM VT_SALDOS_CUENTA"));
        bench::ejecuta(QStringLiteral("INSERT INTO VT_SALDOS_CUENTA (Cuenta, IdVendedor, Saldo) SELECT m.Cuenta, '', "
                                      "SUM(m.SALDO) FROM VE_CPTES_SALDO_CUENTA m WHERE m.Cuenta IS NOT NULL GROUP BY m.Cuenta"));
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    }
    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

platform::Currency deLaVista(const QString& cuenta)
{
    platform::db::Recordset rs;
    QString sql = QStringLiteral("Select * from Ve_SaldosCta where Cuenta = '") + cuenta + QStringLiteral("'");
    Session::actual().gDB().AbrirRecordset(sql, rs, nullptr, 0, 1);
    const platform::Currency r = rs.State() == 0 || rs.Eof() ? platform::Currency()
                                                             : rs.Fields(QStringLiteral("Saldo")).Value().toCurrency();
    Session::actual().gDB().CierraRecordset(rs);
    return r;
}

const QString& cuentaDe(const benchmark::State& state) { return state.range(0) == 2 ? CuentaCorta : CuentaLarga; }

// As after another sale: the rows both reads depend on changed (to what they
// were), so that the connection's read cache answers neither from an earlier run.
void olvidaLecturas(benchmark::State& state, const QString& cuenta)
{
    state.PauseTiming();
    bench::ejecuta(QStringLiteral("UPDATE VT_SALDOS_CUENTA SET Saldo = Saldo WHERE Cuenta = '%1'").arg(cuenta));
    bench::ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = DESCRIPCION WHERE CODIGO = '%1'").arg(cuenta));
    state.ResumeTiming();
}

// What the sale reads: the running balance, one row.
void BM_SaldoLeidoPorLaVenta(benchmark::State& state)
{
    entorno();
    const QString& cuenta = cuentaDe(state);
    const platform::Currency esperado = platform::Currency::fromInt(600 * (state.range(0) / 2));
    for (auto _ : state) {
        olvidaLecturas(state, cuenta);
        const platform::Currency s = ModGlobal::ObtieneSaldoCuenta(Session::actual(), cuenta, QString());
        if (s != esperado) {
            state.SkipWithError(qPrintable(QStringLiteral("balance %1, expected %2").arg(s.toString(), esperado.toString())));
            break;
        }
    }
    state.counters["comprobantes"] = double(state.range(0));
}
BENCHMARK(BM_SaldoLeidoPorLaVenta)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The account view's sum over the account's vouchers: the rebuild and check.
void BM_SaldoSumadoPorLaVista(benchmark::State& state)
{
    entorno();
    const QString& cuenta = cuentaDe(state);
    const platform::Currency esperado = platform::Currency::fromInt(600 * (state.range(0) / 2));
    for (auto _ : state) {
        olvidaLecturas(state, cuenta);
        const platform::Currency s = deLaVista(cuenta);
        if (s != esperado) {
            state.SkipWithError(qPrintable(QStringLiteral("balance %1, expected %2").arg(s.toString(), esperado.toString())));
            break;
        }
    }
    state.counters["comprobantes"] = double(state.range(0));
}
BENCHMARK(BM_SaldoSumadoPorLaVista)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// What a sale with its receipt adds to the save: the two vouchers' share of the
// running balance taken out and put back, in a transaction rolled back after.
void BM_MovimientoDeUnaVentaConRecibo(benchmark::State& state)
{
    entorno();
    const int ultima = state.range(0) == 2 ? 1 : 5099;
    const QString id = QStringLiteral("0009%1A").arg(ultima, 8, 10, QChar(u'0'));
    for (auto _ : state) {
        olvidaLecturas(state, cuentaDe(state));
        ModGlobal::MovimientoSaldos m;
        m.Agrega(QStringLiteral("FC"), id);
        m.Agrega(QStringLiteral("CBCT"), id);
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        bench::ejecuta(m.Quita());
        bench::ejecuta(m.Pone());
        state.PauseTiming();
        bench::ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
        state.ResumeTiming();
    }
    if (ModGlobal::ObtieneSaldoCuenta(Session::actual(), cuentaDe(state), QString())
        != platform::Currency::fromInt(600 * (state.range(0) / 2)))
        state.SkipWithError("the running balance moved");
    state.counters["comprobantes"] = double(state.range(0));
}
BENCHMARK(BM_MovimientoDeUnaVentaConRecibo)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
