// The article registration form on 200,000 articles: the barcode check (a
// barcode that is an article and one that is not) against one indexed query by
// barcode through the same database layer; and a new article's save, from F2 to
// its commit without a picture, on 2,000 and on 200,000 articles in the same run
// (the save reads the article table only through its indexes).
#include "entorno_comun.h"

#include "articles/alta_articulo.h"
#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// Also the offset for barcodes no article has: the sample runs from 1 to 200000, so sample number
// 7 plus this gives 200007, past the last stored article.
constexpr int ArticulosAlta = 200000;

using bench::barra;

struct EntornoAlta {
    EntornoAlta()
    {
        // QCoreApplication keeps references to argc and argv, so both must live as long as the
        // application object; locals of the constructor would dangle once it returns.
        static int argc = 1;
        static char nombre[] = "alta_articulo_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        bench::conectaTienda(dir.path());
        // One transaction around the load, so it ends in a single commit and not one for each
        // statement.
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        bench::agregaArticulosDePrueba(ArticulosAlta);
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        // A fixed seed, so each run looks up the same articles in the same order. They are drawn
        // here to keep the random generator out of the timed loops.
        std::mt19937 azar(4242);
        std::uniform_int_distribution<int> d(1, ArticulosAlta);
        for (int i = 0; i < 4096; ++i)
            muestra.push_back(d(azar));
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    std::vector<int> muestra;
};

EntornoAlta& entornoAlta()
{
    // Built on the first call and shared afterwards. The benchmarks call this before their loops,
    // so filling the shop is never timed.
    static EntornoAlta e;
    return e;
}

void BM_ConsultaIndexadaPorBarra(benchmark::State& state)
{
    EntornoAlta& e = entornoAlta();
    DB_Dll& db = Session::actual().gDB();
    CorvPrint2::Utiles u;
    platform::db::Recordset rs;
    size_t n = 0;
    for (auto _ : state) {
        // The sample is used in a circle: after index 4095 comes 0, whatever number of iterations
        // the library asks for.
        const int i = e.muestra[n++ % e.muestra.size()];
        // SQLValue supplies the whole literal, so the text adds no quotes. Formatting the barcode
        // and building the statement are inside the timed loop and count towards the baseline.
        QString sql = QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE codigobarra = ")
                      + DB_Dll::SQLValue(u.FormatoCodigo(barra(i), 25));
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        if (rs.Eof()) {
            state.SkipWithError("not found");
            // SkipWithError only marks the run as failed; leaving the loop takes the break.
            break;
        }
        benchmark::DoNotOptimize(rs.Fields(QStringLiteral("IdArticulo")).Value());
    }
}
BENCHMARK(BM_ConsultaIndexadaPorBarra)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// One flag picks both the barcode and the answer required. For sample number 7, true looks up
// barra(7) and must get Encontrado; false looks up barra(200007) and must get NoEncontrado.
// Another answer fails the run, so a wrong path is never reported as a time.
void buscaBarraAlta(benchmark::State& state, bool guardado)
{
    EntornoAlta& e = entornoAlta();
    DB_Dll& db = Session::actual().gDB();
    platform::db::Recordset rs;
    size_t n = 0;
    for (auto _ : state) {
        const int i = e.muestra[n++ % e.muestra.size()];
        // A new barcode: one of the same form that no article has.
        const QString texto = guardado ? barra(i) : barra(ArticulosAlta + i);
        const AltaArticulo::Busqueda b = AltaArticulo::BuscaCodigoBarra(db, texto, rs);
        if (b != (guardado ? AltaArticulo::Busqueda::Encontrado : AltaArticulo::Busqueda::NoEncontrado)) {
            state.SkipWithError("unexpected result");
            break;
        }
        if (guardado)
            benchmark::DoNotOptimize(rs.Fields(QStringLiteral("IdArticulo")).Value());
    }
}

void BM_CodigoBarraGuardado(benchmark::State& state) { buscaBarraAlta(state, true); }
BENCHMARK(BM_CodigoBarraGuardado)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_CodigoBarraNuevo(benchmark::State& state) { buscaBarraAlta(state, false); }
BENCHMARK(BM_CodigoBarraNuevo)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A shop of `cantidad` articles of its own, for the save.
struct TiendaDeGrabacion {
    // Installs a session and connects it to this shop, so the save takes both from
    // Session::actual() afterwards.
    explicit TiendaDeGrabacion(int cantidad)
    {
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        bench::conectaTienda(dir.path());
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        bench::agregaArticulosDePrueba(cantidad);
        bench::ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'LISTA 1')"));
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    }
    QTemporaryDir dir;
};

void BM_GrabaArticuloNuevo(benchmark::State& state)
{
    entornoAlta();   // the application object
    // Static because the library may call the function several times for one argument while it
    // settles the iteration count. The shop is built again only when the argument changes; the
    // initial 0 matches no registered argument, so the first call builds it.
    static std::unique_ptr<TiendaDeGrabacion> tienda;
    static int cantidad = 0;
    if (cantidad != state.range(0)) {
        // Reset first, so the old shop is given up before the new one is filled; the assignment
        // alone would hold both meanwhile.
        tienda.reset();
        tienda = std::make_unique<TiendaDeGrabacion>(static_cast<int>(state.range(0)));
        cantidad = static_cast<int>(state.range(0));
    }
    Session& s = Session::actual();
    AltaArticulo::AjustesAlta a;
    a.IdLista = QStringLiteral("1");
    AltaArticulo::OpcionesAlta o;
    int n = 0;
    for (auto _ : state) {
        AltaArticulo::DatosArticulo d;
        d.Codigo = barra(ArticulosAlta + 1 + n++);
        d.Descripcion = QStringLiteral("ARTICULO NUEVO");
        d.IdRubro = QStringLiteral("  11");
        d.DescRubro = QStringLiteral("ALMACEN");
        d.IdUnidad = QStringLiteral("   1");
        d.DescUnidad = QStringLiteral("UNIDAD");
        d.DescTipo = QStringLiteral("MARCA");
        d.Costo = QStringLiteral("100");
        d.Precio = QStringLiteral("157.30");
        d.TasaIVA = QStringLiteral("21");
        if (AltaArticulo::GrabaNuevo(s, d, a, o).resultado.rechazado()) {
            state.SkipWithError("not saved");
            break;
        }
    }
}
// If the save's cost does not depend on the table's size, the two figures come out close.
BENCHMARK(BM_GrabaArticuloNuevo)->Arg(2000)->Arg(ArticulosAlta)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
