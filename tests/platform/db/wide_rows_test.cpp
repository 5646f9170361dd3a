// Wide rows read again and again (SELECT * of a master, line after line): every read
// describes its columns, finds its fields by name and gives its values exactly as the
// first read did, also after the table changes under the same text, and dates stored in
// the canonical form read back as the general date parser reads them.

#include "db_test_helpers.h"

#include "platform/db/recordset.h"
#include "platform/db/sqlite_provider.h"

#include <QTemporaryDir>

using namespace platform::db;

namespace {

// Fourteen columns, two of them named alike but for case, a date, money and a number.
const char* const kWide =
    "CREATE TABLE WR_FICHA (ID varchar(6) NOT NULL CONSTRAINT PK_WR_FICHA PRIMARY KEY, NOMBRE varchar(20) NULL, "
    "COSTO money NULL, ALTA datetime NULL, CANT int NULL, C1 varchar(5) NULL, C2 varchar(5) NULL, C3 varchar(5) NULL, "
    "C4 varchar(5) NULL, C5 varchar(5) NULL, C6 varchar(5) NULL, C7 varchar(5) NULL, C8 varchar(5) NULL, "
    "C9 varchar(5) NULL)";

struct Descripcion {
    QString name;
    int type;
    int size;
    int scale;
};

std::vector<Descripcion> describe(Recordset& rs)
{
    std::vector<Descripcion> out;
    for (int i = 0; i < rs.FieldCount(); ++i)
        out.push_back({rs.Fields(i).Name(), rs.Fields(i).Type(), rs.Fields(i).DefinedSize(), rs.Fields(i).NumericScale()});
    return out;
}

class WideRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dbtest::openScratch(cn, dir.path(), QStringLiteral("WIDE"));
        dbtest::run(cn, QString::fromLatin1(kWide));
        for (int i = 1; i <= 3; ++i)
            dbtest::run(cn, QStringLiteral("INSERT INTO WR_FICHA (ID, NOMBRE, COSTO, ALTA, CANT, C1) VALUES "
                                           "('A%1', 'ARTICULO %1', %1.25, '2026122%1 10:1%1:00', %1, 'x%1')")
                                .arg(i));
    }

    QString read(const QString& id, const QString& field)
    {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT TOP 1 * FROM WR_FICHA with(nolock) WHERE ID = '%1'").arg(id), cn);
        return rs.Eof() ? QStringLiteral("<none>") : rs.Fields(field).Value().toText();
    }

    QTemporaryDir dir;
    Connection cn;
};

TEST_F(WideRows, EveryReadOfOneTextDescribesAndReadsItsRowAsTheFirst)
{
    std::vector<std::vector<Descripcion>> seen;
    for (const char* id : {"A1", "A2", "A3", "A1"}) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT TOP 1 * FROM WR_FICHA with(nolock) WHERE ID = '%1'").arg(QLatin1String(id)), cn);
        ASSERT_FALSE(rs.Eof());
        seen.push_back(describe(rs));
        EXPECT_EQ(rs.Fields(QStringLiteral("ID")).Value().toText(), QLatin1String(id));
        EXPECT_EQ(rs.Fields(QStringLiteral("costo")).Value().type(), platform::VarType::Currency);
        EXPECT_EQ(rs.Fields(QStringLiteral("Alta")).Value().type(), platform::VarType::Date);
        EXPECT_EQ(rs.Fields(QStringLiteral("CANT")).Value().type(), platform::VarType::Long);
    }
    for (size_t k = 1; k < seen.size(); ++k) {
        ASSERT_EQ(seen[k].size(), seen[0].size());
        for (size_t i = 0; i < seen[0].size(); ++i) {
            EXPECT_EQ(seen[k][i].name, seen[0][i].name);
            EXPECT_EQ(seen[k][i].type, seen[0][i].type) << seen[0][i].name.toStdString();
            EXPECT_EQ(seen[k][i].size, seen[0][i].size);
            EXPECT_EQ(seen[k][i].scale, seen[0][i].scale);
        }
    }
    EXPECT_EQ(read(QStringLiteral("A2"), QStringLiteral("NOMBRE")), QStringLiteral("ARTICULO 2"));
    EXPECT_EQ(read(QStringLiteral("A3"), QStringLiteral("alta")),
              platform::Variant(QDateTime(QDate(2026, 12, 23), QTime(10, 13))).toText());
}

TEST_F(WideRows, FieldsByNameFindTheFirstColumnOfThatNameWhateverTheCase)
{
    const QString text = QStringLiteral("SELECT C1 AS dup, C2, C3, C4, C5, C6, C7, C8, C9, ID, NOMBRE, CANT AS DUP, "
                                        "COSTO AS Dup FROM WR_FICHA WHERE ID = 'A2'");
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        Recordset rs;
        rs.Open(text, cn);
        ASSERT_FALSE(rs.Eof());
        for (const char* name : {"dup", "DUP", "Dup", "dUP"})
            EXPECT_EQ(rs.fieldIndex(QLatin1String(name)), 0) << name;
        EXPECT_EQ(rs.fieldIndex(QStringLiteral("nombre")), 10);
        EXPECT_EQ(rs.fieldIndex(QStringLiteral("NINGUNA")), -1);
        EXPECT_EQ(rs.Fields(QStringLiteral("DUP")).Value().toText(), QStringLiteral("x2"));
    }
}

TEST_F(WideRows, AColumnAddedToTheTableShowsInTheNextReadOfTheSameText)
{
    EXPECT_EQ(read(QStringLiteral("A1"), QStringLiteral("NOMBRE")), QStringLiteral("ARTICULO 1"));
    dbtest::run(cn, QStringLiteral("ALTER TABLE WR_FICHA ADD EXTRA varchar(8) NULL"));
    dbtest::run(cn, QStringLiteral("UPDATE WR_FICHA SET EXTRA = 'nuevo' WHERE ID = 'A1'"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP 1 * FROM WR_FICHA with(nolock) WHERE ID = 'A1'"), cn);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.FieldCount(), 15);
    EXPECT_EQ(rs.Fields(QStringLiteral("extra")).Value().toText(), QStringLiteral("nuevo"));
}

TEST(StoredDates, ReadBackAsTheGeneralDateParserReadsThem)
{
    ColumnInfo fecha;
    fecha.type = ado::adDBTimeStamp;
    const auto general = [](const QString& t) -> platform::Variant {
        for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid())
                return platform::Variant(dt);
        }
        return platform::Variant(t);
    };
    for (const char* t : {"2026-12-21 10:15:30.125", "2026-12-21 10:15:30", "2026-12-21 10:15", "2026-12-21",
                          "1899-12-30", "2024-02-29 23:59:59.999", "2026-02-29", "2026-02-30 10:00", "2026-13-01",
                          "2026-12-21 24:00:00", "2026-12-21 10:60", "2026-12-21T10:15:30", "2026-12-21 10:15:30.5",
                          "2026-1-21", "２026-12-21", "0000-01-01", "abcd-ef-gh", "2026-12-21 10:15:3x"}) {
        const QString text = QString::fromUtf8(t);
        const platform::Variant got = variantFor(dialect::Value(text), fecha);
        const platform::Variant want = general(text);
        EXPECT_EQ(got.type(), want.type()) << t;
        if (want.type() == platform::VarType::Date)
            EXPECT_EQ(got.toDateTime(), want.toDateTime()) << t;
        else
            EXPECT_EQ(got.toText(), want.toText()) << t;
    }
}

} // namespace

// Rows of one read repeat texts column by column, and a text read again is given as the row
// before gave it: every row must still hold its own value, whether it differs from the one
// before in its last character, its length, its case, an accent, or by being Null or empty.
TEST(RepeatedTexts, EveryRowOfAReadHoldsItsOwnValue)
{
    using platform::Variant;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Connection cn;
    dbtest::openScratch(cn, dir.path(), QStringLiteral("REPETIDOS"));
    dbtest::run(cn, QStringLiteral("CREATE TABLE RT_TEXTOS (ID int NOT NULL CONSTRAINT PK_RT_TEXTOS PRIMARY KEY, "
                                   "T varchar(80) NULL, U varchar(80) NULL, F datetime NULL)"));
    const QString largo = QString(47, u'x');
    struct Fila {
        Variant t, u, f;
    };
    const Variant nulo = Variant::null();
    const Variant dia(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    const Variant otroDia(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    const std::vector<Fila> filas = {
        {Variant("abc"), Variant("abc"), dia},
        {Variant("abc"), Variant("abc"), dia},              // the same in every column
        {Variant("abd"), Variant("abc"), otroDia},          // the last character
        {Variant("abdd"), Variant("ab"), otroDia},          // a longer and a shorter text, same start
        {Variant("ABDD"), nulo, nulo},                      // only the case; Null after a text
        {Variant(""), nulo, nulo},                          // empty after a text; Null after Null
        {Variant(""), Variant(""), dia},                    // empty again; empty after Null
        {Variant("ñandú"), Variant("ñandú"), dia},
        {Variant("ñandú"), Variant("ñandu"), dia},          // only the accent
        {Variant(largo + QStringLiteral("a")), Variant(largo + QStringLiteral("a")), dia},   // past the short texts
        {Variant(largo + QStringLiteral("a")), Variant(largo + QStringLiteral("b")), dia},
        {Variant("abc"), Variant("1"), dia},
    };
    for (size_t i = 0; i < filas.size(); ++i) {
        const auto literal = [](const Variant& v) {
            return v.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + v.toText() + QStringLiteral("'");
        };
        const QString fecha = filas[i].f.isNull() ? QStringLiteral("NULL")
                                                  : QStringLiteral("'%1'").arg(filas[i].f.toDateTime().toString(QStringLiteral("yyyyMMdd hh:mm:ss")));
        dbtest::run(cn, QStringLiteral("INSERT INTO RT_TEXTOS (ID, T, U, F) VALUES (%1, %2, %3, %4)")
                            .arg(i + 1)
                            .arg(literal(filas[i].t), literal(filas[i].u), fecha));
    }
    // The first read describes the columns, the next ones read with that description.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT T, U, F FROM RT_TEXTOS ORDER BY ID"), cn);
        for (size_t i = 0; i < filas.size(); ++i, rs.MoveNext()) {
            ASSERT_FALSE(rs.Eof());
            const char* campos[] = {"T", "U", "F"};
            const Variant* esperados[] = {&filas[i].t, &filas[i].u, &filas[i].f};
            for (int c = 0; c < 3; ++c) {
                const Variant v = rs.Fields(c).Value();
                EXPECT_EQ(v.isNull(), esperados[c]->isNull()) << "row " << i + 1 << " " << campos[c] << " read " << vuelta;
                EXPECT_EQ(v.type(), esperados[c]->isNull() ? platform::VarType::Null
                                                           : c == 2 ? platform::VarType::Date : platform::VarType::String)
                    << "row " << i + 1 << " " << campos[c] << " read " << vuelta;
                EXPECT_EQ(v.toText(), esperados[c]->toText()) << "row " << i + 1 << " " << campos[c] << " read " << vuelta;
            }
        }
        EXPECT_TRUE(rs.Eof());
    }
}

// Numbers repeat column by column too (prices, rates, zero discounts), and a number read again
// is given as the row before gave it: every row must still hold its own, whether it differs from
// the one before in its last decimal, its sign, by being Null, or only by the column's type. The
// first read describes the columns; the ones after must give what it gave.
TEST(RepeatedNumbers, EveryRowOfAReadHoldsItsOwnNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Connection cn;
    dbtest::openScratch(cn, dir.path(), QStringLiteral("REPETIDOS"));
    dbtest::run(cn, QStringLiteral("CREATE TABLE RT_NUMEROS (ID int NOT NULL CONSTRAINT PK_RT_NUMEROS PRIMARY KEY, "
                                   "M money NULL, F float NULL, I int NULL, D decimal(10, 2) NULL)"));
    const char* const filas[] = {
        "12.5, 1.5, 1, 3.25",
        "12.5, 1.5, 1, 3.25",          // the same in every column
        "12.5001, 1.5000001, 2, 3.26", // the last decimal
        "-12.5001, -1.5000001, -2, -3.26",
        "NULL, NULL, NULL, NULL",
        "-12.5001, -1.5000001, -2, -3.26",   // after Null
        "0, 0, 0, 0",
        "0, 0, 0, 0",
        "12.5, 12.5, 12, 12.5",        // one number, four column types
        "12.5, 12.5, 12, 12.5",
    };
    int id = 0;
    for (const char* f : filas)
        dbtest::run(cn, QStringLiteral("INSERT INTO RT_NUMEROS (ID, M, F, I, D) VALUES (%1, %2)").arg(++id).arg(QLatin1String(f)));
    std::vector<std::vector<platform::Variant>> primera;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT M, F, I, D FROM RT_NUMEROS ORDER BY ID"), cn);
        for (size_t i = 0; i < std::size(filas); ++i, rs.MoveNext()) {
            ASSERT_FALSE(rs.Eof());
            if (vuelta == 0)
                primera.emplace_back();
            for (int c = 0; c < 4; ++c) {
                const platform::Variant v = rs.Fields(c).Value();
                if (vuelta == 0) {
                    primera[i].push_back(v);
                    continue;
                }
                const platform::Variant& antes = primera[i][size_t(c)];
                EXPECT_EQ(v.type(), antes.type()) << "row " << i + 1 << " column " << c << " read " << vuelta;
                EXPECT_EQ(v.toText(), antes.toText()) << "row " << i + 1 << " column " << c << " read " << vuelta;
            }
        }
        EXPECT_TRUE(rs.Eof());
    }
    // The first read itself: a sample of what each row holds.
    EXPECT_EQ(primera[2][0].toCurrency(), platform::Currency::fromDouble(12.5001));
    EXPECT_EQ(primera[3][2].toText(), QStringLiteral("-2"));
    EXPECT_TRUE(primera[4][1].isNull());
    EXPECT_EQ(primera[8][2].toText(), QStringLiteral("12"));
}
