/*
 * Tests the link from a shop to a central database and the status panels that show the main
 * connection. For the link, settings lie in the secondary database and in an ini file, and
 * conecta() passes the session's remembered server, database, user and password, which a call may
 * fill or empty; calls within one test therefore build on each other. Two marked central databases
 * tell which one answered, and a replaced event pump counts the attempts. For the panels, the
 * second fixture fixes the application version and compares panel texts and cash box rows.
 */
#include "session/inicio/conexion_remota.h"

#include "common/sesion_comun.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "platform/ui/status_panels.h"
#include "platform/ui/ui_pump.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using namespace comuntest;
using ModGlobal::ConectaBaseRemota;
using ModGlobal::MuestraDatosConexion;

// The folder named here is taken not to exist, so an attempt to open it fails at once, without a
// network.
const QString kInalcanzable = QStringLiteral("sqlite:/no/existe");

// The shop database with its secondary database, and two central "servers": each
// its own folder, the first holding the database "MORVANQUELPO", the second "CENTRAL2".
class ConexionRemota : public SesionComun {
protected:
    ConexionRemota()
    {
        // The ini file lies on disk outside the test databases. Left in place, its values would
        // act as the installation's settings in the next test, so it is removed both before and
        // after.
        QFile::remove(platform::os::dataFile(platform::os::files::Qt582xbIni));
        db.addDatabase(QStringLiteral("PL_MORVANQUELPO"));
        abre(sesion->gDBSecundaria(), QStringLiteral("PL_MORVANQUELPO"));
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        // Both central databases are members and so are complete before this body runs.
        marca(central, QStringLiteral("UNO"));
        marca(central2, QStringLiteral("DOS"));
    }
    ~ConexionRemota() override { QFile::remove(platform::os::dataFile(platform::os::files::Qt582xbIni)); }

    static QString servidor(const pdv::test::TestDatabase& d) { return QStringLiteral("sqlite:") + d.folder(); }

    // A row that tells the central databases apart.
    static void marca(const pdv::test::TestDatabase& d, const QString& nombre)
    {
        // A failed ASSERT_TRUE leaves this function alone, which is why it returns void; the
        // fixture's constructor would go on.
        auto c = d.open();
        ASSERT_TRUE(c->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CENTRAL', '%1')")
                                   .arg(nombre))
                        .ok);
    }
    // The mark of the database gDBRemota is connected to; "" when it reads none.
    QString centralConectada()
    {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CENTRAL'"), &sesion->gDBRemota());
        // QStringList::value gives an empty string when the list has no such element, so a query
        // without rows yields "" instead of an invalid access.
        return f.value(0);
    }

    // Writes one of the installation's own values to the ini file. They come into play where the
    // settings table has a blank or no row.
    void ajuste(const QString& clave, const QString& valor)
    {
        sesion->gObjIni().GrabarIni(platform::os::files::Qt582xbIni, ModGlobal::SeccionServidorCentral, clave, valor);
    }
    // Adds a setting to the secondary database, the table that the link reads first.
    void cfg(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, valor),
                &sesion->gDBSecundaria());
    }
    // Sorted by key, so that a whole table can be compared with a literal list, one
    // "key|value|group" text for a row.
    QStringList configuracion()
    {
        return filas(QStringLiteral("SELECT CLAVE, VALOR, Grupo FROM TA_CONFIGURACION ORDER BY CLAVE"),
                     &sesion->gDBSecundaria());
    }

    bool conecta()
    {
        // The remembered fields go in as arguments and show the outcome afterwards: filled with
        // the link that worked, empty when both sets failed.
        return ConectaBaseRemota(Session::actual(), sesion->gServidorRemoto, sesion->gBaseRemota, sesion->gUsuarioRemoto,
                                 sesion->gPasswordRemota, QString(), QString());
    }
    QStringList recordados() const
    {
        return {sesion->gServidorRemoto, sesion->gBaseRemota, sesion->gUsuarioRemoto, sesion->gPasswordRemota};
    }

    pdv::test::TestDatabase central{QStringLiteral("MORVANQUELPO")};
    pdv::test::TestDatabase central2{QStringLiteral("CENTRAL2")};
    int bombeos = 0;
    // What the link looked like each time queued events ran: set up, not yet open.
    QStringList alBombear;
    // Declared after the counter and the list that its lambda writes to. Members are destroyed in
    // reverse order, so the replacement goes first and cannot run on members already gone.
    platform::ui::UiPump::Replacement bomba{[this] {
        ++bombeos;
        const DB_Dll& r = sesion->gDBRemota();
        alBombear << r.gServidor + (r.gOpenFlag ? QStringLiteral("|abierta") : QStringLiteral("|cerrada"));
    }};
};

TEST_F(ConexionRemota, FirstCallWritesTheInstallationsValuesForBlankSettingsExceptThePassword)
{
    ajuste(QStringLiteral("ServidorPrincipal"), servidor(central));
    // A value of blanks counts as not set: the row stays and gets the installation's value.
    cfg(QStringLiteral("GRDBNAME"), QStringLiteral("  "));

    EXPECT_TRUE(conecta());

    // The server comes from the ini file. Database and user have no entry there and still get a
    // value. No password row is written, although the remembered link below holds one.
    EXPECT_EQ(configuracion(), (QStringList{
                                   QStringLiteral("GRDBNAME|MORVANQUELPO|DATOS"),
                                   QStringLiteral("GRSERVER|") + servidor(central) + QStringLiteral("|DATOS"),
                                   QStringLiteral("GRUSER|MORVANQUELPO|DATOS"),
                               }));
    EXPECT_EQ(recordados(), (QStringList{servidor(central), QStringLiteral("MORVANQUELPO"),
                                         QStringLiteral("MORVANQUELPO"), QStringLiteral("MORVANQUELPO")}));
    DB_Dll& r = sesion->gDBRemota();
    EXPECT_TRUE(r.gOpenFlag);
    EXPECT_EQ(r.gProveedor, QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(r.gUserPassWord, QStringLiteral("MORVANQUELPO"));
    EXPECT_EQ(r.gCnn.DefaultDatabase(), QStringLiteral("MORVANQUELPO"));
    // ADO counts this in seconds, so a statement may take six minutes.
    EXPECT_EQ(r.gCnn.CommandTimeout(), 360);
    EXPECT_EQ(centralConectada(), QStringLiteral("UNO"));
    EXPECT_EQ(bombeos, 1);
    // When events ran, the server was already set on the link but the connection was not open yet.
    EXPECT_EQ(alBombear, QStringList{servidor(central) + QStringLiteral("|cerrada")});
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ConexionRemota, TheInstallationsPasswordIsUsedInItsStoredForm)
{
    ajuste(QStringLiteral("ServidorPrincipal"), servidor(central));
    // The ini file holds the encoded form, and the link must end up with the decoded one. The ";"
    // in it would also end a connection string value early if it were not protected.
    ajuste(QStringLiteral("UserPassWord"), sesion->gObjUtil().CodificarClave(QStringLiteral("s3cr;eto")));
    cfg(QStringLiteral("GRUSER"), QStringLiteral("operador"));

    EXPECT_TRUE(conecta());
    EXPECT_EQ(sesion->gDBRemota().gUserPassWord, QStringLiteral("s3cr;eto"));
    EXPECT_EQ(sesion->gPasswordRemota, QStringLiteral("s3cr;eto"));
    EXPECT_EQ(sesion->gUsuarioRemoto, QStringLiteral("operador"));
    // Looks for the first letters alone, so that a password cut at its ";" would be noticed too.
    for (const QString& fila : configuracion())
        EXPECT_FALSE(fila.contains(QStringLiteral("s3cr"))) << fila.toStdString();
}

TEST_F(ConexionRemota, AFailingFirstSetFallsBackToTheSecondWhichIsThenUsedDirectly)
{
    // The first set names just its server; the rest is filled in from the installation. The second
    // set has the same keys with a 1 at the end.
    cfg(QStringLiteral("GRSERVER"), kInalcanzable);
    cfg(QStringLiteral("GRSERVER1"), servidor(central2));
    cfg(QStringLiteral("GRDBNAME1"), QStringLiteral("CENTRAL2"));
    cfg(QStringLiteral("GRUSER1"), QStringLiteral("u1"));
    cfg(QStringLiteral("GRPASS1"), QStringLiteral("p1"));

    EXPECT_TRUE(conecta());
    EXPECT_EQ(recordados(),
              (QStringList{servidor(central2), QStringLiteral("CENTRAL2"), QStringLiteral("u1"), QStringLiteral("p1")}));
    EXPECT_EQ(centralConectada(), QStringLiteral("DOS"));
    // One run of events for each set tried.
    EXPECT_EQ(bombeos, 2);
    EXPECT_TRUE(dialogos().shown().empty());

    // The next call takes the remembered link and leaves the settings alone.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"), &sesion->gDBSecundaria());
    // With the table emptied, a call that consulted the settings would write the missing rows
    // again, as the first call does. The empty table afterwards shows that it did not.
    EXPECT_TRUE(conecta());
    EXPECT_EQ(centralConectada(), QStringLiteral("DOS"));
    EXPECT_TRUE(configuracion().isEmpty());
}

TEST_F(ConexionRemota, BothSetsFailingLeaveTheRememberedLinkEmptyAndTheNextCallReadsTheSettingsAgain)
{
    cfg(QStringLiteral("GRSERVER"), kInalcanzable);
    cfg(QStringLiteral("GRSERVER1"), kInalcanzable);

    EXPECT_FALSE(conecta());
    // A remembered link that does not work would be tried again by the next call without a look at
    // the settings, so all four fields have to be empty.
    EXPECT_EQ(recordados(), (QStringList{{}, {}, {}, {}}));
    EXPECT_FALSE(sesion->gDBRemota().gOpenFlag);
    EXPECT_TRUE(dialogos().shown().empty());

    // Just the second server is mended. The first set still fails, and the call gets through by
    // way of GRSERVER1.
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + servidor(central)
                + QStringLiteral("' WHERE CLAVE = 'GRSERVER1'"),
            &sesion->gDBSecundaria());
    EXPECT_TRUE(conecta());
    EXPECT_EQ(sesion->gServidorRemoto, servidor(central));
    EXPECT_EQ(centralConectada(), QStringLiteral("UNO"));
}

TEST_F(ConexionRemota, ARememberedLinkThatFailsGivesFalseWithoutConsultingTheSettings)
{
    cfg(QStringLiteral("GRSERVER"), servidor(central));
    ASSERT_TRUE(conecta());
    const QStringList antes = configuracion();
    // Starts the count again, so that the 1 below stands for the failing attempt alone.
    bombeos = 0;

    // Only the server changes; the other remembered fields stay. GRSERVER still names a server
    // that works, and the result is false all the same, since a remembered link has no second
    // choice.
    sesion->gServidorRemoto = kInalcanzable;
    EXPECT_FALSE(conecta());
    // The earlier connection was closed, not kept.
    EXPECT_FALSE(sesion->gDBRemota().gOpenFlag);
    // gOpenFlag belongs to the link object and State to the connection inside it; the two have to
    // agree.
    EXPECT_EQ(sesion->gDBRemota().gCnn.State(), platform::db::ado::adStateClosed);
    EXPECT_EQ(configuracion(), antes);
    EXPECT_EQ(bombeos, 1);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ConexionRemota, BlanksAroundTheHostAreTrimmedForTheConnectionAndKeptInTheRememberedLink)
{
    const QString conBlancos = QStringLiteral("  ") + servidor(central) + QStringLiteral("  ");
    cfg(QStringLiteral("GRSERVER"), conBlancos);

    EXPECT_TRUE(conecta());
    // The remembered text is the setting as stored, so the trimming has to be done again for each
    // connection made from it.
    EXPECT_EQ(sesion->gServidorRemoto, conBlancos);
    EXPECT_EQ(sesion->gDBRemota().gServidor, servidor(central));
    EXPECT_EQ(centralConectada(), QStringLiteral("UNO"));
}

TEST_F(ConexionRemota, AnErrorGoesToTheErrorBoxWhereRetryRunsTheStepAgainAndCancelGivesFalse)
{
    // With server and database remembered, the call goes straight to the connection and leaves the
    // settings out of this test.
    sesion->gServidorRemoto = servidor(central);
    sesion->gBaseRemota = QStringLiteral("MORVANQUELPO");
    int fallos = 1;
    // While it lives, this replacement runs in place of the fixture's, so it has to count by
    // itself. With fallos at 1 the first run throws and the second passes, which makes the two
    // runs expected after Retry.
    platform::ui::UiPump::Replacement falla{[&] {
        ++bombeos;
        if (fallos-- > 0)
            throw platform::VbError(6, QStringLiteral("Desbordamiento"));
    }};
    dialogos().expectMsgBox(contains(QStringLiteral("(6) Desbordamiento")), mr::Retry,
                            contains(QStringLiteral("Conexion Base Remota")), mb::RetryCancel);
    EXPECT_TRUE(conecta());
    EXPECT_EQ(bombeos, 2);
    EXPECT_TRUE(dialogos().allConsumed());

    // The count stands at -1 after the two runs above, so it is set again to make the next run
    // throw.
    fallos = 1;
    dialogos().expectMsgBox(contains(QStringLiteral("(6) Desbordamiento")), mr::Cancel);
    EXPECT_FALSE(conecta());
    EXPECT_EQ(sesion->gDBRemota().gCnn.State(), platform::db::ado::adStateClosed);
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ConexionRemota, AnOperationOnAClosedObjectIsPassedOver)
{
    sesion->gServidorRemoto = servidor(central);
    sesion->gBaseRemota = QStringLiteral("MORVANQUELPO");
    ASSERT_TRUE(conecta());
    // The connection dropped behind the object's back: its close raises 3704.
    sesion->gDBRemota().gCnn.Close();
    // Error 3704 passes without a box, while the overflow in the test before stops at the error
    // box. A box here would show up in the list of dialogs.
    EXPECT_TRUE(conecta());
    EXPECT_TRUE(dialogos().shown().empty());
}

// ---- the connection panels

class DatosConexion : public SesionComun {
protected:
    DatosConexion()
    {
        // The version belongs to the whole process. It is read before being replaced, and the
        // destructor puts it back for the tests that follow.
        version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.1157"));
    }
    ~DatosConexion() override { QCoreApplication::setApplicationVersion(version); }

    static QStringList todas()
    {
        return {QStringLiteral("VERSION"), QStringLiteral("SERVER"), QStringLiteral("BASEDEDATOS"),
                QStringLiteral("USUARIO"), QStringLiteral("CAJA"), QStringLiteral("MENSAJE")};
    }
    QStringList cajas() { return filas(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_CAJAS ORDER BY IdCajas")); }

    QString version;
};

TEST_F(DatosConexion, FillsThePanelsFromTheMainConnectionOnce)
{
    // The code is stored right-aligned in four characters, and gCaja below holds the same form, so
    // the row is found and none is added.
    ejecuta(QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   2', 'Mostrador')"));
    sesion->gCaja = QStringLiteral("   2");
    platform::ui::StatusPanels barra(todas());

    MuestraDatosConexion(Session::actual(), barra, QString());

    const QString srv = QStringLiteral("Srv: sqlite:") + db.folder();
    EXPECT_EQ(barra.Text(QStringLiteral("SERVER")), srv);
    EXPECT_EQ(barra.Text(QStringLiteral("USUARIO")), QStringLiteral("Uid: sa"));
    EXPECT_EQ(barra.Text(QStringLiteral("BASEDEDATOS")), QStringLiteral("Db: TIENDA"));
    // The panel joins the code as the session holds it, a blank and the description: "   2" and
    // "Mostrador".
    EXPECT_EQ(barra.Text(QStringLiteral("CAJA")), QStringLiteral("   2 Mostrador"));
    EXPECT_EQ(barra.Text(QStringLiteral("VERSION")), QStringLiteral("V.1.0.1157"));
    EXPECT_EQ(barra.Text(QStringLiteral("MENSAJE")), QString());
    for (const QString& k : {QStringLiteral("SERVER"), QStringLiteral("USUARIO"), QStringLiteral("BASEDEDATOS"),
                             QStringLiteral("CAJA")})
        EXPECT_EQ(barra.ToolTipText(k), barra.Text(k)) << k.toStdString();
    EXPECT_EQ(cajas(), QStringList{QStringLiteral("   2|Mostrador")});

    // Filled once: a later call only changes the message.
    gDB().gUsuario = QStringLiteral("OTRO");
    sesion->gCaja.clear();
    // If the panels were filled again here, the user panel would read OTRO and the empty cash box
    // would become "1".
    MuestraDatosConexion(Session::actual(), barra, QStringLiteral("Listo"));
    EXPECT_EQ(barra.Text(QStringLiteral("MENSAJE")), QStringLiteral("Listo"));
    EXPECT_EQ(barra.Text(QStringLiteral("USUARIO")), QStringLiteral("Uid: sa"));
    EXPECT_TRUE(sesion->gCaja.isEmpty());
    EXPECT_EQ(cajas(), QStringList{QStringLiteral("   2|Mostrador")});

    // Emptying "SERVER" asks for them again.
    barra.setText(QStringLiteral("SERVER"), QString());
    // Put back before the refill, because an empty cash box would be taken as 1 and add a row.
    sesion->gCaja = QStringLiteral("   2");
    MuestraDatosConexion(Session::actual(), barra, QString());
    EXPECT_EQ(barra.Text(QStringLiteral("USUARIO")), QStringLiteral("Uid: OTRO"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DatosConexion, AMissingCashBoxIsAddedWithItsFourCharacterCode)
{
    struct Caso {
        QString caja, cajaDespues, fila, panel;
    };
    // An empty cash box becomes "1" in the session, but its row holds "   1". A given code stays
    // as it is in the session and in the description: "  12" keeps its two blanks, hence the three
    // in "CAJA   12". "O'K" is not a number and gets no blanks in front; its apostrophe must not
    // end the SQL text.
    const Caso casos[] = {
        {QString(), QStringLiteral("1"), QStringLiteral("   1|CAJA 1"), QStringLiteral("1 CAJA 1")},
        {QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("   7|CAJA 7"), QStringLiteral("7 CAJA 7")},
        {QStringLiteral("  12"), QStringLiteral("  12"), QStringLiteral("  12|CAJA   12"), QStringLiteral("  12 CAJA   12")},
        {QStringLiteral("O'K"), QStringLiteral("O'K"), QStringLiteral("O'K|CAJA O'K"), QStringLiteral("O'K CAJA O'K")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caja.toStdString());
        // Emptied for each case, so that the single row compared is the one this call added.
        ejecuta(QStringLiteral("DELETE FROM V_TA_CAJAS"));
        sesion->gCaja = c.caja;
        // A new bar for each case: on one already filled, the call would change just the message
        // and leave the cash box alone.
        platform::ui::StatusPanels barra(todas());
        MuestraDatosConexion(Session::actual(), barra, QString());
        EXPECT_EQ(sesion->gCaja, c.cajaDespues);
        EXPECT_EQ(cajas(), QStringList{c.fila});
        EXPECT_EQ(barra.Text(QStringLiteral("CAJA")), c.panel);
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DatosConexion, ABarWithoutSomePanelsGetsTheOthersFilled)
{
    sesion->gCaja = QStringLiteral("3");
    // The panels are named in another case than the one they are asked for. Without a "SERVER"
    // panel, nothing marks the bar as filled, and the others still get their text.
    platform::ui::StatusPanels barra({QStringLiteral("caja"), QStringLiteral("Version")});
    // The message has no panel here and is dropped without an error or a box.
    MuestraDatosConexion(Session::actual(), barra, QStringLiteral("sin panel"));
    EXPECT_EQ(barra.Text(QStringLiteral("CAJA")), QStringLiteral("3 CAJA 3"));
    EXPECT_EQ(barra.ToolTipText(QStringLiteral("CAJA")), QStringLiteral("3 CAJA 3"));
    EXPECT_EQ(barra.Text(QStringLiteral("VERSION")), QStringLiteral("V.1.0.1157"));
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
