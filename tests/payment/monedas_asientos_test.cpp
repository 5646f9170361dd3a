// The statement that converts a foreign-currency voucher's entry rows.

#include "common/sesion_comun.h"
#include "payment/asientos_moneda.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"

using namespace comuntest;

namespace {

using platform::Currency;

// Rates are written with a decimal point, and value() relies on the parse having succeeded, so
// pass well-formed numbers only.
Currency pesos(const char* n) { return platform::number::parseCurrency(QString::fromLatin1(n)).value(); }

// Fixes the voucher (FC 0001-00000123, month 12, entry 45, VENTAS) and varies what the tests look
// at. The text in sql is copied to s, which the builder works on in place, so a call that builds
// nothing hands the same text back.
QString arma(const QString& moneda, const Currency& q, const QString& periodo = QStringLiteral("2026"),
             const QString& sql = QString(), const QString& letra = QStringLiteral("B"))
{
    QString s = sql;
    ModMediosDePago::ArmaSQLAsientosMoneda(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000123"),
                                           letra, 12, 45, QStringLiteral("VENTAS"), periodo, moneda, q, s);
    return s;
}

TEST(MonedasAsientos, TheStatementForCurrencyTwoVerbatim)
{
    // Fourteen amount columns are multiplied by the rate: importe on the first line and thirteen
    // more on lines of their own. The currency code goes right-aligned in four characters, so "2"
    // becomes '   2'. The comparison is exact, down to the two spaces after COTIZACION =.
    const QString esperado = QStringLiteral(
        "\rupdate mv_asientos set importe = importe * 350.5, Moneda = '   2', COTIZACION =  350.5"
        "\r,CabImporte = CabImporte * 350.5"
        "\r,LIVA_ImpNetoGrav = LIVA_ImpNetoGrav * 350.5"
        "\r,LIVA_ImpNetoNGrav = LIVA_ImpNetoNGrav * 350.5"
        "\r,LIVA_EXENTO = LIVA_EXENTO * 350.5"
        "\r,LIVA_ImpIVA = LIVA_ImpIVA * 350.5"
        "\r,LIVA_ImpIVARec = LIVA_ImpIVARec * 350.5"
        "\r,LIVA_Ret_Perc = LIVA_Ret_Perc * 350.5"
        "\r,LIVA_Ret_IBtos = LIVA_Ret_IBtos * 350.5"
        "\r,LIVA_Ret_Ganancias = LIVA_Ret_Ganancias * 350.5"
        "\r,LIVA_TOTAL = LIVA_TOTAL * 350.5"
        "\r,LIVA_ImpIva2 = LIVA_ImpIva2 * 350.5"
        "\r,LIVA_ImpIva3 = LIVA_ImpIva3 * 350.5"
        "\r,LIVA_ImpIva4 = LIVA_ImpIva4 * 350.5"
        "\r WHERE (MES_OPERATIVO = 12 AND [NUMERO ASIENTO] = 45 AND TIPO_REG = 'VENTAS' AND PERIODO = 2026 AND "
        "(TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = '00000123' AND LETRA = 'B'))"
        "\r");
    const QString s = arma(QStringLiteral("2"), pesos("350.5"));
    EXPECT_EQ(s, esperado);
    // One carriage return before update, thirteen before the further columns, one before WHERE and
    // one at the end make sixteen.
    EXPECT_EQ(s.count(u'\r'), 16);
}

TEST(MonedasAsientos, TheLocalCurrencyOrAnEmptyOrNonNumericOneBuildsNothing)
{
    // Passing "antes" shows that the text is neither cleared nor added to. " 1 " counts as the
    // local currency in spite of its spaces.
    for (const char* m : {"1", "0", "", "x", " 1 "})
        EXPECT_EQ(arma(QString::fromLatin1(m), pesos("350.5"), QStringLiteral("2026"), QStringLiteral("antes")),
                  QStringLiteral("antes"))
            << m;
}

TEST(MonedasAsientos, TheRateGoesWithAPointAndItsFourDecimals)
{
    const QString s = arma(QStringLiteral("3"), pesos("0.0012"));
    // The expected start ends with the carriage return after the rate, so an extra digit or a rate
    // in exponent form would fail. The zero before the point is kept.
    EXPECT_TRUE(s.startsWith(
        QStringLiteral("\rupdate mv_asientos set importe = importe * 0.0012, Moneda = '   3', COTIZACION =  0.0012\r")));
}

TEST(MonedasAsientos, TextsGoWithTheirApostrophesDoubledAndThePeriodMustBeANumber)
{
    // A letter that is itself an apostrophe gives four in a row: the opening quote, the doubled
    // apostrophe and the closing quote.
    EXPECT_TRUE(arma(QStringLiteral("2"), pesos("2"), QStringLiteral("2026"), {}, QStringLiteral("'"))
                    .contains(QStringLiteral("LETRA = ''''))")));
    // The period goes into the statement without quotes, which is why it has to be a number. The
    // spaces around it are dropped.
    EXPECT_TRUE(arma(QStringLiteral("2"), pesos("2"), QStringLiteral(" 2026 ")).contains(QStringLiteral("PERIODO = 2026 AND")));
    try {
        arma(QStringLiteral("2"), pesos("2"), QStringLiteral("2026 OR 1=1"), QStringLiteral("antes"));
        // Without this line a call that throws nothing would let the test pass. Error 13 is Visual
        // Basic's type mismatch.
        ADD_FAILURE() << "a period that is no number was accepted";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), 13);
    }
}

class MonedasAsientosEnLaBase : public SesionComun {};

TEST_F(MonedasAsientosEnLaBase, OnlyTheRowsOfTheVouchersEntryAreConverted)
{
    // The rows differ only in sequence, voucher number and amount. LIVA_IMPIVA4 starts at 1, so
    // after the conversion it shows the rate itself.
    const auto fila = [&](int sec, const char* numero, const char* importe) {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, [DEBE-HABER], Importe, CabImporte, LIVA_TOTAL, "
                               "LIVA_IMPIVA4, Moneda, Cotizacion) VALUES ('FC', '0001', '%1', 'B', %2, 45, 12, 2026, "
                               "'VENTAS', '1101', 'D', %3, %3, %3, 1, '   1', 1)")
                    .arg(QString::fromLatin1(numero))
                    .arg(sec)
                    .arg(QString::fromLatin1(importe)));
    };
    fila(1, "00000123", "2");
    fila(2, "00000123", "0.5");
    // Same entry, month and period as the other two rows, so only the voucher number in the WHERE
    // keeps it out.
    fila(3, "00000124", "2");
    QString sql = arma(QStringLiteral("2"), pesos("350.5"));
    gDB().EjecutaConsultaSQL(sql);
    // 2 × 350.5 = 701 and 0.5 × 350.5 = 175.25, while the third row keeps its amounts, its
    // currency 1 and its rate 1.
    EXPECT_EQ(filas(QStringLiteral("SELECT NUMERO, Importe, CabImporte, LIVA_TOTAL, LIVA_IMPIVA4, Moneda, Cotizacion "
                                   "FROM MV_ASIENTOS ORDER BY SECUENCIA")),
              (QStringList{QStringLiteral("00000123|701|701|701|350.5|   2|350.5"),
                           QStringLiteral("00000123|175.25|175.25|175.25|350.5|   2|350.5"),
                           QStringLiteral("00000124|2|2|2|1|   1|1")}));
}

} // namespace
