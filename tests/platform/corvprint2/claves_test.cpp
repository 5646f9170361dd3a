/*
 * Checks how Utiles stores passwords and reads them back. CodificarClave writes a shared form
 * (S1:) that another till can read, and SellarClave a sealed form (E1:) tied to the key file of
 * the installation. LeerClave reports which form a stored text has, with its clear text where that
 * can be recovered, and VerificarClave builds on the same forms to judge a typed password. A
 * testsupport::Terminales object puts the code on another till for as long as it lives, so its
 * scope decides which key is in use.
 */
#include "platform/corvprint2/utiles.h"
#include "platform/os/secret_key.h"
#include "support/terminales.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using CorvPrint2::Utiles;
using Forma = Utiles::FormaClave;

namespace {

// "Clave1" in the one-way form an earlier version wrote for sign-in passwords.
const QString Clave1UnaVia = QStringLiteral("H1:1000:WNVJz0FHCj2gKJuUgwuE9A:xfflGIiyHVlWYniAOWeH1RbOFQUvHmvVqF3_bdbo3gw");

// Commas, quotes and line breaks must not reach the stored form, and ñ and € must survive the trip
// through it. The 300 letters make sure that length does not cut the password.
const QStringList Secretos = {QStringLiteral("Corvane"), QStringLiteral("p,a\"s s\r\nword"),
                              QStringLiteral("\"leading quote"), QStringLiteral("contraseña€"), QString(300, u'x'),
                              // A leading U+FEFF is a character of the password, not a byte-order mark.
                              QString(QChar(0xFEFF)) + QStringLiteral("clave"), QString(QChar(0xFEFF)),
                              QString(2, QChar(0xFEFF))};

} // namespace

TEST(CodificarClave, TheSharedFormRoundTripsOnAnyTillAndFitsWhereItIsStored)
{
    const Utiles util;
    QStringList guardadas;
    for (const QString& s : Secretos) {
        const QString stored = util.CodificarClave(s);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("S1:")));
        // Secretos holds each of these characters, so a form that let the password's own text
        // through would fail here.
        EXPECT_FALSE(stored.contains(u',') || stored.contains(u'\n') || stored.contains(u'\r')
                     || stored.startsWith(u'"'));
        EXPECT_FALSE(stored.contains(s));
        EXPECT_EQ(util.DecodificarClave(stored), s);
        // Kept in the order of Secretos, because the other till compares by index.
        guardadas << stored;
    }
    // Another till reads them without any key of its own, and makes none.
    {
        // The block ends the other till's life, so the checks after it run on the first till
        // again.
        testsupport::Terminales otra(1);
        for (qsizetype i = 0; i < Secretos.size(); ++i) {
            const Utiles::ClaveLeida leida = util.LeerClave(guardadas[i]);
            EXPECT_EQ(leida.clara, Secretos[i]);
            EXPECT_EQ(leida.forma, Forma::Compartida);
        }
        EXPECT_FALSE(QFile::exists(platform::os::installationKeyPath()));
    }
    // Equal passwords do not give equal stored forms.
    EXPECT_NE(util.CodificarClave(QStringLiteral("same")), util.CodificarClave(QStringLiteral("same")));
    // An empty password gets no prefix; stored as an empty text, it reads back as Forma::Vacia.
    EXPECT_EQ(util.CodificarClave(QString()), QString());
    // A sign-in password of 50 letters fits TA_USUARIOS.Password (100 characters).
    EXPECT_LE(util.CodificarClave(QString(50, u'a')).size(), 100);
}

TEST(SellarClave, ASealedSecretOpensOnlyWithThisTillsKeyFile)
{
    const Utiles util;
    for (const QString& s : Secretos) {
        const QString sealed = util.SellarClave(s);
        EXPECT_TRUE(sealed.startsWith(QStringLiteral("E1:")));
        EXPECT_FALSE(sealed.contains(u',') || sealed.contains(u'\n') || sealed.startsWith(u'"'));
        EXPECT_EQ(util.LeerClave(sealed).clara, s);
        EXPECT_EQ(util.LeerClave(sealed).forma, Forma::Sellada);
    }
    // Kept for two uses below: comparing with a second sealing of the same text, and trying to
    // open it on another till. By now sealing has created the key file that stat looks at.
    const QString sealed = util.SellarClave(QStringLiteral("x"));
    struct stat st {};
    // ASSERT, because the fields of st mean nothing if stat fails.
    ASSERT_EQ(::stat(QFile::encodeName(platform::os::installationKeyPath()).constData(), &st), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, platform::os::InstallationKeySize);
    // The key has to stay the same between calls, or a secret sealed earlier could not be opened
    // later.
    EXPECT_EQ(platform::os::installationKey(), platform::os::installationKey());
    EXPECT_NE(util.SellarClave(QStringLiteral("x")), sealed);
    EXPECT_EQ(util.SellarClave(QString()), QString());

    // From here to the end of the test another till is active. It still recognises the E1: form
    // but cannot open it, so the result is Ilegible with an empty text, not an error.
    testsupport::Terminales otra(1);
    const Utiles::ClaveLeida leida = util.LeerClave(sealed);
    EXPECT_EQ(leida.forma, Forma::Ilegible);
    EXPECT_TRUE(leida.clara.isEmpty());
}

TEST(LeerClave, TellsEachStoredFormAndReadsWhatCanBeRead)
{
    const Utiles util;
    const QString compartida = util.CodificarClave(QStringLiteral("secreto"));
    const QString sellada = util.SellarClave(QStringLiteral("secreto"));
    // Always changes the character: an A becomes B and anything else becomes A. The text is taken
    // by value, so the original stays whole for the next case.
    const auto cambiaUno = [](QString t, qsizetype i) {
        t[i] = t[i] == u'A' ? u'B' : u'A';
        return t;
    };
    // A text without a known prefix is taken as a clear password. Once a prefix is there, a body
    // that is changed, shortened, missing or not base64 gives Ilegible and an empty text. The
    // prefix fills positions 0 to 2, so changing position 4 damages the body and leaves the form
    // recognisable.
    const struct {
        QString almacenada;
        QString clara;
        Forma forma;
    } casos[] = {
        {QString(), QString(), Forma::Vacia},
        {QStringLiteral("typed-by-hand"), QStringLiteral("typed-by-hand"), Forma::Clara},
        // A key without a value reads as one blank: a clear value like any other.
        {QStringLiteral(" "), QStringLiteral(" "), Forma::Clara},
        {compartida, QStringLiteral("secreto"), Forma::Compartida},
        {sellada, QStringLiteral("secreto"), Forma::Sellada},
        {Clave1UnaVia, QString(), Forma::UnaVia},
        // Damaged: never read as another password.
        {cambiaUno(compartida, 4), QString(), Forma::Ilegible},
        {cambiaUno(compartida, compartida.size() - 1), QString(), Forma::Ilegible},
        {compartida.left(compartida.size() - 2), QString(), Forma::Ilegible},
        {cambiaUno(sellada, 10), QString(), Forma::Ilegible},
        {sellada.left(sellada.size() - 3), QString(), Forma::Ilegible},
        {QStringLiteral("E1:not base64!"), QString(), Forma::Ilegible},
        {QStringLiteral("S1:not base64!"), QString(), Forma::Ilegible},
        {QStringLiteral("E1:"), QString(), Forma::Ilegible},
        {QStringLiteral("S1:"), QString(), Forma::Ilegible},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.almacenada.toStdString());
        const Utiles::ClaveLeida leida = util.LeerClave(c.almacenada);
        EXPECT_EQ(leida.clara, c.clara);
        EXPECT_EQ(leida.forma, c.forma);
        // DecodificarClave gives the same text but not the form, so nothing stored, one-way and
        // damaged all look empty. Code that must tell them apart needs LeerClave.
        EXPECT_EQ(util.DecodificarClave(c.almacenada), c.clara);
    }
}

TEST(VerificarClave, ComparesWithoutRegardToLetterCaseAndHandsBackTheSharedFormOfATillBoundOne)
{
    const Utiles util;
    // Letter case is ignored where the stored text can be read back: "cLAVE1" matches a sealed
    // "Clave1". devuelta is expected only after a match against a sealed or one-way form; clear
    // and shared ones stay as they are.
    const struct {
        const char* nombre;
        QString almacenada;
        QString tecleada;
        bool valida;
        bool devuelta;   // a suite's form is handed back to store instead
    } casos[] = {
        {"clear", QStringLiteral("Clave1"), QStringLiteral("clave1"), true, false},
        {"shared", util.CodificarClave(QStringLiteral("Clave1")), QStringLiteral("CLAVE1"), true, false},
        {"sealed", util.SellarClave(QStringLiteral("Clave1")), QStringLiteral("cLAVE1"), true, true},
        {"accented letters", util.CodificarClave(QStringLiteral("Ñandú")), QStringLiteral("ñANDÚ"), true, false},
        // Blanks are part of the password.
        {"blank", QStringLiteral("Clave1"), QStringLiteral("Clave1 "), false, false},
        {"wrong", util.SellarClave(QStringLiteral("Clave1")), QStringLiteral("Clave2"), false, false},
        // A one-way form keeps the letters it was made with.
        {"one-way", Clave1UnaVia, QStringLiteral("Clave1"), true, true},
        {"one-way other case", Clave1UnaVia, QStringLiteral("clave1"), false, false},
        {"one-way damaged", Clave1UnaVia.left(Clave1UnaVia.size() - 2), QStringLiteral("Clave1"), false, false},
        {"one-way count too high", QStringLiteral("H1:99999999999:AA:AA"), QStringLiteral("Clave1"), false, false},
        {"nothing stored", QString(), QString(), true, false},
        // A damaged stored form reads as "" but must not let an empty password in.
        {"damaged", QStringLiteral("E1:damaged"), QString(), false, false},
        {"damaged shared", QStringLiteral("S1:AAAAAAAAAA"), QString(), false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Starts with a marker so that the test notices if VerificarClave leaves the output alone.
        // With nothing to hand back, the call must empty it.
        QString devuelta = QStringLiteral("sin tocar");
        EXPECT_EQ(util.VerificarClave(c.tecleada, c.almacenada, &devuelta), c.valida);
        // The output pointer may be left out, and that must not change the verdict.
        EXPECT_EQ(util.VerificarClave(c.tecleada, c.almacenada), c.valida);
        ASSERT_EQ(!devuelta.isEmpty(), c.devuelta) << devuelta.toStdString();
        if (c.devuelta) {
            // The password's own letters, in the suite's form.
            EXPECT_EQ(util.LeerClave(devuelta).forma, Forma::Compartida);
            // In the sealed case "cLAVE1" was typed, so getting "Clave1" shows that the letters
            // come from the stored password and not from the typed one.
            EXPECT_EQ(util.DecodificarClave(devuelta), QStringLiteral("Clave1"));
        }
    }
}

TEST(VerificarClave, ASealedPasswordFromAnotherTillMatchesNothing)
{
    const Utiles util;
    QString sellada;
    {
        // Seals under the other till's key. Closing the block brings back this till, which then
        // has to refuse the text.
        testsupport::Terminales otra(1);
        sellada = util.SellarClave(QStringLiteral("Clave1"));
    }
    QString devuelta;
    EXPECT_FALSE(util.VerificarClave(QStringLiteral("Clave1"), sellada, &devuelta));
    // An unreadable form has an empty clear text, so comparing texts alone would accept an empty
    // password. The form has to be looked at too.
    EXPECT_FALSE(util.VerificarClave(QString(), sellada));
    EXPECT_TRUE(devuelta.isEmpty());
}
