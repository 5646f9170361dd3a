/*
 * Builds a barcode's picture address and downloads the picture through a temporary file into
 * memory; a failure at any step returns nothing.
 */
#include "articles/imagen_articulo.h"

#include "platform/net/http_client.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryFile>

namespace ImagenArticulo {

QString DireccionImagen(const QString& servidor, const QString& codigo)
{
    QString base = servidor.trimmed();
    // Drops every trailing slash, so "host//" and "host" give the same address.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/UPC/") + platform::net::urlPathSegment(codigo) + QStringLiteral(".png");
}

std::optional<QImage> DescargaImagen(platform::net::HttpClient& http, const QString& servidor, const QString& codigo)
{
    // A name no other download shares, in the user's private folder; removed with the object.
    QTemporaryFile temporal(QDir(platform::os::privateTempFolder()).filePath(QStringLiteral("TMP_XXXXXX.jpg")));
    temporal.setAutoRemove(true);
    if (!temporal.open())
        return std::nullopt;
    // Closed so the download can write to it by name; the object still removes it.
    temporal.close();
    const platform::net::HttpResult r = http.download(DireccionImagen(servidor, codigo), temporal.fileName());
    if (!r.ok())
        return std::nullopt;
    QImageReader lector(temporal.fileName());
    // The temporary name ends in .jpg but the address in .png, so the content decides the format.
    lector.setDecideFormatFromContent(true);
    QImage imagen = lector.read();
    if (imagen.isNull())
        return std::nullopt;
    return imagen;
}

} // namespace ImagenArticulo
