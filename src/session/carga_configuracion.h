#pragma once
// The session load of the shop settings: the keys many parts consult are copied
// from the configuration table into the session, so that those parts test a
// member of the session instead of querying the table each time.

#include <QString>

class Session;

namespace ModGlobal {

// Reads every key anew into the session's configuration (a missing key gives its
// rule's default, never the previous load's value) and takes the logged user's
// business unit and proforma permission from the user's row. A step that fails
// is skipped silently and its member keeps its value. The folder is not used.
// Then runs the loaders the subsystems handed to the configuration.
void CargaConfiguracion(Session& s, const QString& Carpeta = {});

// How long a command waits for the shop database while another till holds it,
// in seconds: the setting "TiempoEsperaBaseOcupada" (a whole number from 1 to
// 3600), 30 when it is missing or not such a number.
inline constexpr int EsperaBaseOcupadaPorDefecto = 30;
int EsperaBaseOcupada(Session& s);
// That wait applied to the session's shop connection (the command time-out
// still bounds it), so that a command then answers the database is busy.
void AplicaEsperaBaseOcupada(Session& s);

} // namespace ModGlobal
