/*
 * Follows the printing of an accounting entry from the selection formula to the lines that reach
 * the screen or the printer. The formula is first checked alone as text; the other tests print
 * through the fixture's imprime and look at what the device recorded, in vistas for the screen and
 * in impresiones for the printer. The cases cover totals, cost centres, quotes inside values and a
 * report that cannot be found.
 */
#include "asiento_impreso.h"

using namespace asientotest;

namespace {

TEST(FormulaDelAsiento, JoinsTheSevenColumnsAsThePrintAsksForThem)
{
    // Blanks around a value are trimmed before it is quoted. The period comes last as an argument
    // but first in the formula, and the month and entry number stay unquoted because they are
    // compared as numbers.
    EXPECT_EQ(ast::FormulaSeleccionAsiento(QStringLiteral("FC  "), QStringLiteral(" 0001"), QStringLiteral("00000123 "),
                                           QStringLiteral("B"), QStringLiteral("3"), QStringLiteral(" 45 "),
                                           platform::Variant(2024)),
              QStringLiteral("{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = "
                             "'0001' AND {MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'B' AND "
                             "{MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 45"));
    // A quote inside a value is doubled so that it stays part of the value; a Null period is NULL.
    const QString f = ast::FormulaSeleccionAsiento(QStringLiteral("F'C"), {}, {}, {}, QStringLiteral("3"),
                                                   QStringLiteral("1"), platform::Variant::null());
    EXPECT_TRUE(f.startsWith(QStringLiteral("{MV_ASIENTOS.PERIODO} = NULL AND {MV_ASIENTOS.TC} = 'F''C' AND")));
}

class ImprimeAsiento : public AsientoImpreso {};

TEST_F(ImprimeAsiento, ShowsTheEntryLinesOnScreenWithTheirTotalsAndTheCompany)
{
    // The type arrives padded, and the entry must still be found, since the formula trims it.
    imprime(false, true, QStringLiteral("FC   "));
    ASSERT_EQ(dispositivo->vistas.size(), 1u);
    EXPECT_TRUE(dispositivo->impresiones.empty());
    // Cells of one line are joined by tabs. value() gives an empty string past the end, so a short
    // page fails the comparison instead of reading out of range.
    const QStringList lineas = dispositivo->vistas[0].textLines();
    EXPECT_EQ(lineas.value(0), QStringLiteral("Kiosco D'Angelo\tPágina 1\tAsiento contable"));
    EXPECT_EQ(lineas.value(1), QStringLiteral("Asiento N° 45\tPeríodo 2024  Mes 3\tFecha 15/03/2024\t"
                                              "Comprobante FC 0001-00000123 B\tRegistro VTA\tCuenta\tDescripción\t"
                                              "Detalle\tDebe\tHaber"));
    EXPECT_TRUE(lineas.contains(QStringLiteral("1101\tCaja\tCobro contado\t1.210,00\t0,00")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("4101\tVentas\tVenta\t0,00\t1.000,00")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("2105\tIVA Débito Fiscal\tIVA 21%\t0,00\t210,00")));
    // Both sides balance: 1.210,00 in debit against 1.000,00 + 210,00 in credit.
    EXPECT_EQ(lineas.last(), QStringLiteral("Totales\t1.210,00\t1.210,00"));
    EXPECT_FALSE(lineas.join(u'\n').contains(QStringLiteral("777,77")));
    CorvPrint2::Reportes& rep = sesion->gObjReportes();
    EXPECT_EQ(rep.Destino(), rep.DestinoPantalla());
    EXPECT_TRUE(rep.EsperarFin());
}

TEST_F(ImprimeAsiento, GoesToThePrinterWhenTheScreenIsNotAskedFor)
{
    imprime(false, false);
    EXPECT_TRUE(dispositivo->vistas.empty());
    ASSERT_EQ(dispositivo->impresiones.size(), 1u);
    EXPECT_EQ(sesion->gObjReportes().Destino(), sesion->gObjReportes().DestinoImpresora());
}

TEST_F(ImprimeAsiento, WithCostCentresAddsTheDistributionOfTheSameEntry)
{
    imprime(true, true);
    ASSERT_EQ(dispositivo->vistas.size(), 1u);
    const QStringList lineas = dispositivo->vistas[0].textLines();
    EXPECT_TRUE(lineas.value(0).endsWith(QStringLiteral("Asiento contable con centros de costo")));
    // The sale of 1.000,00 is split by percentage: 60 gives 600,00 to centre 10 and 40 gives
    // 400,00 to centre 20.
    EXPECT_TRUE(lineas.contains(QStringLiteral("4101\t  10\tH\t60,00\t600,00")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("4101\t  20\tH\t40,00\t400,00")));
    EXPECT_FALSE(lineas.join(u'\n').contains(QStringLiteral("  99")));
}

TEST_F(ImprimeAsiento, AQuoteInAValueStaysPartOfTheValueAllTheWayToTheDatabase)
{
    // In SQL the doubled quote stands for one, so the stored type is F'C.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET TC = 'F''C' WHERE [NUMERO ASIENTO] = 45"));
    imprime(false, true, QStringLiteral("F'C"));
    // Undoubled, the first quote would end the literal and the OR would join the condition,
    // matching rows of other types.
    imprime(false, true, QStringLiteral("FC' OR 'a'='a"));
    // A print that selects nothing still yields a page, with zero totals.
    ASSERT_EQ(dispositivo->vistas.size(), 2u);
    EXPECT_TRUE(dispositivo->vistas[0].textLines().contains(QStringLiteral("1101\tCaja\tCobro contado\t1.210,00\t0,00")));
    // The attempt is one value that no entry has: no lines, nothing changed.
    const QString segunda = dispositivo->vistas[1].textLines().join(u'\n');
    EXPECT_FALSE(segunda.contains(QStringLiteral("Caja"))) << segunda.toStdString();
    EXPECT_TRUE(segunda.contains(QStringLiteral("Totales\t0,00\t0,00")));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), QStringList{QStringLiteral("4")});
}

TEST_F(ImprimeAsiento, AMissingReportReachesTheCallersHandler)
{
    sesion->gObjReportes().RutaReportes(QStringLiteral("/no/existe/"));
    try {
        imprime(false, true);
        // FAIL records the failure and returns; it throws nothing, so the handler below cannot
        // swallow it.
        FAIL();
    } catch (const platform::VbError& e) {
        // 53 is Visual Basic's "File not found".
        EXPECT_EQ(e.Number(), 53);
    }
    EXPECT_TRUE(dispositivo->vistas.empty());
}

} // namespace
