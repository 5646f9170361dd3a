// Saving a 50-line delivery note on the demo shop: the save from the start of
// ActualizarDatos to its commit (composing every statement, the one batch,
// the commit), against writing the same rows directly through the SQLite C
// API with statements prepared once and rebound, in one transaction: the
// rows the save stored for one voucher are read back once and written again
// under each new number, with the book's update.
#include "entorno_comun.h"

#include "platform/corvprint2/utiles.h"
#include "platform/db/sqlite_functions.h"
#include "platform/os/host_machine_info.h"
#include "platform/os/system_clock.h"
#include "sales/comprobante_venta.h"
#include "sales/destino_fiscal.h"
#include "sales/save/grabacion_venta.h"
#include "session/base_demo.h"
#include "session/session_state.h"
#include "voucher/columnas_grillas.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int Lineas = 50;

class SinImpresoraFiscal : public ventas::MotorDestinoFiscal {
public:
    bool LeeImpresorasFiscales() override { return false; }
    QString ObtieneImpresoraComprobante(const QString&, const QString&) override { return QStringLiteral("Pantalla"); }
    bool VerificaImpresoraComprobante(const QString&, const QString&) override { return true; }
    void ObtieneNumeroFiscal(const QString&, QString&, QString&, QString&) override {}
    QString ObtieneFechaFiscal() override { return {}; }
};

const char* const kTablas[] = {"V_MV_CPTE",  "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV",
                               "V_MV_STOCK", "V_MV_RESERVAS",    "V_MV_CPTEACCIONES"};

struct Entorno {
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "grabacion_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        QString error;
        if (!CreaBaseDemo(dir.path(), QStringLiteral("DEMO"), QDate(2026, 12, 21), QStringLiteral(PDV_SOURCE_DIR "/schema"),
                          &error)) {
            std::fprintf(stderr, "demo: %s\n", qPrintable(error));
            std::exit(1);
        }
        platform::Services servicios;
        servicios.dialogs = std::make_shared<bench::SinDialogos>();
        servicios.clock = std::make_shared<platform::os::SystemClock>();
        servicios.machine = std::make_shared<platform::os::HostMachineInfo>();
        Session::instalar(std::make_unique<Session>(servicios));
        Session& s = Session::actual();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        s.gUsuarioLogeado = QStringLiteral("CAJERO");
        s.gUnidadNegocio = QStringLiteral("   1");
        DB_Dll& db = s.gDB();
        db.gServidor = QStringLiteral("sqlite:") + dir.path();
        db.gDBName = QStringLiteral("DEMO");
        db.OpenServerADODB(false, 3, QString(), true, false);
        if (!db.gOpenFlag) {
            std::fprintf(stderr, "no connection\n");
            std::exit(1);
        }
        bench::ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'DescargaStockRemitos'"));
        bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) SELECT 'DescargaStockRemitos', 'SI' "
                                      "WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'DescargaStockRemitos')"));

        cv.setMotorFiscal(std::make_shared<SinImpresoraFiscal>());
        cv.CmbTC = {QStringLiteral("Remito") + QString(30, u' ') + QStringLiteral("RM")};
        cv.CmbTCListIndex = 0;
        cv.FNTC();
        cv.mCondivaEmpresa = QStringLiteral("1");
        cv.mTasaIVAGeneral = QStringLiteral("21");
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid1.setRows(2);
        cv.MSFlexGrid3.setRows(2);
        cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"));
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("R"));
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("1103010"));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("   1"));
        cv.ponTexto(QStringLiteral("IDDEPOSITO"), QStringLiteral("   1"));
        cv.ponTexto(QStringLiteral("NOMBRE"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
        auto& g = cv.MSFlexGrid2;
        g.setRows(Lineas + 2);
        const char* codigos[] = {"101", "102", "103", "104", "105", "106", "107", "108", "109", "111"};
        for (int f = 1; f <= Lineas; ++f) {
            namespace C = ColArticulos;
            g.setTextMatrix(f, C::Codigo, QString(22, u' ') + QString::fromLatin1(codigos[f % 10]));
            g.setTextMatrix(f, C::Descripcion, QStringLiteral("ARTICULO %1").arg(f));
            g.setTextMatrix(f, C::Unidad, QStringLiteral("   1"));
            g.setTextMatrix(f, C::Deposito, QStringLiteral("   1"));
            g.setTextMatrix(f, C::Cantidad, QString::number(1 + f % 3));
            g.setTextMatrix(f, C::Coeficiente, QStringLiteral("1"));
            g.setTextMatrix(f, C::Importe, QStringLiteral("121"));
            g.setTextMatrix(f, C::PrecioSinIva, QStringLiteral("100"));
            g.setTextMatrix(f, C::Total, QString::number(121 * (1 + f % 3)));
            g.setTextMatrix(f, C::TasaIva, QStringLiteral("21"));
            g.setTextMatrix(f, C::EsExento, QStringLiteral("0"));
            g.setTextMatrix(f, C::Costo, QStringLiteral("50"));
        }
        sqlite3_open_v2(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite")).toUtf8().constData(), &h,
                        SQLITE_OPEN_READWRITE, nullptr);
        platform::db::registerTsqlFunctions(h, &estado);
        platform::db::configureShopConnection(h, 5000);
    }

    // One save of the engine under number n; false when it failed.
    bool graba(int n)
    {
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(n, 8, 10, QChar(u'0')));
        cv.mHayError = false;
        ventas::GrabacionVenta g(cv);
        const auto inicio = std::chrono::steady_clock::now();
        g.AntesDeEjecutar = [&](int) { compuesto += std::chrono::steady_clock::now() - inicio; };
        g.ActualizarDatos();
        total += std::chrono::steady_clock::now() - inicio;
        return !cv.mHayError;
    }

    QString clave(int n) const { return QStringLiteral("0001%1R").arg(n, 8, 10, QChar(u'0')); }

    // The rows the save stored for number n, kept as values, and the inserts
    // that write them again, prepared once.
    struct Tabla {
        sqlite3_stmt* insert = nullptr;
        int columnaClave = -1;
        std::vector<int> sinValor;   // rowid columns: the database numbers them
        std::vector<std::vector<sqlite3_value*>> filas;
    };
    std::vector<Tabla> tablas;
    sqlite3_stmt* libro = nullptr;

    void preparaDirecto(int n)
    {
        for (const char* t : kTablas) {
            Tabla tabla;
            sqlite3_stmt* sel = nullptr;
            const QByteArray consulta = QStringLiteral("SELECT * FROM %1 WHERE IDCOMPROBANTE = '%2'")
                                            .arg(QString::fromLatin1(t), clave(n))
                                            .toUtf8();
            if (sqlite3_prepare_v2(h, consulta.constData(), -1, &sel, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
                std::exit(1);
            }
            const int columnas = sqlite3_column_count(sel);
            QString lista, marcas;
            for (int c = 0; c < columnas; ++c) {
                const QString nombre = QString::fromUtf8(sqlite3_column_name(sel, c));
                if (nombre.compare(QLatin1String("IDCOMPROBANTE"), Qt::CaseInsensitive) == 0)
                    tabla.columnaClave = c;
                const char* tipo = nullptr;
                int pk = 0, autoinc = 0;
                sqlite3_table_column_metadata(h, nullptr, t, sqlite3_column_name(sel, c), &tipo, nullptr, nullptr, &pk,
                                              &autoinc);
                if (pk && tipo && QString::fromLatin1(tipo).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    tabla.sinValor.push_back(c);
                lista += (c ? QStringLiteral(",\"") : QStringLiteral("\"")) + nombre + QStringLiteral("\"");
                marcas += c ? QStringLiteral(",?") : QStringLiteral("?");
            }
            while (sqlite3_step(sel) == SQLITE_ROW) {
                std::vector<sqlite3_value*> fila;
                for (int c = 0; c < columnas; ++c)
                    fila.push_back(sqlite3_value_dup(sqlite3_column_value(sel, c)));
                tabla.filas.push_back(std::move(fila));
            }
            sqlite3_finalize(sel);
            const QByteArray ins = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(QString::fromLatin1(t), lista, marcas)
                                       .toUtf8();
            sqlite3_prepare_v2(h, ins.constData(), -1, &tabla.insert, nullptr);
            tablas.push_back(std::move(tabla));
        }
        sqlite3_prepare_v2(h, "UPDATE V_TA_CPTE SET R_ULTIMO_NRO = ? WHERE CODIGO = 'RM' AND R_ULTIMO_NRO < ?", -1,
                           &libro, nullptr);
    }

    // The same rows under number n, directly.
    bool escribeDirecto(int n)
    {
        const QByteArray k = clave(n).toUtf8();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (Tabla& t : tablas)
            for (const auto& fila : t.filas) {
                for (int c = 0; c < static_cast<int>(fila.size()); ++c) {
                    if (c == t.columnaClave)
                        sqlite3_bind_text(t.insert, c + 1, k.constData(), k.size(), SQLITE_STATIC);
                    else if (std::find(t.sinValor.begin(), t.sinValor.end(), c) != t.sinValor.end())
                        sqlite3_bind_null(t.insert, c + 1);
                    else
                        sqlite3_bind_value(t.insert, c + 1, fila[static_cast<std::size_t>(c)]);
                }
                if (sqlite3_step(t.insert) != SQLITE_DONE) {
                    std::fprintf(stderr, "direct: %s\n", sqlite3_errmsg(h));
                    sqlite3_reset(t.insert);
                    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                    return false;
                }
                sqlite3_reset(t.insert);
            }
        sqlite3_bind_int(libro, 1, n + 1);
        sqlite3_bind_int(libro, 2, n + 1);
        sqlite3_step(libro);
        sqlite3_reset(libro);
        return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    ventas::ComprobanteVenta cv;
    sqlite3* h = nullptr;
    platform::db::TsqlSessionState estado;
    int siguiente = 1000;
    std::chrono::steady_clock::duration compuesto{}, total{};
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

void BM_GrabacionMotor(benchmark::State& state)
{
    Entorno& e = entorno();
    for (auto _ : state) {
        if (!e.graba(e.siguiente++)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // How much of a save is composing the batch (the rest is running it).
    if (e.total.count() > 0)
        state.counters["componer"] = static_cast<double>(e.compuesto.count()) / static_cast<double>(e.total.count());
}

void BM_GrabacionDirecta(benchmark::State& state)
{
    Entorno& e = entorno();
    if (e.tablas.empty()) {
        const int n = e.siguiente++;
        if (!e.graba(n)) {
            state.SkipWithError("the save failed");
            return;
        }
        e.preparaDirecto(n);
    }
    for (auto _ : state) {
        if (!e.escribeDirecto(e.siguiente++)) {
            state.SkipWithError("the direct write failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_GrabacionMotor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabacionDirecta)->Unit(benchmark::kMillisecond);

} // namespace
