// Builds, once per build, the databases the tests copy: the shop and the central
// server from their schema folders, and the demo shop. Building the shop schema
// took most of a short test's time when every test program did it again.
//
//   crea_plantillas <schema folder> <output folder>
//
// Each file is built under a provisional name and renamed when complete, so a
// failed or interrupted run never leaves a template that looks ready.

#include "db/pasos_esquema.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"
#include "session/base_demo.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace {

bool reemplaza(const QString& provisorio, const QString& destino)
{
    QFile::remove(destino);
    return QFile::rename(provisorio, destino);
}

// The shop made from a schema folder records the steps of its folder, as the
// demo does, so that a session opened on a copy applies none of them again.
bool sellaPasos(const QString& archivo, const std::vector<db::PasoEsquema>& pasos)
{
    if (pasos.empty())
        return true;
    platform::db::TsqlSessionState estado;
    platform::db::Outcome abierta;
    sqlite3* db = platform::db::SqliteProvider::openFile(archivo, false, 5000, &estado, abierta);
    QString error;
    const bool ok = db && db::SellaPasosEsquema(db, pasos, &error);
    if (db)
        sqlite3_close_v2(db);
    if (!ok)
        std::fprintf(stderr, "crea_plantillas: pasos: %s\n", qPrintable(error));
    return ok;
}

bool creaEsquema(const QString& carpetaEsquema, const QString& destino)
{
    const QString provisorio = destino + QStringLiteral(".nueva");
    QFile::remove(provisorio);
    const auto r = platform::db::SchemaApplier::createDatabase(carpetaEsquema, provisorio);
    if (!r.ok) {
        std::fprintf(stderr, "crea_plantillas: %s, lote %d: %s\n", qPrintable(r.file), r.batch, qPrintable(r.message));
        return false;
    }
    if (!sellaPasos(provisorio, db::PasosDeCarpeta(carpetaEsquema)))
        return false;
    return reemplaza(provisorio, destino);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: crea_plantillas <carpeta del esquema> <carpeta de salida>\n");
        return 2;
    }
    const QString esquema = QString::fromLocal8Bit(argv[1]);
    const QDir salida(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(salida.path()))
        return 1;

    if (!creaEsquema(esquema, salida.filePath(QStringLiteral("tienda.sqlite"))))
        return 1;
    if (!creaEsquema(QDir(esquema).filePath(QStringLiteral("central")), salida.filePath(QStringLiteral("central.sqlite"))))
        return 1;

    // The demo shop as the tests' fixed clock sees it (fiscal year 2026).
    const QString provisorio = QStringLiteral("DEMO_nueva");
    QFile::remove(salida.filePath(provisorio + QStringLiteral(".sqlite")));
    QString error;
    if (!CreaBaseDemo(salida.path(), provisorio, QDate(2026, 12, 21), esquema, &error)) {
        std::fprintf(stderr, "crea_plantillas: demo: %s\n", qPrintable(error));
        return 1;
    }
    if (!reemplaza(salida.filePath(provisorio + QStringLiteral(".sqlite")), salida.filePath(QStringLiteral("demo.sqlite"))))
        return 1;
    return 0;
}
