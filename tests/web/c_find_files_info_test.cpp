// The finder's questions about drives and files.

#include "platform/basic/dates.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "web/c_find_files.h"

#include "support/qt_print.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

using platform::Currency;
using testsupport::ScriptedDialogs;
namespace os = platform::os;

namespace {

// Missing parent folders are made first, so a test can name a nested file in one call. The file
// closes when f goes out of scope, which puts the bytes on disk before the caller looks at the
// path. A failed ASSERT leaves this helper but not the test that called it.
void escribeArchivoDePrueba(const QString& ruta, const QByteArray& contenido)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(contenido);
}

double serialDeFechaLocal(const QDateTime& t)
{
    // The milliseconds are divided as integers, so parts of a second are dropped before 86400.0
    // turns the rest into a fraction of a day. 08:45:31 is 31531 seconds and adds 31531 / 86400,
    // about 0.365, to the day count.
    return static_cast<double>(platform::dates::zeroDate().daysTo(t.date()))
        + t.time().msecsSinceStartOfDay() / 1000 / 86400.0;
}

class InformacionDeArchivos : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the dialogs must stand before the
    // finder that receives them.
    ScriptedDialogs dialogos;
    cFindFiles f{dialogos};
    QTemporaryDir dir;
};

TEST_F(InformacionDeArchivos, SizesAreWrittenForPeople)
{
    // The unit is chosen before the number is rounded. 1048575 is still below one megabyte, so it
    // is divided by 1024 and its 1023.999 is written as 1024,00 KB. Anything under 1024, negative
    // numbers included, stays in bytes without decimals, and larger sizes carry two decimals after
    // a comma.
    const struct {
        double tamano;
        const char* texto;
    } casos[] = {
        {0, "0 bytes"},          {1023, "1023 bytes"},     {-5, "-5 bytes"},          {1024, "1,00 KB"},
        {1536, "1,50 KB"},       {1048575, "1024,00 KB"},  {1048576, "1,00 MB"},      {1073741824, "1,00 GB"},
        {5.5 * 1073741824, "5,50 GB"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(f.GetFormatSize(c.tamano), QString::fromUtf8(c.texto)) << c.tamano;
}

TEST_F(InformacionDeArchivos, PathsSplitIntoNameExtensionAndRoot)
{
    // The extension is what follows the last dot of the last path part, so the dot in /x.d/sin
    // does not count and "tar gz", which holds a blank, is no extension. Slashes of both kinds end
    // a folder, but a colon does not: C:archivo.txt keeps its drive in the name. The root of a
    // network path is the server with its share.
    const struct {
        const char* ruta;
        const char* nombre;
        const char* extension;
        const char* raiz;
    } casos[] = {
        {"a.b.txt", "a.b.txt", "txt", ""},
        {"a.", "a.", "", ""},
        {"a", "a", "", ""},
        {".perfil", ".perfil", "perfil", ""},
        {"/x.d/sin", "sin", "", "/"},
        {"/x/mi archivo.tar gz", "mi archivo.tar gz", "", "/"},
        {"C:\\DATOS\\Fac.TXT", "Fac.TXT", "TXT", "C:\\"},
        {"C:archivo.txt", "C:archivo.txt", "txt", "C:"},
        {"\\\\servidor\\recurso\\x\\y.doc", "y.doc", "doc", "\\\\servidor\\recurso"},
        {"/carpeta/", "", "", "/"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        const QString ruta = QString::fromUtf8(c.ruta);
        EXPECT_EQ(f.GetFileName(ruta), QString::fromUtf8(c.nombre));
        EXPECT_EQ(f.GetExtension(ruta), QString::fromUtf8(c.extension));
        EXPECT_EQ(f.GetDriveFromPath(ruta), QString::fromUtf8(c.raiz));
    }
    // an absolute path belongs to the deepest drive that holds it
    cFindFiles g(dialogos, {QStringLiteral("/"), QStringLiteral("/media/usb/")});
    EXPECT_EQ(g.GetDriveFromPath(QStringLiteral("/media/usb/fotos/a.jpg")), QStringLiteral("/media/usb/"));
    // The closing slash of /media/usb/ is part of the comparison, so a sibling folder that merely
    // begins with the same letters falls back to the root.
    EXPECT_EQ(g.GetDriveFromPath(QStringLiteral("/media/usbx/a.jpg")), QStringLiteral("/"));
}

TEST_F(InformacionDeArchivos, FileDatesFollowTheFileStatus)
{
    const QString ruta = dir.filePath(QStringLiteral("fechas.txt"));
    escribeArchivoDePrueba(ruta, "x");
    // The written and read moments differ in day, hour, minute and second, so an answer taken from
    // the wrong one shows up in each of the three forms.
    const QDateTime escrito(QDate(2023, 7, 14), QTime(8, 45, 31));
    const QDateTime leido(QDate(2024, 1, 2), QTime(23, 5, 9));
    // utimensat takes the access time first and the modification time second, hence the read
    // moment before the written one.
    const timespec tiempos[2] = {{static_cast<time_t>(leido.toSecsSinceEpoch()), 0},
                                 {static_cast<time_t>(escrito.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), tiempos, 0), 0);
    struct statx sx {};
    // The creation time cannot be set from here, so the test asks the system for it. It does so
    // after utimensat, because that call moves the status change time used as the fallback.
    ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(ruta).constData(), 0, STATX_BTIME | STATX_CTIME, &sx), 0);
    // The returned mask tells whether the file system supplied a birth time. Where it did not, the
    // expected creation time is that of the last status change.
    const QDateTime creado = QDateTime::fromSecsSinceEpoch(
        (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec);

    const QDateTime por[] = {creado, escrito, leido};
    // The selector packs two choices: its remainder by 3 picks created, written or read, and its
    // quotient picks day, time of day or both. Selector 4 is thus the time of day of the last
    // write, and 7 its full date and time.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QDateTime t = por[i];
        EXPECT_DOUBLE_EQ(f.GetFileDateTime(ruta, i), std::floor(serialDeFechaLocal(t)));
        // The time form stops at the minute while the full form keeps seconds: 08:45:31 becomes
        // 525 / 1440 here.
        EXPECT_DOUBLE_EQ(f.GetFileDateTime(ruta, i + 3), (t.time().hour() * 60 + t.time().minute()) / 1440.0);
        EXPECT_DOUBLE_EQ(f.GetFileDateTime(ruta, i + 6), serialDeFechaLocal(t));
    }
    // Selectors outside 0 to 8 give zero, as does a file that does not exist.
    EXPECT_EQ(f.GetFileDateTime(ruta, 9), 0);
    EXPECT_EQ(f.GetFileDateTime(ruta, -1), 0);
    EXPECT_EQ(f.GetFileDateTime(dir.filePath(QStringLiteral("no-existe")), 7), 0);
    // a wildcard takes the entry it matches
    EXPECT_DOUBLE_EQ(f.GetFileDateTime(dir.filePath(QStringLiteral("FECHAS.*")), 7), serialDeFechaLocal(escrito));
}

TEST_F(InformacionDeArchivos, ExistenceAndFolderTests)
{
    escribeArchivoDePrueba(dir.filePath(QStringLiteral("carpeta/dentro.txt")), "x");
    const QString carpeta = dir.filePath(QStringLiteral("carpeta"));
    EXPECT_TRUE(f.FileExist(carpeta + u'/'));
    EXPECT_TRUE(f.FileExist(carpeta));
    EXPECT_TRUE(f.FileExist(carpeta + QStringLiteral("/dentro.txt")));
    // Wildcards ignore case, so *.TXT finds dentro.txt.
    EXPECT_TRUE(f.FileExist(carpeta + QStringLiteral("/*.TXT")));
    EXPECT_FALSE(f.FileExist(carpeta + QStringLiteral("/*.doc")));
    EXPECT_FALSE(f.FileExist(carpeta + QStringLiteral("/fuera.txt")));
    EXPECT_FALSE(f.FileExist(QStringLiteral("/")));   // a find on a bare root finds nothing
    EXPECT_FALSE(f.FileExist(QString()));

    EXPECT_TRUE(f.IsDirectory(carpeta));
    EXPECT_FALSE(f.IsDirectory(carpeta + QStringLiteral("/dentro.txt")));
    EXPECT_FALSE(f.IsDirectory(carpeta + QStringLiteral("/nada")));
}

TEST_F(InformacionDeArchivos, DrivesAreMountPointsOrTheFoldersOfTheirLetters)
{
    // This entry ties the letter R to the test's folder. It is kept in a store outside the
    // fixture, so the last statement of the test writes it again without a folder.
    os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("R:"), dir.path());

    EXPECT_NE(f.GetDriveType(QStringLiteral("/")), QStringLiteral("DRIVE_NO_ROOT_DIR"));
    EXPECT_TRUE(f.GetDriveType(QStringLiteral("/")).startsWith(QStringLiteral("DRIVE_")));
    // The bare letter and the letter with colon and backslash both lead to the mapped folder, so
    // they must report the type that its path reports.
    EXPECT_EQ(f.GetDriveType(QStringLiteral("R")), f.GetDriveType(dir.path()));
    EXPECT_EQ(f.GetDriveType(QStringLiteral("R:\\")), f.GetDriveType(dir.path()));
    // a letter and colon passes a doubled colon to the lookup, which names no root
    EXPECT_EQ(f.GetDriveType(QStringLiteral("R:")), QStringLiteral("DRIVE_NO_ROOT_DIR"));
    // a letter no table maps and whose folder is missing
    EXPECT_EQ(f.GetDriveType(QStringLiteral("Q")), QStringLiteral("DRIVE_NO_ROOT_DIR"));
    EXPECT_EQ(f.GetDriveType(dir.filePath(QStringLiteral("no-existe"))), QStringLiteral("DRIVE_NO_ROOT_DIR"));

    EXPECT_TRUE(f.DriveIsReady(QStringLiteral("/")));
    EXPECT_TRUE(f.DriveIsReady(QStringLiteral("R:")));   // rule B makes it a root
    EXPECT_FALSE(f.DriveIsReady(QStringLiteral("Q")));

    // The serial starts at a value of the test's own, so a failed lookup can be seen to leave it
    // alone. The two texts are overwritten even then, with 255 null characters, while a successful
    // lookup must leave no null character in them.
    std::int32_t serie = 77;
    QString etiqueta, sistema;
    f.GetDriveInfo(QStringLiteral("Q:"), serie, etiqueta, sistema);
    EXPECT_EQ(etiqueta, QString(255, QChar(0)));
    EXPECT_EQ(sistema, QString(255, QChar(0)));
    EXPECT_EQ(serie, 77);
    f.GetDriveInfo(QStringLiteral("/"), serie, etiqueta, sistema);
    struct statvfs sv {};
    ASSERT_EQ(::statvfs("/", &sv), 0);
    // The file system id may be wider than 32 bits. Its low 32 bits are kept and read as a signed
    // number, so 0xFFFFFFFF would be -1.
    EXPECT_EQ(serie, static_cast<std::int32_t>(static_cast<std::uint32_t>(sv.f_fsid)));
    EXPECT_FALSE(sistema.isEmpty());
    EXPECT_FALSE(sistema.contains(QChar(0)));
    EXPECT_FALSE(etiqueta.contains(QChar(0)));

    os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("R:"), QString());
}

TEST_F(InformacionDeArchivos, FreeSpaceIsTheVolumesFreeAndTotalBytes)
{
    // the free count moves with other programs' writes: the answer lies between two reads
    struct statvfs antes {}, despues {};
    ASSERT_EQ(::statvfs(QFile::encodeName(dir.path()).constData(), &antes), 0);
    Currency libre, total;
    f.GetDiskFreeSpace(dir.path(), libre, total);
    ASSERT_EQ(::statvfs(QFile::encodeName(dir.path()).constData(), &despues), 0);
    // Block counts are in units of f_frsize, not of f_bsize. Both factors are widened to 64 bits
    // before the product, so 1000 blocks of 4096 give 4096000 bytes.
    const auto bytes = [](const struct statvfs& s, fsblkcnt_t n) {
        return Currency::fromInt(static_cast<std::int64_t>(n) * static_cast<std::int64_t>(s.f_frsize));
    };
    EXPECT_EQ(total, bytes(antes, antes.f_blocks));
    // Free space can grow or shrink between the two reads, so the smaller one is the lower bound
    // whichever came first. f_bfree also counts the blocks reserved for privileged users.
    EXPECT_GE(libre, std::min(bytes(antes, antes.f_bfree), bytes(despues, despues.f_bfree)));
    EXPECT_LE(libre, std::max(bytes(antes, antes.f_bfree), bytes(despues, despues.f_bfree)));

    // Both amounts start at one, so the zeros below show that an unknown drive overwrites them.
    Currency l2 = Currency::fromInt(1), t2 = Currency::fromInt(1);
    f.GetDiskFreeSpace(QStringLiteral("Q"), l2, t2);
    EXPECT_TRUE(l2.isZero());
    EXPECT_TRUE(t2.isZero());
}

TEST_F(InformacionDeArchivos, LongPathsAreShortenedInTheMiddle)
{
    const QString largo = QStringLiteral("/home/usuario/documentos/facturas/archivo.txt");
    // A width of 20 leaves room for 19 characters: /hom, three dots and /archivo.txt are 4 + 3 +
    // 12. When the file name alone is too long, its folder goes and the name is cut to 16
    // characters plus the dots. Widths 1 and 0 leave room for nothing.
    const struct {
        QString ruta;
        int ancho;
        QString esperado;
    } casos[] = {
        {largo, 20, QStringLiteral("/hom.../archivo.txt")},
        {largo, 300, largo},
        {QStringLiteral("/x/corto.txt"), 20, QStringLiteral("/x/corto.txt")},
        {QStringLiteral("/x/un-nombre-de-archivo-muy-largo.txt"), 20, QStringLiteral("un-nombre-de-arc...")},
        {largo, 1, QString()},
        {largo, 0, QString()},
    };
    for (const auto& c : casos) {
        const QString r = f.CompactPath(c.ruta, c.ancho);
        EXPECT_EQ(r, c.esperado) << c.ruta.toStdString() << " " << c.ancho;
        // The width is capped at 256 and one place is held back, so even a width of 300 allows no
        // more than 255 characters. The outer max keeps the bound at zero for a width of 0.
        EXPECT_LE(r.size(), std::max(0, std::min(c.ancho, 256) - 1));
    }
}

TEST_F(InformacionDeArchivos, TheFolderBrowserGivesTheChosenFolderOrNothing)
{
    // An empty optional plays the user who cancels, and the finder turns that into an empty path.
    dialogos.expectPickFolder(std::nullopt);
    EXPECT_EQ(f.BrowseForFolder(0, QStringLiteral("Elija la carpeta")), QString());
    dialogos.expectPickFolder(QStringLiteral("/srv/fotos"));
    EXPECT_EQ(f.BrowseForFolder(0, QStringLiteral("Elija la carpeta")), QStringLiteral("/srv/fotos"));
}

TEST_F(InformacionDeArchivos, TheProgramOfAFileIsTheDesktopsDefaultForItsType)
{
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString datos = dir.filePath(QStringLiteral("datos"));
    // Two of the candidates must be passed over: otro.desktop is merely an added association, and
    // falta.desktop is a default with no desktop file behind it. That leaves lector.desktop, whose
    // command is cat.
    escribeArchivoDePrueba(config + QStringLiteral("/mimeapps.list"),
                           "[Added Associations]\ntext/plain=otro.desktop;\n"
                           "[Default Applications]\ntext/plain=falta.desktop;lector.desktop;\n");
    escribeArchivoDePrueba(datos + QStringLiteral("/applications/lector.desktop"),
                           "[Desktop Entry]\nType=Application\nName=Lector\nExec=cat %f\n");
    // The old values are read before any is replaced. Their order must match the names in the
    // restoring loop below.
    const QByteArray antes[] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_DIRS"), qgetenv("XDG_DATA_HOME")};
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // This folder is never made, so the machine's own lists of defaults in the configuration
    // folders cannot answer in place of the test's.
    qputenv("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("nada")).toUtf8());
    qputenv("XDG_DATA_HOME", datos.toUtf8());
    // the type database lives in the system's data folders, which stay as they are

    const QString texto = dir.filePath(QStringLiteral("nota.txt"));
    escribeArchivoDePrueba(texto, "hola\n");
    const QString cat = f.GetExecutable(texto);
    const QString faltante = f.GetExecutable(dir.filePath(QStringLiteral("no-existe.txt")));

    const char* nombres[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME"};
    for (int i = 0; i < 3; ++i) {
        // qgetenv gives a null array for a variable that was not set, which differs from one set
        // to nothing. Such a variable is removed again instead of being left behind empty.
        if (antes[i].isNull())
            qunsetenv(nombres[i]);
        else
            qputenv(nombres[i], antes[i]);
    }
    // The answer is the program's full path without the %f argument of its command line.
    EXPECT_TRUE(cat.endsWith(QStringLiteral("/cat"))) << "[" << cat.toStdString() << "]";
    EXPECT_EQ(faltante, QString());

    EXPECT_FALSE(f.GetFileType(texto).isEmpty());
    EXPECT_EQ(f.GetFileType(dir.filePath(QStringLiteral("no-existe.txt"))), QString());
}

TEST_F(InformacionDeArchivos, IconsNeedAScreenAndNeverFailHard)
{
    // engine tests run without a screen: no theme, so no icon, and nothing painted
    const QString texto = dir.filePath(QStringLiteral("nota.txt"));
    escribeArchivoDePrueba(texto, "hola\n");
    QImage lienzo(32, 32, QImage::Format_ARGB32);
    lienzo.fill(Qt::transparent);
    EXPECT_FALSE(f.DrawIcon(texto, &lienzo, 0, 0, 32, 32));
    // A missing canvas is answered with false as well, without an error.
    EXPECT_FALSE(f.DrawIcon(texto, nullptr, 0, 0, 32, 32));
    EXPECT_TRUE(f.LoadIcon(1, texto).isNull());
}

} // namespace
