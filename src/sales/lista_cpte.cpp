/*
 * Reprices the lines of a sales voucher when its price list or its customer changes. The rule of
 * the list box first checks that the list exists for the voucher's circuit and is in force today;
 * then it either reprices at once, for lines that came from a delivery or order note, or writes
 * the list into its box and hands over to ValidoSiRecalculaArticulos. That routine also serves a
 * change of customer: it compares the former customer's tax condition and list with the voucher's,
 * and after a question either restores that customer or validates each line again. Refusals are
 * passed on through the shared flag mHayError.
 */
#include "sales/lista_cpte.h"

#include "common/fecha_servidor.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "lookup/cuentas.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/linea_articulo.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

using platform::vb::sameText;

const QString kPreguntaLista = QStringLiteral("Desea que el sistema recalcule los precios en base a la lista seleccionada?");

// True for a Yes alone; whatever other answer the box returns leaves the prices as they are.
bool preguntaSi(const ComprobanteVenta& cv, const QString& texto)
{
    return cv.msgBox(texto, mb::YesNo + mb::Question, QStringLiteral("Atencion!")) == mr::Yes;
}

// Row 0 is not looked at, so a grid with a single row counts as having no lines; one non-blank
// code in column 0 is enough.
bool hayLineas(const platform::FlexGridModel& g)
{
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, 0).trimmed().isEmpty())
            return true;
    return false;
}

// The price class box as a whole number; a text that is no number is a fault
// of the validation under way, as a class the validator could not read.
std::int16_t claseEntera(const QString& texto)
{
    bool ok = false;
    const double d = texto.trimmed().toDouble(&ok);
    if (!ok)
        platform::raiseError(platform::vberr::TypeMismatch);
    // The test is written as a negation so that NaN, which compares false with everything, ends as
    // an overflow too.
    if (!(std::fabs(d) <= 32767.5))
        platform::raiseError(platform::vberr::Overflow);
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives class 2 and 3.5
    // gives class 4.
    return std::int16_t(std::nearbyint(d));
}

// The list as a number text: " 3" for "0003".
QString numeroLista(const QString& valor)
{
    // Val stops at the first character that is not part of a number, so an empty list gives 0 and
    // the text " 0".
    const double n = vb::Val(valor);
    const QString t = QString::number(n, 'g', 15);
    return n < 0 ? t : QStringLiteral(" ") + t;
}

QString fechaTexto(const platform::Variant& valor)
{
    return valor.isNullOrEmpty() ? QString()
                                 : platform::dates::format(valor.toDateTime().date(), QStringLiteral("dd/mm/yyyy"));
}

} // namespace

// An empty list skips the checks and goes straight to the repricing branches. Both refusals return
// before a price or a box is touched.
FinRegla ReglaIdLista(ComprobanteVenta& cv, ValidacionCampo& v)
{
    if (!v.ValorCampo.isEmpty()) {
        platform::db::Recordset rs;
        // The type of list is part of the condition, so a list that exists only for another
        // circuit is refused as not existing.
        const QString condicion = QStringLiteral(" IDLISTA = '")
                                  + DB_Dll::SQLTexto(cv.utiles().FormatoCodigo(v.ValorCampo, 4))
                                  + QStringLiteral("' AND TIPOLISTA = '") + DB_Dll::SQLTexto(cv.mCircuito)
                                  + QStringLiteral("'");
        if (!ModGlobal::BuscaRegistro(cv.sesion(), QStringLiteral("V_MA_PRECIOSCAB"), v.ValorCampo, QStringLiteral("IdLista"), &rs, 3,
                                      condicion, true)) {
            cv.mHayError = true;
            v.MensajeValidacion = QStringLiteral("La Lista de precios informada no existe!!!");
            return FinRegla::Fallo;
        }
        const platform::Variant vDesde = rs.Fields(QStringLiteral("VIGENCIADESDE")).Value();
        const platform::Variant vHasta = rs.Fields(QStringLiteral("VIGENCIAHASTA")).Value();
        if (!vHasta.isNullOrEmpty()) {
            // Validity is a matter of days: a list that ends today serves the
            // whole of today, one that starts today serves from its first hour.
            const QDate hoy = ModGlobal::FechaServidor(cv.sesion()).date();
            const QString hoyTexto = platform::dates::format(hoy, QStringLiteral("dd/mm/yy"));
            const QString desde = vDesde.isNullOrEmpty() ? hoyTexto : fechaTexto(vDesde);
            const QString hasta = fechaTexto(vHasta);
            // A missing start counts as today, so such a list can fail by its end alone.
            const QDate dDesde = vDesde.isNullOrEmpty() ? hoy : vDesde.toDateTime().date();
            const QDate dHasta = vHasta.toDateTime().date();
            // Both ends are included: a list valid from the 1st to the 31st is accepted on the
            // 31st and refused on the 1st of the next month.
            if (dDesde > hoy || dHasta < hoy) {
                cv.mHayError = true;
                v.MensajeValidacion = QStringLiteral("La lista de precios ingresada no está bajo los períodos de vigencia.")
                                      + QStringLiteral("\r\nVigencia Desde: ") + desde
                                      + QStringLiteral("\r\n VigenciaHasta: ") + hasta;
                return FinRegla::Fallo;
            }
        }
    }

    const QString tipoAplicado = cv.pantalla.lblTC.trimmed();
    const QString tc = cv.FNTC().trimmed();
    // Delivery note lines billed by an FC or FP are repriced without a question. The list travels
    // as an argument, as this branch does not write the box.
    if (sameText(tipoAplicado, QStringLiteral("RM")) && (sameText(tc, QStringLiteral("FC")) || sameText(tc, QStringLiteral("FP")))) {
        cv.TotalizarDetalleArticulos(false, v.ClasePrecioCpte, numeroLista(v.ValorCampo));
    } else if (sameText(tipoAplicado, QStringLiteral("NP")) && !cv.mValidacionMasiva) {
        // On a No nothing is repriced. During a mass validation an order note goes to the last
        // branch instead, where ValidoSiRecalculaArticulos returns without asking.
        if (preguntaSi(cv, kPreguntaLista))
            cv.TotalizarDetalleArticulos(true, v.ClasePrecioCpte, numeroLista(v.ValorCampo));
    } else {
        // The box must hold the new list before the call below, because ValidoSiRecalculaArticulos
        // reads IDLISTA from it. Without a control the field's own name is used.
        cv.ponTexto(v.control ? v.control->DataField : v.NombreCampo, v.ValorCampo);
        // One question and one repricing: the routine asks and reprices by itself.
        cv.ValidoSiRecalculaArticulos(true);
    }
    return FinRegla::Exito;
}

// With EsLista set, the list itself changed and one question decides. Otherwise the customer
// changed, and the question comes only if his tax condition or list differs from the former one's.
void ComprobanteVenta::ValidoSiRecalculaArticulos(bool EsLista)
{
    if (!hayLineas(MSFlexGrid2) || mValidacionMasiva)
        return;

    if (EsLista) {
        if (!preguntaSi(*this, kPreguntaLista))
            return;
        std::int16_t clase = claseEntera(texto(QStringLiteral("ClasePR")));
        TotalizarDetalleArticulos(true, clase, texto(QStringLiteral("IDLISTA")));
        return;
    }

    const auto sucursal = std::int32_t(vb::Val(texto(QStringLiteral("SucursalCuenta"))));
    platform::db::Recordset anterior;
    // A copy goes to the lookup, so mCuentaAnterior still holds the former code if the cashier has
    // to go back to it.
    QString codigoAnterior = mCuentaAnterior;
    if (!ModGlobal::BuscaCuentaSucursal(sesion(), mTablaCuentas, codigoAnterior, anterior, true, sucursal))
        return;
    const QString ivaAnterior = anterior.Fields(QStringLiteral("Iva")).Value().toText().trimmed();
    const QString listaAnterior = anterior.Fields(QStringLiteral("IdLista")).Value().toText().trimmed();
    bool cambio = false;
    // One difference is enough. With both equal the existing prices still fit the new customer and
    // no question is asked.
    if (texto(QStringLiteral("CONDICIONIVA")).trimmed() != ivaAnterior)
        cambio = true;
    else if (!sameText(texto(QStringLiteral("IDLISTA")).trimmed(), listaAnterior))
        cambio = true;
    if (!cambio)
        return;

    if (!preguntaSi(*this, QStringLiteral("Al cambiar el codigo de cuenta, el sistema revisará y ajustara los precios con la "
                                   "condicion del cliente\r\nSi elige no, se restaura el cliente anterior"))) {
        // The former customer's data come from the row read above, not from a second lookup, and
        // mHayError marks the change as refused.
        txtfields[0].Text = mCuentaAnterior;
        AsignaDatosclienteTXT(anterior);
        mHayError = true;
        return;
    }

    // The exempt-by-law legend is the new customer's: the lines are priced for him.
    QString leyenda;
    {
        // The block releases this recordset before the pass starts. A customer not found leaves
        // the legend empty.
        platform::db::Recordset nuevo;
        QString codigoNuevo = txtfields[0].Text;
        if (ModGlobal::BuscaCuentaSucursal(sesion(), mTablaCuentas, codigoNuevo, nuevo, true, sucursal))
            leyenda = nuevo.Fields(QStringLiteral("procedencia")).Value().toText();
    }

    // One pass over the detail: the running total and the log entry settled at its end.
    PasadaDeReprecio pasada(*this);
    // While the pass is open, ValidaArticuloEnLista finds it through EnCurso and can answer from
    // list rows read once instead of querying for each line.
    for (int j = 1; j < MSFlexGrid2.Rows(); ++j) {
        // The row is made current before the validation, since the editor carries the code but not
        // the line it belongs to.
        MSFlexGrid2.setRow(j);
        MSFlexGrid2.setCol(0);
        const QString codigo = MSFlexGrid2.TextMatrix(j, 0).trimmed();
        if (codigo.isEmpty())
            continue;
        // The editor may still be set up for the column edited last; it takes the properties of
        // column 0 so that the text is validated as an article code.
        const PropiedadesEditor p = ClsCmnCptes::PropiedadesColumna(txtEdit2.Name, 0);
        txtEdit2.DataField = p.DataField;
        txtEdit2.Tag = p.Tag;
        txtEdit2.MaxLength = p.MaxLength;
        txtEdit2.Text = codigo;
        CampoValida(txtEdit2);
        ExentoPorLey(j, leyenda, texto(QStringLiteral("CONDICIONIVA")));
    }
    std::int16_t clase = claseEntera(texto(QStringLiteral("ClasePR")));
    TotalizarDetalleArticulos(true, clase, texto(QStringLiteral("IDLISTA")));
    // Reached only when the validations and the totals ended without raising an error.
    pasada.Cierra();
}

} // namespace ventas
