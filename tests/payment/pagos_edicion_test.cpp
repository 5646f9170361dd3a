// Correcting the payment grid in place: which cells open the editor per row
// kind and side, the Enter walk, the editor's text reaching its cell only
// through the validator, Escape, Up and Down, Delete and Insert.

#include "pagos_fixture.h"

namespace pagostest {
namespace {

using comuntest::mr::OK;
using pagos::EdicionCelda;

class PagosEdicion : public PagosFixture {
protected:
    PagosEdicion()
    {
        // With the grid's own signals connected, setCurrentCell acts like a click on another cell:
        // leaving a cell with the editor open runs the same handler that commits or refuses its
        // text. Without this the tests that change cell would leave the editor untouched.
        QObject::connect(&grilla(), &platform::FlexGridModel::LeaveCell, [this] { pagos::MSFlexGrid2_LeaveCell(*e, ep); });
        QObject::connect(&grilla(), &platform::FlexGridModel::EnterCell, [this] { pagos::MSFlexGrid2_EnterCell(*e, ep); });
        // The cheque cells' own checks are not what these tests look at.
        auto acepta = [](pagos::EstadoTotales&, pagos::Control&, const QString&) {};
        // These accept whatever they are given, so Enter can pass through empty cheque cells
        // without a message.
        e->casosPago.MP_BANCO = acepta;
        e->casosPago.MP_SERIE = acepta;
        e->casosPago.MP_COMPROBANTE = acepta;
        e->casosPago.MP_VENCIMIENTO = acepta;
        e->casosPago.MP_CLEARING = acepta;
        e->mMedioDePagoContado.clear();
    }

    // One letter per column 0..8 and then column 15: E opens the editor, N does not, S skips to the next row.
    QString mapa(int f)
    {
        QString out;
        // Columns 9 to 14 are left out, so the tenth letter of a map stands for column 15.
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 15}) {
            switch (pagos::CeldaEditable(*e, f, c)) {
            case EdicionCelda::Editable: out += QLatin1Char('E'); break;
            case EdicionCelda::NoEditable: out += QLatin1Char('N'); break;
            case EdicionCelda::Salta: out += QLatin1Char('S'); break;
            }
        }
        return out;
    }

    // Space (32) opens the editor on the cell's present text, while another character replaces it
    // and becomes the first one typed.
    void abreEditor(int tecla = 32)
    {
        int k = tecla;
        pagos::MSFlexGrid2_KeyPress(*e, ep, k);
    }
    // Sends a key to the open editor without Shift: 13 is Enter, 27 Escape, 38 Up and 40 Down.
    void teclaEditor(int codigoTecla)
    {
        int k = codigoTecla;
        pagos::txtEdit2_KeyDown(*e, ep, k, 0);
    }
};

TEST_F(PagosEdicion, EditableCellsByRowTypeAndSide)
{
    // In "ENNNNNNENE" the code (column 0), the amount (column 7) and column 15 can be edited. In
    // these cases column 15 is open on the customer side and closed on the supplier side. The
    // amount becomes a skip when the row has a foreign currency or its remarks hold a surcharge
    // such as "@15"; currency 1 does not count as foreign.
    struct Caso {
        const char* nombre;
        const char* codigo;
        const char* moneda;
        const char* observaciones;
        bool proveedor;
        const char* esperado;  // columns 0..8, 15
    } casos[] = {
        {"efectivo cliente", "   1", "", "", false, "ENNNNNNENE"},
        {"tarjeta cliente", "   2", "", "", false, "ENNNNNNENE"},
        {"retencion cliente", "   4", "", "", false, "ENNNNNNENE"},
        {"cheque cliente", "   3", "", "", false, "ENENEEEEEE"},
        {"nota de credito cliente", "NC", "", "", false, "ENENNEEENE"},
        {"cheque en moneda extranjera", "   3", "2", "", false, "ENENEEEsEE"},
        {"moneda 1 no es extranjera", "   3", "1", "", false, "ENENEEEEEE"},
        {"tarjeta con recargo", "   2", "", "@15", false, "ENNNNNNsNE"},
        {"efectivo proveedor", "   1", "", "", true, "ENNNNNNENN"},
        {"cheque de cartera proveedor", "   3", "", "", true, "ENENEENNNN"},
        {"cheque propio proveedor", "   8", "", "", true, "ENENEEEEEN"},
        {"orden de pago proveedor", "PG", "", "", true, "ENENNEEENN"},
        {"nota de credito en proveedor", "NC", "", "", true, "ENENEEEEEN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        vacia();
        pantalla.pEsProveedores.interno() = c.proveedor;
        fila(1, QString::fromLatin1(c.codigo), QStringLiteral("10"));
        grilla().setTextMatrix(1, colp::Moneda, QString::fromLatin1(c.moneda));
        grilla().setTextMatrix(1, colp::Observaciones, QString::fromLatin1(c.observaciones));
        // The lowercase s in the table only makes the skipped amount stand out; it is raised to
        // the S that mapa writes before comparing.
        EXPECT_EQ(mapa(1), QString::fromLatin1(c.esperado).replace(QLatin1Char('s'), QLatin1Char('S')));
    }
}

TEST_F(PagosEdicion, EnterOnACustomersChequeWalksItsCellsAndMovesToTheNextRow)
{
    debitos(QStringLiteral("5"));
    fila(1, QStringLiteral("   3"), QString());
    // The row starts with its code but no amount. Each turn opens the editor on the current cell
    // and confirms it with Enter, and the handler chooses the next cell.
    grilla().setCurrentCell(1, 0);
    QList<std::pair<int, int>> recorrido;
    for (int paso = 0; paso < 7; ++paso) {
        recorrido << std::pair{grilla().Row(), grilla().Col()};
        // The amount is the one cell that gets a typed value, 5, equal to the debits. The others
        // are opened with Space and confirmed as they stand.
        abreEditor(grilla().Col() == colp::Importe ? int('5') : 32);
        // The loop stops at once if the editor did not open, since the Enter that follows would
        // have nothing to confirm.
        ASSERT_TRUE(e->txtEdit2.Visible) << "column " << grilla().Col();
        teclaEditor(13);
        ASSERT_FALSE(e->txtEdit2.Visible);
    }
    recorrido << std::pair{grilla().Row(), grilla().Col()};
    // Columns 1 and 3 are passed over because they cannot be edited in a cheque row. Column 15 can
    // be, yet Enter does not visit it: from column 8 it goes on to the next row.
    const QList<std::pair<int, int>> esperado = {{1, 0}, {1, 2}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {2, 0}};
    EXPECT_EQ(recorrido, esperado);
    EXPECT_EQ(grilla().Rows(), 3) << "Enter in the clearing of the last row appends a row";
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   3"));
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(5));
    EXPECT_EQ(celda(1, colp::Descripcion), QStringLiteral("VALORES A DEPOSITAR"));
}

TEST_F(PagosEdicion, EnterOnTheCashAmountMovesToTheNextRow)
{
    debitos(QStringLiteral("100"));
    fila(1, QStringLiteral("   1"), QStringLiteral("100"));
    grilla().setCurrentCell(1, colp::Cpte);
    abreEditor();
    EXPECT_EQ(e->txtEdit2.Text, QStringLiteral("   1"));
    // The position is past the end of any code, which puts the caret after the existing text.
    EXPECT_EQ(ep.edSelStart, 1000);
    teclaEditor(13);
    EXPECT_EQ(grilla().Col(), colp::Importe) << "Enter in the code of a cash row jumps to the amount";
    abreEditor('7');
    EXPECT_EQ(e->txtEdit2.Text, QStringLiteral("7")) << "a typed character replaces the cell";
    EXPECT_EQ(ep.edSelStart, 1);
    // Replaces the editor's whole text, as if the cashier had gone on typing after the 7.
    e->txtEdit2.Text = QStringLiteral("70");
    teclaEditor(13);
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(70));
    EXPECT_EQ(grilla().Row(), 2);
    EXPECT_EQ(grilla().Col(), 0);
    // The total collected follows the confirmed cell: it shows 70, not the 100 the row held
    // before.
    EXPECT_EQ(e->TxtTot_Cobrado.Text, F("70"));
}

TEST_F(PagosEdicion, TheEditorsTextReachesTheCellOnlyValidatedAlsoWhenTheCellChanges)
{
    fila(1, QStringLiteral("   1"), QStringLiteral("100"));
    grilla().setCurrentCell(1, colp::Importe);
    abreEditor('a');
    e->txtEdit2.Text = QStringLiteral("abc");
    dialogos().expectMsgBox(QStringLiteral("Campo Importe: Se requiere un valor numerico"), OK);
    // The move fires LeaveCell, which passes the editor's text through the amount check. The text
    // is refused, so it is dropped and the editor closes, although the current cell still changes.
    grilla().setCurrentCell(1, colp::Cpte);  // the cashier clicks another cell
    // Checked here to tie the box to this move, before a second one with the same text is expected
    // further down.
    dialogos().verify();
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(100)) << "the cell keeps its value";
    EXPECT_FALSE(e->txtEdit2.Visible);

    grilla().setCurrentCell(1, colp::Importe);
    abreEditor('2');
    e->txtEdit2.Text = QStringLiteral("25");
    // A valid text needs no Enter: leaving the cell is enough to store 25.
    grilla().setCurrentCell(1, colp::Cpte);
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(25));
    EXPECT_FALSE(e->txtEdit2.Visible);

    // Back into the grid with a refused text: the editor stays open with it.
    grilla().setCurrentCell(1, colp::Importe);
    abreEditor('x');
    dialogos().expectMsgBox(QStringLiteral("Campo Importe: Se requiere un valor numerico"), OK);
    // Here the current cell does not change, so the refused text can stay open for correction,
    // whereas moving to another cell discards it.
    pagos::MSFlexGrid2_GotFocus(*e, ep);
    EXPECT_TRUE(e->txtEdit2.Visible);
    EXPECT_EQ(e->txtEdit2.Text, QStringLiteral("x"));
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(25));
}

TEST_F(PagosEdicion, EscapeUpAndDown)
{
    fila(1, QStringLiteral("   1"), QStringLiteral("10"));
    fila(2, QStringLiteral("   1"), QStringLiteral("20"));
    grilla().setCurrentCell(1, colp::Importe);
    abreEditor('9');
    teclaEditor(27);
    EXPECT_FALSE(e->txtEdit2.Visible);
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(10)) << "Escape writes nothing";

    abreEditor(32);
    // Up confirms the editor like Enter does but stops at row 1, as row 0 holds the headings.
    teclaEditor(38);
    EXPECT_EQ(grilla().Row(), 1) << "Up on the first data row stays";
    grilla().setCurrentCell(2, colp::Importe);
    abreEditor(32);
    // Enter on the last cell of the last row appends a row; Down does not, so the grid keeps its
    // heading and two data rows.
    teclaEditor(40);
    EXPECT_EQ(grilla().Row(), 2) << "Down on the last row stays";
    EXPECT_EQ(grilla().Rows(), 3) << "and adds no row";
    grilla().setCurrentCell(1, colp::Importe);
    abreEditor(32);
    teclaEditor(40);
    EXPECT_EQ(grilla().Row(), 2);
    // Down goes to the code of the next row, not to the amount below the one being edited.
    EXPECT_EQ(grilla().Col(), 0);
}

TEST_F(PagosEdicion, DeleteAndInsert)
{
    fila(1, QStringLiteral("   1"), QStringLiteral("10"));
    fila(2, QStringLiteral("   2"), QStringLiteral("20"));
    fila(3, QStringLiteral("   1"), QStringLiteral("30"));
    grilla().setCurrentCell(1, 0);
    // Key 45 is Insert and 46 is Delete. With the headings and three payments the grid has four
    // rows, so the insertion makes five and moves payment "   2" from row 2 to row 3.
    int k = 45;
    pagos::MSFlexGrid2_KeyDown(*e, ep, k, 0);
    EXPECT_EQ(grilla().Rows(), 5);
    EXPECT_TRUE(celda(2, colp::Cpte).isEmpty()) << "inserted under the current row";
    EXPECT_EQ(celda(3, colp::Cpte), QStringLiteral("   2"));
    grilla().setCurrentCell(3, 0);
    k = 46;
    pagos::MSFlexGrid2_KeyDown(*e, ep, k, 0);
    EXPECT_EQ(grilla().Rows(), 4);
    // The row below moves up into the place of the deleted one, so row 3 now holds the last
    // payment.
    EXPECT_EQ(celda(3, colp::Cpte), QStringLiteral("   1"));

    vacia();
    fila(1, QStringLiteral("   1"), QStringLiteral("10"));
    k = 46;
    pagos::MSFlexGrid2_KeyDown(*e, ep, k, 0);
    // Deleting the only data row empties it instead of removing it, so the headings keep one blank
    // row below them for the next payment.
    EXPECT_EQ(grilla().Rows(), 2);
    EXPECT_TRUE(celda(1, colp::Cpte).isEmpty());
}

} // namespace
} // namespace pagostest
