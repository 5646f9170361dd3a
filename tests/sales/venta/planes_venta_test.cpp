// Every statement of a sale reads the tables that grow with the shop by an
// index, whatever the planner's statistics say. The demo shop makes the model
// sales through the sale's front door and is grown from them (every row the
// save wrote, copied), then a sale is made on it (scanned, typed, further and
// dispatch-unit barcodes, a box of an article with an equivalence, a customer
// with a credit limit and a balance, a card payment, the next voucher, the F5
// search, a scale label, an F8 load of a delivery note picked in the voucher
// query, whose first page and that of the invoices are read as the window
// reads them) and every statement SQLite ran is captured. Each is planned three
// times on the grown shop: with the statistics a young shop took (as the
// program finds them when it opens the shop), with fresh ones, and with none;
// no plan reads a growing table whole. What decides the planner is the shape of
// the statistics, not the size of the shop: a moderate one shows it.
#include "venta_fixture.h"

#include "crece_tienda.h"
#include "lookup/cuentas.h"
#include "platform/db/sqlite_provider.h"
#include "platform/db/sqlite_functions.h"
#include "reports/consulta_cptes.h"
#include "session/configuracion.h"
#include "venta_modelo.h"
#include "voucher/consultas_comprobantes.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

using platform::Currency;
using ventas::PagoVenta;

namespace {

constexpr int ArticulosPlanes = 20000;
constexpr int CuentasPlanes = 2000;
constexpr int CopiasPlanes = 600;

int capturaSentencia(unsigned tipo, void* ctx, void* p, void*)
{
    if (tipo == SQLITE_TRACE_STMT) {
        // With its values: a filtered index or a LIKE range is chosen by them.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        if (sql)
            static_cast<QSet<QString>*>(ctx)->insert(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    return 0;
}

// The voucher query window as it opens: its first page of the kind it was asked
// for and of the invoices, read as the window reads them; then the voucher the
// test picks.
class ConsultaPrimeraPagina : public DialogoConsultaComprobantes {
public:
    explicit ConsultaPrimeraPagina(QString clave) : clave_(std::move(clave)) {}
    void MostrarModal() override
    {
        Session& s = Session::actual();
        DB_Dll& db = s.gDB();
        for (const QString& tc : {TC, QStringLiteral("FC")}) {
            const consultas::Modo modo = consultas::DecodificaModo(tc);
            QString condicion = tc == TC ? filtro : QString();
            const QString sql = consultas::SentenciaConsulta(
                modo, condicion, consultas::CondicionBusqueda(consultas::PistaNombre, consultas::PistaNumero),
                [&s](const QString& clave) { return ModGlobal::Cfg(s, clave); });
            consultas::LectorConsulta lector(db, modo, sql, consultas::BusquedasEn(db));
            lector.lee(128, [](consultas::FilaConsulta&&) { return true; });
        }
        NroComprobante = clave_;
        IdComplemento = QStringLiteral("0");
    }

private:
    QString clave_;
};

class PlanesVenta : public ventatest::VentaPorLaPuerta {
protected:
    PlanesVenta()
    {
        crece_tienda::Marca marca;
        QString error;
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
        modeloHecho = crece_tienda::VentasModelo(*sesion, marca, error, &adeudado);
        EXPECT_TRUE(modeloHecho) << error.toStdString();
        // Grown with the session's connection closed, then opened on the grown shop.
        gDB().gCnn.Close();
        archivo = QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite"));
        crece_tienda::Opciones o;
        o.modelo = &marca;
        const auto r = crece_tienda::CreceTienda(archivo, {ArticulosPlanes, CuentasPlanes, CopiasPlanes}, o);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_GE(r.comprobantesModelo, 2);
        EXPECT_GT(r.filasAgregadas, 10LL * CopiasPlanes) << "the copies lack the rows of the save";
        estadisticasJovenes = filasEstadisticas();
        abreCopia();
        provider = dynamic_cast<platform::db::SqliteProvider*>(gDB().gCnn.core()->provider.get());
    }

    // sqlite_stat1 as it is in the file, row by row ("tbl|idx|stat").
    QStringList filasEstadisticas()
    {
        QStringList r;
        sqlite3* db = nullptr;
        sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT tbl, idx, stat FROM sqlite_stat1", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList f;
                for (int i = 0; i < 3; ++i) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    f << (t ? QString::fromUtf8(t) : QString());
                }
                r << f.join(u'|');
            }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return r;
    }

    // The shop closed, its statistics made `filas` (none when empty, fresh when
    // null), and opened again as the program opens it.
    void conEstadisticas(const QStringList* filas)
    {
        gDB().gCnn.Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        platform::db::TsqlSessionState estado;
        platform::db::registerTsqlFunctions(db, &estado);
        EXPECT_TRUE(poneEstadisticas(db, filas));
        sqlite3_close(db);
        abreCopia();
        provider = dynamic_cast<platform::db::SqliteProvider*>(gDB().gCnn.core()->provider.get());
        ASSERT_NE(provider, nullptr);
    }

    // The tables that grew with the shop: a thousand rows or more.
    void tablasQueCrecen()
    {
        TablasVigiladas.clear();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(provider->handle(),
                           "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1, &st,
                           nullptr);
        QStringList tablas;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            tablas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& t : tablas) {
            const QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM \"%1\" LIMIT 1000)").arg(t).toUtf8();
            sqlite3_prepare_v2(provider->handle(), sql.constData(), -1, &st, nullptr);
            if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) >= 1000)
                TablasVigiladas << t;
            sqlite3_finalize(st);
        }
    }

    void capturaEnLaConexion()
    {
        ASSERT_NE(provider, nullptr);
        sqlite3_trace_v2(provider->handle(), SQLITE_TRACE_STMT, capturaSentencia, &capturadas);
    }
    void dejaDeCapturar() { sqlite3_trace_v2(provider->handle(), 0, nullptr, nullptr); }

    // The names a statement gives the watched tables: theirs, their aliases, and
    // the aliases inside the views it reads, and inside the views those read.
    QSet<QString> nombresVigilados(const QString& sql)
    {
        QSet<QString> nombres;
        QStringList textos{sql};
        QList<QPair<QString, QString>> vistas;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(provider->handle(), "SELECT name, sql FROM sqlite_schema WHERE type = 'view'", -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            vistas.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
        sqlite3_finalize(st);
        QSet<QString> leidas;
        for (bool otra = true; otra;) {
            otra = false;
            for (const auto& [vista, texto] : vistas) {
                if (leidas.contains(vista))
                    continue;
                const QRegularExpression nombre(QStringLiteral("\\b%1\\b").arg(vista),
                                                QRegularExpression::CaseInsensitiveOption);
                if (std::any_of(textos.begin(), textos.end(), [&](const QString& t) { return t.contains(nombre); })) {
                    leidas.insert(vista);
                    textos << texto;
                    otra = true;
                }
            }
        }
        static const QSet<QString> noSonAlias{QStringLiteral("WHERE"), QStringLiteral("ON"), QStringLiteral("INNER"),
                                              QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("JOIN"),
                                              QStringLiteral("CROSS"), QStringLiteral("GROUP"), QStringLiteral("ORDER"),
                                              QStringLiteral("LIMIT"), QStringLiteral("SET"), QStringLiteral("UNION"),
                                              QStringLiteral("OUTER"), QStringLiteral("AND"), QStringLiteral("VALUES"),
                                              QStringLiteral("FULL"), QStringLiteral("NATURAL")};
        for (const QString& t : TablasVigiladas) {
            nombres.insert(t.toUpper());
            const QRegularExpression alias(QStringLiteral("\\b(?:dbo\\.)?\"?%1\"?\\s+(?:AS\\s+)?([A-Za-z_]\\w*)").arg(t),
                                           QRegularExpression::CaseInsensitiveOption);
            for (const QString& texto : textos)
                for (auto it = alias.globalMatch(texto); it.hasNext();) {
                    const QString a = it.next().captured(1).toUpper();
                    if (!noSonAlias.contains(a))
                        nombres.insert(a);
                }
        }
        return nombres;
    }

    // The full scans of watched tables in the statement's plan, "" when none.
    QString barridos(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray texto = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
        if (sqlite3_prepare_v2(provider->handle(), texto.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(provider->handle())));
        const QSet<QString> vigilados = nombresVigilados(sql);
        static const QRegularExpression barrido(QStringLiteral("^SCAN (\\w+)"));
        QStringList hallados;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString detalle = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            const auto m = barrido.match(detalle);
            if (m.hasMatch() && vigilados.contains(m.captured(1).toUpper()))
                hallados << detalle;
        }
        sqlite3_finalize(st);
        return hallados.join(QStringLiteral("; "));
    }

    // The shop's statistics made fresh (`filas` null) or replaced by the rows
    // "table|index|stat" of `filas` (none when empty).
    static bool poneEstadisticas(sqlite3* db, const QStringList* filas)
    {
        if (!filas)
            return sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(db, "ANALYZE sqlite_schema", nullptr, nullptr, nullptr);   // makes sqlite_stat1
        if (sqlite3_exec(db, "DELETE FROM sqlite_stat1", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, NULLIF(?, ''), ?)", -1, &st,
                           nullptr);
        for (const QString& f : *filas) {
            const QStringList c = f.split(u'|');
            for (int i = 0; i < 3; ++i) {
                const QByteArray b = c.value(i).toUtf8();
                sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        return true;
    }

    // The plan of `sql` as the engine makes it on the shop with the statistics
    // `filas` (none when empty, fresh when null), on a connection of its own that
    // does not analyse what outgrew them as the program's opening does: what the
    // planner does with such statistics themselves. One line a step.
    QStringList planCon(const QString& sql, const QStringList* filas)
    {
        QStringList plan;
        sqlite3* db = nullptr;
        platform::db::TsqlSessionState estado;
        const auto abre = [&] {
            sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            platform::db::registerTsqlFunctions(db, &estado);
        };
        abre();
        poneEstadisticas(db, filas);
        // The statistics are read when a connection loads the schema.
        sqlite3_close(db);
        abre();
        sqlite3_stmt* st = nullptr;
        const QByteArray texto = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
        if (sqlite3_prepare_v2(db, texto.constData(), -1, &st, nullptr) != SQLITE_OK)
            plan << QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        while (st && sqlite3_step(st) == SQLITE_ROW)
            plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return plan;
    }

    platform::db::SqliteProvider* provider = nullptr;
    QSet<QString> capturadas;
    QString archivo;
    QStringList estadisticasJovenes;
    // The tables that grow with the shop, read from the grown shop.
    QStringList TablasVigiladas;
    bool modeloHecho = false;
    Currency adeudado;   // what the model sales left unpaid, each copy again
};

} // namespace

TEST_F(PlanesVenta, NoStatementOfTheSaleReadsAGrowingTableWholeWhateverTheStatistics)
{
    ASSERT_TRUE(modeloHecho);
    ASSERT_FALSE(estadisticasJovenes.isEmpty()) << "the grown shop kept no young statistics";
    ASSERT_NE(provider, nullptr);
    ASSERT_NO_FATAL_FAILURE(capturaEnLaConexion());
    auto venta = abreVenta();
    // An invoice to the final consumer: a generated article scanned, another typed
    // by its code, one by its further barcode, one by its dispatch-unit barcode,
    // a demo article by its barcode, three boxes of an article sold by the box.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    const QStringList codigos{crece_tienda::BarraGenerada(4321).trimmed(),
                              crece_tienda::CodigoGenerado(777).trimmed(),
                              crece_tienda::AlternativoGenerado(1240).trimmed(),
                              crece_tienda::DunGenerado(1250).trimmed(),
                              QStringLiteral("7798000100013"),
                              QStringLiteral("3*") + crece_tienda::CodigoGenerado(40).trimmed(),
                              crece_tienda::CodigoGenerado(9900).trimmed(),
                              crece_tienda::BarraGenerada(8765).trimmed(),
                              QStringLiteral("101"),
                              crece_tienda::CodigoGenerado(5000).trimmed(),
                              // 1.250 kg of a demo cheese, by its scale label.
                              QStringLiteral("2000501012500")};
    for (const QString& codigo : codigos)
        ASSERT_TRUE(venta->agregaArticulo(codigo)) << codigo.toStdString() << ": " << vistos();
    ASSERT_EQ(venta->lineas().size(), 11u);
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(venta->totales().total)));
    ASSERT_TRUE(venta->graba()) << vistos();
    // An invoice to a generated customer with a credit limit, typed by code, paid
    // by card, then the next voucher.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(crece_tienda::CuentaGenerada(1234))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(crece_tienda::BarraGenerada(3141).trimmed())) << vistos();
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Tarjeta(QStringLiteral("VI"), 1, QStringLiteral("4509950123456789"),
                                                     QStringLiteral("778"), QStringLiteral("A1"))));
    ASSERT_TRUE(venta->graba()) << vistos();
    ASSERT_TRUE(venta->siguiente()) << vistos();
    // A delivery note, then an invoice that loads it with F8, picked in the
    // voucher query.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("70002"), QStringLiteral("3"))) << vistos();
    ASSERT_TRUE(venta->graba()) << vistos();
    const QString nota = venta->ultimoComprobante();
    ASSERT_TRUE(venta->siguiente()) << vistos();
    consultaComprobantes = [nota]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<ConsultaPrimeraPagina>(nota);
    };
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->cargaPendiente(3)) << vistos();
    ASSERT_FALSE(venta->lineas().empty()) << vistos();
    // The F5 search by the first letters of a description on the customer's price list.
    EXPECT_EQ(valor(QStringLiteral("SELECT top 1000 V_MA_ARTICULOS.IDARTICULO, V_MA_ARTICULOS.DESCRIPCION, "
                                   "V_MA_PRECIOS.PRECIO1 FROM V_MA_Articulos LEFT OUTER JOIN V_MA_Precios ON "
                                   "V_MA_Articulos.IdArticulo = V_MA_Precios.IdArticulo WHERE  (v_ma_precios.Idlista = "
                                   "'   1' and v_ma_precios.TipoLista = 'V') and V_MA_ARTICULOS.DESCRIPCION like "
                                   "'PINCEL FINO%' ")).isEmpty(), false);
    dejaDeCapturar();
    venta.reset();
    ASSERT_GT(capturadas.size(), 50) << "the sale's statements were not captured";
    ASSERT_TRUE(std::any_of(capturadas.begin(), capturadas.end(), [](const QString& sql) {
        return sql.contains(QStringLiteral("ORDER BY IDCOMPROBANTE DESC"), Qt::CaseInsensitive);
    })) << "the voucher query's statements were not captured";
    // The credit check read the customer's balance from the account's vouchers.
    ASSERT_TRUE(std::any_of(capturadas.begin(), capturadas.end(), [](const QString& sql) {
        return sql.contains(QStringLiteral("from Ve_SaldosCta where"), Qt::CaseInsensitive);
    })) << "the balance read was not captured";
    const QSet<QString> sentencias = capturadas;

    struct Caso {
        const char* nombre;
        const QStringList* filas;
    };
    const QStringList ninguna;
    // The F5 search reads the articles whose description begins so, then each one's
    // price: driven from the price list instead it reads every price of the list,
    // a search by index that grows with the shop all the same.
    const auto f5 = std::find_if(sentencias.begin(), sentencias.end(), [](const QString& sql) {
        return sql.contains(QStringLiteral("like 'PINCEL FINO%'"), Qt::CaseInsensitive);
    });
    ASSERT_NE(f5, sentencias.end()) << "the F5 search was not captured";
    for (const Caso& c : {Caso{"young", &estadisticasJovenes}, Caso{"fresh", nullptr}, Caso{"none", &ninguna}}) {
        const QStringList plan = planCon(*f5, c.filas);
        EXPECT_TRUE(!plan.isEmpty()
                    && plan.front().startsWith(QStringLiteral("SEARCH V_MA_Articulos USING INDEX IX_V_MA_ARTICULOS_Descripcion"),
                                               Qt::CaseInsensitive))
            << c.nombre << " statistics: " << plan.join(QStringLiteral("; ")).toStdString() << "  <=  "
            << f5->toStdString();
    }
    for (const Caso& c : {Caso{"young", &estadisticasJovenes}, Caso{"fresh", nullptr}, Caso{"none", &ninguna}}) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(conEstadisticas(c.filas));
        tablasQueCrecen();
        ASSERT_TRUE(TablasVigiladas.contains(QStringLiteral("MV_ASIENTOS"), Qt::CaseInsensitive))
            << TablasVigiladas.join(u' ').toStdString();
        QStringList fallas;
        // The layer's own questions to the engine (pragmas) and the reads of a
        // table's columns, which stop at the first row, grow with nothing.
        static const QRegularExpression sinFilas(
            QStringLiteral("^\\s*(--|PRAGMA\\b|SELECT \\* FROM \\w+ LIMIT [01]\\s*$)"),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString& sql : sentencias) {
            if (sinFilas.match(sql).hasMatch())
                continue;
            const QString b = barridos(sql);
            if (!b.isEmpty())
                fallas << b + QStringLiteral("  <=  ") + sql.simplified().left(400);
        }
        EXPECT_TRUE(fallas.isEmpty()) << c.nombre << " statistics: " << fallas.size()
                                      << " statements read a growing table whole:\n"
                                      << fallas.join(u'\n').toStdString();
    }
}

// The grower copies every row the model sales' saves wrote, each copy to the
// next generated customer: a customer owes what the model sales left unpaid
// (on account, paid in part), once for each copy it holds, as the sale reads
// its balance; one that holds none owes nothing.
TEST_F(PlanesVenta, EachGrownCustomerOwesWhatItsCopiesOfTheModelSalesLeftUnpaid)
{
    ASSERT_TRUE(modeloHecho);
    ASSERT_GT(adeudado, Currency());
    const crece_tienda::Tamano tamano{ArticulosPlanes, CuentasPlanes, CopiasPlanes};
    // Copy n goes to customer 1 + n % CuentasPlanes: the 600 copies to customers 2 … 601.
    for (const int i : {1, 2, 300, 601, 602, CuentasPlanes}) {
        const long long copias = crece_tienda::CopiasDeLaCuenta(i, tamano);
        EXPECT_EQ(copias, i >= 2 && i <= CopiasPlanes + 1 ? 1 : 0) << i;
        const QString cuenta = crece_tienda::CuentaGenerada(i);
        EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QString()), adeudado * copias)
            << cuenta.toStdString();
    }
}
