// Several tills selling on one shop file at once, each a process of its own with
// its own connection, selling through the sale's front door: a mix of invoices
// in cash and on account, letters A and B, back to back for a fixed time. For 2
// and 4 tills (or the counts given) it prints the sales committed per minute,
// the median and p99 of F2 to the reset, the renumberings, and each voucher
// book's new numbers against the gaps and duplicates found in them.
//
//   cajas_simultaneas_bench [--sin-disparadores] [SEGUNDOS [CAJAS...]]   (default 20 s, 2 and 4 tills)
//
// --sin-disparadores drops the triggers that keep the balance shares (on the
// vouchers, their applications and their entry lines) from the file first.
//
// Each count starts on a fresh copy of one demo file. The tills open the file,
// say they are ready, and start together; a till that cannot sell or save stops
// the run with what it was shown.
#include "entorno_comun.h"

#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

// The mix, in turn: who buys and how it is paid. The letter follows the
// customer's VAT condition (1103001 and 1103010 are registered: A).
struct Clase {
    const char* nombre;
    const char* tipo;
    const char* cliente;
    bool contado;
};
constexpr Clase kMezcla[] = {
    {"FC B contado", "FC-C", "1103000", true},
    {"FC A contado", "FC-C", "1103001", true},
    {"FC A cuenta", "FC", "1103010", false},
    {"FC B cuenta", "FC", "1103012", false},
};
constexpr int kClases = int(std::size(kMezcla));

QString vende(ventas::Venta& venta, const Clase& c, int i)
{
    const std::function<ventas::Resultado()> pasos[] = {
        [&] { return venta.eligeTipo(QString::fromLatin1(c.tipo)); },
        [&] { return venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026")); },
        [&] { return venta.ponCliente(QString::fromLatin1(c.cliente)); },
        [&] { return venta.agregaArticulo(QStringLiteral("101")); },
        [&] { return venta.agregaArticulo(i % 2 ? QStringLiteral("102") : QStringLiteral("103")); },
        [&] {
            return c.contado ? venta.agregaPago(ventas::PagoVenta::Efectivo(venta.totales().total))
                             : ventas::Resultado::Hecho();
        },
    };
    for (const auto& paso : pasos)
        if (const ventas::Resultado r = paso(); !r)
            return r.mensaje().isEmpty() ? QStringLiteral("rechazado") : r.mensaje();
    return {};
}

void dice(const QString& linea)
{
    std::fputs((linea + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// One till: opens the file, says "LISTA", waits for a line on its input, then
// sells for `segundos`, one line per save ("OK clase ms" or "ERROR …").
int caja(const QString& carpeta, int numero, int segundos)
{
    Session& s = bench::abreDemo(carpeta);
    ventas::PuertosVenta puertos;
    puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    ventas::Venta venta(s, std::move(puertos));
    dice(QStringLiteral("LISTA"));
    std::string ya;
    std::getline(std::cin, ya);
    const auto fin = Reloj::now() + std::chrono::seconds(segundos);
    for (int i = numero; Reloj::now() < fin; ++i) {
        const int clase = i % kClases;
        if (const QString r = vende(venta, kMezcla[clase], i); !r.isEmpty()) {
            dice(QStringLiteral("ERROR venta: ") + r);
            return 4;
        }
        const auto antes = Reloj::now();
        const ventas::Resultado r = venta.graba();
        const double ms = std::chrono::duration<double, std::milli>(Reloj::now() - antes).count();
        if (!r) {
            dice(QStringLiteral("ERROR grabacion: ") + r.mensaje());
            return 5;
        }
        dice(QStringLiteral("OK %1 %2").arg(clase).arg(ms, 0, 'f', 2));
    }
    dice(QStringLiteral("FIN %1").arg(venta.renumeraciones()));
    return 0;
}

double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Each book (type, point of sale, letter): how many numbers are stored past
// `desde` (its last number before the run), and how many numbers between are missing.
struct Libro {
    long long desde = 0, hasta = 0, cantidad = 0;
};
std::map<std::string, Libro> libros(const QString& archivo, const std::map<std::string, Libro>* antes)
{
    std::map<std::string, Libro> r;
    sqlite3* h = nullptr;
    sqlite3_open_v2(archivo.toLocal8Bit().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT trim(TC), substr(IDCOMPROBANTE, 1, 4), substr(IDCOMPROBANTE, 13, 1), "
                       "CAST(substr(IDCOMPROBANTE, 5, 8) AS INTEGER) FROM V_MV_CPTE",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string clave = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " "
                            + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + " "
                            + reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        const long long n = sqlite3_column_int64(st, 3);
        Libro& l = r[clave];
        const long long desde = antes && antes->count(clave) ? antes->at(clave).hasta : 0;
        l.desde = desde;
        if (n > desde) {
            ++l.cantidad;
            l.hasta = std::max(l.hasta, n);
        } else if (!antes) {
            l.hasta = std::max(l.hasta, n);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return r;
}

void corrida(const QString& plantilla, int cajas, int segundos)
{
    QTemporaryDir dir;
    QFile::copy(plantilla, dir.filePath(QStringLiteral("DEMO.sqlite")));
    const QString archivo = dir.filePath(QStringLiteral("DEMO.sqlite"));
    const auto antes = libros(archivo, nullptr);

    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < cajas; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("caja"), dir.path(), QString::number(i), QString::number(segundos)});
        procesos.push_back(std::move(p));
    }
    std::vector<QByteArray> salida(cajas);
    for (int i = 0; i < cajas; ++i) {
        while (!salida[i].contains("LISTA\n")) {
            if (!procesos[i]->waitForReadyRead(60000)) {
                std::fprintf(stderr, "la caja %d no abrió la base\n", i);
                std::exit(1);
            }
            salida[i] += procesos[i]->readAllStandardOutput();
        }
    }
    for (auto& p : procesos)
        p->write("YA\n");
    for (int i = 0; i < cajas; ++i) {
        procesos[i]->waitForFinished(segundos * 1000 + 120000);
        salida[i] += procesos[i]->readAllStandardOutput();
    }

    std::vector<double> todas;
    std::vector<std::vector<double>> porClase(kClases);
    int renumeradas = 0;
    for (int i = 0; i < cajas; ++i) {
        for (const QByteArray& l : salida[i].split('\n')) {
            if (l.startsWith("OK ")) {
                const QList<QByteArray> c = l.split(' ');
                const double ms = c.value(2).toDouble();
                todas.push_back(ms);
                porClase[c.value(1).toInt()].push_back(ms);
            } else if (l.startsWith("FIN ")) {
                renumeradas += l.mid(4).toInt();
            } else if (l.startsWith("ERROR")) {
                std::fprintf(stderr, "caja %d: %s\n", i, l.constData());
            }
        }
    }
    const double porMinuto = double(todas.size()) * 60.0 / segundos;
    std::printf("%d cajas, %d s: %zu ventas grabadas, %.0f por minuto, F2 mediana %.1f ms, p99 %.1f ms, "
                "%d renumeradas\n",
                cajas, segundos, todas.size(), porMinuto, percentil(todas, 0.5), percentil(todas, 0.99), renumeradas);
    for (int c = 0; c < kClases; ++c)
        std::printf("  %-14s %5zu  mediana %6.1f ms  p99 %6.1f ms\n", kMezcla[c].nombre, porClase[c].size(),
                    percentil(porClase[c], 0.5), percentil(porClase[c], 0.99));
    for (const auto& [clave, l] : libros(archivo, &antes)) {
        if (l.cantidad == 0)
            continue;
        const long long huecos = l.hasta - l.desde - l.cantidad;
        std::printf("  libro %-12s %5lld nuevos (%lld a %lld), %lld huecos\n", clave.c_str(), l.cantidad, l.desde + 1,
                    l.hasta, huecos);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.value(1) == QLatin1String("caja"))
        return caja(a.value(2), a.value(3).toInt(), a.value(4).toInt());

    QStringList args = a.mid(1);
    const bool sinDisparadores = args.removeAll(QStringLiteral("--sin-disparadores")) > 0;
    const int segundos = args.isEmpty() ? 20 : args.value(0).toInt();
    std::vector<int> cuentas;
    for (int i = 1; i < args.size(); ++i)
        cuentas.push_back(args.value(i).toInt());
    if (cuentas.empty())
        cuentas = {2, 4};

    // One demo file for every run; limits that never refuse the mix's sales
    // on account, so that every save reads the balances and stores.
    QTemporaryDir plantilla;
    bench::creaDemo(plantilla.path());
    {
        bench::abreDemo(plantilla.path());
        bench::ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 900000000, Limite_Credito1 = 900000000, "
                                      "Limite_Credito2 = 900000000 WHERE CODIGO IN ('1103010', '1103012')"));
        // The B book runs far ahead of the A book, as in a shop that sells more
        // to consumers: a voucher renumbered into the other letter's numbers
        // would leave a gap in its own book.
        bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) "
                                      "VALUES ('FC', '000100005000B', 0, 0)"));
        bench::ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 5001 WHERE CODIGO = 'FC' AND Sistema = 'VENTAS'"));
        Session::actual().gDB().gCnn.Close();
    }
    // The same file without the triggers that keep the balance shares: what
    // keeping them costs the tills.
    if (sinDisparadores) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(plantilla.filePath(QStringLiteral("DEMO.sqlite")).toLocal8Bit().constData(), &h,
                        SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        QStringList nombres;
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN "
                              "('V_MV_CPTE', 'MV_APLICACION', 'MV_ASIENTOS')", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            nombres << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& n : nombres)
            sqlite3_exec(h, ("DROP TRIGGER \"" + n + "\"").toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
        std::printf("sin los %lld disparadores de los saldos\n", static_cast<long long>(nombres.size()));
    }
    for (int n : cuentas)
        corrida(plantilla.filePath(QStringLiteral("DEMO.sqlite")), n, segundos);
    return 0;
}
