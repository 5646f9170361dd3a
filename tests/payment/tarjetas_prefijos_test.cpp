// The card account found from a card number through the learned issuer
// prefixes, the card-choice window's decisions and the learning of prefixes.
#include "tarjetas_fixture.h"

#include "platform/grid/flex_grid_model.h"

namespace tarjetastest {
namespace {

namespace mr = platform::ui::mr;

// Sets up prefixes that overlap, so that a search has to choose: a number starting 4509950 fits
// both "4509950" and "45", while one starting 4512 fits "45" alone.
class PrefijosTarjeta : public SesionTarjetas {
protected:
    PrefijosTarjeta()
    {
        // A 7-digit and a 2-digit prefix that begin alike, and a 1-digit one.
        prefijo(QStringLiteral("4509950"), QStringLiteral("1101010"));
        prefijo(QStringLiteral("45"), QStringLiteral("1101011"));
        prefijo(QStringLiteral("3"), QStringLiteral("1101012"));
    }

    struct Busqueda {
        QString texto, emisor, codigo, opcional;
    };
    // Runs one search and returns what it left in its four arguments, since the text is masked in
    // place and the account is both input and output.
    Busqueda busca(const QString& texto, const QString& codigoInicial = {})
    {
        // The marker "sin tocar" would remain if the search did not write the payment code, so an
        // expected empty code proves that it was cleared.
        Busqueda b{texto, {}, codigoInicial, QStringLiteral("sin tocar")};
        Rt_Tarjetas::BuscaCuentaTarjeta(*sesion, b.texto, b.emisor, b.codigo, b.opcional);
        return b;
    }
};

TEST_F(PrefijosTarjeta, LongestStoredPrefixOfTheNumberWinsAndAShortenedNumberNeverTakesALongerPrefix)
{
    // The issuer that comes back is the number's first seven digits, not the prefix that matched:
    // 4512345678901234 is found through "45" but yields 4512345. It is filled even when no prefix
    // fits, as in the last row, because learning needs it. The literal with the hex escape is
    // split in two because the escape would otherwise take the digits after it as part of itself.
    const struct {
        const char* texto;
        const char* codigo;
        const char* opcional;
        const char* emisor;
        const char* enmascarado;
    } casos[] = {
        {"4509950123456789", "1101010", "VI", "4509950", "450995******6789"},
        // shares only "45" with the 7-digit prefix: the 2-digit one, never the 7-digit one
        {"4512345678901234", "1101011", "MC", "4512345", "451234******1234"},
        {"%B4509950123456789&PEREZ/JUAN&2512101", "1101010", "VI", "4509950", "450995******6789"},
        {"%b4509950123456789&PEREZ/JUAN&2512101", "1101010", "VI", "4509950", "450995******6789"},
        {"\xc3\xb1" "4509950123456789", "1101010", "VI", "4509950", "450995******6789"},
        {"4509 9501 2345 6789", "1101010", "VI", "4509950", "450995******6789"},
        {"371234567890123", "1101012", "NARAN", "3712345", "371234*****0123"},
        {"5412345678901234", "", "", "5412345", "541234******1234"},
    };
    // The trace names the input, so a failing check can be tied to its row.
    for (const auto& c : casos) {
        const Busqueda b = busca(QString::fromUtf8(c.texto));
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(b.codigo, QString::fromUtf8(c.codigo));
        EXPECT_EQ(b.opcional, QString::fromUtf8(c.opcional));
        EXPECT_EQ(b.emisor, QString::fromUtf8(c.emisor));
        EXPECT_EQ(b.texto, QString::fromUtf8(c.enmascarado));
    }
}

TEST_F(PrefijosTarjeta, ATextBelowSevenCharactersIsNotSearchedAndKeepsTheCallersAccount)
{
    // Six characters, one short of a search. The text stays unmasked and the issuer empty, yet the
    // payment code is still looked up for the account that the caller passed in.
    const Busqueda b = busca(QStringLiteral("450995"), QStringLiteral("1101011"));
    EXPECT_EQ(b.texto, QStringLiteral("450995"));
    EXPECT_TRUE(b.emisor.isEmpty());
    EXPECT_EQ(b.codigo, QStringLiteral("1101011"));
    EXPECT_EQ(b.opcional, QStringLiteral("MC"));
}

TEST_F(PrefijosTarjeta, APrefixOfAnAccountMissingFromTheChartGivesNoPaymentCode)
{
    // The prefix points to an account that MA_CUENTAS does not hold. The search still returns that
    // account, so callers must look at the payment code to know whether the card can be used.
    prefijo(QStringLiteral("6011000"), QStringLiteral("9999999"));
    const Busqueda b = busca(QStringLiteral("6011000990139424"));
    EXPECT_EQ(b.codigo, QStringLiteral("9999999"));
    EXPECT_TRUE(b.opcional.isEmpty());
}

TEST_F(PrefijosTarjeta, AQuoteInTheCardTextReachesNoStatement)
{
    // The text is long enough to be searched and its leading "45" finds the two-digit prefix. The
    // three stored rows must still be there afterwards, with no error dialog.
    const Busqueda b = busca(QStringLiteral("45'; DELETE FROM TA_TARJETAS --"));
    EXPECT_EQ(b.codigo, QStringLiteral("1101011"));
    EXPECT_EQ(prefijos().size(), 3);
    EXPECT_TRUE(dialogos().shown().empty());
}

// ---- the payment-code check's card-number step

TEST_F(PrefijosTarjeta, TenCharactersAreAPaymentCodeElevenACardNumber)
{
    // These ten digits begin with a stored prefix, so length alone keeps them from being taken as
    // a card.
    QString codigo = QStringLiteral("4509950123");
    QString emisor;
    EXPECT_EQ(Rt_Tarjetas::PasoNumeroTarjeta(*sesion, codigo, emisor), Rt_Tarjetas::PasoTarjeta::NoEsTarjeta);
    EXPECT_EQ(codigo, QStringLiteral("4509950123"));

    codigo = QStringLiteral("45099501234");
    EXPECT_EQ(Rt_Tarjetas::PasoNumeroTarjeta(*sesion, codigo, emisor), Rt_Tarjetas::PasoTarjeta::Encontrada);
    // The variable that held the card number now holds the account's payment code; the number
    // itself is not handed back.
    EXPECT_EQ(codigo, QStringLiteral("VI"));
    EXPECT_EQ(emisor, QStringLiteral("4509950"));
    EXPECT_EQ(vecesEleccion, 0);
}

TEST_F(PrefijosTarjeta, AnUnknownCardIsChosenInTheWindowAndItsPrefixLearnedForTheNextCard)
{
    QStringList lista;
    QString mostrado;
    alElegir = [&](Rt_Tarjetas::EleccionTarjeta& e) {
        lista = e.LstTarjetas;
        mostrado = e.codtarjeta;
        EXPECT_TRUE(e.TxtAux1.isEmpty());
        // The index counts from zero in a list ordered by description: MASTER, NARANJA, VISA.
        // Picking an entry must fill both the code and the description.
        e.EligeItem(1); // TARJETA NARANJA: a code longer than four characters
        EXPECT_EQ(e.TxtAux1, QStringLiteral("NARAN"));
        EXPECT_EQ(e.LblDescAux, QStringLiteral("TARJETA NARANJA"));
        e.Aceptar();
    };
    QString codigo = QStringLiteral("%B5412345678901234&PEREZ/JUAN&2512");
    QString emisor;
    EXPECT_EQ(Rt_Tarjetas::PasoNumeroTarjeta(*sesion, codigo, emisor), Rt_Tarjetas::PasoTarjeta::Elegida);
    EXPECT_EQ(codigo, QStringLiteral("NARAN"));
    ASSERT_EQ(lista.size(), 3);
    // An entry is the description, a wide run of spaces and then the payment code, which puts the
    // code out of sight but keeps it in the text.
    EXPECT_TRUE(lista.at(0).startsWith(QStringLiteral("TARJETA MASTER") + QString(100, u' ')));
    EXPECT_TRUE(lista.at(0).endsWith(QStringLiteral("MC")));
    EXPECT_EQ(mostrado, QStringLiteral("541234******1234"));
    // The learned row joins the shop's client code, the account chosen in the window and the first
    // seven digits of the number.
    EXPECT_TRUE(prefijos().contains(QStringLiteral("SHOP1|1101012|5412345")));
    EXPECT_TRUE(dialogos().shown().empty());

    // The next card of that issuer: no window.
    codigo = QStringLiteral("5412345000000008");
    // The number shares just its first seven digits with the previous card, which is what the
    // learned prefix covers. The counter stays at 1 from the first card.
    EXPECT_EQ(Rt_Tarjetas::PasoNumeroTarjeta(*sesion, codigo, emisor), Rt_Tarjetas::PasoTarjeta::Encontrada);
    EXPECT_EQ(codigo, QStringLiteral("NARAN"));
    EXPECT_EQ(vecesEleccion, 1);
}

TEST_F(PrefijosTarjeta, CancellingTheChoiceEmptiesTheCode)
{
    alElegir = [](Rt_Tarjetas::EleccionTarjeta& e) { e.Cancelar(); };
    QString codigo = QStringLiteral("5412345678901234");
    QString emisor;
    // The code is emptied along with the refusal, so the card number does not remain in the
    // payment-code field. No prefix is learned either.
    EXPECT_EQ(Rt_Tarjetas::PasoNumeroTarjeta(*sesion, codigo, emisor), Rt_Tarjetas::PasoTarjeta::Rechazada);
    EXPECT_TRUE(codigo.isEmpty());
    EXPECT_EQ(Rt_Tarjetas::MensajeTarjetaRechazada, QStringLiteral("Vuelva a informar el medio depago"));
    EXPECT_EQ(prefijos().size(), 3);
}

// ---- learning

TEST_F(PrefijosTarjeta, AcceptingTheProposedAccountWritesNothingAnotherReplacesThePrefixRowsOfThisShopOnly)
{
    // The same prefix under another client, to show that learning leaves other shops' rows alone.
    prefijo(QStringLiteral("4509950"), QStringLiteral("1101010"), QStringLiteral("OTRA"));
    // Ids are compared because a row deleted and written again would have the same contents but a
    // new id.
    const QStringList antes = filas(QStringLiteral("SELECT id FROM TA_TARJETAS ORDER BY id"));

    Rt_Tarjetas::EleccionTarjeta igual(*sesion);
    igual.codtarjeta = QStringLiteral("4509950123456789");
    // Cargar searches the account for codtarjeta, so the number has to be set first. When an
    // account is found it is proposed, and the focus goes to the accept button.
    igual.Cargar();
    EXPECT_EQ(igual.TxtAux1, QStringLiteral("VI"));
    EXPECT_EQ(igual.LblDescAux, QStringLiteral("TARJETA VISA"));
    EXPECT_TRUE(igual.focoEnAceptar);
    igual.Aceptar();
    EXPECT_TRUE(igual.pAceptar);
    EXPECT_EQ(igual.CodigoOpcional, QStringLiteral("VI"));
    EXPECT_EQ(filas(QStringLiteral("SELECT id FROM TA_TARJETAS ORDER BY id")), antes);

    Rt_Tarjetas::EleccionTarjeta otra(*sesion);
    otra.codtarjeta = QStringLiteral("4509950123456789");
    otra.Cargar();
    otra.TxtAux1 = QStringLiteral("MC");
    // The proposal was VISA; typing MC over it and validating makes the choice differ from the
    // stored prefix, which is what triggers the write.
    ASSERT_TRUE(otra.ValidaCodigo());
    otra.Aceptar();
    EXPECT_EQ(otra.CodigoOpcional, QStringLiteral("MC"));
    // Just this shop's 4509950 row has moved, from 1101010 to 1101011. The row of OTRA keeps its
    // account and sorts before it by client.
    EXPECT_EQ(prefijos(), (QStringList{QStringLiteral("SHOP1|1101012|3"), QStringLiteral("SHOP1|1101011|45"),
                                       QStringLiteral("OTRA|1101010|4509950"), QStringLiteral("SHOP1|1101011|4509950")}));
}

TEST_F(PrefijosTarjeta, AShortTextLearnsNoEmptyPrefixButTheChoiceStands)
{
    Rt_Tarjetas::EleccionTarjeta e(*sesion);
    // Five characters give no seven-digit issuer. A row with an empty prefix could match any
    // number, so nothing may be stored, while the cashier's choice still counts for this payment.
    e.codtarjeta = QStringLiteral("12345");
    e.Cargar();
    EXPECT_TRUE(e.TxtAux1.isEmpty());
    e.TxtAux1 = QStringLiteral("VI");
    e.Aceptar();
    EXPECT_TRUE(e.pAceptar);
    EXPECT_EQ(e.CodigoOpcional, QStringLiteral("VI"));
    EXPECT_EQ(prefijos().size(), 3);
}

TEST_F(PrefijosTarjeta, AWrongCodeIsRefusedAndCleared)
{
    // The message has to be announced before the call that shows it.
    dialogos().expectMsgBox(QStringLiteral("CODIGO INCORRECTO"), mr::OK, QStringLiteral("ATENCION"), 64);
    Rt_Tarjetas::EleccionTarjeta e(*sesion);
    e.codtarjeta = QStringLiteral("5412345678901234");
    e.Cargar();
    e.TxtAux1 = QStringLiteral("ZZ");
    // Refusal clears the typed code and its description together, so no description is left beside
    // a code that does not exist.
    EXPECT_FALSE(e.ValidaCodigo());
    EXPECT_TRUE(e.TxtAux1.isEmpty());
    EXPECT_TRUE(e.LblDescAux.isEmpty());
}

TEST_F(PrefijosTarjeta, AFailedInsertKeepsTheOldRowAndTheChoiceStands)
{
    // One row per account: moving the prefix to an account that has one fails after the delete.
    ejecuta(QStringLiteral("CREATE UNIQUE INDEX UX_TA_TARJETAS_CUENTA ON TA_TARJETAS (CUENTA)"));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Error en gracion de tarjeta ")), mr::OK);
    Rt_Tarjetas::EleccionTarjeta e(*sesion);
    e.codtarjeta = QStringLiteral("4509950123456789");
    e.Cargar();
    // MC is account 1101011, which already owns the "45" row. Inserting 4509950 for it as well
    // breaks the unique index, after the old row has been deleted.
    e.TxtAux1 = QStringLiteral("MC");
    e.Aceptar();
    EXPECT_TRUE(e.pAceptar);
    EXPECT_EQ(e.CodigoOpcional, QStringLiteral("MC"));
    // The old row is back under its first account, so delete and insert must stand or fall as one.
    // A failed write costs the learning, not the payment.
    EXPECT_TRUE(prefijos().contains(QStringLiteral("SHOP1|1101010|4509950")));
}

// ---- the "&Corrige" button

TEST_F(PrefijosTarjeta, CorrectingTheCardAccountKeepsTheRowsCardDataAndSurcharge)
{
    platform::FlexGridModel g;
    g.setCols(18);
    g.setRows(3);
    // The row is complete except for the authorisation in column 12, which is left empty on
    // purpose.
    g.setTextMatrix(1, 0, QStringLiteral("MC"));
    g.setTextMatrix(1, 9, QStringLiteral("450995******6789"));
    g.setTextMatrix(1, 10, QStringLiteral("778"));
    g.setTextMatrix(1, 11, QStringLiteral("3"));
    g.setTextMatrix(1, 13, QStringLiteral("@24,2"));
    QString visto;
    alElegir = [&](Rt_Tarjetas::EleccionTarjeta& e) {
        visto = e.codtarjeta;
        e.TxtAux1 = QStringLiteral("VI");
        e.Aceptar();
    };
    QString txt, desc;
    EXPECT_TRUE(Rt_Tarjetas::CmdCorrigeTJ_Click(*sesion, g, 1, txt, desc));
    // The window gets the digits in front of the stars. Six are too few for a search, so no
    // account is proposed and the cashier's code decides.
    EXPECT_EQ(visto, QStringLiteral("450995"));
    EXPECT_EQ(txt, QStringLiteral("VI"));
    EXPECT_EQ(desc, QStringLiteral("TARJETA VISA"));
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("VI"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("TARJETA VISA"));
    EXPECT_EQ(g.TextMatrix(1, 9), QStringLiteral("450995******6789"));
    EXPECT_EQ(g.TextMatrix(1, 10), QStringLiteral("778"));
    EXPECT_EQ(g.TextMatrix(1, 11), QStringLiteral("3"));
    // The empty authorisation is filled with the placeholder; the other card cells, the surcharge
    // among them, keep their contents.
    EXPECT_EQ(g.TextMatrix(1, 12), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(1, 13), QStringLiteral("@24,2"));

    alElegir = [](Rt_Tarjetas::EleccionTarjeta& e) { e.Cancelar(); };
    // Cancelling takes the account off the row: code and description are emptied both in the grid
    // and in the two texts, so the cashier has to enter the payment again.
    EXPECT_FALSE(Rt_Tarjetas::CmdCorrigeTJ_Click(*sesion, g, 1, txt, desc));
    EXPECT_TRUE(txt.isEmpty());
    EXPECT_TRUE(g.TextMatrix(1, 0).isEmpty());
    EXPECT_TRUE(g.TextMatrix(1, 1).isEmpty());
}

} // namespace
} // namespace tarjetastest
