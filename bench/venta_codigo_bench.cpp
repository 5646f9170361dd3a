// One article code entered through the sale's front door, on an invoice that
// already holds 5 lines and on one that holds 200: the cost a cashier feels
// for a scan must not grow with the lines already on the voucher. The demo
// shop is built once and each voucher size runs on its own copy of it.
#include "entorno_comun.h"

#include "platform/os/host_machine_info.h"
#include "platform/os/system_clock.h"
#include "sales/venta/venta.h"
#include "session/base_demo.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// The demo shop as built, copied for each voucher size.
struct DemoConstruida {
    DemoConstruida()
    {
        static int argc = 1;
        static char nombre[] = "venta_codigo_bench";
        static char* argv[] = {nombre, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        bench::creaDemo(dir.path());
    }
    QTemporaryDir dir;
};

DemoConstruida& demoConstruida()
{
    static DemoConstruida d;
    return d;
}

// A session on a fresh copy of the demo shop, as the sale's tests open it.
struct CopiaDemo {
    CopiaDemo()
    {
        const QString origen = demoConstruida().dir.path();
        for (const QString& n : QDir(origen).entryList(QDir::Files))
            QFile::copy(QDir(origen).filePath(n), QDir(dir.path()).filePath(n));
        Session& s = bench::abreDemo(dir.path());
        DB_Dll& db = s.gDB();
        db.gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
    }
    ~CopiaDemo() { Session::instalar(nullptr); }
    QTemporaryDir dir;
};

// The articles of the demo shop's general list, taken in turn: a line for each entry.
QString articuloDemo(int i)
{
    return QString::number(101 + i % 12);
}

// An article code entered on an invoice that already holds `state.range(0)` lines;
// the line it makes is taken off again outside the timing, so every entry finds
// the same voucher.
void BM_CodigoEnFacturaConLineas(benchmark::State& state)
{
    const int lineas = int(state.range(0));
    CopiaDemo copia;
    ventas::Venta venta(Session::actual());
    for (const auto& r : {venta.eligeTipo(QStringLiteral("FC-C")),
                          venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026")),
                          venta.ponCliente(QStringLiteral("1103000"))})
        if (!r) {
            state.SkipWithError(qPrintable(QStringLiteral("the invoice could not be started: ") + r.mensaje()));
            return;
        }
    for (int i = 0; i < lineas; ++i)
        if (const auto r = venta.agregaArticulo(articuloDemo(i)); !r) {
            state.SkipWithError(qPrintable(QStringLiteral("line %1: ").arg(i + 1) + r.mensaje()));
            return;
        }
    if (int(venta.lineas().size()) != lineas) {
        state.SkipWithError("the invoice does not hold the lines it was given");
        return;
    }
    const QString codigo = articuloDemo(lineas + 1);
    for (auto _ : state) {
        const auto r = venta.agregaArticulo(codigo);
        state.PauseTiming();
        const int n = int(venta.lineas().size());
        if (!r || n != lineas + 1) {
            state.SkipWithError(qPrintable(QStringLiteral("entering the code: ") + r.mensaje()));
            state.ResumeTiming();
            break;
        }
        if (!venta.quitaLinea(venta.lineas().back().fila) || int(venta.lineas().size()) != lineas) {
            state.SkipWithError("the entered line could not be taken off");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    state.counters["lineas"] = lineas;
}
// VENTA_BENCH_ITERATIONS fixes the number of entries, so that two runs under
// callgrind (--toggle-collect='ventas::Venta::agregaArticulo*') differ only by
// the entries measured: instructions are steady on a busy machine, times are not.
const auto* const registroCodigoEnFactura = [] {
    auto* b = benchmark::RegisterBenchmark("BM_CodigoEnFacturaConLineas", BM_CodigoEnFacturaConLineas)
                  ->Arg(5)
                  ->Arg(200)
                  ->Unit(benchmark::kMillisecond);
    if (const char* n = std::getenv("VENTA_BENCH_ITERATIONS"))
        b->Iterations(std::atoll(n));
    else
        b->MinTime(2.0);
    return b;
}();

} // namespace
