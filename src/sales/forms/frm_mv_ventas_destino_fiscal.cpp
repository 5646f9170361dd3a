// The fiscal destination and the imputation account on screen. The header
// boxes the fiscal printer fills are locked through the voucher's boxes,
// which MuestraComprobante paints.
#include "sales/forms/frm_mv_ventas.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>

void FrmMvVentas::CreaDestinoFiscal()
{
    LblDestinoDefault = new QLabel(FrmEnc);
    LblDestinoDefault->setObjectName(QStringLiteral("LblDestinoDefault"));
    LblImputacion = new QLabel(FrmEnc);
    LblImputacion->setObjectName(QStringLiteral("LblImputacion"));
    // The destination at the end of the header's last row; the imputation
    // account's description right after its box, which it describes.
    if (auto* enc = qobject_cast<QVBoxLayout*>(FrmEnc->layout()); enc && enc->count() > 0) {
        if (auto* fila = qobject_cast<QHBoxLayout*>(enc->itemAt(enc->count() - 1)->layout())) {
            fila->addWidget(LblDestinoDefault);
            QLineEdit* imputacion = caja(QStringLiteral("CodigoImputacion"));
            const int junto = imputacion ? fila->indexOf(imputacion) : -1;
            if (junto >= 0)
                fila->insertWidget(junto + 1, LblImputacion);
            else
                fila->addWidget(LblImputacion);
        }
    }
    MuestraDestinoFiscal();
}

void FrmMvVentas::MuestraDestinoFiscal()
{
    if (LblDestinoDefault && LblDestinoDefault->text() != cpte.LblDestinoDefault)
        LblDestinoDefault->setText(cpte.LblDestinoDefault);
    if (LblImputacion && LblImputacion->text() != cpte.LblImputacion)
        LblImputacion->setText(cpte.LblImputacion);
    if (LblImputacion)
        if (QLineEdit* imputacion = caja(QStringLiteral("CodigoImputacion")))
            LblImputacion->setVisible(!imputacion->isHidden());
}
