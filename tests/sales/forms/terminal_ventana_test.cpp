// The sales window joining what lies outside the terminal as it loads, on the
// demo shop: its point of sale and terminal server, the barcode reader's port
// and timer, the central server and the card issuers.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/cuentas_configuracion.h"
#include "session/configuracion_tienda.h"
#include "support/pty_pair.h"
#include "tienda_demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

class TerminalVentana : public ventastest::TiendaDemoVentas {
protected:
    // The central database is created here so that it exists before a test points the terminal
    // server at it or writes to its file.
    TerminalVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        servidor.addCentralDatabase(QStringLiteral("CENTRAL"));
    }

    // The same folder seen in two ways: as a server name for the program's settings, and below as
    // the path of the CENTRAL file for writing to it directly.
    QString servidorTPV() const { return QStringLiteral("sqlite:") + servidor.folder(); }
    QString archivoCentral() const { return QDir(servidor.folder()).filePath(QStringLiteral("CENTRAL.sqlite")); }
    // The rows of a query on the central database, read on a connection of its own.
    QStringList central(const QString& consulta)
    {
        platform::db::Connection c;
        c.Open(servidor.connectionString(QStringLiteral("CENTRAL")));
        QStringList out;
        const auto r = c.Execute(consulta);
        EXPECT_TRUE(r.ok) << consulta.toStdString();
        // A failed query is reported above and gives an empty list, since the loop also stops on a
        // missing recordset. Fields are joined by "|" and a logical one reads as True or False, as
        // in "   7|True".
        for (; r.recordset && !r.recordset->Eof(); r.recordset->MoveNext()) {
            QStringList cols;
            for (int i = 0; i < r.recordset->FieldCount(); ++i)
                cols << r.recordset->Fields(i).Value().toText();
            out << cols.join(u'|');
        }
        return out;
    }
    // A chain's terminal whose terminal server is the central database itself.
    void terminalDeCadena(const QString& sucursal)
    {
        // These keys send the terminal to the central database. The point of sale comes from the
        // caller: left empty, as on a first start, it makes the load ask for it.
        configura(QStringLiteral("TPV_SERVER"), servidorTPV());
        configura(QStringLiteral("TPV_DBNAME"), QStringLiteral("CENTRAL"));
        configura(QStringLiteral("TPV_SUCURSAL"), sucursal);
        configura(QStringLiteral("TPV_PORINTERNET"), QStringLiteral("NO"));
        configura(QStringLiteral("TPV_CODIGO"), QStringLiteral("7"));
        // The terminal's code is "7" in the settings and "   7" in the table. The row of terminal
        // 8 is there to show that only the terminal's own row gets marked.
        ASSERT_EQ(pdv::test::sqliteDirecto(archivoCentral(),
                                           QStringLiteral("INSERT INTO V_TA_TPV (IDCLIENTE, CODIGO, SERVER, CONECTADO) "
                                                          "VALUES ('C1', '   7', '%1', 0), ('C1', '   8', 'OTRO', 0)")
                                               .arg(servidorTPV())),
                  QString());
    }
    // The load with its boxes: what `antes` expects first, then the notice of
    // the scheduled-task program every load gives on the demo workstation.
    bool carga(FrmMvVentas& f, const std::function<void()>& antes = {})
    {
        // An empty function means that no box comes before the notice. The expectations must be
        // queued before the load, which shows its boxes while it runs.
        if (antes)
            antes();
        dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        const bool ok = f.CargaFormulario();
        // Fails when an expected box never appeared and names those still waiting. The load's own
        // result goes back to the caller, who decides whether to stop.
        EXPECT_TRUE(dialogos().allConsumed()) << dialogos().pending();
        return ok;
    }
    // The answers to the questions of a first start. The texts expected name point 0003, so the
    // helper serves only for an answer that pads to it, such as "3". Without a value for `segunda`
    // the second question is not expected at all.
    void preguntas(const QString& respuesta, int primera, std::optional<int> segunda)
    {
        dialogos().expectInput(contains(QStringLiteral("Ingrese el Punto de Venta: ")), respuesta,
                               contains(QStringLiteral("Configuración de Punto de Venta")));
        dialogos().expectMsgBox(contains(QStringLiteral("que no sea del punto de venta 0003 ")), primera,
                                contains(QStringLiteral("ATENCIÓN")));
        if (segunda)
            dialogos().expectMsgBox(contains(QStringLiteral("Si el Punto de Venta 0003 es incorrecto")), *segunda,
                                    contains(QStringLiteral("ATENCIÓN")));
    }
    // The first row of a query, or an empty string when there is none, which toInt() turns into 0.
    QString cuenta(const QString& consulta) { return filas(consulta).value(0); }

    // A member, so it is built before the constructor's body adds the central database to it.
    pdv::test::TestDatabase servidor{QStringLiteral("OTRA")};
};

TEST_F(TerminalVentana, TheFirstStartAsksThePointOfSaleAddsItsTypesAndMarksTheTerminalConnected)
{
    ASSERT_NO_FATAL_FAILURE(terminalDeCadena(QString()));
    // The voucher types that a Yes to the second question deletes: those of sales, purchases and
    // CC that belong to other points of sale.
    const QString otros = QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT <> 3 AND "
                                         "(SISTEMA = 'VENTAS' OR SISTEMA = 'COMPRAS' OR CODIGO = 'CC')");
    // The same condition negated, to show that the other rows survive. A row for which the
    // condition is NULL falls in neither count.
    const QString resto = QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE NOT (X_SUC_DEFAULT <> 3 AND "
                                         "(SISTEMA = 'VENTAS' OR SISTEMA = 'COMPRAS' OR CODIGO = 'CC'))");
    const QString deOtros = cuenta(otros);
    const QString delResto = cuenta(resto);
    // With no rows of other points, both "nothing deleted" and "all deleted" would pass without
    // proving anything.
    ASSERT_GT(deOtros.toInt(), 0);
    {
        FrmMvVentas f;
        // Yes confirms point 3 and No keeps the books of the other points. The inner block closes
        // this window before the second start loads another.
        ASSERT_TRUE(carga(f, [&] { preguntas(QStringLiteral("3"), mr::Yes, mr::No); }));
        // Nothing deleted; the types point 3 lacked are there, the ticket with the default values.
        EXPECT_EQ(cuenta(otros), deOtros);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 3")),
                  QStringLiteral("19"));
        // The added ticket starts each letter at 1 with a range up to 99999999 and takes 3 as its
        // point of sale. ISNULL turns the empty business unit into a text that can be compared.
        EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO, DESCRIPCION, Sistema, DEBEHABER, ES, PIDEVENCIMIENTO, "
                                       "ModificaNumeracion, Letras, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA, B_ULTIMO_NRO, "
                                       "B_NRO_DESDE, B_NRO_HASTA, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA, A_SUC_DEFAULT, "
                                       "B_SUC_DEFAULT, X_SUC_DEFAULT, Signo, TALONARIO, ISNULL(UNEGOCIO, 'NULL') FROM "
                                       "V_TA_CPTE WHERE CODIGO = 'TK' AND X_SUC_DEFAULT = 3")),
                  QStringList{"TK|TICKET|VENTAS|D|S|False|False|X|1|1|99999999|1|1|99999999|1|1|99999999|3|3|3|1|0|NULL"});
        EXPECT_EQ(cuenta(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'")),
                  QStringLiteral("0003"));
        EXPECT_EQ(f.caja(QStringLiteral("SUCURSAL"))->text(), QStringLiteral("0003"));
        EXPECT_EQ(f.cpte.texto(QStringLiteral("SUCURSAL")), QStringLiteral("0003"));
        // The terminal server: on the message line, and this terminal's row marked.
        EXPECT_EQ(f.LblMsj->text(), QStringLiteral("Servidor: ") + servidorTPV() + QStringLiteral(" Db: CENTRAL"));
        EXPECT_EQ(central(QStringLiteral("SELECT CODIGO, CONECTADO FROM V_TA_TPV ORDER BY CODIGO")),
                  (QStringList{"   7|True", "   8|False"}));
        EXPECT_TRUE(sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV);
        EXPECT_EQ(f.cpte.TPVCodigo, QStringLiteral("7"));
    }

    // Again from the first start, Yes to both: only the other points' books go.
    configura(QStringLiteral("TPV_SUCURSAL"), QString());
    // Emptying the key makes the next load ask again, on the same database that the first start
    // changed.
    FrmMvVentas f;
    ASSERT_TRUE(carga(f, [&] { preguntas(QStringLiteral("3"), mr::Yes, mr::Yes); }));
    EXPECT_EQ(cuenta(otros), QStringLiteral("0"));
    // The rest grows by 19 and not by 38: the types added for point 3 in the first start are found
    // and not added twice.
    EXPECT_EQ(cuenta(resto).toInt(), delResto.toInt() + 19);
}

TEST_F(TerminalVentana, WithoutATerminalServerNothingIsAskedAndTheServerIsNotConnected)
{
    // In a LIKE pattern [_] is the underscore itself, while a bare one would match any character.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'TPV[_]%'"));
    // Set against the expected result, so that false afterwards can only come from the load. The
    // code below works the other way: "previo" must still be there.
    sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV = true;
    FrmMvVentas f;
    f.cpte.TPVCodigo = QStringLiteral("previo");
    ASSERT_TRUE(carga(f));
    // The one box is the notice that carga expects, so no question was asked.
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_FALSE(sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV);
    EXPECT_EQ(f.cpte.TPVCodigo, QStringLiteral("previo"));
    EXPECT_EQ(f.LblMsj->text(), QStringLiteral("Servidor: NO CONECTADO"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 3")), QStringLiteral("0"));
    EXPECT_FALSE(f.Conectado);
}

TEST_F(TerminalVentana, TheReaderOpensOnlyWithItsThreeKeysForThisComputer)
{
    // A pair of linked ports stands in for the reader's cable. It lives through all the cases, as
    // the window opens one end and the test writes to the other.
    PtyPair cable(QStringLiteral("COM3"));
    ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
    struct Caso {
        const char* descripcion;
        const char* computadora;
        bool conPuerto;
        const char* intervalo;
        bool abierto;
        int tics;
    };
    // The keys count only with this computer's name, CAJA01, at the end. The timer's value is used
    // when the port opens and the value is not 0; in the other cases the interval is 10000. Thus
    // "200" gives 200 in the first case and 10000 in the third, which has no port.
    const Caso casos[] = {
        {"this computer's keys", "CAJA01", true, "200", true, 200},
        {"another computer's keys", "CAJA02", true, "200", false, 10000},
        {"only the timer key", "CAJA01", false, "200", false, 10000},
        {"timer 0", "CAJA01", true, "0", true, 10000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        // The cases share one database. Left in place, the first case's keys for CAJA01 would open
        // the port in the second and third.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'CfgScanner%'"));
        const QString nombre = QLatin1String(c.computadora);
        if (c.conPuerto) {
            configura(QStringLiteral("CfgScannerpuerto_") + nombre, QStringLiteral("3"));
            configura(QStringLiteral("CfgScannerSettings_") + nombre, QStringLiteral("9600,n,8,1"));
        }
        configura(QStringLiteral("CfgScannerTimer_") + nombre, QLatin1String(c.intervalo));
        FrmMvVentas f;
        // The interval is 0 until the load runs, so both 200 and 10000 are values the load has
        // set.
        EXPECT_EQ(f.Timer1->Interval(), 0);
        ASSERT_TRUE(carga(f));
        EXPECT_EQ(f.MSComm1->PortOpen(), c.abierto);
        EXPECT_EQ(f.Timer1->Interval(), c.tics);
        EXPECT_TRUE(f.Timer1->Enabled());
        if (!c.abierto)
            continue;
        EXPECT_EQ(f.MSComm1->commPort(), 3);
        EXPECT_EQ(f.MSComm1->Settings(), QStringLiteral("9600,n,8,1"));
        // A code the reader sends reaches the port's input.
        QSerialPort lector(cable.peerPath());
        ASSERT_TRUE(lector.open(QIODevice::ReadWrite));
        lector.write("7798000100013");
        lector.waitForBytesWritten(1000);
        QString leido;
        QElapsedTimer reloj;
        reloj.start();
        // The bytes arrive through the event loop and perhaps in pieces, so the loop handles
        // events and gathers the input until it has the 13 digits. The 30 seconds only keep a lost
        // code from hanging the test.
        while (leido.size() < 13 && reloj.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            leido += f.MSComm1->Input();
        }
        EXPECT_EQ(leido, QStringLiteral("7798000100013"));
        // Closed before the next turn, since the last case opens the same port again.
        f.MSComm1->setPortOpen(false);
    }
}

TEST_F(TerminalVentana, APortThatIsNoNumberStopsTheLoadAtItsStepAndIgnoreGoesOnWithTheTimer)
{
    configura(QStringLiteral("CfgScannerpuerto_CAJA01"), QStringLiteral("COMX"));
    configura(QStringLiteral("CfgScannerSettings_CAJA01"), QStringLiteral("9600,n,8,1"));
    configura(QStringLiteral("CfgScannerTimer_CAJA01"), QStringLiteral("200"));
    FrmMvVentas f;
    // The port's text is not a number, so the load stops with a box, and Ignore lets it go on. The
    // port stays closed and the timer gets 10000, although the settings say 200.
    ASSERT_TRUE(carga(f, [&] { dialogos().expectMsgBox(contains(QStringLiteral("(13)")), mr::Ignore); }));
    EXPECT_FALSE(f.MSComm1->PortOpen());
    EXPECT_EQ(f.Timer1->Interval(), 10000);
}

TEST_F(TerminalVentana, TheCentralServerBringsTheCardsDownUnlessTheProgramRestartedItself)
{
    db.addDatabase(QStringLiteral("PL_MORVANQUELPO"));
    abre(sesion->gDBSecundaria(), QStringLiteral("PL_MORVANQUELPO"));
    // The client code C1 kept in the secondary database is the one the central server's cards
    // carry.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FTP_CODIGOCTA', 'C1')"),
            &sesion->gDBSecundaria());
    sesion->gServidorRemoto = servidorTPV();
    sesion->gBaseRemota = QStringLiteral("CENTRAL");
    // One card in force and one marked Baja; only the first may come down to the shop.
    ASSERT_EQ(pdv::test::sqliteDirecto(archivoCentral(),
                                       QStringLiteral("INSERT INTO TA_TARJETAS (IDCLIENTE, CUENTA, EMISOR, Baja) VALUES "
                                                      "('C1', '1101004', '4509', 0), ('C1', '1101005', '5111', 1)")),
              QString());
    const QString tarjetas = QStringLiteral("SELECT IDCLIENTE, CUENTA, EMISOR FROM TA_TARJETAS ORDER BY EMISOR");
    const QStringList antes = filas(tarjetas);
    {
        // A restart of the program by itself: no central connection, no synchronisation.
        FrmMvVentas f;
        // Replaced before the load, which reads the command line. The word @previainstancia marks
        // a restart, and with it the load leaves the central server alone.
        f.LineaDeComandos = [] { return QStringLiteral("@server=x; @dbname=y; ;@previainstancia"); };
        ASSERT_TRUE(carga(f));
        EXPECT_FALSE(f.Conectado);
        EXPECT_FALSE(sesion->gDBRemota().gOpenFlag);
        EXPECT_EQ(filas(tarjetas), antes);
    }
    FrmMvVentas f;
    f.LineaDeComandos = [] { return QString(); };
    ASSERT_TRUE(carga(f));
    EXPECT_TRUE(f.Conectado);
    // The new card is expected at the end of the list. That holds because the query sorts by
    // prefix and the shop's own prefixes come before 4509.
    EXPECT_EQ(filas(tarjetas), QStringList(antes) << QStringLiteral("C1|1101004|4509"));

    // A prefix learned during the day goes up when the window closes.
    ejecuta(QStringLiteral("INSERT INTO TA_TARJETAS (IDCLIENTE, CUENTA, EMISOR) VALUES ('C1', '1101005', '4599999')"));
    f.Form_Unload();
    // The learned prefix has gone up with Baja false, and the card marked Baja is still marked.
    // The prefixes sort as text, so 4599999 comes before 5111.
    EXPECT_EQ(central(QStringLiteral("SELECT IDCLIENTE, CUENTA, EMISOR, Baja FROM TA_TARJETAS ORDER BY EMISOR")),
              (QStringList{"C1|1101004|4509|False", "C1|1101005|4599999|False", "C1|1101005|5111|True"}));
}

} // namespace
