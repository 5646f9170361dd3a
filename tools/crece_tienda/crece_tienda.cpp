#include "crece_tienda.h"

#include "platform/db/sqlite_functions.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <memory>
#include <vector>

namespace crece_tienda {

namespace {

QString alineadoDerecha(const QString& codigo) { return codigo.rightJustified(25, u' '); }

QString ean13Generado(const QString& doce)
{
    int suma = 0;
    for (int i = 0; i < 12; ++i)
        suma += (doce[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return doce + QString::number((10 - suma % 10) % 10);
}

QString comillas(const QString& nombre) { return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString texto(sqlite3_stmt* st, int i)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return t ? QString::fromUtf8(t) : QString();
}

void liga(sqlite3_stmt* st, int i, const QString& v)
{
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool paso(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

bool ejecuta(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

long long entero(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    long long n = 0;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

QString textoDe(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QString t;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        t = texto(st, 0);
    sqlite3_finalize(st);
    return t;
}

QStringList tablasDeUsuario(sqlite3* db)
{
    QStringList r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1, &st,
                       nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r << texto(st, 0);
    sqlite3_finalize(st);
    return r;
}

bool hayEstadisticas(sqlite3* db)
{
    return entero(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'sqlite_stat1'")) > 0
           && entero(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1")) > 0;
}

struct Columna {
    QString nombre;
    QString tipo;
    bool identidad = false;   // the rowid's own column: a copy gets a new one
};

std::vector<Columna> columnas(sqlite3* db, const QString& tabla)
{
    std::vector<Columna> r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (QStringLiteral("PRAGMA table_info(") + comillas(tabla) + u')').toUtf8().constData(), -1,
                       &st, nullptr);
    int claves = 0;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        Columna c{texto(st, 1), texto(st, 2).toUpper(), sqlite3_column_int(st, 5) > 0};
        claves += c.identidad ? 1 : 0;
        r.push_back(c);
    }
    sqlite3_finalize(st);
    for (Columna& c : r)
        c.identidad = c.identidad && claves == 1 && c.tipo == QLatin1String("INTEGER");
    return r;
}

// INSERT of copies of the rows of `fuente` (a copy of rows of `tabla`, holding
// its columns by name), the named columns taken from the expressions given
// instead (names compared without case); new rowids.
QString copiaFilas(sqlite3* db, const QString& tabla, const QString& fuente,
                   const std::vector<std::pair<QString, QString>>& cambios)
{
    QStringList nombres, valores;
    for (const Columna& c : columnas(db, tabla)) {
        if (c.identidad || c.nombre.compare(QLatin1String("rowguid"), Qt::CaseInsensitive) == 0)
            continue;
        QString v = QStringLiteral("m.") + comillas(c.nombre);
        for (const auto& [n, e] : cambios)
            if (n.compare(c.nombre, Qt::CaseInsensitive) == 0)
                v = e;
        nombres << comillas(c.nombre);
        valores << v;
    }
    return QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4")
        .arg(comillas(tabla), nombres.join(u','), valores.join(u','), fuente);
}

// A copy in the temporary database of the rows of `tabla` that `donde` picks, in
// the order of their rowids (its own rowids 1, 2, … follow them): the source the
// grown rows are copied from, so that no statement reads the table it writes.
bool copiaTemporal(sqlite3* db, const QString& nombre, const QString& tabla, const QString& donde)
{
    return ejecuta(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(nombre))
           && ejecuta(db, QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM main.%2 WHERE %3 ORDER BY rowid")
                              .arg(nombre, comillas(tabla), donde));
}

// The rows the model sale wrote in one table that a copy repeats the same way,
// and the statement that copies them for every copy of a batch: the copies are
// the rows of temp.crece_copias (crece_n the copy's number; crece_desp the
// offset of its voucher numbers; crece_dias the days its dates move;
// crece_cuenta its customer, Null to keep the model's; crece_asiento the offset
// of its entry numbers).
struct GrupoModelo {
    QString tabla;
    QStringList filas;   // rowids in the shop
    QString temporal;    // temp table holding them
    QString sentencia;
    long long porCopia = 0;
};

// The steps between copies: past the model's highest voucher number, and past
// the highest entry number the shop has, so that no two copies share a key.
struct Pasos {
    long long numero = 1;
    long long asiento = 1;       // entry numbers a copy takes
    long long asientoBase = 0;   // the first copy's offset
};

std::vector<GrupoModelo> leeModelo(sqlite3* db, const Marca& marca, Resultado& r, Pasos& pasos)
{
    struct Fila {
        QString tabla;
        long long fila;
    };
    std::vector<Fila> filas;
    // The kept balance shares, their sums and their queue are the file's own
    // work over the vouchers: each copy's are worked by its triggers after the
    // copy, never copied.
    static const QSet<QString> derivadas{QStringLiteral("TA_SALDO_CPTE_CUENTA"), QStringLiteral("TA_SALDO_CUENTA_VENDEDOR"),
                                         QStringLiteral("TA_SALDO_CPTE_RECALCULO"),
                                         QStringLiteral("TA_TRABAJO_AL_CONFIRMAR")};
    for (const auto& [tabla, desde] : marca) {
        if (derivadas.contains(tabla.toUpper()))
            continue;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT rowid FROM %1 WHERE rowid > %2").arg(comillas(tabla)).arg(desde).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                filas.push_back({tabla, sqlite3_column_int64(st, 0)});
        sqlite3_finalize(st);
    }
    // The model's vouchers: their keys, numbers, points of sale and customers are
    // what a copy changes wherever a row repeats them.
    QSet<QString> ids, numeros, sucursales, cuentas;
    for (const Fila& f : filas) {
        if (f.tabla.compare(QLatin1String("V_MV_CPTE"), Qt::CaseInsensitive) != 0
            && f.tabla.compare(QLatin1String("C_MV_CPTE"), Qt::CaseInsensitive) != 0)
            continue;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT IdComprobante, NUMERO, SUCURSAL, Cuenta FROM %1 WHERE rowid = %2")
                                   .arg(comillas(f.tabla))
                                   .arg(f.fila)
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            ids.insert(texto(st, 0));
            numeros.insert(texto(st, 1));
            pasos.numero = std::max(pasos.numero, texto(st, 1).toLongLong() + 1);
            sucursales.insert(texto(st, 2));
            if (!texto(st, 3).trimmed().isEmpty())
                cuentas.insert(texto(st, 3));
            ++r.comprobantesModelo;
        }
        sqlite3_finalize(st);
    }
    // Each row's copy, column by column; rows of a table whose copies come out
    // alike are copied by one statement.
    std::vector<GrupoModelo> grupos;
    std::map<std::pair<QString, QString>, std::size_t> indice;
    for (const Fila& f : filas) {
        const std::vector<Columna> cols = columnas(db, f.tabla);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT * FROM %1 WHERE rowid = %2").arg(comillas(f.tabla)).arg(f.fila).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
            sqlite3_finalize(st);
            continue;
        }
        QStringList nombres, valores;
        for (int i = 0; i < int(cols.size()) && i < sqlite3_column_count(st); ++i) {
            const Columna& c = cols[std::size_t(i)];
            if (c.identidad || c.nombre.compare(QLatin1String("rowguid"), Qt::CaseInsensitive) == 0)
                continue;
            const QString n = QStringLiteral("m.") + comillas(c.nombre);
            const QString v = texto(st, i);
            const QString N = c.nombre.toUpper();
            const bool nulo = sqlite3_column_type(st, i) == SQLITE_NULL;
            QString e = n;
            if (!nulo && ids.contains(v) && v.size() == 13)
                e = QStringLiteral("'0999' || printf('%08d', CAST(substr(%1, 5, 8) AS INTEGER) + c.crece_desp) || substr(%1, 13)").arg(n);
            else if (!nulo && N.contains(QLatin1String("NUMERO")) && !N.contains(QLatin1String("ASIENTO"))
                     && numeros.contains(v))
                e = QStringLiteral("printf('%08d', CAST(%1 AS INTEGER) + c.crece_desp)").arg(n);
            else if (!nulo && N.contains(QLatin1String("SUCURSAL")) && sucursales.contains(v))
                e = QStringLiteral("'0999'");
            else if (!nulo && N == QLatin1String("NUMERO ASIENTO"))
                e = n + QStringLiteral(" + c.crece_asiento");
            else if (!nulo && c.tipo.contains(QLatin1String("DATE")))
                e = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', %1, c.crece_dias || ' days')").arg(n);
            else if (!nulo && N.contains(QLatin1String("CUENTA")) && cuentas.contains(v))
                e = QStringLiteral("COALESCE(c.crece_cuenta, %1)").arg(n);
            nombres << comillas(c.nombre);
            valores << e;
        }
        sqlite3_finalize(st);
        const QString forma = nombres.join(u',') + u'\n' + valores.join(u',');
        const auto clave = std::make_pair(f.tabla, forma);
        auto it = indice.find(clave);
        if (it == indice.end()) {
            GrupoModelo g;
            g.tabla = f.tabla;
            g.temporal = QStringLiteral("crece_modelo_%1").arg(grupos.size());
            // The copies' rows in the order a save writes them: copy by copy.
            g.sentencia = QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM temp.crece_copias c "
                                         "CROSS JOIN temp.%4 m")
                              .arg(comillas(f.tabla), nombres.join(u','), valores.join(u','), g.temporal);
            it = indice.emplace(clave, grupos.size()).first;
            grupos.push_back(g);
        }
        grupos[it->second].filas << QString::number(f.fila);
        ++r.filasModelo;
    }
    for (GrupoModelo& g : grupos)
        g.porCopia = g.filas.size();
    // The entry numbers: each copy takes the next run as wide as the model's own,
    // past the highest number the shop has. They stay small (the save reads them
    // into 32 bits): a million copies of a model of two entries reach two million.
    long long desdeAsientos = 0;
    for (const auto& [tabla, desde] : marca)
        if (tabla.compare(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive) == 0)
            desdeAsientos = desde;
    const long long menor = entero(
        db, QStringLiteral("SELECT COALESCE(MIN([NUMERO ASIENTO]), 0) FROM MV_ASIENTOS WHERE rowid > %1").arg(desdeAsientos));
    const long long mayor = entero(
        db, QStringLiteral("SELECT COALESCE(MAX([NUMERO ASIENTO]), 0) FROM MV_ASIENTOS WHERE rowid > %1").arg(desdeAsientos));
    pasos.asiento = mayor - menor + 1;
    pasos.asientoBase =
        1 + entero(db, QStringLiteral("SELECT COALESCE(MAX([NUMERO ASIENTO]), 0) FROM MV_ASIENTOS")) - menor;
    return grupos;
}

// The generated names as SQL functions of the article's or account's number, so
// that the shop grows by whole statements and still holds exactly the values the
// tests and benchmarks look for.
template <QString (*F)(int)>
void funcionGenerada(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const QByteArray b = F(sqlite3_value_int(v[0])).toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

const char* const PrimerasPalabras[] = {
    "TORNILLO", "TUERCA",  "ARANDELA", "CLAVO",   "BULON",    "TARUGO",  "MECHA",   "DISCO",  "LIJA",
    "PINCEL",   "RODILLO", "PINTURA",  "BARNIZ",  "CABLE",    "ENCHUFE", "FICHA",   "LAMPARA", "FOCO",
    "CINTA",    "CANO",    "CODO",     "CUPLA",   "LLAVE",    "CANDADO", "BISAGRA", "MANIJA",  "PEGAMENTO",
    "SILICONA", "YERBA",   "AZUCAR",   "ARROZ",   "FIDEOS",   "ACEITE",  "GALLETITAS", "GASEOSA", "JABON",
    "DETERGENTE"};
const char* const SegundasPalabras[] = {
    "ACERO",   "BRONCE",  "GALVANIZADO", "NEGRO",   "BLANCO", "ROJO",   "AZUL",    "VERDE",  "CHICO",
    "MEDIANO", "GRANDE",  "REFORZADO",   "ECONOMICO", "PREMIUM", "DOBLE", "SIMPLE", "LARGO",  "CORTO",
    "FINO",    "GRUESO",  "SUAVE",       "FUERTE",  "CLASICO", "LIGHT",  "FAMILIAR", "INDIVIDUAL", "PACK",
    "CAJA",    "BOLSA",   "BLISTER",     "GRANEL",  "ORIGINAL", "NUEVO", "ESPECIAL", "TRADICIONAL", "PLUS",
    "MAX",     "MINI",    "EXTRA",       "ULTRA",   "PRO"};
constexpr int NPrimeras = int(sizeof PrimerasPalabras / sizeof *PrimerasPalabras);
constexpr int NSegundas = int(sizeof SegundasPalabras / sizeof *SegundasPalabras);

} // namespace

QString BarraGenerada(int i)
{
    return alineadoDerecha(ean13Generado(QStringLiteral("779%1").arg(i, 9, 10, QChar(u'0'))));
}

QString CodigoGenerado(int i) { return alineadoDerecha(QString::number(100000 + i)); }

QString AlternativoGenerado(int i)
{
    return alineadoDerecha(ean13Generado(QStringLiteral("778%1").arg(i, 9, 10, QChar(u'0'))));
}

QString DunGenerado(int i) { return alineadoDerecha(QStringLiteral("1") + BarraGenerada(i).trimmed()); }

QString DescripcionGenerada(int i)
{
    return QStringLiteral("%1 %2 N%3")
        .arg(QLatin1String(PrimerasPalabras[i % NPrimeras]),
             QLatin1String(SegundasPalabras[(i / NPrimeras) % NSegundas]))
        .arg(i);
}

QString CuentaGenerada(int i) { return QStringLiteral("5%1").arg(i, 7, 10, QChar(u'0')); }

long long CopiasDeLaCuenta(int i, const Tamano& tamano)
{
    if (tamano.cuentas <= 0 || i < 1 || i > tamano.cuentas)
        return 0;
    // Copy n goes to account 1 + n % cuentas.
    const long long n = tamano.comprobantes;
    const long long resto = i - 1;
    if (resto == 0)
        return n / tamano.cuentas;
    return n < resto ? 0 : (n - resto) / tamano.cuentas + 1;
}

Marca MarcaTablas(sqlite3* db)
{
    Marca m;
    for (const QString& t : tablasDeUsuario(db))
        m[t] = entero(db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(comillas(t)));
    return m;
}

Marca MarcaTablas(const QString& archivo)
{
    sqlite3* db = nullptr;
    Marca m;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        m = MarcaTablas(db);
    sqlite3_close(db);
    return m;
}

Resultado CreceTienda(const QString& archivo, const Tamano& tamano, const Opciones& opciones)
{
    Resultado r;
    QElapsedTimer reloj;
    reloj.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        r.error = QStringLiteral("No se puede abrir %1: %2").arg(archivo, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return r;
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> conexion(db, sqlite3_close);
    // The shop's connection set-up: its collations (every key column and index
    // uses them), functions, WAL and foreign keys.
    platform::db::TsqlSessionState estado;
    platform::db::registerTsqlFunctions(db, &estado);
    platform::db::configureShopConnection(db, 5000);
    // A large page cache for the growth alone: the indexes of a million rows
    // are built in memory and written once at the commit.
    sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    // The copies repeat rows the engine wrote and checked, and their parents are the
    // shop's own: their keys and lengths need no second check, row by row.
    sqlite3_exec(db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
    const auto fallaCrecimiento = [&](const QString& paso) {
        r.error = QStringLiteral("%1: %2").arg(paso, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return r;
    };
    // A young shop's statistics, as the ones a running shop keeps: taken now when
    // the shop has none.
    if (opciones.estadisticas == Estadisticas::Viejas && !hayEstadisticas(db)
        && sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fallaCrecimiento(QStringLiteral("ANALYZE"));

    // The model: every row the model sale wrote, table by table.
    std::vector<GrupoModelo> modelo;
    Pasos pasos;
    if (opciones.modelo)
        modelo = leeModelo(db, *opciones.modelo, r, pasos);
    const auto avisa = [&](const QString& que) {
        if (opciones.avance)
            opciones.avance(QStringLiteral("%1 (%2 s)").arg(que).arg(double(reloj.elapsed()) / 1000.0, 0, 'f', 1));
    };
    // A file being made, not a shop selling: its batches need not reach the
    // disk one by one, and the temporary copies stay in memory.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "crece_barra", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               funcionGenerada<BarraGenerada>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "crece_codigo", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               funcionGenerada<CodigoGenerado>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "crece_alternativo", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               funcionGenerada<AlternativoGenerado>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "crece_dun", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               funcionGenerada<DunGenerado>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "crece_descripcion", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               funcionGenerada<DescripcionGenerada>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "crece_cuenta", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               funcionGenerada<CuentaGenerada>, nullptr, nullptr, nullptr);

    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fallaCrecimiento(QStringLiteral("BEGIN"));
    // The secondary indexes of the grown tables are taken off and built again
    // after the rows: one sort per index instead of a million random inserts.
    QSet<QString> crecen{QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("V_MA_PRECIOS"), QStringLiteral("S_TA_EQUIV"),
                         QStringLiteral("MA_CUENTAS"), QStringLiteral("MA_CUENTASADIC")};
    for (const GrupoModelo& g : modelo)
        crecen.insert(g.tabla.toUpper());
    QStringList indices;   // and the triggers, made again after them
    bool rehaceSaldos = false;
    std::vector<std::array<QString, 3>> estadisticasIndices;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, sql, upper(tbl_name) FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL",
                           -1, &st, nullptr);
        QStringList nombres;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            if (!crecen.contains(texto(st, 2)))
                continue;
            nombres << texto(st, 0);
            indices << texto(st, 1);
        }
        sqlite3_finalize(st);
        // Dropping an index drops its statistics: those the shop had are put back
        // with the index, as a shop that never rebuilt it keeps them.
        if (hayEstadisticas(db))
            for (const QString& n : nombres) {
                sqlite3_prepare_v2(db, "SELECT tbl, stat FROM sqlite_stat1 WHERE idx = ?", -1, &st, nullptr);
                liga(st, 1, n);
                while (st && sqlite3_step(st) == SQLITE_ROW)
                    estadisticasIndices.push_back({texto(st, 0), n, texto(st, 1)});
                sqlite3_finalize(st);
            }
        for (const QString& n : nombres)
            if (!ejecuta(db, QStringLiteral("DROP INDEX ") + comillas(n)))
                return fallaCrecimiento(QStringLiteral("DROP INDEX"));
        // So are the triggers that keep each open voucher's share: they would work
        // every copied row again through indexes that are not there. Each voucher's
        // share is worked once when the indexes are back.
        sqlite3_prepare_v2(db, "SELECT name, sql, upper(tbl_name) FROM sqlite_schema WHERE type = 'trigger' AND sql IS NOT NULL",
                           -1, &st, nullptr);
        QStringList disparadores;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            if (!crecen.contains(texto(st, 2)))
                continue;
            disparadores << texto(st, 0);
            indices << texto(st, 1);
        }
        sqlite3_finalize(st);
        for (const QString& n : disparadores)
            if (!ejecuta(db, QStringLiteral("DROP TRIGGER ") + comillas(n)))
                return fallaCrecimiento(QStringLiteral("DROP TRIGGER"));
        rehaceSaldos = !disparadores.isEmpty();
    }
    // The numbers 1…N for the statements below: articles, accounts and copies
    // are made by whole statements over them.
    const auto numeros = [](long long desde, long long hasta) {
        return QStringLiteral("WITH RECURSIVE numeros(crece_i) AS (SELECT %1 UNION ALL SELECT crece_i + 1 FROM numeros "
                              "WHERE crece_i < %2) ")
            .arg(desde)
            .arg(hasta);
    };
    {
        // Articles: demo articles copied whole, round the demo's own, with the keys,
        // barcodes, description and supplier code of the generated one.
        const long long modelos = entero(db, QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"));
        const long long agregar = tamano.articulos - modelos;
        if (agregar > 0) {
            if (modelos == 0 || !copiaTemporal(db, QStringLiteral("crece_articulos"), QStringLiteral("V_MA_ARTICULOS"),
                                               QStringLiteral("1")))
                return fallaCrecimiento(QStringLiteral("articulos modelo"));
            const QString i = QStringLiteral("n.crece_i");
            const QString neto = QStringLiteral("(1 + n.crece_i % 500 + 0.25)");
            const QString articulos =
                numeros(1, agregar)
                + copiaFilas(
                    db, QStringLiteral("V_MA_ARTICULOS"),
                    QStringLiteral("numeros n CROSS JOIN temp.crece_articulos m ON m.rowid = n.crece_i % %1 + 1")
                        .arg(modelos),
                    {{QStringLiteral("IdArticulo"), QStringLiteral("crece_codigo(%1)").arg(i)},
                     {QStringLiteral("CodigoBarra"), QStringLiteral("crece_barra(%1)").arg(i)},
                     {QStringLiteral("Descripcion"), QStringLiteral("crece_descripcion(%1)").arg(i)},
                     {QStringLiteral("DescripAbrev"), QStringLiteral("substr(crece_descripcion(%1), 1, 30)").arg(i)},
                     {QStringLiteral("CODIGOBARRADUN"), QStringLiteral("CASE WHEN %1 % 50 = 0 THEN crece_dun(%1) END").arg(i)},
                     {QStringLiteral("UD_TTE"), QStringLiteral("CASE WHEN %1 % 50 = 0 THEN '   3' END").arg(i)},
                     {QStringLiteral("CODIGOBARRA1"), QStringLiteral("CASE WHEN %1 % 20 = 0 THEN crece_alternativo(%1) END").arg(i)},
                     {QStringLiteral("UMCB1"), QStringLiteral("CASE WHEN %1 % 20 = 0 THEN '   1' END").arg(i)},
                     {QStringLiteral("CODIGOBARRA2"), QStringLiteral("NULL")},
                     {QStringLiteral("CODIGOBARRA3"), QStringLiteral("NULL")},
                     {QStringLiteral("CODIGOBARRA4"), QStringLiteral("NULL")},
                     {QStringLiteral("CodigoArtProveedor"), QStringLiteral("crece_codigo(%1)").arg(i)},
                     {QStringLiteral("Costo"), neto + QStringLiteral(" * 0.7")},
                     {QStringLiteral("PRECIO1"), neto},
                     {QStringLiteral("PRECIO2"), neto + QStringLiteral(" * 0.9")},
                     // Sold as a plain line: not suspended, not weighed, without lots,
                     // series, sizes, measures, a unit to ask or a loan.
                     {QStringLiteral("Suspendido"), QStringLiteral("0")},
                     {QStringLiteral("SuspendidoV"), QStringLiteral("0")},
                     {QStringLiteral("Pesable"), QStringLiteral("0")},
                     {QStringLiteral("UsaSerie"), QStringLiteral("0")},
                     {QStringLiteral("UsaLote"), QStringLiteral("0")},
                     {QStringLiteral("UsaTalle"), QStringLiteral("0")},
                     {QStringLiteral("pidemedidas"), QStringLiteral("0")},
                     {QStringLiteral("PIDEEQUIVALENCIA"), QStringLiteral("0")},
                     {QStringLiteral("EnComodato"), QStringLiteral("0")}});
            if (!ejecuta(db, articulos))
                return fallaCrecimiento(QStringLiteral("V_MA_ARTICULOS"));
            // Every article on the general list, every second on the wholesale
            // list, every third on the supplier's list with the supplier's code.
            const QString precios =
                numeros(1, agregar)
                + QStringLiteral(
                      "INSERT INTO main.V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1, IDMONEDA, Idunidad, "
                      "IDARTICULOPROVEEDOR) SELECT l.id, crece_codigo(n.crece_i), l.tipo, 0, "
                      "CASE l.tipo WHEN 'C' THEN %1 * 0.7 ELSE %1 END, '   1', '   1', "
                      "CASE l.tipo WHEN 'C' THEN printf('%25d', 900000 + n.crece_i) END "
                      "FROM numeros n CROSS JOIN (SELECT '   1' AS id, 'V' AS tipo, 1 AS cada UNION ALL "
                      "SELECT '   2', 'V', 2 UNION ALL SELECT '   3', 'C', 3) l WHERE n.crece_i % l.cada = 0")
                      .arg(neto);
            if (!ejecuta(db, precios))
                return fallaCrecimiento(QStringLiteral("V_MA_PRECIOS"));
            // Every tenth article is also sold by the box of twelve.
            if (!ejecuta(db, numeros(1, agregar)
                                 + QStringLiteral("INSERT INTO main.S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, "
                                                  "Coeficiente, PARATODOS) SELECT crece_codigo(crece_i), '   1', '   3', "
                                                  "12, 0 FROM numeros WHERE crece_i % 10 = 0")))
                return fallaCrecimiento(QStringLiteral("S_TA_EQUIV"));
            r.articulosAgregados = int(agregar);
            avisa(QStringLiteral("articulos: %1").arg(agregar));
        }

        // Customers: a demo customer copied whole, with a credit limit, so that
        // the sale asks for its balance; above what years of copies leave owed.
        const QString clienteModelo = textoDe(
            db, QStringLiteral("SELECT c.CODIGO FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO "
                               "WHERE c.TIPOVISTA = 'CL' AND c.TITULO = 0 ORDER BY c.CODIGO LIMIT 1"));
        if (tamano.cuentas > 0) {
            if (clienteModelo.isEmpty())
                return fallaCrecimiento(QStringLiteral("sin cliente modelo"));
            const long long filaCuenta = entero(
                db, QStringLiteral("SELECT rowid FROM MA_CUENTAS WHERE CODIGO = '%1'").arg(clienteModelo));
            const long long filaAdic = entero(
                db, QStringLiteral("SELECT rowid FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(clienteModelo));
            if (!copiaTemporal(db, QStringLiteral("crece_cuenta"), QStringLiteral("MA_CUENTAS"),
                               QStringLiteral("rowid = %1").arg(filaCuenta))
                || !copiaTemporal(db, QStringLiteral("crece_cuentaadic"), QStringLiteral("MA_CUENTASADIC"),
                                  QStringLiteral("rowid = %1").arg(filaAdic)))
                return fallaCrecimiento(QStringLiteral("cuenta modelo"));
            const QString cuentas =
                numeros(1, tamano.cuentas)
                + copiaFilas(db, QStringLiteral("MA_CUENTAS"), QStringLiteral("numeros n CROSS JOIN temp.crece_cuenta m"),
                             {{QStringLiteral("CODIGO"), QStringLiteral("crece_cuenta(n.crece_i)")},
                              {QStringLiteral("DESCRIPCION"), QStringLiteral("'CLIENTE GENERADO ' || n.crece_i")},
                              {QStringLiteral("CodigoOpcional"), QStringLiteral("'OP' || crece_cuenta(n.crece_i)")},
                              {QStringLiteral("DADA_DE_BAJA"), QStringLiteral("0")}});
            const QString adicionales =
                numeros(1, tamano.cuentas)
                + copiaFilas(db, QStringLiteral("MA_CUENTASADIC"),
                             QStringLiteral("numeros n CROSS JOIN temp.crece_cuentaadic m"),
                             {{QStringLiteral("CODIGO"), QStringLiteral("crece_cuenta(n.crece_i)")},
                              {QStringLiteral("CONTACTO"), QStringLiteral("'CLIENTE GENERADO ' || n.crece_i")},
                              {QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("CAST(20000000 + n.crece_i AS TEXT)")},
                              {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("1000000000000")}});
            if (!ejecuta(db, cuentas))
                return fallaCrecimiento(QStringLiteral("MA_CUENTAS"));
            if (!ejecuta(db, adicionales))
                return fallaCrecimiento(QStringLiteral("MA_CUENTASADIC"));
            avisa(QStringLiteral("cuentas: %1").arg(tamano.cuentas));
        }

        // Vouchers: the model's rows again for each copy, of point of sale 0999
        // (which the shop's terminals never number), numbers past the model's,
        // one customer after the other, dates going back over the years; each
        // leaves its customer owing what the model sales left owed. A batch of
        // copies is one statement per group of model rows and one transaction.
        if (!modelo.empty() && tamano.comprobantes > 0) {
            for (const GrupoModelo& g : modelo)
                if (!copiaTemporal(db, g.temporal, g.tabla, QStringLiteral("rowid IN (%1)").arg(g.filas.join(u','))))
                    return fallaCrecimiento(QStringLiteral("modelo ") + g.tabla);
            const long long total = tamano.comprobantes;
            const long long dias = std::max(1, opciones.anios * 365);
            const long long lote = std::max(1, opciones.copiasPorLote);
            for (long long desde = 1; desde <= total; desde += lote) {
                const long long hasta = std::min(total, desde + lote - 1);
                if (!ejecuta(db, QStringLiteral("DROP TABLE IF EXISTS temp.crece_copias"))
                    || !ejecuta(db, QStringLiteral("CREATE TEMP TABLE crece_copias AS ") + numeros(desde, hasta)
                                        + QStringLiteral(
                                              "SELECT crece_i AS crece_n, crece_i * %1 AS crece_desp, "
                                              "-((%2 - crece_i) * %3 / %2) - 1 AS crece_dias, "
                                              "CASE WHEN %4 > 0 THEN crece_cuenta(1 + crece_i % %4) END AS crece_cuenta, "
                                              "%6 + (crece_i - 1) * %5 AS crece_asiento FROM numeros")
                                              .arg(pasos.numero)
                                              .arg(total)
                                              .arg(dias)
                                              .arg(std::max(0, tamano.cuentas))
                                              .arg(pasos.asiento)
                                              .arg(pasos.asientoBase)))
                    return fallaCrecimiento(QStringLiteral("copias"));
                const long long copias = hasta - desde + 1;
                for (const GrupoModelo& g : modelo) {
                    if (!ejecuta(db, g.sentencia))
                        return fallaCrecimiento(g.tabla);
                    const long long esperadas = g.porCopia * copias;
                    const long long hechas = sqlite3_changes64(db);
                    r.filasAgregadas += hechas;
                    r.filasOmitidas += esperadas - hechas;
                }
                if (hasta < total) {
                    if (!ejecuta(db, QStringLiteral("COMMIT")) || !ejecuta(db, QStringLiteral("BEGIN IMMEDIATE")))
                        return fallaCrecimiento(QStringLiteral("COMMIT"));
                }
                avisa(QStringLiteral("comprobantes: %1 de %2 copias").arg(hasta).arg(total));
            }
        }
    }
    for (const QString& indice : indices)
        if (!ejecuta(db, indice))
            return fallaCrecimiento(QStringLiteral("CREATE INDEX"));
    avisa(QStringLiteral("indices: %1").arg(indices.size()));
    // Every voucher named to the file's own queue, and the queue worked as a
    // commit of the terminal works it: each one's kept share by the file's own trigger.
    if (rehaceSaldos
        && (!ejecuta(db, QStringLiteral("INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA) "
                                        "SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CPTE"))
            || !ejecuta(db, QStringLiteral("INSERT INTO TA_TRABAJO_AL_CONFIRMAR (N) VALUES (1)"))))
        return fallaCrecimiento(QStringLiteral("TA_SALDO_CPTE_RECALCULO"));
    if (!estadisticasIndices.empty()) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)", -1, &st, nullptr);
        for (const auto& f : estadisticasIndices) {
            for (int i = 0; i < 3; ++i)
                liga(st, i + 1, f[std::size_t(i)]);
            if (!paso(st)) {
                sqlite3_finalize(st);
                return fallaCrecimiento(QStringLiteral("sqlite_stat1"));
            }
        }
        sqlite3_finalize(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fallaCrecimiento(QStringLiteral("COMMIT"));
    switch (opciones.estadisticas) {
    case Estadisticas::Viejas:
        break;
    case Estadisticas::Ninguna:
        if (hayEstadisticas(db) && !ejecuta(db, QStringLiteral("DELETE FROM sqlite_stat1")))
            return fallaCrecimiento(QStringLiteral("sqlite_stat1"));
        break;
    case Estadisticas::Frescas:
        if (!ejecuta(db, QStringLiteral("ANALYZE")))
            return fallaCrecimiento(QStringLiteral("ANALYZE"));
        break;
    }
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    r.ok = true;
    r.segundos = double(reloj.elapsed()) / 1000.0;
    return r;
}

} // namespace crece_tienda
