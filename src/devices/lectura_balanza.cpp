#include "devices/balanza.h"

// What the scale sends, and the weight a label carries, read without the
// database or a window: the reply's framing, its conversion to kilos and the
// label's barcode parts. Whatever the bytes, nothing here raises.

#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"

#include <cstdint>

namespace balanza {

bool Recepcion::Recibe(const QString& entrada, QString& lectura)
{
    mLectura += entrada;
    // A reply opens with STX: what stands before it is the tail of an earlier reply
    // (line noise longer than a reading, cut by the length rule) and no part of this
    // one. Joined to it, those leftovers would make the next good reading unreadable.
    if (const qsizetype inicio = mLectura.lastIndexOf(Inicio); inicio > 0)
        mLectura.remove(0, inicio);
    // Positions count from 1: a "-" that leads the reading does not lengthen it.
    mLargoLectura = mLectura.indexOf(u'-') >= 1 ? 10 : 9;
    if (mLectura.size() < mLargoLectura)
        return false;
    lectura = mLectura;
    mLectura.clear();
    return true;
}

std::optional<QString> KilosDeLectura(const QString& lectura, EstadoLectura& estado)
{
    estado = EstadoLectura::Vacia;
    if (lectura.trimmed().isEmpty())
        return std::nullopt;
    const QString limpia = CorvPrint2::Utiles::LimpiarTexto(lectura);
    std::optional<platform::Currency> valor;
    try {
        valor = platform::number::parseCurrency(limpia);
    } catch (const platform::VbError&) {
        // Beyond any amount: a number all the same, only far too large.
        estado = EstadoLectura::FueraDeRango;
        return std::nullopt;
    }
    if (limpia.isEmpty() || !valor) {
        estado = EstadoLectura::Ilegible;
        return std::nullopt;
    }
    const platform::Currency maximo = platform::Currency::fromInt(LecturaMaxima);
    if (*valor > maximo || *valor < platform::Currency::fromInt(-LecturaMaxima)) {
        estado = EstadoLectura::FueraDeRango;
        return std::nullopt;
    }
    estado = EstadoLectura::Leida;
    // The amount has four decimals; a tenth of it has five at most, written
    // exactly from its digits rather than through a double's rounding.
    const std::int64_t cienMilesimos = valor->raw();
    const std::int64_t absoluto = cienMilesimos < 0 ? -cienMilesimos : cienMilesimos;
    QString texto = QString::number(absoluto / 100000);
    QString decimales = QString::number(absoluto % 100000).rightJustified(5, u'0');
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    if (!decimales.isEmpty())
        texto += platform::LocaleProfile::current().decimalSeparator + decimales;
    if (cienMilesimos < 0)
        texto.prepend(u'-');
    return texto;
}

QString MensajeLectura(EstadoLectura estado, const QString& lectura)
{
    const QString limpia = CorvPrint2::Utiles::LimpiarTexto(lectura).left(40);
    switch (estado) {
    case EstadoLectura::Ilegible: return QStringLiteral("Lectura de la balanza ilegible: ") + limpia;
    case EstadoLectura::FueraDeRango:
        return QStringLiteral("Lectura de la balanza fuera de rango, no se toma: ") + limpia;
    case EstadoLectura::Vacia:
    case EstadoLectura::Leida: break;
    }
    return {};
}

std::optional<QString> ParteCodigoBarras(const QString& texto)
{
    std::optional<platform::Currency> valor;
    std::int64_t n = 0;
    try {
        valor = platform::number::parseCurrency(texto);
        if (texto.trimmed().isEmpty() || !valor)
            return texto;
        n = valor->roundHalfAwayFromZero(0).raw() / 10000;
    } catch (const platform::VbError&) {
        // Rounding the largest amounts overflows as their parsing does.
        return std::nullopt;
    }
    // The magnitude as unsigned: the smallest amount has no positive twin.
    const std::uint64_t magnitud = n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
    const QString cifras = QString::number(magnitud).rightJustified(5, u'0');
    return n < 0 ? u'-' + cifras : cifras;
}

std::optional<QString> CodigoBarrasEtiqueta(const QString& articulo, const QString& kilos)
{
    QString peso = kilos;
    peso.remove(u'.');
    peso.remove(platform::LocaleProfile::current().decimalSeparator);
    const auto parteArticulo = ParteCodigoBarras(articulo);
    const auto partePeso = ParteCodigoBarras(peso);
    if (!parteArticulo || !partePeso)
        return std::nullopt;
    return *parteArticulo + *partePeso;
}

QString MensajeEtiquetaFueraDeRango(const QString& articulo, const QString& kilos)
{
    return QStringLiteral("La etiqueta no se imprime: el artículo \"") + articulo.trimmed().left(40)
           + QStringLiteral("\" o el peso \"") + kilos.trimmed().left(40)
           + QStringLiteral("\" está fuera de rango para el código de barras.");
}

} // namespace balanza
