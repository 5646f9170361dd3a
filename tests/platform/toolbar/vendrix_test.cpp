/*
 * Exercises the command bar's logic without any widget. A key or a command word is matched to a
 * command, the command's enabled flag decides whether it may run, and the click callback then
 * receives its name. The fixture collects those names in raised, so a test can tell a refused
 * command from one that ran.
 */
#include "platform/toolbar/vendrix.h"

#include <Qt>
#include <gtest/gtest.h>

using platform::toolbar::Vendrix;

namespace {

struct ControlConRegistro : ::testing::Test {
    Vendrix v;
    QStringList raised;
    ControlConRegistro()
    {
        v.click = [this](const QString& b) { raised << b; };
    }
};

TEST_F(ControlConRegistro, AKeyOfADisabledCommandRaisesNothingAndPassesOn)
{
    // The key does belong to a command; only the flag, off from the start, holds it back.
    int k = Vendrix::Tecla(QStringLiteral("GRABAR"));
    EXPECT_FALSE(v.ProcesarTecla(k));
    EXPECT_EQ(k, Vendrix::Tecla(QStringLiteral("GRABAR")));
    EXPECT_TRUE(raised.isEmpty());
}

TEST_F(ControlConRegistro, OnlyTheSaveAndTheLookupHaveKeysAndTheKeyStillReachesTheControl)
{
    // The form hands over Windows key codes: F2 saves, F5 looks up; the other
    // commands have buttons only.
    v.nuevoenabled = v.borrarenabled = v.grabarenabled = v.planillaenabled = true;
    v.consultaenabled = v.reporteenabled = v.cancelarenabled = v.cerrarenabled = true;
    // An empty comando means that the key must raise nothing. The last case is Qt's own code for
    // F5, which must not be taken for the Windows code 116.
    const struct {
        int tecla;
        const char* comando;
    } casos[] = {{113, "GRABAR"}, {116, "CONSULTAR"}, {112, ""}, {114, ""}, {115, ""},
                 {117, ""},       {121, ""},          {122, ""}, {27, ""},  {int(Qt::Key_F5), ""}};
    for (const auto& c : casos) {
        raised.clear();
        int k = c.tecla;
        EXPECT_EQ(v.ProcesarTecla(k), *c.comando != 0) << c.tecla;
        EXPECT_EQ(k, c.tecla);
        // Joining an empty list gives an empty string, so one comparison covers both kinds of
        // case.
        EXPECT_EQ(raised.join(','), QString::fromLatin1(c.comando)) << c.tecla;
    }
    EXPECT_EQ(Vendrix::Tecla(QStringLiteral("grabar")), 113);
    EXPECT_EQ(Vendrix::Tecla(QStringLiteral("CONSULTAR")), 116);
    EXPECT_EQ(Vendrix::Tecla(QStringLiteral("NUEVO")), 0);
    EXPECT_EQ(Vendrix::Comandos().size(), 8);
}

TEST_F(ControlConRegistro, KeysWithoutACommandPassUnchanged)
{
    v.nuevoenabled = v.grabarenabled = v.cerrarenabled = true;
    int k = Qt::Key_A;
    EXPECT_FALSE(v.ProcesarTecla(k));
    EXPECT_EQ(k, int(Qt::Key_A));
    EXPECT_TRUE(raised.isEmpty());
}

TEST_F(ControlConRegistro, PressingACommandByWordIgnoresLetterCaseAndHonoursItsFlag)
{
    v.cerrarenabled = true;
    EXPECT_TRUE(v.Pulsar(QStringLiteral("cerrar")));
    EXPECT_FALSE(v.Pulsar(QStringLiteral("NUEVO")));
    EXPECT_FALSE(v.Pulsar(QStringLiteral("OTRO")));
    // The command arrives in capitals although it was asked for in lower case, and the two refused
    // words left nothing.
    EXPECT_EQ(raised, QStringList{QStringLiteral("CERRAR")});
}

TEST(Vendrix, StartsReadyWithEveryCommandDisabledAndReadsBackTheBusyFlag)
{
    Vendrix v;
    EXPECT_TRUE(v.listo);
    for (const QString& b : Vendrix::Comandos())
        EXPECT_FALSE(v.Habilitado(b)) << b.toStdString();
    v.listo = false;
    EXPECT_FALSE(v.listo);
}

} // namespace
