// The rounding every figure of a totalling goes through reads back exactly what
// the number formatter's text of the figure reads back as, whatever the profile,
// the configured decimals or the asked ones; where the formatter raises, so does it.

#include "sesion_totales.h"

#include "platform/basic/error.h"
#include "totals/celdas.h"

#include <optional>

using namespace totalestest;

namespace {

class Redondeo : public SesionTotales {
protected:
    // The current profile is set through a static call and the test ends with the one whose
    // decimal separator is ';', so the Argentine one is put back for the tests that follow in the
    // same run.
    ~Redondeo() override { platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina()); }

    // The figure or, when the computation raised, its error number.
    template <class F>
    static std::pair<std::optional<Currency>, int> resultado(F&& f)
    {
        // A figure comes back paired with 0 and a raise as no figure plus its number, so one
        // comparison covers both outcomes. Anything but a VbError escapes and fails the test.
        try {
            return {f(), 0};
        } catch (const platform::VbError& e) {
            return {std::nullopt, e.Number()};
        }
    }
};

TEST_F(Redondeo, GivesWhatIsReadFromTheFormattersText)
{
    // 0.125 and 0.135 are exact halves at two decimals after an even and an odd digit; the last
    // amount lies at the far negative end of a 64-bit count of ten-thousandths.
    const char* importes[] = {"0",       "1.2345",  "-1.2345",  "2.5",        "3.5",           "-2.5",
                              "0.125",   "0.135",   "-0.125",   "0.0005",     "-0.0015",       "99.9999",
                              "-99.995", "1234567.8949", "999999999999.9999", "-999999999999.5",
                              "1000000000000", "123456789012345.6789", "-922337203685477.5807"};
    const int pedidos[] = {-4, -3, -2, -1, 0, 1, 2, 3, 4, 5};
    // The setting is text, so it may be negative, a fraction, no number at all or, like 70000,
    // more than 16 bits hold.
    const char* configurados[] = {"2", "0", "3", "4", "6", "-2", "-3", "abc", "2.5", "70000"};

    platform::LocaleProfile punto = platform::LocaleProfile::argentina();
    punto.decimalSeparator = u'.';
    punto.thousandsSeparator = u',';
    punto.currencyDigits = 3;
    platform::LocaleProfile raro = platform::LocaleProfile::argentina();
    raro.decimalSeparator = u';';
    const platform::LocaleProfile perfiles[] = {platform::LocaleProfile::argentina(), punto, raro};

    int casos = 0;
    for (const auto& perfil : perfiles) {
        platform::LocaleProfile::setCurrent(perfil);
        for (const char* configurado : configurados) {
            sesion->configuracion().gCantidadDecimales = QString::fromLatin1(configurado);
            for (const char* texto : importes) {
                const Currency importe = M(texto);
                for (int pedido : pedidos) {
                    // The long way round: the amount is written as text, formatted by F and read
                    // back, all under the same current profile.
                    const auto esperado =
                        resultado([&] { return totales::moneda(totales::F(sesion->configuracion(), totales::texto(importe), pedido)); });
                    const auto obtenido = resultado([&] { return totales::Redondea(sesion->configuracion(), importe, pedido); });
                    EXPECT_EQ(obtenido, esperado) << "importe " << texto << ", decimales " << pedido
                                                  << ", configurados " << configurado << ", separador "
                                                  << char(perfil.decimalSeparator.unicode());
                    ++casos;
                }
            }
        }
    }
    // 5700 comparisons; a value added to or taken from a list must change its factor here.
    EXPECT_EQ(casos, 3 * 10 * 19 * 10);
}

} // namespace
