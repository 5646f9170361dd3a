/*
 * Drives the dialog that proposes, checks and accepts the day the program will work on. Building
 * the form already touches the database: it works out a proposal from the sales vouchers and the
 * day rows, shows it in the text field and makes sure that day has a row. The tests seed tables,
 * build the form, type a date and call its click, key or validation handlers directly. They then
 * compare the accepted flag, the session's date, the stored rows and the message boxes, which must
 * be queued before the call that shows them.
 */
#include "cash/forms/frm_fh_operativa.h"

#include "common/fecha_servidor.h"
#include "common/sesion_comun.h"
#include "platform/basic/dates.h"
#include "platform/ui/control_info.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

using comuntest::SesionComun;
using testsupport::contains;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// The same day-first text goes into the SQL and is compared with the field and with FECHA read
// back, so a change here shifts both sides of the checks.
QString texto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

class FechaOperativa : public SesionComun {
protected:
    FechaOperativa()
    {
        // Ending the program is replaced by a counter, so a test can go on after the form asks to
        // leave. The exit code is ignored.
        sesion->salir = [this](int) { ++salidas; };
        // The server's clock stands at the moment the test starts: a run over midnight
        // would otherwise hand the code a later day than the one taken here.
        const QDateTime inicio = QDateTime::currentDateTime();
        // The lambda keeps its own copy of the moment, because the clock is read long after this
        // constructor has returned.
        gDB().gCnn.setClock([inicio] { return inicio; });
        // Read through the server clock, and so only after it has been fixed; the form then works
        // with the same day as the expected values.
        hoy = ModGlobal::FechaServidor(Session::actual()).date();
    }

    // The number is padded to eight digits between the branch and the letter: numero 2 gives
    // '000100000002B'. Tests with several vouchers pass different numbers to keep the keys apart.
    void venta(const QString& tc, const QDate& fecha, int numero = 1)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha) VALUES ('%1', "
                               "'0001%2B', 0, '%3')")
                    .arg(tc)
                    .arg(numero, 8, 10, QLatin1Char('0'))
                    .arg(texto(fecha)));
    }
    // The last three arguments are pieces of SQL, not values: text must arrive with its own
    // quotes, and the default NULL stays a real Null. A day with CERRADA Null counts as open.
    void dia(const QDate& fecha, const QString& cerrada = QStringLiteral("NULL"),
             const QString& usuario = QStringLiteral("NULL"), const QString& fechaHora = QStringLiteral("NULL"))
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, Usuario, FechaHora) VALUES ('%1', %2, %3, %4)")
                    .arg(texto(fecha), cerrada, usuario, fechaHora));
    }
    // Reads the whole table, so comparing it with a list of one day also proves that no other row
    // was added.
    QStringList dias() { return filas(QStringLiteral("SELECT FECHA FROM V_MV_COMANDACAB ORDER BY FECHA")); }

    // The event is delivered synchronously, so the form's handlers have finished when this
    // returns. It carries no text, which makes it fit for control keys but not for typing.
    void teclea(QWidget* w, Qt::Key k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    int salidas = 0;
    QDate hoy;
};

TEST_F(FechaOperativa, ProposalIsTheServerDayWhenNothingWasSoldAndItsRowIsInserted)
{
    venta(QStringLiteral("NC"), hoy.addDays(-3));  // not a sales voucher type
    FrmFhOperativa f;
    EXPECT_EQ(f.txtFields[0]->text(), texto(hoy));
    EXPECT_EQ(dias(), QStringList{texto(hoy)});
    EXPECT_TRUE(dialogos().shown().empty());

    // A second opening finds the day's row and inserts nothing.
    gDB().gCnn.Execute(QStringLiteral("SELECT 1"));
    // Counting errors as well as rows catches a second insert that the server turns down: the
    // table would look right, but the count would grow.
    const long antes = gDB().gCnn.errors().Count();
    FrmFhOperativa otra;
    EXPECT_EQ(gDB().gCnn.errors().Count(), antes);
    EXPECT_EQ(dias(), QStringList{texto(hoy)});
}

TEST_F(FechaOperativa, ProposalFollowsTheLastSalesDay)
{
    const QDate viejo = hoy.addDays(-40);
    // cerrado closes the last sales day itself, siguienteCerrado closes the day after it too.
    struct Caso {
        const char* nombre;
        bool cerrado;
        bool siguienteCerrado;
        QDate esperado;
    } casos[] = {
        {"open last day stays, however old", false, false, viejo},
        {"closed last day gives the next day", true, false, viejo.addDays(1)},
        {"the next day is not tested again", true, true, viejo.addDays(1)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database and each form leaves a day row behind, so both tables are
        // emptied before the next case.
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_COMANDACAB"));
        // The latest date belongs to voucher 2 of 3. A proposal taken from the last number or the
        // last insert would give one day less and fail.
        venta(QStringLiteral("tk"), viejo.addDays(-5), 1);
        venta(QStringLiteral("FC"), viejo, 2);
        venta(QStringLiteral("fp"), viejo.addDays(-1), 3);
        if (c.cerrado)
            dia(viejo, QStringLiteral("1"));
        if (c.siguienteCerrado)
            dia(viejo.addDays(1), QStringLiteral("1"));
        FrmFhOperativa f;
        EXPECT_EQ(f.txtFields[0]->text(), texto(c.esperado));
        // The row must exist once in both situations: inserted by the form in the first two cases,
        // already there as a closed day in the third.
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA = '%1'").arg(texto(c.esperado))),
                  QStringList{QStringLiteral("1")});
    }
}

TEST_F(FechaOperativa, AcceptingAnotherDayWritesTheTypedTextAndAddsNoRowForIt)
{
    FrmFhOperativa f;
    const QString otro = texto(hoy.addDays(-2));
    f.txtFields[0]->setText(otro);
    f.CmdSearch_Click();
    EXPECT_TRUE(f.fechaAceptada());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The session takes the text of the field, two days before the proposal, while the table keeps
    // just the row made at opening.
    EXPECT_EQ(sesion->gFechaOperativa, otro);
    EXPECT_EQ(dias(), QStringList{texto(hoy)});
    // Unloading after an acceptance must not ask to end the program; the counter stays at 0.
    f.Form_Unload();
    EXPECT_EQ(salidas, 0);
}

TEST_F(FechaOperativa, ClosingWithoutAcceptingEndsTheProgramAndKeepsTheProposedRow)
{
    FrmFhOperativa f;
    // The constructor writes this row, so it exists before anything has been accepted.
    EXPECT_EQ(dias(), QStringList{texto(hoy)});
    f.Form_Unload();
    EXPECT_EQ(salidas, 1);
    EXPECT_TRUE(sesion->gFechaOperativa.isEmpty());
    EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_F(FechaOperativa, NonDatesNeverReachTheChecks)
{
    // A closing date this far ahead would refuse a real date with its own message. Seeing just the
    // format messages shows that the text was stopped earlier.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CIERREVENTAS', '31/12/2099')"));
    FrmFhOperativa f;
    // Three kinds of bad input: nothing, a well-formed text for a day the calendar lacks, and a
    // word.
    for (const QString t : {QString(), QStringLiteral("31/02/2026"), QStringLiteral("mañana")}) {
        SCOPED_TRACE(t.toStdString());
        f.txtFields[0]->setText(t);
        dialogos().expectMsgBox(QStringLiteral("FECHA INCORRECTA"), mr::OK, {}, mb::OkOnly);
        f.CmdSearch_Click();
        EXPECT_FALSE(f.fechaAceptada());

        dialogos().expectMsgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), mr::OK,
                                QStringLiteral("Aviso al operador..."), mb::Critical);
        // Held in a variable so the test can see that a refused date leaves the key code at 13.
        int tecla = 13;
        f.txtFields_KeyDown(0, tecla, 0);
        EXPECT_TRUE(f.fallaValidacion());
        EXPECT_EQ(tecla, 13);
        // Both boxes of this pass must have been used up before the next text queues its own pair.
        dialogos().verify();
    }
    EXPECT_TRUE(sesion->gFechaOperativa.isEmpty());
}

TEST_F(FechaOperativa, SalesClosingDateRefusesEveryDayUpToIt)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CIERREVENTAS', '31/12/2026')"));
    FrmFhOperativa f;
    // The limit is inclusive: the closing day itself is refused, and 01/01/2027 is the first day
    // that passes.
    f.txtFields[0]->setText(QStringLiteral("31/12/2026"));
    dialogos().expectMsgBox(QStringLiteral("La fecha operativa ingresada debe ser mayor al cierre de ventas: 31/12/2026"),
                            mr::OK, QStringLiteral("Aviso al Usuario"), mb::Information);
    f.CmdSearch_Click();
    EXPECT_FALSE(f.fechaAceptada());
    EXPECT_TRUE(f.fallaValidacion());

    // The next day passes; being later than the open proposal it only warns.
    f.txtFields[0]->setText(QStringLiteral("01/01/2027"));
    dialogos().expectMsgBox(QStringLiteral("Antes de abrir una nueva fecha operativa debe cerrar el dia ") + texto(hoy)
                                + QStringLiteral("!!!\r\n\r\n"),
                            mr::OK, QStringLiteral("AVISO AL OPERADOR"), mb::Critical);
    f.CmdSearch_Click();
    // Unlike the refusal above, the warning does not stop the acceptance.
    EXPECT_TRUE(f.fechaAceptada());
    EXPECT_EQ(sesion->gFechaOperativa, QStringLiteral("01/01/2027"));
}

TEST_F(FechaOperativa, ClosingDateThatIsNoDateMakesNoRule)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CIERREVENTAS', 'ninguno')"));
    FrmFhOperativa f;
    // The setting cannot be read as a date, so it gives no lower limit and even a day in 2001 is
    // accepted.
    f.txtFields[0]->setText(QStringLiteral("01/01/2001"));
    f.CmdSearch_Click();
    EXPECT_TRUE(f.fechaAceptada());
}

TEST_F(FechaOperativa, ClosedDayIsRefusedWithWhoClosedIt)
{
    const QDate cerrado = hoy.addDays(-1);
    // The closed days are added after the form exists and are still found, so the check reads the
    // table when it runs and not at opening.
    FrmFhOperativa f;
    // Closed late yesterday, so the last closing is never more than a day old, whatever the hour now.
    dia(cerrado, QStringLiteral("1"), QStringLiteral("'ANA'"), QStringLiteral("'%1 23:59:00'").arg(texto(cerrado)));
    // Closed without user or time: the message must keep its labels and leave their values blank.
    dia(cerrado.addDays(-1), QStringLiteral("1"), QStringLiteral("NULL"), QStringLiteral("NULL"));

    f.txtFields[0]->setText(texto(cerrado));
    dialogos().expectMsgBox(QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de Cierre:\r\n"
                                           "Usuario: ANA\r\nFecha: ")
                                + texto(cerrado) + QStringLiteral(" 23:59:00"),
                            mr::OK, QStringLiteral("Atención"), mb::Critical);
    f.CmdSearch_Click();
    EXPECT_FALSE(f.fechaAceptada());

    f.txtFields[0]->setText(texto(cerrado.addDays(-1)));
    dialogos().expectMsgBox(QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de Cierre:\r\n"
                                           "Usuario: \r\nFecha: "),
                            mr::OK, QStringLiteral("Atención"), mb::Critical);
    // The key path gives the same refusal as the click and also raises the failure flag, which is
    // still up when the good date is tried below.
    int tecla = 13;
    f.txtFields_KeyDown(0, tecla, 0);
    EXPECT_TRUE(f.fallaValidacion());

    // A date that passes is accepted with one click, whatever earlier validations found.
    f.txtFields[0]->setText(texto(hoy));
    f.CmdSearch_Click();
    EXPECT_TRUE(f.fechaAceptada());
}

TEST_F(FechaOperativa, EarlierOpenDayWarningComparesWithTheLatestOtherOpenDay)
{
    FrmFhOperativa f;  // today's row, open
    const QString aviso = QStringLiteral("Antes de abrir una nueva fecha operativa debe cerrar el dia ");
    // Today and earlier days: no warning.
    for (const QDate d : {hoy, hoy.addDays(-3)}) {
        f.txtFields[0]->setText(texto(d));
        // Called directly, the checks run without accepting the date, so one form can be tested
        // with several dates.
        f.ValidaFhOperativa();
    }
    EXPECT_TRUE(dialogos().shown().empty());

    // Tomorrow warns with today's date.
    f.txtFields[0]->setText(texto(hoy.addDays(1)));
    dialogos().expectMsgBox(aviso + texto(hoy) + QStringLiteral("!!!\r\n\r\n"), mr::OK,
                            QStringLiteral("AVISO AL OPERADOR"), mb::Critical);
    f.ValidaFhOperativa();
    // A warning is not a failure, so the flag stays down.
    EXPECT_FALSE(f.fallaValidacion());

    // An open day later than the entered one: no warning.
    dia(hoy.addDays(5));
    // Today and today plus 5 are open, and today plus 2 is entered. The latest open day lies after
    // the entered one, so nothing is said, although today is still open.
    f.txtFields[0]->setText(texto(hoy.addDays(2)));
    f.ValidaFhOperativa();
    dialogos().verify();
}

TEST_F(FechaOperativa, StaleCashCloseWarnsAfterMoreThanTwentyFourHourBoundaries)
{
    FrmFhOperativa f;
    const QDateTime ahora = ModGlobal::FechaServidor(Session::actual());
    // The age of a close is counted in hour boundaries, not in elapsed time. At 10:40, a close at
    // 10:00 yesterday has crossed 24 and is accepted; one at 09:59:59 has crossed 25 and warns.
    const QDateTime hora(ahora.date(), QTime(ahora.time().hour(), 0));
    f.txtFields[0]->setText(texto(hoy));

    // No close at all: nothing.
    f.ValidaFhOperativa();
    EXPECT_TRUE(dialogos().shown().empty());

    const QDateTime hace24 = hora.addSecs(-24 * 3600);
    // The row's day is weeks old but its closing time is on the limit. No warning here means that
    // FechaHora counts, not FECHA.
    dia(hace24.date().addDays(-30), QStringLiteral("1"), QStringLiteral("'ANA'"),
        QStringLiteral("'%1'").arg(platform::dates::generalText(hace24)));
    f.ValidaFhOperativa();
    EXPECT_TRUE(dialogos().shown().empty());

    ejecuta(QStringLiteral("UPDATE V_MV_COMANDACAB SET FechaHora = '%1' WHERE CERRADA = 1")
                .arg(platform::dates::generalText(hace24.addSecs(-1))));
    // Matched in part, since the message goes on with the current time after its last label.
    dialogos().expectMsgBox(contains(QStringLiteral(" El ultimo cierre de caja se realizo hace mas de 24 horas,  se "
                                                    "recomienda realizar el cierre de caja \r\n\r\n Ultimo cierre: ")
                                     + platform::dates::generalText(hace24.addSecs(-1))
                                     + QStringLiteral("\r\n Dato Actual: ")),
                            mr::OK, QStringLiteral("AVISO AL OPERADOR"), mb::Critical);
    f.ValidaFhOperativa();
    EXPECT_FALSE(f.fallaValidacion());
}

TEST_F(FechaOperativa, KeysInTheDateField)
{
    FrmFhOperativa f;
    f.show();
    f.activateWindow();
    f.txtFields[0]->setFocus();
    f.txtFields[0]->setText(QStringLiteral("xx"));

    // Esc validates the field and never closes the dialog.
    dialogos().expectMsgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), mr::OK);
    // A QDialog closes on Esc by default, so the form has to take the key before the base class
    // does.
    teclea(f.txtFields[0], Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.fallaValidacion());

    // Enter on a good date clears the flag and moves on without accepting.
    f.txtFields[0]->setText(texto(hoy));
    teclea(f.txtFields[0], Qt::Key_Return);
    EXPECT_FALSE(f.fallaValidacion());
    EXPECT_FALSE(f.fechaAceptada());
    EXPECT_TRUE(f.isVisible());

    // Leaving the field paints it white on black.
    f.txtFields_LostFocus(0);
    EXPECT_EQ(f.txtFields[0]->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(f.txtFields[0]->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(FechaOperativa, TypedCharactersPassTheSharedKeyFilter)
{
    FrmFhOperativa f;
    f.txtFields[0]->clear();
    const auto escribe = [&](const QString& t) {
        for (const QChar c : t) {
            // Each character travels as the text of an event with an unknown key code, so the
            // filter has just the text to go by.
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f.txtFields[0], &e);
        }
    };
    // A text field: every character goes in as typed, the checks judge the date.
    escribe(QStringLiteral("1/2x"));
    EXPECT_EQ(f.txtFields[0]->text(), QStringLiteral("1/2x"));

    // What the filter changes is what the field gets.
    platform::ui::ControlInfo info = platform::ui::controlInfo(f.txtFields[0]);
    info.Content = platform::ui::ContentKind::Upper;
    // info is a copy; a new content kind has no effect until it is set back on the control.
    platform::ui::setControlInfo(f.txtFields[0], info);
    escribe(QStringLiteral("ab"));
    EXPECT_EQ(f.txtFields[0]->text(), QStringLiteral("1/2xAB"));
    info.Content = platform::ui::ContentKind::Number;
    platform::ui::setControlInfo(f.txtFields[0], info);
    escribe(QStringLiteral("z9"));
    // In number mode the z is dropped and the 9 kept. Text already in the field is not filtered
    // again, so the earlier letters remain.
    EXPECT_EQ(f.txtFields[0]->text(), QStringLiteral("1/2xAB9"));
}

TEST_F(FechaOperativa, StartUpShowsItModallyAndGoesOnOnceADateIsAccepted)
{
    // The callback stands in for the modal loop, and what it returns becomes the result of the
    // dialog.
    dialogos().onModal<FrmFhOperativa>([&](FrmFhOperativa& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Fecha Operativa"));
        EXPECT_EQ(f.CmdSearch->toolTip(), QStringLiteral("Continuar"));
        f.CmdSearch_Click();
        return f.result();
    });
    FrmFhOperativa::Mostrar();
    EXPECT_EQ(sesion->gFechaOperativa, texto(hoy));
    EXPECT_EQ(salidas, 0);

    // A dialog that ends as rejected must lead to one request to end the program.
    dialogos().onModal<FrmFhOperativa>([](FrmFhOperativa&) { return int(QDialog::Rejected); });
    FrmFhOperativa::Mostrar();
    EXPECT_EQ(salidas, 1);
}

} // namespace
