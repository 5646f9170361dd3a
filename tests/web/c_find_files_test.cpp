// The file finder's search over a tree the test makes: patterns, names, limits,
// events, stopping, and the refusals.

#include "platform/basic/collection.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/ui/ui_pump.h"
#include "web/c_find_files.h"

#include "support/qt_print.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::Currency;
using testsupport::ScriptedDialogs;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

// The date value of a day at midnight.
double diaSerialDeFecha(int y, int m, int d)
{
    return static_cast<double>(platform::dates::zeroDate().daysTo(QDate(y, m, d)));
}

// A tree of two levels below its root:
//   a.txt 100, b.DOC 200, c.TXT 300, notas.md 50, .oculto 10 (hidden), solo.txt 400 (read-only)
//   sub1/a.txt 1000, sub1/d.doc 2000, sub1/sub11/a.txt 5, sub2/e.bin 0
// Every file was last written on 12/03/2024 at 10:00, except a.txt: 10/03/2024 at 15:30.
class ArbolDeArchivos : public ::testing::Test {
protected:
    ArbolDeArchivos()
    {
        crea(QStringLiteral("a.txt"), 100, QDateTime(QDate(2024, 3, 10), QTime(15, 30)));
        crea(QStringLiteral("b.DOC"), 200);
        crea(QStringLiteral("c.TXT"), 300);
        crea(QStringLiteral("notas.md"), 50);
        crea(QStringLiteral(".oculto"), 10);
        crea(QStringLiteral("solo.txt"), 400);
        crea(QStringLiteral("sub1/a.txt"), 1000);
        crea(QStringLiteral("sub1/d.doc"), 2000);
        crea(QStringLiteral("sub1/sub11/a.txt"), 5);
        crea(QStringLiteral("sub2/e.bin"), 0);
        // The permission is changed last, because crea has to open the file for writing. With no
        // write bit left, the finder reports it as read-only.
        QFile::setPermissions(raiz(QStringLiteral("solo.txt")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }

    QString raiz(const QString& relativo = {}) const
    {
        return relativo.isEmpty() ? dir.path() : dir.path() + u'/' + relativo;
    }

    void crea(const QString& relativo, int bytes, QDateTime escrito = QDateTime(QDate(2024, 3, 12), QTime(10, 0)))
    {
        const QString ruta = raiz(relativo);
        QDir().mkpath(QFileInfo(ruta).path());
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
        f.write(QByteArray(bytes, 'x'));
        // Closing flushes the buffered bytes. Were they written after utimensat, the write would
        // replace the time set below with the present one.
        f.close();
        // The read and written times are set alike, so a date limit in these tests depends on the
        // chosen moment and not on when the test runs.
        const timespec tiempos[2] = {{static_cast<time_t>(escrito.toSecsSinceEpoch()), 0},
                                     {static_cast<time_t>(escrito.toSecsSinceEpoch()), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), tiempos, 0), 0);
    }

    // The files found, relative to the root, as a set.
    QSet<QString> hallados(const cFindFiles& f) const
    {
        // A set forgets order and repeats, so the tests that care about a file being collected
        // twice also compare the counts.
        QSet<QString> s;
        const auto col = f.ColFiles();
        // Collections count from 1. The cut removes the root and the slash after it: with the root
        // /tmp/t, seven characters go and /tmp/t/sub1/a.txt becomes sub1/a.txt.
        for (int i = 1; i <= col->Count(); ++i)
            s << col->Item(i).toString().mid(dir.path().size() + 1);
        return s;
    }

    static QSet<QString> conjunto(std::initializer_list<const char*> nombres)
    {
        QSet<QString> s;
        for (const char* n : nombres)
            s << QString::fromUtf8(n);
        return s;
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogos;
};

TEST_F(ArbolDeArchivos, PatternsAndNamesChooseTheFilesOfEveryFolder)
{
    const auto todos = conjunto({"a.txt", "b.DOC", "c.TXT", "notas.md", ".oculto", "solo.txt", "sub1/a.txt",
                                 "sub1/d.doc", "sub1/sub11/a.txt", "sub2/e.bin"});
    // A name is compared with the title, the part before the last dot, without regard to case.
    // Option 0 wants the whole title and option 1 any part of it, so "O" finds notas.md and
    // solo.txt but not .oculto, whose title is blank. Empty patterns and *.* let every extension
    // through.
    const struct {
        const char* patrones;
        const char* nombre;
        int opcion;
        QSet<QString> esperados;
    } casos[] = {
        {"", "", 1, todos},
        {";", "", 1, todos},
        {"*.*", "", 1, todos},
        {"*.txt", "", 1, conjunto({"a.txt", "c.TXT", "solo.txt", "sub1/a.txt", "sub1/sub11/a.txt"})},
        {"*.txt;", "", 1, conjunto({"a.txt", "c.TXT", "solo.txt", "sub1/a.txt", "sub1/sub11/a.txt"})},
        {"*.txt;*.DOC", "", 1,
         conjunto({"a.txt", "b.DOC", "c.TXT", "solo.txt", "sub1/a.txt", "sub1/d.doc", "sub1/sub11/a.txt"})},
        // a name part before the star leaves extensions no file has
        {"a*.txt;b*.doc", "", 1, {}},
        // option 0 with an empty name: only titles blank before their last dot
        {"", "", 0, conjunto({".oculto"})},
        // an exact name, in each folder that holds it
        {"*.*", "A", 0, conjunto({"a.txt", "sub1/a.txt", "sub1/sub11/a.txt"})},
        {"a.txt", "a", 0, conjunto({"a.txt", "sub1/a.txt", "sub1/sub11/a.txt"})},
        // option 1: the name anywhere in the title
        {"", "O", 1, conjunto({"notas.md", "solo.txt"})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.patrones) + " | " + c.nombre + " | " + std::to_string(c.opcion));
        cFindFiles f(dialogos);
        // The text starts with a value of the test's own, so a search that finds nothing can be
        // seen to leave it alone. Find still returns true then, since finding nothing is not a
        // failure.
        QString hallado = QStringLiteral("de antes");
        EXPECT_TRUE(f.Find(raiz(), QString::fromUtf8(c.patrones), QString::fromUtf8(c.nombre), c.opcion, hallado));
        EXPECT_EQ(hallados(f), c.esperados);
        EXPECT_EQ(f.FilesCount(), c.esperados.size());
        // The three folders are sub1, sub1/sub11 and sub2. The start folder is not counted, and
        // folders count even when no file in them matches.
        EXPECT_EQ(f.DirCount(), 3);
        if (c.esperados.isEmpty())
            EXPECT_EQ(hallado, QStringLiteral("de antes"));
        else
            EXPECT_EQ(hallado, f.ColFiles()->Item(1).toString());
    }
}

TEST_F(ArbolDeArchivos, TheExtensionsOfTheLastSearchAreListed)
{
    cFindFiles f(dialogos);
    // Before the first search there is no list at all, rather than an empty one.
    EXPECT_EQ(f.ColExtensions(), nullptr);
    QString hallado;
    // The doubled semicolon makes an empty piece, which is skipped. The other two keep their order
    // and the case they were typed in.
    f.Find(raiz(), QStringLiteral("*.txt;;*.DOC"), {}, 1, hallado);
    const auto ext = f.ColExtensions();
    ASSERT_NE(ext, nullptr);
    ASSERT_EQ(ext->Count(), 2);
    EXPECT_EQ(ext->Item(1).toString(), QStringLiteral("txt"));
    EXPECT_EQ(ext->Item(2).toString(), QStringLiteral("DOC"));
}

TEST_F(ArbolDeArchivos, SizeDateAttributeAndFolderLimitsFilterTheFiles)
{
    const struct {
        const char* caso;
        // Each case sets its limits on a finder of its own, so no limit carries over into the next
        // case.
        std::function<void(cFindFiles&)> limita;
        QSet<QString> esperados;
    } casos[] = {
        {"sizes equal to the limits pass",
         [](cFindFiles& f) {
             // Both ends are included: a.txt with 100 bytes and solo.txt with 400 pass, while
             // notas.md with 50 and sub1/a.txt with 1000 fall outside.
             f.MinFileSize(Currency::fromInt(100));
             f.MaxFileSize(Currency::fromInt(400));
         },
         conjunto({"a.txt", "b.DOC", "c.TXT", "solo.txt"})},
        {"a modified date on the limit day passes",
         [](cFindFiles& f) {
             // The limits are midnight values but a.txt was written at 15:30 that day. It passes
             // the upper limit because the time of day does not take part in the comparison.
             f.DateLastModifiedFrom(diaSerialDeFecha(2024, 3, 10));
             f.DateLastModifiedTo(diaSerialDeFecha(2024, 3, 10));
         },
         conjunto({"a.txt"})},
        {"from the day after", [](cFindFiles& f) { f.DateLastModifiedFrom(diaSerialDeFecha(2024, 3, 11)); },
         conjunto({"b.DOC", "c.TXT", "notas.md", ".oculto", "solo.txt", "sub1/a.txt", "sub1/d.doc",
                   "sub1/sub11/a.txt", "sub2/e.bin"})},
        {"attributes 0 ask for a plain regular file", [](cFindFiles& f) { f.Attributes(0); },
         conjunto({"a.txt", "b.DOC", "c.TXT", "notas.md", "sub1/a.txt", "sub1/d.doc", "sub1/sub11/a.txt",
                   "sub2/e.bin"})},
        {"attributes 1 ask for the read-only file", [](cFindFiles& f) { f.Attributes(1); }, conjunto({"solo.txt"})},
        {"attributes 2 ask for the hidden file", [](cFindFiles& f) { f.Attributes(2); }, conjunto({".oculto"})},
        {"without subfolders the start folder only", [](cFindFiles& f) { f.SearchSubDirs(false); },
         conjunto({"a.txt", "b.DOC", "c.TXT", "notas.md", ".oculto", "solo.txt"})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        cFindFiles f(dialogos);
        c.limita(f);
        QString hallado;
        f.Find(raiz(), {}, {}, 1, hallado);
        EXPECT_EQ(hallados(f), c.esperados);
    }
    cFindFiles f(dialogos);
    f.Attributes(0);
    // The value read back is the one set plus 32, so 0 comes back as 32.
    EXPECT_EQ(f.Attributes(), 32);
}

TEST_F(ArbolDeArchivos, EventsReportEachFileCountedBeforeItIsCollected)
{
    cFindFiles f(dialogos);
    QStringList sucesos;
    f.OnInitSearch([&] { sucesos << QStringLiteral("init"); });
    f.OnEndSearch([&] { sucesos << QStringLiteral("end"); });
    // The handler runs between counting and collecting. At the third file the count is already 3
    // while the collection still holds 2, so a handler cannot look up its own file there.
    f.OnGetFile([&](const QString& ruta) {
        sucesos << QStringLiteral("file");
        EXPECT_EQ(f.FilesCount(), sucesos.count(QStringLiteral("file")));
        EXPECT_EQ(f.ColFiles()->Count(), f.FilesCount() - 1);
        EXPECT_TRUE(ruta.startsWith(raiz() + u'/')) << ruta.toStdString();
    });
    QString hallado;
    f.Find(raiz(), {}, {}, 1, hallado);
    // One start event and ten files make eleven. A search that begins at a given folder and runs
    // to its end raises no end event.
    ASSERT_EQ(sucesos.size(), 11);
    EXPECT_EQ(sucesos.first(), QStringLiteral("init"));
    EXPECT_EQ(sucesos.count(QStringLiteral("end")), 0);
    EXPECT_DOUBLE_EQ(f.TotalSize(), 100 + 200 + 300 + 50 + 10 + 400 + 1000 + 2000 + 5 + 0);
}

TEST_F(ArbolDeArchivos, WindowEventsRunAtEveryFolderAndAroundEveryDrive)
{
    int pausas = 0;
    // While this object lives, each pause for window events runs the counter instead.
    platform::ui::UiPump::Replacement cuenta([&] { ++pausas; });
    cFindFiles f(dialogos, {raiz(QStringLiteral("sub1")), raiz(QStringLiteral("sub2"))});
    QString hallado;
    f.Find(raiz(), {}, {}, 1, hallado);
    EXPECT_EQ(pausas, 4);   // the root, sub1, sub1/sub11, sub2
    pausas = 0;
    // An empty start path means every drive of the list given to the constructor, here two folders
    // of the test tree.
    f.Find({}, {}, {}, 1, hallado);
    // The three folders are sub1, sub1/sub11 and sub2, so the total is six.
    EXPECT_EQ(pausas, 2 + 3 + 1);   // before each drive, at each of its folders, once after the last
    pausas = 0;
    // Asking for a stop lets window events run once, even with no search under way.
    f.StopSearch();
    EXPECT_EQ(pausas, 1);
}

TEST_F(ArbolDeArchivos, AStopFromAHandlerEndsTheSearchAtTheNextFolder)
{
    cFindFiles f(dialogos);
    // The stop is asked at the first file, yet all six files of the root are collected: the
    // request is looked at between folders, not between files.
    f.OnGetFile([&](const QString&) { f.StopSearch(); });
    QString hallado;
    f.Find(raiz(), {}, {}, 1, hallado);
    EXPECT_EQ(hallados(f), conjunto({"a.txt", "b.DOC", "c.TXT", "notas.md", ".oculto", "solo.txt"}));

    // a stop asked before a search does not touch it
    cFindFiles g(dialogos);
    g.StopSearch();
    g.Find(raiz(), {}, {}, 1, hallado);
    EXPECT_EQ(g.FilesCount(), 10);
}

TEST_F(ArbolDeArchivos, ASearchOfEveryDriveEndsWithItsEventAndWritesNoFoundPath)
{
    // One drive is given without a closing slash and one with it. Both must yield paths with a
    // single slash, or the relative names compared below would not match.
    cFindFiles f(dialogos, {raiz(QStringLiteral("sub1")), raiz(QStringLiteral("sub2/"))});
    ASSERT_EQ(f.ColDrives()->Count(), 2);
    int finales = 0;
    f.OnEndSearch([&] { ++finales; });
    QString hallado = QStringLiteral("sin tocar");
    EXPECT_TRUE(f.Find({}, {}, {}, 1, hallado));
    EXPECT_EQ(hallado, QStringLiteral("sin tocar"));
    // Unlike a search from a given folder, one over the drives raises the end event when it
    // finishes.
    EXPECT_EQ(finales, 1);
    EXPECT_EQ(hallados(f), conjunto({"sub1/a.txt", "sub1/d.doc", "sub1/sub11/a.txt", "sub2/e.bin"}));

    // stopped at the first file, it still ends with its event and clears the stop
    f.OnGetFile([&](const QString&) { f.StopSearch(); });
    f.Find({}, {}, {}, 1, hallado);
    EXPECT_EQ(finales, 2);
    // The rest of sub1 is still collected after the stop, but sub1/sub11 and the second drive are
    // not entered.
    EXPECT_EQ(hallados(f), conjunto({"sub1/a.txt", "sub1/d.doc"}));
}

TEST_F(ArbolDeArchivos, ASearchStartedDuringAnotherIsRefused)
{
    cFindFiles f(dialogos);
    bool dentro = false;
    f.OnGetFile([&](const QString&) {
        // The flag lets the first file alone try the inner search. The refusal must not disturb
        // the outer one, which still counts all ten files.
        if (dentro)
            return;
        dentro = true;
        QString otro;
        EXPECT_FALSE(f.Find(raiz(QStringLiteral("sub2")), {}, {}, 1, otro));
        EXPECT_EQ(otro, QString());
    });
    QString hallado;
    f.Find(raiz(), {}, {}, 1, hallado);
    EXPECT_EQ(f.FilesCount(), 10);
}

TEST_F(ArbolDeArchivos, ABadNameIsRefusedWithItsMessageAndChangesNothing)
{
    cFindFiles f(dialogos);
    QString hallado;
    // A good search first gives the finder a result, so the refusals below have something they
    // could spoil.
    f.Find(raiz(QStringLiteral("sub2")), {}, {}, 1, hallado);
    const auto antes = f.ColFiles();
    int finales = 0, inicios = 0;
    f.OnEndSearch([&] { ++finales; });
    f.OnInitSearch([&] { ++inicios; });
    for (const char* malo : {"a*", "a/b", "a\\b", "a?", "c:", "a|b", "<a", "a>"}) {
        // One box is expected for each name, and it must be queued before the call that shows it.
        // Between them the eight names use each of the characters the message lists.
        dialogos.expectMsgBox("El nombre de archivo no puede contener ninguno de estos caracteres : / \\ * ? : | < > ",
                              mr::OK, "Error en nombre de archivo", mb::Critical);
        EXPECT_FALSE(f.Find(raiz(), {}, QString::fromUtf8(malo), 1, hallado)) << malo;
    }
    // A refused name raises the end event but not the start event, so a handler of the end must
    // not count on a start having come before it.
    EXPECT_EQ(finales, 8);
    EXPECT_EQ(inicios, 0);
    // The collection handed out before the refusals is still the current one: the name is checked
    // before the old results are thrown away.
    EXPECT_EQ(f.ColFiles(), antes);
    EXPECT_EQ(f.FilesCount(), 1);
    EXPECT_EQ(hallado, raiz(QStringLiteral("sub2/e.bin")));
}

TEST_F(ArbolDeArchivos, AnErrorInAHandlerIsShownAndTheSearchGoesOn)
{
    cFindFiles f(dialogos);
    int finales = 0;
    f.OnEndSearch([&] { ++finales; });
    f.OnGetFile([&](const QString& ruta) {
        // The handler fails for one file of the ten. The finder catches the error, shows its text
        // with the number in the title, and goes on with the next file.
        if (ruta.endsWith(QStringLiteral("/b.DOC")))
            throw platform::VbError(5, QStringLiteral("Llamada no válida"));
    });
    dialogos.expectMsgBox("Llamada no válida", mr::OK, "Error: 5", mb::Critical);
    QString hallado;
    f.Find(raiz(), {}, {}, 1, hallado);
    // This search starts at a given folder, which by itself raises no end event. The single one
    // comes from handling the error.
    EXPECT_EQ(finales, 1);
    EXPECT_EQ(f.FilesCount(), 10);
    // the file whose handler failed was counted but never collected
    EXPECT_EQ(f.ColFiles()->Count(), 9);
}

TEST(FinderLimits, CrossedSizeLimitsAreRefusedWithTheirMessages)
{
    ScriptedDialogs dialogos;
    cFindFiles f(dialogos);
    f.MinFileSize(Currency::fromInt(100));
    dialogos.expectMsgBox("El valor máximo no puede ser menor al valor mínimo. cambie el valor de MinFileSize.",
                          mr::OK, dialogos.applicationTitle(), mb::Exclamation);
    // A maximum below the minimum is refused with a message, and the limit becomes zero. The same
    // holds below for the minimum: it was 100, and after the refused 101 it is zero, not 100.
    f.MaxFileSize(Currency::fromInt(99));
    EXPECT_TRUE(f.MaxFileSize().isZero());
    f.MaxFileSize(Currency::fromInt(100));
    EXPECT_EQ(f.MaxFileSize(), Currency::fromInt(100));
    dialogos.expectMsgBox("El valor mínimo no puede ser mayor al valor máximo. Cambie el valor de MaxFileSize.",
                          mr::OK, dialogos.applicationTitle(), mb::Exclamation);
    f.MinFileSize(Currency::fromInt(101));
    EXPECT_TRUE(f.MinFileSize().isZero());

    f.Attributes(3);
    try {
        // Setting adds 32, which the largest 32-bit number has no room for. The error comes before
        // anything is stored, so the 35 from the earlier 3 remains.
        f.Attributes(INT32_MAX);
        ADD_FAILURE() << "no overflow";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::Overflow);
    }
    EXPECT_EQ(f.Attributes(), 35);
}

TEST(FinderDrives, TheDrivesAreTheMountedFileSystemsInPathOrder)
{
    ScriptedDialogs dialogos;
    cFindFiles f(dialogos);
    const auto drives = f.ColDrives();
    ASSERT_GE(drives->Count(), 1);
    EXPECT_EQ(drives->Item(1).toString(), QStringLiteral("/"));
    for (int i = 2; i <= drives->Count(); ++i) {
        // The comparison is strict, so it proves the order and also that no mount point is listed
        // twice.
        EXPECT_LT(drives->Item(i - 1).toString(), drives->Item(i).toString());
        EXPECT_TRUE(drives->Item(i).toString().endsWith(u'/'));
    }
}

} // namespace
