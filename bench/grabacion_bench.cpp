// Saving a 50-line delivery note on the demo shop: the save from the start of
// ActualizarDatos to its commit (composing every statement, the one batch,
// the commit), against writing the same rows directly through the SQLite C
// API with statements prepared once and rebound, in one transaction: the
// rows the save stored for one voucher are read back once and written again
// under each new number, with the book's update.
//
// The same for a 50-line invoice with its sales entry and a receipt of three
// payment rows (cash, card, cheque): every row the first save added to any
// table is read back once and written again under each new number (the
// invoice's and the receipt's numbers, and the entry numbers moved on), with
// the updates of both books. There too only the save is timed: the payments
// the totals screen leaves are set before it.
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
#include "totals/cls_totales.h"
#include "totals/pantalla_totales.h"
#include "voucher/actualiza_stock_estado.h"
#include "voucher/columnas_grillas.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <type_traits>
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

// The bench's session, installed before the vouchers that work on it are made.
Session& instalaSesionDelBanco()
{
    platform::Services servicios;
    servicios.dialogs = std::make_shared<bench::SinDialogos>();
    servicios.clock = std::make_shared<platform::os::SystemClock>();
    servicios.machine = std::make_shared<platform::os::HostMachineInfo>();
    Session::instalar(std::make_unique<Session>(servicios));
    return Session::actual();
}

struct Entorno {
    Session& sesion = instalaSesionDelBanco();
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

    // The same rows under number n, directly. Not inlined, so a profiler can count one call.
    [[gnu::noinline]] bool escribeDirecto(int n)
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


    // ---- the invoice with its receipt

    void preparaFactura()
    {
        bench::ejecuta(QStringLiteral("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) SELECT '   7', 'BANCO SIETE' "
                                      "WHERE NOT EXISTS (SELECT * FROM V_TA_BANCOS WHERE IDBANCO = '   7')"));
        fc.setMotorFiscal(std::make_shared<SinImpresoraFiscal>());
        fc.CmbTC = {QStringLiteral("Factura") + QString(30, u' ') + QStringLiteral("FC")};
        fc.CmbTCListIndex = 0;
        fc.FNTC();
        fc.mCondivaEmpresa = QStringLiteral("1");
        fc.mTasaIVAGeneral = QStringLiteral("21");
        fc.MSFlexGrid1.setCols(30);
        fc.MSFlexGrid2.setCols(100);
        fc.MSFlexGrid3.setCols(30);
        fc.MSFlexGrid1.setRows(2);
        fc.MSFlexGrid3.setRows(2);
        fc.ponTexto(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"));
        fc.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        fc.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
        fc.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("1103010"));
        fc.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("   1"));
        fc.ponTexto(QStringLiteral("IDDEPOSITO"), QStringLiteral("   1"));
        fc.ponTexto(QStringLiteral("NOMBRE"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
        fc.ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("VENTA MOSTRADOR"));
        fc.ponTexto(QStringLiteral("SucursalCuenta"), QStringLiteral("0"));
        fc.ponTexto(QStringLiteral("IDMOTIVOVTA"), QStringLiteral("1"));
        auto& g = fc.MSFlexGrid2;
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
    }

    // The totals and the three payment rows, as the totals screen leaves them.
    void cargaPagos()
    {
        fc.MuestraTotalComprobante();
        clsTotales& t = fc.totales();
        const platform::Currency total = t.mTotal;
        t.mNetoGravado = platform::Currency::fromDouble(total.toDouble() / 1.21).roundHalfEven(2);
        t.mImporteIVA = total - t.mNetoGravado;
        t.mAlicIVA = QStringLiteral("21");
        t.mTienePagos = true;
        t.mTotalCobrado = total;
        t.mTotalDebitos = total;
        if (!t.FrmMvVTotales)
            t.FrmMvVTotales = std::make_unique<FrmMvVentasTotales>();
        platform::FlexGridModel& pagos = t.FrmMvVTotales->MSFlexGrid2;
        pagos.setCols(18);
        pagos.setRows(5);   // the title row, three payments and the empty row the screen keeps
        const platform::Currency tarjeta = platform::Currency::fromInt(200);
        const platform::Currency cheque = platform::Currency::fromInt(300);
        pagos.setTextMatrix(1, 0, QStringLiteral("EF"));
        pagos.setTextMatrix(1, 7, (total - tarjeta - cheque).toString());
        pagos.setTextMatrix(2, 0, QStringLiteral("TJ"));
        pagos.setTextMatrix(2, 7, tarjeta.toString());
        pagos.setTextMatrix(2, 9, QStringLiteral("4509"));
        pagos.setTextMatrix(2, 10, QStringLiteral("77"));
        pagos.setTextMatrix(2, 12, QStringLiteral("A1"));
        pagos.setTextMatrix(3, 0, QStringLiteral("CH"));
        pagos.setTextMatrix(3, 2, QStringLiteral("7"));
        pagos.setTextMatrix(3, 4, QStringLiteral("A"));
        pagos.setTextMatrix(3, 5, QStringLiteral("123"));
        pagos.setTextMatrix(3, 6, QStringLiteral("20/12/2026"));
        pagos.setTextMatrix(3, 7, cheque.toString());
    }

    // One save of the invoice and its receipt under number n; false when it failed. The totals
    // screen's work (cargaPagos) comes before the save and is not part of it: when given,
    // `tiempo` gets the save's own time, from the start of ActualizarDatos to its end, and
    // `compuesto` the part of it spent before the batch runs.
    bool grabaFactura(int n, std::chrono::steady_clock::duration* tiempo = nullptr,
                      std::chrono::steady_clock::duration* compuesto = nullptr)
    {
        fc.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(n, 8, 10, QChar(u'0')));
        cargaPagos();
        fc.mHayError = false;
        ventas::GrabacionVenta g(fc);
        const auto inicio = std::chrono::steady_clock::now();
        if (compuesto)
            g.AntesDeEjecutar = [&](int) { *compuesto += std::chrono::steady_clock::now() - inicio; };
        g.ActualizarDatos();
        if (tiempo)
            *tiempo += std::chrono::steady_clock::now() - inicio;
        return !fc.mHayError;
    }

    qint64 escalar(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        qint64 v = 0;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

    // The last rowid of every table, to tell the rows a save adds.
    std::map<QString, qint64> ultimasFilas()
    {
        std::map<QString, qint64> m;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                           &st, nullptr);
        std::vector<QString> nombres;
        while (sqlite3_step(st) == SQLITE_ROW)
            nombres.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
        for (const QString& t : nombres) {
            const QByteArray q = QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM \"%1\"").arg(t).toUtf8();
            m[t] = escalar(q.constData());
        }
        return m;
    }

    // The rows one saved invoice added, and the inserts that write them again, prepared once.
    struct TablaFactura {
        sqlite3_stmt* insert = nullptr;
        std::vector<int> sinValor;       // rowid columns: the database numbers them
        std::vector<int> asiento;        // entry-number columns
        std::vector<int> textos;         // text columns that may carry a voucher's number
        std::vector<std::vector<sqlite3_value*>> filas;
    };
    std::vector<TablaFactura> tablasFactura;
    sqlite3_stmt* librosFactura = nullptr;
    QString numeroFactura, numeroRecibo;   // the 8 digits each was stored under
    int reciboDirecto = 0;
    qint64 asientoMenor = std::numeric_limits<qint64>::max();   // the lowest entry number of those rows

    void preparaFacturaDirecta(const std::map<QString, qint64>& antes, int n)
    {
        numeroFactura = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
        // The receipt: the other voucher the save added.
        {
            sqlite3_stmt* st = nullptr;
            const QByteArray q = QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE rowid > %1 AND TC = 'CBCT'")
                                     .arg(antes.count(QStringLiteral("V_MV_CPTE")) ? antes.at(QStringLiteral("V_MV_CPTE")) : 0)
                                     .toUtf8();
            if (sqlite3_prepare_v2(h, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                numeroRecibo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).mid(4, 8);
            sqlite3_finalize(st);
        }
        reciboDirecto = numeroRecibo.toInt() + 1;
        for (const auto& [t, ultima] : antes) {
            TablaFactura tabla;
            sqlite3_stmt* sel = nullptr;
            const QByteArray consulta = QStringLiteral("SELECT * FROM \"%1\" WHERE rowid > %2").arg(t).arg(ultima).toUtf8();
            if (sqlite3_prepare_v2(h, consulta.constData(), -1, &sel, nullptr) != SQLITE_OK)
                continue;
            const int columnas = sqlite3_column_count(sel);
            QString lista, marcas;
            const QByteArray tb = t.toUtf8();
            for (int c = 0; c < columnas; ++c) {
                const QString nombre = QString::fromUtf8(sqlite3_column_name(sel, c));
                const char* tipo = nullptr;
                int pk = 0, autoinc = 0;
                sqlite3_table_column_metadata(h, nullptr, tb.constData(), sqlite3_column_name(sel, c), &tipo, nullptr,
                                              nullptr, &pk, &autoinc);
                if (pk && tipo && QString::fromLatin1(tipo).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    tabla.sinValor.push_back(c);
                else if (nombre.compare(QLatin1String("NUMERO ASIENTO"), Qt::CaseInsensitive) == 0)
                    tabla.asiento.push_back(c);
                else
                    tabla.textos.push_back(c);
                lista += (c ? QStringLiteral(",\"") : QStringLiteral("\"")) + nombre + QStringLiteral("\"");
                marcas += c ? QStringLiteral(",?") : QStringLiteral("?");
            }
            while (sqlite3_step(sel) == SQLITE_ROW) {
                std::vector<sqlite3_value*> fila;
                for (int c = 0; c < columnas; ++c)
                    fila.push_back(sqlite3_value_dup(sqlite3_column_value(sel, c)));
                for (int c : tabla.asiento)
                    if (sqlite3_value_type(fila[static_cast<std::size_t>(c)]) == SQLITE_INTEGER)
                        asientoMenor = std::min(asientoMenor, sqlite3_value_int64(fila[static_cast<std::size_t>(c)]));
                tabla.filas.push_back(std::move(fila));
            }
            sqlite3_finalize(sel);
            if (tabla.filas.empty())
                continue;
            const QByteArray ins = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(t, lista, marcas).toUtf8();
            sqlite3_prepare_v2(h, ins.constData(), -1, &tabla.insert, nullptr);
            tablasFactura.push_back(std::move(tabla));
        }
        sqlite3_prepare_v2(h,
                           "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = CASE WHEN CODIGO = 'FC' THEN ?1 ELSE A_ULTIMO_NRO END, "
                           "B_ULTIMO_NRO = CASE WHEN CODIGO = 'CBCT' THEN ?2 ELSE B_ULTIMO_NRO END "
                           "WHERE CODIGO IN ('FC', 'CBCT')",
                           -1, &librosFactura, nullptr);
    }

    // The same rows under invoice number n (the receipt and the entries take the next numbers), directly.
    [[gnu::noinline]] bool escribeFacturaDirecta(int n, int vuelta)
    {
        const QString nf = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
        const QString nr = QStringLiteral("%1").arg(reciboDirecto++, 8, 10, QChar(u'0'));
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        std::vector<QByteArray> guardados;
        for (TablaFactura& t : tablasFactura)
            for (const auto& fila : t.filas) {
                guardados.clear();
                guardados.reserve(t.textos.size());
                for (int c : t.sinValor)
                    sqlite3_bind_null(t.insert, c + 1);
                for (int c : t.asiento)
                    sqlite3_bind_int64(t.insert, c + 1,
                                       sqlite3_value_int64(fila[static_cast<std::size_t>(c)]) + 10LL * vuelta);
                for (int c : t.textos) {
                    sqlite3_value* v = fila[static_cast<std::size_t>(c)];
                    if (sqlite3_value_type(v) == SQLITE_TEXT) {
                        const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
                        if (texto.contains(numeroFactura) || texto.contains(numeroRecibo)) {
                            guardados.push_back(QString(texto).replace(numeroFactura, nf).replace(numeroRecibo, nr).toUtf8());
                            sqlite3_bind_text(t.insert, c + 1, guardados.back().constData(), guardados.back().size(),
                                              SQLITE_STATIC);
                            continue;
                        }
                    }
                    sqlite3_bind_value(t.insert, c + 1, v);
                }
                if (sqlite3_step(t.insert) != SQLITE_DONE) {
                    std::fprintf(stderr, "direct: %s\n", sqlite3_errmsg(h));
                    sqlite3_reset(t.insert);
                    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                    return false;
                }
                sqlite3_reset(t.insert);
            }
        sqlite3_bind_int(librosFactura, 1, n);
        sqlite3_bind_int(librosFactura, 2, nr.toInt());
        sqlite3_step(librosFactura);
        sqlite3_reset(librosFactura);
        return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    ventas::ComprobanteVenta fc{sesion};
    int siguienteFactura = 1000;
    int vueltasDirectas = 0;
    bool facturaLista = false;

    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    ventas::ComprobanteVenta cv{sesion};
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
    e.compuesto = {};
    e.total = {};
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

// The same save with the stock writer reading the article master for every line, as it did before
// it remembered each article's answers for the voucher.
void BM_GrabacionMotorLeyendoCadaLinea(benchmark::State& state)
{
    stockvoucher::EscritorStock::sinMemoria = true;
    BM_GrabacionMotor(state);
    stockvoucher::EscritorStock::sinMemoria = false;
}

// The rows of one engine save, read back for the direct writer; false (the benchmark
// skipped) when that save failed.
bool directoListo(Entorno& e, benchmark::State& state)
{
    if (!e.tablas.empty())
        return true;
    const int n = e.siguiente++;
    if (!e.graba(n)) {
        state.SkipWithError("the save failed");
        return false;
    }
    e.preparaDirecto(n);
    return true;
}

// The same for the invoice with its receipt.
bool facturaDirectaLista(Entorno& e, benchmark::State& state)
{
    if (!e.facturaLista) {
        e.preparaFactura();
        e.facturaLista = true;
    }
    if (!e.tablasFactura.empty())
        return true;
    const auto antes = e.ultimasFilas();
    const int n = e.siguienteFactura++;
    if (!e.grabaFactura(n)) {
        state.SkipWithError("the invoice's save failed");
        return false;
    }
    e.preparaFacturaDirecta(antes, n);
    // What the save must have stored for the comparison to hold.
    const qint64 asientos = e.escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC IN ('FC', 'CBCT')");
    const qint64 recibos = e.escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'");
    if (asientos == 0 || recibos == 0) {
        state.SkipWithError("the invoice's save stored no entry or no receipt");
        return false;
    }
    return true;
}

void BM_GrabacionDirecta(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!directoListo(e, state))
        return;
    for (auto _ : state) {
        if (!e.escribeDirecto(e.siguiente++)) {
            state.SkipWithError("the direct write failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FacturaConReciboMotor(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!e.facturaLista) {
        e.preparaFactura();
        e.facturaLista = true;
    }
    std::chrono::steady_clock::duration total{}, compuesto{};
    for (auto _ : state) {
        std::chrono::steady_clock::duration t{};
        if (!e.grabaFactura(e.siguienteFactura++, &t, &compuesto)) {
            state.SkipWithError("the invoice's save failed");
            return;
        }
        total += t;
        state.SetIterationTime(std::chrono::duration<double>(t).count());
    }
    state.SetItemsProcessed(state.iterations());
    // How much of a save is composing the batch: the direct writer has no such part.
    if (total.count() > 0)
        state.counters["componer"] = static_cast<double>(compuesto.count()) / static_cast<double>(total.count());
}

void BM_FacturaConReciboDirecta(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!facturaDirectaLista(e, state))
        return;
    for (auto _ : state) {
        if (!e.escribeFacturaDirecta(e.siguienteFactura++, ++e.vueltasDirectas)) {
            state.SkipWithError("the direct write failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Both sides in turn on the same database, a block of saves each per iteration: a host that
// speeds up or slows down during the run (this one does, by a third) weighs on both alike,
// and each side writes into tables grown by the same saves. The two sides hold connections
// of their own, so the first save of a block finds the other's writes and reloads its page
// cache: that one is not timed. "razon" is the engine's time over the direct one.
template <typename Motor, typename Directo, typename Antes>
void pareado(benchmark::State& state, Motor motor, Directo directo, Antes antesDirecto)
{
    constexpr int kBloque = 20;
    using reloj = std::chrono::steady_clock;
    reloj::duration tMotor{}, tDirecto{};
    // One untimed save, then a timed block of them; false when one failed. A side given
    // as taking a duration times its own save (the work that prepares it left out).
    const auto bloque = [](auto& guarda, reloj::duration& tiempo) {
        const auto una = [&](reloj::duration* t) {
            if constexpr (std::is_invocable_v<decltype(guarda), reloj::duration*>) {
                return guarda(t);
            } else {
                const auto t0 = reloj::now();
                const bool ok = guarda();
                if (t)
                    *t += reloj::now() - t0;
                return ok;
            }
        };
        if (!una(nullptr))
            return false;
        bool ok = true;
        for (int i = 0; ok && i < kBloque; ++i)
            ok = una(&tiempo);
        return ok;
    };
    for (auto _ : state) {
        if (!bloque(motor, tMotor)) {
            state.SkipWithError("the save failed");
            return;
        }
        antesDirecto();
        if (!bloque(directo, tDirecto)) {
            state.SkipWithError("the direct write failed");
            return;
        }
    }
    const double m = std::chrono::duration<double, std::milli>(tMotor).count();
    const double d = std::chrono::duration<double, std::milli>(tDirecto).count();
    const double n = static_cast<double>(state.iterations()) * kBloque;
    state.counters["motor_ms"] = m / n;
    state.counters["directa_ms"] = d / n;
    state.counters["razon"] = d > 0 ? m / d : 0;
}

void BM_GrabacionPareada(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!directoListo(e, state))
        return;
    pareado(
        state, [&] { return e.graba(e.siguiente++); }, [&] { return e.escribeDirecto(e.siguiente++); }, [] {});
}

void BM_FacturaConReciboPareada(benchmark::State& state)
{
    Entorno& e = entorno();
    if (!facturaDirectaLista(e, state))
        return;
    pareado(
        state, [&](std::chrono::steady_clock::duration* t) { return e.grabaFactura(e.siguienteFactura++, t); },
        [&] { return e.escribeFacturaDirecta(e.siguienteFactura++, ++e.vueltasDirectas); },
        // The engine numbers its entries after the highest stored: the direct rows go past them.
        [&] {
            const qint64 alto = e.escalar("SELECT IFNULL(MAX(\"NUMERO ASIENTO\"), 0) FROM MV_ASIENTOS");
            e.vueltasDirectas = std::max<qint64>(e.vueltasDirectas, (alto - e.asientoMenor) / 10 + 1);
            // And its receipts after the highest receipt stored.
            const qint64 recibo = e.escalar("SELECT IFNULL(MAX(CAST(substr(IdComprobante, 5, 8) AS INTEGER)), 0) "
                                            "FROM V_MV_CPTE WHERE TC = 'CBCT'");
            e.reciboDirecto = std::max<int>(e.reciboDirecto, static_cast<int>(recibo) + 1);
        });
}

BENCHMARK(BM_GrabacionMotor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabacionMotorLeyendoCadaLinea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabacionDirecta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacturaConReciboMotor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacturaConReciboDirecta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabacionPareada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacturaConReciboPareada)->Unit(benchmark::kMillisecond);

} // namespace
