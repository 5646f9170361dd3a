#pragma once
// Points a workstation at the simulated fiscal printer served on the far end
// of a pseudo-terminal pair: its record in "Printers.Fis" and the port map
// entry of QT582xb.INI, both in the data folder. The simulator gets a port name
// of its own, so the real ports a workstation maps stay as they are.

#include "common/resultado.h"
#include "fiscal/impresoras_fiscales.h"

#include <QString>

namespace PuestoSimulador {

// The port the record names; the port map takes it to the pty.
inline const QString Puerto = QStringLiteral("COM99");
// A ticket printer driven through the control; any model but the one of the
// printer's library would do, since the simulator answers both.
inline const QString Modelo = QStringLiteral("EPSON TM-U220 AF");

// The record a workstation gets: its key, the model and the port; every other
// field blank, which is each one's default.
ModGlobal::RegistroImpresoraFiscal Registro(const QString& claveMaquina);

struct Resultado {
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());   // refused: why nothing was written
    QString escrito;   // what was written
};

// Writes the workstation's record and maps the port to `dispositivo`. A record
// of the workstation for another printer (a model and port not the
// simulator's) is a real set-up: it is left alone and nothing is written.
Resultado Configura(const QString& claveMaquina, const QString& dispositivo);

} // namespace PuestoSimulador
