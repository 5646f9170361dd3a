// A batch made of statements the connection has run before, in a combination it has not
// seen and with new values, reuses their translations and prepared statements. It must do
// exactly what it does on a connection that translates it afresh: the same rows, errors
// (numbers, states, descriptions), rows affected, result and transaction count.

#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/db/recordset.h"
#include "platform/db/sqlite_provider.h"

using namespace platform::db;
using pdv::test::TestDatabase;

namespace {

const char* const kTables[] = {
    "CREATE TABLE SR_CPTE (ID varchar(6) NOT NULL CONSTRAINT PK_SR_CPTE PRIMARY KEY, FECHA datetime NULL, "
    "CANTIDAD int NULL, IMPORTE money NULL, NOTA varchar(5) NULL)",
    "CREATE TABLE SR_LINEA (ID varchar(6) NOT NULL CONSTRAINT FK_SR_LINEA_SR_CPTE REFERENCES SR_CPTE (ID), "
    "RENGLON int NOT NULL, ARTICULO varchar(10) NULL, CANTIDAD float NULL, PRECIO money NULL, "
    "CONSTRAINT PK_SR_LINEA PRIMARY KEY (ID, RENGLON))",
    "CREATE TABLE SR_SALDO (CUENTA varchar(6) NOT NULL CONSTRAINT PK_SR_SALDO PRIMARY KEY, SALDO money NULL)",
    "CREATE TABLE SR_MOV (ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_SR_MOV PRIMARY KEY, CUENTA varchar(6) NULL, "
    "IMPORTE money NULL)",
};

QString header(const QString& id, const QString& fecha, const QString& cantidad, const QString& importe, const QString& nota)
{
    return QStringLiteral("INSERT INTO SR_CPTE (ID, FECHA, CANTIDAD, IMPORTE, NOTA) VALUES ('%1', '%2', %3, %4, '%5')")
        .arg(id, fecha, cantidad, importe, nota);
}

QString line(const QString& id, int renglon, const QString& articulo, const QString& cantidad, const QString& precio)
{
    return QStringLiteral("INSERT INTO SR_LINEA (ID, RENGLON, ARTICULO, CANTIDAD, PRECIO) VALUES ('%1', %2, '%3', %4, %5)")
        .arg(id).arg(renglon).arg(articulo, cantidad, precio);
}

QString total(const QString& id, const QString& importe)
{
    return QStringLiteral("UPDATE SR_CPTE SET IMPORTE = %2 WHERE ID = '%1'").arg(id, importe);
}

QString credit(const QString& cuenta, const QString& importe)
{
    return QStringLiteral("if exists (select * from SR_SALDO where CUENTA = '%1') UPDATE SR_SALDO set SALDO = SALDO + %2 "
                          "where CUENTA = '%1' else insert into SR_SALDO (CUENTA, SALDO) values ('%1', %2)")
        .arg(cuenta, importe);
}

QString batch(const QStringList& statements) { return statements.join(QLatin1Char('\r')); }

QString saveBatch(const QStringList& statements)
{
    return QStringLiteral("BEGIN TRANSACTION \r\r") + batch(statements);
}

// Everything a caller can see of one Execute.
QString outcome(Connection& cn, const QString& text)
{
    cn.errors().Clear();
    const auto r = cn.Execute(text);
    QStringList out;
    out << QStringLiteral("ok=%1 affected=%2 trancount=%3").arg(r.ok).arg(r.recordsAffected).arg(cn.transactionCount());
    for (int i = 0; i < cn.errors().Count(); ++i) {
        const DbError& e = cn.errors().Item(i);
        out << QStringLiteral("error %1 %2 %3 %4").arg(e.NativeError).arg(e.SQLState).arg(e.Number).arg(e.Description);
    }
    if (r.recordset) {
        while (!r.recordset->Eof()) {
            QStringList row;
            for (int f = 0; f < r.recordset->FieldCount(); ++f) {
                const auto v = r.recordset->Fields(f).Value();
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << row.join(QLatin1Char('|'));
            r.recordset->MoveNext();
        }
    }
    return out.join(QLatin1Char('\n'));
}

class StatementReuse : public ::testing::Test {
protected:
    void SetUp() override
    {
        warm = warmDb.open();
        cold = coldDb.open();
        for (const char* t : kTables) {
            dbtest::run(*warm, QString::fromUtf8(t));
            dbtest::run(*cold, QString::fromUtf8(t));
        }
        coldProvider = dynamic_cast<SqliteProvider*>(cold->core()->provider.get());
        ASSERT_NE(coldProvider, nullptr);
    }

    // Runs each text on the connection that keeps its translations and on one that forgets
    // them before every text; each must end alike, and so must the tables.
    void expectAlike(const QStringList& texts)
    {
        for (const QString& text : texts) {
            coldProvider->refreshCatalogue();
            const QString fresh = outcome(*cold, text);
            EXPECT_EQ(outcome(*warm, text), fresh) << text.toStdString();
        }
        for (const char* table : {"SR_CPTE", "SR_LINEA", "SR_SALDO", "SR_MOV"}) {
            const QString dump = QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table));
            EXPECT_EQ(outcome(*warm, dump), outcome(*cold, dump)) << table;
        }
    }

    TestDatabase warmDb;
    TestDatabase coldDb;
    std::unique_ptr<Connection> warm;
    std::unique_ptr<Connection> cold;
    SqliteProvider* coldProvider = nullptr;
};

// The literals of each statement keep their kind (text, whole or decimal number) from batch
// to batch, as the system writes them, so every statement after the first batch is a known one.
TEST_F(StatementReuse, VouchersOfAnyLengthAreSavedAsWhenTranslatedAfresh)
{
    expectAlike({
        saveBatch({header(QStringLiteral("V1"), QStringLiteral("15/03/2026"), QStringLiteral("1"), QStringLiteral("0"),
                          QStringLiteral("a")),
                   line(QStringLiteral("V1"), 1, QStringLiteral("ART1"), QStringLiteral("2.5"), QStringLiteral("12.5")),
                   line(QStringLiteral("V1"), 2, QStringLiteral("ART2"), QStringLiteral("1.5"), QStringLiteral("0.1")),
                   total(QStringLiteral("V1"), QStringLiteral("25.15")), credit(QStringLiteral("C1"), QStringLiteral("25.15"))}),
        QStringLiteral("COMMIT TRANSACTION"),
        // One line more, in another order, other dates, amounts and texts: a batch never seen.
        saveBatch({header(QStringLiteral("V2"), QStringLiteral("16/03/26 14:05"), QStringLiteral("7"), QStringLiteral("0"),
                          QStringLiteral("d''a")),
                   line(QStringLiteral("V2"), 3, QStringLiteral("ART3"), QStringLiteral("2.0"), QStringLiteral("1.23456")),
                   line(QStringLiteral("V2"), 1, QStringLiteral("ÑANDÚ"), QStringLiteral("2.5"), QStringLiteral("0.00005")),
                   line(QStringLiteral("V2"), 2, QStringLiteral("ART 2  "), QStringLiteral("4.5"), QStringLiteral("7.0")),
                   credit(QStringLiteral("C1"), QStringLiteral("10.5")), credit(QStringLiteral("C2"), QStringLiteral("1.5")),
                   total(QStringLiteral("V2"), QStringLiteral("14.5"))}),
        QStringLiteral("COMMIT TRANSACTION"),
        // The statements alone, and a voucher without lines.
        batch({line(QStringLiteral("V1"), 3, QStringLiteral("ART9"), QStringLiteral("1.5"), QStringLiteral("3.0"))}),
        batch({header(QStringLiteral("V3"), QStringLiteral("20270101"), QStringLiteral("12"), QStringLiteral("1"),
                      QStringLiteral("ab   ")),
               total(QStringLiteral("v3"), QStringLiteral("2.0"))}),
        QStringLiteral("SELECT ID, CONVERT(varchar(30), FECHA, 120), CANTIDAD, IMPORTE * 10000, NOTA FROM SR_CPTE ORDER BY ID"),
    });
}

TEST_F(StatementReuse, ValuesThatFailGiveTheErrorsOfAFreshTranslation)
{
    const QString d = QStringLiteral("15/03/2026");
    auto save = [&](const QString& id, const QString& fecha, const QString& cantidad, const QString& nota,
                    const QString& articulo, const QString& precio) {
        return saveBatch({header(id, fecha, cantidad, QStringLiteral("1"), nota),
                          line(id, 1, articulo, QStringLiteral("1"), precio), total(id, QStringLiteral("2"))});
    };
    const QString ok = QStringLiteral("x"), art = QStringLiteral("A"), one = QStringLiteral("1");
    expectAlike({
        save(QStringLiteral("E1"), d, one, ok, art, one),
        QStringLiteral("COMMIT TRANSACTION"),
        // Numbers written as texts, as some callers write them.
        save(QStringLiteral("E0"), d, QStringLiteral("'3'"), ok, art, QStringLiteral("'0.5'")),
        QStringLiteral("COMMIT TRANSACTION"),
        // Statement errors: the batch goes on and the transaction stays open.
        save(QStringLiteral("E1"), d, one, ok, art, one),                                   // 2627 twice
        QStringLiteral("ROLLBACK TRANSACTION"),
        save(QStringLiteral("E2"), d, one, QStringLiteral("abcdef"), art, one),             // 8152, then 547
        QStringLiteral("ROLLBACK TRANSACTION"),
        save(QStringLiteral("E3"), d, one, ok, QStringLiteral("ARTICULO MUY LARGO"), one),  // 8152 on a line
        QStringLiteral("ROLLBACK TRANSACTION"),
        // Batch errors: the batch stops at the statement whose value fails.
        save(QStringLiteral("E4"), QStringLiteral("31/02/2026"), one, ok, art, one),        // 242
        QStringLiteral("ROLLBACK TRANSACTION"),
        save(QStringLiteral("E5"), QStringLiteral("2026-03-15"), one, ok, art, one),        // 241
        QStringLiteral("ROLLBACK TRANSACTION"),
        save(QStringLiteral("E6"), d, QStringLiteral("'1x'"), ok, art, QStringLiteral("'1'")),   // 245
        QStringLiteral("ROLLBACK TRANSACTION"),
        save(QStringLiteral("E7"), d, QStringLiteral("'1'"), ok, art, QStringLiteral("'x1'")),   // 8114 on a line
        QStringLiteral("ROLLBACK TRANSACTION"),
        save(QStringLiteral("E8"), d, QStringLiteral("99999999999"), ok, art, one),         // beyond int
        QStringLiteral("ROLLBACK TRANSACTION"),
        save(QStringLiteral("E9"), d, QStringLiteral("'12'"), ok, art, QStringLiteral("'0.1'")),
        QStringLiteral("COMMIT TRANSACTION"),
        // Known statements around one that does not compile: nothing runs.
        batch({line(QStringLiteral("E1"), 5, art, one, one), QStringLiteral("INSERT INTO SR_LINEA (ID) VALUES ("),
               total(QStringLiteral("E1"), one)}),
        batch({line(QStringLiteral("E1"), 6, art, one, one), QStringLiteral("UPDATE SR_NO_EXISTE SET A = 1"),
               total(QStringLiteral("E1"), one)}),
        batch({line(QStringLiteral("E1"), 7, art, one, one), QStringLiteral("UPDATE SR_CPTE SET NO_EXISTE = 1"),
               total(QStringLiteral("E1"), one)}),
    });
}

TEST_F(StatementReuse, StatementsInAnotherCaseOrWithOtherFixedLiteralsAreTranslatedForWhatTheySay)
{
    expectAlike({
        batch({QStringLiteral("INSERT INTO SR_CPTE (ID, NOTA) VALUES ('F1', 'a' + 'b')"), total(QStringLiteral("F1"), QStringLiteral("1"))}),
        // The concatenated literals stay in the text: another pair is another translation.
        batch({total(QStringLiteral("F1"), QStringLiteral("2")), QStringLiteral("INSERT INTO SR_CPTE (ID, NOTA) VALUES ('F2', 'c' + 'd')")}),
        batch({QStringLiteral("UPDATE SR_CPTE SET NOTA = 'e' + 'f' WHERE ID = 'F2'"), total(QStringLiteral("F2"), QStringLiteral("3"))}),
        batch({QStringLiteral("UPDATE SR_CPTE SET NOTA = 'g' + 'h' WHERE ID = 'F1'"), total(QStringLiteral("F1"), QStringLiteral("4"))}),
        // Names in another case, and a result column named as the statement writes it.
        batch({QStringLiteral("update sr_cpte set importe = 5 where id = 'f1'"), total(QStringLiteral("F2"), QStringLiteral("6"))}),
        batch({QStringLiteral("UPDATE SR_CPTE SET IMPORTE = 7 WHERE ID = 'F2'"), QStringLiteral("update sr_cpte set importe = 8 where id = 'F1'")}),
        QStringLiteral("SELECT nota AS Nota, IMPORTE FROM SR_CPTE ORDER BY ID"),
        // A number written another way, and a literal compared rather than assigned.
        batch({QStringLiteral("UPDATE SR_CPTE SET IMPORTE = 9.5 WHERE ID = 'F1'"), total(QStringLiteral("F2"), QStringLiteral("1e3"))}),
        batch({QStringLiteral("DELETE SR_CPTE WHERE ID = 'F1' AND IMPORTE > 100"), QStringLiteral("DELETE SR_CPTE WHERE ID = 'F2' AND IMPORTE > 100")}),
    });
}

// A batch recognised in its text runs the translations and prepared statements it shares
// with the batches before it. Lines whose quantities are whole and fractional in turns (two
// forms of one statement), statements that fail (their messages name the statement as it
// was written in this batch), identities and rows read back must all come out as they do
// from a fresh translation.
TEST_F(StatementReuse, ABatchRecognisedInItsTextEndsAsAFreshTranslation)
{
    auto lines = [](const QString& id, int first, int count) {
        QStringList out;
        for (int i = first; i < first + count; ++i)
            out << line(id, i, QStringLiteral("ART%1").arg(i), i % 2 ? QStringLiteral("%1.5").arg(i) : QString::number(i),
                        i % 3 ? QStringLiteral("12.5") : QStringLiteral("3"));
        return out;
    };
    auto movement = [](const QString& cuenta, const QString& importe) {
        return QStringLiteral("INSERT INTO SR_MOV (CUENTA, IMPORTE) VALUES ('%1', %2)\rSELECT @@IDENTITY, SCOPE_IDENTITY()")
            .arg(cuenta, importe);
    };
    const QString d = QStringLiteral("15/03/2026");
    auto save = [&](const QString& id, int count, const QString& nota) {
        return saveBatch(QStringList{header(id, d, QStringLiteral("1"), QStringLiteral("0"), nota)} + lines(id, 1, count)
                         + QStringList{total(id, QStringLiteral("7.5"))});
    };
    expectAlike({
        save(QStringLiteral("R1"), 4, QStringLiteral("a")),
        QStringLiteral("COMMIT TRANSACTION"),
        save(QStringLiteral("R2"), 7, QStringLiteral("b")),
        QStringLiteral("COMMIT TRANSACTION"),
        save(QStringLiteral("R3"), 2, QStringLiteral("c")),
        QStringLiteral("COMMIT TRANSACTION"),
        // A line already there (2627), a line of a voucher that is not (547), a note too long
        // for its column (8152): each statement fails, the batch goes on.
        saveBatch(QStringList{header(QStringLiteral("R4"), d, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("abcdefgh"))}
                  + lines(QStringLiteral("R2"), 3, 2) + lines(QStringLiteral("R9"), 1, 1)
                  + QStringList{total(QStringLiteral("R4"), QStringLiteral("1"))}),
        QStringLiteral("ROLLBACK TRANSACTION"),
        // A date that is none: the batch stops there.
        saveBatch({header(QStringLiteral("R5"), QStringLiteral("30/02/2026"), QStringLiteral("1"), QStringLiteral("0"),
                          QStringLiteral("x"))}),
        QStringLiteral("ROLLBACK TRANSACTION"),
        movement(QStringLiteral("C1"), QStringLiteral("5")),
        movement(QStringLiteral("C2"), QStringLiteral("6")),
        movement(QStringLiteral("C3"), QStringLiteral("7")),
        batch(lines(QStringLiteral("R3"), 3, 5)),
    });
}

} // namespace
