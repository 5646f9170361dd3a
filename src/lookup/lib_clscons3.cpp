#include "lookup/lib_clscons3.h"

#include "session/session_state.h"

namespace ModGlobal {

Lib_ClsCons3& gConsulta()
{
    return Session::actual().objeto<Lib_ClsCons3>();
}

} // namespace ModGlobal
