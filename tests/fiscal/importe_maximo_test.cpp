// The maximum amount of a ticket on the library back end comes from the shop's
// settings, with the fixed fallbacks.

#include "common/sesion_comun.h"
#include "sesion_fiscal.h"

#include <QTemporaryDir>

namespace {

// Asks for the maximum amount of each voucher type, first with no settings and then with two of
// them stored through configura. The constructor installs a simulated device on the base fixture's
// session and selects the library model. The device's journal, still empty at the end, shows that
// the amounts were found without calling it.
class ImporteMaximoBiblioteca : public comuntest::SesionComun {
protected:
    ImporteMaximoBiblioteca()
    {
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(dir.path(), services.clock);
        // The closure captures a copy of the pointer, so the device lives as long as the session
        // keeps the closure.
        auto dev = dispositivo;
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [dev] { return dev->backEnd(); });
        ModGlobal::gRegImpresoraFiscal(*sesion).Modelo = fiscaltest::kModeloBiblioteca;
    }
    QTemporaryDir dir;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
};

TEST_F(ImporteMaximoBiblioteca, SettingsOrFixedAmountsPerVoucherType)
{
    using platform::Currency;
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(*sesion, QStringLiteral("TK")), Currency::fromInt(5000));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(*sesion, QStringLiteral("TKFC")), Currency::fromInt(5000));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(*sesion, QStringLiteral("NC")), Currency::fromInt(15000));
    configura(QStringLiteral("ImporteMaxTKFis"), QStringLiteral("1200,50"));
    configura(QStringLiteral("ImporteMaxTKFCFis"), QStringLiteral("8000"));
    // Raw values carry four decimals, so 1200,50 is 12005000. The setting may use a comma, and the
    // type is matched trimmed and in any case.
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(*sesion, QStringLiteral(" tk ")), Currency::fromRaw(12005000));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(*sesion, QStringLiteral("TKFC")), Currency::fromInt(8000));
    // A type without a setting of its own keeps the 15000 fallback even when both settings exist.
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(*sesion, QStringLiteral("RM")), Currency::fromInt(15000));
    // The library is not asked.
    EXPECT_TRUE(dispositivo->journalFunctions().isEmpty());
}

} // namespace
