/*
 * Checks where ImprimirComprobante sends a voucher and with which forms, copies and legends:
 * printer, screen, kitchen order, accounting entry, electronic voucher or a form named by the
 * caller. A test writes its rows in TA_REPORTES and TA_CONFIG_IMP_CPTE and queues the message
 * boxes it expects, then makes the call. Afterwards it reads the renderings kept by the recording
 * device and the values the call left in destino, seleccion and esAsiento. The rows and the
 * device's lists both accumulate, so tests that compare several calls clear them in between. Each
 * made form has its file name as title, which is how a rendering tells the file it came from.
 */
#include "imprimir_fixture.h"
#include "printing/imprimir_comprobante.h"

using namespace imprimirtest;

namespace {

// Holds the arguments that the call writes back as members, so that a test can check them after
// imprime returns.
class Despacho : public ImprimirBase {
protected:
    // id and the temporary folder are set by their member initializers, which run before this
    // body, so both can be used here. FC-B.rpt is the form under the type-letter name; the Copia
    // forms come into play only where a test names them.
    Despacho()
    {
        carpeta = carpetaFormularios({QStringLiteral("Copia1.rpt"), QStringLiteral("Copia2.rpt"),
                                      QStringLiteral("Copia3.rpt"), QStringLiteral("Copia4.rpt"), QStringLiteral("FC-B.rpt")});
        sesion->gObjReportes().RutaReportes(carpeta);
        comprobante(QStringLiteral("FC"), id);
    }

    // Stores the form files of copies 1 to 4 under one report name, such as FC-B for type FC and
    // letter B. Each call adds a row, so a test that changes the files deletes the old row first.
    void archivos(const QString& nombre, const QString& a1, const QString& a2, const QString& a3, const QString& a4)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES (%1, %2, %3, %4, %5)")
                    .arg(DB_Dll::SQLValue(nombre), DB_Dll::SQLValue(a1), DB_Dll::SQLValue(a2), DB_Dll::SQLValue(a3),
                         DB_Dll::SQLValue(a4)));
    }

    // The save's call: one empty sort entry, empty selection, one empty parameter, the default destination.
    void imprime(const QString& tc, const QString& idCpte, bool unaCopia = false, const QStringList& parametros = {QString()})
    {
        // These are set again on every call because the call writes to its arguments: a destino or
        // seleccion left by the previous voucher would otherwise steer the next one. fecha is not
        // reset, so a test that needs a date assigns it before calling imprime.
        orden = QStringList{QString()};
        seleccion.clear();
        destino = -1;
        esAsiento = false;
        ModGlobal::ImprimirComprobante(*sesion, tc, idCpte, QStringLiteral("0"), QString(), orden, seleccion, parametros,
                                       destino, false, fecha, QString(), esAsiento, unaCopia);
    }

    // Titles in the order the device received them, which makes one comparison cover the number of
    // copies, their order and their files.
    static QStringList titulos(const std::vector<rp::Rendered>& v)
    {
        QStringList t;
        for (const auto& r : v)
            t << r.title;
        return t;
    }

    const QString id = QStringLiteral("000200000150B");
    QString carpeta, seleccion, fecha;
    QStringList orden;
    std::int16_t destino = -1;
    bool esAsiento = false;
};

TEST_F(Despacho, FiveCopiesToThePrinterWithTheirFilesAndLegends)
{
    archivos(QStringLiteral("FC-B"), QStringLiteral("Copia1.rpt"), QStringLiteral("Copia2.rpt"), QStringLiteral("Copia3.rpt"),
             QStringLiteral("Copia4.rpt"));
    // The printer field holds name and port around a bar, with blanks on purpose: " HP Laser |
    // LPT1 " must give the name "HP Laser" and the port "LPT1".
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QStringLiteral(" HP Laser | LPT1 "), QStringLiteral("5"),
                           QStringLiteral("Impresora"));
    imprime(QStringLiteral("FC"), id);
    EXPECT_EQ(destino, 1);
    EXPECT_TRUE(dispositivo->vistas.empty());
    // Five copies but only four file columns: copies 1 to 4 take their own file and copy 5 repeats
    // the fourth.
    EXPECT_EQ(titulos(dispositivo->impresiones),
              (QStringList{QStringLiteral("Copia1.rpt"), QStringLiteral("Copia2.rpt"), QStringLiteral("Copia3.rpt"),
                           QStringLiteral("Copia4.rpt"), QStringLiteral("Copia4.rpt")}));
    // Legends go by copy number, not by file: copy 1, copy 2, and then the third legend for every
    // later copy.
    const QStringList leyendas{QStringLiteral("ORIGINAL"), QStringLiteral("DUPLICADO"), QStringLiteral("TRIPLICADO"),
                               QStringLiteral("TRIPLICADO"), QStringLiteral("TRIPLICADO")};
    for (int i = 0; i < 5; ++i) {
        const QString t = texto(dispositivo->impresiones[i]);
        EXPECT_TRUE(t.contains(leyendas[i])) << t.toStdString();
        // Company data comes from the fixture's settings. Street, number, floor and flat join as
        // "Mitre 120  1 B", with two blanks after the number, and the telephone loses the blanks
        // it was stored with.
        for (const QString& e : {QStringLiteral("Almacén D'Angelo"), QStringLiteral("Mitre 120  1 B"), QStringLiteral("Rosario"),
                                 QStringLiteral("Telefono:4400000"), QStringLiteral("IVA:Responsable Inscripto"),
                                 QStringLiteral("CUIT:30-11111111-1"), QStringLiteral("Yerba 1kg")})
            EXPECT_TRUE(t.contains(e)) << e.toStdString() << " not in " << t.toStdString();
    }
    EXPECT_EQ(dispositivo->impresoras, QStringList(5, QStringLiteral("HP Laser")));
    EXPECT_EQ(sesion->gObjReportes().PuertoImpresora(), QStringLiteral("LPT1"));
    // Starting from an empty selection, the call returns the filter it built. The user condition
    // limits the staged rows to those of this workstation, since AUX_MV_CPTE is keyed by user as
    // well as by voucher.
    EXPECT_EQ(seleccion, QStringLiteral(" {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND "
                                        "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = 'CAJA01|cajero'"));
}

TEST_F(Despacho, ThePreviewShowsEachDistinctFileOnce)
{
    // Copies 1 and 2 share a file in both cases. Copia1, Copia1, Copia2 therefore gives two views,
    // in the order of first use, where a printer would get three copies.
    struct Caso {
        QString a1, a2, a3;
        QStringList vistas;
    } casos[] = {
        {QStringLiteral("Copia1.rpt"), QStringLiteral("Copia1.rpt"), QStringLiteral("Copia1.rpt"), {QStringLiteral("Copia1.rpt")}},
        {QStringLiteral("Copia1.rpt"), QStringLiteral("Copia1.rpt"), QStringLiteral("Copia2.rpt"),
         {QStringLiteral("Copia1.rpt"), QStringLiteral("Copia2.rpt")}},
    };
    // The count carries a trailing word; the second case must still reach the file of copy 3.
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QString(), QStringLiteral("3 copias"),
                           QStringLiteral("Pantalla"));
    for (const Caso& c : casos) {
        // Without this the first case's FC-B row would stay beside the new one, and the files used
        // would not be certain.
        ejecuta(QStringLiteral("DELETE FROM TA_REPORTES"));
        archivos(QStringLiteral("FC-B"), c.a1, c.a2, c.a3, QString());
        dispositivo->vistas.clear();
        imprime(QStringLiteral("FC"), id);
        EXPECT_EQ(titulos(dispositivo->vistas), c.vistas);
        EXPECT_EQ(destino, 0);
    }
}

TEST_F(Despacho, SelectivoAndControladorFiscalDoNotPrint)
{
    for (const QString d : {QStringLiteral("Selectivo"), QStringLiteral("Controlador Fiscal:"),
                            QStringLiteral("Controlador Fiscal: Hasar")}) {
        // One configuration row at a time for FC and B, so that each pass reads the destination
        // under test.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE"));
        configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QString(), QStringLiteral("1"), d);
        imprime(QStringLiteral("FC"), id);
        // imprime starts from -1, so 0 proves that the call assigned it. The screen has the same
        // code; only the empty device lists below tell the two apart. They are checked after the
        // loop and so cover all three passes.
        EXPECT_EQ(destino, 0) << d.toStdString();
    }
    EXPECT_TRUE(dispositivo->vistas.empty());
    EXPECT_TRUE(dispositivo->impresiones.empty());
}

TEST_F(Despacho, ComanderaHandsTheVoucherToTheKitchenOrderPrinting)
{
    // The fields follow the order of the hook's parameters, because the lambda below fills them by
    // position: cocina comes before bar.
    struct Llamada {
        QString tc, id, destino;
        bool cocina, bar;
    };
    std::vector<Llamada> llamadas;
    // Takes the place of the kitchen printing and records its arguments. It captures llamadas by
    // reference, so it must not be called once this test body has ended.
    ModGlobal::InstalaImprimeComanda(*sesion, [&](const QString& tc, const QString& i, const QString& d, bool c, bool b) {
        llamadas.push_back({tc, i, d, c, b});
    });
    for (const QString tc : {QStringLiteral("PEBA"), QStringLiteral("PECO"), QStringLiteral("PE"), QStringLiteral("FC")})
        configuracionImpresion(tc, QStringLiteral("B"), QString(), QStringLiteral("1"), QStringLiteral("Comandera : Cocina"));
    // The report step runs before the hand-over: the order forms this folder lacks are told of.
    for (const char* falta : {"COMANDA_BAR", "COMANDA_COCINA", "ParteConsumoPE"})
        dialogos().expectMsgBox(contains(QString::fromLatin1(falta)), comuntest::mr::OK);
    // The calls run in this order, and the indexes checked below depend on it.
    for (const QString tc : {QStringLiteral("PEBA"), QStringLiteral("PECO"), QStringLiteral("PE"), QStringLiteral("FC")})
        imprime(tc, id);
    dialogos().verify();
    ASSERT_EQ(llamadas.size(), 4u);
    // PEBA is handed over as type PE with the bar flag set, PECO sets the kitchen flag and plain
    // PE sets neither. FC keeps its own type, and the destination text arrives unchanged, with its
    // blanks around the colon.
    EXPECT_EQ(llamadas[0].tc, QStringLiteral("PE"));
    EXPECT_TRUE(!llamadas[0].cocina && llamadas[0].bar);
    EXPECT_TRUE(llamadas[1].cocina && !llamadas[1].bar);
    EXPECT_TRUE(!llamadas[2].cocina && !llamadas[2].bar);
    EXPECT_EQ(llamadas[3].tc, QStringLiteral("FC"));
    EXPECT_EQ(llamadas[3].id, id);
    EXPECT_EQ(llamadas[3].destino, QStringLiteral("Comandera : Cocina"));
    EXPECT_TRUE(dispositivo->vistas.empty());
    EXPECT_TRUE(dispositivo->impresiones.empty());
}

TEST_F(Despacho, AnAccountingTypeShowsItsEntry)
{
    // The folder made by the constructor holds only the Copia forms and FC-B, so the entry's form
    // has to come from the repository's reports.
    sesion->gObjReportes().RutaReportes(carpetaRepositorio());
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', 'Caja')"));
    // Two entries for one voucher: branch 0002, number 00000150 and letter B are the parts of id.
    // A single call must therefore show both, in entry order.
    for (int asiento : {45, 46})
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, Importe, [DEBE-HABER], Detalle) VALUES "
                               "('AS', '0002', '00000150', 'B', 1, %1, 12, 2026, 'VTA', '20261221', '1101', 10, 'D', "
                               "'Ajuste')")
                    .arg(asiento));
    // Same day as the Fecha of the rows above; imprime passes it on. AS has no print configuration
    // row here, and its entries still go to the screen.
    fecha = QStringLiteral("20261221");
    imprime(QStringLiteral("AS"), id);
    EXPECT_TRUE(esAsiento);
    ASSERT_EQ(dispositivo->vistas.size(), 2u);
    EXPECT_TRUE(texto(dispositivo->vistas[0]).contains(QStringLiteral("Asiento N° 45")));
    EXPECT_TRUE(texto(dispositivo->vistas[1]).contains(QStringLiteral("Asiento N° 46")));
}

TEST_F(Despacho, AMissingCopyIsWarnedOfOnceAndTheOthersArePrinted)
{
    // Copies 1 and 2 name the same file, copy 3 a path that does not exist and copy 4 none at all.
    archivos(QStringLiteral("FC-B"), QStringLiteral("Copia1.rpt"), QStringLiteral("Copia1.rpt"),
             QStringLiteral("/no/existe/Otra.rpt"), QString());
    ejecuta(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('X', 'Y')"));
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QStringLiteral("HP"), QStringLiteral("4"),
                           QStringLiteral("Impresora"));
    // Copy 3's file is missing: the default form of the name takes its place, with one message.
    dialogos().expectMsgBox(contains(QStringLiteral("/no/existe/Otra.rpt")), comuntest::mr::OK);
    imprime(QStringLiteral("FC"), id);
    dialogos().verify();
    // A repeated file is printed again, unlike in the preview. Copy 4, without a file of its own,
    // also comes out on FC-B.rpt, and the single expected box covers both.
    EXPECT_EQ(titulos(dispositivo->impresiones),
              (QStringList{QStringLiteral("Copia1.rpt"), QStringLiteral("Copia1.rpt"), QStringLiteral("FC-B.rpt"),
                           QStringLiteral("FC-B.rpt")}));
}

TEST_F(Despacho, WithoutAFormNothingIsPrintedAndOneWarningIsGiven)
{
    // No form exists for VJ and B, whose name is made as VJ-B. Three copies are asked for, yet
    // only one warning is expected.
    configuracionImpresion(QStringLiteral("VJ"), QStringLiteral("B"), QString(), QStringLiteral("3"), QStringLiteral("Pantalla"));
    dialogos().expectMsgBox(contains(QStringLiteral("No se encuentra el Formulario VJ-B")), comuntest::mr::OK,
                            contains(QStringLiteral("Atención")));
    imprime(QStringLiteral("VJ"), id);
    dialogos().verify();
    EXPECT_TRUE(dispositivo->vistas.empty());

    // A name whose form exists nowhere: told once by the file choice, nothing printed.
    QFile::remove(carpeta + QStringLiteral("FC-B.rpt"));
    // With the default form deleted and no TA_REPORTES row, FC has nothing to fall back on. The
    // message differs from the one above: there the form was not found, here its file.
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QString(), QStringLiteral("3"), QStringLiteral("Pantalla"));
    dialogos().expectMsgBox(contains(QStringLiteral("No se encuentra el Archivo")), comuntest::mr::OK);
    imprime(QStringLiteral("FC"), id);
    dialogos().verify();
    EXPECT_TRUE(dispositivo->vistas.empty());
}

TEST_F(Despacho, CopiesOfTheElectronicVoucher)
{
    // A row with the voucher's type and number in this table is what makes it electronic for the
    // call.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000200000150B')"));
    // Four copies are configured here, but none of the cases below prints four: the electronic
    // count comes from copias_efactura.
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QStringLiteral("HP"), QStringLiteral("4"),
                           QStringLiteral("Impresora"));
    configura(QStringLiteral("NROINGRESOSBRUTOS"), QStringLiteral(" 901-2 "));
    // An empty or zero setting still prints one copy, 2 prints two, and unaCopia brings the same 2
    // down to one.
    struct Caso {
        QString copias;
        bool unaCopia;
        std::size_t impresas;
    } casos[] = {{QString(), false, 1}, {QStringLiteral("0"), false, 1}, {QStringLiteral("2"), false, 2},
                 {QStringLiteral("2"), true, 1}};
    for (const Caso& c : casos) {
        configura(QStringLiteral("copias_efactura"), c.copias);
        dispositivo->impresiones.clear();
        imprime(QStringLiteral("FC"), id, c.unaCopia);
        EXPECT_EQ(dispositivo->impresiones.size(), c.impresas) << c.copias.toStdString();
    }
    // The electronic layout: the copy label in the postal code formula.
    const QString t = texto(dispositivo->impresiones[0]);
    // The device still holds the last case, a single copy, so its first rendering is the original.
    EXPECT_TRUE(t.contains(QStringLiteral("ORIGINAL"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Ingresos Brutos: 901-2"))) << t.toStdString();
}

TEST_F(Despacho, APrinterWithoutABarIsTheNameAndNingunoGoesToTheScreen)
{
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QStringLiteral(" Epson TM "), QStringLiteral("1"),
                           QStringLiteral("Impresora"));
    imprime(QStringLiteral("FC"), id);
    // Without a bar the whole trimmed field is the printer's name and the port stays empty.
    EXPECT_EQ(dispositivo->impresoras, QStringList{QStringLiteral("Epson TM")});
    EXPECT_TRUE(sesion->gObjReportes().PuertoImpresora().isEmpty());

    // The binding named texto hides the helper function of that name inside this loop. The e-mail
    // destination returns code 3 but is still shown once, like the two that return 0.
    for (const auto& [texto, codigo] : {std::pair{QStringLiteral("Ninguno"), 0}, std::pair{QStringLiteral("Otro"), 0},
                                        std::pair{QStringLiteral("E-M@ail"), 3}}) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE"));
        configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QString(), QStringLiteral("1"), texto);
        dispositivo->vistas.clear();
        imprime(QStringLiteral("FC"), id);
        EXPECT_EQ(destino, codigo) << texto.toStdString();
        EXPECT_EQ(dispositivo->vistas.size(), 1u) << texto.toStdString();
    }
}

} // namespace

namespace {

TEST_F(Despacho, AChosenFormIsPrintedOnceWithoutALegend)
{
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("B"), QStringLiteral("HP"), QStringLiteral("3"),
                           QStringLiteral("Impresora"));
    // imprime always passes an empty form name, so this calls directly with the chosen one and
    // resets the written-back arguments in the same way.
    const auto conFormulario = [&](const QString& formulario) {
        orden = QStringList{QString()};
        seleccion.clear();
        destino = -1;
        ModGlobal::ImprimirComprobante(*sesion, QStringLiteral("FC"), id, QStringLiteral("0"), QString(), orden, seleccion,
                                       {QString()}, destino, false, QString(), formulario, esAsiento, false);
    };
    conFormulario(carpeta + QStringLiteral("Copia2.rpt"));
    // Three copies are configured, yet a form chosen by the caller is printed once.
    ASSERT_EQ(titulos(dispositivo->impresiones), QStringList{QStringLiteral("Copia2.rpt")});
    EXPECT_FALSE(texto(dispositivo->impresiones[0]).contains(QStringLiteral("ORIGINAL")));

    dialogos().expectMsgBox(contains(QStringLiteral("No se encuentra el Formulario /no/hay.rpt")), comuntest::mr::OK,
                            contains(QStringLiteral("Atención")));
    conFormulario(QStringLiteral("/no/hay.rpt"));
    dialogos().verify();
    // The list was not cleared, so 1 is the print from the first call: the missing form added
    // nothing.
    EXPECT_EQ(dispositivo->impresiones.size(), 1u);
}

} // namespace
