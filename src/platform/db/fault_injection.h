#pragma once
// Faults that tests inject into a connection: the next N opens or statements
// fail with a chosen error, or the connection drops (every later operation gets
// the lost-connection error until it is opened again).

#include "platform/db/db_error.h"

#include <optional>

namespace platform::db {

class FaultInjector {
public:
    void failNextOpens(int count, DbError error) { openFailures_ = count; openError_ = std::move(error); }
    void failNextStatements(int count, DbError error) { statementFailures_ = count; statementError_ = std::move(error); }
    // The link to the database is gone: operations fail with E_FAIL / 08S01 until the next successful open.
    void dropConnection() { dropped_ = true; }
    void reset() { openFailures_ = statementFailures_ = 0; dropped_ = false; }

    // Consulted by the connection: the error the next open or statement fails with, if any.
    std::optional<DbError> takeOpenFailure();
    std::optional<DbError> takeStatementFailure();
    bool dropped() const { return dropped_; }
    void reconnected() { dropped_ = false; }

private:
    int openFailures_ = 0;
    int statementFailures_ = 0;
    DbError openError_;
    DbError statementError_;
    bool dropped_ = false;
};

} // namespace platform::db
