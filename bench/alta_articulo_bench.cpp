// The article registration form's barcode check on 200,000 articles: a barcode
// that is an article and one that is not, through the lookup the form runs. The
// baseline is one indexed query by barcode through the same database layer.
#include "entorno_comun.h"

#include "articles/alta_articulo.h"
#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int ArticulosAlta = 200000;

using bench::barra;
using bench::codigo;

struct EntornoAlta {
    EntornoAlta()
    {
        static int argc = 1;
        static char nombre[] = "alta_articulo_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        bench::conectaTienda(dir.path());
        CorvPrint2::Utiles u;
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        QString lote;
        for (int i = 1; i <= ArticulosAlta; ++i) {
            lote += (lote.isEmpty() ? QString() : QStringLiteral(","))
                    + QStringLiteral("('%1','%2','ARTICULO DE PRUEBA %3','   1',%4.25,21)")
                          .arg(u.FormatoCodigo(codigo(i), 25), u.FormatoCodigo(barra(i), 25))
                          .arg(i)
                          .arg(i % 500);
            if (i % 500 == 0) {
                bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, "
                                              "IdUnidad, PRECIO1, TasaIVA) VALUES ")
                               + lote);
                lote.clear();
            }
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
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
        const int i = e.muestra[n++ % e.muestra.size()];
        QString sql = QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE codigobarra = ")
                      + DB_Dll::SQLValue(u.FormatoCodigo(barra(i), 25));
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        if (rs.Eof()) {
            state.SkipWithError("not found");
            break;
        }
        benchmark::DoNotOptimize(rs.Fields(QStringLiteral("IdArticulo")).Value());
    }
}
BENCHMARK(BM_ConsultaIndexadaPorBarra)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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

} // namespace
