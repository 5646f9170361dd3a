#pragma once
// The central server's control procedures for a central database kept on the
// embedded engine (the demo and the tests). On SQL Server they live in the central
// database; here their effect is this code, handed to the engine at start-up.

namespace MiruCloud {

// Makes two procedures callable on embedded databases:
//   exec sp_ActualizaControl 'cliente','archivo',id,'ruta',…  (9 arguments): the
//     CONTROL_ENVIO row of that client, file, id and route stops being pending;
//   exec sp_ActualizaControlTransmision 'A'|'M','cliente-sincro',fecha,'tpv',…
//     (13 arguments): writes or updates the MV_TRANSMISIONESCTROL row of that
//     client, terminal, label, day, branch and sync number.
// Registering again is harmless.
void RegistraProcedimientosControl();

} // namespace MiruCloud
