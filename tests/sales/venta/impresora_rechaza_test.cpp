// A fiscal printer that refuses the payment or the close of a document,
// rehearsed as an owner does it on the simulator program: the order written
// into its "ensayo.txt" before F2, naming which call of the save to refuse
// (the save first cancels whatever the printer holds open, which spends the
// first close of a ticket and the first invoice payment). The printer, on the
// day of its documents, says no daily closing is due: the cashier is not told
// one is. Nothing is stored, nothing is left open, and the sale saved again
// prints once.

#include "impresora_en_pty.h"

#include "platform/fiscal/serial_link.h"
#include "platform/serial/comm_port.h"
#include "support/simulador_en_pty.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace impresorarechazatest {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

const QString kEncienda = QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... ");

struct Caso {
    const char* nombre;
    const char* tipo;    // "TK" ticket, "TKFC" ticket-invoice (letter A)
    const char* orden;   // as the owner writes it
    const char* funcion; // the call it refuses
    int vez;             // which call of the save
    bool biblioteca = false;
};

const Caso kCasos[] = {
    {"TiquePagoRechazado", "TK", "rechaza TicketPayment 10 1 2", "TicketPayment", 2},
    {"TiqueCierreRechazado", "TK", "rechaza CloseTicket 10 1 2", "CloseTicket", 2},
    {"TiqueFacturaPagoRechazado", "TKFC", "rechaza InvoicePayment 10 1 2", "InvoicePayment", 2},
    {"TiqueFacturaCierreRechazado", "TKFC", "rechaza CloseInvoice", "CloseInvoice", 1},
    {"TiqueDeLaBibliotecaPagoRechazado", "TK", "rechaza CargarPago", "CargarPago", 1, true},
    {"TiqueDeLaBibliotecaCierreRechazado", "TK", "rechaza CerrarComprobante 10 1 2", "CerrarComprobante", 2, true},
    {"TiqueFacturaDeLaBibliotecaPagoRechazado", "TKFC", "rechaza CargarPago", "CargarPago", 1, true},
    {"TiqueFacturaDeLaBibliotecaCierreRechazado", "TKFC", "rechaza CerrarComprobante 10 1 2", "CerrarComprobante", 2,
     true},
};

// The simulator program on COM3, tickets and invoices routed to it.
class ImpresoraEnPty : public ventatest::ImpresoraSimulada {
protected:
    void instala(bool biblioteca)
    {
        ASSERT_NO_FATAL_FAILURE(instalaImpresora({}, biblioteca, 1500));
    }

    // A ticket to the final consumer, or a ticket-invoice of letter A (the
    // registered customer) or B (the final consumer).
    std::unique_ptr<ventas::Venta> venta(const QString& tipo, bool letraB = false)
    {
        auto v = abreVenta();
        const bool tique = tipo == QLatin1String("TK");
        EXPECT_TRUE(v->eligeTipo(tipo)) << vistos();
        EXPECT_TRUE(v->ponCliente(tique || letraB ? QStringLiteral("1103000") : QStringLiteral("1103010"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        EXPECT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        return v;
    }

    int guardados(const QString& tipo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1'").arg(tipo)).toInt();
    }

    // The result the program's journal holds for each call of `funcion`.
    QList<int> resultados(const QString& funcion)
    {
        QList<int> r;
        for (const auto& e : simulador.memoria().value(QStringLiteral("diario")).toArray())
            if (e.toObject().value(QStringLiteral("f")).toString() == funcion)
                r << e.toObject().value(QStringLiteral("r")).toInt();
        return r;
    }

    std::string memoria() { return QJsonDocument(simulador.memoria()).toJson().toStdString() + simulador.errores().toStdString(); }

};

class ImpresoraRechaza : public ImpresoraEnPty, public ::testing::WithParamInterface<Caso> {};

TEST_P(ImpresoraRechaza, TheRehearsedRefusalStoresNothingWarnsOfNoClosingAndTheSaleSavedAgainPrintsOnce)
{
    const Caso& caso = GetParam();
    const QString tipo = QString::fromLatin1(caso.tipo);
    ASSERT_NO_FATAL_FAILURE(instala(caso.biblioteca));
    const int antes = guardados(tipo);
    auto v = venta(tipo);
    const Currency total = v->totales().total;

    // Written before F2; the program takes it at its next call.
    {
        QFile ensayo(QDir(simulador.carpeta()).filePath(QStringLiteral("ensayo.txt")));
        ASSERT_TRUE(ensayo.open(QIODevice::WriteOnly));
        ensayo.write(QByteArray(caso.orden) + '\n');
    }
    services.scripted->clearShown();
    for (int i = 0; i < 10; ++i)
        services.scripted->expectMsgBox(testsupport::TextMatcher::any(), platform::ui::mr::OK);
    const auto primera = v->graba();
    services.scripted->dropExpectations();
    EXPECT_FALSE(primera) << vistos() << "\n" << memoria();
    EXPECT_NE(QString::fromStdString(vistos()).indexOf(kEncienda), -1) << vistos();
    EXPECT_EQ(QString::fromStdString(vistos()).indexOf(QStringLiteral("CIERRE Z")), -1) << vistos();
    // The order fell on the call it names, and on that one only (the
    // opening cancel's close finds nothing open, which is no refusal).
    const QList<int> r = resultados(QString::fromLatin1(caso.funcion));
    ASSERT_GE(r.size(), caso.vez) << memoria();
    for (int i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i] == fiscal::codigo::ImpresoraApagada, i == caso.vez - 1) << i << "\n" << memoria();
    EXPECT_TRUE(simulador.documentos().isEmpty()) << memoria();
    EXPECT_TRUE(simulador.memoria().value(QStringLiteral("abierto")).toObject().value(QStringLiteral("tipo")).toString().isEmpty())
        << memoria();
    EXPECT_EQ(guardados(tipo), antes);

    // F2 again on the same sale: printed once, stored once.
    services.scripted->clearShown();
    const auto segunda = v->graba();
    ASSERT_TRUE(segunda) << segunda.mensaje().toStdString() << " | " << vistos() << "\n" << memoria();
    EXPECT_EQ(simulador.documentos().size(), 1) << memoria();
    EXPECT_EQ(guardados(tipo), antes + 1);
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1' AND IdComprobante = '%2'")
                          .arg(tipo, v->ultimoComprobante())),
              total);
}

INSTANTIATE_TEST_SUITE_P(Ordenes, ImpresoraRechaza, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// The printer switched off at the payment or the close, rehearsed as the
// owner does it: from that call on, the printer refuses (code 10, "printer
// off") the cancels and the questions that follow, so the document stays open
// on it. The cashier is told that the cancel could not be confirmed, never
// that the voucher was cancelled; nothing is stored; the sale saved again
// with the printer back cancels what it left open and prints once.
struct Apagado {
    const char* nombre;
    const char* tipo;   // "TK" ticket, "TKFC" ticket-invoice
    bool letraB;        // a ticket-invoice to the final consumer
    bool biblioteca;
    // The orders, one a line; each "rechaza FUNCION 10 VECES VEZ", counting the
    // save's own calls: on the control it first asks four Status (the number
    // and the limit), then cancels whatever is open (one InvoicePayment and one
    // CloseTicket; Cancelar and CerrarComprobante on the library); after the
    // failure come the daily-closing question and two cancels, each checked.
    const char* ordenes;
    // What the cashier is told of the document left on the printer.
    const char* verdad;
};

const char* const kSinConfirmar = "No se pudo confirmar la cancelación";
const char* const kSigueAbierto = "sigue abierto en la impresora";

const Apagado kApagados[] = {
    {"TiqueEnElPago", "TK", false, false,
     "rechaza TicketPayment 10 1 2\nrechaza InvoicePayment 10 2 2\nrechaza Status 10 3 5", kSinConfirmar},
    {"TiqueEnElCierre", "TK", false, false,
     "rechaza CloseTicket 10 1 2\nrechaza InvoicePayment 10 2 2\nrechaza Status 10 3 5", kSinConfirmar},
    {"TiqueFacturaAEnElPago", "TKFC", false, false, "rechaza InvoicePayment 10 3 2\nrechaza Status 10 3 5",
     kSinConfirmar},
    {"TiqueFacturaBEnElPago", "TKFC", true, false, "rechaza InvoicePayment 10 3 2\nrechaza Status 10 3 5",
     kSinConfirmar},
    {"TiqueFacturaAEnElCierre", "TKFC", false, false,
     "rechaza CloseInvoice 10 1 1\nrechaza InvoicePayment 10 2 4\nrechaza Status 10 3 5", kSinConfirmar},
    {"TiqueFacturaBEnElCierre", "TKFC", true, false,
     "rechaza CloseInvoice 10 1 1\nrechaza InvoicePayment 10 2 4\nrechaza Status 10 3 5", kSinConfirmar},
    // The printer still answers its status, and says the document is open.
    {"TiqueFacturaACuyaCancelacionRechaza", "TKFC", false, false, "rechaza InvoicePayment 10 3 2", kSigueAbierto},
    {"TiqueDeLaBibliotecaEnElPago", "TK", false, true,
     "rechaza CargarPago 10 1 1\nrechaza CancelarComprobanteFactura 10 2 1\nrechaza Cancelar 10 2 2\n"
     "rechaza ConsultarEstadoFiscal 10 1 1",
     kSinConfirmar},
    {"TiqueDeLaBibliotecaEnElCierre", "TK", false, true,
     "rechaza CerrarComprobante 10 1 2\nrechaza CancelarComprobanteFactura 10 2 1\nrechaza Cancelar 10 2 2\n"
     "rechaza ConsultarEstadoFiscal 10 1 1",
     kSinConfirmar},
    {"TiqueFacturaADeLaBibliotecaEnElPago", "TKFC", false, true,
     "rechaza CargarPago 10 1 1\nrechaza CancelarComprobanteFactura 10 2 1\nrechaza Cancelar 10 3 2\n"
     "rechaza ConsultarEstadoFiscal 10 1 1",
     kSinConfirmar},
    {"TiqueFacturaBDeLaBibliotecaEnElCierre", "TKFC", true, true,
     "rechaza CerrarComprobante 10 1 2\nrechaza CancelarComprobanteFactura 10 2 1\nrechaza Cancelar 10 2 2\n"
     "rechaza ConsultarEstadoFiscal 10 1 1",
     kSinConfirmar},
};

class ImpresoraApagada : public ImpresoraEnPty, public ::testing::WithParamInterface<Apagado> {};

TEST_P(ImpresoraApagada, ACancelThePrinterDidNotConfirmIsNeverReportedDoneAndTheSaleSavedAgainPrintsOnce)
{
    const Apagado& caso = GetParam();
    const QString tipo = QString::fromLatin1(caso.tipo);
    ASSERT_NO_FATAL_FAILURE(instala(caso.biblioteca));
    const int antes = guardados(tipo);
    auto v = venta(tipo, caso.letraB);
    ASSERT_EQ(v->encabezado().letra.trimmed(), QString::fromLatin1(tipo == QLatin1String("TK") ? "X"
                                                                   : caso.letraB                ? "B"
                                                                                                : "A"));
    const Currency total = v->totales().total;
    {
        QFile ensayo(QDir(simulador.carpeta()).filePath(QStringLiteral("ensayo.txt")));
        ASSERT_TRUE(ensayo.open(QIODevice::WriteOnly));
        ensayo.write(QByteArray(caso.ordenes) + '\n');
    }
    services.scripted->clearShown();
    for (int i = 0; i < 10; ++i)
        services.scripted->expectMsgBox(testsupport::TextMatcher::any(), platform::ui::mr::OK);
    const auto primera = v->graba();
    services.scripted->dropExpectations();
    const QString visto = QString::fromStdString(vistos());
    EXPECT_FALSE(primera) << vistos() << "\n" << memoria();
    // Every refusal fell on the call it names: the printer was off from there on.
    for (const QString& orden : QString::fromLatin1(caso.ordenes).split(u'\n')) {
        const QStringList w = orden.split(u' ');
        EXPECT_EQ(resultados(w[1]).count(fiscal::codigo::ImpresoraApagada), w[3].toInt()) << orden.toStdString()
                                                                                            << "\n" << memoria();
    }
    // What the cashier read is true: the printer did not confirm the cancel,
    // and the document is indeed still open on it.
    EXPECT_NE(visto.indexOf(QString::fromUtf8(caso.verdad)), -1) << vistos();
    EXPECT_NE(visto.indexOf(kEncienda), -1) << vistos();
    EXPECT_EQ(visto.indexOf(QStringLiteral("ha sido cancelado")), -1) << vistos();
    EXPECT_EQ(visto.indexOf(QStringLiteral("CIERRE Z")), -1) << vistos();
    EXPECT_NE(primera.mensaje().indexOf(QString::fromUtf8(caso.verdad)), -1) << primera.mensaje().toStdString();
    EXPECT_FALSE(
        simulador.memoria().value(QStringLiteral("abierto")).toObject().value(QStringLiteral("tipo")).toString().isEmpty())
        << memoria();
    EXPECT_TRUE(simulador.documentos().isEmpty()) << memoria();
    EXPECT_EQ(guardados(tipo), antes);

    // The printer back: F2 again cancels what was left open and prints once.
    services.scripted->clearShown();
    const auto segunda = v->graba();
    ASSERT_TRUE(segunda) << segunda.mensaje().toStdString() << " | " << vistos() << "\n" << memoria();
    EXPECT_EQ(simulador.documentos().size(), 1) << memoria();
    EXPECT_TRUE(
        simulador.memoria().value(QStringLiteral("abierto")).toObject().value(QStringLiteral("tipo")).toString().isEmpty())
        << memoria();
    EXPECT_EQ(guardados(tipo), antes + 1);
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1' AND IdComprobante = '%2'")
                          .arg(tipo, v->ultimoComprobante())),
              total);
    EXPECT_EQ(v->ultimoComprobante().mid(4, 8).toLongLong(),
              simulador.documentos().first().toObject().value(QStringLiteral("numero")).toInteger());
}

INSTANTIATE_TEST_SUITE_P(Ordenes, ImpresoraApagada, ::testing::ValuesIn(kApagados),
                         [](const ::testing::TestParamInfo<Apagado>& i) { return std::string(i.param.nombre); });

} // namespace impresorarechazatest
