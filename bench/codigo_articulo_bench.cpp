// A scanned barcode becoming a committed, priced article line on 200,000
// articles: the barcode entered through the sale on the demo shop grown to that
// size (the article-code rule, the line priced, the voucher's action-log row
// rewritten), against the same reads and the same action-log write done
// directly on the SQLite database with statements prepared once (the article
// by barcode, its type's description, its unit equivalence, its price, the
// voucher's log row).
#include "entorno_comun.h"

#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_functions.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"
#include "session/base_demo.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

// Has to stay a multiple of 500. The rows below are inserted only when i % 500 is 0, so a
// remainder would never reach the tables while the sample could still draw its numbers.
constexpr int Articulos = 200000;

using bench::barra;
using bench::codigo;
using bench::ean13;

// One shop serves both benchmarks: they take the same barcodes in the same order from muestra, one
// through the session's connection and the other through a connection of its own on archivo.
struct Entorno {
    Entorno()
    {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these are static and not locals of the constructor.
        static int argc = 1;
        static char nombre[] = "codigo_articulo_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        // The demo shop grown to 200,000 articles, each with its barcode and
        // its price on the general list.
        bench::creaDemo(dir.path());
        bench::abreDemo(dir.path());
        CorvPrint2::Utiles u;
        // A single transaction holds the 800 batched inserts (400 batches, two tables each).
        // Without it every statement would commit on its own and the set-up would take far longer.
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        // Every article below carries this type, so the baseline's lookup of the type's
        // description has a row to find. The condition keeps a second row from being added where
        // the type is already there.
        bench::ejecuta(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) SELECT '  91', 'ALMACEN' "
                                      "WHERE NOT EXISTS (SELECT * FROM V_TA_TipoArticulo WHERE IdTipo = '  91')"));
        QString articulos, precios;
        for (int i = 1; i <= Articulos; ++i) {
            const QString id = u.FormatoCodigo(codigo(i), 25);
            // Prices repeat every 500 articles: article 1 costs 2.25, article 499 costs 500.25 and
            // article 500 costs 1.25. None is zero, which the check for an unpriced line in the
            // timed loop relies on.
            articulos += (articulos.isEmpty() ? QString() : QStringLiteral(","))
                         + QStringLiteral("('%1','%2','ARTICULO DE PRUEBA %3','   1','  91',%4.25,21)")
                               .arg(id, u.FormatoCodigo(barra(i), 25))
                               .arg(i)
                               .arg(1 + i % 500);
            // The list price is the same figure as the article's own PRECIO1, which is the one the
            // baseline reads.
            precios += (precios.isEmpty() ? QString() : QStringLiteral(","))
                       + QStringLiteral("('   1','%1','V',0,%2.25,'   1','   1')").arg(id).arg(1 + i % 500);
            // Both lists are sent and emptied together. An empty list is also what tells the next
            // row to go without a leading comma.
            if (i % 500 == 0) {
                bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, "
                                              "IdUnidad, IdTipo, PRECIO1, TasaIVA) VALUES ")
                               + articulos);
                bench::ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, "
                                              "PRECIO1, IDMONEDA, Idunidad) VALUES ")
                               + precios);
                articulos.clear();
                precios.clear();
            }
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        archivo = QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite"));

        // The fixed seed makes the scans repeat from run to run. The 4096 draws are spread over
        // the whole table and may contain the same article more than once.
        std::mt19937 azar(12345);
        std::uniform_int_distribution<int> d(1, Articulos);
        for (int i = 0; i < 4096; ++i)
            muestra.push_back(d(azar));
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    QString archivo;
    // Article numbers, not barcodes: barra() turns each into its barcode inside the timed loops of
    // both sides, so that cost is in both figures.
    std::vector<int> muestra;
};

Entorno& entorno()
{
    // Built on the first call. Both benchmarks call this before their loop starts, so growing the
    // shop is never part of a measured time.
    static Entorno e;
    return e;
}

// The engine path: the barcode entered through the sale, on an invoice under
// way; the line it makes is taken off again outside the timing, so every scan
// finds the same voucher.
void BM_CodigoDeBarraALineaPorElValidador(benchmark::State& state)
{
    Entorno& e = entorno();
    ventas::Venta venta(Session::actual());
    // The three calls run in this order, and all of them have run before the first result is
    // looked at. A refusal of the type therefore does not stop the date and the customer from
    // being tried, but it is the one reported.
    for (const auto& r : {venta.eligeTipo(QStringLiteral("FC-C")),
                          venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026")),
                          venta.ponCliente(QStringLiteral("1103000"))})
        if (!r) {
            state.SkipWithError(qPrintable(QStringLiteral("the invoice could not be started: ") + r.mensaje()));
            return;
        }
    ventas::ComprobanteVenta& cv = ventas::EdicionVenta(venta).comprobante();
    // Each run of this function is a voucher of its own, numbered as the one
    // before: only the rows written from here on are this voucher's.
    const auto ultimoIdDelRegistro = [] {
        platform::db::Recordset rs;
        // COALESCE turns the null maximum of an empty table into 0, and every later row then lies
        // above the mark.
        QString sql = QStringLiteral("SELECT COALESCE(MAX(ID), 0) AS U FROM V_MV_CPTEACCIONES");
        Session::actual().gDB().AbrirRecordset(sql, rs);
        const qint64 u = rs.Eof() ? 0 : qint64(rs[QStringLiteral("U")].Value().toLong());
        rs.Close();
        return u;
    };
    // Read after the invoice is started and before the first scan, so any row the starting steps
    // have already written is left out of the count at the end.
    const qint64 desde = ultimoIdDelRegistro();
    size_t n = 0;
    for (auto _ : state) {
        // Only this call and the making of the barcode are timed. The index wraps around, so the
        // run may be longer than the sample.
        const auto r = venta.agregaArticulo(barra(e.muestra[n++ % e.muestra.size()]));
        state.PauseTiming();
        const auto lineas = venta.lineas();
        // A refused scan or a line without a price would be quicker than the real work, so either
        // ends the benchmark as an error instead of lowering the average.
        if (!r || lineas.size() != 1 || lineas.front().precio == platform::Currency()) {
            state.SkipWithError(qPrintable(QStringLiteral("line refused or not priced: ") + r.mensaje()));
            state.ResumeTiming();
            break;
        }
        // Lines are numbered from 1. If the line stayed, the next scan would meet a longer invoice
        // and the count of one line above would fail.
        if (!venta.quitaLinea(1) || !venta.lineas().empty()) {
            state.SkipWithError("the scanned line could not be taken off");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    // The same write as the direct side: one scan more, and the voucher's one
    // open row rewritten with the running total that line left (not a row
    // inserted again, not none).
    if (!venta.agregaArticulo(barra(e.muestra[0]))) {
        state.SkipWithError("the last scan was refused");
        return;
    }
    platform::db::Recordset rs;
    QString filaAbierta =
        QStringLiteral("SELECT COUNT(*) AS N, MAX(SYSTEMUSER) AS T FROM V_MV_CPTEACCIONES WHERE IdComprobante = '")
        + DB_Dll::SQLTexto(cv.mClaveCpteActual) + QStringLiteral("' AND Tipo_accion = 'IN' AND ID > ")
        + QString::number(desde);
    // An aggregate without grouping returns one row even when nothing matches, so a missing log
    // row shows as a count of 0. With a count of 1, MAX(SYSTEMUSER) is simply the text of that
    // row.
    Session::actual().gDB().AbrirRecordset(filaAbierta, rs);
    const int filas = rs.Eof() ? 0 : int(rs[QStringLiteral("N")].Value().toLong());
    const QString texto = rs.Eof() ? QString() : rs[QStringLiteral("T")].Value().toText();
    rs.Close();
    const QString total = cv.mTotales ? cv.mTotales->mTotal.toString() : QStringLiteral("0");
    // The log writes the amount with the shop's decimal comma.
    const QString enElRegistro = texto.section(QStringLiteral(" $ "), -1).replace(u',', u'.');
    if (filas != 1 || !texto.contains(QStringLiteral(" $ ")) || enElRegistro != total)
        state.SkipWithError(qPrintable(QStringLiteral("log row not rewritten: %1 rows, '%2', total %3")
                                           .arg(filas)
                                           .arg(texto, total)));
}
BENCHMARK(BM_CodigoDeBarraALineaPorElValidador)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The baseline: the same reads and log write, statements prepared once.
void BM_CodigoDeBarraALineaSQLiteDirecto(benchmark::State& state)
{
    Entorno& e = entorno();
    sqlite3* db = nullptr;
    // Opened for writing because the log row is inserted and updated here. Without the create
    // flag, a wrong path fails instead of producing an empty database.
    if (sqlite3_open_v2(e.archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("open");
        return;
    }
    // The shop's connection set-up: its collations and functions, WAL and the rest.
    platform::db::TsqlSessionState sesionSql;
    // The state is handed over by address. It is a local of this function that outlasts
    // sqlite3_close, so the pointer stays valid while the connection is open.
    platform::db::registerTsqlFunctions(db, &sesionSql);
    platform::db::configureShopConnection(db, 5000);
    sqlite3_exec(db,
                 "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA, SYSTEMUSER) "
                 "VALUES ('FC', 'BASE', 'IN', datetime('now'), '$ 0')",
                 nullptr, nullptr, nullptr);
    // The loop rewrites this one row over and over, so the log table does not grow with the number
    // of iterations.
    const sqlite3_int64 idLog = sqlite3_last_insert_rowid(db);
    sqlite3_stmt *porBarra = nullptr, *tipo = nullptr, *equiv = nullptr, *precio = nullptr, *log = nullptr;
    sqlite3_prepare_v3(db, "SELECT * FROM V_MA_ARTICULOS WHERE CodigoBarra = ?", -1, SQLITE_PREPARE_PERSISTENT,
                       &porBarra, nullptr);
    sqlite3_prepare_v3(db, "SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = ?", -1,
                       SQLITE_PREPARE_PERSISTENT, &tipo, nullptr);
    sqlite3_prepare_v3(db,
                       "SELECT IDUNIDAD_EQUIV, Coeficiente FROM S_TA_EQUIV WHERE IdArticulo = ? AND IDUNIDAD = ? "
                       "AND IDUNIDAD_EQUIV <> ?",
                       -1, SQLITE_PREPARE_PERSISTENT, &equiv, nullptr);
    sqlite3_prepare_v3(db, "SELECT PRECIO1, TasaIVA FROM V_MA_ARTICULOS WHERE IdArticulo = ?", -1,
                       SQLITE_PREPARE_PERSISTENT, &precio, nullptr);
    sqlite3_prepare_v3(db, "UPDATE V_MV_CPTEACCIONES SET SYSTEMUSER = ? WHERE ID = ?", -1, SQLITE_PREPARE_PERSISTENT,
                       &log, nullptr);
    // A statement that fails to prepare is left null, so one test covers all five.
    if (!porBarra || !tipo || !equiv || !precio || !log) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    CorvPrint2::Utiles u;
    // A null column becomes an empty string. The text is copied, since SQLite's pointer is no
    // longer valid once the statement is stepped or reset.
    const auto texto = [](sqlite3_stmt* st, int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    // The byte array dies when this returns, so SQLITE_TRANSIENT has SQLite make its own copy. The
    // length is in UTF-8 bytes, not characters.
    const auto liga = [](sqlite3_stmt* st, int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    double total = 0;
    size_t n = 0;
    for (auto _ : state) {
        // The barcode goes through the same 25-wide formatting it was stored with, because the
        // query compares for equality.
        liga(porBarra, 1, u.FormatoCodigo(barra(e.muestra[n++ % e.muestra.size()]), 25));
        if (sqlite3_step(porBarra) != SQLITE_ROW) {
            state.SkipWithError("not found");
            break;
        }
        const int columnas = sqlite3_column_count(porBarra);
        QString id, idTipo, unidad, descripcion;
        for (int c = 0; c < columnas; ++c) {
            const char* nombre = sqlite3_column_name(porBarra, c);
            if (sqlite3_stricmp(nombre, "IdArticulo") == 0)
                id = texto(porBarra, c);
            else if (sqlite3_stricmp(nombre, "IdTipo") == 0)
                idTipo = texto(porBarra, c);
            else if (sqlite3_stricmp(nombre, "IdUnidad") == 0)
                unidad = texto(porBarra, c);
            else if (sqlite3_stricmp(nombre, "Descripcion") == 0)
                descripcion = texto(porBarra, c);
        }
        // A statement must be reset before it is bound again, otherwise the next iteration's bind
        // is refused. The same holds for the other four.
        sqlite3_reset(porBarra);

        liga(tipo, 1, idTipo);
        QString descTipo = sqlite3_step(tipo) == SQLITE_ROW ? texto(tipo, 0) : QString();
        sqlite3_reset(tipo);

        liga(equiv, 1, id);
        liga(equiv, 2, unidad);
        liga(equiv, 3, unidad);
        // An article without an equivalence for its unit takes coefficient 1, which leaves the
        // price as it is.
        double coef = sqlite3_step(equiv) == SQLITE_ROW ? sqlite3_column_double(equiv, 1) : 1.0;
        sqlite3_reset(equiv);

        liga(precio, 1, id);
        double neto = 0, tasa = 0;
        if (sqlite3_step(precio) == SQLITE_ROW) {
            neto = sqlite3_column_double(precio, 0);
            tasa = sqlite3_column_double(precio, 1);
        }
        sqlite3_reset(precio);
        // For article 1, 2.25 net at 21 percent gives 2.7225, and with coefficient 1 the log row
        // receives "$ 2.72".
        const double conIva = neto + neto * tasa / 100;
        total = conIva * coef;

        liga(log, 1, QStringLiteral("$ ") + QString::number(total, 'f', 2));
        sqlite3_bind_int64(log, 2, idLog);
        // The loop opens no transaction, so each update commits by itself and the cost of that
        // commit is in the measured time.
        sqlite3_step(log);
        sqlite3_reset(log);
        benchmark::DoNotOptimize(descripcion);
        benchmark::DoNotOptimize(descTipo);
    }
    benchmark::DoNotOptimize(total);
    // The statements go first, as sqlite3_close refuses to close a connection that still has some
    // open.
    for (sqlite3_stmt* st : {porBarra, tipo, equiv, precio, log})
        sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_CodigoDeBarraALineaSQLiteDirecto)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
