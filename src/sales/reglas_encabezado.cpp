// Voucher date, point of sale, number, letter and header code fields.
#include "sales/reglas_venta.h"

#include "sales/comprobante_venta.h"
#include "sales/encabezado_clave.h"

namespace ventas {

// Enters the rules of the voucher's own key and header codes, the first group that
// RegistraReglasVenta registers.
void RegistraReglasEncabezado(ComprobanteVenta& cpte)
{
    cpte.registraRegla(QStringLiteral("CodigoPostal"), ReglaCodigoPostal);
    cpte.registraRegla(QStringLiteral("FECHA"), ReglaFecha);
    // Branch, number and letter have a rule each, unlike the AP_ fields of the applied voucher,
    // which share one.
    cpte.registraRegla(QStringLiteral("SUCURSAL"), ReglaSucursal);
    cpte.registraRegla(QStringLiteral("NUMERO"), ReglaNumero);
    cpte.registraRegla(QStringLiteral("LETRA"), ReglaLetra);
    cpte.registraRegla(QStringLiteral("IdMotivoVta"), ReglaMotivoVenta);
    cpte.registraRegla(QStringLiteral("CodigoImputacion"), ReglaCodigoImputacion);
    cpte.registraRegla(QStringLiteral("DOCUMENTOTIPO"), ReglaTipoDocumento);
    cpte.registraRegla(QStringLiteral("IdDeposito"), ReglaDeposito);
}

} // namespace ventas
