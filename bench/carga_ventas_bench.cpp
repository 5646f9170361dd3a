// The sales window's full load on the demo shop against the construction of
// the same window without the load steps: the load should cost at most as
// much again as building the window.

#include "entorno_comun.h"
#include "sales/forms/frm_mv_ventas.h"
#include "platform/corvprint2/ini.h"
#include "platform/os/paths.h"
#include "session/base_demo.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Outside programs are not started while measuring.
class SinProcesos : public platform::ProcessLauncher {
public:
    qint64 startDetached(const QString&, const QStringList&, const QString&) override { return 4242; }
    RunResult runAndWait(const QString&, const QStringList&, const QString&) override { return {true, 0, {}}; }
    bool openDocument(const QString&) override { return true; }
};

struct Entorno {
    Entorno()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nombre[] = "carga_ventas_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QApplication(argc, argv);
        qputenv("PDV_DATA_DIR", dir.path().toUtf8());
        bench::creaDemo(dir.path());
        platform::Services servicios;
        servicios.dialogs = std::make_shared<bench::SinDialogos>();
        servicios.processes = std::make_shared<SinProcesos>();
        Session::instalar(std::make_unique<Session>(servicios));
        Session& s = Session::actual();
        s.salir = [](int) {};
        DB_Dll& db = s.gDB();
        db.gServidor = QStringLiteral("sqlite:") + dir.path();
        db.gDBName = QStringLiteral("DEMO");
        db.gUsuario = QStringLiteral("sa");
        db.gUserPassWord = QStringLiteral("clave");
        db.OpenServerADODB(false, 3, QString(), true, false);
        if (!db.gOpenFlag) {
            std::fprintf(stderr, "no connection\n");
            std::exit(1);
        }
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        s.gUsuarioLogeado = QStringLiteral("sa");
        // The demo workstation's program map, as its start writes it: the load
        // starts the task program instead of telling that it is not installed.
        CorvPrint2::Ini().GrabarIni(platform::os::files::Qt582xbIni, QStringLiteral("ProgramasSuite"),
                                    QStringLiteral("PORVELLI"), QStringLiteral("true"));
    }
    QTemporaryDir dir;
    QApplication* app = nullptr;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

void BM_ConstruccionVentana(benchmark::State& state)
{
    entorno();
    for (auto _ : state) {
        FrmMvVentas f;
        benchmark::DoNotOptimize(&f);
    }
}
BENCHMARK(BM_ConstruccionVentana)->Unit(benchmark::kMillisecond);

void BM_CargaVentana(benchmark::State& state)
{
    entorno();
    for (auto _ : state) {
        FrmMvVentas f;
        // A load that stopped part way would measure less than the load.
        if (!f.CargaFormulario()) {
            state.SkipWithError("the load stopped at a failed step");
            break;
        }
    }
}
BENCHMARK(BM_CargaVentana)->Unit(benchmark::kMillisecond);

} // namespace
