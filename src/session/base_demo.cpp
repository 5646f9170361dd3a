#include "session/base_demo.h"

#include "db/pasos_esquema.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

bool esCarpetaEsquema(const QDir& d) { return d.exists(QStringLiteral("10_config.sql")); }

void borra(const QString& archivo)
{
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"})
        QFile::remove(archivo + QLatin1String(sufijo));
}

// The rows that depend on the day of creation: the fiscal year and its key.
QString filasDelEjercicio(const QDate& hoy)
{
    const QString anio = QString::number(hoy.year());
    return QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
                          "VALUES (%1, 'EJERCICIO %1', '01/01/%1', '31/12/%1')\nGO\n"
                          "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('PERIODO', '%1', 'DATOS')\nGO\n")
        .arg(anio);
}

const char* const kVariableEsquema = "PDV_SCHEMA_DIR";

// The schema folder of the sources the program was built from.
QString carpetaDeLaFuente()
{
#ifdef PDV_CARPETA_ESQUEMA_FUENTE
    return QStringLiteral(PDV_CARPETA_ESQUEMA_FUENTE);
#else
    return {};
#endif
}

} // namespace

QString CarpetaEsquema()
{
    const QString variable = qEnvironmentVariable(kVariableEsquema);
    if (!variable.isEmpty())
        return esCarpetaEsquema(QDir(variable)) ? QDir(variable).absolutePath() : QString();
    QDir d(QCoreApplication::applicationDirPath());
    for (int nivel = 0; nivel < 6; ++nivel) {
        const QDir candidata(d.filePath(QStringLiteral("schema")));
        if (esCarpetaEsquema(candidata))
            return candidata.absolutePath();
        if (!d.cdUp())
            break;
    }
    // A build folder anywhere (or the program copied out of it) still knows
    // the sources it was made from.
    const QString fuente = carpetaDeLaFuente();
    if (!fuente.isEmpty() && esCarpetaEsquema(QDir(fuente)))
        return QDir(fuente).absolutePath();
    return {};
}

QString FaltaCarpetaEsquema()
{
    const QString falta =
        QStringLiteral("No se encuentra la carpeta del esquema de la base de datos (\"schema\", con 10_config.sql): ");
    const QString nombreVariable = QLatin1String(kVariableEsquema);
    const QString variable = qEnvironmentVariable(kVariableEsquema);
    if (!variable.isEmpty())
        return falta + QStringLiteral("no está en %1, la carpeta que indica %2.")
                           .arg(QDir::toNativeSeparators(variable), nombreVariable);
    QString donde = QStringLiteral("no está en la carpeta del programa (%1) ni en las que la contienen")
                        .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    const QString fuente = carpetaDeLaFuente();
    if (!fuente.isEmpty())
        donde += QStringLiteral(", ni en %1, de donde se compiló el programa").arg(QDir::toNativeSeparators(fuente));
    return falta + donde + QStringLiteral(". Indique la carpeta en la variable %1.").arg(nombreVariable);
}

bool CreaBaseDemo(const QString& carpeta, const QString& nombre, const QDate& hoy, const QString& carpetaEsquema,
                  QString* error, const std::function<void(int, int)>& aviso)
{
    const QString destino = QDir(carpeta).filePath(nombre + QStringLiteral(".sqlite"));
    if (QFileInfo::exists(destino))
        return true;
    const auto falla = [&](const QString& texto) {
        if (error)
            *error = texto;
        return false;
    };
    if (carpetaEsquema.isEmpty())
        return falla(FaltaCarpetaEsquema());
    if (!esCarpetaEsquema(QDir(carpetaEsquema)))
        return falla(QStringLiteral("La carpeta %1 no es la del esquema de la base de datos: le falta 10_config.sql.")
                         .arg(QDir::toNativeSeparators(carpetaEsquema)));

    // Built under another name and renamed once complete, so that a failure never
    // leaves a database the next start would take as ready.
    const QString provisorio = destino + QStringLiteral(".nueva");
    borra(provisorio);
    const QStringList esquema = platform::db::SchemaApplier::schemaFiles(carpetaEsquema);
    const QStringList demo = platform::db::SchemaApplier::schemaFiles(QDir(carpetaEsquema).filePath(QStringLiteral("demo")));
    // One step per file of the schema and of the demo rows, and the year's rows
    // with the version last.
    const int total = int(esquema.size() + demo.size()) + 1;
    const auto avisa = [&](int hechos) {
        if (aviso)
            aviso(hechos, total);
    };
    avisa(0);
    auto r = platform::db::SchemaApplier::createDatabase(carpetaEsquema, provisorio,
                                                         [&](int hechos, int) { avisa(hechos); });
    if (!r.ok)
        return falla(QStringLiteral("%1 (%2, lote %3)").arg(r.message, r.file).arg(r.batch));

    platform::db::TsqlSessionState estado;
    platform::db::Outcome abierta;
    sqlite3* db = platform::db::SqliteProvider::openFile(provisorio, false, 5000, &estado, abierta);
    if (!db) {
        borra(provisorio);
        return falla(abierta.errors.empty() ? QStringLiteral("No se pudo abrir la base de datos nueva.")
                                            : abierta.errors.front().Description);
    }
    r = platform::db::SchemaApplier::applyFiles(db, demo, [&](int hechos, int) { avisa(int(esquema.size()) + hechos); });
    if (r.ok)
        r = platform::db::SchemaApplier::applyText(db, filasDelEjercicio(hoy), QStringLiteral("ejercicio"));
    // Made from this schema, the file has every step of its folder: the next
    // opening applies none of them again.
    if (const auto pasos = db::PasosDeCarpeta(carpetaEsquema); r.ok && !pasos.empty()) {
        QString sello;
        if (!db::SellaPasosEsquema(db, pasos, &sello))
            r = {false, QStringLiteral("pasos"), 0, sello};
    }
    // No statistics: taken on the demo's few rows they would tell the planner, for
    // years after, that every table is tiny and every index useless (one voucher's
    // entries are all the entries). Without them it assumes large tables and uses
    // the indexes; the connection keeps them honest from then on (see schema/).
    sqlite3_close_v2(db);
    if (!r.ok) {
        borra(provisorio);
        return falla(QStringLiteral("%1 (%2, lote %3)").arg(r.message, r.file).arg(r.batch));
    }
    borra(destino);
    if (!QFile::rename(provisorio, destino)) {
        borra(provisorio);
        return falla(QStringLiteral("No se pudo crear %1.").arg(destino));
    }
    avisa(total);
    return true;
}
