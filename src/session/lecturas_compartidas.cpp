/*
 * Shares one read snapshot on a session that must outlive the object.
 */
#include "session/lecturas_compartidas.h"

#include "db/db_dll.h"
#include "session/session_state.h"

LecturasCompartidas::LecturasCompartidas(Session& sesion)
    : grupo_(sesion.gDB().gCnn), espera_([&sesion] { sesion.gDB().gCnn.releaseReadSnapshot(); })
{
}
