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
    int k = Vendrix::Tecla(QStringLiteral("GRABAR"));
    EXPECT_FALSE(v.ProcesarTecla(k));
    EXPECT_EQ(k, Vendrix::Tecla(QStringLiteral("GRABAR")));
    EXPECT_TRUE(raised.isEmpty());
}

TEST_F(ControlConRegistro, EveryEnabledCommandIsRaisedByItsOwnKeyOnly)
{
    for (const QString& b : Vendrix::Comandos()) {
        Vendrix solo;
        QStringList r;
        solo.click = [&](const QString& w) { r << w; };
        // Enable just this one through the public flags.
        const QString u = b;
        solo.nuevoenabled = u == "NUEVO";
        solo.borrarenabled = u == "BORRAR";
        solo.grabarenabled = u == "GRABAR";
        solo.planillaenabled = u == "PLANILLA";
        solo.consultaenabled = u == "CONSULTAR";
        solo.reporteenabled = u == "REPORTE";
        solo.cancelarenabled = u == "CANCELAR";
        solo.cerrarenabled = u == "CERRAR";
        for (const QString& otro : Vendrix::Comandos()) {
            int k = Vendrix::Tecla(otro);
            ASSERT_NE(k, 0) << otro.toStdString();
            solo.ProcesarTecla(k);
            EXPECT_EQ(k == 0, otro == b) << otro.toStdString();
        }
        EXPECT_EQ(r, QStringList{b});
    }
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
