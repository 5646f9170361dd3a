#pragma once
// The small text pieces the voucher and its save write statements with: the line
// ends a batch is joined with, a code compared as the cashier or the shop typed it,
// a value quoted for a statement, a statement added to a batch. One copy of each, so
// that the files of the sales libraries can be compiled together.

#include "db/db_dll.h"
#include "platform/basic/variant.h"

#include <QLatin1String>
#include <QString>

#include <initializer_list>
#include <vector>

namespace ventas {

// The separators of a batch of statements.
inline const QString CR = QStringLiteral("\r");
inline const QString CRLF = QStringLiteral("\r\n");

// A code as the shop stored it (blanks around it aside), compared without regard to case.
inline bool igualRecortado(const QString& a, const char* b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Whether the text is one of the codes, letter case aside (untrimmed). The codes are plain
// ASCII: compared as Latin-1 text, without a copy of each.
inline bool esUnoDe(const QString& valor, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (valor.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A text inside a quoted SQL literal: its quotes doubled by the DB layer.
inline QString textoSql(const QString& v) { return DB_Dll::SQLTexto(v); }

// A text as a whole SQL literal, quotes included, by the DB layer.
inline QString literalSql(const QString& valor) { return DB_Dll::SQLValue(platform::Variant(valor), QStringLiteral("'")); }

// Writes the statement into the batch's last (empty) entry and leaves a new empty one.
inline void agregaSentencia(std::vector<QString>& lista, const QString& sentencia)
{
    if (lista.empty())
        lista.emplace_back();
    lista.back() = sentencia;
    lista.emplace_back();
}

} // namespace ventas
