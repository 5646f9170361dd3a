// The state of a voucher-records object: the settings it reads once, when it
// is made, and the session it works on.

#include "voucher/cls_cmn_cptes.h"

#include "platform/basic/currency.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <cmath>

namespace vb = platform::vb;

ClsCmnCptes::ClsCmnCptes(Session& s) : sesion_(&s) { CargaAjustes(s); }

Session& ClsCmnCptes::sesion() const { return *sesion_; }

void ClsCmnCptes::CargaAjustes(Session& s)
{
    const CorvPrint2::Utiles& u = s.gObjUtil();
    auto cfg = [&](const QString& clave) { return ModGlobal::Cfg(s, clave); };
    mAlicIVA = u.ValorMoneda(cfg(QStringLiteral("PIVA"))).toDouble();
    mAlicIvaRec = u.ValorMoneda(cfg(QStringLiteral("PIVARec"))).toDouble();
    mAsientosXStock = vb::sameText(cfg(QStringLiteral("AsientosXStock")), QStringLiteral("SI"));
    // The leading number, to the nearest whole (halves to even); a value that
    // is 0, negative or beyond a description's possible length means the default.
    const double largo = std::nearbyint(vb::Val(cfg(QStringLiteral("LenDescripcion"))));
    gLenDesc = (largo >= 1 && largo <= 32767) ? static_cast<std::int16_t>(largo) : std::int16_t(100);
}
