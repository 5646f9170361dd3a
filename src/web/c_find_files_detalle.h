#pragma once
// What the file finder's search and its drive and file questions share: the
// local path a caller's text names, one status read of a file, the date value of
// a file time, the attribute word and the wildcard match of a name.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace findfiles_detalle {

// A text written for Windows (a drive letter or a "\") through the drive table;
// any other path as given.
QString rutaLocal(const QString& texto);

// A file's status as the search reads it; follows a symbolic link to what it names.
struct EstadoArchivo {
    std::int64_t tamano = 0;
    std::uint32_t modo = 0;       // st_mode
    std::int64_t creacion = 0;    // seconds from the epoch: birth, else status change
    std::int64_t escritura = 0;
    std::int64_t acceso = 0;
    bool esCarpeta() const;
    bool esRegular() const;
};
// Relative to the open folder dirFd (AT_FDCWD for a whole path); none when it cannot be read.
std::optional<EstadoArchivo> leeEstadoArchivo(int dirFd, const char* nombre);

// The date value (days from 30 December 1899, time as the fraction) of a moment
// in this machine's local time, milliseconds dropped.
double fechaDeSegundos(std::int64_t segundosEpoch);

// 16 folder, 32 regular file, +1 without the owner's write bit, +2 a name starting with ".".
std::int32_t palabraDeAtributos(const EstadoArchivo& estado, QStringView nombre);

// A name against a pattern with "*" and "?", letter case ignored as on the
// shop's original file system; "*.*" and "*" take every name.
bool coincideComodin(QStringView nombre, QStringView patron);

// True when the text has "*" or "?".
bool tieneComodin(QStringView texto);

} // namespace findfiles_detalle
