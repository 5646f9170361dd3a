#include "sales/anchos_columnas.h"

#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"

#include <cmath>
#include <vector>

namespace ventas {

namespace {

// The narrowest the description column comes back.
constexpr int AnchoMinimoDescripcion = 3500;

// A list entry as a whole number of twips; what is no number counts as 0.
long long anchoDeEntrada(const QString& texto)
{
    // Read as the helper library reads an amount: either decimal separator, 0 when no number.
    static const CorvPrint2::Utiles lector;
    return static_cast<long long>(std::nearbyint(lector.ValorMoneda(texto).toDouble()));
}

// A width worked out in floating point, to a whole twip with halves to the even neighbour.
int anchoRedondeado(double valor)
{
    return static_cast<int>(std::nearbyint(valor));
}

} // namespace

QString ClaveAnchosColumnas(const QString& usuario) { return QStringLiteral("CFG_GridArt_") + usuario; }

QString ListaAnchosColumnas(const platform::FlexGridModel& grilla)
{
    QString lista;
    for (int i = 0; i < grilla.Cols(); ++i) {
        const int ancho = grilla.ColWidth(i);
        lista += QString::number(ancho > 0 ? ancho : 0) + QLatin1Char('|');
    }
    return lista;
}

void RestauraAnchosColumnas(platform::FlexGridModel& grilla, const QString& lista)
{
    QString resto = lista.trimmed();
    for (int i = 0; !resto.isEmpty(); ++i) {
        const qsizetype separador = resto.indexOf(QLatin1Char('|'));
        if (separador < 0)
            break;
        long long ancho = anchoDeEntrada(resto.left(separador));
        resto = resto.mid(separador + 1);
        if (i >= grilla.Cols())
            continue;
        const bool visible = grilla.ColWidth(i) > 0;
        if (visible && ancho > 0)
            grilla.setColWidth(i, static_cast<int>(std::min<long long>(ancho, 1LL << 30)));
        if (i == 1) {
            if (ancho < AnchoMinimoDescripcion)
                ancho = AnchoMinimoDescripcion;
            if (visible)
                grilla.setColWidth(i, static_cast<int>(std::min<long long>(ancho, 1LL << 30)));
        }
    }
}

void AjustaAnchosAlAncho(platform::FlexGridModel& grilla, int anchoGrilla)
{
    long long total = 0;
    for (int i = 0; i < grilla.Cols(); ++i)
        total += std::max(grilla.ColWidth(i), 0);
    const long long W = anchoGrilla;
    if (W == total || W <= 0 || total <= 0)
        return;
    // The share is kept in single precision, as the screen always kept it.
    const bool crece = W > total;
    const float p = crece ? static_cast<float>(double(W - total) / double(W) * 100.0)
                          : static_cast<float>(double(total - W) / double(total) * 100.0);
    if (!crece && p >= 100.0f)
        return;
    for (int i = 0; i < grilla.Cols(); ++i) {
        const int w = grilla.ColWidth(i);
        if (w <= 0)
            continue;
        const double cambio = double(p) * w / 100.0;
        grilla.setColWidth(i, anchoRedondeado(crece ? w + cambio : w - cambio));
    }
}

} // namespace ventas
