// What keeps a grown shop file fast apart from its indexes: statistics taken
// while a table was small are taken again when the shop opens, bounded; the
// statement trace writes each statement with its time and none of its values;
// the log writes that need not wait for the disk do not, and only outside a
// transaction.
#include "db_test_helpers.h"

#include "platform/db/sqlite_mantenimiento.h"
#include "platform/db/sqlite_provider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace platform::db;

namespace {

QString estadistica(const QString& archivo, const char* indice)
{
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &h);
    sqlite3_stmt* st = nullptr;
    QString r;
    if (sqlite3_prepare_v2(h, "SELECT stat FROM sqlite_stat1 WHERE idx = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, indice, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return r;
}

sqlite3* handle(Connection& cn) { return dynamic_cast<SqliteProvider*>(cn.core()->provider.get())->handle(); }

int sincronia(Connection& cn)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(handle(cn), "PRAGMA synchronous", -1, &st, nullptr);
    const int r = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return r;
}

} // namespace

TEST(MantenimientoSqlite, StatisticsTakenSmallAreTakenAgainWhenTheTableOutgrewThemAndOnlyThen)
{
    QTemporaryDir dir;
    const QString archivo = QDir(dir.path()).filePath(QStringLiteral("T.sqlite"));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &h), SQLITE_OK);
        // A young table: five rows of one key, analysed (its index looks useless),
        // then grown; a table analysed at 12,000 rows that grew by less than tenfold.
        const char* sql =
            "CREATE TABLE J (K text, V int); CREATE INDEX IX_J ON J (K);"
            "CREATE TABLE G (K text, V int); CREATE INDEX IX_G ON G (K);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) INSERT INTO J SELECT 'A', i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) INSERT INTO G SELECT i % 7, i FROM n;"
            "ANALYZE;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO J SELECT 'K' || i, i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) INSERT INTO G SELECT 'K' || i, i FROM n;";
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    ASSERT_EQ(estadistica(archivo, "IX_J"), QStringLiteral("5 5"));
    const QString grande = estadistica(archivo, "IX_G");
    Connection cn;
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =T;UId=sa;Pwd=x;").arg(dir.path()));
    ASSERT_EQ(cn.State(), ado::adStateOpen);
    // The young one now describes the table as it is (from a sample of its index:
    // thousands of rows, keys nearly unique); the other is left as it was.
    const QStringList j = estadistica(archivo, "IX_J").split(u' ');
    ASSERT_EQ(j.size(), 2) << j.join(u' ').toStdString();
    EXPECT_GE(j[0].toInt(), 10000);
    EXPECT_LE(j[1].toInt(), 2);
    EXPECT_EQ(estadistica(archivo, "IX_G"), grande);
    cn.Close();
}

// The file is chosen once per program: one test reads the trace. Most statements of a
// sale take well under a millisecond, so each is timed to the microsecond, not in whole
// milliseconds that read "0.000" for nearly all.
TEST(MantenimientoSqlite, TheTraceWritesEachStatementWithItsTimeToTheMicrosecondAndNoneOfItsValues)
{
    QTemporaryDir dir;
    const QString traza = QDir(dir.path()).filePath(QStringLiteral("traza.txt"));
    qputenv("PDV_TRAZA_SQL", QFile::encodeName(traza));
    Connection cn;
    dbtest::openScratch(cn, dir.path(), QStringLiteral("T"));
    qunsetenv("PDV_TRAZA_SQL");
    ASSERT_EQ(cn.State(), ado::adStateOpen);
    dbtest::run(cn, QStringLiteral("CREATE TABLE USUARIOS (NOMBRE varchar(20) NULL, CLAVE varchar(20) NULL)"));
    dbtest::run(cn, QStringLiteral("INSERT INTO USUARIOS (NOMBRE, CLAVE) VALUES ('cajero', 'Secreta99')"));
    EXPECT_EQ(dbtest::scalar(cn, QStringLiteral("SELECT NOMBRE FROM USUARIOS WHERE CLAVE = 'Secreta99'")),
              QStringLiteral("cajero"));
    dbtest::run(cn, QStringLiteral("CREATE TABLE LINEAS (N int NULL)"));
    for (int i = 0; i < 30; ++i)
        dbtest::run(cn, QStringLiteral("INSERT INTO LINEAS (N) VALUES (%1)").arg(i));
    cn.Close();
    QFile f(traza);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    const QStringList lineas = texto.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lineas.size(), 33);
    int conFraccion = 0;
    for (const QString& l : lineas) {
        const QString tiempo = l.section(u'\t', 1, 1);
        ASSERT_TRUE(tiempo.endsWith(QStringLiteral(" ms"))) << l.toStdString();
        const QString numero = tiempo.chopped(3);
        ASSERT_EQ(numero.section(u'.', 1).size(), 3) << l.toStdString();
        bool ok = false;
        ASSERT_TRUE(numero.toDouble(&ok) >= 0 && ok) << l.toStdString();
        if (!numero.endsWith(QStringLiteral(".000")))
            ++conFraccion;
    }
    EXPECT_GT(conFraccion, lineas.size() / 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("INSERT INTO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(" ms\t"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("USUARIOS"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Secreta99"))) << texto.toStdString();
}

TEST(MantenimientoSqlite, NoDiskWaitOnlyOutsideATransactionAndTheDurableSettingComesBack)
{
    QTemporaryDir dir;
    Connection cn;
    dbtest::openScratch(cn, dir.path(), QStringLiteral("T"));
    ASSERT_EQ(cn.State(), ado::adStateOpen);
    const int durable = sincronia(cn);
    ASSERT_GE(durable, 2);
    {
        mantenimiento::SinEsperaDeDisco sinEspera(cn);
        EXPECT_EQ(sincronia(cn), 1);
        dbtest::run(cn, QStringLiteral("CREATE TABLE LOG (T varchar(20) NULL)"));
        dbtest::run(cn, QStringLiteral("INSERT INTO LOG (T) VALUES ('linea')"));
    }
    EXPECT_EQ(sincronia(cn), durable);
    dbtest::run(cn, QStringLiteral("BEGIN TRANSACTION"));
    {
        mantenimiento::SinEsperaDeDisco sinEspera(cn);
        EXPECT_EQ(sincronia(cn), durable);
    }
    dbtest::run(cn, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(dbtest::count(cn, QStringLiteral("LOG")), 1);
    cn.Close();
}
