/*
 * Answers logins and lookups with false and one fixed text, kept in mensaje_ for MensajeError and
 * empty until either is called; the factory makes a fresh client each time.
 */
#include "platform/net/taxpayer_registry.h"

namespace platform::net {

QString UnavailableTaxpayerRegistry::texto()
{
    return QStringLiteral("Servicio de padrón no disponible en esta instalación");
}

bool UnavailableTaxpayerRegistry::Autenticar(const QString&, const QString&)
{
    mensaje_ = texto();
    return false;
}

bool UnavailableTaxpayerRegistry::ConsultarPersona(double, PersonaPadron&)
{
    mensaje_ = texto();
    return false;
}

FabricaRegistro fabricaRegistroNoDisponible()
{
    return [] { return std::make_unique<UnavailableTaxpayerRegistry>(); };
}

} // namespace platform::net
