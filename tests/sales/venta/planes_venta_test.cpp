// Every statement the main road of a sale runs reads the shop's master data by an
// index: on the demo shop grown to 50,000 articles and 5,000 customers, a ticket and
// an invoice are made through the sale's front door (scanned and typed codes, a box
// of an article with an equivalence, a generated customer, the save, the next
// voucher), every statement SQLite runs on the session's connection is captured,
// and EXPLAIN QUERY PLAN of each finds no full scan of an article, account, price
// or equivalence table. The F5 search by description is asked as the lookup asks it.
#include "venta_fixture.h"

#include "crece_tienda.h"
#include "platform/db/sqlite_provider.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

using platform::Currency;
using ventas::PagoVenta;

namespace {

constexpr int ArticulosPlanes = 50000;
constexpr int CuentasPlanes = 5000;

// The tables a sale reads master data from, which grow with the shop.
const QStringList TablasVigiladas{QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("MA_CUENTAS"),
                                  QStringLiteral("MA_CUENTASADIC"), QStringLiteral("V_MA_PRECIOS"),
                                  QStringLiteral("S_TA_EQUIV")};

int capturaSentencia(unsigned tipo, void* ctx, void* p, void*)
{
    if (tipo == SQLITE_TRACE_STMT) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        if (sql)
            static_cast<QSet<QString>*>(ctx)->insert(QString::fromUtf8(sql));
    }
    return 0;
}

class PlanesVenta : public ventatest::VentaPorLaPuerta {
protected:
    PlanesVenta()
    {
        // Grown with the session's connection closed, then opened on the grown shop.
        gDB().gCnn.Close();
        const auto r = crece_tienda::CreceTienda(QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite")),
                                                 {ArticulosPlanes, CuentasPlanes, 2000});
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        abreCopia();
        provider = dynamic_cast<platform::db::SqliteProvider*>(gDB().gCnn.core()->provider.get());
    }

    void capturaEnLaConexion()
    {
        ASSERT_NE(provider, nullptr);
        sqlite3_trace_v2(provider->handle(), SQLITE_TRACE_STMT, capturaSentencia, &capturadas);
    }
    void dejaDeCapturar() { sqlite3_trace_v2(provider->handle(), 0, nullptr, nullptr); }

    // The names a statement gives the watched tables: theirs, their aliases, and
    // the aliases inside the views it reads.
    QSet<QString> nombresVigilados(const QString& sql)
    {
        QSet<QString> nombres;
        QStringList textos{sql};
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(provider->handle(), "SELECT name, sql FROM sqlite_schema WHERE type = 'view'", -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const QString vista = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (sql.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(vista),
                                                QRegularExpression::CaseInsensitiveOption)))
                textos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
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

    platform::db::SqliteProvider* provider = nullptr;
    QSet<QString> capturadas;
};

} // namespace

TEST_F(PlanesVenta, NoStatementOfTheSaleScansAMasterTable)
{
    ASSERT_NO_FATAL_FAILURE(capturaEnLaConexion());
    auto venta = abreVenta();
    // An invoice to the final consumer: a generated article scanned, another typed
    // by its code, a demo article by its barcode, three boxes of an article sold by the box.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    for (const QString& codigo : {crece_tienda::BarraGenerada(4321).trimmed(), crece_tienda::CodigoGenerado(777).trimmed(),
                                  QStringLiteral("7798000100013"),
                                  QStringLiteral("3*") + crece_tienda::CodigoGenerado(40).trimmed()})
        ASSERT_TRUE(venta->agregaArticulo(codigo)) << codigo.toStdString() << ": " << vistos();
    ASSERT_EQ(venta->lineas().size(), 4u);
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(venta->totales().total)));
    ASSERT_TRUE(venta->graba()) << vistos();
    // An invoice to a generated customer, typed by code, then the next voucher.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(crece_tienda::CuentaGenerada(1234))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(crece_tienda::BarraGenerada(31415).trimmed())) << vistos();
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(venta->totales().total)));
    ASSERT_TRUE(venta->graba()) << vistos();
    ASSERT_TRUE(venta->siguiente()) << vistos();
    // The F5 search by the first letters of a description on the customer's price list.
    EXPECT_EQ(valor(QStringLiteral("SELECT top 1000 V_MA_ARTICULOS.IDARTICULO, V_MA_ARTICULOS.DESCRIPCION, "
                                   "V_MA_PRECIOS.PRECIO1 FROM V_MA_Articulos LEFT OUTER JOIN V_MA_Precios ON "
                                   "V_MA_Articulos.IdArticulo = V_MA_Precios.IdArticulo WHERE  (v_ma_precios.Idlista = "
                                   "'   1' and v_ma_precios.TipoLista = 'V') and V_MA_ARTICULOS.DESCRIPCION like "
                                   "'PINCEL FINO%' ")).isEmpty(), false);
    dejaDeCapturar();

    ASSERT_GT(capturadas.size(), 20) << "the sale's statements were not captured";
    QStringList fallas;
    for (const QString& sql : capturadas) {
        const QString b = barridos(sql);
        if (!b.isEmpty())
            fallas << b + QStringLiteral("  <=  ") + sql.simplified().left(400);
    }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " statements scan master data:\n"
                                  << fallas.join(u'\n').toStdString();
}
