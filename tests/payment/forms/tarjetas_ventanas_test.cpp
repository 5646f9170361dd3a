// The three card windows on the offscreen platform: the card choice, the card
// data and the instalments, each opened the way the payment engine opens it
// and worked by a scripted cashier.
#include "../tarjetas_fixture.h"

#include "payment/forms/frm_cuotas.h"
#include "payment/forms/frm_datos_tarjeta.h"
#include "payment/forms/frm_tarjeta.h"
#include "platform/basic/number.h"
#include "platform/grid/flex_grid_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarjetastest {
namespace {

namespace mr = platform::ui::mr;
using platform::Currency;

// Opens each card window through the engine call that needs it: PasoNumeroTarjeta for the choice,
// PasoDatosTarjeta for the card data and VerCuotas for the instalments. A test first registers a
// lambda for the window type, then makes the call; the lambda fills the boxes, sends keys and
// checks the widgets while the call waits. What the engine hands back is checked last, in the
// reference arguments or in the grid row. Keys go through sendEvent, so their handlers have
// finished before the next line runs.
void enter(QWidget* w)
{
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &k);
}

// Sends a key with no text, which suits Esc and F2 but would type nothing into a box.
void tecla(QWidget* w, int key)
{
    QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
}

class VentanasTarjeta : public SesionTarjetas {
protected:
    VentanasTarjeta()
    {
        InstalaVentanasTarjetas(*sesion);
        // Each plan is an instalment count and a surcharge percentage: 3 at 10 turns 242 into
        // 266,2. The highest count is 12, and the refused-count test relies on there being no plan
        // for 13.
        plan(QStringLiteral("1101010"), 1, QStringLiteral("0"));
        plan(QStringLiteral("1101010"), 3, QStringLiteral("10"));
        plan(QStringLiteral("1101010"), 6, QStringLiteral("15"));
        plan(QStringLiteral("1101010"), 12, QStringLiteral("25"));
    }
};

TEST_F(VentanasTarjeta, TheCardChoiceListsCardAccountsAndAClickOnOneIsLearnedOnAccept)
{
    dialogos().onModal<frmTarjeta>([](frmTarjeta& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tarjeta de Credito"));
        EXPECT_EQ(f.LstTarjetas->count(), 3);
        EXPECT_TRUE(f.TxtAux1->text().isEmpty());
        // F2 and Esc do nothing on this window.
        tecla(&f, Qt::Key_Escape);
        // Rows count from 0, so this is the last of the three. Changing the current row is enough
        // to fill the code and the description.
        f.LstTarjetas->setCurrentRow(2); // TARJETA VISA
        EXPECT_EQ(f.TxtAux1->text(), QStringLiteral("VI"));
        EXPECT_EQ(f.LblDescAux->text(), QStringLiteral("TARJETA VISA"));
        f.cmdAceptar->click();
        return QDialog::Accepted;
    });
    QString codigo = QStringLiteral("%B4111111111111111&GOMEZ/ANA&2701");
    QString emisor;
    EXPECT_EQ(Rt_Tarjetas::PasoNumeroTarjeta(*sesion, codigo, emisor), Rt_Tarjetas::PasoTarjeta::Elegida);
    EXPECT_EQ(codigo, QStringLiteral("VI"));
    // Accepting stores the first seven digits of the swiped number, 4111111, under the shop and
    // the card's account, while the swipe held in codigo is replaced by the card code VI.
    EXPECT_EQ(prefijos(), QStringList{QStringLiteral("SHOP1|1101010|4111111")});
}

TEST_F(VentanasTarjeta, AWrongCodeTypedInTheChoiceIsRefusedAndTheCloseBoxCancels)
{
    dialogos().onModal<frmTarjeta>([this](frmTarjeta& f) {
        // Each wrong code needs its own expected box, registered just before the action that
        // raises it: here Enter in the field, further down the Aceptar button.
        dialogos().expectMsgBox(QStringLiteral("CODIGO INCORRECTO"), mr::OK, QStringLiteral("ATENCION"));
        f.TxtAux1->setText(QStringLiteral("XX"));
        enter(f.TxtAux1);
        EXPECT_TRUE(f.TxtAux1->text().isEmpty());
        // A wrong code typed without Enter does not get accepted either.
        dialogos().expectMsgBox(QStringLiteral("CODIGO INCORRECTO"), mr::OK, QStringLiteral("ATENCION"));
        f.TxtAux1->setText(QStringLiteral("YY"));
        f.cmdAceptar->click();
        // Aceptar with a wrong code leaves the window unaccepted, so the reject that follows makes
        // the engine answer Rechazada and no prefix is stored.
        EXPECT_FALSE(f.e.pAceptar);
        f.reject();
        return QDialog::Rejected;
    });
    QString codigo = QStringLiteral("4111111111111111");
    QString emisor;
    EXPECT_EQ(Rt_Tarjetas::PasoNumeroTarjeta(*sesion, codigo, emisor), Rt_Tarjetas::PasoTarjeta::Rechazada);
    EXPECT_TRUE(prefijos().isEmpty());
}

TEST_F(VentanasTarjeta, TheCardDataDialogReadsASwipeAsksForMissingDataAndKeepsOnlyTheMaskedNumber)
{
    dialogos().onModal<FrmDatosTarjeta>([this](FrmDatosTarjeta& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Datos Tarjeta de Crédito"));
        EXPECT_EQ(f.lblTarjeta->text(), QStringLiteral("1101010 - TARJETA VISA"));
        EXPECT_EQ(f.TxtSocio->maxLength(), 200);
        // The swipe holds the number, the name and further data split by &. Enter keeps the first
        // six and last four digits, 450995 and 6789, with six asterisks between them, and moves
        // the name to the remarks.
        f.TxtSocio->setText(QStringLiteral("%B4509950123456789&PEREZ/JUAN&25121010000"));
        enter(f.TxtSocio);
        EXPECT_EQ(f.TxtSocio->text(), QStringLiteral("450995******6789"));
        EXPECT_EQ(f.TxtObservaciones->toPlainText(), QStringLiteral("PEREZ/JUAN"));
        f.TxtCupon->setText(QStringLiteral("778"));
        // The authorization is still empty, so the first Aceptar asks. Yes keeps the window open
        // to complete it, and the second Aceptar has nothing left to ask.
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("¿Desea completarlos ahora?")), mr::Yes,
                                QStringLiteral("Confirmación"), 36);
        f.CmdAceptar->click();
        EXPECT_FALSE(f.d.CuponNro.isEmpty());
        f.TxtAutorizacion->setText(QStringLiteral("A55"));
        f.CmdAceptar->click();
        return QDialog::Accepted;
    });
    platform::FlexGridModel g;
    g.setCols(18);
    g.setRows(3);
    g.setTextMatrix(1, 0, QStringLiteral("VI"));
    // Column 11 is filled beforehand to show that the card data step leaves it alone: 3 goes in
    // and 3 comes out, while columns 9, 10, 12 and 13 take what the dialog gathered.
    g.setTextMatrix(1, 11, QStringLiteral("3"));
    ModMediosDePago::PasoDatosTarjeta(*sesion, g, 1);
    EXPECT_EQ(g.TextMatrix(1, 9), QStringLiteral("450995******6789"));
    EXPECT_EQ(g.TextMatrix(1, 10), QStringLiteral("778"));
    EXPECT_EQ(g.TextMatrix(1, 11), QStringLiteral("3"));
    EXPECT_EQ(g.TextMatrix(1, 12), QStringLiteral("A55"));
    EXPECT_EQ(g.TextMatrix(1, 13), QStringLiteral("PEREZ/JUAN"));
}

TEST_F(VentanasTarjeta, EscInTheCardDataDialogEmptiesTheData)
{
    dialogos().onModal<FrmDatosTarjeta>([](FrmDatosTarjeta& f) {
        EXPECT_EQ(f.TxtSocio->text(), QStringLiteral("1"));
        f.TxtCupon->setText(QStringLiteral("778"));
        tecla(&f, Qt::Key_Escape);
        return QDialog::Rejected;
    });
    platform::FlexGridModel g;
    g.setCols(18);
    g.setRows(3);
    g.setTextMatrix(1, 0, QStringLiteral("VI"));
    // The row already holds a value, which the dialog shows on opening. Esc therefore has to empty
    // stored data as well as discard the coupon just typed.
    g.setTextMatrix(1, 9, QStringLiteral("1"));
    ModMediosDePago::PasoDatosTarjeta(*sesion, g, 1);
    for (int c = 9; c <= 13; ++c)
        EXPECT_TRUE(g.TextMatrix(1, c).isEmpty()) << c;
}

TEST_F(VentanasTarjeta, TypingThreeInstalmentsPicksThePlanHighlightsItAndF2Accepts)
{
    dialogos().onModal<FrmCuotas>([](FrmCuotas& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Cobranzas con Tarjetas de Crédito. "));
        EXPECT_EQ(f.LBLTARJETA->text(), QStringLiteral("TARJETA DE CREDITO 1101010"));
        EXPECT_EQ(f.TxtFields[3]->text(), QStringLiteral("242"));
        // The plan boxes are indexed from 0, so index 1 is the second plan: 3 instalments at 10
        // per cent.
        EXPECT_EQ(f.TxtBilletes[1]->text(), QStringLiteral("3"));
        EXPECT_EQ(f.TxtCantidad[1]->text(), QStringLiteral("10"));
        f.TxtFields[0]->setText(QStringLiteral("3"));
        enter(f.TxtFields[0]);
        // The surcharge is 10 per cent of 242, that is 24,2, and the total is 242 + 24,2 = 266,2.
        // Only the chosen plan's box turns yellow.
        EXPECT_EQ(f.TxtFields[2]->text(), QStringLiteral("24,2"));
        EXPECT_EQ(f.TxtFields[1]->text(), QStringLiteral("266,2"));
        EXPECT_TRUE(f.TxtBilletes[1]->styleSheet().contains(QStringLiteral("#FFFF00")));
        EXPECT_FALSE(f.TxtBilletes[0]->styleSheet().contains(QStringLiteral("#FFFF00")));
        // F2 is sent to a text box and not to the window, so it has to work from inside a field.
        tecla(f.TxtFields[1], Qt::Key_F2);
        return QDialog::Accepted;
    });
    std::int16_t cuotas = 0;
    Currency importe, recargo;
    ModMediosDePago::VerCuotas(*sesion, QStringLiteral("1101010"), *platform::number::parseCurrency(QStringLiteral("242")),
                               Currency(), cuotas, importe, recargo);
    EXPECT_EQ(cuotas, 3);
    EXPECT_EQ(importe, *platform::number::parseCurrency(QStringLiteral("266,2")));
    EXPECT_EQ(recargo, *platform::number::parseCurrency(QStringLiteral("24,2")));
}

TEST_F(VentanasTarjeta, AWrongInstalmentCountKeepsTheFocusAndTheCloseBoxCancels)
{
    dialogos().onModal<FrmCuotas>([this](FrmCuotas& f) {
        dialogos().expectMsgBox(QStringLiteral("Cantidad de Cuotas incorrecto"), mr::OK,
                                QStringLiteral("Aviso al operador..."), 16);
        f.TxtFields[0]->setText(QStringLiteral("13"));
        enter(f.TxtFields[0]);
        EXPECT_TRUE(f.e.mErrorCampo);
        f.reject();
        return QDialog::Rejected;
    });
    // Starts at 7 so that the 0 expected at the end proves the cancel resets it and does not
    // merely leave it untouched.
    std::int16_t cuotas = 7;
    Currency importe, recargo;
    ModMediosDePago::VerCuotas(*sesion, QStringLiteral("1101010"), *platform::number::parseCurrency(QStringLiteral("242")),
                               Currency(), cuotas, importe, recargo);
    EXPECT_EQ(cuotas, 0);
    EXPECT_EQ(recargo, Currency());
}

} // namespace
} // namespace tarjetastest
