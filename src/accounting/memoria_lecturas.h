#pragma once
// Answers of the masters' reads (accounts, tax-account rows, voucher-type rows)
// kept while one step of a save composes its statements. A step asks the same
// question of the same master several times (every payment row classifies its
// account by asking one kind after another, the sales accounts are built twice)
// and writes nothing before its batch runs, so the answer cannot change under it.
//
// Opened by the step and closed when it ends: a step run again (the operator's
// Retry, a second composition of the batch) reads anew. Only what a read gave
// without any error is kept: with an error standing on the main connection
// before or after it, or one the routine handled, the next question reads (and
// reports) again, as it always did.

#include "db/db_dll.h"
#include "session/session_state.h"

#include <QHash>
#include <QString>
#include <any>
#include <utility>

namespace ast {

class MemoriaLecturas {
public:
    MemoriaLecturas();
    ~MemoriaLecturas();
    MemoriaLecturas(const MemoriaLecturas&) = delete;
    MemoriaLecturas& operator=(const MemoriaLecturas&) = delete;

    // The answer kept under the key, else what leer() gives. leer() returns the answer and
    // sets its bool to false when the routine met an error it handled; the answer is kept
    // only while a memory is open, on the same session and main connection, and when the
    // main connection holds no error before or after the read.
    template <class T, class Leer>
    static T recuerda(const QString& clave, Leer&& leer);

private:
    struct Estado {
        bool abierta = false;
        const Session* sesion = nullptr;
        const DB_Dll* db = nullptr;
        const void* proveedor = nullptr;
        QString base;
        QHash<QString, std::any> valores;
    };
    static Estado& estado();
    // The session's main connection, when an open memory may answer for it (forgetting what
    // it held for another session or connection); null otherwise.
    static DB_Dll* vigente();

    bool propia_ = false;
};

template <class T, class Leer>
T MemoriaLecturas::recuerda(const QString& clave, Leer&& leer)
{
    DB_Dll* d = vigente();
    bool limpia = true;
    if (!d)
        return std::forward<Leer>(leer)(limpia);
    Estado& e = estado();
    const auto it = e.valores.constFind(clave);
    if (it != e.valores.constEnd())
        if (const T* v = std::any_cast<T>(&*it))
            return *v;
    limpia = d->gCnn.errors().Count() == 0;
    T r = std::forward<Leer>(leer)(limpia);
    // The read may have closed the connection, or another memory may have taken over.
    if (limpia && d->gOpenFlag && d->gCnn.errors().Count() == 0 && vigente() == d)
        estado().valores.insert(clave, r);
    return r;
}

} // namespace ast
