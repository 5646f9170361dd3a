// A shop that updates keeps its file: the demo shop made by an earlier build's
// schema sells its first sale on this build once the session has opened it,
// as a file made by today's schema does; a file newer than the program is
// refused at the opening with its message.

#include "venta_fixture.h"

#include "db/pasos_esquema.h"
#include "session/base_demo.h"

#include <QDir>
#include <QFile>

namespace {

using ventas::PagoVenta;

class BaseDeOtraVersion : public ventatest::VentaPorLaPuerta {
protected:
    // This test's shop file made again from `esquema` as CreaBaseDemo makes it
    // at a first sign-in, and the session opened on it.
    void creaYAbre(const QString& esquema, const QString& antesDeAbrir = {})
    {
        gDB().gCnn.Close();
        const QString archivo = QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite"));
        for (const char* sufijo : {"", "-wal", "-shm"})
            QFile::remove(archivo + QLatin1String(sufijo));
        QString error;
        ASSERT_TRUE(CreaBaseDemo(nueva->path(), QStringLiteral("DEMO"), QDate(2026, 12, 21), esquema, &error))
            << error.toStdString();
        if (!antesDeAbrir.isEmpty()) {
            ASSERT_EQ(pdv::test::sqliteDirecto(archivo, antesDeAbrir), QString());
        }
        abreCopia();
    }

    // Whether the opening said it was bringing the file up to date.
    bool avisoDeActualizacion()
    {
        for (const auto& a : dialogos().progressNotices())
            if (a.text == QStringLiteral("Actualizando la base de datos..."))
                return true;
        return false;
    }

    // 104 sold in cash on an invoice B, stored as shown.
    void vende104()
    {
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        pdv::test::LoMostrado visto;
        visto.lineas = lineasMostradas(*v);
        cobraYLee(*v, visto);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = '") + v->ultimoTipo()
                        + QStringLiteral("' AND IdComprobante = '") + v->ultimoComprobante() + QStringLiteral("'")),
                  QStringLiteral("1"));
    }
};

TEST_F(BaseDeOtraVersion, AShopFileOfTheBuildBeforeTheThirdRateAndTheLineTiesSellsItsFirstSale)
{
    ASSERT_NO_FATAL_FAILURE(creaYAbre(QStringLiteral(PDV_FIXTURES_DIR "/esquema_anterior")));
    ASSERT_TRUE(gDB().gOpenFlag) << vistos();
    EXPECT_TRUE(avisoDeActualizacion());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TA_PASOS_ESQUEMA")), QString::number(db::PasosEsquema().size()));
    EXPECT_EQ(valor(QStringLiteral("SELECT Version FROM TA_VERSION_ESQUEMA")),
              QString::number(db::VersionEsquemaPrograma()));
    ASSERT_NO_FATAL_FAILURE(vende104());
}

TEST_F(BaseDeOtraVersion, AShopFileOfTodaysSchemaSellsWithNothingToApply)
{
    ASSERT_NO_FATAL_FAILURE(creaYAbre(QStringLiteral(PDV_SOURCE_DIR "/schema")));
    ASSERT_TRUE(gDB().gOpenFlag) << vistos();
    EXPECT_FALSE(avisoDeActualizacion());
    ASSERT_NO_FATAL_FAILURE(vende104());
}

TEST_F(BaseDeOtraVersion, AShopFileNewerThanTheProgramIsRefusedAtTheOpening)
{
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("fue actualizada por una versión más nueva del programa")),
                            platform::ui::mr::OK);
    ASSERT_NO_FATAL_FAILURE(creaYAbre(QStringLiteral(PDV_SOURCE_DIR "/schema"),
                                      QStringLiteral("INSERT INTO TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (%1, 'otro')")
                                          .arg(db::VersionEsquemaPrograma() + 1)));
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_TRUE(dialogos().allConsumed());
}

} // namespace
