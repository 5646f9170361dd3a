#pragma once
// BASES.TXT: the connections registered on this workstation, one line of five
// comma-separated values each, in the shop's ANSI code page with CR LF ends.
// Other programs of the suite read the same file, so its shape stays as they
// expect: values are read five at a time, a comma or a line end ending each.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db::bases {

struct Entrada {
    QString clave;      // "DATABASE / SERVER": list text and lookup key
    QString base;       // database name
    QString usuario;    // login user the connection was registered with
    QString clave4;     // the login password in its encrypted stored form
    QString servidor;   // server as typed, with any ":" and port
};

// The file in the data folder.
QString ruta();

// The values of the file's text: a comma and a line end both end a value,
// blanks around a value are dropped, a value in double quotes may hold commas.
QStringList valores(const QString& texto);

// Every group of five values from the start of the file; a short last group
// is completed with empty values. Empty when the file does not exist. Raises
// error 75 when the file exists but cannot be read.
std::vector<Entrada> leer(const QString& archivo);

// The first entry whose key equals `clave`, both trimmed, letter case significant.
std::optional<Entrada> buscar(const QString& archivo, const QString& clave);

// The key of a connection: the database trimmed and in upper case, " / ", the
// server trimmed, in upper case and cut before its first ":".
QString claveConexion(const QString& base, const QString& servidor);

// One value as written: trimmed, and in double quotes (with any double quote
// inside dropped) when it holds a comma or starts with a double quote, so it
// cannot shift the values after it.
QString valorEscrito(const QString& valor);

} // namespace db::bases

namespace LBM_Common {

// Appends one line to BASES.TXT (created when missing): the five values, the
// password turned into its encrypted stored form first. Raises error 75 when
// the line cannot be written.
void GrabarDatosBase(const QString& Clave, const QString& Base, const QString& Tercero, const QString& Password,
                     const QString& Servidor);

} // namespace LBM_Common
