// The consignment commission of an invoice issued on a supplier's behalf: the
// shop keeps the account's percentage of the voucher's net sales as a
// negative other-concept line, row 4 of the other-concepts grid, with the base
// shown in rows 2 and 3. The "Recalcular" button and GRABAR both run it.

#include "sales/comprobante_venta.h"

#include "accounting/letra_comprobante.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "common/columnas_grillas.h"

namespace ventas {

namespace {

constexpr int kFilaNetoComision = 2;
constexpr int kFilaVentasComision = 3;
constexpr int kFilaComision = 4;

} // namespace

bool ComprobanteVenta::RecalculaComisionConsignacion()
{
    CorvPrint2::Utiles& u = utiles();
    namespace mb = platform::ui::mb;
    using platform::Currency;

    // 1. The account's consignment percentage; none reads 0.
    const platform::Variant leido = db().DatosTabla(QStringLiteral("MA_CUENTASADIC"), texto(QStringLiteral("CUENTA")),
                                                    QStringLiteral("CONSIGNACION"), QStringLiteral("CODIGO"), 8,
                                                    QString(), true);
    const Currency porcentaje = leido.isNullOrEmpty() ? Currency() : u.ValorMoneda(u.SinNuloTexto(leido));

    // 2-3. Rows 2 to 4 exist; the button beside row 4 shows.
    platform::FlexGridModel& g = MSFlexGrid3;
    if (g.Rows() < 5)
        g.setRows(5);
    pantalla.cmdRecalComisionVisible = true;
    pantalla.SolapaVisible[2] = true;

    // 4. The totals as they stand, without the totals screen.
    clsTotales& t = totales();
    TotalizaGrillas(t, false);

    // 5. Row 4 belongs to the commission.
    const QString actual = g.TextMatrix(kFilaComision, ColOtros::Detalle);
    if (!actual.isEmpty() && !platform::vb::sameText(actual, QStringLiteral("Comision"))) {
        const QString mensaje = QStringLiteral("La cuarta fila debe ser la de comisión.") + QStringLiteral("\r\n")
                                + QStringLiteral("Por favor ubíquela correctamente y vuelva a recalcular");
        rechaza(mensaje);
        msgBox(mensaje, mb::Information | mb::OkOnly, QStringLiteral("Aviso al Usuario"));
        return false;
    }

    // 6. The net sales, the previous commission added back.
    const Currency base = t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA
                          - u.ValorMoneda(g.TextMatrix(kFilaComision, ColOtros::ImporteSinIva));
    const QString textoBase = platform::number::cellText(base);

    // 7-9. The two information rows and the commission line.
    g.setTextMatrix(kFilaNetoComision, ColOtros::IdBono, QStringLiteral("0"));
    g.setTextMatrix(kFilaNetoComision, ColOtros::Detalle, QStringLiteral("Neto Gravado:                   ") + textoBase);
    g.setTextMatrix(kFilaVentasComision, ColOtros::IdBono, QStringLiteral("0"));
    g.setTextMatrix(kFilaVentasComision, ColOtros::Detalle,
                    QStringLiteral("Ventas Realizadas:            ") + textoBase);
    g.setTextMatrix(kFilaComision, ColOtros::IdBono, QString());
    g.setTextMatrix(kFilaComision, ColOtros::Detalle, QStringLiteral("Comision"));
    const double comision = (base * porcentaje).toDouble() / 100;
    const QString formateada =
        ModGlobal::FormateaNumero(sesion().configuracion(), platform::number::cellText(comision), platform::Variant(-1), false).toText();
    const QString importe = u.ValorMoneda(formateada).isZero() ? formateada : QStringLiteral("-") + formateada;
    g.setTextMatrix(kFilaComision, ColOtros::ImporteSinIva, importe);

    // 10. Committed as if typed into the cell: the line and the totals follow.
    g.setCurrentCell(kFilaComision, ColOtros::ImporteSinIva);
    txtEdit3.Text = importe;
    txtEdit3.DataField = QStringLiteral("OCImporteSinIva");
    txtEdit3.Tag.clear();
    CampoVenta* antes = mControlActivo;
    mControlActivo = &txtEdit3;
    CampoValida(txtEdit3);
    mControlActivo = antes;

    // 11.
    g.setTextMatrix(kFilaComision, ColOtros::IdBono, QStringLiteral("0"));
    return true;
}

void ComprobanteVenta::TotalizaGrillas(clsTotales& t, bool muestraPantalla)
{
    QString condCliente = texto(QStringLiteral("CONDICIONIVA")).trimmed();
    QString letra = ast::ObtieneLetraComprobante(mCondivaEmpresa, condCliente);
    bool exServicios = pantalla.ChkServiciosExentos, exArticulos = pantalla.ChkInsumosExentos,
         exOtros = pantalla.ChkOtrosExentos;
    bool muestra = muestraPantalla, soloTotalizar = !muestraPantalla, totalManual = false, tarjeta = false;
    QString proveedor = QStringLiteral("NOENVIADO"), condicionCpra, tcCtrol, sucursal;
    QString percIB = texto(QStringLiteral("RETIBR_IDRetencion"));
    QString percIVA = texto(QStringLiteral("RETIVA_IDRetencion"));
    t.Totalizar(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, condCliente, letra, exServicios, exArticulos, exOtros,
                muestra, proveedor, condicionCpra, soloTotalizar, percIB, percIVA, totalManual, tcCtrol, sucursal,
                tarjeta);
}

} // namespace ventas
