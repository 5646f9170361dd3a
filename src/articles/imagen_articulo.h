#pragma once
// The picture of a barcode fetched from the shop's picture server: the server
// holds each picture at "/UPC/" + barcode + ".png" below its address.

#include <QImage>
#include <QString>
#include <optional>

namespace platform::net { class HttpClient; }

namespace ImagenArticulo {

// The server's address, "/UPC/", the barcode as one encoded path segment and ".png".
QString DireccionImagen(const QString& servidor, const QString& codigo);

// The picture, when the server answers 200 with a file that loads as a picture;
// nothing otherwise (not found, an error page, no connection, a time-out). The
// answer passes through a temporary file of its own, gone when this returns.
std::optional<QImage> DescargaImagen(platform::net::HttpClient& http, const QString& servidor, const QString& codigo);

} // namespace ImagenArticulo
