#pragma once
// The tax agency's taxpayer registry as the taxpayer lookup uses it: a client
// that takes the represented CUIT, logs in with a certificate and a private
// key, and answers one taxpayer at a time. A client is made for one lookup and
// dropped after it, so no login outlives the question it served.
//
// This installation has no client for the agency's web service: the client the
// program makes is the unavailable one, which refuses the login with a clear
// text. Tests use the scripted client of scripted_taxpayer_registry.h.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::net {

// The taxpayer's fiscal address.
struct DomicilioPadron {
    QString Direccion;              // street and number
    QString Localidad;
    QString CodigoPostal;
    std::int32_t IdProvincia = 0;   // the agency's province number
    QString DescripcionProvincia;
};

// One taxpayer as the registry answers.
struct PersonaPadron {
    QString Apellido;
    QString Denominacion;           // the taxpayer's name
    QString RazonSocial;
    DomicilioPadron Domicilio;
    std::int32_t CategoriaIva = 0;  // the agency's tax category
    QString Estado;                 // registration state text
};

class TaxpayerRegistry {
public:
    virtual ~TaxpayerRegistry() = default;

    // The CUIT on whose behalf the questions are asked.
    virtual void setCuit(double cuit) = 0;
    // The agency's production service rather than its test service.
    virtual void setProduccion(bool produccion) = 0;
    // Logs in with the certificate and private-key files; false when refused
    // (MensajeError says why).
    virtual bool Autenticar(const QString& certificado, const QString& clavePrivada) = 0;
    // Fills the taxpayer; false when the registry refused the question or has
    // no such taxpayer (MensajeError says why). A service that does not answer
    // in time raises VbError vberr::HttpTimeout.
    virtual bool ConsultarPersona(double cuit, PersonaPadron& persona) = 0;
    virtual QString MensajeError() const = 0;
};

// Makes the client of one lookup.
using FabricaRegistro = std::function<std::unique_ptr<TaxpayerRegistry>()>;

// The client of an installation without the agency's service: every login is
// refused with "Servicio de padrón no disponible en esta instalación".
class UnavailableTaxpayerRegistry : public TaxpayerRegistry {
public:
    static QString texto();

    void setCuit(double) override {}
    void setProduccion(bool) override {}
    bool Autenticar(const QString&, const QString&) override;
    bool ConsultarPersona(double, PersonaPadron&) override;
    QString MensajeError() const override { return mensaje_; }

private:
    QString mensaje_;
};

// The factory the program uses until a real client exists.
FabricaRegistro fabricaRegistroNoDisponible();

} // namespace platform::net
