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

// The statements of the growth, prepared once and finalized with the connection.
class SentenciasCrecimiento {
public:
    explicit SentenciasCrecimiento(sqlite3* db) : db_(db) {}
    ~SentenciasCrecimiento()
    {
        for (sqlite3_stmt* s : todas_)
            sqlite3_finalize(s);
    }
    sqlite3_stmt* prepara(const QString& sql)
    {
        const QByteArray b = sql.toUtf8();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, b.constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            return nullptr;
        todas_.push_back(s);
        return s;
    }
    sqlite3_stmt* prepara(const char* sql) { return prepara(QString::fromUtf8(sql)); }

private:
    sqlite3* db_;
    std::vector<sqlite3_stmt*> todas_;
};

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

std::vector<long long> filasDe(sqlite3* db, const QString& tabla)
{
    std::vector<long long> r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (QStringLiteral("SELECT rowid FROM ") + comillas(tabla)).toUtf8().constData(), -1, &st,
                       nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return r;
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

// INSERT of a copy of row ?1 of `tabla`, the named columns taken from the
// expressions given instead (names compared without case); a new rowid.
QString copiaFila(sqlite3* db, const QString& tabla, const std::vector<std::pair<QString, QString>>& cambios)
{
    QStringList nombres, valores;
    for (const Columna& c : columnas(db, tabla)) {
        if (c.identidad || c.nombre.compare(QLatin1String("rowguid"), Qt::CaseInsensitive) == 0)
            continue;
        QString v = comillas(c.nombre);
        for (const auto& [n, e] : cambios)
            if (n.compare(c.nombre, Qt::CaseInsensitive) == 0)
                v = e;
        nombres << comillas(c.nombre);
        valores << v;
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE rowid = ?1")
        .arg(comillas(tabla), nombres.join(u','), valores.join(u','));
}

// One row the model sale wrote, and the statement that copies it: ?1 its rowid,
// ?2 the number offset of the copy, ?3 the days its dates move, ?4 its customer
// (Null keeps the model's), ?5 the entry-number offset.
struct FilaModelo {
    QString tabla;
    long long fila = 0;
    QString sentencia;
};

// The steps between copies: past the model's highest voucher number, and past
// the highest entry number the shop has, so that no two copies share a key.
struct Pasos {
    long long numero = 1;
    long long asiento = 1;
};

std::vector<FilaModelo> leeModelo(sqlite3* db, const Marca& marca, Resultado& r, Pasos& pasos)
{
    std::vector<FilaModelo> filas;
    for (const auto& [tabla, desde] : marca) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT rowid FROM %1 WHERE rowid > %2").arg(comillas(tabla)).arg(desde).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                filas.push_back({tabla, sqlite3_column_int64(st, 0), {}});
        sqlite3_finalize(st);
    }
    // The model's vouchers: their keys, numbers, points of sale and customers are
    // what a copy changes wherever a row repeats them.
    QSet<QString> ids, numeros, sucursales, cuentas;
    for (const FilaModelo& f : filas) {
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
    for (FilaModelo& f : filas) {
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
            const QString n = comillas(c.nombre);
            const QString v = texto(st, i);
            const QString N = c.nombre.toUpper();
            const bool nulo = sqlite3_column_type(st, i) == SQLITE_NULL;
            QString e = n;
            if (!nulo && ids.contains(v) && v.size() == 13)
                e = QStringLiteral("'0999' || printf('%08d', CAST(substr(%1, 5, 8) AS INTEGER) + ?2) || substr(%1, 13)").arg(n);
            else if (!nulo && N.contains(QLatin1String("NUMERO")) && !N.contains(QLatin1String("ASIENTO"))
                     && numeros.contains(v))
                e = QStringLiteral("printf('%08d', CAST(%1 AS INTEGER) + ?2)").arg(n);
            else if (!nulo && N.contains(QLatin1String("SUCURSAL")) && sucursales.contains(v))
                e = QStringLiteral("'0999'");
            else if (!nulo && N == QLatin1String("NUMERO ASIENTO"))
                e = n + QStringLiteral(" + ?5");
            else if (!nulo && c.tipo.contains(QLatin1String("DATE")))
                e = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', %1, ?3 || ' days')").arg(n);
            else if (!nulo && N.contains(QLatin1String("CUENTA")) && cuentas.contains(v))
                e = QStringLiteral("COALESCE(?4, %1)").arg(n);
            nombres << n;
            valores << e;
        }
        sqlite3_finalize(st);
        f.sentencia = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM %1 WHERE rowid = ?1")
                          .arg(comillas(f.tabla), nombres.join(u','), valores.join(u','));
    }
    filas.erase(std::remove_if(filas.begin(), filas.end(), [](const FilaModelo& f) { return f.sentencia.isEmpty(); }),
                filas.end());
    r.filasModelo = int(filas.size());
    pasos.asiento = 1 + entero(db, QStringLiteral("SELECT COALESCE(MAX([NUMERO ASIENTO]), 0) FROM MV_ASIENTOS"));
    return filas;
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
    std::vector<FilaModelo> modelo;
    Pasos pasos;
    if (opciones.modelo)
        modelo = leeModelo(db, *opciones.modelo, r, pasos);

    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fallaCrecimiento(QStringLiteral("BEGIN"));
    // The secondary indexes of the grown tables are taken off and built again
    // after the rows: one sort per index instead of a million random inserts.
    QSet<QString> crecen{QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("V_MA_PRECIOS"), QStringLiteral("S_TA_EQUIV"),
                         QStringLiteral("MA_CUENTAS"), QStringLiteral("MA_CUENTASADIC")};
    for (const FilaModelo& f : modelo)
        crecen.insert(f.tabla.toUpper());
    QStringList indices;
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
    }
    {
        SentenciasCrecimiento s(db);
        // Articles: demo articles copied whole, round the demo's own, with the keys,
        // barcodes, description and supplier code of the generated one.
        const std::vector<long long> articulosModelo = filasDe(db, QStringLiteral("V_MA_ARTICULOS"));
        sqlite3_stmt* articulo = s.prepara(copiaFila(
            db, QStringLiteral("V_MA_ARTICULOS"),
            {{QStringLiteral("IdArticulo"), QStringLiteral("?2")}, {QStringLiteral("CodigoBarra"), QStringLiteral("?3")},
             {QStringLiteral("Descripcion"), QStringLiteral("?4")}, {QStringLiteral("DescripAbrev"), QStringLiteral("substr(?4, 1, 30)")},
             {QStringLiteral("CODIGOBARRADUN"), QStringLiteral("?5")}, {QStringLiteral("UD_TTE"), QStringLiteral("CASE WHEN ?5 IS NULL THEN NULL ELSE '   3' END")},
             {QStringLiteral("CODIGOBARRA1"), QStringLiteral("?6")}, {QStringLiteral("UMCB1"), QStringLiteral("CASE WHEN ?6 IS NULL THEN NULL ELSE '   1' END")},
             {QStringLiteral("CODIGOBARRA2"), QStringLiteral("NULL")}, {QStringLiteral("CODIGOBARRA3"), QStringLiteral("NULL")},
             {QStringLiteral("CODIGOBARRA4"), QStringLiteral("NULL")}, {QStringLiteral("CodigoArtProveedor"), QStringLiteral("?2")},
             {QStringLiteral("Costo"), QStringLiteral("?7 * 0.7")}, {QStringLiteral("PRECIO1"), QStringLiteral("?7")},
             {QStringLiteral("PRECIO2"), QStringLiteral("?7 * 0.9")},
             // Sold as a plain line: not suspended, not weighed, without lots,
             // series, sizes, measures, a unit to ask or a loan.
             {QStringLiteral("Suspendido"), QStringLiteral("0")}, {QStringLiteral("SuspendidoV"), QStringLiteral("0")},
             {QStringLiteral("Pesable"), QStringLiteral("0")}, {QStringLiteral("UsaSerie"), QStringLiteral("0")},
             {QStringLiteral("UsaLote"), QStringLiteral("0")}, {QStringLiteral("UsaTalle"), QStringLiteral("0")},
             {QStringLiteral("pidemedidas"), QStringLiteral("0")}, {QStringLiteral("PIDEEQUIVALENCIA"), QStringLiteral("0")},
             {QStringLiteral("EnComodato"), QStringLiteral("0")}}));
        sqlite3_stmt* precio = s.prepara(
            "INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1, IDMONEDA, Idunidad, "
            "IDARTICULOPROVEEDOR) VALUES (?, ?, ?, 0, ?, '   1', '   1', ?)");
        sqlite3_stmt* equivalencia = s.prepara(
            "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) "
            "VALUES (?, '   1', '   3', 12, 0)");
        if (!articulo || !precio || !equivalencia || articulosModelo.empty())
            return fallaCrecimiento(QStringLiteral("prepare articulos"));

        const int existentes = int(entero(db, QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")));
        const int agregar = tamano.articulos - existentes;
        for (int i = 1; i <= agregar; ++i) {
            const QString id = CodigoGenerado(i);
            const double neto = 1 + i % 500 + 0.25;
            sqlite3_bind_int64(articulo, 1, articulosModelo[std::size_t(i) % articulosModelo.size()]);
            liga(articulo, 2, id);
            liga(articulo, 3, BarraGenerada(i));
            liga(articulo, 4, DescripcionGenerada(i));
            if (i % 50 == 0)
                liga(articulo, 5, DunGenerado(i));
            else
                sqlite3_bind_null(articulo, 5);
            if (i % 20 == 0)
                liga(articulo, 6, AlternativoGenerado(i));
            else
                sqlite3_bind_null(articulo, 6);
            sqlite3_bind_double(articulo, 7, neto);
            if (!paso(articulo))
                return fallaCrecimiento(QStringLiteral("V_MA_ARTICULOS"));
            // Every article on the general list, every second on the wholesale
            // list, every third on the supplier's list with the supplier's code.
            struct Lista {
                const char* id;
                const char* tipo;
                int cada;
            };
            for (const Lista& l : {Lista{"   1", "V", 1}, Lista{"   2", "V", 2}, Lista{"   3", "C", 3}}) {
                if (i % l.cada != 0)
                    continue;
                sqlite3_bind_text(precio, 1, l.id, -1, SQLITE_STATIC);
                liga(precio, 2, id);
                sqlite3_bind_text(precio, 3, l.tipo, -1, SQLITE_STATIC);
                sqlite3_bind_double(precio, 4, l.tipo[0] == 'C' ? neto * 0.7 : neto);
                if (l.tipo[0] == 'C')
                    liga(precio, 5, alineadoDerecha(QString::number(900000 + i)));
                else
                    sqlite3_bind_null(precio, 5);
                if (!paso(precio))
                    return fallaCrecimiento(QStringLiteral("V_MA_PRECIOS"));
            }
            // Every tenth article is also sold by the box of twelve.
            if (i % 10 == 0) {
                liga(equivalencia, 1, id);
                if (!paso(equivalencia))
                    return fallaCrecimiento(QStringLiteral("S_TA_EQUIV"));
            }
        }
        r.articulosAgregados = std::max(0, agregar);

        // Customers: a demo customer copied whole, with a credit limit, so that
        // the sale asks for its balance.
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
            sqlite3_stmt* cuenta = s.prepara(copiaFila(db, QStringLiteral("MA_CUENTAS"),
                                                       {{QStringLiteral("CODIGO"), QStringLiteral("?2")},
                                                        {QStringLiteral("DESCRIPCION"), QStringLiteral("?3")},
                                                        {QStringLiteral("CodigoOpcional"), QStringLiteral("'OP' || ?2")},
                                                        {QStringLiteral("DADA_DE_BAJA"), QStringLiteral("0")}}));
            sqlite3_stmt* adic = s.prepara(copiaFila(db, QStringLiteral("MA_CUENTASADIC"),
                                                     {{QStringLiteral("CODIGO"), QStringLiteral("?2")},
                                                      {QStringLiteral("CONTACTO"), QStringLiteral("?3")},
                                                      {QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("?4")},
                                                      {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("500000")}}));
            if (!cuenta || !adic)
                return fallaCrecimiento(QStringLiteral("prepare cuentas"));
            for (int i = 1; i <= tamano.cuentas; ++i) {
                const QString codigo = CuentaGenerada(i);
                const QString nombre = QStringLiteral("CLIENTE GENERADO %1").arg(i);
                sqlite3_bind_int64(cuenta, 1, filaCuenta);
                liga(cuenta, 2, codigo);
                liga(cuenta, 3, nombre);
                if (!paso(cuenta))
                    return fallaCrecimiento(QStringLiteral("MA_CUENTAS"));
                sqlite3_bind_int64(adic, 1, filaAdic);
                liga(adic, 2, codigo);
                liga(adic, 3, nombre);
                liga(adic, 4, QString::number(20000000 + i));
                if (!paso(adic))
                    return fallaCrecimiento(QStringLiteral("MA_CUENTASADIC"));
            }
        }

        // Vouchers: the model's rows again for each copy, of point of sale 0999
        // (which the shop's terminals never number), numbers past the model's,
        // one customer after the other, dates going back over the years; every
        // fourth copy without its applications, left owed.
        if (!modelo.empty() && tamano.comprobantes > 0) {
            std::vector<sqlite3_stmt*> copias;
            for (FilaModelo& f : modelo) {
                sqlite3_stmt* st = s.prepara(f.sentencia);
                if (!st)
                    return fallaCrecimiento(QStringLiteral("prepare ") + f.tabla);
                copias.push_back(st);
            }
            const int dias = std::max(1, opciones.anios * 365);
            for (int i = 1; i <= tamano.comprobantes; ++i) {
                const long long desplazamiento = pasos.numero * i;
                const int atras = -int((long long)(tamano.comprobantes - i) * dias / tamano.comprobantes) - 1;
                const QString cliente = tamano.cuentas > 0 ? CuentaGenerada(1 + i % tamano.cuentas) : QString();
                for (std::size_t k = 0; k < modelo.size(); ++k) {
                    const FilaModelo& f = modelo[k];
                    if (i % 4 == 0 && f.tabla.compare(QLatin1String("MV_APLICACION"), Qt::CaseInsensitive) == 0)
                        continue;
                    sqlite3_stmt* st = copias[k];
                    sqlite3_bind_int64(st, 1, f.fila);
                    sqlite3_bind_int64(st, 2, desplazamiento);
                    sqlite3_bind_int(st, 3, atras);
                    if (cliente.isEmpty())
                        sqlite3_bind_null(st, 4);
                    else
                        liga(st, 4, cliente);
                    sqlite3_bind_int64(st, 5, pasos.asiento * i);
                    if (!paso(st))
                        return fallaCrecimiento(f.tabla);
                    if (sqlite3_changes(db) > 0)
                        ++r.filasAgregadas;
                    else
                        ++r.filasOmitidas;
                }
            }
        }
    }
    for (const QString& indice : indices)
        if (!ejecuta(db, indice))
            return fallaCrecimiento(QStringLiteral("CREATE INDEX"));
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
