// A change of customer on a 300-line invoice: the account box validated with
// another customer on another price list, the cashier answering Yes, every line
// validated again and priced from the new list. Against the same reads done
// with statements prepared once, twice: directly on the SQLite database, and
// through our database layer as engine code uses it: for every line the
// article by code and its price in the new list.
#include "entorno_comun.h"

#include "platform/corvprint2/utiles.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"
#include "sales/comprobante_venta.h"
#include "sales/destino_fiscal.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Lineas = 300;

QString entrada(const char* descripcion, const char* tc)
{
    return QString::fromLatin1(descripcion) + QString(30, u' ') + QString::fromLatin1(tc);
}

QString codigo(int i) { return QString::number(500000 + i); }

// Yes to the repricing question, OK to anything else; nothing waits.
class Responde : public bench::SinDialogos {
public:
    int msgBox(const QString& t, int estilo, const QString&) override
    {
        if ((estilo & 0x30) == platform::ui::mb::Question)
            return platform::ui::mr::Yes;
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
        return platform::ui::mr::OK;
    }
};

class SinImpresoraFiscal : public ventas::MotorDestinoFiscal {
public:
    bool LeeImpresorasFiscales() override { return false; }
    QString ObtieneImpresoraComprobante(const QString&, const QString&) override { return QStringLiteral("Pantalla"); }
    bool VerificaImpresoraComprobante(const QString&, const QString&) override { return true; }
    void ObtieneNumeroFiscal(const QString&, QString&, QString&, QString&) override {}
    QString ObtieneFechaFiscal() override { return {}; }
};

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "cambio_cliente_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(dir.path());
        platform::Services servicios;
        servicios.dialogs = std::make_shared<Responde>();
        Session::instalar(std::make_unique<Session>(servicios));
        Session& s = Session::actual();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        s.gUsuarioLogeado = QStringLiteral("CAJERO");
        bench::conectaTienda(dir.path());
        CorvPrint2::Utiles u;
        bench::ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        for (const char* sql : {
                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVA', '1')",
                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('DEPOSITODEFAULT', '   1')",
                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')",
                 "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Letras, A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, "
                 "A_ULTIMO_NRO) VALUES ('FC', 0, 'A', 1, 1, 99999999, 1)",
                 "INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'RESPONSABLE INSCRIPTO')",
                 "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   4', 'CORDOBA')",
                 "INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES ('  80', 'CUIT')",
                 "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL')",
                 "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   1', 'UNIDAD')",
                 "INSERT INTO V_TA_Cpra_Vta (IDCOND_CPRA_VTA, Descripcion, CantidadDias) VALUES ('  22', '30 DIAS', 30)",
                 "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, TIPOLISTA) VALUES ('   1', 'GENERAL', 'V')",
                 "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, TIPOLISTA) VALUES ('   2', 'MAYORISTA', 'V')",
                 "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, BLOQUEO, DADA_DE_BAJA, TIPOVISTA) VALUES "
                 "('1103010', 'FERRETERIA LOS ANDES S.A.', 0, 0, 'CL'), ('1103016', 'MAYORISTA DEL CENTRO S.A.', 0, 0, 'CL')",
                 "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, LOCALIDAD, PROVINCIA, DOCUMENTO_TIPO, "
                 "NUMERO_DOCUMENTO, IVA, IDCOND_CPRA_VTA, IdLISTA, CLASE) VALUES "
                 "('1103010', 'AV. COLON', '3300', 'CORDOBA', '   4', '  80', '30-71555555-3', '   1', '  22', '   1', '1'), "
                 "('1103016', 'BV. SAN JUAN', '500', 'CORDOBA', '   4', '  80', '27-38444555-7', '   1', '  22', '   2', '1')",
             })
            bench::ejecuta(QString::fromLatin1(sql));
        for (int i = 1; i <= Lineas; ++i) {
            const QString id = u.FormatoCodigo(codigo(i), 25);
            bench::ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, PRECIO1, "
                                          "TasaIVA) VALUES ('%1', 'ARTICULO %2', '   1', %3, 21)")
                               .arg(id)
                               .arg(i)
                               .arg(100 + i));
            bench::ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1, "
                                          "IDMONEDA, Idunidad) VALUES ('   1', '%1', 'V', 0, %2, '   1', '   1'), "
                                          "('   2', '%1', 'V', 0, %3, '   1', '   1')")
                               .arg(id)
                               .arg(100 + i)
                               .arg(90 + i));
        }
        bench::ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        archivo = QDir(dir.path()).filePath(QStringLiteral("TIENDA.sqlite"));
    }

    QTemporaryDir dir;
    QCoreApplication* app = nullptr;
    QString archivo;
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

// The engine path: the account box validated with the other customer.
void BM_CambioDeClienteRepreciaPorElValidador(benchmark::State& state)
{
    entorno();
    ventas::ComprobanteVenta cv{Session::actual()};
    cv.setMotorFiscal(std::make_shared<SinImpresoraFiscal>());
    cv.CmbTC = {entrada("Factura", "FC")};
    cv.CmbTCListIndex = 0;
    cv.mCondivaEmpresa = QStringLiteral("1");
    cv.mTasaIVAGeneral = QStringLiteral("21");
    cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
    cv.MSFlexGrid1.setCols(30);
    cv.MSFlexGrid3.setCols(30);
    cv.MSFlexGrid1.setRows(2);
    cv.MSFlexGrid3.setRows(2);
    cv.MSFlexGrid2.setCols(100);
    cv.MSFlexGrid2.setRows(2);
    cv.txtfields[0].Text = QStringLiteral("1103010");
    cv.CampoValida(cv.txtfields[0]);
    if (cv.mHayError) {
        state.SkipWithError("first customer refused");
        return;
    }
    cv.MSFlexGrid2.setRows(Lineas + 1);
    cv.txtEdit2.Name = QStringLiteral("txtEdit2");
    cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
    for (int i = 1; i <= Lineas; ++i) {
        cv.MSFlexGrid2.setRow(i);
        cv.txtEdit2.Text = codigo(i);
        cv.CampoValida(cv.txtEdit2);
        if (cv.MSFlexGrid2.TextMatrix(i, 0).trimmed().isEmpty())
            cv.MSFlexGrid2.setTextMatrix(i, 0, CorvPrint2::Utiles().FormatoCodigo(codigo(i), 25));
    }
    const QString clientes[2] = {QStringLiteral("1103016"), QStringLiteral("1103010")};
    size_t n = 0;
    for (auto _ : state) {
        const QString& otro = clientes[n++ % 2];
        cv.txtfields[0].Text = otro;
        cv.CampoValida(cv.txtfields[0]);
        if (cv.mHayError || cv.mCuentaAnterior != otro) {
            state.SkipWithError("customer change refused");
            break;
        }
        benchmark::DoNotOptimize(cv.MSFlexGrid2.TextMatrix(Lineas, 14));
    }
    state.counters["lineas"] = Lineas;
}
BENCHMARK(BM_CambioDeClienteRepreciaPorElValidador)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline: for every line the article by code and its price in the new
// list, statements prepared once.
void BM_CambioDeClienteLecturasSQLiteDirecto(benchmark::State& state)
{
    Entorno& e = entorno();
    // The connection as the provider sets it up (its collations and functions), nothing more.
    platform::db::TsqlSessionState sesion;
    platform::db::Outcome errores;
    sqlite3* db = platform::db::SqliteProvider::openFile(e.archivo, false, 5000, &sesion, errores);
    if (!db) {
        state.SkipWithError("open");
        return;
    }
    sqlite3_stmt *articulo = nullptr, *precio = nullptr;
    sqlite3_prepare_v3(db, "SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = ?", -1, SQLITE_PREPARE_PERSISTENT,
                       &articulo, nullptr);
    sqlite3_prepare_v3(db, "SELECT PRECIO1, CONIVA FROM V_MA_PRECIOS WHERE IDLISTA = ? AND IDARTICULO = ?", -1,
                       SQLITE_PREPARE_PERSISTENT, &precio, nullptr);
    if (!articulo || !precio) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    CorvPrint2::Utiles u;
    std::vector<QByteArray> codigos;
    for (int i = 1; i <= Lineas; ++i)
        codigos.push_back(u.FormatoCodigo(codigo(i), 25).toUtf8());
    const char* listas[2] = {"   2", "   1"};
    size_t n = 0;
    for (auto _ : state) {
        const char* lista = listas[n++ % 2];
        double total = 0;
        for (const QByteArray& c : codigos) {
            sqlite3_bind_text(articulo, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            if (sqlite3_step(articulo) != SQLITE_ROW) {
                state.SkipWithError("article not found");
                break;
            }
            const int columnas = sqlite3_column_count(articulo);
            QString descripcion;
            for (int k = 0; k < columnas; ++k)
                if (sqlite3_stricmp(sqlite3_column_name(articulo, k), "Descripcion") == 0)
                    descripcion = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(articulo, k)));
            sqlite3_reset(articulo);
            sqlite3_bind_text(precio, 1, lista, -1, SQLITE_STATIC);
            sqlite3_bind_text(precio, 2, c.constData(), int(c.size()), SQLITE_STATIC);
            if (sqlite3_step(precio) == SQLITE_ROW)
                total += sqlite3_column_double(precio, 0);
            sqlite3_reset(precio);
            benchmark::DoNotOptimize(descripcion);
        }
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(articulo);
    sqlite3_finalize(precio);
    sqlite3_close(db);
    state.counters["lineas"] = Lineas;
}
BENCHMARK(BM_CambioDeClienteLecturasSQLiteDirecto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same reads through the database layer, on a connection of its own. The
// layer has no command object with parameters: a statement's text carries its
// values, quoted, and the embedded provider lifts them to parameters and keeps
// one prepared statement for each shape, so the two statements are prepared
// once and every line binds its values again.
void BM_CambioDeClienteLecturasPorLaCapa(benchmark::State& state)
{
    entorno();
    platform::db::Connection cnn;
    try {
        cnn.Open(Session::actual().gDB().gCnn.ConnectionString());
    } catch (const std::exception&) {
        state.SkipWithError("open");
        return;
    }
    CorvPrint2::Utiles u;
    std::vector<QString> codigos;
    for (int i = 1; i <= Lineas; ++i)
        codigos.push_back(DB_Dll::SQLTexto(u.FormatoCodigo(codigo(i), 25)));
    const QString listas[2] = {QStringLiteral("   2"), QStringLiteral("   1")};
    const QString descripcion = QStringLiteral("Descripcion");
    const QString precio1 = QStringLiteral("PRECIO1");
    size_t n = 0;
    for (auto _ : state) {
        const QString& lista = listas[n++ % 2];
        double total = 0;
        for (const QString& c : codigos) {
            platform::db::Recordset articulo;
            articulo.Open(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = '") + c + u'\'', cnn);
            if (articulo.Eof()) {
                state.SkipWithError("article not found");
                break;
            }
            QString texto = articulo.Fields(descripcion).Value().toText();
            articulo.Close();
            platform::db::Recordset precio;
            precio.Open(QStringLiteral("SELECT PRECIO1, CONIVA FROM V_MA_PRECIOS WHERE IDLISTA = '") + lista
                            + QStringLiteral("' AND IDARTICULO = '") + c + u'\'',
                        cnn);
            if (!precio.Eof())
                total += precio.Fields(precio1).Value().toDouble();
            precio.Close();
            benchmark::DoNotOptimize(texto);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["lineas"] = Lineas;
}
BENCHMARK(BM_CambioDeClienteLecturasPorLaCapa)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
