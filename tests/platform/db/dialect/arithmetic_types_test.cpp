// Arithmetic with SQL Server's result types: the type the translation gives each result
// column (what the recordset reports), and the divisions it makes run as the server's.

#include "catalogue_fake.h"

#include <gtest/gtest.h>

using namespace dialect_test;

namespace {

FakeCatalogue& cajaCatalogue()
{
    static FakeCatalogue* c = [] {
        auto* cat = new FakeCatalogue;
        Error err;
        EXPECT_FALSE(cat->apply(QStringLiteral(
                         "CREATE TABLE dbo.CAJA (ID int NOT NULL, P money NULL, SM smallmoney NULL, D decimal(18,2) NULL, "
                         "I int NULL, S smallint NULL, TI tinyint NULL, B bigint NULL, F float NULL, BT bit NULL, "
                         "T varchar(10) NULL)\nGO\n"),
                     &err)
                         .empty())
            << err.description.toStdString();
        return cat;
    }();
    return *c;
}

Step select(const QString& items)
{
    const Batch b = translate(QStringLiteral("SELECT ") + items + QStringLiteral(" FROM CAJA"), cajaCatalogue());
    EXPECT_TRUE(b.ok()) << items.toStdString() << ": " << (b.ok() ? "" : b.error->description.toStdString());
    return b.ok() ? b.steps.front() : Step{};
}

} // namespace

TEST(DialectArithmetic, ResultColumnsHaveTheServersTypes)
{
    const struct { const char* expr; const char* type; } cases[] = {
        // data type precedence: float > decimal > money > smallmoney > bigint > int > smallint > tinyint > bit
        {"P + 1", "money"},
        {"P - I", "money"},
        {"P / 4", "money"},
        {"1 + SM", "smallmoney"},
        {"SM * P", "money"},
        {"P * 1.5", "decimal(22,5)"},
        {"F * P", "float"},
        {"P * 2e0", "float"},
        {"I / 4", "int"},
        {"I + B", "bigint"},
        {"S + TI", "smallint"},
        {"BT + BT", "int"},
        {"I / 4.0", "decimal(17,6)"},
        {"D + 1", "decimal(19,2)"},
        {"D * D", "decimal(37,4)"},
        {"D / 3", "decimal(29,13)"},
        {"D + P", "decimal(21,4)"},
        // * and / bind before + and -
        {"1 + P * 2", "money"},
        {"I * 2 + D", "decimal(19,2)"},
        {"-P", "money"},
        {"(P + 1) / 3", "money"},
        {"ISNULL(P, 0) * 2", "money"},
        {"I + NULL", "int"},
        // literals: int while they fit, numeric beyond, float with an exponent
        {"1.5", "decimal(2,1)"},
        {"0.25", "decimal(2,2)"},
        {"3000000000", "decimal(10,0)"},
        {"1e20", "float"},
        // aggregates
        {"SUM(P)", "money"},
        {"SUM(SM)", "money"},
        {"SUM(TI)", "int"},
        {"SUM(D)", "decimal(38,2)"},
        {"AVG(I)", "int"},
        {"AVG(D)", "decimal(38,6)"},
        {"AVG(P)", "money"},
        {"SUM(P) / COUNT(*)", "money"},
        {"SUM(I) / COUNT(*)", "int"},
        // % as the other operators: the remainder of money or decimal keeps their type
        {"P % 4", "money"},
        {"10.50 % 4", "decimal(4,2)"},
        {"D % 3", "decimal(12,2)"},
        {"D % P", "decimal(19,4)"},
        {"I % 4", "int"},
        {"B % I", "bigint"},
        {"TI % TI", "tinyint"},
        {"1 + P % I * 2", "money"},
        // the integer operations checked for overflow keep their type
        {"I * I", "int"},
        {"S + S", "smallint"},
        {"TI * 2", "int"},
        {"(I + 1) / S", "int"},
        {"(P % 3) * 2", "money"},
    };
    for (const auto& c : cases) {
        const Step st = select(QString::fromUtf8(c.expr));
        ASSERT_EQ(st.columns.size(), 1) << c.expr;
        EXPECT_EQ(st.columns[0].type.sqlServerName(), QString::fromUtf8(c.type)) << c.expr;
    }
    // The ADO types the recordset reports for them.
    EXPECT_EQ(select(QStringLiteral("P + 1")).columns[0].type.adoType(), 6);      // adCurrency
    EXPECT_EQ(select(QStringLiteral("P * 1.5")).columns[0].type.adoType(), 131);  // adNumeric
    EXPECT_EQ(select(QStringLiteral("I / 4")).columns[0].type.adoType(), 3);      // adInteger
}

TEST(DialectArithmetic, DivisionsRunAsIntegerDivisionsOnlyWhereTheServersDo)
{
    // A divisor that may be zero goes through tsql_div, which raises 8134 where SQLite gives
    // NULL, with the server's result type; a number other than 0 and -1 is divided by as it stands.
    const struct { const char* text; const char* sql; } cases[] = {
        {"SELECT P / 4 FROM CAJA", "SELECT P / CAST(4 AS REAL) FROM CAJA"},
        {"SELECT SUM(P) / COUNT(*) FROM CAJA", "SELECT tsql_div(SUM(P), COUNT(*), 'money') FROM CAJA"},
        {"SELECT 2 * P / I FROM CAJA", "SELECT tsql_div(2 * P, I, 'money') FROM CAJA"},
        {"SELECT I + D / -2 FROM CAJA", "SELECT I + D / CAST(- 2 AS REAL) FROM CAJA"},
        {"SELECT I / 4, I / S, B / 2 FROM CAJA", "SELECT I / 4, tsql_div(I, S, 'int'), B / 2 FROM CAJA"},
        {"SELECT I / 0, I / -1, P / 0.0 FROM CAJA",
         "SELECT tsql_div(I, 0, 'int'), tsql_div(I, - 1, 'int'), tsql_div(P, 0.0, 'decimal(22,6)') FROM CAJA"},
        {"SELECT 100 / P / 8 FROM CAJA", "SELECT tsql_div(100, P, 'money') / CAST(8 AS REAL) FROM CAJA"},
        {"SELECT T / 2, NULL / 0 FROM CAJA", "SELECT T / 2, NULL / 0 FROM CAJA"},
        {"SELECT AVG(I), AVG(DISTINCT TI) FROM CAJA",
         "SELECT (SUM(I) / COUNT(I)), (SUM(DISTINCT TI) / COUNT(DISTINCT TI)) FROM CAJA"},
        {"SELECT AVG(P) FROM CAJA", "SELECT AVG(P) FROM CAJA"},
    };
    for (const auto& c : cases) {
        const Batch b = translate(QString::fromUtf8(c.text), cajaCatalogue());
        ASSERT_TRUE(b.ok()) << c.text;
        EXPECT_EQ(b.steps.front().sql, QString::fromUtf8(c.sql)) << c.text;
    }
    // An aggregate written as a quotient keeps the SELECT read-only.
    const Batch avg = translate(QStringLiteral("SELECT AVG(I) FROM CAJA"), cajaCatalogue());
    ASSERT_TRUE(avg.ok());
    EXPECT_TRUE(avg.steps.front().updatableSql.isEmpty());
}

TEST(DialectArithmetic, ComputedValuesAreCheckedAndRoundedOnTheirWayIntoAColumn)
{
    const struct { const char* text; bool wrapped; } cases[] = {
        {"UPDATE CAJA SET P = P / 4", true},
        {"UPDATE CAJA SET P = P * P", true},
        {"UPDATE CAJA SET I = I + 1", true},       // int + int may leave int's range
        {"UPDATE CAJA SET P = I", false},          // every int is a money value
        {"UPDATE CAJA SET P = SM", false},
        {"UPDATE CAJA SET SM = P", true},          // money does not fit smallmoney
        {"UPDATE CAJA SET I = S", false},
        {"UPDATE CAJA SET S = I", true},
        {"UPDATE CAJA SET TI = BT", false},
        {"UPDATE CAJA SET P = D", true},           // decimal(18,2) reaches beyond money
        {"UPDATE CAJA SET D = TI", false},
        {"UPDATE CAJA SET I = B", true},
    };
    for (const auto& c : cases) {
        const Batch b = translate(QString::fromUtf8(c.text), cajaCatalogue());
        ASSERT_TRUE(b.ok()) << c.text;
        EXPECT_EQ(b.steps.front().sql.contains(QLatin1String("tsql_assign")), c.wrapped) << b.steps.front().sql.toStdString();
    }
}

TEST(DialectArithmetic, RemaindersAndIntegerResultsRunAsTheServersDo)
{
    // tsql_mod keeps the fraction of money and decimal (SQLite's % takes integers) and raises
    // 8134 by zero; tsql_checked raises 8115 for an integer result beyond its type.
    const struct { const char* text; const char* sql; } cases[] = {
        {"SELECT P % 4 FROM CAJA", "SELECT tsql_mod(P, 4, 'money') FROM CAJA"},
        {"SELECT 10.50 % 4", "SELECT tsql_mod(10.50, 4, 'decimal(4,2)')"},
        {"SELECT I % 4, I % S FROM CAJA", "SELECT I % 4, tsql_mod(I, S, 'int') FROM CAJA"},
        {"SELECT I * I FROM CAJA", "SELECT tsql_checked(I * I, 'int') FROM CAJA"},
        {"SELECT I + 1 - S FROM CAJA", "SELECT tsql_checked(tsql_checked(I + 1, 'int') - S, 'int') FROM CAJA"},
        {"SELECT TI + TI * 2 FROM CAJA", "SELECT tsql_checked(TI + tsql_checked(TI * 2, 'int'), 'int') FROM CAJA"},
        {"SELECT I * 2 / 3 FROM CAJA", "SELECT tsql_checked(I * 2, 'int') / 3 FROM CAJA"},
        {"SELECT P * 2 + 1, F + I FROM CAJA", "SELECT P * 2 + 1, F + I FROM CAJA"},   // no integer result
        {"SELECT T + 'x' FROM CAJA", "SELECT (T) || ('x') FROM CAJA"},
        {"SELECT ID FROM CAJA WHERE I + 1 > 2", "SELECT ID FROM CAJA WHERE tsql_checked(I + 1, 'int') COLLATE TSQL_CI_AS > 2"},
    };
    for (const auto& c : cases) {
        const Batch b = translate(QString::fromUtf8(c.text), cajaCatalogue());
        ASSERT_TRUE(b.ok()) << c.text << ": " << b.error->description.toStdString();
        EXPECT_EQ(b.steps.front().sql, QString::fromUtf8(c.sql)) << c.text;
    }
}
