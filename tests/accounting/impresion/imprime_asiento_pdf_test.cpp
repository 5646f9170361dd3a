/*
 * Prints accounting entry 45 and reads the text back out of the PDF. One path turns the page view
 * the device kept from a screen print into a PDF in memory; the other sets the session's report
 * object to the file destination, prints and reads the file from disk. Both end in textoDePdf, so
 * the checks concern words and amounts and not layout.
 */
#include "../asiento_impreso.h"
#include "../../platform/report/widgets/pdf_texto.h"
#include "platform/report/painting.h"

using namespace asientotest;

namespace {

class AsientoEnPdf : public AsientoImpreso {};

TEST_F(AsientoEnPdf, TheEntrysPdfCarriesAccountsAmountsAndCompany)
{
    imprime(false, true);
    // ASSERT and not EXPECT, because the next line indexes element 0.
    ASSERT_EQ(dispositivo->vistas.size(), 1u);
    const QString texto = reporttest::textoDePdf(platform::report::toPdf(dispositivo->vistas[0]));
    for (const QString& esperado : {QStringLiteral("Kiosco D'Angelo"), QStringLiteral("Asiento N° 45"), QStringLiteral("1101"),
                                    QStringLiteral("Caja"), QStringLiteral("4101"), QStringLiteral("Ventas"),
                                    QStringLiteral("IVA Débito Fiscal"), QStringLiteral("1.210,00"), QStringLiteral("1.000,00"),
                                    QStringLiteral("210,00"), QStringLiteral("15/03/2024")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " not in:\n" << texto.toStdString();
    // This amount is not part of entry 45; finding it would mean the selection let other rows in.
    EXPECT_FALSE(texto.contains(QStringLiteral("777,77")));
}

TEST_F(AsientoEnPdf, ExportedToAFileByTheSessionsReportObject)
{
    // The file destination, as a later print would leave it set, with the entry's own formula.
    QTemporaryDir dir;
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("asiento.pdf"));
    // A reference to the session's own object, so the destination and file properties set here are
    // what Imprimir finds; they must be set before it.
    CorvPrint2::Reportes& rep = sesion->gObjReportes();
    rep.Destino(rep.DestinoArchivo());
    rep.AsignarPropiedad(QStringLiteral("PrintFileName"), platform::Variant(ruta));
    rep.AsignarPropiedad(QStringLiteral("PrintFileType"), platform::Variant(QStringLiteral("31")));
    rep.Imprimir(ast::ReporteAsientos, {QString()},
                 ast::FormulaSeleccionAsiento(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000123"),
                                              QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("45"),
                                              platform::Variant(QStringLiteral("2024"))),
                 sesion->gCadenaODBC, QStringLiteral("EMPRESA = 'Kiosco D'Angelo'"));
    // Read while dir is alive, since QTemporaryDir deletes its folder when it goes out of scope.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = reporttest::textoDePdf(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("Kiosco D'Angelo")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Totales")));
    EXPECT_TRUE(texto.contains(QStringLiteral("IVA Débito Fiscal")));
}

} // namespace
