/*
 * Checks which paths count as an existing file and how the file of lookup definitions is written.
 * CargaDefinicionTablas gets the session as an argument and writes to the path kept in its lookup
 * state, so the fixture first points that path into a temporary directory. The tests then read the
 * raw bytes back and cut them at fixed positions.
 */
#include "lookup/archivos.h"
#include "lookup/definicion_consultas.h"
#include "lookup/lib_clscons3.h"

#include "platform/basic/error.h"
#include "session/session_state.h"
#include "support/fake_services.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// A failed open ends this helper but not the calling test, since ASSERT returns from the function
// it stands in.
void escribe(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

TEST(ExisteArchivo, OnlyAFileThatCanBeRead)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("BASES.TXT"));
    escribe(archivo, "x");
    const QString vacio = dir.filePath(QStringLiteral("vacio.txt"));
    escribe(vacio, {});

    EXPECT_TRUE(ModGlobal::ExisteArchivo(archivo));
    EXPECT_TRUE(ModGlobal::ExisteArchivo(u'"' + archivo + u'"'));
    EXPECT_TRUE(ModGlobal::ExisteArchivo(vacio));
    EXPECT_FALSE(ModGlobal::ExisteArchivo(dir.path()));
    EXPECT_FALSE(ModGlobal::ExisteArchivo(dir.filePath(QStringLiteral("falta.txt"))));
    EXPECT_FALSE(ModGlobal::ExisteArchivo(QString()));
    // Quotes around a path are dropped, so a pair of quotes alone counts as an empty path.
    EXPECT_FALSE(ModGlobal::ExisteArchivo(QStringLiteral("\"\"")));
    // Root can read a file whatever its permissions, so the check would fail there.
    if (::geteuid() != 0) {
        QFile::setPermissions(archivo, QFileDevice::WriteOwner);
        EXPECT_FALSE(ModGlobal::ExisteArchivo(archivo));
    }
}

class DefinicionConsultas : public ::testing::Test {
protected:
    // The session is handed to the routines, never installed: they reach no other.
    DefinicionConsultas() : propia(std::make_unique<Session>(testsupport::makeTestServices())), sesion(propia.get())
    {
        ModGlobal::gConsulta(*sesion).gRutaMascaraConsultas = dir.filePath(QStringLiteral("consultas.qvx"));
    }

    // Must stand before sesion, which takes its pointer while the members are built in declaration
    // order.
    std::unique_ptr<Session> propia;
    Session* sesion;

    QByteArray contenido() const
    {
        QFile f(ModGlobal::gConsulta(*sesion).gRutaMascaraConsultas);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray campo(const QByteArray& registro, int desde, int largo) { return registro.mid(desde, largo); }
    static QByteArray relleno(const QByteArray& valor, int ancho) { return valor + QByteArray(ancho - valor.size(), ' '); }

    QTemporaryDir dir;
};

TEST_F(DefinicionConsultas, CreatesElevenRecordsOfWidth1202)
{
    ModGlobal::CargaDefinicionTablas(*sesion);
    const QByteArray c = contenido();
    // A record is 100 + 100 + 500 + 500 bytes of blank-padded fields plus CR LF, 1202 in all, so
    // record i starts at i * 1202.
    ASSERT_EQ(c.size(), 11 * 1202);
    const QByteArray primero = c.left(1202);
    EXPECT_EQ(campo(primero, 0, 100), relleno("ARTICULOS", 100));
    EXPECT_EQ(campo(primero, 100, 100), relleno("V_MA_ARTICULOS", 100));
    EXPECT_EQ(campo(primero, 200, 500), relleno("|DESCRIPCION|IDARTICULO|", 500));
    EXPECT_EQ(campo(primero, 700, 500), QByteArray(500, ' '));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(c.mid(i * 1202 + 1200, 2), QByteArray("\r\n")) << i;
    const QByteArray tareas = c.mid(8 * 1202, 1202);
    EXPECT_EQ(campo(tareas, 100, 100), relleno("V_TA_Tareas", 100));
    EXPECT_EQ(campo(c.mid(10 * 1202, 1202), 100, 100), relleno("V_TA_DEPOSITO", 100));
}

TEST_F(DefinicionConsultas, AnIncompleteRecordAtTheEndIsOverwritten)
{
    // One whole record and 600 stray bytes. Writing starts after the last whole record, at byte
    // 1202, so the file ends up with 1 + 11 = 12 records.
    escribe(ModGlobal::gConsulta(*sesion).gRutaMascaraConsultas, QByteArray(1202, 'x') + QByteArray(600, 'y'));
    ModGlobal::CargaDefinicionTablas(*sesion);
    const QByteArray c = contenido();
    ASSERT_EQ(c.size(), 12 * 1202);
    EXPECT_EQ(c.left(1202), QByteArray(1202, 'x'));
    EXPECT_EQ(campo(c.mid(1202, 1202), 100, 100), relleno("V_MA_ARTICULOS", 100));
}

TEST_F(DefinicionConsultas, AFileThatCannotBeWrittenReachesTheCaller)
{
    ModGlobal::gConsulta(*sesion).gRutaMascaraConsultas = dir.filePath(QStringLiteral("no/existe/consultas.qvx"));
    try {
        ModGlobal::CargaDefinicionTablas(*sesion);
        FAIL() << "no error raised";
    } catch (const platform::VbError& e) {
        // 75 is the Visual Basic number for a path or file access error; here the directory does
        // not exist.
        EXPECT_EQ(e.Number(), 75);
    }
}

} // namespace
