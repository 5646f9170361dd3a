#pragma once
// The reads of a stretch of work on the session's database, sharing one snapshot.

#include "platform/db/connection.h"
#include "platform/ui/operator_wait.h"

class Session;

// While it lives, the plain reads on the session's connection share one read transaction
// (platform::db::SharedReads), instead of each taking and dropping the file's locks. A
// statement that writes ends the snapshot first, and so does every box or form shown
// meanwhile, before it waits on the operator: the reads after it see what others stored
// while it was open.
class LecturasCompartidas {
public:
    explicit LecturasCompartidas(Session& sesion);
    LecturasCompartidas(const LecturasCompartidas&) = delete;
    LecturasCompartidas& operator=(const LecturasCompartidas&) = delete;

private:
    platform::db::SharedReads grupo_;
    platform::ui::OperatorWaitHook espera_;
};
