// Saving a 50-line delivery note sold through the sale's commands on the demo
// shop: the save from the start of ActualizarDatos to its commit (composing
// every statement, the one batch, the commit), against writing the same rows directly through the SQLite C
// API with statements prepared once and rebound, in one transaction: the
// rows the save stored for one voucher are read back once and written again
// under each new number, with the book's update.
//
// The same for a 50-line invoice with its sales entry and a receipt of three
// payment rows (cash, card, cheque): every row the first save added to any
// table is read back once and written again under each new number (the
// invoice's and the receipt's numbers, and the entry numbers moved on), with
// the updates of both books. There too only the save is timed: the sale, its
// payments entered on the payment screen and the reset after the save are not.
#include "entorno_comun.h"

#include "platform/db/sqlite_functions.h"
#include "platform/os/host_machine_info.h"
#include "platform/os/system_clock.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/base_demo.h"
#include "session/session_state.h"
#include "voucher/actualiza_stock_estado.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

namespace {

constexpr int Lineas = 50;
const char* const kCodigosLineas[] = {"101", "102", "103", "104", "105", "106", "107", "108", "109", "111"};

const char* const kTablas[] = {"V_MV_CPTE",  "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV",
                               "V_MV_STOCK", "V_MV_RESERVAS",    "V_MV_CPTEACCIONES"};

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "grabacion_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaDemo(dir.path());
        Session& s = bench::abreDemo(dir.path());
        bench::ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'DescargaStockRemitos'"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) SELECT 'DescargaStockRemitos', 'SI' "
                                      "WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'DescargaStockRemitos')"));

        // No credit limit for the hardware shop, whose 50-line vouchers would
        // otherwise stop to warn on each save.
        bench::ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 0, Limite_Credito1 = 0, "
                                      "Limite_Credito2 = 0 WHERE CODIGO = '1103010'"));
        bench::ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MedioDePagoContado', 'EF')"));
        // Only the save is timed: from the start of ActualizarDatos to its end,
        // and the part of it before the batch runs.
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            inicioGrabacion = std::chrono::steady_clock::now();
            g.AntesDeEjecutar = [this](int) { ultimoCompuesto = std::chrono::steady_clock::now() - inicioGrabacion; };
        };
        puertos.alTerminarGrabacion = [this](ventas::GrabacionVenta&) {
            ultimaGrabacion = std::chrono::steady_clock::now() - inicioGrabacion;
        };
        venta = std::make_unique<ventas::Venta>(s, std::move(puertos));
        sqlite3_open_v2(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite")).toUtf8().constData(), &h,
                        SQLITE_OPEN_READWRITE, nullptr);
        platform::db::registerTsqlFunctions(h, &estado);
        platform::db::configureShopConnection(h, 5000);
    }

    // The 50 lines of the voucher under way, quantities 1 to 3.
    bool vendeLineas()
    {
        for (int f = 1; f <= Lineas; ++f)
            if (!venta->agregaArticulo(QString::fromLatin1(kCodigosLineas[f % 10]), QString::number(1 + f % 3)))
                return false;
        return true;
    }

    // The voucher saved last, by the number the command gave it; `siguiente`
    // (the direct writer's next number) moved past it.
    int numeroGrabado(int& siguienteDirecto) const
    {
        const int n = venta->ultimoComprobante().mid(4, 8).toInt();
        siguienteDirecto = std::max(siguienteDirecto, n + 1);
        return n;
    }

    // A delivery note of 50 lines for the hardware shop, sold and saved; the
    // save's own time added to `total` and `compuesto`, the number it was
    // stored under in `n`. False when a command was refused.
    bool graba(int* n = nullptr)
    {
        if (!venta->eligeTipo(QStringLiteral("RM")) || !venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))
            || !venta->ponCliente(QStringLiteral("1103010")) || !vendeLineas() || !venta->graba())
            return false;
        total += ultimaGrabacion;
        compuesto += ultimoCompuesto;
        const int numero = numeroGrabado(siguiente);
        if (n)
            *n = numero;
        return true;
    }

    QString clave(int n) const { return QStringLiteral("0001%1R").arg(n, 8, 10, QChar(u'0')); }

    // The rows the save stored for number n, kept as values, and the inserts
    // that write them again, prepared once.
    struct Tabla {
        sqlite3_stmt* insert = nullptr;
        int columnaClave = -1;
        std::vector<int> sinValor;   // rowid columns: the database numbers them
        std::vector<std::vector<sqlite3_value*>> filas;
    };
    std::vector<Tabla> tablas;
    sqlite3_stmt* libro = nullptr;

    void preparaDirecto(int n)
    {
        for (const char* t : kTablas) {
            Tabla tabla;
            sqlite3_stmt* sel = nullptr;
            const QByteArray consulta = QStringLiteral("SELECT * FROM %1 WHERE IDCOMPROBANTE = '%2'")
                                            .arg(QString::fromLatin1(t), clave(n))
                                            .toUtf8();
            if (sqlite3_prepare_v2(h, consulta.constData(), -1, &sel, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
                std::exit(1);
            }
            const int columnas = sqlite3_column_count(sel);
            QString lista, marcas;
            for (int c = 0; c < columnas; ++c) {
                const QString nombre = QString::fromUtf8(sqlite3_column_name(sel, c));
                if (nombre.compare(QLatin1String("IDCOMPROBANTE"), Qt::CaseInsensitive) == 0)
                    tabla.columnaClave = c;
                const char* tipo = nullptr;
                int pk = 0, autoinc = 0;
                sqlite3_table_column_metadata(h, nullptr, t, sqlite3_column_name(sel, c), &tipo, nullptr, nullptr, &pk,
                                              &autoinc);
                if (pk && tipo && QString::fromLatin1(tipo).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    tabla.sinValor.push_back(c);
                lista += (c ? QStringLiteral(",\"") : QStringLiteral("\"")) + nombre + QStringLiteral("\"");
                marcas += c ? QStringLiteral(",?") : QStringLiteral("?");
            }
            while (sqlite3_step(sel) == SQLITE_ROW) {
                std::vector<sqlite3_value*> fila;
                for (int c = 0; c < columnas; ++c)
                    fila.push_back(sqlite3_value_dup(sqlite3_column_value(sel, c)));
                tabla.filas.push_back(std::move(fila));
            }
            sqlite3_finalize(sel);
            const QByteArray ins = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(QString::fromLatin1(t), lista, marcas)
                                       .toUtf8();
            sqlite3_prepare_v2(h, ins.constData(), -1, &tabla.insert, nullptr);
            tablas.push_back(std::move(tabla));
        }
        sqlite3_prepare_v2(h, "UPDATE V_TA_CPTE SET R_ULTIMO_NRO = ? WHERE CODIGO = 'RM' AND R_ULTIMO_NRO < ?", -1,
                           &libro, nullptr);
    }

    // The same rows under number n, directly. Not inlined, so a profiler can count one call.
    [[gnu::noinline]] bool escribeDirecto(int n)
    {
        const QByteArray k = clave(n).toUtf8();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (Tabla& t : tablas)
            for (const auto& fila : t.filas) {
                for (int c = 0; c < static_cast<int>(fila.size()); ++c) {
                    if (c == t.columnaClave)
                        sqlite3_bind_text(t.insert, c + 1, k.constData(), k.size(), SQLITE_STATIC);
                    else if (std::find(t.sinValor.begin(), t.sinValor.end(), c) != t.sinValor.end())
                        sqlite3_bind_null(t.insert, c + 1);
                    else
                        sqlite3_bind_value(t.insert, c + 1, fila[static_cast<std::size_t>(c)]);
                }
                if (sqlite3_step(t.insert) != SQLITE_DONE) {
                    std::fprintf(stderr, "direct: %s\n", sqlite3_errmsg(h));
                    sqlite3_reset(t.insert);
                    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                    return false;
                }
                sqlite3_reset(t.insert);
            }
        sqlite3_bind_int(libro, 1, n + 1);
        sqlite3_bind_int(libro, 2, n + 1);
        sqlite3_step(libro);
        sqlite3_reset(libro);
        return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }


    // ---- the invoice with its receipt

    void preparaFactura()
    {
        bench::ejecuta(QStringLiteral("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) SELECT '   7', 'BANCO SIETE' "
                                      "WHERE NOT EXISTS (SELECT * FROM V_TA_BANCOS WHERE IDBANCO = '   7')"));
    }

    // The three payments as the cashier gives them: a card and a cheque, cash for the rest.
    bool cargaPagos()
    {
        const platform::Currency total = venta->totales().total;
        const platform::Currency tarjeta = platform::Currency::fromInt(200);
        const platform::Currency cheque = platform::Currency::fromInt(300);
        ventas::PagoVenta pagoTarjeta = ventas::PagoVenta::Tarjeta(QStringLiteral("TJ"), 1, QStringLiteral("4509"),
                                                                   QStringLiteral("77"), QStringLiteral("A1"));
        pagoTarjeta.importe = tarjeta;
        return venta->agregaPago(ventas::PagoVenta::Efectivo(total - tarjeta - cheque)) && venta->agregaPago(pagoTarjeta)
               && venta->agregaPago(ventas::PagoVenta::Cheque(QStringLiteral("CH"), QStringLiteral("7"),
                                                              QStringLiteral("A"), QStringLiteral("123"),
                                                              QStringLiteral("20/12/2026"), cheque));
    }

    // An invoice of 50 lines for the hardware shop with its receipt of three
    // payments, sold and saved; false when a command was refused. The sale and
    // its payments come before the save and are not part of it: when given,
    // `tiempo` gets the save's own time, from the start of ActualizarDatos to
    // its end, and `compuesto` the part of it spent before the batch runs; `n`
    // the number it was stored under.
    bool grabaFactura(std::chrono::steady_clock::duration* tiempo = nullptr,
                      std::chrono::steady_clock::duration* compuesto = nullptr, int* n = nullptr)
    {
        if (!venta->eligeTipo(QStringLiteral("FC")) || !venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))
            || !venta->ponCliente(QStringLiteral("1103010")) || !vendeLineas() || !cargaPagos() || !venta->graba())
            return false;
        if (tiempo)
            *tiempo += ultimaGrabacion;
        if (compuesto)
            *compuesto += ultimoCompuesto;
        const int numero = numeroGrabado(siguienteFactura);
        if (n)
            *n = numero;
        return true;
    }

    qint64 escalar(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        qint64 v = 0;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

    // The last rowid of every table, to tell the rows a save adds.
    std::map<QString, qint64> ultimasFilas()
    {
        std::map<QString, qint64> m;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                           &st, nullptr);
        std::vector<QString> nombres;
        while (sqlite3_step(st) == SQLITE_ROW)
            nombres.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
        for (const QString& t : nombres) {
            const QByteArray q = QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM \"%1\"").arg(t).toUtf8();
            m[t] = escalar(q.constData());
        }
        return m;
    }

    // The rows one saved invoice added, and the inserts that write them again, prepared once.
    struct TablaFactura {
        sqlite3_stmt* insert = nullptr;
        std::vector<int> sinValor;       // rowid columns: the database numbers them
        std::vector<int> asiento;        // entry-number columns
        std::vector<int> textos;         // text columns that may carry a voucher's number
        std::vector<std::vector<sqlite3_value*>> filas;
    };
    std::vector<TablaFactura> tablasFactura;
    sqlite3_stmt* librosFactura = nullptr;
    QString numeroFactura, numeroRecibo;   // the 8 digits each was stored under
    int reciboDirecto = 0;
    qint64 asientoMenor = std::numeric_limits<qint64>::max();   // the lowest entry number of those rows

    void preparaFacturaDirecta(const std::map<QString, qint64>& antes, int n)
    {
        numeroFactura = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
        // The receipt: the other voucher the save added.
        {
            sqlite3_stmt* st = nullptr;
            const QByteArray q = QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE rowid > %1 AND TC = 'CBCT'")
                                     .arg(antes.count(QStringLiteral("V_MV_CPTE")) ? antes.at(QStringLiteral("V_MV_CPTE")) : 0)
                                     .toUtf8();
            if (sqlite3_prepare_v2(h, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                numeroRecibo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).mid(4, 8);
            sqlite3_finalize(st);
        }
        reciboDirecto = numeroRecibo.toInt() + 1;
        for (const auto& [t, ultima] : antes) {
            TablaFactura tabla;
            sqlite3_stmt* sel = nullptr;
            const QByteArray consulta = QStringLiteral("SELECT * FROM \"%1\" WHERE rowid > %2").arg(t).arg(ultima).toUtf8();
            if (sqlite3_prepare_v2(h, consulta.constData(), -1, &sel, nullptr) != SQLITE_OK)
                continue;
            const int columnas = sqlite3_column_count(sel);
            QString lista, marcas;
            const QByteArray tb = t.toUtf8();
            for (int c = 0; c < columnas; ++c) {
                const QString nombre = QString::fromUtf8(sqlite3_column_name(sel, c));
                const char* tipo = nullptr;
                int pk = 0, autoinc = 0;
                sqlite3_table_column_metadata(h, nullptr, tb.constData(), sqlite3_column_name(sel, c), &tipo, nullptr,
                                              nullptr, &pk, &autoinc);
                if (pk && tipo && QString::fromLatin1(tipo).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    tabla.sinValor.push_back(c);
                else if (nombre.compare(QLatin1String("NUMERO ASIENTO"), Qt::CaseInsensitive) == 0)
                    tabla.asiento.push_back(c);
                else
                    tabla.textos.push_back(c);
                lista += (c ? QStringLiteral(",\"") : QStringLiteral("\"")) + nombre + QStringLiteral("\"");
                marcas += c ? QStringLiteral(",?") : QStringLiteral("?");
            }
            while (sqlite3_step(sel) == SQLITE_ROW) {
                std::vector<sqlite3_value*> fila;
                for (int c = 0; c < columnas; ++c)
                    fila.push_back(sqlite3_value_dup(sqlite3_column_value(sel, c)));
                for (int c : tabla.asiento)
                    if (sqlite3_value_type(fila[static_cast<std::size_t>(c)]) == SQLITE_INTEGER)
                        asientoMenor = std::min(asientoMenor, sqlite3_value_int64(fila[static_cast<std::size_t>(c)]));
                tabla.filas.push_back(std::move(fila));
            }
            sqlite3_finalize(sel);
            if (tabla.filas.empty())
                continue;
            const QByteArray ins = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(t, lista, marcas).toUtf8();
            sqlite3_prepare_v2(h, ins.constData(), -1, &tabla.insert, nullptr);
            tablasFactura.push_back(std::move(tabla));
        }
        sqlite3_prepare_v2(h,
                           "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = CASE WHEN CODIGO = 'FC' THEN ?1 ELSE A_ULTIMO_NRO END, "
                           "B_ULTIMO_NRO = CASE WHEN CODIGO = 'CBCT' THEN ?2 ELSE B_ULTIMO_NRO END "
                           "WHERE CODIGO IN ('FC', 'CBCT')",
                           -1, &librosFactura, nullptr);
    }

    // The same rows under invoice number n (the receipt and the entries take the next numbers), directly.
    [[gnu::noinline]] bool escribeFacturaDirecta(int n, int vuelta)
    {
        const QString nf = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
        const QString nr = QStringLiteral("%1").arg(reciboDirecto++, 8, 10, QChar(u'0'));
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        std::vector<QByteArray> guardados;
        for (TablaFactura& t : tablasFactura)
            for (const auto& fila : t.filas) {
                guardados.clear();
                guardados.reserve(t.textos.size());
                for (int c : t.sinValor)
                    sqlite3_bind_null(t.insert, c + 1);
                for (int c : t.asiento)
                    sqlite3_bind_int64(t.insert, c + 1,
                                       sqlite3_value_int64(fila[static_cast<std::size_t>(c)]) + 10LL * vuelta);
                for (int c : t.textos) {
                    sqlite3_value* v = fila[static_cast<std::size_t>(c)];
                    if (sqlite3_value_type(v) == SQLITE_TEXT) {
                        const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
                        if (texto.contains(numeroFactura) || texto.contains(numeroRecibo)) {
                            guardados.push_back(QString(texto).replace(numeroFactura, nf).replace(numeroRecibo, nr).toUtf8());
                            sqlite3_bind_text(t.insert, c + 1, guardados.back().constData(), guardados.back().size(),
                                              SQLITE_STATIC);
                            continue;
                        }
                    }
                    sqlite3_bind_value(t.insert, c + 1, v);
                }
                if (sqlite3_step(t.insert) != SQLITE_DONE) {
                    std::fprintf(stderr, "direct: %s\n", sqlite3_errmsg(h));
                    sqlite3_reset(t.insert);
                    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                    return false;
                }
                sqlite3_reset(t.insert);
            }
        sqlite3_bind_int(librosFactura, 1, n);
        sqlite3_bind_int(librosFactura, 2, nr.toInt());
        sqlite3_step(librosFactura);
        sqlite3_reset(librosFactura);
        return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    int siguienteFactura = 1000;
    int vueltasDirectas = 0;
    bool facturaLista = false;

    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    std::unique_ptr<ventas::Venta> venta;
    std::chrono::steady_clock::time_point inicioGrabacion;
    std::chrono::steady_clock::duration ultimaGrabacion{}, ultimoCompuesto{};
    sqlite3* h = nullptr;
    platform::db::TsqlSessionState estado;
    int siguiente = 1000;
    std::chrono::steady_clock::duration compuesto{}, total{};
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

void BM_GrabacionMotor(benchmark::State& state)
{
    Entorno& e = entorno();
    e.compuesto = {};
    e.total = {};
    for (auto _ : state) {
        const auto antes = e.total;
        if (!e.graba()) {
            state.SkipWithError("the save failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(e.total - antes).count());
    }
    state.SetItemsProcessed(state.iterations());
    // How much of a save is composing the batch (the rest is running it).
    if (e.total.count() > 0)
        state.counters["componer"] = static_cast<double>(e.compuesto.count()) / static_cast<double>(e.total.count());
}

// The same save with the stock writer reading the article master for every line, as it did before
// it remembered each article's answers for the voucher.
void BM_GrabacionMotorLeyendoCadaLinea(benchmark::State& state)
{
    stockvoucher::EscritorStock::sinMemoria = true;
    BM_GrabacionMotor(state);
    stockvoucher::EscritorStock::sinMemoria = false;
}

// The rows of one engine save, read back for the direct writer; false (the benchmark
// skipped) when that save failed.
bool directoListo(Entorno& e, benchmark::State& state)
{
    if (!e.tablas.empty())
        return true;
    int n = 0;
    if (!e.graba(&n)) {
        state.SkipWithError("the save failed");
        return false;
    }
    e.preparaDirecto(n);
    return true;
}

// The same for the invoice with its receipt.
bool facturaDirectaLista(Entorno& e, benchmark::State& state)
{
    if (!e.facturaLista) {
        e.preparaFactura();
        e.facturaLista = true;
    }
    if (!e.tablasFactura.empty())
        return true;
    const auto antes = e.ultimasFilas();
    int n = 0;
    if (!e.grabaFactura(nullptr, nullptr, &n)) {
        state.SkipWithError("the invoice's save failed");
        return false;
    }
    e.preparaFacturaDirecta(antes, n);
    // What the save must have stored for the comparison to hold.
    const qint64 asientos = e.escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC IN ('FC', 'CBCT')");
    const qint64 recibos = e.escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'");
    if (asientos == 0 || recibos == 0) {
        state.SkipWithError("the invoice's save stored no entry or no receipt");
        return false;
    }
    return true;
}

void BM_GrabacionDirecta(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!directoListo(e, state))
        return;
    for (auto _ : state) {
        if (!e.escribeDirecto(e.siguiente++)) {
            state.SkipWithError("the direct write failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FacturaConReciboMotor(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!e.facturaLista) {
        e.preparaFactura();
        e.facturaLista = true;
    }
    std::chrono::steady_clock::duration total{}, compuesto{};
    for (auto _ : state) {
        std::chrono::steady_clock::duration t{};
        if (!e.grabaFactura(&t, &compuesto)) {
            state.SkipWithError("the invoice's save failed");
            return;
        }
        total += t;
        state.SetIterationTime(std::chrono::duration<double>(t).count());
    }
    state.SetItemsProcessed(state.iterations());
    // How much of a save is composing the batch: the direct writer has no such part.
    if (total.count() > 0)
        state.counters["componer"] = static_cast<double>(compuesto.count()) / static_cast<double>(total.count());
}

void BM_FacturaConReciboDirecta(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!facturaDirectaLista(e, state))
        return;
    for (auto _ : state) {
        if (!e.escribeFacturaDirecta(e.siguienteFactura++, ++e.vueltasDirectas)) {
            state.SkipWithError("the direct write failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Both sides in turn on the same database, a block of saves each per iteration: a host that
// speeds up or slows down during the run (this one does, by a third) weighs on both alike,
// and each side writes into tables grown by the same saves. The two sides hold connections
// of their own, so the first save of a block finds the other's writes and reloads its page
// cache: that one is not timed. "razon" is the engine's time over the direct one.
template <typename Motor, typename Directo, typename Antes>
void pareado(benchmark::State& state, Motor motor, Directo directo, Antes antesDirecto)
{
    constexpr int kBloque = 20;
    using reloj = std::chrono::steady_clock;
    reloj::duration tMotor{}, tDirecto{};
    // One untimed save, then a timed block of them; false when one failed. A side given
    // as taking a duration times its own save (the work that prepares it left out).
    const auto bloque = [](auto& guarda, reloj::duration& tiempo) {
        const auto una = [&](reloj::duration* t) {
            if constexpr (std::is_invocable_v<decltype(guarda), reloj::duration*>) {
                return guarda(t);
            } else {
                const auto t0 = reloj::now();
                const bool ok = guarda();
                if (t)
                    *t += reloj::now() - t0;
                return ok;
            }
        };
        if (!una(nullptr))
            return false;
        bool ok = true;
        for (int i = 0; ok && i < kBloque; ++i)
            ok = una(&tiempo);
        return ok;
    };
    for (auto _ : state) {
        if (!bloque(motor, tMotor)) {
            state.SkipWithError("the save failed");
            return;
        }
        antesDirecto();
        if (!bloque(directo, tDirecto)) {
            state.SkipWithError("the direct write failed");
            return;
        }
    }
    const double m = std::chrono::duration<double, std::milli>(tMotor).count();
    const double d = std::chrono::duration<double, std::milli>(tDirecto).count();
    const double n = static_cast<double>(state.iterations()) * kBloque;
    state.counters["motor_ms"] = m / n;
    state.counters["directa_ms"] = d / n;
    state.counters["razon"] = d > 0 ? m / d : 0;
}

void BM_GrabacionPareada(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!directoListo(e, state))
        return;
    pareado(
        state,
        [&](std::chrono::steady_clock::duration* t) {
            const auto antes = e.total;
            const bool ok = e.graba();
            if (t)
                *t += e.total - antes;
            return ok;
        },
        [&] { return e.escribeDirecto(e.siguiente++); }, [] {});
}

void BM_FacturaConReciboPareada(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!facturaDirectaLista(e, state))
        return;
    pareado(
        state, [&](std::chrono::steady_clock::duration* t) { return e.grabaFactura(t); },
        [&] { return e.escribeFacturaDirecta(e.siguienteFactura++, ++e.vueltasDirectas); },
        // The engine numbers its entries after the highest stored: the direct rows go past them.
        [&] {
            const qint64 alto = e.escalar("SELECT IFNULL(MAX(\"NUMERO ASIENTO\"), 0) FROM MV_ASIENTOS");
            e.vueltasDirectas = std::max<qint64>(e.vueltasDirectas, (alto - e.asientoMenor) / 10 + 1);
            // And its receipts after the highest receipt stored.
            const qint64 recibo = e.escalar("SELECT IFNULL(MAX(CAST(substr(IdComprobante, 5, 8) AS INTEGER)), 0) "
                                            "FROM V_MV_CPTE WHERE TC = 'CBCT'");
            e.reciboDirecto = std::max<int>(e.reciboDirecto, static_cast<int>(recibo) + 1);
        });
}

BENCHMARK(BM_GrabacionMotor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabacionMotorLeyendoCadaLinea)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabacionDirecta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacturaConReciboMotor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacturaConReciboDirecta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabacionPareada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacturaConReciboPareada)->Unit(benchmark::kMillisecond);

} // namespace
