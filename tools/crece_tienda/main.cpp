// crece_tienda: grows a shop database to the size of a shop that has sold for
// years, to try the till (or measure it) on it.
//   crece_tienda ARCHIVO.sqlite ARTICULOS [CUENTAS [COMPROBANTES]]
//   crece_tienda --demo CARPETA ARTICULOS [CUENTAS [COMPROBANTES]]
// The second form first builds the demo shop (CARPETA/DEMO.sqlite) from the
// schema folder next to the program's sources, or the one PDV_SCHEMA_DIR names.
#include "crece_tienda.h"

#include "session/base_demo.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    const bool demo = !a.isEmpty() && a.front() == QStringLiteral("--demo");
    if (demo)
        a.removeFirst();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: crece_tienda [--demo] ARCHIVO|CARPETA ARTICULOS [CUENTAS [COMPROBANTES]]\n");
        return 2;
    }
    QString archivo = a[0];
    if (demo) {
        QString esquema = qEnvironmentVariable("PDV_SCHEMA_DIR", QStringLiteral(PDV_SOURCE_DIR "/schema"));
        QString error;
        QDir().mkpath(a[0]);
        if (!CreaBaseDemo(a[0], QStringLiteral("DEMO"), QDate(2026, 12, 21), esquema, &error)) {
            std::fprintf(stderr, "demo: %s\n", qPrintable(error));
            return 1;
        }
        archivo = QDir(a[0]).filePath(QStringLiteral("DEMO.sqlite"));
    }
    crece_tienda::Tamano t;
    t.articulos = a[1].toInt();
    t.cuentas = a.size() > 2 ? a[2].toInt() : 0;
    t.comprobantes = a.size() > 3 ? a[3].toInt() : 0;
    const auto r = crece_tienda::CreceTienda(archivo, t);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%s: %d articulos agregados, %d cuentas, %d comprobantes en %.1f s\n", qPrintable(archivo),
                r.articulosAgregados, t.cuentas, t.comprobantes, r.segundos);
    return 0;
}
