// The customer balances a terminal with a central server keeps for itself:
// every saved voucher moves the account's overall row and its seller's row by
// its signed total, and back by what was collected with it.

#include "asiento_venta_fixture.h"

#include "platform/ui/dialog_service.h"

namespace mr = platform::ui::mr;

namespace {

using namespace asientotest;

class Acumulador : public AsientoDemo {
protected:
    Acumulador()
    {
        sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV = true;
        cv.ponTexto(QStringLiteral("IDVENDEDOR"), QStringLiteral("7"));
    }

    // Composes the voucher's balance statements and runs them as the save does.
    bool acumula(const char* tc, const char* total, const char* cobrado = "0")
    {
        tot().mTotal = pesos(total);
        tot().mTotalCobrado = pesos(cobrado);
        g->ListaDeSentencias.assign(1, QString());
        const bool ok = cv.ActualizaAcumulador(g->ListaDeSentencias, QString::fromLatin1(tc));
        EXPECT_TRUE(ejecutaLote());
        return ok;
    }

    QStringList saldos()
    {
        return filas(QStringLiteral("SELECT cuenta, idvendedor, SALDO FROM MA_CUENTAS_SALDOS ORDER BY idvendedor"));
    }
};

TEST_F(Acumulador, AnInvoiceRaisesTheGeneralBalanceAndTheSellersAndWhatIsCollectedLowersThem)
{
    ASSERT_TRUE(acumula("FC", "100"));
    // The seller's row in its stored key form.
    EXPECT_EQ(saldos(), (QStringList{"1103010||100", "1103010|   7|100"}));

    // The same invoice with its 100 collected: both rows end where they started.
    ejecuta(QStringLiteral("DELETE FROM MA_CUENTAS_SALDOS"));
    ASSERT_TRUE(acumula("FC", "100", "100"));
    EXPECT_EQ(saldos(), (QStringList{"1103010||0", "1103010|   7|0"}));
}

TEST_F(Acumulador, ACreditNoteLowersTheBalances)
{
    ASSERT_TRUE(acumula("FC", "100"));
    ASSERT_TRUE(acumula("NC", "50"));
    EXPECT_EQ(saldos(), (QStringList{"1103010||50", "1103010|   7|50"}));
}

TEST_F(Acumulador, WithoutASellerOnlyTheGeneralBalanceMoves)
{
    cv.ponTexto(QStringLiteral("IDVENDEDOR"), QStringLiteral("  "));
    ASSERT_TRUE(acumula("TK", "80", "80"));
    EXPECT_EQ(saldos(), QStringList{QStringLiteral("1103010||0")});
    // Statement 1, an empty element, statement 3, an empty element, the open slot.
    ASSERT_EQ(g->ListaDeSentencias.size(), 5u);
    EXPECT_TRUE(g->ListaDeSentencias[0].startsWith(QStringLiteral(
        "if exists (select * from ma_cuentas_saldos where cuenta = '1103010' and idvendedor = '') UPDATE MA_CUENTAS_SALDOS "
        "SET SALDO = SALDO + 80  WHERE CUENTA = '1103010' AND IDVENDEDOR = '' else insert into  MA_CUENTAS_SALDOS "
        "(cuenta,SALDO,idvendedor) values ('1103010',80 ,'')")));
    EXPECT_TRUE(g->ListaDeSentencias[2].contains(QStringLiteral("SALDO = SALDO + -80  WHERE")));
}

TEST_F(Acumulador, AnAccountWithASellerBalanceButNoGeneralBalanceGetsTheGeneralOne)
{
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('1103010', '   7', 30)"));
    ASSERT_TRUE(acumula("FC", "100"));
    EXPECT_EQ(saldos(), (QStringList{"1103010||100", "1103010|   7|130"}));
}

TEST_F(Acumulador, WithoutACentralServerNothingIsAdded)
{
    sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV = false;
    ASSERT_TRUE(acumula("FC", "100", "100"));
    EXPECT_EQ(g->ListaDeSentencias.size(), 1u);
    EXPECT_TRUE(saldos().isEmpty());
}

TEST_F(Acumulador, ATypeWithoutASignStopsTheSaveWithASingleWarning)
{
    dialogos().expectMsgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"), mr::OK);
    EXPECT_FALSE(acumula("ZZ", "100", "100"));
    dialogos().verify();
    EXPECT_EQ(mensajes().size(), 1);
    // Nothing was added that would move a balance by 0 or by an unsigned total.
    EXPECT_EQ(g->ListaDeSentencias.size(), 1u);
    EXPECT_TRUE(saldos().isEmpty());
}

TEST_F(Acumulador, AnAccountWithAnApostropheStaysAsItIs)
{
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("O'HARA"));
    ASSERT_TRUE(acumula("FC", "10"));
    EXPECT_EQ(saldos(), (QStringList{"O'HARA||10", "O'HARA|   7|10"}));
}

} // namespace
