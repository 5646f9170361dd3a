// The unit price of an article line: the line recalculated from a typed price,
// the forced-price check and the small checks around a line and a voucher.

#include "venta_fixture.h"

#include "platform/basic/currency.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/utiles.h"
#include "sales/precios_linea.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"

#include <memory>

using namespace ventatest;
using platform::Currency;
using ventas::FinRegla;
using ventas::ValidacionCampo;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// Checks the price rules of an article line: when a forced price is too large a discount, how the
// net and the price with VAT are worked out again from a typed price, and some questions and
// refusals around stock, orders, motives and coupon books. The tests write texts into row 1 of
// MSFlexGrid2 by column number, call a ventas function on cv and read back cells, messages or
// answers. Recalculating also runs the forced-price check, so tests that are only about the
// arithmetic set the maximum discount to zero. Grid, voucher type and configuration carry over
// between the steps of a test.
class VistaBonos : public VistaRegistro {
public:
    int bonosCargados = 0;
    void CargaBonosPendientes() override { ++bonosCargados; }
};

class Precio : public Venta {
protected:
    // The view is a member declared further down, but members are built before this body runs, so
    // its address can already be handed over.
    Precio()
    {
        cv.setVista(&vistaBonos);
        elige(QStringLiteral("FC"));
        cv.mTasaIVAGeneral = QStringLiteral("21");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid1.setRows(1);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid3.setRows(1);
        // The cells used go up to column 93, so the article grid needs its hundred columns. Row 1
        // is made the current one because it is the row that pon and celda work on; the other two
        // grids get a single row.
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid2.setRows(2);
        cv.MSFlexGrid2.setRow(1);
        sesion->configuracion().gMaxDto = Currency::fromInt(10);
        sesion->configuracion().gMaxDtoProforma = Currency::fromInt(10);
    }

    void pon(int col, const QString& t) { cv.MSFlexGrid2.setTextMatrix(1, col, t); }
    QString celda(int col) const { return cv.MSFlexGrid2.TextMatrix(1, col); }
    // Reads the cell as a number, so the comparison does not depend on how the amount was
    // formatted.
    double numero(int col) { return sesion->gObjUtil().ValorDoble(celda(col)); }

    // A line priced from the list at `lista`, with the cashier's price `precio`.
    void linea(const QString& lista, const QString& precio)
    {
        // Columns 5 and 41 hold the same unit, so the price needs no conversion; 78 is the list
        // price and 17 the price to be judged against it.
        pon(0, QStringLiteral("9501"));
        pon(5, QStringLiteral("UN"));
        pon(41, QStringLiteral("UN"));
        pon(78, lista);
        pon(17, precio);
    }

    QString forzado()
    {
        // Starts with a marker text, so an empty result proves that the check cleared the message
        // itself and did not just leave it alone.
        QString m = QStringLiteral("(sin tocar)");
        ventas::AnalizaPrecioForzado(cv, m);
        return m;
    }

    // The tables write a decimal point, while the message uses the separator of the current
    // locale: "16.6667" becomes "16,6667" where that is a comma.
    static QString num(const char* texto)
    {
        return QString::fromLatin1(texto).replace(QLatin1Char('.'), platform::LocaleProfile::current().decimalSeparator);
    }

    // Builds the whole refusal text, line break included, because the tests compare it character
    // by character and so check the four figures as well.
    static QString rechazo(const char* maximo, const char* lista, const char* precio, const char* dto)
    {
        return QStringLiteral("No se puede ingresar un descuento mayor al ") + num(maximo) + QStringLiteral(" %\r\n")
               + QStringLiteral("Precio de Lista: ") + num(lista) + QStringLiteral(" precio ingresado: ") + num(precio)
               + QStringLiteral(" dto calculado: ") + num(dto);
    }

    VistaBonos vistaBonos;
};

TEST_F(Precio, TheForcedPriceIsRefusedAboveTheMaximumDiscount)
{
    struct Caso {
        const char* lista;
        const char* precio;
        QString mensaje;
    };
    // The discount is the drop against the list price: from 100 to 85 is 15 %, above the 10
    // allowed. A list price of zero must pass without a message when the price is zero too.
    const Caso casos[] = {
        {"100", "85", rechazo("10", "100", "85", "15")},
        {"100", "90", QString()},    // 10 is not above 10
        {"100", "120", QString()},   // above the list: no discount
        {"0", "0", QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.precio);
        linea(QString::fromLatin1(c.lista), QString::fromLatin1(c.precio));
        EXPECT_EQ(forzado(), c.mensaje);
    }
}

TEST_F(Precio, ThePriceOfAUnitOtherThanTheBaseIsBroughtToTheBase)
{
    // Twelve units a box: 120 a box is 10 a unit against a list of 12.
    linea(QStringLiteral("12"), QStringLiteral("120"));
    // Column 5 now differs from the base unit in column 41, so the price is divided by the twelve
    // units first: 120 / 12 = 10, and (12 - 10) / 12 is 16.6667 %.
    pon(5, QStringLiteral("CJ"));
    pon(8, QStringLiteral("12"));
    pon(30, QStringLiteral("*"));
    EXPECT_EQ(forzado(), rechazo("10", "12", "10", "16.6667"));
}

TEST_F(Precio, TheMaximumDependsOnTheVoucherType)
{
    // The discount of 15 % lies between the two maxima on purpose: the proforma, held to 10,
    // refuses it, while the types held to 20 let it pass.
    sesion->configuracion().gMaxDto = Currency::fromInt(20);
    sesion->configuracion().gMaxDtoProforma = Currency::fromInt(10);
    linea(QStringLiteral("100"), QStringLiteral("85"));
    const struct {
        const char* tipo;
        bool rechaza;
    } casos[] = {{"FC", false}, {"TK", false}, {"TKFC", false}, {"FP", true}, {"RM", false}, {"NP", false}, {"NC", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        elige(QString::fromLatin1(c.tipo));
        EXPECT_EQ(!forzado().isEmpty(), c.rechaza);
    }
    // Remitos are never checked, whatever the discount.
    linea(QStringLiteral("100"), QStringLiteral("1"));
    elige(QStringLiteral("RM"));
    EXPECT_TRUE(forzado().isEmpty());
}

TEST_F(Precio, AZeroMaximumTurnsTheCheckOffOnlyForItsType)
{
    // Zero means no limit and not that no discount is allowed, so even 50 % passes on the invoice.
    sesion->configuracion().gMaxDto = Currency();
    linea(QStringLiteral("100"), QStringLiteral("50"));
    EXPECT_TRUE(forzado().isEmpty());
    // A proforma entered afterwards is still held to its own maximum.
    elige(QStringLiteral("FP"));
    EXPECT_EQ(forzado(), rechazo("10", "100", "50", "50"));
}

// A list price of zero gives nothing to divide by, so a negative price is reported as a discount
// of 100 %.
TEST_F(Precio, ANegativePriceAgainstAListAtZeroIsRefused)
{
    linea(QStringLiteral("0"), QStringLiteral("-5"));
    EXPECT_EQ(forzado(), rechazo("10", "0", "-5", "100"));
}

// The line's own 10 % just passes. During mass validation the voucher's 5 % is added to it, and 15
// is above 10; with the mode off again the voucher's discount no longer counts.
TEST_F(Precio, WhileRevalidatingTheVouchersDiscountsAreAdded)
{
    linea(QStringLiteral("100"), QStringLiteral("90"));
    EXPECT_TRUE(forzado().isEmpty());
    cv.mTotales = std::make_shared<clsTotales>(*sesion);
    cv.mTotales->mDescuento = 5;
    cv.mValidacionMasiva = true;
    EXPECT_EQ(forzado(), rechazo("10", "100", "90", "15"));
    cv.mValidacionMasiva = false;
    EXPECT_TRUE(forzado().isEmpty());
}

class Recalculo : public Precio {
protected:
    // The field name tells the calculation which cell was typed, the price or the taxes. The
    // message is kept in the member so that a test can look at it after the outcome.
    FinRegla recalcula(const char* dataField)
    {
        ValidacionCampo v;
        v.NombreCampo = QString::fromLatin1(dataField);
        v.CondIvaEncabezado = QStringLiteral("1");   // letter A against the company's condition 1
        const FinRegla r = ventas::RecalculaLineaPorPrecio(cv, v);
        mensaje = v.MensajeValidacion;
        return r;
    }
    QString mensaje;
};

TEST_F(Recalculo, ATypedPriceWithInternalTaxesIsBroughtToNetOfTaxes)
{
    linea(QStringLiteral("0"), QString());
    // The taxes in columns 40 and 93 come off the typed price: 121 - 15 - 6 = 100, which is then
    // the price with VAT in column 27.
    pon(14, QStringLiteral("121"));
    pon(40, QStringLiteral("15"));
    pon(93, QStringLiteral("6"));
    pon(33, QStringLiteral("21"));
    pon(16, QStringLiteral("0"));
    pon(26, QStringLiteral("-1"));
    pon(7, QStringLiteral("1"));
    sesion->configuracion().gMaxDto = Currency();
    ASSERT_EQ(recalcula("ArtImporte"), FinRegla::Exito) << mensaje.toStdString();
    EXPECT_EQ(numero(27), 100.0);
    // Only a range is checked for the net: above zero and not above the price with VAT.
    EXPECT_GT(numero(17), 0.0);
    EXPECT_LE(numero(17), 100.0);
}

TEST_F(Recalculo, WithoutARateTheLineTakesTheGeneralOneAndThePriceWithVatComesFromTheNet)
{
    linea(QStringLiteral("0"), QString());
    pon(14, QStringLiteral("100"));
    pon(16, QStringLiteral("0"));
    pon(26, QStringLiteral("0"));
    // The rate is zero on an article that is not exempt, so the general 21 is taken and written
    // into the line.
    pon(33, QStringLiteral("0"));
    pon(7, QStringLiteral("1"));
    sesion->configuracion().gMaxDto = Currency();
    ASSERT_EQ(recalcula("ArtImporte"), FinRegla::Exito);
    EXPECT_EQ(numero(33), 21.0);
    // Half a cent of tolerance, since amounts may be rounded on their way into the cells.
    EXPECT_NEAR(numero(27), numero(17) * 1.21, 0.005);
    EXPECT_FALSE(cv.pantalla.LblTotal.isEmpty());
}

TEST_F(Recalculo, AnExemptArticleHasTheSamePriceWithAndWithoutVat)
{
    linea(QStringLiteral("0"), QString());
    pon(14, QStringLiteral("100"));
    // The -1 marks the article as exempt and wins over the rate of 21 in the line, so both prices
    // come out the same.
    pon(16, QStringLiteral("-1"));
    pon(26, QStringLiteral("-1"));
    pon(33, QStringLiteral("21"));
    pon(7, QStringLiteral("1"));
    sesion->configuracion().gMaxDto = Currency();
    ASSERT_EQ(recalcula("ArtImporte"), FinRegla::Exito);
    EXPECT_EQ(numero(27), numero(17));
}

// Here the entry is a tax and not a price: the price with VAT stays fixed. It is compared as text,
// so even a change of format would fail.
TEST_F(Recalculo, ATaxTypedOnAListWithVatKeepsThePriceWithVat)
{
    linea(QStringLiteral("0"), QString());
    pon(14, QStringLiteral("100"));
    pon(16, QStringLiteral("0"));
    pon(26, QStringLiteral("-1"));
    pon(27, QStringLiteral("121"));
    pon(33, QStringLiteral("21"));
    pon(40, QStringLiteral("3"));
    pon(7, QStringLiteral("1"));
    sesion->configuracion().gMaxDto = Currency();
    ASSERT_EQ(recalcula("Impuestos"), FinRegla::Exito);
    EXPECT_EQ(celda(27), QStringLiteral("121"));
}

TEST_F(Recalculo, ARefusedForcedPriceLeavesTheLineAndTheTotalAsTheyWere)
{
    // The line starts with no discount and the maximum stays at 10, so the typed 50 is half the
    // list price and gets refused.
    linea(QStringLiteral("100"), QStringLiteral("100"));
    pon(14, QStringLiteral("50"));
    pon(16, QStringLiteral("0"));
    pon(26, QStringLiteral("0"));
    pon(33, QStringLiteral("21"));
    pon(7, QStringLiteral("1"));
    pon(15, QStringLiteral("121"));
    cv.pantalla.LblTotal = QStringLiteral("$ 121,00");
    QStringList antes;
    // The whole row is copied before the call, so a cell changed halfway through the calculation
    // and not put back is found whichever column it is in.
    for (int c = 0; c < cv.MSFlexGrid2.Cols(); ++c)
        antes << celda(c);
    EXPECT_EQ(recalcula("ArtImporte"), FinRegla::Fallo);
    EXPECT_TRUE(cv.mHayError);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se puede ingresar un descuento mayor al ")));
    QStringList despues;
    for (int c = 0; c < cv.MSFlexGrid2.Cols(); ++c)
        despues << celda(c);
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(cv.pantalla.LblTotal, QStringLiteral("$ 121,00"));
}

// The first text is the quantity compared with the 3: "5" is above it and gets the mark, "3,5"
// counts as 3 and does not.
TEST_F(Precio, NegativeStockIsMarkedOnlyWhenAPasswordIsAsked)
{
    sesion->configuracion().gPideClaveStockNeg = true;
    ventas::MarcaStockNegativo(cv, QStringLiteral("5"), 3);
    EXPECT_EQ(celda(90), QStringLiteral("00"));
    // Cleared by hand because the function only sets the mark; left in place, the next check would
    // see the old one.
    pon(90, QString());
    ventas::MarcaStockNegativo(cv, QStringLiteral("3,5"), 3);   // read up to the comma: 3
    EXPECT_TRUE(celda(90).isEmpty());
    sesion->configuracion().gPideClaveStockNeg = false;
    ventas::MarcaStockNegativo(cv, QStringLiteral("5"), 3);
    EXPECT_TRUE(celda(90).isEmpty());
    pon(90, QStringLiteral("00"));
    sesion->configuracion().gPideClaveStockNeg = true;
    ventas::MarcaStockNegativo(cv, QStringLiteral("1"), 3);
    EXPECT_EQ(celda(90), QStringLiteral("00"));   // never cleared here
}

TEST_F(Precio, AnArticleOutsideTheOrderIsAskedAbout)
{
    // The article code is stored in its padded form of 25 characters, and the id is the point of
    // sale, number and letter of the later calls run together. The first call finds it and
    // therefore asks nothing.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO) VALUES ('NP', "
                           "'000100000005X', '%1')")
                .arg(sesion->gObjUtil().FormatoCodigo(QStringLiteral("9501"), 25)));
    EXPECT_TRUE(ventas::ValidaArticuloEnPedido(cv, QStringLiteral("9501"), QStringLiteral("0001"),
                                               QStringLiteral("00000005"), QStringLiteral("X")));
    // An article missing from the order is not refused outright: the cashier's answer becomes the
    // result, No giving false and Yes true.
    dialogos().expectMsgBox(QStringLiteral("El Articulo que esta introduciendo no existe en el pedido, es esto correcto?"),
                            mr::No, QStringLiteral("Facturación de Notas de Pedido"), mb::YesNo + mb::Question);
    EXPECT_FALSE(ventas::ValidaArticuloEnPedido(cv, QStringLiteral("9502"), QStringLiteral("0001"),
                                                QStringLiteral("00000005"), QStringLiteral("X")));
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Yes);
    // A quote in the code is only text.
    EXPECT_TRUE(ventas::ValidaArticuloEnPedido(cv, QStringLiteral("95'01"), QStringLiteral("0001"),
                                               QStringLiteral("00000005"), QStringLiteral("X")));
    dialogos().verify();
}

TEST_F(Precio, TheSaleMotiveNeedsAccountsForTheVatCondition)
{
    // There is a row for motive 1 with VAT condition 1 only, both padded to four characters. The
    // fixture's condition is 1, so the first check passes, and changing it to 4 leaves no
    // accounts.
    ejecuta(QStringLiteral("INSERT INTO V_TA_INPUT_VENTAS (IdMotivoVta, Condiva) VALUES ('   1', '   1')"));
    QString m;
    EXPECT_TRUE(ventas::ValidaCuentasMotivoVenta(cv, QStringLiteral("1"), m));
    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("4"));
    EXPECT_FALSE(ventas::ValidaCuentasMotivoVenta(cv, QStringLiteral("1"), m));
    EXPECT_EQ(m, QStringLiteral("No se han informado Cuentas para asignar al Motivo de Venta especificado y la "
                                "condición de IVA Especificada... -Verifique las Tablas de Motivos de Venta! "));
    // Emptied so that the next comparison cannot be met by the earlier message.
    m.clear();
    EXPECT_FALSE(ventas::ValidaCuentasMotivoVenta(cv, QString(), m));
    EXPECT_EQ(m, QStringLiteral("Debe Informar el Motivo de Venta o el Codigo de Imputación"));
    // An imputation code stands in for the motive, so the same empty motive is now accepted.
    cv.ponTexto(QStringLiteral("CodigoImputacion"), QStringLiteral("4101"));
    EXPECT_TRUE(ventas::ValidaCuentasMotivoVenta(cv, QString(), m));
}

TEST_F(Precio, PendingCouponBooksAreOfferedOnce)
{
    cv.ponTexto(QStringLiteral("cuenta"), QStringLiteral("C-A2"));
    // No answer has been queued yet, as with no pending book the question must not come up.
    ventas::ConsultaBonosPendientes(cv);   // none pending: no question
    ejecuta(QStringLiteral("INSERT INTO V_MV_BONOS (IDBONO, CUENTA) VALUES (1, 'C-A2')"));
    dialogos().expectMsgBox(QStringLiteral("Tiene bonos pendientes de facturar.\r\n¿Desea visualizarlos?"), mr::No,
                            QStringLiteral("Atención"), mb::YesNo + mb::Question);
    ventas::ConsultaBonosPendientes(cv);
    EXPECT_EQ(vistaBonos.bonosCargados, 0);
    // The book is still pending after the No, so the question comes back on the next call; only
    // the Yes loads the books, which the view's counter shows.
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Yes);
    ventas::ConsultaBonosPendientes(cv);
    EXPECT_EQ(vistaBonos.bonosCargados, 1);
    dialogos().verify();
}

} // namespace
