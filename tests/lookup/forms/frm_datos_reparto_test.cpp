/*
 * Drives the delivery-data form with key events and direct handler calls, then checks its flags,
 * texts, focus and visibility. Each test gets a fresh fixture holding a session, one driver row
 * and a form already on screen. A message, date pick or modal script is queued on dialogos()
 * before the action that needs it, and lookup windows that were opened are read back from
 * ventanas.listas. A refusal on Enter shows in lHayError, one on accept in Aceptar staying false
 * with the form still visible.
 */
#include "lookup/forms/frm_datos_reparto.h"
#include "lookup/sesion_consultas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace consultatest;

// Positions in txtfields and lblCampos, so the values must follow the order of the form's arrays.
enum { Fecha = 0, Lugar1 = 1, Lugar2 = 2, Chofer = 3, Zona = 4 };

// Title of the refusals raised by Enter and of the driver refusal on accept; the date refusal on
// accept has another title.
const QString AvisoOperador = QStringLiteral("Aviso al operador...");

// sendEvent runs the handlers before it returns, so a test can check the form on the next line
// without an event loop.
void tecla(QWidget* w, int key, const QString& texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(w, &release);
}

class DatosEntrega : public SesionConsultas {
protected:
    DatosEntrega()
    {
        // The code is stored padded to four characters while the tests type "1", so validation has
        // to match both forms. The form member is built before this row goes in.
        ejecuta("INSERT INTO MA_CHOFERES (CODIGO, apellido, Nombres) VALUES ('   1', 'PEREZ', 'JUAN')");
        form.show();
        form.activateWindow();
        QCoreApplication::processEvents();
    }

    // Enter typed in a box, as the operator does it.
    void enter(int i)
    {
        form.txtfields[i]->setFocus();
        tecla(form.txtfields[i], Qt::Key_Return);
    }

    // As a member of the derived class it is destroyed before the session base, which therefore
    // outlives it.
    FrmDatosReparto form;
};

TEST_F(DatosEntrega, TheFormShowsItsCaptionBoxesAndButtons)
{
    EXPECT_EQ(form.windowTitle(), "Datos de Entrega");
    EXPECT_EQ(form.LblChofer->text(), "...");
    // Ten characters hold a full date such as 15/01/2027.
    EXPECT_EQ(form.txtfields[Fecha]->maxLength(), 10);
    EXPECT_EQ(form.txtfields[Lugar1]->maxLength(), 100);
    EXPECT_EQ(form.txtfields[Chofer]->maxLength(), 4);
    EXPECT_EQ(form.lblCampos[Lugar2]->text(), "Patente");
    EXPECT_EQ(form.CmdConsultar->text(), "C&onsultar");
}

TEST_F(DatosEntrega, EnterOnAKnownDriverShowsItsNameAndMovesOn)
{
    form.txtfields[Chofer]->setText("1");
    enter(Chofer);
    EXPECT_FALSE(form.lHayError);
    EXPECT_EQ(form.LblChofer->text(), "PEREZ JUAN");
    // From Chofer, index 3, Enter leads to Fecha, index 0, and not to Zona, index 4: the focus
    // does not follow the array order.
    EXPECT_EQ(form.focusWidget(), form.txtfields[Fecha]);

    // Emptied again, the driver passes and its name goes.
    form.txtfields[Chofer]->clear();
    enter(Chofer);
    EXPECT_FALSE(form.lHayError);
    EXPECT_EQ(form.LblChofer->text(), "...");
}

TEST_F(DatosEntrega, AnUnknownDriverIsRefusedOnEnterAndKeepsTheFocus)
{
    form.txtfields[Chofer]->setText("1");
    // This accepted code fills the label first, so the last check can tell that a refusal leaves
    // the earlier name standing.
    enter(Chofer);
    form.txtfields[Chofer]->setText("9");
    dialogos().expectMsgBox("El Chofer informado no Existe!!!", mr::OK, AvisoOperador, mb::Critical);
    enter(Chofer);
    EXPECT_TRUE(form.lHayError);
    EXPECT_EQ(form.focusWidget(), form.txtfields[Chofer]);
    EXPECT_EQ(form.LblChofer->text(), "PEREZ JUAN");
}

TEST_F(DatosEntrega, AnUnknownDriverIsRefusedOnAcceptTooAndTheFormKeepsWhatWasTyped)
{
    form.txtfields[Chofer]->setText("9");
    form.txtfields[Lugar1]->setText("DEPOSITO");
    dialogos().expectMsgBox("El Chofer informado no Existe!!!", mr::OK, AvisoOperador, mb::Critical);
    // No Enter came before this, so the refusal proves that accept validates the driver itself.
    form.CmdAceptar_Click();
    EXPECT_FALSE(form.Aceptar);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.txtfields[Chofer]->text(), "9");
    EXPECT_EQ(form.txtfields[Lugar1]->text(), "DEPOSITO");
}

TEST_F(DatosEntrega, ADateThatIsNoDateIsRefusedByEnterAndByAcceptWithTheirOwnMessages)
{
    // Day 32 and month 13 are both out of range, though the text has the length and slashes of a
    // date.
    form.txtfields[Fecha]->setText("32/13/2026");
    dialogos().expectMsgBox("La Fecha Ingresada no es válida!!!", mr::OK, AvisoOperador, mb::Critical);
    enter(Fecha);
    EXPECT_TRUE(form.lHayError);
    EXPECT_EQ(form.focusWidget(), form.txtfields[Fecha]);

    // Accept reports the same bad date with its own text, title and icon, so one expectation
    // cannot serve both paths.
    dialogos().expectMsgBox("Fecha Incorrecta", mr::OK, "Atención", mb::Information);
    form.CmdAceptar_Click();
    EXPECT_FALSE(form.Aceptar);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DatosEntrega, EmptyDateAndDriverPassAndAcceptHidesTheForm)
{
    enter(Fecha);
    EXPECT_FALSE(form.lHayError);
    form.CmdAceptar_Click();
    EXPECT_TRUE(form.Aceptar);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DatosEntrega, F2AcceptsOnlyWhileTheAcceptButtonIsOn)
{
    form.txtfields[Lugar1]->setFocus();
    // The key handler has to respect the button's state, because F2 reaches the text box and not
    // the button.
    form.CmdAceptar->setEnabled(false);
    tecla(form.txtfields[Lugar1], Qt::Key_F2);
    EXPECT_FALSE(form.Aceptar);
    form.CmdAceptar->setEnabled(true);
    tecla(form.txtfields[Lugar1], Qt::Key_F2);
    EXPECT_TRUE(form.Aceptar);
}

TEST_F(DatosEntrega, EscCancelsAndClosingTheWindowIsACancel)
{
    // Set by hand so that the false checked below comes from Escape and not from the initial
    // value.
    form.Aceptar = true;
    tecla(form.txtfields[Lugar1], Qt::Key_Escape);
    EXPECT_FALSE(form.Aceptar);
    EXPECT_FALSE(form.isVisible());

    // Escape has hidden the form, so it is shown again before close() is tried.
    form.show();
    form.Aceptar = true;
    form.close();
    EXPECT_FALSE(form.Aceptar);
}

TEST_F(DatosEntrega, F5InAPlaceBoxOpensNothing)
{
    form.txtfields[Lugar2]->setFocus();
    tecla(form.txtfields[Lugar2], Qt::Key_F5);
    EXPECT_TRUE(ventanas.listas.empty());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DatosEntrega, TheDateLookupWritesThePickedDay)
{
    form.txtfields[Fecha]->setFocus();
    dialogos().expectPickDate(QStringLiteral("15/01/2027"));
    tecla(form.txtfields[Fecha], Qt::Key_F5);
    EXPECT_EQ(form.txtfields[Fecha]->text(), "15/01/2027");

    // A picker closed without a day leaves the box as it was.
    form.txtfields[Fecha]->setFocus();
    dialogos().expectPickDate(std::nullopt);
    tecla(form.txtfields[Fecha], Qt::Key_F5);
    EXPECT_EQ(form.txtfields[Fecha]->text(), "15/01/2027");
}

TEST_F(DatosEntrega, TheZoneLookupWritesTheChosenZoneTrimmed)
{
    // Plays the operator's part when the list opens: the blanks around the zone must be gone once
    // it reaches the box.
    ventanas.usuarioLista = [](ListaGuionada& l) { l.acepta(QStringLiteral("  NORTE ")); };
    form.txtfields[Zona]->setFocus();
    tecla(form.txtfields[Zona], Qt::Key_F5);
    // ASSERT stops the test here, since the next lines index the first list and would read past an
    // empty container.
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_EQ(ventanas.listas[0].sqlAlMostrar, "select zona from ma_cuentasadic group by zona");
    EXPECT_EQ(ventanas.listas[0].CampoDevuelto, "zona");
    EXPECT_EQ(form.txtfields[Zona]->text(), "NORTE");
}

TEST_F(DatosEntrega, ALookupClosedWithoutAChoiceLeavesTheBoxUnchanged)
{
    form.txtfields[Zona]->setText("SUR");
    form.txtfields[Zona]->setFocus();
    // No operator script is set, so the list closes without a choice.
    form.CmdConsultar_Click();
    EXPECT_EQ(ventanas.listas.size(), 1u);
    EXPECT_EQ(form.txtfields[Zona]->text(), "SUR");

    form.txtfields[Chofer]->setText("1");
    form.txtfields[Chofer]->setFocus();
    form.CmdConsultar_Click();
    EXPECT_EQ(ventanas.listas.size(), 2u);
    EXPECT_EQ(form.txtfields[Chofer]->text(), "1");
}

TEST_F(DatosEntrega, TheDriverLookupWritesTheChosenCodeAndValidatesIt)
{
    // The list hands back the padded code; the box gets "1" and the driver's name appears without
    // a further Enter.
    ventanas.usuarioLista = [](ListaGuionada& l) { l.acepta(QStringLiteral("   1")); };
    form.txtfields[Chofer]->setFocus();
    tecla(form.txtfields[Chofer], Qt::Key_F5);
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_TRUE(ventanas.listas[0].sqlAlMostrar.contains("MA_CHOFERES", Qt::CaseInsensitive));
    EXPECT_EQ(form.txtfields[Chofer]->text(), "1");
    EXPECT_EQ(form.LblChofer->text(), "PEREZ JUAN");
}

TEST_F(DatosEntrega, ShowingResetsTheAcceptFlagAndACancelledFormKeepsItsTextsForTheNextShow)
{
    // The fixture has already shown the form, whereas Mostrar brings it up itself.
    form.hide();
    form.Aceptar = true;
    dialogos().onModal<FrmDatosReparto>([](FrmDatosReparto& f) {
        f.txtfields[Lugar1]->setText("LUGAR TIPEADO");
        // A known driver is needed: the text survives the cancel, and the accept in the second
        // show validates it again.
        f.txtfields[Chofer]->setText("1");
        f.CmdCancelar_Click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(form.Mostrar());

    QString visto;
    dialogos().onModal<FrmDatosReparto>([&](FrmDatosReparto& f) {
        visto = f.txtfields[Lugar1]->text();
        f.CmdAceptar_Click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(form.Mostrar());
    EXPECT_EQ(visto, "LUGAR TIPEADO");
}

} // namespace
