/*
 * Splits the text at each "|" and reads the pieces in pairs, description then patterns.
 */
#include "platform/ui/file_filter.h"

namespace platform::ui {

QStringList qtNameFilters(const QString& vbFilter)
{
    QStringList out;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    // A last piece without a partner is dropped: "A|*.a|B" gives only "A (*.a)", and an empty text
    // an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        out << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return out;
}

} // namespace platform::ui
