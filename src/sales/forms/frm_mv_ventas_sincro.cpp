// Master data received by hand from the sales window: the cashier applies the
// prices, articles and accounts head office left for this terminal without
// leaving the till.

#include "sales/forms/frm_mv_ventas.h"

#include "sync/forms/frm_sincro_pdv.h"

#include <QAction>
#include <QMenu>

void FrmMvVentas::CreaMenuSincro()
{
    MnuCierreDiario = MnuComprobante->addAction(QStringLiteral("Recepcion Manual de Precios/Clientes"));
    MnuCierreDiario->setObjectName(QStringLiteral("MnuCierreDiario"));
    MnuCierreDiario->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(MnuCierreDiario, &QAction::triggered, this, [this] { MnuCierreDiario_Click(); });
}

void FrmMvVentas::MnuCierreDiario_Click()
{
    MuestraSincroPDV(this);
}
