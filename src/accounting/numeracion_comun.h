#pragma once
// What the numbering routines share: the database they read, the key form of
// a type, numbers read from columns and texts, the fixed-width number texts,
// and the error box that offers no Ignore (a number cannot be skipped).

#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class DB_Dll;
class Session;
namespace platform::db { class Recordset; }

namespace ast::numeracion {

DB_Dll& base(Session& s, DB_Dll* b);

// The stored key form of a type: trimmed, a numeric code right-aligned in four.
QString claveTipo(const QString& tc);

// The value of a column as a whole number: Null or empty 0, a text read by its
// leading number.
std::int64_t valor(const platform::Variant& v);
std::int64_t valorTexto(const QString& texto);

// The number with leading zeros up to the width; never cut.
QString formato(std::int64_t n, int ancho);

// A column's text, Null read as empty.
QString texto(const platform::Variant& v);

// Opens a read-only, forward-only selection on the instance's connection.
// False when the database layer could not open it (it already told the
// operator).
bool abre(DB_Dll& d, const QString& sql, platform::db::Recordset& rs);

// The read of one book of a type (its key form) in V_TA_CPTE, when the type's books
// (LibrosDelTipo below) cannot answer. ValidaNumeracion and ConsultaComprobante read the same
// book one after the other; written once, the second read finds the database layer's kept
// answer instead of scanning the books again.
QString lecturaLibro(const QString& clave, std::int32_t talonario);

// A column of the first row of V_TA_CPTE whose trimmed code is the key, as DB_Dll::DatosTabla
// reads it (by "Codigo"). The book is written by every save, so the save's first read of the
// type is never answered from what the database layer kept; the two columns a save asks of
// this row, SISTEMA (the stock step) and EXTERNO (the numbering), are read together and
// quietly, in one text, so that the second question finds the first one's answer while nothing
// has written the table since, and two columns cost far less than the whole wide row. Another
// column, or a quiet read that cannot answer, goes to DatosTabla, which reports as always.
platform::Variant columnaDelTipo(DB_Dll& d, const QString& clave, const QString& columna);

// The type's EXTERNO column, trimmed (columnaDelTipo).
QString externoDelTipo(DB_Dll& d, const QString& clave);

// The books of a type (its key form): the columns asked of the rows of V_TA_CPTE with that
// code, in the order the database gives them. They are read quietly in the words the
// voucher's sign reads them (ClsCmnCptes::ObtieneSignoComprobante), so within a save the
// database layer answers from what it kept. The look-ups of one book by branch or by number
// (ValidaNumeracion, ConsultaComprobante) pick their rows from these instead of reading
// again: the same rows, since their statements only add a comparison of a whole-number
// column to the code's, and a scan keeps its order when rows are left out.
// Empty when that cannot be relied on, and the callers read as they always did: the quiet
// read could not answer (its failure is not told: the callers' own reads then report it),
// a column asked is missing, or a value of a compared column is neither Null nor a whole
// number (the database and this code could then disagree on "=").
class LibrosDelTipo {
public:
    static std::optional<LibrosDelTipo> lee(DB_Dll& d, const QString& clave, const QStringList& columnas,
                                            const QStringList& comparadas);
    // The rows whose column (one of the compared) equals n, in order.
    std::vector<int> donde(const QString& columna, std::int64_t n) const;
    // The value of a column asked.
    const platform::Variant& valor(int fila, const QString& columna) const;

private:
    int indice(const QString& columna) const;
    QStringList columnas_;
    std::vector<std::vector<platform::Variant>> filas_;
};

// ValidaNumeracion, handing over (when Libros is given) the type's books it read, when it
// read them as LibrosDelTipo; left as it was otherwise.
bool validaNumeracion(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                      QString& Mensaje, const QString& Fecha, DB_Dll* Base, std::optional<LibrosDelTipo>* Libros);

// The upper-case column letter of a voucher letter; empty when it is none of
// the book letters.
QString letraColumna(const QString& letra);

// The database layer's error box with Retry and Cancel: 4 runs the step again,
// anything else leaves.
int reportaSinOmitir(DB_Dll& d, const platform::VbError& e, const QString& rutina);

// Whether MV_ASIENTOS holds lines of the voucher (type in its key form). Type
// "OC" never has them here. Errors reach the caller.
bool existeAsiento(DB_Dll& d, const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);

// The number after the highest entry number of the type, branch and letter,
// "00000001" when there is none. Errors reach the caller.
QString siguienteNumeroAsiento(DB_Dll& d, const QString& tc, const QString& sucursal, const QString& letra);

// Whether the type is one of the codes, letter case aside. Compared in place: the
// type lists are long and a text for each code would be made for nothing.
inline bool esUno(const QString& valor, std::initializer_list<const char*> lista)
{
    for (const char* e : lista)
        if (valor.compare(QLatin1StringView(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

using platform::pasos;

} // namespace ast::numeracion
