// The voucher's type folding, side layout and numbering on a shop database.

#include "venta_fixture.h"

#include "sales/ceros.h"

#include <limits>

using namespace ventatest;
using numeraciontest::GrupoLetra;
namespace mr = platform::ui::mr;

namespace {

// Drives a voucher screen object, cv, on a test database and checks how the chosen type entry
// becomes a base type with flags, how the customer or supplier side is laid out, and how point of
// sale, letter and number are given. One group picks an entry and calls FNTC or DetalleAplicacion;
// the other fills number books with libro, sets a VAT condition and calls
// AsignarNumeroComprobante. An entry has to be chosen before either step. The steps of one test
// share the same cv, so later expectations also depend on what earlier calls left in it.
class Plegado : public Venta {};

// All descriptions go through the same cv one after another, so a row also proves that the flag
// raised by the row before it is taken down again: "Factura Contado" raises mEsFacturaContado and
// "Factura y Remito" must find it false.
TEST_F(Plegado, EachEntryGivesItsBaseTypeAndItsFlags)
{
    // The rows fill these members by position and the five flags are all bool, so two of them
    // swapped here would still compile and check the wrong flag.
    struct Caso {
        const char* descripcion;
        const char* base;
        bool interno, contadoFactura, facturaYRemito, anticipo, transporte;
    };
    // "Contado" means two things here: on an invoice it raises the cash flag, on a delivery note
    // or a proforma it makes the voucher internal. A plain "Ticket" raises the cash flag without
    // the word, "Ticket Factura" does not.
    const Caso casos[] = {
        {"Factura", "FC", false, false, false, false, false},
        {"Factura Contado", "FC", false, true, false, false, false},
        {"Factura y Remito", "FC", false, false, true, false, false},
        {"Factura de Anticipo", "FC", false, false, false, true, false},
        {"Remito", "RM", false, false, false, false, false},
        {"Remito Contado", "RM", true, false, false, false, false},
        {"Remito Transporte", "RM", false, false, false, false, true},
        {"Factura Proforma", "FP", false, false, false, false, false},
        {"Factura Proforma Contado", "FP", true, false, false, false, false},
        {"Nota de Pedidos", "NP", false, false, false, false, false},
        {"Ticket", "TK", false, true, false, false, false},
        {"Ticket Factura", "TKFC", false, false, false, false, false},
        {"Nota de Crédito", "NC", false, false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        // UTF-8 matters for "Nota de Crédito": read as Latin-1 the accented letter would become
        // two characters and the entry would not be found.
        eligeDescripcion(QString::fromUtf8(c.descripcion));
        // FNTC not only returns the base type, it also sets the flags, so it has to run before
        // they are read.
        EXPECT_EQ(cv.FNTC(), QString::fromLatin1(c.base));
        EXPECT_EQ(cv.mEsCpteInterno, c.interno);
        EXPECT_EQ(cv.mEsFacturaContado, c.contadoFactura);
        EXPECT_EQ(cv.mEsFacturaYRemito, c.facturaYRemito);
        EXPECT_EQ(cv.mEsFacturaAnticipo, c.anticipo);
        EXPECT_EQ(cv.mEsRemitoTransporte, c.transporte);
    }
    // Index -1 is a combo box with nothing selected: the fold gives an empty type instead of
    // keeping that of the last row.
    cv.CmbTCListIndex = -1;
    EXPECT_EQ(cv.FNTC(), QString());
    // Here the entry is appended and selected by hand with its code in small letters: "fc-c" has
    // to fold to FC and still raise the cash flag.
    cv.CmbTC << entrada("Factura contado", "fc-c");
    cv.CmbTCListIndex = int(cv.CmbTC.size()) - 1;
    EXPECT_EQ(cv.FNTC(), QStringLiteral("FC"));
    EXPECT_TRUE(cv.mEsFacturaContado);
}

TEST_F(Plegado, TheCodeIsRecognisedRegardlessOfCaseOrBlanksAsQtComparesIt)
{
    // The fold's answer is the type the entry's last four characters equal without
    // regard to case, as Qt compares them: small letters, blanks around, a code of
    // two letters, characters Qt folds onto a plain letter (the Kelvin sign onto k,
    // the long s onto s) and near misses.
    const QLatin1String tipos[] = {QLatin1String("FC"),   QLatin1String("FC-C"), QLatin1String("FC-R"),
                                   QLatin1String("RM-F"), QLatin1String("FC-A"), QLatin1String("NC"),
                                   QLatin1String("NCFP"), QLatin1String("ND"),   QLatin1String("RM"),
                                   QLatin1String("RM-C"), QLatin1String("RM-T"), QLatin1String("FP-C"),
                                   QLatin1String("FP"),   QLatin1String("NP"),   QLatin1String("TK"),
                                   QLatin1String("TKFC")};
    // A second, independent way to the answer: take the last four characters, trim them and
    // compare the whole rest with each type. "1TKFC" leaves "TKFC" and matches; "x" followed by
    // the Kelvin sign and "FC" leaves four characters that equal no type.
    const auto comoQt = [&](const QString& entrada) -> QString {
        const QStringView e(entrada);
        // The trim is what lets two-letter codes match: an entry ending in blanks and "Tk" gives
        // two blanks and "Tk" after the cut, and "Tk" after the trim.
        const QStringView cola = (e.size() > 4 ? e.right(4) : e).trimmed();
        // Two-letter types, TKFC and NCFP are returned whole, while a type with a suffix is
        // reduced to its first two letters, so "rM-c" matches RM-C and gives RM. Since the
        // comparison is of the whole text, the order of the list does not matter.
        for (const QLatin1String t : tipos)
            if (cola.compare(t, Qt::CaseInsensitive) == 0)
                return t.startsWith(QLatin1String("TKFC")) || t.size() == 2 || t == QLatin1String("NCFP")
                           ? QString(t)
                           : QString(t.left(2));
        // Qt holds a null string equal to an empty one, so this agrees with the "" written in the
        // table.
        return QString();
    };
    const struct {
        QString codigo;
        const char* base;
    } casos[] = {
        {QStringLiteral("tkfc"), "TKFC"},          {QStringLiteral("Tk"), "TK"},
        {QStringLiteral(" fc"), "FC"},            {QStringLiteral("rM-c"), "RM"},
        {QStringLiteral("ncfp"), "NCFP"},          {QStringLiteral("T\u212AFC"), "TKFC"},
        {QStringLiteral("\u017Fk"), ""},          {QStringLiteral("TKFX"), ""},
        {QStringLiteral("FC-"), ""},              {QStringLiteral("\u00D1C"), ""},
        {QStringLiteral("K"), ""},                {QStringLiteral("fp-c"), "FP"},
        {QStringLiteral("1TKFC"), "TKFC"},         {QStringLiteral("x\u212AFC"), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        // The thirty blanks keep the description out of the last four characters. Without them
        // "Tk" would be read together with the "te" of "Comprobante" and match nothing.
        const QString e = QStringLiteral("Comprobante") + QString(30, u' ') + c.codigo;
        cv.CmbTC << e;
        cv.CmbTCListIndex = int(cv.CmbTC.size()) - 1;
        EXPECT_EQ(cv.FNTC(), QString::fromLatin1(c.base));
        // The fold is checked against the written answer and against the model, so a mistake in
        // either the table or the model shows up too.
        EXPECT_EQ(cv.FNTC(), comoQt(e));
    }
}

// Qt's own padded formatting serves as the reference. The sign takes up one place of the width: -5
// at width 4 is "-005", while -1234 is already wider than that and stays whole.
TEST(ConCeros, IsTheZeroPaddingFormattersTextForAnyNumber)
{
    // A key written with one and read with the other must match to the character:
    // short, exact, wider than the width (never cut), zero and negative numbers.
    const std::int64_t numeros[] = {0, 7, 42, 1234, 99999, 123456789, -5, -1234, -123456789,
                                    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int64_t>::min()};
    // Four and eight are the widths of the point of sale and of the number in the keys checked
    // further down. The smallest 64-bit value is in the list because it has no positive
    // counterpart, so code that simply negates it would overflow.
    for (const int ancho : {4, 8})
        for (const std::int64_t n : numeros) {
            SCOPED_TRACE(QStringLiteral("%1 a %2").arg(n).arg(ancho).toStdString());
            EXPECT_EQ(ventas::ConCeros(n, ancho), QStringLiteral("%1").arg(qlonglong(n), ancho, 10, QLatin1Char('0')));
        }
    // Two results written out by hand, so the expectation does not rest on Qt's formatting alone.
    EXPECT_EQ(ventas::ConCeros(12, 4), QStringLiteral("0012"));
    EXPECT_EQ(ventas::ConCeros(-12, 4), QStringLiteral("-012"));
}

// mEsContado is put to false before each entry is chosen, so finding it true after the ticket can
// only come from choosing and folding it. The invoice must leave the false value alone.
TEST_F(Plegado, TheTicketMakesTheSaleCashAndTheInvoiceDoesNotChangeIt)
{
    cv.mEsContado = false;
    elige(QStringLiteral("TK"));
    cv.FNTC();
    EXPECT_TRUE(cv.mEsContado);
    cv.mEsContado = false;
    elige(QStringLiteral("FC"));
    cv.FNTC();
    EXPECT_FALSE(cv.mEsFacturaContado);
    EXPECT_FALSE(cv.mEsContado);
}

// The point of sale is typed after the entry is chosen and before the fold, so 9999 has to come
// from FNTC overwriting 0003.
TEST_F(Plegado, InternalVouchersAlwaysWritePointOfSale9999)
{
    eligeDescripcion(QStringLiteral("Remito Contado"));
    cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0003"));
    cv.FNTC();
    EXPECT_EQ(cv.texto(QStringLiteral("SUCURSAL")), QStringLiteral("9999"));
}

// Three types follow each other on one cv to show that DetalleAplicacion lays the side out anew on
// each call, not just the first time.
TEST_F(Plegado, TheInvoiceOnBehalfOfAThirdPartyWorksOnTheSupplierSide)
{
    eligeDescripcion(QStringLiteral("Factura por Cuenta y Orden"));
    cv.DetalleAplicacion();
    EXPECT_TRUE(cv.mEsProveedor);
    EXPECT_TRUE(cv.mCuentaYOrden);
    EXPECT_EQ(cv.mCircuito, QStringLiteral("C"));
    EXPECT_EQ(cv.mTablaCuentas, QStringLiteral("VT_Proveedores"));
    EXPECT_EQ(cv.mTablaMotivos, QStringLiteral("V_TA_MotivoCpra"));
    EXPECT_EQ(cv.pantalla.lblTituloAplicacion, QStringLiteral("Cpte Asoc."));

    // Going back to a plain invoice must undo the supplier side; if the tables stayed, the
    // customer's account would be looked up in VT_Proveedores.
    elige(QStringLiteral("FC"));
    cv.DetalleAplicacion();
    EXPECT_FALSE(cv.mEsProveedor);
    EXPECT_EQ(cv.mCircuito, QStringLiteral("V"));
    EXPECT_EQ(cv.mTablaCuentas, QStringLiteral("VT_Clientes"));

    // A delivery note changes the title of the applied-voucher box and hides its type label, which
    // the third-party invoice had titled "Cpte Asoc.".
    elige(QStringLiteral("RM"));
    cv.DetalleAplicacion();
    EXPECT_EQ(cv.pantalla.lblTituloAplicacion, QStringLiteral("Aplicacion"));
    EXPECT_FALSE(cv.pantalla.lblTCVisible);
}

TEST_F(Plegado, FinalConsumerAndTheProformasExemptions)
{
    // An account box that holds nothing but the customer prefix counts as not filled in, and only
    // then does the final consumer's account come into play.
    sesion->configuracion().gTituloClientes = QStringLiteral("C");
    cv.txtfields[0].Text = QStringLiteral("C");
    elige(QStringLiteral("TK"));
    cv.DetalleAplicacion();
    EXPECT_EQ(cv.txtfields[0].Text, QString()) << "sin cuenta de consumidor final el ticket queda vacío";

    // The blanks around C999 show that the configured account is trimmed. The box is set back to
    // the bare prefix because the ticket has just emptied it.
    configura(QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral(" C999 "));
    cv.txtfields[0].Text = QStringLiteral("C");
    elige(QStringLiteral("RM"));
    cv.DetalleAplicacion();
    EXPECT_EQ(cv.txtfields[0].Text, QStringLiteral("C999"));
    // A complete account typed by the cashier is not replaced by the final consumer's.
    cv.txtfields[0].Text = QStringLiteral("C123");
    cv.DetalleAplicacion();
    EXPECT_EQ(cv.txtfields[0].Text, QStringLiteral("C123"));

    elige(QStringLiteral("FP"));
    // The case with the flag on runs first, while the exemption boxes are still unticked; with the
    // flag off the same call ticks all three.
    cv.mRobaIvaProforma = true;
    cv.DetalleAplicacion();
    EXPECT_FALSE(cv.pantalla.ChkInsumosExentos);
    cv.mRobaIvaProforma = false;
    cv.DetalleAplicacion();
    EXPECT_TRUE(cv.pantalla.ChkServiciosExentos);
    EXPECT_TRUE(cv.pantalla.ChkInsumosExentos);
    EXPECT_TRUE(cv.pantalla.ChkOtrosExentos);
}

// The box is shown when the view lists the type as a stock outflow and the delivery module is
// switched on. A type that is not in the list hides it.
TEST_F(Plegado, TheDeliveryRoundCheckBoxFollowsTheStockOutflowAndTheConfiguration)
{
    vista.tiposDeEgreso = {QStringLiteral("RM")};
    configura(QStringLiteral("UsaModuloRepartos"), QStringLiteral("SI"));
    elige(QStringLiteral("RM"));
    cv.DetalleAplicacion();
    EXPECT_TRUE(cv.pantalla.ChkRepartoVisible);
    EXPECT_TRUE(cv.pantalla.ChkRepartoEnabled);

    // With this setting the box comes ticked and locked, so the cashier cannot take the voucher
    // out of the round. The small letters of "si" are accepted like the capitals used above.
    configura(QStringLiteral("FijarEgresoPorReparto"), QStringLiteral("si"));
    cv.DetalleAplicacion();
    EXPECT_EQ(cv.pantalla.ChkReparto, 1);
    EXPECT_FALSE(cv.pantalla.ChkRepartoEnabled);

    // The credit note is not in tiposDeEgreso, so the tick left by the delivery note has to be
    // removed too, even with the fixed setting still on; otherwise a hidden box would stay at 1.
    elige(QStringLiteral("NC"));
    cv.DetalleAplicacion();
    EXPECT_EQ(cv.pantalla.ChkReparto, 0);
    EXPECT_FALSE(cv.pantalla.ChkRepartoVisible);
}

// ---------------------------------------------------------------------------

class Numero : public Venta {
protected:
    // With false the voucher gets its proposed number; true is the second pass, which moves on if
    // that number has been stored in the meantime.
    void numera(bool reasignar = false) { cv.AsignarNumeroComprobante(reasignar); }
    // Joins the three boxes with bars so that one comparison covers them and a failure shows which
    // part differs.
    QString clave() const
    {
        return cv.texto(QStringLiteral("SUCURSAL")) + QLatin1Char('|') + cv.texto(QStringLiteral("NUMERO"))
               + QLatin1Char('|') + cv.texto(QStringLiteral("LETRA"));
    }
    // The id runs together four digits of point of sale, eight of number and the letter:
    // "000100000005B" is 0001, 00000005 and B. Both arguments are pasted into the SQL text, so
    // they must not contain quotes.
    void guardado(const QString& tc, const QString& id)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('%1', '%2', 0)")
                    .arg(tc, id));
    }
    // True needs all three boxes open; a single closed one is enough for false.
    bool abiertos()
    {
        return cv.campo(QStringLiteral("SUCURSAL"))->Enabled && cv.campo(QStringLiteral("NUMERO"))->Enabled
               && cv.campo(QStringLiteral("LETRA"))->Enabled;
    }
};

// Each condition leads to a letter, and the letter's book gives both point of sale and number: 7
// gives E, whose book is at point of sale 2 and number 30, hence 0002|00000030|E. Conditions 5 and
// 1 then lead to B and A on the same cv, so nothing of the E book may linger.
TEST_F(Numero, ConditionSevenUnderBGivesTheLetterE)
{
    libro(QStringLiteral("FC"), 0, QStringLiteral("ABE"),
          {{QStringLiteral("A"), 1, 1, 1000, QStringLiteral("10"), QString()},
           {QStringLiteral("B"), 1, 1, 1000, QStringLiteral("20"), QString()},
           {QStringLiteral("E"), 2, 1, 1000, QStringLiteral("30"), QString()}},
          QStringLiteral("ModificaNumeracion"), QStringLiteral("0"));
    elige(QStringLiteral("FC"));
    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("7"));
    numera();
    EXPECT_EQ(clave(), QStringLiteral("0002|00000030|E"));

    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("5"));
    numera();
    EXPECT_EQ(clave(), QStringLiteral("0001|00000020|B"));

    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
    numera();
    EXPECT_EQ(clave(), QStringLiteral("0001|00000010|A"));
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(u'\n').toStdString();
}

TEST_F(Numero, TicketsDeliveryNotesOrdersAndProformasTakeTheTypesLetter)
{
    struct Caso {
        const char* tc;
        const char* letras;
        const char* letra;
    };
    // The letter comes from the type's own list: "RX" gives its first letter R, and a delivery
    // note with an empty list falls back to X.
    const Caso casos[] = {{"TK", "B", "B"}, {"RM", "", "X"}, {"NP", "RX", "R"}, {"FP", " X", "X"}};
    for (const Caso& c : casos) {
        const QString tc = QString::fromLatin1(c.tc);
        const QString letra = QString::fromLatin1(c.letra);
        libro(tc, 0, QString::fromLatin1(c.letras), {{letra, 4, 1, 1000, QStringLiteral("7"), QString()}},
              QStringLiteral("ModificaNumeracion"), QStringLiteral("0"));
    }
    // All four books exist by now with the same point of sale and number, so the letter is what
    // tells whether the type's own list was used.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc);
        elige(QString::fromLatin1(c.tc));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));  // would give "A"
        numera();
        EXPECT_EQ(clave(), QStringLiteral("0004|00000007|") + QString::fromLatin1(c.letra));
    }
}

// Each letter's book is a sequence of its own: a stored voucher of another
// letter, point of sale or type does not move the next number.
TEST_F(Numero, InternalVouchersTakeTheHighestStoredPlusOneOfTheirLetter)
{
    // The book stands at 3, but an internal voucher does not take its number from there: with
    // nothing stored yet it starts at 1, under point of sale 9999.
    libro(QStringLiteral("RM"), 0, QStringLiteral("X"), {{QStringLiteral("X"), 1, 1, 1000, QStringLiteral("3"), QString()}},
          QStringLiteral("ModificaNumeracion"), QStringLiteral("0"));
    eligeDescripcion(QStringLiteral("Remito Contado"));
    numera();
    EXPECT_EQ(clave(), QStringLiteral("9999|00000001|X"));

    // Only 17 counts, being the one stored under RM, 9999 and X, so the next is 18. Dropping the
    // filter by letter would give 42, by point of sale 901 and by type 501.
    guardado(QStringLiteral("RM"), QStringLiteral("999900000041A"));
    guardado(QStringLiteral("RM"), QStringLiteral("999900000017X"));
    guardado(QStringLiteral("RM"), QStringLiteral("000100000900X"));  // another point of sale
    guardado(QStringLiteral("FC"), QStringLiteral("999900000500X"));  // another type
    numera();
    EXPECT_EQ(clave(), QStringLiteral("9999|00000018|X"));
}

// A number taken by another till is renumbered in the voucher's own letter's
// book, never past another letter's numbers: the B book keeps no gap though
// the A book runs far ahead.
TEST_F(Numero, ReassigningTakesTheNextNumberOfTheOwnLettersBookIfTheNumberAlreadyExists)
{
    libro(QStringLiteral("FC"), 0, QStringLiteral("AB"),
          {{QStringLiteral("A"), 1, 1, 1000, QStringLiteral("10"), QString()}, {QStringLiteral("B"), 1, 1, 1000, QStringLiteral("5"), QString()}},
          QStringLiteral("ModificaNumeracion"), QStringLiteral("0"));
    elige(QStringLiteral("FC"));
    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("5"));
    numera();
    // An ASSERT, because the rest makes sense only if the voucher stored next collides with
    // exactly this number.
    const QString propuesto = clave();
    ASSERT_EQ(propuesto, QStringLiteral("0001|00000005|B"));

    // The first row plays the other till that took number 5 of the B book. The second is a bait: a
    // maximum over both letters would give 51 instead of 6.
    guardado(QStringLiteral("FC"), QStringLiteral("000100000005B"));
    guardado(QStringLiteral("FC"), QStringLiteral("000100000050A"));
    numera(true);
    EXPECT_EQ(clave(), QStringLiteral("0001|00000006|B"));
}

TEST_F(Numero, ModificaNumeracionOpensOrClosesTheBoxes)
{
    struct Caso {
        const char* valor;
        bool abiertas;
    };
    // The text goes unquoted into the INSERT, so "NULL" becomes a real database null, which has to
    // close the boxes just as 0 does.
    const Caso casos[] = {{"1", true}, {"0", false}, {"NULL", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        // The type's row is removed on each round, otherwise the one with the previous value would
        // still be there beside the new one.
        ejecuta(QStringLiteral("DELETE FROM V_TA_CPTE"));
        libro(QStringLiteral("TK"), 0, QStringLiteral("B"), {{QStringLiteral("B"), 1, 1, 1000, QStringLiteral("1"), QString()}},
              QStringLiteral("ModificaNumeracion"), QString::fromLatin1(c.valor));
        elige(QStringLiteral("TK"));
        numera();
        EXPECT_EQ(abiertos(), c.abiertas);
    }
    EXPECT_TRUE(mensajes().isEmpty()) << "un valor nulo cierra las cajas sin aviso: "
                                      << mensajes().join(u'\n').toStdString();
}

TEST_F(Numero, TheModificationModesOpenTheBoxesWithoutNumbering)
{
    // No book is set up for RM here: in this mode the number of the voucher being modified must
    // stay as it is, so nothing is looked up for a new one.
    cv.mModificacionRemitos = true;
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000123"));
    elige(QStringLiteral("RM"));
    numera();
    EXPECT_TRUE(abiertos());
    EXPECT_EQ(cv.texto(QStringLiteral("NUMERO")), QStringLiteral("00000123"));
}

TEST_F(Numero, ANonexistentTypeWarnsAndLeavesTheBoxesClosed)
{
    // The boxes are opened first so that finding them closed is the work of the call and not their
    // initial state.
    for (auto* c : {cv.campo(QStringLiteral("SUCURSAL")), cv.campo(QStringLiteral("NUMERO")), cv.campo(QStringLiteral("LETRA"))})
        c->Enabled = true;
    cv.CmbTCListIndex = -1;
    // The answer has to be queued before numera, since the message box appears during that call.
    dialogos().expectMsgBox(QStringLiteral("Error Grabe, el comprobante seleccionado es inexistente"), mr::OK);
    numera();
    EXPECT_FALSE(abiertos());
}

TEST_F(Numero, TheDefaultWarehouseDoesNotOverwriteOneAlreadyEntered)
{
    // The type's warehouse is stored padded with blanks and must arrive in the box as "3". It also
    // wins over the 9 of the general configuration.
    libro(QStringLiteral("TK"), 0, QStringLiteral("B"), {{QStringLiteral("B"), 1, 1, 1000, QStringLiteral("1"), QString()}},
          QStringLiteral("ModificaNumeracion, IdDeposito"), QStringLiteral("0, '   3'"));
    configura(QStringLiteral("DEPOSITODEFAULT"), QStringLiteral("9"));
    elige(QStringLiteral("TK"));
    numera();
    EXPECT_EQ(cv.texto(QStringLiteral("IdDeposito")), QStringLiteral("3"));

    // What the cashier entered comes before both defaults.
    cv.ponTexto(QStringLiteral("IdDeposito"), QStringLiteral("5"));
    numera();
    EXPECT_EQ(cv.texto(QStringLiteral("IdDeposito")), QStringLiteral("5"));

    // During mass validation an empty warehouse stays empty, so revalidating a voucher does not
    // fill in data that nobody entered.
    cv.ponTexto(QStringLiteral("IdDeposito"), QString());
    cv.mValidacionMasiva = true;
    numera();
    EXPECT_EQ(cv.texto(QStringLiteral("IdDeposito")), QString());
    cv.mValidacionMasiva = false;

    // With no warehouse on the type the configured 9 is used. This relies on the box still being
    // empty from the step before.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET IdDeposito = NULL"));
    numera();
    EXPECT_EQ(cv.texto(QStringLiteral("IdDeposito")), QStringLiteral("9"));
}

} // namespace
