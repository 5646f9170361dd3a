#pragma once
// Opens a selection on the connection given, with the database layer's cursor and
// lock: the way the printing and voucher routines read a table. One copy so that
// their files can be compiled together.

#include "db/db_dll.h"
#include "platform/db/recordset.h"

#include <QString>

// The statement is taken by value: the database layer may rewrite the text it is given.
inline void abreConsulta(DB_Dll& g, QString sql, platform::db::Recordset& rs) { g.AbrirRecordset(sql, rs); }
