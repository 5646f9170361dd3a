// A stored 200-line ticket printed through the fiscal print run on the
// simulated printer in this process, against the same device calls replayed
// straight from the device's journal of one run (no database, no run state):
// what the run adds to the device's own work.

#include "entorno_comun.h"

#include "fiscal/imprimir_cpte_fiscal.h"
#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/services.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Each line is worth 10, so the ticket totals 200 x 10 = 2000. The header row and the amount
// handed to the print run are both derived from this constant.
constexpr int kLineas = 200;
// Four digits of branch, eight of number and the letter. imprime() cuts it at those positions into
// 0001, 00000001 and B.
const QString kClave = QStringLiteral("000100000001B");

// The printer's date never moves during the measure.
class RelojFijo : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); }
};

struct Entorno {
    QTemporaryDir carpeta;
    QTemporaryDir memoria;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
    std::unique_ptr<clsTotales> totales;
    QJsonArray diario;

    Entorno()
    {
        // The session must be installed and the shop connected before the inserts below, and the
        // rows must exist before the first run reads them.
        bench::creaTienda(carpeta.path());
        Session& s = bench::instalaSesion();
        bench::conectaTienda(carpeta.path());
        for (const auto& [k, v] : {std::pair{"PIVA", "21"}, {"PIVAREC", "10.5"}, {"CONDIVA", "1"}, {"PFVendedor", "NO"}})
            bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                               .arg(QString::fromLatin1(k), QString::fromLatin1(v)));
        bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Nombre, "
                                      "CondicionIva, Importe) VALUES ('TK', '%1', 0, 'CONSUMIDOR FINAL', '5', %2)")
                           .arg(kClave)
                           .arg(kLineas * 10));
        // Each line is one unit at 10 with 21% tax included: 10 / 1.21 = 8.2645 net. The lines add
        // up to the header's amount.
        for (int i = 0; i < kLineas; ++i)
            bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, "
                                          "IdArticulo, Descripcion, IdUnidad, IdLista, Cantidad, Importe, "
                                          "Importe_S_IVA, Impuestos, PorcDto, AlicIVA, Exento) VALUES ('TK', '%1', "
                                          "0, '%2', 'ARTICULO DE PRUEBA %2', 'UD', '1', 1, 10, 8.2645, 0, 0, 21, 0)")
                               .arg(kClave, bench::codigo(i)));
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), std::make_shared<RelojFijo>());
        auto dev = dispositivo;
        // The lambda holds its own shared pointer, so the device stays alive while the session can
        // still ask for its back end.
        Rt_PrnFiscal::InstalaDispositivo(s, [dev] { return dev->backEnd(); });
        auto& r = ModGlobal::gRegImpresoraFiscal(s);
        // Model and port are filled in before the printer is initialised, since initialisation
        // takes only the session and no settings of its own.
        r.Modelo = QStringLiteral("EPSON TM-U220 AF");
        r.Puerto = QStringLiteral("COM3");
        Rt_PrnFiscal::InicializaImpresoraFiscal(s);
        totales = std::make_unique<clsTotales>(s);
        // Drops whatever the initialisation recorded, so the journal taken below holds the calls
        // of one ticket and nothing else.
        dispositivo->clearJournal();
        if (!imprime()) {
            std::fprintf(stderr, "the first run failed\n");
            std::exit(1);
        }
        // Copied before reinicia() clears the device's journal. The replay reads this copy, so
        // later clearing does not affect it.
        diario = dispositivo->journal();
        reinicia();
    }

    bool imprime()
    {
        // The variables the run may write to are local, so no result of one ticket carries over
        // into the next. Success is judged by error being zero.
        std::int16_t error = 0, falla = 0;
        QString tc = QStringLiteral("TK"), respuesta, tarjeta;
        platform::Currency descuento;
        Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(Session::actual(), error, tc, kClave.left(4), kClave.mid(4, 8),
                                         kClave.mid(12, 1), QStringLiteral("0"), *totales, falla, 3, {}, {}, {}, {},
                                         {}, {}, platform::Currency::fromInt(kLineas * 10), {}, {}, descuento,
                                         respuesta, {}, tarjeta, QStringLiteral("Efectivo "));
        return error == 0;
    }

    // The day's closing empties the documents the memory keeps, so that every
    // iteration writes a memory of the same size.
    void reinicia()
    {
        dispositivo->backEnd().control->Closing(QStringLiteral("Z"), QString());
        // Done after the closing, so that anything the closing records goes too and the journal
        // does not grow from one iteration to the next.
        dispositivo->clearJournal();
    }
};

Entorno& entorno()
{
    static int argc = 1;
    static char nombre[] = "imprimir_fiscal_bench";
    static char* argv[] = {nombre, nullptr};
    // Declared before the shop so that it is destroyed after it, as function statics are destroyed
    // in reverse order of construction.
    static QCoreApplication app(argc, argv);
    static Entorno e;
    return e;
}

QStringList argumentos(const QJsonObject& o)
{
    // An entry without "a" gives an empty list, and a value that is not a JSON string gives an
    // empty string.
    QStringList a;
    for (const QJsonValue& v : o.value(QStringLiteral("a")).toArray())
        a << v.toString();
    return a;
}

// One journal entry sent to the control again, with its recorded arguments.
void repite(fiscal::IFiscalControl& c, const QJsonObject& o)
{
    // "f" names the call and "a" holds its arguments. value() returns an empty string for a
    // missing argument instead of failing. Names not listed here are passed over, so a new kind of
    // device call in the print run needs its own branch, or the replay would time less work than
    // the run did.
    const QString f = o.value(QStringLiteral("f")).toString();
    const QStringList a = argumentos(o);
    if (f == QLatin1String("OpenTicket")) c.OpenTicket(a.value(0));
    else if (f == QLatin1String("TicketItem")) c.TicketItem(a);
    else if (f == QLatin1String("TicketPayment")) c.TicketPayment(a.value(0), a.value(1), a.value(2));
    else if (f == QLatin1String("TicketSubtotal")) c.TicketSubtotal(a.value(0), a.value(1));
    else if (f == QLatin1String("CloseTicket")) c.CloseTicket();
    else if (f == QLatin1String("InvoicePayment")) c.InvoicePayment(a.value(0), a.value(1), a.value(2));
    else if (f == QLatin1String("Status")) c.Status(a.value(0));
    else if (f == QLatin1String("Indicator")) c.setIndicator(a.value(0) == QLatin1String("1"));
}

void BM_CorridaFiscal(benchmark::State& state)
{
    Entorno& e = entorno();
    for (auto _ : state) {
        if (!e.imprime())
            state.SkipWithError("the run failed");
        // The day's closing is housekeeping between tickets and stays out of the measure.
        state.PauseTiming();
        e.reinicia();
        state.ResumeTiming();
    }
    // Reported as ticket lines per second: 10 iterations count as 2000 items. The replay uses the
    // same unit, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kLineas);
}
BENCHMARK(BM_CorridaFiscal)->Unit(benchmark::kMillisecond);

void BM_DiarioRepetido(benchmark::State& state)
{
    Entorno& e = entorno();
    for (auto _ : state) {
        // The control is fetched from the device in each iteration, inside the timing, and the
        // recorded calls go to it in their original order.
        auto c = e.dispositivo->backEnd().control;
        for (const QJsonValue& v : e.diario)
            repite(*c, v.toObject());
        // The replay writes to the device's memory and journal as a real run does, so it needs the
        // same reset.
        state.PauseTiming();
        e.reinicia();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLineas);
}
BENCHMARK(BM_DiarioRepetido)->Unit(benchmark::kMillisecond);

} // namespace
