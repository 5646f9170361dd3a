// The cells of the detail grids.
#include "sales/reglas_venta.h"

#include "sales/celdas_articulo.h"
#include "sales/celdas_otros.h"
#include "sales/celdas_tareas.h"
#include "sales/comprobante_venta.h"

namespace ventas {

// Binds the cell names of the article, task and other-concept grids to their rule functions in the
// dispatch table of the voucher passed in. The rules are handed over, not called here. A cell
// added to one of those grids needs its own entry, under the exact name it is validated by.
void RegistraReglasCeldas(ComprobanteVenta& cpte)
{
    // Article lines.
    cpte.registraRegla(QStringLiteral("CANTIDAD"), ReglaCantidad);
    cpte.registraRegla(QStringLiteral("ARTIMPORTE"), ReglaImporteArticulo);
    cpte.registraRegla(QStringLiteral("PorcDtoArticulo"), ReglaDescuentoArticulo);
    cpte.registraRegla(QStringLiteral("Importe_Ud"), ReglaImporteUnidadMadera);
    cpte.registraRegla(QStringLiteral("Impuestos"), ReglaImpuestosArticulo);
    // Length, thickness and width share one rule, so a change to ReglaMedidaMadera reaches all
    // three measures.
    cpte.registraRegla(QStringLiteral("LARGO"), ReglaMedidaMadera);
    cpte.registraRegla(QStringLiteral("Espesor"), ReglaMedidaMadera);
    cpte.registraRegla(QStringLiteral("Ancho"), ReglaMedidaMadera);
    // Both unit cells go through ReglaUnidadArticulo, while the equivalent unit below has a
    // separate rule.
    cpte.registraRegla(QStringLiteral("IdUnidad"), ReglaUnidadArticulo);
    cpte.registraRegla(QStringLiteral("UD_PR"), ReglaUnidadArticulo);
    cpte.registraRegla(QStringLiteral("IdUnidadEquiv"), ReglaUnidadEquivalente);
    cpte.registraRegla(QStringLiteral("IdDepositoArt"), ReglaDepositoArticulo);
    cpte.registraRegla(QStringLiteral("IdListaPrecioArticulo"), ReglaListaArticulo);
    // Task lines.
    cpte.registraRegla(QStringLiteral("IDTAREA"), ReglaCodigoTarea);
    cpte.registraRegla(QStringLiteral("HORASESTIMADAS"), ReglaHorasTarea);
    cpte.registraRegla(QStringLiteral("VALORHORA"), ReglaValorHora);
    // Other-concept lines.
    cpte.registraRegla(QStringLiteral("OCDESCRIPCION"), ReglaDescripcionOtro);
    cpte.registraRegla(QStringLiteral("OCIMPORTESINIVA"), ReglaImporteSinIvaOtro);
    cpte.registraRegla(QStringLiteral("OCIMPORTE"), ReglaImporteOtro);
}

} // namespace ventas
