#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace os = platform::os;

namespace {

void crea(const QString& ruta)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
}

class RutaWindows : public ::testing::Test {
protected:
    RutaWindows()
    {
        os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("C:"), QStringLiteral("unidad_c"));
        os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("R:"), raizR.path());
    }
    ~RutaWindows() override
    {
        os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("C:"), QString());
        os::IniStore(os::files::Qt582xbIni).write(os::SeccionUnidades, QStringLiteral("R:"), QString());
    }
    QString datos() const { return os::dataFolder(); }
    QTemporaryDir raizR;
};

TEST_F(RutaWindows, TheDriveLetterGoesToItsConfiguredFolderOrToTheOneOfItsName)
{
    struct Caso {
        QString texto, esperado;
    } casos[] = {
        // A relative folder in the table lives in the data folder; letter case of the drive does not count.
        {QStringLiteral("C:\\RECIBIR_AUTO_MAESTROSMANUAL"), datos() + QStringLiteral("/unidad_c/RECIBIR_AUTO_MAESTROSMANUAL")},
        {QStringLiteral("c:/Reportes\\FC-A.rpt"), datos() + QStringLiteral("/unidad_c/Reportes/FC-A.rpt")},
        {QStringLiteral("C:"), datos() + QStringLiteral("/unidad_c")},
        {QStringLiteral("C:\\"), datos() + QStringLiteral("/unidad_c")},
        // A drive-relative name hangs from the drive's folder too.
        {QStringLiteral("C:archivo.txt"), datos() + QStringLiteral("/unidad_c/archivo.txt")},
        // An absolute folder in the table is used as it stands.
        {QStringLiteral("R:\\a\\b.rpt"), raizR.path() + QStringLiteral("/a/b.rpt")},
        // A letter without row: its own folder in the data folder.
        {QStringLiteral("D:\\x.rpt"), datos() + QStringLiteral("/D/x.rpt")},
        {QStringLiteral("d:\\x.rpt"), datos() + QStringLiteral("/D/x.rpt")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(os::WinPath(c.texto), c.esperado) << c.texto.toStdString();
}

TEST_F(RutaWindows, BothSlashesSeparateAndRepeatedOnesCountAsOne)
{
    struct Caso {
        QString texto, esperado;
    } casos[] = {
        {QStringLiteral("carpeta\\\\QUENTARO.EXE"), QStringLiteral("carpeta/QUENTARO.EXE")},
        {QStringLiteral("/opt//pdv\\/reportes\\\\\\FC-B.rpt"), QStringLiteral("/opt/pdv/reportes/FC-B.rpt")},
        {QStringLiteral("\\\\servidor\\compartido\\a.rpt"), QStringLiteral("/servidor/compartido/a.rpt")},
        {QStringLiteral("  FC-B.rpt  "), QStringLiteral("FC-B.rpt")},
        {QStringLiteral("a\\.\\b\\..\\c.rpt"), QStringLiteral("a/c.rpt")},
        {QStringLiteral("..\\otra\\c.rpt"), QStringLiteral("../otra/c.rpt")},
        {QStringLiteral(""), QString()},
        {QStringLiteral("   "), QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(os::WinPath(c.texto), c.esperado) << c.texto.toStdString();
}

TEST_F(RutaWindows, ADriveNeverClimbsAboveItsFolder)
{
    EXPECT_EQ(os::WinPath(QStringLiteral("C:\\..\\..\\etc\\passwd")), datos() + QStringLiteral("/unidad_c/etc/passwd"));
    EXPECT_EQ(os::WinPath(QStringLiteral("R:\\a\\..\\..\\b.rpt")), raizR.path() + QStringLiteral("/b.rpt"));
    EXPECT_EQ(os::WinPath(QStringLiteral("\\..\\x")), QStringLiteral("/x"));
}

TEST_F(RutaWindows, ExistingPartsAreFoundWhateverTheLetterCase)
{
    crea(raizR.path() + QStringLiteral("/Reportes/FC-A.rpt"));
    EXPECT_EQ(os::WinPath(QStringLiteral("R:\\REPORTES\\FC-A.RPT")), raizR.path() + QStringLiteral("/Reportes/FC-A.rpt"));
    // What does not exist keeps the spelling it was given, below the part that exists.
    EXPECT_EQ(os::WinPath(QStringLiteral("r:\\reportes\\NUEVO\\FC-B.RPT")),
              raizR.path() + QStringLiteral("/Reportes/NUEVO/FC-B.RPT"));
    // An exact spelling wins over another entry that differs only in case.
    crea(raizR.path() + QStringLiteral("/Reportes/fc-a.rpt"));
    EXPECT_EQ(os::WinPath(QStringLiteral("R:/Reportes/fc-a.rpt")), raizR.path() + QStringLiteral("/Reportes/fc-a.rpt"));
}

} // namespace
