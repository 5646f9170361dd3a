// Taking a payment through the entry boxes: the proposed cash, the change row
// and the banner, the card reader's long code, the quick buttons, and the
// payment code and amount checks.

#include "pagos_fixture.h"

namespace pagostest {
namespace {

using comuntest::mb::Critical;
using comuntest::mr::OK;
using testsupport::contains;

// Each test drives the entry boxes through the same event handlers the window calls, then reads
// the grid, the labels and the recorded focus. The grid, the boxes and the pending amount all live
// in the fixture, so what one step commits is what the next step starts from.
class PagosEntrada : public PagosFixture {
protected:
    // Loads the debt and asks for the default payment. YaPaso is lowered for that first
    // MediosPagoDefault call and raised again afterwards, so a later call made by a test runs as a
    // repeat and not as a first opening.
    void abre(const char* total)
    {
        debitos(QString::fromLatin1(total));
        pantalla.pTotalCobrarComanda.interno() = importe(QString::fromLatin1(total));
        pantalla.YaPaso.interno() = false;
        pagos::MediosPagoDefault(*e, ep);
        pantalla.YaPaso.interno() = true;
    }
    // Call it before the step that raises the box, because the dialog is answered from what was
    // queued beforehand.
    void esperaAviso(const testsupport::TextMatcher& texto)
    {
        dialogos().expectMsgBox(texto, OK, testsupport::TextMatcher(QStringLiteral("Aviso al operador!!")));
    }
};

TEST_F(PagosEntrada, CashProposedChangeInRedAndTheLabel)
{
    abre("1250");
    EXPECT_EQ(e->TxtAux1.Text, QStringLiteral("1"));
    EXPECT_EQ(e->etiqueta(QStringLiteral("LblDescAux")).Caption, QStringLiteral("CAJA EFECTIVO"));
    EXPECT_EQ(e->TxtAux2.Text, QStringLiteral("1250"));
    // The box already holds 1250, yet the label still reports 1250 missing: a proposed amount is
    // not counted as paid until it is confirmed.
    EXPECT_EQ(e->etiqueta(QStringLiteral("lblVuelto")).Caption, QStringLiteral("Faltante: ") + F("1250"));
    EXPECT_EQ(ep.lblVueltoBackColor, pagos::ColorNegro);
    EXPECT_TRUE(celda(1, colp::Cpte).isEmpty()) << "a proposal commits nothing";

    // Confirming the code pads it to four characters in the grid. The change row written further
    // down keeps a bare "1", so the two kinds of row can be told apart by this column.
    codigo(e->TxtAux1.Text);
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   1"));
    EXPECT_EQ(celda(1, colp::Descripcion), QStringLiteral("CAJA EFECTIVO"));
    EXPECT_EQ(focos.last(), QStringLiteral("TxtAux2"));
    monto(QStringLiteral("1300"));

    // Rows() counts the fixed heading too: heading, 1300 paid, -50 change and the empty row make
    // 4.
    ASSERT_EQ(grilla().Rows(), 4) << "payment, change, empty entry row";
    EXPECT_EQ(celda(1, colp::Importe), F("1300"));
    EXPECT_EQ(celda(2, colp::Cpte), QStringLiteral("1"));
    EXPECT_EQ(celda(2, colp::Descripcion), QStringLiteral("CAJA EFECTIVO"));
    EXPECT_EQ(importe(celda(2, colp::Importe)), Currency::fromInt(-50));
    EXPECT_EQ(grilla().backColorAt(2, colp::Importe), pagos::ColorRojo);
    EXPECT_EQ(grilla().foreColorAt(2, colp::Importe), pagos::ColorBlanco);
    EXPECT_EQ(grilla().backColorAt(1, colp::Importe), pagos::ColorBlanco);
    // The change is stored as a negative amount in the grid but shown as a positive one in the
    // label.
    EXPECT_EQ(e->etiqueta(QStringLiteral("lblVuelto")).Caption, QStringLiteral("Su vuelto: ") + F("50"));
    EXPECT_EQ(ep.lblVueltoBackColor, pagos::ColorRojo);
    EXPECT_TRUE(e->TxtAux1.Text.isEmpty());
    EXPECT_TRUE(e->TxtAux2.Text.isEmpty());

    // With the change row in place, 1300 - 50 equals the debt of 1250, so nothing is left over. A
    // second pass that ignored the negative row would find 50 again and add another change row.
    pagos::MediosPagoDefault(*e, ep);
    EXPECT_EQ(e->etiqueta(QStringLiteral("lblVuelto")).Caption, QStringLiteral("Su vuelto: ") + F("0"));
    EXPECT_EQ(grilla().Rows(), 4) << "the change is written once";
}

TEST_F(PagosEntrada, AnAmountTypedWithTheProposedCodeUnconfirmedDoesNotLoseThePayment)
{
    abre("1250");
    // The cashier goes straight to the amount box and types over the proposal.
    monto(QStringLiteral("1300"));
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   1"));
    EXPECT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(1300));
    EXPECT_EQ(importe(celda(2, colp::Importe)), Currency::fromInt(-50));
}

TEST_F(PagosEntrada, TheGrantedDiscountCountsOnlyOnce)
{
    // The discount is set after the proposal, so only the later sums see it: 100 - 10 - 90 = 0.
    // Subtracting it twice would give -10 and produce a change row.
    abre("100");
    e->TxtTot_Descuentos.Text = QStringLiteral("10");
    codigo(QStringLiteral("1"));
    monto(QStringLiteral("90"));
    EXPECT_EQ(grilla().Rows(), 3) << "no change row: 90 paid and 10 granted settle 100";
    EXPECT_EQ(e->etiqueta(QStringLiteral("lblVuelto")).Caption, QStringLiteral("Su vuelto: ") + F("0"));
    EXPECT_EQ(pagos::ImportePendiente(*e), Currency());
}

TEST_F(PagosEntrada, WithoutDefaultCashOrForASupplierNothingIsProposedAndNoChangeGiven)
{
    // Both passes share one screen, so the grid and the two boxes are emptied by hand. The cash
    // account and the supplier flag must be set before abre, which is where the proposal is made.
    for (bool proveedor : {false, true}) {
        SCOPED_TRACE(proveedor ? "proveedor" : "sin efectivo configurado");
        grilla().setRows(2);
        vacia();
        e->mMedioDePagoContado = proveedor ? QStringLiteral("1") : QStringLiteral("  ");
        pantalla.pEsProveedores.interno() = proveedor;
        e->TxtAux1.Text.clear();
        e->TxtAux2.Text.clear();
        abre("100");
        EXPECT_TRUE(e->TxtAux1.Text.isEmpty());
        codigo(QStringLiteral("1"));
        // Paying 150 against 100 still shows 50 in the label, but the grid gets just the payment
        // and the next empty row under its heading.
        monto(QStringLiteral("150"));
        EXPECT_EQ(grilla().Rows(), 3) << "no change row";
        EXPECT_EQ(e->etiqueta(QStringLiteral("lblVuelto")).Caption, QStringLiteral("Su vuelto: ") + F("50"));
    }
}

TEST_F(PagosEntrada, ACardReadIsHiddenAndConfirmedOnceByTheFirstQuietTick)
{
    QStringList validados;
    // Takes the place of the account check: it records the text received and swaps it for account
    // 2, so the row ends with the padded code "   2" and the long text leaves the box.
    e->casosPago.MP_CUENTA = [&](pagos::EstadoTotales& est, pagos::Control& t, const QString& texto) {
        validados << texto;
        t.Text = QStringLiteral("2");
        est.p.MSFlexGrid2.setTextMatrix(est.p.MSFlexGrid2.Row(), colp::Descripcion, QStringLiteral("TARJETA"));
    };
    const QString pista = QStringLiteral("%B4509950000001234&PEREZ/JUAN&2812");
    // The key event goes first and the character is added after it, one pair per character, so the
    // handler notices the typing while the box grows to 34 characters.
    for (const QChar c : pista) {
        int k = c.unicode();
        pagos::TxtAux1_KeyDown(*e, ep, k, 0);
        e->TxtAux1.Text += c;
    }
    for (int i = 0; i < 2; ++i) {
        int k = 13;
        pagos::TxtAux1_KeyDown(*e, ep, k, 0);
        // The handlers take the key by reference and may change it, so it is set to 13 again
        // before KeyPress.
        k = 13;
        pagos::TxtAux1_KeyPress(*e, ep, k);
        EXPECT_EQ(k, 0) << "the reader's Enter is swallowed";
    }
    // White text on a white background is what hides the long code while it waits for the timer.
    EXPECT_EQ(e->TxtAux1.ForeColor, pagos::ColorBlanco);
    EXPECT_EQ(e->TxtAux1.BackColor, pagos::ColorBlanco);
    EXPECT_TRUE(ep.Timer1Enabled);
    EXPECT_EQ(ep.Timer1Interval, 500);
    EXPECT_TRUE(validados.isEmpty());

    // Ticks arrive only while the timer runs.
    auto tic = [&] {
        // A stopped timer gives no ticks. Without this test the last tic() would call the handler
        // in a state the window never reaches.
        if (ep.Timer1Enabled)
            pagos::Timer1_Timer(*e, ep);
    };
    tic();  // keys came since the last tick: waits
    EXPECT_TRUE(validados.isEmpty());
    tic();
    ASSERT_EQ(validados.size(), 1);
    EXPECT_EQ(validados[0], pista);
    EXPECT_FALSE(ep.Timer1Enabled);
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   2"));
    EXPECT_FALSE(e->TxtAux1.Text.contains(QStringLiteral("4509"))) << "no card number left in the box";
    tic();
    EXPECT_EQ(validados.size(), 1) << "committed once";

    // Ten characters are a typed code: committed at once.
    e->casosPago.MP_CUENTA = [&](pagos::EstadoTotales&, pagos::Control&, const QString& texto) { validados << texto; };
    e->TxtAux1.Text = QStringLiteral("1234567890");
    // This time a single Enter is enough: the count goes from 1 to 2 without any tick, and the
    // timer stays off.
    int k = 13;
    pagos::TxtAux1_KeyPress(*e, ep, k);
    EXPECT_EQ(validados.size(), 2);
    EXPECT_FALSE(ep.Timer1Enabled);
}

TEST_F(PagosEntrada, QuickButtonsFromTheSettings)
{
    // The digit that opens CLAVE picks the button, VALOR gives its code and caption, and VALORAUX
    // its image. No key starts with 1, so button 1 stays without a code.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('0MPMASUTILIZADOS', '1', '103')"));
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('2MPMASUTILIZADOS', '2', '')"));
    pagos::CargaBotonesRapidos(*e, ep);
    EXPECT_EQ(ep.ImgMPTag[0], QStringLiteral("1"));
    EXPECT_EQ(ep.ImgMPImagen[0], QStringLiteral("103"));
    EXPECT_EQ(ep.LblCodCaption[0], QStringLiteral("1"));
    EXPECT_TRUE(ep.ImgMPImagen[2].isEmpty());
    EXPECT_EQ(ep.LblCodCaption[2], QStringLiteral("2"));
    EXPECT_TRUE(ep.LblCodCaption[1].isEmpty());

    e->TxtAux1.Text = QStringLiteral("7");
    pagos::ImgMP_Click(*e, ep, 1);
    EXPECT_TRUE(e->TxtAux1.Text.isEmpty()) << "a button without code empties the box";
    EXPECT_TRUE(celda(1, colp::Cpte).isEmpty());

    // The click commits the code by itself, with no Enter, and the row takes its kind EF from the
    // account.
    pagos::ImgMP_Click(*e, ep, 0);
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   1"));
    EXPECT_EQ(celda(1, colp::AuxMedioDePago), QStringLiteral("EF"));
}

TEST_F(PagosEntrada, APaymentCodeRefusedWithItsMessageAndTheRowWithoutACode)
{
    struct Caso {
        const char* codigo;
        testsupport::TextMatcher mensaje;
    } casos[] = {
        {"99", contains(QStringLiteral("Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r"))},
        {"X'Y", contains(QStringLiteral("Tipo de Movimiento Incorrecto!!!"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        esperaAviso(c.mensaje);
        codigo(QString::fromLatin1(c.codigo));
        EXPECT_TRUE(e->mErrorCampo);
        EXPECT_TRUE(celda(1, colp::Cpte).isEmpty());
        EXPECT_EQ(e->TxtAux1.Text, QString::fromLatin1(c.codigo)) << "the box keeps what was typed";
        // Verifying inside the loop ties each box to its own case, so a missing one cannot be
        // covered by the next.
        dialogos().verify();
    }
    // The empty code lists the accounts.
    esperaAviso(contains(QStringLiteral("Debe informar el Medio de Pago\r1: CAJA EFECTIVO")));
    // A single blank counts as no code. The check is called directly, without going through the
    // Enter handler.
    e->TxtAux1.Text = QStringLiteral(" ");
    pagos::CampoValida(*e, e->TxtAux1);
    EXPECT_TRUE(e->mErrorCampo);
}

TEST_F(PagosEntrada, AnFPVoucherOnlyInCash)
{
    e->mCobranzaPFSoloEfectivo = true;
    pantalla.TcCtrol.interno() = QStringLiteral("FP");
    esperaAviso(QStringLiteral("Este comprobante solo puede ser cancelado en Efectivo!!!"));
    codigo(QStringLiteral("2"));
    EXPECT_TRUE(celda(1, colp::Cpte).isEmpty());
    // Only one box was queued, for code 2, so cash has to pass silently on the same row that was
    // just refused.
    codigo(QStringLiteral("1"));
    EXPECT_EQ(celda(1, colp::Cpte), QStringLiteral("   1"));
    EXPECT_EQ(pantalla.MpNombreEfectivo.interno(), QStringLiteral("CAJA EFECTIVO"));
}

TEST_F(PagosEntrada, ANumericAmountWithASignInSalesAndTextRefused)
{
    debitos(QStringLiteral("100"));
    codigo(QStringLiteral("1"));
    esperaAviso(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    monto(QStringLiteral("abc"));
    EXPECT_TRUE(e->mErrorCampo);
    EXPECT_EQ(grilla().Rows(), 2) << "a refused amount adds no row";
    dialogos().verify();

    // The sign is accepted and the text stays as typed. Calling CampoValida directly checks the
    // cell without moving on to a new row.
    e->TxtAux2.Text = QStringLiteral("-50");
    pagos::CampoValida(*e, e->TxtAux2);
    EXPECT_FALSE(e->mErrorCampo);
    EXPECT_EQ(celda(1, colp::Importe), QStringLiteral("-50"));
}

TEST_F(PagosEntrada, ACardWithoutAPlanProposesWhatIsMissingEvenIfAnotherRowChoseASurcharge)
{
    debitos(QStringLiteral("100"));
    codigo(QStringLiteral("1"));
    monto(QStringLiteral("30"));
    // These values stay in the shared state after another row. The new row must ignore them and
    // propose 100 - 30 = 70, not 115, and must not carry an "@" surcharge mark.
    e->mImporteRecargoTJT = Currency::fromInt(15);  // a plan chosen on an earlier card row
    e->mImporteTJT = Currency::fromInt(115);
    codigo(QStringLiteral("2"));
    EXPECT_EQ(celda(2, colp::Cpte), QStringLiteral("   2"));
    EXPECT_EQ(importe(celda(2, colp::Importe)), Currency::fromInt(70));
    EXPECT_FALSE(celda(2, colp::Observaciones).startsWith(QLatin1Char('@')));
    EXPECT_EQ(e->TxtAux2.Text, celda(2, colp::Importe));
    EXPECT_EQ(celda(2, colp::AuxMedioDePago), QStringLiteral("TJ"));
}

} // namespace
} // namespace pagostest
