/*
 * Drives the customer and supplier form as a sales screen and its user would, on a test database
 * with a scripted taxpayer registry. Typed data goes from the boxes through the registry lookup,
 * which may replace it, and on to the accounts that the accept and walk-in buttons register or
 * find again. Registry answers and expected message boxes are queued before the click that uses
 * them, and a modal form is played by a handler set up before Mostrar. The form loads on the first
 * access to one of its boxes or buttons, so its mode has to be set before that.
 */
#include "lookup/sesion_cuentas.h"
#include "lookup/forms/frm_cli_eventual.h"
#include "platform/net/scripted_taxpayer_registry.h"
#include "platform/ui/keys.h"
#include "session/configuracion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace comuntest;
using platform::net::PersonaPadron;
using platform::net::ScriptedTaxpayerRegistry;

class ClienteEventual : public cuentastest::SesionCuentas {
protected:
    // The form looks up codes and their descriptions in these three tables, so the tests can name
    // only what is seeded here. Codes left out, such as province 99, condition 7 or document type
    // 8, serve as the ones that do not exist.
    ClienteEventual()
    {
        ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES ('1', 'CUIT'), ('3', 'DNI')"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'Responsable Inscripto'), "
                               "('3', 'Consumidor Final'), ('4', 'Exento')"));
        ejecuta(QStringLiteral("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'Buenos Aires'), "
                               "('04', 'Cordoba'), ('12', 'Santa Fe')"));
    }

    // What the sales screen does before it shows the form.
    std::unique_ptr<FrmCliEventual> abreComoVentas(const QString& nombre, const QString& numero)
    {
        auto f = std::make_unique<FrmCliEventual>();
        // Comes before the first call to campo, which loads the form and fixes its captions for
        // the mode.
        f->esCliente = true;
        // Gives the form the scripted registry, so a lookup gets the queued answers and each call
        // is recorded.
        f->FabricaRegistro = registro.fabrica();
        f->campo(QStringLiteral("CONTACTO"))->setText(nombre);
        f->campo(QStringLiteral("CALLE"))->setText(QStringLiteral("Calle tipeada 1"));
        f->campo(QStringLiteral("LOCALIDAD"))->setText(QStringLiteral("Localidad tipeada"));
        f->campo(QStringLiteral("IVA"))->setText(QStringLiteral("1"));
        f->campo(QStringLiteral("DOCUMENTOTIPO"))->setText(QStringLiteral("1"));
        f->campo(QStringLiteral("NUMERO_DOCUMENTO"))->setText(numero);
        return f;
    }

    // A person whose data needs converting on the way to the boxes: a postal code with blanks
    // around it, a province numbered by the agency and a tax category that is not the form's own
    // code.
    static PersonaPadron persona()
    {
        PersonaPadron p;
        p.Denominacion = QStringLiteral("GOMEZ MARIA");
        p.Apellido = QStringLiteral("GOMEZ");
        p.Domicilio.Direccion = QStringLiteral("COLON 55");
        p.Domicilio.DescripcionProvincia = QStringLiteral("CORDOBA");
        p.Domicilio.CodigoPostal = QStringLiteral(" 5000 ");
        p.Domicilio.IdProvincia = 3;
        p.CategoriaIva = 5;
        p.Estado = QStringLiteral("ACTIVO");
        return p;
    }

    // Reading a box this way also loads a form that is not loaded yet.
    static QString texto(FrmCliEventual& f, const char* campo) { return f.campo(QString::fromLatin1(campo))->text(); }
    // Counts accounts of every kind, customers and suppliers alike.
    int cuentas() { return filas(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS")).size(); }

    // Belongs to the fixture, so it outlives the forms, which are local to the test bodies.
    ScriptedTaxpayerRegistry registro;
};

// Goes through the modes one form at a time, because the captions are settled when a form loads.
TEST_F(ClienteEventual, LoadValidatesIvaOneAndSetsCaptionsPerMode)
{
    FrmCliEventual cliente;
    // Asking whether the form is loaded does not load it; reading the box on the next line does.
    EXPECT_FALSE(cliente.cargado());
    EXPECT_EQ(texto(cliente, "IVA"), QStringLiteral("1"));
    EXPECT_TRUE(cliente.cargado());
    // The condition proposed at load is also validated, which is how its description gets here
    // without any key being pressed.
    EXPECT_EQ(cliente.lblDetalle(3)->text(), QStringLiteral("Responsable Inscripto"));
    EXPECT_EQ(texto(cliente, "DOCUMENTOTIPO"), QStringLiteral("1"));
    EXPECT_EQ(cliente.windowTitle(), QStringLiteral("Cliente | Cliente Eventual"));
    EXPECT_EQ(cliente.CmdAceptar()->text(), QStringLiteral("[F2] Cliente Habitual"));
    EXPECT_EQ(cliente.CmdEventual()->text(), QStringLiteral("[F3] Cliente Eventual"));
    EXPECT_TRUE(cliente.CmdAceptar()->isEnabled());

    FrmCliEventual proveedor;
    proveedor.esCliente = false;
    // Reading the title does not load the form, so it is still empty; the button captions on the
    // next lines trigger the load, and then the title is there.
    EXPECT_EQ(proveedor.windowTitle(), QString());
    EXPECT_EQ(proveedor.CmdAceptar()->text(), QStringLiteral("[F2] Proveedor Habitual"));
    EXPECT_EQ(proveedor.CmdEventual()->text(), QStringLiteral("[F3] Proveedor Eventual"));
    EXPECT_EQ(proveedor.windowTitle(), QStringLiteral("Carga de Datos de Proveedores"));

    FrmCliEventual maestro;
    maestro.EsDesdeMaestro = true;
    EXPECT_EQ(maestro.CmdAceptar()->text(), QStringLiteral("[F2] Aceptar"));
    // Hidden and also disabled, since the F3 key could otherwise still reach a button nobody sees.
    EXPECT_TRUE(maestro.CmdEventual()->isHidden());
    EXPECT_FALSE(maestro.CmdEventual()->isEnabled());

    // Under this process name the regular account button is disabled. It is set last, after the
    // forms above have been checked with the button enabled.
    gDB().entorno()->nombreProceso = QStringLiteral("KovarPosTerminal");
    FrmCliEventual propio;
    EXPECT_FALSE(propio.CmdAceptar()->isEnabled());
}

// Every box the answer covers is overwritten, and the codes are then validated as if typed, which
// fills in their descriptions.
TEST_F(ClienteEventual, AFoundTaxpayerFillsTheBoxesAndValidatesThem)
{
    registro.encontrado(persona());
    auto f = abreComoVentas(QStringLiteral("tipeado"), QStringLiteral("20-11111111-2"));
    f->CmdValidaCuit_Click();
    EXPECT_EQ(texto(*f, "CONTACTO"), QStringLiteral("GOMEZ MARIA"));
    EXPECT_EQ(texto(*f, "CALLE"), QStringLiteral("COLON 55"));
    EXPECT_EQ(texto(*f, "LOCALIDAD"), QStringLiteral("CORDOBA"));
    // A successful lookup also rewrites the number without its dashes.
    EXPECT_EQ(texto(*f, "NUMERO_DOCUMENTO"), QStringLiteral("20111111112"));
    EXPECT_EQ(texto(*f, "CPOSTAL"), QStringLiteral("5000"));
    EXPECT_EQ(texto(*f, "PROVINCIA"), QStringLiteral("04"));   // agency 3 is our 4, stored as 04
    EXPECT_EQ(f->lblDetalle(1)->text(), QStringLiteral("Cordoba"));
    // Category 5 of the registry becomes condition 3 here.
    EXPECT_EQ(texto(*f, "IVA"), QStringLiteral("3"));
    EXPECT_EQ(texto(*f, "DOCUMENTOTIPO"), QStringLiteral("3"));   // IVA 3 sets the document type 3
    EXPECT_EQ(f->lblDetalle(0)->text(), QStringLiteral("DNI"));
    EXPECT_EQ(f->LblProceso()->text(), QStringLiteral("..."));
    // An ASSERT, because the next line reads the first call and would run past the end of an empty
    // list.
    ASSERT_EQ(registro.llamadas().size(), 1u);
    // The number travels as a double, which holds eleven digits exactly.
    EXPECT_EQ(registro.llamadas()[0].consultas, std::vector<double>{20111111112.0});
}

// With its dots removed the number has eight digits, and it is sent as it is instead of being
// refused as a bad CUIT.
TEST_F(ClienteEventual, ADniGoesToTheRegistryAsADni)
{
    PersonaPadron p = persona();
    // A province without an equivalent leaves the box empty and does not stop the rest of the
    // answer from being used.
    p.Domicilio.IdProvincia = 15;   // the agency has no 15
    p.CategoriaIva = 1;
    registro.encontrado(p);
    auto f = abreComoVentas(QStringLiteral("tipeado"), QStringLiteral("12.345.678"));
    f->CmdValidaCuit_Click();
    ASSERT_EQ(registro.llamadas().size(), 1u);
    EXPECT_EQ(registro.llamadas()[0].consultas, std::vector<double>{12345678.0});
    EXPECT_EQ(texto(*f, "PROVINCIA"), QString());
    EXPECT_EQ(texto(*f, "DOCUMENTOTIPO"), QStringLiteral("1"));
}

// Covers two different failures, a person who is not found and a rejected login. Both show the
// registry's own text and leave the boxes alone.
TEST_F(ClienteEventual, ALookupThatFindsNothingKeepsWhatWasTypedAndSaysSo)
{
    // Answers are handed out in the order they were queued, one for each click in the loop, and
    // the message boxes follow the same order.
    registro.noEncontrado(QStringLiteral("No existe persona con ese Id"));
    registro.loginRechazado(QStringLiteral("Certificado vencido"));
    dialogos().expectMsgBox(QStringLiteral("No existe persona con ese Id"), mr::OK);
    dialogos().expectMsgBox(QStringLiteral("Certificado vencido"), mr::OK);
    auto f = abreComoVentas(QStringLiteral("Nombre tipeado"), QStringLiteral("20-11111111-2"));
    for (int i = 0; i < 2; ++i) {
        f->CmdValidaCuit_Click();
        EXPECT_EQ(texto(*f, "CONTACTO"), QStringLiteral("Nombre tipeado"));
        EXPECT_EQ(texto(*f, "CALLE"), QStringLiteral("Calle tipeada 1"));
        EXPECT_EQ(texto(*f, "LOCALIDAD"), QStringLiteral("Localidad tipeada"));
        // The dashes are still there: the number is rewritten only when a person was found.
        EXPECT_EQ(texto(*f, "NUMERO_DOCUMENTO"), QStringLiteral("20-11111111-2"));
        EXPECT_TRUE(f->LblProceso()->text().contains(QStringLiteral("no se modificaron")));
    }
}

// No answer at all is handled apart from an answer that says no: the message is a fixed one that
// advises filling in the data by hand.
TEST_F(ClienteEventual, ARegistryThatDoesNotAnswerShowsTheFixedMessageAndChangesNoBox)
{
    registro.sinRespuesta();
    auto f = abreComoVentas(QStringLiteral("Nombre tipeado"), QStringLiteral("20-11111111-2"));
    dialogos().expectMsgBox(contains(QStringLiteral("RECOMENDAMOS COMPLETAR LA INFORMACION MANUALMENTE")), mr::OK,
                            QStringLiteral("Atencion"), mb::Information);
    f->CmdValidaCuit_Click();
    EXPECT_TRUE(f->LblProceso()->text().startsWith(QStringLiteral("Error al intentar obtener los datos del sitio")));
    // The descriptions go back to dots while the typed boxes keep their text. Label 3 had named
    // condition 1 since the load, so the failed lookup did reset it.
    EXPECT_EQ(f->lblDetalle(0)->text(), QStringLiteral("..."));
    EXPECT_EQ(f->lblDetalle(3)->text(), QStringLiteral("..."));
    EXPECT_EQ(texto(*f, "CONTACTO"), QStringLiteral("Nombre tipeado"));
    EXPECT_EQ(texto(*f, "NUMERO_DOCUMENTO"), QStringLiteral("20-11111111-2"));
}

TEST_F(ClienteEventual, AnInvalidCuitAsksNothing)
{
    // The check digit of 20-11111111 comes from the weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2: the sum
    // is 42, 42 mod 11 is 9, and 11 - 9 gives 2. Ending in 3 is therefore wrong, and an empty
    // number gets the same message.
    for (const QString& numero : {QStringLiteral("20-11111111-3"), QString()}) {
        auto f = abreComoVentas(QStringLiteral("x"), numero);
        f->CmdValidaCuit_Click();
        EXPECT_EQ(f->LblProceso()->text(), QStringLiteral("El Cuit Informado no es válido!"));
    }
    // Covers both rounds: the number is checked before the registry is asked.
    EXPECT_TRUE(registro.llamadas().empty());
}

// The document number decides whether an account is new. The first form registers 201, and the
// second, with another name but the same number, gets 201 back.
TEST_F(ClienteEventual, RegularCustomerIsRegisteredOnceAndReusedTheNextTime)
{
    registro.encontrado(persona());
    auto f = abreComoVentas(QStringLiteral("x"), QStringLiteral("20-11111111-2"));
    f->CmdValidaCuit_Click();
    // Mostrar blocks until the form closes, so the user's part is handed over beforehand and runs
    // inside that call.
    dialogos().onModal<FrmCliEventual>([](FrmCliEventual& d) {
        // Function key codes are consecutive, so F1 + 1 is F2.
        int f2 = platform::ui::vbkey::F1 + 1;
        d.Form_KeyDown(f2, 0);
        return d.result();
    });
    f->Mostrar();
    EXPECT_TRUE(f->Aceptar);
    EXPECT_EQ(f->gCodigo, QStringLiteral("201"));
    // Shows the stored form of the values: the number without dashes, and the province padded on
    // the left to four characters.
    EXPECT_EQ(filas(QStringLiteral("SELECT c.DESCRIPCION, a.NUMERO_DOCUMENTO, a.PROVINCIA, a.IVA FROM MA_CUENTAS c "
                                   "JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO")),
              QStringList{QStringLiteral("GOMEZ MARIA|20111111112|  04|3")});

    auto otra = abreComoVentas(QStringLiteral("Otra vez"), QStringLiteral("20-11111111-2"));
    // Clicked without a registry lookup, so the number still has its dashes and has to match the
    // stored digits all the same.
    otra->CmdAceptar_Click();
    EXPECT_TRUE(otra->Aceptar);
    EXPECT_EQ(otra->gCodigo, QStringLiteral("201"));
    EXPECT_EQ(cuentas(), 1);
}

// A walk-in sale goes to one shared account. The first use creates it and writes its code to the
// configuration; later uses find it there.
TEST_F(ClienteEventual, WalkInRegistersTheGenericAccountOnceAndRemembersIt)
{
    auto f = abreComoVentas(QStringLiteral("Quien sea"), QString());
    int f3 = platform::ui::vbkey::F1 + 2;
    f->Form_KeyDown(f3, 0);
    EXPECT_TRUE(f->Aceptar);
    // The code is not returned through gCodigo in this case; the configuration entry checked next
    // holds it.
    EXPECT_TRUE(f->gCodigo.isEmpty());
    EXPECT_EQ(filas(QStringLiteral("SELECT VALOR, Grupo FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTACONSUMIDORFINAL'")),
              QStringList{QStringLiteral("201|DATOS")});
    // The shared account gets a generic name, not the name typed for this sale.
    EXPECT_EQ(filas(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS")), QStringList{QStringLiteral("Consumidor Final")});

    auto g = abreComoVentas(QStringLiteral("Otro"), QString());
    g->CmdEventual_Click();
    EXPECT_TRUE(g->Aceptar);
    EXPECT_EQ(cuentas(), 1);
}

TEST_F(ClienteEventual, SupplierAndConfirmationModes)
{
    FrmCliEventual proveedor;
    proveedor.esCliente = false;
    proveedor.campo(QStringLiteral("CONTACTO"))->setText(QStringLiteral("Distribuidora"));
    proveedor.campo(QStringLiteral("NUMERO_DOCUMENTO"))->setText(QStringLiteral("30123456789"));
    proveedor.CmdAceptar_Click();
    EXPECT_TRUE(proveedor.Aceptar);
    // Supplier accounts are numbered in a range of their own, starting here at 301 where customers
    // start at 201.
    EXPECT_EQ(proveedor.gCodigo, QStringLiteral("301"));
    // The walk-in supplier searches the typed number first, and so takes the account just registered.
    proveedor.CmdEventual_Click();
    EXPECT_EQ(filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTAPROVEEDORESVARIOS'")),
              QStringList{QStringLiteral("301")});

    FrmCliEventual maestro;
    // In this mode accepting confirms the data and registers nothing, so the final count still
    // finds just the supplier's account from above.
    maestro.EsDesdeMaestro = true;
    maestro.campo(QStringLiteral("CONTACTO"))->setText(QStringLiteral("Solo datos"));
    int f3 = platform::ui::vbkey::F1 + 2;
    maestro.Form_KeyDown(f3, 0);   // the walk-in button is not offered here
    EXPECT_FALSE(maestro.Aceptar);
    int f2 = platform::ui::vbkey::F1 + 1;
    maestro.Form_KeyDown(f2, 0);
    EXPECT_TRUE(maestro.Aceptar);
    EXPECT_EQ(cuentas(), 1);
}

TEST_F(ClienteEventual, F2DoesNothingWhileItsButtonIsDisabledAndCancelAcceptsNothing)
{
    // Written in capitals here and in mixed case in the load test, with the same effect: the
    // comparison ignores case.
    gDB().entorno()->nombreProceso = QStringLiteral("KOVARPOSTERMINAL");
    auto f = abreComoVentas(QStringLiteral("x"), QStringLiteral("20111111112"));
    int f2 = platform::ui::vbkey::F1 + 1;
    // The key handler has to look at the state of the button itself, since a key press does not
    // pass through the disabled button.
    f->Form_KeyDown(f2, 0);
    EXPECT_FALSE(f->Aceptar);
    EXPECT_EQ(cuentas(), 0);

    // Escape closes the modal form, and Aceptar stays false so the caller knows not to go on.
    dialogos().onModal<FrmCliEventual>([](FrmCliEventual& d) {
        int esc = platform::ui::vbkey::Escape;
        d.Form_KeyDown(esc, 0);
        return d.result();
    });
    f->Mostrar();
    EXPECT_FALSE(f->Aceptar);
    EXPECT_EQ(cuentas(), 0);
}

TEST_F(ClienteEventual, AWriteThatFailsKeepsTheFormOpenAndSaysWhy)
{
    auto f = abreComoVentas(QStringLiteral("x"), QStringLiteral("20111111112"));
    // Raises the limit of the box first, because a QLineEdit cuts text longer than its maximum and
    // the 300 characters have to reach the database whole to make the write fail.
    f->campo(QStringLiteral("MAIL"))->setMaxLength(1000);
    f->campo(QStringLiteral("MAIL"))->setText(QString(300, u'm'));
    dialogos().expectMsgBox(TextMatcher::any(), mr::OK, {}, mb::OkOnly);
    // Shown without blocking, so that the check below can tell a form that stayed open from one
    // that was never visible.
    f->show();
    f->CmdAceptar_Click();
    EXPECT_FALSE(f->Aceptar);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->LblProceso()->text().contains(QStringLiteral("No se pudo registrar la cuenta")));
    // The failed registration leaves no account row behind, so a second try starts clean.
    EXPECT_EQ(cuentas(), 0);
    f->hide();
}

// Three clicks give two launches. The address ends in the digits of the box and nothing else, so
// "20/../?x=1" becomes 201, and "--", with no digits left, opens nothing.
TEST_F(ClienteEventual, TheCertificateOpensInTheBrowserWithTheDigitsOnly)
{
    auto f = abreComoVentas(QStringLiteral("x"), QStringLiteral("20-11111111-2"));
    f->CmdConstancia_Click();
    f->campo(QStringLiteral("NUMERO_DOCUMENTO"))->setText(QStringLiteral("20/../?x=1"));
    f->CmdConstancia_Click();
    f->campo(QStringLiteral("NUMERO_DOCUMENTO"))->setText(QStringLiteral("--"));
    f->CmdConstancia_Click();
    const auto& llamadas = services.launcher->calls();
    ASSERT_EQ(llamadas.size(), 2u);
    EXPECT_EQ(llamadas[0].kind, testsupport::RecordingProcessLauncher::Kind::OpenDocument);
    EXPECT_EQ(llamadas[0].program, QStringLiteral("https://soa.afip.gob.ar/sr-padron/v1/constancia/20111111112"));
    EXPECT_EQ(llamadas[1].program, QStringLiteral("https://soa.afip.gob.ar/sr-padron/v1/constancia/201"));
}

// CampoValida takes one box, looks its code up and writes the description to a label or the
// failure to the status line. A later valid box clears the failure flag.
TEST_F(ClienteEventual, FieldValidationNamesWhatDoesNotExist)
{
    FrmCliEventual f;
    QLineEdit* provincia = f.campo(QStringLiteral("PROVINCIA"));
    provincia->setText(QStringLiteral("12"));
    f.CampoValida(provincia);
    EXPECT_EQ(f.lblDetalle(1)->text(), QStringLiteral("Santa Fe"));
    provincia->setText(QString());
    f.CampoValida(provincia);
    EXPECT_EQ(f.lblDetalle(1)->text(), QStringLiteral("Santa Fe"));   // an emptied province keeps its name
    provincia->setText(QStringLiteral("99"));
    f.CampoValida(provincia);
    EXPECT_TRUE(f.fallaValidacion());
    EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("La Provincia ingresada no existe"));

    QLineEdit* iva = f.campo(QStringLiteral("IVA"));
    f.campo(QStringLiteral("DOCUMENTOTIPO"))->setText(QStringLiteral("1"));
    // A condition that does not exist must leave the document type as it was.
    iva->setText(QStringLiteral("7"));
    f.CampoValida(iva);
    EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("La condicion de Iva ingresada no existe"));
    EXPECT_EQ(f.campo(QStringLiteral("DOCUMENTOTIPO"))->text(), QStringLiteral("1"));
    // Condition 4 is valid and still leaves document type 1 in place, unlike condition 3, which
    // sets type 3 in the registry test.
    iva->setText(QStringLiteral("4"));
    f.CampoValida(iva);
    EXPECT_FALSE(f.fallaValidacion());
    EXPECT_EQ(f.campo(QStringLiteral("DOCUMENTOTIPO"))->text(), QStringLiteral("1"));

    QLineEdit* tipo = f.campo(QStringLiteral("DOCUMENTOTIPO"));
    tipo->setText(QStringLiteral("8"));
    f.CampoValida(tipo);
    EXPECT_TRUE(f.fallaValidacion());
    // The description goes back to dots, so no name is left next to a code that does not exist.
    EXPECT_EQ(f.lblDetalle(0)->text(), QStringLiteral("..."));

    // The lookup of a box without a table does nothing.
    f.txtFields_GotFocus(0);
    f.Consultar();
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ClienteEventual, KeysTypedInABoxReachTheFormFirst)
{
    // sendEvent delivers the key to the box before it returns, so the effect on the form can be
    // checked on the very next line.
    const auto pulsa = [](QWidget* w, int tecla) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    auto f = abreComoVentas(QStringLiteral("Quien sea"), QString());
    QLineEdit* provincia = f->campo(QStringLiteral("PROVINCIA"));

    // Enter validates the box; a province that does not exist keeps the failure and the message.
    provincia->setText(QStringLiteral("99"));
    // Enter stands for leaving the box: it runs the same validation that the field test calls
    // directly.
    pulsa(provincia, Qt::Key_Return);
    EXPECT_TRUE(f->fallaValidacion());
    EXPECT_EQ(f->LblProceso()->text(), QStringLiteral("La Provincia ingresada no existe"));

    // F3 in a box runs the walk-in button only while it is offered.
    f->CmdEventual()->setEnabled(false);
    pulsa(provincia, Qt::Key_F3);
    EXPECT_FALSE(f->Aceptar);
    f->CmdEventual()->setEnabled(true);
    pulsa(provincia, Qt::Key_F3);
    EXPECT_TRUE(f->Aceptar);
    // One account in total, so the first F3 registered nothing.
    EXPECT_EQ(cuentas(), 1);
}

TEST_F(ClienteEventual, AKeyWithNoKeyCodeIsStillTypedInABox)
{
    // An ñ or a shifted symbol has no key code of its own: the form's keys pass it on to the box.
    auto f = abreComoVentas(QString(), QString());
    QLineEdit* contacto = f->campo(QStringLiteral("CONTACTO"));
    contacto->clear();
    for (const auto& [tecla, texto] : {std::pair{int(Qt::Key_Ntilde), QStringLiteral("ñ")},
                                       std::pair{int(Qt::Key_Exclam), QStringLiteral("!")}}) {
        // The event carries its text besides the key, and that text is what the box inserts once
        // the form lets the key through.
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(contacto, &e);
    }
    EXPECT_EQ(contacto->text(), QStringLiteral("ñ!"));
}

} // namespace
