// Re-totalling an article grid of 300 lines after one cell changed, as the
// sales screen does when it recomputes every article line: each line's unit
// price shown, discount, amount and total rebuilt from its cells. Beside it,
// the one changed line alone, which is the floor any smarter re-total could reach.
#include "entorno_comun.h"

#include "common/columnas_grillas.h"
#include "db/db_dll.h"
#include "platform/grid/flex_grid_model.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Article lines only; the grid gets one more row, because row 0 stays apart from them and they run
// from 1 to 300.
constexpr int Lineas = 300;

// Members are destroyed in reverse order, so the totals object and the grid go before the
// temporary folder is removed; the application is a plain pointer and lasts until the process
// ends.
struct Entorno {
    Entorno()
    {
        // QCoreApplication keeps references to argc and argv, so they are static and outlive this
        // constructor.
        static int argc = 1;
        static char nombre[] = "totales_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        s.configuracion().gCantidadDecimales = QStringLiteral("2");
        bench::conectaTienda(dir.path());
        DB_Dll& db = s.gDB();
        // Both settings are stored before clsTotales is built on the session, so it finds them
        // whenever it reads them.
        db.gCnn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')"));
        db.gCnn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('condiva', '1')"));
        totales = std::make_unique<clsTotales>(s);

        grilla.setCols(ColArticulos::Columnas);
        grilla.setRows(Lineas + 1);
        for (int f = 1; f <= Lineas; ++f) {
            grilla.setTextMatrix(f, ColArticulos::Codigo, QStringLiteral("ART%1").arg(f));
            grilla.setTextMatrix(f, ColArticulos::PrecioSinIva, QStringLiteral("%1,%2").arg(f * 3).arg(f % 100));
            grilla.setTextMatrix(f, ColArticulos::Cantidad, QString::number(1 + f % 7));
            grilla.setTextMatrix(f, ColArticulos::PorcDto, f % 3 == 0 ? QStringLiteral("10") : QString());
            grilla.setTextMatrix(f, ColArticulos::TasaIva, f % 5 == 0 ? QStringLiteral("10,5") : QStringLiteral("21"));
            grilla.setTextMatrix(f, ColArticulos::EsExento, f % 11 == 0 ? QStringLiteral("-1") : QStringLiteral("0"));
            grilla.setTextMatrix(f, ColArticulos::Impuestos, f % 4 == 0 ? QStringLiteral("1,25") : QString());
        }
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    std::unique_ptr<clsTotales> totales;
    platform::FlexGridModel grilla;
};

// Built on the first call, outside the timed loops, and shared by both benchmarks, so the second
// starts from the grid as the first left it.
Entorno& entorno()
{
    static Entorno e;
    return e;
}

void cambiaUnaCelda(Entorno& e, int vuelta)
{
    // Consecutive rounds never write the same quantity: rounds 1 to 8 give 2 to 9, round 9 gives
    // 1.
    e.grilla.setTextMatrix(150, ColArticulos::Cantidad, QString::number(1 + vuelta % 9));
}

void BM_RecalculaGrillaDe300Lineas(benchmark::State& state)
{
    Entorno& e = entorno();
    int vuelta = 0;
    for (auto _ : state) {
        cambiaUnaCelda(e, ++vuelta);
        for (int f = 1; f <= Lineas; ++f) {
            // Set anew for each line, so nothing the call might do to it reaches the next one.
            QString letra = QStringLiteral("B");
            e.grilla.setRow(f);
            e.totales->TotalizaLineaArticulos(e.grilla, f, letra, QString(), false, false, false, true);
        }
        benchmark::DoNotOptimize(e.grilla.TextMatrix(150, ColArticulos::TotalVisible));
    }
    // Counts lines rather than passes, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * Lineas);
}
BENCHMARK(BM_RecalculaGrillaDe300Lineas)->Unit(benchmark::kMicrosecond);

void BM_RecalculaSoloLaLineaCambiada(benchmark::State& state)
{
    Entorno& e = entorno();
    int vuelta = 0;
    for (auto _ : state) {
        cambiaUnaCelda(e, ++vuelta);
        QString letra = QStringLiteral("B");
        // Must be the row cambiaUnaCelda writes, or the pass would re-total an unchanged line.
        e.totales->TotalizaLineaArticulos(e.grilla, 150, letra, QString(), false, false, false, true);
        benchmark::DoNotOptimize(e.grilla.TextMatrix(150, ColArticulos::TotalVisible));
    }
}
BENCHMARK(BM_RecalculaSoloLaLineaCambiada)->Unit(benchmark::kMicrosecond);

} // namespace
