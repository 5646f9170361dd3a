/*
 * Checks the texts that describe the database server, and that they stay untouched when the server
 * cannot give them. DatosServidorSQL fills version, edition and machine through the database
 * layer, which can reconnect or ask the operator. TamanioBaseDatos fills the size past that layer,
 * so its failures raise no box. The failure tests start from texts already filled, since an empty
 * one could not show whether it was left alone, and most provoke the failure with an injector on
 * the session's connection.
 */
#include "sync/miru_cloud.h"

#include "common/sesion_comun.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_injection.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <sqlite3.h>

using namespace comuntest;

namespace {

class DatosDelServidor : public SesionComun {
protected:
    // Puts a new injector on the session's connection and returns it, so the test can arm a
    // failure just before the call it is meant for.
    std::shared_ptr<platform::db::FaultInjector> fallas()
    {
        auto f = std::make_shared<platform::db::FaultInjector>();
        gDB().gCnn.setFaultInjector(f);
        return f;
    }

    QString version = QStringLiteral("version previa");
    QString edicion = QStringLiteral("edicion previa");
    QString maquina = QStringLiteral("maquina previa");
    QString tamanio = QStringLiteral("tamanio previo");

    // The size is not compared here because DatosServidorSQL does not receive it.
    void esperaSinCambios()
    {
        EXPECT_EQ(version, QStringLiteral("version previa"));
        EXPECT_EQ(edicion, QStringLiteral("edicion previa"));
        EXPECT_EQ(maquina, QStringLiteral("maquina previa"));
    }
};

TEST_F(DatosDelServidor, TheEmbeddedDatabaseGivesItsVersionEditionMachineAndSize)
{
    QString v, e, m, t;
    MiruCloud::TamanioBaseDatos(*sesion, t);
    MiruCloud::DatosServidorSQL(*sesion, v, e, m);
    EXPECT_EQ(v, QString::fromLatin1(sqlite3_libversion()));
    EXPECT_EQ(e, QStringLiteral("SQLite (motor embebido)"));
    // The machine is the host name up to the first dot: "caja1.local" gives "caja1".
    EXPECT_EQ(m, QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0));
    // Two decimals are required, as in "0.25 MB"; "1 MB" or "1.5 MB" would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d MB$")).match(t).hasMatch()) << t.toStdString();
    EXPECT_TRUE(dialogos().shown().empty());

    // Texts already held are replaced by what the server gives.
    MiruCloud::DatosServidorSQL(*sesion, version, edicion, maquina);
    MiruCloud::TamanioBaseDatos(*sesion, tamanio);
    EXPECT_EQ(version, v);
    EXPECT_EQ(edicion, e);
    EXPECT_EQ(maquina, m);
    EXPECT_EQ(tamanio, t);
}

TEST_F(DatosDelServidor, TheSizeWithoutConnectionOrWithARefusedProcedureStaysAsItWasWithoutWarnings)
{
    // Closed connection.
    gDB().gCnn.Close();
    MiruCloud::TamanioBaseDatos(*sesion, tamanio);
    EXPECT_EQ(tamanio, QStringLiteral("tamanio previo"));

    // Lost link: the command bypasses the layer, so no reconnection and no box.
    abre(gDB(), QStringLiteral("TIENDA"));
    auto f = fallas();
    f->dropConnection();
    MiruCloud::TamanioBaseDatos(*sesion, tamanio);
    EXPECT_EQ(tamanio, QStringLiteral("tamanio previo"));
    // Still dropped after the call, which shows that nothing tried to reconnect.
    EXPECT_TRUE(f->dropped());

    // The server refuses the procedure.
    f->reset();
    // reset() lifts the drop first, so this refusal is the failure that the call meets.
    f->failNextStatements(1, platform::db::serverError(2812, QStringLiteral("No se encontró el procedimiento.")));
    MiruCloud::TamanioBaseDatos(*sesion, tamanio);
    EXPECT_EQ(tamanio, QStringLiteral("tamanio previo"));

    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DatosDelServidor, ARefusedQueryGoesThroughTheLayersBoxAndLeavesTheTexts)
{
    auto f = fallas();
    // Both replies must leave the texts alone. The failure covers one statement, so it is armed
    // again in each round.
    for (const int respuesta : {mr::Abort, mr::Ignore}) {
        SCOPED_TRACE(respuesta);
        f->failNextStatements(1, platform::db::serverError(195, QStringLiteral("SERVERPROPERTY no es una función.")));
        dialogos().expectMsgBox(contains(QStringLiteral("SERVERPROPERTY no es")), respuesta);
        MiruCloud::DatosServidorSQL(*sesion, version, edicion, maquina);
        esperaSinCambios();
        dialogos().verify();
    }
}

TEST_F(DatosDelServidor, WithTheServerLostAndTheOperatorClosingTheTextsStay)
{
    auto f = fallas();
    f->dropConnection();
    // The attempts to reconnect fail too, which brings the layer to ask the operator; No closes
    // the session's database.
    f->failNextOpens(10, platform::db::lostConnectionError({}));
    dialogos().expectMsgBox(contains(QStringLiteral("Se perdio la conexion")), mr::No);
    MiruCloud::DatosServidorSQL(*sesion, version, edicion, maquina);
    esperaSinCambios();
    EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_F(DatosDelServidor, ADroppedConnectionThatComesBackGivesTheDataWithoutWarnings)
{
    auto f = fallas();
    // Opens are not made to fail here, so the layer reconnects by itself and the query still gives
    // its data.
    f->dropConnection();
    MiruCloud::DatosServidorSQL(*sesion, version, edicion, maquina);
    EXPECT_EQ(version, QString::fromLatin1(sqlite3_libversion()));
    EXPECT_EQ(edicion, QStringLiteral("SQLite (motor embebido)"));
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace

namespace {

TEST(DatosDelServidorSinSesion, WithoutAnOpenDatabaseNothingFailsAndTheTextsStay)
{
    ASSERT_FALSE(Session::instalada());
    const auto servicios = testsupport::makeTestServices();
    Session sinBase(servicios);
    // Replaced with a function that does nothing, so the operator's choice to close does not end
    // the test program.
    sinBase.salir = [](int) {};
    // A session that never opened its database: the layer tells the operator, who closes.
    servicios.scripted->expectMsgBox(testsupport::contains(QStringLiteral("Se perdio la conexion")), platform::ui::mr::No);
    QString version = QStringLiteral("v"), edicion = QStringLiteral("e"), maquina = QStringLiteral("m");
    QString tamanio = QStringLiteral("t");
    MiruCloud::DatosServidorSQL(sinBase, version, edicion, maquina);
    MiruCloud::TamanioBaseDatos(sinBase, tamanio);
    // One comparison covers the four texts: a change in any of them breaks "vemt".
    EXPECT_EQ(version + edicion + maquina + tamanio, QStringLiteral("vemt"));
}

} // namespace
