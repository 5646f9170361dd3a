#include "web/mod_descarga_img.h"

#include "platform/basic/vbstrings.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdint>

namespace ModDescargaIMG {

namespace {

// The folder's ordinary files, in the order the file system lists them.
QStringList archivosDeLaCarpetaDeImagenes(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return {};
    const QDir dir(carpeta);
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
}

} // namespace

bool EsArchivoImagen(const QString& nombre)
{
    const QString tres = nombre.right(3);
    for (const char* fin : {"PNG", "JPG", "GIF"})
        if (tres.compare(QLatin1String(fin), Qt::CaseInsensitive) == 0)
            return true;
    return nombre.right(4).compare(QLatin1String("JPEG"), Qt::CaseInsensitive) == 0;
}

QString& IndiceImagen()
{
    static QString indice;
    return indice;
}

void MostrarSiguienteImagen(CuadroImagen& Picture, const QString& Ruta)
{
    QString& indice = IndiceImagen();
    // The folder is listed again from its start at most three more times, the
    // index back at the first picture: a folder without pictures ends here.
    for (int reintentos = 0;; ++reintentos) {
        if (indice.isEmpty())
            indice = QStringLiteral("1");
        const double buscado = platform::vb::Val(indice);
        std::int64_t cuenta = 0;
        for (const QString& nombre : archivosDeLaCarpetaDeImagenes(Ruta)) {
            if (!EsArchivoImagen(nombre))
                continue;
            ++cuenta;
            if (double(cuenta) != buscado)
                continue;
            // A picture that does not load leaves the box as it was; the
            // rotation moves on all the same, so the next call tries the next one.
            Picture.CargaImagen(QDir(Ruta).filePath(nombre));
            indice = QString::number(cuenta + 1);
            return;
        }
        if (reintentos == 3)
            return;
        indice = QStringLiteral("1");
    }
}

} // namespace ModDescargaIMG
