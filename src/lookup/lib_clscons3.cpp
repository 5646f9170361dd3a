#include "lookup/lib_clscons3.h"

namespace ModGlobal {

Lib_ClsCons3& gConsulta()
{
    static Lib_ClsCons3 instancia;
    return instancia;
}

} // namespace ModGlobal
