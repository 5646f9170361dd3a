// The card surcharge line.
#include "sales/recargo_tarjeta.h"

#include "accounting/letra_comprobante.h"
#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/celdas_articulo.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace {

namespace O = ColOtros;

using platform::vb::sameText;

// The row of the surcharge line: the one already written on the surcharge
// account, else row 1 when nothing stands there, else a new row 1 above the
// cashier's concepts, which are never overwritten.
int filaRecargo(platform::FlexGridModel& g, const QString& cuenta)
{
    // Text and account must both match. Finding the earlier line makes a repeated call replace the
    // amount: 100 and then 150 leaves one line of 150.
    for (int fila = 1; fila < g.Rows(); ++fila)
        if (sameText(g.TextMatrix(fila, O::Detalle).trimmed(), QStringLiteral("Recargo"))
            && sameText(g.TextMatrix(fila, O::Cuenta).trimmed(), cuenta.trimmed()))
            return fila;
    // Row 1 has to exist before its cells are read below.
    if (g.Rows() < 2)
        g.setRows(2);
    // One cell with text in any column is enough to treat row 1 as taken.
    bool libre = true;
    for (int col = 0; col < g.Cols() && libre; ++col)
        libre = g.TextMatrix(1, col).trimmed().isEmpty();
    // Inserting at 1 pushes the existing concepts down a row, so the line is at row 1 in either
    // case.
    if (!libre)
        g.AddItem(QString(), 1);
    return 1;
}

} // namespace

void AgregoRegargo(ComprobanteVenta& cpte, platform::Currency ImporteTJT)
{
    QString cuenta = ModGlobal::Cfg(cpte.sesion(), QStringLiteral("CtaRecargo"));
    // Settled before the row search, because the account is part of what identifies an earlier
    // surcharge line.
    if (cuenta.trimmed().isEmpty())
        cuenta = QStringLiteral("43101");
    const QString condEmpresa = ModGlobal::Cfg(cpte.sesion(), QStringLiteral("CONDIVA"));
    QString condCliente = cpte.texto(QStringLiteral("CONDICIONIVA")).trimmed();

    // A zero or negative amount changes neither the grid nor the totals; a surcharge line written
    // before stays.
    if (ImporteTJT <= platform::Currency())
        return;

    platform::FlexGridModel& g = cpte.MSFlexGrid3;
    const int fila = filaRecargo(g, cuenta);
    g.setTextMatrix(fila, O::Detalle, QStringLiteral("Recargo"));
    g.setTextMatrix(fila, O::Cuenta, cuenta);
    g.setTextMatrix(fila, O::Importe, platform::number::cellText(ImporteTJT));

    QString letra = ast::ObtieneLetraComprobante(condEmpresa, condCliente);
    clsTotales& t = TotalesCelda(cpte);
    // The letter of the company's and customer's IVA conditions decides how the price without VAT
    // is obtained; the surcharge is passed as not exempt.
    const platform::Currency sinIva = t.ImporteSinIvaSegunLetra(ImporteTJT, letra, false, false, 0);
    g.setTextMatrix(fila, O::ImporteSinIva,
                    ModGlobal::FormateaNumero(cpte.sesion().configuracion(), platform::number::cellText(sinIva), platform::Variant(-1), false)
                        .toText());

    // Worked out again, so that whatever the call above left in letra does not reach Totalizar.
    letra = ast::ObtieneLetraComprobante(condEmpresa, condCliente);
    bool exServicios = cpte.pantalla.ChkServiciosExentos;
    bool exArticulos = cpte.pantalla.ChkInsumosExentos;
    bool exOtros = cpte.pantalla.ChkOtrosExentos;
    bool muestra = true;
    QString proveedor = QStringLiteral("NOENVIADO");
    QString condicionCpra;
    bool soloTotalizar = false;
    QString percIB = cpte.texto(QStringLiteral("RETIBR_IdRetencion"));
    QString percIVA = cpte.texto(QStringLiteral("RETIVA_IdRetencion"));
    bool totalManual = false;
    QString tc = cpte.FNTC();
    QString sucursal;
    bool tarjeta = true;
    // Totals the three grids, and so must follow the cell writes above; run earlier, it would
    // leave the new surcharge out.
    t.Totalizar(&cpte.MSFlexGrid1, &cpte.MSFlexGrid2, &g, condCliente, letra, exServicios, exArticulos, exOtros,
                muestra, proveedor, condicionCpra, soloTotalizar, percIB, percIVA, totalManual, tc, sucursal, tarjeta);
}

} // namespace ventas
