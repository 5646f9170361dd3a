/*
 * Answers by really opening the file read-only and closing it again, so missing permission counts
 * like a missing file.
 */
#include "lookup/archivos.h"

#include <QFile>
#include <QFileInfo>

namespace ModGlobal {

bool ExisteArchivo(const QString& Ruta)
{
    QString ruta = Ruta;
    ruta.remove(u'"');
    if (ruta.isEmpty() || QFileInfo(ruta).isDir())
        return false;
    QFile f(ruta);
    const bool abierto = f.open(QIODevice::ReadOnly);
    f.close();
    return abierto;
}

} // namespace ModGlobal
