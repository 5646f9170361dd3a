// The till the fiscal kill -9 trial starts and kills: on the shop database
// folder it is given, with the workstation's fiscal printer reached over the
// serial link (the printer record, the port map and the print destinations
// are the trial's to set up), it opens a sale and sells fiscal vouchers
// through the sale's commands for ever, in turn a ticket, an invoice A and an
// invoice B (of type FC, or the type given: the library's model prints
// ticket-invoices, TKFC). Sale n carries 1 + (n % 1000) / 1000 of article 102
// and 1 + n / 1000 of article 104, so that each printed document names the
// sale it belongs to.
//
//   caja_fiscal_kill9 CARPETA_DE_LA_BASE PRIMERA_VENTA [facturas TC] [cierre N] [cancela 1]
//
// With "cancela 1" the cashier does not wait for a silent printer: each
// unanswered question gets the "no responde" box at once, answered Cancelar,
// and a sale whose save ended so is saved again (F2) until it is stored, a
// second apart, as a cashier would once the printer answers again; after
// each stored sale the till waits for a line on its input before the next.
//
// It writes, one a line:
//   "AVISO texto"          every message the cashier was shown;
//   "LISTO"                once the sale is open, then waits for a line on its
//                          input before it sells (its input ended: it stops);
//   "V n TC"               right before sale n is saved;
//   "OK n TC ID"           once it is stored;
//   "CANCELADO n msg"      with "cancela": the save of sale n ended on Cancelar
//                          (or on what the printer left unsettled); F2 again;
//   "CERRADO n"            with "cierre N": the printer closed the N-th document
//                          of this run and its save has not committed; the till
//                          then waits there, for the kill;
//   "RECHAZADO n msg" / "ERROR n msg"   a refused command or save, and it ends.
// The link waits long for each answer: a silent printer holds the till in its
// call until the trial kills it, whatever the machine's load.

#include "sales/save/caja_de_prueba.h"
#include "support/fake_services.h"
#include "support/scripted_dialogs.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/serial_link.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kEsperaRespuestaMs = 120000;
// What the cashier who answers Cancelar waits for each answer.
constexpr int kEsperaCajeroMs = 1500;

void diceAlJuicio(const QString& linea)
{
    QString l = linea;
    l.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fputs((l + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// The messages shown since the last call, one line each.
void cuentaLoMostrado(testsupport::ScriptedDialogs& dialogos)
{
    for (const auto& m : dialogos.shown())
        diceAlJuicio(QStringLiteral("AVISO ") + m.title + QStringLiteral(": ") + m.text);
    dialogos.clearShown();
}

// Waits for a line on the input; false when it ended.
bool esperaLinea()
{
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            return false;
        if (n == 1 && c == '\n')
            return true;
    }
}

// The cashier's steps of sale `n`; the first refusal's message, or empty when all were done.
// With `cancela`, a step refused while the printer does not answer (the
// customer's fiscal check) is tried again, a second apart, as a cashier would.
QString vende(ventas::Venta& venta, int n, const QString& facturas, QString& tc, bool cancela)
{
    // The ticket's consumer, the invoice A's responsible customer, the invoice B's consumer.
    static const char* const clientes[] = {"1103000", "1103010", "1103000"};
    tc = n % 3 == 0 ? QStringLiteral("TK") : facturas;
    const std::function<ventas::Resultado()> pasos[] = {
        [&] { return venta.eligeTipo(tc); },
        [&] { return venta.ponCliente(QString::fromLatin1(clientes[n % 3])); },
        [&] { return venta.agregaArticulo(QStringLiteral("102"), QString::number(1 + (n % 1000) / 1000.0, 'f', 3)); },
        [&] { return venta.agregaArticulo(QStringLiteral("104"), QString::number(1 + n / 1000)); },
        [&] { return venta.agregaPago(ventas::PagoVenta::Efectivo(venta.totales().total)); },
    };
    for (const auto& paso : pasos) {
        ventas::Resultado r = paso();
        for (int vez = 0; cancela && !r && vez < 60; ++vez) {
            diceAlJuicio(QStringLiteral("CANCELADO %1 ").arg(n) + r.mensaje());
            ::sleep(1);
            r = paso();
        }
        if (!r)
            return r.mensaje().isEmpty() ? QStringLiteral("rechazado") : r.mensaje();
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The session (and the printer's link with its thread) goes while the
    // application still runs, when the input ends.
    struct SesionQueSeVa {
        ~SesionQueSeVa() { Session::instalar(nullptr); }
    } sesionQueSeVa;
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s CARPETA_DE_LA_BASE PRIMERA_VENTA [facturas TC] [cierre N]\n", argv[0]);
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    int venta_n = QString::fromLocal8Bit(argv[2]).toInt();
    QString facturas = QStringLiteral("FC");
    int cierreQueEspera = 0;   // 0: none
    bool cancela = false;
    for (int i = 3; i + 1 < argc; i += 2) {
        const QString opcion = QString::fromLocal8Bit(argv[i]);
        if (opcion == QLatin1String("cierre"))
            cierreQueEspera = QString::fromLocal8Bit(argv[i + 1]).toInt();
        else if (opcion == QLatin1String("facturas"))
            facturas = QString::fromLocal8Bit(argv[i + 1]);
        else if (opcion == QLatin1String("cancela"))
            cancela = QString::fromLocal8Bit(argv[i + 1]) == QLatin1String("1");
    }

    testsupport::TestServices services = testsupport::makeTestServices();
    Session* sesion = testsupport::abreCajaDePrueba(services, carpeta, QStringLiteral("PDVFISKILL9"));
    if (!sesion)
        return 3;
    Session& s = *sesion;

    // The printer as the program installs it: the serial link on the record's port.
    // A cashier who answers Cancelar waits a moment for each answer, not long.
    auto enlace = std::make_shared<fiscal::SerialLink>(cancela ? kEsperaCajeroMs : kEsperaRespuestaMs);
    Rt_PrnFiscal::InstalaDispositivo(s, [enlace] { return enlace->backEnd(); });
    if (cancela)
        Rt_PrnFiscal::estado(s).PacienciaMs = 0;

    int cierres = 0;
    ventas::PuertosVenta puertos;
    puertos.preparaGrabacion = [&](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        if (cierreQueEspera == 0)
            return;
        // Held once the printer closed the document the trial waits for,
        // before the save commits.
        g.AntesDeConfirmar = [&] {
            if (++cierres != cierreQueEspera)
                return;
            diceAlJuicio(QStringLiteral("CERRADO %1").arg(venta_n));
            for (;;)
                ::pause();
        };
    };
    ventas::Venta venta(s, std::move(puertos));
    cuentaLoMostrado(*services.scripted);
    diceAlJuicio(QStringLiteral("LISTO"));
    if (!esperaLinea())
        return 0;

    for (;; ++venta_n) {
        QString tc;
        if (const QString rechazo = vende(venta, venta_n, facturas, tc, cancela); !rechazo.isEmpty()) {
            cuentaLoMostrado(*services.scripted);
            diceAlJuicio(QStringLiteral("RECHAZADO %1 ").arg(venta_n) + rechazo);
            return 4;
        }
        diceAlJuicio(QStringLiteral("V %1 ").arg(venta_n) + tc);
        ventas::Resultado r = venta.graba();
        cuentaLoMostrado(*services.scripted);
        // Cancelar at the silent printer's box: the same sale, F2 again, until it is stored.
        for (int vez = 0; cancela && !r && vez < 60; ++vez) {
            diceAlJuicio(QStringLiteral("CANCELADO %1 ").arg(venta_n) + r.mensaje());
            ::sleep(1);
            r = venta.graba();
            cuentaLoMostrado(*services.scripted);
        }
        if (!r) {
            diceAlJuicio(QStringLiteral("ERROR %1 ").arg(venta_n) + r.mensaje());
            return 5;
        }
        diceAlJuicio(QStringLiteral("OK %1 ").arg(venta_n) + venta.ultimoTipo().trimmed() + u' '
                     + venta.ultimoComprobante());
        // The cashier who answers Cancelar sells a sale at a time, as the
        // trial says, so that it compares the books while the till waits.
        if (cancela && !esperaLinea())
            return 0;
    }
}
