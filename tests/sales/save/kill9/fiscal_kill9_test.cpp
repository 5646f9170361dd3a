// The fiscal sale killed at a random moment. A till process (caja_fiscal_kill9)
// sells tickets and invoices A and B on the shop's database file, printed on
// the simulator program served over a pty pair, and is killed with SIGKILL; a
// new till process opens the same file and printer (settling what the killed
// one left) and sells on. Each kill lands at one of two kinds of moment,
// neither decided by a clock:
//   - the printer carried out the k-th call of the till (k at random over its
//     opening and about three sales: a question, a cancel, an opening, an item,
//     a payment, a close) and holds its answer, told so by the rehearsal order
//     "calla * SEGUNDOS k"; the simulator says when its silence begins. A kill
//     in a till's opening lands in its settlement of the kill before;
//   - the printer closed the till's n-th document and the save has not
//     committed: the till says so from the save's last step and waits there.
// Once the next till has opened its sale (before it sells), the books and the
// printer's fiscal memory are compared: every document the printer closed is
// in the books exactly once, with its number and total, and as a stored
// voucher keeps it (lines, stock, entry, receipt); nothing is stored that the
// printer did not close; nothing is left open on the printer; no sale is
// printed twice (each sale's quantities name it on its document); and the
// till opened after a kill between the close and the commit told the cashier,
// once, the document it booked, its number and total.
//
// Both interfaces of the printer are tried (the control prints invoices, the
// library's model ticket-invoices), six kills each. Then six rounds beside a
// second till (caja_que_vende) of the same workstation or of another one, with
// its own fiscal printer on another point of sale, selling invoices with their
// receipts, invoices on account (its customer's balance read under the save's
// lock) and tickets the whole time and taking entry, receipt and stock
// numbers while the killed till's documents wait for their booking: after
// every round it has stored one more voucher, it never stops, and every
// voucher it says it stored is in the books once. Every third of those rounds
// the printer goes silent for a few seconds after a call drawn at random and
// the cashier answers Cancelar at once, then saves the same sale again until
// it is stored (caja_fiscal_kill9 "cancela"): it is printed once and booked
// once. By hand, more rounds with a seed of one's own, from the build folder:
//   PDV_KILL9_FISCAL_SEMILLA=123 PDV_KILL9_FISCAL_MATADAS=200 \
//     ./tests/test_sales_save_kill9 --gtest_filter='*Kill9Fiscal*'
// Each case prints its seed and count at its start and what the kills met at
// its end; about a second a kill.

#include "sales/venta/venta_fixture.h"

#include "platform/serial/comm_port.h"
#include "support/simulador_en_pty.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sys/types.h>

namespace ventatest {
namespace {

using platform::Currency;

struct Interfaz {
    const char* nombre;
    const char* modelo;      // the workstation's printer model, which picks the interface
    const char* facturas;    // the invoices' type: the library's model prints ticket-invoices
    unsigned semilla;        // the seed when none is given
};

const Interfaz kInterfaces[] = {
    {"Control", "EPSON TM-U220 AF", "FC", 20261218u},
    {"Biblioteca", "Epson TM - T900FA", "TKFC", 20261219u},
};

// The printer's calls of a till's opening and its first three sales, about
// (some 6 and 30 each): where the silences are drawn from.
constexpr int kLlamadasAlAzar = 90;
// How long the printer stays silent: past the kill, whatever the machine's load
// (the simulator is started again after each kill).
const char* const kSilencioSegundos = "600";
// How long it stays silent for a cashier who answers Cancelar: a few seconds,
// then the same sale is saved again.
const char* const kSilencioCancelar = "4";
// Failure guards only: a till or the simulator that does not reach the awaited
// point by then has hung.
constexpr int kPlazoMs = 180000;

int entero(const char* variable, int porDefecto)
{
    bool ok = false;
    const int v = qEnvironmentVariable(variable).toInt(&ok);
    return ok ? v : porDefecto;
}

// The settlement's message of a document the printer closed and the books lacked.
const QString kAvisoAsentado = QStringLiteral("había emitido el comprobante");

Currency monto(const QJsonValue& v)
{
    return Currency::fromDouble(v.toString().replace(u',', u'.').toDouble()).roundHalfEven(2);
}

class Kill9Fiscal : public VentaPorLaPuerta, public ::testing::WithParamInterface<Interfaz> {
protected:
    ~Kill9Fiscal() override { serial::setPortMapping(QStringLiteral("COM3"), QString()); }

    struct Caja {
        QProcess p;
        QByteArray salida;
        // A till the trial left running (it failed before the kill) goes too.
        ~Caja()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(30000);
            }
        }
        QString texto() { return QString::fromLocal8Bit(salida + p.readAllStandardError()); }
    };

    // The workstation's printer record, tickets and invoices routed to it.
    void instala(const QString& modelo)
    {
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(modelo));
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TK'"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, "
                               "DestinoDefault) VALUES ('TK', 'X', NULL, '', '1', 0, 'Controlador Fiscal: EPSON')"));
        facturasAlImpresorFiscal();
        // The library's model refuses tickets above this (5 000,00 unset); a
        // long trial's sales carry more.
        configura(QStringLiteral("ImporteMaxTKFis"), QStringLiteral("25000"));
        configura(QStringLiteral("ImporteMaxTKFCFis"), QStringLiteral("25000"));
    }

    // The simulator (started again: a silence it was told of ends with it),
    // with the rehearsal orders given.
    void arrancaSimulador(const QStringList& ordenes)
    {
        simulador.detiene();
        QStringList opciones;
        for (const QString& o : ordenes)
            opciones << QStringLiteral("--ensayo") << o;
        std::string motivo;
        ASSERT_TRUE(simulador.arranca(QStringLiteral(PDV_SIMULADOR_FISCAL), opciones, motivo)) << motivo;
    }

    void arrancaCaja(Caja& caja, int cierre, bool cancela = false)
    {
        QStringList args{nueva->path(), QString::number(siguienteVenta), QStringLiteral("facturas"),
                         QString::fromLatin1(GetParam().facturas)};
        if (cierre > 0)
            args << QStringLiteral("cierre") << QString::number(cierre);
        if (cancela)
            args << QStringLiteral("cancela") << QStringLiteral("1");
        caja.p.setProcessChannelMode(QProcess::SeparateChannels);
        caja.p.start(QStringLiteral(PDV_CAJA_FISCAL_KILL9), args);
        ASSERT_TRUE(caja.p.waitForStarted(30000)) << caja.p.errorString().toStdString();
    }

    // Waits until the till wrote `linea` (true) or the simulator `delSimulador`
    // (false); fails when the till stopped, was refused, or neither came in time.
    bool espera(Caja& caja, const char* linea, const char* delSimulador, int matada)
    {
        const QDeadlineTimer plazo(kPlazoMs);
        for (;;) {
            caja.salida += caja.p.readAllStandardOutput();
            if (linea && caja.salida.contains(linea))
                return true;
            if (delSimulador && simulador.salida().contains(QLatin1String(delSimulador)))
                return false;
            EXPECT_FALSE(caja.salida.contains("\nERROR") || caja.salida.contains("\nRECHAZADO"))
                << "kill " << matada << ": " << caja.texto().toStdString() << memoria();
            EXPECT_EQ(caja.p.state(), QProcess::Running)
                << "kill " << matada << ": the till stopped: " << caja.texto().toStdString() << memoria();
            EXPECT_FALSE(plazo.hasExpired()) << "kill " << matada << ": nothing came: " << caja.texto().toStdString()
                                             << simulador.salida().toStdString() << memoria();
            if (HasFailure())
                return false;
            if (delSimulador)
                simulador.salida(10);
            caja.p.waitForReadyRead(delSimulador ? 10 : 100);
        }
    }

    // Lets the till whose cashier answers Cancelar sell one sale at a time
    // until it said a save or a step ended so and then stored a sale (the
    // same one, saved again), or stored four sales without meeting the
    // silence; the till then waits, idle. Fails as espera does.
    void esperaCancelado(Caja& caja, int matada)
    {
        const QDeadlineTimer plazo(kPlazoMs);
        qsizetype vistos = 0;
        for (;;) {
            caja.salida += caja.p.readAllStandardOutput();
            const qsizetype grabados = caja.salida.count("\nOK ");
            if (grabados > vistos) {
                vistos = grabados;
                if (caja.salida.contains("CANCELADO ") || grabados >= 4)
                    return;
                caja.p.write("\n");
            }
            EXPECT_FALSE(caja.salida.contains("\nERROR") || caja.salida.contains("\nRECHAZADO"))
                << "round " << matada << ": " << caja.texto().toStdString() << memoria();
            EXPECT_EQ(caja.p.state(), QProcess::Running)
                << "round " << matada << ": the till stopped: " << caja.texto().toStdString() << memoria();
            EXPECT_FALSE(plazo.hasExpired()) << "round " << matada << ": nothing came: " << caja.texto().toStdString()
                                             << memoria();
            if (HasFailure())
                return;
            simulador.salida(10);
            caja.p.waitForReadyRead(100);
        }
    }

    void mata(Caja& caja)
    {
        ::kill(static_cast<pid_t>(caja.p.processId()), SIGKILL);
        caja.p.waitForFinished(30000);
        caja.salida += caja.p.readAllStandardOutput();
        for (const QByteArray& l : caja.salida.split('\n')) {
            const QList<QByteArray> w = l.split(' ');
            if (w.value(0) == "V")
                siguienteVenta = std::max(siguienteVenta, w.value(1).toInt() + 1);
            else if (w.value(0) == "OK" && w.size() >= 4)
                grabadas[w[1].toInt()] = QString::fromLatin1(w[2] + ' ' + w[3]);
            else if (w.value(0) == "CERRADO")
                ventaEnCierre = w.value(1).toInt();
        }
    }

    // The sale a document was printed for, by its quantities: 1 + (n % 1000)
    // / 1000 of the first article, 1 + n / 1000 of the second.
    static int ventaDelDocumento(const QJsonObject& doc)
    {
        const QJsonArray items = doc.value(QLatin1String("items")).toArray();
        if (items.size() != 2)
            return -1;
        const double primero = items[0].toObject().value(QLatin1String("cantidad")).toString().toDouble();
        const int segundo = qRound(items[1].toObject().value(QLatin1String("cantidad")).toString().toDouble());
        return (segundo - 1) * 1000 + qRound((primero - 1) * 1000);
    }

    // The books and the printer agree, once a till opened its sale after kill `matada`.
    void compruebaLibrosEImpresora(int matada, const QStringList& avisos)
    {
        SCOPED_TRACE("after kill " + std::to_string(matada) + "; the till was told: "
                     + avisos.join(QStringLiteral(" | ")).toStdString());
        abreCopia();
        const QJsonObject mem = simulador.memoria();
        EXPECT_TRUE(mem.value(QLatin1String("abierto")).toObject().value(QLatin1String("tipo")).toString().isEmpty())
            << "a document is left open on the printer\n" << memoria();

        // The books' fiscal vouchers, by type, letter and number.
        struct Voucher {
            QString tc, id;
            Currency importe;
            bool impreso = false;
        };
        std::map<QString, std::vector<Voucher>> libros;
        {
            platform::db::Recordset rs;
            // This printer's point of sale: the other till's printer has its own.
            const int pv = mem.value(QLatin1String("puntoDeVenta")).toInt();
            QString sql = QStringLiteral("SELECT LTRIM(RTRIM(TC)), IDCOMPROBANTE, IMPORTE, CASE WHEN Impreso = 1 "
                                         "THEN 1 ELSE 0 END FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) IN ('TK', 'TKFC', "
                                         "'FC') AND IDCOMPLEMENTO = 0")
                          + (pv > 0 ? QStringLiteral(" AND SUCURSAL = '%1'").arg(pv, 4, 10, QLatin1Char('0')) : QString());
            gDB().AbrirRecordset(sql, rs);
            for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
                Voucher v{rs.Fields(0).Value().toText(), rs.Fields(1).Value().toText().trimmed(),
                          sesion->gObjUtil().ValorMoneda(rs.Fields(2).Value().toText()),
                          rs.Fields(3).Value().toText().trimmed() == QLatin1String("1")};
                const QString clave = v.tc + u'|' + (v.tc == QLatin1String("TK") ? QString() : v.id.right(1)) + u'|'
                                      + QString::number(v.id.mid(4, 8).toLongLong());
                libros[clave].push_back(v);
            }
        }

        std::map<int, int> documentosPorVenta;
        int avisosVerdaderos = 0;
        std::set<QString> deLaImpresora;
        for (const auto& d : mem.value(QLatin1String("documentos")).toArray()) {
            const QJsonObject doc = d.toObject();
            const QString tipo = doc.value(QLatin1String("tipo")).toString();
            const QString tc = tipo;
            const qint64 numero = doc.value(QLatin1String("numero")).toInteger();
            const QString letra = tc == QLatin1String("TK") ? QString() : doc.value(QLatin1String("letra")).toString();
            const QString clave = tc + u'|' + letra + u'|' + QString::number(numero);
            deLaImpresora.insert(clave);
            const int venta = ventaDelDocumento(doc);
            ++documentosPorVenta[venta];
            const std::string docTexto = QJsonDocument(doc).toJson(QJsonDocument::Compact).toStdString();
            // What the settlement told the cashier names this document once at most,
            // with the printer's number and total; the one a till was killed
            // right after the printer closed it, once.
            const QString nombrado = QStringLiteral("-%1 por %2")
                                         .arg(QString::number(numero).rightJustified(8, u'0'),
                                              doc.value(QLatin1String("total")).toString().replace(u'.', u','));
            int veces_dicho = 0;
            for (const QString& a : avisos)
                veces_dicho += a.contains(kAvisoAsentado) && a.contains(nombrado);
            avisosVerdaderos += veces_dicho;
            if (venta == ventaEnCierre)
                EXPECT_EQ(veces_dicho, 1) << "the till killed after the printer closed sale " << venta
                                          << " (the printer's " << clave.toStdString() << ") is not told once: "
                                          << docTexto;
            else
                EXPECT_LE(veces_dicho, 1) << clave.toStdString();
            const auto it = libros.find(clave);
            const std::size_t veces = it == libros.end() ? 0 : it->second.size();
            EXPECT_EQ(veces, 1u) << "the printer's " << clave.toStdString() << " (sale " << venta
                                 << ") is in the books " << veces << " times: " << docTexto;
            if (veces != 1)
                continue;
            const Voucher& v = it->second.front();
            EXPECT_EQ(v.importe, monto(doc.value(QLatin1String("total")))) << v.id.toStdString() << ": " << docTexto;
            EXPECT_TRUE(v.impreso) << v.id.toStdString() << " is not marked printed";
            // A till that was told the sale was stored was told this voucher.
            if (grabadas.count(venta))
                EXPECT_EQ(grabadas[venta], v.tc + u' ' + v.id) << "sale " << venta;
            if (!revisados.insert(v.tc + v.id).second)
                continue;
            // The whole voucher, once: what every stored voucher keeps true.
            auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.tc, v.id);
            c.documentoFiscal = doc;
            pdv::test::LoMostrado visto;
            visto.total = monto(doc.value(QLatin1String("total")));
            visto.cobrado = visto.total;
            const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
            EXPECT_TRUE(faltas.isEmpty()) << v.id.toStdString() << ":\n" << faltas.join(u'\n').toStdString() << "\n"
                                          << pdv::test::Describe(c).toStdString();
        }
        for (const auto& [clave, vouchers] : libros)
            EXPECT_TRUE(deLaImpresora.count(clave)) << "the books hold " << vouchers.front().tc.toStdString() << " "
                                                    << vouchers.front().id.toStdString()
                                                    << ", which the printer did not close\n" << memoria();
        for (const auto& [venta, documentos] : documentosPorVenta)
            EXPECT_EQ(documentos, 1) << "sale " << venta << " printed " << documentos << " times\n" << memoria();
        // Every sale a till was told was stored is on the printer.
        for (const auto& [venta, voucher] : grabadas)
            EXPECT_TRUE(documentosPorVenta.count(venta)) << "sale " << venta << " stored as " << voucher.toStdString()
                                                         << " is not on the printer";
        if (ventaEnCierre >= 0)
            EXPECT_TRUE(documentosPorVenta.count(ventaEnCierre))
                << "sale " << ventaEnCierre << ", held after the printer's close, is not on the printer";
        // Every settlement message names a document the printer closed.
        EXPECT_EQ(avisosVerdaderos, avisos.filter(kAvisoAsentado).size());
        ASSERT_NO_FATAL_FAILURE(compruebaOtraCaja(matada));
        ventaEnCierre = -1;
        documentosVistos = static_cast<int>(mem.value(QLatin1String("documentos")).toArray().size());
        gDB().gCnn.Close();
    }

    // The other till keeps selling, refused nothing, and what it says it
    // stored is in the books once.
    void compruebaOtraCaja(int matada)
    {
        if (!otra)
            return;
        otra->salida += otra->p.readAllStandardOutput();
        EXPECT_FALSE(otra->salida.contains("ERROR") || otra->salida.contains("RECHAZADO"))
            << "after kill " << matada << ", the other till: " << otra->texto().toStdString();
        EXPECT_EQ(otra->p.state(), QProcess::Running)
            << "after kill " << matada << ", the other till stopped: " << otra->texto().toStdString();
        for (const QByteArray& l : otra->salida.split('\n')) {
            const QList<QByteArray> w = l.split(' ');
            if (w.value(0) != "OK" || w.size() < 3 || !deLaOtra.insert(QString::fromLatin1(w[1] + ' ' + w[2])).second)
                continue;
            const int veces = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1' AND "
                                                   "IDCOMPROBANTE = '%2' AND IDCOMPLEMENTO = 0")
                                        .arg(QString::fromLatin1(w[1]), QString::fromLatin1(w[2])))
                                  .toInt();
            EXPECT_EQ(veces, 1) << "the other till's " << l.toStdString() << " is in the books " << veces << " times";
        }
    }

    // Waits until the other till has said it stored one more voucher than
    // when it was last waited for: it takes its numbers while what a kill left
    // waits for its booking.
    void esperaOtraCaja(int matada)
    {
        if (!otra)
            return;
        const QDeadlineTimer plazo(kPlazoMs);
        for (;;) {
            otra->salida += otra->p.readAllStandardOutput();
            const int grabados = static_cast<int>(otra->salida.count("\nOK ") + otra->salida.startsWith("OK "));
            if (grabados > grabadosDeLaOtra) {
                grabadosDeLaOtra = grabados;
                return;
            }
            EXPECT_FALSE(otra->salida.contains("ERROR") || otra->salida.contains("RECHAZADO"))
                << "kill " << matada << ", the other till: " << otra->texto().toStdString();
            EXPECT_EQ(otra->p.state(), QProcess::Running)
                << "kill " << matada << ", the other till stopped: " << otra->texto().toStdString();
            EXPECT_FALSE(plazo.hasExpired()) << "kill " << matada << ": the other till stores nothing: "
                                             << otra->texto().toStdString();
            if (HasFailure())
                return;
            otra->p.waitForReadyRead(100);
        }
    }

    // The other till, selling for the whole trial on its own printer (point
    // of sale 2): of the same workstation, or of another one with its own
    // printer record.
    void arrancaOtraCaja(bool mismoEquipo)
    {
        if (!mismoEquipo) {
            ModGlobal::RegistroImpresoraFiscal r;
            r.Clave = QStringLiteral("CAJA02|cajero");
            r.Modelo = QString::fromLatin1(GetParam().modelo);
            r.Puerto = QStringLiteral("COM4");
            QFile f(ModGlobal::ArchivoImpresorasFiscales());
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(r.aBytes());
        }
        otra = std::make_unique<Caja>();
        otra->p.setProcessChannelMode(QProcess::SeparateChannels);
        otra->p.start(QStringLiteral(PDV_CAJA_QUE_VENDE),
                      {nueva->path(), QStringLiteral("1000000"), QStringLiteral("tiques=2"), QStringLiteral("acuenta"),
                       mismoEquipo ? QString() : QStringLiteral("equipo=CAJA02")});
        ASSERT_TRUE(otra->p.waitForStarted(30000)) << otra->p.errorString().toStdString();
    }

    // The books and the printer compared once the till opened its sale (and
    // settled what the tills killed before it left).
    void comparaAlAbrir(Caja& caja, int matada)
    {
        QStringList avisos;
        for (const QByteArray& l : caja.salida.split('\n'))
            if (l.startsWith("AVISO "))
                avisos << QString::fromLocal8Bit(l.mid(6));
        ASSERT_NO_FATAL_FAILURE(compruebaLibrosEImpresora(matada, avisos));
        ++comparaciones;
    }

    std::string memoria()
    {
        QJsonObject m = simulador.memoria();
        QJsonArray diario;
        const QJsonArray todo = m.value(QStringLiteral("diario")).toArray();
        // The end of the journal tells what the printer was last asked.
        for (qsizetype i = std::max<qsizetype>(0, todo.size() - 40); i < todo.size(); ++i)
            diario.append(todo[i].toObject().value(QStringLiteral("f")).toString() + u' '
                          + QString::number(todo[i].toObject().value(QStringLiteral("r")).toInt()));
        m[QStringLiteral("diario")] = diario;
        return "\nprinter: " + QJsonDocument(m).toJson().toStdString() + simulador.errores().toStdString();
    }

    testsupport::SimuladorEnPty simulador{QStringLiteral("COM3")};
    int siguienteVenta = 0;
    // Sale number -> "TC ID" of the sales the tills said were stored.
    std::map<int, QString> grabadas;
    std::set<QString> revisados;
    int documentosVistos = 0;
    int comparaciones = 0;
    // The sale whose till was killed between the printer's close and the
    // commit, until the next till's opening told of it; -1 none.
    int ventaEnCierre = -1;
    // The other till of the two-till trial, and the vouchers of it checked.
    std::unique_ptr<Caja> otra;
    std::set<QString> deLaOtra;
    int grabadosDeLaOtra = 0;

    enum class OtraCaja { Ninguna, MismoEquipo, OtroEquipo };
    void juicio(OtraCaja otraCaja);
};

TEST_P(Kill9Fiscal, EveryDocumentThePrinterClosedIsInTheBooksOnceAfterEachKill) { juicio(OtraCaja::Ninguna); }

// Beside the other till, on the control's model: the library's prints no
// invoice of the type the other till sells.
class Kill9FiscalDosCajas : public Kill9Fiscal {};

TEST_P(Kill9FiscalDosCajas, EveryDocumentIsInTheBooksOnceWhileAnotherTillOfTheWorkstationKeepsSelling)
{
    juicio(OtraCaja::MismoEquipo);
}

TEST_P(Kill9FiscalDosCajas, EveryDocumentIsInTheBooksOnceWhileAnotherWorkstationKeepsSelling)
{
    juicio(OtraCaja::OtroEquipo);
}

void Kill9Fiscal::juicio(OtraCaja otraCaja)
{
    const bool conOtraCaja = otraCaja != OtraCaja::Ninguna;
    const Interfaz& interfaz = GetParam();
    const unsigned semilla = static_cast<unsigned>(
        entero("PDV_KILL9_FISCAL_SEMILLA", static_cast<int>(interfaz.semilla + 7u * static_cast<unsigned>(otraCaja))));
    const int matadas = entero("PDV_KILL9_FISCAL_MATADAS", 6);
    std::cout << "[ semilla  ] " << interfaz.nombre
              << (otraCaja == OtraCaja::MismoEquipo  ? " beside another till of the workstation"
                  : otraCaja == OtraCaja::OtroEquipo ? " beside another workstation"
                                                     : "")
              << ": PDV_KILL9_FISCAL_SEMILLA=" << semilla << " PDV_KILL9_FISCAL_MATADAS=" << matadas << std::endl;
    std::mt19937 azar(semilla);
    ASSERT_NO_FATAL_FAILURE(instala(QString::fromLatin1(interfaz.modelo)));
    // The other till's customer on account has room for the whole trial's
    // invoices, its own and its sellers'.
    if (conOtraCaja)
        ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 900000000, Limite_Credito1 = 900000000, "
                               "Limite_Credito2 = 900000000, Limite_Credito4 = 900000000 WHERE CODIGO = '1103010'"));
    // The main connection lets the file go while the tills write.
    gDB().gCnn.Close();
    if (conOtraCaja) {
        ASSERT_NO_FATAL_FAILURE(arrancaOtraCaja(otraCaja == OtraCaja::MismoEquipo));
        ASSERT_NO_FATAL_FAILURE(esperaOtraCaja(-1));
    }

    int enCierre = 0, alAbrir = 0, cancelaciones = 0;
    for (int i = 0; i < matadas; ++i) {
        // Beside another till, every third round the cashier answers Cancelar
        // at a silence after a call drawn at random, and saves the sale again
        // once the printer answers; the till is killed after it stored it.
        if (conOtraCaja && i % 3 == 2) {
            const int llamada = std::uniform_int_distribution<int>(1, kLlamadasAlAzar)(azar);
            SCOPED_TRACE("round " + std::to_string(i) + ": Cancelar after call " + std::to_string(llamada));
            ASSERT_NO_FATAL_FAILURE(arrancaSimulador(
                {QStringLiteral("calla * %1 %2").arg(QLatin1String(kSilencioCancelar)).arg(llamada)}));
            Caja caja;
            ASSERT_NO_FATAL_FAILURE(arrancaCaja(caja, 0, true));
            ASSERT_TRUE(espera(caja, "LISTO\n", nullptr, i));
            caja.p.write("\n");
            ASSERT_NO_FATAL_FAILURE(esperaCancelado(caja, i));
            // Compared with the till idle: a silent printer at its opening
            // settled nothing, and its F2 settled what the last kill left.
            ASSERT_NO_FATAL_FAILURE(comparaAlAbrir(caja, i - 1));
            cancelaciones += caja.salida.contains("CANCELADO ");
            mata(caja);
            ASSERT_NO_FATAL_FAILURE(esperaOtraCaja(i));
            continue;
        }
        // Every other kill between the printer's close and the commit; the
        // others after a call drawn at random, in the till's opening too.
        const bool trasCerrar = conOtraCaja ? i % 3 == 1 : i % 2 == 1;
        const int cierre = trasCerrar ? std::uniform_int_distribution<int>(1, 3)(azar) : 0;
        const int llamada = trasCerrar ? 0 : std::uniform_int_distribution<int>(1, kLlamadasAlAzar)(azar);
        SCOPED_TRACE("kill " + std::to_string(i) + (trasCerrar ? " after close " + std::to_string(cierre)
                                                               : " after call " + std::to_string(llamada)));
        const QString silencio = QStringLiteral("calla * %1 %2").arg(QLatin1String(kSilencioSegundos)).arg(llamada);
        ASSERT_NO_FATAL_FAILURE(arrancaSimulador(trasCerrar ? QStringList() : QStringList{silencio}));
        Caja caja;
        ASSERT_NO_FATAL_FAILURE(arrancaCaja(caja, cierre));
        const char* callado = trasCerrar ? nullptr : "callado";
        if (espera(caja, "LISTO\n", callado, i)) {
            ASSERT_NO_FATAL_FAILURE(comparaAlAbrir(caja, i - 1));
            if (HasFailure())
                return;
            caja.p.write("\n");
            espera(caja, trasCerrar ? "CERRADO " : nullptr, callado, i);
        } else {
            // Killed in its opening: whatever it settled, it told no one the trial sees.
            ++alAbrir;
            ventaEnCierre = -1;
        }
        if (HasFailure())
            return;
        mata(caja);
        enCierre += trasCerrar;
        ASSERT_NO_FATAL_FAILURE(esperaOtraCaja(i));
    }
    // The last kill settled and compared by one more till, which then stops.
    ASSERT_NO_FATAL_FAILURE(arrancaSimulador({}));
    Caja ultima;
    ASSERT_NO_FATAL_FAILURE(arrancaCaja(ultima, 0));
    ASSERT_TRUE(espera(ultima, "LISTO\n", nullptr, matadas));
    ASSERT_NO_FATAL_FAILURE(comparaAlAbrir(ultima, matadas - 1));
    ultima.p.closeWriteChannel();
    EXPECT_TRUE(ultima.p.waitForFinished(kPlazoMs));
    if (otra) {
        std::cout << "[ otra caja] " << deLaOtra.size() << " vouchers stored by the other till" << std::endl;
        EXPECT_GT(deLaOtra.size(), 0u);
    }
    std::cout << "[ matadas  ] " << matadas << " rounds (" << enCierre << " kills between the close and the commit, "
              << alAbrir << " in a till's opening, " << cancelaciones << " rounds the cashier answered Cancelar), "
              << documentosVistos << " documents printed, " << grabadas.size()
              << " sales stored as the tills were told, " << comparaciones << " comparisons" << std::endl;
    // The kills landed in sales: the printer closed documents, some stored by the tills.
    if (matadas >= 2) {
        EXPECT_GT(documentosVistos, 0);
        EXPECT_EQ(enCierre, conOtraCaja ? (matadas + 1) / 3 : matadas / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, Kill9Fiscal, ::testing::ValuesIn(kInterfaces),
                         [](const ::testing::TestParamInfo<Interfaz>& i) { return std::string(i.param.nombre); });
INSTANTIATE_TEST_SUITE_P(Interfaces, Kill9FiscalDosCajas, ::testing::Values(kInterfaces[0]),
                         [](const ::testing::TestParamInfo<Interfaz>& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace ventatest
