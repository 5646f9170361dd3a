// Whole actions of a sale on the demo shop at two sizes, side by side with their
// ratio: as the demo ships (its 10,000 articles and about 1,000 generated ones, its customers and 1,000 generated
// ones) and grown to 1,000,000 articles and 100,000 customers with 100,000 stored
// invoices (tools/crece_tienda). An action whose cost grows with the shop shows a
// ratio well above 1.
//   tamano_tienda_bench [ARTICULOS_GRANDE [CUENTAS_GRANDE]]
#include "entorno_comun.h"

#include "crece_tienda.h"
#include "platform/db/recordset.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

struct TamanoBench {
    const char* nombre;
    int articulos, cuentas, comprobantes;
};

double medianaMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::unique_ptr<ventas::Venta> ventaSinImprimir()
{
    auto v = std::make_unique<ventas::Venta>(Session::actual());
    v->preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    return v;
}

bool facturaConUnaLinea(ventas::Venta& v, int articulo, int cuentas)
{
    return v.eligeTipo(QStringLiteral("FC-C")) && v.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))
           && v.ponCliente(crece_tienda::CuentaGenerada(1 + articulo % cuentas))
           && v.agregaArticulo(crece_tienda::BarraGenerada(articulo).trimmed())
           && v.agregaPago(ventas::PagoVenta::Efectivo(v.totales().total));
}

// The figures of each action on one shop, in milliseconds.
std::map<std::string, double> mide(const TamanoBench& t)
{
    std::map<std::string, double> r;
    QTemporaryDir dir;
    bench::creaDemo(dir.path());
    const auto g = crece_tienda::CreceTienda(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite")),
                                             {t.articulos, t.cuentas, t.comprobantes});
    if (!g.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(g.error));
        std::exit(1);
    }
    const int generados = std::max(1, g.articulosAgregados);
    std::fprintf(stderr, "%s: grown in %.1f s\n", t.nombre, g.segundos);

    // The first F2 of a session: a fresh session, one invoice, its save.
    {
        bench::abreDemo(dir.path());
        auto v = ventaSinImprimir();
        if (!facturaConUnaLinea(*v, generados / 2, t.cuentas)) {
            std::fprintf(stderr, "the first invoice could not be made\n");
            std::exit(1);
        }
        QElapsedTimer c;
        c.start();
        const auto ok = v->graba();
        r["primer F2 de la sesion"] = double(c.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::fprintf(stderr, "first save: %s\n", qPrintable(ok.mensaje()));
            std::exit(1);
        }
    }
    // A scanned barcode to its priced line; F2 to the next voucher.
    {
        auto v = ventaSinImprimir();
        std::vector<double> linea, f2;
        for (int i = 0; i < 40; ++i) {
            const int a = 1 + (i * 7919) % generados;
            if (!v->eligeTipo(QStringLiteral("FC-C")) || !v->ponCliente(crece_tienda::CuentaGenerada(1 + i % t.cuentas)))
                std::exit(1);
            QElapsedTimer c;
            c.start();
            const bool ok = bool(v->agregaArticulo(crece_tienda::BarraGenerada(a).trimmed()));
            linea.push_back(double(c.nsecsElapsed()) / 1e6);
            if (!ok || !v->agregaPago(ventas::PagoVenta::Efectivo(v->totales().total)))
                std::exit(1);
            c.restart();
            const bool grabada = v->graba() && v->siguiente();
            f2.push_back(double(c.nsecsElapsed()) / 1e6);
            if (!grabada)
                std::exit(1);
        }
        r["codigo a linea con precio"] = medianaMs(linea);
        r["F2 al siguiente comprobante"] = medianaMs(f2);
    }
    // The F5 search by the first letters of a description on the general price list,
    // as the lookup asks it, every row read.
    {
        std::vector<double> f5;
        // Each search a different description (the read cache answers a text seen
        // before): the whole description of a generated article that exists at both
        // sizes, which the large shop matches once or twice more.
        for (int i = 0; i < 20; ++i) {
            QString sql = QStringLiteral("SELECT top 1000 V_MA_ARTICULOS.IDARTICULO, V_MA_ARTICULOS.DESCRIPCION, "
                                         "V_MA_PRECIOS.PRECIO1 FROM V_MA_Articulos LEFT OUTER JOIN V_MA_Precios ON "
                                         "V_MA_Articulos.IdArticulo = V_MA_Precios.IdArticulo WHERE  "
                                         "(v_ma_precios.Idlista = '   1' and v_ma_precios.TipoLista = 'V') and "
                                         "V_MA_ARTICULOS.DESCRIPCION like '%1%' ")
                              .arg(crece_tienda::DescripcionGenerada(600 + i * 13));
            QElapsedTimer c;
            c.start();
            platform::db::Recordset rs;
            Session::actual().gDB().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
            long filas = 0;
            for (; !rs.Eof(); rs.MoveNext())
                ++filas;
            rs.Close();
            f5.push_back(double(c.nsecsElapsed()) / 1e6);
            if (filas < 0)
                std::exit(1);
        }
        r["F5 por descripcion"] = medianaMs(f5);
    }
    Session::instalar(nullptr);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int grandes = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int cuentas = argc > 2 ? std::atoi(argv[2]) : 100000;
    const TamanoBench chico{"demo", 11000, 1000, 1000};
    const TamanoBench grande{"grande", grandes, cuentas, 100000};
    const auto a = mide(chico);
    const auto b = mide(grande);
    std::printf("%-30s %14s %14s %8s\n", "accion", "demo (ms)", "grande (ms)", "razon");
    for (const auto& [accion, ms] : a)
        std::printf("%-30s %14.3f %14.3f %8.2f\n", accion.c_str(), ms, b.at(accion), ms > 0 ? b.at(accion) / ms : 0);
    return 0;
}
