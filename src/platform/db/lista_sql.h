#pragma once
// Reading back a SQL Server text the system wrote, or a list of values typed in its
// form, with the dialect's own lexer: a comma inside a quoted value, a doubled quote,
// an N'…' literal and a nested parenthesis are read the way the database reads them.
// One reader for every place that splits a value list.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::db::sql {

// One token of the text.
struct Pieza {
    enum class Tipo { Nombre, Literal, Numero, Simbolo };
    Tipo tipo = Tipo::Simbolo;
    QString texto;          // a literal's value (quotes undoubled); a [name] without its brackets; else as written
    qsizetype inicio = 0;   // where it stands in the text
    qsizetype fin = 0;      // one past its last character
    bool nacional = false;  // N'…'

    bool esPalabra(QLatin1StringView palabra) const
    {
        return tipo == Tipo::Nombre && texto.compare(palabra, Qt::CaseInsensitive) == 0;
    }
    template <std::size_t N> bool esPalabra(const char (&palabra)[N]) const
    {
        return esPalabra(QLatin1StringView(palabra, N - 1));
    }
    bool esSimbolo(QChar c) const { return tipo == Tipo::Simbolo && texto.size() == 1 && texto[0] == c; }
};

// The tokens of a text; nullopt when the text does not read (an unterminated literal,
// name or comment, or a character outside the dialect).
std::optional<std::vector<Pieza>> piezas(const QString& texto);

// One item of a value list.
struct Valor {
    QString fuente;                  // the item as written, blanks around it dropped ("" for an empty item)
    std::optional<QString> literal;  // the item is one quoted literal: its value
    std::optional<QString> nombre;   // the item is one name: its text ([name] without its brackets)
    bool nulo = false;               // the item is the word NULL
};

// The items of a comma-separated list that is the whole text ("'A', 'B,C', 12").
// Commas inside quotes or parentheses stay in their item. nullopt when the text does
// not read or a parenthesis does not close.
std::optional<std::vector<Valor>> listaDeValores(const QString& texto);

// The parenthesised list whose "(" is the token k[i] of `texto`; i moves past its ")".
// False when k[i] is no "(" or the list does not close.
bool listaEntreParentesis(const QString& texto, const std::vector<Pieza>& k, std::size_t& i, std::vector<Valor>& items);

} // namespace platform::db::sql
