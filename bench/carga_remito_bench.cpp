// F8 of a delivery note of 1, 10 and 100 lines on a grown shop, through the
// sale's load command: an invoice to the note's customer picks the note in the
// voucher query (scripted) and loads it to its last line, with what later
// invoices took of each line read as the load reads it. What one line costs is
// the counter "ms por linea" (the load's time less that of the 1-line note,
// over the lines added); it stays flat as the note grows when the load reads
// per note, not per line. The note is typed and saved and the load is voided
// outside the time taken.
//
// The shop is the demo grown by tools/crece_tienda, as tamano_tienda_bench grows
// it: CARGA_REMITO_TAMANO="ARTICULOS CUENTAS COPIAS" (200000 100000 50000 unless
// given) grows one here; CARGA_REMITO_TIENDA="CARPETA GENERADOS CUENTAS"
// measures a shop crece_tienda grew (its DEMO.sqlite, the articles it added, its
// customers), into which the notes and voided invoices are written.
// CARGA_REMITO_VECES sets the loads of each size (10 unless given).
// Run it on two cores (taskset -c 0,1) as the budgets are set.
#include "tienda_crecida.h"

#include "crece_tienda.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "venta_modelo.h"
#include "voucher/consultas_comprobantes.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The voucher query of the load: the cashier takes the note given.
class ConsultaQueElige : public DialogoConsultaComprobantes {
public:
    explicit ConsultaQueElige(QString clave) : clave_(std::move(clave)) {}
    void MostrarModal() override
    {
        NroComprobante = clave_;
        IdComplemento = QStringLiteral("0");
    }

private:
    QString clave_;
};

QStringList variable(const char* nombre, const char* defecto)
{
    const QByteArray v = qgetenv(nombre);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(defecto) : v).split(u' ', Qt::SkipEmptyParts);
}

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "carga_remito_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        const QStringList tienda = variable("CARGA_REMITO_TIENDA", "");
        if (tienda.size() >= 3) {
            carpeta = tienda[0];
            articulos = tienda[1].toInt();
            cuentas = tienda[2].toInt();
        } else {
            const QStringList t = variable("CARGA_REMITO_TAMANO", "200000 100000 50000");
            carpeta = dir.path();
            crece(t.value(0).toInt(), t.value(1).toInt(), t.value(2).toInt());
        }
        // The session's opening re-analyses what outgrew its statistics, once.
        Session& s = bench::abreDemo(carpeta);
        bench::ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('MedioDePagoContado', "
                                      "'EntregaParcialRemito', 'DescargaStockRemitos')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MedioDePagoContado', 'EF')"));
        // Partial deliveries on: each line's load reads what later invoices took of it.
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('EntregaParcialRemito', 'SI')"));
        ventas::PuertosVenta puertos;
        puertos.consultaComprobantes = [this]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(nota);
        };
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        venta = std::make_unique<ventas::Venta>(s, std::move(puertos));
    }

    void crece(int nArticulos, int nCuentas, int copias)
    {
        articulos = bench::CreceDesdeDemo(carpeta, nArticulos, nCuentas, copias);
        cuentas = nCuentas;
    }

    // A delivery note of `lineas` lines of generated articles to a generated
    // customer, saved through the sale; the invoice to the same customer then
    // waits for F8.
    void notaYFactura(int lineas)
    {
        const int n = std::max(1, articulos);
        const QString cuenta = crece_tienda::CuentaGenerada(1 + (vez * 37 + 11) % std::max(1, cuentas));
        bool ok = venta->eligeTipo(QStringLiteral("RM")) && venta->ponCliente(cuenta);
        for (int k = 0; ok && k < lineas; ++k)
            ok = bool(venta->agregaArticulo(crece_tienda::BarraGenerada(1 + (vez * 101 + k) * 7919 % n).trimmed()));
        ok = ok && venta->graba() && venta->siguiente();
        nota = venta->ultimoComprobante();
        ok = ok && venta->eligeTipo(QStringLiteral("FC")) && venta->ponCliente(cuenta);
        if (!ok) {
            std::fprintf(stderr, "note of %d lines refused\n", lineas);
            std::exit(1);
        }
        ++vez;
    }

    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    QString carpeta;
    int articulos = 0;
    int cuentas = 0;
    int vez = 0;
    QString nota;
    std::unique_ptr<ventas::Venta> venta;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

double msUnaLinea = 0;   // the 1-line note's load, once measured

void F8DeRemito(benchmark::State& state)
{
    Entorno& e = entorno();
    const int lineas = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        e.notaYFactura(lineas);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = e.venta->cargaPendiente(3).hecho();
        const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
        if (!ok || int(e.venta->lineas().size()) != lineas) {
            std::fprintf(stderr, "F8 of %d lines loaded %d\n", lineas, int(e.venta->lineas().size()));
            std::exit(1);
        }
        state.SetIterationTime(t.count());
        total += t.count();
        if (!e.venta->anula()) {
            std::fprintf(stderr, "the load could not be voided\n");
            std::exit(1);
        }
    }
    const double ms = total * 1e3 / double(state.iterations());
    if (lineas == 1)
        msUnaLinea = ms;
    else if (msUnaLinea > 0)
        state.counters["ms por linea"] = (ms - msUnaLinea) / double(lineas - 1);
}

int veces()
{
    const int v = qEnvironmentVariableIntValue("CARGA_REMITO_VECES");
    return v > 0 ? v : 10;
}

BENCHMARK(F8DeRemito)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Iterations(veces())->Unit(benchmark::kMillisecond);

} // namespace
