// A quantity committed on the last line of a 300-line invoice made through the
// sale on the demo shop: the sale's quantity change (checks, the line
// recomputed, the running total of the three grids shown, the voucher's
// action-log row) against
// the totals engine re-totalling the same three grids, which the cell cannot
// avoid and which is the floor of any commit that shows a correct total.
#include "entorno_comun.h"

#include "common/columnas_grillas.h"
#include "platform/corvprint2/utiles.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"
#include "session/base_demo.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Lineas = 300;

QString codigoLinea(int f) { return QString::number(600000 + f); }

// The demo shop with 300 articles of our own, of both VAT rates and some
// exempt, and an invoice of 300 lines made of them through the sale, every
// third line with a discount.
struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "celda_cantidad_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaDemo(dir.path());
        bench::abreDemo(dir.path());
        CorvPrint2::Utiles u;
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        for (int f = 1; f <= Lineas; ++f) {
            const QString id = u.FormatoCodigo(codigoLinea(f), 25);
            const QString precio = QStringLiteral("%1.%2").arg(f * 3).arg(f % 100, 2, 10, QChar(u'0'));
            bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, PRECIO1, "
                                          "TasaIVA, Exento) VALUES ('%1', 'ARTICULO %2', '   1', %3, %4, %5)")
                               .arg(id)
                               .arg(f)
                               .arg(precio, f % 5 == 0 ? QStringLiteral("10.5") : QStringLiteral("21"),
                                    f % 11 == 0 ? QStringLiteral("1") : QStringLiteral("0")));
            bench::ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1, "
                                          "IDMONEDA, Idunidad) VALUES ('   1', '%1', 'V', 0, %2, '   1', '   1')")
                               .arg(id, precio));
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));

        // Every third line carries a discount, which the shop's ceiling must allow.
        Session::actual().configuracion().gMaxDto = platform::Currency::fromInt(50);
        venta = std::make_unique<ventas::Venta>(Session::actual());
        for (const auto& r : {venta->eligeTipo(QStringLiteral("FC-C")),
                              venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026")),
                              venta->ponCliente(QStringLiteral("1103000"))})
            if (!r)
                falla(QStringLiteral("the invoice could not be started: ") + r.mensaje());
        for (int f = 1; f <= Lineas; ++f) {
            if (const auto r = venta->agregaArticulo(codigoLinea(f), QString::number(1 + f % 7)); !r)
                falla(QStringLiteral("line %1: ").arg(f) + r.mensaje());
            if (f % 3 == 0)
                if (const auto r = venta->cambiaDescuento(f, QStringLiteral("10")); !r)
                    falla(QStringLiteral("discount on line %1: ").arg(f) + r.mensaje());
        }
        const auto lineas = venta->lineas();
        if (int(lineas.size()) != Lineas)
            falla(QStringLiteral("the invoice holds %1 lines").arg(lineas.size()));
        if (lineas[2].descuento != platform::Currency::fromInt(10) || !lineas[3].descuento.isZero())
            falla(QStringLiteral("the discounts are not on every third line"));
    }

    [[noreturn]] static void falla(const QString& motivo)
    {
        std::fprintf(stderr, "%s\n", qPrintable(motivo));
        std::exit(1);
    }

    clsTotales& totales()
    {
        ventas::ComprobanteVenta& cv = ventas::EdicionVenta(*venta).comprobante();
        if (!cv.mTotales)
            cv.mTotales = std::make_shared<clsTotales>(Session::actual());
        return *cv.mTotales;
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    std::unique_ptr<ventas::Venta> venta;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

void BM_ConfirmaCantidadEnLinea300(benchmark::State& state)
{
    Entorno& e = entorno();
    int vuelta = 0;
    for (auto _ : state) {
        const auto r = e.venta->cambiaCantidad(Lineas, QString::number(1 + ++vuelta % 9));
        if (!r) {
            state.SkipWithError(qPrintable(QStringLiteral("quantity refused: ") + r.mensaje()));
            break;
        }
        benchmark::DoNotOptimize(ventas::EdicionVenta(*e.venta).comprobante().pantalla.LblTotal);
    }
}
BENCHMARK(BM_ConfirmaCantidadEnLinea300)->Unit(benchmark::kMicrosecond);

void BM_ReTotalDeLasTresGrillas(benchmark::State& state)
{
    Entorno& e = entorno();
    ventas::ComprobanteVenta& cv = ventas::EdicionVenta(*e.venta).comprobante();
    int vuelta = 0;
    for (auto _ : state) {
        cv.MSFlexGrid2.setTextMatrix(Lineas, ColArticulos::Cantidad, QString::number(1 + ++vuelta % 9));
        const platform::Currency total = e.totales().ObtieneImporte(
            &cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3, cv.texto(QStringLiteral("CONDICIONIVA")),
            cv.texto(QStringLiteral("LETRA")), QString(), QString(), false, false, false);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReTotalDeLasTresGrillas)->Unit(benchmark::kMicrosecond);

} // namespace
