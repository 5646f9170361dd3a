#include "platform/db/fault_injection.h"

namespace platform::db {

bool FaultInjector::takeOpenFailure(DbError& error)
{
    if (openFailures_ <= 0)
        return false;
    --openFailures_;
    error = openError_;
    return true;
}

bool FaultInjector::takeStatementFailure(DbError& error)
{
    if (dropped_) {
        error = lostConnectionError({});
        return true;
    }
    if (statementFailures_ <= 0)
        return false;
    --statementFailures_;
    error = statementError_;
    return true;
}

} // namespace platform::db
