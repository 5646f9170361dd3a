/*
 * Checks how numbers and amounts are spelled in Spanish words. NumeroEnLetras spells the integer
 * part alone, while ImporteEnLetras rounds to cents and adds the currency word and the "NN/100"
 * part. Cases are written once, in comma notation, and monto() turns them into the notation of the
 * profile that SetUp installed, so each test runs under both separators. Amounts whose integer
 * part reaches a million millions must raise an error.
 */
#include "common/importe_letras.h"

#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"

#include <gtest/gtest.h>

namespace {

using ModGlobal::ImporteEnLetras;
using ModGlobal::NumeroEnLetras;
using platform::LocaleProfile;

// Amounts are written as the workstation writes them; the separators come from
// the locale profile, so each case runs under comma and under point.
class ImporteLetras : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        LocaleProfile p = LocaleProfile::argentina();
        if (GetParam()) {
            p.decimalSeparator = u'.';
            p.thousandsSeparator = u',';
        }
        LocaleProfile::setCurrent(p);
    }
    // The current profile outlives the fixture, so it is put back; otherwise point separators
    // would leak into whatever test runs next.
    void TearDown() override { LocaleProfile::setCurrent(LocaleProfile::argentina()); }

    // The amount written with the profile's separators: "1.234,56" in the
    // shop's notation becomes "1,234.56" under a point profile.
    QString monto(const char* textoConComa) const
    {
        QString t = QString::fromUtf8(textoConComa);
        if (!GetParam())
            return t;
        // Both separators are exchanged in one pass over the characters. Two replacements in a row
        // would merge them: "1.234,56" would become "1,234,56" and then "1.234.56".
        for (QChar& c : t)
            c = c == u'.' ? u',' : c == u',' ? u'.' : c;
        return t;
    }
};

struct CasoImporteLetras {
    const char* numero;
    const char* palabras;
};

TEST_P(ImporteLetras, SpellsIntegerPartsWithTheWordTables)
{
    // Text that is not a number, or is empty, counts as zero. One is "un", never "uno", also
    // inside "veintiun" and "treinta y un"; 100 alone is "cien" but 101 starts with "ciento".
    // Digits are read in groups of three: 2001001 is 2 millions, 1 thousand and 1, hence "dos
    // millones un mil un".
    const CasoImporteLetras casos[] = {
        {"0", "cero"},
        {"no es un número", "cero"},
        {"", "cero"},
        {"1", "un"},
        {"10", "diez"},
        {"16", "dieciseis"},
        {"20", "veinte"},
        {"21", "veintiun"},
        {"23", "veintitres"},
        {"31", "treinta y un"},
        {"100", "cien"},
        {"101", "ciento un"},
        {"115", "ciento quince"},
        {"999", "novecientos noventa y nueve"},
        {"1000", "un mil"},
        {"1001", "un mil un"},
        {"21000", "veintiun mil"},
        {"100000", "cien mil"},
        {"1000000", "un millón"},
        {"1500000", "un millón quinientos mil"},
        {"1001000", "un millón un mil"},
        {"2001001", "dos millones un mil un"},
        {"21000000", "veintiun millones"},
        {"1000000000", "un mil millones"},
        {"999999999999",
         "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y nueve mil "
         "novecientos noventa y nueve"},
        {"-150", "menos ciento cincuenta"},
        {"1.234.567", "un millón doscientos treinta y cuatro mil quinientos sesenta y siete"},
    };
    for (const CasoImporteLetras& c : casos)
        EXPECT_EQ(NumeroEnLetras(monto(c.numero)), QString::fromUtf8(c.palabras)) << c.numero;
}

struct CasoImporte {
    const char* importe;
    const char* texto;
};

TEST_P(ImporteLetras, SpellsAmountsWithCurrencyAndCentsRoundedAsPrinted)
{
    const CasoImporte casos[] = {
        {"1234,56", "un mil doscientos treinta y cuatro Pesos con 56/100"},
        {"1234,5", "un mil doscientos treinta y cuatro Pesos con 50/100"},
        {"1234", "un mil doscientos treinta y cuatro Pesos con 00/100"},
        {"1234,00", "un mil doscientos treinta y cuatro Pesos con 00/100"},
        {"1234,999", "un mil doscientos treinta y cinco Pesos con 00/100"},
        {"1234,994", "un mil doscientos treinta y cuatro Pesos con 99/100"},
        // Halves go to the even cent, past the second decimal as well.
        {"0,125", "cero Pesos con 12/100"},
        {"0,135", "cero Pesos con 14/100"},
        {"0,12501", "cero Pesos con 13/100"},
        {"0,40", "cero Pesos con 40/100"},
        {"-0,50", "menos cero Pesos con 50/100"},
        {"-1234,56", "menos un mil doscientos treinta y cuatro Pesos con 56/100"},
        {"-0,001", "cero Pesos con 00/100"},
        {" 1 234,56 ", "un mil doscientos treinta y cuatro Pesos con 56/100"},
        {"1.234,56", "un mil doscientos treinta y cuatro Pesos con 56/100"},
        {"999.999.999,99",
         "novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y nueve Pesos "
         "con 99/100"},
        {"100.000.000,01", "cien millones Pesos con 01/100"},
        {"200.000.000", "doscientos millones Pesos con 00/100"},
        {"101.000.000,50", "ciento un millones Pesos con 50/100"},
        {"21.021.021,21", "veintiun millones veintiun mil veintiun Pesos con 21/100"},
        {"1.000.001,10", "un millón un Pesos con 10/100"},
        {"999.999.999.999,994",
         "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y nueve mil "
         "novecientos noventa y nueve Pesos con 99/100"},
        {"abc", "cero Pesos con 00/100"},
    };
    // The cents word is passed but never appears in the expected texts, which always give cents as
    // a fraction of 100.
    for (const CasoImporte& c : casos)
        EXPECT_EQ(ImporteEnLetras(monto(c.importe), std::nullopt, QStringLiteral("Pesos"), QStringLiteral("Centavos")),
                  QString::fromUtf8(c.texto))
            << c.importe;
}

TEST_P(ImporteLetras, CurrencyPartFollowsTheCurrencyWordGiven)
{
    // Leaving the currency out and passing an empty one are different: the empty word still takes
    // its place between two blanks, so two blanks come before "con". Blanks around a given word
    // are trimmed.
    EXPECT_EQ(ImporteEnLetras(monto("12,30")), QStringLiteral("doce con 30/100"));
    EXPECT_EQ(ImporteEnLetras(monto("12,30"), std::nullopt, QString()), QStringLiteral("doce  con 30/100"));
    EXPECT_EQ(ImporteEnLetras(monto("12,30"), std::nullopt, QStringLiteral(" Pesos ")),
              QStringLiteral("doce Pesos con 30/100"));
    EXPECT_EQ(ImporteEnLetras(monto("12,30"), std::nullopt, QStringLiteral("Dólares")),
              QStringLiteral("doce Dólares con 30/100"));
    // A width cuts or fills the words and the currency before the cents.
    EXPECT_EQ(ImporteEnLetras(monto("12,30"), 12, QStringLiteral("Pesos")), QStringLiteral("doce Pesos   con 30/100"));
    // "doce Pesos" takes ten characters. A width of 12 adds two blanks before the one that
    // precedes "con", and a width of 4 keeps only "doce". Zero means no width at all, not an empty
    // text.
    EXPECT_EQ(ImporteEnLetras(monto("12,30"), 4, QStringLiteral("Pesos")), QStringLiteral("doce con 30/100"));
    EXPECT_EQ(ImporteEnLetras(monto("12,30"), 0, QStringLiteral("Pesos")), QStringLiteral("doce Pesos con 30/100"));
}

TEST_P(ImporteLetras, AnIntegerPartOfAMillionMillionsOrMoreIsRefused)
{
    // The third text is below the limit until it is rounded: 99,5 cents go to the even 100, which
    // carries into the integer part and makes it a million millions. The last one does not fit in
    // a signed 64-bit integer and must still end in the same error, not in a wrapped value.
    for (const char* t : {"1.000.000.000.000", "1000000000000,00", "999.999.999.999,995", "12345678901234567890"}) {
        try {
            ImporteEnLetras(monto(t), std::nullopt, QStringLiteral("Pesos"));
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << t << " was spelled";
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), 6) << t;
            EXPECT_TRUE(e.Description().contains(QStringLiteral("demasiado grande"))) << t;
        }
    }
    for (const char* t : {"1.000.000.000.000", "1000000000000,00", "12345678901234567890"})
        EXPECT_THROW(NumeroEnLetras(monto(t)), platform::VbError) << t;
    // Only the amount rounds its cents into the integer part.
    EXPECT_NO_THROW(NumeroEnLetras(monto("999.999.999.999,995")));
}

INSTANTIATE_TEST_SUITE_P(Separators, ImporteLetras, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "DecimalPoint" : "DecimalComma"; });

} // namespace
