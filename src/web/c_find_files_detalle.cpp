/*
 * Turns paths, directory entries and file times into the plain values a file search compares. One
 * status read fills an EstadoArchivo, whose mode then yields the attribute word and whose times
 * can be converted to date values. The functions share no state and can be called in any order.
 */
#include "web/c_find_files_detalle.h"

#include "platform/basic/dates.h"
#include "platform/os/win_path.h"

#include <QDateTime>
#include <fcntl.h>
#include <sys/stat.h>

namespace findfiles_detalle {

QString rutaLocal(const QString& texto)
{
    // Only an ASCII letter followed by ":" counts as a drive; the size test comes first so the
    // indexing stays in range.
    const bool conLetra = texto.size() >= 2 && texto[1] == u':' && texto[0].isLetter() && texto[0].unicode() < 128;
    if (conLetra || texto.contains(u'\\'))
        return platform::os::WinPath(texto);
    return texto;
}

bool EstadoArchivo::esCarpeta() const { return S_ISDIR(modo); }
bool EstadoArchivo::esRegular() const { return S_ISREG(modo); }

std::optional<EstadoArchivo> leeEstadoArchivo(int dirFd, const char* nombre)
{
    struct statx sx {};
    const unsigned pide = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;
    if (::statx(dirFd, nombre, AT_STATX_SYNC_AS_STAT, pide, &sx) != 0)
        return std::nullopt;
    EstadoArchivo e;
    e.tamano = static_cast<std::int64_t>(sx.stx_size);
    e.modo = sx.stx_mode;
    // The returned mask tells whether the file system supplied a birth time.
    e.creacion = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    e.escritura = sx.stx_mtime.tv_sec;
    e.acceso = sx.stx_atime.tv_sec;
    return e;
}

double fechaDeSegundos(std::int64_t segundosEpoch)
{
    // An invalid moment gives 0, the value for no date. Noon on 1 January 1970 gives 25569.5.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(segundosEpoch);
    if (!local.isValid())
        return 0;
    const qint64 dias = platform::dates::zeroDate().daysTo(local.date());
    const int segundos = local.time().msecsSinceStartOfDay() / 1000;
    return static_cast<double>(dias) + segundos / 86400.0;
}

std::int32_t palabraDeAtributos(const EstadoArchivo& estado, QStringView nombre)
{
    std::int32_t palabra = 0;
    // Other kinds, such as sockets, get neither 16 nor 32. A hidden read-only regular file gives
    // 32 + 1 + 2 = 35.
    if (estado.esCarpeta())
        palabra |= 16;
    else if (estado.esRegular())
        palabra |= 32;
    if ((estado.modo & S_IWUSR) == 0)
        palabra |= 1;
    if (nombre.startsWith(u'.'))
        palabra |= 2;
    return palabra;
}

bool tieneComodin(QStringView texto)
{
    return texto.contains(u'*') || texto.contains(u'?');
}

bool coincideComodin(QStringView nombre, QStringView patron)
{
    if (patron == u"*.*" || patron == u"*")
        return true;
    // Greedy walk with one remembered star: each star is given back one more
    // character when what follows it fails.
    qsizetype n = 0, p = 0, estrella = -1, desdeEstrella = 0;
    while (n < nombre.size()) {
        if (p < patron.size() && patron[p] == u'*') {
            estrella = p++;
            desdeEstrella = n;
        } else if (p < patron.size()
                   && (patron[p] == u'?' || patron[p].toCaseFolded() == nombre[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (estrella >= 0) {
            // For "*ab" against "aab", "b" fails on the second "a"; the star then takes the first
            // "a" and the rest matches.
            p = estrella + 1;
            n = ++desdeEstrella;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a".
    while (p < patron.size() && patron[p] == u'*')
        ++p;
    return p == patron.size();
}

} // namespace findfiles_detalle
