// SQL Server errors: native numbers, SQL states, the Spanish descriptions, and their
// passage through sqlite3_result_error.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/semantics_internal.h"

namespace platform::db::dialect {

using namespace sem;

// ---------------------------------------------------------------- errors

QString sqlStateFor(int native)
{
    // The state depends on the number alone. Several numbers share one, so 2627, 547 and 515 all
    // give 23000, and a number without a case of its own, such as 102, 156, 537 or 50000, falls to
    // 42000.
    switch (native) {
    case 2627: case 2601: case 547: case 515: case 544: return QStringLiteral("23000");
    case 8152: return QStringLiteral("22001");
    case 3621: return QStringLiteral("01000");
    case 208: return QStringLiteral("42S02");
    case 207: return QStringLiteral("42S22");
    case 245: case 8114: return QStringLiteral("22018");
    case 220: case 8115: return QStringLiteral("22003");
    case 8134: return QStringLiteral("22012");
    case 241: return QStringLiteral("22007");
    case 242: return QStringLiteral("22008");
    case 1010: return QStringLiteral("22019");
    case 3902: case 3903: return QStringLiteral("25000");
    case 1205: return QStringLiteral("40001");
    default: return QStringLiteral("42000");
    }
}

// The builders below go through here, so they pass only a number and a text and the state follows
// from the number.
Error makeError(int native, const QString& description)
{
    return Error{native, sqlStateFor(native), description};
}

Error syntaxError(const QString& nearToken)
{
    return makeError(102, QStringLiteral("Sintaxis incorrecta cerca de '%1'.").arg(nearToken));
}
Error keywordSyntaxError(const QString& keyword)
{
    return makeError(156, QStringLiteral("Sintaxis incorrecta cerca de la palabra clave '%1'.").arg(keyword));
}
Error unknownObject(const QString& name)
{
    return makeError(208, QStringLiteral("El nombre de objeto '%1' no es válido.").arg(name));
}
Error unknownColumn(const QString& name)
{
    return makeError(207, QStringLiteral("El nombre de columna '%1' no es válido.").arg(name));
}
Error notSupported(const QString& construct, const QString& statement)
{
    // Both texts are filled in by a single arg call, so a %1 or %2 that occurs inside the
    // statement is left as it is. Chained calls would take it for a placeholder.
    return makeError(50000, QStringLiteral("Sentencia no soportada por el motor embebido (%1): %2")
                                .arg(construct, statement.trimmed()));
}
Error conversionToInt(const QString& text)
{
    return makeError(245, QStringLiteral("Error de conversión al convertir el valor varchar '%1' al tipo de datos int.")
                              .arg(text));
}
Error conversionToNumeric()
{
    return makeError(8114, QStringLiteral("Error al convertir el tipo de datos varchar a numeric."));
}
Error truncation()
{
    return makeError(8152, QStringLiteral("Los datos de cadena o binarios se truncarían."));
}
Error arithmeticOverflow(const QString& typeName)
{
    return makeError(8115, QStringLiteral("Error de desbordamiento aritmético al convertir expression al tipo de datos %1.")
                               .arg(typeName));
}
// Number 220 shows the value as well as the type. checkedInteger uses it when the value fits an
// int but not the smaller type, and falls back on 8115 otherwise.
Error integerOverflow(const QString& typeName, std::int64_t value)
{
    return makeError(220, QStringLiteral("Error de desbordamiento aritmético para el tipo de datos %1, valor = %2.")
                              .arg(typeName)
                              .arg(value));
}
Error notADate()
{
    return makeError(241, QStringLiteral("Error de conversión al convertir una fecha u hora a partir de una cadena de caracteres."));
}
Error dateOutOfRange()
{
    return makeError(242, QStringLiteral("La conversión del tipo de datos varchar en datetime generó un valor fuera de intervalo."));
}

// Packs the three fields into one text, for instance "TSQL8134|22012|Error de división entre
// cero." State and description are replaced together, so percent signs in the description are not
// read as placeholders.
QString encodeFunctionError(const Error& e)
{
    return QStringLiteral("TSQL%1|%2|%3").arg(e.native).arg(e.sqlState, e.description);
}

// Reverses encodeFunctionError. A text that does not have that shape gives nullopt, and the state
// is taken from the text instead of being derived again.
std::optional<Error> decodeFunctionError(const QString& msg)
{
    if (!msg.startsWith(QLatin1String("TSQL")))
        return std::nullopt;
    const qsizetype p1 = msg.indexOf(QLatin1Char('|'));
    // Only the first two bars separate fields. The description comes last, so it may contain bars
    // itself. A missing first bar also leaves p2 at -1, and one test covers both cases.
    const qsizetype p2 = p1 < 0 ? -1 : msg.indexOf(QLatin1Char('|'), p1 + 1);
    if (p2 < 0)
        return std::nullopt;
    bool ok = false;
    // The number starts after the four letters of the prefix. In "TSQL8134|22012|..." p1 is 8, so
    // four characters are read. An empty or non-numeric field clears ok.
    const int native = msg.mid(4, p1 - 4).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Error{native, msg.mid(p1 + 1, p2 - p1 - 1), msg.mid(p2 + 1)};
}

namespace sem {

// Being noreturn, it can end a function that returns a value, as in checkedInteger, without a
// return statement after it.
[[noreturn]] void raise(Error e) { throw TsqlError(std::move(e)); }

// Only builds the error, like the builders above; nothing is thrown until it is handed to raise.
Error divisionByZero()
{
    return makeError(8134, QStringLiteral("Error de división entre cero."));
}

} // namespace sem

} // namespace platform::db::dialect
