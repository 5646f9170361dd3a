// The payment grid's layout, its blanking and the payment rows the save reads.
#include "totales_fixture.h"

#include "payment/pagos_grilla.h"

using namespace totalestest;
namespace col = ModMediosDePago::col;

namespace {

// The grid is laid out for a chosen width, filled cell by cell and then read back. Laying it out
// discards the rows it held, so tests that need payments write them afterwards.
class GrillaPagos : public TotalesFixture {
protected:
    // Every sample "X" measures 100 twips.
    void disena(int ancho)
    {
        // The width goes in first, since the layout picks its set of column widths from it.
        grilla.setWidth(ancho);
        ModMediosDePago::InicializaGridsMP(grilla, [](const QString& t) { return int(t.size()) * 100; }, *sesion);
    }
    platform::FlexGridModel grilla;
};

TEST_F(GrillaPagos, FreshLayoutHasTitlesOneEmptyRowAndHiddenCardAndCurrencyColumns)
{
    // The grid starts out dirty, with extra rows and a payment in row 2, to prove that a new
    // layout drops what an earlier use left behind.
    grilla.setRows(5);
    grilla.setCols(18);
    grilla.setTextMatrix(2, col::Cpte, QStringLiteral("1"));
    grilla.setTextMatrix(2, col::Importe, QStringLiteral("10"));
    disena(6735);
    EXPECT_EQ(grilla.Rows(), 2);
    EXPECT_EQ(grilla.Cols(), 18);
    EXPECT_EQ(grilla.TextMatrix(0, col::Importe), QStringLiteral("Importe"));
    EXPECT_EQ(grilla.TextMatrix(0, col::Descripcion), QStringLiteral("Descripción"));
    EXPECT_EQ(grilla.TextMatrix(0, col::Cotizacion), QStringLiteral("Cotizacion"));
    for (int c = 0; c < 18; ++c)
        EXPECT_TRUE(grilla.TextMatrix(1, c).isEmpty()) << c;
    // Zero width is how these columns are hidden; they still exist and can hold text.
    for (int c = col::SocioNro; c <= col::Cotizacion; ++c)
        EXPECT_EQ(grilla.ColWidth(c), 0) << c;
    EXPECT_FALSE(ModMediosDePago::HayPagos(grilla));
}

TEST_F(GrillaPagos, WideSetStartsAboveEightThousandTwips)
{
    struct Caso {
        int ancho;
        int banco, numero, vencimiento, codBco, clearing;
    };
    // The limit itself belongs to the narrow set: 8000 is narrow, 8001 wide. The grid is reused,
    // so the second layout also has to replace the widths of the first.
    const Caso casos[] = {
        {8000, 400, 500, 700, 400, 300},
        {8001, 1600, 800, 1000, 600, 600},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ancho);
        disena(c.ancho);
        EXPECT_EQ(grilla.ColWidth(col::Banco), c.banco);
        EXPECT_EQ(grilla.ColWidth(col::Numero), c.numero);
        EXPECT_EQ(grilla.ColWidth(col::Vencimiento), c.vencimiento);
        EXPECT_EQ(grilla.ColWidth(col::CodBco), c.codBco);
        EXPECT_EQ(grilla.ColWidth(col::Clearing), c.clearing);
        EXPECT_EQ(grilla.ColWidth(col::Cpte), 600);
        EXPECT_EQ(grilla.ColWidth(col::Descripcion), 2300);
        EXPECT_EQ(grilla.ColWidth(col::Importe), 1000);
    }
}

TEST_F(GrillaPagos, BlankingFromColumnThirteenKeepsTheFirstThirteen)
{
    disena(6735);
    for (int c = 0; c < 18; ++c)
        grilla.setTextMatrix(1, c, QStringLiteral("c%1").arg(c));
    // The last argument is the first column to clear: 0 to 12 stay, 13 to 17 are emptied.
    ModMediosDePago::BlanqueaFila(grilla, 1, 13);
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(grilla.TextMatrix(1, c), QStringLiteral("c%1").arg(c));
    for (int c = 13; c < 18; ++c)
        EXPECT_TRUE(grilla.TextMatrix(1, c).isEmpty()) << c;
}

TEST_F(GrillaPagos, RowsWithABlankCodeAreNoPaymentsAndTheSaveReadsTheOthers)
{
    disena(6735);
    // The title row counts, so four rows give three candidate payments.
    grilla.setRows(4);
    // A code made of spaces counts as blank, and the amount of 99 beside it does not turn the row
    // into a payment.
    grilla.setTextMatrix(1, col::Cpte, QStringLiteral("   "));
    grilla.setTextMatrix(1, col::Importe, QStringLiteral("99"));
    grilla.setTextMatrix(2, col::Cpte, QStringLiteral("   3"));
    grilla.setTextMatrix(2, col::CodBco, QStringLiteral("0007"));
    grilla.setTextMatrix(2, col::Serie, QStringLiteral("A"));
    grilla.setTextMatrix(2, col::Numero, QStringLiteral("123"));
    grilla.setTextMatrix(2, col::Vencimiento, QStringLiteral("15/01/2027"));
    grilla.setTextMatrix(2, col::Importe, QStringLiteral("-12,50"));
    grilla.setTextMatrix(2, col::Clearing, QStringLiteral("48 hs"));
    grilla.setTextMatrix(2, col::Cotizacion, QStringLiteral("5"));   // no currency: ignored
    grilla.setTextMatrix(3, col::Cpte, QStringLiteral("9"));
    grilla.setTextMatrix(3, col::Moneda, QStringLiteral("2"));
    // The quote is trimmed and read with a decimal comma. It counts here because this row names a
    // currency; the row above names none and falls back to currency 1 at a quote of 1.
    grilla.setTextMatrix(3, col::Cotizacion, QStringLiteral(" 1050,5 "));
    grilla.setTextMatrix(3, col::Cuotas, QStringLiteral(" 3 "));
    EXPECT_FALSE(ModMediosDePago::EsPago(grilla, 1));
    const auto pagos = ModMediosDePago::LeePagos(grilla);
    // Stops the test when the count is wrong, as the lines below index both entries.
    ASSERT_EQ(pagos.size(), 2u);
    // The row number refers to the grid, not to the position in the list, so skipped rows leave
    // gaps.
    EXPECT_EQ(pagos[0].fila, 2);
    EXPECT_EQ(pagos[0].codigo, QStringLiteral("3"));
    EXPECT_EQ(pagos[0].moneda, QStringLiteral("1"));
    EXPECT_EQ(pagos[0].cotizacion, M("1"));
    EXPECT_EQ(pagos[0].importe, M("-12.5"));
    EXPECT_EQ(pagos[0].serieNumero, QStringLiteral("A-123"));
    EXPECT_EQ(pagos[0].vencimiento, QDate(2027, 1, 15));
    // Only the leading number of "48 hs" is used.
    EXPECT_EQ(pagos[0].clearing, 48);
    EXPECT_EQ(pagos[1].moneda, QStringLiteral("2"));
    EXPECT_EQ(pagos[1].cotizacion, M("1050.5"));
    EXPECT_EQ(pagos[1].cuotas, QStringLiteral("3"));
}

} // namespace
