// The helper library's members the totals screen uses: a control array member
// by its data field and the number test of a value.
#include "platform/corvprint2/campos.h"
#include "platform/ui/control_info.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

TEST(CamposCorvPrint2, IndiceCampoFindsTheMemberByDataFieldWhateverTheCase)
{
    // Owns the controls. The list beside it holds plain pointers, so these objects must live until
    // the last lookup.
    std::vector<std::unique_ptr<QObject>> objetos;
    QList<QObject*> controles;
    const char* campos[] = {"Parcial", "PorcentDescuento", "TOTAL"};
    for (int i = 0; i < 3; ++i) {
        objetos.push_back(std::make_unique<QObject>());
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("TxtFields");
        // Starting at 10 keeps the index apart from the position in the list: TOTAL is at position
        // 2 but has index 12, and 12 is what IndiceCampo must return.
        info.Index = i + 10;
        info.DataField = QLatin1String(campos[i]);
        platform::ui::setControlInfo(objetos.back().get(), info);
        controles << objetos.back().get();
    }
    EXPECT_EQ(CorvPrint2::IndiceCampo(QStringLiteral("total"), controles), 12);
    EXPECT_EQ(CorvPrint2::IndiceCampo(QStringLiteral("PORCENTDESCUENTO"), controles), 11);
    // No control names this field. The result is -1, because 0 could be a real index.
    EXPECT_EQ(CorvPrint2::IndiceCampo(QStringLiteral("ITC"), controles), -1);
}

TEST(CamposCorvPrint2, EsNumericoTakesNumbersAndWholeNumberTexts)
{
    EXPECT_TRUE(CorvPrint2::EsNumerico(platform::Variant(12.5)));
    // Blanks around the number and a decimal comma are accepted.
    EXPECT_TRUE(CorvPrint2::EsNumerico(platform::Variant(QStringLiteral(" 10,5 "))));
    EXPECT_TRUE(CorvPrint2::EsNumerico(platform::Variant(QStringLiteral("-3"))));
    EXPECT_FALSE(CorvPrint2::EsNumerico(platform::Variant(QStringLiteral("12a"))));
    // An empty text and an empty value are not numbers; they do not count as zero.
    EXPECT_FALSE(CorvPrint2::EsNumerico(platform::Variant(QString())));
    EXPECT_FALSE(CorvPrint2::EsNumerico(platform::Variant()));
}

} // namespace
