// The checks before a save: the whole voucher through the validator again,
// the family base mark-up, number, letter and total, the lot dispatch origin,
// the forced prices after the payments and the default warehouse and reason.

#include "sales/datos_validos.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"
#include "venta_fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;
using testsupport::contains;
namespace mr = platform::ui::mr;

// U+00FF closes the lot name inside a list element. In "|ABC", k255, "S1|" the bars frame the
// element and only "ABC", the text before k255, is kept by LotesReales.
const QChar k255(0xFF);

// Fixture holding a voucher that passes the whole check once it has one article line, so a test
// spoils a single thing and sees which box or flag follows. The recording rules write to validados
// and read rechazos, so a test fills rechazos before it calls DatosValidos.
class DatosValidos : public ventatest::Venta {
protected:
    DatosValidos()
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        // FC is only the starting type. Tests about other types call elige again, and the mark-up
        // and negative total outcomes depend on that choice.
        elige(QStringLiteral("FC"));
        // The field rules are other parts' business: here each one records the
        // value it was given and refuses what the test says.
        for (const auto& campo : ventas::kCamposEncabezado)
            registra(QString::fromLatin1(campo.dataField));
        // The line pass runs under these two names, so they are registered beside the header
        // fields.
        registra(QStringLiteral("Cantidad"));
        registra(QStringLiteral("PorcDtoArticulo"));
        // The boxes the validator requires in any voucher.
        for (const char* c : {"CUENTA", "Nombre", "DOMICILIO", "LOCALIDAD", "CONDICIONIVA", "DOCUMENTOTIPO",
                              "IDCOND_CPRA_VTA", "CLASEPR", "IdMotivoVta"})
            cv.ponTexto(QString::fromLatin1(c), QStringLiteral("1"));
        // Branch and number go in without leading zeros on purpose: the check pads them itself,
        // and the first complete voucher test reads the padded text back.
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("1"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("45"));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
        auto& g = cv.MSFlexGrid2;
        // Columns are addressed by index up to 90, the cell that receives the "01" mark, so the
        // grid has to be wider than the lines seem to need.
        g.setCols(100);
        // Just the heading row exists at first. Detail lines are appended by linea, which makes
        // the first article row 1.
        g.setRows(1);
        g.setFixedRows(1);
        cv.MSFlexGrid1.setCols(10);
        cv.MSFlexGrid1.setRows(1);
        cv.MSFlexGrid3.setCols(10);
        // One heading row and one empty line, so a dispatch origin can be written in row 1 and
        // leave a fresh empty row 2 after it.
        cv.MSFlexGrid3.setRows(2);
    }

    // Registers a rule that notes "field=value" and then accepts or refuses it. The lambda copies
    // campo because it runs long after this call has returned, while this gives it the two lists
    // of the running test.
    void registra(const QString& campo)
    {
        cv.registraRegla(campo, [this, campo](ventas::ComprobanteVenta& c, ventas::ValidacionCampo& v) {
            // Noted before the refusal is decided, so a refused value is in the list too and can
            // be checked as the last one reached.
            validados << campo + QLatin1Char('=') + v.ValorCampo;
            // The match includes the value, which lets one line be refused and another pass:
            // "Cantidad=7" stops a line of 7 but not a line of 1.
            if (rechazos.contains(campo + QLatin1Char('=') + v.ValorCampo)) {
                // A refusal is told in three ways at once: the flag on the voucher, the text for
                // the box and the returned outcome.
                c.mHayError = true;
                v.MensajeValidacion = QStringLiteral("Rechazado: ") + campo;
                return ventas::FinRegla::Fallo;
            }
            return ventas::FinRegla::Exito;
        });
    }

    // An article line: code, quantity, cost, price without VAT, base mark-up.
    int linea(const QString& codigo, const QString& cantidad, const QString& costo = {}, const QString& precio = {},
              const QString& markUpBase = {})
    {
        auto& g = cv.MSFlexGrid2;
        // The old row count is the index of the new row: with only the heading, Rows() is 1 and
        // the first article is written in row 1.
        const int f = g.Rows();
        g.setRows(f + 1);
        g.setTextMatrix(f, 0, codigo);
        g.setTextMatrix(f, 1, QStringLiteral("Articulo ") + codigo);
        g.setTextMatrix(f, 7, cantidad);
        // Column 23 starts equal to the quantity in column 7. The pending test changes column 23
        // alone to make the two differ.
        g.setTextMatrix(f, 23, cantidad);
        g.setTextMatrix(f, 38, costo);
        g.setTextMatrix(f, 17, precio);
        // The base mark-up that the real one is compared with. Left empty by default, as are cost
        // and price, so ordinary lines raise no mark-up message.
        g.setTextMatrix(f, 89, markUpBase);
        return f;
    }

    // Queues one expected box. The answer comes last here, though expectMsgBox takes it second,
    // because nearly every box in these tests is answered with OK.
    void espera(const testsupport::TextMatcher& texto, const testsupport::TextMatcher& titulo, int estilo = testsupport::anyStyle,
                int respuesta = mr::OK)
    {
        dialogos().expectMsgBox(texto, respuesta, titulo, estilo);
    }

    // Grows through the whole test and is not emptied between two calls of DatosValidos, so look
    // at its tail or search it after a second run.
    QStringList validados;
    QStringList rechazos;
};

// Pairs each lot with the quantity at the same position and joins the kept names with ";". Names
// made of digits are padded on the left, other names stay as they are.
TEST_F(DatosValidos, LotesRealesKeepsOnlyLotsWithAQuantityInKeyForm)
{
    struct Caso {
        QString lotes, cantidades, esperado;
    };
    const QString l1 = QStringLiteral("|ABC") + k255 + QStringLiteral("S1|123") + k255 + QStringLiteral("S2|");
    // With "|0|2|" the lot ABC drops out and 123 is kept as 22 spaces plus 3 digits, 25
    // characters. A quantity list that is too short, "|1|", leaves the second lot out, and a
    // repeated lot is kept twice.
    const Caso casos[] = {
        {QString(), QString(), QString()},
        {l1, QStringLiteral("|1|0|"), QStringLiteral("ABC")},
        {l1, QStringLiteral("|0|2|"), QString(22, u' ') + QStringLiteral("123")},
        {l1, QStringLiteral("|1|1|"), QStringLiteral("ABC;") + QString(22, u' ') + QStringLiteral("123")},
        {l1, QStringLiteral("|1|"), QStringLiteral("ABC")},
        {QStringLiteral("|ABC") + k255 + QStringLiteral("|ABC") + k255 + QStringLiteral("|"), QStringLiteral("|1|1|"),
         QStringLiteral("ABC;ABC")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cv.LotesReales(c.lotes, c.cantidades), c.esperado) << c.lotes.toStdString();
}

// Cost 3 and price 4 give 1 / 3 * 100 = 33.3333, cut to the four decimals of Currency. A cost or
// price of zero or less gives 100 instead of a division.
TEST(MarkUpReal, HundredWithoutCostOrPriceElseTheMarginOverCost)
{
    struct Caso {
        double costo, precio, dto, esperado;
    };
    // With cost 100, price 150 and discount 10 the result is 40, not the 35 that 10 % off the
    // price would give. A price under the cost gives a negative mark-up: 90 over 100 is -10.
    const Caso casos[] = {
        {0, 150, 0, 100}, {-5, 150, 0, 100}, {100, 0, 0, 100}, {100, -1, 0, 100},
        {100, 150, 0, 50}, {100, 150, 10, 40}, {3, 4, 0, 33.3333}, {100, 90, 0, -10},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ventas::MarkUpReal(Currency::fromDouble(c.costo), Currency::fromDouble(c.precio),
                                     Currency::fromDouble(c.dto)),
                  Currency::fromDouble(c.esperado))
            << c.costo << " " << c.precio;
}

TEST_F(DatosValidos, ACompleteVoucherPassesAfterEveryFieldAndLineWasValidatedAgain)
{
    linea(QStringLiteral("A1"), QStringLiteral("2"));
    const int f = linea(QStringLiteral("A2"), QStringLiteral("1"));
    // Column 11 is the line discount. Being positive, it adds a PorcDtoArticulo entry after this
    // line's quantity; line A1 has none and adds only its quantity.
    cv.MSFlexGrid2.setTextMatrix(f, 11, QStringLiteral("5"));
    linea(QString(), QStringLiteral("3"));   // no code: not validated
    linea(QStringLiteral("A3"), QStringLiteral("0"));   // quantity 0: not validated

    EXPECT_TRUE(cv.DatosValidos());
    EXPECT_TRUE(mensajes().isEmpty());
    // The header boxes in index order (the province is filled, not
    // validated), then each line's quantity and its positive discount.
    ASSERT_GT(validados.size(), 3 + 10);
    // Case is ignored because the recorded name comes from the header table, which need not spell
    // it like the test.
    EXPECT_TRUE(validados.front().endsWith(QStringLiteral("CUENTA=1"), Qt::CaseInsensitive));
    EXPECT_TRUE(validados.filter(QStringLiteral("IDPROVINCIA=")).isEmpty());
    // Four lines leave just three entries: one for A1, two for A2, and none for the line without a
    // code or the one with quantity 0.
    EXPECT_EQ(validados.mid(validados.size() - 3), (QStringList{QStringLiteral("Cantidad=2"), QStringLiteral("Cantidad=1"),
                                                                QStringLiteral("PorcDtoArticulo=5")}));
    EXPECT_EQ(cv.texto(QStringLiteral("SUCURSAL")), QStringLiteral("0001"));
    EXPECT_EQ(cv.texto(QStringLiteral("NUMERO")), QStringLiteral("00000045"));
    // The flag for validating everything at once must be down again after the check, or later
    // single edits would still run as part of a mass pass.
    EXPECT_FALSE(cv.mValidacionMasiva);
    EXPECT_FALSE(cv.mHayPendientes);
}

TEST_F(DatosValidos, ARefusedHeaderFieldStopsTheHeaderPass)
{
    cv.ponTexto(QStringLiteral("Fecha"), QStringLiteral("31/02/2026"));
    rechazos << QStringLiteral("Fecha=31/02/2026");
    dialogos().expectMsgBox(contains(QStringLiteral("Rechazado: ")), mr::OK);
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_FALSE(cv.DatosValidos());
    // The refused date being the last entry proves two things: no later header field was tried,
    // and the quantity of line A1 was never reached.
    EXPECT_EQ(validados.last(), QStringLiteral("Fecha=31/02/2026"));
    EXPECT_TRUE(cv.mHayError);
}

TEST_F(DatosValidos, TheProvinceIsFilledFromTheAccountWhenEmpty)
{
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, PROVINCIA) VALUES ('C1', '04')"));
    // The trailing space is deliberate: the account must still be found as C1.
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("C1 "));
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_TRUE(cv.DatosValidos());
    EXPECT_EQ(cv.texto(QStringLiteral("IDPROVINCIA")), QStringLiteral("04"));
}

TEST_F(DatosValidos, AnEmptyDetailAsksAndNoRefuses)
{
    linea(QString(), QStringLiteral("1"));   // a line without code is no detail
    // The box is a question, so the same voucher has two outcomes: No refuses it here, and Yes
    // lets it through in the second run below.
    espera(QStringLiteral("Atención!!!, no se han informado datos en el detalle del Comprobante, ¿Es esto Correcto?"),
           QStringLiteral("Aviso al Operador!!!"), platform::ui::mb::YesNo + platform::ui::mb::Question, mr::No);
    EXPECT_FALSE(cv.DatosValidos());
    dialogos().verify();

    dialogos().expectMsgBox(contains(QStringLiteral("no se han informado datos en el detalle")), mr::Yes);
    EXPECT_TRUE(cv.DatosValidos());
    dialogos().verify();
}

TEST_F(DatosValidos, MissingNumberAndLetterAreBothReportedInOneRun)
{
    // The validator refuses the empty letter first; the number and letter
    // checks still both speak.
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("0"));
    // A letter made only of spaces counts as empty.
    cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("  "));
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    // Two gaps give three boxes, in this order: the validator on the letter, then the number
    // check, then the letter check. Stopping at the first failure would leave the last two
    // expected boxes unused.
    dialogos().expectMsgBox(QStringLiteral("Se debe informar el Campo: LETRA"), mr::OK);
    espera(QStringLiteral("Debe informar el numero del Comprobante!"), QStringLiteral("Atención"),
           platform::ui::mb::Information);
    espera(QStringLiteral("Debe informar la Letra del Comprobante!"), QStringLiteral("Atención"),
           platform::ui::mb::Information);
    EXPECT_FALSE(cv.DatosValidos());
    dialogos().verify();
    // Padding happens even in a refused run, so "0" is left as eight zeros.
    EXPECT_EQ(cv.texto(QStringLiteral("NUMERO")), QStringLiteral("00000000"));
}

TEST_F(DatosValidos, NumberAndTotalAreCheckedEvenAfterAnEarlierRefusal)
{
    rechazos << QStringLiteral("Cantidad=1");
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    dialogos().expectMsgBox(contains(QStringLiteral("Rechazado: ")), mr::OK);
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("0"));
    // Set straight on the totals object, so the negative total does not depend on the line's
    // amounts.
    cv.totales().mTotal = Currency::fromInt(-1);
    espera(QStringLiteral("Debe informar el numero del Comprobante!"), QStringLiteral("Atención"));
    espera(QStringLiteral("El total del comprobante no puede ser inferior a 0"), QStringLiteral("Aviso al Operador!"),
           platform::ui::mb::Information);
    EXPECT_FALSE(cv.DatosValidos());
    dialogos().verify();
}

TEST_F(DatosValidos, ANegativeTotalIsRefusedExceptOnADeliveryNote)
{
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    // One cent under zero is enough to refuse an invoice. The later run keeps this same total and
    // changes only the type to RM, which passes without a box.
    cv.totales().mTotal = Currency::fromDouble(-0.01);
    espera(QStringLiteral("El total del comprobante no puede ser inferior a 0"), QStringLiteral("Aviso al Operador!"));
    EXPECT_FALSE(cv.DatosValidos());
    dialogos().verify();
    elige(QStringLiteral("RM"));
    EXPECT_TRUE(cv.DatosValidos());
}

TEST_F(DatosValidos, ARefusedQuantityIsNotWipedByAnAcceptedDiscount)
{
    const int f = linea(QStringLiteral("A1"), QStringLiteral("7"));
    // The discount is validated after the quantity of the same line and succeeds. That success
    // must not clear the error the quantity left.
    cv.MSFlexGrid2.setTextMatrix(f, 11, QStringLiteral("10"));
    linea(QStringLiteral("A2"), QStringLiteral("1"));
    rechazos << QStringLiteral("Cantidad=7");
    dialogos().expectMsgBox(contains(QStringLiteral("Rechazado: ")), mr::OK);
    EXPECT_FALSE(cv.DatosValidos());
    EXPECT_TRUE(validados.contains(QStringLiteral("PorcDtoArticulo=10")));
    EXPECT_FALSE(validados.contains(QStringLiteral("Cantidad=1")));   // the pass ended at the refused line
}

TEST_F(DatosValidos, PendingQuantitiesAreNoticedOnEveryLine)
{
    // Without a code and with quantity 0 the line is skipped by the validation, yet its 2 in
    // column 23 must still raise mHayPendientes.
    const int f = linea(QString(), QStringLiteral("0"));
    cv.MSFlexGrid2.setTextMatrix(f, 23, QStringLiteral("2"));
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_TRUE(cv.DatosValidos());
    EXPECT_TRUE(cv.mHayPendientes);
}

// Mark-up: cost 100, price without VAT 110 is a real mark-up of 10 %.
TEST_F(DatosValidos, AnInvoiceUnderItsBaseMarkUpIsRefusedWithTheMessageAlsoUnderThePasswordKey)
{
    sesion->configuracion().gPideClaveMarkUpBase = true;
    // (110 - 100) / 100 is 10 %, under the base of 15 %, so the invoice is refused.
    const int f = linea(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("110"),
                        QStringLiteral("15"));
    linea(QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("15"));
    espera(QStringLiteral("Articulo: A1 Articulo A1\r\nEl Mark UP Real informado (10%) esta por debajo del Mark Up "
                          "base informado para la familia del producto! (15%)"),
           QStringLiteral("Aviso al Operador!"), platform::ui::mb::Information);
    EXPECT_FALSE(cv.DatosValidos());
    dialogos().verify();
    // The mark goes into the line even though the voucher is refused.
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(f, 90), QStringLiteral("01"));
    EXPECT_TRUE(cv.MSFlexGrid2.TextMatrix(f + 1, 90).isEmpty());   // the pass ended at the first
}

TEST_F(DatosValidos, MarkUpEqualToTheBasePassesAndOneTenThousandthBelowFails)
{
    // This flag alone is enough to compare mark-ups on an invoice; the password key is not set
    // here.
    cv.mControlMarkUpBase = true;
    const int f = linea(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("110"),
                        QStringLiteral("10"));
    EXPECT_TRUE(cv.DatosValidos());
    // The real mark-up stays at exactly 10, so the smallest step Currency can hold decides: equal
    // passes, 10 against 10.0001 fails.
    cv.MSFlexGrid2.setTextMatrix(f, 89, QStringLiteral("10.0001"));
    espera(contains(QStringLiteral("El Mark UP Real informado (10%)")), QStringLiteral("Aviso al Operador!"));
    EXPECT_FALSE(cv.DatosValidos());
    dialogos().verify();
}

TEST_F(DatosValidos, AnOrderNoteUnderItsBaseMarkUpIsStoredBlocked)
{
    elige(QStringLiteral("NP"));
    sesion->configuracion().gPideClaveMarkUpBase = true;
    linea(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("15"));
    // The second line has a mark-up of 5 %. Unlike an invoice, an order note does not stop at the
    // first low line, so two boxes are expected.
    linea(QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("105"), QStringLiteral("15"));
    for (int i = 0; i < 2; ++i)
        espera(contains(QStringLiteral("%)\r\n\r\nEL COMPROBANTE QUEDARA BLOQUEADO HASTA SU APROBACION!")),
               QStringLiteral("Aviso al Operador!"));
    EXPECT_TRUE(cv.DatosValidos());
    dialogos().verify();
    // The check answers true and the voucher goes on to be saved; the block is carried by this
    // flag alone.
    EXPECT_TRUE(cv.mCpteBloqueado);
}

TEST_F(DatosValidos, OtherTypesOnlyTellOrMarkTheLine)
{
    // A proforma under the password key: "01" without a message, and on.
    elige(QStringLiteral("FP"));
    sesion->configuracion().gPideClaveMarkUpBase = true;
    const int f = linea(QStringLiteral("A1"), QStringLiteral("1"), QString(), QStringLiteral("110"),
                        QStringLiteral("150"));   // no cost: mark-up 100
    EXPECT_TRUE(cv.DatosValidos());
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(f, 90), QStringLiteral("01"));

    // Any type when the shop checks every voucher: the message, and on.
    sesion->configuracion().gPideClaveMarkUpBase = false;
    cv.mControlMarkUpBase = true;
    elige(QStringLiteral("TK"));
    espera(contains(QStringLiteral("El Mark UP Real informado (100%)")), QStringLiteral("Aviso al Operador!"));
    EXPECT_TRUE(cv.DatosValidos());
    dialogos().verify();

    // Without either setting nothing is compared.
    dialogos().clearShown();
    // The line is still under its base and FC is the type that would refuse it, so silence here
    // shows that the comparison itself was skipped.
    cv.mControlMarkUpBase = false;
    elige(QStringLiteral("FC"));
    EXPECT_TRUE(cv.DatosValidos());
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(DatosValidos, TheDispatchOriginOfALotIsAddedOnceAsAnOtherConcept)
{
    // Lower case here and upper case in the next test: both switch the printing of the origin on.
    configura(QStringLiteral("IMPRIMEORIGENLOTE"), QStringLiteral("si"));
    // The quote in L'1 has to survive the lookup by lot. L2 has a dispatch record but no IDORIGEN,
    // and it adds no concept.
    ejecuta(QStringLiteral("INSERT INTO stk_despachos (NroLote, fecha, ControladoPor, Descripcion, IDORIGEN) VALUES "
                           "('L''1', '01/03/2026', 'Aduana', 'Despacho 9', '01'), ('L2', NULL, 'x', 'y', NULL)"));
    const QString lotes = QStringLiteral("|L'1") + k255 + QStringLiteral("|L2") + k255 + QStringLiteral("|");
    // Both lines carry the same two lots, so L'1 is met twice and must still give a single
    // concept.
    for (int i = 0; i < 2; ++i) {
        const int f = linea(QStringLiteral("A%1").arg(i), QStringLiteral("1"));
        cv.MSFlexGrid2.setTextMatrix(f, 21, lotes);
        cv.MSFlexGrid2.setTextMatrix(f, 22, QStringLiteral("|1|1|"));
    }
    EXPECT_TRUE(cv.DatosValidos());
    // Heading, the one concept, and an empty line ready for the next entry.
    ASSERT_EQ(cv.MSFlexGrid3.Rows(), 3);
    EXPECT_EQ(cv.MSFlexGrid3.TextMatrix(1, 0), QStringLiteral("L'1 Ent.01/03/2026 Ad. Aduana Orig. Despacho 9"));
    EXPECT_TRUE(cv.MSFlexGrid3.TextMatrix(2, 0).isEmpty());
}

TEST_F(DatosValidos, ALotListElementWithoutSeparatorEndsTheCheckWithItsErrorMessage)
{
    configura(QStringLiteral("IMPRIMEORIGENLOTE"), QStringLiteral("SI"));
    const int f = linea(QStringLiteral("A1"), QStringLiteral("1"));
    // No k255 follows the lot name. The error this causes is caught inside the check, which shows
    // its box and answers false instead of letting it escape to the caller.
    cv.MSFlexGrid2.setTextMatrix(f, 21, QStringLiteral("|L1|"));
    cv.MSFlexGrid2.setTextMatrix(f, 22, QStringLiteral("|1|"));
    espera(QStringLiteral("Error en DatosValidos"), {}, platform::ui::mb::OkOnly);
    EXPECT_FALSE(cv.DatosValidos());
    dialogos().verify();
}

TEST_F(DatosValidos, SecondCheckLeavesTheRevalidationFlagClear)
{
    linea(QStringLiteral("A1"), QStringLiteral("1"), QString(), QStringLiteral("10"));
    EXPECT_TRUE(cv.DatosValidos2());
    EXPECT_FALSE(cv.mValidacionMasiva);
    EXPECT_FALSE(cv.mHayError);
}

TEST_F(DatosValidos, PreviousChecksWithBothDefaultKeysEmptyReturnTheLastFailure)
{
    QString mensaje;
    EXPECT_FALSE(cv.ValidacionesPrevias(mensaje));
    // Both defaults are missing, but the later failure overwrites the earlier text, so only the
    // stock reason is named. The double space is where the empty key was inserted.
    EXPECT_EQ(mensaje, QStringLiteral("Debe dar de Alta el Motivo de Stock  Desde Tablas"));
}

TEST_F(DatosValidos, PreviousChecksPassWithBothDefaultsPresent)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('1', 'Central')"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion) VALUES ('01', 'Venta')"));
    configura(QStringLiteral("DEPOSITODEFAULT"), QStringLiteral("1"));
    configura(QStringLiteral("MOTIVOSTOCKDEFAULT"), QStringLiteral("01"));
    // Starts with old text to show that a successful run empties the message.
    QString mensaje = QStringLiteral("antes");
    EXPECT_TRUE(cv.ValidacionesPrevias(mensaje));
    EXPECT_TRUE(mensaje.isEmpty());

    // The key is now set but has no row in V_TA_MOTIVOSTOCK, and the message carries the key that
    // was looked for.
    configura(QStringLiteral("MOTIVOSTOCKDEFAULT"), QStringLiteral("99"));
    EXPECT_FALSE(cv.ValidacionesPrevias(mensaje));
    EXPECT_EQ(mensaje, QStringLiteral("Debe dar de Alta el Motivo de Stock 99 Desde Tablas"));
}

} // namespace
