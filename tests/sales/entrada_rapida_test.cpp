// The quick-entry strip on the engine side: which box comes next, when a line
// is committed and what a refusal leaves, with stand-in field rules so the
// strip is judged on its own.

#include "venta_fixture.h"
#include "linea_fixture.h"

#include "platform/basic/error.h"
#include "sales/linea_articulo.h"
#include "totals/cls_totales.h"

using namespace ventatest;
using ventas::ComprobanteVenta;
using ventas::FinRegla;
using ventas::ValidacionCampo;
namespace C = ventas::columnas;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

class EntradaRapida : public Venta {
protected:
    EntradaRapida()
    {
        ejecuta(QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'RESPONSABLE INSCRIPTO')"));
        elige(QStringLiteral("FC"));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        lineatest::preparaGrillas(cv);
        // Stand-ins of the field rules: the code fills the row as the article
        // rule does; "E" is refused, "T" faults inside the rule.
        cv.registraRegla(QStringLiteral("IdArticulo"), [this](ComprobanteVenta& c, ValidacionCampo& v) {
            // Counted before any branch, so refused and empty codes count too; a test can tell
            // whether the rule ran at all.
            ++validaciones;
            const int f = c.MSFlexGrid2.Row();
            if (v.ValorCampo == QLatin1String("E")) {
                c.mHayError = true;
                v.MensajeValidacion = QStringLiteral("Codigo rechazado");
                // The refused code is written into the row on purpose: the strip has to blank the
                // cell again, and without this write there would be nothing to blank.
                c.MSFlexGrid2.setTextMatrix(f, C::Codigo, v.ValorCampo);
                return FinRegla::Fallo;
            }
            if (v.ValorCampo == QLatin1String("T"))
                platform::raiseError(5);
            c.MSFlexGrid2.setTextMatrix(f, C::Codigo, v.ValorCampo);
            // An unknown code still ends in Exito and fills in no price. The strip has to
            // recognise it by the description, which for Z9 reads "** CODIGO Z9 INEXISTENTE ***".
            if (v.ValorCampo.startsWith(QLatin1String("Z"))) {
                c.MSFlexGrid2.setTextMatrix(f, C::Descripcion, QStringLiteral("** CODIGO ") + v.ValorCampo
                                                                   + QStringLiteral(" INEXISTENTE ***"));
                return FinRegla::Exito;
            }
            c.MSFlexGrid2.setTextMatrix(f, C::Descripcion, QStringLiteral("ARTICULO ") + v.ValorCampo);
            // Read through the captured fixture on each call, so a test can change the price
            // between two entries.
            c.MSFlexGrid2.setTextMatrix(f, C::Importe, precio);
            c.MSFlexGrid2.setTextMatrix(f, C::TasaIva, QStringLiteral("21"));
            // Codes starting with P are the weighable ones, flagged "-1" in the row; the rest get
            // "0".
            c.MSFlexGrid2.setTextMatrix(f, C::Pesable, v.ValorCampo.startsWith(QLatin1String("P")) ? "-1" : "0");
            return FinRegla::Exito;
        });
        cv.registraRegla(QStringLiteral("Cantidad"), [](ComprobanteVenta& c, ValidacionCampo& v) {
            const int f = c.MSFlexGrid2.Row();
            if (v.ValorCampo == QLatin1String("0")) {
                c.mHayError = true;
                v.MensajeValidacion = QStringLiteral("Cantidad invalida");
                return FinRegla::Fallo;
            }
            c.MSFlexGrid2.setTextMatrix(f, C::Cantidad, v.ValorCampo);
            // The total uses the price already in the row, so the code rule must have run first:
            // quantity 4 at price 100 gives 400. An empty price counts as 0 here.
            c.MSFlexGrid2.setTextMatrix(f, C::Total, QString::number(v.ValorCampo.toDouble()
                                                                     * c.MSFlexGrid2.TextMatrix(f, C::Importe).toDouble()));
            return FinRegla::Exito;
        });
        // Accepts whatever price is typed, so what happens to a price in these tests is the
        // strip's own doing.
        cv.registraRegla(QStringLiteral("ArtImporte"), [](ComprobanteVenta&, ValidacionCampo&) { return FinRegla::Exito; });
    }
    platform::FlexGridModel& g() { return cv.MSFlexGrid2; }
    // Sends Enter (character 13) to one box; a number other than 1 or 2 means the price box.
    void enter(int caja)
    {
        int k = 13;
        if (caja == 1)
            cv.TxtAux1_KeyPress(k);
        else if (caja == 2)
            cv.TxtAux2_KeyPress(k);
        else
            cv.TxtAux3_KeyPress(k);
    }
    // Leaves the quantity and price boxes as they are, so a quantity typed beforehand takes part
    // in the same entry.
    void codigo(const QString& t)
    {
        cv.TxtAux1.Text = t;
        enter(1);
    }
    QString ultimoFoco() const { return focoPedido(); }
    // Needed next to ultimoFoco, because a second request for the same box leaves the name
    // unchanged and shows only in this count.
    int pedidosFoco() const { return cv.estadoPantalla.foco.veces; }
    const ventas::EstadoPantallaVenta& pantalla() const { return cv.estadoPantalla; }

    QString precio = QStringLiteral("100");
    int validaciones = 0;
};

TEST_F(EntradaRapida, AnAcceptedCodeWithAPriceBecomesALineOfQuantityOne)
{
    codigo(QStringLiteral("A1"));
    EXPECT_FALSE(cv.mHayError);
    EXPECT_EQ(g().TextMatrix(1, C::Codigo), QStringLiteral("A1"));
    EXPECT_EQ(g().TextMatrix(1, C::Cantidad), QStringLiteral("1"));
    EXPECT_EQ(g().Rows(), 3);
    EXPECT_EQ(g().Row(), 2);
    EXPECT_TRUE(cv.TxtAux1.Text.isEmpty());
    EXPECT_TRUE(cv.TxtAux2.Text.isEmpty());
    EXPECT_EQ(cv.TxtAux3.Text, QStringLiteral("100"));   // kept until the next code
    // The name is followed by the control's index, and -1 is the index of a box that stands alone.
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
    EXPECT_EQ(cv.pantalla.LBLDetalle, QStringLiteral("ARTICULO A1"));
    EXPECT_EQ(cv.pantalla.LblDescAux, QStringLiteral("ARTICULO A1"));
    EXPECT_TRUE(cv.HayArticulos());

    // The running total is the totals engine's over the grids.
    clsTotales t(*sesion);
    // The expected text comes from the totals engine run over the same three grids, so the test
    // checks that the strip shows that result without fixing a figure of its own.
    QString esperado;
    t.MuestraImporte(t.ObtieneImporte(&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3,
                                      cv.texto(QStringLiteral("CONDICIONIVA")), cv.texto(QStringLiteral("LETRA")), {}, {},
                                      false, false, false)
                         .toString(),
                     nullptr, &esperado);
    EXPECT_EQ(cv.pantalla.LblTotal, esperado);
    EXPECT_TRUE(cv.pantallaPendiente().total);

    // The next code goes into the fresh row; a typed quantity is kept.
    cv.TxtAux2.Text = QStringLiteral("4");
    codigo(QStringLiteral("B2"));
    EXPECT_EQ(g().TextMatrix(2, C::Codigo), QStringLiteral("B2"));
    EXPECT_EQ(g().TextMatrix(2, C::Cantidad), QStringLiteral("4"));
    EXPECT_EQ(g().Rows(), 4);
    // The fixture records dialogs, so this also proves that neither of the two entries raised a
    // message.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(EntradaRapida, ARefusedCodeBlanksItsCellAndReturnsToTheBox)
{
    dialogos().expectMsgBox(QStringLiteral("Codigo rechazado"), mr::OK);
    codigo(QStringLiteral("E"));
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(g().TextMatrix(1, C::Codigo), QString());
    // Still the heading and the one entry row: a refusal adds nothing, and the typed code stays in
    // the box for correction.
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
    EXPECT_EQ(cv.TxtAux1.Text, QStringLiteral("E"));
}

TEST_F(EntradaRapida, AnEmptyCodeBoxAlsoGoesThroughTheValidator)
{
    codigo(QString());
    // The rule accepts the empty text and even writes a price of 100, so it is the missing code
    // that keeps the line from being committed.
    EXPECT_EQ(validaciones, 1);
    EXPECT_EQ(g().Rows(), 2);   // no code: nothing committed
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux2-1"));
}

TEST_F(EntradaRapida, ANonexistentCodeWarnsAndLeavesItsRow)
{
    dialogos().expectMsgBox(QStringLiteral("** CODIGO Z9 INEXISTENTE ***"), mr::OK, QStringLiteral("AVISO AL OPERADOR"),
                            mb::OkOnly + mb::Critical);
    // Takes out any refusal held so far, so that the one read after the entry can only come from
    // Z9.
    cv.tomaRechazo();
    codigo(QStringLiteral("Z9"));
    // The rule itself reported success; the error is raised by the strip after reading the
    // description.
    EXPECT_TRUE(cv.mHayError);
    const auto rechazo = cv.tomaRechazo();
    ASSERT_TRUE(rechazo.has_value());
    EXPECT_EQ(rechazo->mensaje(), QStringLiteral("** CODIGO Z9 INEXISTENTE ***"));
    EXPECT_EQ(g().TextMatrix(1, C::Descripcion), QStringLiteral("** CODIGO Z9 INEXISTENTE ***"));
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
    // The next code goes into a new row below it.
    codigo(QStringLiteral("A1"));
    EXPECT_EQ(g().TextMatrix(2, C::Codigo), QStringLiteral("A1"));
}

TEST_F(EntradaRapida, AWeighableArticleKeyedShortStopsAtThePrice)
{
    codigo(QStringLiteral("P1"));
    // P1 has two characters, too short to be a full scan, so the strip waits at the price box with
    // row 1 filled but not committed.
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux3-1"));
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(cv.TxtAux1.Text, QStringLiteral("P1"));

    // The cashier keys the price: written into the line, then committed.
    cv.TxtAux3.Text = QStringLiteral("250");
    enter(3);
    // The typed 250 replaces the 100 that the code rule had put in the row.
    EXPECT_EQ(g().TextMatrix(1, C::Importe), QStringLiteral("250"));
    EXPECT_EQ(g().Rows(), 3);
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));

    // Scanned in full (13, or 14 starting with "-") it goes the quantity way.
    for (const char* t : {"P123456789012", "-P12345678901"}) {
        codigo(QString::fromLatin1(t));
        EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1")) << t;
        // The last row is the fresh one, so the line just committed is at Rows() - 2: after the
        // first pass there are 4 rows and the line is in row 2.
        EXPECT_EQ(g().TextMatrix(g().Rows() - 2, C::Cantidad), QStringLiteral("1")) << t;
    }
}

TEST_F(EntradaRapida, ALongOrZeroPriceIsNotWrittenIntoTheLine)
{
    codigo(QStringLiteral("P1"));
    // One price of 13 digits, one of zero and one below zero; after each of them the row must
    // still hold the 100 from the code rule.
    for (const char* t : {"7790000000012", "0", "-5"}) {
        cv.TxtAux3.Text = QString::fromLatin1(t);
        // Cuts the grid back to the heading and row 1, so a row added by an earlier pass does not
        // carry over.
        g().setRows(2);
        enter(3);
        EXPECT_EQ(g().TextMatrix(1, C::Importe), QStringLiteral("100")) << t;
        // EXPECT_EQ does not stop the loop, so the price is restored to keep one failed pass from
        // failing the following ones.
        g().setTextMatrix(1, C::Importe, QStringLiteral("100"));
    }
}

TEST_F(EntradaRapida, WithoutAPriceTheQuantityAsksForThePrice)
{
    // The rule now leaves the price cell empty: the code is accepted, but the line cannot be
    // committed.
    precio.clear();
    dialogos().expectMsgBox(QStringLiteral("FALTA INFORMAR EL PRECIO DEL ARTICULO..."), mr::OK,
                            QStringLiteral("AVISO AL OPERADOR!"), mb::OkOnly + mb::Critical);
    codigo(QStringLiteral("A1"));
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux3-1"));
    EXPECT_EQ(g().Rows(), 2);

    // A negative price passes.
    precio = QStringLiteral("-10");
    // Frees row 1 for the same code, so the step from 2 to 3 rows comes from this entry.
    g().setTextMatrix(1, C::Codigo, QString());
    codigo(QStringLiteral("A1"));
    EXPECT_EQ(g().Rows(), 3);
}

TEST_F(EntradaRapida, ARefusedQuantityReturnsToTheCodeUnlessTheGridIsEnabled)
{
    cv.TxtAux2.Text = QStringLiteral("0");
    dialogos().expectMsgBox(QStringLiteral("Cantidad invalida"), mr::OK);
    codigo(QStringLiteral("A1"));
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
    EXPECT_EQ(g().Rows(), 2);

    cv.mHabilitaGridTPV = true;
    // The focus name already reads TxtAux1-1 from the first refusal, so only an unchanged count
    // shows that no new request was made.
    const int pedidos = pedidosFoco();
    dialogos().expectMsgBox(QStringLiteral("Cantidad invalida"), mr::OK);
    enter(2);
    EXPECT_EQ(pedidosFoco(), pedidos);
}

TEST_F(EntradaRapida, AnUnexpectedErrorOnConfirmingRefusesTheEntryInsteadOfSavingTheLine)
{
    codigo(QStringLiteral("P1"));
    cv.TxtAux2.Text = QStringLiteral("2");
    // A price beyond the amount range cannot be read: the line is not committed.
    cv.TxtAux3.Text = QStringLiteral("99999999999999999999");
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("No se pudo ingresar el articulo")), mr::OK,
                            QStringLiteral("AVISO AL OPERADOR"), mb::OkOnly + mb::Critical);
    // The quantity rule accepts 2, so the failure arises later, when the price is read. It must
    // end as a message and a refusal, not escape the key handler.
    enter(2);
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
}

TEST_F(EntradaRapida, QuantityAndPriceReturnToTheCodeWhileItIsEmpty)
{
    cv.TxtAux2_GotFocus();
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
    // The counter proves that the lookup was explicitly switched off; a false value alone could be
    // the initial state.
    EXPECT_GT(pantalla().consultaHabilitada.veces, 0);
    EXPECT_FALSE(pantalla().consultaHabilitada.valor);
    EXPECT_EQ(pantalla().cajaAuxConFoco, (std::array<bool, 3>{false, true, false}));
    int pedidos = pedidosFoco();
    cv.TxtAux3_GotFocus();
    EXPECT_EQ(pedidosFoco(), pedidos + 1);
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
    pedidos = pedidosFoco();
    enter(2);
    EXPECT_EQ(pedidosFoco(), pedidos + 1);
    EXPECT_EQ(ultimoFoco(), QStringLiteral("TxtAux1-1"));
    // Enter on the quantity box with no code goes back before any rule runs, unlike Enter on the
    // empty code box itself.
    EXPECT_EQ(validaciones, 0);

    cv.TxtAux1.Text = QStringLiteral(" A1 ");
    cv.TxtAux1_GotFocus();
    EXPECT_TRUE(pantalla().consultaHabilitada.valor);
    EXPECT_TRUE(pantalla().cancelarHabilitado.valor);
    // The box holds four characters, but the selection length is that of the trimmed code, 2.
    EXPECT_EQ(cv.TxtAux1.SelLength, 2);
    EXPECT_EQ(cv.mControlActivo, &cv.TxtAux1);
    EXPECT_EQ(cv.TxtAux1.DataField.toUpper(), QStringLiteral("IDARTICULO"));
    EXPECT_EQ(pantalla().cajaAuxConFoco, (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(cv.pantallaPendiente().presentacion);
}

TEST_F(EntradaRapida, TheGridScrollsOneRowWhenTheNewOneIsNotVisible)
{
    // Room for three rows of the heading's height, so the fresh row soon falls outside the view:
    // after four codes it is row 5.
    g().setHeight(g().RowHeight(0) * 3);
    int tope = g().TopRow();
    for (const char* t : {"A1", "A2", "A3", "A4"})
        codigo(QString::fromLatin1(t));
    EXPECT_GT(g().TopRow(), tope);
    tope = g().TopRow();
    codigo(QStringLiteral("A5"));
    // Once the view is full, each further line moves it by exactly one row.
    EXPECT_EQ(g().TopRow(), tope + 1);
}

} // namespace
