// Scale labels: every layout, the sign of a return, the check digit, the decimals
// setting and the codes that are no label.

#include "lookup/etiqueta_balanza.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::Currency;

// The label with its EAN-13 check digit added (11 or 12 digits given).
QString conDigito(const QString& digitos)
{
    // EAN-13 weights are counted from the left over 12 digits, so an 11-digit body gets a zero in
    // front to line its digits up with their weights. The zero serves the sum alone: the returned
    // label keeps the length it was given, plus one.
    const QString d = digitos.size() == 11 ? QStringLiteral("0") + digitos : digitos;
    int suma = 0;
    // Weights go 1, 3, 1, 3 from the first digit. For 201234001250 the even positions add up to 12
    // and the odd ones to 8, so the sum is 12 + 3 * 8 = 36 and the check digit is 4, as in the
    // first worked example.
    for (int i = 0; i < 12; ++i)
        suma += (d[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer remainder matters when the sum is a multiple of 10: 10 - 0 would append two
    // characters, "10", in place of the digit 0.
    return digitos + QString::number((10 - suma % 10) % 10);
}

// One row of the table: what goes into the decoder, then what must come out. The code has an
// expected value even when nothing is decoded, because a leading minus may be taken off all the
// same.
struct Caso {
    const char* nombre;
    QString tipo;
    QString decimales;
    QString codigo;
    QString codigoEsperado;
    bool decodificada;
    std::optional<double> cantidad;   // nothing: the caller's value stays
    std::optional<Currency> importe;  // nothing: the caller's value stays
};

// Keeps the rows short and builds expected amounts the same way as the starting amount of the
// test, so both sides compare as Currency.
Currency moneda(double v) { return Currency::fromDouble(v); }

// A layout name is laid over the digits before the check digit: C is the article, T the amount, P
// the weight, Q the count, and a 0 a fixed zero. With CCCCCTTTTTT, 2012340012504 reads as 2,
// article 01234, amount 001250 and check digit 4; two decimals make that 12.50. Shorter names skip
// more leading digits, so CCCCTTTTT starts at the fourth. An amount label gives quantity 1, and a
// return turns the quantity negative, not the amount.
const Caso kCasos[] = {
    // The worked examples.
    {"importe de 13 digitos", "CCCCCTTTTTT", "2", "2012340012504", "01234", true, 1.0, moneda(12.50)},
    {"devolucion de importe: signo en la cantidad", "CCCCCTTTTTT", "2", "-2012340012504", "01234", true, -1.0,
     moneda(12.50)},
    {"peso de 12 digitos", "0CCCCCPPPPP", "3", "012345015007", "12345", true, 1.5, std::nullopt},
    {"peso de 13 digitos", "0CCCCCPPPPP", "3", "2012345015005", "12345", true, 1.5, std::nullopt},
    // The other layouts.
    {"importe tras un cero", "CCCC0TTTTTT", "2", conDigito("201239001250"), "0123", true, 1.0, moneda(12.50)},
    {"seis digitos de articulo e importe", "CCCCCCTTTTT", "2", conDigito("201234501250"), "012345", true, 1.0,
     moneda(12.50)},
    {"devolucion de importe de cinco digitos", "CCCCCCTTTTT", "2", QStringLiteral("-") + conDigito("201234501250"),
     "012345", true, -1.0, moneda(12.50)},
    {"peso tras un cero", "CCCCC0PPPPP", "3", conDigito("201234001500"), "01234", true, 1.5, std::nullopt},
    {"cuenta tras un cero", "CCCCC0QQQQQ", "0", conDigito("201234000003"), "01234", true, 3.0, std::nullopt},
    {"seis digitos de articulo y peso", "CCCCCCPPPPP", "3", conDigito("201234502250"), "012345", true, 2.25,
     std::nullopt},
    {"devolucion de peso", "CCCCCCPPPPP", "3", QStringLiteral("-") + conDigito("201234502250"), "012345", true,
     -2.25, std::nullopt},
    {"cinco digitos de articulo desde el tercero", "CCCCCTTTTT", "2", conDigito("212345600999"), "23456", true, 1.0,
     moneda(9.99)},
    {"cuatro digitos de articulo desde el cuarto", "CCCCTTTTT", "2", conDigito("211234501000"), "2345", true, 1.0,
     moneda(10.00)},
    {"cuenta sin ceros a la izquierda del articulo", "CCCCCCQQQQQ", "0", conDigito("200123400012"), "1234", true,
     12.0, std::nullopt},
    {"cuenta de 12 digitos sin ceros del articulo", "CCCCCCQQQQQ", "0", conDigito("00123400012"), "1234", true, 12.0,
     std::nullopt},
    {"peso con dos ceros fijos", "00CCCCPPPPP", "3", conDigito("200123400750"), "1234", true, 0.75, std::nullopt},
    {"cuenta con dos ceros fijos", "00CCCCQQQQQ", "0", conDigito("200123400005"), "1234", true, 5.0, std::nullopt},
    {"cuenta con un cero fijo", "0CCCCCQQQQQ", "0", conDigito("201234500004"), "12345", true, 4.0, std::nullopt},
    {"cuenta de 12 digitos con un cero fijo", "0CCCCCQQQQQ", "0", conDigito("01234500004"), "12345", true, 4.0,
     std::nullopt},
    {"cuatro decimales", "CCCCCCPPPPP", "4", conDigito("201234512345"), "012345", true, 1.2345, std::nullopt},
    {"nombre del formato en minusculas", "cccccttttt", "2", conDigito("212345600999"), "23456", true, 1.0,
     moneda(9.99)},
    // A wrong check digit: no label, the whole code is searched.
    {"digito de control erroneo", "CCCCCTTTTTT", "2", "2012340012505", "2012340012505", false, std::nullopt,
     std::nullopt},
    {"digito de control erroneo con signo", "CCCCCTTTTTT", "2", "-2012340012505", "2012340012505", false,
     std::nullopt, std::nullopt},
    {"digito de control erroneo en 12 digitos", "0CCCCCPPPPP", "3", "012345015008", "012345015008", false,
     std::nullopt, std::nullopt},
    // No layout configured, or one of no known name: the minus goes, nothing else changes.
    {"sin formato", "", "2", "-2012340012504", "2012340012504", false, std::nullopt, std::nullopt},
    {"formato desconocido", "CCCCCXXXXXX", "2", "2012340012504", "2012340012504", false, std::nullopt, std::nullopt},
    {"formato con blancos", " CCCCCTTTTTT", "2", "2012340012504", "2012340012504", false, std::nullopt, std::nullopt},
    // A decimals setting with no divisor: the label is not read.
    {"cinco decimales", "CCCCCTTTTTT", "5", "2012340012504", "2012340012504", false, std::nullopt, std::nullopt},
    {"decimales no enteros", "CCCCCTTTTTT", "2.5", "2012340012504", "2012340012504", false, std::nullopt,
     std::nullopt},
    {"decimales que no son numero", "CCCCCTTTTTT", "dos", "-2012340012504", "2012340012504", false, std::nullopt,
     std::nullopt},
    // Codes that are no label at all.
    {"letra dentro del codigo", "CCCCCTTTTTT", "2", "201234001250A", "201234001250A", false, std::nullopt,
     std::nullopt},
    {"12 digitos que empiezan con 2", "CCCCCTTTTTT", "2", "201234001250", "201234001250", false, std::nullopt,
     std::nullopt},
    {"13 digitos que empiezan con 0", "0CCCCCPPPPP", "3", "0123450150070", "0123450150070", false, std::nullopt,
     std::nullopt},
    {"14 digitos sin signo", "CCCCCTTTTTT", "2", "20123400125040", "20123400125040", false, std::nullopt,
     std::nullopt},
    {"signo delante de 13 digitos con 0", "0CCCCCPPPPP", "3", "-0123450150070", "-0123450150070", false,
     std::nullopt, std::nullopt},
};

class EtiquetaBalanza : public ::testing::TestWithParam<Caso> {};

// Runs once for each row of the table. The decoder works in place on the code, the quantity and
// the amount, so the test checks all three besides the returned flag.
TEST_P(EtiquetaBalanza, ReadsTheLabelAsItsLayoutSays)
{
    const Caso& c = GetParam();
    QString codigo = c.codigo;
    // 7 and 99 are values that no row expects, so a quantity or amount the decoder should have
    // left alone can be told from one it wrote.
    double cantidad = 7;
    Currency importe = moneda(99);
    // The code must be a copy of the row's, since the call may shorten it: 2012340012504 comes
    // back as 01234.
    const bool r = ModGlobal::DecodificaEtiqueta(codigo, cantidad, importe, c.tipo, c.decimales);
    EXPECT_EQ(r, c.decodificada);
    EXPECT_EQ(codigo, c.codigoEsperado);
    // An empty optional falls back to the starting value, which turns "not touched" into an
    // ordinary comparison. A weight label such as 2012345015005 must give 1.5 here and still leave
    // the amount at 99.
    EXPECT_DOUBLE_EQ(cantidad, c.cantidad.value_or(7));
    EXPECT_EQ(importe, c.importe.value_or(moneda(99))) << importe.toDouble();
}

// Names each test after its row, so a failure points at the layout and not at an index.
INSTANTIATE_TEST_SUITE_P(Formats, EtiquetaBalanza, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name and requires names to be unique. Two rows whose names differ
                             // in punctuation alone would collide after the replacement below.
                             std::string n = i.param.nombre;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// The setting is text and the divisor is ten to that power. The result can also be empty, which is
// how a setting from outside 0 to 4, or one that is no whole number, is told apart from a real
// divisor.
TEST(EtiquetaBalanzaAjustes, DecimalsFromZeroToFourGiveTheirDivisorAndNothingElseDoes)
{
    EXPECT_EQ(ModGlobal::DivisorEAN(QStringLiteral("0")), 1);
    EXPECT_EQ(ModGlobal::DivisorEAN(QStringLiteral("1")), 10);
    // Blanks around the number are accepted here, while a blank before a layout name makes that
    // name unknown in the table above.
    EXPECT_EQ(ModGlobal::DivisorEAN(QStringLiteral(" 2 ")), 100);
    EXPECT_EQ(ModGlobal::DivisorEAN(QStringLiteral("3")), 1000);
    EXPECT_EQ(ModGlobal::DivisorEAN(QStringLiteral("4")), 10000);
    for (const char* t : {"5", "-1", "2.5", "", "dos"})
        EXPECT_FALSE(ModGlobal::DivisorEAN(QString::fromLatin1(t))) << t;
}

TEST(EtiquetaBalanzaAjustes, CheckDigitOfThirteenAndTwelveDigitCodes)
{
    // The first twelve digits give 20 + 3 * 23 = 89, so the check digit must be 1; the next line
    // changes just that digit.
    EXPECT_TRUE(ModGlobal::DigitoControlEANValido(QStringLiteral("4006381333931")));
    EXPECT_FALSE(ModGlobal::DigitoControlEANValido(QStringLiteral("4006381333932")));
    // A 12-digit code is weighed as if a zero stood before it: 16 + 3 * 14 = 58, which asks for a
    // 2.
    EXPECT_TRUE(ModGlobal::DigitoControlEANValido(QStringLiteral("036000291452")));
    EXPECT_FALSE(ModGlobal::DigitoControlEANValido(QStringLiteral("036000291453")));
    // Eleven digits are refused for their length.
    EXPECT_FALSE(ModGlobal::DigitoControlEANValido(QStringLiteral("40063813339")));
}

} // namespace
