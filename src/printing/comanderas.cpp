/*
 * Finds the printer record of a workstation in a file of fixed-length records and turns such
 * records into fields and back. One table of members and lengths drives both directions, so
 * reading and writing cannot disagree on the layout. The session overload works out the path and
 * the key, then hands over to the search on a given file, which decodes record after record into
 * the caller's registro until one matches.
 */
#include "printing/comanderas.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/os/paths.h"
#include "session/session_state.h"

#include <QFile>

namespace ModGlobal {

namespace {

// A member and its width in characters. Offsets are not stored: they follow from the order of the
// table, so Nombre starts at 254 and Puerto at 254 + 150 = 404.
struct CampoComandera {
    QString RegistroComandera::*miembro;
    int longitud;
};

// The fields in file order; their lengths add up to the record length.
const CampoComandera kCamposComandera[] = {
    {&RegistroComandera::ClavePuesto, 254},     {&RegistroComandera::Nombre, 150},
    {&RegistroComandera::Puerto, 5},            {&RegistroComandera::Campo4, 2},
    {&RegistroComandera::Encabezado, 1},        {&RegistroComandera::TextoEncabezado, 150},
    {&RegistroComandera::Direccion, 1},         {&RegistroComandera::TextoDireccion, 150},
    {&RegistroComandera::LineaComprobante, 1},  {&RegistroComandera::LineaCliente, 1},
    {&RegistroComandera::Pie, 1},               {&RegistroComandera::TextoPie, 150},
    {&RegistroComandera::Campo13, 1},           {&RegistroComandera::Campo14, 20},
    {&RegistroComandera::Campo15, 20},          {&RegistroComandera::DosRenglones, 1},
    {&RegistroComandera::Campo17, 2},
};

// A fixed field without its trailing blanks and NULs.
QString sinRellenoComandera(const QString& campo)
{
    // Only the right end is cut; leading blanks stay, and a field of nothing but fill comes back
    // empty.
    qsizetype n = campo.size();
    while (n > 0 && (campo[n - 1] == u' ' || campo[n - 1] == QChar(0)))
        --n;
    return campo.left(n);
}

} // namespace

RegistroComandera RegistroComandera::desdeBytes(const QByteArray& bytes)
{
    QByteArray b = bytes.left(Longitud);
    if (b.size() < Longitud)
        b.append(QByteArray(Longitud - b.size(), ' '));
    // cp1252 has one byte per character, so the table's lengths serve as positions in the decoded
    // text.
    const QString texto = platform::cp1252::decode(b);
    RegistroComandera r;
    int pos = 0;
    for (const CampoComandera& c : kCamposComandera) {
        r.*(c.miembro) = texto.mid(pos, c.longitud);
        pos += c.longitud;
    }
    return r;
}

QByteArray RegistroComandera::aBytes() const
{
    QString texto;
    // The last argument cuts a value that is too long, which would otherwise shift the fields
    // after it.
    for (const CampoComandera& c : kCamposComandera)
        texto += (this->*(c.miembro)).leftJustified(c.longitud, u' ', true);
    return platform::cp1252::encode(texto);
}

bool RegistroComandera::Activo(const QString& campo)
{
    return platform::vb::sameText(platform::vb::Trim(sinRellenoComandera(campo)), QStringLiteral("S"));
}

RegistroComandera& gRegComandera(Session& s)
{
    return s.objeto<RegistroComandera>();
}

QString ArchivoComanderas()
{
    return platform::os::dataFile(platform::os::files::ComanderasCfg);
}

void LeeComanderas(const QString& archivo, const QString& clavePuesto, const QString& Nombre,
                   RegistroComandera& registro, bool& Encontrada)
{
    // Only read: opening for records would create an empty file where the
    // printer's set-up is missing, and hide a file put in the wrong place.
    QFile f(archivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QString clave = platform::vb::Trim(clavePuesto);
    // Whole records only: a file of 2000 bytes gives 2, and the last 180 bytes are not looked at.
    const qint64 cantidad = f.size() / RegistroComandera::Longitud;
    for (qint64 n = 0; n < cantidad; ++n) {
        const QByteArray bytes = f.read(RegistroComandera::Longitud);
        if (bytes.size() < RegistroComandera::Longitud)
            break;   // the file shrank while read: what is left is no record
        // Decoded before the test, so after a search without a match registro holds the last
        // record read; only Encontrada tells the two cases apart.
        registro = RegistroComandera::desdeBytes(bytes);
        const QString nombre = sinRellenoComandera(registro.Nombre);
        if (platform::vb::sameText(sinRellenoComandera(registro.ClavePuesto), clave) && !nombre.isEmpty()
            && (Nombre.isEmpty() || platform::vb::sameText(Nombre, nombre))) {
            Encontrada = true;
            break;
        }
    }
}

void LeeComanderas(Session& s, bool& Encontrada, const QString& Nombre)
{
    QString archivo;
    QString clave;
    // Error trap: a machine that cannot say where its printers are listed has none.
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("LeeComanderas"), platform::TrapStyle::SkipStep).run({[&] {
            archivo = ArchivoComanderas();
            clave = s.gObjMaquina().NombrePC() + u'|' + s.gObjMaquina().NombreUsuario();
        }});
    if (r.lastError)
        return;
    LeeComanderas(archivo, clave, Nombre, gRegComandera(s), Encontrada);
}

} // namespace ModGlobal
