/*
 * Splits a serial line's settings text into its parts, joins chosen parts into the same layout,
 * and supplies the choices and the configuration texts and keys beside them. Reading goes by
 * position from the right end, so what ArmaSettings writes can be read back only while parity and
 * data bits are one character each.
 */
#include "devices/ajustes_balanza.h"

namespace balanza {

std::optional<PartesSettings> DesarmaSettings(const QString& settings)
{
    const qsizetype L = settings.size();
    // Only "1.5" makes the stop bits two characters longer. "9600,n,8,1.5" has L=12 and k=2, so
    // speed is the first 4 characters, parity is at index 5, data at 7 and stop bits are the last
    // 3.
    const qsizetype k = settings.contains(u'.') ? 2 : 0;
    // Keeps the indexes below from going negative; at exactly 6 the speed comes out empty. The
    // commas themselves are not checked.
    if (L - k < 6)
        return std::nullopt;
    PartesSettings p;
    // Positions counted from 1, as the stored text is laid out.
    p.velocidad = settings.left(L - k - 6);
    p.paridad = settings.at(L - k - 4 - 1);
    p.datos = settings.at(L - k - 2 - 1);
    p.parada = settings.right(k + 1);
    return p;
}

QStringList Velocidades()
{
    return {QStringLiteral("110"),   QStringLiteral("300"),    QStringLiteral("600"),    QStringLiteral("1200"),
            QStringLiteral("2400"),  QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),
            QStringLiteral("19200"), QStringLiteral("28800"),  QStringLiteral("38400"),  QStringLiteral("56000"),
            QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("128000"), QStringLiteral("256000")};
}

QStringList BitsDatos()
{
    return {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
}

QStringList Paridades()
{
    return {QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("None"), QStringLiteral("Mark"),
            QStringLiteral("Space")};
}

QStringList BitsParada()
{
    return {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
}

// Compares first letters, which differ across the list, so "n" and "N" both give 2. Another parity
// sharing an initial would never be found.
int IndiceParidad(QChar letra)
{
    const QStringList p = Paridades();
    for (int i = 0; i < p.size(); ++i)
        if (p[i].at(0).toLower() == letra.toLower())
            return i;
    return -1;
}

QString ArmaSettings(const QString& velocidad, const QString& paridad, const QString& datos, const QString& parada)
{
    return velocidad.trimmed() + u',' + paridad.left(1) + u',' + datos.trimmed() + u',' + parada.trimmed();
}

QString TextoEco(bool activado)
{
    return activado ? QStringLiteral("True") : QStringLiteral("False");
}

// Accepts more than TextoEco writes: the Spanish word and the numbers -1 and 1 also count as on.
// Other text, empty included, is off.
bool EcoActivado(const QString& valor)
{
    const QString v = valor.trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
           || v.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0 || v == QLatin1String("-1")
           || v == QLatin1String("1");
}

QString ClaveFamilia(int fila)
{
    return QStringLiteral("DifKG_FAM ") + QString::number(fila);
}

QString ClaveToleranciaFila(int fila)
{
    return QStringLiteral("DifKG ") + QString::number(fila);
}

} // namespace balanza
