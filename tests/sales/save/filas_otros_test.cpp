// The task, other-concept and advance-invoice rows of a saved voucher, run on
// a real database and read back.

#include "sales/venta_fixture.h"

#include "common/columnas_grillas.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <gtest/gtest.h>

namespace {

using testsupport::contains;
namespace mr = platform::ui::mr;

namespace O = ColOtros;
using platform::Currency;

// Checks how grid rows become stored voucher rows, by composing the SQL, running it and comparing
// the result as text. The constructor leaves the three grids with a single row and gives the save
// object a fixed voucher key. A test then fills the grids through concepto or directly, sets an
// advance if it needs one, and calls agregaYCorre before reading anything back. The save object
// and the tests share cv, so grid and totals changes must come before that call.
class FilasOtros : public ventatest::Venta {
protected:
    FilasOtros() : g(cv)
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid1.setRows(1);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid2.setRows(1);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid3.setRows(1);
        g.TC = QStringLiteral("FC");
        g.SucNroLetra = QStringLiteral("000100000012A");
        // The list starts with one empty entry; agregaYCorre expects the last entry to be empty
        // again after composing.
        g.ListaDeSentencias.assign(1, QString());
    }

    // Appends a row and returns its index. Row 0 already exists, so the first concept lands on row
    // 1. The amount without VAT comes before the full amount here, the reverse of the order
    // observaciones reads them in.
    int concepto(const QString& detalle, const QString& importeSinIva = QStringLiteral("0"),
                 const QString& importe = QStringLiteral("0"), const QString& tipo = {}, const QString& bono = {})
    {
        auto& m = cv.MSFlexGrid3;
        const int f = m.Rows();
        m.setRows(f + 1);
        m.setTextMatrix(f, O::Detalle, detalle);
        m.setTextMatrix(f, O::ImporteSinIva, importeSinIva);
        m.setTextMatrix(f, O::Importe, importe);
        m.setTextMatrix(f, O::TipoLinea, tipo);
        m.setTextMatrix(f, O::IdBono, bono);
        return f;
    }

    void agregaYCorre()
    {
        g.AgregaLineasOtrosConceptos();
        // A failure here leaves just this helper: the batch is not run, yet the calling test goes
        // on to its own expectations.
        ASSERT_TRUE(g.ListaDeSentencias.back().isEmpty());
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        for (const QString& s : g.ListaDeSentencias)
            texto += QStringLiteral("\r") + s;
        ejecuta(texto + QStringLiteral("\rCOMMIT TRANSACTION"));
    }
    // Ordering by ID keeps insertion order, and ISNULL turns a NULL bonus into the word null, so
    // it can be told apart from an empty text.
    QStringList observaciones()
    {
        return filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, Importe, Importe_S_IVA, "
                                    "ISNULL(IdTipoBono,'null'), ISNULL(IdBono,'null'), secuencia "
                                    "FROM V_MV_CPTE_OBSERV ORDER BY ID"));
    }

    ventas::GrabacionVenta g;
};

TEST_F(FilasOtros, EachConceptIsAnObservationRowAtItsGridPosition)
{
    concepto(QStringLiteral(" Flete "), QStringLiteral("100"), QStringLiteral("121"));
    // An empty text is skipped even with an amount of 5, but its grid row still counts: Embalaje
    // sits on row 3 and is stored with secuencia 3, not 2.
    concepto(QString(), QStringLiteral("5"), QStringLiteral("5"));
    concepto(QStringLiteral("Embalaje"), QStringLiteral("10.5"), QStringLiteral("12.705"));
    agregaYCorre();
    EXPECT_EQ(observaciones(),
              (QStringList{QStringLiteral("FC|000100000012A|0|OC|Flete|121|100|null|null|1"),
                           QStringLiteral("FC|000100000012A|0|OC|Embalaje|12.705|10.5|null|null|3")}));
}

TEST_F(FilasOtros, BonusLinesKeepTheirBonusButMutualAndDeliveryNoteLinesDoNot)
{
    // Type 7 comes back padded to four characters, as "   7".
    concepto(QStringLiteral("Cupón"), QStringLiteral("-10"), QStringLiteral("-10"), QStringLiteral("7"),
             QStringLiteral("120"));
    concepto(QStringLiteral("Mutual"), QStringLiteral("-5"), QStringLiteral("-5"), QStringLiteral("Mutual"),
             QStringLiteral("33"));
    concepto(QStringLiteral("000100000001R-000100000002R"), QStringLiteral("0"), QStringLiteral("0"),
             QStringLiteral("RMS"), QStringLiteral("9"));
    // Without a type the bonus number is still kept, giving null|44.
    concepto(QStringLiteral("Sin tipo"), QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("44"));
    agregaYCorre();
    EXPECT_EQ(filas(QStringLiteral("SELECT ISNULL(IdTipoBono,'null'), ISNULL(IdBono,'null') FROM V_MV_CPTE_OBSERV ORDER BY ID")),
              (QStringList{QStringLiteral("   7|120"), QStringLiteral("null|null"), QStringLiteral("null|null"),
                           QStringLiteral("null|44")}));
}

TEST_F(FilasOtros, ConceptTextsAreStoredAsTyped)
{
    // The apostrophe would end the SQL literal early if it were not escaped when the statement is
    // composed.
    concepto(QStringLiteral("Envío a lo de O'Brien, 2° piso"), QStringLiteral("1"), QStringLiteral("1"));
    agregaYCorre();
    EXPECT_EQ(filas(QStringLiteral("SELECT Observacion FROM V_MV_CPTE_OBSERV")),
              QStringList{QStringLiteral("Envío a lo de O'Brien, 2° piso")});
}

TEST_F(FilasOtros, ABlankTextIsNoLineUnlessItCarriesAnAmount)
{
    concepto(QStringLiteral("   "));
    // Unlike the empty string, spaces with an amount do make a row: the text is trimmed to nothing
    // and 8 is stored at secuencia 2.
    concepto(QStringLiteral("  "), QStringLiteral("8"), QStringLiteral("8"));
    agregaYCorre();
    EXPECT_EQ(observaciones(), QStringList{QStringLiteral("FC|000100000012A|0|OC||8|8|null|null|2")});
}

TEST_F(FilasOtros, AnAppliedAdvanceInvoiceAddsARowAfterTheLastGridRow)
{
    configura(QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
    sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
    concepto(QStringLiteral("Flete"), QStringLiteral("1"), QStringLiteral("1"));
    // This empty row stores nothing but still takes position 2. The concepts fill rows 1 to 3, so
    // the advance gets secuencia 4 although it is the third row stored.
    concepto(QString());
    concepto(QStringLiteral("Seguro"), QStringLiteral("1"), QStringLiteral("1"));
    cv.mNroAnticipo = QStringLiteral("000100000003A");
    // The amount appears in the text as 1500,50, with two decimals and a comma, while both amount
    // columns stay 0.
    cv.totales().mImporteFCAnticipo = Currency::fromDouble(1500.5);
    agregaYCorre();
    const QStringList r = observaciones();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r.at(2), QStringLiteral("FC|000100000012A|0|OC|** Factura de Anticipo: 000100000003A Importe: 1500,50|0|0|"
                                      "null|null|4"));
}

TEST_F(FilasOtros, NoConceptsAndNoAdvanceWriteNoObservationButTheTasksAreStillWritten)
{
    auto& t = cv.MSFlexGrid1;
    t.setRows(2);
    t.setTextMatrix(1, ColTareas::Codigo, QStringLiteral("1"));
    t.setTextMatrix(1, ColTareas::Descripcion, QStringLiteral("Mano de obra"));
    t.setTextMatrix(1, ColTareas::Cantidad, QStringLiteral("1"));
    t.setTextMatrix(1, ColTareas::Importe, QStringLiteral("50"));
    t.setTextMatrix(1, ColTareas::ImporteSinIva, QStringLiteral("50"));
    t.setTextMatrix(1, ColTareas::Total, QStringLiteral("50"));
    // A zero advance amount adds no row.
    cv.totales().mImporteFCAnticipo = Currency();
    agregaYCorre();
    EXPECT_EQ(observaciones(), QStringList());
    // The task row comes from the same call that composes the concepts, and its code 1 is stored
    // padded to four characters.
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IdComprobante, IdTarea FROM V_MV_CPTETAREAS")),
              QStringList{QStringLiteral("FC|000100000012A|   1")});
}

} // namespace
