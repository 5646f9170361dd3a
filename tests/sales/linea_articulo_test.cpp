// The article line: pricing it in its unit, filling it from the article
// record, netting negative lines, and the rules over the whole grid.

#include "venta_fixture.h"
#include "linea_fixture.h"

#include "db/db_dll.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/linea_articulo.h"
#include "sales/reglas_familia.h"
#include "totals/cls_totales.h"

using namespace ventatest;
using platform::Currency;
namespace C = ventas::columnas;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// Prices article lines by unit, VAT and wood measures, fills them from the article record, nets
// returned quantities and applies the rules on families and stock. The grid is the shared state: a
// test writes cells, calls one method of the voucher and reads the same grid back. The constructor
// leaves row 2 as the current one, the line the voucher's methods work on and the default row of
// the `cel`, `pon` and `importe` helpers. The VAT rate, the voucher type and the VAT condition are
// set there first, because prices depend on them.
class LineaArticulo : public Venta {
protected:
    LineaArticulo()
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        cv.mTasaIVAGeneral = QStringLiteral("21");
        elige(QStringLiteral("FC"));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
        lineatest::preparaGrillas(cv, 4);
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   1', 'UNIDAD'), "
                               "('   2', 'KILO'), ('   3', 'CAJA X 12')"));
        g().setRow(2);
    }
    platform::FlexGridModel& g() { return cv.MSFlexGrid2; }
    QString cel(int col, int fila = 2) { return g().TextMatrix(fila, col); }
    void pon(int col, const QString& t, int fila = 2) { g().setTextMatrix(fila, col, t); }
    // Amounts are compared as money and not as text, so a test does not depend on how many
    // decimals the cell was written with.
    Currency importe(int col, int fila = 2) { return sesion->gObjUtil().ValorMoneda(cel(col, fila)); }
    static Currency M(double v) { return Currency::fromDouble(v); }
    // The price without VAT of a final price (the terminal sells at final prices).
    Currency neto(double conIva, double tasa = 21)
    {
        // The expected net comes from the totals engine's own routine, so it carries the same
        // rounding as the code under test: 121 at 21 per cent gives 100.
        clsTotales t(*sesion);
        return t.ImporteSinAlicIva(M(conIva), tasa);
    }
    // The direction of the record matters. From the base unit to the sold one the price is
    // divided; from the sold unit to the base it is multiplied. The article is formatted to 25
    // characters here, but the units go in as given, so the caller writes them with their leading
    // blanks, as in `"   3"`.
    void equivalencia(const char* art, const char* desde, const char* hasta, int coef)
    {
        ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                               "('%1', '%2', '%3', %4)")
                    .arg(sesion->gObjUtil().FormatoCodigo(QString::fromLatin1(art), 25), QString::fromLatin1(desde),
                         QString::fromLatin1(hasta))
                    .arg(coef));
    }
    // A line of article 777 in units: base unit 1, sold in `ud`, last priced in `ultima`.
    void lineaUnidades(const char* ud, const char* ultima, const char* precio, const char* costo = "0")
    {
        pon(C::Codigo, QStringLiteral("777"));
        pon(C::UnidadBase, QStringLiteral("   1"));
        pon(C::Unidad, QString::fromLatin1(ud));
        // An empty last unit means the line has not been priced yet and forces the calculation.
        // When it equals the line's unit the calculation is skipped.
        pon(C::UnidadCalculada, QString::fromLatin1(ultima));
        pon(C::Importe, QString::fromLatin1(precio));
        pon(C::Costo, QString::fromLatin1(costo));
        pon(C::Cantidad, QStringLiteral("1"));
        pon(C::TasaIva, QStringLiteral("21"));
    }
    // The running total as the totals engine computes it over the three grids.
    QString totalEsperado()
    {
        // Computed after the line has been priced, from the same three grids, and turned into text
        // by the engine too, because the label it is compared with holds formatted text.
        clsTotales t(*sesion);
        const Currency total = t.ObtieneImporte(&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3,
                                                cv.texto(QStringLiteral("CONDICIONIVA")), cv.texto(QStringLiteral("LETRA")),
                                                QString(), QString(), false, false, false);
        QString etiqueta;
        t.MuestraImporte(total.toString(), nullptr, &etiqueta);
        return etiqueta;
    }
};

TEST_F(LineaArticulo, ALineWithoutAUnitOrAlreadyCalculatedInItsUnitIsNotTouched)
{
    pon(C::Importe, QStringLiteral("50"));
    // A marker in the label shows that both early exits leave before the running total is painted
    // again.
    cv.pantalla.LblTotal = QStringLiteral("sin tocar");
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_EQ(cel(C::Importe), QStringLiteral("50"));
    EXPECT_EQ(cel(C::PrecioSinIva), QString());
    EXPECT_EQ(cv.pantalla.LblTotal, QStringLiteral("sin tocar"));

    // The last unit equals the current one, so the price already belongs to it. Without this exit
    // a second call would convert again: with a coefficient of 12, 1200 would become 100 and then
    // 8.33.
    lineaUnidades("   3", "   3", "1200");
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_EQ(cel(C::Importe), QStringLiteral("1200"));
    EXPECT_EQ(cel(C::Coeficiente), QString());
    EXPECT_EQ(cv.pantalla.LblTotal, QStringLiteral("sin tocar"));
}

TEST_F(LineaArticulo, TheUnitOfCoefficientTwelveDividesThePriceAndTheCost)
{
    // The record goes from the base unit to the sold one, so both amounts are divided: 1200 / 12 =
    // 100 for the price and 600 / 12 = 50 for the cost. VAT is then taken off the converted price,
    // while the line's amount stays at the final 100.
    equivalencia("777", "   1", "   3", 12);
    lineaUnidades("   3", "", "1200", "600");
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_FALSE(cv.mHayError);
    EXPECT_EQ(cel(C::Coeficiente), QStringLiteral("12"));
    EXPECT_EQ(cel(C::TipoCoeficiente), QStringLiteral("/"));
    EXPECT_EQ(importe(C::Costo), M(50));
    EXPECT_EQ(importe(C::PrecioSinIva), neto(100));
    EXPECT_EQ(importe(C::Importe), M(100));
    EXPECT_EQ(importe(C::Total), M(100));
    EXPECT_EQ(cv.pantalla.LblTotal, totalEsperado());
}

TEST_F(LineaArticulo, OnlyTheInverseEquivalenceMultiplies)
{
    // No record goes from the base unit to the sold one, so the inverse is used and the same 12
    // multiplies: 100 becomes 1200 and the cost goes from 50 to 600.
    equivalencia("777", "   3", "   1", 12);
    lineaUnidades("   3", "", "100", "50");
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_EQ(cel(C::TipoCoeficiente), QStringLiteral("*"));
    EXPECT_EQ(importe(C::PrecioSinIva), neto(1200));
    EXPECT_EQ(importe(C::Costo), M(600));
}

TEST_F(LineaArticulo, GoingBackToTheBaseUnitUsesTheEquivalenceFromTheLastUnit)
{
    // The record is the same as in the inverse case, yet here it divides: the line returns to its
    // base unit, and the search starts from the unit it was last priced in.
    equivalencia("777", "   3", "   1", 12);
    // Priced by the box of 12 last time; back in units the price is a twelfth.
    lineaUnidades("   1", "   3", "100");
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_EQ(cel(C::TipoCoeficiente), QStringLiteral("/"));
    // The order of rounding shows in the result: 100 / 12 is cut to 8.33 and then netted to about
    // 6.884, while netting the unrounded 8.3333 would give about 6.887.
    EXPECT_EQ(importe(C::PrecioSinIva), neto(8.33));   // the price at the configured decimals first
}

TEST_F(LineaArticulo, AUnitWithoutEquivalenceIsRefused)
{
    lineaUnidades("   3", "", "1200");
    pon(C::Total, QStringLiteral("1200"));
    dialogos().expectMsgBox(QStringLiteral("La Unidad Informada no Tiene Equivalencias con la unidad Base"), mr::OK,
                            testsupport::TextMatcher::any(), mb::OkOnly);
    EXPECT_FALSE(cv.CalculaLineaArticulo());
    EXPECT_TRUE(cv.mHayError);
    // A refusal leaves the neutral pair, 1 and `*`, so a later reading of the line converts
    // nothing. Price and total stay as they were, and the error flag goes up together with the
    // false result.
    EXPECT_EQ(cel(C::Coeficiente), QStringLiteral("1"));
    EXPECT_EQ(cel(C::TipoCoeficiente), QStringLiteral("*"));
    EXPECT_EQ(cel(C::Importe), QStringLiteral("1200"));
    EXPECT_EQ(cel(C::Total), QStringLiteral("1200"));
}

TEST_F(LineaArticulo, TheSimplePathNetsAtTheLinesRate)
{
    // Letter B: a consumer; the line's own rate is 10.5, the general one 21.
    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("3"));
    // The unit sold is the base unit, so no equivalence is looked up and none has to exist. 110.5
    // / 1.105 gives exactly 100; the general rate would have given about 91.32.
    lineaUnidades("   1", "", "110.5");
    pon(C::TasaIva, QStringLiteral("10.5"));
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_EQ(importe(C::PrecioSinIva), M(100));
    EXPECT_EQ(importe(C::PrecioOriginal), M(110.5));
    EXPECT_EQ(cel(C::Coeficiente), QStringLiteral("1"));
    EXPECT_EQ(cel(C::TipoCoeficiente), QStringLiteral("*"));
    EXPECT_EQ(importe(C::PrecioConIva), M(110.5));
    EXPECT_EQ(cv.pantalla.LblTotal, totalEsperado());
}

TEST_F(LineaArticulo, AZeroRateTakesTheGeneralRate)
{
    equivalencia("777", "   1", "   3", 12);
    lineaUnidades("   3", "", "1200");
    pon(C::TasaIva, QStringLiteral("0"));
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    // The general rate is written into the cell as well as used for the price, so whatever reads
    // the line afterwards sees 21 and not 0.
    EXPECT_EQ(cel(C::TasaIva), QStringLiteral("21"));
    EXPECT_EQ(importe(C::PrecioSinIva), neto(100));
}

TEST_F(LineaArticulo, PriceWithVatByExemptionLetterAndList)
{
    equivalencia("777", "   1", "   3", 12);
    {
        SCOPED_TRACE("exempt article");
        // Each block fills the line again with an empty last unit; otherwise a line already priced
        // in its unit could be skipped and the block would check old amounts.
        lineaUnidades("   3", "", "1200");
        pon(C::Exento, QStringLiteral("-1"));
        EXPECT_TRUE(cv.CalculaLineaArticulo());
        EXPECT_EQ(importe(C::PrecioSinIva), M(100));
        EXPECT_EQ(importe(C::PrecioConIva), M(100));
        // `lineaUnidades` does not write this column, so the exemption has to be taken off by hand
        // or it would reach the blocks below.
        pon(C::Exento, QStringLiteral("0"));
    }
    {
        SCOPED_TRACE("letter B copies the price");
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("3"));
        // On letter B the final price is the price with VAT: 1452 / 12 = 121, and taking 21 per
        // cent off leaves 100.
        lineaUnidades("   3", "", "1452");
        EXPECT_TRUE(cv.CalculaLineaArticulo());
        EXPECT_EQ(importe(C::PrecioConIva), M(121));
        EXPECT_EQ(importe(C::PrecioSinIva), M(100));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
    }
    {
        SCOPED_TRACE("letter A, list with VAT: the list's price with VAT in the line's unit, never 0");
        lineaUnidades("   3", "", "1200");
        pon(C::ListaConIva, QStringLiteral("-1"));
        // With a list that includes VAT, this column is an input, converted like the price: 1452 /
        // 12 = 121. It is written again here because the previous block left its own result in it.
        pon(C::PrecioConIva, QStringLiteral("1452"));
        EXPECT_TRUE(cv.CalculaLineaArticulo());
        EXPECT_EQ(importe(C::PrecioConIva), M(121));
    }
    {
        SCOPED_TRACE("the same on the plain path keeps it");
        lineaUnidades("   1", "", "100");
        pon(C::ListaConIva, QStringLiteral("-1"));
        pon(C::PrecioConIva, QStringLiteral("121"));
        EXPECT_TRUE(cv.CalculaLineaArticulo());
        EXPECT_EQ(importe(C::PrecioConIva), M(121));
    }
}

// Turns on pricing by wood measures. The unit codes and the conversion factors come from the
// configuration as text, and the price starts from `ImporteUnidad`, expressed per `UnidadPrecio`,
// instead of from an equivalence record. The tests therefore leave the base unit empty and fill in
// the measures they need.
class LineaMaderera : public LineaArticulo {
protected:
    LineaMaderera()
    {
        auto& c = sesion->configuracion();
        c.gMaderera = true;
        c.gMadP2 = QStringLiteral("P2");
        c.gMadML = QStringLiteral("ML");
        c.gMadM2 = QStringLiteral("M2");
        c.gMadTiras = QStringLiteral("TI");
        c.gMadHojas = QStringLiteral("HO");
        c.gMadMLP2 = QStringLiteral("0.5");
        c.gMadM2P2 = QStringLiteral("10.7639");
        c.gMadMLM2 = QStringLiteral("0.01");
        pon(C::Codigo, QStringLiteral("70011"));
        pon(C::Cantidad, QStringLiteral("1"));
        pon(C::TasaIva, QStringLiteral("21"));
    }
};

TEST_F(LineaMaderera, ASheetWithoutLengthOrWidthPerSquareMetreMultipliesByTheThickness)
{
    // Length and width are blank and are left out of the product instead of turning it into zero:
    // 100 × 18 = 1800, from which VAT is then taken.
    pon(C::Unidad, QStringLiteral("HO"));
    pon(C::UnidadPrecio, QStringLiteral("M2"));
    pon(C::Espesor, QStringLiteral("18"));
    pon(C::ImporteUnidad, QStringLiteral("100"));
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_EQ(importe(C::PrecioSinIva), neto(1800));
}

TEST_F(LineaMaderera, ASheetInSquareFeetTurnsTheMeasuresIntoInchesAndMultipliesByTheLength)
{
    pon(C::Unidad, QStringLiteral("HO"));
    pon(C::UnidadPrecio, QStringLiteral("P2"));
    pon(C::Espesor, QStringLiteral("2.54"));
    pon(C::Ancho, QStringLiteral("25.4"));
    // The coefficient cell carries the length here. The thickness 2.54 becomes 1 inch and the
    // width 25.4 becomes 10, and the 0.5 of the last comment is the configured `gMadMLP2`.
    pon(C::Coeficiente, QStringLiteral("2"));
    pon(C::ImporteUnidad, QStringLiteral("10"));
    EXPECT_TRUE(cv.CalculaLineaArticulo());
    EXPECT_EQ(importe(C::PrecioSinIva), neto(100));   // 10 × 1 × 10 × 0.5 × 2
}

TEST_F(LineaMaderera, AZeroMeasureRefusesThePriceWithAMessage)
{
    // The thickness is left blank, and this pair of units cannot do without it, unlike the sheet
    // sold by square metre. The line is refused before its amount is touched, so the 7 survives.
    pon(C::Unidad, QStringLiteral("P2"));
    pon(C::UnidadPrecio, QStringLiteral("M2"));
    pon(C::ImporteUnidad, QStringLiteral("10"));
    pon(C::Importe, QStringLiteral("7"));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("espesor")), mr::OK);
    EXPECT_FALSE(cv.CalculaLineaArticulo());
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(cel(C::Importe), QStringLiteral("7"));
}

// ---- filling the line from the article record

class LlenadoLinea : public LineaArticulo {
protected:
    // The record mixes codes padded with blanks, null currency and exemption, and flags of both
    // values, so that one copy shows the trimming, the defaults and the flag conversion. Its key
    // keeps the leading blanks, and the queries must repeat them.
    LlenadoLinea()
    {
        ejecuta(QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, IdRubro, IdTipo, IdFamilia, Costo, Moneda, "
            "Exento, UsaSerie, UsaLote, Perecedero, UsaTalle, Pesable, PuntoPedido, PuntoMaximo, CuentaContable, Impuestos, "
            "procedencia) VALUES ('  888', ' 7790000000888 ', 'ARTICULO', ' 4', ' 5', ' 51 ', 12.5, NULL, NULL, 1, 0, 1, 0, "
            "1, 3, 40.5, ' 4101 ', 1.25, '')"));
        pon(C::Deposito, QStringLiteral("   1"));
    }
    void asigna()
    {
        platform::db::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = '  888'"), rs);
        // A failed assertion here leaves the helper and not the calling test, which would go on
        // and report empty cells as well.
        ASSERT_FALSE(rs.Eof());
        cv.AsignaRSArtic(rs);
    }
};

TEST_F(LlenadoLinea, CopiesTheRecordIntoTheHiddenColumnsOfTheCurrentLineOnly)
{
    cv.mMonedaCpte = QStringLiteral("1");
    asigna();
    EXPECT_EQ(cel(C::Coeficiente), QStringLiteral("1"));
    EXPECT_EQ(cel(C::TipoCoeficiente), QStringLiteral("*"));
    EXPECT_EQ(cel(C::Exento), QStringLiteral("0"));   // a null exento
    // Flags reach the grid as -1 for true and 0 for false, so a stored 1 is read back as -1.
    EXPECT_EQ(cel(19), QStringLiteral("-1"));
    EXPECT_EQ(cel(20), QStringLiteral("0"));
    EXPECT_EQ(cel(46), QStringLiteral("-1"));
    EXPECT_EQ(cel(61), QStringLiteral("0"));
    EXPECT_EQ(cel(25), QStringLiteral("4"));
    EXPECT_EQ(cel(24), QStringLiteral("5"));
    EXPECT_EQ(cel(39), QStringLiteral("4101"));
    EXPECT_EQ(cel(C::CodigoBarra), QStringLiteral("7790000000888"));
    EXPECT_EQ(cel(71), QStringLiteral("3"));
    // Built with the same number-to-text routine as the cell, so the check holds whatever decimal
    // separator it uses.
    EXPECT_EQ(cel(72), platform::number::cellText(40.5));
    EXPECT_EQ(cel(73), QStringLiteral("   1"));
    EXPECT_EQ(cel(C::Familia), QStringLiteral("51"));
    EXPECT_EQ(cel(88), QStringLiteral("0"));
    EXPECT_EQ(cel(C::Pesable), QStringLiteral("-1"));
    // A cost without a currency is in the local one: rate 1, not a cost of 0.
    EXPECT_EQ(cel(C::CotizacionCosto), QStringLiteral("1"));
    EXPECT_EQ(importe(C::Costo), M(12.5));
    // The copy goes to the current row, so the neighbours on both sides must stay blank in every
    // column.
    for (int fila : {1, 3})
        for (int col = 0; col < g().Cols(); ++col)
            EXPECT_EQ(cel(col, fila), QString()) << "fila " << fila << " col " << col;
}

TEST_F(LlenadoLinea, LoanModeAndEmptyCost)
{
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Costo = NULL, Moneda = '1' WHERE IdArticulo = '  888'"));
    cv.mEnComodato = true;
    // The voucher is in another currency than the cost. The cost keeps its own rate of 1, and a
    // null cost becomes zero without raising the error flag.
    cv.mMonedaCpte = QStringLiteral("2");
    asigna();
    // The loan mark is a plain 1, not the -1 used for the article's flags.
    EXPECT_EQ(cel(88), QStringLiteral("1"));
    EXPECT_EQ(cel(C::CotizacionCosto), QStringLiteral("1"));
    EXPECT_EQ(importe(C::Costo), Currency());
    EXPECT_FALSE(cv.mHayError);
}

TEST_F(LlenadoLinea, QuantityThatCameWithTheCode)
{
    // The marks are not numbers, so any write would show. Zero means that the code brought no
    // quantity and both places stay as typed; 1.25 replaces the entry box and the cell together,
    // which must agree.
    cv.TxtAux2.Text = QStringLiteral("x");
    pon(C::Cantidad, QStringLiteral("y"));
    cv.EspecialPDV(0);
    EXPECT_EQ(cv.TxtAux2.Text, QStringLiteral("x"));
    EXPECT_EQ(cel(C::Cantidad), QStringLiteral("y"));
    cv.EspecialPDV(1.25);
    EXPECT_EQ(cv.TxtAux2.Text, platform::number::cellText(1.25));
    EXPECT_EQ(cel(C::Cantidad), platform::number::cellText(1.25));
}

// ---- negative lines

TEST_F(LineaArticulo, ANegativeLineAbsorbsThePositiveOnesOfTheSameArticle)
{
    struct Caso {
        std::vector<std::pair<const char*, const char*>> lineas;   // code, quantity; the last one is netted
        std::vector<const char*> esperado;
    };
    // The first row nets from the top down: -6 takes the first 5 and leaves -1, which takes 1 of
    // the 3, so the quantities end as 0, 2, 2 and 0, with B untouched. If the positives do not
    // suffice, the rest stays on the line: 2 - 5 = -3.
    const Caso casos[] = {
        {{{"A", "5"}, {"B", "2"}, {"A", "3"}, {"A", "-6"}}, {"0", "2", "2", "0"}},
        {{{"A", "2"}, {"A", "-5"}}, {"0", "-3"}},
        {{{"B", "2"}, {"A", "-4"}}, {"2", "-4"}},
        {{{"a", "5"}, {"A ", "-6"}}, {"0", "-1"}},   // letter case and blanks do not matter
        {{{"A", "5"}, {"A", "3"}}, {"5", "3"}},      // nothing negative: untouched
        {{{"A", "5"}, {"A", "0"}}, {"5", "0"}},
    };
    for (const Caso& c : casos) {
        // Shrinking to the heading row first throws away the previous case; growing alone would
        // keep its old cells.
        g().setRows(1);
        g().setRows(int(c.lineas.size()) + 1);
        for (std::size_t i = 0; i < c.lineas.size(); ++i) {
            pon(C::Codigo, QString::fromLatin1(c.lineas[i].first), int(i) + 1);
            pon(C::Cantidad, QString::fromLatin1(c.lineas[i].second), int(i) + 1);
        }
        // The argument is the row of the line to net. Row 0 is the heading, so the last of n lines
        // is row n.
        cv.RestaNegativo(int(c.lineas.size()));
        QStringList hay, quiero;
        for (std::size_t i = 0; i < c.lineas.size(); ++i) {
            hay << cel(C::Cantidad, int(i) + 1);
            quiero << QString::fromLatin1(c.esperado[i]);
        }
        EXPECT_EQ(hay, quiero);
    }
}

// ---- stock exit, families, clean-up

TEST(EsEgresoStock, ByTypeAndSource)
{
    // `tc` is the type asked about and `propio` the type of the form itself. `hayOrigen` tells
    // whether the source has a number; without one the text in `origen` is ignored. The function
    // takes everything as arguments and needs no voucher or database.
    struct Caso {
        const char* tc;
        const char* propio;
        const char* origen;
        bool hayOrigen;
        bool descargaRemitos;
        bool esperado;
    };
    const Caso casos[] = {
        {"RM", "RM", "", false, false, true},
        {"TK", "TK", "...", false, false, true},       // no source voucher
        {"TK", "TK", "OT", true, false, false},        // from a work order: never
        {"TK", "TK", "OT", false, false, true},        // "OT" shown without a number is no origin
        {"FC", "FC", "RM", true, false, true},         // from a delivery note: per DescargaStockRemitos
        {"FC", "FC", "RM", true, true, false},
        {"TKFC", "TKFC", "rm", true, true, false},
        {"FC", "FC", "NP", true, true, true},
        {"FC", "NC", "OT", true, false, true},         // the origin counts only on an invoice or ticket form
        {"NC", "NC", "", false, false, false},
        {"NCFP", "NCFP", "", false, false, false},
        {"NP", "NP", "", false, false, false},
        {"ND", "ND", "", false, false, true},
        {"FP", "FP", "", false, false, true},
        {" np ", "NP", "", false, false, false},
        {"XX", "XX", "", false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + "/" + c.origen);
        EXPECT_EQ(ventas::EsEgresoStockSegun(QString::fromLatin1(c.tc), QString::fromLatin1(c.propio),
                                             QString::fromLatin1(c.origen), c.hayOrigen, c.descargaRemitos),
                  c.esperado);
    }
}

TEST_F(LineaArticulo, EsEgresoStockReadsTheSourceFromTheHeader)
{
    elige(QStringLiteral("TK"));
    EXPECT_TRUE(cv.EsEgresoStock(QStringLiteral("TK")));
    // The source type alone changes nothing; the number entered next is what makes the work order
    // count, and the ticket then stops taking stock out.
    cv.pantalla.lblTC = QStringLiteral("OT");
    cv.ponTexto(QStringLiteral("AP_NUMERO"), QStringLiteral("00000012"));
    EXPECT_FALSE(cv.EsEgresoStock(QStringLiteral("TK")));
    cv.pantalla.lblTC = QStringLiteral("RM");
    configura(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
    EXPECT_FALSE(cv.EsEgresoStock(QStringLiteral("TK")));
    // The setting is read on each call, so the answer changes without a reset: a ticket made from
    // a delivery note takes stock out exactly when the note does not.
    configura(QStringLiteral("DescargaStockRemitos"), QStringLiteral("NO"));
    EXPECT_TRUE(cv.EsEgresoStock(QStringLiteral("TK")));
}

// The families form a tree by the prefix of their codes: 511 hangs from 51 and that one from 5.
// The values cover the ways a level can have no base of its own (zero, null and empty text), and
// the control switch is on because the search depends on it.
class Familias : public LineaArticulo {
protected:
    Familias()
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion, MkBase) VALUES "
                               "('5', 'A', '30'), ('51', 'B', '0'), ('511', 'C', NULL), ('52', 'D', '12'), ('6', 'E', '')"));
        cv.mControlMarkUpBase = true;
    }
};

TEST_F(Familias, TheMarkUpBaseGoesUpTheTreeToTheFirstPositiveOne)
{
    struct Caso {
        const char* familia;
        const char* base;
    };
    // For 511 the value is null, 51 has 0, and 5 answers with 30. 52 has its own 12 and does not
    // climb. 6 runs out of levels with an empty value, 9 does not exist, and both end in 0.
    for (const Caso& c : {Caso{"52", "12"}, Caso{"511", "30"}, Caso{"51", "30"}, Caso{"6", "0"}, Caso{"9", "0"},
                          Caso{"", "0"}}) {
        SCOPED_TRACE(c.familia);
        pon(C::Familia, QString::fromLatin1(c.familia));
        pon(C::MarkUpBase, QStringLiteral("viejo"));
        cv.ValidaFamilia();
        EXPECT_EQ(importe(C::MarkUpBase), sesion->gObjUtil().ValorMoneda(QString::fromLatin1(c.base)));
        // The old text could itself be read as zero, so comparing amounts would not prove a write;
        // this check does, and a line keeps no base from its previous family.
        EXPECT_NE(cel(C::MarkUpBase), QStringLiteral("viejo"));
    }
    EXPECT_FALSE(cv.mHayError);
}

TEST_F(Familias, ACreditNoteCarriesNoMarkUpBase)
{
    elige(QStringLiteral("NC"));
    pon(C::Familia, QStringLiteral("52"));
    cv.ValidaFamilia();
    // The cell stays empty: on a credit note the rule does not run, so not even a zero is written.
    EXPECT_EQ(cel(C::MarkUpBase), QString());
}

TEST_F(Familias, FamiliesAreNotMixedInAnOrderNoteToTheDistributionCentre)
{
    // With the mark-up control off, what is left to observe is the mixing rule. It needs the order
    // note type, the filter on and the distribution centre's account, which matches here despite
    // its blanks and lower case.
    cv.mControlMarkUpBase = false;
    elige(QStringLiteral("NP"));
    cv.mCuentaCtroDist = QStringLiteral("CD01");
    cv.mNPReposicionFiltro = true;
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral(" cd01 "));
    const QString mensaje = QStringLiteral(
        "La configuracion del sistema le impide mezclar Familias en la misma Nota de Pedido al Centro de Distribucion");
    struct Caso {
        const char* otra;
        const char* actual;
        bool rechaza;
    };
    // Families match on their first six characters, ignoring case: `ABCDEF1` goes with `abcdef2`,
    // but `ABCDEG1` differs in the sixth. A shorter code is compared whole, so `ABC` and `ABCDEF`
    // do not mix. A line without a family blocks nothing.
    for (const Caso& c : {Caso{"ABCDEF1", "abcdef2", false}, Caso{"ABCDEF1", "ABCDEG1", true},
                          Caso{"ABC", "ABCDEF", true}, Caso{"", "ABC", false}, Caso{"ABC", "ABC", false}}) {
        SCOPED_TRACE(std::string(c.otra) + " / " + c.actual);
        // Lowered by hand for each case, so that the refusal of one is not taken for the next
        // one's.
        cv.mHayError = false;
        pon(C::Familia, QString::fromLatin1(c.otra), 1);
        pon(C::Familia, QString::fromLatin1(c.actual), 2);
        if (c.rechaza)
            dialogos().expectMsgBox(mensaje, mr::OK, testsupport::TextMatcher::any(), mb::OkOnly);
        cv.ValidaFamilia();
        EXPECT_EQ(cv.mHayError, c.rechaza);
        EXPECT_EQ(cel(C::Familia, 2), QString::fromLatin1(c.actual));   // the line stays
        dialogos().verify();
    }
    // Another account, or the filter off: never refused.
    pon(C::Familia, QStringLiteral("ABCDEF1"), 1);
    pon(C::Familia, QStringLiteral("XYZ"), 2);
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("OTRA"));
    cv.mHayError = false;
    cv.ValidaFamilia();
    // The centre's account comes back before the filter goes off, so each of the two calls lacks
    // just one condition of the rule.
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("CD01"));
    cv.mNPReposicionFiltro = false;
    cv.ValidaFamilia();
    EXPECT_FALSE(cv.mHayError);
}

TEST_F(LineaArticulo, LimpiarGridBlanksTheLinesOfQuantityZero)
{
    g().setRows(5);
    // A blank quantity counts as zero. The line with code `*` is kept even at zero, and the last
    // one because it has a quantity.
    const char* lineas[][2] = {{"A", "0"}, {"B", ""}, {"*", "0"}, {"C", "2"}};
    for (int i = 0; i < 4; ++i) {
        pon(C::Codigo, QString::fromLatin1(lineas[i][0]), i + 1);
        pon(C::Cantidad, QString::fromLatin1(lineas[i][1]), i + 1);
        for (int col : {int(C::Descripcion), int(C::Importe), int(C::Total), int(C::TasaIva)})
            pon(col, QStringLiteral("x"), i + 1);
    }
    cv.LimpiarGrid();
    for (int fila : {1, 2}) {
        for (int col : {int(C::Codigo), int(C::Descripcion), int(C::Importe), int(C::Total)})
            EXPECT_EQ(cel(col, fila), QString());
        // Blanking empties the cells that make up the visible line but leaves the VAT rate, and
        // the row itself stays: lines are not removed or moved up.
        EXPECT_EQ(cel(C::TasaIva, fila), QStringLiteral("x"));
    }
    EXPECT_EQ(cel(C::Codigo, 3), QStringLiteral("*"));
    EXPECT_EQ(cel(C::Descripcion, 3), QStringLiteral("x"));
    EXPECT_EQ(cel(C::Codigo, 4), QStringLiteral("C"));
    EXPECT_EQ(g().Rows(), 5);
    // The cursor ends on the last row, at the quantity, whichever rows were blanked, so a caller
    // that relies on the current line has to set it again.
    EXPECT_EQ(g().Row(), 4);
    EXPECT_EQ(g().Col(), C::Cantidad);
}

TEST_F(LineaArticulo, HayArticulosLooksForANonBlankCode)
{
    g().setRows(1);
    EXPECT_FALSE(cv.HayArticulos());
    g().setRows(3);
    pon(C::Codigo, QStringLiteral("   "), 1);
    EXPECT_FALSE(cv.HayArticulos());
    pon(C::Codigo, QStringLiteral("X"), 2);
    EXPECT_TRUE(cv.HayArticulos());
}

// ---- unit equivalence and the information strip

TEST_F(LineaArticulo, EquivalenceCoefficientDirectInverseOrMissing)
{
    // A single record serves both directions. From unit 1 to 3 it multiplies, 2 × 12 = 24; from 3
    // to 1 it divides, 24 / 12 = 2, and the coefficient kept is still 12. A pair without a record
    // keeps the quantity with a coefficient of 1, and a blank quantity gives 0. The units are
    // typed without the blanks they are stored with.
    equivalencia("777", "   1", "   3", 12);
    cv.mConfirmaUDEquiv = true;
    pon(C::Codigo, QStringLiteral("777"));
    struct Caso {
        const char* ud;
        const char* equiv;
        const char* cantidad;
        const char* esperado;
        double coef;
    };
    for (const Caso& c : {Caso{"1", "3", "2", "24", 12}, Caso{"3", "1", "24", "2", 12}, Caso{"1", "2", "5", "5", 1},
                          Caso{"1", "1", "5", "5", 1}, Caso{"1", "3", "", "0", 12}}) {
        SCOPED_TRACE(std::string(c.ud) + "->" + c.equiv);
        pon(C::Unidad, QString::fromLatin1(c.ud));
        pon(C::UnidadEquiv, QString::fromLatin1(c.equiv));
        pon(C::Cantidad, QString::fromLatin1(c.cantidad));
        cv.ObtieneCoeficienteEquivalencia();
        EXPECT_EQ(cel(C::CantidadEquiv), QString::fromLatin1(c.esperado));
        EXPECT_EQ(cv.mCoefEquivalencia, Currency::fromDouble(c.coef).raw());
    }
    // With the option off the method returns at once: neither the cell nor the coefficient of the
    // previous line is cleared.
    cv.mConfirmaUDEquiv = false;
    pon(C::CantidadEquiv, QStringLiteral("sin tocar"));
    cv.mCoefEquivalencia = 7;
    cv.ObtieneCoeficienteEquivalencia();
    EXPECT_EQ(cel(C::CantidadEquiv), QStringLiteral("sin tocar"));
    EXPECT_EQ(cv.mCoefEquivalencia, 7);
}

TEST_F(LineaArticulo, MuestraMarcaCalculatesTheQuantityInTheBaseUnit)
{
    pon(C::Descripcion, QStringLiteral("  YERBA  "), 1);
    pon(C::CodigoBarra, QStringLiteral(" 779 "));
    pon(59, QStringLiteral("MARCA"));
    pon(60, QStringLiteral("X 25"));
    pon(C::UnidadBase, QStringLiteral("KG"));
    pon(C::Unidad, QStringLiteral("BL"));
    // The base quantity follows the type of the coefficient: 2 × 25 = 50 with `*`, and 2 / 25 =
    // 0.08 with `/`.
    pon(C::Coeficiente, QStringLiteral("25"));
    pon(C::TipoCoeficiente, QStringLiteral("*"));
    pon(C::Cantidad, QStringLiteral("2"));
    cv.MuestraMarca();
    EXPECT_EQ(cv.pantalla.LBLDetalle, QStringLiteral("YERBA"));   // the row above: this one has none
    EXPECT_EQ(cv.lblStockInfo[0], QStringLiteral("779"));
    EXPECT_EQ(cv.lblStockInfo[1], QStringLiteral("MARCA"));
    EXPECT_EQ(cv.lblStockInfo[2], QStringLiteral("X 25"));
    EXPECT_EQ(cel(C::CantidadBase), QStringLiteral("50"));
    EXPECT_EQ(cv.lblStockInfo[3], QStringLiteral("Equiv. 50 KG"));

    pon(C::TipoCoeficiente, QStringLiteral("/"));
    cv.MuestraMarca();
    EXPECT_EQ(cel(C::CantidadBase), platform::number::cellText(0.08));

    // Without a coefficient nothing is calculated and the cell is left alone, but the strip still
    // shows the 0.08 of the previous call, because the voucher keeps the last quantity between
    // calls.
    pon(C::Coeficiente, QString());
    pon(C::CantidadBase, QStringLiteral("viejo"));
    cv.MuestraMarca();
    EXPECT_EQ(cel(C::CantidadBase), QStringLiteral("viejo"));
    EXPECT_EQ(cv.lblStockInfo[3], QStringLiteral("Equiv. ") + platform::number::cellText(M(0.08)) + QStringLiteral(" KG"));

    // When the line's unit is the base one, ignoring case, there is nothing to convert and the
    // strip shows the unit as it was typed.
    pon(C::Unidad, QStringLiteral("kg"));
    cv.MuestraMarca();
    EXPECT_EQ(cv.lblStockInfo[3], QStringLiteral("kg"));

    // On the first line the row above is the heading, which must not be taken for a description,
    // so the label ends up empty.
    g().setRow(1);
    pon(C::Descripcion, QString(), 1);
    cv.MuestraMarca();
    EXPECT_EQ(cv.pantalla.LBLDetalle, QString());
}

TEST_F(LineaArticulo, CopiesDataFromTheFirstLineWithTheSameArticle)
{
    g().setRows(6);
    for (int fila : {2, 4}) {
        pon(C::Codigo, QStringLiteral("70010"), fila);
        // Each cell carries its own row and column, so the check below can tell that the data came
        // from row 2 and not from the nearer row 4, and that no column was crossed.
        for (int col : {int(C::Coeficiente), int(C::Unidad), int(C::Importe), int(C::UnidadPrecio), int(C::ImporteUnidad)})
            pon(col, QStringLiteral("f%1c%2").arg(fila).arg(col), fila);
    }
    // The code on the new line has blanks around it; the search goes by the code passed as
    // argument.
    pon(C::Codigo, QStringLiteral(" 70010 "), 5);
    cv.CopiaDatosLineaRepetida(QStringLiteral("70010"), 5);
    for (int col : {int(C::Coeficiente), int(C::Unidad), int(C::Importe), int(C::UnidadPrecio), int(C::ImporteUnidad)})
        EXPECT_EQ(cel(col, 5), QStringLiteral("f2c%1").arg(col));
    g().setRows(1);
    g().setRows(3);
    // Here the code is just on the line being filled, which cannot be its own source, so its cells
    // stay empty.
    pon(C::Codigo, QStringLiteral("70010"), 2);
    cv.CopiaDatosLineaRepetida(QStringLiteral("70010"), 2);
    EXPECT_EQ(cel(C::Importe, 2), QString());
}

// The form a repricing pass compares codes by: trailing blanks, case and
// accents left out, the same whether the code is plain ASCII or not.
TEST(FormaComparable, LeavesOutTrailingBlanksCaseAndAccents)
{
    // Leading blanks stay because they are part of a right-aligned code, while trailing ones go.
    // The signs next to the letters in the ASCII table check that lower case is applied to letters
    // alone: setting the case bit on everything would turn `@` into a backquote and `[` into `{`.
    const struct {
        const char* texto;
        const char* forma;
    } casos[] = {
        {"", ""},
        {"   ", ""},
        {"                      101", "                      101"},
        {"ABC-12 ", "abc-12"},
        {"  Zz@[`{ ", "  zz@[`{"},
        {"CAFÉ  ", "cafe"},
        {"Ñandú", "nandu"},
        {"ÀB c", "ab c"},
    };
    // Both texts are decoded as UTF-8; read as Latin-1, an accented letter would become two
    // characters and would not fold to its plain one.
    for (const auto& c : casos)
        EXPECT_EQ(ventas::PasadaDeReprecio::FormaComparable(QString::fromUtf8(c.texto)), QString::fromUtf8(c.forma))
            << c.texto;
}

} // namespace
