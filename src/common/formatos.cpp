/*
 * Supplies the fixed date and time patterns and reads yes/no texts against Spanish and English
 * word lists.
 */
#include "common/formatos.h"

#include <QStringList>

namespace ModGlobal {

QString FormatoFechaHora()
{
    return QStringLiteral("dd/mm/yy hh:mm");
}

QString FormatoFecha()
{
    return QStringLiteral("dd/mm/yy");
}

QString FormatoHora()
{
    return QStringLiteral("hh:mm");
}

bool ValorLogico(const QString& texto, const platform::Variant& defecto)
{
    static const QStringList verdaderos{QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("1"),
                                        QStringLiteral("SI"), QStringLiteral("S")};
    static const QStringList falsos{QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                    QStringLiteral("NO"), QStringLiteral("N")};
    const bool porDefecto = defecto.isNull() ? false : defecto.toBool();
    const QString palabra = texto.toUpper();
    // A text in neither list, the empty one included, yields the default: "QUIZAS" is true here
    // and false in the line below, and so is " no" with its leading blank.
    if (porDefecto) return !falsos.contains(palabra);
    return verdaderos.contains(palabra);
}

} // namespace ModGlobal
