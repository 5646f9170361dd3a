/*
 * Turns a runtime error number into the Spanish text the operator sees and throws both as a
 * VbError. Code that detects a fault calls raiseError, which looks the text up itself, so the
 * number is enough and the source is optional.
 */
#include "platform/basic/error.h"

namespace platform {

QString errorDescription(std::int32_t number)
{
    switch (number) {
    case vberr::InvalidCall: return QStringLiteral("Llamada a procedimiento o argumento no válido");
    case vberr::Overflow: return QStringLiteral("Desbordamiento");
    case vberr::Subscript: return QStringLiteral("Subíndice fuera del intervalo");
    case vberr::DivisionByZero: return QStringLiteral("División por cero");
    case vberr::TypeMismatch: return QStringLiteral("No coinciden los tipos");
    case vberr::ObjectNotSet: return QStringLiteral("Variable de objeto o bloque With no establecido");
    case vberr::InvalidUseOfNull: return QStringLiteral("Uso no válido de Null");
    case vberr::ControlArrayElement: return QStringLiteral("El elemento de la matriz de controles no existe");
    case vberr::InvalidProperty: return QStringLiteral("Valor de propiedad no válido");
    case vberr::KeyExists: return QStringLiteral("Esta clave ya está asociada con un elemento de esta colección");
    case vberr::GridSubscript: return QStringLiteral("Subíndice no válido");
    case vberr::FieldNotFound:
        return QStringLiteral("No se encontró el elemento en la colección que corresponde con el nombre o el ordinal pedido.");
    // Numbers with no case of their own, HttpTimeout included, get this generic text with the
    // number filled in: 1000 gives "Error 1000 definido por la aplicación o el objeto".
    default: return QStringLiteral("Error %1 definido por la aplicación o el objeto").arg(number);
    }
}

void raiseError(std::int32_t number, const QString& source)
{
    // Does not return, so callers can use it as a guard and carry on below without an else.
    throw VbError(number, errorDescription(number), source);
}

} // namespace platform
