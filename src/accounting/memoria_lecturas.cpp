/*
 * Holds one store of answers per thread, open for the life of the outermost MemoriaLecturas.
 * Before use, vigente compares the store's session, connection, provider and database with the
 * current ones and empties it when one differs.
 */
#include "accounting/memoria_lecturas.h"

namespace ast {

MemoriaLecturas::Estado& MemoriaLecturas::estado()
{
    thread_local Estado e;
    return e;
}

DB_Dll* MemoriaLecturas::vigente()
{
    Estado& e = estado();
    if (!e.abierta || !Session::instalada())
        return nullptr;
    Session& s = Session::actual();
    DB_Dll& d = s.gDB();
    if (!d.gOpenFlag)
        return nullptr;
    // A connection opened again, or moved to another database, answers anew.
    const void* proveedor = d.gCnn.core()->provider.get();
    if (e.sesion != &s || e.db != &d || e.proveedor != proveedor || e.base != d.gCnn.DefaultDatabase()) {
        e.valores.clear();
        e.sesion = &s;
        e.db = &d;
        e.proveedor = proveedor;
        e.base = d.gCnn.DefaultDatabase();
    }
    return &d;
}

MemoriaLecturas::MemoriaLecturas()
{
    Estado& e = estado();
    // A memory opened inside another shares its store and leaves propia_ false, so its destructor
    // does not close the outer one.
    if (e.abierta)
        return;
    e = Estado{};
    e.abierta = true;
    propia_ = true;
}

MemoriaLecturas::~MemoriaLecturas()
{
    if (propia_)
        estado() = Estado{};
}

} // namespace ast
