// The fiscal destination and the imputation account on screen. The header
// boxes the fiscal printer fills are locked through the voucher's boxes,
// which MuestraComprobante paints.
#include "sales/forms/frm_mv_ventas.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

void FrmMvVentas::CreaDestinoFiscal()
{
    LblDestinoDefault = new QLabel(FrmEnc);
    LblDestinoDefault->setObjectName(QStringLiteral("LblDestinoDefault"));
    LblImputacion = new QLabel(FrmEnc);
    LblImputacion->setObjectName(QStringLiteral("LblImputacion"));
    if (auto* enc = qobject_cast<QGridLayout*>(FrmEnc->layout())) {
        const int fila = enc->rowCount();
        enc->addWidget(LblDestinoDefault, fila, 0, 1, 2);
        enc->addWidget(LblImputacion, fila, 2, 1, 2);
    }
    MuestraDestinoFiscal();
}

void FrmMvVentas::MuestraDestinoFiscal()
{
    if (LblDestinoDefault && LblDestinoDefault->text() != cpte.LblDestinoDefault)
        LblDestinoDefault->setText(cpte.LblDestinoDefault);
    if (LblImputacion && LblImputacion->text() != cpte.LblImputacion)
        LblImputacion->setText(cpte.LblImputacion);
}

void FrmMvVentas::PunteroEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void FrmMvVentas::RestauraPuntero()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
