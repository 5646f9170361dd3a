/*
 * Recalculates the current article row from the price in its price cell, and holds several
 * separate checks on prices, stock, orders, motives and bonus coupons. The recalculation copies
 * the row, writes the derived price cells in order, totals the voucher and only then checks the
 * discount, putting the copy back if the price is refused. The row routines work on whatever row
 * of MSFlexGrid2 is current, so the caller must place the grid first. The totals object hangs from
 * the voucher and is shared between calls, and the discount check reads its general discounts
 * during the mass validation.
 */
#include "sales/precios_linea.h"

#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/linea_articulo.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <cmath>

namespace ventas {

using platform::Currency;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

// Grid columns of an article line read or written here.
constexpr int kColCodigo = 0, kColUnidad = 5, kColCoeficiente = 8, kColImporte = 14, kColExento = 16, kColPrecioSinIva = 17,
              kColListaConIva = 26, kColPrecioConIva = 27, kColTipoCoeficiente = 30, kColTasaIva = 33, kColImpuestos = 40,
              kColUnidadBase = 41, kColPrecioLista = 78, kColCodError = 90, kColItc = 93;

using platform::vb::sameText;

// Created on first use and kept in the voucher, so later calls find the same discounts and running
// total.
clsTotales& totales(ComprobanteVenta& c)
{
    if (!c.mTotales)
        c.mTotales = std::make_shared<clsTotales>(c.sesion());
    return *c.mTotales;
}

// Reads the row that is current at the moment of the call; moving the grid's row halfway through a
// calculation would mix two lines.
QString celda(const ComprobanteVenta& c, int col) { return c.MSFlexGrid2.TextMatrix(c.MSFlexGrid2.Row(), col); }
void ponCelda(ComprobanteVenta& c, int col, const QString& t) { c.MSFlexGrid2.setTextMatrix(c.MSFlexGrid2.Row(), col, t); }

Currency moneda(const ComprobanteVenta& c, int col) { return c.utiles().ValorMoneda(celda(c, col)); }
double doble(const ComprobanteVenta& c, int col) { return c.utiles().ValorDoble(celda(c, col)); }

QString formateadoImporte(const ConfiguracionTienda& cfg, Currency x)
{
    return ModGlobal::FormateaNumero(cfg, x.toString(), platform::Variant(-1), false).toText();
}

// An amount for the cashier: the system's decimal separator, no grouping, no trailing zeros.
QString textoImporte(Currency x)
{
    QString t = x.toString();
    t.replace(QLatin1Char('.'), platform::LocaleProfile::current().decimalSeparator);
    return t;
}

Currency redondea4(double x) { return Currency::fromDouble(x); }

} // namespace

// ---------------------------------------------------------------------------
FilaArticuloGuardada::FilaArticuloGuardada(ComprobanteVenta& cpte) : cpte_(cpte)
{
    auto& g = cpte.MSFlexGrid2;
    fila_ = g.Row();
    columna_ = g.Col();
    // The whole row in one copy (a grid without columns has no row to check).
    if (g.Cols() > 0)
        celdas_ = g.RowCells(fila_);
    lblTotal_ = cpte.pantalla.LblTotal;
    // Remembers whether there was a totals object at all: without one there is no mTotal to copy,
    // and Restaura then puts back only the label.
    habiaTotales_ = bool(cpte.mTotales);
    if (habiaTotales_)
        total_ = cpte.mTotales->mTotal;
}

void FilaArticuloGuardada::Restaura()
{
    auto& g = cpte_.MSFlexGrid2;
    // If the saved row no longer exists, nothing is put back, the total included.
    if (fila_ >= g.Rows())
        return;
    const int filaActual = g.Row();
    // Stops at the shorter of the two, in case the grid's column count changed after the copy was
    // taken.
    const int n = std::min<int>(g.Cols(), int(celdas_.size()));
    for (int c = 0; c < n; ++c) {
        const platform::FlexGridModel::Cell& guardada = celdas_[std::size_t(c)];
        g.setTextMatrix(fila_, c, guardada.text);
        // Colours as the cell reads them: one never set reads 0.
        const int letra = guardada.format.foreColor.value_or(0);
        const int fondo = guardada.format.backColor.value_or(0);
        const bool negrita = guardada.format.fontBold;
        const platform::FlexGridModel::CellFormat ahora = g.formatAt(fila_, c);
        // Texts can be written by position, but colours and bold only through the current cell.
        // Cells whose format already matches are skipped, so the cursor moves only where something
        // has to be repainted.
        if (ahora.foreColor.value_or(0) == letra && ahora.backColor.value_or(0) == fondo && ahora.fontBold == negrita)
            continue;
        g.setCurrentCell(fila_, c);
        g.setCellForeColor(letra);
        g.setCellBackColor(fondo);
        g.setCellFontBold(negrita);
    }
    // Repainting may have left the cursor on another column. The column goes back to the saved
    // one; the row is the one current when Restaura began, or the saved row if that one is gone.
    if (g.Row() != fila_ || g.Col() != columna_)
        g.setCurrentCell(filaActual < g.Rows() ? filaActual : fila_, columna_);
    cpte_.pantalla.LblTotal = lblTotal_;
    if (cpte_.mTotales && habiaTotales_) {
        cpte_.mTotales->mTotal = total_;
        // No label is passed because LblTotal has just been put back from its own copy; this call
        // only refreshes the status bar.
        cpte_.mTotales->MuestraImporte(total_.toString(), &cpte_.barraEstado(), nullptr);
    }
}

// ---------------------------------------------------------------------------
namespace {

// The order of the steps matters: the rate is needed for the price without VAT (column 17), that
// one for the price with VAT (column 27), and the discount check reads column 17 at the end.
FinRegla recalcula(ComprobanteVenta& c, ValidacionCampo& v, std::optional<Currency> precioConIVA)
{
    auto& u = c.utiles();
    auto& g = c.MSFlexGrid2;
    // Obtained before the copy below, so that the copy finds a totals object and can save its
    // mTotal.
    clsTotales& t = totales(c);
    // A refused price must leave the line and the total the cashier sees as they were.
    FilaArticuloGuardada guardada(c);

    // A blank or zero rate takes the general one, also on an exempt line. It has to be settled
    // before the two VAT conversions below read the cell.
    if (u.ValorDoble(celda(c, kColTasaIva).trimmed()) == 0)
        ponCelda(c, kColTasaIva, c.mTasaIVAGeneral);

    ponCelda(c, kColImporte, formateadoImporte(c.sesion().configuracion(), moneda(c, kColImporte)));

    // When the amount itself was typed, it includes the taxes of columns 40 and 93, which are
    // taken out first. With 1210 typed, 50 in column 40 and 10 in column 93, both the price cell
    // and column 27 get 1150. This also replaces any price with VAT the caller passed.
    if (sameText(v.NombreCampo, QStringLiteral("ArtImporte"))) {
        const Currency impuestos = moneda(c, kColImpuestos) + moneda(c, kColItc);
        const Currency neto = moneda(c, kColImporte) - impuestos;
        ponCelda(c, kColPrecioConIva, platform::number::cellText(neto));
        precioConIVA = moneda(c, kColPrecioConIva);
        ponCelda(c, kColImporte, platform::number::cellText(neto));
    }

    const QString letraLinea = LetraDeLinea(c.mCondivaEmpresa, v.CondIvaEncabezado);
    const bool exento = vb::Val(celda(c, kColExento)) != 0;
    // A working copy for the calls, set again from letraLinea before the second one, so that
    // whatever the first call leaves in it does not carry over.
    QString letra = letraLinea;
    ponCelda(c, kColPrecioSinIva,
             platform::number::cellText(t.ImporteSinIvaSegunLetra(moneda(c, kColImporte), letra, exento, c.pantalla.ChkInsumosExentos,
                                       doble(c, kColTasaIva))));

    // Picks the source of the price with VAT. Exactly -1 means exempt, and the price without VAT
    // is repeated; for the calculation above any nonzero value counted as exempt. Otherwise letter
    // B takes the price cell as it stands, a list stated with VAT keeps or receives its own price,
    // and the rest is worked out from the price without VAT and the rate.
    if (std::lround(vb::Val(celda(c, kColExento))) == -1) {
        ponCelda(c, kColPrecioConIva, formateadoImporte(c.sesion().configuracion(), moneda(c, kColPrecioSinIva)));
    } else if (sameText(letraLinea, QStringLiteral("B"))) {
        ponCelda(c, kColPrecioConIva, celda(c, kColImporte));
    } else if (celda(c, kColListaConIva) == QLatin1String("-1")) {
        // Without the list's price with VAT at hand (a tax cell was typed)
        // the cell keeps the one the line was priced with.
        if (precioConIVA)
            ponCelda(c, kColPrecioConIva, platform::number::cellText(*precioConIVA));
    } else {
        ponCelda(c, kColPrecioConIva, formateadoImporte(c.sesion().configuracion(), t.ImporteConIva(moneda(c, kColPrecioSinIva), doble(c, kColTasaIva))));
    }

    letra = letraLinea;
    // Runs once the price cells are settled, and before the grids are added up below, so that the
    // sum finds this row's new amounts.
    t.TotalizaLineaArticulos(g, g.Row(), letra, celda(c, kColCodigo), false, false, c.pantalla.ChkInsumosExentos, true);

    // Adds up the three grids, not just this row, and uses the header's letter, while the line's
    // own prices followed letraLinea.
    const Currency total = t.ObtieneImporte(
        &c.MSFlexGrid1, &c.MSFlexGrid2, &c.MSFlexGrid3, c.texto(QStringLiteral("CONDICIONIVA")),
        c.texto(QStringLiteral("LETRA")), c.texto(QStringLiteral("RETIBR_IDRetencion")),
        c.texto(QStringLiteral("RETIVA_IDRetencion")), c.pantalla.ChkServiciosExentos, c.pantalla.ChkInsumosExentos,
        c.pantalla.ChkOtrosExentos);
    t.MuestraImporte(total.toString(), &c.barraEstado(), &c.pantalla.LblTotal);

    QString mensaje;
    // Comes last because it compares the price without VAT written above. By then the new total is
    // already on screen, so a refusal has to undo row and total together; the price cell returns
    // to what it held on entry.
    AnalizaPrecioForzado(c, mensaje);
    if (!mensaje.trimmed().isEmpty()) {
        guardada.Restaura();
        c.mHayError = true;
        v.MensajeValidacion = mensaje;
        return FinRegla::Fallo;
    }
    return FinRegla::Exito;
}

} // namespace

FinRegla RecalculaLineaPorPrecio(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    // With no price given, column 27 of a list stated with VAT stays untouched, except for
    // ArtImporte, which works out its own.
    return recalcula(cpte, v, std::nullopt);
}

FinRegla RecalculaLineaPorPrecio(ComprobanteVenta& cpte, ValidacionCampo& v, Currency precioConIVA)
{
    return recalcula(cpte, v, precioConIVA);
}

// ---------------------------------------------------------------------------
void AnalizaPrecioForzado(ComprobanteVenta& c, QString& mensaje)
{
    // Cleared first, so that each early return below means the price is accepted.
    mensaje.clear();
    auto& s = c.sesion();
    const auto& u = c.utiles();
    const QString tc = c.FNTC().trimmed();
    if (!u.EstaEnLista(tc, {QStringLiteral("FC"), QStringLiteral("FP"), QStringLiteral("TK"), QStringLiteral("TKFC")}))
        return;
    const auto& cfg = s.configuracion();
    // FP has a maximum of its own; FC, TK and TKFC share the general one.
    const Currency maximo = sameText(tc, QStringLiteral("FP")) ? cfg.gMaxDtoProforma : cfg.gMaxDto;
    // No maximum configured for this type: no check, for this type only.
    if (maximo.isZero())
        return;

    const Currency lista = moneda(c, kColPrecioLista);
    Currency precio = moneda(c, kColPrecioSinIva);
    const Currency coef = moneda(c, kColCoeficiente);
    // Brings the price to the base unit before comparing it with the list price. With a price of
    // 50 and a coefficient of 10, the mark "*" gives 5 and anything else gives 500. A coefficient
    // of zero or less leaves the price as it is.
    if (!sameText(celda(c, kColUnidadBase), celda(c, kColUnidad).trimmed()) && coef > Currency()) {
        if (celda(c, kColTipoCoeficiente).trimmed() == QLatin1String("*"))
            precio = redondea4(precio.toDouble() / coef.toDouble());
        else
            precio = precio * coef;
    }
    // Compared after the unit conversion; a price equal to the list price or above it is accepted
    // whatever the other discounts.
    if (precio >= lista)
        return;

    // A price below a list price of 0 (a negative one) is as much discount as
    // there can be: refused whatever the maximum.
    const bool sinLista = lista <= Currency();
    // A list price of 100 and a price of 90 give 10 per cent. The fixed 100 also keeps a list
    // price of zero out of the division.
    Currency dto = sinLista ? Currency::fromInt(100)
                            : redondea4(((lista - precio) * std::int64_t(100)).toDouble() / lista.toDouble());
    // In the mass validation the general discounts are added to the line's own as plain
    // percentages, not compounded: 10 on the line plus 5 general makes 15, which a maximum of 12
    // refuses.
    if (c.mValidacionMasiva) {
        clsTotales& t = totales(c);
        for (double d : {t.mDescuento, t.MPorcMDescuento1, t.MPorcMDescuento2, t.MPorcMDescuento3,
                         t.MPorcMDescuento4, t.MPorcMDescuento5})
            dto += redondea4(d);
    }
    // A discount exactly at the maximum passes.
    if (!sinLista && dto <= maximo)
        return;
    // The price shown is the one converted to the base unit, so it can differ from what the
    // cashier typed.
    mensaje = QStringLiteral("No se puede ingresar un descuento mayor al ") + textoImporte(maximo)
              + QStringLiteral(" %") + QStringLiteral("\r\n") + QStringLiteral("Precio de Lista: ") + textoImporte(lista)
              + QStringLiteral(" precio ingresado: ") + textoImporte(precio) + QStringLiteral(" dto calculado: ")
              + textoImporte(dto);
}

// With 3 available, a quantity of 5 is marked and one of 3 is not. Zero and negative quantities
// are never marked.
void MarcaStockNegativo(ComprobanteVenta& c, const QString& cantidad, double disponible)
{
    const double q = vb::Val(cantidad);
    if (q > 0 && c.sesion().configuracion().gPideClaveStockNeg && q > disponible)
        ponCelda(c, kColCodError, QStringLiteral("00"));
}

// The order's key is branch, number and letter joined with nothing between them, so the parts must
// arrive with the widths they are stored with. The article code is given its key form here.
bool ValidaArticuloEnPedido(ComprobanteVenta& c, const QString& codigo, const QString& sucursal,
                            const QString& numero, const QString& letra)
{
    auto& s = c.sesion();
    DB_Dll& db = s.gDB();
    platform::db::Recordset rs;
    db.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE IDARTICULO = '")
                          + DB_Dll::SQLTexto(c.utiles().FormatoCodigo(codigo.trimmed(), 25))
                          + QStringLiteral("' AND TC = 'NP' AND IDCOMPROBANTE = '")
                          + DB_Dll::SQLTexto(sucursal + numero + letra) + QStringLiteral("'")),
                      rs);
    // A recordset that did not open counts as article not found, so the cashier is asked. It is
    // closed before the question, which may stay on screen for a while.
    const bool hay = rs.State() == platform::db::ado::adStateOpen && !rs.Eof();
    if (rs.State() == platform::db::ado::adStateOpen)
        db.CierraRecordset(rs);
    if (hay)
        return true;
    return c.msgBox(QStringLiteral("El Articulo que esta introduciendo no existe en el pedido, es esto correcto?"),
                    mb::YesNo + mb::Question, QStringLiteral("Facturación de Notas de Pedido"))
           == mr::Yes;
}

// A motive takes precedence: when there is one, only its accounts decide and the imputation code
// is not looked at. mensaje is written only on refusal; on success it keeps what the caller had in
// it.
bool ValidaCuentasMotivoVenta(ComprobanteVenta& c, const QString& motivo, QString& mensaje)
{
    auto& s = c.sesion();
    const auto& u = c.utiles();
    if (!motivo.trimmed().isEmpty()) {
        const QString condiva = DB_Dll::SQLTexto(u.FormatoCodigo(c.texto(QStringLiteral("CONDICIONIVA")).trimmed(), 4));
        const QString clave = DB_Dll::SQLTexto(u.FormatoCodigo(motivo.trimmed(), 4));
        // A supplier voucher looks in the purchase table and any other in the sales table, both by
        // IVA condition and motive in their four-character key form.
        const QString sql = c.mEsProveedor
                                ? QStringLiteral("SELECT * FROM V_TA_INPUT_COMPRAS WHERE Condiva = '") + condiva
                                      + QStringLiteral("' AND IdMotivoCPRA = '") + clave + QStringLiteral("'")
                                : QStringLiteral("SELECT * FROM V_TA_INPUT_VENTAS WHERE Condiva = '") + condiva
                                      + QStringLiteral("' AND IdMotivoVta = '") + clave + QStringLiteral("'");
        platform::db::Recordset rs;
        s.gDB().AbrirRecordset(QString(sql), rs);
        // If the query did not open, the voucher is refused as if the motive had no accounts.
        const bool hay = rs.State() == platform::db::ado::adStateOpen && !rs.Eof();
        if (rs.State() == platform::db::ado::adStateOpen)
            s.gDB().CierraRecordset(rs);
        if (hay)
            return true;
        mensaje = c.mEsProveedor
                      ? QStringLiteral("No se han informado Cuentas para asignar al Motivo de Compra especificado y la "
                                       "condición de IVA Especificada... -Verifique las Tablas de Motivos de Compra! ")
                      : QStringLiteral("No se han informado Cuentas para asignar al Motivo de Venta especificado y la "
                                       "condición de IVA Especificada... -Verifique las Tablas de Motivos de Venta! ");
        return false;
    }
    // Without a motive it is enough that the imputation code is not blank; whether it exists is
    // not checked here.
    if (!c.texto(QStringLiteral("CodigoImputacion")).trimmed().isEmpty())
        return true;
    mensaje = c.mEsProveedor ? QStringLiteral("Debe Informar el Motivo de Compra o el Codigo de Imputación")
                             : QStringLiteral("Debe Informar el Motivo de Venta o el Codigo de Imputación");
    return false;
}

// A coupon is pending while both its TC and its IDCOMPROBANTE are NULL. Nothing is asked when
// there are none.
void ConsultaBonosPendientes(ComprobanteVenta& c)
{
    auto& s = c.sesion();
    platform::db::Recordset rs;
    s.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_BONOS WHERE CUENTA = '")
                               + DB_Dll::SQLTexto(c.texto(QStringLiteral("cuenta")))
                               + QStringLiteral("' AND TC IS NULL AND IDCOMPROBANTE IS NULL")),
                           rs);
    const bool abierto = rs.State() == platform::db::ado::adStateOpen;
    const bool hay = abierto && !rs.Eof();
    // The answer is already in hay, so the recordset is closed before the question and before the
    // view loads the coupons.
    if (abierto)
        s.gDB().CierraRecordset(rs);
    if (hay
        && c.msgBox(QStringLiteral("Tiene bonos pendientes de facturar.") + QStringLiteral("\r\n")
                        + QStringLiteral("¿Desea visualizarlos?"),
                    mb::YesNo + mb::Question, QStringLiteral("Atención"))
               == mr::Yes)
        c.vista().CargaBonosPendientes();
}

} // namespace ventas
