#include "db/registro_ansi.h"

#include <QRegularExpression>

namespace db {

QString ocultaClaves(const QString& texto)
{
    static const QRegularExpression clave(QStringLiteral("((?:Pwd|Password)\\s*=)[^;]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString r = texto;
    r.replace(clave, QStringLiteral("\\1***"));
    return r;
}

} // namespace db
