// INSERT … SELECT takes the functions and conversions a SELECT takes, each item bound to
// its column as a VALUES item is; and refuses what a SELECT refuses, with the same error.
#include "db_test_helpers.h"

#include <QTemporaryDir>

using namespace platform::db;
using dbtest::natives;
using dbtest::openScratch;
using dbtest::run;
using dbtest::scalar;

namespace {

class InsertSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("IS")));
        run(cn, QStringLiteral("CREATE TABLE DESTINO (ID int NOT NULL PRIMARY KEY, CODIGO varchar(5) NULL, IMPORTE money NULL, "
                               "CANT int NULL)"));
        run(cn, QStringLiteral("CREATE TABLE ORIGEN (ID int NOT NULL, CODIGO varchar(10) NULL, TEXTO varchar(10) NULL, "
                               "IMPORTE decimal(10,3) NULL)"));
        run(cn, QStringLiteral("INSERT INTO ORIGEN (ID, CODIGO, TEXTO, IMPORTE) VALUES (1, '0000012345', '12.345', 7.125)"));
    }
    QTemporaryDir dir;
    Connection cn;
};

} // namespace

TEST_F(InsertSelect, ConversionsRunInAnInsertSelectAsInASelect)
{
    const struct { const char* item; const char* column; const char* stored; } cases[] = {
        {"CONVERT(money, TEXTO)", "IMPORTE", "12.345"},
        {"CONVERT(money, '1.23456')", "IMPORTE", "1.2346"},
        {"CONVERT(money, IMPORTE * 2)", "IMPORTE", "14.25"},
        {"CONVERT(money, IMPORTE) / 2", "IMPORTE", "3.5625"},
        {"CONVERT(int, IMPORTE)", "CANT", "7"},
        {"CONVERT(varchar(5), ID) + 'x'", "CODIGO", "1x"},
        {"SUBSTRING(CODIGO, 6, 5)", "CODIGO", "12345"},
    };
    int id = 10;
    for (const auto& c : cases) {
        const QString item = QString::fromUtf8(c.item), col = QString::fromUtf8(c.column);
        // The item as a SELECT reads it, then written by INSERT … SELECT.
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT %1 FROM ORIGEN").arg(item)).isEmpty(), false) << c.item;
        const auto r = cn.Execute(QStringLiteral("INSERT INTO DESTINO (ID, %1) SELECT %2, %3 FROM ORIGEN WHERE ID = 1")
                                      .arg(col).arg(id).arg(item));
        EXPECT_TRUE(r.ok) << c.item << ": " << (cn.errors().Count() ? cn.errors().Item(0).Description.toStdString() : "");
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT %1 FROM DESTINO WHERE ID = %2").arg(col).arg(id)), QString::fromUtf8(c.stored))
            << c.item;
        ++id;
    }
}

TEST_F(InsertSelect, FunctionsTheEngineDoesNotTranslateAreRefusedNamingThemInEveryStatement)
{
    // LEFT and RIGHT are join words too: they used to reach SQLite and come back as a
    // syntax error near '(' instead of the refusal of a construct.
    const struct { const char* item; const char* construct; } cases[] = {
        {"RIGHT(CODIGO, 5)", "RIGHT"},
        {"right('00000' + CODIGO, 5)", "RIGHT"},
        {"LEFT(CODIGO, 5)", "LEFT"},
        {"DATEADD(d, 1, getdate())", "DATEADD"},
    };
    for (const auto& c : cases) {
        const QString item = QString::fromUtf8(c.item);
        for (const QString& text : {QStringLiteral("SELECT %1 FROM ORIGEN").arg(item),
                                    QStringLiteral("INSERT INTO DESTINO (ID, CODIGO) SELECT 2, %1 FROM ORIGEN").arg(item),
                                    QStringLiteral("UPDATE DESTINO SET CODIGO = %1").arg(item)}) {
            EXPECT_FALSE(cn.Execute(text).ok) << text.toStdString();
            EXPECT_EQ(natives(cn), std::vector<int>{50000}) << text.toStdString();
            EXPECT_EQ(cn.errors().Item(0).Description,
                      QStringLiteral("Sentencia no soportada por el motor embebido (%1): %2").arg(QString::fromUtf8(c.construct), text))
                << text.toStdString();
        }
    }
    // The joins those words begin are translated as before.
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ORIGEN o LEFT JOIN DESTINO d ON d.ID = o.ID")), QStringLiteral("1"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM DESTINO d RIGHT OUTER JOIN ORIGEN o ON d.ID = o.ID")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM DESTINO")), QStringLiteral("0"));
}
