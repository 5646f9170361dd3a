/*
 * Keeps an article's picture in the picture folder and scales the stored copy into small bitmaps,
 * one for each entry of Miniaturas. Path texts are turned into paths of this machine before the
 * file system is touched. The order is fixed: the name is checked, the folders are made, the
 * source is copied, and the stored copy is read back and scaled. A refused name or a failed copy
 * shows a message and gives false, while a folder, image or thumbnail that fails raises a VbError,
 * so a caller has to be ready for both.
 */
#include "articles/rt_imgthumbs.h"

#include "lookup/archivos_copia.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace Rt_ImgThumbs {

namespace vb = platform::vb;

namespace {

// The picture folder as a folder of this machine, with a trailing "/"; an empty
// folder is the data folder itself.
QString carpetaLocalDeImagenes(const QString& Carpeta)
{
    const QString local = vb::Trim(Carpeta).isEmpty() ? platform::os::dataFolder() : RutaLocal(Carpeta);
    return local.endsWith(u'/') ? local : local + u'/';
}

[[noreturn]] void fallaDeArchivoImagen(std::int32_t numero, const QString& descripcion, const QString& ruta)
{
    throw platform::VbError(numero, descripcion + QStringLiteral(": ") + ruta, QStringLiteral("Rt_ImgThumbs"));
}

} // namespace

QString CarpetaAplicacion()
{
    return platform::os::dataFolder() + u'/';
}

bool EsRutaAbsoluta(const QString& Ruta)
{
    // One leading backslash is not enough: "\FOTOS" counts as relative and lands below the data
    // folder. The colon is looked for at the second character alone, so "C:FOTOS" is absolute too.
    return Ruta.startsWith(u'/') || Ruta.startsWith(QLatin1String("\\\\"))
           || (Ruta.size() >= 2 && Ruta[1] == u':');
}

QString RutaLocal(const QString& Ruta)
{
    if (EsRutaAbsoluta(Ruta))
        return platform::os::WinPath(Ruta);
    return platform::os::WinPath(CarpetaAplicacion() + Ruta);
}

bool NombreImagenValido(const QString& Nombre)
{
    const QString n = vb::Trim(Nombre);
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u':') && !n.contains(QChar())
           && !n.contains(QLatin1String(".."));
}

QString RutaCompleta(const QString& Ruta)
{
    if (Ruta.size() < 3)
        return {};
    // A dot after the first character names a file; a folder whose name holds a dot is taken the same way.
    if (Ruta.indexOf(u'.') >= 1)
        return RutaLocal(Ruta);
    const QString carpeta = RutaLocal(Ruta);
    return carpeta.endsWith(u'/') ? carpeta : carpeta + u'/';
}

bool CrearMiniatura(Session& Sesion, const QString& Carpeta, const QString& Origen, const QString& Nombre,
                    std::int16_t Numero, QString& NombreGuardado)
{
    QString carpetaOrigen, base, extension, archivo;
    Sesion.gObjUtil().SepararRuta(Origen, carpetaOrigen, base, extension, archivo);
    const QString nombre = vb::Trim(Nombre);
    const QString sufijo = Numero != 0 ? QStringLiteral("_") + QString::number(Numero) : QString();
    // With Nombre "A1", Numero 2 and the extension "jpg" the stored file is "A1_2.jpg"; with
    // Numero 0 it is "A1.jpg".
    const QString guardadoComo = nombre + sufijo + u'.' + extension;
    NombreGuardado = Carpeta + guardadoComo;

    // A name from data that would leave the picture folder writes nothing anywhere.
    if (!NombreImagenValido(Nombre)) {
        Sesion.msgBox(QStringLiteral("El nombre de la imagen no es valido: ") + Nombre, platform::ui::mb::Exclamation);
        return false;
    }

    const QString carpeta = carpetaLocalDeImagenes(Carpeta);
    const QString guardada = carpeta + guardadoComo;
    const QString origenLocal = RutaLocal(Origen);
    // When the source already is the stored file, both cleaned paths are equal and the copy is
    // skipped, so the file is not copied onto itself; the thumbnails are still made again.
    const bool copiar = QDir::cleanPath(origenLocal) != QDir::cleanPath(guardada);

    if (!ExisteCarpeta(carpeta))
        CrearCarpeta(carpeta);
    for (const TamanoMiniatura& t : Miniaturas) {
        const QString sub = carpeta + QLatin1String(t.carpeta);
        if (!ExisteCarpeta(sub))
            CrearCarpeta(sub);
    }

    if (copiar && !ModGlobal::CopiaArchivo(origenLocal, guardada)) {
        Sesion.msgBox(QStringLiteral("No se pudo cargar la imagen ") + Origen + vb::vbCrLf + QStringLiteral("en ")
                          + NombreGuardado,
                      platform::ui::mb::OkOnly);
        return false;
    }

    QImageReader lector(guardada);
    // The format is taken from the bytes and not from the extension, so a PNG stored as ".jpg"
    // still loads.
    lector.setDecideFormatFromContent(true);
    const QImage imagen = lector.read();
    if (imagen.isNull())
        fallaDeArchivoImagen(481, QStringLiteral("La imagen no es valida"), guardada);
    for (const TamanoMiniatura& t : Miniaturas) {
        // Stretched to exactly the size, proportions not kept, smoothed; 24 bits per pixel.
        const QImage miniatura =
            ImagenDesdeBitmap(imagen.scaled(t.ancho, t.alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB888));
        // Numero has no part in this name, so pictures with one Nombre share a set of thumbnails
        // and the last one written stays.
        const QString destino = carpeta + QLatin1String(t.carpeta) + u'/' + Nombre + QStringLiteral(".bmp");
        if (!miniatura.save(destino, "BMP"))
            fallaDeArchivoImagen(75, QStringLiteral("No se pudo escribir la miniatura"), destino);
    }
    return true;
}

QImage ImagenDesdeBitmap(const QImage& Bitmap)
{
    return Bitmap;
}

bool ExisteCarpeta(const QString& Ruta)
{
    return QFileInfo(Ruta).isDir();
}

void CrearCarpeta(const QString& Ruta)
{
    QString ruta = Ruta;
    // QFileInfo takes what follows the last "/" as the file name, which would be empty for "a/b/";
    // a lone "/" is kept.
    while (ruta.size() > 1 && ruta.endsWith(u'/'))
        ruta.chop(1);
    const QFileInfo info(ruta);
    // mkdir also gives false for a folder that is already there, so callers test ExisteCarpeta
    // first.
    if (!QDir(info.path()).mkdir(info.fileName()))
        fallaDeArchivoImagen(76, QStringLiteral("No se pudo crear la carpeta"), Ruta);
}

} // namespace Rt_ImgThumbs
