#include "platform/corvprint2/utiles.h"
#include "platform/os/secret_key.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using CorvPrint2::Utiles;

TEST(CodificarClave, RoundTripsAndTheStoredFormFitsTheFilesItIsWrittenTo)
{
    const Utiles util;
    const QStringList secrets = {QStringLiteral("Corvane"), QStringLiteral("p,a\"s s\r\nword"),
                                 QStringLiteral("\"leading quote"), QStringLiteral("contraseña€"),
                                 QString(300, u'x')};
    for (const QString& s : secrets) {
        const QString stored = util.CodificarClave(s);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("E1:")));
        EXPECT_FALSE(stored.contains(u',') || stored.contains(u'\n') || stored.contains(u'\r')
                     || stored.startsWith(u'"'));
        EXPECT_FALSE(stored.contains(s));
        EXPECT_EQ(util.DecodificarClave(stored), s);
    }
    // A fresh nonce each time: equal passwords do not give equal stored forms.
    EXPECT_NE(util.CodificarClave(QStringLiteral("same")), util.CodificarClave(QStringLiteral("same")));
    EXPECT_EQ(util.CodificarClave(QString()), QString());
}

TEST(DecodificarClave, PlainTextPassesThroughAndDamagedTextGivesEmpty)
{
    const Utiles util;
    EXPECT_EQ(util.DecodificarClave(QStringLiteral("typed-by-hand")), QStringLiteral("typed-by-hand"));
    EXPECT_EQ(util.DecodificarClave(QString()), QString());

    QString stored = util.CodificarClave(QStringLiteral("secreto"));
    const QString flipped = stored.left(10) + (stored[10] == u'A' ? u'B' : u'A') + stored.mid(11);
    EXPECT_EQ(util.DecodificarClave(flipped), QString());
    EXPECT_EQ(util.DecodificarClave(stored.left(stored.size() - 3)), QString());
    EXPECT_EQ(util.DecodificarClave(QStringLiteral("E1:not base64!")), QString());
    EXPECT_EQ(util.DecodificarClave(QStringLiteral("E1:")), QString());
}

TEST(CodificarClave, KeyFileIsOwnerOnlyAndStable)
{
    const Utiles util;
    const QString stored = util.CodificarClave(QStringLiteral("x"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(platform::os::installationKeyPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, platform::os::InstallationKeySize);
    EXPECT_EQ(platform::os::installationKey(), platform::os::installationKey());
    EXPECT_EQ(util.DecodificarClave(stored), QStringLiteral("x"));
}

TEST(VerificarClave, HashesAreVerifiedWithLetterCaseSignificant)
{
    const Utiles util;
    const QString stored = util.GenerarHashClave(QStringLiteral("Clave1"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("H1:")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Clave1")));
    EXPECT_NE(util.GenerarHashClave(QStringLiteral("Clave1")), stored);   // salted

    EXPECT_TRUE(util.VerificarClave(QStringLiteral("Clave1"), stored));
    EXPECT_FALSE(util.VerificarClave(QStringLiteral("clave1"), stored));
    EXPECT_FALSE(util.VerificarClave(QStringLiteral("Clave1 "), stored));
    EXPECT_FALSE(util.VerificarClave(QString(), stored));
    EXPECT_FALSE(util.VerificarClave(QStringLiteral("Clave1"), stored.left(stored.size() - 2)));
    EXPECT_FALSE(util.VerificarClave(QStringLiteral("Clave1"), QStringLiteral("H1:99999999999:AA:AA")));
}

TEST(VerificarClave, OtherStoredFormsAreDecodedAndCompared)
{
    const Utiles util;
    const QString encrypted = util.CodificarClave(QStringLiteral("Clave1"));
    EXPECT_TRUE(util.VerificarClave(QStringLiteral("Clave1"), encrypted));
    EXPECT_FALSE(util.VerificarClave(QStringLiteral("CLAVE1"), encrypted));

    EXPECT_TRUE(util.VerificarClave(QStringLiteral("plain"), QStringLiteral("plain")));
    EXPECT_FALSE(util.VerificarClave(QStringLiteral("Plain"), QStringLiteral("plain")));
    EXPECT_TRUE(util.VerificarClave(QString(), QString()));

    // A damaged stored form decodes to "" but must not let an empty password in.
    EXPECT_FALSE(util.VerificarClave(QString(), QStringLiteral("E1:damaged")));
}

TEST(VerificarClave, AReadableStoredFormThatMatchesIsGivenItsOneWayFormInstead)
{
    const Utiles util;
    const QString hash = util.GenerarHashClave(QStringLiteral("Clave1"));
    const struct {
        QString almacenada;
        QString tecleada;
        bool valida;
        bool rehecha;
    } casos[] = {
        {QStringLiteral("Clave1"), QStringLiteral("Clave1"), true, true},             // clear
        {util.CodificarClave(QStringLiteral("Clave1")), QStringLiteral("Clave1"), true, true},   // encoded
        {QStringLiteral("Clave1"), QStringLiteral("clave1"), false, false},           // wrong: nothing to store
        {hash, QStringLiteral("Clave1"), true, false},                                // already one-way
        {QString(), QString(), true, false},                                          // no password at all
    };
    for (const auto& c : casos) {
        QString rehecha = QStringLiteral("sin tocar");
        EXPECT_EQ(util.VerificarClave(c.tecleada, c.almacenada, &rehecha), c.valida) << c.almacenada.toStdString();
        EXPECT_EQ(!rehecha.isEmpty(), c.rehecha) << c.almacenada.toStdString();
        if (c.rehecha) {
            EXPECT_TRUE(rehecha.startsWith(QStringLiteral("H1:")));
            EXPECT_TRUE(util.VerificarClave(c.tecleada, rehecha));
            EXPECT_FALSE(util.VerificarClave(c.tecleada + u'x', rehecha));
        }
    }
}

TEST(DecodificarClave, SaysWhenAValueWasStoredInClearAndNeverReadsAOneWayForm)
{
    const Utiles util;
    bool enClaro = false;
    EXPECT_EQ(util.DecodificarClave(QStringLiteral("a mano"), &enClaro), QStringLiteral("a mano"));
    EXPECT_TRUE(enClaro);
    EXPECT_EQ(util.DecodificarClave(util.CodificarClave(QStringLiteral("x")), &enClaro), QStringLiteral("x"));
    EXPECT_FALSE(enClaro);
    // A key without a value reads as one blank: nothing to encrypt.
    EXPECT_EQ(util.DecodificarClave(QStringLiteral(" "), &enClaro), QStringLiteral(" "));
    EXPECT_FALSE(enClaro);
    EXPECT_EQ(util.DecodificarClave(util.GenerarHashClave(QStringLiteral("x")), &enClaro), QString());
    EXPECT_FALSE(enClaro);
}
