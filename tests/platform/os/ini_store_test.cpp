/*
 * Checks that the INI store gives back what was written, finds names in any letter case and
 * respects files it did not produce. Tests write and read through IniStore, and where layout
 * matters they compare the whole text on disk. Two helpers go around the store: one shows what a
 * write left, the other plants a file as an editor would. The tests share the data folder but use
 * different file names, so entries do not mix. Some compare the complete file or expect none, so
 * they need a folder without leftovers from an earlier run.
 */
#include "platform/basic/error.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

using platform::os::IniStore;

namespace {

// An unopenable file gives an empty string, which then fails the comparison with the expected
// text. The file is opened without text translation, so a leftover carriage return would show.
QString fileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A fatal assertion returns only from this helper, not from the calling test. The bytes are
// flushed when the QFile is destroyed on return, so a following read sees them.
void writeText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(IniStore, LivesInTheDataFolderAndIsOwnerOnly)
{
    IniStore ini(QStringLiteral("QT582xb-mode.INI"));
    ini.write(QStringLiteral("BaseDeDatos"), QStringLiteral("Servidor"), QStringLiteral("sqlite:/var/pdv"));

    EXPECT_EQ(QFileInfo(ini.path()).absolutePath(), platform::os::dataFolder());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini.path()).constData(), &st), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(IniStore, MissingFileSectionOrKeyGivesTheDefault)
{
    IniStore missing(QStringLiteral("no-such-store.INI"));
    EXPECT_EQ(missing.read(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("def")), QStringLiteral("def"));

    IniStore ini(QStringLiteral("defaults.INI"));
    ini.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(ini.read(QStringLiteral("Other"), QStringLiteral("K"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("Other"), QStringLiteral("def")), QStringLiteral("def"));
    // Without a third argument an absent key gives an empty string. QString compares null and
    // empty as equal, so this does not tell them apart.
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("Other")), QString());
}

TEST(IniStore, SectionsAndKeysIgnoreCaseAndKeepTheFirstSpelling)
{
    IniStore ini(QStringLiteral("case.INI"));
    ini.write(QStringLiteral("BaseDeDatos"), QStringLiteral("UserPassWord"), QStringLiteral("uno"));
    ini.write(QStringLiteral("BASEDEDATOS"), QStringLiteral("userpassword"), QStringLiteral("dos"));
    ini.write(QStringLiteral("basededatos"), QStringLiteral("Usuario"), QStringLiteral("Corvane"));

    EXPECT_EQ(ini.read(QStringLiteral("basedeDATOS"), QStringLiteral("USERPASSWORD")), QStringLiteral("dos"));
    EXPECT_EQ(ini.read(QStringLiteral("BaseDeDatos"), QStringLiteral("usuario")), QStringLiteral("Corvane"));
    // The second write replaced "uno" in the existing line, and the third added its key under the
    // existing header. A case-sensitive match would have left extra sections or keys here.
    EXPECT_EQ(fileText(ini.path()),
              QStringLiteral("[BaseDeDatos]\nUserPassWord=dos\nUsuario=Corvane\n"));
}

TEST(IniStore, ValuesComeBackExactlyAsWritten)
{
    IniStore ini(QStringLiteral("RUSKOVEL-values"));
    const QStringList values = {
        QStringLiteral(" 0"),           QStringLiteral("  padded  "), QStringLiteral(""),
        QStringLiteral("\"quoted\""),   QStringLiteral("\"half"),     QStringLiteral("a=b;c"),
        QStringLiteral("Atención ñ €"), QStringLiteral("E1:abc-_"),   QStringLiteral("\t"),
    };
    // The values are all written, as K0 to K8, before the first is read, so a later write that
    // damaged an earlier line would show.
    for (int i = 0; i < values.size(); ++i)
        ini.write(QStringLiteral("Balanza"), QStringLiteral("K%1").arg(i), values[i]);
    // The default "def" tells a stored empty value from a lost one: K2 must give back an empty
    // string.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.read(QStringLiteral("Balanza"), QStringLiteral("K%1").arg(i), QStringLiteral("def")), values[i])
            << "value " << i;
}

TEST(IniStore, ReadsHandWrittenFilesAndKeepsTheirOtherLines)
{
    IniStore ini(QStringLiteral("hand.INI"));
    // The planted file starts with a UTF-8 byte order mark, uses CRLF line ends and has blanks
    // around the equals sign.
    writeText(ini.path(), "\xEF\xBB\xBF; comment\r\n[Balanza]\r\nPuerto = COM3 \r\n\r\n[Otra]\r\nX=1\r\n");

    // Blanks around the name and value do not count when reading, though the line itself keeps
    // them on disk.
    EXPECT_EQ(ini.read(QStringLiteral("balanza"), QStringLiteral("PUERTO")), QStringLiteral("COM3"));
    ini.write(QStringLiteral("Balanza"), QStringLiteral("Handshaking"), QStringLiteral(" 0"));
    ini.write(QStringLiteral("Nueva"), QStringLiteral("Y"), QStringLiteral("2"));

    // The new key lands after the section's last key, before the blank line, and the new section
    // follows a blank line of its own. The value " 0" is quoted to keep its leading space, and
    // line ends become plain newlines.
    EXPECT_EQ(fileText(ini.path()), QStringLiteral("; comment\n[Balanza]\nPuerto = COM3 \nHandshaking=\" 0\"\n\n"
                                                   "[Otra]\nX=1\n\n[Nueva]\nY=2\n"));
}

// A file that had stood still is read again once it changes, whether edited in
// place (the same size, even) or rewritten through the store.
TEST(IniStore, AFileChangedAfterAReadIsReadAgain)
{
    IniStore ini(QStringLiteral("changes.INI"));
    const QByteArray path = QFile::encodeName(ini.path());
    // Sets access and modification times a minute back, so that the file looks long unchanged to a
    // reader that goes by its times.
    const auto envejece = [&] {
        struct timespec past[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), past, 0), 0);
    };
    writeText(ini.path(), "[S]\nK=uno\n");
    envejece();
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("uno"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("uno"));

    // Both texts are 10 bytes long, so the size cannot reveal the change.
    writeText(ini.path(), "[S]\nK=dos\n");
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("dos"));

    envejece();
    // Ageing again can bring back the size and modification time the "uno" text had, yet the newer
    // value must still be read.
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("dos"));
    ini.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("tres"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("tres"));
}

TEST(IniStore, RefusesTextsThatWouldBreakTheFile)
{
    IniStore ini(QStringLiteral("refuse.INI"));
    // True only for a VbError numbered 5. Another number, or no exception, gives false.
    const auto raises5 = [&](const QString& s, const QString& k, const QString& v) {
        try {
            ini.write(s, k, v);
        } catch (const platform::VbError& e) {
            return e.Number() == 5;
        }
        return false;
    };
    EXPECT_TRUE(raises5(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("two\nlines")));
    // Written out, this would be "K=1=v", which reads back as key K with the value "1=v".
    EXPECT_TRUE(raises5(QStringLiteral("S"), QStringLiteral("K=1"), QStringLiteral("v")));
    EXPECT_TRUE(raises5(QStringLiteral("S]"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_TRUE(raises5(QString(), QStringLiteral("K"), QStringLiteral("v")));
    // Lines that would read back as a comment, or as a header taking the next keys with it.
    EXPECT_TRUE(raises5(QStringLiteral("S"), QStringLiteral(";K"), QStringLiteral("v")));
    // A leading blank does not hide the comment mark, since blanks around a name are dropped on
    // reading.
    EXPECT_TRUE(raises5(QStringLiteral("S"), QStringLiteral(" #K"), QStringLiteral("v")));
    // Key and value together would form the line "[K=]", which looks like a section header.
    EXPECT_TRUE(raises5(QStringLiteral("S"), QStringLiteral("[K"), QStringLiteral("]")));
    // Refusal comes before the disk is touched: not even an empty file is left.
    EXPECT_FALSE(QFile::exists(ini.path()));
}

TEST(IniStore, KeysHoldingCommentAndHeaderCharactersAfterTheFirstReadBack)
{
    IniStore ini(QStringLiteral("marks.INI"));
    const QStringList keys = {QStringLiteral("K;1"), QStringLiteral("K#"), QStringLiteral("K[1]"), QStringLiteral("Z")};
    // The values repeat the marks, giving lines such as "K[1]=K[1]=]". The plain key Z comes last,
    // so a line mistaken for a header would take it out of its section.
    for (const QString& k : keys)
        ini.write(QStringLiteral("S"), k, k + QStringLiteral("=]"));
    for (const QString& k : keys)
        EXPECT_EQ(ini.read(QStringLiteral("S"), k, QStringLiteral("def")), k + QStringLiteral("=]")) << k.toStdString();
}
