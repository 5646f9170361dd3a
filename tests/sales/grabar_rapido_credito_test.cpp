// The credit check run by the account box right after the reset for the next
// voucher, when the voucher has no totals yet: the new voucher counts as zero,
// the messages keep their texts, and a customer without limits is checked
// without building the voucher's totals.

#include "lookup/cuentas_configuracion.h"
#include "sales/credito.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"
#include "venta_fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Runs the customer credit check while the voucher has no totals object, and once more after it
// has one. The constructor drops `mTotales`; `cliente` and `saldo` then write the account, its
// limits and its balance to the database, and `chequea` hands the account to `CreditoExcedido`, so
// the rows must exist before it is called. A true answer means refused. The comparison is strict:
// a balance equal to the limit passes. A refusal opens a message box, which has to be expected
// before the call.
class CreditoSinTotales : public ventatest::Venta {
protected:
    CreditoSinTotales()
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV = true;
        cv.mTotales.reset();
    }

    // The limits and the seller go into the SQL unquoted, so a seller code is passed with its own
    // quotes, as `'V1'`, while the default stays a real SQL null.
    void cliente(const QString& codigo, const QString& limite, const QString& vendedor1 = QStringLiteral("NULL"),
                 const QString& limite1 = QStringLiteral("NULL"))
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, CodigoOpcional) VALUES ('%1', "
                               "'Cliente %1', 'CL', 'OPC%1')")
                    .arg(codigo));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, LIMITE_CREDITO, idVendedor1, Limite_Credito1) "
                               "VALUES ('%1', %2, %3, %4)")
                    .arg(codigo, limite, vendedor1, limite1));
    }
    void saldo(const QString& cuenta, const QString& vendedor, const QString& importe)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('%1', '%2', %3)")
                    .arg(cuenta, vendedor, importe));
    }
    bool chequea(QString cuenta) { return cv.CreditoExcedido(cuenta); }
};

TEST_F(CreditoSinTotales, ACustomerWithoutLimitsIsCheckedWithoutBuildingTheVoucherTotals)
{
    cliente(QStringLiteral("C0"), QStringLiteral("0"));
    saldo(QStringLiteral("C0"), QString(), QStringLiteral("99999"));
    EXPECT_FALSE(chequea(QStringLiteral("C0")));
    EXPECT_FALSE(cv.mTotales);
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(CreditoSinTotales, AnOverallLimitCountsTheNewVoucherAsZero)
{
    cliente(QStringLiteral("C1"), QStringLiteral("1000"));
    saldo(QStringLiteral("C1"), QString(), QStringLiteral("1000"));
    EXPECT_FALSE(chequea(QStringLiteral("C1")));
    EXPECT_TRUE(mensajes().isEmpty());

    // One ten-thousandth over the limit with the balance alone.
    ejecuta(QStringLiteral("UPDATE MA_CUENTAS_SALDOS SET SALDO = 1000.0001 WHERE cuenta = 'C1'"));
    // The balance was changed straight in the database, so the text returns to the value a reset
    // leaves, as for a customer whose balance has not been read.
    cv.mSaldoClienteTexto = QStringLiteral("No Obtenido");
    const QChar cr(13);
    dialogos().expectMsgBox(testsupport::contains(cr + QStringLiteral("Comprobante Actual:0") + cr
                                                  + QStringLiteral("Cobranza Actual:0")),
                            platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"));
    EXPECT_TRUE(chequea(QStringLiteral("C1")));
    dialogos().verify();
}

TEST_F(CreditoSinTotales, ASellerLimitCountsTheNewVoucherAsZeroAndTheTotalsOfAVoucherStillCount)
{
    cliente(QStringLiteral("C2"), QStringLiteral("0"), QStringLiteral("'V1'"), QStringLiteral("500"));
    saldo(QStringLiteral("C2"), QStringLiteral("V1"), QStringLiteral("500"));
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("V1"));
    EXPECT_FALSE(chequea(QStringLiteral("C2")));
    EXPECT_TRUE(mensajes().isEmpty());

    // Once the voucher has totals they are what the check adds.
    cv.totales().mTotal = Currency::fromInt(10);
    // The seller's balance of 500 plus the voucher's 10 makes 510 against a limit of 500. With no
    // totals the same 500 passed.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("(para el vendedor: V1)")), platform::ui::mr::OK,
                            QStringLiteral("ATENCIóN!!!"));
    EXPECT_TRUE(chequea(QStringLiteral("C2")));
    dialogos().verify();
}

} // namespace
