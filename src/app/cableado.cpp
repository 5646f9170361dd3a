#include "app/cableado.h"

#include "common/manejo_errores.h"
#include "common/procedimientos_calendario.h"
#include "db/forms/frm_acceso.h"
#include "session/session_state.h"
#include "sync/procedimientos_control.h"

namespace PrincipalPDV {

void ConectaSesion(Session& s)
{
    s.reportarError = ModGlobal::reportadorManejaError();
    instalaFormularioAcceso(s);
    // The shop procedures the embedded engine runs in place of the server's own.
    ModGlobal::RegistraProcedimientosCalendario();
    MiruCloud::RegistraProcedimientosControl();
}

} // namespace PrincipalPDV
