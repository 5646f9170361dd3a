/*
 * Looks up one barcode in a web service and reduces the raw transfer result to a Respuesta.
 * Consulta builds the address with Direccion, sends the GET and passes the outcome to
 * LeeRespuesta, which touches no network and can be fed a stored result. Three outcomes leave
 * here: a refused resultado, a default Respuesta (done, encontrado false) for an unknown article,
 * and a filled one.
 */
#include "articles/base_maestra.h"

#include "platform/basic/collection.h"
#include "platform/basic/dictionary.h"
#include "platform/basic/vbstrings.h"
#include "platform/net/http_client.h"
#include "web/json.h"

namespace BaseMaestra {

namespace {

using RespuestaMaestra = Respuesta;

RespuestaMaestra falloMaestra(const QString& motivo, int numero = 0)
{
    RespuestaMaestra r;
    r.resultado = comun::Resultado::Rechazado(motivo, numero);
    return r;
}

// A member read as text: absent or null is empty; an object or array is no text.
bool textoDeMiembroMaestro(const platform::Dictionary& d, const char* clave, QString& texto)
{
    const platform::Variant v = d.Item(QString::fromLatin1(clave));
    if (v.isObject())
        return false;
    texto = v.toText();
    return true;
}

} // namespace

QString Direccion(const QString& base, const QString& codigo)
{
    return platform::vb::Trim(base) + platform::net::urlPathSegment(platform::vb::Trim(codigo));
}

Respuesta LeeRespuesta(const platform::net::HttpResult& r)
{
    // A transfer that broke off has no usable status, so its code is tested first and travels as
    // the error number.
    if (r.curlCode != 0)
        return falloMaestra(r.description.isEmpty() ? QStringLiteral("Sin respuesta del servidor") : r.description,
                            r.curlCode);
    const QString cuerpo = QString::fromUtf8(r.body);
    if (r.status == 404 || (r.status == 200 && platform::vb::Trim(cuerpo).isEmpty()))
        return {};
    if (r.status != 200)
        return falloMaestra(QStringLiteral("El servidor respondio ") + QString::number(r.status), r.status);
    platform::Variant leido = JSON::ParseText(cuerpo);
    if (leido.isObject() && leido.collection()) {
        // A list of articles answers with its first one; an empty list found nothing.
        const auto lista = leido.collection();
        if (lista->Count() == 0)
            return {};
        // The collection counts from 1. A first element that is itself no object fails the
        // dictionary test below.
        leido = lista->Item(1);
    }
    if (!leido.isObject() || !leido.dictionary())
        return falloMaestra(QStringLiteral("La respuesta no es un articulo: ") + cuerpo.left(200));
    const platform::Dictionary& d = *leido.dictionary();
    Respuesta a;
    if (!textoDeMiembroMaestro(d, "descripcion", a.descripcion))
        return falloMaestra(QStringLiteral("La descripcion no es un texto"));
    if (platform::vb::Trim(a.descripcion).isEmpty())
        return {};
    // Each pair points into `a`, so one loop fills four fields; a member that is an object or
    // array drops the half-filled answer.
    for (auto [clave, destino] : {std::pair{"descRubro", &a.descRubro}, std::pair{"descMarca", &a.descMarca},
                                  std::pair{"descFamilia", &a.descFamilia}, std::pair{"descUnidad", &a.descUnidad}})
        if (!textoDeMiembroMaestro(d, clave, *destino))
            return falloMaestra(QStringLiteral("El valor de ") + QLatin1String(clave) + QStringLiteral(" no es un texto"));
    // Set last, once the description fields have been read.
    a.encontrado = true;
    return a;
}

Respuesta Consulta(platform::net::HttpClient& http, const QString& base, const QString& codigo)
{
    return LeeRespuesta(http.get(Direccion(base, codigo)));
}

} // namespace BaseMaestra
