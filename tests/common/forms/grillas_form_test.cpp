/*
 * Fills a currency combo box from the TA_MONEDAS table and checks that the several-currencies
 * setting decides whether the box is shown and filled or hidden and emptied.
 */
#include "common/forms/grillas_form.h"
#include "common/sesion_comun.h"

#include <QComboBox>

namespace {

using namespace comuntest;

// The box is filled anew each time: what it held before never stays.
class GrillasBase : public SesionComun {};

TEST_F(GrillasBase, TheCurrencyListFollowsTheSeveralCurrenciesFlag)
{
    // Rows go in out of order to show that the list is sorted by code. Descriptions are trimmed
    // and upper-cased, accents included, and a NULL one still gives an entry, with empty text.
    ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES "
                           "('   2', ' dólar '), ('   1', 'Pesos'), ('   3', NULL)"));
    QComboBox combo;
    combo.addItem(QStringLiteral("viejo"));
    sesion->configuracion().gUsaMultilesMonedas = false;
    ModGlobal::CargaComboMonedas(combo);
    EXPECT_TRUE(combo.isHidden());
    EXPECT_EQ(combo.count(), 0);

    sesion->configuracion().gUsaMultilesMonedas = true;
    ModGlobal::CargaComboMonedas(combo);
    EXPECT_FALSE(combo.isHidden());
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("PESOS"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("DÓLAR"));
    EXPECT_EQ(combo.itemText(2), QString());
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("PESOS"));
}

TEST_F(GrillasBase, AnEmptyCurrencyTableLeavesTheBoxVisibleWithNothingSelected)
{
    QComboBox combo;
    sesion->configuracion().gUsaMultilesMonedas = true;
    ModGlobal::CargaComboMonedas(combo);
    EXPECT_FALSE(combo.isHidden());
    EXPECT_EQ(combo.count(), 0);
    // The first entry is selected only when there is one; callers must expect index -1 here.
    EXPECT_EQ(combo.currentIndex(), -1);
}

} // namespace
