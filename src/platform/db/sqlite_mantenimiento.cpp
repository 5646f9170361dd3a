#include "platform/db/sqlite_mantenimiento.h"

#include "platform/db/connection.h"
#include "platform/db/sqlite_provider.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <limits>
#include <mutex>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace platform::db::mantenimiento {

namespace {

// Rows an analysis reads from each index: bounded whatever the table's size, and
// enough that a key's first column shared by a whole price list (its index sorted
// by it) is not taken for a selective one, as a sample of a thousand takes it.
constexpr const char* kLimiteAnalisis = "PRAGMA analysis_limit=100000";

QString comillas(const QString& nombre) { return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

struct Analizada {
    QString tabla;
    sqlite3_int64 filas = 0;
};

// The tables sqlite_stat1 describes, each with the row count its statistics saw.
std::vector<Analizada> tablasAnalizadas(sqlite3* db)
{
    std::vector<Analizada> r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT tbl, MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 GROUP BY tbl", -1, &st,
                           nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return r;   // never analysed: the planner's own estimates favour the indexes
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        r.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                     sqlite3_column_int64(st, 1)});
    sqlite3_finalize(st);
    return r;
}

// Whether the table holds at least `limite` rows, reading no more than that.
bool tieneAlMenos(sqlite3* db, const QString& tabla, sqlite3_int64 limite)
{
    const QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT %2)")
                               .arg(comillas(tabla))
                               .arg(limite)
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    bool r = false;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        r = sqlite3_column_int64(st, 0) >= limite;
    sqlite3_finalize(st);
    return r;
}

// The table's highest rowid; a table without one counts as large.
sqlite3_int64 hastaRowid(sqlite3* db, const QString& tabla)
{
    const QByteArray sql = QStringLiteral("SELECT MAX(rowid) FROM %1").arg(comillas(tabla)).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_int64 r = std::numeric_limits<sqlite3_int64>::max();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        r = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return r;
}

struct Traza {
    std::mutex m;
    FILE* f = nullptr;
    bool abierta = false;
    // When each running statement started. SQLite's own measure counts whole
    // milliseconds, which leaves most statements of a sale at zero.
    std::unordered_map<const void*, std::chrono::steady_clock::time_point> inicio;
};

Traza& traza()
{
    static Traza t;
    return t;
}

int anotaSentencia(unsigned tipo, void*, void* p, void* x)
{
    const auto ahora = std::chrono::steady_clock::now();
    Traza& t = traza();
    if (tipo == SQLITE_TRACE_STMT) {
        // A trigger's program reports here again within its statement ("-- TRIGGER …"):
        // the statement's own start counts.
        const char* texto = static_cast<const char*>(x);
        std::lock_guard<std::mutex> l(t.m);
        if (texto && texto[0] == '-' && texto[1] == '-')
            t.inicio.emplace(p, ahora);
        else
            t.inicio[p] = ahora;
        return 0;
    }
    if (tipo != SQLITE_TRACE_PROFILE)
        return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    std::lock_guard<std::mutex> l(t.m);
    double ms = double(*static_cast<sqlite3_int64*>(x)) / 1e6;
    if (const auto i = t.inicio.find(p); i != t.inicio.end()) {
        ms = std::chrono::duration<double, std::milli>(ahora - i->second).count();
        t.inicio.erase(i);
    }
    if (!t.f)
        return 0;
    const QByteArray hora = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
    const QByteArray texto = QString::fromUtf8(sql ? sql : "").simplified().toUtf8();
    std::fprintf(t.f, "%s\t%.3f ms\t%s\n", hora.constData(), ms, texto.constData());
    std::fflush(t.f);
    return 0;
}

} // namespace

void estadisticasHonestas(sqlite3* db, const std::function<void(int hechas, int total)>& aviso)
{
    if (!db)
        return;
    bool limitada = false;
    std::vector<Analizada> tablas = tablasAnalizadas(db);
    // A table of a thousand rows or more without statistics (never analysed, or
    // empty when the rest was) is planned as if each key picked ten rows: it is
    // analysed as one that outgrew its statistics.
    {
        QSet<QString> con;
        for (const Analizada& a : tablas)
            con.insert(a.tabla.toUpper());
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                               -1, &st, nullptr)
            == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                if (!con.contains(t.toUpper()))
                    tablas.push_back({t, 0});
            }
        sqlite3_finalize(st);
    }
    QStringList analizar;
    for (const Analizada& a : tablas) {
        const sqlite3_int64 umbral = 10 * a.filas + 1000;
        // The highest rowid bounds the rows from above at the cost of one step down
        // the table: only a table that may have outgrown its statistics is counted,
        // and never past the point that tells.
        if (hastaRowid(db, a.tabla) < umbral || !tieneAlMenos(db, a.tabla, umbral))
            continue;
        analizar << a.tabla;
    }
    if (analizar.isEmpty())
        return;
    // A second or so on a grown shop, once: whoever opened is told, so that a
    // window can say what it waits for.
    if (aviso)
        aviso(0, int(analizar.size()));
    for (int i = 0; i < analizar.size(); ++i) {
        if (!limitada) {
            sqlite3_exec(db, kLimiteAnalisis, nullptr, nullptr, nullptr);
            limitada = true;
        }
        const QByteArray sql = (QStringLiteral("ANALYZE ") + comillas(analizar[i])).toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        if (aviso)
            aviso(i + 1, int(analizar.size()));
    }
    if (aviso)
        aviso(-1, int(analizar.size()));
}

void optimizaAlCerrar(sqlite3* db)
{
    if (!db || !sqlite3_get_autocommit(db))
        return;
    sqlite3_busy_timeout(db, 0);
    sqlite3_exec(db, kLimiteAnalisis, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA optimize", nullptr, nullptr, nullptr);
}

QString archivoTraza() { return qEnvironmentVariable("PDV_TRAZA_SQL"); }

void instalaTraza(sqlite3* db)
{
    const QString destino = archivoTraza();
    if (!db || destino.isEmpty())
        return;
    Traza& t = traza();
    {
        std::lock_guard<std::mutex> l(t.m);
        if (!t.abierta) {
            t.abierta = true;
            t.f = destino == QLatin1String("1") ? stderr : std::fopen(QFile::encodeName(destino).constData(), "a");
        }
        if (!t.f)
            return;
    }
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, anotaSentencia, nullptr);
}

SinEsperaDeDisco::SinEsperaDeDisco(Connection& cn)
{
    const auto& core = cn.core();
    auto* p = core ? dynamic_cast<SqliteProvider*>(core->provider.get()) : nullptr;
    if (!p || !p->handle() || !sqlite3_get_autocommit(p->handle()))
        return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(p->handle(), "PRAGMA synchronous", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        antes_ = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // Only a durable setting is relaxed, and only to NORMAL, which in WAL keeps the
    // file consistent whatever happens.
    if (antes_ < 2)
        return;
    db_ = p->handle();
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

SinEsperaDeDisco::~SinEsperaDeDisco()
{
    if (!db_)
        return;
    const QByteArray sql = QStringLiteral("PRAGMA synchronous=%1").arg(antes_).toUtf8();
    sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
}

} // namespace platform::db::mantenimiento
