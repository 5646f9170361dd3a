/*
 * Masks passwords in text, builds the error log's line and names the button an operator pressed.
 * The functions keep no state and don't call each other: lineaLogErrores writes the message as
 * given, so masking comes before it.
 */
#include "db/registro_ansi.h"

#include <QRegularExpression>

namespace db {

QString ocultaClaves(const QString& texto)
{
    // The key and its "=" are captured and put back: "Pwd=abc;X=1" becomes "Pwd=***;X=1".
    static const QRegularExpression clave(QStringLiteral("((?:Pwd|Password)\\s*=)[^;]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString r = texto;
    r.replace(clave, QStringLiteral("\\1***"));
    return r;
}

QString lineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje)
{
    return momento.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ")
           + momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") + rutina
           + QStringLiteral(" Mensaje ") + mensaje;
}

QString respuestaEnLog(int boton)
{
    switch (boton) {
    case 4: return QStringLiteral("Reintentar");
    case 5: return QStringLiteral("Ignorar");
    case 3: return QStringLiteral("Abortar");
    case 2: return QStringLiteral("Cancelar");
    case 6: return QStringLiteral("Sí");
    case 7: return QStringLiteral("No");
    default: return {};
    }
}

} // namespace db
