/*
 * Checks which number a new voucher is offered and whether a date falls within the operating
 * period. The number starts from the last one kept in the voucher's book and, when checking is
 * asked for, moves past what is stored in the table that matters for that type: entries, trips,
 * stock, receipts or purchase orders. Tests write books and rows with the fixture's helpers, call
 * propone and compare the key. Expected dialogs are registered before the call that raises them.
 */
#include "accounting/contrapartidas.h"
#include "accounting/numeracion.h"
#include "numeracion_fixture.h"

using namespace numeraciontest;
using comuntest::contains;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

class NumeroComprobante : public Numeracion {
protected:
    // What one request gave back: the three parts of the key, the clean-up statement and the
    // flags.
    struct Propuesta {
        bool ok = false;
        QString sucursal, numero, letra, limpieza;
        bool modifica = false;
        bool sinAsiento = false;
        QString texto() const { return sucursal + numero + letra; }
    };
    // Asks for a number and gathers the output arguments. The letter goes in as well as out, so it
    // is set before the call.
    Propuesta propone(const QString& tc, const QString& letra = QStringLiteral("A"), bool validar = true)
    {
        Propuesta p;
        p.letra = letra;
        p.sinAsiento = true;   // must come back false unless the proposal was looked up
        p.ok = ast::Obtener_Nro_Comprobante(*sesion, tc, p.sucursal, p.numero, p.letra, p.modifica, validar, QString(), QString(),
                                            &p.limpieza, nullptr, &p.sinAsiento);
        return p;
    }
    // Counts the control rows, to show whether a proposal or its clean-up touched them.
    int controles() { return columna(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(); }
};

TEST_F(NumeroComprobante, TheNumberingTypeComesFromTheConfiguration)
{
    // Both the configured value and the type used to find its key are trimmed.
    configura(QStringLiteral("NUM_LFC"), QStringLiteral(" FC "));
    EXPECT_EQ(ast::ObtieneTCNumeracion(*sesion, QStringLiteral("LFC")), QStringLiteral("FC"));
    EXPECT_EQ(ast::ObtieneTCNumeracion(*sesion, QStringLiteral(" LFC ")), QStringLiteral("FC"));
    EXPECT_EQ(ast::ObtieneTCNumeracion(*sesion, QStringLiteral("NP ")), QStringLiteral("NP "));   // its own, untouched
    // A blank setting counts as no setting, so the type numbers itself.
    configura(QStringLiteral("NUM_NP"), QStringLiteral("  "));
    EXPECT_EQ(ast::ObtieneTCNumeracion(*sesion, QStringLiteral("NP")), QStringLiteral("NP"));
}

TEST_F(NumeroComprobante, AnEmptyTypeChangesNothing)
{
    // The parts are filled beforehand so that any write to them would show.
    Propuesta p;
    p.sucursal = QStringLiteral("s");
    p.numero = QStringLiteral("n");
    p.letra = QStringLiteral("l");
    EXPECT_TRUE(ast::Obtener_Nro_Comprobante(*sesion, QString(), p.sucursal, p.numero, p.letra, p.modifica, true, {}, {}));
    EXPECT_EQ(p.texto(), QStringLiteral("snl"));
}

TEST_F(NumeroComprobante, TheMappedTypeUsesTheOtherTypesBooksButIsCheckedWithItsOwnCode)
{
    configura(QStringLiteral("NUM_LFC"), QStringLiteral("FC"));
    // The book's last number is offered as it stands, not plus one: 5 becomes branch 0001, number
    // 00000005, letter A.
    libro("FC", 1, "A", {{"A", 1, 1, 900, "5"}});
    EXPECT_EQ(propone("LFC").texto(), QStringLiteral("000100000005A"));
    asiento("FC", "0001", "00000005", "A");   // entries of FC do not count for LFC
    EXPECT_EQ(propone("LFC").texto(), QStringLiteral("000100000005A"));
    // Now 5 is taken under LFC itself. The proposal goes to the highest entry plus one, 12 + 1 =
    // 13, and does not fill the gap from 6 to 11.
    asiento("LFC", "0001", "00000005", "A", 2);
    asiento("LFC", "0001", "00000012", "A", 3);
    EXPECT_EQ(propone("LFC").texto(), QStringLiteral("000100000013A"));
    // Without the check the book's proposal stands.
    EXPECT_EQ(propone("LFC", "A", false).texto(), QStringLiteral("000100000005A"));
}

TEST_F(NumeroComprobante, WithoutABookThereIsNoNumber)
{
    // The warning does not depend on the check, which is off here.
    dialogos().expectMsgBox(contains(ast::MsgConfigurarNumeracion), mr::OK);
    const Propuesta p = propone("VJ", "X", false);
    EXPECT_FALSE(p.ok);
}

TEST_F(NumeroComprobante, TripsAndAdjustmentsGoPastTheHighestStoredIdOnlyIfTheProposedOneExists)
{
    libro("VJ", 1, "X", {{"X", 1, 1, 999999999, "10"}});
    ejecuta(QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000020X')"));
    EXPECT_EQ(propone("VJ", "X").numero, QStringLiteral("00000010"));   // free: higher trips do not matter
    // With 10 taken, the next number comes from the highest trip, 20 + 1 = 21, and not from 10 +
    // 1.
    ejecuta(QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000010X')"));
    EXPECT_EQ(propone("VJ", "X").numero, QStringLiteral("00000021"));

    // The format pads and never cuts.
    ejecuta(QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000199999999X')"));
    // 99999999 + 1 has nine digits and is kept whole.
    EXPECT_EQ(propone("VJ", "X").numero, QStringLiteral("100000000"));

    libro("AJP", 1, "X", {{"X", 1, 1, 999999, "1234"}});
    // A second book for branch 2. The proposal comes from book 1, and the stored 2000 of branch 2
    // must not count: 1234 is taken in branch 1, so the result is 1235 and not 2001.
    libro("AJP", 2, "X", {{"X", 2, 1, 999999, "2000"}});
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante) VALUES ('AJP', '000100001234X')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante) VALUES ('AJP', '000200002000X')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante) VALUES ('AJP', '000200001234X')"));
    EXPECT_EQ(propone("AJP", "X").numero, QStringLiteral("00001235"));
    // 5000 is free in branch 1, so the book's number stands although it is far above the stored
    // ones.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 5000 WHERE CODIGO = 'AJP' AND TALONARIO = 1"));
    EXPECT_EQ(propone("AJP", "X").numero, QStringLiteral("00005000"));
}

TEST_F(NumeroComprobante, ReceiptsGoPastTheHighestEntryAndTheHighestStoredReceipt)
{
    libro("CBFP", 1, "X", {{"X", 1, 1, 9999, "40"}});
    // The proposed 40 has an entry, which alone would lead to 41; a stored receipt already has 41,
    // so the result is 42. Number 90 belongs to branch 2 and does not count.
    asiento("CBFP", "0001", "00000040", "X", 1);
    asiento("CBFP", "0001", "00000039", "X", 2);
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('CBFP', '000100000041X', 0)"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('CBFP', '000200000090X', 0)"));
    EXPECT_EQ(propone("CBFP", "X").numero, QStringLiteral("00000042"));
}

TEST_F(NumeroComprobante, AnInvoiceWithAnEntryTakesTheHighestPlusOne)
{
    libro("FC", 1, "A", {{"A", 1, 1, 9999, "7"}});
    // For an invoice, a control row without an entry does not move the number. The row stays and
    // no clean-up is handed over.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', '00000007', 'A')"));
    Propuesta p = propone("FC");
    EXPECT_EQ(p.numero, QStringLiteral("00000007"));
    EXPECT_TRUE(p.limpieza.isEmpty());
    EXPECT_EQ(controles(), 1);
    asiento("FC", "0001", "00000007", "A", 1);
    // A lower entry added later changes nothing: the highest is still 7, so 8 follows.
    asiento("FC", "0001", "00000003", "A", 2);
    EXPECT_EQ(propone("FC").numero, QStringLiteral("00000008"));
}

TEST_F(NumeroComprobante, TheProposalDeletesNothingAndHandsOverTheCleanUpForTheBatch)
{
    libro("IC", 1, "X", {{"X", 1, 1, 9999, "15"}});
    ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('IC', '0001', '00000015', 'X')"));
    // The control row for 15 has no entry behind it, so the number is offered again, together with
    // the SQL that removes the row.
    const Propuesta p = propone("IC", "X");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.texto(), QStringLiteral("000100000015X"));
    EXPECT_EQ(controles(), 1);   // a question writes nothing
    ASSERT_FALSE(p.limpieza.isEmpty());

    // An entry that took the key in between keeps the row.
    asiento("IC", "0001", "00000015", "X");
    // The statement looks for the entry when it runs, not when the number was proposed, so time
    // may pass between the two.
    ejecuta(p.limpieza);
    EXPECT_EQ(controles(), 1);
    // With the entry gone the same statement finds the key free and removes the row.
    ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    ejecuta(p.limpieza);
    EXPECT_EQ(controles(), 0);
}

// The receipt of a sale skips its own look-up of the entry when the proposal says it was
// looked up and free: that must be exactly when ast::ExisteAsiento would find nothing.
TEST_F(NumeroComprobante, NoEntryOnlyWhenTheProposalWasLookedUpInTheEntriesAndNoneHasIt)
{
    libro("CBCT", 1, "X", {{"X", 1, 1, 9999, "5"}});
    libro("FC", 1, "A", {{"A", 1, 1, 9999, "7"}});
    libro("VJ", 1, "X", {{"X", 1, 1, 9999, "3"}});
    libro("OC", 1, "X", {{"X", 1, 1, 9999, "9"}});
    libro("IC", 1, "X", {{"X", 1, 1, 9999, "15"}});
    // These two share the number 5 but not the whole key, so they must not make the first case
    // count as taken.
    asiento("CBCT", "0001", "00000005", "B", 1);   // another letter
    asiento("CBCT", "0002", "00000005", "X", 2);   // another branch
    const struct {
        const char* tc;
        const char* letra;
        bool validar;
        const char* antes;   // an entry stored under this number before asking; empty: none
        const char* numero;
        bool sinAsiento;
    } casos[] = {
        {"CBCT", "X", true, "", "00000005", true},
        {"CBCT", "X", true, "00000005", "00000006", false},   // moved past the stored entry
        {"CBCT", "X", false, "", "00000005", false},          // not checked
        {"FC", "A", true, "", "00000007", true},
        {"IC", "X", true, "", "00000015", true},
        {"VJ", "X", true, "00000003", "00000003", false},   // trips are checked against their own table
        {"OC", "X", true, "00000009", "00000009", false},   // never looked up among the entries
    };
    // Starts above the entry numbers 1 and 2 used above, so that stored entries do not share one.
    int nroAsiento = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + " " + c.antes);
        const QString tc = QString::fromLatin1(c.tc);
        // Clears what an earlier case stored for this key group; the rows with another letter or
        // branch stay in place.
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC = '%1' AND SUCURSAL = '0001' AND LETRA = '%2'")
                    .arg(tc, QString::fromLatin1(c.letra)));
        if (*c.antes)
            asiento(tc, "0001", QString::fromLatin1(c.antes), QString::fromLatin1(c.letra), ++nroAsiento);
        const Propuesta p = propone(tc, QString::fromLatin1(c.letra), c.validar);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.numero, QString::fromLatin1(c.numero));
        EXPECT_EQ(p.sinAsiento, c.sinAsiento);
        // Whenever the flag says free, the full look-up is made as well and must agree.
        if (p.sinAsiento) {
            QString asiento;
            EXPECT_FALSE(ast::ExisteAsiento(*sesion, tc, p.sucursal, p.numero, p.letra, asiento, QString(), true));
        }
    }
    // Without a proposal nothing was looked up.
    dialogos().expectMsgBox(contains(ast::MsgConfigurarNumeracion), mr::OK);
    const Propuesta sinLibro = propone("NP", "X");
    EXPECT_FALSE(sinLibro.ok);
    // propone sets the flag to true before the call, so false here proves that it was reset even
    // though no number was found.
    EXPECT_FALSE(sinLibro.sinAsiento);
}

TEST_F(NumeroComprobante, PurchaseOrdersBelowTheCap)
{
    // The book stands at 99999999 and that order exists. Plus one would need nine digits, so the
    // search takes the highest order below that cap: none yet, which gives 1.
    libro("OC", 1, "X", {{"X", 1, 1, 999999999, "99999999"}});
    ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, SUCURSAL, NUMERO, LETRA) VALUES "
                           "('OC', '000199999999X', 0, '0001', '99999999', 'X')"));
    EXPECT_EQ(propone("OC", "X").numero, QStringLiteral("00000001"));
    // Now 300 is the highest below the cap, so 301 follows, while 99999999 is still passed over.
    ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, SUCURSAL, NUMERO, LETRA) VALUES "
                           "('OC', '000100000300X', 0, '0001', '00000300', 'X')"));
    EXPECT_EQ(propone("OC", "X").numero, QStringLiteral("00000301"));
}

class FechaOperativa : public Numeracion {};

TEST_F(FechaOperativa, TheLimitsAreIncluded)
{
    configura(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/12/2026"));
    configura(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2026"));
    // The two limit days are accepted and the days just outside them refused.
    EXPECT_TRUE(ast::ValidaFechaOperativa(*sesion, QDate(2026, 12, 1)));
    EXPECT_TRUE(ast::ValidaFechaOperativa(*sesion, QDate(2026, 12, 31)));
    EXPECT_FALSE(ast::ValidaFechaOperativa(*sesion, QDate(2026, 11, 30)));
    EXPECT_FALSE(ast::ValidaFechaOperativa(*sesion, QDate(2027, 1, 1)));
    // A date out of range is answered with false alone; a message is kept for a faulty
    // configuration.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(FechaOperativa, ALimitThatIsNoDateIsWarnedAbout)
{
    configura(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/12/2026"));
    // The upper limit was not configured. The date is past the lower limit, so the refusal comes
    // from the missing upper one.
    dialogos().expectMsgBox("Verifique la configuración FECHA HASTA en Fechas Operativas Posibles", mr::OK,
                            "AVISO AL OPERADOR", mb::Critical);
    EXPECT_FALSE(ast::ValidaFechaOperativa(*sesion, QDate(2026, 12, 5)));

    // A text that is no date drops the lower limit after a warning, and the upper one still
    // applies: 1950 is before 31/12/2026 and passes.
    configura(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("mañana"));
    configura(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2026"));
    dialogos().expectMsgBox("Verifique la configuración FECHA DESDE en Fechas Operativas Posibles", mr::OK,
                            "AVISO AL OPERADOR", mb::Critical);
    EXPECT_TRUE(ast::ValidaFechaOperativa(*sesion, QDate(1950, 1, 1)));   // no lower bound
}

} // namespace
