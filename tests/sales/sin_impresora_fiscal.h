#pragma once
// What the demo-shop tests of the sales voucher share: a workstation without a
// fiscal printer, and a voucher-type list entry as the screen builds it.

#include "sales/destino_fiscal.h"

#include <QString>

namespace ventastest {

// A workstation without a fiscal printer: vouchers go to the screen.
class SinImpresoraFiscal : public ventas::MotorDestinoFiscal {
public:
    bool LeeImpresorasFiscales() override { return false; }
    QString ObtieneImpresoraComprobante(const QString&, const QString&) override { return QStringLiteral("Pantalla"); }
    bool VerificaImpresoraComprobante(const QString&, const QString&) override { return true; }
    void ObtieneNumeroFiscal(const QString&, QString&, QString&, QString&) override {}
    QString ObtieneFechaFiscal() override { return {}; }
};

// A voucher-type list entry: the caption, 30 blanks and the code.
inline QString entradaTC(const char* descripcion, const char* codigo)
{
    return QString::fromUtf8(descripcion) + QString(30, u' ') + QString::fromLatin1(codigo);
}

} // namespace ventastest
