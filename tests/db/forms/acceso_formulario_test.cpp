/*
 * Drives the access form in three ways: created directly, opened by the data layer when it needs
 * parameters, and through PideDatosAcceso. The registered connections live in a text file that the
 * form lists, applies to its boxes and extends when a login succeeds. Every fixture test starts
 * without that file, and those that need entries write it before the form exists, because the form
 * reads it on load. Other cases cover the desktop launcher and the reading and quoting of the
 * file's values. Passwords are followed throughout: stored encoded, and kept out of messages,
 * program arguments and launchers.
 */
#include "common/sesion_comun.h"

#include "db/bases_txt.h"
#include "db/forms/frm_acceso.h"
#include "platform/basic/cp1252.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/fault_injection.h"
#include "platform/os/paths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

using namespace comuntest;
using platform::db::FaultInjector;

// Adds the connections file and the form's installation to the common session. Both the file and
// the REGODBC setting outlive a test, so the destructor clears them again.
class FormularioAcceso : public SesionComun {
protected:
    FormularioAcceso()
    {
        QFile::remove(db::bases::ruta());
        // Links the form to the session, so that OpenServerADODB and PideDatosAcceso can show it;
        // the tests then answer it through the scripted dialogs.
        instalaFormularioAcceso(*sesion);
    }
    ~FormularioAcceso() override
    {
        QFile::remove(db::bases::ruta());
        CorvPrint2::Ini().GrabarIni(QStringLiteral("QT582xb.INI"), QStringLiteral("ProgramasSuite"),
                                    QStringLiteral("REGODBC"), QString());
    }

    // Takes raw bytes, so a test decides the line ends and stray blanks itself. It must run before
    // the form is created.
    static void escribeBases(const QByteArray& contenido)
    {
        QFile f(db::bases::ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    static QByteArray leeBases()
    {
        QFile f(db::bases::ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList lista(const frmAcceso& f)
    {
        QStringList out;
        for (int i = 0; i < f.lstBases->count(); ++i)
            out << f.lstBases->item(i)->text();
        return out;
    }
    QString servidorDePrueba() const { return QStringLiteral("sqlite:") + db.folder(); }
    // Looks in the titles as well as the texts of all the boxes shown so far, so it belongs after
    // the action under test.
    bool algunDialogoMuestra(const QString& texto) const
    {
        for (const auto& s : services.scripted->shown())
            if (s.text.contains(texto) || s.title.contains(texto))
                return true;
        return false;
    }
};

TEST_F(FormularioAcceso, BlankBoxesShowTheirHintAndTheUserBoxTakesItOnReceivingFocus)
{
    frmAcceso f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Control de Acceso"));
    EXPECT_TRUE(lista(f).isEmpty());
    EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("ingrese el nombre de la base de datos"));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1433"));

    f.TxtServidor->setText(QStringLiteral("srv01"));
    // Blanks alone count as empty: the hint returns at once and is selected, so the next key typed
    // replaces it. The password box gets no hint, since a hint there would be taken for a
    // password.
    f.TxtServidor->setText(QStringLiteral("   "));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(f.TxtServidor->selectedText(), f.TxtServidor->text());
    f.TxtUserPassword->setText(QStringLiteral("  "));
    EXPECT_EQ(f.TxtUserPassword->text(), QString());

    // The user box is not watched while typing, only when it gets the focus.
    f.TxtUserId->setText(QString());
    EXPECT_EQ(f.TxtUserId->text(), QString());
    f.TxtUserId_GotFocus();
    EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));
}

TEST_F(FormularioAcceso, TheDataLayerShowsTheFormOnlyWhenItMustAskForParameters)
{
    DB_Dll& d = gDB();
    d.gServidor.clear();
    d.gUsuario.clear();
    d.gUserPassWord = QStringLiteral("clave");

    // The handler stands in for the user while the form is modal: it checks what the layer wrote,
    // fills the gaps and accepts. The value it returns is the dialog's result.
    dialogos().onModal<frmAcceso>([&](frmAcceso& f) {
        EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("ingrese el nombre del servidor e instancia"));
        EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("TIENDA"));
        // The layer writes its empty user over the hint. The server box puts its hint back on any
        // blank text, but the user box waits for the focus.
        EXPECT_EQ(f.TxtUserId->text(), QString());
        EXPECT_EQ(f.CboPlataformaDB->currentText(), QStringLiteral("SQL Server"));
        f.TxtServidor->setText(servidorDePrueba());
        f.TxtUserId->setText(QStringLiteral("sa"));
        f.bcAceptar_Click();
        return int(QDialog::Accepted);
    });
    d.OpenServerADODB(true);
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(d.gOpenFlag);
    // The values typed in the form come back into the instance, and the platform chosen there sets
    // the provider: SQL Server gives SQLOLEDB.
    EXPECT_EQ(d.gServidor, servidorDePrueba());
    EXPECT_EQ(d.gUsuario, QStringLiteral("sa"));
    EXPECT_EQ(d.gProveedor, QStringLiteral("SQLOLEDB"));
    EXPECT_TRUE(d.gCnn.Execute(QStringLiteral("SELECT 1")).ok);

    // With the parameters at hand no form is shown (an unexpected one fails the test).
    d.OpenServerADODB(false);
    EXPECT_TRUE(d.gOpenFlag);
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(FormularioAcceso, CancelEscapeOrClosingTheWindowOpenNothing)
{
    for (int modo = 0; modo < 2; ++modo) {
        // Scripted again on each turn, since one handler serves one showing. Both ways out must
        // leave Aceptar false and the connection closed.
        dialogos().onModal<frmAcceso>([&](frmAcceso& f) {
            if (modo == 0)
                f.bcCancelar_Click();
            else
                f.reject();   // Escape and the title bar's close button
            EXPECT_FALSE(f.Aceptar);
            return int(QDialog::Rejected);
        });
        gDB().OpenServerADODB(true);
        EXPECT_FALSE(gDB().gOpenFlag) << modo;
    }
}

TEST_F(FormularioAcceso, AChosenRegisteredConnectionFillsServerPortAndDatabase)
{
    // Each line holds name, database, user, encoded password and server, with an optional port.
    // The second has no name and must not be listed, so list row 1 is the file's third line.
    escribeBases(QByteArray("TIENDA / SRV01,Tienda,Tienda,E1:xx,srv01\r\n"
                            ",Vacia,Vacia,,srv09\r\n"
                            "CENTRAL / SRV02, Central ,Central,E1:yy, srv02:1500 \r\n"));
    frmAcceso f;
    EXPECT_EQ(lista(f), (QStringList{QStringLiteral("TIENDA / SRV01"), QStringLiteral("CENTRAL / SRV02")}));
    // The first entry is applied on load.
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("srv01"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("Tienda"));

    f.TxtUserId->setText(QStringLiteral("cajero"));
    f.TxtUserPassword->setText(QStringLiteral("secreto"));
    f.lstBases->setCurrentRow(1);
    // The address is split at the colon: srv02:1500 gives server SRV02, in capitals, and port
    // 1500. An address without a port, such as srv01, keeps its letters.
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV02"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("Central"));
    // Choosing another entry empties user and password, so what was typed for one connection is
    // not sent to the next.
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserPassword->text(), QString());

    // A double click chooses and accepts.
    f.lstBases->setCurrentRow(0);
    f.lstBases_DblClick();
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("srv01"));
}

TEST_F(FormularioAcceso, TheLayerWritesItsValuesOverTheFirstEntryAndOracleMarksTheServer)
{
    // The entry differs from the layer's values in server, database and port, so each box shows
    // which of the two was written last.
    escribeBases(QByteArray("CENTRAL / SRV02,Central,Central,E1:yy,srv02:1500\r\n"));
    dialogos().onModal<frmAcceso>([&](frmAcceso& f) {
        EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("ORA1"));
        EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("XE"));
        EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("scott"));
        EXPECT_EQ(f.TxtUserPassword->text(), QStringLiteral("tiger"));
        // The port is not among the values the layer passes, so the one from the file's entry
        // remains. It is not added to the server returned below, which stays ORA1.
        EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500"));
        f.CboPlataformaDB->setCurrentIndex(1);
        f.bcAceptar_Click();
        return int(QDialog::Accepted);
    });
    // The result is an optional that holds values only when the form was accepted. The platform
    // goes in as 0 and comes back as 1, the index chosen in the combo box.
    const auto r = PideDatosAcceso(DatosAcceso{QStringLiteral("XE"), QStringLiteral("ORA1"), QStringLiteral("scott"),
                                               QStringLiteral("tiger"), 0});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->gServidor, QStringLiteral("ORA1"));
    EXPECT_EQ(r->gUserPassWord, QStringLiteral("tiger"));
    EXPECT_EQ(r->plataforma, 1);
}

TEST_F(FormularioAcceso, RegisterTriesTheTypedLoginAndStoresTheEncryptedPassword)
{
    const QString programa = QCoreApplication::applicationFilePath();
    // The test's own executable serves as the registration program because it is a path sure to
    // exist; the launcher of the test services records the call.
    CorvPrint2::Ini().GrabarIni(QStringLiteral("QT582xb.INI"), QStringLiteral("ProgramasSuite"),
                                QStringLiteral("REGODBC"), programa);
    frmAcceso f;
    f.TxtDbName->setText(QStringLiteral(" TIENDA "));
    f.TxtServidor->setText(servidorDePrueba());
    f.TxtUserId->setText(QStringLiteral("sa "));
    // The comma matters: it separates values in the file, so an unencoded password would give six
    // fields instead of five.
    f.TxtUserPassword->setText(QStringLiteral("Clave,Secreta"));
    f.CmdRegistrar_Click();

    const QStringList campos =
        platform::cp1252::decode(leeBases()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).value(0).split(u',');
    ASSERT_EQ(campos.size(), 5) << campos.join(u',').toStdString();
    // The name is database and server in capitals, with the server cut at its first colon:
    // sqlite:folder leaves SQLITE. The full address is kept in the last field.
    EXPECT_EQ(campos[0], QStringLiteral("TIENDA / SQLITE"));
    EXPECT_EQ(campos[1], QStringLiteral("TIENDA"));
    EXPECT_EQ(campos[2], QStringLiteral("sa"));
    EXPECT_TRUE(campos[3].startsWith(QStringLiteral("E1:")));
    EXPECT_FALSE(leeBases().contains("Secreta"));
    EXPECT_EQ(campos[4], servidorDePrueba());
    const auto e = db::bases::buscar(db::bases::ruta(), QStringLiteral("TIENDA / SQLITE"));
    ASSERT_TRUE(e.has_value());
    // Decoding must give back the exact text, comma and capitals included, or the stored entry
    // could not be used to log in.
    EXPECT_EQ(CorvPrint2::Utiles().DecodificarClave(e->clave4), QStringLiteral("Clave,Secreta"));

    // The data-source registration program gets the server and database, never the password.
    const auto& llamadas = services.launcher->calls();
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].program, programa);
    EXPECT_EQ(llamadas[0].arguments,
              QStringList{QStringLiteral("Server=") + servidorDePrueba() + QStringLiteral(";DB=TIENDA;")});

    // The list is read again and its first entry applied: user and password emptied.
    EXPECT_EQ(lista(f), QStringList{QStringLiteral("TIENDA / SQLITE")});
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
    // State 0 is a closed connection: trying the login must not leave gDB open.
    EXPECT_EQ(gDB().gCnn.State(), 0);

    // The same connection in another letter case is refused.
    f.TxtDbName->setText(QStringLiteral("tienda"));
    // Reading the list again changed the boxes, so they are filled once more. Both spellings lead
    // to the key TIENDA / SQLITE, which is already in the file.
    f.TxtServidor->setText(servidorDePrueba().toUpper());
    dialogos().expectMsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), mr::OK,
                            QStringLiteral("Atencion"), mb::Information);
    f.CmdRegistrar_Click();
    EXPECT_EQ(platform::cp1252::decode(leeBases()).count(QStringLiteral("\r\n")), 1);
}

TEST_F(FormularioAcceso, ALoginThatDoesNotConnectIsNeitherRegisteredNorShowsThePassword)
{
    frmAcceso f;
    f.TxtDbName->setText(QStringLiteral("TIENDA"));
    f.TxtServidor->setText(servidorDePrueba());
    f.TxtUserId->setText(QStringLiteral("cajero"));
    f.TxtUserPassword->setText(QStringLiteral("Incorrecta9"));
    auto faults = std::make_shared<FaultInjector>();
    // Server and database are valid, so without this fault the login would succeed. Only one open
    // fails, and the answer No to the first box leads on to the second message.
    faults->failNextOpens(1, platform::db::serverError(18456, QStringLiteral("Error de inicio de sesión del usuario.")));
    gDB().gCnn.setFaultInjector(faults);
    dialogos()
        .expectMsgBox(contains(QStringLiteral("Descripcion: Error de inicio de sesión")), mr::No,
                      QStringLiteral(" Error de Conexion a Base de Datos"))
        .expectMsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidorDePrueba()
                          + QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                      mr::OK, QStringLiteral("AVISO AL OPERADOR"), mb::Information);
    f.CmdRegistrar_Click();
    // The file must not even be created: writing comes after a successful login.
    EXPECT_FALSE(QFile::exists(db::bases::ruta()));
    EXPECT_FALSE(algunDialogoMuestra(QStringLiteral("Incorrecta9")));
    EXPECT_TRUE(services.launcher->calls().empty());
}

TEST_F(FormularioAcceso, TheDesktopLauncherCarriesTheConnectionWithoutThePassword)
{
    // Exec arguments are quoted, and the string escapes apply on top of the quoting.
    EXPECT_EQ(frmAcceso::argumentoExec(QStringLiteral("a\"b$c`d\\e%f g")),
              QStringLiteral("\"a\\\"b\\$c\\`d\\\\e%%f g\""));
    // The single backslash of SRV\SQL becomes two in Name, from the string escapes, and four in
    // Exec, where quoting doubles it first. Name shows the key in capitals, while the arguments
    // keep the letters as typed.
    EXPECT_EQ(frmAcceso::contenidoAccesoDirecto(QStringLiteral("PDV"), QStringLiteral("/opt/pdv/bin/terminal pdv"),
                                                QStringLiteral("SRV\\SQL"), QStringLiteral("Tienda"),
                                                QStringLiteral("cajero")),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=PDV - TIENDA / SRV\\\\SQL\n"
                             "Exec=\"/opt/pdv/bin/terminal pdv\" \"@Server=SRV\\\\\\\\SQL; @DbName=Tienda; "
                             "@Usuario=cajero;\"\nTerminal=false\n"));

    QTemporaryDir escritorio;
    frmAcceso f;
    // A temporary folder replaces the desktop, so the launcher is removed with it at the end of
    // the test.
    f.carpetaEscritorio = escritorio.path();
    f.TxtDbName->setText(QStringLiteral("Tienda"));
    f.TxtServidor->setText(QStringLiteral("srv01:1500"));
    f.TxtUserId->setText(QStringLiteral("cajero"));
    f.TxtUserPassword->setText(QStringLiteral("NoViaja7"));
    f.CmdLineaComando_Click();
    // The file name drops the port, as a connection's key does, while the argument inside keeps
    // srv01:1500.
    const QString archivo = escritorio.filePath(QStringLiteral("PDVPRUEBA-Tienda-srv01.desktop"));
    QFile lanzador(archivo);
    ASSERT_TRUE(lanzador.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(lanzador.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("\"@Server=srv01:1500; @DbName=Tienda; @Usuario=cajero;\"")));
    EXPECT_FALSE(texto.contains(QStringLiteral("NoViaja7")));
    EXPECT_FALSE(texto.contains(QStringLiteral("@Password"), Qt::CaseInsensitive));
    EXPECT_TRUE(QFileInfo(archivo).isExecutable());
}

TEST(ArchivoDeBases, ReadsFiveValuesAtATimeWithQuotesAndBlankLines)
{
    // A line end separates values just as a comma does, so the blank line adds one empty value
    // between e and f. Blanks outside quotes are dropped and a quoted comma stays in its value.
    EXPECT_EQ(db::bases::valores(QStringLiteral(" a , b,\"c,d\" ,e\r\n\r\nf")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c,d"), QStringLiteral("e"),
                           QString(), QStringLiteral("f")}));
    // Writing trims the value and quotes it when it holds a comma, so that reading gives one value
    // back. A leading quote without its pair comes out as a closed pair.
    EXPECT_EQ(db::bases::valorEscrito(QStringLiteral(" srv,01 ")), QStringLiteral("\"srv,01\""));
    EXPECT_EQ(db::bases::valorEscrito(QStringLiteral("\"x")), QStringLiteral("\"x\""));
    EXPECT_EQ(db::bases::claveConexion(QStringLiteral(" Tienda "), QStringLiteral(" srv01:1500 ")),
              QStringLiteral("TIENDA / SRV01"));
}

} // namespace
