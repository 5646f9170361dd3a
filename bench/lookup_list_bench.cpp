// The lookup list opened on the demo shop as it ships (about 11,000 articles) and
// grown to 1,000,000 articles (tools/crece_tienda), side by side with their ratio:
// the time from the list asked for to its first rows on screen (the window loaded,
// shown and painted once), and the process's peak memory (getrusage ru_maxrss)
// once it is open. Then the same window read to its last row, as a cashier who
// scrolls to the end or sorts by a column makes it, with the memory that takes.
//   lookup_list_bench [ARTICULOS_GRANDE]
// Each shop is grown by one child process and measured by another, so that the
// peak memory is the list's alone, not the generator's nor the other size's.
#include "entorno_comun.h"

#include "crece_tienda.h"
#include "lookup/forms/lib_frmcons3.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The article lists a cashier opens: by code, and by description.
const std::array<std::pair<const char*, const char*>, 2> Listas{{
    {"por codigo", "SELECT IdArticulo, Descripcion, PRECIO1, PuntoPedido, Stock FROM STK_MA_ARTICULOS ORDER BY IdArticulo"},
    {"por descripcion", "SELECT Descripcion, IdArticulo, PRECIO1 FROM VT_MA_ARTICULOS ORDER BY Descripcion"},
}};
constexpr int Aperturas = 5;

struct Cifras {
    double abrirMs[Listas.size()] = {};
    double memoriaAbiertaMiB = 0;   // peak once every list was opened
    double leerTodoMs = 0;          // the first list read to its last row
    double memoriaTodoMiB = 0;      // peak once it was
    long filas = 0;
};

double picoMiB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `trabajo` in a child process and waits for it; the child's answer comes back
// through a pipe as raw bytes.
template <typename T, typename F>
T enHijo(F trabajo)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        const T r = trabajo();
        const ssize_t escrito = write(tubo[1], &r, sizeof r);
        _exit(escrito == ssize_t(sizeof r) ? 0 : 1);
    }
    close(tubo[1]);
    T r{};
    const ssize_t leido = read(tubo[0], &r, sizeof r);
    close(tubo[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (leido != ssize_t(sizeof r) || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "a child process failed\n");
        std::exit(1);
    }
    return r;
}

// Opens the list and shows it, as the lookup request does before the cashier types.
double abreYMuestra(Lib_FrmCons3& f, const char* sql)
{
    QElapsedTimer reloj;
    reloj.start();
    f.sql = QString::fromLatin1(sql);
    f.Cargar();
    f.show();
    QApplication::processEvents();
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    if (f.filas().filasLeidas() == 0) {
        std::fprintf(stderr, "no rows shown\n");
        std::exit(1);
    }
    return ms;
}

Cifras mide(const QString& carpeta)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char nombre[] = "lookup_list_bench";
    char* argv[] = {nombre, nullptr};
    QApplication app(argc, argv);
    Cifras c;
    {
        Session& s = bench::abreDemo(carpeta);
        CorvPrint2::InstalaVentanaProgreso(s.objeto<CorvPrint2::Progreso>());
        for (std::size_t l = 0; l < Listas.size(); ++l) {
            std::vector<double> veces;
            for (int i = 0; i < Aperturas; ++i) {
                Lib_FrmCons3 f;
                veces.push_back(abreYMuestra(f, Listas[l].second));
                f.Descargar();
            }
            c.abrirMs[l] = mediana(veces);
        }
        c.memoriaAbiertaMiB = picoMiB();

        Lib_FrmCons3 f;
        abreYMuestra(f, Listas[0].second);
        QElapsedTimer reloj;
        reloj.start();
        c.filas = f.filas().rowCount();
        f.ListView1->scrollToBottom();
        QApplication::processEvents();
        c.leerTodoMs = double(reloj.nsecsElapsed()) / 1e6;
        c.memoriaTodoMiB = picoMiB();
        f.Descargar();
    }
    // The session owns the progress window, a widget: it goes while the application stands.
    Session::instalar(nullptr);
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    const int grandes = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::array<std::pair<const char*, int>, 2> tamanos{{{"demo", 11000}, {"grande", grandes}}};
    std::array<Cifras, 2> cifras;
    for (std::size_t t = 0; t < tamanos.size(); ++t) {
        QTemporaryDir dir;
        const QString carpeta = dir.path();
        const double segundos = enHijo<double>([&] {
            bench::creaDemo(carpeta);
            const auto g = crece_tienda::CreceTienda(QDir(carpeta).filePath(QStringLiteral("DEMO.sqlite")),
                                                     {tamanos[t].second, 1000, 0});
            if (!g.ok) {
                std::fprintf(stderr, "%s\n", qPrintable(g.error));
                std::exit(1);
            }
            return g.segundos;
        });
        std::fprintf(stderr, "%s: grown in %.1f s\n", tamanos[t].first, segundos);
        cifras[t] = enHijo<Cifras>([&] { return mide(carpeta); });
    }
    const Cifras& a = cifras[0];
    const Cifras& b = cifras[1];
    std::printf("%-44s %14s %14s %8s\n", "lista de articulos", "demo", "grande", "razon");
    std::printf("%-44s %14ld %14ld\n", "articulos en la lista", a.filas, b.filas);
    for (std::size_t l = 0; l < Listas.size(); ++l) {
        const std::string linea = std::string("abierta y mostrada ") + Listas[l].first + " (ms)";
        std::printf("%-44s %14.2f %14.2f %8.2f\n", linea.c_str(), a.abrirMs[l], b.abrirMs[l], b.abrirMs[l] / a.abrirMs[l]);
    }
    std::printf("%-44s %14.1f %14.1f %8.2f\n", "pico de memoria con la lista abierta (MiB)", a.memoriaAbiertaMiB,
                b.memoriaAbiertaMiB, b.memoriaAbiertaMiB / a.memoriaAbiertaMiB);
    std::printf("%-44s %14.1f %14.1f %8.2f\n", "leida hasta la ultima fila (ms)", a.leerTodoMs, b.leerTodoMs,
                b.leerTodoMs / a.leerTodoMs);
    std::printf("%-44s %14.1f %14.1f %8.2f\n", "pico de memoria leida entera (MiB)", a.memoriaTodoMiB, b.memoriaTodoMiB,
                b.memoriaTodoMiB / a.memoriaTodoMiB);
    return 0;
}
