/*
 * Copies a customer record into the voucher's header boxes, settles whether a sale is cash or on
 * current account, and marks article lines that are exempt by law. The three steps are separate
 * members that do not call one another; what they share is the voucher's own state. The copy and
 * the sale-condition question each look the customer up by the account already in the header, so
 * it has to be there before either runs.
 */
#include "sales/datos_cliente.h"

#include "db/db_dll.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "sales/comprobante_venta.h"

namespace ventas {

namespace mb = platform::ui::mb;

// The menu's answer is compared with these texts character by character, so the blanks between and
// after the letters count.
const QString kOpcionContado = QStringLiteral("C O N T A D O ");
const QString kOpcionCuentaCorriente = QStringLiteral("C U E N T A   C O R R I E N T E ");
const QString kOpcionCancelar = QStringLiteral("Cancelar");

namespace {

using platform::vb::sameText;

// A column of the customer record as text, Null as empty, trimmed.
QString columna(platform::db::Recordset& rs, const char* nombre)
{
    return rs.Fields(QString::fromLatin1(nombre)).Value().toText().trimmed();
}

} // namespace

void ComprobanteVenta::AsignaDatosclienteTXT(platform::db::Recordset& LrcsTemp)
{
    // The order is the screen's: a column the record lacks stops the copy
    // there and the fault goes to the caller's trap.
    ponTexto(QStringLiteral("NOMBRE"), columna(LrcsTemp, "razon_social"));
    // Street and number get one blank between and one behind: "Norte" and "120" give "Norte 120 ",
    // and a record with neither still passes two blanks.
    ponTexto(QStringLiteral("DOMICILIO"),
             columna(LrcsTemp, "Calle") + QStringLiteral(" ") + columna(LrcsTemp, "Numero") + QStringLiteral(" "));
    ponTexto(QStringLiteral("LOCALIDAD"), columna(LrcsTemp, "Localidad"));
    ponTexto(QStringLiteral("CODIGOPOSTAL"), columna(LrcsTemp, "CPostal"));
    ponTexto(QStringLiteral("IDPROVINCIA"), columna(LrcsTemp, "provincia"));
    ponTexto(QStringLiteral("TELEFONO"), columna(LrcsTemp, "TELEFONO"));
    ponTexto(QStringLiteral("DOCUMENTOTIPO"), columna(LrcsTemp, "documento_tipo"));
    ponTexto(QStringLiteral("DOCUMENTONUMERO"), columna(LrcsTemp, "numero_documento"));
    ponTexto(QStringLiteral("CONDICIONIVA"), columna(LrcsTemp, "Iva"));
    ponTexto(QStringLiteral("IdMotivoVta"),
             mEsProveedor ? columna(LrcsTemp, "IdMotivoCpra") : columna(LrcsTemp, "IdMotivoVta"));
    ponTexto(QStringLiteral("IdLista"), columna(LrcsTemp, "IdLista"));
    // This value is not in the record: it is looked up by the CUENTA box, which must already hold
    // the same customer.
    ponTexto(QStringLiteral("CODIGOIMPUTACION"),
             sesion()
                 .gDB()
                 .DatosTabla(QStringLiteral("MA_CUENTASADIC"), texto(QStringLiteral("CUENTA")),
                             QStringLiteral("CODIGOIMPUTACION"), QStringLiteral("Codigo"), 8, QString(), true, false)
                 .toText()
                 .trimmed());
    ponTexto(QStringLiteral("ClasePr"), columna(LrcsTemp, "Clase"));
    ponTexto(QStringLiteral("IDCOND_CPRA_VTA"), columna(LrcsTemp, "IDCOND_CPRA_VTA"));
    const QString observaciones = columna(LrcsTemp, "Observaciones");
    // Only a remark that starts with an asterisk is meant for the voucher: "*Entrega lunes" gives
    // "Entrega lunes". An empty remark clears Concepto; any other remark leaves it as it was.
    if (observaciones.isEmpty())
        ponTexto(QStringLiteral("Concepto"), QString());
    else if (observaciones.startsWith(u'*'))
        ponTexto(QStringLiteral("Concepto"), observaciones.mid(1));
    ponTexto(QStringLiteral("RETIBR_IDRetencion"), columna(LrcsTemp, "RETIBR_IdRetencion"));
    ponTexto(QStringLiteral("RETIVA_IDRetencion"), columna(LrcsTemp, "RETIVA_IdRetencion"));
}

// The result is left in mEsContado. Every early return, and a cancelled question, keeps the value
// the flag had before the call.
void ComprobanteVenta::ConfirmaCondicionVenta()
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();
    const QString cuenta = txtfields[0].Text;

    // Whether the customer master says cash; read on every call.
    bool maestroContado = false;
    {
        platform::db::Recordset rs;
        QString sql =
            QStringLiteral("SELECT     dbo.MA_CUENTASADIC.CODIGO, dbo.V_TA_Cpra_Vta.IDCond_Cpra_Vta, "
                           "dbo.V_TA_Cpra_Vta.Descripcion, dbo.V_TA_Cpra_Vta.CantidadDias")
                + QStringLiteral(" FROM    dbo.MA_CUENTASADIC LEFT OUTER JOIN")
                + QStringLiteral(" dbo.V_TA_Cpra_Vta ON dbo.MA_CUENTASADIC.idCond_Cpra_Vta = dbo.V_TA_Cpra_Vta.IDCond_Cpra_Vta")
                + QStringLiteral(" WHERE CODIGO='") + DB_Dll::SQLTexto(cuenta.trimmed()) + QStringLiteral("'");
        d.AbrirRecordset(sql, rs, nullptr, 0, 1);
        // The outer join returns a row even for an account with no sale condition; its days are
        // then Null, which is not "0", so the customer does not count as cash.
        if (rs.State() == 1 && !rs.Eof())
            maestroContado = rs.Fields(QStringLiteral("cantidaddias")).Value().toText() == QStringLiteral("0");
        d.CierraRecordset(rs);
    }

    const QString tc = FNTC().trimmed();
    if (!(sameText(tc, QStringLiteral("FC")) || sameText(tc, QStringLiteral("FP")) || sameText(tc, QStringLiteral("TKFC"))))
        return;
    if (cuenta.isEmpty())
        return;
    if (sameText(ModGlobal::Cfg(sesion(), QStringLiteral("CuentaConsunmidorFinal")).trimmed(), cuenta.trimmed()))
        return;

    const QString respuesta = ModGlobal::gConsulta(sesion()).MenuOpciones(
        QStringLiteral("CONDICION DE VENTA"), {kOpcionContado, kOpcionCuentaCorriente, kOpcionCancelar});
    if (respuesta == kOpcionContado) {
        mEsContado = true;
    } else if (respuesta == kOpcionCuentaCorriente) {
        // Current account is accepted only if the master does not say cash; otherwise the cashier
        // is told and the sale becomes cash.
        if (!maestroContado) {
            mEsContado = false;
        } else {
            msgBox(QStringLiteral("No puede Seleccionar Cta Corriente teniendo informado Contado en el maestro de clientes"),
                     mb::OkOnly + mb::Critical, QStringLiteral("Aviso al Operador"));
            mEsContado = true;
        }
    }
}

void ComprobanteVenta::ExentoPorLey(int fila, const QString& leyenda, const QString& condicionIva)
{
    // Both conditions must hold to write the mark. Otherwise the cell is left alone, so an earlier
    // mark is not removed here.
    if (condicionIva.trimmed() == QStringLiteral("3") && sameText(leyenda.trimmed(), QStringLiteral("EXENTO LEY")))
        MSFlexGrid2.setTextMatrix(fila, 16, QStringLiteral("1"));
}

} // namespace ventas
