/*
 * Hands out the injected errors one at a time, using up one count each; a dropped link fails
 * statements without touching their count.
 */
#include "platform/db/fault_injection.h"

namespace platform::db {

std::optional<DbError> FaultInjector::takeOpenFailure()
{
    if (openFailures_ <= 0)
        return std::nullopt;
    --openFailures_;
    return openError_;
}

std::optional<DbError> FaultInjector::takeStatementFailure()
{
    if (dropped_)
        return lostConnectionError({});
    if (statementFailures_ <= 0)
        return std::nullopt;
    --statementFailures_;
    return statementError_;
}

} // namespace platform::db
