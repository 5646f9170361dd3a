#pragma once
// The chart-of-accounts levels as the bank accounts use them. The digit count
// and end position of each level are loaded afresh by the loaders of the
// account settings (ast::CargaDigitosNiveles / ast::CargaPosicionesNiveles,
// lookup/cuentas_configuracion.h) right before each use, so a change of the
// settings counts from the next question on.

#include "lookup/cuentas_configuracion.h"

#include <optional>

class Session;

namespace ast {

// Loads the digit counts and end positions of the current session's settings
// and returns them.
const ConfiguracionCuentas& CargaNivelesCuentas(Session& s);

// The number of digits that follow a prefix of LargoPrefijo characters in an
// account code: the digit count of the level after the one the prefix ends
// at (the levels tried from the widest). Empty when the prefix ends at no level.
std::optional<int> AnchoCodigoBanco(int LargoPrefijo, const ConfiguracionCuentas& Niveles);

// The box the bank operations show when a bank prefix ends at no level.
inline const QString MsgIncoherenciaNiveles =
    QStringLiteral("Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado al intentar "
                   "asignar la cuenta Banco");

} // namespace ast
