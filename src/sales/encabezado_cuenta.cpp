/*
 * Checks the buyer and sale-terms boxes of a voucher header and carries each accepted value into
 * the boxes and totals that depend on it. The rules take the typed value from a ValidacionCampo,
 * answer Exito or Fallo, and work on the shared ComprobanteVenta, whose boxes, labels and flags
 * are the state they have in common. An accepted seller leads to CargarDeposito, which can replace
 * both the warehouse and the sale condition. Sale condition, IVA condition and price class end in
 * new totals for the lines. While mValidacionMasiva is set, the warehouse lookup, the surcharge
 * step, the renumbering and the IVA totals are left out.
 */
#include "sales/encabezado_cuenta.h"

#include "sales/ceros.h"

#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "lookup/cuit.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/deposito_usuario.h"
#include "session/session_state.h"

#include <cmath>

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

using platform::vb::sameText;

DB_Dll& baseCuenta(const ComprobanteVenta& cv) { return cv.sesion().gDB(); }

// Invoice or proforma of delivery notes: its lines keep the notes' prices.
bool facturaDeRemitos(ComprobanteVenta& cv)
{
    // Two types are compared: the label must say RM while the voucher's own type is FC or FP.
    // ReglaClasePrecio relies on this to leave the line prices alone.
    const QString tc = cv.FNTC().trimmed();
    return sameText(cv.pantalla.lblTC.trimmed(), QStringLiteral("RM"))
           && (sameText(tc, QStringLiteral("FC")) || sameText(tc, QStringLiteral("FP")));
}

// A key box of the applied voucher: a whole number is written with its zeros.
QString conCeros(const QString& valor, int ancho)
{
    bool ok = false;
    const qlonglong n = valor.trimmed().toLongLong(&ok);
    // Text that is no whole number, or a negative one, goes back exactly as it was typed. With a
    // width of 4, "3" becomes "0003", while "A3" stays "A3".
    if (!ok || n < 0)
        return valor;
    return ConCeros(n, ancho);
}

} // namespace

// ---------------------------------------------------------------------------

void ComprobanteVenta::CargarDeposito()
{
    // Sources are tried in a fixed order and a later one can overwrite an earlier one: the
    // seller's warehouse, then for an empty box the voucher type's or the configured default, and
    // last the user's own.
    if (mValidacionMasiva)
        return;
    Session& s = sesion();
    DB_Dll& d = s.gDB();

    const QString vendedor = texto(QStringLiteral("IdVendedor"));
    const QString depVendedor =
        d.DatosTabla(QStringLiteral("V_TA_VENDEDORES"), vendedor, QStringLiteral("IdDeposito"), QStringLiteral("IdVendedor"),
                     8, QString(), true, false)
            .toText()
            .trimmed();
    if (!depVendedor.isEmpty() && !sameText(depVendedor, texto(QStringLiteral("IDDEPOSITO")).trimmed()))
        ponTexto(QStringLiteral("IDDEPOSITO"), depVendedor);

    // Reached with an empty box when the seller brought no warehouse and none was there before.
    // DEPOSITODEFAULT counts only if the voucher type has none.
    if (texto(QStringLiteral("IDDEPOSITO")).isEmpty()) {
        const QString depTipo = d.DatosTabla(QStringLiteral("V_TA_CPTE"), FNTC(), QStringLiteral("IdDeposito"),
                                             QStringLiteral("Codigo"), 8, QString(), true, false)
                                    .toText()
                                    .trimmed();
        ponTexto(QStringLiteral("IDDEPOSITO"),
                 !depTipo.isEmpty() ? depTipo : ModGlobal::Cfg(sesion(), QStringLiteral("DEPOSITODEFAULT")).trimmed());
    }

    QString motivo;
    bool modificaDiferencias = false;
    // This runs last on purpose: a warehouse tied to the logged-in user wins over whatever the
    // steps above wrote. An empty answer keeps their result.
    const QString depUsuario =
        ModGlobal::ObtieneDepositoUsuario(s, s.gUsuarioLogeado, false, motivo, modificaDiferencias).trimmed();
    if (!depUsuario.isEmpty())
        ponTexto(QStringLiteral("IDDEPOSITO"), depUsuario);

    // From here on the sale condition is at stake, not the warehouse. It depends on the pair of
    // customer and seller, so without a seller there is nothing to look up.
    if (vendedor.isEmpty())
        return;
    const QString cuenta = texto(QStringLiteral("CUENTA"));
    int slot = 0;
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("Select isnull(idVendedor1,'') as idVendedor1,isnull(idVendedor2,'') as "
                                     "idVendedor2,isnull(idVendedor3,'')as idVendedor3,isnull(idVendedor4,'') as "
                                     "idVendedor4,isnull(idVendedor5,'') as idVendedor5 from ma_cuentasadic where codigo='")
                      + DB_Dll::SQLTexto(cuenta) + QStringLiteral("'");
        d.AbrirRecordset(sql, rs, nullptr, 0, 1);
        if (rs.State() != 1 || rs.Eof())
            return;
        // The first matching column wins and ends the loop. A seller found in idVendedor3 gives
        // slot 3, so the next query reads IDCOND_CPRA_VTA_VDOR3; no match leaves slot at 0 and the
        // condition box untouched.
        for (int n = 1; n <= 5 && slot == 0; ++n)
            if (sameText(rs.Fields(QStringLiteral("idvendedor") + QString::number(n)).Value().toText().trimmed(),
                      vendedor.trimmed()))
                slot = n;
        d.CierraRecordset(rs);
    }
    if (slot == 0)
        return;
    platform::db::Recordset rs;
    // The slot is a digit from 1 to 5 found above, never a typed text.
    QString sql = QStringLiteral("Select IDCOND_CPRA_VTA_VDOR") + QString::number(slot)
                  + QStringLiteral(" AS MOTIVO from ma_cuentasadic where codigo='") + DB_Dll::SQLTexto(cuenta)
                  + QStringLiteral("'");
    d.AbrirRecordset(sql, rs, nullptr, 0, 1);
    if (rs.State() != 1 || rs.Eof())
        return;
    const QString condicion = rs.Fields(QStringLiteral("MOTIVO")).Value().toText();
    d.CierraRecordset(rs);
    // A customer with no condition for this seller keeps the one already in the box.
    if (!condicion.isEmpty())
        ponTexto(QStringLiteral("IDCOND_CPRA_VTA"), condicion);
}

// Empties the customer's descriptive boxes and shows "..." as the name. CUENTA and the sale terms
// are not touched, so they survive the clearing.
void ComprobanteVenta::Blanquea_Encabezado()
{
    for (const char* df : {"Nombre", "DOMICILIO", "LOCALIDAD", "CODIGOPOSTAL", "IDPROVINCIA", "TELEFONO",
                           "DOCUMENTOTIPO", "DOCUMENTONUMERO", "CONDICIONIVA"})
        ponTexto(QString::fromLatin1(df), QString());
    pantalla.TxtCliente = QStringLiteral("...");
}

// ---------------------------------------------------------------------------

bool RutinaCondicionVenta(ComprobanteVenta& cv, ValidacionCampo& v)
{
    // Reset before the check, so that a rejected condition or an unreadable date does not leave
    // the previous due date on screen.
    cv.pantalla.lblDescVencimiento = QStringLiteral(" /  /");

    // The table check gets its field through v, so the name is set here whatever field the caller
    // was validating. The change stays in the caller's v.
    v.NombreCampo = QStringLiteral("IDCOND_CPRA_VTA");
    if (!cv.CompruebaCodigoTabla(v))
        return false;

    // The condition's row, read by the key the table check accepted.
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT cantidaddias, porcrecargo FROM V_TA_Cpra_Vta WHERE IDCOND_CPRA_VTA = '")
                  + DB_Dll::SQLTexto(cv.utiles().FormatoCodigo(cv.texto(QStringLiteral("IDCOND_CPRA_VTA")), 4))
                  + QStringLiteral("'");
    baseCuenta(cv).AbrirRecordset(sql, rs, nullptr, 0, 1);
    // Both stay empty if the row cannot be read; the due date then equals the voucher's date.
    platform::Variant dias, recargo;
    if (rs.State() == 1 && !rs.Eof()) {
        dias = rs.Fields(QStringLiteral("cantidaddias")).Value();
        recargo = rs.Fields(QStringLiteral("porcrecargo")).Value();
    }

    const QString fecha = cv.texto(QStringLiteral("Fecha"));
    if (!fecha.trimmed().isEmpty()) {
        if (const auto f = platform::dates::toDateTime(fecha)) {
            // A voucher of 10 March with 30 days falls due on 9 April. A condition without days
            // shows the voucher date just as it stands in the box.
            if (!dias.isNull() && !dias.isEmpty())
                cv.pantalla.lblDescVencimiento = platform::dates::generalText(f->addDays(dias.toLong()));
            else
                cv.pantalla.lblDescVencimiento = fecha;
        }
    }

    if (!cv.mValidacionMasiva) {
        const QString recargoTexto = recargo.toText();
        const platform::Currency porcentaje = cv.utiles().ValorMoneda(recargoTexto);
        // Amounts are compared, not texts, so a mere difference in writing, such as 10 against
        // 10.00, neither shows the notice nor reprices.
        if (porcentaje != cv.utiles().ValorMoneda(cv.texto(QStringLiteral("PorcRecargo")))) {
            // The notice names the percentage the prices take, also when the
            // condition has none (a Null surcharge is 0 %, not a blank).
            QString enAviso = porcentaje.toString();
            enAviso.replace(u'.', cv.utiles().SeparadorDecimal());
            cv.msgBox(QStringLiteral("Atención, el sistema recalculará los precios, la condicion de venta de este cliente "
                                    "tiene un recargo del ")
                         + enAviso + QStringLiteral(" %"),
                     mb::OkOnly + mb::Information, QStringLiteral("Atención"));
            // With the new surcharge in the box, running the routine again for the same condition
            // finds equal amounts and does not repeat the notice.
            cv.ponTexto(QStringLiteral("PorcRecargo"), recargoTexto);
            std::int16_t clase = 0;
            cv.TotalizarDetalleArticulos(true, clase, QString());
        }
        // Also reached when the amounts were equal, so the box ends up with the text of the
        // condition's row.
        cv.ponTexto(QStringLiteral("PorcRecargo"), recargoTexto);
    }
    return true;
}

// An empty seller is valid and skips the lookup. CargarDeposito is called after the seller is
// found, because it uses the seller's code for its own queries.
FinRegla ReglaVendedor(ComprobanteVenta& cv, ValidacionCampo& v)
{
    if (!v.ValorCampo.isEmpty()) {
        if (!ModGlobal::BuscaRegistro(cv.sesion(), QStringLiteral("V_TA_VENDEDORES"), v.ValorCampo, QStringLiteral("IDVENDEDOR"),
                                      nullptr, 8)) {
            cv.mHayError = true;
            v.MensajeValidacion = QStringLiteral("El Vendedor Informado no existe");
            return FinRegla::Fallo;
        }
        cv.CargarDeposito();
    }
    // Credit is checked even without a seller, except on NC vouchers. The result is not used here,
    // so the credit check does not make this field fail.
    if (!sameText(cv.FNTC().trimmed(), QStringLiteral("NC"))) {
        QString cuenta = cv.texto(QStringLiteral("CUENTA"));
        cv.CreditoExcedido(cuenta);
    }
    return FinRegla::Exito;
}

FinRegla ReglaCondicionVenta(ComprobanteVenta& cv, ValidacionCampo& v)
{
    return RutinaCondicionVenta(cv, v) ? FinRegla::Exito : FinRegla::Fallo;
}

FinRegla ReglaProvincia(ComprobanteVenta& cv, ValidacionCampo& v)
{
    return cv.CompruebaCodigoTabla(v) ? FinRegla::Exito : FinRegla::Fallo;
}

FinRegla ReglaCondicionIva(ComprobanteVenta& cv, ValidacionCampo& v)
{
    // A letter that differs from the last one used calls for a new voucher number. This happens
    // before the table check, so it takes place even if the IVA condition is then rejected. An
    // empty mUltimaLetra means there is no earlier letter to compare.
    if (!cv.mValidacionMasiva && cv.texto(QStringLiteral("LETRA")) != cv.mUltimaLetra && !cv.mUltimaLetra.isEmpty())
        cv.AsignarNumeroComprobante(false);
    if (!cv.CompruebaCodigoTabla(v))
        return FinRegla::Fallo;
    if (!cv.mValidacionMasiva) {
        std::int16_t clase = 0;
        // Articles, tasks and other items are all totalled again under the new condition. The
        // first argument is false here, where a changed surcharge passes true.
        cv.TotalizarDetalleArticulos(false, clase, QString());
        cv.TotalizarDetalleTareas();
        cv.TotalizarDetalleOtrosConceptos(cv.mCondivaEmpresa, cv.texto(QStringLiteral("CONDICIONIVA")).trimmed());
    }
    return FinRegla::Exito;
}

FinRegla ReglaDocumentoNumero(ComprobanteVenta& cv, ValidacionCampo& v)
{
    // The box is optional: an empty number is no wrong number.
    if (v.ValorCampo.isEmpty())
        return FinRegla::Exito;
    // The number is judged together with the type in DOCUMENTOTIPO, so the same digits can be
    // accepted under one type and refused under another.
    if (!ModGlobal::ValidaCUIT(cv.sesion(), v.ValorCampo, cv.texto(QStringLiteral("DOCUMENTOTIPO")))) {
        cv.mHayError = true;
        v.MensajeValidacion = QStringLiteral("Numero de CUIT/CUIL incorrecto!");
        return FinRegla::Fallo;
    }
    return FinRegla::Exito;
}

FinRegla ReglaClasePrecio(ComprobanteVenta& cv, ValidacionCampo& v)
{
    const double clase = vb::Val(v.ValorCampo);
    // Written as a negated range so that a NaN is refused too. Both ends are valid, and 0 stands
    // for cost.
    if (!(clase >= 0 && clase <= 8)) {
        cv.mHayError = true;
        v.MensajeValidacion = QStringLiteral("La Clase de Precio Informada es Incorrecta Debe ser de 1 a 8 o 0 para el costo");
        return FinRegla::Fallo;
    }
    // Invoices of delivery notes and mass validation pass false; the totals are still requested
    // below.
    const bool calcular = facturaDeRemitos(cv) ? false : !cv.mValidacionMasiva;
    // The range check comes first, so the cast cannot overflow. Under the default rounding mode
    // halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
    std::int16_t entera = std::int16_t(std::nearbyint(clase));
    cv.TotalizarDetalleArticulos(calcular, entera, v.ListaPrecioCpte);
    return FinRegla::Exito;
}

FinRegla ReglaCpteAplicado(ComprobanteVenta& cv, ValidacionCampo& v)
{
    if (v.ValorCampo.isEmpty())
        return FinRegla::Exito;
    // The branch and number boxes are padded to 4 and 8 digits, the widths of the key's parts.
    // AP_LETRA matches neither name and stays as typed.
    if (sameText(v.NombreCampo, QStringLiteral("AP_SUCURSAL")))
        cv.ponTexto(QStringLiteral("AP_SUCURSAL"), conCeros(v.ValorCampo, 4));
    else if (sameText(v.NombreCampo, QStringLiteral("AP_NUMERO")))
        cv.ponTexto(QStringLiteral("AP_NUMERO"), conCeros(v.ValorCampo, 8));
    return FinRegla::Exito;
}

} // namespace ventas
