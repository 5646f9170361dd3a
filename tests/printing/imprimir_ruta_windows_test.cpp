// A report row written on the original system, "C:\Reportes\FACTURA.RPT",
// opens the form through the drive map, whatever the letter case on disk.

#include "imprimir_fixture.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "printing/reporte_comprobante.h"

using namespace imprimirtest;

namespace {

namespace os = platform::os;

// Gives every test a drive C: that stands for a temporary folder holding Reportes/Factura.rpt, and
// takes the mapping away afterwards.
class RutaDeReporte : public ImprimirBase {
protected:
    RutaDeReporte()
    {
        os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("C:"), unidad.path());
        QDir().mkpath(unidad.path() + QStringLiteral("/Reportes"));
        // The name on disk is in mixed case, unlike the spellings in the rows, so a match must
        // disregard letter case.
        QFile::copy(carpetaRepositorio() + QStringLiteral("FC-B.rpt"), unidad.path() + QStringLiteral("/Reportes/Factura.rpt"));
    }
    // The mapping is blanked here, before the member unidad removes its folder, so the store keeps
    // no drive that leads to a deleted path.
    ~RutaDeReporte() override { os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("C:"), QString()); }

    void fila(const QString& nombre, const QString& archivo)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES (%1, %2)")
                    .arg(DB_Dll::SQLValue(nombre), DB_Dll::SQLValue(archivo)));
    }

    QTemporaryDir unidad;
};

TEST_F(RutaDeReporte, TheTablesDriveAndBackslashesLeadToTheForm)
{
    const QString esperado = unidad.path() + QStringLiteral("/Reportes/Factura.rpt");
    // The spellings vary the drive's case, the kind and number of separators, and the extension:
    // the second one reads c:\Reportes\\Factura and has none.
    for (const QString& archivo : {QStringLiteral("C:\\REPORTES\\FACTURA.RPT"), QStringLiteral("c:\\Reportes\\\\Factura"),
                                   QStringLiteral("C:/reportes/factura.rpt")}) {
        ejecuta(QStringLiteral("DELETE FROM TA_REPORTES"));
        fila(QStringLiteral("FC-B"), archivo);
        ModGlobal::ArchivosCopia archivos;
        EXPECT_EQ(ModGlobal::NombreReporte(*sesion, QStringLiteral("FC-B"), QString(), archivos), esperado)
            << archivo.toStdString();
        EXPECT_EQ(archivos[1], esperado);
    }
    // No box was shown, so the form was found directly and not through the warned fallback.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(RutaDeReporte, ARelativePathWithBackslashesIsSearchedInTheProgramsFolder)
{
    QTemporaryDir programa;
    QDir().mkpath(programa.path() + QStringLiteral("/Formularios"));
    QFile::copy(carpetaRepositorio() + QStringLiteral("FC-B.rpt"), programa.path() + QStringLiteral("/Formularios/Factura.rpt"));
    sesion->gObjReportes().RutaReportes(programa.path() + u'/');
    // Without a drive the path starts at the folder given to RutaReportes; "FORMULARIOS\factura"
    // must match Formularios/Factura.rpt, with the extension added.
    fila(QStringLiteral("FC-B"), QStringLiteral("FORMULARIOS\\factura"));
    ModGlobal::ArchivosCopia archivos;
    EXPECT_EQ(ModGlobal::NombreReporte(*sesion, QStringLiteral("FC-B"), QString(), archivos),
              programa.path() + QStringLiteral("/Formularios/Factura.rpt"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(RutaDeReporte, ADrivePathThatDoesNotExistFallsBackToTheDefaultFormAndSaysSo)
{
    fila(QStringLiteral("FC-B"), QStringLiteral("C:\\Otros\\FC-B.RPT"));
    // The warning shows the mapped path, with the rest spelled as in the row, and not "C:\Otros".
    dialogos().expectMsgBox(contains(QStringLiteral("No se encuentra el Archivo ") + unidad.path()
                                     + QStringLiteral("/Otros/FC-B.RPT (FC-B)")),
                            comuntest::mr::OK);
    ModGlobal::ArchivosCopia archivos;
    // RutaReportes is not changed in this test, so the default form comes from the repository's
    // folder.
    EXPECT_EQ(ModGlobal::NombreReporte(*sesion, QStringLiteral("FC-B"), QString(), archivos),
              carpetaRepositorio() + QStringLiteral("FC-B.rpt"));
    dialogos().verify();
}

} // namespace
