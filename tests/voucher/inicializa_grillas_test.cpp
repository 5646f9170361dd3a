// The grid layout read from a real shop database: the voucher type's system from
// V_TA_CPTE, the configuration keys and the session's timber switch.

#include "columnas_visibles.h"
#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/grid/flex_grid_model.h"
#include "voucher/cls_cmn_cptes.h"

#include <QObject>
#include <set>

namespace {

using namespace comuntest;
using platform::FlexGridModel;
using voucherstest::visibles;

// Checks which columns InicializaGrids shows, and how wide, for a voucher type and a set of
// configuration keys. A test stores the type with tipo and the keys with configura, runs
// inicializa, and then reads column widths, where 0 means hidden, or the set of visible columns.
// Text is measured here at 100 units per character, so the expected widths do not depend on a
// font. The last test calls LeeAjustesGrillas directly to see the settings before they become a
// layout.
int anchoTexto(const QString& t) { return 100 * int(t.size()); }
// The width that anchoTexto gives to a text of n characters.
int X(int n) { return 100 * n; }

class InicializaGrillas : public SesionComun {
protected:
    InicializaGrillas()
    {
        // Set in the constructor, so the table name is in place before a test body stores or reads
        // a setting.
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        edTareas.setObjectName(QStringLiteral("TxtEdit"));
        edArticulos.setObjectName(QStringLiteral("txtEdit2"));
        edOtros.setObjectName(QStringLiteral("txtEdit3"));
    }

    // The system goes into the statement as raw SQL, so the caller brings the quotes, as in
    // 'VENTAS', or passes NULL. The code is quoted here by SQLValue.
    void tipo(const QString& codigo, const QString& sistemaSql)
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema) VALUES (%1, 0, 'x', %2)")
                    .arg(DB_Dll::SQLValue(platform::Variant(codigo)), sistemaSql));
    }

    void inicializa(const QString& tc)
    {
        // Works on the current session, which is how a change made through sesion reaches the
        // layout. The object is new each time, while the grids keep what the previous call left.
        ClsCmnCptes c(Session::actual());
        c.InicializaGrids(&tareas, &articulos, &otros, &edTareas, &edArticulos, &edOtros, anchoTexto, tc, &items);
    }

    FlexGridModel tareas, articulos, otros, items;
    QObject edTareas, edArticulos, edOtros;
};

TEST_F(InicializaGrillas, SystemOfTheTypeIsReadByItsKeyFormAndTrimmed)
{
    // A numeric type code is stored right-aligned in four characters.
    tipo(QStringLiteral("   7"), QStringLiteral("' stock '"));
    // The blanks around the 7 differ from the stored key; the type is found only if the code is
    // first brought to its four-character form.
    inicializa(QStringLiteral(" 7 "));
    // 600 + 700 = 1300 units.
    EXPECT_EQ(articulos.ColWidth(ColArticulos::Cantidad), X(6) + X(7));
    // The hidden amount shows that ' stock ' was taken as the stock system; a type without a
    // system keeps this column, as the next test shows.
    EXPECT_EQ(articulos.ColWidth(ColArticulos::Importe), 0);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(InicializaGrillas, ANullSystemIsNeitherSalesNorStock)
{
    tipo(QStringLiteral("FA"), QStringLiteral("NULL"));
    // Switched on to show that the setting alone is not enough: the price list column stays hidden
    // because the type is not a sales one.
    configura(QStringLiteral("V_ListaPreciosPorItemArticulos"), QStringLiteral("SI"));
    inicializa(QStringLiteral("FA"));
    EXPECT_EQ(articulos.ColWidth(ColArticulos::Lista), 0);
    EXPECT_EQ(articulos.ColWidth(ColArticulos::Importe), X(11));
}

TEST_F(InicializaGrillas, UnknownTypeRaisesAndLeavesTheGridsAsTheyWere)
{
    // A mark in the first data row, read again at the end to see whether the grid was touched.
    tareas.setTextMatrix(1, 0, QStringLiteral("T1"));
    // The quote reaches the statement doubled: the query runs and finds nothing.
    for (const QString& tc : {QStringLiteral("ZZ"), QStringLiteral("O'X")}) {
        try {
            inicializa(tc);
            // Records the failure without leaving the loop, so the second code is still tried.
            ADD_FAILURE() << "no error for " << tc.toStdString();
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), 3021) << e.Description().toStdString();
        }
    }
    // The error comes before the task grid is rebuilt, so the mark is still there.
    EXPECT_EQ(tareas.TextMatrix(1, 0), QStringLiteral("T1"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(InicializaGrillas, SettingsAreComparedWithSiIgnoringCase)
{
    tipo(QStringLiteral("FA"), QStringLiteral("'Ventas'"));
    configura(QStringLiteral("PideDepositoEnCptes"), QStringLiteral("si"));
    configura(QStringLiteral("V_ListaPreciosPorItemArticulos"), QStringLiteral("Si"));
    configura(QStringLiteral("ConfirmaUDEquiv"), QStringLiteral("NO"));
    configura(QStringLiteral("TransporteCombustibles"), QStringLiteral("SI"));
    configura(QStringLiteral("NombreArticulos"), QStringLiteral("PRODUCTO"));
    inicializa(QStringLiteral("FA"));
    namespace A = ColArticulos;
    // The whole set is compared, so a column that appears without cause fails the test just as a
    // missing one does.
    EXPECT_EQ(visibles(articulos), std::set<int>({A::Codigo, A::Descripcion, A::Lista, A::Unidad, A::Deposito,
                                                  A::Cantidad, A::Importe, A::TotalVisible, A::Impuestos, A::CantBl,
                                                  A::Itc, A::CodProveedor}));
    // The setting is stored in capitals, but the heading in row 0 has just its first letter in
    // upper case.
    EXPECT_EQ(articulos.TextMatrix(0, A::Codigo), QStringLiteral("Producto"));
}

TEST_F(InicializaGrillas, OnlyThePurchaseDiscountSettingIsTrimmed)
{
    tipo(QStringLiteral("FC"), QStringLiteral("'COMPRAS'"));
    tipo(QStringLiteral("FA"), QStringLiteral("'VENTAS'"));
    // Both keys get the same text with blanks around it, so a different result can come only from
    // how each is read.
    configura(QStringLiteral("ComprasDescuentoPorArticulo"), QStringLiteral(" SI "));
    configura(QStringLiteral("V_DescuentoPorArticulos"), QStringLiteral(" SI "));
    inicializa(QStringLiteral("FC"));
    EXPECT_EQ(articulos.ColWidth(ColArticulos::PorcDto), X(5));
    inicializa(QStringLiteral("FA"));
    // The previous call left this column at 500 in the same grid, so the layout has to set it back
    // to 0, not just skip it.
    EXPECT_EQ(articulos.ColWidth(ColArticulos::PorcDto), 0);
}

TEST_F(InicializaGrillas, WorkOrderReadsItsOwnAmountsSetting)
{
    tipo(QStringLiteral("OT"), QStringLiteral("'VENTAS'"));
    inicializa(QStringLiteral("OT"));
    EXPECT_EQ(visibles(tareas), std::set<int>({0, 1, 2, 3, 4}));
    // Stored between two calls: the second inicializa reads the settings afresh and drops columns
    // 2 to 4 of the tasks.
    configura(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("SI"));
    inicializa(QStringLiteral("OT"));
    EXPECT_EQ(visibles(tareas), std::set<int>({0, 1}));
    EXPECT_EQ(visibles(otros), std::set<int>({0}));
}

TEST_F(InicializaGrillas, TimberColumnsFollowTheSessionSwitchOnSalesTypes)
{
    tipo(QStringLiteral("FA"), QStringLiteral("'VENTAS'"));
    inicializa(QStringLiteral("FA"));
    EXPECT_EQ(articulos.ColWidth(ColArticulos::Espesor), 0);
    // This switch is a field of the session's configuration object, not a key stored with
    // configura.
    sesion->configuracion().gMaderera = true;
    inicializa(QStringLiteral("FA"));
    EXPECT_EQ(articulos.ColWidth(ColArticulos::Espesor), X(7));
    // On this sales type the timber layout shows the thickness and hides the amount.
    EXPECT_EQ(articulos.ColWidth(ColArticulos::Importe), 0);
}

TEST_F(InicializaGrillas, ArticleSettingsAreNotReadWithoutTheArticlesGrid)
{
    tipo(QStringLiteral("FA"), QStringLiteral("'VENTAS'"));
    configura(QStringLiteral("ConfirmaUDEquiv"), QStringLiteral("SI"));
    configura(QStringLiteral("NombreArticulos"), QStringLiteral("ITEM"));
    // The last argument says whether there is an articles grid. When false, ConfirmaUDEquiv keeps
    // false although SI is stored, while the article name and the system are still read.
    const AjustesGrillas sin = ClsCmnCptes::LeeAjustesGrillas(Session::actual(), QStringLiteral("FA"), false);
    EXPECT_FALSE(sin.ConfirmaUDEquiv);
    EXPECT_EQ(sin.NombreArticulos, QStringLiteral("ITEM"));
    EXPECT_EQ(sin.Sistema, QStringLiteral("VENTAS"));
    // The same data with true gives true, so the false above came from the argument and not from a
    // missing key.
    EXPECT_TRUE(ClsCmnCptes::LeeAjustesGrillas(Session::actual(), QStringLiteral("FA"), true).ConfirmaUDEquiv);
}

} // namespace
