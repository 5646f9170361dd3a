#include "db/registro_ansi.h"

#include "platform/basic/cp1252.h"

#include <QFile>
#include <QRegularExpression>

namespace db {

bool agregaLineaAnsi(const QString& ruta, const QString& linea)
{
    if (ruta.isEmpty())
        return false;
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes = platform::cp1252::encode(linea);
    bytes.append("\r\n", 2);
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok;
}

QString ocultaClaves(const QString& texto)
{
    static const QRegularExpression clave(QStringLiteral("((?:Pwd|Password)\\s*=)[^;]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString r = texto;
    r.replace(clave, QStringLiteral("\\1***"));
    return r;
}

} // namespace db
