/*
 * Checks what SeleccionReporteComprobante writes into a PasoReporte: the record selection formula,
 * the form with its copies, the sort order and the destination. The struct carries both input and
 * result, so a test fills one through paso, alters the fields it is about, makes the call and
 * reads the same struct. The voucher type decides how the formula is built and whether the
 * caller's own formula is kept, extended or replaced.
 */
#include "imprimir_fixture.h"
#include "printing/reporte_comprobante.h"

using namespace imprimirtest;

namespace {

class SeleccionPorTipo : public ImprimirBase {
protected:
    ModGlobal::PasoReporte paso(const QString& tc, const QString& id = QStringLiteral("000200000150B"),
                                const QString& seleccion = {}, bool sinFiltro = false)
    {
        ModGlobal::PasoReporte p;
        p.TC = tc;
        p.IdComprobante = id;
        p.IdComplemento = QStringLiteral("0");
        // The letter is the thirteenth character, after four digits of branch and eight of number:
        // "000200000150B" gives "B". A shorter id would leave it empty.
        p.Letra = id.mid(12, 1);
        p.Seleccion = seleccion;
        p.SinFiltroComprobante = sinFiltro;
        // A made-up order, so that a test can see whether the call kept it or replaced it.
        p.Orden = QStringList{QStringLiteral("+{X.Y}")};
        // The step holds a pointer to the fixture's list, not a copy, so steps made in one test
        // share the record of missing forms already told, and must not outlive the fixture.
        p.Avisados = &avisados;
        return p;
    }
    QStringList avisados;
};

TEST_F(SeleccionPorTipo, AnInvoiceFilteredByKeyAndWorkstationWithItsForm)
{
    for (const QString tc : {QStringLiteral("FC"), QStringLiteral("fc")}) {
        auto p = paso(tc);
        ModGlobal::SeleccionReporteComprobante(*sesion, p);
        // The type goes into the formula as given; the database compares it without regard to case.
        EXPECT_EQ(p.Seleccion, QStringLiteral(" {V_MV_CPTE.TC} = '") + tc
                                   + QStringLiteral("' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND "
                                                    "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = 'CAJA01|cajero'"))
            << tc.toStdString();
        // Compared without regard to letter case because the type is passed both as "FC" and as
        // "fc".
        EXPECT_EQ(p.Reporte.compare(carpetaRepositorio() + QStringLiteral("FC-B.rpt"), Qt::CaseInsensitive), 0)
            << p.Reporte.toStdString();
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(p.Archivos[i], p.Reporte);
        EXPECT_EQ(p.Orden, QStringList{QStringLiteral("+{X.Y}")});
    }
}

TEST_F(SeleccionPorTipo, TheCallersFormulaIsFollowedByAndWithTwoBlanks)
{
    auto p = paso(QStringLiteral("FC"), QStringLiteral("000200000150B"), QStringLiteral("X"));
    ModGlobal::SeleccionReporteComprobante(*sesion, p);
    // One blank closes " AND " and the other opens the type's own formula, which gives "X AND
    // {V_MV_CPTE.TC}".
    EXPECT_TRUE(p.Seleccion.startsWith(QStringLiteral("X AND  {V_MV_CPTE.TC} = 'FC'"))) << p.Seleccion.toStdString();
}

TEST_F(SeleccionPorTipo, FormulasOfEachRowOfTheTable)
{
    // These formulas expect the user part in capitals, whereas the invoice formula above has it as
    // "cajero".
    const QString clave = QStringLiteral("CAJA01|CAJERO");
    struct Caso {
        QString tc, seleccionPrevia;
        bool sinFiltro;
        QString esperada;
    };
    // The flag sinFiltro does not act alike on the types: T3 keeps the caller's "X" with it, but
    // LQ and CB still get their own formula. The type in the formula can also differ from the one
    // printed: T3 and LQ filter on 'OT', and PEC on 'PE'.
    const std::vector<Caso> casos = {
        {QStringLiteral("T3"), QStringLiteral("X"), true, QStringLiteral("X")},
        {QStringLiteral("T3"), QStringLiteral("X"), false,
         QStringLiteral("({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' )")},
        {QStringLiteral("LQ"), QStringLiteral("X"), true,
         QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND {V_MV_CPTE.TC} = 'OT'")},
        {QStringLiteral("OPG"), QStringLiteral("X"), false,
         QStringLiteral("{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' and "
                        "{AUX_MV_CPTE.USUARIO} = '") + clave + u'\''},
        {QStringLiteral("PG"), QStringLiteral("X"), false,
         QStringLiteral("{AUX_MV_CPTE.TC} = 'PG' AND {AUX_MV_CPTE.USUARIO} = '") + clave
             + QStringLiteral("' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0")},
        {QStringLiteral("CB"), QString(), true,
         QStringLiteral(" {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND "
                        "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = '") + clave + u'\''},
        {QStringLiteral("PEC"), QString(), false,
         QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND {V_MV_CPTE.TC} = 'PE'")},
        {QStringLiteral("FCC"), QString(), false,
         QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND {C_MV_CPTE.TC} = 'FCC'")},
        {QStringLiteral("VJ"), QStringLiteral("X"), false, QStringLiteral("X")},
    };
    // Forms that do not exist are told once per print; these cases only look at the formulas.
    for (int i = 0; i < 7; ++i)
        dialogos().expectMsgBox(contains(QStringLiteral("No se encuentra el Archivo")), comuntest::mr::OK);
    // Apart from VJ the cases use seven different types, one box for each. T3 comes twice, but its
    // second step shares the list in avisados and so adds no box.
    for (const Caso& c : casos) {
        auto p = paso(c.tc, QStringLiteral("000200000150B"), c.seleccionPrevia, c.sinFiltro);
        ModGlobal::SeleccionReporteComprobante(*sesion, p);
        EXPECT_EQ(p.Seleccion, c.esperada) << c.tc.toStdString();
    }
    dialogos().verify();
}

TEST_F(SeleccionPorTipo, ATypeWithoutARowTouchesNothing)
{
    auto p = paso(QStringLiteral("VJ"), QStringLiteral("000200000150B"), QStringLiteral("X"));
    // "R" is no real form; finding it unchanged shows that the call did not look for one.
    p.Reporte = QStringLiteral("R");
    ModGlobal::SeleccionReporteComprobante(*sesion, p);
    EXPECT_EQ(p.Seleccion, QStringLiteral("X"));
    EXPECT_EQ(p.Reporte, QStringLiteral("R"));
    EXPECT_FALSE(p.Resuelto);
    EXPECT_EQ(p.Orden, QStringList{QStringLiteral("+{X.Y}")});
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(p.Archivos[i].isEmpty());
}

TEST_F(SeleccionPorTipo, TheReceiptLeavesASingleEmptyOrderAndUsesItsForm)
{
    auto p = paso(QStringLiteral("CBCT"), QStringLiteral("000100000007X"));
    // With two entries in the list, the check proves that the whole order is replaced by one empty
    // entry, not just its first item.
    p.Orden << QStringLiteral("+{A.B}");
    ModGlobal::SeleccionReporteComprobante(*sesion, p);
    EXPECT_EQ(p.Orden, QStringList{QString()});
    EXPECT_EQ(p.Reporte, carpetaRepositorio() + QStringLiteral("CBCT-X.rpt"));
}

TEST_F(SeleccionPorTipo, AlternateFilesChangeRptTo2Rpt)
{
    auto p = paso(QStringLiteral("FC"));
    // On the way in, Reporte can hold a marker instead of a file: "OT2", even with blanks around
    // it, turns FC-B.rpt into FC-B2.rpt for the main form and for copy 3.
    p.Reporte = QStringLiteral(" OT2 ");
    ModGlobal::SeleccionReporteComprobante(*sesion, p);
    EXPECT_EQ(p.Reporte, carpetaRepositorio() + QStringLiteral("FC-B2.rpt"));
    EXPECT_EQ(p.Archivos[3], carpetaRepositorio() + QStringLiteral("FC-B2.rpt"));
}

TEST_F(SeleccionPorTipo, AKitchenOrderWithThePrinterDestinationGoesToThePrinter)
{
    dialogos().expectMsgBox(contains(QStringLiteral("COMANDA")), comuntest::mr::OK, contains(QStringLiteral("Aviso")));
    auto p = paso(QStringLiteral("PEC"));
    // The default destination is text and is matched in lower case too; it overrides the 0 set in
    // the next line.
    p.DestinoDefault = QStringLiteral("impresora");
    p.Destino = 0;
    ModGlobal::SeleccionReporteComprobante(*sesion, p);
    EXPECT_EQ(p.Destino, sesion->gObjReportes().DestinoImpresora());
    // The order's form is missing, as the expected box says, so no report is left, yet the
    // destination is still set.
    EXPECT_TRUE(p.Reporte.isEmpty());
}

TEST_F(SeleccionPorTipo, AQuoteInTheWorkstationNameStaysInsideTheValue)
{
    // Set before the call, which reads the user name. The quote must come out doubled, as o''neil,
    // or it would end the text value early and break the formula.
    services.fakeMachine->setUserName(QStringLiteral("o'neil"));
    auto p = paso(QStringLiteral("TK"));
    ModGlobal::SeleccionReporteComprobante(*sesion, p);
    EXPECT_TRUE(p.Seleccion.endsWith(QStringLiteral("{Aux_MV_CPte.USUARIO} = 'CAJA01|o''neil'")))
        << p.Seleccion.toStdString();
}

} // namespace
