// The sums of the payment tab: collected, surcharge, advance, the total shown,
// retentions by kind, the payment entered twice, the same cheque on two rows,
// and the removal of a row.

#include "pagos_fixture.h"

namespace pagostest {
namespace {

using PagosTotales = PagosFixture;

// Each case collects 100 + 50 = 150. The advance is what exceeds the debt and never goes below
// zero: 150 - 120 = 30, while debts of 200 and 150 both give 0.
TEST_F(PagosTotales, SumsPaymentsAdvanceAndCellsInScreenForm)
{
    struct Caso {
        const char* debitos;
        const char* cobrado;
        const char* anticipo;
    } casos[] = {{"120", "150", "30"}, {"200", "150", "0"}, {"150", "150", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.debitos);
        grilla().setRows(2);
        fila(1, QStringLiteral("   1"), QStringLiteral("100"), QStringLiteral("EF"));
        fila(2, QStringLiteral("   2"), QStringLiteral("50"), QStringLiteral("TJ"));
        grilla().setRows(4);  // the empty entry row under the payments
        debitos(QString::fromLatin1(c.debitos));
        bool lerror = false;
        pagos::ObtieneTotales(*e, lerror);
        EXPECT_FALSE(lerror);
        EXPECT_EQ(e->TxtTot_Cobrado.Text, F(c.cobrado));
        EXPECT_EQ(e->TxtAnticipo.Text, F(c.anticipo));
        EXPECT_EQ(e->TxtTot_Creditos.Text, F("0"));
        // ObtieneTotales also rewrites the amount cells in screen format, so the grid is changed
        // by summing it.
        EXPECT_EQ(celda(1, colp::Importe), F("100"));
        EXPECT_EQ(celda(3, colp::Importe), F("0")) << "an empty amount shows zero";
    }
}

TEST_F(PagosTotales, ACardSurchargeEntersTheShownTotalAndMakesNoAdvance)
{
    debitos(QStringLiteral("100"));
    fila(1, QStringLiteral("   2"), QStringLiteral("115"), QStringLiteral("TJ"));
    // The "@15" mark says that 15 of the 115 is surcharge. The debt is then covered exactly by 115
    // - 15 = 100. Counting the whole 115 as payment would wrongly leave an advance of 15, while
    // the shown total has to rise to 100 + 15.
    grilla().setTextMatrix(1, colp::Observaciones, QStringLiteral("@15"));
    bool lerror = false;
    pagos::ObtieneTotales(*e, lerror);
    EXPECT_EQ(e->TxtImporteRecargo.Text, F("15"));
    EXPECT_EQ(e->TxtAnticipo.Text, F("0"));
    EXPECT_EQ(e->etiqueta(QStringLiteral("LBLTOTAL")).Caption, QStringLiteral("Total :   ") + F("115"));
}

TEST_F(PagosTotales, RetentionsByTypeWhateverTheLetterCaseAndOthersDoNotAdd)
{
    fila(1, QStringLiteral("   4"), QStringLiteral("10"), QStringLiteral("RI"));
    // The kind is compared without regard to case or surrounding blanks: RI 10 and ri 5 give 15,
    // and " RG " still counts as 3. The RO and EF rows enter none of the three totals.
    fila(2, QStringLiteral("   4"), QStringLiteral("5"), QStringLiteral("ri"));
    fila(3, QStringLiteral("   5"), QStringLiteral("7"), QStringLiteral("RB"));
    fila(4, QStringLiteral("   6"), QStringLiteral("3"), QStringLiteral(" RG "));
    fila(5, QStringLiteral("   7"), QStringLiteral("100"), QStringLiteral("RO"));
    fila(6, QStringLiteral("   1"), QStringLiteral("50"), QStringLiteral("EF"));
    // A leftover value shows whether the totals start afresh: adding to it would give 1014 instead
    // of 15.
    pantalla.mTotalRetIVA.interno() = Currency::fromInt(999);
    bool lerror = false;
    pagos::ObtieneTotales(*e, lerror);
    EXPECT_EQ(pantalla.mTotalRetIVA.interno(), Currency::fromInt(15)) << "replaced, not added to";
    EXPECT_EQ(pantalla.mTotalRetIB.interno(), Currency::fromInt(7));
    EXPECT_EQ(pantalla.mTotalRetGan.interno(), Currency::fromInt(3));
}

TEST_F(PagosTotales, TheSameAmountTwiceIsRefusedButTheChangeFromALargerNoteIsNot)
{
    struct Caso {
        const char* nombre;
        std::vector<std::pair<const char*, const char*>> filas;
        const char* debitos;
        bool duplicado;
    } casos[] = {
        {"cien dos veces sobre cien", {{"   1", "100"}, {"   1", "100"}, {"1", "-100"}}, "100", true},
        {"billete de doscientos sobre cien", {{"   1", "200"}, {"1", "-100"}}, "100", false},
        {"vuelto igual a la deuda", {{"   1", "50"}, {"   2", "150"}, {"1", "-100"}}, "100", false},
        {"dos pagos iguales que no cubren", {{"   1", "40"}, {"   1", "40"}}, "100", false},
        {"dos medios distintos del total", {{"   1", "100"}, {"   2", "100"}, {"1", "-100"}}, "100", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        grilla().setRows(2);
        vacia();
        int f = 1;
        for (const auto& [codigo, monto] : c.filas)
            fila(f++, QString::fromLatin1(codigo), QString::fromLatin1(monto));
        debitos(QString::fromLatin1(c.debitos));
        // The box is queued for the refused case alone; in the others ObtieneTotales must finish
        // without showing one.
        if (c.duplicado)
            dialogos().expectMsgBox(testsupport::TextMatcher(pagos::MensajeDuplicados), comuntest::mr::OK,
                                    testsupport::TextMatcher(QStringLiteral("Aviso")),
                                    comuntest::mb::Critical);
        bool lerror = false;
        pagos::ObtieneTotales(*e, lerror);
        EXPECT_EQ(lerror, c.duplicado);
        dialogos().verify();
    }
}

TEST_F(PagosTotales, ADuplicateChequeComparesBankSeriesAndNumberSeparately)
{
    auto cheque = [&](int f, const char* banco, const char* serie, const char* numero) {
        fila(f, QStringLiteral("   3"), QStringLiteral("10"));
        grilla().setTextMatrix(f, colp::CodBco, QString::fromLatin1(banco));
        grilla().setTextMatrix(f, colp::Serie, QString::fromLatin1(serie));
        grilla().setTextMatrix(f, colp::Numero, QString::fromLatin1(numero));
    };
    // Joined, series and number read A123 on all three rows, so comparing the joined text would
    // confuse row 1 with the rest. Row 2 differs from row 3 only in letter case and a leading
    // blank, and must still match.
    cheque(1, "007", "A1", "23");
    cheque(2, "007", "a", " 123");
    cheque(3, "007", "A", "123");
    // The current row is the cheque being checked, and the search skips it. That is why row 2 is
    // reported and not row 3.
    grilla().setCurrentCell(3, 5);
    std::int16_t enFila = -1;
    // The row's serie A and number 123, joined as the callers pass them.
    EXPECT_TRUE(pagos::PagoCpteMPDuplicado(*e, QStringLiteral("   1"), QStringLiteral("007"), QStringLiteral("A123"),
                                           enFila));
    EXPECT_EQ(enFila, 2) << "row 1 (A1/23) is another cheque";
    // Reset so that a row number left by the previous call cannot pass for a new find.
    enFila = -1;
    // With the last argument true, the three texts are bank, series and number. In the shorter
    // form the bank comes second and the third text joins series and number.
    EXPECT_TRUE(pagos::PagoCpteMPDuplicado(*e, QStringLiteral("007"), QStringLiteral("A"), QStringLiteral("123"),
                                           enFila, true));
    EXPECT_EQ(enFila, 2);

    grilla().setCurrentCell(1, 5);
    enFila = -1;
    EXPECT_FALSE(pagos::PagoCpteMPDuplicado(*e, QString(), QStringLiteral("007"), QStringLiteral("A123"), enFila));
    EXPECT_EQ(enFila, -1) << "the current row is never its own duplicate, and 007/A1/23 is not 007/A/123";
}

TEST_F(PagosTotales, RemovingARowDeletesItOrEmptiesTheOnlyOneAndSumsAgain)
{
    debitos(QStringLiteral("100"));
    fila(1, QStringLiteral("   1"), QStringLiteral("30"));
    fila(2, QStringLiteral("   2"), QStringLiteral("20"));
    fila(3, QStringLiteral("   1"), QStringLiteral("10"));
    // Row 3 moves up into the gap, so its 10 is now read at row 2, and the total is summed again
    // as 30 + 10 = 40.
    pagos::PagoCpteMPVaciaLinea(*e, 2);
    EXPECT_EQ(grilla().Rows(), 3);
    EXPECT_EQ(celda(2, colp::Importe), F("10"));
    EXPECT_EQ(e->TxtTot_Cobrado.Text, F("40"));

    grilla().setRows(2);
    grilla().setTextMatrix(1, colp::Descripcion, QStringLiteral("CAJA"));
    // The last data row is emptied instead of deleted, because the grid must keep a row to type
    // in. The description set above shows that the clearing goes beyond code and amount.
    pagos::PagoCpteMPVaciaLinea(*e, 1);
    EXPECT_EQ(grilla().Rows(), 2);
    EXPECT_TRUE(celda(1, colp::Cpte).isEmpty());
    EXPECT_TRUE(celda(1, colp::Descripcion).isEmpty());
    EXPECT_EQ(e->TxtTot_Cobrado.Text, F("0"));
}

} // namespace
} // namespace pagostest
