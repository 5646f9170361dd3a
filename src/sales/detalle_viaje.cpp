// An order's article lines priced from what a trip brought: the warehouse's
// program opens the till on a delivery note of the order for the trip, and
// each article is charged at the amount of the purchase voucher the trip
// carried it on, as if the cashier had typed that amount.
//
// Error style: no trap of its own; a failure reaches the screen's load.

#include "sales/comprobante_venta.h"

#include "accounting/letra_comprobante.h"
#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"
#include "common/columnas_grillas.h"

#include <utility>
#include <vector>

namespace ventas {

namespace {

// The purchase vouchers a trip carried ("RMC", "FCC"), as type and key, in
// the order the trip applied them.
std::vector<std::pair<QString, QString>> comprasDelViaje(Session& s, const QString& viaje)
{
    std::vector<std::pair<QString, QString>> compras;
    if (viaje.size() < 13)
        return compras;
    DB_Dll& d = s.gDB();
    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("SELECT TCO_ORIGEN, IDCOMPROBANTE_ORIGEN FROM MV_APLICACION WHERE TC = 'VJ' AND SUCURSAL = '")
                         + DB_Dll::SQLTexto(viaje.left(4)) + QStringLiteral("' AND NUMERO = '")
                         + DB_Dll::SQLTexto(viaje.mid(4, 8)) + QStringLiteral("' AND LETRA = '")
                         + DB_Dll::SQLTexto(viaje.mid(12, 1))
                         + QStringLiteral("' AND (TCO_ORIGEN = 'RMC' OR TCO_ORIGEN = 'FCC')")),
                     rs, &d.gCnn, 0, 1, -1, true);
    if (rs.State() != 1)
        return compras;
    CorvPrint2::Utiles& u = s.gObjUtil();
    for (; !rs.Eof(); rs.MoveNext())
        compras.emplace_back(u.SinNuloTexto(rs.Fields(QStringLiteral("TCO_ORIGEN")).Value()).trimmed(),
                             u.SinNuloTexto(rs.Fields(QStringLiteral("IDCOMPROBANTE_ORIGEN")).Value()).trimmed());
    d.CierraRecordset(rs);
    return compras;
}

// The amount and internal taxes of the article on the first of the trip's
// purchase vouchers that carries it; false when none does.
bool compraDelArticuloEnViaje(Session& s, const std::vector<std::pair<QString, QString>>& compras,
                              const QString& articulo, QString& importe, QString& impuestos)
{
    DB_Dll& d = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    for (const auto& [tc, clave] : compras) {
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(QStringLiteral("SELECT Importe, Impuestos FROM C_MV_CPTEINSUMOS WHERE TC = '") + DB_Dll::SQLTexto(tc)
                             + QStringLiteral("' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(clave)
                             + QStringLiteral("' AND IDARTICULO = '") + DB_Dll::SQLTexto(articulo) + QStringLiteral("'")),
                         rs, &d.gCnn, 0, 1, -1, true);
        const bool hay = rs.State() == 1 && !rs.Eof();
        if (hay) {
            importe = u.SinNuloTexto(rs.Fields(QStringLiteral("Importe")).Value());
            impuestos = u.SinNuloTexto(rs.Fields(QStringLiteral("Impuestos")).Value());
        }
        if (rs.State() == 1)
            d.CierraRecordset(rs);
        if (hay)
            return true;
    }
    return false;
}

// A Boolean cell as the grids hold it ("-1", "1", "True" set; "0", empty clear).
bool celdaVerdaderaViaje(const QString& texto)
{
    const QString t = texto.trimmed();
    return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

} // namespace

void ComprobanteVenta::CargaDetalleViaje()
{
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    const auto compras = comprasDelViaje(s, txtReparto.Text.trimmed());
    if (compras.empty())
        return;
    platform::FlexGridModel& g = MSFlexGrid2;
    const int filas = g.Rows();
    for (int i = 1; i < filas; ++i) {
        const QString codigo = g.TextMatrix(i, ColArticulos::Codigo).trimmed();
        if (codigo.isEmpty())
            continue;
        const QString articulo = u.FormatoCodigo(codigo, 25);
        QString importe, impuestos;
        if (!compraDelArticuloEnViaje(s, compras, articulo, importe, impuestos))
            continue;
        g.setRow(i);
        g.setTextMatrix(i, ColArticulos::Importe, totales::texto(u.ValorMoneda(importe)));
        // A line priced from a list with VAT is shown at its price with VAT:
        // the purchase amount is that price now.
        if (g.TextMatrix(i, ColArticulos::ListaConIva) == QLatin1String("-1"))
            g.setTextMatrix(i, ColArticulos::PrecioConIva, g.TextMatrix(i, ColArticulos::Importe));
        const platform::Currency monto = u.ValorMoneda(g.TextMatrix(i, ColArticulos::Importe));
        const QString condicion = texto(QStringLiteral("CONDICIONIVA")).trimmed();
        QString letra = ast::ObtieneLetraComprobante(mCondivaEmpresa, condicion);
        g.setTextMatrix(i, ColArticulos::PrecioSinIva,
                        totales::texto(totales().ImporteSinIvaSegunLetra(
                            monto, letra, celdaVerdaderaViaje(g.TextMatrix(i, ColArticulos::EsExento)),
                            pantalla.ChkInsumosExentos, u.ValorDoble(g.TextMatrix(i, ColArticulos::TasaIva)))));
        g.setTextMatrix(i, ColArticulos::Impuestos, totales::texto(u.ValorMoneda(impuestos)));
        letra = ast::ObtieneLetraComprobante(mCondivaEmpresa, condicion);
        totales().TotalizaLineaArticulos(g, i, letra, articulo, false, false, pantalla.ChkInsumosExentos, true);
        // The amount goes through its cell's rule as the cashier's would.
        mControlActivo = &txtEdit2;
        txtEdit2.Text = g.TextMatrix(i, ColArticulos::Importe);
        txtEdit2.DataField = QStringLiteral("ArtImporte");
        CampoValida(txtEdit2);
    }
}

} // namespace ventas
