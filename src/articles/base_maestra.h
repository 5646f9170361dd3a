#pragma once
// The articles web service, the master base of barcodes: asked by GET with the
// barcode after its configured address, it answers a JSON object (or an array
// whose first element is the object) with the article's description and the
// descriptions of its rubro, brand, family and unit.

#include "common/resultado.h"

#include <QString>

namespace platform::net { class HttpClient; struct HttpResult; }

namespace BaseMaestra {

struct Respuesta {
    // Refused when the question failed (no answer, an error status, a reply that
    // is not an article): why, with the transfer's error code or the HTTP status.
    comun::Resultado resultado = comun::Resultado::Hecho();
    bool encontrado = false;
    // The article as the service names it; filled when found.
    QString descripcion;
    QString descRubro;
    QString descMarca;
    QString descFamilia;
    QString descUnidad;
};

// The trimmed address followed by the trimmed barcode, percent-encoded.
QString Direccion(const QString& base, const QString& codigo);

// The service's answer read: 404 or an empty reply is "not found", as is a reply
// without a description; 200 with an object is the article; anything else
// (no connection, a time-out, another status, a reply that is no object) fails.
Respuesta LeeRespuesta(const platform::net::HttpResult& r);

Respuesta Consulta(platform::net::HttpClient& http, const QString& base, const QString& codigo);

} // namespace BaseMaestra
