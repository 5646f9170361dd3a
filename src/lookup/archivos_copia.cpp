#include "lookup/archivos_copia.h"

#include "lookup/archivos.h"

#include <QFile>
#include <QSaveFile>

namespace ModGlobal {

bool CopiaArchivo(const QString& Origen, const QString& Destino)
{
    if (!ExisteArchivo(Origen))
        return false;
    // The path is opened as given: the existence test forgives surrounding quotes, the copy does not.
    QFile origen(Origen);
    if (!origen.open(QIODevice::ReadOnly))
        return false;
    QSaveFile destino(Destino);
    if (!destino.open(QIODevice::WriteOnly))
        return false;
    // Copied in blocks so that a large file never sits in memory whole; there is no size limit.
    constexpr qint64 Bloque = 1 << 16;
    QByteArray buffer;
    while (!origen.atEnd()) {
        buffer = origen.read(Bloque);
        if (buffer.isEmpty() && origen.error() != QFileDevice::NoError)
            return false;
        if (destino.write(buffer) != buffer.size())
            return false;
    }
    if (origen.error() != QFileDevice::NoError)
        return false;
    return destino.commit();
}

} // namespace ModGlobal
