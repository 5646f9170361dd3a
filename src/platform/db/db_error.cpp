/*
 * Builds the DbError values the database layer reports and turns a filled error collection into
 * the exception callers receive. Each builder sets the number, state and text that belong to one
 * kind of failure, and server errors take theirs from a table keyed by native number. Nothing is
 * thrown while an error is being built; throwing happens on reading outside the collection or in
 * raiseFirstError, which reads the collection's first entry.
 */
#include "platform/db/db_error.h"

#include "platform/basic/error.h"

namespace platform::db {

namespace {

// One row of the lookup: the server's native number, the SQL state as Latin-1 text and the ADO
// number callers compare.
struct Mapping { std::int32_t native; const char* state; std::int32_t number; };

// SQL state and ADO number by native number, as SQL Server's OLE DB provider reports them.
constexpr Mapping kMappings[] = {
    {2627, "23000", hr::Integrity}, {2601, "23000", hr::Integrity}, {547, "23000", hr::Integrity},
    {515, "23000", hr::Integrity},  {544, "23000", hr::Integrity},  {8152, "22001", hr::Truncation},
    {208, "42S02", hr::NoTable},    {207, "42S22", hr::CommandText}, {102, "42000", hr::CommandText},
    {156, "42000", hr::CommandText}, {50000, "42000", hr::CommandText}, {2812, "42000", hr::CommandText},
    {245, "22018", hr::Conversion}, {8114, "22018", hr::Conversion}, {8115, "22003", hr::Conversion},
    {220, "22003", hr::Conversion}, {241, "22007", hr::Conversion},
    {242, "22008", hr::Conversion}, {1010, "22019", hr::CommandText}, {3902, "25000", hr::CommandText},
    {3903, "25000", hr::CommandText}, {3728, "42000", hr::CommandText}, {3727, "42000", hr::CommandText},
    {4901, "42000", hr::CommandText}, {448, "42000", hr::CommandText}, {1033, "42000", hr::CommandText},
    {1205, "40001", hr::Fail},
};

} // namespace

DbError serverError(std::int32_t nativeError, const QString& description)
{
    DbError e;
    e.NativeError = nativeError;
    e.Description = description;
    // Defaults for a native number without a row: a general command error. A match overwrites
    // both, so 2627 ends as 23000 with hr::Integrity, while an unlisted number keeps 42000 with
    // hr::CommandText.
    e.SQLState = QStringLiteral("42000");
    e.Number = hr::CommandText;
    for (const auto& m : kMappings) {
        if (m.native == nativeError) {
            e.SQLState = QString::fromLatin1(m.state);
            e.Number = m.number;
            break;
        }
    }
    return e;
}

// The detail is added in parentheses only when there is one, so an empty detail leaves no empty
// brackets in the message.
DbError lostConnectionError(const QString& detail)
{
    DbError e;
    e.Number = hr::Fail;
    e.NativeError = 0;
    e.SQLState = QStringLiteral("08S01");
    e.Description = detail.isEmpty()
        ? QStringLiteral("Error general de red. Se perdió la conexión con la base de datos.")
        : QStringLiteral("Error general de red. Se perdió la conexión con la base de datos (%1).").arg(detail);
    return e;
}

DbError timeoutError()
{
    DbError e;
    e.Number = hr::Timeout;
    e.NativeError = 0;
    e.SQLState = QStringLiteral("HYT00");
    e.Description = QStringLiteral("Tiempo de espera agotado.");
    return e;
}

DbError busyError(int seconds)
{
    // Starting from timeoutError keeps its number and state, so code that tests for a time-out by
    // number also catches this case; only the description differs.
    DbError e = timeoutError();
    e.Description = QStringLiteral("La base de datos está ocupada por otra terminal: se esperaron %1 segundos sin "
                                   "que la liberara. Vuelva a intentarlo en unos instantes.")
                        .arg(seconds);
    return e;
}

// SQLState stays empty and NativeError 0. Source is changed from the default "SQLite" because the
// error comes from the ADO-like layer and not from the engine.
DbError layerError(std::int32_t number, const QString& description)
{
    DbError e;
    e.Number = number;
    e.Description = description;
    e.Source = QStringLiteral("ADODB");
    return e;
}

// The reference points into the collection, so it must not be used after Clear or replace, which
// the next statement on the connection may call.
const DbError& Errors::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw VbError(hr::FieldNotFound,
                      QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de referencia solicitado."),
                      QStringLiteral("ADODB.Errors"));
    return items_[static_cast<size_t>(index)];
}

void raiseFirstError(const Errors& errors, const QString& source, const std::optional<VbError>& whenEmpty)
{
    // whenEmpty counts only for an empty collection. Without it Item(0) raises 3265, so every path
    // throws, as the noreturn declaration requires.
    if (errors.Count() == 0 && whenEmpty)
        throw *whenEmpty;
    const DbError& e = errors.Item(0);
    throw VbError(e.Number, e.Description, source.isEmpty() ? e.Source : source);
}

// Keeps the collection's order and length, including the 0 of errors without a native number, so
// positions match those of Item.
std::vector<std::int32_t> Errors::nativeNumbers() const
{
    std::vector<std::int32_t> out;
    for (const auto& e : items_)
        out.push_back(e.NativeError);
    return out;
}

} // namespace platform::db
