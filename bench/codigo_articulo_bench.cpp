// A scanned barcode becoming a committed, priced article line on 200,000
// articles: the article-code rule through the voucher's validator, against the
// same reads and the same action-log write done directly on the SQLite
// database with statements prepared once (the article by barcode, its type's
// description, its unit equivalence, its price, the voucher's log row).
#include "entorno_comun.h"

#include "common/registro_acciones.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_functions.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Articulos = 200000;

using bench::barra;
using bench::codigo;
using bench::ean13;

QString entrada(const char* descripcion, const char* tc)
{
    return QString::fromLatin1(descripcion) + QString(30, u' ') + QString::fromLatin1(tc);
}

class Caja : public platform::MachineInfo {
public:
    QString computerName() const override { return QStringLiteral("CAJA1"); }
    QString userName() const override { return QStringLiteral("cajero"); }
};

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "codigo_articulo_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(dir.path());
        // The till has a name: the action log records it with every row.
        platform::Services servicios;
        servicios.dialogs = std::make_shared<bench::SinDialogos>();
        servicios.machine = std::make_shared<Caja>();
        Session::instalar(std::make_unique<Session>(servicios));
        Session& s = Session::actual();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        s.gUsuarioLogeado = QStringLiteral("CAJERO");
        s.gFechaOperativa = QStringLiteral("15/06/2026");
        bench::conectaTienda(dir.path());
        CorvPrint2::Utiles u;
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        bench::ejecuta(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('   1', 'ALMACEN')"));
        QString lote;
        for (int i = 1; i <= Articulos; ++i) {
            lote += (lote.isEmpty() ? QString() : QStringLiteral(","))
                    + QStringLiteral("('%1','%2','ARTICULO DE PRUEBA %3','   1','   1',%4.25,21)")
                          .arg(u.FormatoCodigo(codigo(i), 25), u.FormatoCodigo(barra(i), 25))
                          .arg(i)
                          .arg(1 + i % 500);
            if (i % 500 == 0) {
                bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, "
                                              "IdUnidad, IdTipo, PRECIO1, TasaIVA) VALUES ")
                               + lote);
                lote.clear();
            }
        }
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVA', '1')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('DEPOSITODEFAULT', '   1')"));
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        archivo = QDir(dir.path()).filePath(QStringLiteral("TIENDA.sqlite"));

        std::mt19937 azar(12345);
        std::uniform_int_distribution<int> d(1, Articulos);
        for (int i = 0; i < 4096; ++i)
            muestra.push_back(d(azar));
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    QString archivo;
    std::vector<int> muestra;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

// The engine path: the barcode typed into the article cell editor and validated.
void BM_CodigoDeBarraALineaPorElValidador(benchmark::State& state)
{
    Entorno& e = entorno();
    ventas::ComprobanteVenta cv{Session::actual()};
    cv.CmbTC = {entrada("Factura", "FC")};
    cv.CmbTCListIndex = 0;
    cv.mCondivaEmpresa = QStringLiteral("1");
    cv.mTasaIVAGeneral = QStringLiteral("21");
    cv.pantalla.ChkCodigoBarra = 1;
    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
    cv.ponTexto(QStringLiteral("ClasePr"), QStringLiteral("1"));
    cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
    cv.MSFlexGrid2.setCols(100);
    cv.MSFlexGrid2.setRows(2);
    cv.MSFlexGrid2.setRow(1);
    cv.txtEdit2.Name = QStringLiteral("txtEdit2");
    cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
    // A cashier's voucher has its type and key from the header and its "IN" row
    // open from its first line on: every scanned line then rewrites that row,
    // as the direct side rewrites its own.
    cv.mTCActual = cv.FNTC();
    cv.mClaveCpteActual = QStringLiteral("000100000001A");
    QString apertura = QStringLiteral("0");
    ModGlobal::RegistraIngresoComprobante(QString(), QString(), apertura, false, true);
    // Each run of this function is a voucher of its own: none of the rows an
    // earlier run left behind.
    bench::ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000001A'"));
    ModGlobal::RegistraIngresoComprobante(cv.mTCActual, cv.mClaveCpteActual, apertura, false, false);
    const auto filaAbierta = [] {
        platform::db::Recordset rs;
        Session::actual().gDB().AbrirRecordset(
            QStringLiteral("SELECT COUNT(*) AS N, MAX(SYSTEMUSER) AS T FROM V_MV_CPTEACCIONES "
                           "WHERE IdComprobante = '000100000001A' AND Tipo_accion = 'IN'"),
            rs);
        const std::pair<int, QString> r{rs.Eof() ? 0 : int(rs[QStringLiteral("N")].Value().toLong()),
                                        rs.Eof() ? QString() : rs[QStringLiteral("T")].Value().toText()};
        rs.Close();
        return r;
    };
    if (filaAbierta().first != 1) {
        state.SkipWithError("the voucher's action-log row was not opened");
        return;
    }
    size_t n = 0;
    for (auto _ : state) {
        cv.txtEdit2.Text = barra(e.muestra[n++ % e.muestra.size()]);
        cv.CampoValida(cv.txtEdit2);
        if (cv.mHayError || cv.MSFlexGrid2.TextMatrix(1, 17).isEmpty()) {
            state.SkipWithError("line refused or not priced");
            break;
        }
        benchmark::DoNotOptimize(cv.MSFlexGrid2.TextMatrix(1, 15));
    }
    // The same write as the direct side: the one open row, rewritten with the
    // running total the last line left (not a row inserted again, not none).
    const auto [filas, texto] = filaAbierta();
    const QString total = cv.mTotales ? cv.mTotales->mTotal.toString() : QStringLiteral("0");
    if (filas != 1 || !texto.endsWith(QStringLiteral(" $ ") + total))
        state.SkipWithError(qPrintable(QStringLiteral("log row not rewritten: %1 rows, '%2', total %3")
                                           .arg(filas)
                                           .arg(texto, total)));
    QString fin;
    ModGlobal::RegistraIngresoComprobante(QString(), QString(), fin, false, true);
}
BENCHMARK(BM_CodigoDeBarraALineaPorElValidador)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The baseline: the same reads and log write, statements prepared once.
void BM_CodigoDeBarraALineaSQLiteDirecto(benchmark::State& state)
{
    Entorno& e = entorno();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(e.archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("open");
        return;
    }
    // The shop's connection set-up: its collations and functions, WAL and the rest.
    platform::db::TsqlSessionState sesionSql;
    platform::db::registerTsqlFunctions(db, &sesionSql);
    platform::db::configureShopConnection(db, 5000);
    sqlite3_exec(db,
                 "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA, SYSTEMUSER) "
                 "VALUES ('FC', 'BASE', 'IN', datetime('now'), '$ 0')",
                 nullptr, nullptr, nullptr);
    const sqlite3_int64 idLog = sqlite3_last_insert_rowid(db);
    sqlite3_stmt *porBarra = nullptr, *tipo = nullptr, *equiv = nullptr, *precio = nullptr, *log = nullptr;
    sqlite3_prepare_v3(db, "SELECT * FROM V_MA_ARTICULOS WHERE CodigoBarra = ?", -1, SQLITE_PREPARE_PERSISTENT,
                       &porBarra, nullptr);
    sqlite3_prepare_v3(db, "SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = ?", -1,
                       SQLITE_PREPARE_PERSISTENT, &tipo, nullptr);
    sqlite3_prepare_v3(db,
                       "SELECT IDUNIDAD_EQUIV, Coeficiente FROM S_TA_EQUIV WHERE IdArticulo = ? AND IDUNIDAD = ? "
                       "AND IDUNIDAD_EQUIV <> ?",
                       -1, SQLITE_PREPARE_PERSISTENT, &equiv, nullptr);
    sqlite3_prepare_v3(db, "SELECT PRECIO1, TasaIVA FROM V_MA_ARTICULOS WHERE IdArticulo = ?", -1,
                       SQLITE_PREPARE_PERSISTENT, &precio, nullptr);
    sqlite3_prepare_v3(db, "UPDATE V_MV_CPTEACCIONES SET SYSTEMUSER = ? WHERE ID = ?", -1, SQLITE_PREPARE_PERSISTENT,
                       &log, nullptr);
    if (!porBarra || !tipo || !equiv || !precio || !log) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    CorvPrint2::Utiles u;
    const auto texto = [](sqlite3_stmt* st, int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    const auto liga = [](sqlite3_stmt* st, int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    double total = 0;
    size_t n = 0;
    for (auto _ : state) {
        liga(porBarra, 1, u.FormatoCodigo(barra(e.muestra[n++ % e.muestra.size()]), 25));
        if (sqlite3_step(porBarra) != SQLITE_ROW) {
            state.SkipWithError("not found");
            break;
        }
        const int columnas = sqlite3_column_count(porBarra);
        QString id, idTipo, unidad, descripcion;
        for (int c = 0; c < columnas; ++c) {
            const char* nombre = sqlite3_column_name(porBarra, c);
            if (sqlite3_stricmp(nombre, "IdArticulo") == 0)
                id = texto(porBarra, c);
            else if (sqlite3_stricmp(nombre, "IdTipo") == 0)
                idTipo = texto(porBarra, c);
            else if (sqlite3_stricmp(nombre, "IdUnidad") == 0)
                unidad = texto(porBarra, c);
            else if (sqlite3_stricmp(nombre, "Descripcion") == 0)
                descripcion = texto(porBarra, c);
        }
        sqlite3_reset(porBarra);

        liga(tipo, 1, idTipo);
        QString descTipo = sqlite3_step(tipo) == SQLITE_ROW ? texto(tipo, 0) : QString();
        sqlite3_reset(tipo);

        liga(equiv, 1, id);
        liga(equiv, 2, unidad);
        liga(equiv, 3, unidad);
        double coef = sqlite3_step(equiv) == SQLITE_ROW ? sqlite3_column_double(equiv, 1) : 1.0;
        sqlite3_reset(equiv);

        liga(precio, 1, id);
        double neto = 0, tasa = 0;
        if (sqlite3_step(precio) == SQLITE_ROW) {
            neto = sqlite3_column_double(precio, 0);
            tasa = sqlite3_column_double(precio, 1);
        }
        sqlite3_reset(precio);
        const double conIva = neto + neto * tasa / 100;
        total = conIva * coef;

        liga(log, 1, QStringLiteral("$ ") + QString::number(total, 'f', 2));
        sqlite3_bind_int64(log, 2, idLog);
        sqlite3_step(log);
        sqlite3_reset(log);
        benchmark::DoNotOptimize(descripcion);
        benchmark::DoNotOptimize(descTipo);
    }
    benchmark::DoNotOptimize(total);
    for (sqlite3_stmt* st : {porBarra, tipo, equiv, precio, log})
        sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_CodigoDeBarraALineaSQLiteDirecto)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
