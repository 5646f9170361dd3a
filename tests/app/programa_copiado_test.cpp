// The program as a shop gets it: built in a folder of its own or copied out of
// it, where no schema folder lies beside it or above it. Started on a fresh
// data folder, it makes the demo shop from the schema of the sources it was
// built from and signs in to it.

#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The lines of the window-times file that say a window reached the screen.
QStringList pantallasDelPrograma(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("pantalla\t"))
            r << QString::fromUtf8(linea);
    return r;
}

QStringList filasDelProgramaCopiado(const QString& carpetaDemo, const QString& consulta)
{
    platform::db::Connection c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =DEMO;UId=sa;Pwd=x;").arg(carpetaDemo));
    QStringList out;
    const auto r = c.Execute(consulta);
    EXPECT_TRUE(r.ok) << consulta.toStdString();
    for (; r.recordset && !r.recordset->Eof(); r.recordset->MoveNext())
        out << r.recordset->Fields(0).Value().toText();
    c.Close();
    return out;
}

TEST(ProgramaCopiado, StartedOutsideItsBuildOnAFreshDataFolderItMakesTheDemoShopAndSignsIn)
{
    QTemporaryDir lejos(QDir::temp().filePath(QStringLiteral("programa copiado.XXXXXX")));
    QTemporaryDir datos;
    ASSERT_TRUE(lejos.isValid() && datos.isValid());
    const QString carpetaPrograma = QFileInfo(lejos.path()).canonicalFilePath();
    const QString carpetaDatos = QFileInfo(datos.path()).canonicalFilePath();
    // The copy lies where an upward search for "schema" finds nothing.
    ASSERT_FALSE(carpetaPrograma.startsWith(QFileInfo(QStringLiteral(PDV_SOURCE_DIR)).canonicalFilePath()));
    for (QDir d(carpetaPrograma); !d.isRoot(); d.cdUp())
        ASSERT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("schema/10_config.sql")))) << d.path().toStdString();
    const QString programa = QDir(carpetaPrograma).filePath(QStringLiteral("terminal-pdv"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PDV_PROGRAMA), programa));
    ASSERT_TRUE(QFile::setPermissions(programa, QFile::permissions(programa) | QFile::ExeOwner));

    const QString tiempos = QDir(carpetaDatos).filePath(QStringLiteral("tiempos.txt"));
    const QString carpetaDemo = QDir(carpetaDatos).filePath(QStringLiteral("demo"));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("PDV_SCHEMA_DIR"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("PDV_DATA_DIR"), carpetaDatos);
    entorno.insert(QStringLiteral("PDV_TIEMPOS_VENTANA"), tiempos);
    // A launcher hands the password in the environment, never on the command line.
    entorno.insert(QStringLiteral("PDV_SESION_CLAVE"), QStringLiteral("demo"));
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setWorkingDirectory(carpetaDatos);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, {QStringLiteral("@Server=sqlite:%1;").arg(carpetaDemo), QStringLiteral("@DbName=DEMO;"),
                       QStringLiteral("@usuario=DEMO;"), QStringLiteral("@password=;")});
    ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();

    // The sales window on the screen; a start-up that stops short (a message
    // box waiting for the cashier, the program ended) never gets there.
    const QDeadlineTimer limite(180000);
    bool enPantalla = false;
    while (!enPantalla && p.state() == QProcess::Running && !limite.hasExpired()) {
        p.waitForFinished(200);
        for (const QString& l : pantallasDelPrograma(tiempos))
            enPantalla = enPantalla || l.section(u'\t', 3, 3) == QLatin1String("FrmMvVentas");
    }
    const bool seguia = p.state() == QProcess::Running;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
    }
    const QString salida = QString::fromLocal8Bit(p.readAll());
    ASSERT_TRUE(enPantalla) << (seguia ? "still running without its window" : "ended") << "\n"
                            << salida.toStdString();

    EXPECT_TRUE(QFileInfo::exists(QDir(carpetaDemo).filePath(QStringLiteral("DEMO.sqlite"))));
    EXPECT_EQ(filasDelProgramaCopiado(carpetaDemo, QStringLiteral("SELECT Usuario FROM CONTROL_ACCESO")), QStringList{QStringLiteral("DEMO")});
}

} // namespace
