// The registration routine of the embedded engine as a loadable SQLite extension, so
// that any other SQLite client of a shop file (the SQLite ODBC driver, a developer's
// shell) gets the same collations, functions and switches instead of "no such
// collation sequence". Load it with ".load tsql_sqlite" or sqlite3_load_extension().
#include "platform/db/sqlite_functions.h"

#include <sqlite3.h>

namespace {

// One state for every handle of the host: @@IDENTITY and @@TRANCOUNT belong to the
// provider's connections and read as NULL and 0 here.
platform::db::TsqlSessionState g_state;

} // namespace

extern "C" {

__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** errorMessage, const void*)
{
    int rc = platform::db::registerTsqlFunctions(db, &g_state);
    if (rc == SQLITE_OK)
        rc = platform::db::configureShopConnection(db, 30000);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("%s", sqlite3_errstr(rc));
    return rc;
}

__attribute__((visibility("default"))) int sqlite3_tsqlsqlite_init(sqlite3* db, char** errorMessage, const void* api)
{
    return sqlite3_extension_init(db, errorMessage, api);
}

} // extern "C"
