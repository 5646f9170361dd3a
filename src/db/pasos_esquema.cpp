#include "db/pasos_esquema.h"

#include "db/db_dll.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {

// "NNN_<name>.sql": three digits, the step's number.
const QRegularExpression& nombreDePaso()
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{3})_[^.]+\.sql$)"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::vector<PasoEsquema> leePasos(const QString& carpeta)
{
    std::vector<PasoEsquema> pasos;
    const QDir dir(carpeta);
    for (const QString& n : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto m = nombreDePaso().match(n);
        if (!m.hasMatch())
            continue;
        QFile f(dir.filePath(n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        pasos.push_back({m.captured(1).toInt(), n.chopped(4), QString::fromUtf8(f.readAll())});
    }
    std::stable_sort(pasos.begin(), pasos.end(), [](const PasoEsquema& a, const PasoEsquema& b) { return a.numero < b.numero; });
    return pasos;
}

// Splits a step into its batches at lines that hold only GO.
QStringList lotes(const QString& texto)
{
    static const QRegularExpression go(QStringLiteral(R"(^\s*GO\s*$)"), QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    QString actual;
    for (QString linea : texto.split(u'\n')) {
        if (linea.endsWith(u'\r'))
            linea.chop(1);
        if (go.match(linea).hasMatch()) {
            if (!actual.trimmed().isEmpty())
                r << actual;
            actual.clear();
            continue;
        }
        actual += linea + u'\n';
    }
    if (!actual.trimmed().isEmpty())
        r << actual;
    return r;
}

// The batch past its leading comments and blanks.
QString sinComentariosIniciales(const QString& lote)
{
    QString s = lote;
    for (;;) {
        s = s.trimmed();
        if (s.startsWith(QLatin1String("--"))) {
            const auto fin = s.indexOf(u'\n');
            s = fin < 0 ? QString() : s.mid(fin + 1);
        } else if (s.startsWith(QLatin1String("/*"))) {
            const auto fin = s.indexOf(QLatin1String("*/"));
            s = fin < 0 ? QString() : s.mid(fin + 2);
        } else {
            return s;
        }
    }
}

// What makes a batch a no-op when its object is already there. A batch that
// creates a table, an index or a view, or adds a column, does only that; any
// other batch is written to be run again as it is.
struct Guarda {
    enum class Tipo { Ninguna, Tabla, Indice, Columna, Vista };
    Tipo tipo = Tipo::Ninguna;
    QString tabla;    // the table (of an index, a column), the table or the view
    QString nombre;   // the index or the column
};

Guarda guardaDe(const QString& lote)
{
    static const QString nombre = QStringLiteral(R"((?:dbo\.)?\[?(\w+)\]?)");
    static const QRegularExpression tabla(QStringLiteral(R"(^CREATE\s+TABLE\s+)") + nombre,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indice(QStringLiteral(R"(^CREATE\s+(?:UNIQUE\s+)?(?:(?:NON)?CLUSTERED\s+)?INDEX\s+)")
                                               + nombre + QStringLiteral(R"(\s+ON\s+)") + nombre,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression columna(QStringLiteral(R"(^ALTER\s+TABLE\s+)") + nombre + QStringLiteral(R"(\s+ADD\s+)")
                                                + nombre,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression vista(QStringLiteral(R"(^CREATE\s+VIEW\s+)") + nombre,
                                          QRegularExpression::CaseInsensitiveOption);
    const QString s = sinComentariosIniciales(lote);
    if (const auto m = tabla.match(s); m.hasMatch())
        return {Guarda::Tipo::Tabla, m.captured(1), {}};
    if (const auto m = indice.match(s); m.hasMatch())
        return {Guarda::Tipo::Indice, m.captured(2), m.captured(1)};
    if (const auto m = columna.match(s); m.hasMatch())
        return {Guarda::Tipo::Columna, m.captured(1), m.captured(2)};
    if (const auto m = vista.match(s); m.hasMatch())
        return {Guarda::Tipo::Vista, m.captured(1), {}};
    return {};
}

bool ejecuta(sqlite3* db, const char* sql, QString& error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

// True when the statement with its texts bound gives a row (a statement that
// gives none runs all the same).
bool hayFila(sqlite3* db, const char* sql, const QString& a, const QString& b = {})
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    sqlite3_bind_text(st, 1, ua.constData(), ua.size(), SQLITE_TRANSIENT);
    if (sqlite3_bind_parameter_count(st) > 1)
        sqlite3_bind_text(st, 2, ub.constData(), ub.size(), SQLITE_TRANSIENT);
    const bool fila = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return fila;
}

bool existeObjeto(sqlite3* db, const char* tipo, const QString& nombre)
{
    const QString sql = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = '%1' AND name = ?1 COLLATE NOCASE")
                            .arg(QLatin1String(tipo));
    return hayFila(db, sql.toUtf8().constData(), nombre);
}

// The database's version: -1 when it is no shop database (no configuration
// table), 0 when it carries none.
int versionDelArchivo(sqlite3* db)
{
    if (!existeObjeto(db, "table", QStringLiteral("TA_CONFIGURACION")))
        return -1;
    if (!existeObjeto(db, "table", TablaVersionEsquema()))
        return 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT MAX(Version) FROM TA_VERSION_ESQUEMA", -1, &st, nullptr) != SQLITE_OK)
        return 0;
    const int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return version;
}

// The table that holds the version, one row, ours.
const char* const DefinicionTablaVersion = "CREATE TABLE dbo.TA_VERSION_ESQUEMA ( /* ours: the last schema step the "
                                           "database has */\n    Version int NOT NULL\n)\n";

// One batch of a step on the embedded file, skipped when its object is there;
// a view is made again from its text.
platform::db::SchemaResult aplicaLote(sqlite3* db, const QString& lote, const QString& etiqueta)
{
    const Guarda g = guardaDe(lote);
    switch (g.tipo) {
    case Guarda::Tipo::Tabla:
        if (existeObjeto(db, "table", g.tabla))
            return {};
        break;
    case Guarda::Tipo::Indice:
        if (existeObjeto(db, "index", g.nombre))
            return {};
        break;
    case Guarda::Tipo::Columna:
        // As VerCampoDB does: a column is added only to a table that is there.
        if (!existeObjeto(db, "table", g.tabla)
            || hayFila(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", g.tabla, g.nombre))
            return {};
        break;
    case Guarda::Tipo::Vista:
        if (existeObjeto(db, "view", g.tabla)) {
            auto r = platform::db::SchemaApplier::applyText(db, QStringLiteral("DROP VIEW ") + g.tabla + u'\n', etiqueta);
            if (!r.ok)
                return r;
            // The column types the view's earlier text recorded go with it.
            hayFila(db, "DELETE FROM tsql_view_columns WHERE view_name = ?1 COLLATE NOCASE", g.tabla);
        }
        break;
    case Guarda::Tipo::Ninguna:
        break;
    }
    return platform::db::SchemaApplier::applyText(db, lote, etiqueta);
}

QString literal(const QString& texto) { return QStringLiteral("N'") + QString(texto).replace(u'\'', QLatin1String("''")) + u'\''; }

} // namespace

QString TablaVersionEsquema() { return QStringLiteral("TA_VERSION_ESQUEMA"); }

const std::vector<PasoEsquema>& PasosEsquema()
{
    static const std::vector<PasoEsquema> pasos = leePasos(QStringLiteral(":/pasos"));
    return pasos;
}

int VersionEsquemaPrograma() { return PasosEsquema().empty() ? 0 : PasosEsquema().back().numero; }

int VersionEsquemaDeCarpeta(const QString& carpetaEsquema)
{
    const auto pasos = leePasos(QDir(carpetaEsquema).filePath(QStringLiteral("pasos")));
    return pasos.empty() ? 0 : pasos.back().numero;
}

bool SellaVersionEsquema(sqlite3* db, int version, QString* error)
{
    if (!existeObjeto(db, "table", TablaVersionEsquema())) {
        const auto r = platform::db::SchemaApplier::applyText(db, QString::fromLatin1(DefinicionTablaVersion),
                                                              TablaVersionEsquema());
        if (!r.ok) {
            if (error)
                *error = r.message;
            return false;
        }
    }
    QString fallo;
    const QByteArray sql = QStringLiteral("DELETE FROM TA_VERSION_ESQUEMA; INSERT INTO TA_VERSION_ESQUEMA (Version) VALUES (%1)")
                               .arg(version)
                               .toUtf8();
    if (ejecuta(db, sql.constData(), fallo))
        return true;
    if (error)
        *error = fallo;
    return false;
}

ActualizacionEsquema ActualizaArchivoEsquema(const QString& archivo, const std::function<void(int, int)>& aviso)
{
    using Estado = ActualizacionEsquema::Estado;
    ActualizacionEsquema r;
    const int programa = VersionEsquemaPrograma();
    const auto falla = [&](const QString& detalle) {
        r.estado = Estado::Falla;
        r.mensaje = QStringLiteral("No se pudo actualizar la base de datos %1: %2").arg(QDir::toNativeSeparators(archivo), detalle);
        return r;
    };

    platform::db::TsqlSessionState estado;
    platform::db::Outcome abierta;
    sqlite3* db = platform::db::SqliteProvider::openFile(archivo, false, 30000, &estado, abierta);
    if (!db)
        return falla(abierta.errors.empty() ? QStringLiteral("no se pudo abrir el archivo.") : abierta.errors.front().Description);
    const auto cierra = qScopeGuard([db] { sqlite3_close_v2(db); });

    const auto masNueva = [&] {
        r.estado = Estado::MasNueva;
        r.mensaje = QStringLiteral("La base de datos %1 fue actualizada por una versión más nueva del programa "
                                   "(versión %2 de la base; este programa llega a la %3). "
                                   "Instale la versión nueva del programa para usarla.")
                        .arg(QDir::toNativeSeparators(archivo))
                        .arg(r.versionBase)
                        .arg(programa);
        return r;
    };
    // A quick look without a lock first: a file already up to date (every
    // opening but the first after an update) takes no write lock at all.
    r.versionBase = versionDelArchivo(db);
    if (r.versionBase < 0 || r.versionBase == programa)
        return r;
    if (r.versionBase > programa)
        return masNueva();

    QString error;
    // Another till opening the same file at the same time waits here, and then
    // finds the steps applied.
    if (!ejecuta(db, "BEGIN IMMEDIATE", error))
        return falla(error);
    r.versionBase = versionDelArchivo(db);
    if (r.versionBase >= programa) {
        ejecuta(db, "ROLLBACK", error);
        return r.versionBase > programa ? masNueva() : r;
    }
    std::vector<const PasoEsquema*> faltan;
    for (const auto& p : PasosEsquema())
        if (p.numero > r.versionBase)
            faltan.push_back(&p);
    const int total = static_cast<int>(faltan.size());
    if (aviso)
        aviso(0, total);
    for (int i = 0; i < total; ++i) {
        for (const QString& lote : lotes(faltan[i]->texto)) {
            const auto hecho = aplicaLote(db, lote, faltan[i]->nombre);
            if (!hecho.ok) {
                ejecuta(db, "ROLLBACK", error);
                return falla(QStringLiteral("paso %1: %2").arg(faltan[i]->nombre, hecho.message));
            }
        }
        if (aviso)
            aviso(i + 1, total);
    }
    if (!SellaVersionEsquema(db, programa, &error) || !ejecuta(db, "COMMIT", error)) {
        ejecuta(db, "ROLLBACK", error);
        return falla(error);
    }
    r.estado = Estado::Actualizada;
    return r;
}

QStringList ObjetosDelEsquemaQueFaltan(DB_Dll& d)
{
    QStringList faltan;
    for (const auto& p : PasosEsquema())
        for (const QString& lote : lotes(p.texto)) {
            const Guarda g = guardaDe(lote);
            QString objeto;
            if ((g.tipo == Guarda::Tipo::Tabla || g.tipo == Guarda::Tipo::Vista) && !d.ExisteTablaDB(g.tabla))
                objeto = g.tabla;
            else if (g.tipo == Guarda::Tipo::Columna && d.ExisteTablaDB(g.tabla) && !d.ExisteCampoDB(g.tabla, g.nombre))
                objeto = g.tabla + u'.' + g.nombre;
            if (!objeto.isEmpty() && !faltan.contains(objeto, Qt::CaseInsensitive))
                faltan << objeto;
        }
    return faltan;
}

QString ScriptSqlServer()
{
    const int version = VersionEsquemaPrograma();
    QString s;
    s += QStringLiteral(
        "-- The objects of ours the point-of-sale terminal needs in a shop's SQL Server\n"
        "-- database, up to its version %1. Made by the build from schema/pasos/; every\n"
        "-- statement is guarded, so the script can be run again on a database that has\n"
        "-- some or all of them. Run it as a user that may alter the database, stopping\n"
        "-- at the first error (the whole script is one transaction):\n"
        "--   sqlcmd -S <servidor> -d <base> -b -i actualiza_sqlserver.sql\n"
        "SET XACT_ABORT ON\nGO\nBEGIN TRANSACTION\nGO\n")
             .arg(version);
    for (const auto& p : PasosEsquema()) {
        s += QStringLiteral("-- Paso %1\n").arg(p.nombre);
        for (const QString& lote : lotes(p.texto)) {
            const Guarda g = guardaDe(lote);
            const QString tabla = literal(QStringLiteral("dbo.") + g.tabla);
            switch (g.tipo) {
            case Guarda::Tipo::Tabla:
                s += QStringLiteral("IF OBJECT_ID(%1, N'U') IS NULL\n").arg(tabla);
                break;
            case Guarda::Tipo::Indice:
                s += QStringLiteral("IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = %1 AND object_id = OBJECT_ID(%2))\n")
                         .arg(literal(g.nombre), tabla);
                break;
            case Guarda::Tipo::Columna:
                s += QStringLiteral("IF OBJECT_ID(%1, N'U') IS NOT NULL AND COL_LENGTH(%1, %2) IS NULL\n")
                         .arg(tabla, literal(g.nombre));
                break;
            case Guarda::Tipo::Vista:
                s += QStringLiteral("IF OBJECT_ID(%1, N'V') IS NOT NULL DROP VIEW dbo.%2\nGO\n").arg(tabla, g.tabla);
                break;
            case Guarda::Tipo::Ninguna:
                break;
            }
            s += lote.trimmed() + QStringLiteral("\nGO\n");
        }
    }
    s += QStringLiteral("IF OBJECT_ID(N'dbo.TA_VERSION_ESQUEMA', N'U') IS NULL\n") + QString::fromLatin1(DefinicionTablaVersion)
         + QStringLiteral("GO\n");
    s += QStringLiteral("IF NOT EXISTS (SELECT * FROM dbo.TA_VERSION_ESQUEMA WHERE Version >= %1)\nBEGIN\n"
                        "    DELETE FROM dbo.TA_VERSION_ESQUEMA\n"
                        "    INSERT INTO dbo.TA_VERSION_ESQUEMA (Version) VALUES (%1)\nEND\n"
                        "GO\nCOMMIT TRANSACTION\nGO\n")
             .arg(version);
    return s;
}

} // namespace db
