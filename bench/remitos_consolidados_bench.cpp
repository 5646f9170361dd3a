// One invoice for forty delivery notes of 25 lines over 60 articles: the
// cashier's tick of every note in the multiple choice (scripted), then the
// copy of every note into the grids to the last line, through the sale's load
// command on the demo shop. Against it, the same per-line reads the copy needs
// (the note's header and lines; per line the article and its type and the
// measures flag; per note what was taken of each of its lines) as statements
// prepared once through the SQLite C API on the same file, in the same run.
// The ratio of the two is the counter "ratio".
#include "entorno_comun.h"

#include "lookup/ventana_consulta.h"
#include "platform/db/sqlite_functions.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <chrono>

namespace {

// 40 notes of 25 lines make 1000 lines. porLaVenta() relies on this product to check that the copy
// was complete.
constexpr int Remitos = 40;
constexpr int LineasPorRemito = 25;
constexpr int Articulos = 60;

// The code is right-aligned with blanks to 25 characters: article 1 is twenty blanks followed by
// 80001. Articles and note lines both go through here, so their codes match exactly.
QString codigoArticulo(int i) { return QStringLiteral("%1").arg(80000 + i, 25, 10, QChar(u' ')); }
// Branch 0007, the number padded with zeros to eight digits, and the letter: note 7 is
// 000700000007R. The header insert takes the number back out with mid(4, 8).
QString claveRemito(int n) { return QStringLiteral("0007%1R").arg(n, 8, 10, QChar(u'0')); }

// The multiple choice with every listed note ticked.
class TodosTildados : public VentanaConsulta {
public:
    explicit TodosTildados(const QStringList& claves) : claves_(claves) {}
    void Cargar() override
    {
        // New lists each time, so nothing ticked in an earlier use remains. Cantidades stays empty
        // because this choice gives no quantities.
        Valores = std::make_shared<QStringList>();
        Cantidades = std::make_shared<QStringList>();
    }
    void MostrarModal() override
    {
        // Loading first empties the lists, so the keys are added once even if the window was
        // already loaded. It returns at once, without waiting for a user.
        Cargar();
        Valores->append(claves_);
    }
    // The remaining overrides do nothing, since the script has no real window to arrange, fill or
    // close.
    void Descargar() override {}
    void DesmarcaFilas() override {}
    void PoneTitulo(const QString&) override {}
    void OcultaNuevaBusqueda() override {}
    void ListaConChecks(bool) override {}
    void ColumnaUnica(const QString&) override {}
    void AgregaFila(const QString&, bool) override {}
    int AnchoPantalla() const override { return 15360; }
    void PoneAncho(int) override {}

private:
    QStringList claves_;
};

struct Entorno {
    Entorno()
    {
        // Static because Qt keeps a reference to argc and uses argv for the whole life of the
        // application.
        static int argc = 1;
        static char nombre[] = "remitos_consolidados_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaDemo(dir.path());
        Session& s = bench::abreDemo(dir.path());
        // Removed first so that the values inserted next are the only ones for these two keys,
        // whatever the demo shop came with.
        bench::ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('FacRMConsDefault', 'EntregaParcialRemito')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FacRMConsDefault', 'SI')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('EntregaParcialRemito', 'SI')"));
        for (int a = 1; a <= Articulos; ++a)
            bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, IdRubro, IdTipo, "
                                          "IdUnidad, Costo, PRECIO1, TasaIVA, Exento, Pesable, UsaSerie, UsaLote) VALUES "
                                          "('%1', NULL, 'ARTICULO %2', '  11', '   1', '   1', 50, 100, 21, 0, 0, 0, 0)")
                               .arg(codigoArticulo(a))
                               .arg(a));
        // Each header's amount is the sum of its lines, 25 x 121 = 3025. The account is the
        // customer porLaVenta() puts on the invoice.
        for (int n = 1; n <= Remitos; ++n) {
            const QString id = claveRemito(n);
            claves << id;
            bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                                          "Cuenta, Nombre, CondicionIva, Importe, ANULADA, FINALIZADA, EnComodato) VALUES "
                                          "('RM', '%1', 0, '0007', '%2', 'R', '20261220', '1103010', 'FERRETERIA LOS ANDES S.A.', "
                                          "'   1', 3025, 0, 0, 0)")
                               .arg(id, id.mid(4, 8)));
            for (int l = 0; l < LineasPorRemito; ++l)
                bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, "
                                              "Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, EQUIV_UDBASE, Costo, "
                                              "Importe, Importe_S_IVA, Impuestos, Total, Exento, AlicIVA, IdLista) VALUES "
                                              "('RM', '%1', 0, %2, '%3', 'ARTICULO', '   1', '   1', 1, 1, 1, 50, 121, 100, 0, "
                                              "121, 0, 21, '   1')")
                                   .arg(id)
                                   .arg(l + 1)
                                   .arg(codigoArticulo(1 + (n * LineasPorRemito + l) % Articulos)));
        }
        // Created after the settings and the notes are stored, so anything it reads from the shop
        // on construction is already there.
        venta = std::make_unique<ventas::Venta>(s);
        // Every list the sale asks for is answered with a new scripted window that has all the
        // notes ticked. The lambda captures this object, which is static and so outlives the
        // calls.
        s.objeto<FabricaVentanasConsulta>().Lista = [this]() -> std::unique_ptr<VentanaConsulta> {
            return std::make_unique<TodosTildados>(claves);
        };
        // A second connection to the file the session has open. The direct reads therefore see the
        // same rows without passing through the session's database layer.
        sqlite3_open_v2(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite")).toUtf8().constData(), &h,
                        SQLITE_OPEN_READWRITE, nullptr);
        // SQLite resolves function names when a statement is prepared, so these must be registered
        // before prepara() meets a view that uses one. The state is passed by address and is a
        // member so that it lasts as long as the connection is used.
        platform::db::registerTsqlFunctions(h, &estado);
        platform::db::configureShopConnection(h, 5000);
        prepara(cabecera, "SELECT * FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = ?1 AND IdComplemento = 0");
        prepara(lineas, "SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'RM' AND IDCOMPROBANTE = ?1 AND IdComplemento = 0 ORDER BY ID");
        prepara(articulo, "SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = ?1");
        prepara(tipo, "SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = ?1");
        prepara(medidas, "SELECT PIDEMEDIDAS FROM V_MA_ARTICULOS WHERE IDARTICULO = ?1");
        prepara(aplicada, "SELECT ID, CantidadTomada FROM VT_V_MV_CPTEINSUMOS_TOMADO WHERE TC = 'RM' AND IDCOMPROBANTE = ?1");
    }

    void prepara(sqlite3_stmt*& st, const char* sql)
    {
        // The statement pointer comes in by reference, so this fills the member itself. A failure
        // ends the program, since timing a null statement would make the direct side look free.
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(h));
            std::exit(1);
        }
    }
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's array
    // may go away before the statement runs.
    static void texto(sqlite3_stmt* st, int i, const QByteArray& v) { sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    static int paso(sqlite3_stmt* st)
    {
        int filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each column is fetched as text, because SQLite does not hand over a row's values
            // until they are asked for. Stepping alone would leave out that cost.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++filas;
        }
        // Makes the statement ready to run again. The bound value survives a reset, until the next
        // texto() replaces it.
        sqlite3_reset(st);
        return filas;
    }

    // The consolidation through the sale: the choice to the last line.
    std::chrono::nanoseconds porLaVenta()
    {
        // Choosing the voucher type and the customer happens before the clock starts. Only the
        // loading of the notes is timed.
        if (!venta->eligeTipo(QStringLiteral("FC")) || !venta->ponCliente(QStringLiteral("1103010"))) {
            std::fprintf(stderr, "no invoice for 1103010\n");
            std::exit(1);
        }
        // A cashier consolidates a set of notes once: nothing the database layer
        // remembers of earlier reads may serve this one (a schema change makes it
        // forget every kept answer).
        bench::ejecuta(QStringLiteral("CREATE TABLE BENCH_OLVIDA (X int)"));
        // Dropped at once so that the next iteration can create it again.
        bench::ejecuta(QStringLiteral("DROP TABLE BENCH_OLVIDA"));
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = venta->cargaPendiente(3).hecho();
        const auto t = std::chrono::steady_clock::now() - t0;
        // Checked after the clock has stopped. A load that was refused or took another path would
        // otherwise give a time for different work.
        if (!ok || venta->tipoAplicado() != QLatin1String("RMS")) {
            std::fprintf(stderr, "consolidation refused\n");
            std::exit(1);
        }
        // Every line of every note arrived: the articles' quantities add up.
        double unidades = 0;
        // Adding quantities instead of counting lines holds even if lines of the same article are
        // merged. The total must be 40 x 25 = 1000; a lost line, or lines remaining from an
        // earlier iteration, would change it. Whole numbers this small are exact in a double.
        for (const auto& l : venta->lineas())
            unidades += l.cantidad.toDouble();
        if (unidades != Remitos * LineasPorRemito) {
            std::fprintf(stderr, "%g units copied\n", unidades);
            std::exit(1);
        }
        return t;
    }

    // The same reads prepared once.
    std::chrono::nanoseconds directo()
    {
        // Preparing the statements is outside this time. What is timed is 3 runs per note and 3
        // per line: 40 x 3 + 1000 x 3 = 3120 statement runs.
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString& k : claves) {
            const QByteArray id = k.toUtf8();
            texto(cabecera, 1, id);
            paso(cabecera);
            texto(lineas, 1, id);
            // The codes are collected and the lines statement reset before any article is looked
            // up.
            QList<QByteArray> codigos;
            while (sqlite3_step(lineas) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(lineas); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(lineas, c));
                // Columns count from 0, and SELECT * follows the table's own column order, so this
                // depends on the article code being the sixth column. The text is copied because
                // SQLite's pointer is only good until the next step or reset.
                codigos << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(lineas, 5)));
            }
            sqlite3_reset(lineas);
            for (const QByteArray& cod : codigos) {
                texto(articulo, 1, cod);
                QByteArray idTipo;
                if (sqlite3_step(articulo) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(articulo); ++c)
                        benchmark::DoNotOptimize(sqlite3_column_text(articulo, c));
                }
                // Only one step was taken, so the statement may still be in the middle of its
                // result. SQLite refuses a new binding until it is reset.
                sqlite3_reset(articulo);
                // Every article inserted for the benchmark has this type, so the key is fixed. The
                // read is still made for each line.
                texto(tipo, 1, QByteArrayLiteral("   1"));
                paso(tipo);
                texto(medidas, 1, cod);
                paso(medidas);
            }
            // What was taken of each line, once for the note.
            texto(aplicada, 1, id);
            paso(aplicada);
        }
        return std::chrono::steady_clock::now() - t0;
    }

    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    QStringList claves;
    std::unique_ptr<ventas::Venta> venta;
    sqlite3* h = nullptr;
    platform::db::TsqlSessionState estado;
    sqlite3_stmt *cabecera = nullptr, *lineas = nullptr, *articulo = nullptr, *tipo = nullptr, *medidas = nullptr,
                 *aplicada = nullptr;
};

Entorno& entorno()
{
    // Built on the first call, which comes before the timed loop, so filling the shop is not
    // measured.
    static Entorno e;
    return e;
}

void BM_RemitosConsolidados(benchmark::State& state)
{
    Entorno& e = entorno();
    double venta = 0, directo = 0;
    for (auto _ : state) {
        const auto t = e.porLaVenta();
        // Both sides run in turn within each iteration, so changes in the machine's load affect
        // them alike. Only the sale's time is reported as the benchmark's own; the direct time
        // goes to the counters.
        const auto d = e.directo();
        state.SetIterationTime(std::chrono::duration<double>(t).count());
        venta += std::chrono::duration<double>(t).count();
        directo += std::chrono::duration<double>(d).count();
    }
    // The sums are in seconds, so this is the average in milliseconds: 0.5 s over 5 iterations
    // shows as 100.
    state.counters["venta_ms"] = benchmark::Counter(venta * 1000 / double(state.iterations()));
    state.counters["directo_ms"] = benchmark::Counter(directo * 1000 / double(state.iterations()));
    // Total over total, so longer iterations weigh more than they would in an average of ratios. A
    // value of 8 means the sale took eight times as long as the bare reads; with no direct time it
    // is 0 instead of a division by zero.
    state.counters["ratio"] = benchmark::Counter(directo > 0 ? venta / directo : 0);
}
BENCHMARK(BM_RemitosConsolidados)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
