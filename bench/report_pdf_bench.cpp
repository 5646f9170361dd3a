// The report run-time laying out and painting a 500-line voucher report: the
// layout alone, and layout plus PDF. The rows come from memory, so the figures
// are the run-time's own, not the database's.

#include "platform/report/engine.h"
#include "platform/report/exports.h"
#include "platform/report/painting.h"
#include "platform/basic/locale_profile.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QTextDocument>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

namespace rp = platform::report;

// The fields are the Memoria columns with the LINEAS prefix, so a column renamed in one place must
// be renamed in the other. A detail band is 5 high, so 500 rows take 2,500 units of height and the
// report runs over many pages, each with its header.
const QByteArray Definicion = R"({
 "format": "kq-report/1",
 "title": "Lineas",
 "source": "LINEAS",
 "tables": ["LINEAS"],
 "fields": ["LINEAS.CUENTA", "LINEAS.DETALLE", "LINEAS.IMPORTE"],
 "formulas": {"EMPRESA": ""},
 "sections": {
  "pageHeader": {"height": 12, "items": [
    {"text": "{@EMPRESA}", "box": [0, 0, 120, 6], "font": {"size": 12, "bold": true}},
    {"text": "Página {#page}", "box": [140, 0, 40, 6], "align": "right"}]},
  "detail": {"height": 5, "items": [
    {"text": "{LINEAS.CUENTA}", "box": [0, 0, 25, 5]},
    {"text": "{LINEAS.DETALLE}", "box": [26, 0, 110, 5]},
    {"text": "{LINEAS.IMPORTE}", "box": [140, 0, 40, 5], "align": "right", "format": "money"}]},
  "reportFooter": {"height": 6, "items": [
    {"text": "Total", "box": [0, 0, 25, 5]},
    {"sum": "LINEAS.IMPORTE", "box": [140, 0, 40, 5], "align": "right"}]}
 }
})";

class Memoria : public rp::DataSource {
public:
    // Values go in the order of the columns above them. With 500 rows the accounts cycle through
    // 1100 to 1149, ten rows each, and the amounts rise from 0 to 499 * 3.25 = 1621.75.
    explicit Memoria(int lineas)
    {
        rows.columns = {QStringLiteral("CUENTA"), QStringLiteral("DETALLE"), QStringLiteral("IMPORTE")};
        for (int i = 0; i < lineas; ++i)
            rows.values.push_back({platform::Variant(QStringLiteral("%1").arg(1100 + i % 50)),
                                   platform::Variant(QStringLiteral("Artículo de prueba número %1").arg(i)),
                                   platform::Variant(platform::Currency::fromDouble(i * 3.25))});
    }
    // The query text and its parameters are ignored: each call returns a copy of the whole row
    // set, and that copy counts in the time of the run that asks for it.
    rp::Rows query(const QString&, const std::vector<platform::Variant>&) override { return rows; }
    rp::Rows rows;
};

QGuiApplication& aplicacion()
{
    // Qt keeps references to argc and argv for the life of the application, so they are static
    // like the application itself.
    static int argc = 1;
    static char nombre[] = "report_pdf_bench";
    static char* argv[] = {nombre, nullptr};
    // The platform plugin is chosen when the application is constructed, so this has to come
    // first. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// The temporary directory is deleted with this object, so it must outlive every corre() call,
// which reads the definition from it.
struct Preparado {
    QTemporaryDir dir;
    QString archivo;
    Memoria datos{500};
    Preparado()
    {
        archivo = dir.filePath(QStringLiteral("Lineas.rpt"));
        // The file is closed, and its buffered text written out, when f leaves scope at the end of
        // the constructor, before corre() can read it.
        QFile f(archivo);
        f.open(QIODevice::WriteOnly);
        f.write(Definicion);
    }
    // Builds a new engine and request each time, so no iteration reuses an engine object from the
    // one before.
    rp::Rendered corre()
    {
        rp::Engine motor(datos, [](const QString& n) { return n; });
        rp::Request r;
        r.file = archivo;
        // Supplies the text for {@EMPRESA} in the page header.
        r.formulas = {{QStringLiteral("EMPRESA"), QStringLiteral("La Tienda")}};
        return motor.run(r);
    }
};

void BM_Informe500Lineas_Diagramado(benchmark::State& state)
{
    aplicacion();
    // Built outside the loop, so writing the definition and generating the rows are not timed.
    Preparado p;
    for (auto _ : state) {
        rp::Rendered r = p.corre();
        benchmark::DoNotOptimize(r.pages.size());
    }
}
BENCHMARK(BM_Informe500Lineas_Diagramado)->Unit(benchmark::kMillisecond);

void BM_Informe500Lineas_Pdf(benchmark::State& state)
{
    aplicacion();
    Preparado p;
    std::size_t bytes = 0, paginas = 0;
    for (auto _ : state) {
        // The layout is repeated in each iteration, so the time over the layout-only benchmark is
        // roughly the cost of the PDF.
        const rp::Rendered r = p.corre();
        const QByteArray pdf = rp::toPdf(r);
        bytes = std::size_t(pdf.size());
        paginas = r.pages.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    // Both counters hold the last iteration's figures, not a sum or an average.
    state.counters["paginas"] = double(paginas);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Informe500Lineas_Pdf)->Unit(benchmark::kMillisecond);

// The plain way to the same PDF: the lines as an HTML table in a QTextDocument,
// printed on a PDF writer.
void BM_Informe500Lineas_PdfDesdeQTextDocument(benchmark::State& state)
{
    aplicacion();
    Memoria datos(500);
    const auto& lp = platform::LocaleProfile::current();
    for (auto _ : state) {
        QString html = QStringLiteral("<h3>La Tienda</h3><table width=\"100%\">");
        platform::Currency total;
        for (const auto& r : datos.rows.values) {
            total = total + r[2].toCurrency();
            // The three-argument arg() substitutes in a single pass, so a percent sign inside a
            // value is not taken for a placeholder.
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td></tr>")
                        .arg(r[0].toText(), r[1].toText().toHtmlEscaped(),
                             lp.formatAmount(r[2].toCurrency(), 2, true, platform::LocaleProfile::Rounding::HalfAwayFromZero));
        }
        html += QStringLiteral("<tr><td>Total</td><td></td><td align=\"right\">%1</td></tr></table>")
                    .arg(lp.formatAmount(total, 2, true, platform::LocaleProfile::Rounding::HalfAwayFromZero));
        QByteArray bytes;
        // The buffer writes into bytes and the writer into the buffer, so they are declared in
        // that order and destroyed in reverse.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(&writer);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_Informe500Lineas_PdfDesdeQTextDocument)->Unit(benchmark::kMillisecond);

} // namespace
