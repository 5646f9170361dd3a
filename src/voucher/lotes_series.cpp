// Pipe lists: the lots, serials, size-colour variants and positions of one
// article line, as they travel in grid cells and between the entry forms.
// Every item is closed by "|"; the lists the forms build also open with one
// "|". Nothing here can fail on any text: the walks always move forward.

#include "voucher/lotes_series.h"

#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "voucher/auxiliares_comprobante.h"

namespace vb = platform::vb;

namespace {

const QChar Barra = ListasSeriesLotes::Cierre;

// Steps shared by the walks: the list trimmed, without its one opening bar.
QString inicio(const QString& lista)
{
    QString t = vb::Trim(lista);
    if (t.startsWith(Barra))
        t.remove(0, 1);
    return t;
}

bool vacioRecortado(QStringView resto) { return vb::Trim(resto.toString()).isEmpty(); }

// Walks the closed items of t from the left, handing each (untrimmed) to f,
// which returns false to stop. The walk ends when the rest, trimmed, is empty.
// A last item without its bar is handed to g (when given) and ends the walk.
template <class F, class G>
void recorre(const QString& t, F f, G g)
{
    qsizetype desde = 0;
    while (!vacioRecortado(QStringView(t).mid(desde))) {
        const qsizetype barra = t.indexOf(Barra, desde);
        if (barra < 0) {
            g(t.mid(desde));
            return;
        }
        if (!f(t.mid(desde, barra - desde)))
            return;
        desde = barra + 1;
    }
}

using auxcpte::utiles;

bool mismo(const QString& a, const QString& b) { return vb::sameText(vb::Trim(a), vb::Trim(b)); }

} // namespace

void ClsCmnCptes::DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo)
{
    arreglo.assign(1, QString());
    // The cell of a line without lots: no items, without trimming a text of its own.
    if (Serie_Lote.isEmpty())
        return;
    QString t = inicio(Serie_Lote);
    if (!t.contains(Barra)) {
        if (!t.isEmpty()) {
            arreglo.back() = vb::Trim(t);
            arreglo.emplace_back();
        }
        return;
    }
    // An unclosed last item still becomes an item.
    if (t.size() > 1 && !t.endsWith(Barra))
        t.append(Barra);
    recorre(
        t,
        [&](const QString& item) {
            arreglo.back() = vb::Trim(item);
            arreglo.emplace_back();
            return true;
        },
        [](const QString&) {});
}

QString ClsCmnCptes::ExtraeSerieLote(const QString& Serie_Lote, std::int32_t QuePosicion)
{
    // No item at any position of an empty list (the stock rows ask it of every plain line).
    if (Serie_Lote.isEmpty())
        return QString();
    QString t = inicio(Serie_Lote);
    if (!t.isEmpty() && !t.contains(Barra))
        t.append(Barra);
    // An unclosed last item of a longer list is never returned.
    std::int32_t n = 1;
    QString hallado;
    recorre(
        t,
        [&](const QString& item) {
            if (n == QuePosicion) {
                hallado = item;
                return false;
            }
            ++n;
            return true;
        },
        [](const QString&) {});
    return hallado;
}

std::int32_t ClsCmnCptes::Cantidad_Series_Lotes(const QString& Pipes)
{
    if (Pipes.isEmpty())
        return 0;
    std::vector<QString> a;
    DescomponeSerieLote(Pipes, a);
    return static_cast<std::int32_t>(a.size()) - 1;
}

std::int32_t ClsCmnCptes::Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar)
{
    // Neither serials nor lots: nothing to count, consolidated or not.
    if (PipeSeries.isEmpty() && PIPELotes.isEmpty())
        return 0;
    std::vector<QString> s;
    std::vector<QString> l;
    DescomponeSerieLote(PipeSeries, s);
    DescomponeSerieLote(PIPELotes, l);
    // Lots are not counted when serials are given.
    if (!PipeSeries.isEmpty())
        l.assign(s.size(), QString());
    else if (!PIPELotes.isEmpty())
        s.assign(l.size(), QString());
    if (SinConsolidar)
        return static_cast<std::int32_t>(s.size()) - 1;
    std::vector<QString> vistas;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const QString k = vb::Trim(s[i]) + Barra + vb::Trim(i < l.size() ? l[i] : QString());
        if (vb::Trim(QString(k).remove(Barra)).isEmpty())
            continue;
        bool repetida = false;
        for (const QString& v : vistas)
            if (vb::sameText(v, k)) {
                repetida = true;
                break;
            }
        if (!repetida)
            vistas.push_back(k);
    }
    return static_cast<std::int32_t>(vistas.size());
}

std::int32_t ClsCmnCptes::Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote)
{
    const QString t = inicio(PipeSeriesLotes);
    if (!t.contains(Barra))
        return 0;
    std::int32_t n = 1;
    bool hallado = false;
    recorre(
        t,
        [&](const QString& item) {
            if (mismo(item, QueSerieLote)) {
                hallado = true;
                return false;
            }
            ++n;
            return true;
        },
        // An unclosed last item is compared like the others.
        [&](const QString& item) {
            if (mismo(item, QueSerieLote))
                hallado = true;
            else
                ++n;
        });
    return n;
}

QString ClsCmnCptes::ExtraeSerieLoteConValor(QString& Serie, QString& Lote)
{
    Lote.remove(ListasSeriesLotes::SeparadorLoteSerie);
    Serie.remove(ListasSeriesLotes::SeparadorLoteSerie);
    std::vector<QString> l;
    std::vector<QString> q;
    DescomponeSerieLote(Lote, l);
    DescomponeSerieLote(Serie, q);
    for (std::size_t i = 0; i < q.size(); ++i) {
        if (utiles().ValorMoneda(vb::Trim(q[i])).raw() > 0) {
            if (i >= l.size())
                platform::raiseError(platform::vberr::Subscript, QStringLiteral("ExtraeSerieLoteConValor"));
            return l[i];
        }
    }
    return {};
}

QString ClsCmnCptes::StrSerieLote(const QString& Serie_Lote)
{
    std::vector<QString> vistos{QString()};
    QString r;
    const QString t = inicio(Serie_Lote);
    if (!t.contains(Barra))
        return {};
    // Text after the last bar is not an item here.
    recorre(
        t,
        [&](const QString& item) {
            const QString i = vb::Trim(item);
            for (const QString& v : vistos)
                if (vb::sameText(v, i))
                    return true;
            r += QLatin1Char(' ') + i;
            vistos.push_back(i);
            return true;
        },
        [](const QString&) {});
    return r;
}

void ClsCmnCptes::DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                                 std::vector<QString>& ArrPosiciones,
                                                 std::vector<QString>& ArrCantidades, std::vector<QString>& ArrLote)
{
    ArrPosiciones.assign(1, QString());
    ArrCantidades.assign(1, QString());
    ArrLote.assign(1, QString());
    const QString t = inicio(Posicion_Lote);
    if (t.contains(Barra)) {
        auto guarda = [&](const QString& item) {
            ArrPosiciones.back() = vb::Trim(item);
            ArrPosiciones.emplace_back();
            return true;
        };
        // An unclosed last item is taken as an item too.
        recorre(t, guarda, guarda);
        for (std::size_t i = 0; i + 1 < ArrPosiciones.size(); ++i) {
            const QString p = ArrPosiciones[i];
            const qsizetype asterisco = p.indexOf(QLatin1Char('*'));
            // An item without a quantity keeps its whole text as the position.
            ArrCantidades.back() = asterisco < 0 ? QString() : p.mid(asterisco + 1);
            ArrCantidades.emplace_back();
            if (asterisco >= 0)
                ArrPosiciones[i] = p.left(asterisco);
        }
    }
    DescomponeSerieLote(PIPELotes, ArrLote);
}

QString ClsCmnCptes::InsertaCHR255(const QString& iPipe)
{
    QString resto = iPipe.mid(1);
    resto.replace(Barra, QString(ListasSeriesLotes::SeparadorLoteSerie) + Barra);
    return QString(Barra) + resto;
}
