// The fiscal utilities window, offscreen, on the simulated printer.

#include "fiscal/forms/prn_fiscal.h"
#include "../sesion_fiscal.h"
#include "../tique_de_prueba.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace fiscaltest;

namespace {

// Clicks the buttons of the PRNFiscal window and checks the outcome twice, in the window's labels
// or message boxes and in the journal or memory of the simulated device. The fixture adds nothing
// to SesionFiscal but a suite name. Where both back ends matter, a test loops over them and calls
// usa before the window is built.
class VentanaUtilidades : public SesionFiscal {};

TEST_F(VentanaUtilidades, OpensWithNumberedEmptyFields)
{
    PRNFiscal f(s);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Utilidades para Controlador Fiscal"));
    // The two arrays are counted differently: field i has its caption at Label2[i - 1] and its
    // value at Labels[i].
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(f.Label2[i - 1]->text(), QStringLiteral("Campo %1").arg(i));
        EXPECT_TRUE(f.Labels[i]->text().isEmpty());
    }
    EXPECT_TRUE(f.OptEstado[0]->isChecked());
}

TEST_F(VentanaUtilidades, TheSelectedStatusCommandIsSentAndShown)
{
    PRNFiscal f(s);
    dispositivo->setLastNumber(QStringLiteral("BC"), 17);
    f.OptEstado[3]->setChecked(true);
    // Cleared after the window is built and the option chosen, so the single entry expected below
    // can only come from the click.
    dispositivo->clearJournal();
    f.CmdComando->click();
    const QJsonArray j = dispositivo->journal();
    ASSERT_EQ(j.size(), 1);
    EXPECT_EQ(j.at(0).toObject().value(QStringLiteral("a")).toArray().at(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(f.Labels[5]->text(), QStringLiteral("00000017"));
    EXPECT_TRUE(f.Labels[20]->text().isEmpty());
}

TEST_F(VentanaUtilidades, TheZClosingClearsTheDayOnEitherBackEnd)
{
    for (const bool biblioteca : {true, false}) {
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        imprimeTique(s);
        // Without a document in memory, the empty list checked after the closing would prove
        // nothing.
        ASSERT_FALSE(memoria().value(QStringLiteral("documentos")).toArray().isEmpty());
        const int zAntes = memoria().value(QStringLiteral("cierresZ")).toArray().size();
        // The handler is registered first because the window is modal: it runs while
        // MuestraUtilidadesFiscales is waiting, presses the closing button and then leaves.
        services.scripted->onModal<PRNFiscal>([](PRNFiscal& f) {
            f.Command2[1]->click();
            f.CmdSalir->click();
            return int(QDialog::Rejected);
        });
        // Read before the window opens, so the later check covers the window and the drawer
        // together: one more control with the control model, none with the library.
        const int antes = *controles;
        Rt_PrnFiscal::MuestraUtilidadesFiscales(s);
        services.scripted->verify();
        EXPECT_TRUE(memoria().value(QStringLiteral("documentos")).toArray().isEmpty());
        EXPECT_EQ(memoria().value(QStringLiteral("cierresZ")).toArray().size(), zAntes + 1);
        // The window's control is dropped: the drawer works on a new one.
        Rt_PrnFiscal::AbrirCajon(s);
        EXPECT_EQ(*controles, antes + (biblioteca ? 0 : 1));
    }
}

TEST_F(VentanaUtilidades, TheTwoCancelButtonsCancelTheOpenDocument)
{
    for (const bool biblioteca : {true, false}) {
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        PRNFiscal f(s);
        // The document is left open after the window exists, so the button has to act on the
        // device's state at the time of the click.
        dispositivo->leaveDocumentOpen(QStringLiteral("F"), QStringLiteral("B"));
        f.CmdCancela->click();
        EXPECT_EQ(dispositivo->openDocumentKind(), QString());
        dispositivo->leaveDocumentOpen(QStringLiteral("T"));
        f.CmdCancelaTickets->click();
        EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    }
    EXPECT_TRUE(services.scripted->shown().empty());
}

TEST_F(VentanaUtilidades, ADeviceErrorIsShownNotThrown)
{
    // A second session on the same services, given a model but no device, so the first command
    // fails. The message box must be expected before the click that raises it.
    Session otra(services);
    ModGlobal::gRegImpresoraFiscal(otra).Modelo = kModeloControl;
    PRNFiscal f(otra);
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("No hay un controlador fiscal")),
                                    platform::ui::mr::OK);
    f.Command2[0]->click();
    services.scripted->verify();
}

} // namespace
