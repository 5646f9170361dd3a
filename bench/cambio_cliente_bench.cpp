// A change of customer on a 300-line invoice made through the sale on the demo
// shop: the sale's customer set to another customer on another price list,
// the cashier answering Yes, every line
// validated again and priced from the new list. Against the same reads done
// with statements prepared once, twice: directly on the SQLite database, and
// through our database layer as engine code uses it: for every line the
// article by code and its price in the new list.
#include "entorno_comun.h"

#include "platform/corvprint2/utiles.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"
#include "session/base_demo.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Lineas = 300;

QString codigo(int i) { return QString::number(500000 + i); }

// Yes to the repricing question, OK to anything else; nothing waits.
class Responde : public bench::SinDialogos {
public:
    int msgBox(const QString& t, int estilo, const QString&) override
    {
        if ((estilo & 0x30) == platform::ui::mb::Question)
            return platform::ui::mr::Yes;
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
        return platform::ui::mr::OK;
    }
};

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "cambio_cliente_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        // The demo shop, with its two customers on the general and the wholesale
        // list, and 300 articles of our own priced on both lists.
        bench::creaDemo(dir.path());
        bench::abreDemo(dir.path());
        CorvPrint2::Utiles u;
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        for (int i = 1; i <= Lineas; ++i) {
            const QString id = u.FormatoCodigo(codigo(i), 25);
            bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, PRECIO1, "
                                          "TasaIVA) VALUES ('%1', 'ARTICULO %2', '   1', %3, 21)")
                               .arg(id)
                               .arg(i)
                               .arg(100 + i));
            bench::ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1, "
                                          "IDMONEDA, Idunidad) VALUES ('   1', '%1', 'V', 0, %2, '   1', '   1'), "
                                          "('   2', '%1', 'V', 0, %3, '   1', '   1')")
                               .arg(id)
                               .arg(100 + i)
                               .arg(90 + i));
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        archivo = QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite"));
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    QString archivo;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

// The engine path: the sale's customer changed to the other one.
void BM_CambioDeClienteRepreciaPorElValidador(benchmark::State& state)
{
    entorno();
    // The reprice question answered by the session's dialogs while this sale runs.
    Session::actual().services.dialogs = std::make_shared<Responde>();
    ventas::Venta venta(Session::actual());
    for (const auto& r : {venta.eligeTipo(QStringLiteral("FC-C")),
                          venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026")),
                          venta.ponCliente(QStringLiteral("1103010"))})
        if (!r) {
            state.SkipWithError(qPrintable(QStringLiteral("the invoice could not be started: ") + r.mensaje()));
            return;
        }
    for (int i = 1; i <= Lineas; ++i)
        if (const auto r = venta.agregaArticulo(codigo(i)); !r) {
            state.SkipWithError(qPrintable(QStringLiteral("line %1: ").arg(i) + r.mensaje()));
            return;
        }
    if (int(venta.lineas().size()) != Lineas) {
        state.SkipWithError("the invoice does not hold the lines it was given");
        return;
    }
    const platform::Currency antes = venta.lineas().back().precio;
    const QString clientes[2] = {QStringLiteral("1103016"), QStringLiteral("1103010")};
    size_t n = 0;
    for (auto _ : state) {
        const QString& otro = clientes[n++ % 2];
        const auto r = venta.ponCliente(otro);
        if (!r || ventas::EdicionVenta(venta).comprobante().mCuentaAnterior != otro) {
            state.SkipWithError(qPrintable(QStringLiteral("customer change refused: ") + r.mensaje()));
            break;
        }
        benchmark::DoNotOptimize(ventas::EdicionVenta(venta).comprobante().MSFlexGrid2.TextMatrix(Lineas, 14));
    }
    // The lines were priced again: the wholesale list is not the general one.
    if (n % 2 == 1 && venta.lineas().back().precio == antes)
        state.SkipWithError("the lines were not priced from the new list");
    state.counters["lineas"] = Lineas;
}
BENCHMARK(BM_CambioDeClienteRepreciaPorElValidador)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline: for every line the article by code and its price in the new
// list, statements prepared once.
void BM_CambioDeClienteLecturasSQLiteDirecto(benchmark::State& state)
{
    Entorno& e = entorno();
    // The connection as the provider sets it up (its collations and functions), nothing more.
    platform::db::TsqlSessionState sesion;
    platform::db::Outcome errores;
    sqlite3* db = platform::db::SqliteProvider::openFile(e.archivo, false, 5000, &sesion, errores);
    if (!db) {
        state.SkipWithError("open");
        return;
    }
    sqlite3_stmt *articulo = nullptr, *precio = nullptr;
    sqlite3_prepare_v3(db, "SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = ?", -1, SQLITE_PREPARE_PERSISTENT,
                       &articulo, nullptr);
    sqlite3_prepare_v3(db, "SELECT PRECIO1, CONIVA FROM V_MA_PRECIOS WHERE IDLISTA = ? AND IDARTICULO = ?", -1,
                       SQLITE_PREPARE_PERSISTENT, &precio, nullptr);
    if (!articulo || !precio) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    CorvPrint2::Utiles u;
    std::vector<QByteArray> codigos;
    for (int i = 1; i <= Lineas; ++i)
        codigos.push_back(u.FormatoCodigo(codigo(i), 25).toUtf8());
    const char* listas[2] = {"   2", "   1"};
    size_t n = 0;
    for (auto _ : state) {
        const char* lista = listas[n++ % 2];
        double total = 0;
        for (const QByteArray& c : codigos) {
            sqlite3_bind_text(articulo, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            if (sqlite3_step(articulo) != SQLITE_ROW) {
                state.SkipWithError("article not found");
                break;
            }
            const int columnas = sqlite3_column_count(articulo);
            QString descripcion;
            for (int k = 0; k < columnas; ++k)
                if (sqlite3_stricmp(sqlite3_column_name(articulo, k), "Descripcion") == 0)
                    descripcion = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(articulo, k)));
            sqlite3_reset(articulo);
            sqlite3_bind_text(precio, 1, lista, -1, SQLITE_STATIC);
            sqlite3_bind_text(precio, 2, c.constData(), int(c.size()), SQLITE_STATIC);
            if (sqlite3_step(precio) == SQLITE_ROW)
                total += sqlite3_column_double(precio, 0);
            sqlite3_reset(precio);
            benchmark::DoNotOptimize(descripcion);
        }
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(articulo);
    sqlite3_finalize(precio);
    sqlite3_close(db);
    state.counters["lineas"] = Lineas;
}
BENCHMARK(BM_CambioDeClienteLecturasSQLiteDirecto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same reads through the database layer, on a connection of its own. The
// layer has no command object with parameters: a statement's text carries its
// values, quoted, and the embedded provider lifts them to parameters and keeps
// one prepared statement for each shape, so the two statements are prepared
// once and every line binds its values again.
void BM_CambioDeClienteLecturasPorLaCapa(benchmark::State& state)
{
    entorno();
    platform::db::Connection cnn;
    try {
        cnn.Open(Session::actual().gDB().gCnn.ConnectionString());
    } catch (const std::exception&) {
        state.SkipWithError("open");
        return;
    }
    CorvPrint2::Utiles u;
    std::vector<QString> codigos;
    for (int i = 1; i <= Lineas; ++i)
        codigos.push_back(DB_Dll::SQLTexto(u.FormatoCodigo(codigo(i), 25)));
    const QString listas[2] = {QStringLiteral("   2"), QStringLiteral("   1")};
    const QString descripcion = QStringLiteral("Descripcion");
    const QString precio1 = QStringLiteral("PRECIO1");
    size_t n = 0;
    for (auto _ : state) {
        const QString& lista = listas[n++ % 2];
        double total = 0;
        for (const QString& c : codigos) {
            platform::db::Recordset articulo;
            articulo.Open(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = '") + c + u'\'', cnn);
            if (articulo.Eof()) {
                state.SkipWithError("article not found");
                break;
            }
            QString texto = articulo.Fields(descripcion).Value().toText();
            articulo.Close();
            platform::db::Recordset precio;
            precio.Open(QStringLiteral("SELECT PRECIO1, CONIVA FROM V_MA_PRECIOS WHERE IDLISTA = '") + lista
                            + QStringLiteral("' AND IDARTICULO = '") + c + u'\'',
                        cnn);
            if (!precio.Eof())
                total += precio.Fields(precio1).Value().toDouble();
            precio.Close();
            benchmark::DoNotOptimize(texto);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["lineas"] = Lineas;
}
BENCHMARK(BM_CambioDeClienteLecturasPorLaCapa)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
