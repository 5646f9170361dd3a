#pragma once
// The space key in a time box, as both the value routine and the line-edit
// wrapper must handle it: the same table checks both.

#include <QString>
#include <vector>

namespace comuntest {

struct CasoMascaraHora {
    QString texto;
    int maximo;
    QString resultado, seleccion;
    int maximoFinal;
};

inline std::vector<CasoMascaraHora> casosMascaraHora()
{
    return {
        {"12:75", 5, "12:00", "00", 5},
        {"12:45", 5, "12:45", "", 5},        // the space is only swallowed
        {"12:60", 5, "12:60", "", 5},
        {"", 5, "00:00", "00", 7},
        {"8", 5, "08:00", "00", 7},
        {" 8 ", 32767, "08:00", "00", 7},
        {"123", 3, "123:00", "00", 8},        // the old limit never cuts the completed text
        {"abc", 32767, "00:00", "00", 7},
    };
}

} // namespace comuntest
