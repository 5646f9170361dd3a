/*
 * Prints reports through the Reportes object and reads back the text of the PDF that comes out.
 * The fixture writes report definitions to a temporary folder, feeds rows from a fake source and
 * puts in a runtime that keeps the printed PDF in memory. A test sets the destination on rep,
 * calls imprime and then looks at the file, the preview or the recorded printer. One test leaves
 * that path and runs the engine directly, to check the page layout before the PDF. Reading the
 * text back needs the pdftotext program.
 */
#include "../fuente_falsa.h"
#include "pdf_texto.h"
#include "platform/basic/error.h"
#include "platform/corvprint2/reportes.h"
#include "platform/os/paths.h"
#include "platform/report/engine.h"
#include "platform/report/painting.h"
#include "platform/report/widgets/qt_report_runtime.h"
#include "support/qt_print.h"
#include "support/scripted_dialogs.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporttest;
namespace rp = platform::report;

namespace {

// The printer side with the pages kept as PDF instead of going to a printer.
class ImpresoraRegistrada : public rp::QtReportRuntime {
public:
    using QtReportRuntime::QtReportRuntime;
    // Filled only when send runs; the file, preview and mail tests read their PDF from disk
    // instead.
    QByteArray pdf;
    QString impresora;
    int copias = 0;

protected:
    // Replaces the runtime's own send: it notes the name and copy count that the printer arrives
    // with, then renders the report to bytes. Nothing is painted on the QPrinter. A second print
    // overwrites what the first one recorded.
    void send(const rp::Rendered& report, QPrinter& printer) override
    {
        impresora = printer.printerName();
        copias = printer.copyCount();
        pdf = rp::toPdf(report);
    }
};

class SalidaPdf : public ::testing::Test {
protected:
    SalidaPdf()
    {
        // The file is LINEAS.rpt while imprime asks for Lineas, so on a case-sensitive file system
        // these tests also depend on a lookup that ignores letter case.
        escribe(dir.path(), QStringLiteral("LINEAS.rpt"), DefinicionLineas);
        escribe(dir.path(), QStringLiteral("Notas.rpt"), DefinicionNotas);
        fuente = std::make_shared<FuenteFalsa>();
        fuente->filas(QStringLiteral("LINEAS"), filasLineas());
        fuente->filas(QStringLiteral("NOTAS"), filasNotas());
        dialogos = std::make_shared<testsupport::ScriptedDialogs>();
        // The runtime's log lines end up in registro, where a test can count them. The runtime is
        // shared, so rep prints through it while the test still reads what it recorded.
        impresora = std::make_shared<ImpresoraRegistrada>(dialogos, [this](const QString& l) { registro << l; });
        rep = std::make_unique<CorvPrint2::Reportes>(impresora, fuente);
        rep->RutaReportes(dir.path());
    }

    // Prints to whatever destination, printer and copies the test has already set on rep, so those
    // calls must come first. The Empresa text is what the tests look for on the page, and its
    // accented letters check the encoding on the way.
    void imprime()
    {
        rep->Imprimir(QStringLiteral("Lineas"), {QString()}, {}, QStringLiteral("DSN=x; UID=u; PWD=p"),
                      QStringLiteral("Empresa = 'Almacén Ñandú'"), {}, {}, {}, {}, QStringLiteral("Notas"));
    }

    QTemporaryDir dir;
    std::shared_ptr<FuenteFalsa> fuente;
    std::shared_ptr<testsupport::ScriptedDialogs> dialogos;
    std::shared_ptr<ImpresoraRegistrada> impresora;
    std::unique_ptr<CorvPrint2::Reportes> rep;
    QStringList registro;
};

TEST_F(SalidaPdf, ExportsAPdfWhoseTextReadsBack)
{
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("lineas.pdf"));
    rep->Destino(rep->DestinoArchivo());
    rep->AsignarPropiedad(QStringLiteral("PrintFileName"), platform::Variant(ruta));
    rep->AsignarPropiedad(QStringLiteral("PrintFileType"), platform::Variant(31));
    imprime();
    QFile f(ruta);
    // Stops the test when no file was written, instead of going on to compare empty text.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // pdftotext ends every page with a form feed, the last one included, which is why two pages
    // count as 2 below and not 1.
    const QString texto = textoDePdf(pdf);
    for (const QString& esperado : {QStringLiteral("Almacén Ñandú"), QStringLiteral("Pag 1"), QStringLiteral("Pag 2"),
                                    QStringLiteral("Proveedores"), QStringLiteral("1.000,00"), QStringLiteral("Nota: revisar saldo"),
                                    QStringLiteral("1.100,25")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " not in:\n" << texto.toStdString();
    // Two pages: pdftotext separates them with a form feed.
    EXPECT_EQ(texto.count(u'\f'), 2);
}

// The invoice's description column (69 mm at 9 points, marked to wrap, as the
// printed vouchers lay it out): a long task description, measured in the real
// font, prints whole over the lines it takes, every line within the box and
// every word in the PDF, and the next row starts below it.
TEST_F(SalidaPdf, AWrappedDescriptionPrintsWholeInTheRealFont)
{
    // The description box is 69 mm wide but only 5 mm high, so a text that wraps has to make its
    // row grow.
    escribe(dir.path(), QStringLiteral("Factura.rpt"), R"({
 "format": "kq-report/1",
 "source": "LINEAS",
 "tables": ["LINEAS"],
 "fields": ["LINEAS.CUENTA", "LINEAS.NOMBRE"],
 "sections": {"detail": {"height": 5, "items": [
    {"text": "{LINEAS.CUENTA}", "box": [0, 0, 25, 5]},
    {"text": "{LINEAS.NOMBRE}", "box": [26, 0, 69, 5], "wrap": true}]}}
})");
    const QString larga = QStringLiteral("INSTALACION DE AIRE ACONDICIONADO SPLIT FRIO CALOR CON CAÑERIA DE COBRE HASTA "
                                         "CUATRO METROS, SOPORTES Y CARGA DE GAS");
    Rows filas;
    filas.columns = {QStringLiteral("CUENTA"), QStringLiteral("NOMBRE")};
    // The value has a line break of its own after larga, which must stay a break beside those that
    // wrapping adds.
    filas.values.push_back({platform::Variant(QStringLiteral("71")),
                            platform::Variant(larga + QStringLiteral("\r\nIncluye traslado dentro del radio urbano"))});
    filas.values.push_back({platform::Variant(QStringLiteral("102")), platform::Variant(QStringLiteral("PINTURA"))});
    fuente->filas(QStringLiteral("LINEAS"), filas);
    rp::Request r;
    r.file = QDir(dir.path()).filePath(QStringLiteral("Factura.rpt"));
    // The engine runs without rep, so the laid-out pages can be examined before they become a PDF.
    // The lambda turns a report name into its path in the temporary folder.
    rp::Engine motor(*fuente, [this](const QString& n) { return QDir(dir.path()).filePath(n + QStringLiteral(".rpt")); });
    const rp::Rendered hoja = motor.run(r);
    ASSERT_EQ(hoja.pages.size(), 1u);
    const auto& lineas = hoja.pages[0].lines;
    ASSERT_EQ(lineas.size(), 2u);
    // The layout marks its breaks with newlines in the item's text: larga takes at least two lines
    // and the traslado text one more, hence three or more parts.
    const QStringList partes = lineas[0].items.at(1).text.split(u'\n');
    EXPECT_GE(partes.size(), 3);
    // Joining all parts but the last with spaces must give larga back, which shows that wrapping
    // breaks at spaces and loses no word. This holds only while the text after the line break fits
    // on one line of the box.
    EXPECT_EQ(partes.mid(0, partes.size() - 1).join(u' '), larga);
    EXPECT_EQ(textosCortados(hoja), QStringList());
    // The tolerance absorbs floating-point rounding in the millimetre positions.
    EXPECT_GE(lineas[1].items.front().box.top(), lineas[0].items.at(1).box.bottom() - 1e-6);
    const QString texto = textoDePdf(rp::toPdf(hoja));
    // Words are searched one by one because the wrapped phrase is spread over several lines of the
    // extracted text.
    for (const QString& palabra : (larga + QStringLiteral(" Incluye traslado")).split(u' '))
        EXPECT_TRUE(texto.contains(palabra)) << palabra.toStdString() << " not in:\n" << texto.toStdString();
}

TEST_F(SalidaPdf, ThePreviewGoesThroughTheDialogService)
{
    QString texto;
    // Registered before imprime, since the preview comes up inside that call.
    dialogos->onModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        // The operator's view: the pages the dialog paints, here on a PDF printer.
        QTemporaryDir tmp;
        const QString ruta = QDir(tmp.path()).filePath(QStringLiteral("vista.pdf"));
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(ruta);
        // Asks the dialog's own painting code for the pages. That code must finish painting before
        // the signal returns, or the file read next would be incomplete.
        emit d.paintRequested(&p);
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        texto = textoDePdf(f.readAll());
        return int(QDialog::Rejected);
    });
    rep->Destino(rep->DestinoPantalla());
    imprime();
    dialogos->verify();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].kind, QStringLiteral("modal"));
    EXPECT_EQ(dialogos->shown()[0].text, QStringLiteral("QPrintPreviewDialog"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Almacén Ñandú"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total"))) << texto.toStdString();
}

TEST_F(SalidaPdf, AnUnknownPrinterUsesTheDefaultAndLeavesALineInTheLog)
{
    rep->Destino(rep->DestinoImpresora());
    rep->NombreImpresora(QStringLiteral("Impresora Que No Existe"));
    rep->Copias(2);
    imprime();
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].contains(QStringLiteral("Impresora Que No Existe")));
    // The copies must survive the change to the default printer.
    EXPECT_EQ(impresora->copias, 2);
    EXPECT_TRUE(textoDePdf(impresora->pdf).contains(QStringLiteral("Proveedores")));
    // Without a name the default printer is used without a word.
    rep->NombreImpresora({});
    imprime();
    // registro still holds the line of the first print, so a size of 1 means the second print
    // added none.
    EXPECT_EQ(registro.size(), 1);
}

TEST_F(SalidaPdf, TheMailDestinationLeavesAPdfAndShowsThePreview)
{
    dialogos->onModal<QPrintPreviewDialog>([](QPrintPreviewDialog&) { return int(QDialog::Rejected); });
    const QString pdf = QDir(platform::os::privateTempFolder()).filePath(QStringLiteral("Lineas.pdf"));
    // The folder is not the fixture's temporary one, so a file from an earlier run could make the
    // check pass without a new export.
    QFile::remove(pdf);
    rep->Destino(rep->DestinoCorreo());
    imprime();
    dialogos->verify();
    EXPECT_EQ(dialogos->shown().size(), 1u);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(textoDePdf(f.readAll()).contains(QStringLiteral("Proveedores")));
}

} // namespace
