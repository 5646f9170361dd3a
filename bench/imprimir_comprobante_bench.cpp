// A staged 200-line invoice printed to PDF through the voucher print dispatch
// (type classification, company formulas, printer settings, report file
// choice, selection formula, copies loop), against the same print made by the
// report object alone with the formula and the form already known.
#include "entorno_comun.h"

#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "platform/report/painting.h"
#include "platform/report/report_runtime.h"
#include "platform/os/host_machine_info.h"
#include "printing/imprimir_comprobante.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

namespace rp = platform::report;

// The screen preview turned into the PDF a reader would get.
class APdf : public rp::ReportRuntime {
public:
    // Only the size of the PDF is kept, so building the PDF counts as part of each timed print,
    // but writing it anywhere does not.
    void preview(const rp::Rendered& r) override { bytes = rp::toPdf(r).size(); }
    void print(const rp::Rendered& r, const QString&, int) override { bytes = rp::toPdf(r).size(); }
    // Size of the last PDF. Zero means nothing has been rendered since the loops last cleared it,
    // which is how they detect a print that produced no output.
    qsizetype bytes = 0;
};

QGuiApplication& aplicacion()
{
    // Qt keeps a reference to argc and uses argv for as long as the application lives, so both are
    // static like the application itself.
    static int argc = 1;
    static char nombre[] = "imprimir_comprobante_bench";
    static char* argv[] = {nombre, nullptr};
    // Qt picks its platform plugin while the application is constructed, so the variable has to be
    // set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// Branch 0002, number 00000150 and letter B run together. The same text is written out in the
// staged rows and in the direct print's selection, so all of them must change together.
const QString Id = QStringLiteral("000200000150B");

struct Tienda {
    QTemporaryDir dir;
    std::shared_ptr<APdf> salida = std::make_shared<APdf>();
    QString puesto;

    Tienda()
    {
        aplicacion();
        bench::creaTienda(dir.path());
        Session& s = bench::instalaSesion();
        // The workstation's names key the staged rows and the printer settings.
        s.services.machine = std::make_shared<platform::os::HostMachineInfo>();
        bench::conectaTienda(dir.path());
        s.gTablaConfiguracion = QStringLiteral("ta_configuracion");
        s.gClaveMaquina = QStringLiteral("CAJA|BENCH");
        s.gObjReportes().RutaReportes(QStringLiteral(PDV_SOURCE_DIR "/reports/"));
        // The session gets the same object that salida points to, which lets the loops read the
        // size of what the reports printed.
        s.gObjReportes().Dispositivos(salida);
        // The staged rows carry this text in USUARIO and the direct print selects by it. If the
        // two differed, the selection would match no detail rows.
        puesto = s.gObjMaquina().NombrePC() + u'|' + s.gObjMaquina().NombreUsuario();
        // The direct print passes this company name and tax number as ready-made formulas, so a
        // change here has to be repeated there for both sides to print the same heading.
        for (const char* c : {"('NOMBRE', 'Almacén de prueba')", "('cuit', '30-11111111-1')", "('CALLE', 'Mitre')",
                              "('CONDIVA', '1')"})
            bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ") + QString::fromUtf8(c));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'Responsable Inscripto')"));
        bench::ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema) VALUES ('FC', 'Factura', 'VENTAS')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantCopias, DestinoDefault) VALUES "
                                      "('FC', 'B', '1', 'Pantalla')"));
        bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, "
                                      "Fecha, Cuenta, Importe) VALUES ('FC', '000200000150B', 0, '0002', '00000150', 'B', "
                                      "'20261221', '1120001', 24200)"));
        // One transaction for the 200 inserts, so there is a single commit. Both %2 marks take the
        // row number: row 7 gets code A7 and the description ending in 7. %1 has no quotes around
        // it because SQLValue has to supply them.
        QString lote = QStringLiteral("BEGIN TRANSACTION\n");
        for (int i = 1; i <= 200; ++i)
            lote += QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, Columna1, "
                                   "Columna2, Columna4, Columna5, Columna6, IMPORTEENLETRAS) VALUES (%1, 'FC', "
                                   "'000200000150B', 0, 'IN', 'A%2', 'Artículo de prueba número %2', '1', '121,00', "
                                   "'121,00', ' veinticuatro mil doscientos')\n")
                        .arg(DB_Dll::SQLValue(puesto))
                        .arg(i);
        bench::ejecuta(lote + QStringLiteral("COMMIT TRANSACTION"));
    }
};

Tienda& tienda()
{
    // Built on first use, before either timed loop starts, and then shared by both benchmarks.
    static Tienda t;
    return t;
}

void BM_DespachoAPdf(benchmark::State& state)
{
    Tienda& t = tienda();
    Session& s = Session::actual();
    for (auto _ : state) {
        // Declared inside the loop so that every print starts from the same values, whatever the
        // call leaves in these variables.
        QStringList orden{QString()};
        QString seleccion;
        std::int16_t destino = -1;
        bool esAsiento = false;
        ModGlobal::ImprimirComprobante(s, QStringLiteral("FC"), Id, QStringLiteral("0"), QString(), orden, seleccion,
                                       {QString()}, destino, false, QString(), QString(), esAsiento, false);
        if (t.salida->bytes == 0)
            state.SkipWithError("nothing printed");
        // Cleared so that a later print without output is not hidden by the size of this one.
        t.salida->bytes = 0;
    }
}
BENCHMARK(BM_DespachoAPdf)->Unit(benchmark::kMillisecond);

void BM_ImprimirSoloAPdf(benchmark::State& state)
{
    Tienda& t = tienda();
    Session& s = Session::actual();
    CorvPrint2::Reportes& rep = s.gObjReportes();
    const QString seleccion = QStringLiteral(" {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND "
                                             "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = '")
                              + DB_Dll::SQLTexto(t.puesto) + u'\'';
    // The form is named outright here, while the dispatch has to work it out from the voucher.
    // That choice is part of the difference being measured.
    const QString archivo = QStringLiteral(PDV_SOURCE_DIR "/reports/FC-B.rpt");
    for (auto _ : state) {
        // Formulas and destination are set again for each print, so every iteration does the same
        // work from the same state.
        rep.CargarFormulas({QStringLiteral("NombreEmpresa = 'Almacén de prueba'"), QStringLiteral("CUIT= 'CUIT:30-11111111-1'")});
        rep.Destino(rep.DestinoPantalla());
        rep.Imprimir(archivo, {QString()}, seleccion, s.gCadenaODBC, {}, {}, {},
                     QStringLiteral("Encabezado = 'ORIGINAL'"));
        if (t.salida->bytes == 0)
            state.SkipWithError("nothing printed");
        t.salida->bytes = 0;
    }
}
BENCHMARK(BM_ImprimirSoloAPdf)->Unit(benchmark::kMillisecond);

} // namespace
