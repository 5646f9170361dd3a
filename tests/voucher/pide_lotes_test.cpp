// The lot, serial and position requests and the stock questions by lot,
// serial, position and unit, on a shop database built from schema/. The
// stock choice runs here without any window, as the requests run it when the
// form is not to be shown.

#include "common/sesion_comun.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/pide_lotes.h"

namespace {

using namespace comuntest;

// Parts the lot from the serial inside one list entry, while bars part the entries. A lot without
// a serial is its name followed by this character, and a serial without a lot is this character
// followed by its name.
const QChar S255(255);

// Gives a code the key form the tables store for that width. A short code of digits is padded on
// the left, so "1" at width 4 becomes three blanks and the 1, the text the tests write out as a
// deposit or unit.
QString k(const QString& c, int w) { return CorvPrint2::Utiles().FormatoCodigo(c, w); }

// Each test gets a new fixture, so stock rows, grid lines and settings from one test do not reach
// the next. Stock comes from mov, the voucher's other lines from linea, and salidas runs the
// outgoing choice against both.
class PideLotes : public SesionComun {
protected:
    // The four articles cover the four combinations of tracking by serial and by lot. Nothing is
    // in stock until a test calls mov.
    PideLotes()
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   1', 'UNIDAD')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   2', 'CAJA')"));
        articulo(QStringLiteral("LOTES"), false, true);
        articulo(QStringLiteral("SERIES"), true, false);
        articulo(QStringLiteral("AMBOS"), true, true);
        articulo(QStringLiteral("NINGUNO"), false, false);
        // The deposit that requests fall back on when they are given none. The tests see it come
        // back as "   1" from ObtieneStock but as the bare "1" from PideSerieLote_Salidas.
        configura(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        // The lists of a line go in columns 21 and 22, so the grid needs 23 columns before linea
        // can write them.
        grilla.setCols(23);
        // Row 0 is the heading; voucher lines start at row 1.
        grilla.setRows(1);
    }

    // The code is stored in its 25-wide key form, the same one mov uses, so stock rows match their
    // article. The article's own unit is "   1", which the stock by unit falls back on.
    void articulo(const QString& codigo, bool serie, bool lote)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote) "
                               "VALUES (%1, 'x', '   1', %2, %3)")
                    .arg(DB_Dll::SQLValue(k(codigo, 25)), serie ? "1" : "0", lote ? "1" : "0"));
    }

    // One live stock row; empty lot, serial or position stay Null.
    void mov(const QString& art, double cant, const QString& lote = {}, const QString& serie = {},
             const QString& dep = QStringLiteral("1"), const QString& pos = {})
    {
        // An empty text must become an unquoted NULL and not a formatted blank, since the stock
        // without a lot is asked for separately from that of a named lot.
        auto v = [](const QString& t, int w) { return t.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(k(t, w)); };
        // The six values go through one arg call, which replaces them in a single pass, so a
        // percent sign inside a value is not taken for a later placeholder. ANULADO at 0 keeps the
        // row live.
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad, "
                               "NroLote, NroSerie, IdPosicion, ANULADO) VALUES ('FC', '000100000001A', %1, %2, '   1', %3, "
                               "%4, %5, %6, 0)")
                    .arg(DB_Dll::SQLValue(k(art, 25)), DB_Dll::SQLValue(k(dep, 4)), QString::number(cant), v(lote, 25),
                         v(serie, 25), v(pos, 15)));
    }

    // Adds another line of the voucher. The two lists run in parallel: the first quantity in cants
    // belongs to the first entry of lista, and so on.
    void linea(const QString& art, const QString& lista, const QString& cants)
    {
        // The row count before growing is the index of the row about to be added.
        const int r = grilla.Rows();
        grilla.setRows(r + 1);
        grilla.setTextMatrix(r, 0, art);
        grilla.setTextMatrix(r, 21, lista);
        grilla.setTextMatrix(r, 22, cants);
    }

    // What the outgoing choice leaves in its arguments, gathered so that a test can check them
    // together.
    struct Salida {
        double cantidad;
        QString lotes, cants, deposito;
    };
    // Runs the outgoing choice with grilla as the voucher's lines. Both lists start as "sin", so a
    // test can tell lists left untouched from lists that were emptied; the deposit starts empty so
    // that filling it shows.
    Salida salidas(const QString& art, double cantidad, bool lote, bool serie, const QString& anteriorL = {},
                   const QString& anteriorC = {})
    {
        Salida s{cantidad, QStringLiteral("sin"), QStringLiteral("sin"), QString()};
        ClsCmnCptes c(*sesion);
        c.PideSerieLote_Salidas(grilla, art, QStringLiteral("desc"), s.cantidad, anteriorL, anteriorC, s.lotes, s.cants, lote,
                                serie, false, s.deposito, false);
        return s;
    }

    // Holds the voucher's other lines, whose quantities the choice takes off the stock on offer.
    platform::FlexGridModel grilla;
};

// What counts depends on the article's flags. SERIES counts its one row with a serial; LOTES
// counts the 5 with a lot and not the 2 with just a serial; AMBOS adds 3 and 2, though the second
// has no serial; NINGUNO adds 6 and 1 whatever their lot.
TEST_F(PideLotes, StockBySerialLotOrBothCountsTheRowsTheArticleTracks)
{
    mov(QStringLiteral("SERIES"), 1, {}, QStringLiteral("S1"));
    mov(QStringLiteral("SERIES"), 4, QStringLiteral("L9"));  // a lot on a serial-only article is not counted
    mov(QStringLiteral("LOTES"), 5, QStringLiteral("L1"));
    mov(QStringLiteral("LOTES"), 2, {}, QStringLiteral("S7"));
    mov(QStringLiteral("AMBOS"), 3, QStringLiteral("L1"), QStringLiteral("S1"));
    mov(QStringLiteral("AMBOS"), 2, QStringLiteral("L2"));
    mov(QStringLiteral("NINGUNO"), 6);
    mov(QStringLiteral("NINGUNO"), 1, QStringLiteral("L1"));
    const struct {
        const char* art;
        double stock;
    } casos[] = {{"SERIES", 1}, {"LOTES", 5}, {"AMBOS", 5}, {"NINGUNO", 7}};
    ClsCmnCptes c(*sesion);
    for (const auto& caso : casos) {
        // Deposit and unit are made anew on each pass because ObtieneStock takes them as variables
        // and can write the values it used back into them.
        QString dep = QStringLiteral("   1");
        QString ud = QStringLiteral("Ignorar");
        EXPECT_DOUBLE_EQ(c.ObtieneStock(QString::fromLatin1(caso.art), dep, QString(), QString(), QString(), ud), caso.stock)
            << caso.art;
    }
    // "Ignorar" as the serial lifts that condition, so lot L1 of AMBOS answers 3 although its row
    // carries serial S1.
    QString dep = QStringLiteral("   1");
    QString ud;
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("AMBOS"), dep, QStringLiteral("L1"), QStringLiteral("Ignorar"), {}, ud), 3);
    EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE(QStringLiteral("LOTES"), QStringLiteral("1"), QStringLiteral("L1")), 5);
    // An empty lot asks for the rows that have none, here the 2 entered with serial S7, and not
    // for the total of 7.
    EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE(QStringLiteral("LOTES"), QStringLiteral("1"), QString()), 2);
    EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE(QStringLiteral("LOTES"), QStringLiteral("2"), QStringLiteral("L1")), 0);
}

// The 9 in deposit 2 shows that leaving the deposit out means the default one, not the sum of
// them: the answer is 6, not 15. "Ignorar" is recognised in any of the three letter cases used
// here.
TEST_F(PideLotes, StockByUnitTakesTheDefaultDepositAndTheArticleUnitAndHandsThemBack)
{
    mov(QStringLiteral("NINGUNO"), 6);
    mov(QStringLiteral("NINGUNO"), 9, {}, {}, QStringLiteral("2"));
    ClsCmnCptes c(*sesion);
    QString dep = QStringLiteral("Ignorar");
    QString ud = QStringLiteral("ignorar");
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("NINGUNO"), dep, QStringLiteral("Ignorar"), QStringLiteral("IGNORAR"), {}, ud), 6);
    EXPECT_EQ(dep, QStringLiteral("   1"));
    EXPECT_EQ(ud, QStringLiteral("   1"));

    // Starting at -1 shows that both results are written, even when the answer is 0.
    double base = -1, equiv = -1;
    c.ObtieneStockxEquiv(QStringLiteral("   1"), QStringLiteral("NINGUNO"), QStringLiteral("   1"), QString(), base, equiv);
    EXPECT_DOUBLE_EQ(base, 6);
    EXPECT_DOUBLE_EQ(equiv, 0);
    // A unit without an equivalence row has no stock in it.
    c.ObtieneStockxEquiv(QStringLiteral("   1"), QStringLiteral("NINGUNO"), QStringLiteral("   1"), QStringLiteral("   2"), base,
                         equiv);
    EXPECT_DOUBLE_EQ(base, 6);
    EXPECT_DOUBLE_EQ(equiv, 0);
    c.ObtieneStockxEquiv(QStringLiteral("   1"), QStringLiteral("NINGUNO"), QStringLiteral("   1"), QStringLiteral("   1"), base,
                         equiv);
    // The article's own unit needs no conversion, so the equivalent equals the base quantity.
    EXPECT_DOUBLE_EQ(equiv, 6);
}

// Articles are matched without regard to letter case, so "lotes" and "LOTES" join while OTRO is
// passed over. Joining "|L1|" and "|L2|" keeps a single bar between them, which leaves the lists
// ready to split by entry.
TEST_F(PideLotes, ListsOfTheGridJoinOneArticleAndCanLeaveTheLineItselfOut)
{
    linea(QStringLiteral("lotes"), QStringLiteral("|L1|"), QStringLiteral("|3|"));
    linea(QStringLiteral("OTRO"), QStringLiteral("|X|"), QStringLiteral("|9|"));
    linea(QStringLiteral("LOTES"), QStringLiteral("|L2|"), QStringLiteral("|4|"));
    QString l, c;
    ClsCmnCptes::CuentaLotesEnGrilla(grilla, QStringLiteral("LOTES"), l, c);
    EXPECT_EQ(l, QStringLiteral("|L1|L2|"));
    EXPECT_EQ(c, QStringLiteral("|3|4|"));
    // Given a line's own lists, the count takes them out, leaving the other lines. The variables
    // still hold the earlier result, so this also checks that they are replaced and not added to.
    ClsCmnCptes::CuentaLotesEnGrilla(grilla, QStringLiteral("LOTES"), l, c, QStringLiteral("|L1|"), QStringLiteral("|3|"));
    EXPECT_EQ(l, QStringLiteral("|L2|"));
    EXPECT_EQ(c, QStringLiteral("|4|"));
    // With just a heading row there is nothing to join, and the lists left from the call before
    // must be emptied.
    platform::FlexGridModel vacia;
    vacia.setCols(23);
    vacia.setRows(1);
    ClsCmnCptes::CuentaLotesEnGrilla(vacia, QStringLiteral("LOTES"), l, c);
    EXPECT_TRUE(l.isEmpty() && c.isEmpty());
}

// The two families of request differ at zero: PideSerieLote and PidePosicionLote empty their
// results, whereas the outgoing choice leaves its lists as they came and fills in the deposit.
TEST_F(PideLotes, ZeroQuantityNeverOpensAFormAndOnlyFillsAnEmptyDeposit)
{
    ClsCmnCptes c(*sesion);
    QString s = QStringLiteral("x"), l = QStringLiteral("y");
    c.PideSerieLote(QStringLiteral("LOTES"), 0, {}, {}, s, l, false, true, false);
    EXPECT_TRUE(s.isEmpty() && l.isEmpty());
    s = QStringLiteral("x");
    l = QStringLiteral("y");
    c.PidePosicionLote(QStringLiteral("LOTES"), QStringLiteral("   1"), 0, QStringLiteral("1"), {}, {}, s, l, true, false);
    EXPECT_TRUE(s.isEmpty() && l.isEmpty());
    const Salida r = salidas(QStringLiteral("LOTES"), 0, true, false);
    EXPECT_EQ(r.lotes, QStringLiteral("sin"));
    EXPECT_EQ(r.deposito, QStringLiteral("1"));
    EXPECT_TRUE(dialogos().shown().empty());
}

// Lot A gives its 5 and lot B the 1 still needed out of 3. The lists close with an entry that has
// neither lot nor serial, at quantity 0, so both have three entries.
TEST_F(PideLotes, HiddenStockChoiceTakesTheLotsInOrderWithoutAnyWindow)
{
    mov(QStringLiteral("LOTES"), 5, QStringLiteral("A"));
    mov(QStringLiteral("LOTES"), 3, QStringLiteral("B"));
    const Salida r = salidas(QStringLiteral("LOTES"), 6, true, false);
    EXPECT_EQ(r.lotes, QStringLiteral("|A") + S255 + QStringLiteral("|B") + S255 + u'|' + S255 + u'|');
    EXPECT_EQ(r.cants, QStringLiteral("|5|1|0|"));
    EXPECT_DOUBLE_EQ(r.cantidad, 6);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(PideLotes, HiddenStockChoiceShortOfStockRefusesAndReturnsNothing)
{
    mov(QStringLiteral("LOTES"), 3, QStringLiteral("A"));
    // The answer has to be queued before the call, which asks for it while it runs.
    dialogos().expectMsgBox(QStringLiteral("El Stock es Menor a la cantidad solicitada "), mr::OK,
                            QStringLiteral("Aviso al Operador!!!"), mb::Information);
    const Salida r = salidas(QStringLiteral("LOTES"), 5, true, false);
    // Emptied, not left at "sin": a refusal clears the lists but keeps the requested quantity.
    EXPECT_EQ(r.lotes, QString());
    EXPECT_EQ(r.cants, QString());
    EXPECT_DOUBLE_EQ(r.cantidad, 5);
}

// The grid line takes 4 of lot A's 5, so a request for 3 gets the 1 left in A and 2 from B.
TEST_F(PideLotes, OtherLinesOfTheVoucherReduceTheStockOfLotsAndSerialsAlike)
{
    mov(QStringLiteral("LOTES"), 5, QStringLiteral("A"));
    mov(QStringLiteral("LOTES"), 3, QStringLiteral("B"));
    linea(QStringLiteral("LOTES"), QStringLiteral("|A") + S255 + u'|', QStringLiteral("|4|"));
    Salida r = salidas(QStringLiteral("LOTES"), 3, true, false);
    EXPECT_EQ(r.cants, QStringLiteral("|1|2|0|"));

    // A serial already sold on another line has nothing left for this one.
    mov(QStringLiteral("SERIES"), 1, {}, QStringLiteral("S1"));
    mov(QStringLiteral("SERIES"), 1, {}, QStringLiteral("S2"));
    linea(QStringLiteral("SERIES"), QString(u'|') + S255 + QStringLiteral("S1|"), QStringLiteral("|1|"));
    r = salidas(QStringLiteral("SERIES"), 1, false, true);
    // S1 stays in the list at quantity 0 instead of being dropped, and S2 supplies the unit.
    EXPECT_EQ(r.lotes, QString(u'|') + S255 + QStringLiteral("S1|") + S255 + QStringLiteral("S2|") + S255 + u'|');
    EXPECT_EQ(r.cants, QStringLiteral("|0|1|0|"));

    // Asking it again for the same serial is refused at acceptance.
    dialogos().expectMsgBox(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"), mr::OK,
                            QStringLiteral("Aviso al Operador"), mb::Critical);
    // The earlier choice claims one unit of S1, which the SERIES line in the grid has already used
    // up. That line's lists differ from these, so it counts as another line.
    const QString antes = QString(u'|') + S255 + QStringLiteral("S1|") + S255 + QStringLiteral("S2|");
    r = salidas(QStringLiteral("SERIES"), 2, false, true, antes, QStringLiteral("|1|1|"));
    // Nothing accepted: the line's earlier lists come back as they were.
    EXPECT_EQ(r.lotes, antes);
    EXPECT_EQ(r.cants, QStringLiteral("|1|1|"));
    EXPECT_DOUBLE_EQ(r.cantidad, 2);
}

// The grid already holds this line's 5 and the stock is 5. Its earlier lists are taken out of the
// grid's total first; otherwise 5 less 5 would leave nothing to choose.
TEST_F(PideLotes, TheLineItselfCountsOnceThroughItsEarlierChoice)
{
    mov(QStringLiteral("LOTES"), 5, QStringLiteral("A"));
    const QString lista = QStringLiteral("|A") + S255 + u'|';
    linea(QStringLiteral("LOTES"), lista, QStringLiteral("|5|"));
    const Salida r = salidas(QStringLiteral("LOTES"), 5, true, false, lista, QStringLiteral("|5|"));
    // The closing entry's quantity comes back as a dash here, not as the 0 of a choice made
    // afresh.
    EXPECT_EQ(r.cants, QStringLiteral("|5|-|"));
    EXPECT_DOUBLE_EQ(r.cantidad, 5);
}

TEST_F(PideLotes, AnEarlierLotWithoutStockKeepsItsQuantityAndIsRefusedAtAcceptance)
{
    // Nothing in stock at all: the earlier choice is still shown, not lost.
    CargaLotesSeries f(*sesion);
    // The mode, article and earlier lists must be set before CargaDatos, which builds the grid
    // from them.
    f.EsConsultaDeSerieLote = true;
    f.EsLote = true;
    f.Articulo = QStringLiteral("LOTES");
    f.Deposito = QStringLiteral("   1");
    f.Cantidad = 2;
    f.Lotes = QStringLiteral("|Z") + S255 + u'|';
    // In this consultation Series carries the quantities, while Lotes carries the entries with lot
    // and serial together.
    f.Series = QStringLiteral("|2|");
    f.CargaDatos();
    ASSERT_EQ(f.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 0), QStringLiteral("Z"));
    // Column 2 is what the stock holds and column 3 what was chosen, so the earlier 2 stands
    // beside an available 0.
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 2), QStringLiteral("0"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 3), QStringLiteral("2"));
}

TEST_F(PideLotes, RequestsWithoutInstalledWindowsAnswerAsACancel)
{
    // There is stock in P1, so the empty answer below does not come from having nothing to offer.
    mov(QStringLiteral("NINGUNO"), 5, {}, {}, QStringLiteral("1"), QStringLiteral("P1"));
    ClsCmnCptes c(*sesion);
    QString s = QStringLiteral("x"), l = QStringLiteral("y");
    c.PideSerieLote(QStringLiteral("LOTES"), 2, {}, {}, s, l, false, true, false);
    EXPECT_TRUE(s.isEmpty() && l.isEmpty());
    c.PidePosicionLote(QStringLiteral("NINGUNO"), QStringLiteral("   1"), 2, QStringLiteral("1"), {}, {}, s, l, true, false);
    EXPECT_TRUE(s.isEmpty() && l.isEmpty());
}

// The first form proposes quantities from the stock; the second restores an earlier choice and
// checks it when accepted.
TEST_F(PideLotes, PositionProposalGivesNoRowMoreThanItHoldsAndKeepsEarlierEntries)
{
    ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES (iddeposito, IDPOSICION, ordeningreso) VALUES ('   1', '%1', 2)")
                .arg(k(QStringLiteral("P1"), 15)));
    ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES (iddeposito, IDPOSICION, ordeningreso) VALUES ('   1', '%1', 1)")
                .arg(k(QStringLiteral("P2"), 15)));
    mov(QStringLiteral("NINGUNO"), 4, {}, {}, QStringLiteral("1"), QStringLiteral("P1"));
    // A single row is given what it holds, not the whole request.
    LoteyPosicion f(*sesion);
    f.EsPosicion = true;
    f.Articulo = QStringLiteral("NINGUNO");
    f.Deposito = QStringLiteral("1");
    f.IUNIDAD = QStringLiteral("   1");
    f.Cantidad1 = 6;
    f.CargaDatos();
    // The heading and P1: position P2 holds nothing and gets no row in a fresh proposal.
    ASSERT_EQ(f.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 0), QStringLiteral("P1"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 4), QStringLiteral("4"));

    // Consultation: an earlier position without stock now, and one held by the
    // deposit itself, both come back with their quantities.
    LoteyPosicion g(*sesion);
    g.EsPosicion = true;
    g.EsConsultaDePosicionLote = true;
    g.Articulo = QStringLiteral("NINGUNO");
    g.Deposito = QStringLiteral("1");
    g.IUNIDAD = QStringLiteral("   1");
    g.Cantidad1 = 4;
    // Each entry is a position, an asterisk and its quantity; an empty position stands for what
    // the deposit itself holds. The quantities add up to the 4 requested, so the refusal below is
    // about availability and not about the total.
    g.PosicionesAnteriores = QStringLiteral("|P1*1|P2*2|*1|");
    g.CargaDatos();
    ASSERT_EQ(g.MSFlexGrid1.Rows(), 4);
    // P1 holds 4, yet the row shows the 1 chosen earlier.
    EXPECT_EQ(g.MSFlexGrid1.TextMatrix(1, 4), QStringLiteral("1"));
    EXPECT_EQ(g.MSFlexGrid1.TextMatrix(2, 0), QStringLiteral("P2"));
    EXPECT_EQ(g.MSFlexGrid1.TextMatrix(2, 4), QStringLiteral("2"));
    EXPECT_EQ(g.MSFlexGrid1.TextMatrix(3, 0), QStringLiteral("DEPOSITO 1"));
    EXPECT_EQ(g.MSFlexGrid1.TextMatrix(3, 4), QStringLiteral("1"));
    EXPECT_EQ(g.FilaDeposito(), 3);
    dialogos().expectMsgBox(QStringLiteral("No hay disponible para esa posicion"), mr::OK, QStringLiteral("Aviso al Operador"),
                            mb::Critical);
    g.CmdAceptar_Click();
    EXPECT_TRUE(g.Posiciones.isEmpty());
    // The refusal leaves the current row on P2, which asks for 2 and has none.
    EXPECT_EQ(g.MSFlexGrid1.Row(), 2);
}

// The row count includes the heading. A quantity of 2.5 rounds to 2 and gives 3 rows, where
// rounding halves up would give 4; 3.5 rounds to 4 and gives 5.
TEST_F(PideLotes, IncomingGridHasOneRowPerUnitRoundedHalfToEven)
{
    const struct {
        double cantidad;
        int filas;
    } casos[] = {{2.5, 3}, {3.5, 5}, {1, 2}};
    for (const auto& c : casos) {
        CargaLotesSeries f(*sesion);
        f.EsLote = true;
        f.Cantidad = c.cantidad;
        f.CargaDatos();
        EXPECT_EQ(f.MSFlexGrid1.Rows(), c.filas) << c.cantidad;
    }
}

TEST_F(PideLotes, SerialsWithTheAsteriskSwitchNeedTheirQuantity)
{
    configura(QStringLiteral("ART_FormatoSerieAsterisco"), QStringLiteral("SI"));
    CargaLotesSeries f(*sesion);
    f.EsSerie = true;
    f.Cantidad = 2;
    f.CargaDatos();
    // Serials are typed in column 1. With the switch on, the first row is complete and the second
    // lacks its asterisk and quantity.
    f.MSFlexGrid1.setTextMatrix(1, 1, QStringLiteral("S1*2"));
    f.MSFlexGrid1.setTextMatrix(2, 1, QStringLiteral("S2"));
    dialogos().expectMsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
                                           "Verifique la configuracion del sistema - Stock / Otros"),
                            mr::OK, {}, mb::OkOnly);
    f.CmdAceptar_Click();
    // Oculto still false means the form was not closed, so the operator can correct the row and
    // accept again.
    EXPECT_FALSE(f.Oculto);
    EXPECT_TRUE(f.Series.isEmpty());
    // The repeat is judged on the serial before the asterisk: S1*1 clashes with S1*2 although the
    // texts differ.
    f.MSFlexGrid1.setTextMatrix(2, 1, QStringLiteral("S1*1"));
    dialogos().expectMsgBox(QStringLiteral("El Número de Serie S1 está repetido"), mr::OK, QStringLiteral("Aviso al Operador"),
                            mb::Critical);
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.Oculto);
    f.MSFlexGrid1.setTextMatrix(2, 1, QStringLiteral("S2*1"));
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.Oculto);
    EXPECT_EQ(f.Series, QStringLiteral("|S1*2|S2*1|"));
    EXPECT_TRUE(f.Lotes.isEmpty());
}

// The request for 4 takes 2 from P1 and 2 of the 5 in P2, which leaves P3 at 0.
TEST_F(PideLotes, PositionsAndLotsGiveTwoParallelListsWithoutTheRowsLeftAtZero)
{
    for (const auto& [p, o] : {std::pair{"P1", 1}, std::pair{"P2", 2}, std::pair{"P3", 3}})
        ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES (iddeposito, IDPOSICION, ordeningreso) VALUES ('   1', '%1', %2)")
                    .arg(k(QString::fromLatin1(p), 15))
                    .arg(o));
    mov(QStringLiteral("LOTES"), 2, QStringLiteral("L1"), {}, QStringLiteral("1"), QStringLiteral("P1"));
    mov(QStringLiteral("LOTES"), 5, QStringLiteral("L2"), {}, QStringLiteral("1"), QStringLiteral("P2"));
    mov(QStringLiteral("LOTES"), 5, QStringLiteral("L3"), {}, QStringLiteral("1"), QStringLiteral("P3"));
    LoteyPosicion f(*sesion);
    f.EsPosicion = true;
    f.EsLote = true;
    f.Articulo = QStringLiteral("LOTES");
    f.Deposito = QStringLiteral("1");
    f.IUNIDAD = QStringLiteral("   1");
    f.Cantidad1 = 4;
    f.CargaDatos();
    EXPECT_EQ(f.Caption, QStringLiteral("Posiciones y Lotes (Deposito: 1)"));
    ASSERT_EQ(f.MSFlexGrid1.Rows(), 4);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(3, 4), QStringLiteral("0"));
    // Loading leaves the cursor on the last row, in the quantity column.
    EXPECT_EQ(f.MSFlexGrid1.Row(), 3);
    EXPECT_EQ(f.MSFlexGrid1.Col(), 4);
    f.CmdAceptar_Click();
    // Quantities travel with the positions alone, and a lot is paired with its position by its
    // place in the list. P3 and L3 must therefore drop out of both lists together.
    EXPECT_EQ(f.Posiciones, QStringLiteral("|P1*2|P2*2|"));
    EXPECT_EQ(f.Lotes, QStringLiteral("|L1|L2|"));
}

} // namespace
