// A read handed out a batch at a time: the same rows, in the same order and with the same
// column descriptions as a recordset of the text, read only as far as asked, and living
// beside the other work of its connection.
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/basic/error.h"
#include "platform/db/row_reader.h"
#include "support/vb_error_of.h"

using namespace platform;
using namespace platform::db;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

constexpr int FilasLector = 1000;

// V_TA_UNIDAD with FilasLector units U000 … U999, described "unidad N".
void llenaUnidades(Connection& cn)
{
    QString lote;
    for (int i = 0; i < FilasLector; ++i)
        lote += QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('U%1', 'unidad %2') ")
                    .arg(i, 3, 10, QChar(u'0'))
                    .arg(i);
    run(cn, QStringLiteral("BEGIN TRANSACTION ") + lote + QStringLiteral(" COMMIT TRANSACTION"));
}

QStringList textos(const std::vector<std::vector<Variant>>& filas, int col)
{
    QStringList out;
    for (const auto& f : filas)
        out << f[static_cast<std::size_t>(col)].toText();
    return out;
}

} // namespace

TEST(LectorPorTandas, GivesTheRowsAndColumnsOfARecordsetButOnlyThoseAskedForAndKnowsWhenItEnds)
{
    TestDatabase db;
    auto cn = db.open();
    llenaUnidades(*cn);
    const QString sql = QStringLiteral("SELECT TOP 900 IdUnidad, Descripcion, 1.5 AS Cantidad FROM V_TA_UNIDAD "
                                       "WHERE IdUnidad LIKE 'U%' ORDER BY IdUnidad DESC");
    Recordset rs;
    rs.Open(sql, *cn);
    RowReader lector(sql, *cn);
    ASSERT_EQ(lector.FieldCount(), rs.FieldCount());
    for (int c = 0; c < rs.FieldCount(); ++c) {
        EXPECT_EQ(lector.column(c).name, rs.Fields(c).Name()) << c;
        EXPECT_EQ(lector.column(c).type, rs.Fields(c).Type()) << c;
        EXPECT_EQ(lector.column(c).definedSize, rs.Fields(c).DefinedSize()) << c;
    }
    EXPECT_EQ(lector.fieldIndex(QStringLiteral("descripcion")), 1);
    EXPECT_EQ(lector.fieldIndex(QStringLiteral("no existe")), -1);
    // Counted without reading.
    EXPECT_EQ(lector.totalRows(), 900);

    std::vector<std::vector<Variant>> filas;
    ASSERT_TRUE(lector.fetch(100, filas));
    ASSERT_EQ(filas.size(), 100u);
    EXPECT_EQ(filas.front()[0].toText(), QStringLiteral("U999"));
    EXPECT_FALSE(lector.atEnd());
    // Batches of every size, the last one short: the end is known as soon as the last row is handed out.
    for (const int tanda : {1, 299, 500})
        ASSERT_TRUE(lector.fetch(tanda, filas));
    EXPECT_EQ(filas.size(), 900u);
    EXPECT_TRUE(lector.atEnd());
    ASSERT_TRUE(lector.fetch(10, filas));
    EXPECT_EQ(filas.size(), 900u);

    QStringList delRecordset, deLaCantidad;
    for (; !rs.Eof(); rs.MoveNext()) {
        delRecordset << rs.Fields(0).Value().toText() + u'|' + rs.Fields(1).Value().toText();
        deLaCantidad << rs.Fields(2).Value().toText();
    }
    QStringList delLector;
    for (const auto& f : filas)
        delLector << f[0].toText() + u'|' + f[1].toText();
    EXPECT_EQ(delLector, delRecordset);
    EXPECT_EQ(textos(filas, 2), deLaCantidad);
    EXPECT_EQ(lector.totalRows(), 900);
}

TEST(LectorPorTandas, TheConnectionGoesOnReadingAndWritingWhileTheReaderIsHalfway)
{
    TestDatabase db;
    auto cn = db.open();
    llenaUnidades(*cn);
    RowReader lector(QStringLiteral("SELECT IdUnidad FROM V_TA_UNIDAD WHERE IdUnidad LIKE 'U%' ORDER BY IdUnidad"), *cn);
    std::vector<std::vector<Variant>> filas;
    ASSERT_TRUE(lector.fetch(10, filas));

    // A read, a write and a transaction of the same connection, with the read half done:
    // the write is committed for every other connection at once, not when the read ends.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDAD WHERE IdUnidad LIKE 'U%'")), QStringLiteral("1000"));
    run(*cn, QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'rubro')"));
    run(*cn, QStringLiteral("BEGIN TRANSACTION UPDATE V_TA_RUBROS SET Descripcion = 'otro' WHERE IdRubro = 'R1' "
                            "COMMIT TRANSACTION"));
    auto otra = db.open();
    EXPECT_EQ(scalar(*otra, QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = 'R1'")), QStringLiteral("otro"));

    ASSERT_TRUE(lector.fetch(FilasLector, filas));
    EXPECT_EQ(filas.size(), std::size_t(FilasLector));
    EXPECT_EQ(filas.back()[0].toText(), QStringLiteral("U999"));
    EXPECT_TRUE(lector.atEnd());
}

TEST(LectorPorTandas, ARefusedStatementRaisesItsErrorAndClosingTheConnectionEndsTheReader)
{
    TestDatabase db;
    auto cn = db.open();
    // Raised as a recordset of the text raises it, with the server's error in the collection.
    for (const auto& [sql, nativo] : {std::pair{"SELECT NoExiste FROM V_TA_UNIDAD", 207}, std::pair{"SELECT * FROM NO_EXISTE", 208}}) {
        const QString texto = QString::fromLatin1(sql);
        const long delRecordset = testsupport::vbErrorOf([&] {
            Recordset rs;
            rs.Open(texto, *cn);
        });
        EXPECT_NE(delRecordset, 0) << sql;
        EXPECT_EQ(testsupport::vbErrorOf([&] { RowReader r(texto, *cn); }), delRecordset) << sql;
        ASSERT_GT(cn->errors().Count(), 0);
        EXPECT_EQ(cn->errors().Item(0).NativeError, nativo) << sql;
    }

    llenaUnidades(*cn);
    // A batch of several statements is read whole and handed out the same way.
    RowReader lote(QStringLiteral("SET NOCOUNT ON SELECT IdUnidad FROM V_TA_UNIDAD WHERE IdUnidad LIKE 'U0%' ORDER BY IdUnidad"),
                   *cn);
    std::vector<std::vector<Variant>> filas;
    ASSERT_TRUE(lote.fetch(60, filas));
    EXPECT_EQ(filas.size(), 60u);
    ASSERT_TRUE(lote.fetch(60, filas));
    EXPECT_EQ(filas.size(), 100u);
    EXPECT_TRUE(lote.atEnd());

    RowReader lector(QStringLiteral("SELECT IdUnidad FROM V_TA_UNIDAD"), *cn);
    filas.clear();
    ASSERT_TRUE(lector.fetch(5, filas));
    cn->Close();
    // What was read ahead stays readable; nothing more is read.
    EXPECT_TRUE(lector.fetch(FilasLector, filas));
    EXPECT_LT(filas.size(), std::size_t(FilasLector));
    EXPECT_TRUE(lector.atEnd());
}
