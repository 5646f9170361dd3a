/*
 * Reloads the account level settings and tells from them how many digits follow a given prefix of
 * an account code.
 */
#include "accounting/niveles_cuentas.h"

#include "session/configuracion_tienda.h"
#include "session/session_state.h"

namespace ast {

const ConfiguracionCuentas& CargaNivelesCuentas(Session& s)
{
    CargaDigitosNiveles(s);
    CargaPosicionesNiveles(s);
    return s.configuracion().parte<ConfiguracionCuentas>();
}

std::optional<int> AnchoCodigoBanco(int LargoPrefijo, const ConfiguracionCuentas& n)
{
    // With gPosCapitulo 1 and gPosSubCapitulo 2, a prefix of 2 gives gDigitosRubro. Where two
    // levels end at the same position, the first test wins.
    if (LargoPrefijo == n.gPosCapitulo)
        return n.gDigitosSubCapitulo;
    if (LargoPrefijo == n.gPosSubCapitulo)
        return n.gDigitosRubro;
    if (LargoPrefijo == n.gPosRubro)
        return n.gDigitosSubRubro;
    if (LargoPrefijo == n.gPosSubRubro)
        return n.gDigitosCuenta;
    if (LargoPrefijo == n.gPosCuenta)
        return n.gDigitosSubCuenta;
    return std::nullopt;
}

} // namespace ast
