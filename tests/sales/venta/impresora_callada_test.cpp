// A fiscal printer that goes silent in the middle of a document (paper out, a
// loose cable, a busy printer) and afterwards carries out what it had been
// sent. The simulator program serves the printer over a socat pair and is told
// to stay silent, longer than the terminal waits for an answer, right after it
// carried out the opening, an item, the payment or the close of a ticket and of
// an invoice. After each, the printer's documents and the books agree: a
// document the printer closed is stored once, with its number, total and
// surcharge, and is not sold again; one it did not close leaves nothing stored
// and nothing open on the printer; the cashier reads one message; the sale
// saved again prints once.

#include "impresora_en_pty.h"

#include "platform/fiscal/serial_link.h"
#include "platform/serial/comm_port.h"
#include "support/simulador_en_pty.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

// The terminal's wait for each answer, and the printer's silence: well beyond
// that wait, short enough for the suite.
constexpr int kEsperaMs = 1500;
const char* const kSilencio = "5";

struct Caso {
    const char* nombre;
    const char* tipo;      // "TK" ticket, "FC" invoice (letter A)
    const char* funcion;   // the call after which the printer goes silent
    int vez;               // which call of it in the save (the run first cancels whatever is open)
    bool emitido;          // whether the printer ends up closing the document
    bool biblioteca = false;   // the model driven through the maker's library instead of the control
};

// The save's calls of each function: the run's first cancel sends one
// InvoicePayment and one CloseTicket (on the library one CerrarComprobante); a
// ticket's seller line is its first TicketPayment.
const Caso kCasos[] = {
    {"TiqueDeLaBibliotecaSilencioTrasUnItem", "TK", "ImprimirItem", 1, false, true},
    {"TiqueDeLaBibliotecaSilencioTrasCerrarAntesDeResponder", "TK", "CerrarComprobante", 2, true, true},
    {"TiqueSilencioTrasAbrir", "TK", "OpenTicket", 1, false},
    {"TiqueSilencioTrasUnItem", "TK", "TicketItem", 1, false},
    {"TiqueSilencioTrasElPago", "TK", "TicketPayment", 2, false},
    {"TiqueSilencioTrasCerrarAntesDeResponder", "TK", "CloseTicket", 2, true},
    {"FacturaSilencioTrasAbrir", "FC", "OpenInvoice", 1, false},
    {"FacturaSilencioTrasUnItem", "FC", "InvoiceItem", 1, false},
    {"FacturaSilencioTrasElPago", "FC", "InvoicePayment", 2, false},
    {"FacturaSilencioTrasCerrarAntesDeResponder", "FC", "CloseInvoice", 1, true},
};

class ImpresoraCallada : public ventatest::ImpresoraSimulada, public ::testing::WithParamInterface<Caso> {
protected:
    // The printer on COM3 as the program installs it, tickets and invoices routed to it.
    void instala(const QStringList& ensayo, bool biblioteca = false)
    {
        ASSERT_NO_FATAL_FAILURE(instalaImpresora(ensayo, biblioteca, kEsperaMs));
    }

    // The rice with a 10 % surcharge, paid in cash.
    std::unique_ptr<ventas::Venta> venta(const QString& tipo)
    {
        auto v = abreVenta();
        const bool tique = tipo == QLatin1String("TK");
        EXPECT_TRUE(v->eligeTipo(tipo)) << vistos();
        EXPECT_TRUE(v->ponCliente(tique ? QStringLiteral("1103000") : QStringLiteral("1103010"))) << vistos();
        EXPECT_TRUE(v->ponCampo(QStringLiteral("PorcRecargo"), QStringLiteral("10"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        EXPECT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        return v;
    }

    // The vouchers of the type stored in the books.
    int guardados(const QString& tipo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1'").arg(tipo)).toInt();
    }

    // The closed document of the printer is the voucher `id`, stored once with
    // its number, the total and surcharge shown, the printer's figures and what
    // was collected.
    void compruebaGuardado(const QJsonObject& doc, const QString& tipo, const QString& id, const Currency& total,
                           const Currency& recargo)
    {
        SCOPED_TRACE(QJsonDocument(doc).toJson().toStdString());
        ASSERT_EQ(id.size(), 13);
        EXPECT_EQ(id.mid(4, 8).toLongLong(), doc.value(QStringLiteral("numero")).toInteger());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1' AND "
                                       "IdComprobante = '%2' AND Impreso = 1")
                            .arg(tipo, id)),
                  QStringLiteral("1"));
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, tipo, id);
        c.documentoFiscal = doc;
        EXPECT_EQ(c.importe, total);
        EXPECT_EQ(c.porcRecargo, recargo);
        pdv::test::LoMostrado visto;
        visto.total = total;
        visto.cobrado = total;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    }

    std::string memoria()
    {
        QJsonObject m = simulador.memoria();
        QJsonArray diario;
        for (const auto& e : m.value(QStringLiteral("diario")).toArray())
            diario.append(e.toObject().value(QStringLiteral("f")).toString() + u' '
                          + QString::number(e.toObject().value(QStringLiteral("r")).toInt()));
        m[QStringLiteral("diario")] = diario;
        return QJsonDocument(m).toJson().toStdString() + simulador.errores().toStdString();
    }

};

TEST_P(ImpresoraCallada, WhatThePrinterIssuedTheBooksHoldOnceAndNoSalePrintsTwice)
{
    const Caso& caso = GetParam();
    const QString tipo = QString::fromLatin1(caso.tipo);
    ASSERT_NO_FATAL_FAILURE(instala({QStringLiteral("--ensayo"), QStringLiteral("calla %1 %2 %3")
                                                                     .arg(QLatin1String(caso.funcion),
                                                                          QLatin1String(kSilencio))
                                                                     .arg(caso.vez)},
                                    caso.biblioteca));
    const int antes = guardados(tipo);
    auto v = venta(tipo);
    const Currency total = v->totales().total;
    ASSERT_EQ(total, Currency::fromInt(1815)) << vistos();

    // F2 with the printer silent at the point of the case: one message of the
    // printer, which names what the cashier can check, and never the
    // daily-closing warning. (What the sales screen itself says when it takes
    // a refused save back is its own business.)
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("papel")), platform::ui::mr::OK);
    const auto primera = v->graba();
    services.scripted->dropExpectations();
    EXPECT_EQ(services.scripted->shown().size(), 1u) << vistos();
    EXPECT_EQ(QString::fromStdString(vistos()).indexOf(QStringLiteral("CIERRE Z")), -1) << vistos();
    EXPECT_EQ(bool(primera), caso.emitido) << primera.mensaje().toStdString() << " | " << vistos() << "\n" << memoria();

    // Nothing is left open on the printer either way.
    EXPECT_TRUE(simulador.memoria().value(QStringLiteral("abierto")).toObject().value(QStringLiteral("tipo")).toString().isEmpty())
        << memoria();
    QJsonArray docs = simulador.documentos();
    if (caso.emitido) {
        ASSERT_EQ(docs.size(), 1) << memoria();
        EXPECT_EQ(guardados(tipo), antes + 1);
        ASSERT_NO_FATAL_FAILURE(
            compruebaGuardado(docs.first().toObject(), tipo, v->ultimoComprobante(), total, Currency::fromInt(10)));
        // The sale went on to the next voucher: nothing of it is left to save again.
        EXPECT_TRUE(v->lineas().empty() || v->totales().total.isZero()) << vistos();
        return;
    }
    EXPECT_EQ(docs.size(), 0) << memoria();
    EXPECT_EQ(guardados(tipo), antes) << memoria();

    // The sale is still as typed, surcharge included, and saved again with the
    // printer answering it is printed once and stored once.
    EXPECT_EQ(v->totales().total, total) << vistos();
    services.scripted->clearShown();
    const auto segunda = v->graba();
    ASSERT_TRUE(segunda) << segunda.mensaje().toStdString() << " | " << vistos() << "\n" << memoria();
    docs = simulador.documentos();
    ASSERT_EQ(docs.size(), 1) << memoria();
    EXPECT_EQ(guardados(tipo), antes + 1);
    ASSERT_NO_FATAL_FAILURE(
        compruebaGuardado(docs.first().toObject(), tipo, v->ultimoComprobante(), total, Currency::fromInt(10)));
}

INSTANTIATE_TEST_SUITE_P(PuntosDelDocumento, ImpresoraCallada, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// An opening the printer refuses outright: the document never began, nothing
// is stored, and the sale saved again once the printer takes it prints once.
TEST_F(ImpresoraCallada, AnOpeningThePrinterRefusesStoresNothingAndTheSaleSavedAgainPrintsOnce)
{
    ASSERT_NO_FATAL_FAILURE(instala({QStringLiteral("--ensayo"), QStringLiteral("rechaza OpenTicket")}));
    const int antes = guardados(QStringLiteral("TK"));
    auto v = venta(QStringLiteral("TK"));
    const Currency total = v->totales().total;
    // The refusal's own messages (the printer's status and its likely causes,
    // the fiscal utility, the cancelled voucher).
    for (int i = 0; i < 4; ++i)
        services.scripted->expectMsgBox(testsupport::TextMatcher::any(), platform::ui::mr::OK);
    EXPECT_FALSE(v->graba()) << vistos();
    services.scripted->dropExpectations();
    EXPECT_EQ(simulador.documentos().size(), 0) << memoria();
    EXPECT_EQ(guardados(QStringLiteral("TK")), antes);

    auto otraVez = venta(QStringLiteral("TK"));
    const auto segunda = otraVez->graba();
    ASSERT_TRUE(segunda) << segunda.mensaje().toStdString() << " | " << vistos() << "\n" << memoria();
    const QJsonArray docs = simulador.documentos();
    ASSERT_EQ(docs.size(), 1) << memoria();
    EXPECT_EQ(guardados(QStringLiteral("TK")), antes + 1);
    ASSERT_NO_FATAL_FAILURE(compruebaGuardado(docs.first().toObject(), QStringLiteral("TK"),
                                              otraVez->ultimoComprobante(), total, Currency::fromInt(10)));
}

} // namespace
