// The stock module on a shop database built from schema/: unit conversions,
// stock balances, lots with stock, components, stock-voucher numbers and the
// summary quantities of an articles-grid line.

#include "accounting/numeracion.h"
#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "stock/numeros_stock.h"
#include "stock/stock.h"
#include "support/vb_error_of.h"

#include <QStringList>

namespace {

using namespace comuntest;
using platform::Currency;

// Gives every test a shop with six units, the article ACEITE counted in UN, and a number service
// that proposes 00000001 each time. The helpers write rows straight into the tables, so a test
// states its stock without going through a voucher. NumerosStock and ResumenLinea build on it.
class ModuloStock : public SesionComun {
protected:
    ModuloStock()
    {
        for (const char* u : {"UN", "CJ", "KG", "M3", "BL", "LT"})
            ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('%1', 'unidad')")
                        .arg(QLatin1String(u)));
        articulo(QStringLiteral("ACEITE"), QStringLiteral("UN"));
        // The voucher books of the stock vouchers propose the first number.
        Stock::InstalaServicioNumeracion(
            [](Session&, const QString&, const QString&, const QString&) { return QStringLiteral("00000001"); });
    }
    // The number service is installed for the whole module and not for one session, so it would
    // outlive this fixture. An empty function removes it, and numbers are then proposed from the
    // voucher books again.
    ~ModuloStock() override { Stock::InstalaServicioNumeracion({}); }

    // An empty unidad makes an article without a unit, a case the equivalence lookup reports apart
    // from a missing equivalence.
    void articulo(const QString& codigo, const QString& unidad)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES (%1, 'x', %2)")
                    .arg(DB_Dll::SQLValue(codigo), DB_Dll::SQLValue(unidad)));
    }

    // One row says how many of equiv make one ud: CJ, UN, 12 means a CJ holds 12 UN. The
    // coefficient goes into the statement as bare SQL text, which lets a test store NULL as well
    // as a number.
    void equivalencia(const QString& art, const QString& ud, const QString& equiv, const QString& coef)
    {
        ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                               "(%1, %2, %3, %4)")
                    .arg(DB_Dll::SQLValue(art), DB_Dll::SQLValue(ud), DB_Dll::SQLValue(equiv), coef));
    }

    // One stock movement row: article, deposit, unit, quantity, lot (NULL when empty), voided flag.
    void movimiento(const QString& art, const QString& dep, const QString& ud, double cant,
                    const QString& lote = QString(), bool anulado = false, const QString& tc = QStringLiteral("FC"),
                    const QString& id = QStringLiteral("000100000001A"))
    {
        // The deposit is stored exactly as given, so tests that read balances write it padded, as
        // "   1". tc and id only matter to the tests of voucher numbers; the others share the
        // default voucher.
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad, "
                               "NroLote, ANULADO) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id), DB_Dll::SQLValue(art), DB_Dll::SQLValue(dep),
                         DB_Dll::SQLValue(ud), QString::number(cant),
                         lote.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(lote),
                         anulado ? QStringLiteral("1") : QStringLiteral("0")));
    }

    Session& s() { return *sesion; }
};

// One stored row, a CJ of 12 UN, answers all the cases. Direct: 2 CJ are 2 * 12 = 24 UN, and 24 UN
// are 24 / 12 = 2 CJ. Inverse: the quantity is in the second unit, so 24 UN asked for in CJ give
// 2. Units are compared without regard to letter case, as "cj" shows.
TEST_F(ModuloStock, ConversionsUseTheOneRowInBothDirections)
{
    equivalencia(QStringLiteral("ACEITE"), QStringLiteral("CJ"), QStringLiteral("UN"), QStringLiteral("12"));
    struct Caso { bool inversa; const char* a; double q; const char* b; double esperado; };
    const Caso casos[] = {
        {false, "CJ", 2, "UN", 24}, {false, "UN", 24, "CJ", 2},   // direct: quantity in a, expressed in b
        {true, "CJ", 24, "UN", 2}, {true, "UN", 2, "CJ", 24},     // inverse: quantity in b, expressed in a
        {false, "CJ", 0, "UN", 0}, {false, "CJ", 7, "cj", 7},     // zero and the same unit need no row
    };
    for (const Caso& k : casos) {
        // The from unit is passed by reference and may be written back, so each case needs a
        // variable of its own.
        QString a = QString::fromLatin1(k.a);
        const double r = k.inversa ? Stock::ConvierteCantidadUnidadInversa(s(), QStringLiteral("ACEITE"), a, k.q,
                                                                           QString::fromLatin1(k.b))
                                   : Stock::ConvierteCantidadUnidad(s(), QStringLiteral("ACEITE"), a, k.q,
                                                                    QString::fromLatin1(k.b));
        EXPECT_DOUBLE_EQ(r, k.esperado) << k.a << " " << k.q << " " << k.b << " inversa " << k.inversa;
    }
}

// With no from unit, the 24 are taken to be in the article's own unit, UN, and 24 / 12 gives 2 CJ.
// The caller's variable then holds UN, so it can tell which unit was used.
TEST_F(ModuloStock, EmptyFromUnitIsTheArticlesUnitAndIsWrittenBack)
{
    equivalencia(QStringLiteral("ACEITE"), QStringLiteral("CJ"), QStringLiteral("UN"), QStringLiteral("12"));
    QString desde;
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(s(), QStringLiteral("ACEITE"), desde, 24, QStringLiteral("CJ")), 2);
    EXPECT_EQ(desde, QStringLiteral("UN"));
    // The article's own unit asked for needs no row at all.
    QString otra;
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(s(), QStringLiteral("ACEITE"), otra, 5, QStringLiteral("UN")), 5);
}

// A conversion that cannot be made throws and never returns a quantity that might be taken for
// real. The text names the units in the order of the conversion, so the inverse call with CJ and
// UN names UN first. A NULL coefficient, as in the LT row, is reported like a zero one.
TEST_F(ModuloStock, ConversionWithoutRowOrWithZeroCoefficientIsADataErrorNamingTheUnits)
{
    equivalencia(QStringLiteral("ACEITE"), QStringLiteral("BL"), QStringLiteral("UN"), QStringLiteral("0"));
    equivalencia(QStringLiteral("ACEITE"), QStringLiteral("LT"), QStringLiteral("UN"), QStringLiteral("NULL"));
    struct Caso { bool inversa; const char* a; const char* b; const char* texto; };
    const Caso casos[] = {
        {false, "CJ", "UN", "No existe equivalencia entre las unidades CJ y UN del artículo ACEITE."},
        {true, "CJ", "UN", "No existe equivalencia entre las unidades UN y CJ del artículo ACEITE."},
        {false, "UN", "BL", "La equivalencia entre las unidades UN y BL del artículo ACEITE tiene coeficiente cero."},
        {true, "UN", "BL", "La equivalencia entre las unidades BL y UN del artículo ACEITE tiene coeficiente cero."},
        {false, "LT", "UN", "La equivalencia entre las unidades LT y UN del artículo ACEITE tiene coeficiente cero."},
    };
    for (const Caso& k : casos) {
        QString a = QString::fromLatin1(k.a);
        try {
            if (k.inversa)
                Stock::ConvierteCantidadUnidadInversa(s(), QStringLiteral("ACEITE"), a, 3, QString::fromLatin1(k.b));
            else
                Stock::ConvierteCantidadUnidad(s(), QStringLiteral("ACEITE"), a, 3, QString::fromLatin1(k.b));
            // Reached only when the conversion returned normally. Without it a case that stopped
            // throwing would pass unnoticed.
            ADD_FAILURE() << "no error for " << k.a << " " << k.b;
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), Stock::ErrorEquivalencia);
            EXPECT_EQ(e.Description(), QString::fromUtf8(k.texto));
        }
    }
    // The error reaches the caller as an exception alone. Showing a message is left to the caller.
    EXPECT_TRUE(dialogos().shown().empty());
}

// The result is an operation and a coefficient. From base CJ to UN it is "/" and 12; to CJ with an
// empty base, the base is filled with the article's unit UN and it is "*" and 12.
TEST_F(ModuloStock, EquivalenceLookupTellsTheDirectionAndAMissingUnit)
{
    equivalencia(QStringLiteral("ACEITE"), QStringLiteral("CJ"), QStringLiteral("UN"), QStringLiteral("12"));
    QString op;
    QString base = QStringLiteral("CJ");
    // The outputs start with values the lookup should not leave behind, so the checks show that it
    // really wrote them.
    double coef = -1;
    bool sinUnidad = true;
    EXPECT_TRUE(Stock::IdArticuloTieneEquivalencias(s(), QStringLiteral("ACEITE"), QStringLiteral("UN"), op, base, coef,
                                                    sinUnidad));
    EXPECT_EQ(op, QStringLiteral("/"));
    EXPECT_DOUBLE_EQ(coef, 12);
    EXPECT_FALSE(sinUnidad);
    base.clear();
    EXPECT_TRUE(Stock::IdArticuloTieneEquivalencias(s(), QStringLiteral("ACEITE"), QStringLiteral("CJ"), op, base, coef,
                                                    sinUnidad));
    EXPECT_EQ(op, QStringLiteral("*"));
    EXPECT_EQ(base, QStringLiteral("UN"));

    articulo(QStringLiteral("SINUNIDAD"), QString());
    base.clear();
    op = QStringLiteral("sin tocar");
    // An article without a unit gives false with sinUnidad set, which tells it apart from a unit
    // that has no equivalence. The coefficient goes from the earlier 12 to 0 but the operation is
    // left as it was, so op means nothing after a false.
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(s(), QStringLiteral("SINUNIDAD"), QStringLiteral("CJ"), op, base,
                                                     coef, sinUnidad));
    EXPECT_TRUE(sinUnidad);
    EXPECT_EQ(op, QStringLiteral("sin tocar"));
    EXPECT_DOUBLE_EQ(coef, 0);
}

TEST_F(ModuloStock, UnitOfAMissingArticleIsAnErrorToTheCaller)
{
    // Blanks around the code do not matter. A missing article throws instead of giving an empty
    // unit.
    EXPECT_EQ(Stock::ObtieneUnidadArticulo(s(), QStringLiteral(" ACEITE ")), QStringLiteral("UN"));
    EXPECT_THROW(Stock::ObtieneUnidadArticulo(s(), QStringLiteral("NOEXISTE")), platform::VbError);
}

// A coefficient of 0 leaves the amount as it is, so it never divides by zero, and an operation
// other than "*" and "/" gives 0. Results have four decimals and are rounded, not cut: 2 / 3 is
// 0.6667.
TEST_F(ModuloStock, CoefficientOnAmounts)
{
    struct Caso { const char* importe; const char* op; double coef; const char* esperado; };
    const Caso casos[] = {{"10", "*", 0, "10"},    {"10", "/", 4, "2.5"},  {"10", "+", 4, "0"},
                          {"0", "*", 3, "0"},      {"10", "*", 1.5, "15"}, {"1", "/", 3, "0.3333"},
                          {"2", "/", 3, "0.6667"}};
    for (const Caso& k : casos)
        EXPECT_EQ(Stock::AplicaCoeficienteImporte(sesion->gObjUtil().ValorMoneda(QString::fromLatin1(k.importe)),
                                                  QString::fromLatin1(k.op), k.coef),
                  sesion->gObjUtil().ValorMoneda(QString::fromLatin1(k.esperado)))
            << k.importe << k.op << k.coef;
}

// Deposit 1 has 10 - 3 = 7 UN, with the voided -100 left out. No deposit means all of them: 7 + 5
// = 12. The 2 CJ are a balance of their own and are not converted into UN. The deposit may be
// given as "1" or padded, and an unknown deposit or a blank article gives 0.
TEST_F(ModuloStock, StockByDepositAndUnitAddsTheLiveMovements)
{
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), 10);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), -3);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), -100, QString(), true);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   2"), QStringLiteral("UN"), 5);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("CJ"), 2);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("1"), QStringLiteral("ACEITE"), QStringLiteral("UN")), 7);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("   2"), QStringLiteral("ACEITE"), QStringLiteral("UN")), 5);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QString(), QStringLiteral("ACEITE"), QStringLiteral("UN")), 12);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("1"), QStringLiteral("ACEITE"), QStringLiteral("CJ")), 2);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("3"), QStringLiteral("ACEITE"), QStringLiteral("UN")), 0);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("1"), QStringLiteral("  "), QStringLiteral("UN")), 0);
    // A code with an apostrophe is a value, not SQL.
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("1"), QStringLiteral("O'X"), QStringLiteral("UN")), 0);
    EXPECT_TRUE(dialogos().shown().empty());
}

// The article views the lookups and the weighed-unit balance read count the
// live movements too, as STK_SALDOS_UNIDADES does: each article in each
// deposit, in its own unit, voided rows left out, 0 where nothing moved.
TEST_F(ModuloStock, TheArticleViewsShowTheStockOfTheLiveMovements)
{
    // The third deposit gets no movement. It is there to show that the view still gives a row of 0
    // for each article in it.
    ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'UNO'), ('   2', 'DOS'), "
                           "('   3', 'TRES')"));
    articulo(QStringLiteral("QUESO"), QStringLiteral("KG"));
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), 10);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), -3);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), -100, QString(), true);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   2"), QStringLiteral("UN"), 5);
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("CJ"), 2);
    movimiento(QStringLiteral("QUESO"), QStringLiteral("   2"), QStringLiteral("KG"), 1.25);
    // Doubling makes CantidadUD differ from Cantidad in every row, so a view that added up the
    // wrong column would be noticed.
    ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET CantidadUD = Cantidad * 2"));
    // In ACEITE's row for deposit 1 the 7 is 10 - 3. The 2 CJ stay out because this view counts
    // only the article's own unit.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo, Deposito, Stock FROM STK_MA_ARTICULOS ORDER BY 1, 2")),
              (QStringList{QStringLiteral("ACEITE|   1|7"), QStringLiteral("ACEITE|   2|5"), QStringLiteral("ACEITE|   3|0"),
                           QStringLiteral("QUESO|   1|0"), QStringLiteral("QUESO|   2|1.25"),
                           QStringLiteral("QUESO|   3|0")}));
    // The weighed-unit balance per deposit that moved; one row of 0 for an article nothing moved.
    articulo(QStringLiteral("SAL"), QStringLiteral("KG"));
    // This balance adds CantidadUD whatever the unit of the movement: (10 - 3 + 2) * 2 = 18 for
    // ACEITE in deposit 1. SAL never moved, so its single row has no deposit.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDARTICULO, IDDEPOSITO, CantidadUd FROM STK_STOCK_UDKG ORDER BY 1, 2")),
              (QStringList{QStringLiteral("ACEITE|   1|18"), QStringLiteral("ACEITE|   2|10"),
                           QStringLiteral("QUESO|   2|2.5"), QStringLiteral("SAL||0")}));
    // From here ControlStock reads the weighed-unit balance. The same question that gives 7 from
    // the movements in UN now gives 18, and without a deposit 18 + 10 = 28. A deposit with no row
    // for the article gives 0.
    sesion->configuracion().gUsaStkStockUdkg = true;
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("1"), QStringLiteral("ACEITE"), QStringLiteral("UN")), 18);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QString(), QStringLiteral("ACEITE"), QStringLiteral("UN")), 28);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("3"), QStringLiteral("QUESO"), QStringLiteral("KG")), 0);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QString(), QStringLiteral("SAL"), QStringLiteral("KG")), 0);
}

TEST_F(ModuloStock, WeighedUnitBalanceAnswersByDepositAndAddsUpWithoutOne)
{
    // The suite's balance in the weighed unit, fixed by the fixture.
    ejecuta(QStringLiteral("DROP VIEW STK_STOCK_UDKG"));
    ejecuta(QStringLiteral("CREATE TABLE STK_STOCK_UDKG (IDARTICULO varchar(25), IDDEPOSITO varchar(4), CantidadUd float)"));
    ejecuta(QStringLiteral("INSERT INTO STK_STOCK_UDKG VALUES ('ACEITE', '   1', 4.5)"));
    ejecuta(QStringLiteral("INSERT INTO STK_STOCK_UDKG VALUES ('ACEITE', '   2', 1)"));
    sesion->configuracion().gUsaStkStockUdkg = true;
    // ZZ is no unit of this shop and the answer is still 4.5, so with this setting the unit asked
    // for plays no part. Without a deposit the rows add up to 4.5 + 1 = 5.5.
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("1"), QStringLiteral("ACEITE"), QStringLiteral("ZZ")), 4.5);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QString(), QStringLiteral("ACEITE"), QStringLiteral("UN")), 5.5);
}

// Lots as "lot:quantity" items, the closing empty records included.
QStringList reparto(const std::vector<Stock::RegistroInsumo>& l)
{
    QStringList r;
    // The lot list reuses the record of the components, with the lot code in IdArticuloInsumo. It
    // is trimmed so that the expected texts need no padding.
    for (const auto& e : l)
        r << e.IdArticuloInsumo.trimmed() + u':' + QString::number(e.Cantidad);
    return r;
}

// Lots are used up in the order of their codes, not of their rows: L2 comes in first, yet 10 units
// take 4 from L1 and 6 from L2. When the lots fall short, the last record has no lot and carries
// what is missing: with only 4 in L1 it holds 6. With no lot at all the function returns false and
// that record holds the full 10.
TEST_F(ModuloStock, QuantitySharedOverLotsInLotOrder)
{
    struct Caso { std::vector<std::pair<const char*, double>> lotes; double q; bool hay; QStringList esperado; };
    const Caso casos[] = {
        {{{"L2", 8}, {"L1", 4}}, 10, true, {"L1:4", "L2:6"}},
        {{{"L1", 4}}, 10, true, {"L1:4", ":0", ":6"}},
        {{{"L1", 10}, {"L2", 5}}, 10, true, {"L1:10", "L2:0"}},
        {{{"L1", 10}}, 10, true, {"L1:10", ":0"}},
        {{}, 10, false, {":10"}},
    };
    for (const Caso& k : casos) {
        // The cases share one database, so the movements of the case before must go or they would
        // add to the lots of this one.
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        for (const auto& [lote, cant] : k.lotes)
            movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), cant, QString::fromLatin1(lote));
        // Another deposit and a lot without stock never take part.
        movimiento(QStringLiteral("ACEITE"), QStringLiteral("   2"), QStringLiteral("UN"), 50, QStringLiteral("L0"));
        movimiento(QStringLiteral("ACEITE"), QStringLiteral("   1"), QStringLiteral("UN"), 0, QStringLiteral("L00"));
        std::vector<Stock::RegistroInsumo> l;
        // The deposit is handed over as a finished SQL literal, with its quotes inside the text,
        // unlike ControlStock, which takes the bare code.
        EXPECT_EQ(Stock::ArticuloTieneLotes(s(), QStringLiteral("ACEITE"), QStringLiteral("'   1'"), l, k.q), k.hay);
        EXPECT_EQ(reparto(l), k.esperado);
    }
}

// ELDELGRID in place of a deposit makes the function return false before it touches the list. The
// list starts with three records so that a cleared one would show.
TEST_F(ModuloStock, LotsOfTheGridsDepositAreNotRead)
{
    std::vector<Stock::RegistroInsumo> l(3);
    EXPECT_FALSE(Stock::ArticuloTieneLotes(s(), QStringLiteral("ACEITE"), QStringLiteral("ELDELGRID"), l, 5));
    EXPECT_EQ(l.size(), 3u);
}

// TORNILLO is inserted before CAJA and comes out first, so the order is that of the table and not
// of the codes. Codes are filled with blanks to 25 characters and units to 4. The last record is
// always an empty one, so two components give a list of three.
TEST_F(ModuloStock, ComponentsInTableOrderWithFixedLengthsAndAClosingEmptyRecord)
{
    ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS VALUES ('KIT', 'TORNILLO', 'UN', 4)"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS VALUES ('KIT', 'CAJA', 'CJ', 0.5)"));
    std::vector<Stock::RegistroInsumo> l;
    ASSERT_TRUE(Stock::IdArticuloTieneInsumos(s(), QStringLiteral("KIT"), l, false));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].IdArticuloInsumo, QStringLiteral("TORNILLO").leftJustified(25));
    EXPECT_EQ(l[0].IdUnidadInsumo, QStringLiteral("UN  "));
    EXPECT_DOUBLE_EQ(l[0].Cantidad, 4);
    EXPECT_EQ(l[1].IdArticuloInsumo.trimmed(), QStringLiteral("CAJA"));
    EXPECT_DOUBLE_EQ(l[1].Cantidad, 0.5);
    EXPECT_TRUE(l[2].IdArticuloInsumo.isEmpty());
    EXPECT_DOUBLE_EQ(l[2].Cantidad, 0);

    // With the last flag on, the answer is only whether there are components, and the list is left
    // with just the closing record. An article without components leaves the same list, so the
    // return value has to be checked, not the size.
    EXPECT_TRUE(Stock::IdArticuloTieneInsumos(s(), QStringLiteral("KIT"), l, true));
    EXPECT_EQ(l.size(), 1u);
    EXPECT_FALSE(Stock::IdArticuloTieneInsumos(s(), QStringLiteral("ACEITE"), l, false));
    EXPECT_EQ(l.size(), 1u);
}

// Dropping the tables and the view makes three reads fail, one per call, and each shows one
// message, answered here with Abort. A false or a 0 could also be a true answer, so the error flag
// is what tells a failed read apart. The conversion has no such flag and throws.
TEST_F(ModuloStock, FailedReadsAreToldAndNeverPassForNoRows)
{
    ejecuta(QStringLiteral("DROP TABLE V_MA_INSUMOS"));
    ejecuta(QStringLiteral("DROP VIEW STK_SALDOS_UNIDADES"));
    ejecuta(QStringLiteral("DROP TABLE S_TA_EQUIV"));
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Abort);
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Abort);
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Abort);
    std::vector<Stock::RegistroInsumo> l;
    bool error = false;
    EXPECT_FALSE(Stock::IdArticuloTieneInsumos(s(), QStringLiteral("KIT"), l, false, &error));
    EXPECT_TRUE(error);
    // Reset so that the next check proves ControlStock sets the flag itself and does not merely
    // inherit it from the call before.
    error = false;
    EXPECT_DOUBLE_EQ(Stock::ControlStock(s(), QStringLiteral("1"), QStringLiteral("ACEITE"), QStringLiteral("UN"), &error), 0);
    EXPECT_TRUE(error);
    QString desde = QStringLiteral("CJ");
    try {
        Stock::ConvierteCantidadUnidad(s(), QStringLiteral("ACEITE"), desde, 2, QStringLiteral("UN"));
        ADD_FAILURE() << "a failed read gave a quantity";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), Stock::ErrorEquivalencia);
        EXPECT_EQ(e.Description(), QStringLiteral("No se pudo leer la equivalencia de unidades del artículo ACEITE."));
    }
}

class NumerosStock : public ModuloStock {
protected:
    void candidato(const QString& n)
    {
        // The number is captured by value because the installed function goes on being used after
        // this method has returned. The base fixture removes it at the end of the test.
        Stock::InstalaServicioNumeracion([n](Session&, const QString&, const QString&, const QString&) { return n; });
    }
};

TEST_F(NumerosStock, FreeCandidateIsTakenAsItIs)
{
    candidato(QStringLiteral("00000005"));
    // The full number is the branch in 4 digits, the number in 8 and the letter: 0001, 00000005,
    // X.
    EXPECT_EQ(Stock::AsignarNumeroComprobante(s(), QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X")),
              QStringLiteral("000100000005X"));
}

TEST_F(NumerosStock, CandidateComesFromTheStockVouchersBook)
{
    // Takes away the fixture's fixed proposal, so the number has to come from the voucher row
    // inserted next.
    Stock::InstalaServicioNumeracion({});
    ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, "
                           "X_ULTIMO_NRO) VALUES ('PE', 'STOCK', 'X', 1, 1, 99999999, 40)"));
    QString suc = QStringLiteral("0001"), numero, letra = QStringLiteral("X");
    bool modifica = false;
    // The expected number is asked from the numbering itself instead of being written here. Asking
    // does not use it up, since the assignment below must get the same one. The check that it is
    // not 00000001 rules out the fixture's proposal.
    ASSERT_TRUE(ast::Obtener_Nro_Comprobante(*sesion, QStringLiteral("PE"), suc, numero, letra, modifica, true, QString(),
                                             sesion->gUnidadNegocio));
    ASSERT_NE(numero, QStringLiteral("00000001"));
    EXPECT_EQ(Stock::AsignarNumeroComprobante(s(), QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X")),
              QStringLiteral("0001") + numero + QStringLiteral("X"));
    EXPECT_TRUE(dialogos().shown().empty());
}

// 70 is taken, so the number goes on from the greatest one in use for the same type, branch and
// letter: 120 + 1 = 121. It does not try 71, so the gap between 70 and 120 stays open. Each of the
// three rows with 900 differs in just one of those parts.
TEST_F(NumerosStock, TakenCandidateGoesOnFromTheGreatestOfTheBranchAndLetter)
{
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("1"), QStringLiteral("UN"), 1, {}, false, QStringLiteral("PE"),
               QStringLiteral("000100000070X"));
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("1"), QStringLiteral("UN"), 1, {}, false, QStringLiteral("PE"),
               QStringLiteral("000100000120X"));
    // Other branches, letters and types do not count.
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("1"), QStringLiteral("UN"), 1, {}, false, QStringLiteral("PE"),
               QStringLiteral("000200000900X"));
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("1"), QStringLiteral("UN"), 1, {}, false, QStringLiteral("PE"),
               QStringLiteral("000100000900A"));
    movimiento(QStringLiteral("ACEITE"), QStringLiteral("1"), QStringLiteral("UN"), 1, {}, false, QStringLiteral("FC"),
               QStringLiteral("000100000900X"));
    candidato(QStringLiteral("00000070"));
    EXPECT_EQ(Stock::AsignarNumeroComprobante(s(), QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X")),
              QStringLiteral("000100000121X"));
}

// A number counts as taken once it is claimed, even with no stock row that carries it. The
// proposal 1 is therefore passed over and 2 is given.
TEST_F(NumerosStock, NumberClaimedBySaveIsTakenEvenWithoutItsRows)
{
    ejecuta(Stock::SentenciaReservaComprobante(QStringLiteral("PE"), QStringLiteral("000100000001X")));
    EXPECT_EQ(Stock::AsignarNumeroComprobante(s(), QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X")),
              QStringLiteral("000100000002X"));
}

// The number after 99999999 would need a ninth digit and break the fixed layout of the voucher id.
// The result is then an empty text, which a caller has to check before saving.
TEST_F(NumerosStock, NumberBeyondEightDigitsIsRefusedWithAMessage)
{
    ejecuta(Stock::SentenciaReservaComprobante(QStringLiteral("PE"), QStringLiteral("000199999999X")));
    candidato(QStringLiteral("99999999"));
    dialogos().expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("Se agotó la numeración")), mr::Abort);
    EXPECT_EQ(Stock::AsignarNumeroComprobante(s(), QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X")),
              QString());
}

// The stock rows and the claim of one stock voucher, as a save's batch.
QString loteDescarga(const QString& id)
{
    // The claim comes first, so a number already claimed fails the batch at its first statement.
    // The carriage return separates the statements of a batch.
    return Stock::SentenciaReservaComprobante(QStringLiteral("PE"), id) + QStringLiteral("\r")
           + QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad) VALUES ('PE', ")
           + DB_Dll::SQLValue(id) + QStringLiteral(", 'ACEITE', -1)");
}

TEST_F(NumerosStock, TwoConnectionsThatReadTheSameNumberNeverBothKeepIt)
{
    // A second terminal: its own session and connection on the same database file.
    testsupport::TestServices servicios2 = testsupport::makeTestServices();
    // The session uses these services, so they are declared before it and destroyed after it.
    Session otra(servicios2);
    abre(otra.gDB(), QStringLiteral("TIENDA"));

    // Both read the next number before either saves: the window a MAX+1 leaves open.
    const QString leido1 = Stock::AsignarNumeroComprobante(s(), QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X"));
    const QString leido2 = Stock::AsignarNumeroComprobante(otra, QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X"));
    ASSERT_EQ(leido1, leido2);

    // The save calls this function once per attempt to get its batch. Nobody has claimed number 1
    // yet, so the first attempt goes through.
    const Stock::ResultadoGrabacion r1 = Stock::GrabaConNumerosStock(gDB(), [&](QString& lote) {
        lote = loteDescarga(leido1);
        return true;
    });
    ASSERT_TRUE(r1.resultado.hecho()) << r1.resultado.mensaje().toStdString();
    EXPECT_EQ(r1.Intentos, 1);

    QString usado2;
    int llamadas = 0;
    const Stock::ResultadoGrabacion r2 = Stock::GrabaConNumerosStock(otra.gDB(), [&](QString& lote) {
        // The first attempt carries the number read before; the next ones read it again inside the transaction.
        usado2 = ++llamadas == 1 ? leido2
                                 : Stock::AsignarNumeroComprobante(otra, QStringLiteral("PE"), QStringLiteral("0001"),
                                                                   QStringLiteral("X"));
        lote = loteDescarga(usado2);
        return true;
    });
    ASSERT_TRUE(r2.resultado.hecho()) << r2.resultado.mensaje().toStdString();
    EXPECT_EQ(r2.Intentos, 2);
    EXPECT_EQ(usado2, QStringLiteral("000100000002X"));
    // One row for each voucher: the attempt that collided left nothing behind in the stock.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdComprobante, COUNT(*) FROM V_MV_STOCK GROUP BY IdComprobante ORDER BY 1")),
              QStringList({QStringLiteral("000100000001X|1"), QStringLiteral("000100000002X|1")}));
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_TRUE(servicios2.scripted->shown().empty());
}

// The repeated key K in TA_CONFIGURACION fails the batch, but it is no collision of voucher
// numbers, so a new number would not help and the batch is built only once. The claim and the
// stock row that ran before it are undone with the rest, which leaves both tables empty.
TEST_F(NumerosStock, OtherErrorsEndTheSaveAtOnceAndLeaveNothing)
{
    int llamadas = 0;
    const Stock::ResultadoGrabacion r = Stock::GrabaConNumerosStock(gDB(), [&](QString& lote) {
        ++llamadas;
        lote = loteDescarga(QStringLiteral("000100000001X")) + QStringLiteral("\r")
               + QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', '1')") + QStringLiteral("\r")
               + QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', '2')");
        return true;
    });
    EXPECT_FALSE(r.resultado.hecho());
    EXPECT_FALSE(r.ColisionNumeros);
    EXPECT_EQ(r.resultado.numero(), 2627);
    EXPECT_EQ(llamadas, 1);
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MV_STOCK")).isEmpty());
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM STK_NUMEROS_STOCK")).isEmpty());
}

// The function insists on a number that is already claimed, so each attempt collides. The last
// argument limits them to 3. ColisionNumeros then tells the caller that the save ended because of
// the numbers and not because of some other error.
TEST_F(NumerosStock, CollisionsThatNeverStopGiveUpAfterTheAttempts)
{
    ejecuta(Stock::SentenciaReservaComprobante(QStringLiteral("PE"), QStringLiteral("000100000001X")));
    int llamadas = 0;
    const Stock::ResultadoGrabacion r = Stock::GrabaConNumerosStock(
        gDB(),
        [&](QString& lote) {
            ++llamadas;
            lote = loteDescarga(QStringLiteral("000100000001X"));
            return true;
        },
        3);
    EXPECT_FALSE(r.resultado.hecho());
    EXPECT_TRUE(r.ColisionNumeros);
    EXPECT_EQ(llamadas, 3);
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MV_STOCK")).isEmpty());
}

class ResumenLinea : public ModuloStock {
protected:
    ResumenLinea()
    {
        grilla.setCols(ColArticulos::Columnas);
        grilla.setRows(3);
        grilla.setRow(1);
        sesion->configuracion().gUnidadMedidaBL = QStringLiteral("BL");
        sesion->configuracion().gUnidadMedidaM3 = QStringLiteral("M3");
        sesion->configuracion().gUnidadMedidaKG = QStringLiteral("KG");
        equivalencia(QStringLiteral("ACEITE"), QStringLiteral("BL"), QStringLiteral("UN"), QStringLiteral("6"));
        equivalencia(QStringLiteral("ACEITE"), QStringLiteral("UN"), QStringLiteral("KG"), QStringLiteral("0.9"));
    }
    void linea(const char* ud, const char* cant, const char* equiv, const char* cantEquiv, const char* pide = "0")
    {
        using namespace ColArticulos;
        grilla.setTextMatrix(1, Codigo, QStringLiteral("ACEITE"));
        grilla.setTextMatrix(1, Unidad, QString::fromLatin1(ud));
        grilla.setTextMatrix(1, Cantidad, QString::fromLatin1(cant));
        grilla.setTextMatrix(1, UnidadEquiv, QString::fromLatin1(equiv));
        grilla.setTextMatrix(1, CantidadEquiv, QString::fromLatin1(cantEquiv));
        grilla.setTextMatrix(1, PideEquivalencia, QString::fromLatin1(pide));
        // The three result cells start with a mark, so a cell the calculation leaves alone can be
        // told from one it sets to 0.
        for (int c : {CantM3, CantBl, CantKg})
            grilla.setTextMatrix(1, c, QStringLiteral("previo"));
    }
    QStringList resumen()
    {
        using namespace ColArticulos;
        return {grilla.TextMatrix(1, CantM3), grilla.TextMatrix(1, CantBl), grilla.TextMatrix(1, CantKg)};
    }
    platform::FlexGridModel grilla;
};

// A summary unit without an equivalence gives 0 here, although converting to it directly is an
// error. When the line's unit or its equivalence unit already is the summary unit, that quantity
// is used and nothing is converted: 9 KG stay 9 instead of becoming 10 * 0.9.
TEST_F(ResumenLinea, SummaryQuantitiesOfTheCurrentLine)
{
    struct Caso { const char* ud; const char* cant; const char* equiv; const char* cantEquiv; const char* pide;
                  QStringList m3BlKg; };
    const Caso casos[] = {
        // m3 has no row: 0; packages 12 / 6; kilograms 12 * 0.9
        {"UN", "12", "UN", "12", "0", {"0", "2", "10.8"}},
        // the line already in kilograms: the quantity is copied
        {"KG", "3.5", "KG", "99", "0", {"0", "0", "3.5"}},
        // equivalence unit KG but another line unit: the equivalence quantity
        {"UN", "10", "KG", "9", "0", {"0", "1.6667", "9"}},
        // packages in the equivalence unit: its quantity
        {"UN", "12", "BL", "2", "0", {"0", "2", "10.8"}},
        // a line that asks for its equivalence keeps its package cell
        {"UN", "12", "UN", "12", "-1", {"0", "previo", "10.8"}},
        // the same line in cubic metres
        {"M3", "1.25", "M3", "7", "0", {"1.25", "0", "0"}},
    };
    for (const Caso& k : casos) {
        linea(k.ud, k.cant, k.equiv, k.cantEquiv, k.pide);
        Stock::CalculaCantidadesResumenLinea(s(), grilla);
        QStringList r = resumen();
        // Four decimals are enough to compare 10 / 6 with 1.6667. The mark is skipped because
        // turning it into a number would make it 0 and hide that the cell was kept.
        for (QString& t : r)
            if (t != QStringLiteral("previo"))
                t = QString::number(std::round(t.toDouble() * 10000) / 10000);
        EXPECT_EQ(r, k.m3BlKg) << k.ud << " " << k.cant << " " << k.equiv;
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

// A missing M3 row gives 0, but a row that exists with coefficient 0 is wrong data, and the error
// goes through to the caller instead of becoming a 0 in the cell.
TEST_F(ResumenLinea, ZeroCoefficientForASummaryUnitIsADataError)
{
    equivalencia(QStringLiteral("ACEITE"), QStringLiteral("UN"), QStringLiteral("M3"), QStringLiteral("0"));
    linea("UN", "12", "UN", "12");
    EXPECT_THROW(Stock::CalculaCantidadesResumenLinea(s(), grilla), platform::VbError);
}

} // namespace
