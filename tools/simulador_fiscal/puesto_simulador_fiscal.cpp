// puesto_simulador_fiscal [--puesto COMPUTADORA|USUARIO] DISPOSITIVO
//
// Points this workstation at the simulated fiscal printer served on the far
// end of a pty pair: writes its record in "Printers.Fis" and the port map entry
// to DISPOSITIVO (the terminal's end) in QT582xb.INI, both in the data folder
// ($PDV_DATA_DIR or the user's). The workstation's key is the one the terminal
// computes (this host's name and the login name) unless --puesto names one.
// Leaves a record of this workstation for another printer alone and fails.

#include "fiscal/puesto_simulador.h"
#include "platform/os/host_machine_info.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    QString clave;
    if (args.size() == 3 && args[0] == QLatin1String("--puesto")) {
        clave = args[1];
        args = args.mid(2);
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        err << "uso: puesto_simulador_fiscal [--puesto COMPUTADORA|USUARIO] DISPOSITIVO\n";
        return 2;
    }
    if (clave.isEmpty()) {
        const platform::os::HostMachineInfo maquina;
        clave = maquina.computerName() + u'|' + maquina.userName();
    }
    const PuestoSimulador::Resultado r = PuestoSimulador::Configura(clave, args[0]);
    if (r.resultado.rechazado()) {
        err << "puesto_simulador_fiscal: " << r.resultado.mensaje() << "\n";
        return 1;
    }
    QTextStream(stdout) << r.escrito << "\n";
    return 0;
}
