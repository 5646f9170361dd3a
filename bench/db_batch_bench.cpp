// The database layer against SQLite's C API used well: the same rows written through
// the connection (T-SQL texts translated, prepared and bound by the layer) and through
// statements a C programmer prepares once per form and binds again for each row, in one
// transaction. The pairs are named <case>_Layer and <case>_Direct; their ratio is the
// layer's cost.
//
//   SaveBatch          the 50-statement voucher save, a new voucher number each time
//   VoucherNewShape    vouchers of 7 and 8 lines, alternately, quantities whole or
//                      fractional: no two batches alike as a whole, every statement
//                      form known after the first few
//   Insert1000         1,000 INSERTs of one table in one batch, quantities whole or
//                      fractional, so each batch is new as a whole
//
// Batch texts are built with the clock stopped: the caller's string building is not the
// layer's cost, and the direct side gets its values without formatting either. Both sides
// commit without waiting for the disk (WAL, synchronous NORMAL): the flush is the same for
// both and only adds noise to what is compared.
#include "platform/db/connection.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

const QString kDateWritten = QStringLiteral("21/12/2026 10:15:00");
const char* const kDateStored = "2026-12-21 10:15:00.000";

// What one save writes. Bit i of `fractional` makes the quantity of article line i
// fractional, bit lines + i that of stock row i: a different literal, so a different
// statement form, as real quantities come.
struct Voucher {
    int number = 0;
    int lines = 15;
    int entries = 18;
    std::uint32_t fractional = 0;

    QString id() const { return QStringLiteral("0001%1B").arg(number, 8, 10, QLatin1Char('0')); }
    bool fractionalLine(int i) const { return (fractional >> (i - 1)) & 1u; }
    bool fractionalStock(int i) const { return (fractional >> (lines + i - 1)) & 1u; }
    static double quantity(int i, bool fractional) { return fractional ? i + 0.5 : i; }
    static QString quantityText(int i, bool fractional)
    {
        return fractional ? QStringLiteral("%1.5").arg(i) : QString::number(i);
    }
};

// The voucher's statements as the system writes them. With keyCase, the key column of the
// last statement is written in a case pattern of its own (a statement form not seen before).
QStringList voucherStatements(const Voucher& v, int keyCase = 0)
{
    const QString id = v.id();
    QStringList s;
    s << QStringLiteral("INSERT INTO BENCH_CPTE (IDCOMPROBANTE, TC, FECHA, CUENTA, TOTAL) VALUES ('%1', 'FC', '%2', '1.1.01', 0)")
             .arg(id, kDateWritten);
    for (int i = 1; i <= v.lines; ++i)
        s << QStringLiteral("INSERT INTO BENCH_CPTEINSUMOS (IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, CANTIDAD, PRECIO) "
                            "VALUES ('%1', %2, 'ART%2', 'ARTICULO DE PRUEBA %2', %3, 12.5)")
                 .arg(id).arg(i).arg(Voucher::quantityText(i, v.fractionalLine(i)));
    for (int i = 1; i <= v.lines; ++i)
        s << QStringLiteral("INSERT INTO BENCH_STOCK (IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, FECHA) "
                            "VALUES ('%1', %2, 'ART%2', -%3, '%4')")
                 .arg(id).arg(i).arg(Voucher::quantityText(i, v.fractionalStock(i)), kDateWritten);
    for (int i = 1; i <= v.entries; ++i)
        s << QStringLiteral("INSERT INTO BENCH_ASIENTOS (IDCOMPROBANTE, RENGLON, CUENTA, [DEBE-HABER], IMPORTE) "
                            "VALUES ('%1', %2, '4.1.%2', '%3', 100.25)").arg(id).arg(i).arg(i % 2 ? 'D' : 'H');
    QString key = QStringLiteral("IDCOMPROBANTE");
    for (int b = 0; b < key.size(); ++b)
        if (keyCase & (1 << b))
            key[b] = key[b].toLower();
    s << QStringLiteral("UPDATE BENCH_CPTE SET TOTAL = 1504.5 WHERE %2 = '%1'").arg(id, key);
    return s;
}

QString saveBatch(const Voucher& v, int keyCase = 0)
{
    return QStringLiteral("BEGIN TRANSACTION \r\r") + voucherStatements(v, keyCase).join(QLatin1Char('\r'));
}

// 1,000 stock rows of one voucher in one batch.
constexpr int kBulkRows = 1000;

QString bulkBatch(int number, const std::vector<bool>& fractional)
{
    const QString id = Voucher{number}.id();
    QString text = QStringLiteral("BEGIN TRANSACTION\r\n");
    text.reserve(kBulkRows * 130);
    for (int i = 1; i <= kBulkRows; ++i)
        text += QStringLiteral("INSERT INTO BENCH_STOCK (IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, FECHA) "
                               "VALUES ('%1', %2, 'ART%3', %4, '%5')\r\n")
                    .arg(id).arg(i).arg(i % 97).arg(Voucher::quantityText(i % 13, fractional[size_t(i - 1)]), kDateWritten);
    return text;
}

// Which rows of bulk batch n have a fractional quantity: a new pattern for every batch.
std::vector<bool> bulkPattern(int n, bool mixed)
{
    std::vector<bool> out(kBulkRows, false);
    if (!mixed)
        return out;
    std::uint32_t x = 2654435761u * std::uint32_t(n) + 1u;
    for (auto&& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = (x & 3u) == 0;
    }
    return out;
}

// Voucher n of the alternating series: 7 lines, then 8, with a quantity pattern that does
// not come back within 16,384 vouchers of each length.
Voucher alternatingVoucher(int n)
{
    Voucher v;
    v.number = n;
    v.lines = 7 + (n & 1);
    v.entries = v.lines + 2;
    v.fractional = (std::uint32_t(n >> 1) * 40503u) & ((1u << (2 * v.lines)) - 1u);
    return v;
}

struct BenchDatabase {
    QTemporaryDir dir;
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name + QStringLiteral(".sqlite")); }
    void create(const QString& name)
    {
        TsqlSessionState state;
        Outcome errors;
        sqlite3* db = SqliteProvider::openFile(file(name), true, 5000, &state, errors);
        SchemaApplier::applyText(db, QString::fromUtf8(kSchema));
        sqlite3_close_v2(db);
    }
    std::unique_ptr<Connection> connect(const QString& name)
    {
        create(name);
        auto cn = std::make_unique<Connection>();
        cn->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=sa;Pwd=;").arg(dir.path(), name));
        if (auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get()))
            commitWithoutFlush(provider->handle());
        return cn;
    }
    static void commitWithoutFlush(sqlite3* db) { sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); }
};

bool runSave(benchmark::State& state, Connection& cn, const QString& batch)
{
    if (cn.Execute(batch).ok && cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok)
        return true;
    state.SkipWithError(cn.errors().Item(0).Description.toStdString().c_str());
    return false;
}

// ---------------------------------------------------------------- the direct side

// The same writes as a C programmer would make them: one statement per form, prepared
// once with the connection the provider sets up (collations, checks, functions), values
// bound natively, one transaction per save.
class DirectWriter {
public:
    explicit DirectWriter(const QString& file)
    {
        Outcome errors;
        db_ = SqliteProvider::openFile(file, false, 5000, &session_, errors);
        BenchDatabase::commitWithoutFlush(db_);
        header_ = prepare("INSERT INTO BENCH_CPTE (IDCOMPROBANTE, TC, FECHA, CUENTA, TOTAL) VALUES (?1, ?2, ?3, ?4, ?5)");
        line_ = prepare("INSERT INTO BENCH_CPTEINSUMOS (IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, CANTIDAD, PRECIO) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        stock_ = prepare("INSERT INTO BENCH_STOCK (IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, FECHA) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
        entry_ = prepare("INSERT INTO BENCH_ASIENTOS (IDCOMPROBANTE, RENGLON, CUENTA, [DEBE-HABER], IMPORTE) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
        total_ = prepare("UPDATE BENCH_CPTE SET TOTAL = ?1 WHERE IDCOMPROBANTE = ?2");
        for (int i = 0; i < int(article_.size()); ++i) {
            std::snprintf(article_[size_t(i)].data(), 16, "ART%d", i);
            std::snprintf(description_[size_t(i)].data(), 32, "ARTICULO DE PRUEBA %d", i);
            std::snprintf(account_[size_t(i)].data(), 16, "4.1.%d", i);
        }
    }
    ~DirectWriter()
    {
        for (auto* st : {header_, line_, stock_, entry_, total_})
            sqlite3_finalize(st);
        sqlite3_close_v2(db_);
    }

    const char* error() const { return failed_ ? sqlite3_errmsg(db_) : nullptr; }

    [[gnu::noinline]] void save(const Voucher& v)
    {
        char id[16];
        std::snprintf(id, sizeof id, "0001%08dB", v.number);
        begin();
        text(header_, 1, id);
        text(header_, 2, "FC");
        text(header_, 3, kDateStored);
        text(header_, 4, "1.1.01");
        sqlite3_bind_double(header_, 5, 0);
        step(header_);
        for (int i = 1; i <= v.lines; ++i) {
            text(line_, 1, id);
            sqlite3_bind_int(line_, 2, i);
            text(line_, 3, article_[size_t(i)].data());
            text(line_, 4, description_[size_t(i)].data());
            sqlite3_bind_double(line_, 5, Voucher::quantity(i, v.fractionalLine(i)));
            sqlite3_bind_double(line_, 6, 12.5);
            step(line_);
        }
        for (int i = 1; i <= v.lines; ++i)
            stock(id, i, article_[size_t(i)].data(), -Voucher::quantity(i, v.fractionalStock(i)));
        for (int i = 1; i <= v.entries; ++i) {
            text(entry_, 1, id);
            sqlite3_bind_int(entry_, 2, i);
            text(entry_, 3, account_[size_t(i)].data());
            text(entry_, 4, i % 2 ? "D" : "H");
            sqlite3_bind_double(entry_, 5, 100.25);
            step(entry_);
        }
        sqlite3_bind_double(total_, 1, 1504.5);
        text(total_, 2, id);
        step(total_);
        commit();
    }

    [[gnu::noinline]] void bulk(int number, const std::vector<bool>& fractional)
    {
        char id[16];
        std::snprintf(id, sizeof id, "0001%08dB", number);
        begin();
        for (int i = 1; i <= kBulkRows; ++i)
            stock(id, i, article_[size_t(i % 97)].data(), Voucher::quantity(i % 13, fractional[size_t(i - 1)]));
        commit();
    }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            failed_ = true;
        return st;
    }
    static void text(sqlite3_stmt* st, int n, const char* value) { sqlite3_bind_text(st, n, value, -1, SQLITE_STATIC); }
    void step(sqlite3_stmt* st)
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            failed_ = true;
        sqlite3_reset(st);
    }
    void stock(const char* id, int i, const char* article, double quantity)
    {
        text(stock_, 1, id);
        sqlite3_bind_double(stock_, 2, i);
        text(stock_, 3, article);
        sqlite3_bind_double(stock_, 4, quantity);
        text(stock_, 5, kDateStored);
        step(stock_);
    }
    void begin() { sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
    void commit() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

    TsqlSessionState session_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* header_ = nullptr;
    sqlite3_stmt* line_ = nullptr;
    sqlite3_stmt* stock_ = nullptr;
    sqlite3_stmt* entry_ = nullptr;
    sqlite3_stmt* total_ = nullptr;
    std::array<std::array<char, 16>, 100> article_{};
    std::array<std::array<char, 32>, 100> description_{};
    std::array<std::array<char, 16>, 100> account_{};
    bool failed_ = false;
};

template <class Write>
void direct(benchmark::State& state, const QString& name, Write&& write)
{
    BenchDatabase bd;
    bd.create(name);
    DirectWriter w(bd.file(name));
    int n = 0;
    for (auto _ : state) {
        write(w, ++n);
        if (w.error()) {
            state.SkipWithError(w.error());
            break;
        }
    }
}

// ---------------------------------------------------------------- (a) the save batch

void BM_SaveBatch_Layer(benchmark::State& state)
{
    BenchDatabase bd;
    auto cn = bd.connect(QStringLiteral("SAVE_LAYER"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString batch = saveBatch(Voucher{++n});
        state.ResumeTiming();
        if (!runSave(state, *cn, batch))
            break;
    }
    state.SetItemsProcessed(state.iterations() * 50);
}

void BM_SaveBatch_Direct(benchmark::State& state)
{
    direct(state, QStringLiteral("SAVE_DIRECT"), [](DirectWriter& w, int n) { w.save(Voucher{n}); });
    state.SetItemsProcessed(state.iterations() * 50);
}

// ---------------------------------------------------------------- (b) vouchers of 7 and 8 lines

void BM_VoucherNewShape_Layer(benchmark::State& state)
{
    BenchDatabase bd;
    auto cn = bd.connect(QStringLiteral("SHAPE_LAYER"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString batch = saveBatch(alternatingVoucher(++n));
        state.ResumeTiming();
        if (!runSave(state, *cn, batch))
            break;
    }
}

void BM_VoucherNewShape_Direct(benchmark::State& state)
{
    direct(state, QStringLiteral("SHAPE_DIRECT"), [](DirectWriter& w, int n) { w.save(alternatingVoucher(n)); });
}

// ---------------------------------------------------------------- (c) 1,000 INSERTs in one batch

void insert1000Layer(benchmark::State& state, bool mixed)
{
    BenchDatabase bd;
    auto cn = bd.connect(QStringLiteral("BULK_LAYER"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        const QString batch = bulkBatch(n, bulkPattern(n, mixed));
        state.ResumeTiming();
        if (!runSave(state, *cn, batch))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kBulkRows);
}

void insert1000Direct(benchmark::State& state, bool mixed)
{
    direct(state, QStringLiteral("BULK_DIRECT"), [mixed](DirectWriter& w, int n) { w.bulk(n, bulkPattern(n, mixed)); });
    state.SetItemsProcessed(state.iterations() * kBulkRows);
}

void BM_Insert1000_Layer(benchmark::State& state) { insert1000Layer(state, true); }
void BM_Insert1000_Direct(benchmark::State& state) { insert1000Direct(state, true); }
// Every row whole: the batch has the same shape each time.
void BM_Insert1000SameShape_Layer(benchmark::State& state) { insert1000Layer(state, false); }
void BM_Insert1000SameShape_Direct(benchmark::State& state) { insert1000Direct(state, false); }

// ---------------------------------------------------------------- the layer's other paths

// The save batch with the key column of its last statement in a case pattern of its own
// (up to 8192): one statement of the 50 is in a form not seen before.
void BM_SaveBatchNewStatementForm_Layer(benchmark::State& state)
{
    BenchDatabase bd;
    auto cn = bd.connect(QStringLiteral("FORM_LAYER"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        const QString batch = saveBatch(Voucher{n}, n);
        state.ResumeTiming();
        if (!runSave(state, *cn, batch))
            break;
    }
    state.SetItemsProcessed(state.iterations() * 50);
}

// The same voucher saved again and again (its rows deleted first): the same text each time.
void BM_SaveBatchSameText_Layer(benchmark::State& state)
{
    BenchDatabase bd;
    auto cn = bd.connect(QStringLiteral("REPEAT_LAYER"));
    const QString id = Voucher{1}.id();
    const QString batch = QStringLiteral("BEGIN TRANSACTION \r\r")
        + QStringList{QStringLiteral("DELETE BENCH_CPTE WHERE IDCOMPROBANTE = '%1'").arg(id),
                      QStringLiteral("DELETE BENCH_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1'").arg(id),
                      QStringLiteral("DELETE BENCH_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id),
                      QStringLiteral("DELETE BENCH_ASIENTOS WHERE IDCOMPROBANTE = '%1'").arg(id)}.join(QLatin1Char('\r'))
        + QLatin1Char('\r') + voucherStatements(Voucher{1}).join(QLatin1Char('\r'));
    for (auto _ : state)
        if (!runSave(state, *cn, batch))
            break;
}

// Translating the save batch from scratch, without SQLite: what a batch costs the first time.
void BM_TranslateSaveBatchOnly(benchmark::State& state)
{
    BenchDatabase bd;
    bd.create(QStringLiteral("TRANSLATE"));
    TsqlSessionState session;
    Outcome errors;
    sqlite3* db = SqliteProvider::openFile(bd.file(QStringLiteral("TRANSLATE")), false, 5000, &session, errors);
    SqliteCatalogue catalogue;
    catalogue.load(db);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString batch = saveBatch(Voucher{++n});
        state.ResumeTiming();
        benchmark::DoNotOptimize(dialect::translate(batch, catalogue));
    }
    sqlite3_close_v2(db);
}

// A single-value lookup as DatosTabla writes it: the same text again (translation and
// statement cached) or a new key each time (translated and prepared every time).
void lookup(benchmark::State& state, bool sameText)
{
    BenchDatabase bd;
    auto cn = bd.connect(QStringLiteral("LOOKUP"));
    cn->Execute(QStringLiteral("INSERT INTO BENCH_CPTE (IDCOMPROBANTE, TC, CUENTA) VALUES ('000100000001B', 'FC', '1.1.01')"));
    int n = 0;
    for (auto _ : state) {
        const QString key = sameText ? QStringLiteral("000100000001b ")
                                     : QStringLiteral("0001%1B").arg(++n % 1000, 8, 10, QLatin1Char('0'));
        const auto r = cn->Execute(QStringLiteral("SELECT TOP 1 * FROM BENCH_CPTE with(nolock)  WHERE LTRIM(RTRIM(IDCOMPROBANTE)) ='")
                                   + key + QStringLiteral("' "));
        benchmark::DoNotOptimize(r.recordset);
    }
}

void BM_LookupSameText_Layer(benchmark::State& state) { lookup(state, true); }
void BM_LookupNewText_Layer(benchmark::State& state) { lookup(state, false); }

// Instruction counts (valgrind --tool=callgrind --toggle-collect='*Connection::Execute*' for the layer,
// '*DirectWriter::save*' or '*DirectWriter::bulk*' for the direct side) need a known number of
// iterations: DB_BENCH_ITERATIONS=n runs each benchmark exactly n times.
void configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond);
    if (const char* n = std::getenv("DB_BENCH_ITERATIONS"))
        b->Iterations(std::max(1, std::atoi(n)));
}

} // namespace

BENCHMARK(BM_SaveBatch_Layer)->Apply(configure);
BENCHMARK(BM_SaveBatch_Direct)->Apply(configure);
BENCHMARK(BM_VoucherNewShape_Layer)->Apply(configure);
BENCHMARK(BM_VoucherNewShape_Direct)->Apply(configure);
BENCHMARK(BM_Insert1000_Layer)->Apply(configure);
BENCHMARK(BM_Insert1000_Direct)->Apply(configure);
BENCHMARK(BM_Insert1000SameShape_Layer)->Apply(configure);
BENCHMARK(BM_Insert1000SameShape_Direct)->Apply(configure);
BENCHMARK(BM_SaveBatchNewStatementForm_Layer)->Apply(configure);
BENCHMARK(BM_SaveBatchSameText_Layer)->Apply(configure);
BENCHMARK(BM_TranslateSaveBatchOnly)->Apply(configure);
BENCHMARK(BM_LookupSameText_Layer)->Apply(configure);
BENCHMARK(BM_LookupNewText_Layer)->Apply(configure);
