/*
 * Reads and writes fixed-length records of fiscal printer settings, with one table of fields
 * driving both directions. desdeBytes cuts a record into its fields and aBytes joins them again,
 * so the table's order is the file format. The lookup walks the file until the workstation's key
 * appears with a model, while the writer rebuilds the whole content in memory and then replaces
 * the file. Both compare keys only after LimpiaTextoFijo has taken out the fill characters.
 */
#include "fiscal/impresoras_fiscales.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/os/paths.h"
#include "session/session_state.h"

#include <QFile>
#include <QSaveFile>

namespace ModGlobal {

namespace {

// Pairs a record member with its width. Changing a width moves every later field: Modelo starts at
// 254 and Puerto at 254 + 150 + 150 = 554.
struct Campo {
    QString RegistroImpresoraFiscal::*miembro;
    int longitud;
};

// The fields in file order; their lengths add up to the record length.
const Campo kCampos[] = {
    {&RegistroImpresoraFiscal::Clave, 254},
    {&RegistroImpresoraFiscal::Modelo, 150},
    {&RegistroImpresoraFiscal::Campo3, 150},
    {&RegistroImpresoraFiscal::Puerto, 5},
    {&RegistroImpresoraFiscal::Campo5, 5},
    {&RegistroImpresoraFiscal::Campo6, 3},
    {&RegistroImpresoraFiscal::Campo7, 1},
    {&RegistroImpresoraFiscal::AperturaParam4, 1},
    {&RegistroImpresoraFiscal::AperturaParam5, 1},
    {&RegistroImpresoraFiscal::AperturaParam6, 3},
    {&RegistroImpresoraFiscal::AperturaParam19, 1},
    {&RegistroImpresoraFiscal::AnchoCliente, 3},
    {&RegistroImpresoraFiscal::AnchoDescripcion, 3},
    {&RegistroImpresoraFiscal::CodigoEnDescripcion, 1},
    {&RegistroImpresoraFiscal::DescripcionMultilinea, 1},
    {&RegistroImpresoraFiscal::Campo16, 1},
    {&RegistroImpresoraFiscal::Campo17, 2},
};

} // namespace

RegistroImpresoraFiscal RegistroImpresoraFiscal::desdeBytes(const QByteArray& bytes)
{
    QByteArray b = bytes.left(Longitud);
    if (b.size() < Longitud)
        b.append(QByteArray(Longitud - b.size(), ' '));
    // cp1252 uses one byte for each character, so character positions in the text equal byte
    // positions in the record.
    const QString texto = platform::cp1252::decode(b);
    RegistroImpresoraFiscal r;
    int pos = 0;
    for (const Campo& c : kCampos) {
        r.*(c.miembro) = texto.mid(pos, c.longitud);
        pos += c.longitud;
    }
    return r;
}

QByteArray RegistroImpresoraFiscal::aBytes() const
{
    QString texto;
    for (const Campo& c : kCampos)
        texto += (this->*(c.miembro)).leftJustified(c.longitud, u' ', true);
    return platform::cp1252::encode(texto);
}

RegistroImpresoraFiscal& gRegImpresoraFiscal(Session& s)
{
    return s.objeto<RegistroImpresoraFiscal>();
}

QString LimpiaTextoFijo(const QString& valor)
{
    QString r = valor;
    // The removals come before the trim because blanks may stand in front of the fill: "COM2", a
    // blank and two zero characters become "COM2".
    r.remove(QChar(0));
    r.remove(QChar(255));
    r.remove(QChar(10));
    return platform::vb::Trim(r);
}

QString ArchivoImpresorasFiscales()
{
    return platform::os::dataFile(platform::os::files::PrintersFis);
}

void LeeImpresorasFiscales(const QString& archivo, const QString& claveMaquina,
                           RegistroImpresoraFiscal& registro, bool& Encontrada)
{
    // Only read: a workstation without the file simply has no fiscal printer,
    // and creating an empty one would hide a misplaced file.
    QFile f(archivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QString clave = platform::vb::Trim(claveMaquina);
    // Whole records only: a file of 1200 bytes gives 2, and its last 30 bytes are not read.
    const qint64 cantidad = f.size() / RegistroImpresoraFiscal::Longitud;
    for (qint64 n = 0; n < cantidad; ++n) {
        const QByteArray bytes = f.read(RegistroImpresoraFiscal::Longitud);
        if (bytes.size() < RegistroImpresoraFiscal::Longitud)
            break;
        // Each record read overwrites registro, so after a search without a match it holds the
        // last one read; only Encontrada tells a match.
        registro = RegistroImpresoraFiscal::desdeBytes(bytes);
        // A record with the right key but a blank model does not end the search, so a later one
        // with the same key can still match.
        if (platform::vb::sameText(LimpiaTextoFijo(registro.Clave), clave)
            && !LimpiaTextoFijo(registro.Modelo).isEmpty()) {
            Encontrada = true;
            break;
        }
    }
}

bool EscribeImpresoraFiscal(const QString& archivo, const RegistroImpresoraFiscal& registro)
{
    // The file is read whole and closed before it is replaced. A missing file leaves this empty,
    // and the new record becomes the entire content.
    QByteArray antes;
    {
        QFile f(archivo);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                return false;
            antes = f.readAll();
        }
    }
    const QString clave = LimpiaTextoFijo(registro.Clave);
    const QByteArray nuevo = registro.aBytes();
    QByteArray despues;
    bool puesto = false;
    const qsizetype largo = RegistroImpresoraFiscal::Longitud;
    qsizetype pos = 0;
    for (; pos + largo <= antes.size(); pos += largo) {
        const QByteArray bytes = antes.mid(pos, largo);
        // With stored keys A, B, A and a new record A, the result is the new A followed by B.
        if (!platform::vb::sameText(LimpiaTextoFijo(RegistroImpresoraFiscal::desdeBytes(bytes).Clave), clave)) {
            despues += bytes;
        } else if (!puesto) {
            despues += nuevo;
            puesto = true;
        }
    }
    if (!puesto)
        despues += nuevo;
    // A cut record at the end is not this program's to mend: it stays after the whole ones.
    despues += antes.mid(pos);
    // QSaveFile writes to a temporary file and puts it in place on commit, which also fails after
    // a write error, so the old file stays when this returns false.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(despues);
    return f.commit();
}

void LeeImpresorasFiscales(Session& s, bool& Encontrada)
{
    QString archivo;
    QString clave;
    // Error trap: a machine that cannot say where its printers are listed has none.
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("LeeImpresorasFiscales"), platform::TrapStyle::SkipStep).run({[&] {
            archivo = ArchivoImpresorasFiscales();
            // Computer CAJA1 and user ANA give the key "CAJA1|ANA".
            clave = s.gObjMaquina().NombrePC() + u'|' + s.gObjMaquina().NombreUsuario();
        }});
    // After an error both the session's record and Encontrada stay as they were.
    if (r.lastError)
        return;
    LeeImpresorasFiscales(archivo, clave, gRegImpresoraFiscal(s), Encontrada);
}

} // namespace ModGlobal
