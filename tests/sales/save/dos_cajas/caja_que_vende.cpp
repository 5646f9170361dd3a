// One till of the two-till trial: on the shop database folder it is given, it
// sells a fixed number of vouchers through the sale's commands and saves each:
// cash invoices paid on the spot (with their receipts) or, with "tiques=PV",
// alternately an invoice and a ticket, the tickets printed on the till's own
// fiscal printer (the simulated device, in-process, on point of sale PV; the
// workstation's printer record and the tickets' print destination are the
// trial's to set up beforehand).
// It writes one line per stored voucher ("OK TC ID") and at the end the count
// of renumberings ("FIN saves renumberings"); a refused command or a failed
// save ends it with "RECHAZADO"/"ERROR" and what the cashier was shown.
// With "equipo=NAME" it is a till of another workstation of that name.
// With "letras=AB" (or "letras=BA") its invoices go in turn to a registered
// customer (letter A) and to the counter's consumer (letter B), the first as
// named; otherwise every invoice is the consumer's.
// With "acuenta" every other invoice goes on account, nothing collected, to
// the registered customer whose sale condition is the current account (letter
// A); the trial gives it room in its credit limits.
// With an argument "colision" it stores, right before its first save
// composes, a voucher of another till under the number its own invoice shows.
// With "bloquea MS" instead of a count it holds the file's write lock, says
// "BLOQUEADA" once it does, and lets go when its standard input ends (the trial
// closes it once it has seen what it wanted under the lock), or after MS
// milliseconds at most: a lock held for a fixed time could be gone before a
// slow trial even tried to write.

#include "sales/save/caja_de_prueba.h"
#include "support/fake_services.h"
#include "support/scripted_dialogs.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"
#include "sales/comprobante_venta.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <unistd.h>

namespace {

void diceAlJuicio(const QString& linea)
{
    std::fputs((linea + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// The cashier's steps of one voucher; the first refusal's message, or empty when all were done.
QString vendeUnComprobante(ventas::Venta& venta, bool tique, const QString& cliente, bool aCuenta = false)
{
    const std::function<ventas::Resultado()> pasos[] = {
        [&] {
            return venta.eligeTipo(tique ? QStringLiteral("TK") : aCuenta ? QStringLiteral("FC") : QStringLiteral("FC-C"));
        },
        // A ticket takes its date from the printer.
        [&] { return tique ? ventas::Resultado::Hecho() : venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026")); },
        [&] { return tique ? ventas::Resultado::Hecho() : venta.ponCliente(cliente); },
        [&] { return venta.agregaArticulo(QStringLiteral("101")); },
        [&] {
            return aCuenta ? ventas::Resultado::Hecho()
                           : venta.agregaPago(ventas::PagoVenta::Efectivo(venta.totales().total));
        },
    };
    for (const auto& paso : pasos)
        if (const ventas::Resultado r = paso(); !r)
            return r.mensaje().isEmpty() ? QStringLiteral("rechazado") : r.mensaje();
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s CARPETA_DE_LA_BASE CANTIDAD [colision] [letras=AB|BA] [tiques=PV] [acuenta]\n", argv[0]);
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    // "bloquea": another till that holds the write lock until its input ends, for the given milliseconds at most.
    if (QString::fromLocal8Bit(argv[2]) == QLatin1String("bloquea") && argc > 3) {
        sqlite3* h = nullptr;
        const QByteArray archivo = (carpeta + QStringLiteral("/DEMO.sqlite")).toLocal8Bit();
        if (sqlite3_open_v2(archivo.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            diceAlJuicio(QStringLiteral("ERROR no bloquea"));
            return 6;
        }
        diceAlJuicio(QStringLiteral("BLOQUEADA"));
        pollfd entrada{STDIN_FILENO, POLLIN, 0};
        while (::poll(&entrada, 1, QString::fromLocal8Bit(argv[3]).toInt()) < 0 && errno == EINTR) {
        }
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return 0;
    }
    const int cantidad = QString::fromLocal8Bit(argv[2]).toInt();
    bool colision = false;
    int puntoDeVentaFiscal = 0;   // 0: no tickets
    QString equipo;
    QString letras = QStringLiteral("B");
    bool aCuenta = false;
    for (int i = 3; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("colision"))
            colision = true;
        else if (a.startsWith(QLatin1String("letras=")))
            letras = a.mid(7);
        else if (a.startsWith(QLatin1String("tiques=")))
            puntoDeVentaFiscal = a.mid(7).toInt();
        else if (a == QLatin1String("acuenta"))
            aCuenta = true;
        else if (a.startsWith(QLatin1String("equipo=")))
            equipo = a.mid(7);
    }
    testsupport::TestServices services = testsupport::makeTestServices();
    if (!equipo.isEmpty())
        services.fakeMachine->setComputerName(equipo);
    Session* sesion = testsupport::abreCajaDePrueba(services, carpeta, QStringLiteral("PDVCAJA"));
    if (!sesion)
        return 3;
    Session& s = *sesion;
    DB_Dll& d = s.gDB();

    // The till's own fiscal printer, its day the trial's.
    QTemporaryDir memoriaFiscal;
    std::shared_ptr<fiscal::SimulatedDevice> impresora;
    if (puntoDeVentaFiscal > 0) {
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        impresora = std::make_shared<fiscal::SimulatedDevice>(memoriaFiscal.path(), services.clock);
        impresora->setPointOfSale(puntoDeVentaFiscal);
        Rt_PrnFiscal::InstalaDispositivo(s, [impresora] { return impresora->backEnd(); });
    }

    bool primera = true;
    ventas::PuertosVenta puertos;
    puertos.preparaGrabacion = [&](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        if (!colision || !primera)
            return;
        primera = false;
        // Another till stores a voucher under this one's number, after it was shown
        // and before this save holds the database.
        const QString id = (g.Form.texto(QStringLiteral("SUCURSAL")) + g.Form.texto(QStringLiteral("NUMERO"))
                            + g.Form.texto(QStringLiteral("LETRA")))
                               .trimmed();
        QString alta = QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '")
                       + id + QStringLiteral("', 0, 0)");
        d.EjecutaConsultaSQL(alta);
    };
    ventas::Venta venta(s, std::move(puertos));

    for (int i = 0; i < cantidad; ++i) {
        const bool tique = puntoDeVentaFiscal > 0 && i % 2 == 1;
        services.scripted->clearShown();
        // The invoices in turn: with "acuenta", every other one on account.
        const int factura = puntoDeVentaFiscal > 0 ? i / 2 : i;
        const bool enCuenta = aCuenta && !tique && factura % 2 == 1;
        const QString cliente = enCuenta                               ? QStringLiteral("1103010")
                                : letras.at(i % letras.size()) == u'A' ? QStringLiteral("1103001")
                                                                       : QStringLiteral("1103000");
        if (const QString rechazo = vendeUnComprobante(venta, tique, cliente, enCuenta); !rechazo.isEmpty()) {
            QStringList vistos;
            for (const auto& m : services.scripted->shown())
                vistos << m.text;
            diceAlJuicio(QStringLiteral("RECHAZADO ") + rechazo + QStringLiteral(" | ") + vistos.join(QStringLiteral(" | ")));
            return 4;
        }
        const ventas::Resultado r = venta.graba();
        QStringList vistos;
        for (const auto& m : services.scripted->shown())
            if (!m.text.startsWith(QLatin1String("El numero asignado es: ")))
                vistos << m.text;
            else
                diceAlJuicio(QStringLiteral("AVISO ") + m.text);
        if (!r || !vistos.isEmpty()) {
            diceAlJuicio(QStringLiteral("ERROR ") + r.mensaje() + QStringLiteral(" | ") + vistos.join(QStringLiteral(" | ")));
            return 5;
        }
        diceAlJuicio(QStringLiteral("OK ") + (tique ? QStringLiteral("TK ") : QStringLiteral("FC ")) + venta.ultimoComprobante());
    }
    diceAlJuicio(QStringLiteral("FIN %1 %2").arg(cantidad).arg(venta.renumeraciones()));
    return 0;
}
