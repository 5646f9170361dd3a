// The customer and the terms of the sale.
#include "sales/reglas_venta.h"

#include "sales/comprobante_venta.h"
#include "sales/cuenta_cliente.h"
#include "sales/encabezado_cuenta.h"
#include "sales/lista_cpte.h"

namespace ventas {

// Ties the customer, sale condition and price list fields to their rules, and adds the reference
// to the applied voucher. The functions are passed on without being called.
void RegistraReglasCliente(ComprobanteVenta& cpte)
{
    cpte.registraRegla(QStringLiteral("CUENTA"), ReglaCuenta);
    cpte.registraRegla(QStringLiteral("IDLISTA"), ReglaIdLista);
    cpte.registraRegla(QStringLiteral("IDVENDEDOR"), ReglaVendedor);
    cpte.registraRegla(QStringLiteral("IDCOND_CPRA_VTA"), ReglaCondicionVenta);
    cpte.registraRegla(QStringLiteral("IDPROVINCIA"), ReglaProvincia);
    cpte.registraRegla(QStringLiteral("CONDICIONIVA"), ReglaCondicionIva);
    cpte.registraRegla(QStringLiteral("DOCUMENTONUMERO"), ReglaDocumentoNumero);
    cpte.registraRegla(QStringLiteral("CLASEPR"), ReglaClasePrecio);
    // The three parts of the applied number share one rule; EsEgresoStock joins the same fields to
    // tell whether the sale has a source.
    cpte.registraRegla(QStringLiteral("AP_SUCURSAL"), ReglaCpteAplicado);
    cpte.registraRegla(QStringLiteral("AP_NUMERO"), ReglaCpteAplicado);
    cpte.registraRegla(QStringLiteral("AP_LETRA"), ReglaCpteAplicado);
}

} // namespace ventas
