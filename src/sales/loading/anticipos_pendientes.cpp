// The customer's advance invoices not yet applied, offered for the invoice
// being made.

#include "sales/loading/miembros_formulario.h"

#include "db/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/consultas_comprobantes.h"

#include <optional>

namespace ventas {

namespace {

// A dialog that is never shown: the query ends as if the cashier cancelled.
class ConsultaAnticiposCancelada : public DialogoConsultaComprobantes {
public:
    void MostrarModal() override {}
};

} // namespace

void ConsultaFCAnticipos(ComprobanteVenta& c, const QString& lCliente, DialogoConsultaComprobantes* dialogo)
{
    if (c.FNTC().trimmed().compare(QLatin1String("FC"), Qt::CaseInsensitive) != 0 || c.mEsFacturaAnticipo)
        return;
    // Without a customer there is nobody whose advances could be applied here.
    if (lCliente.trimmed().isEmpty())
        return;
    Session& s = c.sesion();
    DB_Dll& d = s.gDB();
    // Pending (Anticipo = 1), live and of this customer: the count and the
    // query offer the same invoices.
    const QString condiciones = QStringLiteral(" (Anticipo = 1)  AND  CUENTA = '") + DB_Dll::SQLTexto(lCliente.trimmed())
                                + QStringLiteral("' AND anulada <> 1");
    platform::db::Recordset rs;
    QString sql = QStringLiteral("Select count(idcomprobante) as Cuantos From V_MV_Cpte where Anticipo = 1 and Cuenta = '")
                  + DB_Dll::SQLTexto(lCliente) + QStringLiteral("' and anulada <> 1");
    d.AbrirRecordset(sql, rs, &d.gCnn, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
    const bool hay = rs.State() != 0 && !rs.Eof() && rs.Fields(QStringLiteral("Cuantos")).Value().toDouble() > 0;
    d.CierraRecordset(rs);
    if (!hay)
        return;

    namespace mb = platform::ui::mb;
    c.msgBox(QStringLiteral("El cliente tiene Facturas de Anticipos sin Aplicar\rSeleccione las que desee aplicar,\r"
                            "para dejarlas pendientes seleccione cancelar..."),
             mb::Information | mb::OkOnly, QStringLiteral("Atención"));
    ConsultaAnticiposCancelada sinDialogo;
    QString clave, complemento, proveedor;
    c.mCmnCptes().ConsultaComprobante(dialogo ? *dialogo : sinDialogo, QStringLiteral("FC/ANTICIPOS"), clave,
                                      std::optional<QString>(condiciones), complemento, proveedor);
    c.mNroAnticipo = clave;
    // The amount of the advance invoice itself: another type's voucher may carry the same key.
    c.mImporteAnticipo = clave.trimmed().isEmpty()
                             ? QString()
                             : d.DatosTabla(QStringLiteral("V_MV_Cpte"), clave, QStringLiteral("Importe_S_IVA"),
                                            QStringLiteral("IdComprobante"), 8, QStringLiteral("Anticipo = 1"), true,
                                            false)
                                   .toText()
                                   .trimmed();
}

} // namespace ventas
