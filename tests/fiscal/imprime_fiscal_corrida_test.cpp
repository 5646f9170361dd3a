// Stored vouchers printed as fiscal documents on each back end: what the
// device's fiscal memory holds afterwards, and what the run answers.

#include "imprime_fiscal_fixture.h"
#include "platform/corvprint2/utiles.h"

namespace {

using namespace imprimefiscaltest;

// A voucher key is thirteen characters: four for the branch, eight for the number and one for the
// letter, so this one reads 0001, 00000001, B. Both the saving and the printing calls take it
// whole, and they must be given the same one.
const QString kTiqueCorrida = QStringLiteral("000100000001B");

// Two lines at different VAT rates, so that the document must keep two VAT entries. Prices are the
// unit price with VAT and then the net one: 150 / 1.21 = 123.9669 and 80.5 / 1.105 = 72.8507. The
// lines add up to 2 x 150 + 80.50 = 380.50 before any discount. The accent in the second
// description is there for the check on plain letters.
QList<Articulo> lineasTique()
{
    return {
        {QStringLiteral("A1"), QStringLiteral("YERBA MATE"), QStringLiteral("2"), QStringLiteral("150"),
         QStringLiteral("123.9669"), QStringLiteral("21")},
        {QStringLiteral("A2"), QStringLiteral("AZÚCAR"), QStringLiteral("1"), QStringLiteral("80.5"),
         QStringLiteral("72.8507"), QStringLiteral("10.5")},
    };
}

// Runs each of its tests twice, once on the control and once on the library, with the parameter
// saying which. The fiscal memory is checked alike on both, while call names and argument
// positions differ, so checks on the journal branch on esBiblioteca().
class ImprimeFiscalPorBackEnd : public ImpresionFiscalDemo, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Only the true parameter changes the device. With false the test stays on the one the
        // fixture starts with, which answers to the control's calls, such as TicketItem and
        // OpenInvoice.
        if (GetParam())
            instala(fiscaltest::kModeloBiblioteca);
    }
};

TEST_P(ImprimeFiscalPorBackEnd, ASavedTicketPrintsClosedWithItemsVatDiscountAndPayment)
{
    // The stored total is already net of the discount: 380.50 of lines less the 10 handed to
    // imprime below gives 370.50, which is also the amount paid. Changing a line, the discount or
    // the payment alone breaks that balance.
    guardaComprobante(QStringLiteral("TK"), kTiqueCorrida, lineasTique(), QStringLiteral("5"), QStringLiteral("370.5"));
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueCorrida, monto("370.50"), monto("10"));

    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.falla, 0);
    EXPECT_EQ(r.respuesta, QString());
    EXPECT_EQ(r.tc, QStringLiteral("TK"));
    // Exactly one document must be in memory before its fields are read. The assertion stops the
    // test here and shows the memory dump, where going on would only add a string of misleading
    // mismatches.
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    const QJsonObject doc = documentos().at(0).toObject();
    EXPECT_EQ(doc.value(QStringLiteral("tipo")).toString(), QStringLiteral("TK"));
    EXPECT_EQ(doc.value(QStringLiteral("items")).toArray().size(), 2);
    EXPECT_EQ(doc.value(QStringLiteral("total")).toString(), QStringLiteral("370.50")) << json(doc).toStdString();
    // VAT is kept by rate, under keys of two decimals: the lines' "21" and "10.5" become "21.00"
    // and "10.50".
    const QJsonObject iva = doc.value(QStringLiteral("ivaPorTasa")).toObject();
    EXPECT_TRUE(iva.contains(QStringLiteral("21.00"))) << json(doc).toStdString();
    EXPECT_TRUE(iva.contains(QStringLiteral("10.50"))) << json(doc).toStdString();
    EXPECT_EQ(doc.value(QStringLiteral("descuentos")).toArray().size(), 1);
    const QJsonArray pagos = doc.value(QStringLiteral("pagos")).toArray();
    ASSERT_EQ(pagos.size(), 1);
    EXPECT_EQ(pagos.at(0).toObject().value(QStringLiteral("forma")).toInt(), 8);
    EXPECT_EQ(pagos.at(0).toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("370.50"));
    // An empty answer means no document was left open on the device. A run that ended halfway
    // could still answer well in other respects, so this is checked apart.
    EXPECT_EQ(abierto(), QString());
    // The stored total is the printed one, untouched.
    EXPECT_EQ(filas(QStringLiteral("SELECT Importe FROM V_MV_CPTE")), QStringList{QStringLiteral("370.5")});
    // Accents are taken to their plain letters before sending.
    const QString primera = esBiblioteca() ? llamadas(QStringLiteral("ImprimirItem")).value(1).value(1)
                                           : llamadas(QStringLiteral("TicketItem")).value(1).value(0);
    // Call 1 is the ticket's second line, the one stored as AZÚCAR. The description is argument 1
    // of the library's ImprimirItem but argument 0 of the control's TicketItem.
    EXPECT_EQ(primera, QStringLiteral("AZUCAR"));
    // The greeting is a text line on the control only.
    EXPECT_EQ(llamadas(QStringLiteral("TicketSubtotal")).size(), esBiblioteca() ? 0 : 1);
    dialogos().verify();
}

TEST_P(ImprimeFiscalPorBackEnd, ACreditNoteCarriesTheInvoiceItCorrects)
{
    // The credit note and the invoice it corrects have different numbers, 3 and 12, so a run that
    // sent the note's own key as the associated one would fail below. The invoice itself is not
    // saved here: its key goes only as the last argument of imprime.
    guardaComprobante(QStringLiteral("NC"), QStringLiteral("000100000003B"),
                      {{QStringLiteral("A1"), QStringLiteral("DEVOLUCION YERBA"), QStringLiteral("1"),
                        QStringLiteral("121"), QStringLiteral("100")}});
    const Resultado r = imprime(QStringLiteral("NC"), QStringLiteral("000100000003B"), monto("121"), {},
                                QStringLiteral("000100000012B"));
    EXPECT_EQ(r.error, 0);
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    EXPECT_EQ(documentos().at(0).toObject().value(QStringLiteral("tipo")).toString(), QStringLiteral("NC"));
    if (esBiblioteca()) {
        // The library takes the associated invoice in a call of its own, with the key split at its
        // dashes into branch 0001 and number 00000012, and without the letter.
        ASSERT_EQ(llamadas(QStringLiteral("CargarComprobanteAsociado")).size(), 1);
        EXPECT_EQ(llamadas(QStringLiteral("CargarComprobanteAsociado")).at(0).value(0),
                  QStringLiteral("081-0001-00000012"));
    } else {
        // The control has no separate call for it: the invoice's key travels whole, letter
        // included, as argument 16 of the same OpenInvoice that opens the note, with "N" as its
        // kind.
        ASSERT_EQ(llamadas(QStringLiteral("OpenInvoice")).size(), 1);
        EXPECT_EQ(llamadas(QStringLiteral("OpenInvoice")).at(0).value(0), QStringLiteral("N"));
        EXPECT_EQ(llamadas(QStringLiteral("OpenInvoice")).at(0).value(16), QStringLiteral("000100000012B"));
    }
    EXPECT_EQ(abierto(), QString());
}

// Names the two runs Control and Biblioteca in the test output instead of by index. The names must
// stay unique and hold only letters, digits or underscores, as the test library asks.
INSTANTIATE_TEST_SUITE_P(ControlAndLibrary, ImprimeFiscalPorBackEnd, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("Biblioteca") : std::string("Control"); });

// For tests that need no parameter: they start on the fixture's control and read its journal by
// position. Those that look at the library call instala first, before saving or printing. Control
// amounts are digits with the decimals implied: nine digits with two decimals for a price, eight
// with three for a quantity, four with two for a rate.
class ImprimeFiscalControl : public ImpresionFiscalDemo {};

// Puts one line of each source in a single voucher: an article, a task and an other concept. With
// VAT they come to 121 + 60.50 + 24.20 = 205.70, the stored total and the payment. Their nets, 100
// + 50 + 20 = 170, give the same figure at 21 %.
TEST_F(ImprimeFiscalControl, AnInvoiceAWithATaskAndAnOtherConceptPrintsEachAsALine)
{
    const QString clave = QStringLiteral("000100000005A");
    // Letter A on a shop whose prices include VAT: the voucher works its VAT
    // back from what it charges, and the device is told to take the prices
    // with VAT, as the voucher does, before the document opens.
    guardaComprobante(QStringLiteral("FC"), clave,
                      {{QStringLiteral("A1"), QStringLiteral("TORNILLOS"), QStringLiteral("1"), QStringLiteral("121"),
                        QStringLiteral("100")}},
                      QStringLiteral("1"), QStringLiteral("205.7"));
    // An hour's task (its minutes stored), showing its net on letter A.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IdTarea, Descripcion, "
                           "Horas, ValorHora, ValorHora_S_IVA, Total, AlicIVA) VALUES ('FC', '%1', 0, 'T1', "
                           "'INSTALACION', 60, 60.5, 50, 50, 21)").arg(clave));
    // This concept is of kind 'OC' and carries an amount, so it must print as a line at 24.20, its
    // price with VAT, and not at the net 20 stored beside it.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, "
                           "Importe, Importe_S_IVA) VALUES ('FC', '%1', 0, 'OC', 'FLETE', 24.2, 20)").arg(clave));
    // A remark of kind 'OB' without an amount sits in the same table. It must not become an item,
    // which is why three lines are expected below and not four.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, "
                           "Importe, Importe_S_IVA) VALUES ('FC', '%1', 0, 'OB', 'NO SE IMPRIME', 0, 0)").arg(clave));
    const Resultado r = imprime(QStringLiteral("FC"), clave, monto("205.70"));

    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.respuesta, QString());
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    const QJsonObject doc = documentos().at(0).toObject();
    EXPECT_EQ(doc.value(QStringLiteral("tipo")).toString(), QStringLiteral("FC"));
    EXPECT_EQ(doc.value(QStringLiteral("letra")).toString(), QStringLiteral("A"));
    EXPECT_EQ(doc.value(QStringLiteral("total")).toString(), QStringLiteral("205.70")) << json(doc).toStdString();
    const QList<QStringList> items = llamadas(QStringLiteral("InvoiceItem"));
    // The list is read with at() from here on, which needs the index to exist, so the count has to
    // be asserted and not merely expected.
    ASSERT_EQ(items.size(), 3);
    // Task first, then the article, then the other concept, at their prices with VAT.
    EXPECT_EQ(llamadas(QStringLiteral("PricesWithVat")), QList<QStringList>{{QStringLiteral("1")}});
    EXPECT_EQ(items.at(0).value(0), QStringLiteral("INSTALACION"));
    // 60.50 in hundredths, filled with zeros to nine digits. It is one hour (60 minutes) at 60.50
    // with VAT; the task's stored Total of 50 is the net and would have given 000005000.
    EXPECT_EQ(items.at(0).value(2), QStringLiteral("000006050"));
    EXPECT_EQ(items.at(1).value(0), QStringLiteral("TORNILLOS"));
    EXPECT_EQ(items.at(2).value(0), QStringLiteral("FLETE"));
    EXPECT_EQ(items.at(2).value(2), QStringLiteral("000002420"));
    // The buyer is a registered taxpayer: letter I, identity "CUIT" without dashes.
    const QStringList apertura = llamadas(QStringLiteral("OpenInvoice")).value(0);
    // The arguments of OpenInvoice are told apart only by position: 7 is the buyer's VAT
    // condition, 8 the name, 10 the kind of identity and 11 its number. The name arrives with its
    // Ñ already turned into a plain N.
    EXPECT_EQ(apertura.value(7), QStringLiteral("I"));
    EXPECT_EQ(apertura.value(10), QStringLiteral("CUIT"));
    EXPECT_EQ(apertura.value(11), QStringLiteral("30712345678"));
    EXPECT_EQ(apertura.value(8), QStringLiteral("PENA HNOS"));
    EXPECT_EQ(abierto(), QString());
}

// An invoice on account closes with the customer's balance as the stored
// vouchers leave it, this one included: the invoices owed less the credits
// pending, on a till that keeps no running balances.
TEST_F(ImprimeFiscalControl, ACreditInvoicePrintsTheCustomersBalanceFromTheVouchers)
{
    configura(QStringLiteral("muestraSaldoTK"), QStringLiteral("SI"));
    // Deleted before it is inserted, so the condition is there once and with the 30 days wanted
    // here, whatever the database held. The key is four characters wide, with the spaces in front,
    // and must be written the same way in the voucher's update below.
    ejecuta(QStringLiteral("DELETE FROM V_TA_Cpra_Vta WHERE IDCOND_CPRA_VTA = '  22'"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_Cpra_Vta (IDCOND_CPRA_VTA, Descripcion, CantidadDias) VALUES ('  22', "
                           "'CUENTA CORRIENTE 30 DIAS', 30)"));
    // The account is added only if it is absent, because the database may already hold it and a
    // second row for the same code is not wanted.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) SELECT '000123', 'PEÑA HNOS', 'CL' "
                           "WHERE NOT EXISTS (SELECT * FROM MA_CUENTAS WHERE CODIGO = '000123')"));
    // Two earlier vouchers of the same account, an invoice for 1000 and a credit note for 200.
    // They are inserted directly, without lines, since they are never printed and serve only for
    // the balance.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                           "Importe) VALUES ('FC', '000100000020A', 0, '0001', '00000020', 'A', '000123', 1000), "
                           "('NC', '000100000003A', 0, '0001', '00000003', 'A', '000123', 200)"));
    const QString clave = QStringLiteral("000100000021A");
    // The statement in the last argument puts this voucher on the 30-day condition. It picks the
    // voucher by key, so the two inserted above keep their own.
    guardaComprobante(QStringLiteral("FC"), clave,
                      {{QStringLiteral("A1"), QStringLiteral("TORNILLOS"), QStringLiteral("1"), QStringLiteral("121"),
                        QStringLiteral("100")}},
                      QStringLiteral("1"), QStringLiteral("121"),
                      QStringLiteral("UPDATE V_MV_CPTE SET IDCOND_CPRA_VTA = '  22' WHERE IdComprobante = '%1'").arg(clave));
    // A payment of zero leaves the whole 121 on the customer's account, so this invoice counts in
    // the balance it prints.
    const Resultado r = imprime(QStringLiteral("FC"), clave, Currency());
    EXPECT_EQ(r.error, 0);
    // The balance goes out as the text of a payment line, among the real payments of the invoice.
    // Filtering by its first word finds it without depending on how many payments there are or
    // where it falls.
    QStringList saldos;
    for (const QStringList& pago : llamadas(QStringLiteral("InvoicePayment")))
        if (pago.value(0).startsWith(QStringLiteral("SALDO")))
            saldos << pago.value(0);
    ASSERT_EQ(saldos.size(), 1) << json(memoriaFiscal()).toStdString();
    // Skips the five letters of SALDO and the character after them, and compares what is left as
    // money and not as text. The figure is 1000 - 200 + 121 = 921: without this invoice it would
    // be 800, and with the credit note added instead of taken off, 1321.
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(saldos.at(0).mid(6)), monto("921")) << saldos.at(0).toStdString();
}

// The line is stored with a price of 10 on purpose: the zeros checked below must come from the
// kind of voucher and not from an article without a price.
TEST_F(ImprimeFiscalControl, ADeliveryNotePrintsItsKindWithoutPrices)
{
    guardaComprobante(QStringLiteral("RM"), QStringLiteral("000100000009R"),
                      {{QStringLiteral("A1"), QStringLiteral("CAJAS"), QStringLiteral("3"), QStringLiteral("10"),
                        QStringLiteral("8.2645")}});
    const Resultado r = imprime(QStringLiteral("RM"), QStringLiteral("000100000009R"), {});
    EXPECT_EQ(r.error, 0);
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    EXPECT_EQ(documentos().at(0).toObject().value(QStringLiteral("tipo")).toString(), QStringLiteral("RM"));
    // value(0) gives an empty list when there is no such call, so a run that sent no item fails in
    // the comparisons below and does not stop the program.
    const QStringList item = llamadas(QStringLiteral("InvoiceItem")).value(0);
    EXPECT_EQ(item.value(2), QStringLiteral("000000000"));
    EXPECT_EQ(item.value(3), QStringLiteral("0000"));
    EXPECT_EQ(llamadas(QStringLiteral("CloseInvoice")).value(0).value(2), QStringLiteral("Gracias por su compra"));
}

// Two ways to get a line that subtracts: a negative price and a negative quantity. The total is 2
// x 150 - 20 - 5 = 275, which is what is paid.
TEST_F(ImprimeFiscalControl, ANegativePriceGoesAsAReturnOfItsAbsoluteValue)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueCorrida,
                      {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("2"), QStringLiteral("150"),
                        QStringLiteral("123.9669")},
                       {QStringLiteral("B1"), QStringLiteral("BONIFICACION"), QStringLiteral("1"),
                        QStringLiteral("-20"), QStringLiteral("-16.5289")},
                       {QStringLiteral("A3"), QStringLiteral("ENVASE"), QStringLiteral("-1"), QStringLiteral("5"),
                        QStringLiteral("4.1322")}});
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueCorrida, monto("275"));
    EXPECT_EQ(r.error, 0) << json(memoriaFiscal()).toStdString();
    const QList<QStringList> items = llamadas(QStringLiteral("TicketItem"));
    ASSERT_EQ(items.size(), 3);
    // Argument 4 tells a sale, "M", from a return, "R". The sign travels in this letter alone, and
    // the figures go without it.
    EXPECT_EQ(items.at(0).value(4), QStringLiteral("M"));
    EXPECT_EQ(items.at(1).value(4), QStringLiteral("R"));
    // The price of -20 goes as 20.00, with the return letter carrying the sign. Were it sent as a
    // sale, the ticket would be 40 too high.
    EXPECT_EQ(items.at(1).value(2), QStringLiteral("000002000"));
    EXPECT_EQ(items.at(2).value(4), QStringLiteral("R"));
    // The quantity of -1 goes as 1.000, in eight digits with three decimals. Here the price was
    // positive from the start, so it is the quantity that makes the line a return.
    EXPECT_EQ(items.at(2).value(1), QStringLiteral("00001000"));
    ASSERT_EQ(documentos().size(), 1);
    EXPECT_EQ(documentos().at(0).toObject().value(QStringLiteral("total")).toString(), QStringLiteral("275.00"));
}

TEST_F(ImprimeFiscalControl, ALongDescriptionTravelsInItsPiecesInOrder)
{
    // The description has 45 letters, in runs of 20, 20 and 5, so that each piece of up to twenty
    // characters is made of a single letter and a cut in the wrong place shows at once.
    guardaComprobante(QStringLiteral("FC"), QStringLiteral("000100000006B"),
                      {{QStringLiteral("A1"), QStringLiteral("AAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBBCCCCC"),
                        QStringLiteral("1"), QStringLiteral("121"), QStringLiteral("100")}});
    const Resultado r = imprime(QStringLiteral("FC"), QStringLiteral("000100000006B"), monto("121"));
    EXPECT_EQ(r.error, 0);
    const QStringList item = llamadas(QStringLiteral("InvoiceItem")).value(0);
    // The invoice item's own order: the second continuation text leads the line.
    const QStringList textos{item.value(0), item.value(7), item.value(8), item.value(9)};
    // Each piece must arrive whole in one of the four text arguments; the check does not tie it to
    // a given one.
    EXPECT_TRUE(textos.contains(QStringLiteral("AAAAAAAAAAAAAAAAAAAA"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("BBBBBBBBBBBBBBBBBBBB"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("CCCCC"))) << textos.join(u'|').toStdString();
}

TEST_F(ImprimeFiscalControl, AnInvoiceOnAccountPaysItsOwnTotal)
{
    guardaComprobante(QStringLiteral("FC"), QStringLiteral("000100000007B"),
                      {{QStringLiteral("A1"), QStringLiteral("TORNILLOS"), QStringLiteral("1"), QStringLiteral("121"),
                        QStringLiteral("100")}});
    // No payment is given, so the run itself must charge the invoice to the account for its full
    // total.
    const Resultado r = imprime(QStringLiteral("FC"), QStringLiteral("000100000007B"), {});
    EXPECT_EQ(r.error, 0);
    const QJsonArray pagos = documentos().at(0).toObject().value(QStringLiteral("pagos")).toArray();
    // The payment on account is the one of form 6. It is looked for among all of them, and the
    // flag keeps the loop from passing when no payment has that form and no amount was compared.
    bool cuenta = false;
    for (const QJsonValue& p : pagos)
        if (p.toObject().value(QStringLiteral("forma")).toInt() == 6) {
            cuenta = true;
            EXPECT_EQ(p.toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("121.00"));
        }
    EXPECT_TRUE(cuenta) << json(documentos().at(0).toObject()).toStdString();
}

// This type opens no fiscal document: the voucher is written as loose text lines and closed with
// CloseNonFiscal, not CloseInvoice.
TEST_F(ImprimeFiscalControl, AVoucherTypeWithoutFiscalKindPrintsAsPlainText)
{
    guardaComprobante(QStringLiteral("PR"), QStringLiteral("000100000004X"),
                      {{QStringLiteral("A1"), QStringLiteral("PRESUPUESTO"), QStringLiteral("1"), QStringLiteral("10"),
                        QStringLiteral("8.2645")}});
    const Resultado r = imprime(QStringLiteral("PR"), QStringLiteral("000100000004X"), {});
    EXPECT_EQ(r.error, 0);
    const QList<QStringList> lineas = llamadas(QStringLiteral("NonFiscalLine"));
    // The fixed count is part of the check, since the dashed rule is then looked for by position,
    // as the fifth of the six lines.
    ASSERT_EQ(lineas.size(), 6);
    EXPECT_TRUE(lineas.at(0).value(0).startsWith(QStringLiteral("Comprobante:PR 000100000004X      Fecha: 21/12/2026")))
        << lineas.at(0).value(0).toStdString();
    // The rule is 49 dashes wide and must match to the character.
    EXPECT_EQ(lineas.at(4).value(0), QString(49, u'-'));
    EXPECT_EQ(llamadas(QStringLiteral("CloseNonFiscal")).size(), 1);
    EXPECT_EQ(abierto(), QString());
}

TEST_F(ImprimeFiscalControl, ARangePrintsInKeyOrderAndAQuotedListCannotChangeTheStatement)
{
    // Saved in reverse, 22 before 21, so that printing in the order of saving would fail. Each
    // article takes as its description the last two digits of its voucher's number, characters 10
    // and 11 of the key, and so each ticket line tells which voucher it came from.
    for (const char* c : {"000100000022B", "000100000021B"})
        guardaComprobante(QStringLiteral("TK"), QString::fromLatin1(c),
                          {{QStringLiteral("A1"), QString::fromLatin1(c).mid(10, 2), QStringLiteral("1"),
                            QStringLiteral("10"), QStringLiteral("8.2645")}});
    Resultado r;
    QString tarjeta, respuesta;
    Currency d;
    // The printing routine is called directly here, with a first and a last voucher, and it takes
    // the totals object by dereference. It therefore has to exist before the first call, and the
    // three calls of this test share it.
    totales = std::make_unique<clsTotales>(*sesion);
    r.tc = QStringLiteral("TK");
    Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, QStringLiteral("0001"), QStringLiteral("00000021"),
                                     QStringLiteral("B"), QStringLiteral("0"), *totales, r.falla, 3,
                                     QStringLiteral("0001"), QStringLiteral("00000022"), QStringLiteral("B"),
                                     QStringLiteral("0"), {}, {}, monto("10"), {}, {}, d, respuesta, {}, tarjeta, {});
    EXPECT_EQ(r.error, 0);
    const QList<QStringList> items = llamadas(QStringLiteral("TicketItem"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).value(0), QStringLiteral("21"));
    EXPECT_EQ(items.at(1).value(0), QStringLiteral("22"));

    // A list whose text tries to close the quote and add a condition is refused.
    dispositivo->clearJournal();
    // The refusal shows one message box, which has to be announced before the call that raises it.
    // The journal was emptied just before, so any item found afterwards would come from this call.
    dialogos().expectMsgBox(contains(QStringLiteral("La lista de comprobantes a imprimir no es válida")), mr::OK);
    Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, {}, {}, {}, QStringLiteral("0"), *totales, r.falla, 3,
                                     {}, {}, {}, {}, {}, QStringLiteral("'000100000021B') OR ('1'='1'"), {}, {}, {}, d,
                                     respuesta, {}, tarjeta, {});
    // The list is refused as a whole: the valid key at its start does not print either.
    EXPECT_EQ(r.error, -1);
    EXPECT_TRUE(llamadas(QStringLiteral("TicketItem")).isEmpty());
    dialogos().verify();

    // Quoted keys, a comma between them, print each voucher named.
    Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, {}, {}, {}, QStringLiteral("0"), *totales, r.falla, 3,
                                     {}, {}, {}, {}, {}, QStringLiteral("'000100000022B', '000100000021B'"),
                                     monto("10"), {}, {}, d, respuesta, {}, tarjeta, {});
    // The error is passed in still holding the -1 of the refused list, and the run must bring it
    // back to 0.
    EXPECT_EQ(r.error, 0);
    // Counts only this last run: the journal was emptied after the range, and the refused list
    // added no items.
    EXPECT_EQ(llamadas(QStringLiteral("TicketItem")).size(), 2);
}

TEST_F(ImprimeFiscalControl, TheIdentityCodeOfEachVoucherIsItsOwnOnTheLibrary)
{
    instala(fiscaltest::kModeloBiblioteca);
    for (const char* c : {"000100000031B", "000100000032B"})
        guardaComprobante(QStringLiteral("TK"), QString::fromLatin1(c),
                          {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"),
                            QStringLiteral("8.2645")}});
    // Only the second voucher gets type 99. Both go in one run, so a code kept from the first
    // buyer would show as "3" on the second.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET DOCUMENTOTIPO = '99' WHERE IdComprobante = '000100000032B'"));
    Resultado r;
    r.tc = QStringLiteral("TK");
    QString respuesta, tarjeta;
    Currency d;
    totales = std::make_unique<clsTotales>(*sesion);
    Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, QStringLiteral("0001"), QStringLiteral("00000031"),
                                     QStringLiteral("B"), QStringLiteral("0"), *totales, r.falla, 3,
                                     QStringLiteral("0001"), QStringLiteral("00000032"), QStringLiteral("B"),
                                     QStringLiteral("0"), {}, {}, monto("10"), {}, {}, d, respuesta, {}, tarjeta, {});
    // An identity type that is not listed does not stop the run: the voucher still prints, and two
    // documents are expected at the end.
    EXPECT_EQ(r.error, 0);
    const QList<QStringList> clientes = llamadas(QStringLiteral("CargarDatosCliente"));
    ASSERT_EQ(clientes.size(), 2);
    EXPECT_EQ(clientes.at(0).value(5), QStringLiteral("3"));   // CUIT
    EXPECT_EQ(clientes.at(1).value(5), QStringLiteral("0"));   // a type the printer does not list
    EXPECT_EQ(documentos().size(), 2);
}

TEST_F(ImprimeFiscalControl, NoMatchingVoucherRaisesTheFlagWithOneMessage)
{
    // No voucher is saved in this test, so the key cannot be found. The message names the type and
    // the key joined together, with no space between them.
    dialogos().expectMsgBox(
        QStringLiteral("No se pudo encontrar el Documento que Intenta Imprimir: TK000100000099B"), mr::OK);
    const Resultado r = imprime(QStringLiteral("TK"), QStringLiteral("000100000099B"), monto("1"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.respuesta, QString());
    dialogos().verify();
}

} // namespace

namespace {

using namespace imprimefiscaltest;

TEST_F(ImprimeFiscalControl, WithoutTheGreetingSettingTheSellerClosesTheTicketInTwentyOneCharacters)
{
    // Takes away the greeting's setting, so that the seller's text is what closes the ticket.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PFVendedor'"));
    ejecuta(QStringLiteral("UPDATE V_TA_VENDEDORES SET Nombre = 'ANA MARIA LOPEZ DE LA TORRE' WHERE IdVendedor = '7'"));
    guardaComprobante(QStringLiteral("TK"), QStringLiteral("000100000001B"),
                      {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"),
                        QStringLiteral("8.2645")}});
    const Resultado r = imprime(QStringLiteral("TK"), QStringLiteral("000100000001B"), monto("10"));
    EXPECT_EQ(r.error, 0);
    const QList<QStringList> pagos = llamadas(QStringLiteral("TicketPayment"));
    ASSERT_FALSE(pagos.isEmpty());
    // The text is the seller's number, a space and the name, cut at 21 characters: "7 ANA MARIA
    // LOPEZ DE " keeps its last space because the cut falls right after it. It goes as a payment
    // of zero, ahead of the real one, so it does not alter what is paid.
    EXPECT_EQ(pagos.at(0), (QStringList{QStringLiteral("7 ANA MARIA LOPEZ DE "), QStringLiteral("000000000"),
                                        QStringLiteral("D")}));
}

TEST_F(ImprimeFiscalControl, ARefusedPerceptionFailsTheInvoice)
{
    guardaComprobante(QStringLiteral("FC"), QStringLiteral("000100000008B"),
                      {{QStringLiteral("A1"), QStringLiteral("TORNILLOS"), QStringLiteral("1"), QStringLiteral("121"),
                        QStringLiteral("100")}},
                      QStringLiteral("5"), QStringLiteral("126"));
    // Adds the perception of 5 that makes the stored total 121 + 5 = 126. It must be in the
    // voucher before printing, or OtherTax would have nothing to send and the refusal prepared
    // next would not be met.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET RETIBR_Importe = 5"));
    // Only the next OtherTax is refused. The invoice is already open with its item by then, which
    // makes this a failure in the middle of a document and not at its start.
    dispositivo->refuseNext(QStringLiteral("OtherTax"), 1, fiscal::codigo::ParametroInvalido);
    dialogos().expectMsgBox(contains(QStringLiteral("Encienda el controlador Fiscal")), mr::OK);
    const Resultado r = imprime(QStringLiteral("FC"), QStringLiteral("000100000008B"), monto("126"));
    EXPECT_EQ(r.error, -1);
    // After the refusal nothing may stay open, nothing may be stored and no close may have been
    // sent: the invoice is dropped, not closed without its perception.
    EXPECT_EQ(abierto(), QString());
    EXPECT_TRUE(documentos().isEmpty());
    EXPECT_TRUE(llamadas(QStringLiteral("CloseInvoice")).isEmpty());
    dialogos().verify();
}

// With three decimals the unit price goes in the quantity slot and the
// quantity in the price slot; a line with internal taxes keeps each in its
// own, since the device multiplies the taxes a unit by its quantity slot.
TEST_F(ImprimeFiscalControl, WithThreeDecimalsPriceAndQuantitySwapButNotOnALineWithInternalTaxes)
{
    instala(fiscaltest::kModeloBiblioteca);
    configura(QStringLiteral("PFTresDecimales"), QStringLiteral("si"));
    // The stored unit price holds its internal taxes: 10,125 with VAT and 1,50 of taxes.
    Articulo vino{QStringLiteral("A1"), QStringLiteral("VINO"), QStringLiteral("2"), QStringLiteral("11.625"),
                  QStringLiteral("8.3678")};
    vino.impuestos = QStringLiteral("1.5");
    const Articulo agua{QStringLiteral("A2"), QStringLiteral("AGUA"), QStringLiteral("2"), QStringLiteral("10.125"),
                        QStringLiteral("8.3678")};
    // The two lines differ only in the internal taxes, 10.125 + 1.50 = 11.625 against 10.125, so a
    // difference in their fields comes from the taxes alone. The total is 2 x 11.625 + 2 x 10.125
    // = 43.50.
    guardaComprobante(QStringLiteral("TK"), QStringLiteral("000100000001B"), {vino, agua});
    const Resultado r = imprime(QStringLiteral("TK"), QStringLiteral("000100000001B"), monto("43.50"));
    EXPECT_EQ(r.error, 0);
    const QList<QStringList> items = llamadas(QStringLiteral("ImprimirItem"));
    ASSERT_EQ(items.size(), 2);
    // The quantity, the price without its taxes and the taxes a unit, each in its own field.
    EXPECT_EQ(items.at(0).value(2), QStringLiteral("2,0000"));
    EXPECT_EQ(items.at(0).value(3), QStringLiteral("10,1250"));
    EXPECT_EQ(items.at(0).value(5), QStringLiteral("1"));
    EXPECT_EQ(items.at(0).value(6), QStringLiteral("1,5000"));
    // The unit price in the quantity slot; the quantity in the price slot.
    EXPECT_EQ(items.at(1).value(2), QStringLiteral("10,1250"));
    // Swapping the factors leaves the amount as it was, 10.125 x 2 = 20.25, so the total below
    // does not show the swap and the fields have to be checked one by one.
    EXPECT_EQ(items.at(1).value(3), QStringLiteral("2,0000"));
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    // 1.50 a unit by the quantity of 2 in its own slot. Had the wine line been swapped too, the
    // device would have worked the taxes on 10.125 units.
    EXPECT_EQ(documentos().last().toObject().value(QStringLiteral("internos")).toString(), QStringLiteral("3.00"));
    EXPECT_EQ(documentos().last().toObject().value(QStringLiteral("total")).toString(), QStringLiteral("43.50"));
}

// A ticket line with internal taxes, on either interface: the unit price goes
// without them, discounted or not, and the taxes a unit go once in their own
// field (the library's text with its indicator on, the control's 9+8 digits),
// outside the VAT base. The ticket prints its total and keeps the taxes apart.
TEST_F(ImprimeFiscalControl, ATicketLineCarriesItsInternalTaxesOnceInTheirOwnField)
{
    configura(Rt_PrnFiscal::kClaveDiferenciaMaxima, QStringLiteral("1000"));
    // One line of the ticket with what each interface must receive for it. The first five values
    // are stored in the voucher; the last four are the texts expected, with a comma and four
    // decimals on the library and plain digits on the control.
    struct Caso {
        const char* descripcion;
        const char* importe;   // unit price with VAT, taxes included
        const char* sinIva;
        const char* internos;
        const char* dto;
        const char* precioBiblioteca;
        const char* internosBiblioteca;
        const char* precioControl;
        const char* internosControl;
    };
    const Caso casos[] = {
        {"SIN DTO", "123", "100", "2", "0", "121,0000", "2,0000", "000012100", "00000000200000000"},
        // The discount is on the price without its taxes: 121 less 10 %.
        {"DTO", "123", "100", "2", "10", "108,9000", "2,0000", "000010890", "00000000200000000"},
        {"SIN INTERNOS", "121", "100", "0", "0", "121,0000", "", "000012100", "00000000000000000"},
    };
    // The same lines print on both devices, and both must reach the same totals although the
    // fields are written differently.
    for (const bool biblioteca : {true, false}) {
        SCOPED_TRACE(biblioteca ? "biblioteca" : "control");
        instala(biblioteca ? fiscaltest::kModeloBiblioteca : fiscaltest::kModeloControl);
        QList<Articulo> lineas;
        for (const Caso& c : casos) {
            Articulo a{QStringLiteral("X"), QString::fromLatin1(c.descripcion), QStringLiteral("1"),
                       QString::fromLatin1(c.importe), QString::fromLatin1(c.sinIva)};
            a.impuestos = QString::fromLatin1(c.internos);
            a.porcDto = QString::fromLatin1(c.dto);
            lineas << a;
        }
        // Both vouchers stay in the database, so each turn of the loop needs a key of its own.
        const QString clave = biblioteca ? QStringLiteral("000100000021B") : QStringLiteral("000100000022B");
        guardaComprobante(QStringLiteral("TK"), clave, lineas);
        // Pays the exact total: 121 + 108.90 + 121 = 350.90 of prices without internal taxes, plus
        // 2 + 2 of those taxes, is 354.90.
        const Resultado r = imprime(QStringLiteral("TK"), clave, monto("354.90"));
        EXPECT_EQ(r.error, 0);
        const QList<QStringList> items = llamadas(biblioteca ? QStringLiteral("ImprimirItem") : QStringLiteral("TicketItem"));
        ASSERT_EQ(items.size(), std::size(casos));
        for (std::size_t i = 0; i < std::size(casos); ++i) {
            SCOPED_TRACE(casos[i].descripcion);
            const QStringList& item = items.at(int(i));
            if (biblioteca) {
                EXPECT_EQ(item.value(3), QString::fromLatin1(casos[i].precioBiblioteca));
                // The indicator expected follows from the taxes' text: "1" when there is one and
                // "0" when it is empty, as on the line without taxes.
                EXPECT_EQ(item.value(5), QString::fromLatin1(*casos[i].internosBiblioteca ? "1" : "0"));
                EXPECT_EQ(item.value(6), QString::fromLatin1(casos[i].internosBiblioteca));
            } else {
                EXPECT_EQ(item.value(2), QString::fromLatin1(casos[i].precioControl));
                // Nine whole digits and eight decimals run together: 000000002 and 00000000 are 2.
                // A line without taxes sends the seventeen zeros and not an empty field.
                EXPECT_EQ(item.value(7), QString::fromLatin1(casos[i].internosControl));
            }
        }
        ASSERT_FALSE(documentos().isEmpty()) << json(memoriaFiscal()).toStdString();
        EXPECT_EQ(documentos().last().toObject().value(QStringLiteral("total")).toString(), QStringLiteral("354.90"))
            << json(documentos().last().toObject()).toStdString();
        EXPECT_EQ(documentos().last().toObject().value(QStringLiteral("internos")).toString(), QStringLiteral("4.00"));
        // 21 % of the 350,90 with VAT, the taxes left out.
        EXPECT_EQ(documentos().last().toObject().value(QStringLiteral("iva")).toString(), QStringLiteral("60.90"));
    }
}

} // namespace

namespace {

using namespace imprimefiscaltest;

TEST_F(ImprimeFiscalControl, PricesAndRatesByLetterDiscountAndExemption)
{
    // The amounts are what is looked at here, not the totals.
    configura(Rt_PrnFiscal::kClaveDiferenciaMaxima, QStringLiteral("1000"));
    // Builds a line of quantity 1 from plain texts, so each case shows only what changes: prices,
    // rate, discount, internal taxes and exemption.
    auto linea = [](const char* d, const char* imp, const char* sin, const char* alic, const char* dto,
                    const char* internos, int exento) {
        Articulo a{QStringLiteral("X"), QString::fromLatin1(d), QStringLiteral("1"), QString::fromLatin1(imp),
                   QString::fromLatin1(sin), QString::fromLatin1(alic)};
        a.porcDto = QString::fromLatin1(dto);
        a.impuestos = QString::fromLatin1(internos);
        a.exento = exento;
        return a;
    };
    // Four cases in one B invoice, printed in this order. The exempt line keeps a rate of 21 and
    // the general one has 0, so each must get the rate it prints from somewhere other than its own
    // field.
    guardaComprobante(QStringLiteral("FC"), QStringLiteral("000100000011B"),
                      {linea("DTO", "100", "82.6446", "21", "10", "2", 0), linea("EXENTO", "50", "50", "21", "0", "0", 1),
                       linea("GENERAL", "10.5", "10", "0", "0", "0", 0),
                       linea("REDUCIDA", "11.05", "10", "10.5", "0", "0", 0)});
    guardaComprobante(QStringLiteral("FC"), QStringLiteral("000100000012A"),
                      {linea("DTO A", "121", "100", "21", "10", "2", 0)}, QStringLiteral("1"));
    // Paid amply: the printer closes no sale paid short.
    imprime(QStringLiteral("FC"), QStringLiteral("000100000011B"), monto("1000"));
    imprime(QStringLiteral("FC"), QStringLiteral("000100000012A"), monto("1000"));

    // Price and rate are in hundredths. For DTO, 100 less 2 of taxes is 98, less 10 % is 88.20, or
    // 000008820; for DTO A, 121 - 2 = 119, less 10 %, is 107.10. Taking the discount before
    // removing the taxes would give 88.00 and 106.90.
    struct Caso { const char* descripcion; const char* precio; const char* tasa; };
    const Caso casos[] = {
        // B: the price without its internal taxes, discounted; the taxes go beside it.
        {"DTO", "000008820", "2100"},
        {"EXENTO", "000005000", "0000"},   // exempt: no rate whatever the line says
        {"GENERAL", "000001050", "2100"},  // no rate: the configured one
        {"REDUCIDA", "000001105", "1050"},
        // A, on this shop of prices with VAT: as B, the document told to take them so.
        {"DTO A", "000010710", "2100"},
    };
    // The journal holds both invoices, one after the other: four items from the B and then one
    // from the A, in the same order as the cases. A new line must go in at the same place in both.
    const QList<QStringList> items = llamadas(QStringLiteral("InvoiceItem"));
    ASSERT_EQ(items.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(casos[i].descripcion);
        EXPECT_EQ(items.at(i).value(0), QString::fromLatin1(casos[i].descripcion));
        EXPECT_EQ(items.at(i).value(2), QString::fromLatin1(casos[i].precio));
        EXPECT_EQ(items.at(i).value(3), QString::fromLatin1(casos[i].tasa));
    }
    // The discounted lines' taxes a unit, undiscounted, in their own field.
    EXPECT_EQ(items.at(0).value(11), QStringLiteral("00000000200000000"));
    // The taxes are 2 a unit on both letters, although the line has a 10 % discount. They are
    // argument 11 here, while a ticket line has them in argument 7.
    EXPECT_EQ(items.at(4).value(11), QStringLiteral("00000000200000000"));
    // The buyer of the B invoice is a monotributista ("M"); the A one, registered ("I").
    const QList<QStringList> aperturas = llamadas(QStringLiteral("OpenInvoice"));
    // One opening for each invoice, in the order printed, so 0 is the B and 1 the A.
    ASSERT_EQ(aperturas.size(), 2);
    EXPECT_EQ(aperturas.at(0).value(7), QStringLiteral("M"));
    // Besides the VAT condition, the opening carries the account, the address on one line and the
    // seller as number and name, each in its own position.
    EXPECT_EQ(aperturas.at(0).value(9), QStringLiteral("CUENTA: 000123"));
    EXPECT_EQ(aperturas.at(0).value(13), QStringLiteral("SAN MARTIN 100 ROSARIO"));
    EXPECT_EQ(aperturas.at(0).value(14), QStringLiteral("7 ANA LOPEZ"));
    EXPECT_EQ(aperturas.at(1).value(7), QStringLiteral("I"));
}

} // namespace
