// A fiscal printer that refuses the payment or the close of a document,
// rehearsed as an owner does it on the simulator program: the order written
// into its "ensayo.txt" before F2, naming which call of the save to refuse
// (the save first cancels whatever the printer holds open, which spends the
// first close of a ticket and the first invoice payment). The printer, on the
// day of its documents, says no daily closing is due: the cashier is not told
// one is. Nothing is stored, nothing is left open, and the sale saved again
// prints once.

#include "venta_fixture.h"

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

class ImpresoraRechaza : public VentaPorLaPuerta, public ::testing::WithParamInterface<Caso> {
protected:
    ~ImpresoraRechaza() override { serial::setPortMapping(QStringLiteral("COM3"), QString()); }

    void instala(bool biblioteca)
    {
        ASSERT_NO_FATAL_FAILURE(biblioteca ? registroImpresoraFiscal(QStringLiteral("Epson TM - T900FA"))
                                           : registroImpresoraFiscal());
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TK'"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, "
                               "DestinoDefault) VALUES ('TK', 'X', NULL, '', '1', 0, 'Controlador Fiscal: EPSON')"));
        facturasAlImpresorFiscal();
        std::string motivo;
        ASSERT_TRUE(simulador.arranca(QStringLiteral(PDV_SIMULADOR_FISCAL), {}, motivo)) << motivo;
        auto enlace = std::make_shared<fiscal::SerialLink>(1500);
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [enlace] { return enlace->backEnd(); });
    }

    std::unique_ptr<ventas::Venta> venta(const QString& tipo)
    {
        auto v = abreVenta();
        const bool tique = tipo == QLatin1String("TK");
        EXPECT_TRUE(v->eligeTipo(tipo)) << vistos();
        EXPECT_TRUE(v->ponCliente(tique ? QStringLiteral("1103000") : QStringLiteral("1103010"))) << vistos();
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

    testsupport::SimuladorEnPty simulador{QStringLiteral("COM3")};
};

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

} // namespace impresorarechazatest
