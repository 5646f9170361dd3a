// A chain's terminal with a fiscal printer: at its first start the printer's
// own point of sale replaces the one the cashier typed.

#include "sales/forms/frm_mv_ventas.h"
#include "venta_completa_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

// Runs the sales window's first load against a simulated fiscal printer, with the dialog answers
// queued beforehand, then checks that the configuration table, the window's field and the voucher
// defaults all agree on the point of sale.
class TerminalFiscal : public ventacompletatest::VentaConImpresor {};

TEST_F(TerminalFiscal, ThePrintersPointOfSaleReplacesTheTypedOne)
{
    impresorFiscal(QStringLiteral("TK"), QStringLiteral("X"), Reemplaza::ElTipo);
    dispositivo->setPointOfSale(5);
    configura(QStringLiteral("TPV_SERVER"), QStringLiteral("SRV1"));
    // Left blank so that the load has to ask for a point of sale; the 3 queued below answers it.
    configura(QStringLiteral("TPV_SUCURSAL"), QString());
    auto f = std::make_unique<FrmMvVentas>();
    // The answers are queued before CargaFormulario because the dialogs come up while it runs.
    dialogos().expectInput(contains(QStringLiteral("Ingrese el Punto de Venta: ")), QStringLiteral("3"));
    // Answering No here still leaves the printer's 5 in force, as the checks below show.
    dialogos().expectMsgBox(contains(QStringLiteral("que no sea del punto de venta 0005 ")), mr::No);
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario()) << vistos();
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    ASSERT_TRUE(f->venta->hayImpresoraFiscal());
    // The number is stored as text padded to four digits, so 5 becomes 0005.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'")),
              QStringLiteral("0005"));
    EXPECT_EQ(f->caja(QStringLiteral("SUCURSAL"))->text(), QStringLiteral("0005"));
    // The 19 depends on the rows in the test database; the zero for 3 shows that the typed number
    // stays on no row.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 5")), QStringLiteral("19"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 3")), QStringLiteral("0"));
    // No terminal server is reached without "TPV_PORINTERNET" "NO".
    EXPECT_EQ(f->LblMsj->text(), QStringLiteral("Servidor: NO CONECTADO"));
}

} // namespace
