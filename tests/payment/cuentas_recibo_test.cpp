// The totals screen's questions about accounts and receipts, on a real shop
// database: capital-goods accounts with their depreciation accounts, the
// accounting equivalents of the sales types, the numbering a type follows and
// the letter of a receipt.

#include "common/sesion_comun.h"
#include "payment/cuentas_recibo.h"

namespace {

class CuentasRecibo : public comuntest::SesionComun {
protected:
    CuentasRecibo()
    {
        ejecuta(QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, BIENES, Codigo_Deprec_Acumulada, Codigo_Deprec_Ejercicio) "
            "VALUES ('1301001', 'RODADOS', 1, '1301901', '5201001'), "
            "('1302001', 'MUEBLES', 1, NULL, NULL), ('1101001', 'CAJA', 0, NULL, NULL)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, IVA) VALUES ('3', '3'), ('1', '1')"));
    }
};

TEST_F(CuentasRecibo, AFixedAssetAccountGivesItsDepreciationAccountsEvenWhenTheCodeComesPadded)
{
    struct Caso {
        QString codigo;
        bool bienes;
        const char* acumulada;
        const char* ejercicio;
    };
    const Caso casos[] = {
        {QStringLiteral("1301001"), true, "1301901", "5201001"},
        // Blanks and NUL characters around the code, as a fixed-length field leaves them.
        {QStringLiteral("  1301001") + QChar(u'\0') + QChar(u'\0') + QStringLiteral("  "), true, "1301901", "5201001"},
        {QStringLiteral("1302001"), true, "", ""},        // NULL depreciation accounts read as empty texts
        {QStringLiteral("1101001"), false, "", ""},
        {QStringLiteral("9999999"), false, "", ""},       // no such account
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        QString acumulada = QStringLiteral("antes"), ejercicio = QStringLiteral("antes");
        EXPECT_EQ(pagos::EsBiendeUso(*sesion, c.codigo, acumulada, ejercicio), c.bienes);
        EXPECT_EQ(acumulada, QString::fromLatin1(c.acumulada));
        EXPECT_EQ(ejercicio, QString::fromLatin1(c.ejercicio));
    }
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(CuentasRecibo, ACodeWithQuotesIsSearchedAsDataAndDoesNotBreakTheQuery)
{
    QString acumulada, ejercicio;
    EXPECT_FALSE(pagos::EsBiendeUso(*sesion, QStringLiteral("13' OR '1'='1"), acumulada, ejercicio));
    EXPECT_TRUE(acumulada.isEmpty());
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(CuentasRecibo, AccountingEquivalencesAndSharedNumbering)
{
    configura(QStringLiteral("EQU_NC"), QStringLiteral("  NCC  "));
    configura(QStringLiteral("EQU_CB"), QStringLiteral("RC"));
    configura(QStringLiteral("TIPOREGFACTURACION"), QStringLiteral(" VTA "));
    EXPECT_EQ(pagos::ObtieneEQCpteCont(*sesion, QStringLiteral(" nc ")), QStringLiteral("NCC"));
    EXPECT_EQ(pagos::ObtieneEQCpteCont(*sesion, QStringLiteral("CB")), QStringLiteral("RC"));
    EXPECT_EQ(pagos::ObtieneEQCpteCont(*sesion, QStringLiteral("TK")), QString());
    EXPECT_EQ(pagos::ObtieneTipoRegCont(*sesion), QStringLiteral(" VTA "));

    // Without its "NUM_" key a type numbers on its own, blanks and all.
    EXPECT_EQ(pagos::NumerarEnBaseA(*sesion, QStringLiteral(" FC ")), QStringLiteral(" FC "));
    EXPECT_EQ(pagos::NumerarEnBaseA(*sesion, QStringLiteral("FC")), QStringLiteral("FC"));
    configura(QStringLiteral("NUM_FC"), QStringLiteral(" TK "));
    EXPECT_EQ(pagos::NumerarEnBaseA(*sesion, QStringLiteral(" FC ")), QStringLiteral("TK"));
}

TEST_F(CuentasRecibo, TheReceiptsLetterComesFromTheConditionOfTheCompanyAndOfTheCustomer)
{
    struct Caso {
        const char* empresa;
        const char* cuenta;
        const char* letra;
    };
    const Caso casos[] = {{"1", "3", "B"}, {"1", "1", "A"}, {"6", "3", "C"}, {"6", "1", "C"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.empresa) + "/" + c.cuenta);
        configura(QStringLiteral("CONDIVA"), QString::fromLatin1(c.empresa));
        EXPECT_EQ(pagos::LetraRecibo(*sesion, QString::fromLatin1(c.cuenta)), QString::fromLatin1(c.letra));
    }
}

} // namespace
