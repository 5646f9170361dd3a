#pragma once
// The lookup object: the shared instance the lookups read their connection and
// their definition file from. Only what the sign-in sets exists so far; the
// lookup list and its search arrive with the lookups themselves.

#include <QString>

class Lib_ClsCons3 {
public:
    QString gConnString;                 // the main connection's connection text
    bool gUsarMascarasConsultas = false; // the lookups read their columns from the definition file
    QString gRutaMascaraConsultas;       // path of the definition file "consultas.qvx"
};

namespace ModGlobal {

// The session's lookup instance, created on first use.
Lib_ClsCons3& gConsulta();

} // namespace ModGlobal
