// The card-issuer prefixes a shop shares with the central server: brought
// down when the sales screen opens, sent up when it closes.

#include "session/inicio/sincroniza_tarjetas.h"

#include "common/manejo_errores.h"
#include "common/sesion_comun.h"
#include "platform/corvprint2/progreso.h"

#include <QFile>

namespace {

using namespace comuntest;

// What the progress window was asked to show.
class ProgresoGrabado : public CorvPrint2::VentanaProgreso {
public:
    void abrir(const QString& titulo) override { vistos << QStringLiteral("abre ") + titulo; }
    // Opening shows the value alone; only lines with text are kept.
    void mostrar(int, const QStringList& lineas) override
    {
        if (!lineas.join(QString()).isEmpty())
            vistos << lineas.join(u'/');
    }
    void setVisible(bool) override {}
    void cerrar() override { vistos << QStringLiteral("cierra"); }
    QStringList vistos;
};

class SincronizaTarjetas : public SesionComun {
protected:
    SincronizaTarjetas()
    {
        db.addDatabase(QStringLiteral("PL_MORVANQUELPO"));
        abre(sesion->gDBSecundaria(), QStringLiteral("PL_MORVANQUELPO"));
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FTP_CODIGOCTA', 'C1')"),
                &sesion->gDBSecundaria());
        db.addCentralDatabase(QStringLiteral("CENTRAL"));
        // The link a connection from the settings remembered.
        sesion->gServidorRemoto = QStringLiteral("sqlite:") + db.folder();
        sesion->gBaseRemota = QStringLiteral("CENTRAL");
        sesion->gUsuarioRemoto = QStringLiteral("sa");
        sesion->gPasswordRemota = QStringLiteral("clave");
        progreso = std::make_shared<ProgresoGrabado>();
        sesion->objeto<CorvPrint2::Progreso>().setVentana(progreso);
        QFile::remove(log());
    }

    static QString log() { return ModGlobal::CarpetaLogErrores(Session::actual()) + QStringLiteral("KQERR.LOG"); }
    DB_Dll& central() { return sesion->gDBRemota(); }
    void abreCentral() { abre(central(), QStringLiteral("CENTRAL")); }

    // Rows as "client|account|prefix[|Baja]", in prefix order.
    QStringList tienda()
    {
        return filas(QStringLiteral("SELECT IDCLIENTE, CUENTA, EMISOR FROM TA_TARJETAS ORDER BY EMISOR, IDCLIENTE"));
    }
    QStringList enCentral()
    {
        return filas(QStringLiteral("SELECT IDCLIENTE, CUENTA, EMISOR, ISNULL(CONVERT(varchar(1), Baja), 'N') FROM "
                                    "TA_TARJETAS ORDER BY EMISOR, IDCLIENTE"),
                     &central());
    }
    void filaTienda(const char* cliente, const char* cuenta, const char* emisor)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_TARJETAS (IDCLIENTE, CUENTA, EMISOR) VALUES ('%1', '%2', '%3')")
                    .arg(QLatin1String(cliente), QLatin1String(cuenta), QLatin1String(emisor)));
    }
    void filaCentral(const char* cliente, const char* cuenta, const char* emisor, const char* baja)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_TARJETAS (IDCLIENTE, CUENTA, EMISOR, Baja) VALUES ('%1', '%2', '%3', %4)")
                    .arg(QLatin1String(cliente), QLatin1String(cuenta), QLatin1String(emisor), QLatin1String(baja)),
                &central());
    }

    std::shared_ptr<ProgresoGrabado> progreso;
};

TEST_F(SincronizaTarjetas, AtStartTheCentralRowsComeDownWithdrawnOnesLeaveAndAccountsFollow)
{
    abreCentral();
    filaCentral("C1", "1101004", "4509", "0");    // new: copied
    filaCentral("C1", "1101004", "5111", "1");    // withdrawn, the shop has it: deleted
    filaCentral("C1", "1101004", "3777", "NULL"); // withdrawn (Null), the shop lacks it: not copied
    filaCentral("C1", "1101004", "6011", "NULL"); // withdrawn (Null), the shop has it: deleted
    filaCentral("C1", "1101005", "4000", "0");    // another account: taken
    filaCentral("C1", "ab1 ", "4111", "0");       // letter case and blanks only: kept
    filaCentral("C2", "1101004", "9999", "0");    // another shop's
    filaTienda("C1", "1101004", "5111");
    filaTienda("C1", "1101004", "6011");
    filaTienda("C1", "1101004", "4000");
    filaTienda("C1", "AB1", "4111");

    Rt_Tarjetas::SincronizaTarjetasInicio(*sesion);

    EXPECT_EQ(tienda(), (QStringList{"C1|1101005|4000", "C1|AB1|4111", "C1|1101004|4509"}));
    ASSERT_FALSE(progreso->vistos.isEmpty());
    EXPECT_EQ(progreso->vistos.first(), QStringLiteral("abre Actualizando inforacion de Tarjetas/Emisores"));
    EXPECT_EQ(progreso->vistos.last(), QStringLiteral("cierra"));
    // One line per central row of this shop, with its id, in the order the server returns them.
    QStringList lineas = progreso->vistos.mid(1, progreso->vistos.size() - 2);
    lineas.sort();
    EXPECT_EQ(lineas, (QStringList{"Espere por favor/1", "Espere por favor/2", "Espere por favor/3",
                                   "Espere por favor/4", "Espere por favor/5", "Espere por favor/6"}));
    EXPECT_FALSE(QFile::exists(log()));
    // The central rows are as they were.
    EXPECT_EQ(enCentral().size(), 7);
}

TEST_F(SincronizaTarjetas, AtClosingLearnedPrefixesAndChangedAccountsGoUpAndNothingIsDeleted)
{
    abreCentral();
    filaCentral("C1", "1101004", "4000", "0");
    filaCentral("C1", "ab1", "4111", "1");
    filaCentral("C1", "1101004", "7777", "0");
    filaTienda("C1", "1101005", "4000");   // changed account: taken up
    filaTienda("C1", "AB1", "4111");       // letter case only: kept, and the withdrawal stays
    filaTienda("C1", " 1101004 ", "4509999"); // learned today: inserted trimmed, not withdrawn
    filaTienda("C2", "1101004", "8888");   // not this shop's
    central().gCnn.Close();
    central().gOpenFlag = false;

    Rt_Tarjetas::SincronizaTarjetasCierre(*sesion);

    EXPECT_TRUE(central().gOpenFlag);
    EXPECT_EQ(enCentral(), (QStringList{"C1|1101005|4000|0", "C1|ab1|4111|1", "C1|1101004|4509999|0",
                                        "C1|1101004|7777|0"}));
    EXPECT_EQ(progreso->vistos.first(), QStringLiteral("abre Actualizando Informacion de Tarjetas/Emisores"));
    EXPECT_EQ(progreso->vistos.last(), QStringLiteral("cierra"));

    // The next start of another till keeps the learned prefix.
    ejecuta(QStringLiteral("DELETE FROM TA_TARJETAS"));
    Rt_Tarjetas::SincronizaTarjetasInicio(*sesion);
    EXPECT_EQ(tienda(), (QStringList{"C1|1101005|4000", "C1|1101004|4509999", "C1|1101004|7777"}));

    // At closing, blanks around an account are a difference.
    ejecuta(QStringLiteral("UPDATE TA_TARJETAS SET CUENTA = '1101004 ' WHERE EMISOR = '7777'"));
    Rt_Tarjetas::SincronizaTarjetasCierre(*sesion);
    EXPECT_EQ(filas(QStringLiteral("SELECT '[' + CUENTA + ']' FROM TA_TARJETAS WHERE EMISOR = '7777'"), &central()),
              QStringList{"[1101004]"});
}

TEST_F(SincronizaTarjetas, WithoutShopRowsOrCentralServerClosingWritesNothing)
{
    // No row of this shop: no connection, nothing shown.
    filaTienda("C2", "1101004", "8888");
    Rt_Tarjetas::SincronizaTarjetasCierre(*sesion);
    EXPECT_FALSE(central().gOpenFlag);
    EXPECT_TRUE(progreso->vistos.isEmpty());

    // A central server that cannot be reached ends the step before any write.
    filaTienda("C1", "1101004", "4509999");
    sesion->gServidorRemoto = QStringLiteral("sqlite:/no/existe");
    Rt_Tarjetas::SincronizaTarjetasCierre(*sesion);
    EXPECT_FALSE(central().gOpenFlag);
    EXPECT_EQ(progreso->vistos,
              (QStringList{"abre Actualizando Informacion de Tarjetas/Emisores", "cierra"}));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(SincronizaTarjetas, ARowThatCannotBeWrittenGoesToTheErrorLogAndTheRestGoOn)
{
    abreCentral();
    filaCentral("C1", "1101004", "4509", "0");
    filaCentral("C1", "1101005", "5111", "0");
    ASSERT_EQ(pdv::test::sqliteDirecto(db.file(), QStringLiteral("CREATE TRIGGER rechaza_4509 BEFORE INSERT ON "
                                                                 "TA_TARJETAS WHEN NEW.EMISOR = '4509' BEGIN SELECT "
                                                                 "RAISE(ABORT, 'prefijo rechazado'); END")),
              QString());
    Rt_Tarjetas::SincronizaTarjetasInicio(*sesion);
    EXPECT_EQ(tienda(), QStringList{"C1|1101005|5111"});
    QFile f(log());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString linea = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(linea.contains(QStringLiteral("SincronizaTarjetasInicio"))) << linea.toStdString();
    EXPECT_TRUE(linea.contains(QStringLiteral("Emisor 4509: "))) << linea.toStdString();
    EXPECT_TRUE(linea.contains(QStringLiteral("prefijo rechazado"))) << linea.toStdString();
    EXPECT_TRUE(dialogos().shown().empty());

    // The next start repeats it.
    ASSERT_EQ(pdv::test::sqliteDirecto(db.file(), QStringLiteral("DROP TRIGGER rechaza_4509")), QString());
    Rt_Tarjetas::SincronizaTarjetasInicio(*sesion);
    EXPECT_EQ(tienda(), (QStringList{"C1|1101004|4509", "C1|1101005|5111"}));
}

TEST_F(SincronizaTarjetas, AShopWithoutClientCodeSharesNothing)
{
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"), &sesion->gDBSecundaria());
    abreCentral();
    filaCentral("", "1101004", "4509", "0");
    filaTienda("", "1101004", "5111");
    Rt_Tarjetas::SincronizaTarjetasInicio(*sesion);
    Rt_Tarjetas::SincronizaTarjetasCierre(*sesion);
    EXPECT_EQ(tienda(), QStringList{"|1101004|5111"});
    EXPECT_EQ(enCentral(), QStringList{"|1101004|4509|0"});
    EXPECT_TRUE(progreso->vistos.isEmpty());
}

} // namespace
