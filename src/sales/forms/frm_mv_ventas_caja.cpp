// The cash movements reached from the sales window: the cashier pays out or
// takes in cash outside a sale without leaving the till.

#include "sales/forms/frm_mv_ventas.h"

#include "cash/forms/frm_salida_caja.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "session/session_state.h"

#include <QAction>
#include <QMenu>

void FrmMvVentas::CreaMenuSalidasCaja()
{
    QAction* a = MnuComprobante->addAction(QStringLiteral("Salidas de Caja (Egresos)"));
    a->setObjectName(QStringLiteral("MnuComprobante3_0"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    MnuComprobante3[0] = a;
    connect(a, &QAction::triggered, this, [this] { MnuComprobante3_Click(0); });
}

void FrmMvVentas::MnuComprobante3_Click(int Index)
{
    // Error trap: the helper library's box; Retry runs the step again, Ignore goes on.
    if (Index != 0)
        return;
    platform::ErrorTrap(QStringLiteral("MnuComprobante3_Click"), platform::TrapStyle::Report,
                        [](const platform::VbError& e, const QString&) {
                            return Session::actual().gObjUtil().TratarError(e, -1, QString());
                        })
        .run({[this] { MuestraSalidaCaja(this); }});
}
