// The "Control de Diferencias" page of clsCtrolCptes over the demo shop grown by
// 100,000 invoices, without detail, against the floor measured in the same run:
// the same statement read through sqlite3's C API and the same row lines written
// with stdio. Counter "vs_floor": the page's time over the floor's.
#include "entorno_comun.h"

#include "platform/db/sqlite_functions.h"
#include "reports/control_cptes.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <string>

namespace {

// Has to stay a multiple of 500, the batch size below, or the last vouchers would not be inserted
// and the row check after the loop could fail.
constexpr int Comprobantes = 100000;

// The directory holds the database and also the two pages written while measuring. It is removed
// with them when the static instance is destroyed at program end.
struct TiendaDelControl {
    TiendaDelControl()
    {
        bench::creaDemo(dir.path());
        bench::abreDemo(dir.path());
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        QString filas;
        for (int i = 1; i <= Comprobantes; ++i) {
            const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
            // Voucher 1 becomes '000100000001A' of 02/03/2026, account 1103001, 'CLIENTE 001',
            // amount 101.50 and business unit '   2'.
            filas += (filas.isEmpty() ? QString() : QStringLiteral(","))
                     + QStringLiteral("('FC','0001%1A',0,'%2/03/2026','1103%3','CLIENTE %3',%4.50,'   %5','DEMO',0)")
                           .arg(numero)
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                           .arg(i % 997, 3, 10, QLatin1Char('0'))
                           .arg(100 + i % 5000)
                           .arg(1 + i % 3);
            if (i % 500 == 0) {
                bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, "
                                              "Nombre, Importe, UNEGOCIO, USUARIO, ANULADA) VALUES ")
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

TiendaDelControl& tienda()
{
    static TiendaDelControl t;
    return t;
}

double segundosCtrl(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The floor: the statement's rows, each written as the page's row line with stdio.
std::int64_t pisoDelControl(sqlite3_stmt* st, const char* ruta)
{
    // Opening with "wb" empties the file on each pass, so it does not grow, and writes the line
    // ends below unchanged on every platform.
    FILE* f = std::fopen(ruta, "wb");
    std::int64_t filas = 0;
    // A null column is written as empty text, since a null pointer must not reach %s. The pointers
    // are used without a copy because each line is written before the next step makes them
    // invalid.
    auto t = [&](int c) {
        const unsigned char* v = sqlite3_column_text(st, c);
        return v ? reinterpret_cast<const char*>(v) : "";
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        // fecha 0 … UNEGOCIO 5, TC 6, IDCOMPROBANTE 7, cuenta 8, nombre 9, importe 10, USUARIO 11
        std::fprintf(f,
                     "<TR>\r\n<TD CLASS=TableRow2>%s</TD><TD CLASS=TableRow2><B><A HREF=_TCorigen_%s_CpteOrigen_%s>%s</TD></B>"
                     "<TD CLASS=TableRow2><B><A HREF=_TCorigen_%s_CpteOrigen_%s>%s</TD></B><TD CLASS=TableRow2>%s</TD>"
                     "<TD CLASS=TableRow2>%s</TD><TD CLASS=TableRow2 align=right> %s</TD><TD CLASS=TableRow2>%s </TD>"
                     "<TD CLASS=TableRow2> %s</TD> <TD CLASS=TableRow2><B><A HREF=ACCION_%s_CpteOrigen_%s></A></TD></TR>\r\n",
                     t(0), t(6), t(7), t(6), t(6), t(7), t(7), t(8), t(9), t(10), t(5), t(11), t(6), t(7));
        ++filas;
    }
    // Puts the statement back before its first row. Without this, the next iteration would not
    // start as a fresh read.
    sqlite3_reset(st);
    std::fclose(f);
    return filas;
}

void BM_ControlDeDiferencias_100k(benchmark::State& state)
{
    TiendaDelControl& t = tienda();
    Session& sesion = Session::actual();
    clsCtrolCptes control(sesion);
    // The text is asked of the same object that writes the page, so a change in how
    // SentenciaComprobantes builds it reaches the floor too.
    const QString sentencia = control.SentenciaComprobantes(control.Condicion({}), false);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(t.archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("open");
        return;
    }
    platform::db::TsqlSessionState sesionSql;
    platform::db::registerTsqlFunctions(db, &sesionSql);
    platform::db::configureShopConnection(db, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sentencia.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const QString pagina = QDir(t.dir.path()).filePath(QStringLiteral("ctrl.htm"));
    const std::string piso = QDir(t.dir.path()).filePath(QStringLiteral("piso.htm")).toStdString();
    // Timing is not paused in the loop, so the time the library reports per iteration is page and
    // floor together. These two sums keep them apart, and the counters are made from them.
    std::chrono::steady_clock::duration nuestro{}, enPiso{};
    std::int64_t filasPiso = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        control.writeHTML(pagina, QStringLiteral("Control"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        const auto t1 = std::chrono::steady_clock::now();
        filasPiso = pisoDelControl(st, piso.c_str());
        const auto t2 = std::chrono::steady_clock::now();
        nuestro += t1 - t0;
        enPiso += t2 - t1;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // A lower bound and not an equality, because the demo shop may hold vouchers besides the ones
    // added here.
    if (filasPiso < Comprobantes)
        state.SkipWithError("the floor read fewer rows than the shop holds");
    state.counters["rows"] = double(filasPiso);
    // The sum over all iterations becomes a mean in milliseconds: 0.5 s over 10 iterations gives
    // 50. The ratio below needs no such division, as both sums cover the same iterations.
    state.counters["floor_ms"] = 1000 * segundosCtrl(enPiso) / static_cast<double>(state.iterations());
    state.counters["vs_floor"] = segundosCtrl(nuestro) / segundosCtrl(enPiso);
}
BENCHMARK(BM_ControlDeDiferencias_100k)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The call to tienda() in this message builds the shop, after the arguments have been accepted
    // and before any benchmark runs.
    std::fprintf(stderr, "demo shop with %d more vouchers under %s\n", Comprobantes, qPrintable(tienda().dir.path()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
