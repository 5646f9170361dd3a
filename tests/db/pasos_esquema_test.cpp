// The schema steps: a shop file made by an earlier build's schema reaches
// today's objects when the program opens it, in one go, and only once; a file
// newer than the program is refused; a SQL Server database is told what it lacks.

#include "dbdll_fixture.h"

#include "db/pasos_esquema.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"
#include "session/base_demo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>

namespace {

using dbdlltest::SesionDePrueba;
using Estado = db::ActualizacionEsquema::Estado;

const QString kEsquemaAnterior = QStringLiteral(PDV_FIXTURES_DIR "/esquema_anterior");
const QString kEsquema = QStringLiteral(PDV_SOURCE_DIR "/schema");

// The file opened as the program opens it (its collation and functions in place).
sqlite3* abre(const QString& archivo)
{
    static platform::db::TsqlSessionState estado;
    platform::db::Outcome abierta;
    return platform::db::SqliteProvider::openFile(archivo, false, 5000, &estado, abierta);
}

// A file's objects as the comparison sees them: each table with its columns,
// each view with its text, each index of ours with its table.
std::map<QString, QString> catalogo(const QString& archivo)
{
    std::map<QString, QString> r;
    sqlite3* db = abre(archivo);
    if (!db)
        return r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.type, m.name, CASE m.type WHEN 'view' THEN m.sql WHEN 'index' THEN m.tbl_name ELSE "
                       "(SELECT group_concat(upper(p.name), ',') FROM (SELECT name FROM pragma_table_info(m.name) ORDER BY "
                       "upper(name)) p) END FROM sqlite_master m WHERE m.name NOT LIKE 'sqlite_%' AND m.name NOT LIKE "
                       "'tsql_%'",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto texto = [&](int c) {
            const auto* t = sqlite3_column_text(st, c);
            return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
        };
        r[texto(0) + u' ' + texto(1).toUpper()] = texto(2);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return r;
}

// The file's version as its table keeps it, "" without one.
QString version(const QString& archivo)
{
    sqlite3* db = abre(archivo);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Version FROM TA_VERSION_ESQUEMA", -1, &st, nullptr);
    QString v;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return v;
}

// The rows a query gives on the file, each as its columns joined by "|", in order.
QStringList filas(const QString& archivo, const char* sql)
{
    QStringList r;
    sqlite3* db = abre(archivo);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList columnas;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* t = sqlite3_column_text(st, c);
            columnas << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL"));
        }
        r << columnas.join(u'|');
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return r;
}

class PasosEsquema : public SesionDePrueba {
protected:
    // carpeta/<nombre>.sqlite, the demo shop as CreaBaseDemo makes it from `esquema`.
    QString demo(const QString& esquema, const QString& nombre = QStringLiteral("DEMO"))
    {
        QString error;
        EXPECT_TRUE(CreaBaseDemo(carpeta.path(), nombre, QDate(2026, 12, 21), esquema, &error)) << error.toStdString();
        return QDir(carpeta.path()).filePath(nombre + QStringLiteral(".sqlite"));
    }
    QTemporaryDir carpeta;
};

TEST_F(PasosEsquema, AnEarlierBuildsFileReachesTodaysObjectsOnceAndATodaysFileIsLeftAsItIs)
{
    ASSERT_GT(db::VersionEsquemaPrograma(), 0);
    const QString hoy = demo(kEsquema, QStringLiteral("HOY"));
    const QString anterior = demo(kEsquemaAnterior, QStringLiteral("ANTERIOR"));
    // Made from today's schema the file carries the last step; the earlier one none.
    EXPECT_EQ(version(hoy), QString::number(db::VersionEsquemaPrograma()));
    EXPECT_EQ(version(anterior), QString());
    const auto deHoy = catalogo(hoy);
    ASSERT_NE(catalogo(anterior), deHoy);

    std::vector<std::pair<int, int>> avisos;
    const auto r = db::ActualizaArchivoEsquema(anterior, [&](int hechos, int total) { avisos.emplace_back(hechos, total); });
    EXPECT_EQ(r.estado, Estado::Actualizada) << r.mensaje.toStdString();
    EXPECT_EQ(r.versionBase, 0);
    const int pasos = static_cast<int>(db::PasosEsquema().size());
    ASSERT_EQ(avisos.size(), static_cast<size_t>(pasos + 1));
    EXPECT_EQ(avisos.front(), std::make_pair(0, pasos));
    EXPECT_EQ(avisos.back(), std::make_pair(pasos, pasos));
    EXPECT_EQ(version(anterior), QString::number(db::VersionEsquemaPrograma()));
    // Every table has today's columns, every view today's text, every index is there.
    const auto actualizado = catalogo(anterior);
    for (const auto& [objeto, definicion] : deHoy) {
        const auto hallado = actualizado.find(objeto);
        ASSERT_NE(hallado, actualizado.end()) << objeto.toStdString();
        EXPECT_EQ(hallado->second, definicion) << objeto.toStdString();
    }
    EXPECT_EQ(actualizado.size(), deHoy.size());

    // Opened again, and today's file: nothing to do, no notice.
    avisos.clear();
    EXPECT_EQ(db::ActualizaArchivoEsquema(anterior, [&](int h, int t) { avisos.emplace_back(h, t); }).estado, Estado::AlDia);
    EXPECT_EQ(db::ActualizaArchivoEsquema(hoy, [&](int h, int t) { avisos.emplace_back(h, t); }).estado, Estado::AlDia);
    EXPECT_TRUE(avisos.empty());
}

// A file that lost its version (or one made without it) takes every step
// again and keeps what it has: each step is a no-op on objects already there.
TEST_F(PasosEsquema, StepsRunAgainOnAFileThatHasTheirObjectsChangeNothing)
{
    const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("TIENDA.sqlite"));
    ASSERT_TRUE(platform::db::SchemaApplier::createDatabase(kEsquema, archivo).ok);
    const auto antes = catalogo(archivo);
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::Actualizada) << r.mensaje.toStdString();
    // Only the version's table is new.
    auto despues = catalogo(archivo);
    EXPECT_EQ(despues.erase(QStringLiteral("table TA_VERSION_ESQUEMA")), 1u);
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(version(archivo), QString::number(db::VersionEsquemaPrograma()));
}

// The demo shop of an earlier build issues its ticket-invoice B on the fiscal
// printer once updated, as a demo made today does; a shop's own books and
// destinations are not the steps' to change.
TEST_F(PasosEsquema, TheDemoShopsTicketInvoiceOfLetterBReachesAnEarlierBuildsDemoButNoShopsBooks)
{
    const char* libro = "SELECT Letras, B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, B_ULTIMO_NRO FROM V_TA_CPTE "
                        "WHERE CODIGO = 'TKFC' AND Sistema = 'VENTAS'";
    const char* destinos = "SELECT LETRA, DestinoDefault FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TKFC' ORDER BY LETRA";
    const QString hoy = demo(kEsquema, QStringLiteral("HOY"));
    const QString anterior = demo(kEsquemaAnterior, QStringLiteral("ANTERIOR"));
    const QStringList libroDeHoy{QStringLiteral("AB|2|1|99999999|0")};
    const QStringList destinosDeHoy{QStringLiteral("A|Controlador Fiscal: EPSON"), QStringLiteral("B|Controlador Fiscal: EPSON")};
    ASSERT_EQ(filas(hoy, libro), libroDeHoy);
    ASSERT_EQ(filas(hoy, destinos), destinosDeHoy);
    ASSERT_EQ(filas(anterior, libro), QStringList{QStringLiteral("A|NULL|NULL|NULL|NULL")});

    ASSERT_EQ(db::ActualizaArchivoEsquema(anterior).estado, Estado::Actualizada);
    EXPECT_EQ(filas(anterior, libro), libroDeHoy);
    EXPECT_EQ(filas(anterior, destinos), destinosDeHoy);
    // Again: nothing more (the steps once more on a file that lost its version).
    ASSERT_EQ(pdv::test::sqliteDirecto(anterior, QStringLiteral("DELETE FROM TA_VERSION_ESQUEMA")), QString());
    ASSERT_EQ(db::ActualizaArchivoEsquema(anterior).estado, Estado::Actualizada);
    EXPECT_EQ(filas(anterior, libro), libroDeHoy);
    EXPECT_EQ(filas(anterior, destinos), destinosDeHoy);

    // Another shop's earlier file with the same book: left as it is.
    const QString tienda = demo(kEsquemaAnterior, QStringLiteral("TIENDA"));
    ASSERT_EQ(pdv::test::sqliteDirecto(tienda, QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET razon_social = 'FERRETERIA SUR SRL', "
                                                              "Cuit = '30-71234567-1'")),
              QString());
    ASSERT_EQ(db::ActualizaArchivoEsquema(tienda).estado, Estado::Actualizada);
    EXPECT_EQ(filas(tienda, libro), QStringList{QStringLiteral("A|NULL|NULL|NULL|NULL")});
    EXPECT_TRUE(filas(tienda, destinos).isEmpty());
}

TEST_F(PasosEsquema, AFileNewerThanTheProgramIsRefusedAndLeftAsItIs)
{
    const QString archivo = demo(kEsquema);
    const QString mas = QString::number(db::VersionEsquemaPrograma() + 1);
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("UPDATE TA_VERSION_ESQUEMA SET Version = %1").arg(mas)),
              QString());
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::MasNueva);
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("versión más nueva del programa"))) << r.mensaje.toStdString();
    EXPECT_EQ(version(archivo), mas);
}

// The steps go in one transaction: one that fails (here a view's name taken by
// a table) leaves the file as it was, the earlier steps' columns included.
TEST_F(PasosEsquema, AStepThatFailsLeavesTheFileAsItWasAndSaysWhichStep)
{
    const QString archivo = demo(kEsquemaAnterior);
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("CREATE TABLE VT_V_MV_CPTEINSUMOS_LINEA (ID int)")), QString());
    const auto antes = catalogo(archivo);
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::Falla);
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("paso 004_insumos_tomados"))) << r.mensaje.toStdString();
    EXPECT_EQ(catalogo(archivo), antes);
    EXPECT_EQ(version(archivo), QString());
}

// The session's opening of an embedded shop file applies the steps with the
// notice on screen, and refuses a newer file with its message.
TEST_F(PasosEsquema, OpeningTheShopFileAppliesTheStepsOrRefusesANewerFile)
{
    const QString archivo = demo(kEsquemaAnterior);
    DB_Dll& d = sesion.gDB();
    d.gServidor = QStringLiteral("sqlite:") + carpeta.path();
    d.gDBName = QStringLiteral("DEMO");
    d.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(d.gOpenFlag);
    EXPECT_TRUE(d.ExisteCampoDB(QStringLiteral("V_MV_CPTE"), QStringLiteral("ImporteIVA3")));
    EXPECT_TRUE(d.ExisteTablaDB(QStringLiteral("VT_V_MV_CPTEINSUMOS_TOMADO")));
    ASSERT_FALSE(dialogos().progressNotices().empty());
    EXPECT_EQ(dialogos().progressNotices().front().text, QStringLiteral("Actualizando la base de datos..."));
    d.gCnn.Close();

    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("UPDATE TA_VERSION_ESQUEMA SET Version = 999")),
              QString());
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("fue actualizada por una versión más nueva del programa")),
                            dbdlltest::mr::OK);
    d.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_FALSE(d.gOpenFlag);
    EXPECT_TRUE(dialogos().allConsumed());
}

// What a SQL Server shop is told it lacks: the probe names each missing object.
TEST_F(PasosEsquema, TheObjectsADatabaseLacksAreNamed)
{
    demo(kEsquemaAnterior);
    demo(kEsquema, QStringLiteral("HOY"));
    DB_Dll& d = sesion.gDB();
    d.gServidor = QStringLiteral("sqlite:") + carpeta.path();
    d.gDBName = QStringLiteral("HOY");
    d.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(d.gOpenFlag);
    EXPECT_TRUE(db::ObjetosDelEsquemaQueFaltan(d).isEmpty()) << db::ObjetosDelEsquemaQueFaltan(d).join(u' ').toStdString();
    // A second database of the server is never brought up to date: it is not the shop's.
    DB_Dll& otra = sesion.gDBSecundaria();
    otra.gServidor = QStringLiteral("sqlite:") + carpeta.path();
    otra.gDBName = QStringLiteral("DEMO");
    otra.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(otra.gOpenFlag);
    const QStringList faltan = db::ObjetosDelEsquemaQueFaltan(otra);
    for (const char* objeto : {"V_MV_CPTE.ImporteIVA3", "MV_APLICACION_INSUMOS.DevuelveAFacturar",
                               "VT_V_MV_CPTEINSUMOS_TOMADO", "VT_V_MV_CPTEINSUMOS_LINEA"})
        EXPECT_TRUE(faltan.contains(QString::fromLatin1(objeto))) << objeto << ": " << faltan.join(u' ').toStdString();
    EXPECT_FALSE(faltan.contains(QStringLiteral("MV_APLICACION_INSUMOS.IdLineaOrigen")));
}

// The SQL Server script guards every statement and ends with the version.
TEST(PasosEsquemaScript, EveryStatementIsGuardedAndTheVersionIsWrittenLast)
{
    const QString s = db::ScriptSqlServer();
    EXPECT_TRUE(s.contains(QStringLiteral("IF OBJECT_ID(N'dbo.V_MV_CPTE', N'U') IS NOT NULL AND COL_LENGTH(N'dbo.V_MV_CPTE', N'ImporteIVA3') IS NULL\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("IF OBJECT_ID(N'dbo.MV_APLICACION_INSUMOS', N'U') IS NULL\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("IF OBJECT_ID(N'dbo.VT_V_MV_CPTEINSUMOS_TOMADO', N'V') IS NOT NULL DROP VIEW "
                                          "dbo.VT_V_MV_CPTEINSUMOS_TOMADO\nGO\n")));
    EXPECT_TRUE(s.trimmed().endsWith(QStringLiteral("COMMIT TRANSACTION\nGO")));
    EXPECT_TRUE(s.contains(QStringLiteral("INSERT INTO dbo.TA_VERSION_ESQUEMA (Version) VALUES (%1)")
                               .arg(db::VersionEsquemaPrograma())));
    // A statement unguarded would be an ALTER, CREATE TABLE or CREATE VIEW right after a GO.
    for (const char* suelto : {"GO\nALTER TABLE", "GO\nCREATE TABLE", "GO\nCREATE INDEX"})
        EXPECT_FALSE(s.contains(QString::fromLatin1(suelto))) << suelto;
}

} // namespace
