// A quantity committed on the last line of a 300-line voucher: the quantity
// cell through the voucher's validator (checks, the line recomputed, the
// running total of the three grids shown, the voucher's action-log row) against
// the totals engine re-totalling the same three grids, which the cell cannot
// avoid and which is the floor of any commit that shows a correct total.
#include "entorno_comun.h"

#include "platform/corvprint2/utiles.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/columnas_grillas.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Lineas = 300;

QString entrada(const char* descripcion, const char* tc)
{
    return QString::fromLatin1(descripcion) + QString(30, u' ') + QString::fromLatin1(tc);
}

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "celda_cantidad_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        s.configuracion().gCantidadDecimales = QStringLiteral("2");
        bench::conectaTienda(dir.path());
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('condiva', '1')"));

        cv = std::make_unique<ventas::ComprobanteVenta>(s);
        cv->CmbTC = {entrada("Factura", "FC")};
        cv->CmbTCListIndex = 0;
        cv->mCondivaEmpresa = QStringLiteral("1");
        cv->ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("5"));
        cv->ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv->ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
        cv->ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
        cv->txtEdit2.Name = QStringLiteral("txtEdit2");
        cv->txtEdit2.DataField = QStringLiteral("CANTIDAD");

        cv->MSFlexGrid1.setCols(ColTareas::Columnas);
        cv->MSFlexGrid1.setRows(2);
        cv->MSFlexGrid3.setCols(ColOtros::Columnas);
        cv->MSFlexGrid3.setRows(2);
        platform::FlexGridModel& g = cv->MSFlexGrid2;
        g.setCols(ColArticulos::Columnas);
        g.setRows(Lineas + 1);
        for (int f = 1; f <= Lineas; ++f) {
            g.setTextMatrix(f, ColArticulos::Codigo, QStringLiteral("ART%1").arg(f));
            g.setTextMatrix(f, ColArticulos::Unidad, QStringLiteral("1"));
            g.setTextMatrix(f, ColArticulos::PrecioSinIva, QStringLiteral("%1,%2").arg(f * 3).arg(f % 100));
            g.setTextMatrix(f, ColArticulos::Cantidad, QString::number(1 + f % 7));
            g.setTextMatrix(f, ColArticulos::PorcDto, f % 3 == 0 ? QStringLiteral("10") : QString());
            g.setTextMatrix(f, ColArticulos::TasaIva, f % 5 == 0 ? QStringLiteral("10,5") : QStringLiteral("21"));
            g.setTextMatrix(f, ColArticulos::EsExento, f % 11 == 0 ? QStringLiteral("-1") : QStringLiteral("0"));
            g.setTextMatrix(f, ColArticulos::Impuestos, f % 4 == 0 ? QStringLiteral("1,25") : QString());
            QString letra = QStringLiteral("B");
            totales().TotalizaLineaArticulos(g, f, letra, QString(), false, false, false, true);
        }
        g.setRow(Lineas);
        g.setCol(ColArticulos::Cantidad);
    }

    clsTotales& totales()
    {
        if (!cv->mTotales)
            cv->mTotales = std::make_shared<clsTotales>(Session::actual());
        return *cv->mTotales;
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    std::unique_ptr<ventas::ComprobanteVenta> cv;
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
        e.cv->txtEdit2.Text = QString::number(1 + ++vuelta % 9);
        e.cv->CampoValida(e.cv->txtEdit2);
        if (e.cv->mHayError)
            state.SkipWithError("quantity refused");
        benchmark::DoNotOptimize(e.cv->pantalla.LblTotal);
    }
}
BENCHMARK(BM_ConfirmaCantidadEnLinea300)->Unit(benchmark::kMicrosecond);

void BM_ReTotalDeLasTresGrillas(benchmark::State& state)
{
    Entorno& e = entorno();
    ventas::ComprobanteVenta& cv = *e.cv;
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
