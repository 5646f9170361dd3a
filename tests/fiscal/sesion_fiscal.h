/*
 * Two forwarding wrappers sit between the fiscal module and the simulated device: they note the
 * port set-up arguments in one shared Puertos and pass the calls on with their results unchanged.
 * grabando puts them around whatever a factory returns and counts its runs. The fixture's
 * constructor installs such a factory in the session, and usa then writes the printer record and
 * runs the start-up. A test drives the module through the session and afterwards reads the noted
 * arguments, the count and the device's memory.
 */
#pragma once
// A session whose workstation has a fiscal printer: the simulated device with
// its memory in a temporary folder, the workstation's record naming the model
// and the port, scripted dialogs and a fixed clock. The back ends are wrapped
// so that a test sees the port set-up the module sent.

#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"
#include "session/session_state.h"
#include "support/fake_services.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace fiscaltest {

// usa pads these to 150 characters before storing them, so this 17-character name gets 133
// trailing blanks.
inline const QString kModeloBiblioteca = QStringLiteral("Epson TM - T900FA");
inline const QString kModeloControl = QStringLiteral("EPSON TM-U220 AF");

// What the port set-up handed to each back end.
struct Puertos {
    // Texts stand in call order. Wrappers from later factory runs append to the same lists, and
    // the fixture's constructor already runs one start-up, so a test that looks at a later set-up
    // should compare with the size before it or look at the last entry.
    QStringList configurados;          // ConfigurarPuerto arguments
    QList<int> numeros;                // setPortNumber arguments
    QList<bool> indicador;             // setIndicator arguments
};

// Only ConfigurarPuerto does more than forward. A method added to the interface needs its
// forwarding line here too, and the result codes must go back untouched, since the module under
// test acts on what it gets from this object.
class BibliotecaGrabadora : public fiscal::IFiscalLibrary {
public:
    // Both pointers must be non-null, because the methods use them without a check.
    BibliotecaGrabadora(std::shared_ptr<fiscal::IFiscalLibrary> in, std::shared_ptr<Puertos> p)
        : in_(std::move(in)), p_(std::move(p)) {}
    std::int32_t Conectar() override { return in_->Conectar(); }
    std::int32_t Desconectar() override { return in_->Desconectar(); }
    std::int32_t Cancelar() override { return in_->Cancelar(); }
    std::int32_t CerrarComprobante() override { return in_->CerrarComprobante(); }
    std::int32_t ConfigurarPuerto(const QString& puerto) override
    {
        // Noted before the call goes on, so a port that the wrapped library refuses is still in
        // the list.
        p_->configurados << puerto;
        return in_->ConfigurarPuerto(puerto);
    }
    std::int32_t AbrirComprobante(std::int32_t t) override { return in_->AbrirComprobante(t); }
    std::int32_t ConfigurarPreciosConIva(bool c) override { return in_->ConfigurarPreciosConIva(c); }
    std::int32_t ImprimirItem(std::int32_t a, const QString& b, const QString& c, const QString& d, std::int32_t e,
                              bool f, const QString& g, std::int32_t h, const QString& i, const QString& j,
                              std::int32_t k) override
    {
        return in_->ImprimirItem(a, b, c, d, e, f, g, h, i, j, k);
    }
    std::int32_t CargarDatosCliente(const QString& a, const QString& b, const QString& c, const QString& d,
                                    const QString& e, std::int16_t f, const QString& g, std::int16_t h) override
    {
        return in_->CargarDatosCliente(a, b, c, d, e, f, g, h);
    }
    std::int32_t CargarComprobanteAsociado(const QString& a) override { return in_->CargarComprobanteAsociado(a); }
    std::int32_t CargarTextoExtra(const QString& a) override { return in_->CargarTextoExtra(a); }
    std::int32_t CargarOtrosTributos(std::int32_t a, const QString& b, const QString& c, std::int32_t d) override
    {
        return in_->CargarOtrosTributos(a, b, c, d);
    }
    std::int32_t CargarPago(std::int32_t a, std::int32_t b, std::int32_t c, const QString& d, const QString& e,
                            const QString& f, const QString& g, const QString& h) override
    {
        return in_->CargarPago(a, b, c, d, e, f, g, h);
    }
    std::int32_t CargarAjuste(std::int32_t a, const QString& b, const QString& c, std::int32_t d,
                              const QString& e) override
    {
        return in_->CargarAjuste(a, b, c, d, e);
    }
    std::int32_t EnviarComando(const QString& a) override { return in_->EnviarComando(a); }
    // r goes on by reference, so what the wrapped library writes lands directly in the caller's
    // string; a local copy here would lose it. The other queries with r work the same way.
    std::int32_t ConsultarSubTotalNetoComprobanteActual(QString& r, std::int32_t n) override
    {
        return in_->ConsultarSubTotalNetoComprobanteActual(r, n);
    }
    std::int32_t ConsultarNumeroComprobanteUltimo(const QString& c, QString& r, std::int32_t n) override
    {
        return in_->ConsultarNumeroComprobanteUltimo(c, r, n);
    }
    std::int32_t ConsultarNumeroPuntoDeVenta(QString& r, std::int32_t n) override
    {
        return in_->ConsultarNumeroPuntoDeVenta(r, n);
    }
    std::int32_t ConsultarDescripcionDeError(std::int32_t c, QString& r, std::int32_t n) override
    {
        return in_->ConsultarDescripcionDeError(c, r, n);
    }
    std::int32_t CancelarComprobanteFactura() override { return in_->CancelarComprobanteFactura(); }
    std::int32_t ConsultarFecha(QString& r, std::int32_t n) override { return in_->ConsultarFecha(r, n); }
    std::int32_t ConsultarEstadoFiscal(QString& r, std::int32_t n) override { return in_->ConsultarEstadoFiscal(r, n); }
    std::int32_t CierreDiario(const QString& t) override { return in_->CierreDiario(t); }
    std::int32_t ImprimirTextoNoFiscal(const QString& t) override { return in_->ImprimirTextoNoFiscal(t); }
    std::int32_t CerrarTextoNoFiscal() override { return in_->CerrarTextoNoFiscal(); }
    // No silence flag is kept here: the query and the clearing both go to in_, so the two cannot
    // disagree.
    bool silenceSeen() const override { return in_->silenceSeen(); }
    void clearSilence() override { in_->clearSilence(); }

private:
    // Shared ownership keeps the real back end alive after the factory's FiscalBackEnd, a local of
    // the lambda in grabando, is gone.
    std::shared_ptr<fiscal::IFiscalLibrary> in_;
    std::shared_ptr<Puertos> p_;
};

// The counterpart for the control interface, where the port set-up arrives as two setters instead
// of one text. Those two are noted and the rest is plain forwarding.
class ControlGrabador : public fiscal::IFiscalControl {
public:
    ControlGrabador(std::shared_ptr<fiscal::IFiscalControl> in, std::shared_ptr<Puertos> p)
        : in_(std::move(in)), p_(std::move(p)) {}
    bool Closing(const QString& a, const QString& b) override { return in_->Closing(a, b); }
    bool DateTime(const QString& a, const QString& b, const QString& c) override { return in_->DateTime(a, b, c); }
    bool Status(const QString& a) override { return in_->Status(a); }
    bool Drawer(const QString& a) override { return in_->Drawer(a); }
    bool NonFiscalLine(const QString& a) override { return in_->NonFiscalLine(a); }
    bool CloseNonFiscal() override { return in_->CloseNonFiscal(); }
    bool OpenTicket(const QString& a) override { return in_->OpenTicket(a); }
    bool TicketItem(const QStringList& a) override { return in_->TicketItem(a); }
    bool TicketSubtotal(const QString& a, const QString& b) override { return in_->TicketSubtotal(a, b); }
    bool TicketPayment(const QString& a, const QString& b, const QString& c) override
    {
        return in_->TicketPayment(a, b, c);
    }
    bool CloseTicket() override { return in_->CloseTicket(); }
    bool OpenInvoice(const QStringList& a) override { return in_->OpenInvoice(a); }
    bool InvoiceItem(const QStringList& a) override { return in_->InvoiceItem(a); }
    bool PricesWithVat(bool a) override { return in_->PricesWithVat(a); }
    bool InvoiceSubtotal(const QString& a, const QString& b) override { return in_->InvoiceSubtotal(a, b); }
    bool OtherTax(const QString& a, const QString& b, const QString& c, const QString& d) override
    {
        return in_->OtherTax(a, b, c, d);
    }
    bool InvoicePayment(const QString& a, const QString& b, const QString& c) override
    {
        return in_->InvoicePayment(a, b, c);
    }
    bool CloseInvoice(const QString& a, const QString& b, const QString& c) override
    {
        return in_->CloseInvoice(a, b, c);
    }
    void setIndicator(bool on) override
    {
        // The setter returns nothing, so this list is the record a test has of the value and of
        // how often it was sent.
        p_->indicador << on;
        in_->setIndicator(on);
    }
    void setPortNumber(std::int16_t port) override
    {
        // The 16-bit port widens to int without loss.
        p_->numeros << port;
        in_->setPortNumber(port);
    }
    QString PrinterStatus() const override { return in_->PrinterStatus(); }
    QString FiscalStatus() const override { return in_->FiscalStatus(); }
    QString Answer(int field) const override { return in_->Answer(field); }
    bool silenceSeen() const override { return in_->silenceSeen(); }
    void clearSilence() override { in_->clearSilence(); }

private:
    std::shared_ptr<fiscal::IFiscalControl> in_;
    std::shared_ptr<Puertos> p_;
};

// Wraps every back end a factory gives; counts the controls made.
inline std::function<fiscal::FiscalBackEnd()> grabando(std::function<fiscal::FiscalBackEnd()> fabrica,
                                                       std::shared_ptr<Puertos> p, std::shared_ptr<int> controles)
{
    // The captures are copies, so the closure stays valid after grabando returns. Each run builds
    // a new pair of wrappers, but they all share the same p and the same counter.
    return [fabrica, p, controles] {
        fiscal::FiscalBackEnd be = fabrica();
        // Raises the shared number, not the pointer. It comes after fabrica(), so a factory that
        // throws is not counted.
        ++*controles;
        return fiscal::FiscalBackEnd{std::make_shared<BibliotecaGrabadora>(be.library, p),
                                     std::make_shared<ControlGrabador>(be.control, p)};
    };
}

// GoogleTest builds a new fixture object for each test, so the folder, the device, the lists and
// the counter start afresh each time.
class SesionFiscal : public ::testing::Test {
protected:
    // By the time this body runs, the member initialisers have created puertos and controles,
    // which the factory below needs.
    SesionFiscal() : services(testsupport::makeTestServices()), s(services)
    {
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(dir.path(), services.clock);
        // A local copy lets the lambda hold the device itself instead of this, so the installed
        // factory keeps it alive and does not depend on the fixture object.
        auto dev = dispositivo;
        // This goes before usa, whose start-up should find the recording factory already in place.
        Rt_PrnFiscal::InstalaDispositivo(
            s, grabando([dev] { return dev->backEnd(); }, puertos, controles));
        usa(kModeloControl);
    }

    // The workstation's record names the model and the port; unless told
    // otherwise the port set-up runs, as the sales screen's start-up does.
    void usa(const QString& modelo, const QString& puerto = QStringLiteral("COM3"), bool iniciar = true)
    {
        // A reference, so the assignments change the session's own record. With iniciar false
        // nothing else happens, and the test has to run the start-up itself for the new model or
        // port to be set up.
        auto& r = ModGlobal::gRegImpresoraFiscal(s);
        r.Clave = QStringLiteral("CAJA01|cajero");
        r.Modelo = modelo.leftJustified(150, u' ');
        // Pads to five characters: COM3 gets one blank and COM12 none. leftJustified does not cut
        // longer text unless told to.
        r.Puerto = puerto.leftJustified(5, u' ');
        if (iniciar)
            Rt_PrnFiscal::InicializaImpresoraFiscal(s);
    }

    testsupport::ScriptedDialogs& dialogos() { return *services.scripted; }
    // Asks the device on each call, so an object fetched before a print does not show that print.
    QJsonObject memoria() const { return dispositivo->memory(); }
    // A missing key gives an empty object, not an error, so a test can look up fields without
    // checking first.
    QJsonObject abierto() const { return memoria().value(QStringLiteral("abierto")).toObject(); }

    // The order of these members matters: s is built from services, so it must be declared after
    // it, and it is then destroyed before it.
    testsupport::TestServices services;
    Session s;
    // The folder is deleted with the fixture, so no fiscal memory passes from one test to the
    // next.
    QTemporaryDir dir;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
    std::shared_ptr<Puertos> puertos = std::make_shared<Puertos>();
    // Goes up by one per factory run, which shows whether a step made a new back end. The
    // constructor's start-up may already have raised it, so compare with the value before the
    // step.
    std::shared_ptr<int> controles = std::make_shared<int>(0);
};

} // namespace fiscaltest
