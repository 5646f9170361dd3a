#pragma once
// The taxpayer lookup by CUIT: logs in to the tax agency's registry with the
// installation's certificate and key on behalf of the represented CUIT, asks
// for one taxpayer and hands the answer back field by field, with the agency's
// tax category turned into the program's IVA condition code.

#include "platform/net/taxpayer_registry.h"

#include <QString>

class Session;

namespace ModCuitAFIP {

// Who asks and with which login files.
struct Credenciales {
    QString cuitRepresentada;   // eleven digits
    QString certificado;        // path of the certificate file
    QString clavePrivada;       // path of the private-key file; must be readable by its owner only
};

// The message of a lookup that got no answer from the service.
QString MensajeSinRespuesta();

// The program's IVA condition code of the agency's tax category.
QString CondicionIva(std::int32_t categoria);

// Looks the taxpayer up. Returns true when the registry answered with the
// taxpayer and the outputs were written:
// - name, and the surname or company name (company name with EsDni) with the
//   person-type text ("3" with EsDni, else "1");
// - street, locality (the province's name when empty), postcode and the
//   agency's province number, only when the registry gives a street;
// - the IVA code, and the registration state in Mensaje.
// A refused login or question shows the registry's text in a box and returns
// false with Error clear. A service that does not answer (error 0x80072EE2, or
// 91) sets Error and puts the fixed explanation in Mensaje. Any other error
// goes to the helper library's error box ("ConsultarCuit": Retry, Ignore, Abort).
bool ConsultarCuit(Session& s, platform::net::TaxpayerRegistry& cliente, const Credenciales& credenciales, const QString& Cuit,
                   QString& Nombre, QString& TipoPersona, QString& Apellido, QString& Calle, QString& Localidad,
                   QString& CodigoPostal, QString& Provincia, QString& CondicionIvaCodigo, bool& Error,
                   QString& Mensaje, bool EsDni);

} // namespace ModCuitAFIP
