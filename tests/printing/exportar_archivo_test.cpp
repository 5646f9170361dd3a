// A voucher exported as the run-time's own copy and turned into PDF later,
// with the database closed: the conversion the mailing of vouchers attaches.

#include "../platform/report/widgets/pdf_texto.h"
#include "imprimir_fixture.h"
#include "web/email_aux.h"

#include <QFile>
#include <QTemporaryDir>

using namespace imprimirtest;

namespace {

// Plain ImprimirBase with no added setup; each test builds its own folder and files.
class ExportarArchivoCorreo : public ImprimirBase {};

TEST_F(ExportarArchivoCorreo, ACopyExportedAsType7BecomesAPdfWithoutTheDatabase)
{
    // The amount differs from the fixture's default of 1242, so finding it later in the PDF shows
    // that the voucher row reached the exported copy.
    comprobante(QStringLiteral("FC"), QStringLiteral("000100000001B"), QStringLiteral("1987.65"));
    QTemporaryDir carpeta;
    const QString copia = carpeta.filePath(QStringLiteral("11030101.rpt"));
    auto& r = sesion->gObjReportes();
    // Destination, file name and file type are all set before Imprimir, which takes no file
    // argument of its own.
    r.Destino(r.DestinoArchivo());
    r.AsignarPropiedad(QStringLiteral("PrintFileName"), copia);
    r.AsignarPropiedad(QStringLiteral("PrintFileType"), 7);
    r.Imprimir(QStringLiteral("FC-B"), {}, QStringLiteral("{V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000001B'"),
               sesion->gCadenaODBC);
    ASSERT_TRUE(QFile::exists(copia));

    // With the connection closed first, the conversion cannot query the voucher again: its figures
    // have to come out of the copy.
    gDB().gCnn.Close();
    const QString pdf = carpeta.filePath(QStringLiteral("11030101.PDF"));
    eMailAux::ExportarArchivo(*sesion, copia, pdf, 31);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The PDF is read back as text. 1987.65 is expected as 1.987,65, with a dot for thousands and
    // a comma for decimals.
    const QString texto = reporttest::textoDePdf(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("1.987,65"))) << texto.toStdString();
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ExportarArchivoCorreo, AMissingSourceIsToldAndNothingIsWritten)
{
    QTemporaryDir carpeta;
    const QString falta = carpeta.filePath(QStringLiteral("no.rpt"));
    // The expected text ends in the full path, so the box must name the very file that was asked
    // for.
    dialogos().expectMsgBox(QStringLiteral("No se encontró el Reporte: \r\n") + falta, comuntest::mr::OK,
                            QStringLiteral("Aviso al Operador!!!"), platform::ui::mb::Information);
    eMailAux::ExportarArchivo(*sesion, falta, carpeta.filePath(QStringLiteral("x.pdf")), 31);
    EXPECT_FALSE(QFile::exists(carpeta.filePath(QStringLiteral("x.pdf"))));

    // A file that is no exported copy: the export's own box, Abort leaves.
    const QString otro = carpeta.filePath(QStringLiteral("otro.rpt"));
    QFile o(otro);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("no es una copia");
    // Closing flushes QFile's buffer; the export must find the bytes on disk, not an empty file.
    o.close();
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ")),
                            comuntest::mr::Abort, QStringLiteral("ExportarArchivo"), 34);
    eMailAux::ExportarArchivo(*sesion, otro, carpeta.filePath(QStringLiteral("x.pdf")), 31);
    EXPECT_FALSE(QFile::exists(carpeta.filePath(QStringLiteral("x.pdf"))));
}

} // namespace
