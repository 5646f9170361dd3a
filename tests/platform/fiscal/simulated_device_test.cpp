/*
 * Drives a simulated fiscal printer through its two calling styles, a library whose calls return
 * numeric codes and a control whose calls return true or false and leave reply fields for Answer.
 * Both styles of one fixture act on the same device, so a document opened through one blocks or
 * can be continued through the other. The tests then read the results back from the device's JSON
 * memory: closed documents, the open one, counters, daily closings and the journal. The library
 * style needs Conectar before it can open a document, while the control is used here without
 * connecting. Time comes from a fake clock that the tests move by hand, and refusals, silences and
 * a switched-off printer are scripted on the device itself.
 */
#include "platform/basic/error.h"
#include "platform/fiscal/simulated_device.h"
#include "support/fake_services.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace fiscal;

namespace {

// Texts are decoded as UTF-8 because some expected messages hold accented letters, such as "está",
// which a Latin-1 conversion would turn into different characters.
QString utf8Text(const char* s) { return QString::fromUtf8(s); }

// One device with its own folder, clock and pair of back ends. Member order matters: dev is built
// from dir and clock, and be from dev, so each must be declared after what it uses. Destruction
// runs the other way, so the back ends go before the device and the device before its folder.
struct Device {
    QTemporaryDir dir;
    std::shared_ptr<testsupport::FakeClock> clock = std::make_shared<testsupport::FakeClock>();
    std::unique_ptr<SimulatedDevice> dev = std::make_unique<SimulatedDevice>(dir.path(), clock);
    FiscalBackEnd be = dev->backEnd();
    IFiscalLibrary& lib() { return *be.library; }
    IFiscalControl& ocx() { return *be.control; }
    // Asks the device afresh on every call, so docs() and lastDoc() reflect the state after the
    // latest operation. A QJsonObject taken earlier does not follow later changes.
    QJsonObject mem() const { return dev->memory(); }
    QJsonArray docs() const { return mem().value(utf8Text("documentos")).toArray(); }
    // Needs at least one closed document, since QJsonArray::last() must not be called on an empty
    // array; tests check the size first or have just closed one.
    QJsonObject lastDoc() const { return docs().last().toObject(); }
};

// Two items, a discount and cash, as the print run sends them to each back end.
void ticketOnLibrary(IFiscalLibrary& l)
{
    // Conectar must have been called by the test. A failed ASSERT leaves only this helper, not the
    // test that called it, so later checks there still run. Quantities and prices use a decimal
    // comma, while the adjustment and the payment use a point. The fifth argument selects the VAT
    // rate: the results show 5 giving 21 % and 4 giving 10.5 %.
    ASSERT_EQ(l.AbrirComprobante(1), 0);
    ASSERT_EQ(l.ImprimirItem(200, utf8Text("YERBA 1KG"), utf8Text("2,0000"), utf8Text("1210,0000"), 5, false, utf8Text(""), 1, utf8Text("A1"), utf8Text(""), 7), 0);
    ASSERT_EQ(l.ImprimirItem(200, utf8Text("PAN"), utf8Text("0,5000"), utf8Text("105,0000"), 4, false, utf8Text(""), 1, utf8Text("*"), utf8Text(""), 1), 0);
    ASSERT_EQ(l.CargarAjuste(400, utf8Text("Descuento"), utf8Text("0000000012.10"), 7, utf8Text("0")), 0);
    ASSERT_EQ(l.CargarPago(200, 8, 0, utf8Text("0000003000.00"), utf8Text(""), utf8Text("Efectivo"), utf8Text(""), utf8Text("")), 0);
    ASSERT_EQ(l.CerrarComprobante(), 0);
}

void ticketOnControl(IFiscalControl& c)
{
    // The same sale as ticketOnLibrary, but numbers are digits with implied decimals: three for
    // quantities and two for prices, rates and payments. So "00002000" is 2.000 units, "000121000"
    // is 1210.00 and "2100" is 21.00 %. The figures in the two helpers must change together, or
    // the comparison between back ends no longer holds.
    ASSERT_TRUE(c.OpenTicket(utf8Text("G")));
    ASSERT_TRUE(c.TicketItem({utf8Text("YERBA 1KG"), utf8Text("00002000"), utf8Text("000121000"), utf8Text("2100"), utf8Text("M"), utf8Text(""), utf8Text("0"), utf8Text("00000000000000000")}));
    ASSERT_TRUE(c.TicketItem({utf8Text("PAN"), utf8Text("00000500"), utf8Text("000010500"), utf8Text("1050"), utf8Text("M"), utf8Text(""), utf8Text("0"), utf8Text("00000000000000000")}));
    ASSERT_TRUE(c.TicketPayment(utf8Text("Descuento"), utf8Text("000001210"), utf8Text("D")));
    ASSERT_TRUE(c.TicketPayment(utf8Text("Efectivo "), utf8Text("000300000"), utf8Text("T")));
    ASSERT_TRUE(c.CloseTicket());
}

} // namespace

TEST(SimulatedTicket, BothBackEndsCloseTheSameTicketWithItemsVatPerRateAndPayment)
{
    // Two separate devices, each with its own memory, so both tickets get number 1 and neither run
    // can affect the other.
    Device lib, ocx;
    lib.lib().Conectar();
    ticketOnLibrary(lib.lib());
    ticketOnControl(ocx.ocx());
    for (Device* d : {&lib, &ocx}) {
        ASSERT_EQ(d->docs().size(), 1);
        const QJsonObject t = d->lastDoc();
        EXPECT_EQ(t.value(utf8Text("tipo")).toString(), utf8Text("TK"));
        EXPECT_EQ(t.value(utf8Text("numero")).toInteger(), 1);
        EXPECT_EQ(t.value(utf8Text("items")).toArray().size(), 2);
        // 2 x 1210 = 2420 (VAT 420 inside), 0.5 x 105 = 52.50 (VAT 4.99 inside),
        // less a discount of 12.10 taxed at the rate of the last line, 10.5 % (VAT 1.15).
        EXPECT_EQ(t.value(utf8Text("total")).toString(), utf8Text("2460.40"));
        EXPECT_EQ(t.value(utf8Text("ivaPorTasa")).toObject().value(utf8Text("21.00")).toString(), utf8Text("420.00"));
        // The discount's VAT is taken off the bucket of its own rate: 4.99 - 1.15 = 3.84. The 21 %
        // bucket above stays untouched at 420.00.
        EXPECT_EQ(t.value(utf8Text("ivaPorTasa")).toObject().value(utf8Text("10.50")).toString(), utf8Text("3.84"));
        EXPECT_EQ(t.value(utf8Text("pagos")).toArray().at(0).toObject().value(utf8Text("importe")).toString(), utf8Text("3000.00"));
        // The control passes only a text and "T", with no payment form number, yet the stored form
        // must be the same 8 that the library call passes explicitly.
        EXPECT_EQ(t.value(utf8Text("pagos")).toArray().at(0).toObject().value(utf8Text("forma")).toInt(), 8);
        EXPECT_EQ(d->dev->openDocumentKind(), QString());
    }
    // The next number on either interface.
    QString buffer(60, QChar(0));
    EXPECT_EQ(lib.lib().ConsultarNumeroComprobanteUltimo(utf8Text("083"), buffer, 60), 0);
    // Answers are written into a buffer sized by the caller and end at the first null character,
    // so the text is cut there. The check that follows makes sure the call did not resize the
    // buffer.
    EXPECT_EQ(buffer.left(buffer.indexOf(QChar(0))), utf8Text("00000001"));
    EXPECT_EQ(buffer.size(), 60);
    ASSERT_TRUE(ocx.ocx().Status(utf8Text("A")));
    EXPECT_EQ(ocx.ocx().Answer(3), utf8Text("00000001"));
}

TEST(SimulatedAmounts, LinesAndVatRoundHalfToEvenPerLine)
{
    Device d;
    // Letter A on the control: prices without VAT. 0.50 x 21 % = 0.105 -> 0.10;
    // 1.50 x 21 % = 0.315 -> 0.32; 1.5 x 0.05 = 0.075 -> 0.08; 2.5 x 0.01 = 0.025 -> 0.02.
    QStringList open(19, utf8Text(""));
    open[0] = utf8Text("F");
    open[1] = utf8Text("C");
    open[2] = utf8Text("A");
    ASSERT_TRUE(d.ocx().OpenInvoice(open));
    // Builds a twelve-field item in which only description, quantity, price and rate vary.
    // Quantity has three implied decimals and price two, so "00001500" with "000000005" means 1.5
    // x 0.05.
    auto item = [&](const char* q, const char* p, const char* rate) {
        QStringList t(12, utf8Text(""));
        t[0] = utf8Text("X");
        t[1] = utf8Text(q);
        t[2] = utf8Text(p);
        t[3] = utf8Text(rate);
        return d.ocx().InvoiceItem(t);
    };
    ASSERT_TRUE(item("00001000", "000000050", "2100"));
    ASSERT_TRUE(item("00001000", "000000150", "2100"));
    ASSERT_TRUE(item("00001500", "000000005", "0000"));
    ASSERT_TRUE(item("00002500", "000000001", "0000"));
    // Read from "abierto", the document still being built, so the rounding of each line is checked
    // before any closing or total is involved.
    const QJsonArray items = d.mem().value(utf8Text("abierto")).toObject().value(utf8Text("items")).toArray();
    EXPECT_EQ(items[0].toObject().value(utf8Text("iva")).toString(), utf8Text("0.10"));
    EXPECT_EQ(items[1].toObject().value(utf8Text("iva")).toString(), utf8Text("0.32"));
    EXPECT_EQ(items[2].toObject().value(utf8Text("importe")).toString(), utf8Text("0.08"));
    EXPECT_EQ(items[3].toObject().value(utf8Text("importe")).toString(), utf8Text("0.02"));
    ASSERT_TRUE(d.ocx().InvoiceSubtotal(utf8Text("P"), utf8Text("SubTotal")));
    // Net 2.00 at 21 % and 0.10 at 0 %, VAT 0.42.
    EXPECT_EQ(d.ocx().Answer(3), utf8Text("000000000252"));
    EXPECT_EQ(d.ocx().Answer(4), utf8Text("000000000042"));
    EXPECT_EQ(d.ocx().Answer(8), utf8Text("000000000210"));
}

TEST(SimulatedRefusals, SignedAmountsAndItemsBelowOneCentAreRefusedAndTheDocumentStaysOpen)
{
    Device d;
    ASSERT_EQ(d.lib().Conectar(), 0);
    ASSERT_EQ(d.lib().AbrirComprobante(1), 0);
    struct Case { const char* qty; const char* price; std::int32_t code; };
    // Signs are refused even when positive, and malformed numbers share their code. The minimum is
    // judged on the line's amount before rounding: 0.001 x 1.00 and 1 x 0.0099 both stay under
    // 0.01, although the second would round up to it. EXPECT is used so that one failing case does
    // not hide the others.
    for (const Case& c : {Case{"-1,0000", "1,0000", codigo::ImporteInvalido},
                          Case{"1,0000", "+1.00", codigo::ImporteInvalido},
                          Case{"1,0000", "1.0.0", codigo::ImporteInvalido},
                          Case{"1,0000", "", codigo::ImporteInvalido},
                          Case{"0,0010", "1,0000", codigo::ImporteMinimo},
                          Case{"1,0000", "0,0099", codigo::ImporteMinimo}})
        EXPECT_EQ(d.lib().ImprimirItem(200, utf8Text("X"), utf8Text(c.qty), utf8Text(c.price), 5, false, utf8Text(""), 1, utf8Text("*"), utf8Text(""), 0), c.code)
            << c.qty << " " << c.price;
    // Payments follow the same rule on signs as items. The library reports it with a code, the
    // control by returning false.
    EXPECT_EQ(d.lib().CargarPago(200, 8, 0, utf8Text("-0000001.00"), utf8Text(""), utf8Text("Efectivo"), utf8Text(""), utf8Text("")), codigo::ImporteInvalido);
    EXPECT_FALSE(d.ocx().TicketPayment(utf8Text("Efectivo"), utf8Text("-00000100"), utf8Text("T")));
    // Exactly one cent and a line of nothing pass.
    EXPECT_EQ(d.lib().ImprimirItem(200, utf8Text("X"), utf8Text("1,0000"), utf8Text("0,0100"), 5, false, utf8Text(""), 1, utf8Text("*"), utf8Text(""), 0), 0);
    // The one-cent minimum does not apply to a zero quantity: 0 x 5.00 is accepted as a line worth
    // nothing.
    EXPECT_EQ(d.lib().ImprimirItem(200, utf8Text("X"), utf8Text("0,0000"), utf8Text("5,0000"), 5, false, utf8Text(""), 1, utf8Text("*"), utf8Text(""), 0), 0);
    // A refusal leaves the document open, as a device does, until it is cancelled.
    EXPECT_EQ(d.dev->openDocumentKind(), utf8Text("TK"));
    // Cancelling drops the open document without storing it, so the two accepted lines leave no
    // trace among the closed documents.
    EXPECT_EQ(d.lib().Cancelar(), 0);
    EXPECT_EQ(d.dev->openDocumentKind(), QString());
    EXPECT_TRUE(d.docs().isEmpty());
}

TEST(SimulatedStatus, AnOpeningOverAnOpenDocumentGivesB220AndARefusedCloseGivesB640)
{
    Device d;
    ASSERT_TRUE(d.ocx().OpenTicket(utf8Text("G")));
    // The failed opening changes the status word but does not disturb the ticket already open,
    // which goes on to take an item.
    EXPECT_FALSE(d.ocx().OpenTicket(utf8Text("G")));
    EXPECT_EQ(d.ocx().FiscalStatus(), estado::ComprobanteAbierto);

    ASSERT_TRUE(d.ocx().TicketItem({utf8Text("A"), utf8Text("00001000"), utf8Text("000000100"), utf8Text("2100"), utf8Text("M"), utf8Text(""), utf8Text("0"), utf8Text("0")}));
    // Scripts a refusal for the coming close. The text given here is what the control hands back
    // as its first reply field.
    d.dev->refuseNextClose(utf8Text("Falta papel"));
    EXPECT_FALSE(d.ocx().CloseTicket());
    EXPECT_EQ(d.ocx().FiscalStatus(), estado::CierreRechazado);
    EXPECT_EQ(d.ocx().Answer(1), utf8Text("Falta papel"));
    EXPECT_EQ(d.dev->openDocumentKind(), utf8Text("TK"));
    // A ticket started with OpenTicket is cancelled through InvoicePayment with "C"; the cancelled
    // document does not reach the stored ones.
    EXPECT_TRUE(d.ocx().InvoicePayment(utf8Text("CANCELACION"), utf8Text("000"), utf8Text("C")));
    EXPECT_EQ(d.dev->openDocumentKind(), QString());
    EXPECT_TRUE(d.docs().isEmpty());
}

TEST(SimulatedDay, ANewDateWithDocumentsPendingRefusesOpeningsUntilAZ)
{
    Device d;
    d.lib().Conectar();
    ticketOnLibrary(d.lib());
    // The device holds this same clock object, so moving it changes the device's date at once.
    // Only the date matters here: one closed ticket from the day before is enough to block new
    // openings on both interfaces.
    d.clock->setNow(d.clock->now().addDays(1));
    EXPECT_FALSE(d.ocx().OpenTicket(utf8Text("G")));
    EXPECT_EQ(d.ocx().FiscalStatus(), estado::CierreZPendiente);
    EXPECT_EQ(d.lib().AbrirComprobante(1), codigo::CierreZPendiente);
    // The X reports without clearing; the Z clears the day and keeps its report.
    ASSERT_TRUE(d.ocx().Closing(utf8Text("X"), utf8Text("P")));
    EXPECT_EQ(d.docs().size(), 1);
    ASSERT_TRUE(d.ocx().Closing(utf8Text("Z"), utf8Text("")));
    // The Z moves the day's figures instead of losing them: the documents list empties, and one
    // entry with their total and count joins "cierresZ". The status returns to normal and openings
    // work again.
    EXPECT_TRUE(d.docs().isEmpty());
    const QJsonArray zs = d.mem().value(utf8Text("cierresZ")).toArray();
    ASSERT_EQ(zs.size(), 1);
    EXPECT_EQ(zs[0].toObject().value(utf8Text("total")).toString(), utf8Text("2460.40"));
    EXPECT_EQ(zs[0].toObject().value(utf8Text("documentos")).toInt(), 1);
    EXPECT_EQ(d.ocx().FiscalStatus(), estado::Normal);
    // This opening proves the day is usable and also supplies the open document that the refused Z
    // below needs.
    EXPECT_EQ(d.lib().AbrirComprobante(1), 0);
    // A Z with a document open is refused.
    EXPECT_EQ(d.lib().CierreDiario(utf8Text("Z")), codigo::ComprobanteAbierto);
}

// The library's status word says what the control's says: a closing due once
// the day has changed with documents pending, even while a document is open;
// a printer switched off answers nothing.
TEST(SimulatedDay, TheLibrarysStatusWordSaysWhenAZIsDue)
{
    Device d;
    d.lib().Conectar();
    // Starts from a fresh buffer of nulls on each call, so a query that writes nothing yields
    // empty text instead of an earlier word. The return code goes out through the reference,
    // letting a test check word and code separately.
    auto estadoBiblioteca = [&d](std::int32_t& codigoRespuesta) {
        QString b(10, QChar(0));
        codigoRespuesta = d.lib().ConsultarEstadoFiscal(b, 10);
        return b.left(b.indexOf(QChar(0)));
    };
    // Starts at a value other than codigo::Ok, so the first check on the code can pass only if the
    // query really set it.
    std::int32_t c = -1;
    EXPECT_EQ(estadoBiblioteca(c), estado::Normal);
    EXPECT_EQ(c, codigo::Ok);
    ticketOnLibrary(d.lib());
    // Leaves one closed and one open document before the date moves. On the same day neither makes
    // a closing due, so the word is still normal.
    ASSERT_EQ(d.lib().AbrirComprobante(1), codigo::Ok);
    EXPECT_EQ(estadoBiblioteca(c), estado::Normal);
    d.clock->setNow(d.clock->now().addDays(1));
    EXPECT_EQ(estadoBiblioteca(c), estado::CierreZPendiente);
    // Status itself succeeds while a closing is due: the condition is reported in the status word,
    // not as a failed call.
    EXPECT_TRUE(d.ocx().Status(utf8Text("N")));
    EXPECT_EQ(d.ocx().FiscalStatus(), estado::CierreZPendiente);
    d.dev->setPrinterOff(true);
    EXPECT_EQ(estadoBiblioteca(c), QString());
    EXPECT_EQ(c, codigo::ImpresoraApagada);
}

// The counterpart of the case above: a changed date alone asks for nothing. Three days pass, but
// with no stored documents there is nothing to close.
TEST(SimulatedDay, ANewDateWithoutDocumentsNeedsNoZ)
{
    Device d;
    d.clock->setNow(d.clock->now().addDays(3));
    EXPECT_TRUE(d.ocx().OpenTicket(utf8Text("G")));
}

TEST(SimulatedNumbering, CountersFollowKindAndLetterOnBothInterfaces)
{
    Device d;
    d.lib().Conectar();
    // Sets the last number used, not the next one, so the first letter A sale below must come out
    // as 42.
    d.dev->setLastNumber(utf8Text("A"), 41);
    // The buyer's VAT category picks the letter, here 1 for A and 4 for B, and kind picks the
    // document, 2 for a ticket-invoice and 3 for a credit note. Customer data goes in before each
    // opening. A failed ASSERT ends only the lambda, so later sales would still run.
    auto sell = [&](int buyerVat, int kind) {
        ASSERT_EQ(d.lib().CargarDatosCliente(utf8Text("CLIENTE"), utf8Text(""), utf8Text("."), utf8Text("."), utf8Text(""), 3, utf8Text("20123456789"), buyerVat), 0);
        ASSERT_EQ(d.lib().AbrirComprobante(kind), 0);
        ASSERT_EQ(d.lib().ImprimirItem(200, utf8Text("X"), utf8Text("1,0000"), utf8Text("10,0000"), 5, false, utf8Text(""), 1, utf8Text("*"), utf8Text(""), 0), 0);
        ASSERT_EQ(d.lib().CerrarComprobante(), 0);
    };
    sell(1, 2);  // ticket-invoice A
    sell(4, 2);  // ticket-invoice B
    sell(1, 3);  // credit note A
    // Extra lines print with the next item; other taxes add to the total.
    ASSERT_EQ(d.lib().AbrirComprobante(4), 0);
    ASSERT_EQ(d.lib().CargarTextoExtra(utf8Text("LINEA 2")), 0);
    ASSERT_EQ(d.lib().ImprimirItem(200, utf8Text("X"), utf8Text("1,0000"), utf8Text("10,0000"), 5, false, utf8Text(""), 1, utf8Text("*"), utf8Text(""), 0), 0);
    // The tax is added on top of the item and its VAT: 10.00 + 2.10 + 0.30 gives the 12.40 checked
    // below.
    ASSERT_EQ(d.lib().CargarOtrosTributos(7, utf8Text("PERCEPCION IIBB"), utf8Text("0000000.30"), 0), 0);
    ASSERT_EQ(d.lib().CerrarComprobante(), 0);
    const QJsonObject nd = d.lastDoc();
    EXPECT_EQ(nd.value(utf8Text("tipo")).toString(), utf8Text("ND"));
    EXPECT_EQ(nd.value(utf8Text("items")).toArray()[0].toObject().value(utf8Text("textos")).toArray(), QJsonArray{utf8Text("LINEA 2")});
    EXPECT_EQ(nd.value(utf8Text("total")).toString(), utf8Text("12.40"));
    EXPECT_EQ(nd.value(utf8Text("tributos")).toArray().size(), 1);
    EXPECT_EQ(d.docs()[0].toObject().value(utf8Text("letra")).toString(), utf8Text("A"));
    EXPECT_EQ(d.docs()[0].toObject().value(utf8Text("numero")).toInteger(), 42);
    EXPECT_EQ(d.docs()[1].toObject().value(utf8Text("letra")).toString(), utf8Text("B"));
    // Prices without VAT on the library's invoice kinds.
    EXPECT_EQ(d.docs()[1].toObject().value(utf8Text("total")).toString(), utf8Text("12.10"));
    QString b(60, QChar(0));
    struct Case { const char* code; const char* last; };
    // Credit notes count apart: the one for letter A gives 112 its 1 and leaves 081 at 42. The
    // debit note has no counter of its own here; it follows the B ticket-invoice and takes 082,
    // 083 and 116 from 1 to 2. It was opened without new customer data, and since 081 did not
    // move, the letter A buyer of the previous sale was not carried over.
    for (const Case& c : {Case{"081", "00000042"}, Case{"082", "00000002"}, Case{"083", "00000002"},
                          Case{"112", "00000001"}, Case{"113", "00000000"}, Case{"116", "00000002"}}) {
        ASSERT_EQ(d.lib().ConsultarNumeroComprobanteUltimo(utf8Text(c.code), b, 60), 0) << c.code;
        EXPECT_EQ(b.left(b.indexOf(QChar(0))), utf8Text(c.last)) << c.code;
    }
    EXPECT_EQ(d.lib().ConsultarNumeroComprobanteUltimo(utf8Text(""), b, 60), codigo::ParametroInvalido);
    // The buffer still held the last number from the loop. A refused query must wipe it, so a
    // caller that ignores the code cannot mistake an old number for an answer.
    EXPECT_EQ(b, QString(60, QChar(0)));
    ASSERT_TRUE(d.ocx().Status(utf8Text("A")));
    // The control reports the same counters as the library codes: fields 3 and 5 match 083 and
    // 081, and fields 9 and 10 match 112 and 113.
    EXPECT_EQ(d.ocx().Answer(3), utf8Text("00000002"));
    EXPECT_EQ(d.ocx().Answer(5), utf8Text("00000042"));
    EXPECT_EQ(d.ocx().Answer(9), utf8Text("00000001"));
    EXPECT_EQ(d.ocx().Answer(10), utf8Text("00000000"));
    // Asking for this field throws instead of returning empty text, so callers must know how many
    // fields a reply has.
    EXPECT_THROW(d.ocx().Answer(18), platform::VbError);
}

TEST(SimulatedCapabilities, TheCharacteristicsAnswerAndTheRefusedKinds)
{
    Device d;
    // The three flags come back in order as fields 6, 7 and 8 of the "P" reply, "S" for true and
    // "N" for false.
    d.dev->setCapabilities(true, false, false);
    d.dev->setPointOfSale(7);
    d.dev->setMaximumAmount(utf8Text("900.00"));
    ASSERT_TRUE(d.ocx().Status(utf8Text("P")));
    EXPECT_EQ(d.ocx().Answer(6), utf8Text("S"));
    EXPECT_EQ(d.ocx().Answer(7), utf8Text("N"));
    EXPECT_EQ(d.ocx().Answer(8), utf8Text("N"));
    ASSERT_TRUE(d.ocx().Status(utf8Text("C")));
    EXPECT_EQ(d.ocx().Answer(2), utf8Text("0007"));
    EXPECT_EQ(d.ocx().Answer(5), utf8Text("900.00"));
    QStringList open(19, utf8Text(""));
    open[0] = utf8Text("T");
    open[2] = utf8Text("B");
    // Switched-off capabilities are enforced as well as reported: this kind is refused, and the
    // failed opening leaves no half-open document behind.
    EXPECT_FALSE(d.ocx().OpenInvoice(open));
    EXPECT_EQ(d.dev->openDocumentKind(), QString());
    QString b(20, QChar(0));
    d.lib().Conectar();
    ASSERT_EQ(d.lib().ConsultarNumeroPuntoDeVenta(b, 20), 0);
    // The point of sale is padded to four digits, 7 becoming "0007", the same text the control
    // gave above.
    EXPECT_EQ(b.left(b.indexOf(QChar(0))), utf8Text("0007"));
}

TEST(SimulatedScripting, RefusalsPrinterOffAndSubtotalDifference)
{
    Device d;
    EXPECT_EQ(d.lib().AbrirComprobante(1), codigo::NoConectado);
    ASSERT_EQ(d.lib().Conectar(), 0);
    EXPECT_EQ(d.lib().Conectar(), codigo::YaConectado);
    // The order refuses one call by function name and is then used up, which is why the identical
    // call right after it succeeds.
    d.dev->refuseNext(utf8Text("AbrirComprobante"), 1, codigo::ImpresoraApagada);
    EXPECT_EQ(d.lib().AbrirComprobante(1), codigo::ImpresoraApagada);
    ASSERT_EQ(d.lib().AbrirComprobante(1), 0);
    ASSERT_EQ(d.lib().ImprimirItem(200, utf8Text("X"), utf8Text("1,0000"), utf8Text("100,0000"), 5, false, utf8Text(""), 1, utf8Text("*"), utf8Text(""), 0), 0);
    // Shifts only what the device reports, letting a caller's handling of a mismatch be tried: the
    // single line of 100.00 is answered as 100.05.
    d.dev->setSubtotalDifference(utf8Text("0.05"));
    QString b(10, QChar(0));
    ASSERT_EQ(d.lib().ConsultarSubTotalNetoComprobanteActual(b, 10), 0);
    EXPECT_EQ(b.left(b.indexOf(QChar(0))), utf8Text("100.05"));
    QString text(200, QChar(0));
    // The description depends on the code passed in, not on the device's present state; the
    // printer is on at this point.
    d.lib().ConsultarDescripcionDeError(codigo::ImpresoraApagada, text, 200);
    EXPECT_EQ(text.left(text.indexOf(QChar(0))), utf8Text("La impresora fiscal está apagada"));

    // Switching off makes both interfaces fail but keeps the open document, so the same close
    // works once power is back.
    d.dev->setPrinterOff(true);
    EXPECT_EQ(d.lib().CerrarComprobante(), codigo::ImpresoraApagada);
    EXPECT_FALSE(d.ocx().Status(utf8Text("N")));
    d.dev->setPrinterOff(false);
    EXPECT_EQ(d.lib().CerrarComprobante(), 0);

    // Puts the device in the state a broken-off sale would leave, with no opening call made
    // through either interface. Kind "F" shows up as "FC".
    d.dev->leaveDocumentOpen(utf8Text("F"), utf8Text("A"));
    EXPECT_EQ(d.dev->openDocumentKind(), utf8Text("FC"));
    EXPECT_EQ(d.lib().CancelarComprobanteFactura(), 0);
    EXPECT_EQ(d.dev->openDocumentKind(), QString());
}

TEST(SimulatedJournal, DrawerNonFiscalTextAndDateAreJournaled)
{
    Device d;
    d.lib().Conectar();
    // The library's raw command and the control's Drawer both count as drawer openings, which
    // gives the 2 read from "cajon" further down.
    EXPECT_EQ(d.lib().EnviarComando(utf8Text("0707|0000")), 0);
    EXPECT_TRUE(d.ocx().Drawer(utf8Text("1")));
    EXPECT_EQ(d.lib().ImprimirTextoNoFiscal(utf8Text("Comprobante: OT 0001")), 0);
    EXPECT_FALSE(d.ocx().OpenTicket(utf8Text("G"))); // the non-fiscal document is open
    // The control adds to and closes the non-fiscal document that the library opened, so the open
    // document belongs to the device and not to the interface that started it.
    EXPECT_TRUE(d.ocx().NonFiscalLine(utf8Text("-----")));
    EXPECT_TRUE(d.ocx().CloseNonFiscal());
    EXPECT_TRUE(d.ocx().DateTime(utf8Text("G"), utf8Text(""), utf8Text("")));
    EXPECT_EQ(d.ocx().Answer(1), utf8Text("240315"));
    QString b(20, QChar(0));
    EXPECT_EQ(d.lib().ConsultarFecha(b, 20), 0);
    // Seven characters are compared so that the null is included: the date must end right after
    // its six digits.
    EXPECT_EQ(b.left(7), utf8Text("240315") + QChar(0));
    EXPECT_EQ(d.mem().value(utf8Text("estadoDia")).toObject().value(utf8Text("cajon")).toInt(), 2);
    const QStringList f = d.dev->journalFunctions();
    EXPECT_EQ(f.mid(0, 4), (QStringList{utf8Text("Conectar"), utf8Text("EnviarComando"), utf8Text("Drawer"), utf8Text("ImprimirTextoNoFiscal")}));
    // Journal entries keep the call's arguments in order under "a"; entry 1 is EnviarComando,
    // because Conectar came first.
    EXPECT_EQ(d.dev->journal()[1].toObject().value(utf8Text("a")).toArray()[0].toString(), utf8Text("0707|0000"));
}

TEST(SimulatedMemory, TheFileKeepsEverythingAcrossARestart)
{
    Device d;
    d.lib().Conectar();
    ticketOnLibrary(d.lib());
    // Leaves a second ticket open on purpose, so the restart has to bring back an unfinished
    // document as well as a closed one.
    ASSERT_EQ(d.lib().AbrirComprobante(1), 0);
    // The file is read while the first device is still alive, so the memory must already be
    // complete JSON on disk and not wait for the destructor.
    QFile f(d.dev->memoryPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).isObject());
    // The back ends came from the device about to be replaced, so they are released first. After
    // this lib() and ocx() have nothing to point to and must not be used.
    d.be = {};
    // The new device is built before the assignment destroys the old one. It therefore loads what
    // was saved during the calls, not anything written at shutdown.
    d.dev = std::make_unique<SimulatedDevice>(d.dir.path(), d.clock);
    EXPECT_EQ(d.docs().size(), 1);
    EXPECT_EQ(d.dev->openDocumentKind(), utf8Text("TK"));
    // Only the closed ticket has moved the counter; the one still open has not. The journal below
    // holds at least Conectar and the six calls of ticketOnLibrary, which makes seven.
    EXPECT_EQ(d.mem().value(utf8Text("contadores")).toObject().value(utf8Text("BC")).toInteger(), 1);
    EXPECT_GE(d.dev->journal().size(), 7);
}

// The rehearsal orders an owner gives the simulator program: each good one
// takes effect, a silence falls on the call it names (counting calls from the
// order on), and anything else is refused with its reason.
TEST(SimulatedDeviceOrders, RehearsalOrdersScriptSilencesAndRefusalsAndBadOnesAreRefused)
{
    Device d;
    QString error;
    // A silence of 2.5 seconds on the second CloseTicket from now. OpenTicket does not advance the
    // count, the first CloseTicket returns 0, the second returns 2500 milliseconds, and the order
    // is then spent.
    EXPECT_TRUE(d.dev->applyOrder(utf8Text("calla CloseTicket 2,5 2"), &error)) << error.toStdString();
    EXPECT_EQ(d.dev->takeStall(utf8Text("OpenTicket")), 0);
    EXPECT_EQ(d.dev->takeStall(utf8Text("CloseTicket")), 0);
    EXPECT_EQ(d.dev->takeStall(utf8Text("CloseTicket")), 2500);
    EXPECT_EQ(d.dev->takeStall(utf8Text("CloseTicket")), 0);
    // The star matches whichever function is called next, and without a count the silence falls on
    // that first call.
    EXPECT_TRUE(d.dev->applyOrder(utf8Text("calla * 1"), &error)) << error.toStdString();
    EXPECT_EQ(d.dev->takeStall(utf8Text("Status")), 1000);

    EXPECT_TRUE(d.dev->applyOrder(utf8Text("rechaza OpenTicket"), &error)) << error.toStdString();
    EXPECT_FALSE(d.ocx().OpenTicket(utf8Text("G")));
    EXPECT_TRUE(d.ocx().OpenTicket(utf8Text("G")));
    // Cancels the ticket so that the library can open its own document below.
    EXPECT_TRUE(d.ocx().InvoicePayment(utf8Text("CANCELACION"), utf8Text("000"), utf8Text("C")));

    // A refusal counts its VEZ as a silence does: written before a save, it
    // passes the save's first calls of the function and refuses the one named.
    d.lib().Conectar();
    // Reads as code 9, two times, starting at the third call: of the five payments that follow,
    // the third and fourth are refused and the fifth passes again.
    EXPECT_TRUE(d.dev->applyOrder(utf8Text("rechaza CargarPago 9 2 3"), &error)) << error.toStdString();
    ASSERT_EQ(d.lib().AbrirComprobante(1), codigo::Ok);
    ASSERT_EQ(d.lib().ImprimirItem(200, utf8Text("PAN"), utf8Text("1,0000"), utf8Text("100,0000"), 5, false,
                                   utf8Text(""), 1, utf8Text("A1"), utf8Text(""), 7),
              codigo::Ok);
    std::vector<std::int32_t> pagos;
    for (int i = 0; i < 5; ++i)
        pagos.push_back(d.lib().CargarPago(200, 8, 0, utf8Text("0000000010.00"), utf8Text(""), utf8Text("Efectivo"),
                                           utf8Text(""), utf8Text("")));
    EXPECT_EQ(pagos, (std::vector<std::int32_t>{codigo::Ok, codigo::Ok, 9, 9, codigo::Ok}));
    // Without a VEZ, or a VECES, the next call as before.
    EXPECT_TRUE(d.dev->applyOrder(utf8Text("rechaza CargarPago 9"), &error)) << error.toStdString();
    EXPECT_EQ(d.lib().CargarPago(200, 8, 0, utf8Text("0000000010.00"), utf8Text(""), utf8Text("Efectivo"),
                                 utf8Text(""), utf8Text("")),
              9);
    EXPECT_EQ(d.lib().Cancelar(), codigo::Ok);
    EXPECT_TRUE(d.dev->applyOrder(utf8Text("apagada si"), &error));
    EXPECT_FALSE(d.ocx().Status(utf8Text("A")));
    EXPECT_TRUE(d.dev->applyOrder(utf8Text("apagada no"), &error));
    EXPECT_TRUE(d.ocx().Status(utf8Text("A")));
    // Blank lines and comments count as good orders, so a whole orders file can be fed in line by
    // line.
    EXPECT_TRUE(d.dev->applyOrder(utf8Text("  # a comment"), &error));
    EXPECT_TRUE(d.dev->applyOrder(utf8Text(""), &error));

    // Covers missing, non-numeric and surplus arguments, unknown orders, and zeros. Counts start
    // at 1, and 0 cannot serve as a refusal code because it is what successful calls return.
    for (const char* mala : {"calla CloseTicket", "calla CloseTicket cero", "calla CloseTicket 3 0", "rechaza",
                             "rechaza OpenTicket 0", "rechaza CloseTicket 10 1 0", "rechaza CloseTicket 10 1 2 3",
                             "rechaza CloseTicket 10 1 dos", "apagada quizas", "imprime todo"}) {
        // Cleared on each round, so a reason left by the previous bad order cannot satisfy the
        // check for this one.
        error.clear();
        EXPECT_FALSE(d.dev->applyOrder(utf8Text(mala), &error)) << mala;
        EXPECT_FALSE(error.isEmpty()) << mala;
    }
}
