# Run by the build (cmake -P): writes the schema steps of CARPETA (schema/pasos/)
# into SALIDA as C++ source, the steps' texts as literals. The program's list of
# steps is defined only there, so a program built without its steps does not
# link. A folder without steps, a file not named NNN_<name>.sql, two steps of
# one number or a text the literal cannot hold stop the build.
cmake_minimum_required(VERSION 3.25)
if(NOT CARPETA OR NOT SALIDA)
  message(FATAL_ERROR "pasos_esquema.cmake: CARPETA y SALIDA son necesarios")
endif()
file(GLOB _archivos RELATIVE "${CARPETA}" "${CARPETA}/*.sql")
list(SORT _archivos)
if(NOT _archivos)
  message(FATAL_ERROR "No hay pasos del esquema en ${CARPETA}: el programa no podría poner al día una base.")
endif()
set(_numeros)
set(_filas "")
foreach(_a IN LISTS _archivos)
  if(NOT _a MATCHES "^([0-9][0-9][0-9])_[^.]+\\.sql$")
    message(FATAL_ERROR "${CARPETA}/${_a}: un paso se llama NNN_<nombre>.sql")
  endif()
  set(_digitos "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^0+([0-9])" "\\1" _numero "${_digitos}")
  if(_numero IN_LIST _numeros)
    message(FATAL_ERROR "${CARPETA}/${_a}: el número ${_digitos} ya es de otro paso")
  endif()
  list(APPEND _numeros "${_numero}")
  string(REGEX REPLACE "\\.sql$" "" _nombre "${_a}")
  file(READ "${CARPETA}/${_a}" _texto)
  string(FIND "${_texto}" ")paso\"" _cierre)
  if(NOT _cierre EQUAL -1)
    message(FATAL_ERROR "${CARPETA}/${_a}: el texto no puede contener )paso\"")
  endif()
  string(APPEND _filas "        {${_numero}, QStringLiteral(\"${_nombre}\"), QString::fromUtf8(R\"paso(${_texto})paso\")},\n")
endforeach()
set(_fuente "// Written by the build from schema/pasos/ (cmake/pasos_esquema.cmake): do not edit.
#include \"db/pasos_esquema.h\"

#include <algorithm>

namespace db {

const std::vector<PasoEsquema>& PasosEsquema()
{
    static const std::vector<PasoEsquema> pasos = [] {
        std::vector<PasoEsquema> p{
${_filas}        };
        std::sort(p.begin(), p.end(), [](const PasoEsquema& a, const PasoEsquema& b) { return a.numero < b.numero; });
        return p;
    }();
    return pasos;
}

} // namespace db
")
file(WRITE "${SALIDA}" "${_fuente}")
