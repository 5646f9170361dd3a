#pragma once
// What the database server says about itself: which server it is and how large
// the current database is. Plain reads on the main connection; nothing is kept.

#include <QString>

class Session;

namespace MiruCloud {

// Fills in the server's product version, edition and machine name. A value the
// server cannot give leaves its argument as it was; no error reaches the caller.
void DatosServidorSQL(Session& Sesion, QString& versionProducto, QString& edicion, QString& nombreMaquina);

// Fills in the size of the current database as the server writes it, unit
// included. Never shows a message; on any failure the argument keeps its value.
void TamanioBaseDatos(Session& Sesion, QString& tamanio);

} // namespace MiruCloud
