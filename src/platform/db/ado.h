/*
 * Names ADO's numbers as plain enums, which convert to int without a cast where states, options
 * and schema numbers travel as int.
 */
#pragma once
// The ADO enumeration values the system passes and compares by number.

namespace platform::db::ado {

enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocation { adUseServer = 2, adUseClient = 3 };
enum CursorType { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3,
                adLockBatchOptimistic = 4 };
// Connection::Execute compares only the low eight bits of a non-negative option with these, so a
// new value must fit in them.
enum CommandType { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4, adCmdUnknown = 8 };
enum EditMode { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum IsolationLevel { adXactReadUncommitted = 256, adXactReadCommitted = 4096, adXactSerializable = 1048576 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
// Negative, so that none can be mistaken for a real record position, which ADO counts from 1.
enum Position { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

enum DataType {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6,
    adBoolean = 11, adUnsignedTinyInt = 17, adBigInt = 20, adGUID = 72, adNumeric = 131,
    adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201, adVarWChar = 202, adLongVarWChar = 203,
    adLongVarBinary = 205,
};

} // namespace platform::db::ado
