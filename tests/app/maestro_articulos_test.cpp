/*
 * Starts the article master program inside the test process on a demo database built in a
 * temporary data folder, and checks two ways of signing in. The fixture points the environment at
 * that folder, installs a Session on fake services and creates the database; the tests then call
 * Main and inspect the form it returns. One passes the session text with the password in the
 * environment, the other passes nothing and scripts the login window. Environment and installed
 * Session are process-wide, so the destructor resets them.
 */
#include "app/maestro_articulos.h"
#include "app/principal_pdv.h"
#include "articles/forms/frm_art_alta.h"
#include "db/forms/frm_login_2.h"
#include "platform/os/paths.h"
#include "session/base_demo.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"
#include "support/fake_services.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

namespace mr = platform::ui::mr;

// The article master program started in this process on the demo shop.
class ProgramaArticulos : public ::testing::Test {
protected:
    ProgramaArticulos() : services(testsupport::makeTestServices())
    {
        datosPrevios = qEnvironmentVariable("PDV_DATA_DIR");
        qputenv("PDV_DATA_DIR", carpeta.path().toUtf8());
        qputenv("PDV_SCHEMA_DIR", QByteArrayLiteral(PDV_SOURCE_DIR "/schema"));
        qunsetenv("PDV_SESION_CLAVE");
        services.fakeClock->setNow(QDateTime::currentDateTime());
        auto s = std::make_unique<Session>(services);
        sesion = s.get();
        // Exit requests are recorded here, so a test can assert that none was made.
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
        Session::instalar(std::move(s));
        // Drops the 7 characters of "sqlite:" to leave the plain folder path. PDV_DATA_DIR must
        // already be set, since the demo's folder lies inside the data folder.
        const QString carpetaDemo = PrincipalPDV::ServidorDemo().mid(7);
        EXPECT_TRUE(QDir().mkpath(carpetaDemo));
        QString error;
        EXPECT_TRUE(CreaBaseDemo(carpetaDemo, PrincipalPDV::BaseDemo(), QDate::currentDate(), CarpetaEsquema(), &error))
            << error.toStdString();
    }
    ~ProgramaArticulos() override
    {
        // The form goes first, while the Session it was opened on is still installed; after the
        // next line the sesion pointer must not be used.
        arranque = {};
        Session::instalar(nullptr);
        qputenv("PDV_DATA_DIR", datosPrevios.toUtf8());
        qunsetenv("PDV_SESION_CLAVE");
    }
    testsupport::ScriptedDialogs& dialogos() { return *services.scripted; }

    QTemporaryDir carpeta;
    QString datosPrevios;
    testsupport::TestServices services;
    Session* sesion = nullptr;
    std::vector<int> salidas;
    MaestroArticulos::Arranque arranque;
};

TEST_F(ProgramaArticulos, TheSessionTextAndThePasswordInTheEnvironmentOpenTheForm)
{
    // What a launcher hands it: the session text without the password, which travels in the environment.
    const QString linea = ModGlobal::ParametrosSinClave(ModGlobal::ArmaParametrosConexion(
        PrincipalPDV::ServidorDemo(), PrincipalPDV::BaseDemo(), QStringLiteral("DEMO"), QStringLiteral("demo")));
    // Guards the premise: with the password still in the text, the sign-in below would prove
    // nothing about the environment.
    ASSERT_TRUE(ModGlobal::ValorParametroSesion(linea, QStringLiteral("@Password")).isEmpty());
    qputenv("PDV_SESION_CLAVE", "demo");
    arranque = MaestroArticulos::Main(linea);
    ASSERT_TRUE(arranque.alta);
    EXPECT_TRUE(arranque.alta->isVisible());
    EXPECT_TRUE(arranque.alta->DesdeConsulta);
    EXPECT_TRUE(arranque.alta->Label1()->isHidden());
    EXPECT_EQ(arranque.alta->pIdLista, QStringLiteral("   1"));
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("DEMO"));
    // The password must not linger where programs started later would inherit it.
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_CLAVE"));
    EXPECT_TRUE(salidas.empty());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ProgramaArticulos, StartedAloneItSignsInThroughTheLoginWindow)
{
    // Registered before Main, because the login window runs modally inside that call.
    dialogos().onModal<Frm_Login_2>([](Frm_Login_2& f) {
        f.txtUsuario->setText(QStringLiteral("DEMO"));
        f.txtContrasenia2->setText(QStringLiteral("demo"));
        f.cmdAceptar2_Click();
        return f.result();
    });
    arranque = MaestroArticulos::Main(QString());
    ASSERT_TRUE(arranque.alta);
    EXPECT_EQ(arranque.alta->pIdLista, QStringLiteral("   1"));
}

} // namespace
