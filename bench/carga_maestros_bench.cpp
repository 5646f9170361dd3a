// The master-data bulk load against its floor: 200,000 articles filling every column
// of V_MA_ARTICULOS, loaded by the reception's loader from the "+¦" file the central
// server sends, and by the sqlite3 shell's .import of the same rows (a tab-separated
// copy: the shell refuses two-character separators) into the same table of a fresh
// database from schema/, with the project's SQLite extension loaded. Each iteration
// starts from a fresh copy of the database; only the load is timed. The ratio
// Loader/ShellImport is the loader's cost over the floor.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema_applier.h"
#include "sync/carga_tablas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kArticulos = 200000;

struct EntornoCargaBench {
    QTemporaryDir dir;
    QString plantilla;
    QString archivoCarga;
    QString archivoTabs;

    EntornoCargaBench()
    {
        plantilla = dir.filePath(QStringLiteral("PLANTILLA.sqlite"));
        const auto r = platform::db::SchemaApplier::createDatabase(QStringLiteral(PDV_SOURCE_DIR "/schema"), plantilla);
        if (!r.ok)
            qFatal("schema: %s %s", qPrintable(r.file), qPrintable(r.message));
        QDir(dir.path()).mkpath(QStringLiteral("t"));
        QFile::copy(plantilla, dir.filePath(QStringLiteral("t/TIENDA.sqlite")));
        platform::db::Connection cn;
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =TIENDA;UId=sa;Pwd=x;").arg(dir.filePath(QStringLiteral("t"))));
        platform::db::Recordset rs;
        rs.Open(QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS"), cn);
        struct Col { int tipo; int largo; };
        std::vector<Col> cols;
        for (int i = 0; i < rs.FieldCount(); ++i)
            cols.push_back({rs.Fields(i).Type(), rs.Fields(i).DefinedSize()});
        rs.Close();
        cn.Close();
        archivoCarga = dir.filePath(QStringLiteral("ARTICULOS.TXT"));
        archivoTabs = dir.filePath(QStringLiteral("ARTICULOS.TSV"));
        QFile a(archivoCarga), t(archivoTabs);
        a.open(QIODevice::WriteOnly);
        t.open(QIODevice::WriteOnly);
        QByteArray la, lt;
        for (int r = 1; r <= kArticulos; ++r) {
            QList<QByteArray> campos;
            for (std::size_t c = 0; c < cols.size(); ++c) {
                const QByteArray n = QByteArray::number(r);
                switch (cols[c].tipo) {
                case 3: case 2: case 20: campos << n; break;
                case 11: campos << QByteArray(r % 2 ? "1" : "0"); break;
                case 6: case 131: campos << QByteArray::number(r % 1000) + ".25"; break;
                case 5: case 4: campos << QByteArray::number(r % 97) + ".5"; break;
                case 135: campos << QByteArray("2026-12-01 10:00:00.000"); break;
                default: {
                    QByteArray v = (c == 0 ? "A" : "X") + n;
                    const int largo = cols[c].largo > 0 ? cols[c].largo : 50;
                    campos << v.right(largo);
                }
                }
            }
            la += campos.join(QByteArray("+\xA6", 2)) + "\r\n";
            lt += campos.join('\t') + "\n";
            if (la.size() > (1 << 20)) {
                a.write(la);
                t.write(lt);
                la.clear();
                lt.clear();
            }
        }
        a.write(la);
        t.write(lt);
    }

    // A fresh copy of the database in its own folder.
    QString copiaFresca(int n)
    {
        const QString carpeta = dir.filePath(QStringLiteral("c%1").arg(n));
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        QFile::copy(plantilla, carpeta + QStringLiteral("/TIENDA.sqlite"));
        return carpeta;
    }
};

// CPU seconds (user and system) of this process or of its finished children: on a
// shared machine the wall time of either side swings with the other loads, its CPU
// time much less.
double segundosCpuCarga(int quien)
{
    rusage u{};
    getrusage(quien, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

EntornoCargaBench& entornoCargaBench()
{
    static EntornoCargaBench e;
    return e;
}

void Loader(benchmark::State& state)
{
    auto& e = entornoCargaBench();
    int n = 0;
    double cpu = 0;
    for (auto _ : state) {
        const QString carpeta = e.copiaFresca(++n);
        platform::db::Connection cn;
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =TIENDA;UId=sa;Pwd=x;").arg(carpeta));
        QElapsedTimer t;
        const double cpu0 = segundosCpuCarga(RUSAGE_SELF);
        t.start();
        const auto r = sincro::CargaTablaEmbebida(cn, QStringLiteral("V_MA_ARTICULOS"), e.archivoCarga);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        cpu += segundosCpuCarga(RUSAGE_SELF) - cpu0;
        if (r.resultado.rechazado() || r.filas != kArticulos)
            state.SkipWithError(qPrintable(r.resultado.mensaje()));
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void ShellImport(benchmark::State& state)
{
    auto& e = entornoCargaBench();
    int n = 0;
    double cpu = 0;
    for (auto _ : state) {
        const QString carpeta = e.copiaFresca(++n + 1000);
        QProcess p;
        const QString ordenes = QStringLiteral(".load %1\n.mode tabs\nPRAGMA foreign_keys=ON;\n.import %2 V_MA_ARTICULOS\n")
                                    .arg(QStringLiteral(PDV_TSQL_EXTENSION), e.archivoTabs);
        QElapsedTimer t;
        const double cpu0 = segundosCpuCarga(RUSAGE_CHILDREN);
        t.start();
        p.start(QStringLiteral("sqlite3"), {carpeta + QStringLiteral("/TIENDA.sqlite")});
        p.write(ordenes.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        cpu += segundosCpuCarga(RUSAGE_CHILDREN) - cpu0;
        const QByteArray err = p.readAllStandardError();
        if (p.exitCode() != 0 || !err.isEmpty())
            state.SkipWithError(err.constData());
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

BENCHMARK(Loader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShellImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
