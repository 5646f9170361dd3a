/*
 * Carries calls to the fiscal printer's two interfaces over a serial port as framed text, and
 * answers them at the device's end. A client object turns a call into a list of strings; its
 * LinkSession sends the list from the link's one worker thread and waits there for the reply with
 * the same sequence number. SerialLinkServer cuts the incoming bytes into frames, runs the named
 * function on the simulated device and writes the result back under that number. Function names
 * and argument order are spelled both in the clients and in SerialLinkServer::answer, so they have
 * to change together. The library client needs Conectar first; the control client opens its port
 * on each call.
 */
#include "platform/fiscal/serial_link.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/fiscal/textos_fiscales.h"
#include "platform/serial/comm_port.h"

#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

namespace fiscal {

namespace link {

namespace {
// The two marks that bound a frame. Both lie below 0x20, so escape keeps them out of the fields
// and a mark seen in the stream is a real boundary.
constexpr QChar kStx(0x02);
constexpr QChar kEtx(0x03);

// Replaces control characters, the field separator and the backslash itself by \x and two hex
// digits: "A|B" goes out as "A\x7cB". Escaping the backslash is what lets unescape take each one
// it meets as the start of an escape.
QString escape(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar ch : field) {
        if (ch.unicode() < 0x20 || ch == QLatin1Char('|') || ch == QLatin1Char('\\'))
            out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}

// The reverse of escape. A backslash that does not begin a complete \xHH makes the whole field
// invalid, which is reported as nullopt so that it differs from a valid empty field.
std::optional<QString> unescape(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\')) {
            out += field[i];
            continue;
        }
        // The escape needs three characters after the backslash: in "\x7c" i is 0 and the size 4,
        // so 3 >= 4 is false and it passes; "\x7" has size 3 and is refused.
        if (i + 3 >= field.size())
            return std::nullopt;
        if (field[i + 1] != QLatin1Char('x'))
            return std::nullopt;
        bool ok = false;
        const int v = field.mid(i + 2, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out += QChar(v);
        // Together with the loop's own step this passes over the four characters of the escape.
        i += 3;
    }
    return out;
}
} // namespace

// Builds STX, the escaped fields joined by bars, ETX and a newline. The newline lies outside the
// frame, and takeFrames throws it away with whatever else stands before the next STX.
QString frame(const QStringList& fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString& f : fields)
        escaped << escape(f);
    return kStx + escaped.join(QLatin1Char('|')) + kEtx + QLatin1Char('\n');
}

// Removes the complete frames from the buffer and returns their fields in order of arrival. An
// unfinished frame stays in the buffer, so the caller appends the next bytes to the same string
// and calls again.
QList<QStringList> takeFrames(QString& buffer)
{
    QList<QStringList> frames;
    for (;;) {
        const qsizetype start = buffer.indexOf(kStx);
        if (start < 0) {
            // With no STX there is nothing a later ETX could complete, so the text is noise or the
            // newline after a frame.
            buffer.clear();
            break;
        }
        const qsizetype end = buffer.indexOf(kEtx, start + 1);
        if (end < 0) {
            // The frame has begun but not ended: what stands before it goes, and the frame waits
            // for more input.
            buffer.remove(0, start);
            break;
        }
        // A second STX before the ETX means the first frame lost its end.
        const qsizetype restart = buffer.lastIndexOf(kStx, end);
        // For STX "7|L" STX "8|L|Cancelar" ETX the body is "8|L|Cancelar"; the broken start is
        // removed with it on the next line.
        const QString body = buffer.mid(restart + 1, end - restart - 1);
        buffer.remove(0, end + 1);
        QStringList fields;
        bool good = true;
        // The split comes before unescaping, so a bar that belonged to a field's text, still
        // written \x7c here, does not cut the field in two.
        for (const QString& f : body.split(QLatin1Char('|'))) {
            const auto u = unescape(f);
            if (!u) {
                // One bad field discards the whole frame, since the arguments are read by
                // position. The sender gets no reply to it and runs into its time-out.
                good = false;
                break;
            }
            fields << *u;
        }
        if (good)
            frames << fields;
    }
    return frames;
}

} // namespace link

namespace {

using textos::fillBuffer;
using textos::k;

// Takes the NUL padding off an answer buffer before it is sent; a text without a NUL is returned
// whole.
QString beforeNul(const QString& s)
{
    const qsizetype i = s.indexOf(QChar(0));
    return i < 0 ? s : s.left(i);
}

} // namespace

// What the link's shared state holds, named so that the state may hold it.
namespace linkwork {

// A port opened once for every client of one link: the device can be opened
// only once, and the library and each control instance talk through it.
struct OpenPort {
    std::unique_ptr<serial::CommPort> port;
    // Text received that does not yet make a whole frame. It sits beside the port because clients
    // sharing the port also share its incoming stream.
    QString buffer;
};

using textos::k;

// The wait for an answer nobody reads: long enough for a device that is there
// to take the command, short enough that a dead cable does not hold back the
// calls queued behind it.
constexpr int kAnswerlessWaitMs = 300;

// The thread that does all of one link's port work: opening, closing and each
// exchange, one job at a time in the order they were handed in. The window's
// thread never waits on a port for a command whose answer nobody reads, and a
// port object lives and dies on this one thread.
class PortWorker {
public:
    // The context object is moved before the thread starts; calls queued on it then run on that
    // thread, which is how drain gets there.
    PortWorker()
    {
        thread_.setObjectName(QStringLiteral("enlace fiscal"));
        context_.moveToThread(&thread_);
        thread_.start();
    }
    // The quit is itself a job, so it comes after the work already queued, and the wait keeps the
    // members alive until the thread has ended.
    ~PortWorker()
    {
        // Every job handed in before runs first, so ports are let go here.
        post([this] { thread_.quit(); });
        thread_.wait();
    }
    PortWorker(const PortWorker&) = delete;
    PortWorker& operator=(const PortWorker&) = delete;

    // May be called from any thread. The job is in the queue before the wake-up is sent, and one
    // drain may take several jobs, in which case the later wake-ups find the queue empty.
    void post(std::function<void()> job)
    {
        {
            QMutexLocker lock(&mutex_);
            jobs_.push_back(std::move(job));
        }
        // Queued even when the caller is on the link's thread, so a job posted from inside another
        // job starts after it and not within it.
        QMetaObject::invokeMethod(&context_, [this] { drain(); }, Qt::QueuedConnection);
    }

    // Runs the job on this thread and waits for it, running the caller's own
    // events but no user input meanwhile (as a call to the device always has).
    void runAndWait(const std::function<void()>& job)
    {
        // Waiting here for a queued job would never end: drain is busy with the job that is
        // asking, so the new one could not start. A session used inside a job depends on this
        // direct call.
        if (QThread::currentThread() == &thread_) {
            job();
            return;
        }
        QEventLoop loop;
        // Capturing by reference works because this function does not return before the job has
        // finished. The job has to return normally: the quit comes after it in the same function,
        // and an exception would pass it by.
        post([&job, &loop] {
            job();
            // Queued to the thread that owns the loop. If the job finishes before exec is reached,
            // the quit waits as an event; a direct quit at that moment would be lost.
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

private:
    // Takes jobs off the queue until it is empty. It runs on the link's thread alone, so busy_
    // needs no lock.
    void drain()
    {
        // A job waiting for its answer runs this thread's events; the jobs
        // after it wait their turn instead of starting inside it.
        if (busy_)
            return;
        busy_ = true;
        for (;;) {
            std::function<void()> job;
            {
                QMutexLocker lock(&mutex_);
                if (jobs_.empty())
                    break;
                // The job is taken out and the mutex released before it runs; a job may itself
                // call post, which locks the same mutex.
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                job();
            } catch (...) {
                // A device failure is the job's own business; the jobs after it still run.
            }
        }
        busy_ = false;
    }

    QThread thread_;
    // Has no work of its own: it is the object through which calls are queued to thread_.
    QObject context_;
    // Guards jobs_, which is filled from other threads and emptied on the link's.
    QMutex mutex_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
};

} // namespace linkwork

// The state shared by the clients of one link. The clients hold it by shared_ptr, so the thread
// and the ports last as long as the last of them, even after the SerialLink is gone.
struct SerialLink::Ports {
    // In milliseconds. A session copies it when it is built, so a later change does not reach
    // clients that already exist.
    int timeoutMs = 3000;
    // Touched only on the worker's thread.
    quint64 sequence = 0;
    // Ports by name, held weakly: a port goes when the last client using it lets go, and the dead
    // entry stays until openPort puts a new one in its place.
    QHash<QString, std::weak_ptr<linkwork::OpenPort>> open;
    // Last, so that it finishes its jobs before the rest goes.
    linkwork::PortWorker worker;
};

namespace {

using linkwork::OpenPort;
using textos::k;

// One client's port choice and its open port; used only on the worker's thread.
struct PortChoice {
    // The port used when the client never chooses one.
    QString portName = k("COM1");
    // Empty until the client opens its port; may be the same object that another client of the
    // link holds.
    std::shared_ptr<OpenPort> port;
};

// One client's conversation with the device. Each step runs as a job on the
// link's thread; the client's calls wait for it there.
class LinkSession {
public:
    // The session of a client. It shares ownership of the link's state through owner_, which is
    // declared before ports_ and so is already set when ports_ is taken from it.
    explicit LinkSession(std::shared_ptr<SerialLink::Ports> ports)
        : owner_(std::move(ports)), ports_(owner_.get()), choice_(std::make_shared<PortChoice>()),
          timeoutMs_(ports_->timeoutMs)
    {
    }
    // The same conversation, inside a job of the link's thread, with its own wait.
    LinkSession(SerialLink::Ports* ports, std::shared_ptr<PortChoice> choice, int timeoutMs)
        : ports_(ports), choice_(std::move(choice)), timeoutMs_(timeoutMs)
    {
    }
    // The job that drops the port is queued before owner_ goes. If this was the last owner, the
    // worker's destructor still runs that job before its thread ends. A session made for a job has
    // no owner_ and just drops its share.
    ~LinkSession()
    {
        // The port goes on the thread it was opened on.
        if (owner_ && choice_)
            ports_->worker.post([c = std::move(choice_)]() mutable { c.reset(); });
    }
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // Does not open anything. Choosing the name already in use keeps the open port; another name
    // drops this client's hold, and the next open() uses the new one.
    void choosePort(const QString& name)
    {
        run([&] {
            if (name == choice_->portName)
                return;
            choice_->port.reset();
            choice_->portName = name;
        });
    }
    // As in the other calls here, the step writes into a local of the caller, which is valid
    // because run returns only once the step is done.
    bool isOpen()
    {
        bool r = false;
        run([&] { r = portIsOpen(); });
        return r;
    }
    bool open()
    {
        bool r = false;
        run([&] { r = openPort(); });
        return r;
    }
    // Lets go of this client's share only; another client on the same port keeps it open.
    void close()
    {
        run([&] { choice_->port.reset(); });
    }
    // Sends one call and waits for its answer; nothing within the time-out is nullopt.
    std::optional<QStringList> exchange(const QStringList& call)
    {
        std::optional<QStringList> r;
        run([&] { r = exchangeOnPort(call); });
        return r;
    }

    // Hands `work` to the link's thread, after every call made before, with a
    // session on the same port whose waits are short, and returns at once.
    void post(std::function<void(const std::shared_ptr<LinkSession>&)> work)
    {
        // A plain pointer on purpose: a job owning the state could be the last to release it, and
        // the worker's destructor would then wait for its own thread from within that thread.
        SerialLink::Ports* ports = ports_;
        // With a link time-out of 3000 ms the job waits 300 ms for each answer; a link set to 100
        // ms keeps its 100.
        const int espera = std::min(timeoutMs_, linkwork::kAnswerlessWaitMs);
        // The port choice is shared, not copied, so the job uses the port the client has at the
        // time the job runs.
        ports_->worker.post([ports, choice = choice_, espera, work = std::move(work)] {
            work(std::make_shared<LinkSession>(ports, choice, espera));
        });
    }

private:
    // Steps run on the link's thread: queued and waited for when called by a client, directly when
    // the session is already inside a job.
    void run(const std::function<void()>& step) { ports_->worker.runAndWait(step); }

    // Reads the port object, so like the two functions below it belongs on the link's thread.
    bool portIsOpen() const { return choice_->port && choice_->port->port->PortOpen(); }

    // Reuses this client's port if it is open, then one another client opened under the same name,
    // and only then opens a new one.
    bool openPort()
    {
        if (portIsOpen())
            return true;
        // Reached with no port or with one that is no longer open; it is released before another
        // is looked for.
        choice_->port.reset();
        const QString& name = choice_->portName;
        // If the library client has COM3 open, a control client set to COM3 gets the same OpenPort
        // here instead of trying to open the device a second time.
        if (auto shared = ports_->open.value(name).lock(); shared && shared->port->PortOpen()) {
            choice_->port = shared;
            return true;
        }
        auto p = std::make_shared<OpenPort>();
        p->port = std::make_unique<serial::CommPort>();
        try {
            p->port->setPortName(name);
            p->port->setSettings(k("9600,n,8,1"));
            p->port->setHandshaking(0);
            p->port->setRThreshold(1);
            p->port->setPortOpen(true);
        } catch (const platform::VbError&) {
            // The half-prepared port was not yet entered in the table or in the choice, so a
            // failed attempt leaves nothing behind and the next call starts afresh.
            return false;
        }
        // Replaces an entry whose port is gone, if there was one.
        ports_->open.insert(name, p);
        choice_->port = p;
        return true;
    }

    // Writes one framed call and runs an event loop until its reply, a device error or the
    // time-out. A port that is not open, a failed write and a silent device all give nullopt, so
    // the caller cannot tell them apart from the result.
    std::optional<QStringList> exchangeOnPort(const QStringList& call)
    {
        if (!portIsOpen())
            return std::nullopt;
        serial::CommPort& port = *choice_->port->port;
        QString& buffer = choice_->port->buffer;
        // Counted for the whole link, not per client, so a late answer to one client's call cannot
        // pass for the answer to another's on a shared port.
        const QString seq = QString::number(++ports_->sequence);
        // Leftovers of earlier exchanges are dropped before the call is written; doing it
        // afterwards could throw away the reply itself.
        port.setInBufferCount(0);
        buffer.clear();
        try {
            port.Output(link::frame(QStringList{seq} + call));
        } catch (const platform::VbError&) {
            return std::nullopt;
        }
        std::optional<QStringList> reply;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Adds what has arrived and looks for the reply with our number; a frame that is still
        // incomplete stays in the buffer for the next event.
        auto take = [&] {
            buffer += port.Input();
            for (const QStringList& f : link::takeFrames(buffer)) {
                // An answer to an earlier call that came too late is dropped.
                if (!f.isEmpty() && f.first() == seq) {
                    // The sequence number is taken off, so the callers see the result as the first
                    // field.
                    reply = f.mid(1);
                    loop.quit();
                    return;
                }
            }
        };
        // Connected before the first read, so bytes arriving after that read still raise the
        // event. A device error ends the wait early, with no reply.
        const auto connection = QObject::connect(&port, &serial::CommPort::OnComm, &loop, [&] {
            if (port.CommEvent() == serial::evento::Recepcion)
                take();
            else if (port.CommEvent() == serial::evento::ErrorDispositivo)
                loop.quit();
        });
        // The reply may be there already. The quit inside take has no effect before the loop runs,
        // hence the test of reply before waiting.
        take();
        if (!reply) {
            // Started once for the whole wait: a reply that arrives in pieces does not extend it.
            timer.start(timeoutMs_);
            // Jobs handed in meanwhile may wake drain inside this loop; busy_ makes them wait
            // until the exchange is over.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // The handler refers to locals of this function and the port outlives them, so the
        // connection ends here.
        QObject::disconnect(connection);
        return reply;
    }

    std::shared_ptr<SerialLink::Ports> owner_;   // empty inside a job: the link outlives its jobs
    SerialLink::Ports* ports_;
    // Shared with the jobs handed to post, which may still be queued when the client changes its
    // port or goes away.
    std::shared_ptr<PortChoice> choice_;
    int timeoutMs_;
};

using textos::num;

// Sends the library's functions as "L", the name and the arguments as text in the order of the
// declaration. Failures come back as codes: NoConectado without an open port, SinRespuesta without
// a usable reply.
class LibraryClient final : public IFiscalLibrary {
public:
    explicit LibraryClient(std::shared_ptr<LinkSession> s) : s_(std::move(s)) {}

    // The one call here that opens the port; the others that go to the device answer NoConectado
    // until it has succeeded.
    std::int32_t Conectar() override
    {
        if (!s_->open())
            return codigo::PuertoNoDisponible;
        return code(k("Conectar"), {});
    }
    // Without an open port there is nothing to undo and it counts as success. Otherwise the device
    // is told first, while the port can still carry it, and the port is released whatever it
    // answers.
    std::int32_t Desconectar() override
    {
        if (!s_->isOpen())
            return codigo::Ok;
        const std::int32_t c = code(k("Desconectar"), {});
        s_->close();
        return c;
    }
    std::int32_t Cancelar() override { return code(k("Cancelar"), {}); }
    std::int32_t CerrarComprobante() override { return code(k("CerrarComprobante"), {}); }
    // Settled on this side and not sent to the device. "10" gives COM10, "0" and "usb" give USB;
    // an empty text, "abc", "-1" or "40000" is refused and leaves the present choice as it was.
    std::int32_t ConfigurarPuerto(const QString& puerto) override
    {
        const QString p = puerto.trimmed();
        if (p.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0) {
            s_->choosePort(k("USB"));
            return codigo::Ok;
        }
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 32767)
            return codigo::ParametroInvalido;
        s_->choosePort(n == 0 ? k("USB") : QStringLiteral("COM%1").arg(n));
        return codigo::Ok;
    }
    std::int32_t AbrirComprobante(std::int32_t tipo) override { return code(k("AbrirComprobante"), {num(tipo)}); }
    std::int32_t ImprimirItem(std::int32_t operacion, const QString& descripcion, const QString& cantidad,
                              const QString& precio, std::int32_t codigoIva, bool conImpuestosInternos,
                              const QString& impuestosInternos, std::int32_t cantidadUnidades,
                              const QString& codigoArticulo, const QString& codigoAdicional,
                              std::int32_t codigoUnidad) override
    {
        // The far end runs this only with exactly eleven arguments, so a parameter added here
        // needs the count and the positions changed in SerialLinkServer::answer as well. The other
        // calls with long argument lists are checked the same way.
        return code(k("ImprimirItem"), {num(operacion), descripcion, cantidad, precio, num(codigoIva),
                                        conImpuestosInternos ? k("1") : k("0"), impuestosInternos,
                                        num(cantidadUnidades), codigoArticulo, codigoAdicional, num(codigoUnidad)});
    }
    std::int32_t CargarDatosCliente(const QString& nombre1, const QString& nombre2, const QString& domicilio1,
                                    const QString& domicilio2, const QString& domicilio3,
                                    std::int16_t tipoDocumento, const QString& numeroDocumento,
                                    std::int16_t responsabilidadIva) override
    {
        return code(k("CargarDatosCliente"), {nombre1, nombre2, domicilio1, domicilio2, domicilio3,
                                              num(tipoDocumento), numeroDocumento, num(responsabilidadIva)});
    }
    std::int32_t CargarComprobanteAsociado(const QString& c) override
    {
        return code(k("CargarComprobanteAsociado"), {c});
    }
    std::int32_t CargarTextoExtra(const QString& t) override { return code(k("CargarTextoExtra"), {t}); }
    std::int32_t CargarOtrosTributos(std::int32_t codigo, const QString& descripcion, const QString& importe,
                                     std::int32_t alicuota) override
    {
        return code(k("CargarOtrosTributos"), {num(codigo), descripcion, importe, num(alicuota)});
    }
    std::int32_t CargarPago(std::int32_t operacion, std::int32_t codigoForma, std::int32_t cuotas,
                            const QString& importe, const QString& descripcionCupones, const QString& descripcion,
                            const QString& extra1, const QString& extra2) override
    {
        return code(k("CargarPago"), {num(operacion), num(codigoForma), num(cuotas), importe, descripcionCupones,
                                      descripcion, extra1, extra2});
    }
    std::int32_t CargarAjuste(std::int32_t operacion, const QString& descripcion, const QString& importe,
                              std::int32_t codigoIva, const QString& codigoInterno) override
    {
        return code(k("CargarAjuste"), {num(operacion), descripcion, importe, num(codigoIva), codigoInterno});
    }
    std::int32_t EnviarComando(const QString& comando) override { return code(k("EnviarComando"), {comando}); }
    std::int32_t ConsultarSubTotalNetoComprobanteActual(QString& respuesta, std::int32_t size) override
    {
        // The size travels to the device for its own buffer and is used again here, because the
        // padding is taken off before the answer is sent back.
        return withBuffer(k("ConsultarSubTotalNetoComprobanteActual"), {num(size)}, respuesta, size);
    }
    std::int32_t ConsultarNumeroComprobanteUltimo(const QString& codigoDoc, QString& respuesta,
                                                  std::int32_t size) override
    {
        // The code comes first and the size second, unlike the other queries, where the size is
        // the first argument.
        return withBuffer(k("ConsultarNumeroComprobanteUltimo"), {codigoDoc, num(size)}, respuesta, size);
    }
    std::int32_t ConsultarNumeroPuntoDeVenta(QString& respuesta, std::int32_t size) override
    {
        return withBuffer(k("ConsultarNumeroPuntoDeVenta"), {num(size)}, respuesta, size);
    }
    std::int32_t ConsultarDescripcionDeError(std::int32_t codigoError, QString& respuesta,
                                             std::int32_t size) override
    {
        // The library's own table: also the text of a link that never answered.
        fillBuffer(respuesta, textoCodigo(codigoError), size);
        // Succeeds for any code and without a port, since nothing is sent.
        return codigo::Ok;
    }
    std::int32_t CancelarComprobanteFactura() override { return code(k("CancelarComprobanteFactura"), {}); }
    std::int32_t ConsultarFecha(QString& respuesta, std::int32_t size) override
    {
        return withBuffer(k("ConsultarFecha"), {num(size)}, respuesta, size);
    }
    std::int32_t ConsultarEstadoFiscal(QString& respuesta, std::int32_t size) override
    {
        return withBuffer(k("ConsultarEstadoFiscal"), {num(size)}, respuesta, size);
    }
    std::int32_t CierreDiario(const QString& tipo) override { return code(k("CierreDiario"), {tipo}); }
    std::int32_t ConfigurarPreciosConIva(bool conIva) override
    {
        return code(k("ConfigurarPreciosConIva"), {conIva ? k("1") : k("0")});
    }
    std::int32_t ImprimirTextoNoFiscal(const QString& texto) override
    {
        return code(k("ImprimirTextoNoFiscal"), {texto});
    }
    std::int32_t CerrarTextoNoFiscal() override { return code(k("CerrarTextoNoFiscal"), {}); }
    // The commands get a client of their own that lasts for the job only. A silence it meets is
    // not recorded in this object, and whatever the function captured must still be valid when it
    // runs later on the link's thread.
    void runIgnoringAnswers(std::function<void(IFiscalLibrary&)> commands) override
    {
        s_->post([commands = std::move(commands)](const std::shared_ptr<LinkSession>& session) {
            LibraryClient client(session);
            commands(client);
        });
    }
    bool silenceSeen() const override { return silence_; }
    void clearSilence() override { silence_ = false; }

private:
    // The common path of the calls that go to the device. On success the reply holds the code and
    // then, for queries, the answer text.
    std::int32_t code(const QString& function, const QStringList& args, QString* text = nullptr)
    {
        if (!s_->isOpen())
            return codigo::NoConectado;
        const auto reply = s_->exchange(QStringList{k("L"), function} + args);
        // No reply in time, or a frame holding nothing but the sequence number. The flag stays set
        // through later successful calls until clearSilence.
        if (!reply || reply->isEmpty()) {
            silence_ = true;
            return codigo::SinRespuesta;
        }
        bool ok = false;
        const std::int32_t c = reply->first().toInt(&ok);
        if (text)
            *text = reply->value(1);
        // A first field that is no number is also reported as SinRespuesta, though a reply did
        // arrive and silence_ is left alone.
        return ok ? c : codigo::SinRespuesta;
    }
    std::int32_t withBuffer(const QString& function, const QStringList& args, QString& buffer, std::int32_t size)
    {
        QString text;
        const std::int32_t c = code(function, args, &text);
        // Done on failure too: text is then still empty, so the caller's buffer does not keep an
        // older answer.
        fillBuffer(buffer, text, size);
        return c;
    }

    std::shared_ptr<LinkSession> s_;
    bool silence_ = false;
};

// Sends the control's methods as "C", the name and the texts. Each reply brings the result, both
// status words and the answer fields, which are kept here so that reading them needs no further
// exchange.
class ControlClient final : public IFiscalControl {
public:
    explicit ControlClient(std::shared_ptr<LinkSession> s) : s_(std::move(s)) {}

    bool Closing(const QString& a, const QString& b) override { return call(k("Closing"), {a, b}); }
    bool DateTime(const QString& a, const QString& b, const QString& c) override
    {
        return call(k("DateTime"), {a, b, c});
    }
    bool Status(const QString& l) override { return call(k("Status"), {l}); }
    bool Drawer(const QString& n) override { return call(k("Drawer"), {n}); }
    bool NonFiscalLine(const QString& t) override { return call(k("NonFiscalLine"), {t}); }
    bool CloseNonFiscal() override { return call(k("CloseNonFiscal"), {}); }
    bool OpenTicket(const QString& t) override { return call(k("OpenTicket"), {t}); }
    bool TicketItem(const QStringList& t) override { return call(k("TicketItem"), t); }
    bool TicketSubtotal(const QString& a, const QString& b) override { return call(k("TicketSubtotal"), {a, b}); }
    bool TicketPayment(const QString& a, const QString& b, const QString& c) override
    {
        return call(k("TicketPayment"), {a, b, c});
    }
    bool CloseTicket() override { return call(k("CloseTicket"), {}); }
    bool OpenInvoice(const QStringList& t) override { return call(k("OpenInvoice"), t); }
    bool InvoiceItem(const QStringList& t) override { return call(k("InvoiceItem"), t); }
    bool PricesWithVat(bool withVat) override { return call(k("PricesWithVat"), {withVat ? k("1") : k("0")}); }
    bool InvoiceSubtotal(const QString& a, const QString& b) override
    {
        return call(k("InvoiceSubtotal"), {a, b});
    }
    bool OtherTax(const QString& a, const QString& b, const QString& c, const QString& d) override
    {
        return call(k("OtherTax"), {a, b, c, d});
    }
    bool InvoicePayment(const QString& a, const QString& b, const QString& c) override
    {
        return call(k("InvoicePayment"), {a, b, c});
    }
    bool CloseInvoice(const QString& a, const QString& b, const QString& c) override
    {
        return call(k("CloseInvoice"), {a, b, c});
    }
    // Has no result to give, but it is a full exchange: it replaces the status words and answer
    // fields like any other method.
    void setIndicator(bool on) override { call(k("Indicator"), {on ? k("1") : k("0")}); }
    // Zero or less selects USB, 4 selects COM4. The port is opened by the next method called.
    void setPortNumber(std::int16_t port) override
    {
        s_->choosePort(port <= 0 ? k("USB") : QStringLiteral("COM%1").arg(port));
    }
    // As in the library client, the work runs on a separate client, so its replies do not touch
    // the status words and answer fields held here.
    void runIgnoringAnswers(std::function<void(IFiscalControl&)> commands) override
    {
        s_->post([commands = std::move(commands)](const std::shared_ptr<LinkSession>& session) {
            ControlClient client(session);
            commands(client);
        });
    }
    QString PrinterStatus() const override { return printerStatus_; }
    QString FiscalStatus() const override { return fiscalStatus_; }
    QString Answer(int field) const override
    {
        if (field < 1 || field > 17)
            platform::raiseError(platform::vberr::InvalidProperty, k("PrinterFiscal"));
        // Fields count from 1 and the list from 0: field 17 is entry 16.
        return answers_.value(field - 1);
    }
    bool silenceSeen() const override { return silence_; }
    void clearSilence() override { silence_ = false; }

private:
    bool call(const QString& function, const QStringList& args)
    {
        // Cleared before anything can fail, so after a failed call the caller does not read the
        // previous call's answer as this one's.
        printerStatus_.clear();
        fiscalStatus_.clear();
        answers_ = QStringList(17, QString());
        // Opens the port when needed, so the control has no connect step. Failing to open returns
        // False without counting as a silence.
        if (!s_->open())
            return false;
        const auto reply = s_->exchange(QStringList{k("C"), function} + args);
        // The result and the two status words are the least a valid reply carries; a shorter one
        // is treated as no answer.
        if (!reply || reply->size() < 3) {
            silence_ = true;
            return false;
        }
        printerStatus_ = reply->value(1);
        fiscalStatus_ = reply->value(2);
        // Answer field 1 is the reply's entry 3, after the result and the two status words.
        // Entries the reply does not have read as empty.
        for (int i = 0; i < 17; ++i)
            answers_[i] = reply->value(3 + i);
        return reply->first() == QLatin1String("1");
    }

    std::shared_ptr<LinkSession> s_;
    QString printerStatus_;
    QString fiscalStatus_;
    // Filled from the start, so Answer works before the first call.
    QStringList answers_ = QStringList(17, QString());
    bool silence_ = false;
};

} // namespace

// Making the shared state also starts the link's thread. The time-out is set before backEnd can
// build a session that copies it.
SerialLink::SerialLink(int timeoutMs) : ports_(std::make_shared<Ports>())
{
    ports_->timeoutMs = timeoutMs;
}

// Gives up this object's share of the state; clients that backEnd handed out keep it and go on
// working.
SerialLink::~SerialLink() = default;

// The two clients have separate sessions, so each has its own port choice and must be given its
// port. Set to the same name, they share one open port.
FiscalBackEnd SerialLink::backEnd()
{
    return {std::make_shared<LibraryClient>(std::make_shared<LinkSession>(ports_)),
            std::make_shared<ControlClient>(std::make_shared<LinkSession>(ports_))};
}

FiscalBackEnd serialLinkBackEnd(int timeoutMs)
{
    // The SerialLink is gone when this returns; the sessions inside the returned pair own the
    // state from then on.
    return SerialLink(timeoutMs).backEnd();
}

// ---- the far end -------------------------------------------------------------

SerialLinkServer::SerialLinkServer(SimulatedDevice& device, QIODevice* io, QObject* parent)
    : QObject(parent), device_(device), backEnd_(device.backEnd()), io_(io)
{
    if (io_)
        connect(io_, &QIODevice::readyRead, this, &SerialLinkServer::onReadyRead);
}

SerialLinkServer::~SerialLinkServer() = default;

// The callback may be empty, in which case rejected orders pass without notice.
void SerialLinkServer::setOrdersFile(const QString& path, std::function<void(const QString&)> rejected)
{
    ordersFile_ = path;
    rejected_ = std::move(rejected);
}

// Called ahead of each request, so the file may be put there at any time while the server runs. A
// missing or unreadable file just means there are no orders.
void SerialLinkServer::readOrders()
{
    if (ordersFile_.isEmpty())
        return;
    QFile f(ordersFile_);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Removed before the lines are applied, so that the next request does not apply them again.
    f.remove();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString error;
        // A rejected line is reported and the rest still run. A file ending in a newline gives one
        // last empty line, which is passed on like the others.
        if (!device_.applyOrder(line, &error) && rejected_)
            rejected_(error);
    }
}

// Bytes may arrive cut anywhere: the encoding has one byte a character, and an unfinished frame
// stays in buffer_ until the rest comes. Requests are queued even during a silence.
void SerialLinkServer::onReadyRead()
{
    buffer_ += platform::cp1252::decode(io_->readAll());
    pending_ += link::takeFrames(buffer_);
    serve();
}

void SerialLinkServer::serve()
{
    // While silent the requests wait, as they would in a printer's buffer.
    while (!silent_ && !pending_.isEmpty()) {
        const QStringList request = pending_.takeFirst();
        // Sequence number, interface and function name are the least a request needs; a shorter
        // one is dropped without a reply.
        if (request.size() < 3)
            continue;
        // Orders take effect before the request is carried out, so they can already change its
        // answer.
        readOrders();
        const QByteArray reply =
            platform::cp1252::encode(link::frame(QStringList{request.first()} + answer(request.mid(1))));
        // Asked for by function name, after the call has been carried out. With a stall of 5000 ms
        // and a client waiting 3000, the client reports no answer although the device did the
        // work, and it later drops the late reply by its number.
        const int silence = device_.takeStall(request.value(2));
        if (silence <= 0) {
            io_->write(reply);
            continue;
        }
        silent_ = true;
        emit silenceBegan(request.value(2));
        // Sends the reply that was held back and then takes up the requests that queued behind it.
        // The timer is tied to this object, so nothing fires once it is destroyed.
        QTimer::singleShot(silence, this, [this, reply] {
            silent_ = false;
            io_->write(reply);
            serve();
        });
    }
}

// Takes a request without its sequence number (interface, function, arguments), runs it on the
// device's own back end and returns the fields of the reply.
QStringList SerialLinkServer::answer(const QStringList& request)
{
    const QString iface = request.value(0);
    const QString f = request.value(1);
    const QStringList a = request.mid(2);
    // Arguments are read by position; a missing one reads as empty text or, through the numeric
    // helpers below, as 0.
    auto s = [&](int i) { return a.value(i); };
    auto i32 = [&](int i) { return static_cast<std::int32_t>(a.value(i).toLong()); };
    auto i16 = [&](int i) { return static_cast<std::int16_t>(a.value(i).toShort()); };

    // "L" goes to the library; anything else falls through to the control.
    if (iface == QLatin1String("L")) {
        IFiscalLibrary& l = *backEnd_.library;
        QString buffer;
        // Stands when no name matches, and also when a name matches but its argument count does
        // not.
        std::int32_t c = codigo::ComandoDesconocido;
        if (f == QLatin1String("Conectar")) c = l.Conectar();
        else if (f == QLatin1String("Desconectar")) c = l.Desconectar();
        else if (f == QLatin1String("Cancelar")) c = l.Cancelar();
        else if (f == QLatin1String("CerrarComprobante")) c = l.CerrarComprobante();
        else if (f == QLatin1String("AbrirComprobante")) c = l.AbrirComprobante(i32(0));
        else if (f == QLatin1String("ImprimirItem") && a.size() == 11)
            c = l.ImprimirItem(i32(0), s(1), s(2), s(3), i32(4), s(5) == QLatin1String("1"), s(6), i32(7), s(8),
                               s(9), i32(10));
        else if (f == QLatin1String("CargarDatosCliente") && a.size() == 8)
            c = l.CargarDatosCliente(s(0), s(1), s(2), s(3), s(4), i16(5), s(6), i16(7));
        else if (f == QLatin1String("CargarComprobanteAsociado")) c = l.CargarComprobanteAsociado(s(0));
        else if (f == QLatin1String("CargarTextoExtra")) c = l.CargarTextoExtra(s(0));
        else if (f == QLatin1String("CargarOtrosTributos") && a.size() == 4)
            c = l.CargarOtrosTributos(i32(0), s(1), s(2), i32(3));
        else if (f == QLatin1String("CargarPago") && a.size() == 8)
            c = l.CargarPago(i32(0), i32(1), i32(2), s(3), s(4), s(5), s(6), s(7));
        else if (f == QLatin1String("CargarAjuste") && a.size() == 5)
            c = l.CargarAjuste(i32(0), s(1), s(2), i32(3), s(4));
        else if (f == QLatin1String("EnviarComando")) c = l.EnviarComando(s(0));
        else if (f == QLatin1String("ConsultarSubTotalNetoComprobanteActual"))
            c = l.ConsultarSubTotalNetoComprobanteActual(buffer, i32(0));
        else if (f == QLatin1String("ConsultarNumeroComprobanteUltimo"))
            c = l.ConsultarNumeroComprobanteUltimo(s(0), buffer, i32(1));
        else if (f == QLatin1String("ConsultarNumeroPuntoDeVenta")) c = l.ConsultarNumeroPuntoDeVenta(buffer, i32(0));
        else if (f == QLatin1String("CancelarComprobanteFactura")) c = l.CancelarComprobanteFactura();
        else if (f == QLatin1String("ConsultarFecha")) c = l.ConsultarFecha(buffer, i32(0));
        else if (f == QLatin1String("ConsultarEstadoFiscal")) c = l.ConsultarEstadoFiscal(buffer, i32(0));
        else if (f == QLatin1String("CierreDiario")) c = l.CierreDiario(s(0));
        else if (f == QLatin1String("ConfigurarPreciosConIva")) c = l.ConfigurarPreciosConIva(s(0) == QLatin1String("1"));
        else if (f == QLatin1String("ImprimirTextoNoFiscal")) c = l.ImprimirTextoNoFiscal(s(0));
        else if (f == QLatin1String("CerrarTextoNoFiscal")) c = l.CerrarTextoNoFiscal();
        // The padding stays behind: the text is sent up to its first NUL and the client pads it
        // again to the size its caller asked for.
        return {QString::number(c), beforeNul(buffer)};
    }

    IFiscalControl& c = *backEnd_.control;
    // Remains False for a name that matches nothing below.
    bool ok = false;
    try {
        if (f == QLatin1String("Closing")) ok = c.Closing(s(0), s(1));
        else if (f == QLatin1String("DateTime")) ok = c.DateTime(s(0), s(1), s(2));
        else if (f == QLatin1String("Status")) ok = c.Status(s(0));
        else if (f == QLatin1String("Drawer")) ok = c.Drawer(s(0));
        else if (f == QLatin1String("NonFiscalLine")) ok = c.NonFiscalLine(s(0));
        else if (f == QLatin1String("CloseNonFiscal")) ok = c.CloseNonFiscal();
        else if (f == QLatin1String("OpenTicket")) ok = c.OpenTicket(s(0));
        else if (f == QLatin1String("TicketItem")) ok = c.TicketItem(a);
        else if (f == QLatin1String("TicketSubtotal")) ok = c.TicketSubtotal(s(0), s(1));
        else if (f == QLatin1String("TicketPayment")) ok = c.TicketPayment(s(0), s(1), s(2));
        else if (f == QLatin1String("CloseTicket")) ok = c.CloseTicket();
        else if (f == QLatin1String("OpenInvoice")) ok = c.OpenInvoice(a);
        else if (f == QLatin1String("InvoiceItem")) ok = c.InvoiceItem(a);
        else if (f == QLatin1String("PricesWithVat")) ok = c.PricesWithVat(s(0) == QLatin1String("1"));
        else if (f == QLatin1String("InvoiceSubtotal")) ok = c.InvoiceSubtotal(s(0), s(1));
        else if (f == QLatin1String("OtherTax")) ok = c.OtherTax(s(0), s(1), s(2), s(3));
        else if (f == QLatin1String("InvoicePayment")) ok = c.InvoicePayment(s(0), s(1), s(2));
        else if (f == QLatin1String("CloseInvoice")) ok = c.CloseInvoice(s(0), s(1), s(2));
        else if (f == QLatin1String("Indicator")) { c.setIndicator(s(0) == QLatin1String("1")); ok = true; }
    } catch (const platform::VbError&) {
        // An error raised by the control crosses the link as an ordinary failure, with the status
        // words and fields as they then stand.
        ok = false;
    }
    // Read after the call, so the status words describe its outcome. With the seventeen answer
    // fields the reply has 20 entries, in the order ControlClient::call expects.
    QStringList reply{ok ? k("1") : k("0"), c.PrinterStatus(), c.FiscalStatus()};
    for (int i = 1; i <= 17; ++i)
        reply << c.Answer(i);
    return reply;
}

} // namespace fiscal
