#include "platform/fiscal/serial_link.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/serial/comm_port.h"
#include "support/fake_services.h"
#include "support/extremo_callado.h"
#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fiscal;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The far end of the cable with the device served on it, in this process.
struct ServedPeer {
    QTemporaryDir dir;
    std::shared_ptr<testsupport::FakeClock> clock = std::make_shared<testsupport::FakeClock>();
    SimulatedDevice device{dir.path(), clock};
    QSerialPort port;
    std::unique_ptr<SerialLinkServer> server;
    explicit ServedPeer(const QString& path)
    {
        port.setPortName(path);
        if (port.open(QIODevice::ReadWrite))
            server = std::make_unique<SerialLinkServer>(device, &port);
    }
};

void ticket(IFiscalLibrary& l)
{
    ASSERT_EQ(l.AbrirComprobante(1), 0);
    ASSERT_EQ(l.ImprimirItem(200, S("AÑO|UNO\\"), S("1,0000"), S("121,0000"), 5, false, S(""), 1, S("*"), S(""), 7), 0);
    ASSERT_EQ(l.ImprimirItem(200, S("DOS"), S("2,0000"), S("10,5000"), 4, false, S(""), 1, S("*"), S(""), 7), 0);
    ASSERT_EQ(l.CargarAjuste(400, S("Descuento"), S("0000000001.21"), 7, S("0")), 0);
    ASSERT_EQ(l.CargarPago(200, 8, 0, S("0000000200.00"), S(""), S("Efectivo"), S(""), S("")), 0);
    ASSERT_EQ(l.EnviarComando(S("0707|0000")), 0);
    ASSERT_EQ(l.CerrarComprobante(), 0);
}

QJsonObject readMemory(const QString& folder)
{
    QFile f(folder + S("/memoria_fiscal.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// What the simulator program says up to its "listo": read until it comes, the program
// stops, or a minute passes (a loaded machine may take many seconds, and what it writes
// on its error channel meanwhile is no answer).
QByteArray leeHastaListo(QProcess& sim)
{
    QByteArray out;
    const QDeadlineTimer plazo(60000);
    while (!out.contains("listo") && !plazo.hasExpired() && sim.state() == QProcess::Running) {
        sim.waitForReadyRead(200);
        out += sim.readAllStandardOutput();
    }
    return out;
}

} // namespace

TEST(SerialLinkFraming, FieldsSurviveSeparatorsControlBytesAndLineNoise)
{
    const QStringList fields{S("7"), S("L"), S("EnviarComando"), S("0707|0000"), S("a\\b"), QString(QChar(0)) + S("\x1B\r\n"),
                             S("Peña"), S("")};
    const QString framed = link::frame(fields);
    EXPECT_EQ(framed.count(QChar(0x02)), 1);
    EXPECT_EQ(framed.count(QLatin1Char('\n')), 1);
    // Noise before the frame, a frame cut short by a new one, and half of the next.
    QString buffer = S("ruido") + QChar(0x02) + S("9|L|perdido") + framed + framed.left(5);
    const auto frames = link::takeFrames(buffer);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], fields);
    buffer += framed.mid(5);
    const auto rest = link::takeFrames(buffer);
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0], fields);
    EXPECT_TRUE(buffer.isEmpty());
    QString bad = QChar(0x02) + S("1|\\x4") + QChar(0x03);
    EXPECT_TRUE(link::takeFrames(bad).isEmpty());
}

TEST(SerialLink, ATicketOverThePortLeavesTheSameMemoryAndJournalAsInProcess)
{
    PtyPair pty(S("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    ServedPeer peer(pty.peerPath());
    ASSERT_TRUE(peer.server);

    FiscalBackEnd be = serialLinkBackEnd(2000);
    EXPECT_EQ(be.library->Desconectar(), 0);
    EXPECT_EQ(be.library->ConfigurarPuerto(S("3")), 0);
    ASSERT_EQ(be.library->Conectar(), 0);
    ticket(*be.library);
    QString b(60, QChar(0));
    ASSERT_EQ(be.library->ConsultarNumeroComprobanteUltimo(S("083"), b, 60), 0);
    EXPECT_EQ(b.left(b.indexOf(QChar(0))), S("00000001"));
    EXPECT_EQ(b.size(), 60);

    const QJsonArray docs = readMemory(peer.dir.path()).value(S("documentos")).toArray();
    ASSERT_EQ(docs.size(), 1);
    const QJsonObject t = docs[0].toObject();
    EXPECT_EQ(t.value(S("items")).toArray()[0].toObject().value(S("descripcion")).toString(), S("AÑO|UNO\\"));
    EXPECT_EQ(t.value(S("total")).toString(), S("140.79"));
    EXPECT_EQ(t.value(S("ivaPorTasa")).toObject().value(S("21.00")).toString(), S("21.00"));
    EXPECT_EQ(t.value(S("pagos")).toArray().size(), 1);

    // The same calls in-process leave the same journal.
    QTemporaryDir dir;
    SimulatedDevice local(dir.path(), std::make_shared<testsupport::FakeClock>());
    FiscalBackEnd in = local.backEnd();
    ASSERT_EQ(in.library->Conectar(), 0);
    ticket(*in.library);
    in.library->ConsultarNumeroComprobanteUltimo(S("083"), b, 60);
    EXPECT_EQ(peer.device.journal(), local.journal());

    // The control shares the port and answers with its fields.
    be.control->setPortNumber(3);
    ASSERT_TRUE(be.control->Status(S("A")));
    EXPECT_EQ(be.control->Answer(3), S("00000001"));
    EXPECT_EQ(be.control->FiscalStatus(), estado::Normal);
    ASSERT_TRUE(be.control->OpenTicket(S("G")));
    EXPECT_FALSE(be.control->OpenTicket(S("G")));
    EXPECT_EQ(be.control->FiscalStatus(), estado::ComprobanteAbierto);
    EXPECT_TRUE(be.control->InvoicePayment(S("CANCELACION"), S("000"), S("C")));
    EXPECT_EQ(peer.device.openDocumentKind(), QString());
    EXPECT_EQ(be.library->Desconectar(), 0);
}

TEST(SerialLink, BackEndsOfOneLinkShareAnOpenPort)
{
    PtyPair pty(S("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    ServedPeer peer(pty.peerPath());
    SerialLink link(2000);
    FiscalBackEnd first = link.backEnd();
    ASSERT_EQ(first.library->ConfigurarPuerto(S("3")), 0);
    ASSERT_EQ(first.library->Conectar(), 0);
    // A new control instance, with its own port setting, while the library holds the port.
    std::shared_ptr<IFiscalControl> second = link.backEnd().control;
    second->setPortNumber(3);
    ASSERT_TRUE(second->DateTime(S("G"), S(""), S("")));
    EXPECT_EQ(second->Answer(1), S("240315"));
    EXPECT_EQ(first.library->Desconectar(), 0);
    EXPECT_TRUE(second->Drawer(S("1")));
    EXPECT_EQ(peer.device.journalFunctions(),
              (QStringList{S("Conectar"), S("DateTime"), S("Desconectar"), S("Drawer")}));
}

// The device hears each request and never answers: the call comes back, when its
// time-out has run, as the device failure, never as a hang.
TEST(SerialLink, NothingOnTheFarEndIsADeviceFailureOnceTheTimeOutHasRun)
{
    PtyPair pty(S("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    testsupport::ExtremoCallado lejano(pty.peerPath());
    ASSERT_TRUE(lejano.abierto());
    FiscalBackEnd be = serialLinkBackEnd(400);
    ASSERT_EQ(be.library->ConfigurarPuerto(S("3")), 0);
    const std::int32_t code = be.library->Conectar();
    EXPECT_EQ(code, codigo::SinRespuesta);
    ASSERT_TRUE(lejano.esperaOir(1));
    EXPECT_EQ(lejano.oidas(), QStringList{S("Conectar")});
    QString text(200, QChar(0));
    be.library->ConsultarDescripcionDeError(code, text, 200);
    EXPECT_EQ(text.left(text.indexOf(QChar(0))), S("La impresora fiscal no responde"));
    be.control->setPortNumber(3);
    EXPECT_FALSE(be.control->Status(S("N")));
    EXPECT_EQ(be.control->FiscalStatus(), QString());
    ASSERT_TRUE(lejano.esperaOir(2));
    EXPECT_EQ(lejano.oidas(), (QStringList{S("Conectar"), S("Status")}));
}

TEST(SerialLink, PortsMapByTheirWholeNumberAndUsbIsAnEntryOfTheMap)
{
    {
        PtyPair pty(S("COM10"));
        ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
        ServedPeer peer(pty.peerPath());
        FiscalBackEnd be = serialLinkBackEnd(2000);
        ASSERT_EQ(be.library->ConfigurarPuerto(S("10")), 0);
        EXPECT_EQ(be.library->Conectar(), 0);
        be.control->setPortNumber(10);
        EXPECT_TRUE(be.control->Drawer(S("1")));
    }
    {
        PtyPair pty(S("USB"));
        ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
        ServedPeer peer(pty.peerPath());
        FiscalBackEnd be = serialLinkBackEnd(2000);
        ASSERT_EQ(be.library->ConfigurarPuerto(S("0")), 0);
        EXPECT_EQ(be.library->Conectar(), 0);
        be.control->setPortNumber(0);
        EXPECT_TRUE(be.control->Drawer(S("1")));
        EXPECT_EQ(peer.device.journalFunctions(), (QStringList{S("Conectar"), S("Drawer")}));
    }
    FiscalBackEnd be = serialLinkBackEnd(300);
    serial::setPortMapping(S("COM4"), S("/nonexistent/ttyNone"));
    ASSERT_EQ(be.library->ConfigurarPuerto(S("4")), 0);
    EXPECT_EQ(be.library->Conectar(), codigo::PuertoNoDisponible);
    EXPECT_EQ(be.library->ConfigurarPuerto(S("X")), codigo::ParametroInvalido);
    EXPECT_EQ(be.library->AbrirComprobante(1), codigo::NoConectado);
}

TEST(SerialLink, TheSimulatorProgramServesATicketOnTheFarEnd)
{
    const QString program = QCoreApplication::applicationDirPath() + S("/../tools/simulador_fiscal/simulador_fiscal");
    ASSERT_TRUE(QFile::exists(program)) << "build the simulador_fiscal target: " << program.toStdString();
    PtyPair pty(S("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    QTemporaryDir memory;
    QProcess sim;
    sim.start(program, {pty.peerPath(), memory.path()});
    ASSERT_TRUE(sim.waitForStarted(30000));
    const QByteArray out = leeHastaListo(sim);
    EXPECT_TRUE(out.startsWith("listo")) << out.toStdString();

    FiscalBackEnd be = serialLinkBackEnd(3000);
    ASSERT_EQ(be.library->ConfigurarPuerto(S("3")), 0);
    ASSERT_EQ(be.library->Conectar(), 0);
    ticket(*be.library);
    be.control->setPortNumber(3);
    ASSERT_TRUE(be.control->Closing(S("Z"), S("")));
    const QJsonObject mem = readMemory(memory.path());
    EXPECT_TRUE(mem.value(S("documentos")).toArray().isEmpty());
    ASSERT_EQ(mem.value(S("cierresZ")).toArray().size(), 1);
    EXPECT_EQ(mem.value(S("cierresZ")).toArray()[0].toObject().value(S("total")).toString(), S("140.79"));
    EXPECT_EQ(mem.value(S("estadoDia")).toObject().value(S("cajon")).toInt(), 1);
    be.library->Desconectar();
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(30000));
}

TEST(SerialLink, CommandsWhoseAnswersNobodyReadsLeaveTheCallerAtOnceAndKeepTheirTurn)
{
    const auto drawer = [](IFiscalControl& c) {
        c.setIndicator(false);
        c.Drawer(S("1"));
        c.setIndicator(true);
    };
    {
        // A device that answers hears them before the call made after them.
        PtyPair pty(S("COM3"));
        ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
        ServedPeer peer(pty.peerPath());
        ASSERT_TRUE(peer.server);
        FiscalBackEnd be = serialLinkBackEnd(2000);
        be.control->setPortNumber(3);
        // The device answers through this thread's events: a caller that waited for the
        // answers would have let it hear the commands before returning.
        be.control->runIgnoringAnswers(drawer);
        EXPECT_TRUE(peer.device.journalFunctions().isEmpty());
        ASSERT_TRUE(be.control->Status(S("N")));
        EXPECT_EQ(peer.device.journalFunctions(),
                  (QStringList{S("Indicator"), S("Drawer"), S("Indicator"), S("Status")}));
        EXPECT_EQ(readMemory(peer.dir.path()).value(S("estadoDia")).toObject().value(S("cajon")).toInt(), 1);

        // The library's raw drawer command, the same way.
        ASSERT_EQ(be.library->ConfigurarPuerto(S("3")), 0);
        ASSERT_EQ(be.library->Conectar(), 0);
        be.library->runIgnoringAnswers([](IFiscalLibrary& l) { l.EnviarComando(S("0707|0000")); });
        EXPECT_EQ(peer.device.journalFunctions().size(), 5);
        EXPECT_EQ(be.library->Desconectar(), 0);
        EXPECT_EQ(peer.device.journalFunctions().mid(4),
                  (QStringList{S("Conectar"), S("EnviarComando"), S("Desconectar")}));
    }
    {
        // Nothing answers on the far end, and the link waits a minute for an answer.
        PtyPair pty(S("COM3"));
        ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
        testsupport::ExtremoCallado lejano(pty.peerPath());
        ASSERT_TRUE(lejano.abierto());
        FiscalBackEnd be = serialLinkBackEnd(60000);
        be.control->setPortNumber(3);
        // The caller does not wait: a caller that waited would have run this thread's
        // events, and the far end would have heard the commands meanwhile.
        be.control->runIgnoringAnswers(drawer);
        EXPECT_TRUE(lejano.oidas().isEmpty()) << lejano.oidas().join(u',').toStdString();
        // Each command waits only briefly on the link's thread, never the link's minute,
        // before the next one's turn: all three are heard.
        ASSERT_TRUE(lejano.esperaOir(3)) << lejano.oidas().join(u',').toStdString();
        EXPECT_EQ(lejano.oidas(), (QStringList{S("Indicator"), S("Drawer"), S("Indicator")}));

        // The link goes only once the commands handed to it are done: none is dropped.
        be.control->runIgnoringAnswers(drawer);
        be.control.reset();
        be.library.reset();
        ASSERT_TRUE(lejano.esperaOir(6)) << lejano.oidas().join(u',').toStdString();
        EXPECT_EQ(lejano.oidas().mid(3), (QStringList{S("Indicator"), S("Drawer"), S("Indicator")}));
    }
}

// The start script's printer is left over from an earlier day: with
// --cierra-dia-pendiente the program makes the pending daily closing before it
// serves, so the first ticket of the day is taken; without it the device asks
// for the closing, as a device does.
TEST(SerialLink, TheSimulatorProgramClosesADayLeftOpenOnlyWhenAsked)
{
    const QString program = QCoreApplication::applicationDirPath() + S("/../tools/simulador_fiscal/simulador_fiscal");
    ASSERT_TRUE(QFile::exists(program)) << "build the simulador_fiscal target: " << program.toStdString();
    for (const bool cierra : {false, true}) {
        SCOPED_TRACE(cierra);
        QTemporaryDir memory;
        {
            // Yesterday's ticket, never closed.
            auto ayer = std::make_shared<testsupport::FakeClock>();
            ayer->setNow(QDateTime(QDate::currentDate().addDays(-1), QTime(20, 0)));
            SimulatedDevice device(memory.path(), ayer);
            FiscalBackEnd local = device.backEnd();
            ASSERT_EQ(local.library->Conectar(), 0);
            ASSERT_NO_FATAL_FAILURE(ticket(*local.library));
        }
        PtyPair pty(S("COM3"));
        ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
        QProcess sim;
        QStringList args{pty.peerPath(), memory.path()};
        if (cierra)
            args.prepend(S("--cierra-dia-pendiente"));
        sim.start(program, args);
        ASSERT_TRUE(sim.waitForStarted(30000));
        const QByteArray out = leeHastaListo(sim);
        ASSERT_TRUE(out.contains("listo")) << out.toStdString();
        EXPECT_EQ(out.contains("cierre Z"), cierra) << out.toStdString();

        FiscalBackEnd be = serialLinkBackEnd(3000);
        ASSERT_EQ(be.library->ConfigurarPuerto(S("3")), 0);
        ASSERT_EQ(be.library->Conectar(), 0);
        EXPECT_EQ(be.library->AbrirComprobante(1), cierra ? codigo::Ok : codigo::CierreZPendiente);
        be.library->Desconectar();
        sim.terminate();
        EXPECT_TRUE(sim.waitForFinished(30000));
        const QJsonObject mem = readMemory(memory.path());
        EXPECT_EQ(mem.value(S("cierresZ")).toArray().size(), cierra ? 1 : 0);
    }
}

namespace {

// A device told to go silent carries the call out and then answers nothing for
// a while: the client sees a silence, and what it sends meanwhile waits and is
// carried out, in order, once the silence ends. Orders written into the
// device's file while it serves take effect at its next call.
TEST(SerialLink, ASilentDeviceCarriesOutWhatItWasSentAndOrdersComeFromItsFile)
{
    PtyPair pty(S("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    ServedPeer peer(pty.peerPath());
    ASSERT_TRUE(peer.server);
    const QString orders = peer.dir.path() + S("/ensayo.txt");
    QStringList rejected;
    peer.server->setOrdersFile(orders, [&rejected](const QString& e) { rejected << e; });
    // Whoever rehearses the silence learns when it begins, and after which call.
    QStringList silences;
    QObject::connect(peer.server.get(), &SerialLinkServer::silenceBegan,
                     [&silences](const QString& function) { silences << function; });
    {
        QFile f(orders);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("calla OpenTicket 1,5\nrechaza TicketItem 9\nimprime todo\n");
    }
    FiscalBackEnd be = serialLinkBackEnd(400);
    be.control->setPortNumber(3);

    EXPECT_FALSE(be.control->OpenTicket(S("G")));
    EXPECT_TRUE(be.control->silenceSeen());
    EXPECT_FALSE(QFile::exists(orders));
    EXPECT_EQ(rejected.size(), 1) << rejected.join(u'\n').toStdString();
    EXPECT_EQ(silences, QStringList{S("OpenTicket")});

    // Asked until it speaks: the opening sent before was carried out.
    bool answered = false;
    const QDeadlineTimer deadline(20000);
    while (!answered && !deadline.hasExpired()) {
        be.control->clearSilence();
        be.control->Status(S("D"));
        answered = !be.control->silenceSeen();
    }
    ASSERT_TRUE(answered);
    EXPECT_EQ(be.control->Answer(1), S("TK"));

    // A refusal is an answer, not a silence.
    EXPECT_FALSE(be.control->TicketItem(QStringList(8, S("1"))));
    EXPECT_FALSE(be.control->silenceSeen());
    EXPECT_FALSE(be.control->FiscalStatus().isEmpty());
    EXPECT_TRUE(be.control->InvoicePayment(S("CANCELACION"), S("000"), S("C")));
}

} // namespace
