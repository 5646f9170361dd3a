// The file finder's Find with "*.*", match option 1 and an empty name over
// 100,000 files in 1,000 folders, against the floor measured in the same run:
// the same tree walked with std::filesystem::recursive_directory_iterator and one
// stat per entry. Both run in turn in every iteration, on the same warm cache.
// Counter "vs_floor": the finder's time over the floor's.

#include "platform/ui/dialog_service.h"
#include "web/c_find_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The finder shows a box only for a bad name or crossed limits, neither of which happens here.
class DialogosMudos : public platform::ui::DialogService {
public:
    int msgBox(const QString&, int, const QString&) override { return platform::ui::mr::OK; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
    void timedNotice(const QString&, const QString&, int) override {}
    int showModal(QDialog&, const QString&) override { return 0; }
    platform::ui::FileDialogResult openFiles(const platform::ui::FileDialogRequest&) override { return {}; }
    platform::ui::FileDialogResult saveFile(const platform::ui::FileDialogRequest&) override { return {}; }
    std::optional<QString> pickFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> pickDate(const QString&) override { return {}; }
    QString applicationTitle() const override { return QStringLiteral("bench"); }
};

// 10 folders, each with 99 subfolders: 1,000 folders of 100 files each.
class ArbolGrande {
public:
    ArbolGrande()
    {
        const QByteArray contenido(64, 'x');
        for (int g = 0; g < 10; ++g) {
            for (int s = 0; s < 100; ++s) {
                const QString carpeta = s == 0 ? dir_.filePath(QStringLiteral("g%1").arg(g))
                                               : dir_.filePath(QStringLiteral("g%1/s%2").arg(g).arg(s));
                QDir().mkpath(carpeta);
                for (int a = 0; a < 100; ++a) {
                    QFile f(carpeta + QStringLiteral("/archivo%1.dat").arg(a));
                    if (!f.open(QIODevice::WriteOnly))
                        std::abort();
                    f.write(contenido.left(a % 64));
                }
            }
        }
    }
    QString raiz() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

const ArbolGrande& arbol()
{
    static const ArbolGrande a;
    return a;
}

double segundos(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::int64_t pisoDelRecorrido(const std::string& raiz, std::int64_t& archivos)
{
    std::int64_t bytes = 0;
    archivos = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(raiz)) {
        struct stat st {};
        if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            bytes += st.st_size;
            ++archivos;
        }
    }
    return bytes;
}

void BM_FindAllFiles_100k(benchmark::State& state)
{
    const QString raiz = arbol().raiz();
    const std::string raiz8 = QFile::encodeName(raiz).toStdString();
    DialogosMudos dialogos;
    std::chrono::steady_clock::duration nuestro{}, piso{};
    std::int32_t hallados = 0;
    std::int64_t enPiso = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            cFindFiles f(dialogos, {});
            QString encontrado;
            f.Find(raiz, QStringLiteral("*.*"), QString(), 1, encontrado);
            hallados = f.FilesCount();
            benchmark::DoNotOptimize(f.TotalSize());
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pisoDelRecorrido(raiz8, enPiso));
        const auto t3 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        nuestro += t1 - t0;
        piso += t3 - t2;
    }
    if (hallados != 100000 || enPiso != 100000)
        state.SkipWithError("the search did not find the whole tree");
    state.counters["files"] = hallados;
    state.counters["floor_ms"] = 1000 * segundos(piso) / static_cast<double>(state.iterations());
    state.counters["vs_floor"] = segundos(nuestro) / segundos(piso);
}
BENCHMARK(BM_FindAllFiles_100k)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // The search lets window events run at every folder: it gets an event loop to run them in.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::fprintf(stderr, "tree of 100,000 files under %s\n", qPrintable(arbol().raiz()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
