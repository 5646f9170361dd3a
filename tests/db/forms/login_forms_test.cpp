/*
 * Runs the sign-in form, the user-change form, the lock screen and the authorisation box without a
 * person at the keyboard, and checks what each leaves in its own fields, the session, the INI file
 * and TA_USUARIOS. A modal form is answered by a handler queued beforehand with onModal, which
 * fills the boxes, calls the click method and returns the form's result; a message box is
 * announced with expectMsgBox. Both have to be queued before the call that opens the dialog. Forms
 * that need no modal answer are built and driven directly. The two fixtures share the database and
 * session of SesionComun: one isolates the remembered name, the other refills the users' table
 * with one row per way of storing a password.
 */
#include "common/sesion_comun.h"
#include "db/forms/frm_input_contrasenia.h"
#include "db/forms/frm_login_2.h"
#include "db/clave_usuario.h"
#include "db/forms/frm_loginv.h"
#include "db/forms/frm_tpv_espera.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "support/terminales.h"
#include "support/usuarios_por_sistema.h"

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

// Reads the remembered name straight from the INI, past the form. The default "<ninguno>" comes
// back when the key is absent, so a test can tell "nothing was written" from an empty name that
// was written.
QString iniRecordado(const QString& seccion)
{
    return CorvPrint2::Ini().LeerIni(QStringLiteral("QT582xb.INI"), seccion, QStringLiteral("UltimoLogin3"),
                                     QStringLiteral("<ninguno>"));
}

// Each test gets its own executable name, so its own INI section, in the process-wide data folder.
class LoginInicial : public SesionComun {
protected:
    // The section is "PDV" plus the first eight hexadecimal digits of a new UUID. It has to be in
    // nombreProceso before a test builds the form, because the remembered name is looked up under
    // it at load.
    LoginInicial()
    {
        seccion = QStringLiteral("PDV") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        sesion->gDB().entorno()->nombreProceso = seccion;
    }
    QString seccion;
};

// The section is new, so there is no remembered name and the form falls back to "Administrador".
// This form is never shown; its texts and the false OK are those left by construction alone.
TEST_F(LoginInicial, ShowsItsTextsAndProposesAdministradorWithoutARememberedName)
{
    Frm_Login_2 f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ingrese su Nombre y su Contraseña"));
    EXPECT_EQ(f.lblRecuerde->text(),
              QStringLiteral("Recuerde que el sistema no diferencia el uso de minúsculas y mayúsculas para la contraseña"));
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("Terminal punto de venta"));
    EXPECT_EQ(f.cmdAceptar2->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(f.CmdCancelar2->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(f.txtContrasenia2->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.LblVersion->text().startsWith(QStringLiteral("Version: ")));
    // Two dots mean a version of three parts, in the manner of 1.2.3, whatever the numbers are.
    EXPECT_EQ(f.LblVersion->text().count(u'.'), 2);
    EXPECT_EQ(f.txtUsuario->text(), QStringLiteral("Administrador"));
    EXPECT_FALSE(f.OK);
}

TEST_F(LoginInicial, AcceptReturnsNameAndPasswordTrimmedAndRemembersTheTypedName)
{
    // Stored before PideLogin builds the form, since the proposed name is read at load.
    CorvPrint2::Ini().GrabarIni(QStringLiteral("QT582xb.INI"), seccion, QStringLiteral("UltimoLogin3"),
                                QStringLiteral("cajero"));
    QString propuesto;
    // The handler runs inside PideLogin. It copies the proposed name first, because the next line
    // overwrites the box, and the check on it can only be made once the call has returned.
    dialogos().onModal<Frm_Login_2>([&](Frm_Login_2& f) {
        propuesto = f.txtUsuario->text();
        f.txtUsuario->setText(QStringLiteral(" Supervisor "));
        f.txtContrasenia2->setText(QStringLiteral("  Clave Con Blancos "));
        f.cmdAceptar2_Click();
        return f.result();
    });
    // The result carries " Supervisor " as "Supervisor" and "  Clave Con Blancos " as "Clave Con
    // Blancos": the outer blanks go, the inner ones stay.
    const ResultadoLogin r = PideLogin();
    EXPECT_EQ(propuesto, QStringLiteral("cajero"));
    EXPECT_TRUE(r.resultado.hecho());
    EXPECT_EQ(r.Usuario, QStringLiteral("Supervisor"));
    EXPECT_EQ(r.Password, QStringLiteral("Clave Con Blancos"));
    // Written as typed, before any check of the user: a refused login still leaves the name.
    EXPECT_EQ(iniRecordado(seccion), QStringLiteral(" Supervisor "));
    // Reads the whole file as bytes instead of one key, so the password would be found under any
    // section or key. The trimmed text is contained in the typed one, so one search covers both.
    QFile ini(platform::os::dataFile(QStringLiteral("QT582xb.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("Clave Con Blancos"));
}

TEST_F(LoginInicial, TheUserBoxTakesNoMoreCharactersThanTheNameColumnOfTheUsersTable)
{
    // The column width comes from the schema folder named by this variable. It points at the
    // source tree only while the form is built and is put back before the first check, so other
    // tests keep their own setting.
    const QByteArray esquemaPrevio = qgetenv("PDV_SCHEMA_DIR");
    qputenv("PDV_SCHEMA_DIR", QByteArrayLiteral(PDV_SOURCE_DIR "/schema"));
    // Even a remembered name longer than the column is cut when the form loads.
    CorvPrint2::Ini().GrabarIni(QStringLiteral("QT582xb.INI"), seccion, QStringLiteral("UltimoLogin3"), QString(60, u'r'));
    Frm_Login_2 f;
    qputenv("PDV_SCHEMA_DIR", esquemaPrevio);
    // The remembered name of 60 letters is cut to the 50 of the column, so the limit also holds
    // for text the form sets by itself.
    EXPECT_EQ(f.txtUsuario->maxLength(), 50);
    EXPECT_EQ(f.txtUsuario->text(), QString(50, u'r'));
    f.txtUsuario->clear();
    // Key events take the path of real typing, unlike setText. sendEvent delivers at once and does
    // not take ownership, so one event on the stack serves for all 300 presses; the first 50 stay
    // and the other 250 are dropped.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    for (int i = 0; i < 300; ++i)
        QCoreApplication::sendEvent(f.txtUsuario, &tecla);
    EXPECT_EQ(f.txtUsuario->text(), QString(50, u'a'));
}

// The password is filled in before either Enter, so the only difference between the two presses is
// the box that receives them. In the user box OK stays false; in the password box the same event
// accepts the form and copies the text to Password.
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

// Two handlers are queued and the two PideLogin calls use them in order: the first presses Cancel,
// the second closes the window. Both type "otro" first, so the sentinel read at the end proves
// that the name is stored on accepting and not while typing.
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

// Fixture for the tests that need known users. Its rows differ in how the password is stored, in
// system and in group flag, and the expected values of the tests below lean on them, so changing a
// row here can break several tests at once.
class ControlSupervisor : public SesionComun {
protected:
    ControlSupervisor()
    {
        // Emptied first so that the list, its order and the first row depend on the rows below
        // alone.
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
        const CorvPrint2::Utiles u;
        // Inserted first although it sorts last, so a list in table order would not pass for a
        // sorted one.
        agrega(QStringLiteral("Zulema"), u.CodificarClave(QStringLiteral("Zeta9")), QStringLiteral("7"));
        agrega(QStringLiteral("Beto"), u.CodificarClave(QStringLiteral("  ConBlancos ")), QStringLiteral("1"));
        agrega(QStringLiteral("Ana"), u.SellarClave(QStringLiteral("Cifrada")), QStringLiteral("12"));
        // "Hache" in the one-way form an earlier version wrote: "Zeta9".
        agrega(QStringLiteral("Hache"), UnaViaZeta9, QStringLiteral("5"));
        agrega(QStringLiteral("O'Brien"), QStringLiteral("plana"), QStringLiteral("3"));
        // Both values are null strings, which agrega writes as NULL: a user without password and
        // without cash box.
        agrega(QStringLiteral("SinClave"), {}, {});
        // These two rows must stay out of the list: Encargados belongs to the program but is a
        // group, and Contable is a user of another system.
        agrega(QStringLiteral("Encargados"), QStringLiteral("g"), QStringLiteral("1"), QStringLiteral("QT582XB"), 1);
        agrega(QStringLiteral("Contable"), QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("CONTAB"), 0);
        // Starting values that the tests of refused and cancelled sign-ins look for afterwards.
        // The cash box is right-aligned in four characters, as the form writes it: "2" is "   2"
        // and "12" is "  12".
        sesion->gUsuarioLogeado = QStringLiteral("cajero");
        sesion->gCaja = QStringLiteral("   2");
    }

    // Adds one row to TA_USUARIOS. The password goes in exactly as given, so the caller chooses
    // its stored form by encoding, sealing or hashing it beforehand.
    void agrega(const QString& nombre, const QString& clave, const QString& caja,
                const QString& sistema = QStringLiteral("QT582XB"), int grupo = 0)
    {
        // A null string becomes the word NULL without quotes, an empty one becomes ''. Apostrophes
        // are doubled, so O'Brien goes in as 'O''Brien'.
        const auto lit = [](const QString& t) {
            return t.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + DB_Dll::SQLTexto(t) + u'\'';
        };
        // All five values are passed in one call of arg, which replaces the places in a single
        // pass. With chained calls, a "%2" inside a name or password would be taken for a place to
        // fill.
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, idcaja) "
                               "VALUES (%1, %2, %3, %4, %5)")
                    .arg(lit(nombre), lit(clave), lit(sistema), QString::number(grupo), lit(caja)));
    }

    // The users' table keyed by name and system, as the suite's databases hold it:
    // each system may have a user of the same name.
    void usuariosPorSistema()
    {
        // Call this before adding a name that already exists under another system. The rows the
        // constructor added survive the change. ASSERT_TRUE needs a void function, and on failure
        // it leaves this helper only, not the test that called it.
        const QString error = pdv::test::UsuariosPorSistema(db.file());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Selects the user as a click in the list would. Returns false when the name is not listed, so
    // a caller can stop there instead of going on with the row chosen at load, which would be
    // another user.
    static bool elige(Frm_LoginV& f, const QString& nombre)
    {
        const auto items = f.LstUsuarios->findItems(nombre, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        f.LstUsuarios->setCurrentItem(items.first());
        return true;
    }
};

// Of the eight rows of the fixture six are listed. The first one is already chosen when the form
// opens, so Accept has a user even if nobody touches the list.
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
    // Clave is what was typed, trimmed, and not what is stored: "zETA9" comes back as "zETA9"
    // although the row holds "Zeta9".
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
        // The handler receives the same form that showModal is given below, so its fields can be
        // read after it closes. It uses EXPECT_TRUE because the ASSERT macros cannot be used in a
        // function that returns a value.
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
        // The session is shared by all the cases, so each one must replace what the one before
        // left. For SinClave the null cash box even empties gCaja, which held "   3" from O'Brien.
        EXPECT_EQ(sesion->gUsuarioLogeado, QString::fromUtf8(c.usuario));
        EXPECT_EQ(sesion->gCaja, QString::fromUtf8(c.caja));
    }
}

TEST_F(ControlSupervisor, APasswordOnlyThisProgramWroteGoesBackToTheSuitesFormInEveryRowOfTheName)
{
    // Reads the stored password of one name in one system. value(0) gives an empty string when
    // there is no row, so a missing row looks the same as an empty password.
    const auto clave = [&](const char* nombre, const char* sistema = "QT582XB") {
        return filas(QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = %1 AND SISTEMA = %2")
                         .arg(DB_Dll::SQLValue(QString::fromUtf8(nombre)), DB_Dll::SQLValue(QString::fromUtf8(sistema))))
            .value(0);
    };
    // The suite keys its users by name and system. An earlier version of this
    // program wrote its forms into every row of the name; another system's row in
    // the suite's own form holds that system's password.
    usuariosPorSistema();
    const CorvPrint2::Utiles u;
    // The same one-way text as in the program's own row, now under CONTAB: signing in as Hache has
    // to rewrite both.
    agrega(QStringLiteral("Hache"), UnaViaZeta9, QStringLiteral("5"), QStringLiteral("CONTAB"));
    // Copies Ana's sealed text as it stands, so both rows hold the same seal. The STOCK row below
    // is sealed too, but over another password, and must keep that password when its form changes.
    agrega(QStringLiteral("Ana"), clave("Ana"), QStringLiteral("12"), QStringLiteral("CONTAB"));
    agrega(QStringLiteral("Ana"), u.SellarClave(QStringLiteral("DeStock")), QStringLiteral("12"), QStringLiteral("STOCK"));
    agrega(QStringLiteral("Hache"), u.CodificarClave(QStringLiteral("DeVentas")), QStringLiteral("5"), QStringLiteral("VENTAS"));
    agrega(QStringLiteral("Zulema"), QStringLiteral("enclaro"), QStringLiteral("7"), QStringLiteral("CONTAB"));
    // Taken before any sign-in, to compare these two rows letter by letter later. Decoding them
    // would not show a rewrite that kept the same password.
    const QString deVentas = clave("Hache", "VENTAS");
    const QString compartida = clave("Zulema");
    // The second round signs in with the rows already rewritten by the first. The same passwords
    // must still work and the same checks hold, so the rewrite can be repeated without damage.
    for (int vez = 0; vez < 2; ++vez) {
        // Hache is typed with its exact letters because a one-way form cannot match another case
        // in the first round. The others are typed in a different case, to show that the stored
        // letters do not come from the keyboard: "cifrada" is typed and "Cifrada" is stored.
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
        // Each row this program sealed or hashed, whatever its system, in the
        // suite's form with the password's own letters.
        for (const char* sistema : {"QT582XB", "CONTAB"}) {
            SCOPED_TRACE(sistema);
            EXPECT_EQ(u.LeerClave(clave("Ana", sistema)).forma, CorvPrint2::Utiles::FormaClave::Compartida);
            EXPECT_EQ(u.DecodificarClave(clave("Ana", sistema)), QStringLiteral("Cifrada"));
            EXPECT_EQ(u.LeerClave(clave("Hache", sistema)).forma, CorvPrint2::Utiles::FormaClave::Compartida);
            EXPECT_EQ(u.DecodificarClave(clave("Hache", sistema)), QStringLiteral("Zeta9"));
        }
        // A sealed row of another password is read here, so it goes back too, with its own.
        EXPECT_EQ(u.LeerClave(clave("Ana", "STOCK")).forma, CorvPrint2::Utiles::FormaClave::Compartida);
        EXPECT_EQ(u.DecodificarClave(clave("Ana", "STOCK")), QStringLiteral("DeStock"));
        // What the suite already reads stays as it is, in any system's row.
        EXPECT_EQ(clave("O'Brien"), QStringLiteral("plana"));
        EXPECT_EQ(clave("Zulema"), compartida);
        EXPECT_EQ(clave("Zulema", "CONTAB"), QStringLiteral("enclaro"));
        EXPECT_EQ(clave("Hache", "VENTAS"), deVentas);
        EXPECT_TRUE(clave("SinClave").isEmpty());
    }
    // A wrong password rewrites nothing.
    agrega(QStringLiteral("Xavier"), u.SellarClave(QStringLiteral("clara")), QStringLiteral("4"));
    // The sealed text before the failed attempt. A seal is a form that a right password would
    // rewrite, so finding it unchanged says something.
    const QString deXavier = clave("Xavier");
    dialogos().expectMsgBox("Clave Incorrecta", mr::OK, "Atención", mb::Information);
    Frm_LoginV f;
    ASSERT_TRUE(elige(f, QStringLiteral("Xavier")));
    // Letter case alone would be accepted; the blank at the end is what makes this password wrong.
    f.txtContrasenia->setText(QStringLiteral("Clara "));
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(clave("Xavier"), deXavier);
}

// Two tills on one shop file, the rows as an earlier version left them: the
// user's password one-way, or sealed by till 0, in this system's row and in
// another system's row that comes first. The sign-in and the lock screen read
// the first row of the name. After one right sign-in on a till that can read
// it, the password in other letter case signs in and unlocks on both tills.
TEST_F(ControlSupervisor, AfterARightSignInThePasswordInAnyLetterCaseSignsInAndUnlocksOnBothTills)
{
    usuariosPorSistema();
    testsupport::Terminales cajas;
    const CorvPrint2::Utiles u;
    // Without a system or an order in the query, this is the first row the database gives for the
    // name. It is read again at each sign-in, so the check sees what the previous one wrote.
    const auto primeraFila = [&] {
        return filas(QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'Demo'")).value(0);
    };
    // Changes to the given till before checking, because which sealed passwords can be read
    // depends on the till in use.
    const auto ingresa = [&](int caja, const QString& tecleada) {
        cajas.usa(caja);
        return db::VerificaClaveDeUsuario(gDB(), QStringLiteral("Demo"), tecleada, primeraFila());
    };
    // Unlocks through the real lock screen: Demo is made the signed-in user, the handler types the
    // password, and the value returned is that of PuntoDeVentaEnEspera.
    const auto desbloquea = [&](int caja, const QString& tecleada) {
        cajas.usa(caja);
        sesion->gUsuarioLogeado = QStringLiteral("Demo");
        dialogos().onModal<FrmTPVEspera>([tecleada](FrmTPVEspera& f) {
            f.TxtContrasenia->setText(tecleada);
            f.CmdAceptar_Click();
            return f.result();
        });
        return PuntoDeVentaEnEspera();
    };
    // Till 0 has to be in use before the next line, since SellarClave seals for the current till
    // and the test needs a seal that till 1 cannot read.
    cajas.usa(0);
    const QString formas[] = {UnaViaZeta9, u.SellarClave(QStringLiteral("Zeta9"))};
    for (const QString& forma : formas) {
        // The first three characters name the form in a failure message, such as "H1:" for the
        // one-way one.
        SCOPED_TRACE(forma.left(3).toStdString());
        // Removes the rows the previous form left already rewritten, so each form starts from its
        // old state.
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = 'Demo'"));
        // The other system's row goes in first so that it is the one primeraFila finds. A rewrite
        // limited to the program's own row would leave this one in the old form and the checks on
        // till 1 would fail.
        agrega(QStringLiteral("Demo"), forma, QStringLiteral("1"), QStringLiteral("CONTAB"));
        agrega(QStringLiteral("Demo"), forma, QStringLiteral("1"));
        // Till 1 cannot read till 0's seal; the one-way form takes only its own letters.
        EXPECT_FALSE(ingresa(1, QStringLiteral("ZETA9")));
        // Stops the test on failure, because everything after it depends on the rewrite made by
        // this sign-in.
        ASSERT_TRUE(ingresa(0, QStringLiteral("Zeta9")));
        for (int caja : {0, 1}) {
            SCOPED_TRACE(caja);
            EXPECT_TRUE(ingresa(caja, QStringLiteral("ZETA9")));
            EXPECT_TRUE(desbloquea(caja, QStringLiteral("zeta9")));
        }
        // Both rows must carry the new prefix, the CONTAB one included. The count arrives as text,
        // in a list of one element.
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'Demo' AND Password LIKE 'S1:%'")),
                  QStringList{QStringLiteral("2")});
    }
    // Each unlock queued a handler, one per form and till. If PuntoDeVentaEnEspera returned
    // without opening the lock screen, its handler would be left over here.
    EXPECT_TRUE(dialogos().allConsumed());
}

// A refusal leaves the form open for correction: OK stays false, the typed text stays in the box,
// and the session keeps the user and cash box of the fixture.
TEST_F(ControlSupervisor, AWrongPasswordSaysClaveIncorrectaAndAllowsAnotherTry)
{
    // Surrounding blanks are not dropped; letter case alone makes no password wrong.
    for (const char* mala : {" Zeta9", "Zeta9 ", "", "otra"}) {
        SCOPED_TRACE(mala);
        // Queued inside the loop because each attempt shows its own message.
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
    // One letter short of "Cifrada". The form is not rebuilt before the next try, so OK has to go
    // from false to true on the same object.
    f.txtContrasenia->setText(QStringLiteral("Cifrad"));
    f.CmdAceptar_Click();
    f.txtContrasenia->setText(QStringLiteral("cifrada"));
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("Ana"));
}

// The order matters: the form loads its list while Ana exists and has her chosen as first row, and
// only then is she deleted. The password is the right one for her, so the refusal can only come
// from looking the user up again on Accept.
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

// Nothing but the key press triggers the acceptance here; the click method is not called by the
// test.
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
    // Also removes the group Encargados. Contable remains in the table, so the empty list shows
    // that the form filters by system.
    ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS WHERE SISTEMA = 'QT582XB'"));
    dialogos().expectMsgBox("No ha seleccionado un Usuario", mr::OK, "Contraseñas", mb::Critical);
    Frm_LoginV f;
    EXPECT_EQ(f.LstUsuarios->count(), 0);
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    EXPECT_NE(f.result(), QDialog::Accepted);
}

// Shown through the dialog service so that the result is the one a caller would get. Rejected, a
// false OK and the fixture's session values must all agree.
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

// Uses no session or database: the box only collects text. It reports through iAcepto, and the
// text stays readable after it closes, so checking the password is left to the code that opened
// it.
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

    // Follows an accepted round on purpose: iAcepto is true at this point, so Cancel has to clear
    // it and not merely leave it alone.
    f.CmdCancelar_Click();
    EXPECT_FALSE(f.iAcepto);
    // Sets iAcepto again so that reject has something to clear. Without this step the false value
    // would be the one left by Cancel.
    f.CmdAceptar_Click();
    f.reject();  // Esc and the close box
    EXPECT_FALSE(f.iAcepto);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.txtfields->text(), QStringLiteral("7791234567890"));
}

} // namespace
