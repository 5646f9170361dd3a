/*
 * Checks how a report key such as "FC-B" becomes the path of a form and of four copy files. The
 * fixture makes a folder of forms and points the session's reports at it; the tests then add rows
 * to TA_REPORTES, run the lookup and compare the returned path and the copies. Further tests cover
 * the fallback when a row or file is absent, with its warning, and the folders of business units
 * and electronic vouchers. The last one reads a business unit's company name and CUIT.
 */
#include "imprimir_fixture.h"
#include "printing/reporte_comprobante.h"

using namespace imprimirtest;

namespace {

class ArchivoDeReporte : public ImprimirBase {
protected:
    // Expected paths are built by adding a file name straight to carpeta, so it has to end in a
    // separator. A test that counts on a form being absent, such as ZZZ.rpt or FC-C.rpt, depends
    // on this list.
    ArchivoDeReporte()
    {
        carpeta = carpetaFormularios({QStringLiteral("FC-A.rpt"), QStringLiteral("Factura.rpt"), QStringLiteral("Copia3.rpt"),
                                      QStringLiteral("FC.RPT"), QStringLiteral("NCFP.RPT"), QStringLiteral("CpteCompras.RPT"),
                                      QStringLiteral("LiqOPG.rpt"), QStringLiteral("OPG-X.rpt"), QStringLiteral("Puesto.rpt")});
        sesion->gObjReportes().RutaReportes(carpeta);
    }
    void fila(const QString& nombre, const QString& a1, const QString& a2 = {}, const QString& a3 = {},
              const QString& a4 = {})
    {
        ejecuta(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES (%1, %2, %3, %4, %5)")
                    .arg(DB_Dll::SQLValue(nombre), DB_Dll::SQLValue(a1), DB_Dll::SQLValue(a2), DB_Dll::SQLValue(a3),
                         DB_Dll::SQLValue(a4)));
    }
    QString nombre(const QString& clave, const QString& puestoSwitch = {}, const QString& id = {})
    {
        // Cleared before the call so that copies left by an earlier lookup can't satisfy the next
        // check.
        archivos = {};
        return ModGlobal::NombreReporte(*sesion, clave, puestoSwitch, archivos, id);
    }
    // Copies are numbered from 1, so index 0 is not compared.
    QStringList copias() const { return {archivos[1], archivos[2], archivos[3], archivos[4]}; }
    QString carpeta;
    ModGlobal::ArchivosCopia archivos;
};

TEST_F(ArchivoDeReporte, TheWorkstationsRowEachCopyFromItsColumnAndTheShopsRowCarriesThePreviousOne)
{
    // A workstation's own row has the workstation key and a bar in front of the report key.
    fila(puesto() + QStringLiteral("|FC-B"), QStringLiteral("Puesto.rpt"));
    // "Factura" has no extension and must still find Factura.rpt. Archivo2 and Archivo4 are left
    // out so the checks show how a gap is filled on each path.
    fila(QStringLiteral("FC-B"), QStringLiteral("Factura"), QString(), QStringLiteral("Copia3"));
    // This workstation's row: copies 2 to 4 take the name's default form (here the type's FC.RPT).
    EXPECT_EQ(nombre(QStringLiteral("FC-B")), carpeta + QStringLiteral("Puesto.rpt"));
    EXPECT_EQ(copias(), (QStringList{carpeta + QStringLiteral("Puesto.rpt"), carpeta + QStringLiteral("FC.RPT"),
                                     carpeta + QStringLiteral("FC.RPT"), carpeta + QStringLiteral("FC.RPT")}));
    // With the switch set the shop's row is read first, each copy from its own column.
    EXPECT_EQ(nombre(QStringLiteral("FC-B"), QStringLiteral("X")), carpeta + QStringLiteral("Factura.rpt"));
    EXPECT_EQ(copias(), (QStringList{carpeta + QStringLiteral("Factura.rpt"), carpeta + QStringLiteral("FC.RPT"),
                                     carpeta + QStringLiteral("Copia3.rpt"), carpeta + QStringLiteral("FC.RPT")}));
    // The shop's row reached second: copy 2 carries copy 1, copy 4 carries copy 3.
    ejecuta(QStringLiteral("DELETE FROM TA_REPORTES WHERE NOMBRE LIKE 'CAJA01%'"));
    EXPECT_EQ(nombre(QStringLiteral("FC-B")), carpeta + QStringLiteral("Factura.rpt"));
    // Archivo2 is empty, so copy 2 repeats Factura.rpt; Archivo4 is empty, so copy 4 repeats
    // Copia3.rpt. Reading the same row through the switch gave FC.RPT in both places.
    EXPECT_EQ(copias(), (QStringList{carpeta + QStringLiteral("Factura.rpt"), carpeta + QStringLiteral("Factura.rpt"),
                                     carpeta + QStringLiteral("Copia3.rpt"), carpeta + QStringLiteral("Copia3.rpt")}));
}

TEST_F(ArchivoDeReporte, WithoutARowTheDefaultFormOrTheTypesOwn)
{
    EXPECT_EQ(nombre(QStringLiteral("FC-A")), carpeta + QStringLiteral("FC-A.rpt"));
    EXPECT_EQ(copias(), QStringList(4, carpeta + QStringLiteral("FC-A.rpt")));
    // The folder has no FC-C form, so the letter is dropped and the type's own FC.RPT is taken.
    EXPECT_EQ(nombre(QStringLiteral("FC-C")), carpeta + QStringLiteral("FC.RPT"));
    EXPECT_EQ(nombre(QStringLiteral("NCFP-B")), carpeta + QStringLiteral("NCFP.RPT"));
    // Neither FCC-A nor FCC is in the folder; the purchase type ends at CpteCompras.RPT.
    EXPECT_EQ(nombre(QStringLiteral("FCC-A")), carpeta + QStringLiteral("CpteCompras.RPT"));
}

TEST_F(ArchivoDeReporte, LiqOpgInAnyLetterCaseReadsThePaymentRows)
{
    // LiqOPG.rpt also exists in the folder, so getting OPG-X.rpt as the main form proves that the
    // row was read instead of a file matching the key.
    fila(QStringLiteral("OPG-X"), QStringLiteral("OPG-X.rpt"), QStringLiteral("LiqOPG.rpt"));
    for (const QString n : {QStringLiteral("LiqOpg"), QStringLiteral("LIQOPG")}) {
        EXPECT_EQ(nombre(n), carpeta + QStringLiteral("OPG-X.rpt"));
        EXPECT_EQ(archivos[2], carpeta + QStringLiteral("LiqOPG.rpt"));
    }
}

TEST_F(ArchivoDeReporte, WithoutAFormAnywhereOneWarningIsGivenAndThereIsNoFile)
{
    // The expected box has to be queued before the lookup that shows it. Its text gives both the
    // full path tried and the key in brackets.
    dialogos().expectMsgBox(contains(QStringLiteral("No se encuentra el Archivo ") + carpeta + QStringLiteral("ZZZ.rpt (ZZZ)")),
                            comuntest::mr::OK, contains(QStringLiteral("Aviso al Operador")));
    EXPECT_TRUE(nombre(QStringLiteral("ZZZ")).isEmpty());
    EXPECT_EQ(copias(), QStringList(4, QString()));
    dialogos().verify();
    // The sentence about a substitute form belongs to the case where one was found, which the next
    // test covers.
    EXPECT_FALSE(dialogos().shown().back().text.contains(QStringLiteral("Se tomara")));
}

TEST_F(ArchivoDeReporte, ABareNameIsSearchedInTheProgramsFolder)
{
    fila(QStringLiteral("FC-B"), QStringLiteral("Factura.rpt"));
    EXPECT_EQ(nombre(QStringLiteral("FC-B")), carpeta + QStringLiteral("Factura.rpt"));
    // A missing file falls to the default form that exists, and says so.
    ejecuta(QStringLiteral("DELETE FROM TA_REPORTES"));
    // The path is absolute and its folder does not exist, so the row can't be used, but FC-A.rpt
    // in the program's folder can.
    fila(QStringLiteral("FC-A"), QStringLiteral("/no/existe/FC-A.rpt"));
    dialogos().expectMsgBox(contains(QStringLiteral("Se tomara en su lugar el formulario ") + carpeta + QStringLiteral("FC-A.rpt")),
                            comuntest::mr::OK);
    EXPECT_EQ(nombre(QStringLiteral("FC-A")), carpeta + QStringLiteral("FC-A.rpt"));
    dialogos().verify();
}

TEST_F(ArchivoDeReporte, RemitoRFromTheBusinessUnitAndElectronicForms)
{
    // Both folders get an RM-R.rpt, so the path in copy 1 shows which folder was used; eFC-B.rpt
    // exists in the second one.
    QTemporaryDir unidad, efactura;
    for (const QString& ruta : {unidad.path() + QStringLiteral("/RM-R.rpt"), efactura.path() + QStringLiteral("/RM-R.rpt"),
                                efactura.path() + QStringLiteral("/eFC-B.rpt")}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    fila(QStringLiteral("RM-R"), QStringLiteral("FC-A.rpt"));
    // Unit 1 has PDV 0002, the first four digits of voucher 000200000009R, and a folder of its own
    // in ruta_reporte.
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, razon_social, Cuit, PDV, usaefc, ruta_reporte) VALUES "
                           "('   1', 'Sucursal Centro SA', '30-22222222-2', '0002', 0, %1)")
                .arg(DB_Dll::SQLValue(unidad.path())));
    // Unit 2 has PDV 0003, as in voucher 000300000004B, and usaefc set, but no ruta_reporte, which
    // is why the configured folder comes into play below.
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, razon_social, Cuit, PDV, usaefc) VALUES "
                           "('   2', 'Sur SA', '', '0003', 1)"));
    comprobante(QStringLiteral("RM"), QStringLiteral("000200000009R"));
    // The unit's folder gives the copies; the choice stays that of TA_REPORTES.
    EXPECT_EQ(nombre(QStringLiteral("RM-R"), {}, QStringLiteral("000200000009R")), carpeta + QStringLiteral("FC-A.rpt"));
    EXPECT_EQ(archivos[1], unidad.path() + QStringLiteral("/RM-R.rpt"));

    // An electronic voucher of a unit without electronic forms uses the configured folder.
    configura(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), efactura.path());
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000300000004B')"));
    // The file was created as eFC-B.rpt, yet the expected path ends in .RPT: the comparison is
    // with the name as returned, not with the letter case on disk.
    EXPECT_EQ(nombre(QStringLiteral("FC-B"), {}, QStringLiteral("000300000004B")), efactura.path() + QStringLiteral("/eFC-B.RPT"));
    EXPECT_EQ(copias(), QStringList(4, efactura.path() + QStringLiteral("/eFC-B.RPT")));
}

TEST_F(ArchivoDeReporte, TheBusinessUnitsCompanyOnlyWithItsCuit)
{
    // The codes are stored padded to four characters with leading blanks, while the lookup below
    // is given a plain "1" or "2".
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, razon_social, Cuit) VALUES ('   1', 'Centro SA', "
                           "'30-22222222-2'), ('   2', 'Sin Cuit SA', NULL)"));
    // Unit 2 exists but its Cuit is NULL, so both name and CUIT must come from the main company;
    // taking the name alone would pair it with another company's CUIT. An empty unit gives the
    // same result.
    struct Caso {
        QString unidad, nombre, cuit;
    } casos[] = {{QStringLiteral("1"), QStringLiteral("Centro SA"), QStringLiteral("30-22222222-2")},
                 {QStringLiteral("2"), QStringLiteral("Almacén D'Angelo"), QStringLiteral("30-11111111-1")},
                 {QString(), QStringLiteral("Almacén D'Angelo"), QStringLiteral("30-11111111-1")}};
    for (const Caso& c : casos) {
        QString n, cuit;
        ModGlobal::ObtieneDatosUnidadNegocio(*sesion, c.unidad, n, cuit);
        EXPECT_EQ(n, c.nombre) << c.unidad.toStdString();
        EXPECT_EQ(cuit, c.cuit);
    }
}

} // namespace
