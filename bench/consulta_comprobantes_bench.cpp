// The voucher query window listing every invoice ("FC", no condition, no
// search) of the demo shop grown by 100,000 invoices, from the window's load
// to the filled list, against the floor measured in the same run: the same
// statement's rows and columns read in the same order through the vouchers'
// (TC, IdComprobante, IdComplemento) index with sqlite3's C API and statements
// prepared once. Both run in turn in every iteration on the same warm cache.
// Counter "vs_floor": the window's time over the floor's.
#include "entorno_comun.h"

#include "platform/db/sqlite_functions.h"
#include "reports/forms/frm_cons_comprobantes.h"
#include "reports/forms/lista_comprobantes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int Facturas = 100000;
// The statement the window runs for "FC" with a blank condition.
constexpr const char* SentenciaPiso =
    "SELECT * FROM V_MV_CPTE WHERE TC = 'FC' ORDER BY IdComprobante DESC, IdComplemento ASC";

struct TiendaDeFacturas {
    TiendaDeFacturas()
    {
        bench::creaDemo(dir.path());
        bench::abreDemo(dir.path());
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        QString filas;
        for (int i = 1; i <= Facturas; ++i) {
            const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
            const int dia = 1 + i % 28;
            filas += (filas.isEmpty() ? QString() : QStringLiteral(","))
                     + QStringLiteral("('FC','0001%1A',0,'0001','%1','A','%2/11/2026','%2/11/2026 10:%3:%4','1103%5',"
                                      "'CLIENTE %5',%6.50,%7,0,'entrega en local')")
                           .arg(numero)
                           .arg(dia, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0'))
                           .arg((i / 60) % 60, 2, 10, QLatin1Char('0'))
                           .arg(i % 997, 3, 10, QLatin1Char('0'))
                           .arg(100 + i % 5000)
                           .arg(i % 50 == 0 ? 1 : 0);
            if (i % 500 == 0) {
                bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, "
                                              "LETRA, Fecha, FechaHora_Grabacion, Cuenta, Nombre, Importe, ANULADA, "
                                              "APROBADO, Observaciones) VALUES ")
                               + filas);
                filas.clear();
            }
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        archivo = QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite"));
    }
    QTemporaryDir dir;
    QString archivo;
};

TiendaDeFacturas& tienda()
{
    static TiendaDeFacturas t;
    return t;
}

double segundos(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The floor: every column of every row as text, in the statement's order.
std::int64_t pisoDeLectura(sqlite3_stmt* st, std::int64_t& filas)
{
    std::int64_t bytes = 0;
    filas = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columnas; ++c) {
            if (sqlite3_column_text(st, c))
                bytes += sqlite3_column_bytes(st, c);
        }
        ++filas;
    }
    sqlite3_reset(st);
    return bytes;
}

void BM_ConsultaDeFacturas_100k(benchmark::State& state)
{
    TiendaDeFacturas& t = tienda();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(t.archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("open");
        return;
    }
    platform::db::TsqlSessionState sesionSql;
    platform::db::registerTsqlFunctions(db, &sesionSql);
    platform::db::configureShopConnection(db, 5000);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(db, SentenciaPiso, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    sqlite3_stmt* plan = nullptr;
    sqlite3_prepare_v2(db, (QByteArray("EXPLAIN QUERY PLAN ") + SentenciaPiso).constData(), -1, &plan, nullptr);
    QString planTexto;
    while (plan && sqlite3_step(plan) == SQLITE_ROW)
        planTexto += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + u';';
    sqlite3_finalize(plan);
    if (!st || !planTexto.contains(QStringLiteral("INDEX"))) {
        state.SkipWithError(qPrintable(QStringLiteral("the floor reads through no index: ") + planTexto));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return;
    }

    std::chrono::steady_clock::duration nuestro{}, piso{};
    int listadas = 0;
    std::int64_t enPiso = 0;
    for (auto _ : state) {
        auto f = std::make_unique<FrmConsComprobantes>();
        f->TC = QStringLiteral("FC");
        f->filtro = QString();
        const auto t0 = std::chrono::steady_clock::now();
        f->Form_Load();
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        listadas = f->ListView1->topLevelItemCount();
        f.reset();
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pisoDeLectura(st, enPiso));
        const auto t3 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        nuestro += t1 - t0;
        piso += t3 - t2;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (listadas < Facturas || listadas != enPiso)
        state.SkipWithError(qPrintable(QStringLiteral("listed %1 rows, the floor read %2").arg(listadas).arg(enPiso)));
    state.counters["rows"] = listadas;
    state.counters["floor_ms"] = 1000 * segundos(piso) / static_cast<double>(state.iterations());
    state.counters["vs_floor"] = segundos(nuestro) / segundos(piso);
}
BENCHMARK(BM_ConsultaDeFacturas_100k)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // The window is built on the offscreen platform unless another was asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::fprintf(stderr, "demo shop with %d more invoices under %s\n", Facturas, qPrintable(tienda().dir.path()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
