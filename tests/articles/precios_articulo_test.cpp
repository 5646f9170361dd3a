#include "articles/precios_articulo.h"
#include "common/sesion_comun.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"

namespace {

using platform::Currency;
using PreciosArticulo::Cajas;
using PreciosArticulo::RecalculaPrecios;

Currency importe(const char* t) { return platform::number::parseCurrency(QString::fromLatin1(t)).value(); }

// Two configured decimals, as the form's formatter writes them.
QString dosDecimales(Currency c)
{
    return platform::LocaleProfile::current().formatAmount(c, 2, false, platform::LocaleProfile::Rounding::HalfEven);
}

struct CasoPrecio {
    const char* nombre;
    const char* campo;
    bool margenIngresado;
    const char* costo;
    const char* precio;
    const char* margen;
    const char* tasa;
    bool aplicaIva;
    const char* precioNuevo;   // nullptr: the price is not rewritten
    const char* margenNuevo;   // nullptr: the margin is not rewritten
};

TEST(PreciosArticulo, TheFormsPriceExamples)
{
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    const CasoPrecio casos[] = {
        {"margin gives price with VAT", "Utl_P1", true, "100", "0", "30", "21", true, "157.3", nullptr},
        {"price with VAT gives margin", "Precio", false, "100", "157.30", "0", "21", true, nullptr, "30"},
        {"VAT taken off before the margin", "Precio", false, "80", "121", "0", "21", true, nullptr, "25"},
        {"price equal to cost shows 0", "Precio", false, "80", "96.80", "0", "21", true, nullptr, "0"},
        {"cost 0 and a margin give 0", "UTL_P1", true, "0", "0", "30", "21", true, "0", nullptr},
        {"cost 0 and a price give margin 0", "Precio", false, "0", "50", "0", "21", true, nullptr, "0"},
        {"a margin of 0 leaves the price", "Costo", false, "100", "55", "0", "21", true, nullptr, nullptr},
        {"a negative margin leaves the price", "Utl_P1", true, "100", "55", "-5", "21", true, nullptr, nullptr},
        {"a new cost reprices", "Costo", false, "200", "55", "30", "21", true, "314.6", nullptr},
        {"exempt: no VAT added", "Utl_P1", true, "100", "0", "30", "21", false, "130", nullptr},
        {"exempt: no VAT taken off", "Precio", false, "100", "130", "0", "21", false, nullptr, "30"},
        {"rate box 0 takes the shop's rate", "Utl_P1", true, "100", "0", "30", "0", true, "157.3", nullptr},
        {"margin with decimals, formatted", "Precio", false, "2026.32", "3850", "0", "21", true, nullptr, "57,02"},
    };
    for (const CasoPrecio& c : casos) {
        Cajas cajas{importe(c.costo), importe(c.precio), importe(c.margen), importe(c.tasa), c.aplicaIva};
        const auto r = RecalculaPrecios(QString::fromLatin1(c.campo), c.margenIngresado, cajas, importe("21"), dosDecimales);
        EXPECT_FALSE(r.sinAlicuota) << c.nombre;
        if (c.precioNuevo) {
            ASSERT_TRUE(r.precio) << c.nombre;
            EXPECT_EQ(*r.precio, importe(c.precioNuevo)) << c.nombre;
        } else {
            EXPECT_FALSE(r.precio) << c.nombre;
        }
        if (c.margenNuevo) {
            ASSERT_TRUE(r.margen) << c.nombre;
            EXPECT_EQ(*r.margen, QString::fromLatin1(c.margenNuevo)) << c.nombre;
        } else {
            EXPECT_FALSE(r.margen) << c.nombre;
        }
    }
    // The formatted text of 157.3 is what the price box shows.
    EXPECT_EQ(dosDecimales(importe("157.3")), QStringLiteral("157,30"));
}

TEST(PreciosArticulo, PricesWithVatAndNoRateAreRefusedInsteadOfAddingNothing)
{
    Cajas cajas{importe("100"), importe("0"), importe("30"), Currency(), true};
    const auto r = RecalculaPrecios(QStringLiteral("Utl_P1"), true, cajas, Currency(), dosDecimales);
    EXPECT_TRUE(r.sinAlicuota);
    EXPECT_FALSE(r.precio);
    EXPECT_FALSE(r.margen);
    // Without VAT in the prices no rate is needed.
    cajas.aplicaIva = false;
    EXPECT_EQ(RecalculaPrecios(QStringLiteral("Utl_P1"), true, cajas, Currency(), dosDecimales).precio, importe("130"));
}

TEST(PreciosArticulo, PriceClassesOneToEightOnly)
{
    const std::pair<const char*, std::optional<int>> casos[] = {
        {"", 1}, {" ", 1}, {"1", 1}, {" 4 ", 4}, {"8", 8}, {"0", std::nullopt}, {"9", std::nullopt},
        {"-1", std::nullopt}, {"2.5", std::nullopt}, {"A", std::nullopt},
    };
    for (const auto& [valor, clase] : casos)
        EXPECT_EQ(PreciosArticulo::ClaseDePrecio(QString::fromLatin1(valor)), clase) << valor;
}

class ClasesConfiguradas : public comuntest::SesionComun {
protected:
    ClasesConfiguradas() { sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION"); }
};

TEST_F(ClasesConfiguradas, TheSupplierListClassCountsOnlyInRetailMode)
{
    EXPECT_EQ(PreciosArticulo::ClasesDePrecioHabilitadas(*sesion, false), 1);
    configura(QStringLiteral("ClasePrecioVenta"), QStringLiteral("3"));
    configura(QStringLiteral("ClasePrecioListaProv"), QStringLiteral("12"));
    EXPECT_EQ(PreciosArticulo::ClasesDePrecioHabilitadas(*sesion, false), 3);
    EXPECT_FALSE(PreciosArticulo::ClasesDePrecioHabilitadas(*sesion, true));
    configura(QStringLiteral("ClasePrecioListaProv"), QStringLiteral("2"));
    EXPECT_EQ(PreciosArticulo::ClasesDePrecioHabilitadas(*sesion, true), 3);
    configura(QStringLiteral("ClasePrecioVenta"), QStringLiteral("9"));
    EXPECT_FALSE(PreciosArticulo::ClasesDePrecioHabilitadas(*sesion, false));
}

} // namespace
