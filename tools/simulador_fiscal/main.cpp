// simulador_fiscal [--cierra-dia-pendiente] [--ensayo ORDEN]... DEVICE MEMORY_FOLDER
//
// Serves a simulated fiscal printer on DEVICE (a serial device or the far end
// of a pseudo-terminal pair) through our serial link, keeping its fiscal memory
// in MEMORY_FOLDER. Prints "listo" once it is serving, and "callado tras
// FUNCION" each time a rehearsed silence begins; runs until stopped.
//
// Failures can be rehearsed (the README lists the orders): each --ensayo
// gives one order before serving, and a file "ensayo.txt" written into
// MEMORY_FOLDER while it serves gives more, one a line, taken (and the file
// removed) at the next call: "calla CloseTicket 30" carries out the next close
// and then answers nothing for 30 seconds, as a printer out of paper or with a
// loose cable; "rechaza OpenTicket" refuses the next opening, "rechaza CloseTicket 10 1 2"
// the second close from now.
//
// Like a device, it takes no document on a new day until the earlier day's
// documents have their daily closing (Z). With --cierra-dia-pendiente it makes
// that closing itself before serving, as the shop would have done when it
// closed: the start script's demo printer is left over from another day.

#include "platform/fiscal/serial_link.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/os/system_clock.h"

#include <QCoreApplication>
#include <QDir>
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
    QStringList ensayos;
    for (qsizetype i = 1; i + 1 < args.size();) {
        if (args[i] == QLatin1String("--ensayo")) {
            ensayos << args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() != 3) {
        err << "uso: simulador_fiscal [--cierra-dia-pendiente] [--ensayo ORDEN]... DISPOSITIVO CARPETA_MEMORIA\n";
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
    for (const QString& orden : ensayos) {
        QString error;
        if (!device.applyOrder(orden, &error)) {
            err << "orden de ensayo no válida: " << error << "\n";
            return 2;
        }
    }
    fiscal::SerialLinkServer server(device, &port);
    // Whoever rehearses a silence learns when it begins, and after which call.
    QObject::connect(&server, &fiscal::SerialLinkServer::silenceBegan, &app, [&out](const QString& function) {
        out << "callado tras " << function << "\n";
        out.flush();
    });
    server.setOrdersFile(QDir(args[2]).filePath(QStringLiteral("ensayo.txt")), [&err](const QString& error) {
        err << "orden de ensayo no válida: " << error << "\n";
        err.flush();
    });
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
