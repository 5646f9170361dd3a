#include "support/fake_services.h"
#include "platform/corvprint2/dialogo_archivo.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "platform/ui/control_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace testsupport;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

TEST(TratarError, ShowsTheErrorBoxAndReturnsTheButtonPressed)
{
    auto services = makeTestServices();
    // Serves as the box title when the caller of TratarError gives none, as the second and third
    // calls show.
    services.scripted->setApplicationTitle(QStringLiteral("Terminal"));
    const CorvPrint2::Utiles util(services.dialogs);

    // The expectation fixes the exact text, title and style, and supplies the button that
    // TratarError must return. The style of -1 passed below stands for the default,
    // Abort/Retry/Ignore with the critical icon.
    services.scripted->expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (2627) Clave duplicada"), mr::Retry,
                                    QStringLiteral("ACTUALIZAR DATOS"), mb::AbortRetryIgnore + mb::Critical);
    EXPECT_EQ(util.TratarError(platform::VbError(2627, QStringLiteral("Clave duplicada")), -1,
                               QStringLiteral("ACTUALIZAR DATOS")),
              mr::Retry);

    services.scripted->expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (-2147012894) Tiempo agotado"),
                                    mr::Yes, QStringLiteral("Terminal"), mb::YesNo);
    // A style given by the caller replaces the default completely, so the critical icon is gone as
    // well.
    EXPECT_EQ(util.TratarError(platform::VbError(-2147012894, QStringLiteral("Tiempo agotado")), mb::YesNo), mr::Yes);

    services.scripted->expectMsgBox(contains(QStringLiteral("(6) Desbordamiento")), mr::Ignore);
    EXPECT_EQ(util.TratarError(platform::VbError(6, QStringLiteral("Desbordamiento"))), mr::Ignore);

    // ASSERT, because the lines below read the third entry.
    ASSERT_EQ(services.scripted->shown().size(), 3u);
    EXPECT_EQ(services.scripted->shown()[2].title, QStringLiteral("Terminal"));
    // The default style as a number: 2 for Abort/Retry/Ignore plus 16 for the critical icon.
    EXPECT_EQ(services.scripted->shown()[2].style, 18);
}

TEST(TratarError, ErrorZeroShowsNothingAndGivesZero)
{
    auto services = makeTestServices();
    const CorvPrint2::Utiles util(services.dialogs);
    // No answer is queued, so this call must return before it reaches the dialog service.
    EXPECT_EQ(util.TratarError(platform::VbError(0, QString()), -1, QStringLiteral("X")), 0);
    EXPECT_TRUE(services.scripted->shown().empty());
}

TEST(EsArrayDeControles, ReadsTheControlsDescriptor)
{
    const CorvPrint2::Utiles util;
    QObject single, member, bare;
    platform::ui::setControlInfo(&single, {.Name = QStringLiteral("TxtServidor")});
    // Index 0 is a valid array member. What counts is whether an index was set, not whether it
    // differs from zero.
    platform::ui::setControlInfo(&member, {.Name = QStringLiteral("txtfields"), .Index = 0,
                                           .DataField = QStringLiteral("Codigo")});
    EXPECT_FALSE(util.EsArrayDeControles(&single));
    EXPECT_TRUE(util.EsArrayDeControles(&member));
    // A control without a descriptor and a null pointer both count as not being in an array.
    EXPECT_FALSE(util.EsArrayDeControles(&bare));
    EXPECT_FALSE(util.EsArrayDeControles(nullptr));
    EXPECT_EQ(platform::ui::controlInfo(&member).DataField, QStringLiteral("Codigo"));
}

TEST(Ini, StoresNamedWithoutAFolderRoundTripThroughTheDataFolder)
{
    CorvPrint2::Ini ini;
    ini.GrabarIni(QStringLiteral("QT582xb.INI"), QStringLiteral("CAJA01|CAJERO BaseDeDatos"), QStringLiteral("Usuario"),
                  QStringLiteral("E1:abc"));
    // File, section and key are each spelled in another letter case than when written. The file
    // has to be found even where the file system tells QT582xb.INI and qt582XB.ini apart.
    EXPECT_EQ(ini.LeerIni(QStringLiteral("qt582XB.ini"), QStringLiteral("caja01|cajero basededatos"),
                          QStringLiteral("USUARIO"), QStringLiteral("x")),
              QStringLiteral("E1:abc"));
    // The last argument is the default, returned here because the section does not exist.
    EXPECT_EQ(ini.LeerIni(QStringLiteral("QT582xb.INI"), QStringLiteral("Nada"), QStringLiteral("Usuario"),
                          QStringLiteral("x")),
              QStringLiteral("x"));
    // The file keeps the spelling used when it was written.
    EXPECT_TRUE(QFileInfo::exists(platform::os::dataFolder() + QStringLiteral("/QT582xb.INI")));
}

TEST(Maquina, NamesComeFromTheMachineServiceAndTheTemporaryFolderIsPrivate)
{
    auto services = makeTestServices();
    services.fakeMachine->setComputerName(QStringLiteral("Caja07"));
    services.fakeMachine->setUserName(QStringLiteral("maria"));
    const CorvPrint2::Maquina maquina(services);
    EXPECT_EQ(maquina.NombrePC(), QStringLiteral("Caja07"));
    EXPECT_EQ(maquina.NombreUsuario(), QStringLiteral("maria"));

    const QString tmp = maquina.CarpetaTemporal();
    EXPECT_TRUE(tmp.endsWith(u'/'));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(tmp).constData(), &st), 0);
    // The owner has full access and nobody else has access; the mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Maquina, EjecutarArchivoOpensExistingFilesThroughTheLauncher)
{
    auto services = makeTestServices();
    CorvPrint2::Maquina maquina(services);
    const QString folder = platform::os::dataFolder() + QStringLiteral("/adjuntos");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/Factura A 0001.pdf");
    {
        // An empty file is enough, since only its existence matters. The block closes it before
        // the launcher is asked to open it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Wrapped in double quotes by the caller because the name holds blanks.
    EXPECT_EQ(maquina.EjecutarArchivo(0, QString(), u'"' + file + u'"', QString(), QString(), 6), 33);
    // A bare name is looked up in the folder given as the fifth argument.
    EXPECT_EQ(maquina.EjecutarArchivo(0, QString(), QStringLiteral("Factura A 0001.pdf"), QString(), folder, 0), 33);
    EXPECT_EQ(maquina.EjecutarArchivo(0, QString(), folder + QStringLiteral("/missing.pdf"), QString(), QString(), 6),
              2);
    // Makes the next opening fail; the earlier ones succeeded without a queued result.
    services.launcher->queueOpenResult(false);
    EXPECT_EQ(maquina.EjecutarArchivo(0, QString(), file, QString(), QString(), 6), 31);

    const auto& calls = services.launcher->calls();
    // Four calls but three records: the missing file is turned down before the launcher is
    // reached.
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.kind, RecordingProcessLauncher::Kind::OpenDocument);
        // The quotes are removed and the bare name is completed first, so the launcher gets the
        // same full path each time.
        EXPECT_EQ(c.program, file);
    }
}

TEST(DialogoArchivo, GivesTheChosenPathOrEmptyOnCancel)
{
    auto services = makeTestServices();
    CorvPrint2::DialogoArchivo dlg(services.dialogs);
    dlg.Titulo = QStringLiteral("Seleccione el Archivo");
    dlg.Filtro = QStringLiteral("Texto (*.txt)|*.txt|Todos|*.*");
    dlg.IndiceFiltro = 2;

    // The first value is the cancelled flag, followed by the chosen paths.
    services.scripted->expectOpenFiles({false, {QStringLiteral("/srv/lineas.TXT")}});
    dlg.MostrarAbrir();
    EXPECT_FALSE(dlg.Cancelado);
    EXPECT_EQ(dlg.NombreArchivo, QStringLiteral("/srv/lineas.TXT"));
    ASSERT_EQ(services.scripted->shown().size(), 1u);
    EXPECT_EQ(services.scripted->shown()[0].kind, QStringLiteral("openFiles"));
    EXPECT_EQ(services.scripted->shown()[0].text, QStringLiteral("Seleccione el Archivo"));

    // Follows a successful choice on the same object, so it shows that cancelling clears the
    // earlier path and the caller cannot pick it up by mistake.
    services.scripted->expectOpenFiles({true, {}});
    dlg.MostrarAbrir();
    EXPECT_TRUE(dlg.Cancelado);
    EXPECT_EQ(dlg.NombreArchivo, QString());
}

TEST(Reportes, KeepsTheReportFolder)
{
    CorvPrint2::Reportes reportes;
    // One name serves for both: with an argument it stores the folder, without one it returns it.
    reportes.RutaReportes(QStringLiteral("/srv/pdv/reportes/"));
    EXPECT_EQ(reportes.RutaReportes(), QStringLiteral("/srv/pdv/reportes/"));
}
