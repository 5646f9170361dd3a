// The article code of a line: a typed, scanned or weighed code becomes a
// priced line, or is refused leaving the line as it was.

#include "venta_fixture.h"

#include "lookup/etiqueta_balanza.h"
#include "platform/basic/currency.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion_tienda.h"

using namespace ventatest;
using ventas::CampoVenta;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// Appends the EAN-13 check digit to twelve digits, so a test writes just the label's body. The
// text must hold at least twelve characters, all digits, because each one is turned into a number
// by subtracting '0'.
QString ean13(const QString& doce)
{
    int suma = 0;
    // Weights alternate 1 and 3 from the left. For 277001015000 the sum is 2+21+7+3+3+5 = 41, so
    // the check digit is 9.
    for (int i = 0; i < 12; ++i)
        suma += (doce[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer modulo turns a 10 into 0 when the sum is already a multiple of ten; without it the
    // code would get two digits at the end.
    return doce + QString::number((10 - suma % 10) % 10);
}

// Puts a sales voucher, its settings and a small article master in place, so that a test only has
// to type a code and read row 1 of the articles grid. What the validator decided is read from
// cv.mHayError, and what it told the operator from mensajes().
class CodigoArticulo : public Venta {
protected:
    CodigoArticulo()
    {
        elige(QStringLiteral("FC"));
        cv.mTasaIVAGeneral = QStringLiteral("21");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        // The master's prices include VAT: PRECIO1 100 is 100 with VAT.
        configura(QStringLiteral("MaestroArticuloConIVA"), QStringLiteral("SI"));
        // The padding is deliberate: the line is expected to show "7", so a default warehouse
        // taken over untrimmed fails the test.
        configura(QStringLiteral("DEPOSITODEFAULT"), QStringLiteral("  7 "));
        // A value unlike the warehouse, so that reading the wrong default key shows up in the
        // line.
        configura(QStringLiteral("MOTIVOSTOCKDEFAULT"), QStringLiteral("MS"));
        // Five places of article code and six of amount, after the label's leading 2: in 2 77001
        // 015000 the article is 77001 and, with two decimals, the amount is 150.00.
        configura(QStringLiteral("TIPOEAN"), QStringLiteral("CCCCCTTTTTT"));
        configura(QStringLiteral("DECIMALESEAN"), QStringLiteral("2"));
        // Kept after the two label settings above, so that they are already stored when the label
        // formats are loaded.
        ModGlobal::CargaEtiquetasBalanza(*sesion);
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad'), "
                               "('CJ', 'Caja'), ('KG', 'Kilo')"));
        // Each article serves one case: a barcode, a unit with an equivalence, a suspended mark, a
        // null mark and rate, a sales block, and a five-digit code that fits the scale label.
        articulo("9501", "779000095017", "YERBA A2", "UN", "100", "21");
        articulo("9502", "", "CAJA DE TE A2", "CJ", "50", "10.5");
        articulo("9503", "", "ARTICULO SUSPENDIDO A2", "UN", "10", "21", "Suspendido", "1");
        articulo("9504", "", "SIN TASA A2", "UN", "10", "NULL", "Suspendido", "NULL");
        articulo("9505", "", "BLOQUEADO A2", "UN", "10", "21", "SuspendidoV", "1");
        articulo("77001", "", "QUESO POR PESO A2", "KG", "100", "21");
        // One CJ is 12 UN. The article code is formatted to 25 places just as articulo() stores
        // it, so the two rows match.
        ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('%1', "
                               "'CJ', 'UN', 12)")
                    .arg(util().FormatoCodigo(QStringLiteral("9502"), 25)));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
        cv.ponTexto(QStringLiteral("ClasePr"), QStringLiteral("1"));
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid1.setRows(1);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid3.setRows(1);
        cv.MSFlexGrid2.setCols(100);
        // Rows 1 and 2 are both used: the warehouse test enters a second line without disturbing
        // the first.
        cv.MSFlexGrid2.setRows(3);
        cv.MSFlexGrid2.setRow(1);
        // The validator is handed just the editor, so the name and the data field have to say
        // which cell is being checked.
        cv.txtEdit2.Name = QStringLiteral("txtEdit2");
        cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
    }

    CorvPrint2::Utiles& util() { return sesion->gObjUtil(); }

    // Inserts one article. Price and rate go into the SQL unquoted, so "NULL" is a valid rate; an
    // empty barcode is stored as NULL. The extra column and its value must be given together,
    // since the value is read whenever the column is present.
    void articulo(const char* codigo, const char* barra, const char* descripcion, const char* unidad,
                  const char* precio, const char* tasa, const char* columnaExtra = nullptr, const char* valorExtra = nullptr)
    {
        QString cols = QStringLiteral("IdArticulo, CodigoBarra, Descripcion, IdUnidad, PRECIO1, TasaIVA");
        // One call with all the arguments replaces the markers in a single pass, so a value
        // holding a percent sign and a digit is not taken for another marker.
        QString vals = QStringLiteral("'%1', %2, '%3', '%4', %5, %6")
                           .arg(util().FormatoCodigo(QString::fromLatin1(codigo), 25),
                                *barra ? QStringLiteral("'%1'").arg(util().FormatoCodigo(QString::fromLatin1(barra), 25))
                                       : QStringLiteral("NULL"),
                                QString::fromLatin1(descripcion), util().FormatoCodigo(QString::fromLatin1(unidad), 4),
                                QString::fromLatin1(precio), QString::fromLatin1(tasa));
        if (columnaExtra) {
            cols += QStringLiteral(", ") + QString::fromLatin1(columnaExtra);
            vals += QStringLiteral(", ") + QString::fromLatin1(valorExtra);
        }
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (%1) VALUES (%2)").arg(cols, vals));
    }

    // Types a code into the article cell editor and runs the validator on it.
    void tipea(const QString& codigo)
    {
        cv.txtEdit2.Text = codigo;
        cv.CampoValida(cv.txtEdit2);
    }

    // Reads row 1 whatever the grid's current row is; a test that moves to row 2 has to read the
    // grid itself.
    QString celda(int col) const { return cv.MSFlexGrid2.TextMatrix(1, col); }
    double numero(int col) { return util().ValorDoble(celda(col)); }

    // A copy of every cell of row 1, compared before and after to prove that a refusal wrote
    // nothing at all.
    QStringList filaActual() const
    {
        QStringList r;
        for (int c = 0; c < cv.MSFlexGrid2.Cols(); ++c)
            r << cv.MSFlexGrid2.TextMatrix(1, c);
        return r;
    }

    // A line already on the row, as an earlier article left it.
    void lineaPrevia()
    {
        // Each cell gets its own text, so a cell that is blanked, overwritten or copied from
        // another column shows up in the comparison.
        for (int c = 0; c < cv.MSFlexGrid2.Cols(); ++c)
            cv.MSFlexGrid2.setTextMatrix(1, c, QStringLiteral("previo%1").arg(c));
        cv.MSFlexGrid2.setTextMatrix(1, 2, QString());   // no price list of its own
    }

    // How many times an accepted code turned the Save command on.
    int grabarHabilitado() const { return cv.estadoPantalla.grabarPorArticulo.veces; }
};

TEST_F(CodigoArticulo, ATypedCodeFillsTheLineWithItsPrice)
{
    tipea(QStringLiteral("9501"));
    ASSERT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(celda(0), QStringLiteral("9501"));
    EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("9501"));
    EXPECT_EQ(celda(1), QStringLiteral("YERBA A2"));
    EXPECT_EQ(celda(5), QStringLiteral("UN"));
    EXPECT_EQ(celda(7), QStringLiteral("1"));
    EXPECT_EQ(celda(74), QStringLiteral("1"));
    EXPECT_EQ(numero(33), 21.0);
    EXPECT_EQ(celda(45), QStringLiteral("0"));
    EXPECT_EQ(celda(9), QStringLiteral("UN"));
    EXPECT_EQ(celda(10), QStringLiteral("1"));
    EXPECT_EQ(celda(31), QStringLiteral("0"));
    EXPECT_GT(numero(17), 0.0);
    EXPECT_EQ(celda(78), celda(17));
    EXPECT_EQ(celda(12), celda(5));
    EXPECT_EQ(celda(13), celda(14));
    // The coefficient is held multiplied by 10000: 1 is 10000 here, and the box of twelve gives
    // 120000.
    EXPECT_EQ(cv.mCoefEquivalencia, 10000);
    EXPECT_EQ(grabarHabilitado(), 1);
    // The voucher under entry is in the action log with the running total.
    EXPECT_EQ(filas(QStringLiteral("SELECT Tipo_accion FROM V_MV_CPTEACCIONES WHERE TC = 'FC'")),
              QStringList{QStringLiteral("IN")});
}

TEST_F(CodigoArticulo, TheLinesWarehouseIsTheHeadersOrTheDefaultWarehouse)
{
    tipea(QStringLiteral("9501"));
    ASSERT_FALSE(cv.mHayError);
    // Never the stock-motive key.
    EXPECT_EQ(celda(6), QStringLiteral("7"));

    cv.MSFlexGrid2.setRow(2);
    // The header's warehouse keeps its padding in the line, unlike the default one, which arrives
    // trimmed.
    cv.ponTexto(QStringLiteral("IdDeposito"), QStringLiteral("   3"));
    tipea(QStringLiteral("9501"));
    ASSERT_FALSE(cv.mHayError);
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(2, 6), QStringLiteral("   3"));
}

TEST_F(CodigoArticulo, ABarcodeShowsTheArticlesCode)
{
    cv.pantalla.ChkCodigoBarra = 1;
    tipea(QStringLiteral("779000095017"));
    ASSERT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(celda(0), QStringLiteral("9501"));
    EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("9501"));
    EXPECT_EQ(celda(1), QStringLiteral("YERBA A2"));
}

TEST_F(CodigoArticulo, AQuantityWithAnAsteriskLeavesOnlyTheCode)
{
    tipea(QStringLiteral("3*9501"));
    ASSERT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(celda(0), QStringLiteral("9501"));
    EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("9501"));
    EXPECT_EQ(numero(7), 3.0);
    EXPECT_EQ(util().ValorDoble(cv.TxtAux2.Text), 3.0);
}

TEST_F(CodigoArticulo, ALabelWithAnAmountGivesTheQuantityByThePriceWithVat)
{
    // 150 for an article of 100 with VAT: 1.5 at 100.
    tipea(ean13(QStringLiteral("277001015000")));
    ASSERT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(celda(0), QStringLiteral("77001"));
    EXPECT_EQ(numero(7), 1.5);
    EXPECT_EQ(util().ValorDoble(cv.TxtAux2.Text), 1.5);
    EXPECT_EQ(numero(14), 100.0);
    EXPECT_EQ(numero(27), 100.0);
    EXPECT_FALSE(cv.pantalla.LblTotal.isEmpty());
}

TEST_F(CodigoArticulo, ALabelThatGivesNoExactQuantityAdjustsTheUnitPrice)
{
    // 100 for an article of 30: 3.33 at 30.03.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 30 WHERE IdArticulo = '%1'")
                .arg(util().FormatoCodigo(QStringLiteral("77001"), 25)));
    tipea(ean13(QStringLiteral("277001010000")));
    ASSERT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    // 100 / 30 = 3.333, kept as 3.33. At 30 that would charge 99.90, so the price becomes 100 /
    // 3.33 = 30.03, and 3.33 x 30.03 rounds back to the label's 100.00.
    EXPECT_EQ(numero(7), 3.33);
    EXPECT_EQ(numero(14), 30.03);
}

TEST_F(CodigoArticulo, ALabelThatIsNotEnoughForAQuantityIsRefused)
{
    // 0.01 against a price with VAT of 121 rounds to a quantity of 0.
    lineaPrevia();
    const QStringList antes = filaActual();
    // The box accepts any text here because the wording is checked below, on the part that gives
    // the reason.
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK, QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
    tipea(ean13(QStringLiteral("277001000001")));
    EXPECT_TRUE(cv.mHayError);
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes().front().contains(QStringLiteral("la cantidad resulta 0")));
    EXPECT_EQ(filaActual(), antes);
    EXPECT_EQ(grabarHabilitado(), 0);
}

// In barcode mode an unknown code is no error: the line is marked in its description, no box stops
// the operator, and Save is not turned on.
TEST_F(CodigoArticulo, ANonexistentCodeInBarcodeModeStaysAsAMark)
{
    cv.pantalla.ChkCodigoBarra = 1;
    tipea(QStringLiteral("NOEXISTE"));
    EXPECT_FALSE(cv.mHayError);
    EXPECT_EQ(celda(1), QStringLiteral("** CODIGO NOEXISTE INEXISTENTE ***"));
    for (int c : {17, 26, 27, 31})
        EXPECT_TRUE(celda(c).isEmpty()) << c;
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(grabarHabilitado(), 0);
}

TEST_F(CodigoArticulo, ANonexistentCodeMarkTakesNoTimberMeasures)
{
    // Set before typing, so the mark is written with the timber mode on; the measure cells must
    // still stay empty.
    sesion->configuracion().gMaderera = true;
    cv.pantalla.ChkCodigoBarra = 1;
    tipea(QStringLiteral("NOEXISTE"));
    EXPECT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    for (int c : {3, 4, 8, 83})
        EXPECT_TRUE(celda(c).isEmpty()) << c;
}

TEST_F(CodigoArticulo, ANonexistentCodeWithoutBarcodeModeIsRefusedWithoutTouchingTheLine)
{
    lineaPrevia();
    const QStringList antes = filaActual();
    dialogos().expectMsgBox(QStringLiteral("El Código Informado no es Correcto"), mr::OK,
                            QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
    tipea(QStringLiteral("NOEXISTE"));
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(filaActual(), antes);
    dialogos().verify();
}

TEST_F(CodigoArticulo, AUnitWithCoefficientTwelveGivesTheEquivalentQuantity)
{
    // The quantity is on the line before the code is typed and must survive it: 2 boxes of 12 give
    // the 24 expected in column 10.
    cv.MSFlexGrid2.setTextMatrix(1, 7, QStringLiteral("2"));
    tipea(QStringLiteral("9502"));
    ASSERT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(celda(5), QStringLiteral("CJ"));
    EXPECT_EQ(celda(9), QStringLiteral("UN"));
    EXPECT_EQ(numero(10), 24.0);
    EXPECT_EQ(cv.mCoefEquivalencia, 120000);
    EXPECT_EQ(numero(33), 10.5);
}

TEST_F(CodigoArticulo, ASuspendedArticleIsRefusedAndTheLineStaysAsItWas)
{
    lineaPrevia();
    const QStringList antes = filaActual();
    // The message quotes the code in its 25-place form, not as typed, so the expected text is
    // built from the formatted one.
    const QString codigo = util().FormatoCodigo(QStringLiteral("9503"), 25);
    dialogos().expectMsgBox(QStringLiteral("El Código ") + codigo
                                + QStringLiteral(" Informado se encuentra suspendido, para utilizarlo debe habilitarlo "
                                                 "desde Maestro de Articulos"),
                            mr::OK, QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
    tipea(QStringLiteral("9503"));
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(filaActual(), antes);
    // The editor keeps the refused code as it was typed, although the line goes back to what it
    // had.
    EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("9503"));
    EXPECT_EQ(grabarHabilitado(), 0);
    dialogos().verify();
}

TEST_F(CodigoArticulo, ASuspendedArticlePassesWhenRevalidatingALineWithoutQuantity)
{
    cv.MSFlexGrid2.setTextMatrix(1, 7, QStringLiteral("0"));
    // Stays on for both attempts, so the quantity alone decides: 0 lets the suspended article
    // through and 1 has it refused.
    cv.mValidacionMasiva = true;
    tipea(QStringLiteral("9503"));
    EXPECT_FALSE(cv.mHayError);
    cv.MSFlexGrid2.setTextMatrix(1, 7, QStringLiteral("1"));
    // Expected only from this point, since the first attempt must pass without a box.
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK, QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
    tipea(QStringLiteral("9503"));
    EXPECT_TRUE(cv.mHayError);
}

TEST_F(CodigoArticulo, AnArticleBlockedForSalesIsRefused)
{
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK, QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
    tipea(QStringLiteral("9505"));
    EXPECT_TRUE(cv.mHayError);
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes().front().contains(QStringLiteral("bloqueado para ventas.\r\nPara usarlo")));
}

TEST_F(CodigoArticulo, WithoutASuspendedMarkOrRateTheArticlePassesWithTheGeneralRate)
{
    // Replaces the condition 1 set by the fixture. With it column 45 holds 10.5, half of the
    // general 21, where condition 1 leaves it at 0.
    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("2"));
    tipea(QStringLiteral("9504"));
    ASSERT_FALSE(cv.mHayError) << mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(numero(33), 21.0);
    EXPECT_EQ(numero(45), 10.5);
}

TEST_F(CodigoArticulo, AnEmptyCodeBlanksTheLineAndIsAccepted)
{
    lineaPrevia();
    tipea(QString());
    EXPECT_FALSE(cv.mHayError);
    // The code cell is not part of the blanking: it keeps its earlier text while the cells that
    // depend on the article are emptied.
    EXPECT_EQ(celda(0), QStringLiteral("previo0"));
    EXPECT_TRUE(celda(1).isEmpty());
    EXPECT_TRUE(celda(14).isEmpty());
}

} // namespace
