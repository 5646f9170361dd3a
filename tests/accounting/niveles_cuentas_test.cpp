/*
 * Writes the digits of the six account levels into the configuration, loads them with
 * CargaNivelesCuentas and checks the widths and end positions that result. The last test uses
 * those positions to find how wide a bank code is after a given prefix.
 */
#include "accounting/niveles_cuentas.h"
#include "common/sesion_comun.h"

using namespace comuntest;

namespace {

class NivelesCuentas : public SesionComun {
protected:
    // The same value under the digit key and the position key of each level.
    void niveles(const QStringList& valores)
    {
        // Widest level first; the positions are running sums, so this order matters.
        static const char* claves[] = {"Capitulo", "SubCapitulo", "Rubro", "SubRubro", "Cuenta", "SubCuenta"};
        for (int i = 0; i < 6; ++i) {
            // A null string leaves the key unwritten, which is how a test asks for a missing
            // level.
            if (i >= valores.size() || valores[i].isNull())
                continue;
            configura(QStringLiteral("Digitos_") + QLatin1String(claves[i]), valores[i]);
        }
    }
    static QList<int> digitos(const ConfiguracionCuentas& c)
    {
        return {c.gDigitosCapitulo, c.gDigitosSubCapitulo, c.gDigitosRubro,
                c.gDigitosSubRubro, c.gDigitosCuenta,      c.gDigitosSubCuenta};
    }
    static QList<int> posiciones(const ConfiguracionCuentas& c)
    {
        return {c.gPosCapitulo, c.gPosSubCapitulo, c.gPosRubro, c.gPosSubRubro, c.gPosCuenta, c.gPosSubCuenta};
    }
};

TEST_F(NivelesCuentas, DigitsAndEndPositionsOfEachLevel)
{
    // The ends add up as 1, 1+1=2, 2+2=4, 4+2=6 and 6+3=9; the last level has no digits and ends
    // at 9 too.
    niveles({"1", "1", "2", "2", "3", "0"});
    const ConfiguracionCuentas& c = ast::CargaNivelesCuentas(*sesion);
    EXPECT_EQ(digitos(c), (QList<int>{1, 1, 2, 2, 3, 0}));
    EXPECT_EQ(posiciones(c), (QList<int>{1, 2, 4, 6, 9, 9}));
}

TEST_F(NivelesCuentas, TheValueIsTheNumberAtTheStartOfTheTextRoundedToEven)
{
    // Missing level (Rubro) counts 0 and ends where the level before it ends.
    niveles({"3   ", "2 abc", QString(), "1 2", "2.5", "3.5"});
    // Blanks inside a number are skipped, so "1 2" reads as 12, and halves go to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4. The last position starts from the rounded 20: 20 + 3.5
    // = 23.5 gives 24.
    const ConfiguracionCuentas& c = ast::CargaNivelesCuentas(*sesion);
    EXPECT_EQ(digitos(c), (QList<int>{3, 2, 0, 12, 2, 4}));
    // Each position adds the level's value before rounding: 17 + 2.5 = 19.5 rounds to 20.
    EXPECT_EQ(posiciones(c), (QList<int>{3, 5, 5, 17, 20, 24}));
}

TEST_F(NivelesCuentas, AValueBeyondSixteenBitsIsAnOverflow)
{
    // The largest signed 16-bit value is 32767.
    niveles({"40000"});
    EXPECT_THROW(ast::CargaNivelesCuentas(*sesion), platform::VbError);
}

TEST_F(NivelesCuentas, TheBankCodeWidthIsThatOfTheLevelAfterThePrefix)
{
    // The levels end at 1, 2, 4, 8, 11 and 13. A prefix of 4 ends at the third level, so the bank
    // code takes the fourth level's 4 digits.
    niveles({"1", "1", "2", "4", "3", "2"});
    const ConfiguracionCuentas& c = ast::CargaNivelesCuentas(*sesion);
    EXPECT_EQ(ast::AnchoCodigoBanco(1, c), std::optional<int>(1));
    EXPECT_EQ(ast::AnchoCodigoBanco(2, c), std::optional<int>(2));
    EXPECT_EQ(ast::AnchoCodigoBanco(4, c), std::optional<int>(4));
    EXPECT_EQ(ast::AnchoCodigoBanco(8, c), std::optional<int>(3));
    EXPECT_EQ(ast::AnchoCodigoBanco(11, c), std::optional<int>(2));
    // No level ends at 3, so there is no width to give.
    EXPECT_EQ(ast::AnchoCodigoBanco(3, c), std::nullopt);
    EXPECT_EQ(ast::AnchoCodigoBanco(13, c), std::nullopt);   // the narrowest level has no level after it
}

} // namespace
