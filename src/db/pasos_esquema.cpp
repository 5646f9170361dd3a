#include "db/pasos_esquema.h"

#include "db/db_dll.h"
#include "platform/db/recordset.h"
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

// What makes a batch a no-op when its object is already there (or, for a
// table dropped, already gone). A batch that creates a table, an index or a
// view, adds a column or drops a table does only that; any other batch is
// written to be run again as it is.
struct Guarda {
    enum class Tipo { Ninguna, Tabla, Indice, Columna, Vista, QuitaTabla };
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
    static const QRegularExpression quita(QStringLiteral(R"(^DROP\s+TABLE\s+)") + nombre + QStringLiteral(R"(\s*$)"),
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
    if (const auto m = quita.match(s); m.hasMatch())
        return {Guarda::Tipo::QuitaTabla, m.captured(1), {}};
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

// The tables of ours that hold what the database has: the record of steps,
// and the highest step held, which the builds before the record read.
const char* const DefinicionTablaPasos = "CREATE TABLE dbo.TA_PASOS_ESQUEMA ( /* ours: each schema step the database "
                                         "holds */\n    Paso int NOT NULL,\n    Nombre varchar(100) NOT NULL,\n"
                                         "    CONSTRAINT PK_TA_PASOS_ESQUEMA PRIMARY KEY (Paso)\n)\n";
const char* const DefinicionTablaVersion = "CREATE TABLE dbo.TA_VERSION_ESQUEMA ( /* ours: the last schema step the "
                                           "database has */\n    Version int NOT NULL\n)\n";

// What a file holds: not a shop database, or the steps it holds (from its
// record, or from the highest step of the builds before it).
struct Tenidos {
    bool tienda = false;
    bool conRegistro = false;
    int version = 0;   // the highest step held
    std::set<int> pasos;
};

int entero(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return 0;
    const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return v;
}

Tenidos tenidosDelArchivo(sqlite3* db)
{
    Tenidos t;
    if (!existeObjeto(db, "table", QStringLiteral("TA_CONFIGURACION")))
        return t;
    t.tienda = true;
    if (existeObjeto(db, "table", TablaPasosEsquema())) {
        t.conRegistro = true;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Paso FROM TA_PASOS_ESQUEMA", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                t.pasos.insert(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        t.version = t.pasos.empty() ? 0 : *t.pasos.rbegin();
    } else if (existeObjeto(db, "table", TablaVersionEsquema())) {
        t.version = entero(db, "SELECT MAX(Version) FROM TA_VERSION_ESQUEMA");
        t.pasos = PasosDeLaVersionUnica(t.version);
    }
    return t;
}

// The steps of the program a file lacks, and those it holds that the program
// does not know (a newer build's); a file of the builds before the record
// whose highest step is beyond the program's is newer as well.
std::vector<const PasoEsquema*> faltantes(const Tenidos& t)
{
    std::vector<const PasoEsquema*> r;
    for (const auto& p : PasosEsquema())
        if (!t.pasos.count(p.numero))
            r.push_back(&p);
    return r;
}

QStringList desconocidos(const Tenidos& t)
{
    QStringList r;
    for (int n : t.pasos) {
        const bool conocido = std::any_of(PasosEsquema().begin(), PasosEsquema().end(),
                                          [n](const PasoEsquema& p) { return p.numero == n; });
        if (!conocido)
            r << QStringLiteral("%1").arg(n, 3, 10, QChar(u'0'));
    }
    if (!t.conRegistro && t.version > VersionEsquemaPrograma())
        r << QString::number(t.version);
    return r;
}

bool creaTabla(sqlite3* db, const QString& tabla, const char* definicion, QString* error)
{
    if (existeObjeto(db, "table", tabla))
        return true;
    const auto r = platform::db::SchemaApplier::applyText(db, QString::fromLatin1(definicion), tabla);
    if (!r.ok && error)
        *error = r.message;
    return r.ok;
}

// Records the steps `pasos` (by number) as held, with the highest step held
// for the builds before the record.
bool registra(sqlite3* db, const std::vector<PasoEsquema>& pasos, QString* error)
{
    if (!creaTabla(db, TablaPasosEsquema(), DefinicionTablaPasos, error)
        || !creaTabla(db, TablaVersionEsquema(), DefinicionTablaVersion, error))
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (?1, ?2)", -1, &st, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    for (const PasoEsquema& p : pasos) {
        const QByteArray nombre = p.nombre.toUtf8();
        sqlite3_bind_int(st, 1, p.numero);
        sqlite3_bind_text(st, 2, nombre.constData(), nombre.size(), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return false;
        }
    }
    sqlite3_finalize(st);
    QString fallo;
    if (ejecuta(db,
                "DELETE FROM TA_VERSION_ESQUEMA; INSERT INTO TA_VERSION_ESQUEMA (Version) SELECT IFNULL(MAX(Paso), 0) FROM "
                "TA_PASOS_ESQUEMA",
                fallo))
        return true;
    if (error)
        *error = fallo;
    return false;
}

// One batch of a step on the embedded file, skipped when its object is there;
// a view is made again from its text.
platform::db::SchemaResult aplicaLote(sqlite3* db, const QString& lote, const QString& etiqueta)
{
    // The engine's own statements guard themselves (IF NOT EXISTS).
    if (platform::db::SchemaApplier::isEmbeddedOnly(lote))
        return platform::db::SchemaApplier::applyText(db, lote, etiqueta);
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
    case Guarda::Tipo::QuitaTabla:
        if (!existeObjeto(db, "table", g.tabla))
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

// ---------------------------------------------------------------- the kept objects
//
// The embedded file keeps derived tables of ours by triggers (the balance shares), made by
// the steps' batches that run only on the embedded engine. A table rebuilt by another
// program, or by hand, loses its triggers without a word, and every later write leaves the
// kept table behind. The opening therefore checks them, with their definitions read from
// the steps themselves as the program holds them: each object as the last step that makes
// it writes it (a later step that drops it without making it again takes it off the list),
// and each kept table's fill as the last step that fills it writes it. None of their text
// is written here, so the check follows whatever the last step made.

// The statements of a batch of SQLite's own SQL, each whole (a trigger's body with its
// semicolons included).
QStringList sentenciasDe(const QString& lote)
{
    QStringList r;
    QString actual;
    const QStringList trozos = lote.split(u';');
    for (qsizetype i = 0; i < trozos.size(); ++i) {
        actual += trozos[i];
        if (i + 1 < trozos.size())
            actual += u';';
        if (!sqlite3_complete(actual.toUtf8().constData()) && i + 1 < trozos.size())
            continue;
        if (!sinComentariosIniciales(actual).remove(u';').trimmed().isEmpty())
            r << actual.trimmed();
        actual.clear();
    }
    return r;
}

} // namespace

ObjetosMantenidos ObjetosMantenidosDe(const std::vector<PasoEsquema>& pasos)
{
    static const QString nombre = QStringLiteral(R"((?:dbo\.)?[\["`]?(\w+)[\]"`]?)");
    static const QRegularExpression crea(QStringLiteral(R"(^CREATE\s+(?:TEMP\w*\s+)?(TABLE|TRIGGER|VIEW)\s+(?:IF\s+NOT\s+EXISTS\s+)?)")
                                             + nombre,
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indice(QStringLiteral(R"(^CREATE\s+(?:UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?)") + nombre
                                               + QStringLiteral(R"(\s+ON\s+)") + nombre,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sobre(QStringLiteral(R"(\sON\s+)") + nombre, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quita(QStringLiteral(R"(^DROP\s+(TABLE|TRIGGER|VIEW|INDEX)\s+(?:IF\s+EXISTS\s+)?)") + nombre,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression escribe(
        QStringLiteral(R"(^(?:DELETE\s+FROM|INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?)\s+)") + nombre,
        QRegularExpression::CaseInsensitiveOption);
    ObjetosMantenidos m;
    const auto quitaObjeto = [&](const QString& n) {
        m.objetos.erase(std::remove_if(m.objetos.begin(), m.objetos.end(),
                                       [&](const ObjetoMantenido& o) { return o.nombre.compare(n, Qt::CaseInsensitive) == 0; }),
                        m.objetos.end());
    };
    for (const PasoEsquema& paso : pasos) {
        // The fills this step writes, by table: they replace the earlier steps' fills.
        std::vector<std::pair<QString, QString>> delPaso;
        for (const QString& lote : lotes(paso.texto)) {
            if (!platform::db::SchemaApplier::isEmbeddedOnly(lote)) {
                // An object a later step makes for both engines is that step's from then on.
                const Guarda g = guardaDe(lote);
                if (g.tipo == Guarda::Tipo::Indice)
                    quitaObjeto(g.nombre);
                else if (g.tipo != Guarda::Tipo::Ninguna && g.tipo != Guarda::Tipo::Columna)
                    quitaObjeto(g.tabla);
                continue;
            }
            for (const QString& sentencia : sentenciasDe(lote)) {
                const QString s = sinComentariosIniciales(sentencia);
                if (const auto c = crea.match(s); c.hasMatch()) {
                    ObjetoMantenido o{c.captured(1).toLower(), c.captured(2), {}, s};
                    if (o.tipo == u"trigger")
                        o.tabla = sobre.match(s).captured(1);
                    quitaObjeto(o.nombre);
                    m.objetos.push_back(o);
                } else if (const auto i = indice.match(s); i.hasMatch()) {
                    quitaObjeto(i.captured(1));
                    m.objetos.push_back({QStringLiteral("index"), i.captured(1), i.captured(2), s});
                } else if (const auto q = quita.match(s); q.hasMatch()) {
                    quitaObjeto(q.captured(2));
                    // A table dropped takes its indexes and triggers with it.
                    if (q.captured(1).compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
                        m.objetos.erase(std::remove_if(m.objetos.begin(), m.objetos.end(),
                                                       [&](const ObjetoMantenido& o) {
                                                           return o.tabla.compare(q.captured(2), Qt::CaseInsensitive) == 0;
                                                       }),
                                        m.objetos.end());
                } else if (const auto w = escribe.match(s); w.hasMatch()) {
                    delPaso.emplace_back(w.captured(1), s);
                }
            }
        }
        const auto llenadaAqui = [&](const std::pair<QString, QString>& r) {
            return std::any_of(delPaso.begin(), delPaso.end(),
                               [&](const auto& d) { return d.first.compare(r.first, Qt::CaseInsensitive) == 0; });
        };
        m.rellenos.erase(std::remove_if(m.rellenos.begin(), m.rellenos.end(), llenadaAqui), m.rellenos.end());
        m.rellenos.insert(m.rellenos.end(), delPaso.begin(), delPaso.end());
    }
    // Only the fills of a table still kept.
    m.rellenos.erase(std::remove_if(m.rellenos.begin(), m.rellenos.end(),
                                    [&](const auto& r) {
                                        return std::none_of(m.objetos.begin(), m.objetos.end(), [&](const ObjetoMantenido& o) {
                                            return o.tipo == u"table" && o.nombre.compare(r.first, Qt::CaseInsensitive) == 0;
                                        });
                                    }),
                     m.rellenos.end());
    return m;
}

namespace {

const ObjetosMantenidos& mantenidos()
{
    static const ObjetosMantenidos m = ObjetosMantenidosDe(PasosEsquema());
    return m;
}

// The kept objects the file lacks, in the order they are made: one read of the catalogue.
// A trigger or an index on a table the file does not have (nor makes among the kept
// ones) is not the file's to have.
std::vector<const ObjetoMantenido*> mantenidosQueFaltan(sqlite3* db)
{
    std::set<QString> objetos, tablas;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index', 'trigger', 'view')", -1,
                           &st, nullptr)
        == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower();
            objetos.insert(tipo + u' ' + nombre);
            if (tipo == u"table")
                tablas.insert(nombre);
        }
    sqlite3_finalize(st);
    std::vector<const ObjetoMantenido*> r;
    for (const ObjetoMantenido& o : mantenidos().objetos) {
        if (objetos.count(o.tipo + u' ' + o.nombre.toLower()))
            continue;
        const bool sobreMantenida = std::any_of(mantenidos().objetos.begin(), mantenidos().objetos.end(), [&](const auto& t) {
            return t.tipo == u"table" && t.nombre.compare(o.tabla, Qt::CaseInsensitive) == 0;
        });
        if (!o.tabla.isEmpty() && !tablas.count(o.tabla.toLower()) && !sobreMantenida)
            continue;
        r.push_back(&o);
    }
    return r;
}

// Makes again the kept objects the file lacks and fills the kept tables again (the
// objects were missing, so what they keep may have been left behind), in one
// transaction; `hechos` names the objects made. Nothing is written when all are there.
bool reponeMantenidos(sqlite3* db, QStringList& hechos, QString& error)
{
    if (mantenidosQueFaltan(db).empty())
        return true;
    // Another till opening the same file waits here, and then finds them made.
    if (!ejecuta(db, "BEGIN IMMEDIATE", error))
        return false;
    const auto faltan = mantenidosQueFaltan(db);
    QString nada;
    if (faltan.empty()) {
        ejecuta(db, "ROLLBACK", nada);
        return true;
    }
    // An index alone leaves nothing behind; a trigger or a table missing may have.
    bool rellena = false;
    for (const ObjetoMantenido* o : faltan) {
        if (!ejecuta(db, o->texto.toUtf8().constData(), error)) {
            error = QStringLiteral("%1: %2").arg(o->nombre, error);
            ejecuta(db, "ROLLBACK", nada);
            hechos.clear();
            return false;
        }
        hechos << o->nombre;
        rellena = rellena || o->tipo != u"index";
    }
    for (const auto& [tabla, sentencia] : mantenidos().rellenos)
        if (rellena && !ejecuta(db, sentencia.toUtf8().constData(), error)) {
            error = QStringLiteral("%1: %2").arg(tabla, error);
            ejecuta(db, "ROLLBACK", nada);
            hechos.clear();
            return false;
        }
    if (!ejecuta(db, "COMMIT", error)) {
        ejecuta(db, "ROLLBACK", nada);
        hechos.clear();
        return false;
    }
    return true;
}

QString literal(const QString& texto) { return QStringLiteral("N'") + QString(texto).replace(u'\'', QLatin1String("''")) + u'\''; }

} // namespace

QString TablaPasosEsquema() { return QStringLiteral("TA_PASOS_ESQUEMA"); }
QString TablaVersionEsquema() { return QStringLiteral("TA_VERSION_ESQUEMA"); }
// Steps 001-004, 050 and 051 were shipped while a database kept only its highest step.
int UltimoPasoDeLaVersionUnica() { return 51; }

int VersionEsquemaPrograma() { return PasosEsquema().back().numero; }

std::vector<PasoEsquema> PasosDeCarpeta(const QString& carpetaEsquema)
{
    return leePasos(QDir(carpetaEsquema).filePath(QStringLiteral("pasos")));
}

std::set<int> PasosDeLaVersionUnica(int version)
{
    std::set<int> r;
    for (const auto& p : PasosEsquema())
        if (p.numero <= version && p.numero <= UltimoPasoDeLaVersionUnica())
            r.insert(p.numero);
    return r;
}

bool SellaPasosEsquema(sqlite3* db, const std::vector<PasoEsquema>& pasos, QString* error)
{
    return registra(db, pasos, error);
}

ActualizacionEsquema ActualizaArchivoEsquema(const QString& archivo, const std::function<void(int, int)>& aviso)
{
    using Estado = ActualizacionEsquema::Estado;
    ActualizacionEsquema r;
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

    const auto masNueva = [&](const QStringList& pasos) {
        r.estado = Estado::MasNueva;
        r.mensaje = MensajeBaseMasNueva(QDir::toNativeSeparators(archivo), pasos);
        return r;
    };
    // A quick look without a lock first: a file already up to date (every
    // opening but the first after an update) takes no write lock at all.
    Tenidos t = tenidosDelArchivo(db);
    r.versionBase = t.version;
    if (!t.tienda)
        return r;
    if (const QStringList otros = desconocidos(t); !otros.isEmpty())
        return masNueva(otros);
    // The objects that keep the balance shares, at every opening, before the first sale.
    const auto conMantenidos = [&]() -> ActualizacionEsquema {
        QString error;
        if (!reponeMantenidos(db, r.repuestos, error))
            return falla(QStringLiteral("no se pudieron rehacer los objetos que mantienen los saldos de las cuentas (%1)")
                             .arg(error));
        return r;
    };
    if (t.conRegistro && faltantes(t).empty())
        return conMantenidos();

    QString error;
    // Another till opening the same file at the same time waits here, and then
    // finds the steps applied.
    if (!ejecuta(db, "BEGIN IMMEDIATE", error))
        return falla(error);
    t = tenidosDelArchivo(db);
    r.versionBase = t.version;
    if (const QStringList otros = desconocidos(t); !otros.isEmpty()) {
        ejecuta(db, "ROLLBACK", error);
        return masNueva(otros);
    }
    if (t.conRegistro && faltantes(t).empty()) {
        ejecuta(db, "ROLLBACK", error);
        return conMantenidos();
    }
    const std::vector<const PasoEsquema*> faltan = faltantes(t);
    const int total = static_cast<int>(faltan.size());
    if (aviso && total > 0)
        aviso(0, total);
    for (int i = 0; i < total; ++i) {
        for (const QString& lote : lotes(faltan[i]->texto)) {
            const auto hecho = aplicaLote(db, lote, faltan[i]->nombre);
            if (!hecho.ok) {
                ejecuta(db, "ROLLBACK", error);
                return falla(QStringLiteral("paso %1: %2").arg(faltan[i]->nombre, hecho.message));
            }
        }
        r.aplicados << faltan[i]->nombre;
        if (aviso)
            aviso(i + 1, total);
    }
    // The record names what the file now holds: the steps it held (a file of
    // the builds before the record gets its rows here) and those just applied.
    std::vector<PasoEsquema> tenidos;
    for (const auto& p : PasosEsquema())
        tenidos.push_back({p.numero, p.nombre, {}});
    if (!registra(db, tenidos, &error) || !ejecuta(db, "COMMIT", error)) {
        ejecuta(db, "ROLLBACK", error);
        return falla(error);
    }
    r.estado = Estado::Actualizada;
    return conMantenidos();
}

namespace {

// The steps the database of `d`'s connection records, as the embedded file's
// own reading takes them: its record, or else the highest step of the builds
// before the record.
Tenidos tenidosDeLaBase(DB_Dll& d)
{
    Tenidos t;
    t.tienda = true;
    if (d.ExisteTablaDB(TablaPasosEsquema())) {
        t.conRegistro = true;
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT Paso FROM TA_PASOS_ESQUEMA");
        d.AbrirRecordset(sql, rs, &d.gCnn, 0, 1);
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
            t.pasos.insert(static_cast<int>(rs.Fields(0).Value().toLong()));
        d.CierraRecordset(rs);
        t.version = t.pasos.empty() ? 0 : *t.pasos.rbegin();
    } else if (d.ExisteTablaDB(TablaVersionEsquema())) {
        t.version = static_cast<int>(d.BuscaMaximo(TablaVersionEsquema(), QStringLiteral("Version"), 3).toLong());
        t.pasos = PasosDeLaVersionUnica(t.version);
    }
    return t;
}

} // namespace

QStringList PasosQueFaltan(DB_Dll& d)
{
    QStringList r;
    for (const PasoEsquema* p : faltantes(tenidosDeLaBase(d)))
        r << p->nombre;
    return r;
}

QStringList PasosDesconocidos(DB_Dll& d) { return desconocidos(tenidosDeLaBase(d)); }

QString MensajeBaseMasNueva(const QString& base, const QStringList& pasos)
{
    return QStringLiteral("La base de datos %1 fue actualizada por una versión más nueva del programa "
                          "(tiene los pasos %2, que este programa no conoce; este programa llega al paso %3). "
                          "Instale la versión nueva del programa para usarla.")
        .arg(base, pasos.join(QStringLiteral(", ")))
        .arg(VersionEsquemaPrograma());
}

namespace {

// The index hints of a batch, "WITH (INDEX(name))" after a table, each with the
// index it names.
const QRegularExpression& sugerenciaDeIndice()
{
    static const QRegularExpression re(QStringLiteral(R"(\s+WITH\s*\(\s*INDEX\s*\(\s*\[?(\w+)\]?\s*\)\s*\))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The hints on indexes no step creates left out: they pin a plan the embedded
// engine gets wrong, where the index comes with the schema; a shop's SQL Server
// database may lack it, and a hint on a missing index is an error there.
QString sinSugerenciasAjenas(QString lote, const QStringList& indicesCreados)
{
    QRegularExpressionMatchIterator it = sugerenciaDeIndice().globalMatch(lote);
    std::vector<std::pair<qsizetype, qsizetype>> quitar;
    while (it.hasNext()) {
        const auto m = it.next();
        if (!indicesCreados.contains(m.captured(1), Qt::CaseInsensitive))
            quitar.emplace_back(m.capturedStart(), m.capturedLength());
    }
    for (auto q = quitar.rbegin(); q != quitar.rend(); ++q)
        lote.remove(q->first, q->second);
    return lote;
}

} // namespace

QString ScriptSqlServer()
{
    const int version = VersionEsquemaPrograma();
    QStringList indicesCreados;
    for (const auto& p : PasosEsquema())
        for (const QString& lote : lotes(p.texto))
            if (const Guarda g = guardaDe(lote); g.tipo == Guarda::Tipo::Indice)
                indicesCreados << g.nombre;
    QString s;
    s += QStringLiteral(
        "-- The objects of ours the point-of-sale terminal needs in a shop's SQL Server\n"
        "-- database, up to its step %1. Made by the build from schema/pasos/; every\n"
        "-- statement is guarded, so the script can be run again on a database that has\n"
        "-- some or all of them, and each step is recorded in TA_PASOS_ESQUEMA. Run it as\n"
        "-- a user that may alter the database, stopping at the first error (the whole\n"
        "-- script is one transaction):\n"
        "--   sqlcmd -S <servidor> -d <base> -b -i actualiza_sqlserver.sql\n"
        "SET XACT_ABORT ON\nGO\nBEGIN TRANSACTION\nGO\n")
             .arg(version);
    s += QStringLiteral("IF OBJECT_ID(N'dbo.TA_PASOS_ESQUEMA', N'U') IS NULL\n") + QString::fromLatin1(DefinicionTablaPasos)
         + QStringLiteral("GO\n");
    for (const auto& p : PasosEsquema()) {
        s += QStringLiteral("-- Paso %1\n").arg(p.nombre);
        for (const QString& lote : lotes(p.texto)) {
            if (platform::db::SchemaApplier::isEmbeddedOnly(lote))
                continue;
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
            case Guarda::Tipo::QuitaTabla:
                s += QStringLiteral("IF OBJECT_ID(%1, N'U') IS NOT NULL\n").arg(tabla);
                break;
            case Guarda::Tipo::Ninguna:
                break;
            }
            s += sinSugerenciasAjenas(lote, indicesCreados).trimmed() + QStringLiteral("\nGO\n");
        }
        s += QStringLiteral("IF NOT EXISTS (SELECT * FROM dbo.TA_PASOS_ESQUEMA WHERE Paso = %1)\n"
                            "INSERT INTO dbo.TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (%1, %2)\nGO\n")
                 .arg(p.numero)
                 .arg(literal(p.nombre));
    }
    // The builds before the record read only the highest step held.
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
