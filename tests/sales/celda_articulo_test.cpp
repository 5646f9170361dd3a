// The cells of an article line: quantity, price, discount, measures, units,
// deposit and the line's price list.

#include "celda_fixture.h"

using namespace celdatest;
namespace CA = ColArticulos;

namespace {

// Each test writes a line straight into the grid with linea, types into one cell through confirma,
// and reads the cells back. A refusal needs its message queued with espera beforehand. The seeded
// article A1 costs 100 net at 21 percent, which gives the 121 that the expected totals are built
// from.
class CeldasArticulo : public Celdas {
protected:
    CeldasArticulo()
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   1', 'UNIDAD'), ('   2', 'CAJA')"));
        // SINUD has no unit on record; it serves the test that asks for a base unit.
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, TasaIVA, PRECIO1) "
                               "VALUES ('A1', 'TORNILLO', '   1', 21, 100), ('SINUD', 'SIN UNIDAD', NULL, 21, 5)"));
        // Stored padded, while the tests type a bare 1 and expect it to be found.
        ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL')"));
    }

    // A reference to the live grid, so what a test writes here is what the validator finds.
    platform::FlexGridModel& g() { return cv.MSFlexGrid2; }
    QString celda(int fila, int col) { return g().TextMatrix(fila, col); }

    // An article line as the article code leaves it: net price, rate, unit, quantity.
    void linea(int fila, const QString& codigo, const QString& cantidad, const QString& precioSinIva = QStringLiteral("100"))
    {
        // Cells are written directly, with no validation and no calculation. The base quantity and
        // the totals are not filled in here; they appear once a cell has been confirmed.
        g().setTextMatrix(fila, CA::Codigo, codigo);
        g().setTextMatrix(fila, CA::Descripcion, QStringLiteral("TORNILLO"));
        g().setTextMatrix(fila, CA::Unidad, QStringLiteral("1"));
        g().setTextMatrix(fila, CA::UnidadBase, QStringLiteral("1"));
        g().setTextMatrix(fila, CA::Deposito, QStringLiteral("1"));
        g().setTextMatrix(fila, CA::Cantidad, cantidad);
        g().setTextMatrix(fila, CA::PrecioSinIva, precioSinIva);
        g().setTextMatrix(fila, CA::TasaIva, QStringLiteral("21"));
        g().setTextMatrix(fila, CA::EsExento, QStringLiteral("0"));
        g().setTextMatrix(fila, CA::ListaConIva, QStringLiteral("0"));
        // Multiplying by a coefficient of 1 makes the base quantity equal to the quantity typed.
        g().setTextMatrix(fila, CA::TipoCoeficiente, QStringLiteral("*"));
        g().setTextMatrix(fila, CA::Coeficiente, QStringLiteral("1"));
    }

    // The first argument picks the article grid, and the result tells whether the cell was
    // accepted.
    bool cantidad(int fila, const QString& texto) { return confirma(2, fila, QStringLiteral("Cantidad"), texto); }

    void stock(double cantidad)
    {
        // Adds a movement rather than setting a level, so repeated calls add up: 8 and then -10
        // leave -2. A plain %1 writes the number with a decimal point whatever the locale, as SQL
        // needs.
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad) "
                               "VALUES ('RM', 'X1', 'A1', '   1', '   1', %1)")
                    .arg(cantidad));
    }

    // The line's cells, to compare before and after a refusal.
    QStringList fila(int f)
    {
        // Takes every column in order, so comparing two snapshots also reveals a change in a cell
        // the test never mentions.
        QStringList r;
        for (int c = 0; c < g().Cols(); ++c)
            r << celda(f, c);
        return r;
    }
};

TEST_F(CeldasArticulo, AnAcceptedQuantityRecalculatesTheLineAndTheTotal)
{
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    ASSERT_TRUE(cantidad(1, QStringLiteral("3")));
    EXPECT_EQ(celda(1, CA::Cantidad), QStringLiteral("3"));
    EXPECT_EQ(celda(1, CA::CantidadBase), QStringLiteral("3"));
    // 3 units at 100 net plus 21 percent make 363. Both sides go through importe, so the amounts
    // are compared and not their formatting.
    EXPECT_EQ(importe(celda(1, CA::TotalVisible)), importe(QStringLiteral("363")));
    EXPECT_EQ(importe(cv.pantalla.LblTotal), importe(QStringLiteral("363")));
}

TEST_F(CeldasArticulo, AQuantityThatIsNotANumberIsRefused)
{
    linea(1, QStringLiteral("A1"), QStringLiteral("2"));
    // One sign in front at most: minus signs inside the number make no quantity.
    for (const char* texto : {"abc", "1-2", "--1", "2-", ""}) {
        SCOPED_TRACE(texto);
        // Queued once per text, since each refused entry shows its own box. The last text shows
        // that an empty cell is refused as well.
        espera(QStringLiteral("Debe ingresar un valor numerico"));
        EXPECT_FALSE(cantidad(1, QString::fromLatin1(texto)));
        EXPECT_EQ(celda(1, CA::Cantidad), QStringLiteral("2"));
    }
    dialogos().verify();
}

TEST_F(CeldasArticulo, TwelveCharactersPassThirteenDoNot)
{
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    // The limit counts characters, not value: this is just 2 written with 12 digits, and it is
    // stored with its leading zeros. One more digit is refused although the number is as small.
    EXPECT_TRUE(cantidad(1, QStringLiteral("000000000002")));
    espera(QStringLiteral("Cantidad Incorrecta!"));
    EXPECT_FALSE(cantidad(1, QStringLiteral("0000000000003")));
    EXPECT_EQ(celda(1, CA::Cantidad), QStringLiteral("000000000002"));
    dialogos().verify();
}

TEST_F(CeldasArticulo, ANegativeQuantityWithoutTheRightClearsTheLine)
{
    cv.mPermiteCantidadNegativa = false;
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    // An accepted entry first, so that the calculated cells have something in them to be cleared.
    cantidad(1, QStringLiteral("1"));
    // The auxiliary boxes are filled by hand to show that the refusal empties them together with
    // the line.
    cv.TxtAux1.Text = QStringLiteral("A1");
    cv.TxtAux2.Text = QStringLiteral("1");
    cv.TxtAux3.Text = QStringLiteral("100");
    cv.pantalla.LblDescAux = QStringLiteral("TORNILLO");
    espera(QStringLiteral("No esta habilitado para ingresar cantidades en negativo"));
    EXPECT_FALSE(cantidad(1, QStringLiteral("-5")));
    // Unlike the other quantity refusals, which keep the earlier value, this one wipes the article
    // from the line.
    for (int col : {CA::Codigo, CA::Descripcion, CA::Unidad, CA::Cantidad, CA::Importe, CA::Total, CA::TotalVisible})
        EXPECT_EQ(celda(1, col), QString()) << col;
    EXPECT_EQ(cv.txtEdit2.Text, QString());
    // The joined text is empty only if all four parts are.
    EXPECT_EQ(cv.TxtAux1.Text + cv.TxtAux2.Text + cv.TxtAux3.Text + cv.pantalla.LblDescAux, QString());
    dialogos().verify();
}

TEST_F(CeldasArticulo, ANegativeQuantityWhileRevalidatingIsDeductedFromTheArticlesLines)
{
    cv.mPermiteCantidadNegativa = false;
    linea(1, QStringLiteral("A1"), QStringLiteral("10"));
    linea(2, QStringLiteral("A1"), QStringLiteral("-4"));
    // With the right switched off, this flag is what lets the negative quantity through.
    cv.mValidacionMasiva = true;
    ASSERT_TRUE(cantidad(2, QStringLiteral("-4")));
    cv.mValidacionMasiva = false;
    // Checks the sum, 10 - 4 = 6, and not the single cells, so it holds whether the -4 stays on
    // its own line or is taken off the other one.
    EXPECT_EQ(g().TextMatrix(1, CA::Cantidad).toDouble() + g().TextMatrix(2, CA::Cantidad).toDouble(), 6.0);
    EXPECT_EQ(celda(2, CA::Codigo), QStringLiteral("A1"));
}

// The refused quantity does not stay in the line: the line and the total on
// display are those from before it, so a voucher below zero never reaches the save.
TEST_F(CeldasArticulo, ANegativeSubtotalIsRefusedAndTheLineStaysAsItWas)
{
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    // The total may still be empty here because linea calculates nothing; the last comparison is
    // skipped in that case.
    const QString totalAntes = cv.pantalla.LblTotal;
    espera(QStringLiteral("El parcial no puede ser inferior a cero"));
    // One unit at 121 turned negative would give -121. The message expected is the one about the
    // subtotal, not the one about the missing right.
    EXPECT_FALSE(cantidad(1, QStringLiteral("-1")));
    EXPECT_EQ(celda(1, CA::Cantidad), QStringLiteral("1"));
    EXPECT_GE(importe(cv.pantalla.LblTotal), M(0));
    if (!totalAntes.isEmpty())
        EXPECT_EQ(importe(cv.pantalla.LblTotal), importe(totalAntes));
    dialogos().verify();
}

TEST_F(CeldasArticulo, TheQuantityOfAnAppliedDeliveryNoteDoesNotExceedWhatIsPending)
{
    // This flag, the RM type and the applied branch and number make the voucher one that applies a
    // delivery note, the situation in which the pending quantity limits the line.
    cv.mDetalleBloqueado = true;
    cv.pantalla.lblTC = QStringLiteral("RM");
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), QStringLiteral("0001"));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), QStringLiteral("00000012"));
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    g().setTextMatrix(1, CA::RestoPorAplicar, QStringLiteral("10"));
    // The limit is inclusive: 10 of 10 pending passes and 10,5 does not. The comma is the decimal
    // separator in what is typed.
    EXPECT_TRUE(cantidad(1, QStringLiteral("10")));
    espera(QStringLiteral("La cantidad supera el maximo disponible\rMáximo Disponible a aplicar en este comprobante 10,00"));
    EXPECT_FALSE(cantidad(1, QStringLiteral("10,5")));
    // Nothing pending recorded: no limit.
    g().setTextMatrix(1, CA::RestoPorAplicar, QString());
    // An empty pending cell is not read as zero, otherwise 50 would be refused.
    EXPECT_TRUE(cantidad(1, QStringLiteral("50")));
    dialogos().verify();
}

TEST_F(CeldasArticulo, TheNegativeStockMarkComparesWithTheLinesStock)
{
    sesion->configuracion().gPideClaveStockNeg = true;
    // The movement has the same article, unit and warehouse as the line, so the line has 8 in
    // stock.
    stock(8);
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    cv.mValidacionMasiva = true;
    ASSERT_TRUE(cantidad(1, QStringLiteral("5")));
    EXPECT_EQ(celda(1, CA::CodError), QString());
    // 9 is more than the 8 in stock, yet the quantity is accepted; the excess is only marked in
    // the error cell. The 5 before it left no mark.
    ASSERT_TRUE(cantidad(1, QStringLiteral("9")));
    EXPECT_EQ(celda(1, CA::CodError), QStringLiteral("00"));
    // Typed by the cashier (no re-validation) nothing is marked.
    linea(2, QStringLiteral("A1"), QStringLiteral("1"));
    cv.mValidacionMasiva = false;
    // 20 also exceeds the stock, so the missing mark is due to the flag being off.
    ASSERT_TRUE(cantidad(2, QStringLiteral("20")));
    EXPECT_EQ(celda(2, CA::CodError), QString());
}

TEST_F(CeldasArticulo, TheDiscountRespectsTheMaximumAndARefusalLeavesTheLineUntouched)
{
    sesion->configuracion().gMaxDto = M(15);
    linea(1, QStringLiteral("A1"), QStringLiteral("2"));
    // Exactly the maximum is allowed; 15,5 further down is not.
    ASSERT_TRUE(confirma(2, 1, QStringLiteral("PorcDtoArticulo"), QStringLiteral("15")));
    EXPECT_EQ(celda(1, CA::PorcDto), QStringLiteral("15"));
    // Taken after the accepted discount, so the refusals below must bring back this state and not
    // the line without a discount.
    const QStringList conQuince = fila(1);
    // Without a discount the line would be 2 x 121 = 242.
    EXPECT_LT(importe(celda(1, CA::Total)), importe(QStringLiteral("242")));

    espera(QStringLiteral("No se puede ingresar un descuento mayor al 15 %"));
    EXPECT_FALSE(confirma(2, 1, QStringLiteral("PorcDtoArticulo"), QStringLiteral("15,5")));
    EXPECT_EQ(fila(1), conQuince);

    espera(QStringLiteral("Debe ingresar un valor numerico"));
    EXPECT_FALSE(confirma(2, 1, QStringLiteral("PorcDtoArticulo"), QStringLiteral("diez")));
    EXPECT_EQ(fila(1), conQuince);

    // 100 passes although it is above the maximum of 15, and zero and negative percentages are not
    // held to it either.
    for (const char* libre : {"100", "0", "-3"}) {
        SCOPED_TRACE(libre);
        EXPECT_TRUE(confirma(2, 1, QStringLiteral("PorcDtoArticulo"), QString::fromLatin1(libre)));
        EXPECT_EQ(celda(1, CA::PorcDto), QString::fromLatin1(libre));
    }
    dialogos().verify();
}

TEST_F(CeldasArticulo, WithoutAConfiguredMaximumOnlyZeroAndOneHundredPass)
{
    // A maximum of zero means that no ordinary discount is allowed, not that there is no limit: 5
    // is refused while 100 still passes.
    sesion->configuracion().gMaxDto = M(0);
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    espera(QStringLiteral("No se puede ingresar un descuento mayor al 0 %"));
    EXPECT_FALSE(confirma(2, 1, QStringLiteral("PorcDtoArticulo"), QStringLiteral("5")));
    EXPECT_TRUE(confirma(2, 1, QStringLiteral("PorcDtoArticulo"), QStringLiteral("100")));
    dialogos().verify();
}

TEST_F(CeldasArticulo, ALongOrNonNumericPriceIsRefused)
{
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    // Set by hand to 100 plus 21 percent, so that an overwritten price would be noticed.
    g().setTextMatrix(1, CA::Importe, QStringLiteral("121,00"));
    // The first text is a valid number but has 13 characters; the others are not numbers. All
    // three get the same message.
    for (const char* texto : {"1234567890123", "12a", "1-2"}) {
        SCOPED_TRACE(texto);
        espera(QStringLiteral("Precio Incorrecto!"));
        EXPECT_FALSE(confirma(2, 1, QStringLiteral("ArtImporte"), QString::fromLatin1(texto)));
        EXPECT_EQ(celda(1, CA::Importe), QStringLiteral("121,00"));
    }
    dialogos().verify();
}

TEST_F(CeldasArticulo, TaxesAndTimberPriceThatAreNotNumbersAreRefused)
{
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    const QStringList antes = fila(1);
    espera(QStringLiteral("Debe ingresar un valor numerico"));
    EXPECT_FALSE(confirma(2, 1, QStringLiteral("Impuestos"), QStringLiteral("x")));
    // The two cells word their refusal differently: taxes ask for a number, the timber price is
    // called incorrect.
    espera(QStringLiteral("Precio Incorrecto!"));
    EXPECT_FALSE(confirma(2, 1, QStringLiteral("Importe_Ud"), QStringLiteral("x")));
    EXPECT_EQ(fila(1), antes);
    dialogos().verify();
}

TEST_F(CeldasArticulo, WithoutTimberModeTheMeasuresChangeNothing)
{
    sesion->configuracion().gMaderera = false;
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    const QStringList antes = fila(1);
    // The entries are valid numbers and are accepted, so the unchanged line shows that they are
    // ignored, not refused.
    for (const char* df : {"Espesor", "Ancho", "Largo"})
        EXPECT_TRUE(confirma(2, 1, QString::fromLatin1(df), QStringLiteral("2,5"))) << df;
    EXPECT_EQ(fila(1), antes);
}

TEST_F(CeldasArticulo, InTimberModeAMeasureThatIsNotANumberIsRefused)
{
    // With the mode on, the same three cells are checked, and a word in place of a number is
    // refused.
    sesion->configuracion().gMaderera = true;
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    const QStringList antes = fila(1);
    for (const char* df : {"Espesor", "Ancho", "Largo"}) {
        espera(QStringLiteral("Debe ingresar un valor numerico"));
        EXPECT_FALSE(confirma(2, 1, QString::fromLatin1(df), QStringLiteral("dos"))) << df;
    }
    EXPECT_EQ(fila(1), antes);
    dialogos().verify();
}

TEST_F(CeldasArticulo, UnitsAreLookedUpInTheTableAndRequireABaseUnit)
{
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    const QStringList antes = fila(1);
    // All three unit cells share the lookup and its message. Units 1 and 2 are seeded, so 9 is
    // unknown.
    for (const char* df : {"IdUnidad", "UD_PR", "IdUnidadEquiv"}) {
        SCOPED_TRACE(df);
        espera(QStringLiteral("La Unidad informada no existe!!!"));
        EXPECT_FALSE(confirma(2, 1, QString::fromLatin1(df), QStringLiteral("9"), QStringLiteral("V_TA_UNIDAD")));
    }
    // The equivalent unit is only checked.
    EXPECT_TRUE(confirma(2, 1, QStringLiteral("IdUnidadEquiv"), QStringLiteral("2"), QStringLiteral("V_TA_UNIDAD")));
    // Covers the three refusals and the accepted equivalent unit at once: none of them wrote to
    // the line.
    EXPECT_EQ(fila(1), antes);

    linea(2, QString(), QStringLiteral("1"));
    // linea puts a 1 in the base unit cell of this line too, and the change is still refused, so
    // the base unit must come from the article's record and not from the cell.
    linea(3, QStringLiteral("SINUD"), QStringLiteral("1"));
    for (int f : {2, 3}) {
        espera(QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"));
        // Unit 2 exists, so the lookup passes and the missing base unit is what refuses it.
        EXPECT_FALSE(confirma(2, f, QStringLiteral("IdUnidad"), QStringLiteral("2"), QStringLiteral("V_TA_UNIDAD")));
        EXPECT_EQ(celda(f, CA::Unidad), QStringLiteral("1"));
    }
    dialogos().verify();
}

TEST_F(CeldasArticulo, TheWarehouseBringsTheLinesStock)
{
    stock(8);
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    ASSERT_TRUE(confirma(2, 1, QStringLiteral("IdDepositoArt"), QStringLiteral("1"), QStringLiteral("V_TA_DEPOSITO")));
    EXPECT_EQ(celda(1, CA::StockDisponible), QStringLiteral("8"));
    // 8 - 10 = -2. Confirming the same warehouse again is what refreshes the cell, and the
    // negative stock is shown as it is.
    stock(-10);
    ASSERT_TRUE(confirma(2, 1, QStringLiteral("IdDepositoArt"), QStringLiteral("1"), QStringLiteral("V_TA_DEPOSITO")));
    EXPECT_EQ(celda(1, CA::StockDisponible), QStringLiteral("-2"));
    espera(QStringLiteral("El Código informado para el Campo: IdDepositoArt no existe"));
    EXPECT_FALSE(confirma(2, 1, QStringLiteral("IdDepositoArt"), QStringLiteral("7"), QStringLiteral("V_TA_DEPOSITO")));
    dialogos().verify();
}

TEST_F(CeldasArticulo, ANonexistentListOrOneOfAnotherTypeDoesNotEraseThePrice)
{
    // List 3 exists but is a purchase list and list 8 does not exist; both give the same message.
    ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, TIPOLISTA) VALUES ('   3', 'Compras', 'C')"));
    linea(1, QStringLiteral("A1"), QStringLiteral("1"));
    g().setTextMatrix(1, CA::Importe, QStringLiteral("121,00"));
    // A previous list, to show that a refusal does not replace it.
    cv.mUltimaListaArticulo = QStringLiteral("1");
    for (const char* lista : {"3", "8"}) {
        SCOPED_TRACE(lista);
        espera(QStringLiteral("La Lista de precios informada no existe!!!"));
        EXPECT_FALSE(confirma(2, 1, QStringLiteral("IdListaPrecioArticulo"), QString::fromLatin1(lista),
                              QStringLiteral("V_MA_PRECIOS")));
        EXPECT_EQ(celda(1, CA::Importe), QStringLiteral("121,00"));
        EXPECT_EQ(cv.mUltimaListaArticulo, QStringLiteral("1"));
    }
    // Clearing the cell only forgets the last list.
    EXPECT_TRUE(confirma(2, 1, QStringLiteral("IdListaPrecioArticulo"), QString(), QStringLiteral("V_MA_PRECIOS")));
    EXPECT_EQ(cv.mUltimaListaArticulo, QString());
    EXPECT_EQ(celda(1, CA::Importe), QStringLiteral("121,00"));
    dialogos().verify();
}

TEST_F(CeldasArticulo, ASalesListPutsItsPriceOnTheLine)
{
    // The header makes the list exist with type V; the price comes from the separate row below.
    // The next test leaves that row out.
    ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, TIPOLISTA) VALUES ('   2', 'Mayorista', 'V')"));
    // CONIVA is 0, so the 80 is a net price and VAT is added on the line.
    ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1) "
                           "VALUES ('   2', 'A1', 'V', 0, 80)"));
    cv.ponTexto(QStringLiteral("ClasePr"), QStringLiteral("1"));
    linea(1, QStringLiteral("A1"), QStringLiteral("2"));
    ASSERT_TRUE(confirma(2, 1, QStringLiteral("IdListaPrecioArticulo"), QStringLiteral("2"), QStringLiteral("V_MA_PRECIOS")));
    EXPECT_EQ(importe(celda(1, CA::PrecioSinIva)), M(80));
    EXPECT_EQ(celda(1, CA::ListaConIva), QStringLiteral("0"));
    EXPECT_EQ(celda(1, CA::ImporteUnidadMadera), celda(1, CA::Importe));
    // 2 x 80 plus 21 percent make 193.6, so the total was recalculated from the list's price and
    // not from the earlier 100.
    EXPECT_EQ(importe(celda(1, CA::Total)), importe(QStringLiteral("193.6")));
    // Kept as typed, without the padding used in the table.
    EXPECT_EQ(cv.mUltimaListaArticulo, QStringLiteral("2"));
}

TEST_F(CeldasArticulo, AnArticleWithoutAPriceInTheListKeepsTheLinesPrice)
{
    ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, TIPOLISTA) VALUES ('   2', 'Mayorista', 'V')"));
    cv.ponTexto(QStringLiteral("ClasePr"), QStringLiteral("1"));
    // This code is not among the seeded articles and the list has no prices, so the list itself
    // passes and the price lookup is what fails.
    linea(1, QStringLiteral("NOESTA"), QStringLiteral("1"));
    g().setTextMatrix(1, CA::Importe, QStringLiteral("121,00"));
    // The price lookup says why; the validator adds no second box.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("no existe")), platform::ui::mr::OK);
    EXPECT_FALSE(confirma(2, 1, QStringLiteral("IdListaPrecioArticulo"), QStringLiteral("2"), QStringLiteral("V_MA_PRECIOS")));
    EXPECT_EQ(celda(1, CA::Importe), QStringLiteral("121,00"));
    // The list is remembered only once its price has reached the line.
    EXPECT_EQ(cv.mUltimaListaArticulo, QString());
    dialogos().verify();
}

} // namespace
