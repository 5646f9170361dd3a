// The lot-and-serial and the position windows driven with the keyboard, as an
// operator works them, through the requests that open them, on stock rows of a
// shop database built from schema/.

#include "common/sesion_comun.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "stock/forms/frm_lotes.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/pide_lotes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace comuntest;

// Closes each item of the lot list that PideSerieLote_Salidas hands back. Two chosen lots, A and
// B, come back as "|A", this character, "|B", this character, then an empty item closed the same
// way and a last bar.
const QChar S255(255);

// Codes must go through this before they are inserted. Articles, lots and serials use width 25 and
// positions 15, and the article rows and the movement rows only meet because both were formatted
// alike.
QString k(const QString& c, int w) { return CorvPrint2::Utiles().FormatoCodigo(c, w); }

// Each test scripts the window first, with onModal and the message boxes it expects, and then
// makes the request through ClsCmnCptes. The script runs while that request is waiting on the
// modal window, so the checks after the request see what the window handed back.
class VentanasLotesTest : public SesionComun {
protected:
    // The three articles have UsaSerie and UsaLote at 0. Whether a test works with lots, serials
    // or positions is settled by the flags it passes in the request, not by the article row.
    VentanasLotesTest()
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   1', 'UNIDAD')"));
        for (const char* a : {"LOTES", "SERIES", "POSIC"})
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote) "
                                   "VALUES (%1, 'x', '   1', 0, 0)")
                        .arg(DB_Dll::SQLValue(k(QString::fromLatin1(a), 25))));
        // This grid stands for the articles grid that the outgoing request takes as an argument.
        // It has its columns but no article line is written in it, so the quantities proposed in
        // these tests come from the stock rows alone.
        grilla.setCols(23);
        grilla.setRows(1);
        InstalaVentanasLotesStock(*sesion);
    }

    // Adds one live stock row in deposit and unit "   1". A lot, serial or position left empty is
    // stored as NULL, which is how mov("POSIC", 2) makes a balance that belongs to the deposit
    // itself and to no position.
    void mov(const QString& art, double cant, const QString& lote = {}, const QString& serie = {}, const QString& pos = {})
    {
        // SQLValue supplies the quotes of a text and NULL has to go in bare, so the placeholders
        // in the statement carry no quotes of their own.
        auto v = [](const QString& t, int w) { return t.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(k(t, w)); };
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad, "
                               "NroLote, NroSerie, IdPosicion, ANULADO) VALUES ('FC', '000100000001A', %1, '   1', '   1', %2, "
                               "%3, %4, %5, 0)")
                    .arg(DB_Dll::SQLValue(k(art, 25)), QString::number(cant), v(lote, 25), v(serie, 25), v(pos, 15)));
    }

    // The orden value decides the place in the proposal, not the code. P1 with 2 and P2 with 1 are
    // listed as P2, P1.
    void posicion(const QString& p, int orden)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES (iddeposito, IDPOSICION, ordeningreso) VALUES ('   1', %1, %2)")
                    .arg(DB_Dll::SQLValue(k(p, 15))).arg(orden));
    }

    // The events are delivered directly with sendEvent, so whatever the key causes has already
    // happened when this returns and the next line can check it. The release goes to the same
    // widget even when the press has hidden it or moved the focus.
    static void pulsa(QWidget* w, int key, const QString& texto = {})
    {
        QKeyEvent baja(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &baja);
        QKeyEvent sube(QEvent::KeyRelease, key, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &sube);
    }
    static void caracter(QWidget* w, QChar ch)
    {
        // The key code carries no letter case: "s" becomes Key_A + 18, the same key as "S", and
        // only the text of the event tells them apart. The sum holds for plain A to Z and 0 to 9.
        // Any other character except the minus sign is sent as the period key.
        const int key = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A')
                        : ch.isDigit() ? Qt::Key_0 + (ch.unicode() - u'0')
                                       : (ch == u'-' ? Qt::Key_Minus : Qt::Key_Period);
        pulsa(w, key, QString(ch));
    }
    // Types a text on the grid: the first character opens the editor, the rest go into it.
    static void escribe(VentanaEntradaLotes& f, const QString& texto)
    {
        // The text must not be empty, since its first character is read without a check. The
        // editor must also be closed at this point, because that character goes to the grid.
        caracter(f.MSFlexGrid1(), texto.at(0));
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void. The remaining characters are then not sent to an editor that
        // never opened.
        ASSERT_TRUE(f.TxtEdit()->isVisible());
        for (int i = 1; i < texto.size(); ++i)
            caracter(f.TxtEdit(), texto.at(i));
    }
    // Return and Escape carry the control character a real keyboard sends with them, so code that
    // looks at the text of the event rather than at its key works here too. Other keys go without
    // text.
    static void tecla(QWidget* w, Qt::Key key) { pulsa(w, key, key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString()); }

    platform::FlexGridModel grilla;
};

// Three units give four grid rows, the heading and one row per unit. L1 is typed only once, yet
// the list has it three times, one item per unit with a bar at both ends.
TEST_F(VentanasLotesTest, IncomingLotTypedOnceFillsEveryUnitAndIsHandedBack)
{
    dialogos().onModal<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
        f.show();
        EXPECT_EQ(f.datos().MSFlexGrid1.Rows(), 4);
        escribe(f, QStringLiteral("L1"));
        tecla(f.TxtEdit(), Qt::Key_Return);
        EXPECT_FALSE(f.TxtEdit()->isVisible());
        EXPECT_EQ(f.datos().MSFlexGrid1.Row(), 2);
        tecla(f.MSFlexGrid1(), Qt::Key_F2);
        return int(f.result());
    });
    ClsCmnCptes c(*sesion);
    QString s, l;
    c.PideSerieLote(QStringLiteral("LOTES"), 3, {}, {}, s, l, false, true, false);
    EXPECT_EQ(l, QStringLiteral("|L1|L1|L1|"));
    EXPECT_TRUE(s.isEmpty());
}

// Serials are compared without regard to letter case, so s1 repeats S1, and the message quotes it
// as it was typed. While the repeat stands F2 hands nothing back: Series stays empty and the
// current row is still 2, where S2 then takes its place.
TEST_F(VentanasLotesTest, IncomingSerialTypedTwiceIsRefusedUntilChanged)
{
    dialogos()
        .onModal<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
            f.show();
            escribe(f, QStringLiteral("S1"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            escribe(f, QStringLiteral("s1"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            tecla(f.MSFlexGrid1(), Qt::Key_F2);
            EXPECT_TRUE(f.datos().Series.isEmpty());
            EXPECT_EQ(f.datos().MSFlexGrid1.Row(), 2);
            escribe(f, QStringLiteral("S2"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            tecla(f.MSFlexGrid1(), Qt::Key_F2);
            return int(f.result());
        })
        .expectMsgBox(QStringLiteral("El Número de Serie s1 está repetido"), mr::OK, QStringLiteral("Aviso al Operador"),
                      mb::Critical);
    ClsCmnCptes c(*sesion);
    QString s, l;
    c.PideSerieLote(QStringLiteral("SERIES"), 2, {}, {}, s, l, true, false, false);
    EXPECT_EQ(s, QStringLiteral("|S1|S2|"));
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(VentanasLotesTest, EscOnTheGridCancelsWithEmptyLists)
{
    dialogos().onModal<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
        f.show();
        escribe(f, QStringLiteral("L1"));
        tecla(f.TxtEdit(), Qt::Key_Return);
        tecla(f.MSFlexGrid1(), Qt::Key_Escape);
        EXPECT_TRUE(f.datos().Oculto);
        return int(f.result());
    });
    ClsCmnCptes c(*sesion);
    // Both texts start with something in them, so the check below proves that cancelling empties
    // them and does not merely leave them alone.
    QString s = QStringLiteral("x"), l = QStringLiteral("y");
    c.PideSerieLote(QStringLiteral("LOTES"), 2, {}, {}, s, l, false, true, false);
    EXPECT_TRUE(s.isEmpty() && l.isEmpty());
}

// Six units are asked for with 5 in lot A and 3 in lot B. The window proposes 5 and 1, filling the
// first lot before it goes on to the next. The three scripted messages are used in order: for 7,
// for -1 and for 9.
TEST_F(VentanasLotesTest, StockChoiceRefusesOverStockAndNegativeAndNeverWritesAnUncheckedValue)
{
    mov(QStringLiteral("LOTES"), 5, QStringLiteral("A"));
    mov(QStringLiteral("LOTES"), 3, QStringLiteral("B"));
    dialogos()
        .onModal<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
            f.show();
            platform::FlexGridModel& g = f.datos().MSFlexGrid1;
            EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("5"));
            EXPECT_EQ(g.TextMatrix(2, 3), QStringLiteral("1"));
            EXPECT_EQ(g.Row(), 1);
            EXPECT_EQ(g.Col(), 3);
            // Over the lot's stock: refused, the editor stays open; Esc leaves the cell as it was.
            escribe(f, QStringLiteral("7"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            EXPECT_TRUE(f.TxtEdit()->isVisible());
            // This Esc has to go to the editor. Sent to the grid it would cancel the whole window.
            tecla(f.TxtEdit(), Qt::Key_Escape);
            EXPECT_FALSE(f.TxtEdit()->isVisible());
            EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("5"));
            // Negative: refused.
            escribe(f, QStringLiteral("-1"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            tecla(f.TxtEdit(), Qt::Key_Escape);
            // Leaving the cell some other way goes through the same check.
            escribe(f, QStringLiteral("9"));
            // Moving the current cell from code while the editor is open also runs the check. Here
            // the refusal closes the editor, unlike a refusal after Return, and the cell keeps its
            // 5.
            g.setRow(2);
            EXPECT_FALSE(f.TxtEdit()->isVisible());
            EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("5"));
            // An accepted value moves down: 4 on A, then 2 on B.
            g.setRow(1);
            escribe(f, QStringLiteral("4"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("4"));
            EXPECT_EQ(g.Row(), 2);
            escribe(f, QStringLiteral("2"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            tecla(f.MSFlexGrid1(), Qt::Key_F2);
            return int(f.result());
        })
        .expectMsgBox(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"), mr::OK,
                      QStringLiteral("Aviso al Operador"), mb::Critical)
        .expectMsgBox(QStringLiteral("La Cantidad no puede ser Menor a Cero"), mr::OK, QStringLiteral("Aviso al Operador"),
                      mb::Critical)
        .expectMsgBox(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"), mr::OK,
                      QStringLiteral("Aviso al Operador"), mb::Critical);
    ClsCmnCptes c(*sesion);
    double cant = 6;
    QString lotes, cants, dep = QStringLiteral("1");
    c.PideSerieLote_Salidas(grilla, QStringLiteral("LOTES"), QStringLiteral("lotes"), cant, {}, {}, lotes, cants, true, false,
                            false, dep, true);
    // Lots and quantities are parallel lists. The third item, an empty lot with quantity 0, closes
    // them and is no choice of the operator. The 4 and the 2 add up to the 6 requested, so cant
    // does not change.
    EXPECT_EQ(lotes, QStringLiteral("|A") + S255 + QStringLiteral("|B") + S255 + u'|' + S255 + u'|');
    EXPECT_EQ(cants, QStringLiteral("|4|2|0|"));
    EXPECT_DOUBLE_EQ(cant, 6);
}

// Only 3 of the 5 units are in stock. F2 accepts the proposal as it stands, the window asks
// whether the smaller sum will do, and Yes writes 3 back into cant, which is both input and output
// of the request.
TEST_F(VentanasLotesTest, StockChoiceSmallerSumAdoptedOnYes)
{
    mov(QStringLiteral("LOTES"), 3, QStringLiteral("A"));
    dialogos()
        .onModal<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
            f.show();
            tecla(f.MSFlexGrid1(), Qt::Key_F2);
            return int(f.result());
        })
        .expectMsgBox(contains(QStringLiteral("Es Menor a la solicitada")), mr::Yes, QStringLiteral("Aviso al Operador!!!"),
                      mb::YesNo + mb::Question);
    ClsCmnCptes c(*sesion);
    double cant = 5;
    QString lotes, cants, dep = QStringLiteral("1");
    c.PideSerieLote_Salidas(grilla, QStringLiteral("LOTES"), QStringLiteral("lotes"), cant, {}, {}, lotes, cants, true, false,
                            false, dep, true);
    EXPECT_DOUBLE_EQ(cant, 3);
    EXPECT_EQ(cants, QStringLiteral("|3|0|"));
}

// Five units are asked for. P2 offers 3, P1 offers 4 and the deposit itself 2, so the proposal is
// 3 from P2 and 2 from P1. Column 0 holds the position and column 4 the quantity to take.
TEST_F(VentanasLotesTest, PositionsProposedTypedAndHandedBackWithTheirQuantities)
{
    posicion(QStringLiteral("P1"), 2);
    posicion(QStringLiteral("P2"), 1);
    mov(QStringLiteral("POSIC"), 4, {}, {}, QStringLiteral("P1"));
    mov(QStringLiteral("POSIC"), 3, {}, {}, QStringLiteral("P2"));
    mov(QStringLiteral("POSIC"), 2);
    dialogos()
        .onModal<FrmLoteyPosicion>([](FrmLoteyPosicion& f) {
            f.show();
            platform::FlexGridModel& g = f.datos().MSFlexGrid1;
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Posiciones (Deposito: 1)"));
            EXPECT_EQ(g.Rows(), 4);
            // An ASSERT cannot be used in a function that returns a value, so the script leaves by
            // hand before it reads rows that are not there.
            if (g.Rows() != 4)
                return int(QDialog::Rejected);
            EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("P2"));
            EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("3"));
            EXPECT_EQ(g.TextMatrix(2, 4), QStringLiteral("2"));
            EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("DEPOSITO 1"));
            // Over the position's balance: refused.
            g.setCurrentCell(2, 4);
            escribe(f, QStringLiteral("5"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            tecla(f.TxtEdit(), Qt::Key_Escape);
            EXPECT_EQ(g.TextMatrix(2, 4), QStringLiteral("2"));
            // Keep 2 here, go up and take 1 on row 1, come back down.
            escribe(f, QStringLiteral("2"));
            // Up and Down in the editor accept the value as Return does, but choose the row to go
            // to. The grid now has 1 and 2, which is 3 of the 5 requested.
            tecla(f.TxtEdit(), Qt::Key_Up);
            EXPECT_EQ(g.Row(), 1);
            escribe(f, QStringLiteral("1"));
            tecla(f.TxtEdit(), Qt::Key_Down);
            EXPECT_EQ(g.Row(), 2);
            EXPECT_EQ(g.Col(), 4);
            // 3 of 5: refused, the form stays open.
            tecla(f.MSFlexGrid1(), Qt::Key_F2);
            EXPECT_FALSE(f.datos().Oculto);
            // The rest from the deposit's own balance.
            tecla(f.MSFlexGrid1(), Qt::Key_Down);
            EXPECT_EQ(g.Row(), 3);
            escribe(f, QStringLiteral("2"));
            tecla(f.TxtEdit(), Qt::Key_Return);
            // Enter on the last quantity goes on to Aceptar.
            EXPECT_TRUE(f.CmdAceptar()->hasFocus());
            tecla(f.MSFlexGrid1(), Qt::Key_F2);
            return int(f.result());
        })
        .expectMsgBox(QStringLiteral("No hay disponible para esa posicion"), mr::OK, QStringLiteral("Aviso al Operador"),
                      mb::Critical)
        .expectMsgBox(QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "), mr::OK,
                      QStringLiteral("Aviso al Operador!!!"), mb::Information);
    ClsCmnCptes c(*sesion);
    QString pos, lot;
    c.PidePosicionLote(QStringLiteral("POSIC"), QStringLiteral("   1"), 5, QStringLiteral("1"), {}, {}, pos, lot, true, false);
    // Each item is position*quantity in grid order. The last one has no position before the
    // asterisk because it comes from the deposit's own balance: 1 + 2 + 2 = 5.
    EXPECT_EQ(pos, QStringLiteral("|P2*1|P1*2|*2|"));
    EXPECT_EQ(lot, QString());
}

} // namespace
