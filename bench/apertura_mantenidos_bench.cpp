// What the opening of an embedded shop file costs for the kept balance shares: the
// check that every object of theirs is there (one read of the catalogue when all are),
// and, when a trigger is missing, making it again and filling the kept table again from
// the per-voucher view.
//
//   Whole     the opening's step and kept-object check on a file that lacks nothing
//   Catalogue the one read of the catalogue the kept-object check adds to it
//   Remake    one trigger dropped before each run: the check, the trigger made again and
//             the kept table filled again
//
// The demo shop, or a copy of the shop file APERTURA_TIENDA names (a grown shop, see
// crece_tienda), in a temporary folder.
#include "entorno_comun.h"

#include "db/pasos_esquema.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString& archivo()
{
    static QTemporaryDir carpeta;
    static QString ruta = [] {
        const QByteArray propia = qgetenv("APERTURA_TIENDA");
        if (propia.isEmpty()) {
            bench::creaDemo(carpeta.path());
            return QDir(carpeta.path()).filePath(QStringLiteral("DEMO.sqlite"));
        }
        const QString copia = QDir(carpeta.path()).filePath(QStringLiteral("TIENDA.sqlite"));
        if (!QFile::copy(QString::fromLocal8Bit(propia), copia)) {
            std::fprintf(stderr, "no se pudo copiar %s\n", propia.constData());
            std::exit(1);
        }
        return copia;
    }();
    return ruta;
}

void quitaDisparador()
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo()).constData(), &db);
    sqlite3_exec(db, "DROP TRIGGER IF EXISTS TR_V_MV_CPTE_SALDO_ALTA", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void abre(benchmark::State& state, bool quitar)
{
    archivo();   // made before the clock runs
    for (auto _ : state) {
        if (quitar) {
            state.PauseTiming();
            quitaDisparador();
            state.ResumeTiming();
        }
        const auto r = db::ActualizaArchivoEsquema(archivo());
        if (r.estado == db::ActualizacionEsquema::Estado::Falla || r.estado == db::ActualizacionEsquema::Estado::MasNueva
            || r.repuestos.isEmpty() == quitar) {
            state.SkipWithError(qPrintable(r.mensaje.isEmpty() ? QStringLiteral("repuestos: ") + r.repuestos.join(u' ')
                                                                : r.mensaje));
            return;
        }
    }
}

void Whole(benchmark::State& state) { abre(state, false); }

// The kept objects' part of a whole opening: the one read of the catalogue it adds.
void Catalogue(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo()).constData(), &db);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index', 'trigger', 'view')",
                           -1, &st, nullptr);
        int filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(filas += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).size());
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}
void Remake(benchmark::State& state) { abre(state, true); }

} // namespace

BENCHMARK(Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(Catalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(Remake)->Unit(benchmark::kMillisecond);
