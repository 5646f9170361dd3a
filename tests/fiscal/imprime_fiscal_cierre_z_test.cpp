// The daily-closing warning of a document the printer would not finish: its
// payment or its close refused, or the printer switched off there, on a ticket
// and a ticket-invoice, through the control and through the library. The
// cashier is told a daily closing (Z) is due only when the printer says so:
// here, when the day changed while the document was open and the printer
// holds documents of the earlier day.

#include "imprime_fiscal_fixture.h"

#include <tuple>

namespace avisocierreztest {

using namespace imprimefiscaltest;

const QString kEncienda = QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... ");
const QString kCierreZ = QStringLiteral("APARENTEMENTE NO SE REALIZÓ EL CIERRE Z DEL DIA ANTERIOR\r\n"
                                        "RECUERDE REALIZAR EL CIERRE");

enum class Falla { PagoRechazado, CierreRechazado, ApagadaEnElPago, ApagadaEnElCierre };

// Every payment and close, on its way to the device, passes a hook first.
class ControlVigilado : public fiscaltest::ControlGrabador {
public:
    using ControlGrabador::ControlGrabador;
    std::function<void(const QString&)> antes;
    bool TicketPayment(const QString& a, const QString& b, const QString& c) override
    {
        antes(QStringLiteral("TicketPayment"));
        return ControlGrabador::TicketPayment(a, b, c);
    }
    bool CloseTicket() override
    {
        antes(QStringLiteral("CloseTicket"));
        return ControlGrabador::CloseTicket();
    }
    bool InvoicePayment(const QString& a, const QString& b, const QString& c) override
    {
        antes(QStringLiteral("InvoicePayment"));
        return ControlGrabador::InvoicePayment(a, b, c);
    }
    bool CloseInvoice(const QString& a, const QString& b, const QString& c) override
    {
        antes(QStringLiteral("CloseInvoice"));
        return ControlGrabador::CloseInvoice(a, b, c);
    }
};

class BibliotecaVigilada : public fiscaltest::BibliotecaGrabadora {
public:
    using BibliotecaGrabadora::BibliotecaGrabadora;
    std::function<void(const QString&)> antes;
    std::int32_t CargarPago(std::int32_t a, std::int32_t b, std::int32_t c, const QString& d, const QString& e,
                            const QString& f, const QString& g, const QString& h) override
    {
        antes(QStringLiteral("CargarPago"));
        return BibliotecaGrabadora::CargarPago(a, b, c, d, e, f, g, h);
    }
    std::int32_t CerrarComprobante() override
    {
        antes(QStringLiteral("CerrarComprobante"));
        return BibliotecaGrabadora::CerrarComprobante();
    }
};

// (voucher type, library, failure, day changed while the document was open)
using Caso = std::tuple<const char*, bool, Falla, bool>;

class AvisoCierreZ : public ImpresionFiscalDemo, public ::testing::WithParamInterface<Caso> {
protected:
    void instalaVigilado(bool biblioteca)
    {
        auto dev = dispositivo;
        auto p = puertos;
        auto self = this;
        instala(biblioteca ? fiscaltest::kModeloBiblioteca : fiscaltest::kModeloControl, [dev, p, self] {
            const fiscal::FiscalBackEnd be = dev->backEnd();
            auto c = std::make_shared<ControlVigilado>(be.control, p);
            auto b = std::make_shared<BibliotecaVigilada>(be.library, p);
            c->antes = [self](const QString& f) { self->llega(f); };
            b->antes = c->antes;
            return fiscal::FiscalBackEnd{b, c};
        });
    }

    void llega(const QString& funcion)
    {
        if (funcion == apagaEn && ++llegadas == apagaVez)
            dispositivo->setPrinterOff(true);
    }

    // The call of the run that fails, and which of its calls it is: the run
    // first cancels whatever is open (the control's InvoicePayment and
    // CloseTicket, the library's CerrarComprobante), and a control ticket's
    // greeting is its first TicketPayment.
    static std::pair<QString, int> llamada(bool tique, bool biblioteca, bool pago)
    {
        if (biblioteca)
            return pago ? std::pair{QStringLiteral("CargarPago"), 1} : std::pair{QStringLiteral("CerrarComprobante"), 2};
        if (tique)
            return pago ? std::pair{QStringLiteral("TicketPayment"), 2} : std::pair{QStringLiteral("CloseTicket"), 2};
        return pago ? std::pair{QStringLiteral("InvoicePayment"), 2} : std::pair{QStringLiteral("CloseInvoice"), 1};
    }

    // The result the device's journal holds for the `vez`-th call of `funcion`.
    int resultado(const QString& funcion, int vez) const
    {
        int n = 0;
        for (const auto& e : dispositivo->journal()) {
            const QJsonObject o = e.toObject();
            if (o.value(QStringLiteral("f")).toString() == funcion && ++n == vez)
                return o.value(QStringLiteral("r")).toInt();
        }
        return -1;
    }

    QString apagaEn;
    int apagaVez = 0;
    int llegadas = 0;
};

TEST_P(AvisoCierreZ, TheDailyClosingWarningOnlyWhenThePrinterSaysAClosingIsDue)
{
    const auto [tipoTexto, biblioteca, falla, diaNuevo] = GetParam();
    const QString tipo = QString::fromLatin1(tipoTexto);
    const bool tique = tipo == QLatin1String("TK");
    const bool pago = falla == Falla::PagoRechazado || falla == Falla::ApagadaEnElPago;
    const bool apagada = falla == Falla::ApagadaEnElPago || falla == Falla::ApagadaEnElCierre;
    instalaVigilado(biblioteca);

    // A ticket of the day, so that the printer has documents a new day would close.
    const QString primero = QStringLiteral("000100000001B");
    guardaComprobante(QStringLiteral("TK"), primero,
                      {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"),
                        QStringLiteral("8.2645")}});
    ASSERT_EQ(imprime(QStringLiteral("TK"), primero, monto("10")).error, 0) << json(memoriaFiscal()).toStdString();
    ASSERT_EQ(documentos().size(), 1);
    dispositivo->clearJournal();

    const QString clave = QStringLiteral("000100000002B");
    guardaComprobante(tipo, clave,
                      {{QStringLiteral("A2"), QStringLiteral("ARROZ"), QStringLiteral("2"), QStringLiteral("15"),
                        QStringLiteral("12.3967")}});
    const auto [funcion, vez] = llamada(tique, biblioteca, pago);
    if (apagada) {
        apagaEn = funcion;
        apagaVez = vez;
    } else {
        dispositivo->refuseNext(funcion, 1, fiscal::codigo::ParametroInvalido, vez);
    }
    // Midnight passes while the line prints.
    auto medianoche = [this, diaNuevo = diaNuevo](int) {
        if (diaNuevo)
            services.fakeClock->setNow(services.fakeClock->now().addDays(1));
        return true;
    };
    alItemControl = [medianoche](int n, const QStringList&) { return medianoche(n); };
    alItemBiblioteca = medianoche;

    // Whatever else the failure says; what matters here is the warning.
    for (int i = 0; i < 12; ++i)
        dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK);
    const Resultado r = imprime(tipo, clave, monto("30"));
    dialogos().dropExpectations();

    std::string vistos;
    int aviso = -1, encienda = -1;
    const auto& mostrados = dialogos().shown();
    for (int i = 0; i < static_cast<int>(mostrados.size()); ++i) {
        vistos += mostrados[i].text.toStdString() + " | ";
        if (mostrados[i].text.contains(QStringLiteral("CIERRE Z"))) {
            aviso = i;
            EXPECT_EQ(mostrados[i].text, kCierreZ);
            EXPECT_EQ(mostrados[i].title, QStringLiteral("ATENCION"));
        }
        if (mostrados[i].text == kEncienda)
            encienda = i;
    }
    // The failure is where the case puts it, and the document is not issued.
    EXPECT_NE(resultado(funcion, vez), 0) << json(memoriaFiscal()).toStdString();
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    // A printer switched off says nothing of a closing.
    const bool debeAvisar = diaNuevo && !apagada;
    EXPECT_EQ(aviso >= 0, debeAvisar) << vistos;
    ASSERT_GE(encienda, 0) << vistos;
    if (debeAvisar) {
        EXPECT_LT(aviso, encienda) << vistos;
    }
}

std::string nombre(const ::testing::TestParamInfo<Caso>& i)
{
    const auto [tipo, biblioteca, falla, diaNuevo] = i.param;
    static const char* const fallas[] = {"PagoRechazado", "CierreRechazado", "ApagadaEnElPago", "ApagadaEnElCierre"};
    return std::string(std::string_view(tipo) == "TK" ? "Tique" : "TiqueFactura") + (biblioteca ? "Biblioteca" : "Control")
           + fallas[static_cast<int>(falla)] + (diaNuevo ? "ConCierreZPendiente" : "SinCierreZPendiente");
}

INSTANTIATE_TEST_SUITE_P(Casos, AvisoCierreZ,
                         ::testing::Combine(::testing::Values("TK", "TKFC"), ::testing::Bool(),
                                            ::testing::Values(Falla::PagoRechazado, Falla::CierreRechazado,
                                                              Falla::ApagadaEnElPago, Falla::ApagadaEnElCierre),
                                            ::testing::Bool()),
                         nombre);

} // namespace avisocierreztest
