// A voucher-like save batch (header, article lines, stock rows, entry lines: 50
// statements in one transaction) run through the connection layer, against the
// same statements prepared and stepped directly with SQLite's C API.
#include "platform/db/connection.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace platform::db;

namespace {

const char* kSchema = R"(
CREATE TABLE dbo.BENCH_CPTE (
    IDCOMPROBANTE varchar(13) NOT NULL CONSTRAINT PK_BENCH_CPTE PRIMARY KEY,
    TC varchar(4) NOT NULL,
    FECHA datetime NULL,
    CUENTA varchar(15) NULL,
    TOTAL money NULL
)
GO
CREATE TABLE dbo.BENCH_CPTEINSUMOS (
    ID int IDENTITY(1,1) NOT NULL,
    IDCOMPROBANTE varchar(13) NOT NULL,
    RENGLON int NOT NULL,
    IDARTICULO varchar(25) NULL,
    DESCRIPCION varchar(255) NULL,
    CANTIDAD float NULL,
    PRECIO money NULL,
    CONSTRAINT PK_BENCH_CPTEINSUMOS UNIQUE (IDCOMPROBANTE, RENGLON)
)
GO
CREATE TABLE dbo.BENCH_STOCK (
    IDCOMPROBANTE varchar(13) NOT NULL,
    SECUENCIA float NOT NULL,
    IDARTICULO varchar(25) NULL,
    CANTIDAD float NULL,
    FECHA datetime NULL
)
GO
CREATE TABLE dbo.BENCH_ASIENTOS (
    IDCOMPROBANTE varchar(13) NOT NULL,
    RENGLON int NOT NULL,
    CUENTA varchar(15) NULL,
    [DEBE-HABER] varchar(1) NULL,
    IMPORTE money NULL
)
GO
)";

// The 50 statements of one voucher; date is the T-SQL text or the stored canonical text.
// With a distinct shape, the key column of the last statement is written in a case pattern
// of its own, so the batch is one the layer has not seen in that form.
QStringList voucherStatements(int n, const QString& date, bool distinctShape = false)
{
    const QString id = QStringLiteral("0001%1B").arg(n, 8, 10, QLatin1Char('0'));
    QStringList s;
    s << QStringLiteral("INSERT INTO BENCH_CPTE (IDCOMPROBANTE, TC, FECHA, CUENTA, TOTAL) VALUES ('%1', 'FC', '%2', '1.1.01', 0)")
             .arg(id, date);
    for (int i = 1; i <= 15; ++i)
        s << QStringLiteral("INSERT INTO BENCH_CPTEINSUMOS (IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, CANTIDAD, PRECIO) "
                            "VALUES ('%1', %2, 'ART%2', 'ARTICULO DE PRUEBA %2', %2, 12.5)").arg(id).arg(i);
    for (int i = 1; i <= 15; ++i)
        s << QStringLiteral("INSERT INTO BENCH_STOCK (IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, FECHA) "
                            "VALUES ('%1', %2, 'ART%2', -%2, '%3')").arg(id).arg(i).arg(date);
    for (int i = 1; i <= 18; ++i)
        s << QStringLiteral("INSERT INTO BENCH_ASIENTOS (IDCOMPROBANTE, RENGLON, CUENTA, [DEBE-HABER], IMPORTE) "
                            "VALUES ('%1', %2, '4.1.%2', '%3', 100.25)").arg(id).arg(i).arg(i % 2 ? 'D' : 'H');
    QString key = QStringLiteral("IDCOMPROBANTE");
    if (distinctShape)
        for (int b = 0; b < key.size(); ++b)
            if (n & (1 << b))
                key[b] = key[b].toLower();
    s << QStringLiteral("UPDATE BENCH_CPTE SET TOTAL = 1504.5 WHERE %2 = '%1'").arg(id, key);
    return s;
}

struct BenchDatabase {
    QTemporaryDir dir;
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name + QStringLiteral(".sqlite")); }
    void create(const QString& name)
    {
        TsqlSessionState state;
        std::vector<DbError> errors;
        sqlite3* db = SqliteProvider::openFile(file(name), true, 5000, &state, errors);
        SchemaApplier::applyText(db, QString::fromUtf8(kSchema));
        sqlite3_close_v2(db);
    }
};

// Each save's values differ: the layer translates the batch's shape once, then binds
// each save's values to the statements it prepared for that shape.
void batchThroughLayer(benchmark::State& state, bool distinctShapes)
{
    BenchDatabase bd;
    bd.create(QStringLiteral("CAPA"));
    Connection cn;
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =CAPA;UId=sa;Pwd=;").arg(bd.dir.path()));
    int n = 0;
    for (auto _ : state) {
        const QString batch = QStringLiteral("BEGIN TRANSACTION \r\r")
                            + voucherStatements(++n, QStringLiteral("21/12/2026 10:15:00"), distinctShapes)
                                  .join(QLatin1Char('\r'));
        if (!cn.Execute(batch).ok || !cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok) {
            state.SkipWithError(cn.errors().Item(0).Description.toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
}

void BM_BatchThroughLayer(benchmark::State& state) { batchThroughLayer(state, false); }
// Every batch in a form not seen before (up to 8192 forms): translated and prepared each time.
void BM_NewShapeBatchThroughLayer(benchmark::State& state) { batchThroughLayer(state, true); }

void BM_BatchDirectSqlite(benchmark::State& state)
{
    BenchDatabase bd;
    bd.create(QStringLiteral("DIRECTA"));
    TsqlSessionState session;
    std::vector<DbError> errors;
    sqlite3* db = SqliteProvider::openFile(bd.file(QStringLiteral("DIRECTA")), false, 5000, &session, errors);
    int n = 0;
    for (auto _ : state) {
        const QStringList statements = voucherStatements(++n, QStringLiteral("2026-12-21 10:15:00.000"));
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const QString& s : statements) {
            const QByteArray u = s.toUtf8();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, u.constData(), u.size(), &st, nullptr);
            if (sqlite3_step(st) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_finalize(st);
                break;
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    state.SetItemsProcessed(state.iterations() * 50);
}

// The same voucher saved again and again (its rows deleted first): translation and
// statements come from the caches, so this is the layer's own cost over SQLite's.
void BM_RepeatedBatchThroughLayer(benchmark::State& state)
{
    BenchDatabase bd;
    bd.create(QStringLiteral("REPITE"));
    Connection cn;
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =REPITE;UId=sa;Pwd=;").arg(bd.dir.path()));
    const QString id = QStringLiteral("000100000001B");
    const QString batch = QStringLiteral("BEGIN TRANSACTION \r\r")
        + QStringList{QStringLiteral("DELETE BENCH_CPTE WHERE IDCOMPROBANTE = '%1'").arg(id),
                      QStringLiteral("DELETE BENCH_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1'").arg(id),
                      QStringLiteral("DELETE BENCH_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id),
                      QStringLiteral("DELETE BENCH_ASIENTOS WHERE IDCOMPROBANTE = '%1'").arg(id)}.join(QLatin1Char('\r'))
        + QLatin1Char('\r') + voucherStatements(1, QStringLiteral("21/12/2026 10:15:00")).join(QLatin1Char('\r'));
    for (auto _ : state) {
        if (!cn.Execute(batch).ok || !cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok) {
            state.SkipWithError(cn.errors().Item(0).Description.toStdString().c_str());
            break;
        }
    }
}

// The share of the layer's cost that is translation alone (no SQLite work).
void BM_TranslateBatchOnly(benchmark::State& state)
{
    BenchDatabase bd;
    bd.create(QStringLiteral("TRADUCE"));
    TsqlSessionState session;
    std::vector<DbError> errors;
    sqlite3* db = SqliteProvider::openFile(bd.file(QStringLiteral("TRADUCE")), false, 5000, &session, errors);
    SqliteCatalogue catalogue;
    catalogue.load(db);
    int n = 0;
    for (auto _ : state) {
        const QString batch = QStringLiteral("BEGIN TRANSACTION \r\r")
                            + voucherStatements(++n, QStringLiteral("21/12/2026 10:15:00")).join(QLatin1Char('\r'));
        benchmark::DoNotOptimize(dialect::translate(batch, catalogue));
    }
    sqlite3_close_v2(db);
}

// A single-value lookup as DatosTabla writes it: the same text again (translation and
// statement cached) or a new key each time (translated and prepared every time).
void lookup(benchmark::State& state, bool sameText)
{
    BenchDatabase bd;
    bd.create(QStringLiteral("LOOKUP"));
    Connection cn;
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =LOOKUP;UId=sa;Pwd=;").arg(bd.dir.path()));
    cn.Execute(QStringLiteral("INSERT INTO BENCH_CPTE (IDCOMPROBANTE, TC, CUENTA) VALUES ('000100000001B', 'FC', '1.1.01')"));
    int n = 0;
    for (auto _ : state) {
        const QString key = sameText ? QStringLiteral("000100000001b ") : QStringLiteral("0001%1B").arg(++n % 1000, 8, 10, QLatin1Char('0'));
        const auto r = cn.Execute(QStringLiteral("SELECT TOP 1 * FROM BENCH_CPTE with(nolock)  WHERE LTRIM(RTRIM(IDCOMPROBANTE)) ='")
                                  + key + QStringLiteral("' "));
        benchmark::DoNotOptimize(r.recordset);
    }
}

void BM_LookupSameText(benchmark::State& state) { lookup(state, true); }
void BM_LookupNewText(benchmark::State& state) { lookup(state, false); }

} // namespace

BENCHMARK(BM_LookupSameText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupNewText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepeatedBatchThroughLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateBatchOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchThroughLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewShapeBatchThroughLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchDirectSqlite)->Unit(benchmark::kMicrosecond);
