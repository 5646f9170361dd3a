#pragma once
// The program's one text output file (an e-mail body, a sheet for the
// spreadsheet program), the document opener and the HTML footer of e-mails.
// Output files live in the user's private temporary folder under names the
// platform makes unique, so two files made in the same second never collide
// and no other user can read or replace them.

#include <QString>
#include <QVariant>
#include <cstdint>

class Session;

namespace ModGlobal {

// True when the file exists and can be opened for reading. Never raises.
bool PuedeAbrirArchivo(QString& Ruta);

// Works the current output file by mode: 1 creates it (at Ruta when given,
// else under a unique name with the extension in the private temporary
// folder) and writes Linea when not blank; 2 writes Linea; 3 closes it and
// opens it with its program; 4 closes and deletes it. Extension receives its
// leading "."; Ruta receives the current file's path unless the call left on
// an error.
void ArchivoImpresion(Session& Sesion, std::int16_t& Modo, QString& Linea, QString& Extension, QString& Ruta);

// Opens the document with the program the desktop associates with it. The
// path is handed over as one argument, never through a shell.
void AbreArchivo(Session& Sesion, const QString& Ruta, const QVariant& Mostrar);

// Writes PiePag.htm, the footer with the shop's name ("NOMBRE"), in the private
// temporary folder; Ruta receives its path.
void CreaPiePagina(Session& Sesion, QString& Ruta);

} // namespace ModGlobal
