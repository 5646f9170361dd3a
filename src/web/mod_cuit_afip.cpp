/*
 * Looks up a person in a taxpayer registry by CUIT and copies the answer into the caller's text
 * fields. The work is a list of steps run under an error trap: set up the client, check the key
 * file and authenticate, query, then fill the fields from the one record the steps share. A step
 * that returns Exit shows its own message first, while raised errors pass through the trap's
 * handler.
 */
#include "web/mod_cuit_afip.h"

#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QFileInfo>

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace ModCuitAFIP {

namespace {

// Surrounding blanks are accepted, but empty text or a number with dashes such as 20-12345678-9
// raises a type mismatch. A double holds an 11-digit number exactly.
double comoNumero(const QString& texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok)
        platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("ConsultarCuit"));
    return v;
}

// A private key that others may read is no secret any more: refuse to use it.
bool clavePrivadaProtegida(const QString& ruta)
{
    const QFileInfo f(ruta);
    // A missing file passes here, so this check only refuses files that exist with open
    // permissions.
    if (!f.exists())
        return true;
    // One group or other bit for reading or writing is enough to refuse: mode 0600 passes, 0640
    // does not.
    return !(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

} // namespace

QString MensajeSinRespuesta()
{
    const QString CRLF = QStringLiteral("\r\n");
    return QStringLiteral("Error al intentar obtener los datos del sitio ") + CRLF + CRLF + CRLF
           + QStringLiteral("Posibles motivos del error: ") + CRLF + QStringLiteral("El sitio esta inactivo temporalmente")
           + CRLF + QStringLiteral("-Puede volver a intentarlo mas tarde...") + CRLF + CRLF
           + QStringLiteral("RECOMENDAMOS COMPLETAR LA INFORMACION MANUALMENTE");
}

// Folds the registry's category numbers into a smaller set of codes, so the mapping can't be
// reversed: 6, 12, 13 and 14 all give "5".
QString CondicionIva(std::int32_t categoria)
{
    switch (categoria) {
    case 1:
    case 11:
        return QStringLiteral("1");
    case 2:
        return QStringLiteral("2");
    case 5:
    case 10:
        return QStringLiteral("3");
    case 4:
        return QStringLiteral("4");
    case 6:
    case 12:
    case 13:
    case 14:
        return QStringLiteral("5");
    case 7:
        return QStringLiteral("6");
    case 8:
    case 9:
        return QStringLiteral("7");
    // An unlisted category, 0 or 3 for example, gets the same code as 1 and 11.
    default:
        return QStringLiteral("1");
    }
}

bool ConsultarCuit(Session& s, platform::net::TaxpayerRegistry& cliente, const Credenciales& credenciales, const QString& Cuit,
                   QString& Nombre, QString& TipoPersona, QString& Apellido, QString& Calle, QString& Localidad,
                   QString& CodigoPostal, QString& Provincia, QString& CondicionIvaCodigo, bool& Error,
                   QString& Mensaje, bool EsDni)
{
    platform::net::PersonaPadron persona;
    // Set only once the query has succeeded, which tells a real answer from a run that ended early
    // or went on after an ignored error.
    bool respondio = false;

    // Error trap: a service that does not answer gives the fixed message and the error flag;
    // any other error goes to the helper library's box (Retry runs the step again, Ignore goes on).
    const auto reportar = [&](const platform::VbError& e, const QString& rutina) {
        // These two errors count as no answer: the caller gets the text in Mensaje and no box is
        // shown from here.
        if (e.Number() == platform::vberr::HttpTimeout || e.Number() == platform::vberr::ObjectNotSet) {
            Mensaje = MensajeSinRespuesta();
            Error = true;
            return mr::Abort;
        }
        return s.gObjUtil().TratarError(e, -1, rutina);
    };
    platform::ErrorTrap(QStringLiteral("ConsultarCuit"), platform::TrapStyle::Report, reportar)
        .run({
            [&] {
                cliente.setCuit(comoNumero(credenciales.cuitRepresentada));
                cliente.setProduccion(true);
            },
            [&] {
                if (!clavePrivadaProtegida(credenciales.clavePrivada)) {
                    s.msgBox(QStringLiteral("El archivo de clave privada ") + credenciales.clavePrivada
                                 + QStringLiteral(" no debe poder leerlo otro usuario"),
                             mb::OkOnly);
                    return platform::Flow::Exit;
                }
                if (!cliente.Autenticar(credenciales.certificado, credenciales.clavePrivada)) {
                    s.msgBox(cliente.MensajeError(), mb::OkOnly);
                    return platform::Flow::Exit;
                }
                return platform::Flow::Next;
            },
            [&] {
                if (!cliente.ConsultarPersona(comoNumero(Cuit), persona)) {
                    s.msgBox(cliente.MensajeError(), mb::OkOnly);
                    return platform::Flow::Exit;
                }
                respondio = true;
                return platform::Flow::Next;
            },
            [&] { Nombre = persona.Denominacion; },
            [&] {
                if (EsDni) {
                    TipoPersona = QStringLiteral("3");
                    Apellido = persona.RazonSocial;
                } else {
                    Apellido = persona.Apellido;
                    TipoPersona = QStringLiteral("1");
                }
            },
            [&] {
                const platform::net::DomicilioPadron& d = persona.Domicilio;
                // Without a street the whole address is skipped, and the caller's four address
                // fields keep what they held.
                if (d.Direccion.isEmpty())
                    return;
                Calle = d.Direccion;
                // An empty locality falls back to the province's description, while Provincia
                // receives the numeric id as text.
                Localidad = d.Localidad.isEmpty() ? d.DescripcionProvincia : d.Localidad;
                CodigoPostal = d.CodigoPostal;
                Provincia = QString::number(d.IdProvincia);
            },
            [&] { Mensaje = persona.Estado; },
            [&] { CondicionIvaCodigo = CondicionIva(persona.CategoriaIva); },
        });
    // False with Error unset means a step stopped early or an error went through the box; false
    // with Error set means no answer. Error is never cleared here, so the caller must pass it in
    // as false.
    return respondio && !Error;
}

} // namespace ModCuitAFIP
