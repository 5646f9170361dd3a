// The article lookup on 200,000 articles, as the sales screen runs it for every
// scanned code: a barcode found with the barcode box ticked (main barcode first)
// and unticked (article code first), a code that names nothing, and a scale
// label. The baseline is one indexed query for the same row through the same
// database layer: the statement by barcode opened read-only and the fields the
// lookup reads taken from it.
#include "entorno_comun.h"

#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "lookup/etiqueta_balanza.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <random>
#include <vector>

namespace {

// The sample is drawn from 1 to this number, both included, so it must not exceed the articles
// loaded.
constexpr int Articulos = 200000;

using bench::barra;
using bench::codigo;
using bench::ean13;

struct Entorno {
    Entorno()
    {
        // Static because QCoreApplication goes on using argc and argv after this constructor has
        // returned.
        static int argc = 1;
        static char nombre[] = "busca_articulo_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        bench::conectaTienda(dir.path());
        CorvPrint2::Utiles u;
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        bench::agregaArticulosDePrueba(Articulos);
        QString lote;
        // A thousand articles sold by weight, 50000 to 50999, for the scale labels.
        for (int i = 0; i < 1000; ++i)
            lote += (lote.isEmpty() ? QString() : QStringLiteral(","))
                    + QStringLiteral("('%1','FIAMBRE POR PESO %2','   2')")
                          .arg(u.FormatoCodigo(QString::number(50000 + i), 25))
                          .arg(i);
        // The thousand rows go in as one INSERT; the loop puts a comma before each row except the
        // first, so the list needs no trimming.
        bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES ") + lote);
        lote.clear();
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TIPOEAN', '0CCCCCPPPPP')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('DECIMALESEAN', '3')"));
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        // Called after the two TA_CONFIGURACION rows are stored and the table's name is set in the
        // session; a load made earlier could not find them.
        ModGlobal::CargaEtiquetasBalanza(s);

        // The seed is fixed so that runs can be compared: every benchmark here walks the same 4096
        // numbers, some of which may repeat.
        std::mt19937 azar(12345);
        std::uniform_int_distribution<int> d(1, Articulos);
        for (int i = 0; i < 4096; ++i)
            muestra.push_back(d(azar));
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    std::vector<int> muestra;   // the articles looked up, in a fixed random order
};

Entorno& entorno()
{
    // The first benchmark to run pays for the set-up, before its loop starts; the later ones get
    // the same shop and sample.
    static Entorno e;
    return e;
}

void BM_ConsultaIndexadaPorBarra(benchmark::State& state)
{
    Entorno& e = entorno();
    Session& s = Session::actual();
    DB_Dll& db = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    platform::db::Recordset rs;
    size_t n = 0;
    for (auto _ : state) {
        const int i = e.muestra[n++ % e.muestra.size()];
        // Here the quotes are written by hand, with SQLTexto preparing only the text between them.
        // The barcode gets the same FormatoCodigo width, 25, as the article codes inserted above.
        QString sql = QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE codigobarra = '")
                      + DB_Dll::SQLTexto(u.FormatoCodigo(barra(i), 25)) + u'\'';
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        if (rs.Eof()) {
            state.SkipWithError("not found");
            break;
        }
        // The three reads belong to the measured work, and DoNotOptimize keeps the compiler from
        // dropping their unused results.
        benchmark::DoNotOptimize(rs.Fields(QStringLiteral("IdArticulo")).Value());
        benchmark::DoNotOptimize(rs.Fields(QStringLiteral("Descripcion")).Value());
        benchmark::DoNotOptimize(rs.Fields(QStringLiteral("IdUnidad")).Value());
    }
}
BENCHMARK(BM_ConsultaIndexadaPorBarra)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The shared loop of the lookup benchmarks. `texto` turns a sample number into the scanned text,
// `porCodigoBarra` is the state of the barcode box, and `debeEncontrar` is the answer required;
// the opposite answer fails the run.
void busca(benchmark::State& state, bool porCodigoBarra, const std::function<QString(int)>& texto, bool debeEncontrar)
{
    Entorno& e = entorno();
    Session& s = Session::actual();
    platform::db::Recordset rs;
    size_t n = 0;
    for (auto _ : state) {
        // The code, the flag and the other variables declared in the loop start afresh on each
        // pass, so nothing a lookup leaves in them can change the next one. Only the recordset is
        // reused.
        QString c = texto(e.muestra[n++ % e.muestra.size()]);
        bool pcb = porCodigoBarra;
        QString desc, udBase, prefijo;
        double cantidad = 0;
        platform::Currency importe;
        std::int16_t modo = 0;
        const bool r = ModGlobal::BuscaArticulo(s, c, rs, true, pcb, desc, QString(), udBase, QString(), cantidad,
                                                importe, prefijo, QString(), modo);
        if (r != debeEncontrar) {
            state.SkipWithError("unexpected result");
            break;
        }
        benchmark::DoNotOptimize(desc);
    }
}

void BM_BuscaArticuloBarraPrimero(benchmark::State& state)
{
    busca(state, true, barra, true);
}
BENCHMARK(BM_BuscaArticuloBarraPrimero)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same barcodes as the benchmark above with the box unticked, so the difference between the
// two figures is the cost of trying the article code first.
void BM_BuscaArticuloCodigoPrimero(benchmark::State& state)
{
    busca(state, false, barra, true);
}
BENCHMARK(BM_BuscaArticuloCodigoPrimero)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BuscaArticuloPorCodigo(benchmark::State& state)
{
    busca(state, false, codigo, true);
}
BENCHMARK(BM_BuscaArticuloPorCodigo)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BuscaArticuloInexistente(benchmark::State& state)
{
    // Success here means finding nothing: sample number 7 gives NOEXISTE7, and a lookup that
    // returns true stops the run.
    busca(state, false, [](int i) { return QStringLiteral("NOEXISTE%1").arg(i); }, false);
}
BENCHMARK(BM_BuscaArticuloInexistente)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BuscaArticuloEtiquetaDeBalanza(benchmark::State& state)
{
    busca(state, false,
          [](int i) {
              // The remainder by 1000 keeps the article within the thousand sold by weight, and
              // the last five digits are padded with zeros. Sample number 7 gives 20, 50007 and
              // 00007, the twelve digits 205000700007 passed to ean13; 123456 gives article 50456
              // and 23456.
              return ean13(QStringLiteral("20%1%2").arg(50000 + i % 1000).arg(i % 100000, 5, 10, QChar(u'0')));
          },
          true);
}
BENCHMARK(BM_BuscaArticuloEtiquetaDeBalanza)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
