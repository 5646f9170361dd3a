// The sales accounts of a voucher's entry: the articles' own accounts, the
// header's imputation account, or the input accounts of V_TA_INPUT_VENTAS for
// the sale motive and the customer's VAT condition.

#include "linea_asiento_fixture.h"


#include "common/columnas_grillas.h"
#include "platform/basic/error.h"

#include <optional>

namespace {

using lineatest::pesos;
using platform::Currency;

// Runs ArmaCuentasDeVenta over net totals and grid lines set by hand, then compares the ordered
// list of accounts and amounts it leaves in CuentasDeVenta. The constructor seeds the input
// accounts and empties both grids; a test then changes the totals, the lines or the header before
// asking for the list. The totals are not worked out from the grid lines, so the gap between the
// two is what decides whether a remainder is booked. Some tests ask for the list twice after
// changing one setting, which also shows that it is rebuilt on each call.
class CuentasVenta : public lineatest::LineaAsiento {
protected:
    // The starting state is motive 1 with VAT condition 1, both grids without lines and all nets
    // at zero.
    CuentasVenta()
    {
        g->CondicionIva = QStringLiteral("   1");
        g->MotivoVenta = QStringLiteral("1");
        // Each account name ends in its condition's digit, so an expected value such as REP5 tells
        // which row was read. Condition 3 and motive 2 get no row here; the tests of missing
        // accounts depend on that.
        for (const char* cond : {"1", "4", "5", "7"})
            input(QStringLiteral("   1"), QStringLiteral("   ") + QString::fromLatin1(cond),
                  QStringLiteral("SERV") + QString::fromLatin1(cond), QStringLiteral("REP") + QString::fromLatin1(cond),
                  QStringLiteral("OTR") + QString::fromLatin1(cond));
        input(QStringLiteral("   9"), QStringLiteral("   1"), QStringLiteral("SERV9"), QStringLiteral("REP9"),
              QStringLiteral("ANTICIPO"));
        // The columns must exist before articulo writes by column index. Row 0 stays blank as the
        // heading, so the first article lands on row 1.
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid2.setRows(1);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid3.setRows(1);
        netos("0", "0", "0");
    }

    // The keys are stored exactly as passed, so the caller supplies the leading blanks that make
    // them four characters wide.
    void input(const QString& motivo, const QString& cond, const QString& serv, const QString& rep, const QString& otros)
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, Servicios, Repuestos, otros) "
                               "VALUES ('%1', '%2', '%3', '%4', '%5')")
                    .arg(motivo, cond, serv, rep, otros));
    }

    // Sets the amounts to be shared out among accounts. Adding grid lines does not change them, so
    // a test must keep both sides consistent itself.
    void netos(const char* servicios, const char* repuestos, const char* otros)
    {
        clsTotales& t = cv.totales();
        t.mServiciosSinIVA = pesos(servicios);
        t.mRepuestosSinIVA = pesos(repuestos);
        t.mOtrosSinIVA = pesos(otros);
    }

    // Quantity and price go in as text, which lets a test try "40,5" as well as "0.3333". The old
    // row count is the index of the row just added.
    void articulo(const QString& codigo, const QString& cantidad, const QString& precio, const QString& cuenta)
    {
        platform::FlexGridModel& m = cv.MSFlexGrid2;
        const int f = m.Rows();
        m.setRows(f + 1);
        m.setTextMatrix(f, ColArticulos::Codigo, codigo);
        m.setTextMatrix(f, ColArticulos::Cantidad, cantidad);
        m.setTextMatrix(f, ColArticulos::PrecioSinIva, precio);
        m.setTextMatrix(f, ColArticulos::CuentaContable, cuenta);
    }

    // Leaving the account out makes a concept with none of its own, whose amount is collected
    // under a general account.
    void otro(const QString& detalle, const QString& importe, const QString& cuenta = {})
    {
        platform::FlexGridModel& m = cv.MSFlexGrid3;
        const int f = m.Rows();
        m.setRows(f + 1);
        m.setTextMatrix(f, ColOtros::Detalle, detalle);
        m.setTextMatrix(f, ColOtros::ImporteSinIva, importe);
        m.setTextMatrix(f, ColOtros::Cuenta, cuenta);
    }

    // The list as "account=amount", blanks of the account shown in brackets.
    QStringList lista()
    {
        // A failed expectation here does not stop the test, so the list is still returned and
        // compared.
        EXPECT_TRUE(g->ArmaCuentasDeVenta());
        QStringList r;
        for (const ventas::CuentaDeVenta& c : g->CuentasDeVenta)
            r << QStringLiteral("[") + c.Cuenta + QStringLiteral("]=") + c.Importe.toString();
        return r;
    }
};

TEST_F(CuentasVenta, ArticleAccountsAreMergedWithoutRegardToCaseInOrderOfAppearance)
{
    // The lines with both code and account add up to 181.4999, above the net of 150. Exceeding the
    // net counts as covering it: no negative remainder is booked.
    netos("0", "150", "0");
    articulo(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("25"), QStringLiteral("vta1"));
    articulo(QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("40,5"), QStringLiteral("VTA2"));
    articulo(QStringLiteral("A3"), QStringLiteral("3"), QStringLiteral("0.3333"), QStringLiteral("VTA1"));
    articulo(QString(), QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("VTA3"));   // no article: no line
    articulo(QStringLiteral("A4"), QStringLiteral("1"), QStringLiteral("1000"), QString());     // no account
    articulo(QStringLiteral("A5"), QStringLiteral("1.5"), QStringLiteral("60"), QStringLiteral("Vta2"));
    // 50 + 0.9999 on vta1, 40.5 + 90 on VTA2: the articles cover S, nothing else is added.
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[vta1]=50.9999"), QStringLiteral("[VTA2]=130.5")}));
}

TEST_F(CuentasVenta, AnArticleAccountWithBlanksIsKeptAsItStandsAndFoundByNoLaterLine)
{
    // The three lines of 10 reach the net of 30 exactly, which keeps a remainder entry out of the
    // list. The search trims the key but not the stored account, so " 4101 " never matches, not
    // even itself.
    netos("0", "30", "0");
    articulo(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral(" 4101 "));
    articulo(QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral(" 4101 "));
    articulo(QStringLiteral("A3"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("4101"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[ 4101 ]=10"), QStringLiteral("[ 4101 ]=10"),
                                    QStringLiteral("[4101]=10")}));
}

TEST_F(CuentasVenta, ARemainderOverTheArticleAccountsGoesToTheImputationAccount)
{
    // The nets make 150 and the article account takes 100, so 50 is left as a single entry, on the
    // account without its blanks.
    netos("20", "110", "20");
    cv.ponTexto(QStringLiteral("CodigoImputacion"), QStringLiteral(" IMP1 "));
    articulo(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("VTA1"));
    otro(QStringLiteral("Flete"), QStringLiteral("20"), QStringLiteral("OTRA"));   // not looked at on this path
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[VTA1]=100"), QStringLiteral("[IMP1]=50")}));
}

TEST_F(CuentasVenta, ARemainderOverTheArticleAccountsGoesToTheInputAccounts)
{
    // Of the 50 left over, the other concepts take 5 and 15, and the remaining 30 goes to REP1.
    // The 20 of services is inside that 30: this path gives no SERV1 entry.
    netos("20", "110", "20");
    articulo(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("VTA1"));
    otro(QStringLiteral("Flete"), QStringLiteral("5"), QStringLiteral("FLETE"));
    otro(QStringLiteral("Embalaje"), QStringLiteral("15"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[VTA1]=100"), QStringLiteral("[REP1]=30"),
                                    QStringLiteral("[FLETE]=5"), QStringLiteral("[OTR1]=15")}));
}

TEST_F(CuentasVenta, ARemainderWithNoInputAccountsGetsNoEntryAndNoMessage)
{
    // The entry then lacks the remainder on its credit side; the save's balance
    // check stops it with the lines listed.
    g->CondicionIva = QStringLiteral("   3");
    netos("20", "110", "20");
    articulo(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("VTA1"));
    otro(QStringLiteral("Embalaje"), QStringLiteral("15"));
    // The 50 left over is dropped from the list, yet the call still returns true.
    EXPECT_EQ(lista(), QStringList{QStringLiteral("[VTA1]=100")});
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_FALSE(g->HayError);
}

TEST_F(CuentasVenta, OtherConceptsKeepTheirOwnAccountsAndTheRestIsCollected)
{
    // With no article accounts, services and articles take their nets whole. The collected 50 is
    // 20 + 30, and with the 10 on 411 it makes the net of 60.
    netos("40", "60", "60");
    otro(QStringLiteral("Flete"), QStringLiteral("10"), QStringLiteral(" 411 "));
    otro(QStringLiteral("Embalaje"), QStringLiteral("20"));
    otro(QStringLiteral("   "), QStringLiteral("99"));            // no detail: no line
    otro(QStringLiteral("Seguro"), QStringLiteral(""));            // no amount: no line
    otro(QStringLiteral("Armado"), QStringLiteral("30"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV1]=40"), QStringLiteral("[REP1]=60"),
                                    QStringLiteral("[411]=10"), QStringLiteral("[OTR1]=50")}));
}

TEST_F(CuentasVenta, TheCollectingEntryClosesTheListEvenWhenNothingWasCollected)
{
    // The services entry is also kept at zero, so a zero net does not shorten the list.
    netos("0", "50", "10");
    otro(QStringLiteral("Flete"), QStringLiteral("10"), QStringLiteral("411"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV1]=0"), QStringLiteral("[REP1]=50"),
                                    QStringLiteral("[411]=10"), QStringLiteral("[OTR1]=0")}));
}

TEST_F(CuentasVenta, TheImputationAccountTakesServicesArticlesAndCollectedConcepts)
{
    // Entries on the same imputation account are not merged: 40, 60 and 20 stay apart, in the
    // order services, articles, collected concepts.
    netos("40", "60", "30");
    cv.ponTexto(QStringLiteral("CodigoImputacion"), QStringLiteral("IMP1 "));
    otro(QStringLiteral("Flete"), QStringLiteral("10"), QStringLiteral("411"));
    otro(QStringLiteral("Embalaje"), QStringLiteral("20"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[IMP1]=40"), QStringLiteral("[IMP1]=60"),
                                    QStringLiteral("[411]=10"), QStringLiteral("[IMP1]=20")}));
}

TEST_F(CuentasVenta, ArticleAccountsSummingToZeroStayAheadOnTheImputationPathAndGoOnTheInputPath)
{
    // 10 and -10 cancel out, and a zero sum is treated as if no article had an account, so the
    // whole 100 is shared out again.
    netos("0", "100", "0");
    articulo(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("VTA1"));
    articulo(QStringLiteral("A2"), QStringLiteral("-1"), QStringLiteral("10"), QStringLiteral("VTA2"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV1]=0"), QStringLiteral("[REP1]=100"),
                                    QStringLiteral("[OTR1]=0")}));
    cv.ponTexto(QStringLiteral("CodigoImputacion"), QStringLiteral("IMP1"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[VTA1]=10"), QStringLiteral("[VTA2]=-10"),
                                    QStringLiteral("[IMP1]=0"), QStringLiteral("[IMP1]=100"),
                                    QStringLiteral("[IMP1]=0")}));
}

TEST_F(CuentasVenta, TheExemptionBoxTakesTheExemptConditionsAccountExceptForConditionSeven)
{
    {
        // Only the services box is ticked, so just the services account moves to condition 4; the
        // other two stay on the customer's condition.
        netos("40", "60", "0");
        cv.pantalla.ChkServiciosExentos = true;
        cv.pantalla.ChkInsumosExentos = false;
        g->CondicionIva = QStringLiteral("   5");
        EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV4]=40"), QStringLiteral("[REP5]=60"),
                                        QStringLiteral("[OTR5]=0")}));
        g->CondicionIva = QStringLiteral("   7");
        EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV7]=40"), QStringLiteral("[REP7]=60"),
                                        QStringLiteral("[OTR7]=0")}));
        // With both boxes ticked, articles move to condition 4 too, while the other concepts
        // remain on OTR1.
        cv.pantalla.ChkInsumosExentos = true;
        g->CondicionIva = QStringLiteral("   1");
        EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV4]=40"), QStringLiteral("[REP4]=60"),
                                        QStringLiteral("[OTR1]=0")}));
    }
}

TEST_F(CuentasVenta, TheEntryBuiltAgainReadsTheInputAccountsAnew)
{
    netos("40", "60", "0");
    {
        EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV1]=40"), QStringLiteral("[REP1]=60"),
                                        QStringLiteral("[OTR1]=0")}));
    }
    // The WHERE needs the padded keys to hit the seeded row. A list kept from the first call would
    // still show REP1.
    ejecuta(QStringLiteral("UPDATE V_TA_INPUT_VENTAS SET Repuestos = 'REPNUEVA' WHERE IDMOTIVOVTA = '   1' AND "
                           "CONDIVA = '   1'"));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("[SERV1]=40"), QStringLiteral("[REPNUEVA]=60"),
                                    QStringLiteral("[OTR1]=0")}));
}

TEST_F(CuentasVenta, OfSeveralExemptRowsForOneMotiveTheFirstInKeyOrderIsTaken)
{
    // "1" and "   1" are the same motive once trimmed; "   1" comes first in key order.
    input(QStringLiteral("1"), QStringLiteral("   4"), QStringLiteral("SERVX"), QStringLiteral("REPX"),
          QStringLiteral("OTRX"));
    // A blank sorts before the digit 1, so the seeded row wins over SERVX.
    netos("40", "60", "0");
    cv.pantalla.ChkServiciosExentos = true;
    EXPECT_EQ(lista().front(), QStringLiteral("[SERV4]=40"));
}

TEST_F(CuentasVenta, TheAdvanceInvoicePassYieldsOneEntryOnlyOnTheInputPath)
{
    // The 200 of the advance replaces the nets of 40 and 60, on the "otros" account of motive 9.
    netos("40", "60", "0");
    cv.totales().mImporteFCAnticipo = pesos("200");
    g->MotivoVenta = QStringLiteral("9");
    g->EsAnticipo = true;
    EXPECT_EQ(lista(), QStringList{QStringLiteral("[ANTICIPO]=200")});

    // With an imputation account the advance flag changes nothing. The first list must be taken
    // before the flag is lowered, since both come from the same object.
    cv.ponTexto(QStringLiteral("CodigoImputacion"), QStringLiteral("IMP1"));
    const QStringList anticipo = lista();
    g->EsAnticipo = false;
    EXPECT_EQ(anticipo, lista());
}

TEST_F(CuentasVenta, NoAccountFromAnySourceStopsTheSaveWithItsMessage)
{
    g->MotivoVenta = QStringLiteral("2");
    netos("40", "60", "0");
    // The dialogs are queued before the call because they are answered while it runs, in this
    // order.
    dialogos()
        .expectMsgBox(ventas::MsgSinCuentasDeVenta, comuntest::mr::OK, QStringLiteral("Aviso al Operador!!!"),
                      comuntest::mb::Critical)
        .expectMsgBox(testsupport::TextMatcher::any(), comuntest::mr::OK, QStringLiteral("Atención!!!"));
    // Unlike a remainder without accounts, which returns true, finding no account at all returns
    // false and raises HayError.
    EXPECT_FALSE(g->ArmaCuentasDeVenta());
    EXPECT_TRUE(g->HayError);
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(CuentasVenta, AnArticleLineWithAnAccountButNoQuantityIsAnErrorNotAZero)
{
    netos("0", "100", "0");
    // The blank quantity is not read as 0: converting it throws, and the error leaves
    // ArmaCuentasDeVenta.
    articulo(QStringLiteral("A1"), QString(), QStringLiteral("100"), QStringLiteral("VTA1"));
    EXPECT_THROW((void)g->ArmaCuentasDeVenta(), platform::VbError);
}

TEST_F(CuentasVenta, TheSearchComparesTheTrimmedKeyWithoutRegardToCase)
{
    // A key of blanks trims to empty and matches an entry whose account is empty, at index 0.
    g->CuentasDeVenta = {{QString(), Currency()}};
    EXPECT_EQ(g->BuscaCuentaEnLista(QStringLiteral("   ")), std::optional<std::size_t>(0));
    // " VTA2" at index 1 is passed over because stored accounts are compared untrimmed, so VTA2 is
    // found at index 2 as "vta2".
    g->CuentasDeVenta = {{QStringLiteral("VTA1"), Currency()}, {QStringLiteral(" VTA2"), Currency()},
                         {QStringLiteral("vta2"), Currency()}};
    EXPECT_EQ(g->BuscaCuentaEnLista(QStringLiteral(" Vta1 ")), std::optional<std::size_t>(0));
    EXPECT_EQ(g->BuscaCuentaEnLista(QStringLiteral("VTA2")), std::optional<std::size_t>(2));
    EXPECT_EQ(g->BuscaCuentaEnLista(QStringLiteral("VTA3")), std::nullopt);
}

} // namespace
