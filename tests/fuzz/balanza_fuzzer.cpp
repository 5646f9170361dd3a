// The scale's reply and the label's barcode on any bytes: what the port
// delivers, cut into reads at any points, is framed and converted without
// raising; a reading taken has kilos that read back as its number divided by
// 10 and never beyond the most a reading may say; and the weight of every
// reading taken makes a label. Any text as a label's article or weight gives
// a barcode or a refusal, never an exception.

#include "fuzz_support.h"

#include "devices/balanza.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/currency.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"

#include <exception>

using platform::Currency;

namespace {

void lecturas(fuzz::Bytes& in)
{
    balanza::Recepcion r;
    // Reads of 1 to 32 bytes, as the port hands them over, decoded as the port decodes them.
    while (!in.empty()) {
        const int largo = 1 + in.byte() % 32;
        QByteArray bytes;
        for (int k = 0; k < largo && !in.empty(); ++k)
            bytes += char(in.byte());
        const QString trozo = platform::cp1252::decode(bytes);
        QString lectura;
        if (!r.Recibe(trozo, lectura))
            continue;
        FUZZ_CHECK(r.mLectura.isEmpty(), lectura);
        FUZZ_CHECK(lectura.size() >= 9, lectura);
        balanza::EstadoLectura estado = balanza::EstadoLectura::Leida;
        std::optional<QString> kilos;
        try {
            kilos = balanza::KilosDeLectura(lectura, estado);
        } catch (const std::exception& e) {
            FUZZ_CHECK(false, lectura + QStringLiteral(" raised ") + QString::fromUtf8(e.what()));
        }
        FUZZ_CHECK(kilos.has_value() == (estado == balanza::EstadoLectura::Leida), lectura);
        if (estado != balanza::EstadoLectura::Leida && estado != balanza::EstadoLectura::Vacia)
            FUZZ_CHECK(!balanza::MensajeLectura(estado, lectura).isEmpty(), lectura);
        if (!kilos)
            continue;
        // The kilos box's text is a number again: the reading's tenth.
        const auto leido = platform::number::parseCurrency(*kilos);
        FUZZ_CHECK(leido.has_value(), lectura + QStringLiteral(" -> ") + *kilos);
        const auto original = platform::number::parseCurrency(CorvPrint2::Utiles::LimpiarTexto(lectura));
        FUZZ_CHECK(original.has_value(), lectura);
        // Exact to the fourth decimal the box's reader keeps.
        const std::int64_t diferencia = leido->raw() * 10 - original->raw();
        FUZZ_CHECK(diferencia >= -5 && diferencia <= 5, lectura + QStringLiteral(" -> ") + *kilos);
        FUZZ_CHECK(*leido <= Currency::fromInt(balanza::LecturaMaxima) && *leido >= Currency::fromInt(-balanza::LecturaMaxima),
                   *kilos);
        // A weight the scale gave always makes a label.
        const auto ean = balanza::CodigoBarrasEtiqueta(QStringLiteral("00501"), *kilos);
        FUZZ_CHECK(ean.has_value(), *kilos);
    }
}

void etiqueta(fuzz::Bytes& in)
{
    const QString articulo = in.chunk(24);
    const QString kilos = in.chunk(40);
    try {
        const auto ean = balanza::CodigoBarrasEtiqueta(articulo, kilos);
        if (ean) {
            // The article's part leads the code, the weight's follows.
            const auto parte = balanza::ParteCodigoBarras(articulo);
            FUZZ_CHECK(parte && ean->startsWith(*parte), articulo + u'|' + kilos);
        }
        else
            FUZZ_CHECK(!balanza::MensajeEtiquetaFueraDeRango(articulo, kilos).isEmpty(), articulo + u'|' + kilos);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, articulo + u'|' + kilos + QStringLiteral(" raised ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes etiquetas(data, size);
    etiqueta(etiquetas);
    fuzz::Bytes port(data, size);
    lecturas(port);
    return 0;
}
