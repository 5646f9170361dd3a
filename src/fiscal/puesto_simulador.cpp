/*
 * Points a workstation's fiscal printer at the simulator, in the printer file and in the serial
 * port mapping. Configura checks its arguments first, then looks for a record already stored under
 * the key, and writes only when there is none or it has the same model and port. The record goes
 * first and the port mapping second, so a failure in the mapping is reported with the record
 * already written.
 */
#include "fiscal/puesto_simulador.h"

#include "platform/basic/vbstrings.h"
#include "platform/os/paths.h"
#include "platform/serial/comm_port.h"

#include <exception>

namespace PuestoSimulador {

ModGlobal::RegistroImpresoraFiscal Registro(const QString& claveMaquina)
{
    ModGlobal::RegistroImpresoraFiscal r;
    r.Clave = claveMaquina.trimmed();
    r.Modelo = Modelo;
    r.Puerto = Puerto;
    return r;
}

namespace {

// A refusal carries its reason in the first member and leaves the second, the success summary,
// empty.
Resultado noEscrito(const QString& motivo)
{
    return {comun::Resultado::Rechazado(motivo), {}};
}

} // namespace

Resultado Configura(const QString& claveMaquina, const QString& dispositivo)
{
    using ModGlobal::LimpiaTextoFijo;
    using platform::vb::sameText;
    const QString clave = claveMaquina.trimmed();
    // The key must hold the separator: "CAJA1" is refused, " CAJA1|ANA " goes on as "CAJA1|ANA".
    if (clave.isEmpty() || !clave.contains(u'|'))
        return noEscrito(QStringLiteral("la clave del puesto debe ser COMPUTADORA|USUARIO: \"%1\"").arg(clave));
    if (dispositivo.trimmed().isEmpty())
        return noEscrito(QStringLiteral("falta el dispositivo del simulador"));

    QString archivo;
    try {
        archivo = ModGlobal::ArchivoImpresorasFiscales();
    } catch (const std::exception& e) {
        return noEscrito(QStringLiteral("no hay carpeta de datos: %1").arg(QString::fromUtf8(e.what())));
    }
    ModGlobal::RegistroImpresoraFiscal actual;
    bool hay = false;
    ModGlobal::LeeImpresorasFiscales(archivo, clave, actual, hay);
    // A matching record passes, so the same call can be repeated, also to change just the device.
    if (hay
        && (!sameText(LimpiaTextoFijo(actual.Modelo), Modelo) || !sameText(LimpiaTextoFijo(actual.Puerto), Puerto)))
        return noEscrito(QStringLiteral("%1 ya tiene un impresor fiscal para %2 (%3 en %4); no se reemplaza: use otra "
                                        "carpeta de datos (PDV_DATA_DIR)")
                             .arg(archivo, clave, LimpiaTextoFijo(actual.Modelo), LimpiaTextoFijo(actual.Puerto)));

    if (!ModGlobal::EscribeImpresoraFiscal(archivo, Registro(clave)))
        return noEscrito(QStringLiteral("no se pudo escribir %1").arg(archivo));
    serial::setPortMapping(Puerto, dispositivo.trimmed());
    // The mapping is read back because the call above gives no result checked here; both sides use
    // the trimmed device.
    if (serial::devicePathFor(Puerto) != dispositivo.trimmed())
        return noEscrito(QStringLiteral("no se pudo escribir el puerto %1 en %2")
                             .arg(Puerto, platform::os::dataFile(platform::os::files::Qt582xbIni)));
    // One arg call fills all the places in a single pass, so a "%1" inside a path stays as it is;
    // %4, the port, appears twice.
    return {comun::Resultado::Hecho(),
            QStringLiteral("%1: %2 -> %3 en %4; %5 [PuertosSerie] %4=%6")
                .arg(archivo, clave, Modelo, Puerto, platform::os::dataFile(platform::os::files::Qt582xbIni),
                     dispositivo.trimmed())};
}

} // namespace PuestoSimulador
