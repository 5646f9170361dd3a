#include "crece_tienda.h"

#include "platform/db/sqlite_functions.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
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

// The statements of the growth, prepared once and finalized with the connection.
class SentenciasCrecimiento {
public:
    explicit SentenciasCrecimiento(sqlite3* db) : db_(db) {}
    ~SentenciasCrecimiento()
    {
        for (sqlite3_stmt* s : todas_)
            sqlite3_finalize(s);
    }
    sqlite3_stmt* prepara(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            return nullptr;
        todas_.push_back(s);
        return s;
    }

private:
    sqlite3* db_;
    std::vector<sqlite3_stmt*> todas_;
};

void ligaTextoCrecimiento(sqlite3_stmt* st, int i, const QString& v)
{
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool pasoCrecimiento(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

int cuentaFilasCrecimiento(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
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

QString DescripcionGenerada(int i)
{
    return QStringLiteral("%1 %2 N%3")
        .arg(QLatin1String(PrimerasPalabras[i % NPrimeras]),
             QLatin1String(SegundasPalabras[(i / NPrimeras) % NSegundas]))
        .arg(i);
}

QString CuentaGenerada(int i) { return QStringLiteral("5%1").arg(i, 7, 10, QChar(u'0')); }

Resultado CreceTienda(const QString& archivo, const Tamano& tamano)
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
    const auto fallaCrecimiento = [&](const char* paso) {
        r.error = QStringLiteral("%1: %2").arg(QLatin1String(paso), QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return r;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fallaCrecimiento("BEGIN");
    // The secondary indexes of the grown tables are taken off and built again
    // after the rows: one sort per index instead of a million random inserts.
    QStringList indices;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL AND tbl_name "
                           "IN ('V_MA_ARTICULOS', 'V_MA_PRECIOS', 'S_TA_EQUIV', 'MA_CUENTAS', 'MA_CUENTASADIC', "
                           "'V_MV_CPTE', 'V_MV_CPTEINSUMOS') COLLATE NOCASE",
                           -1, &st, nullptr);
        QStringList nombres;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            nombres << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            indices << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        for (const QString& n : nombres) {
            const QByteArray drop = (QStringLiteral("DROP INDEX \"") + n + QStringLiteral("\"")).toUtf8();
            if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return fallaCrecimiento("DROP INDEX");
        }
    }
    {
        SentenciasCrecimiento s(db);
        sqlite3_stmt* articulo = s.prepara(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, IdRubro, IdUnidad, Costo, PRECIO1, "
            "TasaIVA, Exento, Suspendido, SuspendidoV, EnComodato) VALUES (?, ?, ?, ?, '   1', ?, ?, 21, 0, 0, 0, 0)");
        sqlite3_stmt* precio = s.prepara(
            "INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1, IDMONEDA, Idunidad) "
            "VALUES (?, ?, 'V', 0, ?, '   1', '   1')");
        sqlite3_stmt* equivalencia = s.prepara(
            "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) "
            "VALUES (?, '   1', '   3', 12, 0)");
        sqlite3_stmt* cuenta = s.prepara(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, CodigoOpcional, "
            "Moneda) VALUES (?, ?, 0, 0, 0, 'CL', ?, '   1')");
        sqlite3_stmt* cuentaAdic = s.prepara(
            "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, "
            "DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, IdLISTA, CLASE, LIMITE_CREDITO) "
            "VALUES (?, ?, 'CALLE', '100', '5000', 'CORDOBA', '   4', '   1', '  96', ?, '   5', '   1', '1', 0)");
        sqlite3_stmt* cabecera = s.prepara(
            "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
            "FechaHora_Grabacion, Cuenta, Nombre, CondicionIva, IdLista, Importe, Importe_S_IVA, ImporteIVA, "
            "AlicIva, Moneda, Cotizacion, USUARIO, UNEGOCIO, ANULADA, FINALIZADA) "
            "VALUES ('FC', ?, 0, '0999', ?, 'B', ?, ?, ?, ?, '   5', '   1', ?, ?, ?, 21, '   1', 1, 'DEMO', '   1', 0, 0)");
        sqlite3_stmt* linea = s.prepara(
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, Descripcion, "
            "IdUnidad, IdUnidadBase, Cantidad, Importe, Importe_S_IVA, Total, AlicIVA, IdLista) "
            "VALUES ('FC', ?, 0, ?, ?, ?, '   1', '   1', 1, ?, ?, ?, 21, '   1')");
        if (!articulo || !precio || !equivalencia || !cuenta || !cuentaAdic || !cabecera || !linea)
            return fallaCrecimiento("prepare");

        const int existentes = cuentaFilasCrecimiento(db, "SELECT COUNT(*) FROM V_MA_ARTICULOS");
        const int agregar = tamano.articulos - existentes;
        for (int i = 1; i <= agregar; ++i) {
            const QString id = CodigoGenerado(i);
            const double neto = 1 + i % 500 + 0.25;
            ligaTextoCrecimiento(articulo, 1, id);
            ligaTextoCrecimiento(articulo, 2, BarraGenerada(i));
            ligaTextoCrecimiento(articulo, 3, DescripcionGenerada(i));
            ligaTextoCrecimiento(articulo, 4, QString::number(1 + i % 10).rightJustified(4, u' '));
            sqlite3_bind_double(articulo, 5, neto * 0.7);
            sqlite3_bind_double(articulo, 6, neto);
            if (!pasoCrecimiento(articulo))
                return fallaCrecimiento("V_MA_ARTICULOS");
            // Every article on the general list, every fifth also on the second.
            for (const char* lista : {"   1", "   2"}) {
                if (lista[3] == '2' && i % 5 != 0)
                    continue;
                sqlite3_bind_text(precio, 1, lista, -1, SQLITE_STATIC);
                ligaTextoCrecimiento(precio, 2, id);
                sqlite3_bind_double(precio, 3, neto);
                if (!pasoCrecimiento(precio))
                    return fallaCrecimiento("V_MA_PRECIOS");
            }
            // Every tenth article is also sold by the box of twelve.
            if (i % 10 == 0) {
                ligaTextoCrecimiento(equivalencia, 1, id);
                if (!pasoCrecimiento(equivalencia))
                    return fallaCrecimiento("S_TA_EQUIV");
            }
        }
        r.articulosAgregados = std::max(0, agregar);

        for (int i = 1; i <= tamano.cuentas; ++i) {
            const QString codigo = CuentaGenerada(i);
            const QString nombre = QStringLiteral("CLIENTE GENERADO %1").arg(i);
            ligaTextoCrecimiento(cuenta, 1, codigo);
            ligaTextoCrecimiento(cuenta, 2, nombre);
            ligaTextoCrecimiento(cuenta, 3, QStringLiteral("OP") + codigo);
            if (!pasoCrecimiento(cuenta))
                return fallaCrecimiento("MA_CUENTAS");
            ligaTextoCrecimiento(cuentaAdic, 1, codigo);
            ligaTextoCrecimiento(cuentaAdic, 2, nombre);
            ligaTextoCrecimiento(cuentaAdic, 3, QString::number(20000000 + i));
            if (!pasoCrecimiento(cuentaAdic))
                return fallaCrecimiento("MA_CUENTASADIC");
        }

        // Invoices of point of sale 0999, which the demo's terminals never number,
        // one a few minutes after the other through the year before the demo's day.
        const int articulosEnTienda = std::max(1, r.articulosAgregados);
        for (int i = 1; i <= tamano.comprobantes; ++i) {
            const QString numero = QStringLiteral("%1").arg(i, 8, 10, QChar(u'0'));
            const QString clave = QStringLiteral("0999") + numero + QStringLiteral("B");
            const int minutos = i * 5;
            const QString fecha = QStringLiteral("2025-12-%1").arg(1 + (minutos / 1440) % 28, 2, 10, QChar(u'0'));
            const QString hora = QStringLiteral("%1:%2:00.000")
                                     .arg((minutos / 60) % 24, 2, 10, QChar(u'0'))
                                     .arg(minutos % 60, 2, 10, QChar(u'0'));
            const double total = 242;
            ligaTextoCrecimiento(cabecera, 1, clave);
            ligaTextoCrecimiento(cabecera, 2, numero);
            ligaTextoCrecimiento(cabecera, 3, fecha + QStringLiteral(" 00:00:00.000"));
            ligaTextoCrecimiento(cabecera, 4, fecha + u' ' + hora);
            ligaTextoCrecimiento(cabecera, 5, tamano.cuentas > 0 ? CuentaGenerada(1 + i % tamano.cuentas)
                                                                 : QStringLiteral("1103002"));
            ligaTextoCrecimiento(cabecera, 6, QStringLiteral("CLIENTE"));
            sqlite3_bind_double(cabecera, 7, total);
            sqlite3_bind_double(cabecera, 8, total / 1.21);
            sqlite3_bind_double(cabecera, 9, total - total / 1.21);
            if (!pasoCrecimiento(cabecera))
                return fallaCrecimiento("V_MV_CPTE");
            for (int l = 1; l <= 2; ++l) {
                const int a = 1 + (i * 7 + l) % articulosEnTienda;
                ligaTextoCrecimiento(linea, 1, clave);
                sqlite3_bind_int(linea, 2, l);
                ligaTextoCrecimiento(linea, 3, CodigoGenerado(a));
                ligaTextoCrecimiento(linea, 4, DescripcionGenerada(a));
                sqlite3_bind_double(linea, 5, total / 2);
                sqlite3_bind_double(linea, 6, total / 2 / 1.21);
                sqlite3_bind_double(linea, 7, total / 2);
                if (!pasoCrecimiento(linea))
                    return fallaCrecimiento("V_MV_CPTEINSUMOS");
            }
        }
    }
    for (const QString& indice : indices)
        if (sqlite3_exec(db, indice.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fallaCrecimiento("CREATE INDEX");
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fallaCrecimiento("COMMIT");
    // The planner chooses between the indexes by these statistics: taken again
    // on the shop as it now is.
    if (sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fallaCrecimiento("ANALYZE");
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    r.ok = true;
    r.segundos = double(reloj.elapsed()) / 1000.0;
    return r;
}

} // namespace crece_tienda
