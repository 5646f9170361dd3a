/*
 * Reads and extends the text file of registered connections. Reading goes from the raw bytes
 * through valores, which splits the text into one flat list, to leer, which cuts that list into
 * entries of five; buscar picks one by key. Writing goes through GrabarDatosBase, which passes
 * each value through valorEscrito so that valores gets it back as a single value. Nothing is kept
 * in memory between calls, so each lookup reads the file again.
 */
#include "db/bases_txt.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/ansi_text_file.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QFileInfo>

namespace vb = platform::vb;

namespace db::bases {

namespace {

constexpr std::int32_t ErrorDeAcceso = 75;

bool esBlanco(QChar c) { return c == u' ' || c == u'\t'; }

QString sinBlancos(const QString& s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && esBlanco(s[a]))
        ++a;
    while (b > a && esBlanco(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

} // namespace

QString ruta() { return platform::os::dataFile(platform::os::files::BasesTxt); }

// Line ends carry no meaning of their own here: they end a value just as a comma does, so a line
// with a value too many or too few shifts all the entries after it.
QStringList valores(const QString& texto)
{
    QStringList out;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && esBlanco(texto[i]))
            ++i;
        QString valor;
        if (i < n && texto[i] == u'"') {
            // A quoted value runs to the next quote; what follows it up to the
            // end of the value is dropped.
            const qsizetype fin = texto.indexOf(u'"', i + 1);
            // Without a closing quote the value takes the rest of the text, later lines included.
            valor = texto.mid(i + 1, (fin < 0 ? n : fin) - i - 1);
            i = fin < 0 ? n : fin + 1;
            while (i < n && texto[i] != u',' && texto[i] != u'\r' && texto[i] != u'\n')
                ++i;
        } else {
            const qsizetype inicio = i;
            while (i < n && texto[i] != u',' && texto[i] != u'\r' && texto[i] != u'\n')
                ++i;
            valor = sinBlancos(texto.mid(inicio, i - inicio));
        }
        out << valor;
        // Steps over one separator, with CR LF taken as one; otherwise the LF would add an empty
        // value. "a,b" plus CR LF gives two values, and "a," plus CR LF also gives two, the second
        // empty.
        if (i < n) {
            if (texto[i] == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
                ++i;
            ++i;
        }
    }
    return out;
}

std::vector<Entrada> leer(const QString& archivo)
{
    std::vector<Entrada> out;
    if (!QFileInfo(archivo).isFile())
        return out;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        platform::raiseError(ErrorDeAcceso, QStringLiteral("BASES.TXT"));
    const QStringList v = valores(platform::cp1252::decode(f.readAll()));
    for (qsizetype i = 0; i < v.size(); i += 5) {
        // Past the end of the list it gives an empty text: 7 values make two entries, the second
        // with its last three fields empty.
        const auto at = [&](qsizetype k) { return i + k < v.size() ? v[i + k] : QString(); };
        out.push_back({at(0), at(1), at(2), at(3), at(4)});
    }
    return out;
}

std::optional<Entrada> buscar(const QString& archivo, const QString& clave)
{
    const QString buscada = vb::Trim(clave);
    // The first match wins, so a line appended later under the same key is not reached.
    for (const Entrada& e : leer(archivo))
        if (vb::Trim(e.clave) == buscada)
            return e;
    return std::nullopt;
}

QString claveConexion(const QString& base, const QString& servidor)
{
    QString srv = vb::UCase(vb::Trim(servidor));
    // "ventas" and "srv01:1433" give "VENTAS / SRV01", so the same server with another port has
    // the same key.
    const qsizetype dosPuntos = srv.indexOf(u':');
    if (dosPuntos >= 0)
        srv.truncate(dosPuntos);
    return vb::UCase(vb::Trim(base)) + QStringLiteral(" / ") + srv;
}

QString valorEscrito(const QString& valor)
{
    const QString v = vb::Trim(valor);
    if (!v.contains(u',') && !v.startsWith(u'"'))
        return v;
    // Inner quotes must go because valores ends a quoted value at the next one. A quote in the
    // middle of a value without commas can stay, as valores looks for one only at the start.
    QString sinComillas = v;
    sinComillas.remove(u'"');
    return u'"' + sinComillas + u'"';
}

} // namespace db::bases

namespace LBM_Common {

void GrabarDatosBase(const QString& Clave, const QString& Base, const QString& Tercero, const QString& Password,
                     const QString& Servidor)
{
    const CorvPrint2::Utiles util;
    using db::bases::valorEscrito;
    // The order must match the fields of Entrada, which leer fills by position.
    const QString linea = QStringList{valorEscrito(Clave), valorEscrito(Base), valorEscrito(Tercero),
                                      valorEscrito(util.SellarClave(vb::Trim(Password))), valorEscrito(Servidor)}
                              .join(u',');
    if (!platform::os::appendAnsiLine(db::bases::ruta(), linea))
        platform::raiseError(75, QStringLiteral("GrabarDatosBase"));
}

} // namespace LBM_Common
