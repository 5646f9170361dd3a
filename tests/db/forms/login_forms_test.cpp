#include "common/sesion_comun.h"
#include "db/forms/frm_input_contrasenia.h"
#include "db/forms/frm_login_2.h"
#include "db/forms/frm_loginv.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUuid>

#include <sqlite3.h>

namespace {

using comuntest::SesionComun;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

// "Zeta9" in the one-way form an earlier version of the program wrote.
const QString UnaViaZeta9 = QStringLiteral("H1:1000:zYTia7kPXJZPY02pR-NR8A:BDLjnqgKbYb64q4paYTrgRaxGeQiWKvXWMz-rz_wgs4");

QString iniRecordado(const QString& seccion)
{
    return CorvPrint2::Ini().LeerIni(QStringLiteral("QT582xb.INI"), seccion, QStringLiteral("UltimoLogin3"),
                                     QStringLiteral("<ninguno>"));
}

// Each test gets its own executable name, so its own INI section, in the process-wide data folder.
class LoginInicial : public SesionComun {
protected:
    LoginInicial()
    {
        seccion = QStringLiteral("PDV") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        sesion->gDB().entorno()->nombreProceso = seccion;
    }
    QString seccion;
};

TEST_F(LoginInicial, ShowsItsTextsAndProposesAdministradorWithoutARememberedName)
{
    Frm_Login_2 f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ingrese su Nombre y su Contraseña"));
    EXPECT_EQ(f.lblRecuerde->text(),
              QStringLiteral("Recuerde que el sistema deiferencia el uso de minisculas y mayusculas para la contraseña"));
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("Terminal punto de venta"));
    EXPECT_EQ(f.cmdAceptar2->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(f.CmdCancelar2->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(f.txtContrasenia2->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.LblVersion->text().startsWith(QStringLiteral("Version: ")));
    EXPECT_EQ(f.LblVersion->text().count(u'.'), 2);
    EXPECT_EQ(f.txtUsuario->text(), QStringLiteral("Administrador"));
    EXPECT_FALSE(f.OK);
}

TEST_F(LoginInicial, AcceptReturnsNameAndPasswordTrimmedAndRemembersTheTypedName)
{
    CorvPrint2::Ini().GrabarIni(QStringLiteral("QT582xb.INI"), seccion, QStringLiteral("UltimoLogin3"),
                                QStringLiteral("cajero"));
    QString propuesto;
    dialogos().onModal<Frm_Login_2>([&](Frm_Login_2& f) {
        propuesto = f.txtUsuario->text();
        f.txtUsuario->setText(QStringLiteral(" Supervisor "));
        f.txtContrasenia2->setText(QStringLiteral("  Clave Con Blancos "));
        f.cmdAceptar2_Click();
        return f.result();
    });
    const ResultadoLogin r = PideLogin();
    EXPECT_EQ(propuesto, QStringLiteral("cajero"));
    EXPECT_TRUE(r.resultado.hecho());
    EXPECT_EQ(r.Usuario, QStringLiteral("Supervisor"));
    EXPECT_EQ(r.Password, QStringLiteral("Clave Con Blancos"));
    // Written as typed, before any check of the user: a refused login still leaves the name.
    EXPECT_EQ(iniRecordado(seccion), QStringLiteral(" Supervisor "));
    QFile ini(platform::os::dataFile(QStringLiteral("QT582xb.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("Clave Con Blancos"));
}

TEST_F(LoginInicial, TheUserBoxTakesNoMoreCharactersThanTheNameColumnOfTheUsersTable)
{
    const QByteArray esquemaPrevio = qgetenv("PDV_SCHEMA_DIR");
    qputenv("PDV_SCHEMA_DIR", QByteArrayLiteral(PDV_SOURCE_DIR "/schema"));
    // Even a remembered name longer than the column is cut when the form loads.
    CorvPrint2::Ini().GrabarIni(QStringLiteral("QT582xb.INI"), seccion, QStringLiteral("UltimoLogin3"), QString(60, u'r'));
    Frm_Login_2 f;
    qputenv("PDV_SCHEMA_DIR", esquemaPrevio);
    EXPECT_EQ(f.txtUsuario->maxLength(), 50);
    EXPECT_EQ(f.txtUsuario->text(), QString(50, u'r'));
    f.txtUsuario->clear();
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    for (int i = 0; i < 300; ++i)
        QCoreApplication::sendEvent(f.txtUsuario, &tecla);
    EXPECT_EQ(f.txtUsuario->text(), QString(50, u'a'));
}

TEST_F(LoginInicial, EnterInTheUserMovesToThePasswordAndInThePasswordAccepts)
{
    Frm_Login_2 f;
    f.txtContrasenia2->setText(QStringLiteral("x"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(f.txtUsuario, &enter);
    EXPECT_FALSE(f.OK);
    QCoreApplication::sendEvent(f.txtContrasenia2, &enter);
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(f.Password, QStringLiteral("x"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(LoginInicial, CancelOrClosingTheWindowIsACancelledLoginAndRemembersNothing)
{
    dialogos().onModal<Frm_Login_2>([](Frm_Login_2& f) {
        f.txtUsuario->setText(QStringLiteral("otro"));
        f.CmdCancelar2_Click();
        return f.result();
    });
    dialogos().onModal<Frm_Login_2>([](Frm_Login_2& f) {
        f.txtUsuario->setText(QStringLiteral("otro"));
        f.close();
        return f.result();
    });
    EXPECT_FALSE(PideLogin().resultado.hecho());
    EXPECT_FALSE(PideLogin().resultado.hecho());
    EXPECT_EQ(iniRecordado(seccion), QStringLiteral("<ninguno>"));
}

class ControlSupervisor : public SesionComun {
protected:
    ControlSupervisor()
    {
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
        const CorvPrint2::Utiles u;
        agrega(QStringLiteral("Zulema"), u.CodificarClave(QStringLiteral("Zeta9")), QStringLiteral("7"));
        agrega(QStringLiteral("Beto"), u.CodificarClave(QStringLiteral("  ConBlancos ")), QStringLiteral("1"));
        agrega(QStringLiteral("Ana"), u.SellarClave(QStringLiteral("Cifrada")), QStringLiteral("12"));
        // "Hache" in the one-way form an earlier version wrote: "Zeta9".
        agrega(QStringLiteral("Hache"), UnaViaZeta9, QStringLiteral("5"));
        agrega(QStringLiteral("O'Brien"), QStringLiteral("plana"), QStringLiteral("3"));
        agrega(QStringLiteral("SinClave"), {}, {});
        agrega(QStringLiteral("Encargados"), QStringLiteral("g"), QStringLiteral("1"), QStringLiteral("QT582XB"), 1);
        agrega(QStringLiteral("Contable"), QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("CONTAB"), 0);
        sesion->gUsuarioLogeado = QStringLiteral("cajero");
        sesion->gCaja = QStringLiteral("   2");
    }

    void agrega(const QString& nombre, const QString& clave, const QString& caja,
                const QString& sistema = QStringLiteral("QT582XB"), int grupo = 0)
    {
        const auto lit = [](const QString& t) {
            return t.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + DB_Dll::SQLTexto(t) + u'\'';
        };
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, idcaja) "
                               "VALUES (%1, %2, %3, %4, %5)")
                    .arg(lit(nombre), lit(clave), lit(sistema), QString::number(grupo), lit(caja)));
    }

    // The users' table keyed by name and system, as the suite's databases hold it:
    // each system may have a user of the same name.
    void usuariosPorSistema()
    {
        // The table's own definition, read straight from the file.
        QString tabla;
        sqlite3* h = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(db.file()).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE name = 'TA_USUARIOS'", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            tabla = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(h);
        const QString clave = QStringLiteral(" CONSTRAINT \"PK_TA_USUARIOS\" PRIMARY KEY");
        ASSERT_TRUE(tabla.contains(clave)) << tabla.toStdString();
        tabla.remove(clave);
        tabla.insert(tabla.lastIndexOf(u')'), QStringLiteral(", PRIMARY KEY (\"NOMBRE\", \"SISTEMA\")"));
        const QString error = pdv::test::sqliteDirecto(
            db.file(), QStringLiteral("ALTER TABLE TA_USUARIOS RENAME TO TA_USUARIOS_UNO; ") + tabla
                           + QStringLiteral("; INSERT INTO TA_USUARIOS SELECT * FROM TA_USUARIOS_UNO; DROP TABLE TA_USUARIOS_UNO;"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static bool elige(Frm_LoginV& f, const QString& nombre)
    {
        const auto items = f.LstUsuarios->findItems(nombre, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        f.LstUsuarios->setCurrentItem(items.first());
        return true;
    }
};

TEST_F(ControlSupervisor, ListsOnlyTheProgramsUsersSortedWithTheFirstChosen)
{
    Frm_LoginV f;
    QStringList lista;
    for (int i = 0; i < f.LstUsuarios->count(); ++i)
        lista << f.LstUsuarios->item(i)->text();
    EXPECT_EQ(lista, (QStringList{"Ana", "Beto", "Hache", "O'Brien", "SinClave", "Zulema"}));
    EXPECT_EQ(f.LstUsuarios->currentRow(), 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Introduzca contraseña"));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(f.txtContrasenia->echoMode(), QLineEdit::Password);
}

TEST_F(ControlSupervisor, TheRightPasswordChangesTheSessionsUserAndCashBox)
{
    struct Caso { const char* usuario; const char* tecleada; const char* clave; const char* caja; };
    const Caso casos[] = {
        {"Zulema", "zETA9", "zETA9", "   7"},                        // letter case does not count
        {"Beto", "  ConBlancos ", "ConBlancos", "   1"},            // blanks are part of it; Clave comes back trimmed
        {"Ana", "CIFRADA", "CIFRADA", "  12"},                      // sealed with this till's key
        {"Hache", "Zeta9", "Zeta9", "   5"},                        // one-way: the letters as stored
        {"O'Brien", "Plana", "Plana", "   3"},                      // clear rows keep working
        {"SinClave", "", "", ""},                                   // Null counts as empty
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        dialogos().onModal<Frm_LoginV>([&](Frm_LoginV& f) {
            EXPECT_TRUE(elige(f, QString::fromUtf8(c.usuario)));
            f.txtContrasenia->setText(QString::fromUtf8(c.tecleada));
            f.CmdAceptar_Click();
            return f.result();
        });
        Frm_LoginV f;
        EXPECT_EQ(Session::actual().services.dialogs->showModal(f, QStringLiteral("Frm_LoginV")), QDialog::Accepted);
        EXPECT_TRUE(f.OK);
        EXPECT_EQ(f.Usuario, QString::fromUtf8(c.usuario));
        EXPECT_EQ(f.Clave, QString::fromUtf8(c.clave));
        EXPECT_EQ(sesion->gUsuarioLogeado, QString::fromUtf8(c.usuario));
        EXPECT_EQ(sesion->gCaja, QString::fromUtf8(c.caja));
    }
}

TEST_F(ControlSupervisor, APasswordOnlyThisTillCouldReadGoesBackToTheSuitesFormOnlyInThisSystemsRow)
{
    const auto clave = [&](const char* nombre, const char* sistema = "QT582XB") {
        return filas(QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = %1 AND SISTEMA = %2")
                         .arg(DB_Dll::SQLValue(QString::fromUtf8(nombre)), DB_Dll::SQLValue(QString::fromUtf8(sistema))))
            .value(0);
    };
    // The suite keys its users by name and system: another system's user of the same
    // name holds the same stored form and is none of this program's business.
    usuariosPorSistema();
    agrega(QStringLiteral("Hache"), UnaViaZeta9, QStringLiteral("5"), QStringLiteral("CONTAB"));
    agrega(QStringLiteral("Ana"), clave("Ana"), QStringLiteral("12"), QStringLiteral("CONTAB"));
    const QString sellada = clave("Ana");
    const QString compartida = clave("Zulema");
    const CorvPrint2::Utiles u;
    for (int vez = 0; vez < 2; ++vez) {
        for (const auto& [usuario, tecleada] : {std::pair{"O'Brien", "PLANA"}, std::pair{"Ana", "cifrada"},
                                                std::pair{"Hache", "Zeta9"}, std::pair{"Zulema", "zeta9"},
                                                std::pair{"SinClave", ""}}) {
            SCOPED_TRACE(usuario);
            dialogos().onModal<Frm_LoginV>([&](Frm_LoginV& f) {
                EXPECT_TRUE(elige(f, QString::fromUtf8(usuario)));
                f.txtContrasenia->setText(QString::fromUtf8(tecleada));
                f.CmdAceptar_Click();
                return f.result();
            });
            Frm_LoginV f;
            EXPECT_EQ(Session::actual().services.dialogs->showModal(f, QStringLiteral("Frm_LoginV")), QDialog::Accepted);
        }
        // Each in the suite's form, with the password's own letters.
        EXPECT_EQ(u.LeerClave(clave("Ana")).forma, CorvPrint2::Utiles::FormaClave::Compartida);
        EXPECT_EQ(u.DecodificarClave(clave("Ana")), QStringLiteral("Cifrada"));
        EXPECT_EQ(u.LeerClave(clave("Hache")).forma, CorvPrint2::Utiles::FormaClave::Compartida);
        EXPECT_EQ(u.DecodificarClave(clave("Hache")), QStringLiteral("Zeta9"));
        // What the suite already reads stays as it is.
        EXPECT_EQ(clave("O'Brien"), QStringLiteral("plana"));
        EXPECT_EQ(clave("Zulema"), compartida);
        EXPECT_TRUE(clave("SinClave").isEmpty());
        // The other system's rows of the same names are left as they were.
        EXPECT_EQ(clave("Hache", "CONTAB"), UnaViaZeta9);
        EXPECT_EQ(clave("Ana", "CONTAB"), sellada);
    }
    // A wrong password rewrites nothing.
    agrega(QStringLiteral("Xavier"), u.SellarClave(QStringLiteral("clara")), QStringLiteral("4"));
    const QString deXavier = clave("Xavier");
    dialogos().expectMsgBox("Clave Incorrecta", mr::OK, "Atención", mb::Information);
    Frm_LoginV f;
    ASSERT_TRUE(elige(f, QStringLiteral("Xavier")));
    f.txtContrasenia->setText(QStringLiteral("Clara "));
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(clave("Xavier"), deXavier);
}

TEST_F(ControlSupervisor, AWrongPasswordSaysClaveIncorrectaAndAllowsAnotherTry)
{
    // Surrounding blanks are not dropped; letter case alone makes no password wrong.
    for (const char* mala : {" Zeta9", "Zeta9 ", "", "otra"}) {
        SCOPED_TRACE(mala);
        dialogos().expectMsgBox("Clave Incorrecta", mr::OK, "Atención", mb::Information);
        Frm_LoginV f;
        ASSERT_TRUE(elige(f, QStringLiteral("Zulema")));
        f.txtContrasenia->setText(QString::fromUtf8(mala));
        f.CmdAceptar_Click();
        EXPECT_FALSE(f.OK);
        EXPECT_NE(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.txtContrasenia->text(), QString::fromUtf8(mala));
        EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("cajero"));
        EXPECT_EQ(sesion->gCaja, QStringLiteral("   2"));
    }
    // The same form accepts the next try.
    dialogos().expectMsgBox("Clave Incorrecta", mr::OK, "Atención", mb::Information);
    Frm_LoginV f;
    ASSERT_TRUE(elige(f, QStringLiteral("Ana")));
    f.txtContrasenia->setText(QStringLiteral("Cifrad"));
    f.CmdAceptar_Click();
    f.txtContrasenia->setText(QStringLiteral("cifrada"));
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("Ana"));
}

TEST_F(ControlSupervisor, AUserWhoIsNoLongerThereIsClaveIncorrecta)
{
    dialogos().expectMsgBox("Clave Incorrecta", mr::OK, "Atención", mb::Information);
    Frm_LoginV f;
    ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = 'Ana'"));
    f.txtContrasenia->setText(QStringLiteral("Cifrada"));
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("cajero"));
}

TEST_F(ControlSupervisor, EnterInThePasswordAccepts)
{
    Frm_LoginV f;
    ASSERT_TRUE(elige(f, QStringLiteral("Zulema")));
    f.txtContrasenia->setText(QStringLiteral("Zeta9"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(f.txtContrasenia, &enter);
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("Zulema"));
}

TEST_F(ControlSupervisor, WithoutProgramUsersAcceptAsksToChooseOne)
{
    ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS WHERE SISTEMA = 'QT582XB'"));
    dialogos().expectMsgBox("No ha seleccionado un Usuario", mr::OK, "Contraseñas", mb::Critical);
    Frm_LoginV f;
    EXPECT_EQ(f.LstUsuarios->count(), 0);
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    EXPECT_NE(f.result(), QDialog::Accepted);
}

TEST_F(ControlSupervisor, CancelLeavesUserAndCashBoxAsTheyWere)
{
    dialogos().onModal<Frm_LoginV>([](Frm_LoginV& f) {
        f.txtContrasenia->setText(QStringLiteral("Zeta9"));
        f.CmdCancelar_Click();
        return f.result();
    });
    Frm_LoginV f;
    EXPECT_EQ(Session::actual().services.dialogs->showModal(f, QStringLiteral("Frm_LoginV")), QDialog::Rejected);
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("cajero"));
    EXPECT_EQ(sesion->gCaja, QStringLiteral("   2"));
}

TEST(CajaDeContrasenia, AcceptAndCancelHideTheBoxAndKeepWhatWasTyped)
{
    FrmInputContrasenia f;
    EXPECT_EQ(f.lblIndicacion->text(), QStringLiteral("Ingrese la clave de autorizacion "));
    EXPECT_EQ(f.lblIndicacionSalir->text(), QStringLiteral("Ingrese la clave de autorizacion para Salir"));
    EXPECT_EQ(f.CmdAceptar->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(f.CmdCancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_TRUE(f.CmdAceptar->isDefault());
    EXPECT_EQ(f.txtfields->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.windowTitle().isEmpty());

    f.ImgCandado->setVisible(true);
    f.txtfields->setText(QStringLiteral("7791234567890"));
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.iAcepto);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.txtfields->text(), QStringLiteral("7791234567890"));

    f.CmdCancelar_Click();
    EXPECT_FALSE(f.iAcepto);
    f.CmdAceptar_Click();
    f.reject();  // Esc and the close box
    EXPECT_FALSE(f.iAcepto);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.txtfields->text(), QStringLiteral("7791234567890"));
}

} // namespace
