// The layouts of the four detail grids on settings already read: which columns
// show for each voucher type and configuration, their captions, and their widths
// as relations between X units of the form's font.

#include "columnas_visibles.h"

#include "common/columnas_grillas.h"
#include "platform/basic/error.h"
#include "platform/grid/flex_grid_model.h"
#include "voucher/cls_cmn_cptes.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QVariant>
#include <map>
#include <set>
#include <vector>

namespace {

using platform::FlexGridModel;
using voucherstest::visibles;

// A text-width function that is not proportional to the count of X: each X
// is 100 twips, any other character 60, and every non-empty text gets 7 of
// padding. "15 X less 1 X" (1400) and "14 X" (1407) then differ, so the tests
// see which of the two the layout measured.
int anchoTextoDispuesto(const QString& t)
{
    // An empty text has no padding either, so it measures exactly 0.
    if (t.isEmpty())
        return 0;
    int w = 7;
    for (QChar c : t)
        w += c == u'X' ? 100 : 60;
    return w;
}
// Because of the padding, widths do not add up: 11 X and 10 X measure 1107 + 1007 = 2114, while 21
// X measure 2107. The expected widths below therefore keep the same sums and differences of
// separate measurements as the layout, and must not be merged into one.
int anchoDeX(int n) { return anchoTextoDispuesto(QString(n, QLatin1Char('X'))); }

// Four grids and three editors; the items grid has no editor. The editors are bare QObjects, so
// the layout reaches them through properties and no window is needed.
struct GrillasDispuestas {
    FlexGridModel tareas, articulos, otros, items;
    QObject edTareas, edArticulos, edOtros;

    GrillasDispuestas()
    {
        edTareas.setObjectName(QStringLiteral("TxtEdit"));
        edArticulos.setObjectName(QStringLiteral("txtEdit2"));
        edOtros.setObjectName(QStringLiteral("txtEdit3"));
        // Column 0 holds data, such as the code or the detail, so no column is fixed.
        for (FlexGridModel* g : {&tareas, &articulos, &otros, &items})
            g->setFixedCols(0);
    }

    // Hands over settings made in the test, so no session or database takes part. The items grid
    // comes last, after the voucher type.
    void dispone(const AjustesGrillas& a, const QString& tc)
    {
        ClsCmnCptes::DisponeGrillas(a, &tareas, &articulos, &otros, &edTareas, &edArticulos, &edOtros, anchoTextoDispuesto, tc,
                                    &items);
    }
};

// The heading row as a list, hidden columns included, so captions can be compared by column
// number.
QStringList titulos(const FlexGridModel& g)
{
    QStringList t;
    for (int c = 0; c < g.Cols(); ++c)
        t << g.TextMatrix(0, c);
    return t;
}

// The widths in column order; a hidden column shows up as 0.
std::vector<int> anchos(const FlexGridModel& g)
{
    std::vector<int> w;
    for (int c = 0; c < g.Cols(); ++c)
        w.push_back(g.ColWidth(c));
    return w;
}

// A sale with the other settings at their defaults, the starting point of most cases.
AjustesGrillas ventas()
{
    AjustesGrillas a;
    a.Sistema = QStringLiteral("VENTAS");
    return a;
}

// Settings with just the system name filled in. The tests pass it in several spellings, because
// the layout must not depend on upper or lower case.
AjustesGrillas sistema(const char* s)
{
    AjustesGrillas a;
    a.Sistema = QLatin1String(s);
    return a;
}

// Takes the settings by value and returns the changed copy, so a case can be written as one
// expression and the base settings stay as they were.
template <class F>
AjustesGrillas con(AjustesGrillas a, F cambio)
{
    cambio(a);
    return a;
}

// Laying out a grid also empties it: it ends with the heading and one blank line, whatever it held
// before. The items grid is the exception, with five rows.
TEST(DisposicionGrillas, GridsGetTheirColumnCountsAndOneEmptyLine)
{
    GrillasDispuestas g;
    // The articles grid starts with more rows and fewer columns than it should end with, so the
    // layout has to shrink it one way and widen it the other.
    g.articulos.setRows(6);
    g.articulos.setCols(8);
    g.articulos.setTextMatrix(1, 7, QStringLiteral("5"));
    g.articulos.setTextMatrix(3, 7, QStringLiteral("5"));
    g.tareas.setTextMatrix(1, 0, QStringLiteral("T1"));
    g.dispone(ventas(), QStringLiteral("FA"));

    EXPECT_EQ(g.tareas.Cols(), ColTareas::Columnas);
    EXPECT_EQ(g.tareas.Rows(), 2);
    EXPECT_EQ(g.articulos.Cols(), ColArticulos::Columnas);
    EXPECT_EQ(g.articulos.Rows(), 2);
    EXPECT_EQ(g.otros.Cols(), ColOtros::Columnas);
    EXPECT_EQ(g.otros.Rows(), 2);
    EXPECT_EQ(g.items.Cols(), ColItems::Columnas);
    EXPECT_EQ(g.items.Rows(), 5);
    // The counts are also pinned as plain numbers, since a comparison with the constants alone
    // would still pass if a constant changed by mistake.
    EXPECT_EQ(ColArticulos::Columnas, 99);
    EXPECT_EQ(ColTareas::Columnas, 24);
    EXPECT_EQ(ColOtros::Columnas, 7);
    EXPECT_EQ(ColItems::Columnas, 3);
    // The lines entered before are gone.
    EXPECT_EQ(g.tareas.TextMatrix(1, 0), QString());
    EXPECT_EQ(g.articulos.TextMatrix(1, 7), QString());
}

// Ties each column name to its caption. A number shifted in the column list would put a value
// under the wrong heading, and this comparison shows which one.
TEST(DisposicionGrillas, ColumnNamesMatchTheCaptionsOfTheirColumns)
{
    GrillasDispuestas g;
    g.dispone(ventas(), QStringLiteral("FA"));

    using namespace ColTareas;
    const std::map<int, QString> tareas = {
        {Codigo, "Código"}, {Descripcion, "Descripción"}, {Cantidad, "Cantidad"}, {Importe, "Importe"},
        {Total, "Total"}, {EsExento, "AuxEsExento"}, {ImporteSinIva, "ImporteSinIVA"},
        {ObservAdic, "AuxObservAdic"}, {FechaInicio, "AuxFechaInicio"}, {FechaFin, "AuxFechaFin"},
        {IdTecnico, "AuxIdTecnico"}, {CodigoOriginal, "CodigoOriginal"}, {FechaRealInicio, "AuxFechaREALInicio"},
        {FechaRealFin, "AuxFechaREALFin"}, {CuentaContable, "AuxCuentaContable"}, {Prioridad, "Prioridad"},
        {Usuario, "Usuario"}, {FhPresentacion, "AuxFhPresentacion"}, {FhEmision, "AuxFhEmision"},
        {NroExp, "AuxNroExp"}, {FhEntrega, "AuxFhEntrega"}, {TasaIva, "AuxTasaIVA"},
    };
    namespace A = ColArticulos;
    const std::map<int, QString> articulos = {
        {A::Codigo, "Código"}, {A::Descripcion, "Descripción"}, {A::Lista, "Lista"}, {A::Unidad, "UD"},
        {A::Deposito, "Dep."}, {A::Cantidad, "Cant."}, {A::Coeficiente, "AuxCoeficiente"}, {A::PorcDto, "% Dto."},
        {A::Importe, "Importe"}, {A::Total, "Total"}, {A::EsExento, "AuxEsExento"},
        {A::PrecioSinIva, "AuxPrecioSinIVA"}, {A::TotalVisible, "TOTAL"}, {A::PideSerie, "AuxPideSerie"},
        {A::PideLote, "AuxPidelote"}, {A::NroLote, "AuxNroLote"}, {A::NroSerie, "AuxNroSerie"},
        {A::RestoPorAplicar, "AuxRestoPorAplicar"}, {A::TipoArticulo, "AuxTipoArticulo"},
        {A::RubroArticulo, "AuxRubroArticulo"}, {A::ListaConIva, "AuxListaConIVA"},
        {A::PrecioConIva, "AuxPrecioConIVA"}, {A::CantidadInsumo, "AuxCantidadInsumo"},
        {A::ImporteDescuento, "AuxImporteDescuentoArticulo"}, {A::TipoCoeficiente, "AuxTipoCoeficiente"},
        {A::StockDisponible, "AuxStockDisponible"}, {A::StockMinimo, "AuxStockMinimo"}, {A::TasaIva, "AuxTasaIVA"},
        {A::CpteOrigen, "AuxCpteOrigen"}, {A::IdCpteOrigen, "AuxIdCpteOrigen"}, {A::IdOrigen, "Lote_Origen"},
        {A::ControladoPor, "Lote_Aduana"}, {A::Impuestos, "Impuestos"}, {A::CantBl, "Bl/Pq"},
        {A::PideMedidas, "PideMedidas"}, {A::LargoAnt, "LargoAnt"}, {A::EnComodato, "EnComodato"},
        {A::MKBaseFamilia, "MKBaseFamilia"}, {A::CodError, "CodError"}, {A::Moneda, "Moneda"},
        {A::Cotizacion, "Cotizacion"}, {A::Itc, "ITC"}, {A::SecuenciaOrigen, "AuxSecuenciaOrigen"},
        {A::RedondeoLinea, "AuxRedondeoLinea"}, {A::CodProveedor, "Cod.Proveedor"},
        {A::CodigoPercepcion, "AuxCodigoPercepcion"},
    };
    namespace O = ColOtros;
    const std::map<int, QString> otros = {
        {O::Detalle, "Detalle"}, {O::ImporteSinIva, "Importe S/Iva"}, {O::Importe, "Importe"}, {O::Cuenta, "Cuenta"},
    };
    namespace I = ColItems;
    const std::map<int, QString> items = {
        {I::Descripcion, "Descripcion"}, {I::CantidadItems, "Cantidad ITEM'S"}, {I::Cantidad, "Cantidad"},
    };

    // Every column not named above carries an empty caption.
    const auto esperado = [](const std::map<int, QString>& m, int cols) {
        // Builds the full heading row from the map, so a caption that is too many fails just as
        // one that is missing.
        QStringList t;
        for (int c = 0; c < cols; ++c)
            t << (m.count(c) ? m.at(c) : QString());
        return t;
    };
    EXPECT_EQ(titulos(g.tareas), esperado(tareas, ColTareas::Columnas));
    EXPECT_EQ(titulos(g.articulos), esperado(articulos, ColArticulos::Columnas));
    EXPECT_EQ(titulos(g.otros), esperado(otros, ColOtros::Columnas));
    EXPECT_EQ(titulos(g.items), esperado(items, ColItems::Columnas));
}

// The sets of shown columns are compared as a whole, so a case fails for an extra column as well
// as for a missing one. Voucher type and system name match in any case of letters, but blanks are
// not removed: " OT" is treated as an ordinary type.
TEST(DisposicionGrillas, ShownColumnsFollowTheVoucherTypeAndTheSettings)
{
    namespace A = ColArticulos;
    // The columns a plain sale shows; the other cases are written as differences from this set.
    const std::set<int> base = {A::Codigo, A::Descripcion, A::Unidad,     A::Cantidad,    A::Importe,
                                A::TotalVisible, A::Impuestos, A::CantBl, A::CodProveedor};
    // Adds first and removes afterwards, so a column named in both lists ends up hidden.
    const auto mas = [&](std::initializer_list<int> agregar, std::initializer_list<int> quitar = {}) {
        std::set<int> s = base;
        s.insert(agregar);
        for (int c : quitar)
            s.erase(c);
        return s;
    };
    // What remains of the articles when amounts are hidden: the price and the visible total go,
    // the other columns stay.
    const std::set<int> sinImportes = mas({}, {A::Importe, A::TotalVisible});

    struct Caso {
        const char* nombre;
        AjustesGrillas ajustes;
        QString tc;
        std::set<int> tareas, articulos, otros;
    };
    // The tasks show code, description, quantity, amount and total; the other concepts show the
    // detail and two amounts.
    const std::set<int> tareasTodas = {0, 1, 2, 3, 4}, otrosTodas = {0, 1, 2};
    // Hiding amounts goes further for a work order than for a production order. The production
    // order keeps the task quantity, columns 0 to 2, while the work order drops it as well and
    // keeps 0 and 1.
    const Caso casos[] = {
        {"plain sale", ventas(), "FA", tareasTodas, base, otrosTodas},
        {"production order hides amounts", ventas(), "OP", {0, 1, 2}, sinImportes, {0}},
        {"op in small letters", ventas(), "op", {0, 1, 2}, sinImportes, {0}},
        {"work order hiding amounts hides the hours too",
         con(ventas(), [](auto& a) { a.NoMostrarImportesEnOT = true; }), "OT", {0, 1}, sinImportes, {0}},
        {"work order showing amounts", ventas(), "OT", tareasTodas, base, otrosTodas},
        {"a work-order code with a blank is not a work order",
         con(ventas(), [](auto& a) { a.NoMostrarImportesEnOT = true; }), " OT", tareasTodas, base, otrosTodas},
        {"deposit asked", con(ventas(), [](auto& a) { a.PideDepositoEnCptes = true; }), "FA", tareasTodas,
         mas({A::Deposito}), otrosTodas},
        {"deposit not for work orders", con(ventas(), [](auto& a) { a.PideDepositoEnCptes = true; }), "OT",
         tareasTodas, base, otrosTodas},
        {"deposit not for budgets", con(ventas(), [](auto& a) { a.PideDepositoEnCptes = true; }), "pr", tareasTodas,
         base, otrosTodas},
        {"stock system shows no price, discount, total nor tax",
         con(sistema("Stock"),
             [](auto& a) {
                 // These three settings would each add a column on a sale. They are switched on
                 // here to prove that the stock system overrules them.
                 a.DescuentoPorArticulos = true;
                 a.TransporteCombustibles = true;
                 a.ListaPreciosPorItem = true;
             }),
         "AJ", tareasTodas, {A::Codigo, A::Descripcion, A::Unidad, A::Cantidad, A::CantBl, A::CodProveedor},
         otrosTodas},
        {"equivalent unit", con(ventas(), [](auto& a) { a.ConfirmaUDEquiv = true; }), "FA", tareasTodas,
         mas({A::UnidadEquiv, A::CantidadEquiv}), otrosTodas},
        {"price list per line on sales", con(ventas(), [](auto& a) { a.ListaPreciosPorItem = true; }), "FA",
         tareasTodas, mas({A::Lista}), otrosTodas},
        {"no price list on purchases", con(sistema("COMPRAS"), [](auto& a) { a.ListaPreciosPorItem = true; }), "FC",
         tareasTodas, base, otrosTodas},
        {"discount per line on sales", con(sistema("Ventas"), [](auto& a) { a.DescuentoPorArticulos = true; }), "FA",
         tareasTodas, mas({A::PorcDto}), otrosTodas},
        {"sales discount setting on purchases",
         con(sistema("Compras"), [](auto& a) { a.DescuentoPorArticulos = true; }), "FC", tareasTodas, base,
         otrosTodas},
        {"discount per line on purchases",
         con(sistema("compras"), [](auto& a) { a.ComprasDescuentoPorArticulo = true; }), "FC", tareasTodas,
         mas({A::PorcDto}), otrosTodas},
        {"purchase discount setting on sales",
         con(ventas(), [](auto& a) { a.ComprasDescuentoPorArticulo = true; }), "FA", tareasTodas, base, otrosTodas},
        {"fuel transfer tax", con(ventas(), [](auto& a) { a.TransporteCombustibles = true; }), "FA", tareasTodas,
         mas({A::Itc}), otrosTodas},
        {"lots and serials on returns", ventas(), "DVPE", tareasTodas, mas({A::NroLote, A::NroSerie}), otrosTodas},
        {"lots and serials on returns, small letters", ventas(), "dvpe", tareasTodas, mas({A::NroLote, A::NroSerie}),
         otrosTodas},
        {"timber trade on sales", con(ventas(), [](auto& a) { a.Maderera = true; }), "FA", tareasTodas,
         mas({A::Espesor, A::Ancho, A::Largo, A::UnidadMadera, A::ImporteUnidadMadera, A::MetrosLinealesCuadrados},
             {A::Importe}),
         otrosTodas},
        {"no timber columns on purchases", con(sistema("COMPRAS"), [](auto& a) { a.Maderera = true; }), "FC",
         tareasTodas, base, otrosTodas},
        {"no timber columns on stock", con(sistema("STOCK"), [](auto& a) { a.Maderera = true; }), "AJ", tareasTodas,
         {A::Codigo, A::Descripcion, A::Unidad, A::Cantidad, A::CantBl, A::CodProveedor}, otrosTodas},
        {"unknown system", sistema(""), "XX", tareasTodas, base, otrosTodas},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // New grids for each case, so nothing shown by one case can help the next.
        GrillasDispuestas g;
        g.dispone(c.ajustes, c.tc);
        EXPECT_EQ(visibles(g.tareas), c.tareas);
        EXPECT_EQ(visibles(g.articulos), c.articulos);
        EXPECT_EQ(visibles(g.otros), c.otros);
        // The items grid does not depend on type or settings and shows its three columns in each
        // case.
        EXPECT_EQ(visibles(g.items), std::set<int>({0, 1, 2}));
    }
}

// The base widths that the other width tests add to or subtract from. A change here has to be
// carried into those tests too.
TEST(DisposicionGrillas, PlainSaleWidthsInXUnits)
{
    namespace A = ColArticulos;
    GrillasDispuestas g;
    g.dispone(ventas(), QStringLiteral("FA"));

    // Five shown columns and 19 hidden ones make the 24 of the tasks grid; the zeros prove that
    // hidden columns have no width left.
    EXPECT_EQ(anchos(g.tareas), std::vector<int>({anchoDeX(7), anchoDeX(37), anchoDeX(7), anchoDeX(11), anchoDeX(11), 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Lists the shown columns alone; a column not in the map must have width 0.
    const std::map<int, int> articulos = {{A::Codigo, anchoDeX(15)},  {A::Descripcion, anchoDeX(29)}, {A::Unidad, anchoDeX(4)},
                                          {A::Cantidad, anchoDeX(6)}, {A::Importe, anchoDeX(11)},     {A::TotalVisible, anchoDeX(10)},
                                          {A::Impuestos, anchoDeX(10)}, {A::CantBl, anchoDeX(5)},    {A::CodProveedor, anchoDeX(11)}};
    for (int c = 0; c < A::Columnas; ++c)
        EXPECT_EQ(g.articulos.ColWidth(c), articulos.count(c) ? articulos.at(c) : 0) << "column " << c;
    EXPECT_EQ(anchos(g.otros), std::vector<int>({anchoDeX(49), anchoDeX(11), anchoDeX(11), 0, 0, 0, 0}));
    EXPECT_EQ(anchos(g.items), std::vector<int>({anchoDeX(50), anchoDeX(15), anchoDeX(10)}));

    // The description columns are left-aligned and vertically centred.
    EXPECT_EQ(g.tareas.ColAlignment(ColTareas::Descripcion), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(g.articulos.ColAlignment(A::Codigo), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(g.articulos.ColAlignment(A::Descripcion), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(g.otros.ColAlignment(ColOtros::Detalle), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(g.items.ColAlignment(ColItems::Descripcion), FlexGridModel::AlignLeftCenter);
}

// The width of hidden columns goes to the description, so the grid keeps its total width. For the
// tasks of a production order that is 3707 + 1107 + 1107 = 5921.
TEST(DisposicionGrillas, HiddenAmountsGiveTheirWidthToTheDescription)
{
    GrillasDispuestas op;
    op.dispone(ventas(), QStringLiteral("OP"));
    EXPECT_EQ(op.tareas.ColWidth(ColTareas::Descripcion), anchoDeX(37) + anchoDeX(11) + anchoDeX(11));
    EXPECT_EQ(op.tareas.ColWidth(ColTareas::Cantidad), anchoDeX(7));
    // For the articles, price and total are given over: 2907 + 1107 + 1007 = 5021.
    EXPECT_EQ(op.articulos.ColWidth(ColArticulos::Descripcion), anchoDeX(29) + anchoDeX(11) + anchoDeX(10));
    EXPECT_EQ(op.articulos.ColWidth(ColArticulos::Cantidad), anchoDeX(6));
    EXPECT_EQ(op.otros.ColWidth(ColOtros::Detalle), anchoDeX(49) + anchoDeX(11) + anchoDeX(11));

    GrillasDispuestas ot;
    ot.dispone(con(ventas(), [](auto& a) { a.NoMostrarImportesEnOT = true; }), QStringLiteral("OT"));
    // A work order also gives over the quantity column, which adds 707 to the 5921 and makes 6628.
    EXPECT_EQ(ot.tareas.ColWidth(ColTareas::Descripcion), anchoDeX(37) + anchoDeX(11) + anchoDeX(11) + anchoDeX(7));
    EXPECT_EQ(ot.tareas.ColWidth(ColTareas::Cantidad), 0);
}

// The price list and the discount each take one X from the code and three X from the description
// to make room for themselves. The price gives up one X in all, even with both columns shown.
TEST(DisposicionGrillas, PriceListAndDiscountColumnsNarrowCodeDescriptionAndPrice)
{
    namespace A = ColArticulos;
    GrillasDispuestas g;
    g.dispone(con(ventas(),
                  [](auto& a) {
                      a.ListaPreciosPorItem = true;
                      a.DescuentoPorArticulos = true;
                  }),
              QStringLiteral("FA"));
    // One X measures 107 with its padding, so the code ends at 1507 - 107 - 107 = 1293. Measuring
    // 13 X at once would give 1307.
    EXPECT_EQ(g.articulos.ColWidth(A::Codigo), anchoDeX(15) - anchoDeX(1) - anchoDeX(1));
    EXPECT_EQ(g.articulos.ColWidth(A::Descripcion), anchoDeX(29) - anchoDeX(3) - anchoDeX(3));
    EXPECT_EQ(g.articulos.ColWidth(A::Lista), anchoDeX(4));
    EXPECT_EQ(g.articulos.ColWidth(A::PorcDto), anchoDeX(5));
    EXPECT_EQ(g.articulos.ColWidth(A::Importe), anchoDeX(11) - anchoDeX(1));

    GrillasDispuestas compras;
    // With the discount alone, on a purchase, code and description are narrowed once, and the
    // price again loses one X.
    compras.dispone(con(sistema("Compras"), [](auto& a) { a.ComprasDescuentoPorArticulo = true; }),
                    QStringLiteral("FC"));
    EXPECT_EQ(compras.articulos.ColWidth(A::Codigo), anchoDeX(15) - anchoDeX(1));
    EXPECT_EQ(compras.articulos.ColWidth(A::Descripcion), anchoDeX(29) - anchoDeX(3));
    EXPECT_EQ(compras.articulos.ColWidth(A::Importe), anchoDeX(11) - anchoDeX(1));
}

// Without prices the stock layout starts from a wider description, 39 X, and adds the price
// column's width less a fixed amount: 3907 + 1107 - 480 = 4534. Unit and quantity are widened as
// well, each by a second measurement.
TEST(DisposicionGrillas, StockSystemWidensDescriptionUnitAndQuantity)
{
    namespace A = ColArticulos;
    GrillasDispuestas g;
    g.dispone(sistema("STOCK"), QStringLiteral("AJ"));
    EXPECT_EQ(g.articulos.ColWidth(A::Descripcion), anchoDeX(39) + anchoDeX(11) - ClsCmnCptes::AjusteDescripcionStock);
    // The fixed amount is in twips and does not follow the font, so it is pinned as a number.
    EXPECT_EQ(ClsCmnCptes::AjusteDescripcionStock, 480);
    EXPECT_EQ(g.articulos.ColWidth(A::Unidad), anchoDeX(4) + anchoDeX(4));
    EXPECT_EQ(g.articulos.ColWidth(A::Cantidad), anchoDeX(6) + anchoDeX(7));
    // The discount, total and tax columns are hidden in the stock system, and their captions must
    // be empty too.
    EXPECT_EQ(g.articulos.TextMatrix(0, A::PorcDto), QString());
    EXPECT_EQ(g.articulos.TextMatrix(0, A::TotalVisible), QString());
    EXPECT_EQ(g.articulos.TextMatrix(0, A::Impuestos), QString());
    EXPECT_EQ(g.articulos.TextMatrix(0, A::Itc), QString());

    // A production order on a stock type: the price column has already given
    // its width away when the stock step takes it, so only the fixed amount goes.
    GrillasDispuestas op;
    op.dispone(sistema("STOCK"), QStringLiteral("OP"));
    // The result is 4534, as for the adjustment above. Counting the price column twice would give
    // 5641.
    EXPECT_EQ(op.articulos.ColWidth(A::Descripcion), anchoDeX(39) + anchoDeX(11) - ClsCmnCptes::AjusteDescripcionStock);
}

// The width is measured on a longer text than the caption shown: "Nro. de Lote" has 12 characters
// and measures 727, while "Nro. Lote" would measure 547.
TEST(DisposicionGrillas, LotAndSerialColumnsOfReturnsMeasureTheirLongCaptions)
{
    namespace A = ColArticulos;
    GrillasDispuestas g;
    g.dispone(ventas(), QStringLiteral("DVPE"));
    EXPECT_EQ(g.articulos.ColWidth(A::NroLote), anchoTextoDispuesto(QStringLiteral("Nro. de Lote")));
    EXPECT_EQ(g.articulos.ColWidth(A::NroSerie), anchoTextoDispuesto(QStringLiteral("Nro. de Serie")));
    EXPECT_EQ(g.articulos.TextMatrix(0, A::NroLote), QStringLiteral("Nro. Lote"));
    EXPECT_EQ(g.articulos.TextMatrix(0, A::NroSerie), QStringLiteral("Nro. Serie"));
}

// On a timber sale the price column is hidden but keeps its caption, and the timber amount is
// captioned "Importe" as well. A search by caption would therefore find two columns; use the
// column numbers.
TEST(DisposicionGrillas, TimberColumnsReplaceThePriceColumn)
{
    namespace A = ColArticulos;
    GrillasDispuestas g;
    g.dispone(con(ventas(), [](auto& a) { a.Maderera = true; }), QStringLiteral("FA"));
    const std::map<int, std::pair<int, QString>> madera = {
        {A::Espesor, {anchoDeX(7), "Espesor"}},     {A::Ancho, {anchoDeX(7), "Ancho"}},
        {A::Largo, {anchoDeX(7), "Largo"}},         {A::UnidadMadera, {anchoDeX(4), "UD"}},
        {A::ImporteUnidadMadera, {anchoDeX(9), "Importe"}}, {A::MetrosLinealesCuadrados, {anchoDeX(10), "ML/M2"}},
        {A::Importe, {0, "Importe"}},
    };
    for (const auto& [col, esperado] : madera) {
        EXPECT_EQ(g.articulos.ColWidth(col), esperado.first) << "column " << col;
        EXPECT_EQ(g.articulos.TextMatrix(0, col), esperado.second) << "column " << col;
    }
    // The price column keeps its width in the description: the timber amount replaces it.
    EXPECT_EQ(g.articulos.ColWidth(A::Descripcion), anchoDeX(29));
}

// Checks the shown half, with widths of 707 and 907. The empty captions of the hidden columns are
// covered by the caption test, which lists neither of them for a plain sale.
TEST(DisposicionGrillas, EquivalentUnitColumnsAreCaptionedOnlyWhenShown)
{
    namespace A = ColArticulos;
    GrillasDispuestas g;
    g.dispone(con(ventas(), [](auto& a) { a.ConfirmaUDEquiv = true; }), QStringLiteral("FA"));
    EXPECT_EQ(g.articulos.ColWidth(A::UnidadEquiv), anchoDeX(7));
    EXPECT_EQ(g.articulos.ColWidth(A::CantidadEquiv), anchoDeX(9));
    EXPECT_EQ(g.articulos.TextMatrix(0, A::UnidadEquiv), QStringLiteral("UDEquiv"));
    EXPECT_EQ(g.articulos.TextMatrix(0, A::CantidadEquiv), QStringLiteral("Cant. Equiv"));
}

// A grid laid out for one voucher and then for another keeps nothing of the
// first layout: every column gets its width and caption on every path.
TEST(DisposicionGrillas, LayingOutAgainLeavesNothingOfThePreviousType)
{
    // Switches on the settings that add columns, to leave as much as possible behind for the
    // second layout to clear.
    const AjustesGrillas todo = con(ventas(), [](auto& a) {
        a.PideDepositoEnCptes = true;
        a.ListaPreciosPorItem = true;
        a.ConfirmaUDEquiv = true;
        a.DescuentoPorArticulos = true;
        a.TransporteCombustibles = true;
        a.Maderera = true;
    });
    struct Paso {
        AjustesGrillas ajustes;
        QString tc;
    };
    // The pairs go from many columns to few, from sale to stock, from stock back to sale, and from
    // hidden amounts to shown ones. In the last pair the description has to give back the width it
    // had taken over.
    const std::vector<std::pair<Paso, Paso>> pares = {
        {{todo, "DVPE"}, {ventas(), "FA"}},
        {{todo, "FA"}, {sistema("STOCK"), "OP"}},
        {{sistema("STOCK"), "AJ"}, {todo, "DVPE"}},
        {{ventas(), "OP"}, {con(ventas(), [](auto& a) { a.NoMostrarImportesEnOT = false; }), "OT"}},
    };
    for (const auto& [antes, despues] : pares) {
        SCOPED_TRACE((antes.tc + " then " + despues.tc).toStdString());
        // The reused grids are compared with new ones laid out once, not with fixed numbers, so
        // whatever the first layout leaves behind appears as a difference.
        GrillasDispuestas reusadas, nuevas;
        reusadas.dispone(antes.ajustes, antes.tc);
        reusadas.dispone(despues.ajustes, despues.tc);
        nuevas.dispone(despues.ajustes, despues.tc);
        for (auto [a, b] : {std::pair{&reusadas.tareas, &nuevas.tareas}, std::pair{&reusadas.articulos, &nuevas.articulos},
                            std::pair{&reusadas.otros, &nuevas.otros}, std::pair{&reusadas.items, &nuevas.items}}) {
            EXPECT_EQ(anchos(*a), anchos(*b));
            EXPECT_EQ(titulos(*a), titulos(*b));
            // No column is left at the grid's default width.
            for (int c = 0; c < b->Cols(); ++c)
                EXPECT_NE(b->ColWidth(c), FlexGridModel::DefaultColWidth) << "column " << c;
        }
    }
}

// Text left half typed in the other-concepts editor belongs to a line that the layout has just
// removed, so it must go too.
TEST(DisposicionGrillas, EditorsAreHiddenAndTheOtherConceptsEditorEmptied)
{
    GrillasDispuestas g;
    g.edOtros.setProperty("text", QStringLiteral("a medio escribir"));
    g.dispone(ventas(), QStringLiteral("FA"));
    // A bare QObject has no "visible" property of its own; the value read here exists because the
    // layout set it.
    EXPECT_EQ(g.edTareas.property("visible"), QVariant(false));
    EXPECT_EQ(g.edArticulos.property("visible"), QVariant(false));
    EXPECT_EQ(g.edOtros.property("text").toString(), QString());
}

// An absent grid means that its editor is not touched either, even when the editor is passed, as
// the articles editor is here.
TEST(DisposicionGrillas, AbsentGridsAndTheirEditorsAreLeftAlone)
{
    GrillasDispuestas g;
    g.articulos.setTextMatrix(1, 1, QStringLiteral("queda"));
    g.otros.setTextMatrix(1, 1, QStringLiteral("queda"));
    g.edOtros.setProperty("text", QStringLiteral("queda"));
    ClsCmnCptes::DisponeGrillas(ventas(), &g.tareas, nullptr, nullptr, &g.edTareas, &g.edArticulos, nullptr,
                                anchoTextoDispuesto, QStringLiteral("FA"), nullptr);
    EXPECT_EQ(g.tareas.Cols(), ColTareas::Columnas);
    EXPECT_EQ(g.articulos.TextMatrix(1, 1), QStringLiteral("queda"));
    EXPECT_EQ(g.otros.TextMatrix(1, 1), QStringLiteral("queda"));
    // An invalid value means the property was never set, which is stricter than checking that it
    // is not false.
    EXPECT_FALSE(g.edArticulos.property("visible").isValid());
    EXPECT_EQ(g.edOtros.property("text").toString(), QStringLiteral("queda"));

    // The articles grid may come without its editor.
    ClsCmnCptes::DisponeGrillas(ventas(), nullptr, &g.articulos, nullptr, nullptr, nullptr, nullptr, anchoTextoDispuesto,
                                QStringLiteral("FA"), nullptr);
    // Getting this far without an error is part of the test: tasks and other concepts insist on
    // their editor, the articles do not.
    EXPECT_EQ(g.articulos.Cols(), ColArticulos::Columnas);
}

// The editors must be checked before the first grid is emptied. With the other-concepts editor
// missing, a check made grid by grid would already have lost the entered tasks.
TEST(DisposicionGrillas, AGridWithoutItsEditorIsRefusedBeforeAnythingIsEmptied)
{
    struct Caso {
        // True leaves out the tasks editor, false the one of the other concepts; the second field
        // is the name the error text must contain.
        bool tareas;
        const char* editor;
    };
    for (const Caso c : {Caso{true, "TxtEdit"}, Caso{false, "txtEdit3"}}) {
        GrillasDispuestas g;
        g.tareas.setTextMatrix(1, 0, QStringLiteral("T1"));
        g.otros.setTextMatrix(1, 0, QStringLiteral("O1"));
        try {
            ClsCmnCptes::DisponeGrillas(ventas(), &g.tareas, &g.articulos, &g.otros,
                                        c.tareas ? nullptr : &g.edTareas, &g.edArticulos,
                                        c.tareas ? &g.edOtros : nullptr, anchoTextoDispuesto, QStringLiteral("FA"), &g.items);
            // Reached only if the call raised nothing, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.editor;
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), platform::vberr::ObjectNotSet);
            EXPECT_TRUE(e.Description().contains(QLatin1String(c.editor))) << e.Description().toStdString();
        }
        // Both grids are checked in both cases, not just the one whose editor is missing.
        EXPECT_EQ(g.tareas.TextMatrix(1, 0), QStringLiteral("T1"));
        EXPECT_EQ(g.otros.TextMatrix(1, 0), QStringLiteral("O1"));
    }
}

// Only a letter after a blank, or the first one, becomes a capital and the rest become small, so
// "COD.PROD" gives "Cod.prod": a full stop does not start a new word. Double blanks inside the
// name are kept, and a blank name falls back to "Código".
TEST(DisposicionGrillas, ArticleCodeCaptionIsTheConfiguredNameInProperCase)
{
    const std::pair<QString, QString> casos[] = {
        {"", "Código"},
        {"   ", "Código"},
        {"PRODUCTO", "Producto"},
        {"CODIGO DE ARTICULO", "Codigo De Articulo"},
        {"código  interno", "Código  Interno"},
        {"COD.PROD", "Cod.prod"},
    };
    for (const auto& [valor, titulo] : casos)
        EXPECT_EQ(ClsCmnCptes::TituloCodigoArticulo(valor), titulo) << valor.toStdString();

    // The cases above call the conversion directly; this one proves that the layout uses it for
    // the heading of the code column.
    GrillasDispuestas g;
    g.dispone(con(ventas(), [](auto& a) { a.NombreArticulos = QStringLiteral("MATERIAL"); }), QStringLiteral("FA"));
    EXPECT_EQ(g.articulos.TextMatrix(0, ColArticulos::Codigo), QStringLiteral("Material"));
}

} // namespace
