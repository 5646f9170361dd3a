// The demo shop as a fresh terminal starts on it: its articles are found by their
// barcodes, box barcode, supplier codes and scale labels, and its customers cover
// the usual VAT conditions with valid CUITs.

#include "lookup/busca_articulo.h"
#include "lookup/etiqueta_balanza.h"
#include "platform/corvprint2/utiles.h"
#include "support/test_database.h"
#include "common/sesion_comun.h"

#include <QTemporaryDir>

namespace {

using namespace comuntest;

bool cuitValido(QString n)
{
    n.remove(u'-');
    if (n.size() != 11)
        return false;
    static constexpr int pesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += (n[i].unicode() - u'0') * pesos[i];
    int dv = 11 - suma % 11;
    if (dv == 11)
        dv = 0;
    return dv != 10 && dv == n[10].unicode() - u'0';
}

class TiendaDemo : public SesionComun {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(pdv::test::copiaBaseDemo(dir.path(), QStringLiteral("DEMO"), &error))
            << error.toStdString();
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        DB_Dll& d = gDB();
        d.gServidor = QStringLiteral("sqlite:") + dir.path();
        d.gDBName = QStringLiteral("DEMO");
        d.OpenServerADODB(false, 3, QString(), true, false);
        ASSERT_TRUE(d.gOpenFlag);
        ModGlobal::CargaEtiquetasBalanza(*sesion);
    }

    bool busca(QString& codigo, bool porCodigoBarra = true, const QString& cuenta = {}, const QString& lista = {})
    {
        QString desc;
        udBase.clear();
        cantidad = 0;
        importe = {};
        QString prefijo;
        std::int16_t modo = 0;
        return ModGlobal::BuscaArticulo(*sesion, codigo, rs, true, porCodigoBarra, desc, cuenta, udBase, lista, cantidad, importe,
                                        prefijo, QString(), modo);
    }

    QTemporaryDir dir;
    platform::db::Recordset rs;
    QString udBase;
    double cantidad = 0;
    platform::Currency importe;
};

TEST_F(TiendaDemo, EveryShopBarcodeIsAValidEan13ThatFindsItsArticle)
{
    const QStringList articulos = filas(QStringLiteral(
        "SELECT IdArticulo, CodigoBarra FROM V_MA_ARTICULOS WHERE CodigoBarra LIKE '%779800%' ORDER BY IdArticulo"));
    ASSERT_GE(articulos.size(), 12);
    for (const QString& a : articulos) {
        const QStringList c = a.split(u'|');
        QString codigo = c[1].trimmed();
        SCOPED_TRACE(codigo.toStdString());
        EXPECT_TRUE(ModGlobal::DigitoControlEANValido(codigo));
        ASSERT_TRUE(busca(codigo));
        EXPECT_EQ(codigo, c[0]);
    }
}

TEST_F(TiendaDemo, BoxBarcodeScaleLabelAndSupplierCodeFindTheirArticles)
{
    QString caja = QStringLiteral("17798000100065");
    ASSERT_TRUE(busca(caja));
    EXPECT_EQ(rs.Fields(QStringLiteral("Descripcion")).Value().toText(), QStringLiteral("LECHE ENTERA 1 L"));
    EXPECT_EQ(rs.Fields(QStringLiteral("IDUNIDAD")).Value().toText(), QStringLiteral("   3"));

    // 1.250 kg of the cheese sold by weight.
    QString etiqueta = QStringLiteral("2000501012500");
    ASSERT_TRUE(busca(etiqueta));
    EXPECT_EQ(etiqueta.trimmed(), QStringLiteral("00501"));
    EXPECT_DOUBLE_EQ(cantidad, 1.25);
    EXPECT_EQ(udBase, QStringLiteral("   2"));

    QString proveedor = QStringLiteral("D-001");
    ASSERT_TRUE(busca(proveedor, false, QStringLiteral("2101001"), QStringLiteral("3")));
    EXPECT_EQ(proveedor.trimmed(), QStringLiteral("101"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(TiendaDemo, CustomersOfEachVatConditionWithValidCuits)
{
    const QStringList clientes = filas(QStringLiteral(
        "SELECT LTRIM(RTRIM(a.IVA)), a.NUMERO_DOCUMENTO, a.IdLISTA, LTRIM(a.DOCUMENTO_TIPO), c.CODIGO "
        "FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO WHERE c.TIPOVISTA = 'CL' ORDER BY a.IVA"));
    QStringList condiciones;
    int sinDocumento = 0;
    for (const QString& f : clientes) {
        const QStringList c = f.split(u'|');
        condiciones << c[0];
        // The walk-in customer is the one account without a document.
        if (c[1].isEmpty())
            ++sinDocumento;
        // A CUIT must be a valid one, except on the account kept to show the
        // account box refusing a wrong CUIT.
        else if (c[3] == QLatin1String("80") && c[4].trimmed() != QLatin1String("1103015")) {
            EXPECT_TRUE(cuitValido(c[1])) << c[1].toStdString();
        }
        EXPECT_EQ(filas(QStringLiteral("SELECT TIPOLISTA FROM V_MA_PRECIOSCAB WHERE IDLISTA = '%1'").arg(c[2])),
                  QStringList{QStringLiteral("V")});
    }
    for (const char* iva : {"1", "3", "4", "5"})
        EXPECT_TRUE(condiciones.contains(QString::fromLatin1(iva))) << iva;
    EXPECT_EQ(sinDocumento, 1);
    // Both spellings of the walk-in key name that one account, a final consumer.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT a.DESCRIPCION, LTRIM(d.IVA) FROM TA_CONFIGURACION k "
                                   "JOIN MA_CUENTAS a ON a.CODIGO = k.VALOR JOIN MA_CUENTASADIC d ON d.CODIGO = a.CODIGO "
                                   "WHERE k.CLAVE IN ('CuentaConsunmidorFinal', 'CUENTACONSUMIDORFINAL')")),
              (QStringList{QStringLiteral("CONSUMIDOR FINAL|3")}));
    // Both VAT rates of the shop are in use, and every shop article is priced in both sale lists.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT TasaIVA FROM V_MA_ARTICULOS WHERE IdRubro > '  10' ORDER BY TasaIVA")),
              (QStringList{QStringLiteral("10.5"), QStringLiteral("21")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS a WHERE a.IdRubro > '  10' AND "
                                   "(SELECT COUNT(*) FROM V_MA_PRECIOS p WHERE p.IDARTICULO = a.IdArticulo AND "
                                   "p.IDLISTA IN ('   1', '   2')) <> 2")),
              QStringList{QStringLiteral("0")});
}

} // namespace
