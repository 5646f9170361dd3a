#include "app/cableado.h"

#include "accounting/forms/frm_confirma_ccosto.h"
#include "common/cuentas_medio_pago.h"
#include "common/manejo_errores.h"
#include "common/procedimientos_calendario.h"
#include "db/forms/frm_acceso.h"
#include "fiscal/rt_prnfiscal.h"
#include "lookup/cuentas_configuracion.h"
#include "lookup/forms/lib_frmcons3.h"
#include "lookup/lib_clscons3.h"
#include "payment/forms/frm_cotiz.h"
#include "payment/forms/frm_tarjeta.h"
#include "platform/fiscal/serial_link.h"
#include "session/inicio/registro_acceso.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/session_state.h"
#include "stock/forms/frm_lotes.h"
#include "sync/procedimientos_control.h"
#include "totals/cls_totales.h"

#include <memory>

namespace PrincipalPDV {

void ConectaSesion(Session& s)
{
    s.reportarError = ModGlobal::reportadorManejaError(s);
    instalaFormularioAcceso(s);
    // The lookup windows, whose "N&uevo" starts programs through the session's launcher.
    InstalaVentanasConsulta(s, [&s](const QString& programa, const QString& parametro, std::int32_t& resultado) { ModGlobal::MenuExes(s, programa, parametro, resultado); });
    // The lot, serial and position entry windows the voucher requests open.
    InstalaVentanasLotesStock(s);
    // The payment-account list of the common services picks through the shared lookup.
    s.objeto<ModGlobal::ConsultaMedioPago>().Busca = [&s](const QString& sentencia, const QString& campo) {
        return ModGlobal::BuscaEnConsulta(s, sentencia, campo);
    };
    // Every end of the program after the sign-in row was written closes that row.
    s.registraEgreso = [&s] { ModGlobal::RegistraEgresoUsuario(s); };
    // The shop procedures the embedded engine runs in place of the server's own.
    ModGlobal::RegistraProcedimientosCalendario();
    MiruCloud::RegistraProcedimientosControl();
    // The account settings (chart levels, the taxpayer register's credentials)
    // load with the rest of the shop configuration at every sign-in.
    ModGlobal::registraConfiguracionCuentas(s.configuracion());
    // The fiscal printer is reached on the serial port its set-up names; every
    // back end shares one link, since a port opens only once per program.
    auto enlace = std::make_shared<fiscal::SerialLink>(3000);
    Rt_PrnFiscal::InstalaDispositivo(s, [enlace] { return enlace->backEnd(); });
    // The cost-centre distribution of a save asks the operator on its confirmation screen.
    InstalaConfirmacionCCosto(s);
    // The card windows of the payment screen: card choice, card data, instalments.
    InstalaVentanasTarjetas(s);
    // The quote dialog of a foreign-currency payment.
    InstalaFrmCotiz();
}

} // namespace PrincipalPDV
