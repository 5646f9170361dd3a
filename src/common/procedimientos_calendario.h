#pragma once
// The shop's calendar procedure for databases that cannot hold it. On SQL Server
// kq_CreaCalendario lives in the database; on the embedded engine its effect is
// this code, handed to the engine at start-up.

namespace ModGlobal {

// Makes kq_CreaCalendario 'desde','hasta' callable on embedded databases: one
// MA_CALENDARIO row per day of the range (midnight, working day) for the days the
// table lacks, in one transaction. Days already there keep their marks, since
// CreaCalendarioAnual marks the Sundays after the call. Registering again is
// harmless.
void RegistraProcedimientosCalendario();

} // namespace ModGlobal
