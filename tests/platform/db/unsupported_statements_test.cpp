// A batch the embedded engine refuses, for a statement it has no translation for or for a
// nesting too deep, runs nothing and leaves the connection as it was: usable, and with any
// transaction the caller opened still open, as SQL Server leaves it after a compile error.
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/db/db_error.h"

using namespace platform::db;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

struct Refused {
    QString text;
    int native;
    QString descriptionStarts;
};

std::vector<Refused> refused()
{
    const QString deep = QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE ") + QStringLiteral("(").repeated(30000)
                         + QStringLiteral("CLAVE = 'x'") + QStringLiteral(")").repeated(30000);
    return {
        {QStringLiteral("MERGE TA_CONFIGURACION AS t USING V_TA_UNIDAD AS s ON t.CLAVE = s.IdUnidad "
                        "WHEN MATCHED THEN UPDATE SET t.VALOR = s.Descripcion;"),
         50000, QStringLiteral("Sentencia no soportada por el motor embebido (MERGE): MERGE TA_CONFIGURACION AS t")},
        {QStringLiteral("TRUNCATE TABLE TA_CONFIGURACION"), 50000,
         QStringLiteral("Sentencia no soportada por el motor embebido (TRUNCATE TABLE): TRUNCATE TABLE")},
        {QStringLiteral("DECLARE @n int SET @n = 1 WHILE @n < 3 BEGIN INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('w') END"),
         50000, QStringLiteral("Sentencia no soportada por el motor embebido (DECLARE): DECLARE @n int")},
        {QStringLiteral("CREATE PROCEDURE pdv_Prueba AS DELETE TA_CONFIGURACION"), 50000,
         QStringLiteral("Sentencia no soportada por el motor embebido (CREATE PROCEDURE): CREATE PROCEDURE pdv_Prueba")},
        {QStringLiteral("EXEC ('DELETE TA_CONFIGURACION')"), 50000,
         QStringLiteral("Sentencia no soportada por el motor embebido (EXEC de SQL dinámico)")},
        {QStringLiteral("BEGIN TRY DELETE TA_CONFIGURACION END TRY BEGIN CATCH END CATCH"), 50000,
         QStringLiteral("Sentencia no soportada por el motor embebido (BEGIN TRY)")},
        {deep, 191, QStringLiteral("Alguna parte de la instrucción SQL está anidada demasiado profundamente.")},
        {QStringLiteral("IF 1 = 1 ").repeated(8000) + QStringLiteral("DELETE TA_CONFIGURACION"), 191,
         QStringLiteral("Alguna parte de la instrucción SQL está anidada demasiado profundamente.")},
    };
}

const QString kInsertA = QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')");
const QString kInsertB = QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('B', '2')");

void expectRefused(Connection& cn, const Refused& r)
{
    const std::string what = r.text.left(80).toStdString();
    EXPECT_FALSE(cn.Execute(r.text).ok) << what;
    ASSERT_EQ(natives(cn), std::vector<int>{r.native}) << what;
    const auto e = cn.errors().Item(0);
    EXPECT_EQ(e.SQLState, QStringLiteral("42000")) << what;
    EXPECT_EQ(e.Number, hr::CommandText) << what;
    EXPECT_TRUE(e.Description.startsWith(r.descriptionStarts)) << what << " -> " << e.Description.left(200).toStdString();
}

} // namespace

TEST(UnsupportedStatements, ARefusedBatchRunsNothingAndTheConnectionGoesOn)
{
    TestDatabase db;
    auto cn = db.open();
    for (const Refused& r : refused()) {
        const std::string what = r.text.left(80).toStdString();
        // Alone, and after statements of its batch that would have run before it.
        expectRefused(*cn, r);
        expectRefused(*cn, {kInsertA + QStringLiteral("\r\n") + kInsertB + QStringLiteral("\r\n") + r.text, r.native, r.descriptionStarts});
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION")), 0) << what;
        EXPECT_EQ(cn->transactionCount(), 0) << what;
        // The next statement on the same connection runs.
        run(*cn, kInsertA);
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'a'")), QStringLiteral("1")) << what;
        run(*cn, QStringLiteral("DELETE TA_CONFIGURACION"));
    }
}

TEST(UnsupportedStatements, ARefusalInsideATransactionLeavesItOpenWithItsWork)
{
    TestDatabase db;
    auto cn = db.open();
    for (const Refused& r : refused()) {
        const std::string what = r.text.left(80).toStdString();
        run(*cn, QStringLiteral("BEGIN TRANSACTION"));
        run(*cn, kInsertA);
        expectRefused(*cn, r);
        // Nothing was undone and the transaction is the caller's to end.
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("1")) << what;
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION")), 1) << what;
        run(*cn, kInsertB);
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION")), 2) << what;
        run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));
        EXPECT_EQ(cn->transactionCount(), 0) << what;
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION")), 0) << what;

        // A BEGIN TRANSACTION in the refused batch itself does not run either.
        expectRefused(*cn, {QStringLiteral("BEGIN TRANSACTION\r\n") + kInsertA + QStringLiteral("\r\n") + r.text, r.native,
                            r.descriptionStarts});
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0")) << what;
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION")), 0) << what;
    }
}
