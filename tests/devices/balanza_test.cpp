// The scale's rules without a window: framing and conversion of its replies,
// the port events' texts, the product list, the labels' counts and barcodes.

#include "devices/ajustes_balanza.h"
#include "devices/balanza.h"

#include <gtest/gtest.h>

namespace {

// Feeds the chunks one after another; the readings completed, in order.
QStringList recibe(balanza::Recepcion& r, const QStringList& trozos)
{
    QStringList completas;
    for (const QString& t : trozos) {
        QString lectura;
        // Recibe answers true when the chunk completes a reading, and lectura is taken only then.
        // At most one reading comes out of a chunk; an unfinished one waits in r for the next.
        if (r.Recibe(t, lectura))
            completas << lectura;
    }
    return completas;
}

// Gives one chunk per character, so that completion is judged after each of them, as when a port
// delivers its bytes singly.
QStringList unoAUno(const QString& texto)
{
    QStringList out;
    for (const QChar c : texto)
        out << QString(c);
    return out;
}

} // namespace

TEST(RecepcionBalanza, CompletesAtNineOrAtTenWhenAMinusFollowsTheFirstCharacter)
{
    const QString stx(QChar(2));
    const QString cr(QChar(13));
    // lecturas are the readings expected, in order, and resto is what must still be waiting in
    // mLectura after the last chunk.
    struct Caso {
        const char* nombre;
        QStringList trozos;
        QStringList lecturas;
        QString resto;
    };
    // STX, seven digits and CR make 1 + 7 + 1 = 9 characters, and a minus after the STX makes ten.
    // In "-00001250" the minus comes first, so nine are enough. In the split noise case the first
    // chunk has ten characters and comes out as a reading, the second leaves eight waiting, and
    // the STX of the third drops those eight, so the good reply comes out alone.
    const Caso casos[] = {
        {"nine one by one", unoAUno(stx + "0000125" + cr), {stx + "0000125" + cr}, {}},
        {"eight wait", unoAUno(stx + "0000125"), {}, stx + "0000125"},
        {"a leading minus still needs nine", unoAUno("-00001250"), {"-00001250"}, {}},
        {"a minus second needs ten", unoAUno(stx + "-0000125" + cr), {stx + "-0000125" + cr}, {}},
        {"nine with a minus second wait", unoAUno(stx + "-0000125"), {}, stx + "-0000125"},
        {"extra characters of the same chunk belong to it", {stx + "0000125" + cr + "99"}, {stx + "0000125" + cr + "99"}, {}},
        {"a reading split across chunks", {stx + "000", "0125", cr}, {stx + "0000125" + cr}, {}},
        // Line noise longer than a reading leaves a tail behind: the next reply's STX drops it.
        {"a noise tail before a reply", {"9999" + cr, stx + "0000130" + cr}, {stx + "0000130" + cr}, {}},
        {"a noise tail in the reply's chunk", {"99999999" + stx + "0000130" + cr}, {stx + "0000130" + cr}, {}},
        {"a noise tail and a reply one by one", unoAUno("99999999" + stx + "0000130" + cr), {stx + "0000130" + cr}, {}},
        {"noise split across chunks, then a reply",
         {stx + "999999999", "9999999" + cr, stx + "0000130" + cr},
         {stx + "999999999", stx + "0000130" + cr},
         {}},
        {"a reply after a tail waits for its ninth", {"999" + cr + stx + "00001"}, {}, stx + "00001"},
    };
    for (const Caso& c : casos) {
        // Each case needs its own Recepcion, because characters left in mLectura would join the
        // next case's first chunk.
        balanza::Recepcion r;
        EXPECT_EQ(recibe(r, c.trozos), c.lecturas) << c.nombre;
        EXPECT_EQ(r.mLectura, c.resto) << c.nombre;
    }
}

TEST(RecepcionBalanza, ConvertsTheCleanedNumberToKilosAndRefusesWhatNoScaleSays)
{
    using E = balanza::EstadoLectura;
    const QString stx(QChar(2));
    const QString cr(QChar(13));
    struct Caso {
        QString lectura;
        // Decimal comma and no needless zeros, as text.
        const char* kilos;   // nullptr: nothing to show
        E estado;
    };
    // The digits count tenths of a kilo: 0001234 gives 123,4 and 0000050 gives 5. Seven digits are
    // the most accepted, so 9999999 gives 999999,9 while 10000000 is out of range, and the sign
    // does not count as a digit. Blanks alone are an empty reading, and letters among the digits
    // make it unreadable.
    const Caso casos[] = {
        {stx + "0001234" + cr, "123,4", E::Leida},
        {stx + "0000050" + cr, "5", E::Leida},
        {stx + "0000000" + cr, "0", E::Leida},
        {stx + "0000125" + cr, "12,5", E::Leida},
        {stx + "-0000125" + cr, "-12,5", E::Leida},
        {stx + "9999999" + cr, "999999,9", E::Leida},
        {QStringLiteral("         "), nullptr, E::Vacia},
        {stx + "00AB125" + cr, nullptr, E::Ilegible},
        // Line noise: more digits than a reading has, up to beyond any amount.
        {stx + "10000000" + cr, nullptr, E::FueraDeRango},
        {stx + "-10000000" + cr, nullptr, E::FueraDeRango},
        {stx + "9999999999999999" + cr, nullptr, E::FueraDeRango},
        {stx + "-99999999999999999999" + cr, nullptr, E::FueraDeRango},
    };
    for (const Caso& c : casos) {
        E estado = E::Leida;
        const auto k = balanza::KilosDeLectura(c.lectura, estado);
        EXPECT_EQ(k.has_value(), c.kilos != nullptr) << c.lectura.toStdString();
        // Both sides are checked because an empty result cannot be dereferenced nor a null text
        // compared; a mismatch between them has already failed above.
        if (k && c.kilos)
            EXPECT_EQ(*k, QString::fromUtf8(c.kilos));
        EXPECT_EQ(int(estado), int(c.estado)) << c.lectura.toStdString();
    }
    // The message quotes the reading without its STX and CR. An empty reading has no message at
    // all.
    EXPECT_EQ(balanza::MensajeLectura(E::FueraDeRango, stx + "9999999999999999" + cr),
              QStringLiteral("Lectura de la balanza fuera de rango, no se toma: 9999999999999999"));
    EXPECT_EQ(balanza::MensajeLectura(E::Ilegible, stx + "00AB125" + cr), QStringLiteral("Lectura de la balanza ilegible: 00AB125"));
    EXPECT_TRUE(balanza::MensajeLectura(E::Vacia, QStringLiteral("   ")).isEmpty());
}

TEST(EventosBalanza, EventsAndErrorsHaveTheirTextsAndSentFramingParityNone)
{
    // The texts are compared letter by letter, "Soprepasado" included, so a change of wording has
    // to be made here too.
    EXPECT_EQ(balanza::TextoDeEvento(3).evento, QStringLiteral("Detectado cambio en CTS"));
    EXPECT_EQ(balanza::TextoDeEvento(6).evento, QStringLiteral("El teléfono está sonando"));
    EXPECT_EQ(balanza::TextoDeEvento(1011).error, QStringLiteral("Error recibiendo DCB"));
    EXPECT_EQ(balanza::TextoDeEvento(1002).error, QStringLiteral("Soprepasado el tiempo de espera de CTS"));
    EXPECT_EQ(balanza::TextoDeEvento(4242).error, QStringLiteral("Error o evento desconocido"));
    // These codes give neither text, unlike 4242, which falls into the unknown one.
    for (int nada : {1, 1004, 1009}) {
        EXPECT_TRUE(balanza::TextoDeEvento(nada).evento.isEmpty()) << nada;
        EXPECT_TRUE(balanza::TextoDeEvento(nada).error.isEmpty()) << nada;
    }
}

TEST(EventosBalanza, TheAutomaticIntervalIsOneToNineSecondsElseOne)
{
    // The text is in seconds and the result in milliseconds, so "3" gives 3000. A number outside 1
    // to 9 falls back to 1000 but still counts as valid; only text that is no number clears
    // valido.
    const struct { const char* texto; int ms; bool valido; } casos[] = {
        {"3", 3000, true}, {"9", 9000, true}, {"0", 1000, true}, {"10", 1000, true}, {"-1", 1000, true},
        {"abc", 1000, false},
    };
    for (const auto& c : casos) {
        // Starts as the opposite of what is expected, so the check fails if the call does not set
        // it.
        bool valido = !c.valido;
        EXPECT_EQ(balanza::IntervaloLectura(QString::fromLatin1(c.texto), valido), c.ms) << c.texto;
        EXPECT_EQ(valido, c.valido) << c.texto;
    }
}

TEST(ListaPesables, LinesKeepTheCodeInTheirLast15CharactersAndCutLongerTexts)
{
    // A line is 45 characters of description and 15 of code, 60 in all: of the fifty D only 45
    // remain. The code's leading blanks are dropped before it is fitted, otherwise they would fill
    // the 15 places and push 00501 out.
    const QString larga(50, u'D');
    const QString linea = balanza::LineaProducto(larga, QStringLiteral("                    00501"));
    EXPECT_EQ(linea.size(), 60);
    EXPECT_EQ(linea.left(45), larga.left(45));
    EXPECT_EQ(balanza::CodigoDeLinea(linea), QStringLiteral("00501"));
    // A code longer than its field keeps its first 15 characters: 17 digits lose the last two.
    EXPECT_EQ(balanza::CodigoDeLinea(balanza::LineaProducto(QStringLiteral("X"), QStringLiteral("12345678901234567"))),
              QStringLiteral("123456789012345"));
}

TEST(ListaPesables, VoucherListsAreQuotedAndGiveNothingWithoutAClauseOrWithFewerNumbers)
{
    // The lists begin with a comma, and each type is paired with the number in the same position.
    const auto una = balanza::SentenciaComprobantes(QStringLiteral(",FC"), QStringLiteral(",X1"));
    ASSERT_TRUE(una);
    EXPECT_TRUE(una->contains(QStringLiteral("WHERE ( (TC='FC' AND IDCOMPROBANTE='X1') ) AND PESABLE=1"))) << una->toStdString();
    // The pairs are FC with 1, blank with 2 and NC with O'Hara. The blank type is skipped together
    // with its number, so the later pairs keep their positions, and the quote in O'Hara is doubled
    // to stay inside its SQL text.
    const auto dos = balanza::SentenciaComprobantes(QStringLiteral(",FC, ,NC"), QStringLiteral(",1,2,O'Hara"));
    ASSERT_TRUE(dos);
    EXPECT_TRUE(dos->contains(QStringLiteral(" OR (TC='NC' AND IDCOMPROBANTE='O''Hara')"))) << dos->toStdString();
    EXPECT_FALSE(dos->contains(QStringLiteral("IDCOMPROBANTE='2'")));
    // What stands before the first comma is not an element, so this gives no pair and therefore no
    // statement. The next two give none either: one has a type without a number, the other only
    // blank types.
    EXPECT_FALSE(balanza::SentenciaComprobantes(QStringLiteral("FC"), QStringLiteral("X1")));
    EXPECT_FALSE(balanza::SentenciaComprobantes(QStringLiteral(",FC,NC"), QStringLiteral(",1")));
    EXPECT_FALSE(balanza::SentenciaComprobantes(QStringLiteral(", ,"), QStringLiteral(",1,2")));
}

TEST(EtiquetasBalanza, CountIsTheCopiesRoundedToEvenOrThePackagesAboveOne)
{
    using platform::Currency;
    // Halves go to the even number: 2.5 copies give 2 and 3.5 give 4. A package count above one
    // replaces the copies, so 2 copies with 3 packages give 3, but with 1 package still 2.
    // Negative or unreadable copies give no labels.
    const struct { const char* copias; Currency bultos; int n; } casos[] = {
        {"2", Currency(), 2},
        {"2", Currency::fromInt(3), 3},
        {"2", Currency::fromInt(1), 2},
        {"0", Currency(), 0},
        {"2.5", Currency(), 2},
        {"3.5", Currency(), 4},
        {"abc", Currency(), 0},
        {"-2", Currency(), 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(balanza::CantidadEtiquetas(QString::fromLatin1(c.copias), c.bultos), c.n) << c.copias;
}

TEST(EtiquetasBalanza, BarcodesPadNumbersToFiveDigitsAndDropTheWeightsSeparators)
{
    // The article 123 becomes 00123, and 1.250 loses its point and becomes 01250. Five is a
    // minimum, not a limit: 1234567 stays whole and makes the barcode longer. An article that is
    // not a number, such as QUESO, goes in as it is.
    EXPECT_EQ(balanza::CodigoBarrasEtiqueta(QStringLiteral("123"), QStringLiteral("1.250")), QStringLiteral("0012301250"));
    EXPECT_EQ(balanza::CodigoBarrasEtiqueta(QStringLiteral("00501"), QStringLiteral("12,5")), QStringLiteral("0050100125"));
    EXPECT_EQ(balanza::CodigoBarrasEtiqueta(QStringLiteral("1234567"), QStringLiteral("2")), QStringLiteral("123456700002"));
    EXPECT_EQ(balanza::CodigoBarrasEtiqueta(QStringLiteral("QUESO"), QStringLiteral("2")), QStringLiteral("QUESO00002"));
    // The sign stands before the five digits and is not one of them.
    EXPECT_EQ(balanza::ParteCodigoBarras(QStringLiteral("-12")), QStringLiteral("-00012"));
    EXPECT_EQ(balanza::ParteCodigoBarras(QStringLiteral("99999999999999")), QStringLiteral("99999999999999"));
    // A number no amount holds, in the weight or the article, gives no label.
    EXPECT_FALSE(balanza::ParteCodigoBarras(QStringLiteral("999999999999999")));
    EXPECT_FALSE(balanza::ParteCodigoBarras(QStringLiteral("-9999999999999999999")));
    // Dropping the comma joins the decimals to the whole part, so this weight is judged as a
    // sixteen-digit number. One refused part is enough to refuse the whole barcode.
    EXPECT_FALSE(balanza::CodigoBarrasEtiqueta(QStringLiteral("501"), QStringLiteral("999999999999999,5")));
    EXPECT_FALSE(balanza::CodigoBarrasEtiqueta(QStringLiteral("9999999999999999"), QStringLiteral("1")));
    EXPECT_EQ(balanza::TextoCliente(QStringLiteral("25 "), QStringLiteral(" CONSUMIDOR FINAL")),
              QStringLiteral("25 - CONSUMIDOR FINAL"));
    // Only the type at the end of the padded text is used, and the word Factura before the blanks
    // is left out.
    EXPECT_EQ(balanza::TextoPedido(QStringLiteral("Factura") + QString(30, u' ') + QStringLiteral("FC"),
                                   QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("B")),
              QStringLiteral("FC000100001234B"));
    EXPECT_EQ(balanza::FormulaEan(QStringLiteral("0050100125")), QStringLiteral("Ean='*0050100125*'"));
}

TEST(AjustesBalanza, SettingsAreTakenApartByPositionAndPutBackWithACapitalParity)
{
    const auto a = balanza::DesarmaSettings(QStringLiteral("19200,o,7,1.5"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->velocidad, QStringLiteral("19200"));
    // The parity letter is found whatever its case: the small o leads to Odd.
    EXPECT_EQ(balanza::Paridades().value(balanza::IndiceParidad(a->paridad)), QStringLiteral("Odd"));
    EXPECT_EQ(a->datos, QStringLiteral("7"));
    EXPECT_EQ(a->parada, QStringLiteral("1.5"));
    // The parity goes in by its name and comes out as its capital initial, so a text read with a
    // small o is written back with O.
    EXPECT_EQ(balanza::ArmaSettings(a->velocidad, QStringLiteral("Odd"), a->datos, a->parada),
              QStringLiteral("19200,O,7,1.5"));
    const auto b = balanza::DesarmaSettings(QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->velocidad, QStringLiteral("9600"));
    EXPECT_EQ(balanza::IndiceParidad(b->paridad), 2);
    // Settings with fields missing are refused as a whole, not filled in with defaults.
    EXPECT_FALSE(balanza::DesarmaSettings(QStringLiteral("9600,")));
    EXPECT_FALSE(balanza::DesarmaSettings(QStringLiteral("1,1.5")));
    EXPECT_EQ(balanza::IndiceParidad(u'x'), -1);
    // The text written for the echo setting must be read back as the same value, in both states.
    EXPECT_TRUE(balanza::EcoActivado(balanza::TextoEco(true)));
    EXPECT_FALSE(balanza::EcoActivado(balanza::TextoEco(false)));
    // The blank before the number is part of the key.
    EXPECT_EQ(balanza::ClaveFamilia(3), QStringLiteral("DifKG_FAM 3"));
}
