#pragma once
// A session for registering accounts: the settings table named and a chart of
// accounts whose codes are short enough to read in a test.

#include "common/sesion_comun.h"
#include "session/configuracion.h"

namespace cuentastest {

class SesionCuentas : public comuntest::SesionComun {
protected:
    SesionCuentas()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        // Levels of 1, 1 and 1 digits: codes of three characters, customers under
        // title 2 and suppliers under title 3.
        configura(QStringLiteral("Digitos_Capitulo"), QStringLiteral("1"));
        configura(QStringLiteral("Digitos_SubCapitulo"), QStringLiteral("1"));
        configura(QStringLiteral("Digitos_Rubro"), QStringLiteral("1"));
        sesion->configuracion().gTituloClientes = QStringLiteral("2");
        sesion->configuracion().gTituloProveedores = QStringLiteral("3");
    }
};

} // namespace cuentastest
