// The GRABAR command from F2 to the reset for the next voucher (checks, the
// totals and payment screen given cash for the total, the payment check, the
// save, the reset), against the save alone (ActualizarDatos) inside the same
// command. The cash invoice is sold through the sale's commands outside the
// timing in both cases; no fiscal printer. Each side starts on its own fresh
// demo shop and saves the same number of invoices: several checks read the
// entries and vouchers already stored, so a side that ran on the other's
// leftovers, or saved more invoices, would be timed on a bigger shop.
// GRABAR_SIN_SALDOS=1 runs every side on a demo shop without the balance shares
// the embedded file keeps (their triggers and the commit's work taken off after
// the opening), to weigh what keeping them costs a save. VentasSeguidas times
// 300 sales back to back, each sold through the sale's commands and saved: one
// till's run.
#include "entorno_comun.h"

#include "platform/os/host_machine_info.h"
#include "platform/db/sqlite_provider.h"
#include "platform/os/system_clock.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/base_demo.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "grabar_bench";
        static char* argv[] = {nombre, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        bench::creaDemo(dir.path());
        Session& s = bench::abreDemo(dir.path());
        if (const char* sin = std::getenv("GRABAR_SIN_SALDOS"); sin && *sin == '1')
            quitaSaldosMantenidos(s);
        // Cash is what the payment screen offers first.
        bench::ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MedioDePagoContado', 'EF')"));
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            inicioGrabacion = std::chrono::steady_clock::now();
        };
        puertos.alTerminarGrabacion = [this](ventas::GrabacionVenta&) {
            ultimaGrabacion = std::chrono::steady_clock::now() - inicioGrabacion;
        };
        venta = std::make_unique<ventas::Venta>(s, std::move(puertos));
    }

    static void quitaSaldosMantenidos(Session& s)
    {
        auto* proveedor = platform::db::embeddedProviderOf(s.gDB().gCnn);
        if (!proveedor) {
            std::fprintf(stderr, "GRABAR_SIN_SALDOS: not the embedded engine\n");
            std::exit(1);
        }
        sqlite3* db = proveedor->handle();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND (name LIKE 'TR\\_%SALDO%' ESCAPE '\\' "
                           "OR name LIKE 'TR\\_TRABAJO\\_AL\\_CONFIRMAR%' ESCAPE '\\')",
                           -1, &st, nullptr);
        QStringList nombres;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            nombres << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        nombres << QString();
        for (const QString& n : nombres) {
            const QByteArray sql = n.isEmpty() ? QByteArray("DROP TABLE TA_TRABAJO_AL_CONFIRMAR")
                                               : ("DROP TRIGGER \"" + n.toUtf8() + '"');
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "GRABAR_SIN_SALDOS: %s: %s\n", sql.constData(), sqlite3_errmsg(db));
                std::exit(1);
            }
        }
        proveedor->refreshCatalogue();
        std::fprintf(stderr, "without the kept balance shares: %lld triggers taken off\n", (long long)(nombres.size() - 1));
    }

    // A cash invoice of five articles for the counter's consumer, paid in cash.
    bool vende()
    {
        if (!venta->eligeTipo(QStringLiteral("FC-C")) || !venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))
            || !venta->ponCliente(QStringLiteral("1103000")))
            return false;
        for (const char* codigo : {"101", "102", "103", "104", "105"})
            if (!venta->agregaArticulo(QString::fromLatin1(codigo)))
                return false;
        return bool(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total)));
    }

    QTemporaryDir dir;
    std::unique_ptr<ventas::Venta> venta;
    std::chrono::steady_clock::time_point inicioGrabacion;
    std::chrono::steady_clock::duration ultimaGrabacion{};
};

std::unique_ptr<Entorno>& tienda()
{
    static std::unique_ptr<Entorno> t;
    return t;
}

// A fresh shop for each benchmark, built before its timing. The previous shop
// goes first, while its own session is still the one installed; the last one
// goes at exit, before the session does.
Entorno& entorno(int cual)
{
    static int actual = -1;
    if (actual != cual) {
        tienda().reset();
        tienda() = std::make_unique<Entorno>();
        actual = cual;
        static const bool alSalir = (std::atexit([] { tienda().reset(); }), true);
        (void)alSalir;
    }
    return *tienda();
}

// The vouchers left queued for their kept balance shares: none once every
// save has committed.
void cola(benchmark::State& state)
{
    if (auto* p = platform::db::embeddedProviderOf(Session::actual().gDB().gCnn)) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(p->handle(), "SELECT COUNT(*) FROM TA_SALDO_CPTE_RECALCULO", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            state.counters["cola"] = double(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
}

// Invoices saved by each side.
constexpr int kFacturas = 150;

// The whole command is run on each side; here only its save is timed.
void BM_ActualizarDatosSolo(benchmark::State& state)
{
    Entorno& e = entorno(0);
    for (auto _ : state) {
        if (!e.vende()) {
            state.SkipWithError("the sale was refused");
            break;
        }
        if (!e.venta->graba()) {
            state.SkipWithError("the save failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(e.ultimaGrabacion).count());
    }
    cola(state);
}
BENCHMARK(BM_ActualizarDatosSolo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kFacturas);

void BM_GrabarDeF2AlReinicio(benchmark::State& state)
{
    Entorno& e = entorno(1);
    for (auto _ : state) {
        state.PauseTiming();
        if (!e.vende()) {
            state.SkipWithError("the sale was refused");
            break;
        }
        state.ResumeTiming();
        if (!e.venta->graba()) {
            state.SkipWithError("GRABAR did not save");
            break;
        }
    }
    cola(state);
}
BENCHMARK(BM_GrabarDeF2AlReinicio)->Unit(benchmark::kMillisecond)->Iterations(kFacturas);


// One till's run: each sale sold and saved, nothing left out of the timing.
void BM_VentasSeguidas(benchmark::State& state)
{
    Entorno& e = entorno(2);
    for (auto _ : state) {
        if (!e.vende()) {
            state.SkipWithError("the sale was refused");
            break;
        }
        if (!e.venta->graba()) {
            state.SkipWithError("GRABAR did not save");
            break;
        }
    }
    cola(state);
}
BENCHMARK(BM_VentasSeguidas)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
