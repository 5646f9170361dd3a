/*
 * Checks where the program's files live and how they are found. The data folder comes from the
 * environment, and the lookup tests work in subfolders of it so that they do not disturb one
 * another. Lookups return the spelling on disk when a file exists and the requested one otherwise.
 * The temporary folder's permissions are read straight from the system.
 */
#include "platform/basic/error.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace os = platform::os;

namespace {

// The failure value -1 cannot equal a masked mode, so a missing path fails the comparison.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(DataFolder, IsTheFolderNamedByTheEnvironment)
{
    const QString env = qEnvironmentVariable("PDV_DATA_DIR");
    // The run needs this variable set; without it there is nothing to compare with.
    ASSERT_FALSE(env.isEmpty());
    EXPECT_EQ(os::dataFolder(), QDir(env).absolutePath());
    EXPECT_TRUE(QFileInfo(os::dataFolder()).isDir());
}

TEST(DataFolder, FindsAnExistingFileWhateverItsLetterCase)
{
    const QString folder = os::dataFolder() + QStringLiteral("/case-lookup");
    QDir().mkpath(folder);
    touch(folder + QStringLiteral("/bases.txt"));

    EXPECT_EQ(os::findInFolder(folder, QStringLiteral("BASES.TXT")), folder + QStringLiteral("/bases.txt"));
    // A file that does not exist yet gets the canonical spelling.
    EXPECT_EQ(os::findInFolder(folder, os::files::KqerrLog), folder + QStringLiteral("/KQERR.LOG"));
}

// A file looked for and missing is found once it appears in another letter case,
// even when the folder had stood still for a while before.
TEST(DataFolder, AFileThatAppearsAfterALookupIsFound)
{
    const QString folder = os::dataFolder() + QStringLiteral("/appears-later");
    QDir().mkpath(folder);
    // The time is set after the folder is created, as creation would stamp it with the present.
    struct timespec past[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), past, 0), 0);
    EXPECT_EQ(os::findInFolder(folder, QStringLiteral("QT582xb.INI")), folder + QStringLiteral("/QT582xb.INI"));
    // The repeated lookup gives a remembered miss the chance to be used.
    EXPECT_EQ(os::findInFolder(folder, QStringLiteral("QT582xb.INI")), folder + QStringLiteral("/QT582xb.INI"));

    // Adding an entry renews the folder's modification time, so an earlier miss must no longer
    // hold.
    touch(folder + QStringLiteral("/qt582XB.ini"));
    EXPECT_EQ(os::findInFolder(folder, QStringLiteral("QT582xb.INI")), folder + QStringLiteral("/qt582XB.ini"));
}

TEST(PrivateTempFolder, IsCreatedOwnerOnlyAndTightenedWhenLoosened)
{
    const QString tmp = os::privateTempFolder();
    EXPECT_TRUE(QFileInfo(tmp).isDir());
    EXPECT_EQ(modeOf(tmp), 0700);

    ::chmod(QFile::encodeName(tmp).constData(), 0755);
    // The call itself restores the mode, so it has to come before the second check. The path stays
    // the same: the folder is repaired, not replaced by another.
    EXPECT_EQ(os::privateTempFolder(), tmp);
    EXPECT_EQ(modeOf(tmp), 0700);
}
