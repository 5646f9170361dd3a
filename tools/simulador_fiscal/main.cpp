// simulador_fiscal [--cierra-dia-pendiente] DEVICE MEMORY_FOLDER
//
// Serves a simulated fiscal printer on DEVICE (a serial device or the far end
// of a pseudo-terminal pair) through our serial link, keeping its fiscal memory
// in MEMORY_FOLDER. Prints "listo" once it is serving; runs until stopped.
//
// Like a device, it takes no document on a new day until the earlier day's
// documents have their daily closing (Z). With --cierra-dia-pendiente it makes
// that closing itself before serving, as the shop would have done when it
// closed: the start script's demo printer is left over from another day.

#include "platform/fiscal/serial_link.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/os/system_clock.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <unistd.h>

namespace {
int stopPipe[2] = {-1, -1};
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(stopPipe[1], &byte, 1);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream err(stderr);
    const bool cierraDiaPendiente = args.removeAll(QStringLiteral("--cierra-dia-pendiente")) > 0;
    if (args.size() != 3) {
        err << "uso: simulador_fiscal [--cierra-dia-pendiente] DISPOSITIVO CARPETA_MEMORIA\n";
        return 2;
    }
    QSerialPort port;
    port.setPortName(args[1]);
    if (!port.open(QIODevice::ReadWrite)) {
        err << "no se puede abrir " << args[1] << ": " << port.errorString() << "\n";
        return 1;
    }
    port.setBaudRate(9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);

    fiscal::SimulatedDevice device(args[2], std::make_shared<platform::os::SystemClock>());
    QTextStream out(stdout);
    if (cierraDiaPendiente) {
        // Any question makes the device look at its date; a pending closing shows in its day state.
        const fiscal::FiscalBackEnd local = device.backEnd();
        local.control->DateTime(QStringLiteral("G"), QString(), QString());
        if (device.memory().value(QStringLiteral("estadoDia")).toObject().value(QStringLiteral("cierreZPendiente")).toBool()) {
            if (local.control->Closing(QStringLiteral("Z"), QString()))
                out << "cierre Z del día pendiente: " << local.control->Answer(1) << "\n";
            else
                err << "no se pudo hacer el cierre Z pendiente (estado " << local.control->FiscalStatus() << ")\n";
        }
    }
    fiscal::SerialLinkServer server(device, &port);
    // Every change is already in the memory file; a stop only closes the port
    // (which releases its lock) by leaving the event loop.
    if (::pipe(stopPipe) == 0) {
        auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGTERM, onStopSignal);
        std::signal(SIGINT, onStopSignal);
    }

    out << "listo\n";
    out.flush();
    return app.exec();
}
