/*
 * Checks the screen that locks the point of sale until the logged user's password is typed. Some
 * tests use the form alone for its labels, timer, position and keys; the others call
 * PuntoDeVentaEnEspera, which shows it modally and checks what was accepted. A wrong password
 * gives a notice and the same form again, while a right one destroys it and returns true. The lock
 * time comes from the server's clock, which the tests set through the connection, and the elapsed
 * time from ticks fired by hand.
 */
#include "common/sesion_comun.h"
#include "db/forms/frm_tpv_espera.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/fault_injection.h"
#include "platform/ui/timer.h"
#include "sales/forms/frm_mv_ventas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using comuntest::SesionComun;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

QDateTime fh(int d, int m, int y, int hh, int mm, int ss)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

// Fills the user table with one row for each way a password may be stored: plain, empty, null,
// encoded, sealed and one-way. The logged user is changed by the tests, and the lock reads that
// user's row.
class PantallaEspera : public SesionComun {
protected:
    PantallaEspera()
    {
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
        const CorvPrint2::Utiles u;
        agrega(QStringLiteral("Cajero"), QStringLiteral("'Secreto'"));
        agrega(QStringLiteral("Libre"), QStringLiteral("''"));
        agrega(QStringLiteral("SinClave"), QStringLiteral("NULL"));
        agrega(QStringLiteral("Cifrada"), QStringLiteral("'") + u.CodificarClave(QStringLiteral("Oculta")) + QStringLiteral("'"));
        agrega(QStringLiteral("Sellada"), QStringLiteral("'") + u.SellarClave(QStringLiteral("Oculta")) + QStringLiteral("'"));
        // "Zeta9" in the one-way form an earlier version wrote.
        agrega(QStringLiteral("Hash"),
               QStringLiteral("'H1:1000:zYTia7kPXJZPY02pR-NR8A:BDLjnqgKbYb64q4paYTrgRaxGeQiWKvXWMz-rz_wgs4'"));
        // The name is pasted into the SQL text, so its quote is doubled here; the stored name is
        // O'Brien, as the unlocking cases write it.
        agrega(QStringLiteral("O''Brien"), QStringLiteral("'plana'"));
        sesion->gUsuarioLogeado = QStringLiteral("Cajero");
        servidorEn(fh(21, 12, 2026, 10, 15, 0));
    }

    void agrega(const QString& nombre, const QString& clave)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password) VALUES ('") + nombre + QStringLiteral("', ")
                + clave + QStringLiteral(")"));
    }

    // Fixes the time the connection reports as the server's. It has to be called before the form
    // is created, because the lock time is read on load.
    void servidorEn(const QDateTime& momento)
    {
        gDB().gCnn.setClock([momento] { return momento; });
    }

    // The operator types a text and presses Aceptar.
    void tecleaYAcepta(const QString& texto)
    {
        // Only queues the handler; it runs when the lock opens the form. The text is captured by
        // value because the handler outlives this call.
        dialogos().onModal<FrmTPVEspera>([texto](FrmTPVEspera& f) {
            f.TxtContrasenia->setText(texto);
            f.CmdAceptar_Click();
            return f.result();
        });
    }

    void esperaAviso()
    {
        dialogos().expectMsgBox(QStringLiteral("Contraseña Incorrecta"), mr::OK, QStringLiteral("Aviso al Operador"),
                                mb::Critical);
    }

    // The modal display ends without Aceptar (the program ending): the opener gives up.
    void terminaSinAceptar()
    {
        dialogos().onModal<FrmTPVEspera>([](FrmTPVEspera&) { return int(QDialog::Rejected); });
    }
};

TEST_F(PantallaEspera, LoadsWithUserServerTimeAndZeroElapsed)
{
    FrmTPVEspera f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Punto de Venta Bloqueado"));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.size(), QSize(624, 436));
    EXPECT_EQ(f.LblUsuario->text(), QStringLiteral("Cajero"));
    EXPECT_EQ(f.LblHoraBloqueo->text(), QStringLiteral("Hora de Bloqueo :21/12/2026 10:15:00"));
    EXPECT_EQ(f.LblTranscurrido->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(f.TxtContrasenia->objectName(), QStringLiteral("TxtContraseña"));
    EXPECT_EQ(f.TxtContrasenia->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.CmdAceptar->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(f.CmdSalir->text(), QStringLiteral("Salir del Sistema"));
    EXPECT_EQ(f.Timer1->Interval(), 1000);
    EXPECT_TRUE(f.Timer1->Enabled());
    EXPECT_TRUE(f.iAceptar.isEmpty());
    EXPECT_EQ(f.lblTitulo->x(), 0);
    // The title leaves a strip free at its right, measured with the form's own conversion, so the
    // check does not depend on the screen's scale.
    EXPECT_EQ(f.lblTitulo->width(), f.width() - f.aPixeles(100));
}

TEST_F(PantallaEspera, EachTickAdvancesOneSecondAsTimeOfDay)
{
    FrmTPVEspera f;
    struct Caso {
        const char* antes;
        const char* despues;
    };
    // The cases carry from seconds to minutes, from minutes to hours, and past midnight: after
    // 23:59:59 the count starts at 00:00:00, so whole days are not shown.
    const Caso casos[] = {
        {"00:00:00", "00:00:01"}, {"00:00:59", "00:01:00"}, {"00:59:59", "01:00:00"}, {"23:59:59", "00:00:00"}};
    for (const Caso& c : casos) {
        f.LblTranscurrido->setText(QString::fromLatin1(c.antes));
        // Fires the tick directly, without waiting for a second; a false result would mean that
        // the timer did not run.
        ASSERT_TRUE(f.Timer1->fire());
        EXPECT_EQ(f.LblTranscurrido->text(), QString::fromLatin1(c.despues)) << c.antes;
    }
}

TEST_F(PantallaEspera, SitsOverTheCornerOfTheSalesWindow)
{
    {
        FrmTPVEspera sinVentas;
        // Without a sales window the position must differ, or the equality below would prove
        // nothing.
        EXPECT_NE(sinVentas.pos(), QPoint(37, 55));
    }
    FrmMvVentas ventas;
    ventas.move(37, 55);
    ventas.show();
    {
        FrmTPVEspera f;
        EXPECT_EQ(f.pos(), QPoint(37, 55));
    }

    // The lock opened from the sales screen belongs to it while locked and is gone once unlocked.
    sesion->gUsuarioLogeado = QStringLiteral("Libre");
    QWidget* duenio = nullptr;
    QPoint donde;
    dialogos().onModal<FrmTPVEspera>([&](FrmTPVEspera& f) {
        // Owner and position are copied out here, because the form no longer exists once the call
        // below returns.
        duenio = f.parentWidget();
        donde = f.pos();
        f.CmdAceptar_Click();
        return f.result();
    });
    ASSERT_TRUE(PuntoDeVentaEnEspera());
    EXPECT_EQ(duenio, &ventas);
    EXPECT_EQ(donde, QPoint(37, 55));
    // The form is a child of the sales window, which outlives it; if it were only hidden, each
    // lock would leave another child behind.
    EXPECT_TRUE(ventas.findChildren<FrmTPVEspera*>().isEmpty());
}

TEST_F(PantallaEspera, OnlyAcceptLeavesItEscapeAndCloseDoNot)
{
    FrmTPVEspera f;
    f.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &escape);
    // close returns false when the window refuses the event, so neither this nor Escape may hide
    // the form or set iAceptar.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.iAceptar.isEmpty());

    f.TxtContrasenia->setText(QStringLiteral("  con blancos "));
    // Return in the password box works as Aceptar. The blanks around the text are trimmed into
    // iPASS, and iAceptar is a text: empty until accepted, then True.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(f.TxtContrasenia, &enter);
    EXPECT_EQ(f.iAceptar, QStringLiteral("True"));
    EXPECT_EQ(f.iPASS, QStringLiteral("con blancos"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(PantallaEspera, TheUsersPasswordUnlocks)
{
    struct Caso {
        QString usuario;
        QString tecleado;
        bool desbloquea;
    };
    // Capitals and outer blanks do not matter for plain, encoded and sealed passwords; for the
    // one-way form the capitals do. An empty or null password accepts any text, but only if the
    // user has a row.
    const Caso casos[] = {
        {QStringLiteral("Libre"), QStringLiteral("cualquiera"), true},
        {QStringLiteral("Libre"), QString(), true},
        {QStringLiteral("SinClave"), QStringLiteral("x"), true},
        {QStringLiteral("Cajero"), QStringLiteral("  sEcReTo  "), true},
        {QStringLiteral("Cajero"), QStringLiteral("Secret"), false},
        {QStringLiteral("Cajero"), QString(), false},
        {QStringLiteral("Cifrada"), QStringLiteral("OCULTA"), true},
        {QStringLiteral("Cifrada"), QStringLiteral("S1:"), false},
        {QStringLiteral("Sellada"), QStringLiteral("oculta"), true},
        // The one-way stored form keeps the letters it was made with, at sign-in as here.
        {QStringLiteral("Hash"), QStringLiteral(" Zeta9 "), true},
        {QStringLiteral("Hash"), QStringLiteral("zeta9"), false},
        {QStringLiteral("O'Brien"), QStringLiteral("PLANA"), true},
        // Without the user's row there is no empty password to trust.
        {QStringLiteral("NoExiste"), QStringLiteral("x"), false},
        {QStringLiteral(" Libre "), QStringLiteral("x"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.usuario + QStringLiteral(" / ") + c.tecleado).toStdString());
        sesion->gUsuarioLogeado = c.usuario;
        tecleaYAcepta(c.tecleado);
        // A refusal leads to the notice and a second showing, so both are queued after the first
        // answer. The second ends without Aceptar; otherwise the lock would keep asking.
        if (!c.desbloquea) {
            esperaAviso();
            terminaSinAceptar();
        }
        EXPECT_EQ(PuntoDeVentaEnEspera(), c.desbloquea);
        // Checked on every turn, so a box or form left unused is charged to its own case and
        // cannot be consumed by the next.
        dialogos().verify();
    }
}

TEST_F(PantallaEspera, AWrongPasswordReturnsToTheSameScreenWithTheTextAndTheTimeGoesOn)
{
    FrmTPVEspera* primera = nullptr;
    dialogos().onModal<FrmTPVEspera>([&](FrmTPVEspera& f) {
        primera = &f;
        f.TxtContrasenia->setText(QStringLiteral("mala"));
        // Three ticks before the wrong answer make the next showing start at 00:00:03, which tells
        // a kept screen from a new one.
        for (int i = 0; i < 3; ++i)
            f.Timer1->fire();
        f.CmdAceptar_Click();
        return f.result();
    });
    esperaAviso();
    dialogos().onModal<FrmTPVEspera>([&](FrmTPVEspera& f) {
        EXPECT_EQ(&f, primera);
        EXPECT_EQ(f.TxtContrasenia->text(), QStringLiteral("mala"));
        // The mark of the first try must be cleared before the form is shown again, or the old
        // press would count as a new one.
        EXPECT_TRUE(f.iAceptar.isEmpty());
        EXPECT_EQ(f.LblHoraBloqueo->text(), QStringLiteral("Hora de Bloqueo :21/12/2026 10:15:00"));
        EXPECT_EQ(f.LblTranscurrido->text(), QStringLiteral("00:00:03"));
        EXPECT_TRUE(f.Timer1->Enabled());
        f.Timer1->fire();
        EXPECT_EQ(f.LblTranscurrido->text(), QStringLiteral("00:00:04"));
        f.TxtContrasenia->setText(QStringLiteral("secreto"));
        f.CmdAceptar_Click();
        return f.result();
    });
    EXPECT_TRUE(PuntoDeVentaEnEspera());
}

TEST_F(PantallaEspera, EachLockIsANewScreenWithItsTimeAndZeroElapsed)
{
    // A QPointer turns null when its object is destroyed, so it can be asked after the lock has
    // ended, where a plain pointer would dangle.
    QPointer<FrmTPVEspera> primera;
    dialogos().onModal<FrmTPVEspera>([&](FrmTPVEspera& f) {
        primera = &f;
        f.Timer1->fire();
        f.Timer1->fire();
        f.CmdAceptar_Click();
        return f.result();
    });
    sesion->gUsuarioLogeado = QStringLiteral("Libre");
    ASSERT_TRUE(PuntoDeVentaEnEspera());
    EXPECT_TRUE(primera.isNull()) << "an unlocked screen is closed";

    // The server's clock is moved between the two locks, so a label kept from the first one would
    // show 10:15:00 instead of 11:40:05.
    servidorEn(fh(21, 12, 2026, 11, 40, 5));
    QString hora;
    QString transcurrido;
    dialogos().onModal<FrmTPVEspera>([&](FrmTPVEspera& f) {
        hora = f.LblHoraBloqueo->text();
        transcurrido = f.LblTranscurrido->text();
        f.CmdAceptar_Click();
        return f.result();
    });
    ASSERT_TRUE(PuntoDeVentaEnEspera());
    EXPECT_EQ(hora, QStringLiteral("Hora de Bloqueo :21/12/2026 11:40:05"));
    EXPECT_EQ(transcurrido, QStringLiteral("00:00:00"));
}

TEST_F(PantallaEspera, WithoutServerTimeTheLockTimeIsTheFallbackOne)
{
    auto faults = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(faults);
    // Makes one statement fail, the one that asks the server for its time when the form loads. The
    // box and the setting below must therefore be ready before the form is declared.
    faults->failNextStatements(1, platform::db::serverError(245, QStringLiteral("Error de conversión.")));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("conversión")), mr::Ignore);
    sesion->configuracion().gUtilizarFechaDia = false;
    // The workstation's clock of the test session stands at 15/03/2024 10:30:00.
    FrmTPVEspera f;
    // The server stands in 2026 and the workstation in 2024, so the year alone shows which clock
    // was used after the box was answered with Ignore.
    EXPECT_EQ(f.LblHoraBloqueo->text(), QStringLiteral("Hora de Bloqueo :15/03/2024 10:30:00"));
}

} // namespace
