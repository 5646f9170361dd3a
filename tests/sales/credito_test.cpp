// The credit-limit check of the sales voucher: the customer's balance plus
// the voucher less what it collects, against the overall limit and the limit
// with the header's seller.

#include "lookup/cuentas_configuracion.h"
#include "sales/credito.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"
#include "venta_fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Drives the credit check of a sales voucher with customers, balances and totals set directly in
// the database and the voucher. The amount compared with a limit is balance plus voucher total
// less what is collected, first against the overall limit and then against that of the header's
// seller. A refusal is remembered and the balance read is kept on the voucher, so the order of
// calls within a test matters. The check at the save drops both and reads again.
class Credito : public ventatest::Venta {
protected:
    Credito()
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        // Balances come from the running-balance rows, whole and per seller.
        sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV = true;
    }

    // The limits and sellers are pieces of SQL put into the statement as they are, so text needs
    // its own quotes and a missing value is the word NULL. The optional code is "OPC" plus the
    // code, so C1 can also be found as OPCC1.
    void cliente(const QString& codigo, const QString& limite, const QString& vendedores = QStringLiteral(
                                                                     "NULL, NULL, NULL, NULL, NULL"),
                 const QString& limites = QStringLiteral("NULL, NULL, NULL, NULL, NULL"))
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, CodigoOpcional) VALUES ('%1', "
                               "'Cliente %1', 'CL', 'OPC%1')")
                    .arg(codigo));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, LIMITE_CREDITO, idVendedor1, idVendedor2, "
                               "idVendedor3, idVendedor4, idVendedor5, Limite_Credito1, Limite_Credito2, "
                               "Limite_Credito3, Limite_Credito4, Limite_Credito5) VALUES ('%1', %2, %3, %4)")
                    .arg(codigo, limite, vendedores, limites));
    }
    // An empty seller is the customer's whole balance. The old row goes first, so a test can
    // change a balance halfway without leaving two rows for the same pair.
    void saldo(const QString& cuenta, const QString& vendedor, const QString& importe)
    {
        ejecuta(QStringLiteral("DELETE FROM MA_CUENTAS_SALDOS WHERE cuenta = '%1' AND idvendedor = '%2'")
                    .arg(cuenta, vendedor));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('%1', '%2', %3)")
                    .arg(cuenta, vendedor, importe));
    }
    // Sets the two totals directly, with no article lines. The amounts are texts such as
    // "100.0001", so that four decimals can be given.
    void comprobante(const char* total, const char* cobrado = "0")
    {
        cv.totales().mTotal = Currency::fromDouble(QString::fromLatin1(total).toDouble());
        cv.totales().mTotalCobrado = Currency::fromDouble(QString::fromLatin1(cobrado).toDouble());
    }
    // Takes a copy, because the check can replace the code it receives with the customer's real
    // one. Tests that care about that call CreditoExcedido with their own variable.
    bool chequea(QString cuenta)
    {
        return cv.CreditoExcedido(cuenta);
    }
    // A credit message as the cashier sees it.
    void espera(const QString& texto)
    {
        dialogos().expectMsgBox(texto, platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"),
                                platform::ui::mb::Information);
    }
    // For messages of which one part matters. The icon is not compared here, unlike in espera.
    void esperaQueContenga(const QString& parte)
    {
        dialogos().expectMsgBox(testsupport::contains(parte), platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"));
    }
};

TEST_F(Credito, OverLimitAtEntryShowsMessageAAndLatches)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1000"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("900"));
    // 900 + 150 - 20 = 1030, which is over the limit of 1000.
    comprobante("150", "20");

    const QChar cr(13);
    espera(QStringLiteral("Credito Excedido, Limite establecido: 1000") + cr + QStringLiteral(" Saldo Actual: 900") + cr
           + QStringLiteral("Comprobante Actual:150") + cr + QStringLiteral("Cobranza Actual:20"));
    EXPECT_TRUE(chequea(QStringLiteral("C1")));
    dialogos().verify();
    // The balance that was read stays on the voucher as text, and later checks during entry use
    // it.
    EXPECT_EQ(cv.mSaldoClienteTexto, QStringLiteral("900"));

    // The latch answers at once: no read, no message.
    dialogos().clearShown();
    // With the balance rows gone, a fresh check would find nothing owed and pass. The true answer
    // below can only come from the remembered refusal.
    ejecuta(QStringLiteral("DELETE FROM MA_CUENTAS_SALDOS"));
    EXPECT_TRUE(chequea(QStringLiteral("C1")));
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Credito, ExposureEqualToTheLimitPassesAndOneTenThousandthMoreExceeds)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1000"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("900"));
    comprobante("100");
    // 900 + 100 = 1000, exactly the limit, which still passes. A passing check is not remembered,
    // so the next total is compared afresh.
    EXPECT_FALSE(chequea(QStringLiteral("C1")));
    EXPECT_TRUE(mensajes().isEmpty());

    // 900 + 100.0001 = 1000.0001, so the comparison must work with all four decimals and not with
    // rounded cents.
    comprobante("100.0001");
    esperaQueContenga(QStringLiteral("Comprobante Actual:100"));
    EXPECT_TRUE(chequea(QStringLiteral("C1")));
    dialogos().verify();
}

TEST_F(Credito, ACollectionLargerThanTheVoucherLowersTheExposure)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1000"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("1200"));
    // 1200 + 100 - 400 = 900. The balance alone is over the limit, but the collection brings the
    // customer back under it.
    comprobante("100", "400");
    EXPECT_FALSE(chequea(QStringLiteral("C1")));
}

TEST_F(Credito, NoOverallLimitAndUnknownCustomerAreNotChecked)
{
    // A limit of 0 means that no limit was set, not that no credit is given: 99999 + 100 passes.
    // NULL is treated the same way.
    cliente(QStringLiteral("C0"), QStringLiteral("0"));
    cliente(QStringLiteral("CN"), QStringLiteral("NULL"));
    saldo(QStringLiteral("C0"), QString(), QStringLiteral("99999"));
    comprobante("100");
    EXPECT_FALSE(chequea(QStringLiteral("C0")));
    EXPECT_FALSE(chequea(QStringLiteral("CN")));
    EXPECT_FALSE(chequea(QStringLiteral("NOEXISTE")));
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Credito, FoundByOptionalCodeTheCallerGetsTheRealCode)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1000"));
    QString cuenta = QStringLiteral("OPCC1");
    EXPECT_FALSE(cv.CreditoExcedido(cuenta));
    // The argument is also an output: the optional code that went in comes back as the real one.
    // The comparison trims it, so padding in the returned code does not matter.
    EXPECT_EQ(cuenta.trimmed(), QStringLiteral("C1"));
}

TEST_F(Credito, ASellerInSlotsTwoAndFourUsesSlotFour)
{
    // Slot 2 would allow 1000; slot 4 allows 100.
    cliente(QStringLiteral("C1"), QStringLiteral("0"), QStringLiteral("'V9', 'V1', NULL, 'v1', NULL"),
            QStringLiteral("50, 1000, NULL, 100, NULL"));
    // 60 + 50 = 110 is within slot 2 but over slot 4, so the refusal shows which slot was used.
    // The overall limit of 0 leaves the seller's check as the one that decides.
    saldo(QStringLiteral("C1"), QStringLiteral("V1"), QStringLiteral("60"));
    // The blanks here and the lower-case 'v1' in slot 4 show that sellers are compared trimmed and
    // without regard to case.
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral(" V1 "));
    comprobante("50");

    const QChar cr(13);
    espera(QStringLiteral("Credito Excedido, Limite establecido: 100") + cr
           + QStringLiteral(" Saldo Actual: 60 (para el vendedor: V1) ") + cr + QStringLiteral("Comprobante Actual:50")
           + cr + QStringLiteral("Cobranza Actual:0"));
    EXPECT_TRUE(chequea(QStringLiteral("C1")));
    dialogos().verify();
}

TEST_F(Credito, WithoutSellerOrSellerWithoutLimitThereIsNoSellerCheck)
{
    cliente(QStringLiteral("C1"), QStringLiteral("0"), QStringLiteral("'V1', 'V2', NULL, NULL, NULL"),
            QStringLiteral("10, 0, NULL, NULL, NULL"));
    // 500 + 50 would be far over the 10 of slot 1, so a check made with the wrong seller or slot
    // would not go unnoticed.
    saldo(QStringLiteral("C1"), QStringLiteral("V1"), QStringLiteral("500"));
    saldo(QStringLiteral("C1"), QStringLiteral("V2"), QStringLiteral("500"));
    comprobante("50");
    EXPECT_FALSE(chequea(QStringLiteral("C1")));          // no seller in the header
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("V2"));
    EXPECT_FALSE(chequea(QStringLiteral("C1")));          // the slot's limit is 0
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("V7"));
    EXPECT_FALSE(chequea(QStringLiteral("C1")));          // in no slot
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Credito, OverallRefusalSkipsTheSellerCheck)
{
    cliente(QStringLiteral("C1"), QStringLiteral("100"), QStringLiteral("'V1', NULL, NULL, NULL, NULL"),
            QStringLiteral("10, NULL, NULL, NULL, NULL"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("500"));
    saldo(QStringLiteral("C1"), QStringLiteral("V1"), QStringLiteral("500"));
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("V1"));
    comprobante("50");
    // The carriage return straight after the amount marks the overall message; the seller's
    // message has the seller's name in that place.
    esperaQueContenga(QStringLiteral(" Saldo Actual: 500") + QChar(13));
    EXPECT_TRUE(chequea(QStringLiteral("C1")));
    dialogos().verify();
    // 550 is over the seller's 10 as well, but the cashier sees one message because the first
    // refusal ends the check.
    EXPECT_EQ(mensajes().size(), 1);
}

TEST_F(Credito, WarningOnlyShowsBothMessagesAndAnswersFalseAndIsSilentWhileRevalidating)
{
    // This setting turns the refusal into a warning: the check answers false even when a limit is
    // exceeded. As nothing is refused, the overall check no longer hides the seller's.
    sesion->configuracion().gPideClaveLimiteCredito = true;
    cliente(QStringLiteral("C1"), QStringLiteral("100"), QStringLiteral("'V1', NULL, NULL, NULL, NULL"),
            QStringLiteral("10, NULL, NULL, NULL, NULL"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("500"));
    saldo(QStringLiteral("C1"), QStringLiteral("V1"), QStringLiteral("500"));
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("V1"));
    comprobante("50");

    esperaQueContenga(QStringLiteral("Credito Excedido, Limite establecido: 100") + QChar(13));
    // The warning for the seller has a blank before the colon, unlike the refusal text, so the two
    // cannot share one expected string.
    esperaQueContenga(QStringLiteral(" Saldo Actual : 500 (para el vendedor: V1) "));
    EXPECT_FALSE(chequea(QStringLiteral("C1")));
    dialogos().verify();
    // A warning must not set this flag.
    EXPECT_FALSE(cv.mAvisoCreditoMostrado);

    dialogos().clearShown();
    // In this mode the same excess gives no message, and the answer is still false.
    cv.mValidacionMasiva = true;
    EXPECT_FALSE(chequea(QStringLiteral("C1")));
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Credito, DeliveryNoteModificationNeverChecks)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("500"));
    // 500 is far over the limit of 1, so only this flag can explain the false answer.
    cv.mModificacionRemitos = true;
    EXPECT_FALSE(chequea(QStringLiteral("C1")));
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Credito, TheBalanceKeptSinceEntryIsReusedWhileEnteringButReadAgainAtTheSave)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1000"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("100"));
    comprobante("500");
    EXPECT_FALSE(chequea(QStringLiteral("C1")));
    EXPECT_EQ(cv.mSaldoClienteTexto, QStringLiteral("100"));

    // Another terminal sells to the customer meanwhile.
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("800"));
    // With the kept 100 the sum is 100 + 500 = 600 and passes; the new 800 would give 1300 and be
    // refused.
    EXPECT_FALSE(chequea(QStringLiteral("C1")));   // entry reuses the kept balance

    QString cuenta = QStringLiteral("C1");
    esperaQueContenga(QStringLiteral(" Saldo Actual: 800"));
    // The save reads the balance again, so 800 + 500 = 1300 is over 1000 and the sale made
    // meanwhile counts.
    EXPECT_TRUE(cv.CreditoExcedidoAlGrabar(cuenta));
    dialogos().verify();
}

TEST_F(Credito, TheSaveCheckClearsAnEarlierRefusal)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1000"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("2000"));
    comprobante("10");
    esperaQueContenga(QStringLiteral(" Saldo Actual: 2000"));
    EXPECT_TRUE(chequea(QStringLiteral("C1")));
    dialogos().verify();
    // The customer paid: the save looks again instead of trusting the latch.
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("0"));
    QString cuenta = QStringLiteral("C1");
    // The earlier refusal is still remembered at this point, yet the save answers from a new
    // reading: 0 + 10 is under 1000.
    EXPECT_FALSE(cv.CreditoExcedidoAlGrabar(cuenta));
}

} // namespace
