// The components of manufactured articles discharged under a "PE" stock
// voucher when a voucher's stock is saved.

#include "stock_fixture.h"

#include "stock/numeros_stock.h"

namespace {

using namespace stocktest;

// The fixture's KIT consists of C1, two per kit, and C2, half a unit per kit; the expected
// quantities below follow from that.
class DescargaInsumos : public StockFixture {
protected:
    // Returns the stock rows written under "PE", one text per row with the columns joined by "|",
    // in voucher and sequence order so that lists can be compared directly.
    QStringList pe(const QString& columnas = QStringLiteral("Secuencia, IdArticulo, Descripcion, NroLote, Cantidad"))
    {
        return filas(QStringLiteral("SELECT ") + columnas
                     + QStringLiteral(" FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY IdComprobante, Secuencia"));
    }

    // Saves in two steps: actualiza builds the batch in SqlTemp, then corre runs it. A batch that
    // was refused while being built is not run; one that fails while running is reported with its
    // error text.
    bool guarda(Llamada& l)
    {
        actualiza(l);
        if (l.HayError)
            return false;
        QString error;
        const bool ok = corre(l.SqlTemp, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
};

// Three kits discharge 3 x 2 = 6 of C1 and 3 x 0.5 = 1.5 of C2, written as negative quantities.
// Both rows share one stock-voucher number and point back to the sale through the origin columns,
// with the kit's code in ControladoPor. The quote in "Componente O'Brien" must survive being
// written into the SQL text.
TEST_F(DescargaInsumos, KitSaleDischargesEachComponentUnderOneStockVoucher)
{
    linea(QStringLiteral("KIT"), QStringLiteral("3"));
    Llamada l;
    ASSERT_TRUE(guarda(l));
    EXPECT_EQ(pe(QStringLiteral("TC, IdComprobante, IdComplemento, Secuencia, IdDeposito, IdArticulo, Descripcion, "
                                "NroLote, IdUnidad, CantidadUD, Cantidad, CuentaProveedor, IdMotivoStock, PrecioVenta, "
                                "Importe_S_Iva, Costo, Tc_Origen, IdComprobante_Origen, ControladoPor, UNEGOCIO, "
                                "ARTMONEDA, ARTCOTIZACION")),
              QStringList({QStringLiteral("PE|000100000001X|0|1|   1|C1|Componente O'Brien||   1|-6|-6|C001|   1|0|0|3|FC|"
                                          "000100000015B|KIT|   1|   1|1"),
                           QStringLiteral("PE|000100000001X|0|2|   1|C2|Componente dos||   1|-1.5|-1.5|C001|   1|0|0|4|FC|"
                                          "000100000015B|KIT|   1|   1|1")}));
    // The number is registered once, not once per component.
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM STK_NUMEROS_STOCK")),
              QStringList({QStringLiteral("PE|000100000001X")}));
}

// Here the component quantities are percentages of the line: 60% of 3 is 1.8 and 40% is 1.2. The
// article's own row comes first and is positive, since the mixture is made before its components
// are taken out.
TEST_F(DescargaInsumos, ComponentsByPercentageComeAfterTheArticlesOwnRow)
{
    articulo(QStringLiteral("KITP"), QStringLiteral("Mezcla"), QStringLiteral("1"), QStringLiteral("MERC-A"));
    insumo(QStringLiteral("KITP"), QStringLiteral("C1"), QStringLiteral("   1"), 60);
    insumo(QStringLiteral("KITP"), QStringLiteral("C2"), QStringLiteral("   1"), 40);
    linea(QStringLiteral("KITP"), QStringLiteral("3"), {{col::PorPorcentaje, QStringLiteral("-1")}});
    Llamada l;
    ASSERT_TRUE(guarda(l));
    EXPECT_EQ(pe(), QStringList({QStringLiteral("1|KITP|Desc KITP||3"), QStringLiteral("2|C1|Componente O'Brien||-1.8"),
                                 QStringLiteral("3|C2|Componente dos||-1.2")}));

    // A line in another unit with a base quantity of 10: the components follow the base quantity, the
    // own row keeps the line's quantity. (In the base unit the stock row itself sets column 74 to the
    // line's quantity first.)
    ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    // With a base quantity of 10, the components become 60% = 6 and 40% = 4, while the article's
    // own row stays at 3.
    grilla.setTextMatrix(1, col::Unidad, QStringLiteral("2"));
    grilla.setTextMatrix(1, col::Coeficiente, QStringLiteral("3.3333"));
    grilla.setTextMatrix(1, col::CantidadBase, QStringLiteral("10"));
    grilla.setTextMatrix(1, col::UnidadBase, QStringLiteral("1"));
    Llamada otra;
    // The first save already used the default number, so the second one needs its own.
    otra.SucNroLetra = QStringLiteral("000100000016B");
    ASSERT_TRUE(guarda(otra));
    EXPECT_EQ(pe(QStringLiteral("IdArticulo, Cantidad")),
              QStringList({QStringLiteral("KITP|3"), QStringLiteral("C1|-6"), QStringLiteral("C2|-4")}));
}

// Each case must leave no "PE" row and must not even register a stock-voucher number, so no number
// is used up for an empty voucher.
TEST_F(DescargaInsumos, NothingIsDischargedWhereNoComponentLeavesStock)
{
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> prepara;
    };
    const std::vector<Caso> casos = {
        {"produced article", [this](Llamada&) { linea(QStringLiteral("PROD"), QStringLiteral("2")); }},
        {"article without components", [this](Llamada&) { linea(QStringLiteral("A1"), QStringLiteral("2")); }},
        {"discharge left to production",
         [this](Llamada&) {
             configura(QStringLiteral("DescargaInsumosProduccion"), QStringLiteral("SI"));
             linea(QStringLiteral("KIT"), QStringLiteral("2"));
         }},
        {"adjustment",
         [this](Llamada& l) {
             // The type is changed on the call itself, which is why the preparing functions
             // receive it.
             l.TC = QStringLiteral("AJN");
             linea(QStringLiteral("KIT"), QStringLiteral("2"));
         }},
        {"no lines", [](Llamada&) {}},
    };
    // The adjustment type has to exist among the voucher types before a voucher of that type is
    // saved.
    ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES) VALUES ('AJN', 'AJN', 'Ventas', 'S')"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Keeps only the heading row, so lines of the previous case do not reach this one.
        grilla.setRows(1);
        Llamada l;
        k.prepara(l);
        ASSERT_TRUE(guarda(l));
        EXPECT_TRUE(pe().isEmpty());
        EXPECT_FALSE(l.SqlTemp.contains(QStringLiteral("STK_NUMEROS_STOCK")));
        // Undoes the setting of the production case. Left at "SI", it would stop the discharge in
        // the later cases and hide what they are meant to show.
        configura(QStringLiteral("DescargaInsumosProduccion"), QStringLiteral("NO"));
    }
}

// A component whose code starts with an asterisk is free text: the code is written as "*", the
// rest becomes the description and the unit stays empty. One per kit and two kits give -2.
TEST_F(DescargaInsumos, FreeTextComponentIsWrittenUnderAnAsterisk)
{
    insumo(QStringLiteral("KIT"), QStringLiteral("*Mano de obra"), QString(), 1);
    linea(QStringLiteral("KIT"), QStringLiteral("2"));
    Llamada l;
    ASSERT_TRUE(guarda(l));
    EXPECT_EQ(pe(QStringLiteral("IdArticulo, Descripcion, IdUnidad, Cantidad")),
              QStringList({QStringLiteral("C1|Componente O'Brien|   1|-4"), QStringLiteral("C2|Componente dos|   1|-1"),
                           QStringLiteral("*|Mano de obra||-2")}));
}

// The message names the missing component and its kit. After it is answered the save goes on, so
// one bad component does not hold back C1 and C2.
TEST_F(DescargaInsumos, ComponentMissingFromTheMasterIsToldAndTheOthersDischarged)
{
    insumo(QStringLiteral("KIT"), QStringLiteral("FANTASMA"), QStringLiteral("   1"), 1);
    linea(QStringLiteral("KIT"), QStringLiteral("1"));
    dialogos().expectMsgBox(contains(QStringLiteral("FANTASMA (de KIT)")), mr::OK);
    Llamada l;
    ASSERT_TRUE(guarda(l));
    EXPECT_EQ(pe(QStringLiteral("IdArticulo")), QStringList({QStringLiteral("C1"), QStringLiteral("C2")}));
}

// With the account "PorDefault" each row takes the account of its own component, not that of the
// kit or the voucher. C2 has none and gets an empty account.
TEST_F(DescargaInsumos, DefaultAccountComesFromEachComponent)
{
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET CuentaProveedor = NULL WHERE IdArticulo = 'C2'"));
    linea(QStringLiteral("KIT"), QStringLiteral("1"));
    Llamada l;
    l.Cuenta = QStringLiteral("PorDefault");
    ASSERT_TRUE(guarda(l));
    EXPECT_EQ(pe(QStringLiteral("IdArticulo, CuentaProveedor")),
              QStringList({QStringLiteral("C1|PROV-1"), QStringLiteral("C2|")}));
}

// The number is chosen while the batch is built, so another save can take it before the batch
// runs. The batch must then fail as a whole and be recognisable as a number collision, so that the
// caller can build it again.
TEST_F(DescargaInsumos, StockVoucherNumberTakenMeanwhileFailsTheBatchAsANumberCollision)
{
    linea(QStringLiteral("KIT"), QStringLiteral("1"));
    Llamada a;
    actualiza(a);
    ASSERT_FALSE(a.HayError);
    // Another terminal saved a voucher under the same stock-voucher number meanwhile.
    ejecuta(QStringLiteral("INSERT INTO STK_NUMEROS_STOCK (TC, IDCOMPROBANTE) VALUES ('PE', '000100000001X')"));
    DB_Dll& d = gDB();
    // Errors left by earlier statements are cleared, so the collision found below comes from this
    // batch.
    d.gCnn.errors().Clear();
    // The batch runs directly rather than through guarda, because the test needs the connection's
    // errors and its own rollback.
    d.EjecutaConsultaSQL(QString(QStringLiteral("BEGIN TRANSACTION \r\r") + a.SqlTemp));
    EXPECT_TRUE(Stock::EsColisionNumeroStock(d.gCnn.errors()));
    d.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_TRUE(pe().isEmpty());

    // Built again, the save takes the next number.
    Llamada b;
    ASSERT_TRUE(guarda(b));
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'PE'")),
              QStringList({QStringLiteral("000100000002X")}));
}

// The save used number 1, so the book must stand at 2. The voucher itself would be correct without
// this step, which is why the book is checked apart.
TEST_F(DescargaInsumos, StockVoucherBookMovesOnInTheBatch)
{
    linea(QStringLiteral("KIT"), QStringLiteral("1"));
    Llamada l;
    ASSERT_TRUE(guarda(l));
    // The book is handed the number after the one used, as for every voucher book.
    EXPECT_EQ(filas(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'")),
              QStringList({QStringLiteral("2")}));
}

} // namespace
