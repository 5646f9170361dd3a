#pragma once
// The small readings several voucher routines repeat: the shared text utilities, a
// whole-number test, a used grid row, the yes flags and quoting of the load. One
// copy of each so that the files of the voucher library can be compiled together.

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"

#include <QString>

namespace auxcpte {

// Stateless text and number helpers; one instance serves every caller.
inline const CorvPrint2::Utiles& utiles()
{
    static const CorvPrint2::Utiles u;
    return u;
}

// A whole number once trimmed, sign allowed.
inline bool esEntero(const QString& texto)
{
    bool ok = false;
    texto.trimmed().toLongLong(&ok);
    return ok;
}

// A data row whose column 0, trimmed, is not empty.
inline bool filaUsada(const platform::FlexGridModel& g, int fila)
{
    return !platform::vb::Trim(g.TextMatrix(fila, 0)).isEmpty();
}

// A flag of the configuration or a row: "SI" in any case, blanks around it aside.
inline bool esSi(const QString& valor)
{
    return platform::vb::sameText(platform::vb::Trim(valor), QStringLiteral("SI"));
}

// A text inside a quoted SQL literal: its quotes doubled by the DB layer.
inline QString textoSql(const QString& valor) { return DB_Dll::SQLTexto(valor); }

inline bool abierto(const platform::db::Recordset& rs) { return rs.State() == platform::db::ado::adStateOpen; }

// Open, with a current row.
inline bool hayFilas(const platform::db::Recordset& rs) { return abierto(rs) && !rs.Eof(); }

} // namespace auxcpte
