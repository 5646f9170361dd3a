#pragma once
// The codes of an article's rubro, brand and unit (and of families, sizes,
// colours and the sex or side of a garment) found from their descriptions, or
// made and stored when the description is new.
//
// A new rubro, brand or unit code is four characters: a first character that
// names a range (a blank continuing right-aligned numeric codes, a digit, a
// capital letter, a small letter) and three digits. Families take two digits
// per level under their parent; sizes and colours are numbered rows of the
// configuration table.
//
// Two tills may make a code for the same table at the same moment: the insert
// of a code another till took meanwhile is refused by the table's key, and the
// code is made again from the new maximum, a bounded number of times.

#include <QString>
#include <functional>

class DB_Dll;

namespace CodigosMaestros {

struct Opciones {
    // Shows a message to the operator (the server's refusal, no free codes).
    std::function<void(const QString&)> avisa;
    // Runs right before each insert of a new code; tests use it to let another
    // connection take the same code first.
    std::function<void()> antesDeInsertar;
    // How many times a code taken by another till is made again.
    int intentos = 5;
};

// The code of the description in the kind's table. `Tabla` is one of
// "v_ta_tipoarticulo", "v_ta_rubros", "v_ta_unidad", "v_ta_familias", "Color",
// "Talle", "Sexo" (letter case ignored) and names the table in every statement;
// any other word gives an empty code and reads nothing.
//
// `Descripcion` loses its double quotes and commas (written back); apostrophes
// stay and are quoted. For families it is a path of levels separated by the
// character 255, and ends holding the last level's text.
//
// Empty when the insert of a new code was refused (the server's message shown),
// when the table has no free code ("No hay codigos libres en " + table), and for
// blank sizes and colours.
QString ElCodigo(DB_Dll& db, const QString& Tabla, QString& Descripcion, const Opciones& opciones = {});

// The one letter of a sex or side word: M, F, D, I, or U for anything else.
QString CodigoSexo(const QString& Descripcion);

} // namespace CodigosMaestros
