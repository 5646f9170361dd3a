// The lookup list on 100,000 articles: the rows read through the database layer
// alone (the statement opened and every field of every row read), against the
// list window opened on the same statement (the same read, the columns, the
// cell texts, the widths, the window shown and painted once). Their ratio is
// what the window adds to the layer.
#include "entorno_comun.h"

#include "db/db_dll.h"
#include "lookup/forms/lib_frmcons3.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Articulos = 100000;
const QString Sentencia = QStringLiteral(
    "SELECT IDARTICULO, DESCRIPCION, PRECIO1, PUNTOPEDIDO, Stock FROM BENCH_ARTICULOS ORDER BY IDARTICULO");

struct Entorno {
    Entorno()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nombre[] = "lookup_list_bench";
        static char* argv[] = {nombre, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        qputenv("PDV_DATA_DIR", dir.path().toUtf8());
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        CorvPrint2::InstalaVentanaProgreso(s.objeto<CorvPrint2::Progreso>());
        bench::conectaTienda(dir.path());
        bench::ejecuta(QStringLiteral("CREATE TABLE BENCH_ARTICULOS (IDARTICULO varchar(25) NOT NULL PRIMARY KEY, "
                                      "DESCRIPCION varchar(200) NULL, PRECIO1 money NULL, PUNTOPEDIDO money NULL, "
                                      "Stock money NULL)"));
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        QString lote;
        for (int i = 1; i <= Articulos; ++i) {
            lote += (lote.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("('%1','ARTICULO DE PRUEBA %2',%3.25,%4,%5)")
                                                                             .arg(i, 8, 10, QChar(u'0'))
                                                                             .arg(i)
                                                                             .arg(i % 500)
                                                                             .arg(i % 7)
                                                                             .arg(i % 11);
            if (i % 500 == 0) {
                bench::ejecuta(QStringLiteral("INSERT INTO BENCH_ARTICULOS VALUES ") + lote);
                lote.clear();
            }
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    }
    // The session owns the progress window, a widget: it goes first, while
    // the application still exists.
    ~Entorno() { Session::instalar(nullptr); }

    std::unique_ptr<QApplication> app;
    QTemporaryDir dir;
};

// Built by the first benchmark that runs and taken down by main before it
// returns: widgets and the application destroyed among the exit handlers
// would outlive Qt's own statics.
std::unique_ptr<Entorno> elEntorno;

Entorno& entorno()
{
    if (!elEntorno)
        elEntorno = std::make_unique<Entorno>();
    return *elEntorno;
}

void BM_CapaDeDatosSola(benchmark::State& state)
{
    entorno();
    DB_Dll& db = Session::actual().gDB();
    for (auto _ : state) {
        platform::db::Recordset rs;
        QString sql = Sentencia;
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        const int campos = rs.FieldCount();
        long filas = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int c = 0; c < campos; ++c)
                benchmark::DoNotOptimize(rs.Fields(c).Value());
            ++filas;
        }
        db.CierraRecordset(rs);
        if (filas != Articulos)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_CapaDeDatosSola)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ListaLlenaYMostrada(benchmark::State& state)
{
    entorno();
    for (auto _ : state) {
        Lib_FrmCons3 f;
        f.sql = Sentencia;
        f.Cargar();
        f.show();
        QApplication::processEvents();
        if (f.filas().rowCount() != Articulos)
            state.SkipWithError("wrong row count");
        state.PauseTiming();
        f.Descargar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListaLlenaYMostrada)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    elEntorno.reset();
    benchmark::Shutdown();
    return 0;
}
