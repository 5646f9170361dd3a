/*
 * Checks the rows and parameters that the receipt generator stages, using the fixture's accounts
 * and helpers. Vouchers and means of payment fill the same rows side by side: vouchers on the
 * left, payments in the middle, so the longer of the two decides how many rows there are. The
 * tests cover padding and copies, sorting, retentions, cheques and a failed run. Several of them
 * also make sure that rows staged earlier are replaced, or kept when the run fails.
 */
#include "recibo_imp_fixture.h"

using namespace imprimirtest;

namespace {

class Recibo : public ReciboBase {};

TEST_F(Recibo, CustomerSkippedCashAndCardInRowsWithPaddingAndACopy)
{
    aplicado(QStringLiteral("TK"), QStringLiteral("000200000150B"), QStringLiteral("1266.2"), QStringLiteral("1266.2"));
    // The customer's line makes no row of its own; its detail is what comes out as Prm_Concepto.
    linea(QStringLiteral("1120001"), QStringLiteral("1266.2"), QStringLiteral("H"), QStringLiteral("Cobro TK 150"));
    linea(QStringLiteral("1101"), QStringLiteral("1000"), QStringLiteral("D"));
    lineaTarjeta(QStringLiteral("266.2"));
    // Rows of the same receipt that another till staged are not this one's.
    for (int i = 0; i < 3; ++i)
        ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO) VALUES "
                               "('CAJA02|OTRO', 'CBCT', '000100000007X', 0, '1')"));
    // One entry is already in the list, to show that the parameters are added after it, from index
    // 1.
    QStringList p{QStringLiteral("cero")};
    ASSERT_TRUE(genera(p, 2, 5));
    // Tipo, IdComplemento, then COLUMNA1 to COLUMNA11.
    const QString uno = QStringLiteral("1|0|21/12/2026|TK-000200000150B|1266,20|Caja|~|~|~|1000,00|1266,20|   1|0,00");
    // There is one voucher and it sits in the first row beside the cash, so the card's row has
    // Null in the voucher columns. The coupon 'c0042' comes out in capitals.
    const QString dos = QStringLiteral("1|0|~|~|~|Tarjeta Visa(Propio)|C0042|Socio: ************1111| Nº Cuotas 3|266,20|~|   1|~");
    // A padding row is not wholly Null: COLUMNA4 holds two blanks. Two real rows and five items
    // asked for make three of these.
    const QString relleno = QStringLiteral("1|0|~|~|~|  |~|~|~|~|~|~|~");
    QStringList copia1{uno, dos, relleno, relleno, relleno};
    QStringList esperado = copia1;
    // Taken by value because replace changes the text; the leading Tipo is the copy number, and
    // the rest of a second copy equals the first.
    for (QString f : copia1)
        esperado << f.replace(0, 1, QStringLiteral("2"));
    EXPECT_EQ(staged(), esperado);
    EXPECT_EQ(staged(QStringLiteral("CAJA02|OTRO")).size(), 3);
    // The applied amount is expected with a decimal point, '1266.20', while the other amounts have
    // a comma. The payment total is 1000 + 266.2.
    EXPECT_EQ(p, (QStringList{QStringLiteral("cero"), QStringLiteral("Prm_ImporteCpte = '1266,20'"),
                              QStringLiteral("Prm_ImporteAplicado = '1266.20'"), QStringLiteral("Prm_ImporteSaldo = '0,00'"),
                              QStringLiteral("Prm_ImporteEnLetras = 'Un Mil Doscientos Sesenta Y Seis Pesos Con 20/100'"),
                              QStringLiteral("Prm_ImporteMP = '1266,20'"), QStringLiteral("Prm_RetGanancias = '0,00'"),
                              QStringLiteral("Prm_RetIVA = '0,00'"), QStringLiteral("Prm_RetIBrtos = '0,00'"),
                              QStringLiteral("Prm_RetSUSS = '0,00'"), QStringLiteral("Prm_DescuentosOtorgados = '0,00'"),
                              QStringLiteral("Prm_Concepto = 'Cobro TK 150'")}));
}

TEST_F(Recibo, WithoutApplicationsOrEntryItOnlyDeletesWhatWasThere)
{
    // The earlier row belongs to another voucher, 'CB' 'x', but to the same workstation, and that
    // is enough for it to be deleted.
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO) VALUES ('CAJA01|CAJERO', 'CB', 'x', '1')"));
    QStringList p{QStringLiteral("a"), QStringLiteral("b")};
    // Having nothing to stage is not a failure: the call returns true and leaves the parameters as
    // they were.
    ASSERT_TRUE(genera(p, 1, 10));
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_EQ(p, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(Recibo, ArrangedAsOneRowPerVoucherInOrder)
{
    // The vouchers go in out of order, so the FC, TK 151, TK 152 sequence below can't come from
    // the order of insertion.
    aplicado(QStringLiteral("TK"), QStringLiteral("000200000152B"), QStringLiteral("50"), QStringLiteral("50"));
    aplicado(QStringLiteral("FC"), QStringLiteral("000200000003B"), QStringLiteral("300"), QStringLiteral("100"));
    aplicado(QStringLiteral("TK"), QStringLiteral("000200000151B"), QStringLiteral("70"), QStringLiteral("70"));
    linea(QStringLiteral("1101"), QStringLiteral("220"), QStringLiteral("D"));
    linea(QStringLiteral("1120001"), QStringLiteral("220"), QStringLiteral("H"));
    // The list starts empty here, yet the first parameter is still read at index 1 below, so index
    // 0 stays reserved.
    QStringList p;
    ASSERT_TRUE(genera(p));
    const QStringList r = staged();
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].startsWith(QStringLiteral("1|0|21/12/2026|FC-000200000003B|100,00|Caja|"))) << r[0].toStdString();
    // The invoice totals 300 with 100 applied, which leaves the 200,00 in the last column.
    EXPECT_TRUE(r[0].endsWith(QStringLiteral("|300,00|   1|200,00"))) << r[0].toStdString();
    // The single cash payment was used up in the first row, so the payment columns are Null from
    // here on.
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("1|0|21/12/2026|TK-000200000151B|70,00|~|"))) << r[1].toStdString();
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("1|0|21/12/2026|TK-000200000152B|50,00|~|"))) << r[2].toStdString();
    // The sum of the vouchers' full totals, 300 + 70 + 50, not of the 220 applied to them.
    EXPECT_EQ(p[1], QStringLiteral("Prm_ImporteCpte = '420,00'"));
    EXPECT_EQ(p[3], QStringLiteral("Prm_ImporteSaldo = '200,00'"));
    EXPECT_EQ(p[5], QStringLiteral("Prm_ImporteMP = '220,00'"));
}

TEST_F(Recibo, RetentionsTakeARowAndAddUpTheirTotals)
{
    aplicado(QStringLiteral("TK"), QStringLiteral("000200000150B"), QStringLiteral("1000"), QStringLiteral("1000"));
    linea(QStringLiteral("1101"), QStringLiteral("900"), QStringLiteral("D"));
    linea(QStringLiteral("2150"), QStringLiteral("10"), QStringLiteral("D"));
    linea(QStringLiteral("2151"), QStringLiteral("20"), QStringLiteral("D"));
    linea(QStringLiteral("2152"), QStringLiteral("30"), QStringLiteral("D"));
    linea(QStringLiteral("2153"), QStringLiteral("15"), QStringLiteral("D"));
    linea(QStringLiteral("2154"), QStringLiteral("25"), QStringLiteral("D"));
    lineaTarjeta(QStringLiteral("0.5"), QStringLiteral("NULL"));
    QStringList p;
    ASSERT_TRUE(genera(p));
    const QStringList r = staged();
    // One row for the cash, five for the retentions and one for the card.
    ASSERT_EQ(r.size(), 7);
    // A retention takes up a row but prints nothing in it; its amount shows in the parameters
    // alone.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(r[i], QStringLiteral("1|0|~|~|~|~|~|~|~|~|~|~|~")) << i;
    EXPECT_EQ(r[6], QStringLiteral("1|0|~|~|~|Tarjeta Visa(Propio)|C0042|~| Nº Cuotas 3|0,50|~|   1|~"));
    // Cash and card, 900 + 0.5; the 100 of retentions is not counted as a means of payment.
    EXPECT_EQ(p[5], QStringLiteral("Prm_ImporteMP = '900,50'"));
    EXPECT_EQ(p[6], QStringLiteral("Prm_RetGanancias = '15,00'"));
    EXPECT_EQ(p[7], QStringLiteral("Prm_RetIVA = '40,00'"));   // VAT and other retentions together
    EXPECT_EQ(p[8], QStringLiteral("Prm_RetIBrtos = '25,00'"));
    EXPECT_EQ(p[9], QStringLiteral("Prm_RetSUSS = '20,00'"));
}

TEST_F(Recibo, AnOwnChequeWithTheDrawersCuit)
{
    aplicado(QStringLiteral("TK"), QStringLiteral("000200000150B"), QStringLiteral("500"), QStringLiteral("500"));
    const QString cols = QStringLiteral("ChPropio, NroComprobanteBancario, TJ_Observaciones, IdBanco, Vencimiento");
    // An own cheque with full data: the drawer's CUIT arrives with blanks, a dash and a slash and
    // must come out as digits, and bank 11 has a description to show.
    linea(QStringLiteral("1102"), QStringLiteral("300"), QStringLiteral("D"), {}, cols,
          QStringLiteral("1, 'abc-12', ' 20-12345678/9 ', '11', '20270105'"));
    // The opposite case: not marked as own, no CUIT, no due date, and bank 99, which is not in the
    // bank table. This gives "99-" followed by an empty date, with no brackets after the number.
    linea(QStringLiteral("1103"), QStringLiteral("200"), QStringLiteral("D"), {}, cols,
          QStringLiteral("NULL, 'x9', '', '99', NULL"));
    QStringList p;
    // The setting is accepted in lower case.
    configura(QStringLiteral("IncluirCuitLibrador"), QStringLiteral("si"));
    ASSERT_TRUE(genera(p));
    QStringList r = staged();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].contains(QStringLiteral("|Banco Nación(Propio)|ABC-12 (20123456789)|11-Nación|05/01/2027|300,00|")))
        << r[0].toStdString();
    EXPECT_TRUE(r[1].contains(QStringLiteral("|Valores a depositar|X9|99-||200,00|"))) << r[1].toStdString();
    configura(QStringLiteral("IncluirCuitLibrador"), QStringLiteral("NO"));
    // Running it again replaces the rows staged before, so the first row now shows the same cheque
    // without the CUIT.
    ASSERT_TRUE(genera(p));
    r = staged();
    EXPECT_TRUE(r[0].contains(QStringLiteral("|ABC-12|11-Nación|"))) << r[0].toStdString();
}

TEST_F(Recibo, AFailureWarnsAndLeavesNothingHalfDone)
{
    aplicado(QStringLiteral("TK"), QStringLiteral("000200000150B"), QStringLiteral("100"), QStringLiteral("100"));
    linea(QStringLiteral("1101"), QStringLiteral("100"), QStringLiteral("D"));
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO) VALUES ('CAJA01|CAJERO', 'CB', 'previo', '1')"));
    // Taken after the earlier row is in place, so the last check can show that the failed run kept
    // it.
    const QStringList antes = staged();
    // A settled voucher that no lookup finds: the message, nothing staged or deleted, no parameters.
    ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE"));
    // The box must name the voucher that was not found, so the operator knows which one stopped
    // the receipt.
    dialogos().expectMsgBox(contains(QStringLiteral("TK 000200000150B")), comuntest::mr::Cancel);
    QStringList p{QStringLiteral("cero")};
    EXPECT_FALSE(genera(p, 1, 10));
    dialogos().verify();
    EXPECT_EQ(p, QStringList{QStringLiteral("cero")});
    EXPECT_EQ(staged(), antes);
}

} // namespace
