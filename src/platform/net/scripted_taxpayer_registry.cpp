/*
 * Plays back queued answers to clients that stand in for the registry. A ScriptedTaxpayerRegistry
 * and its clients share one Estado: the script's methods push answers at the back, and building a
 * client takes the front one and opens a Llamada that its calls then fill. An answer must be
 * queued before the client that needs it is made, since a client never looks at the queue again.
 */
#include "platform/net/scripted_taxpayer_registry.h"

#include "platform/basic/error.h"

namespace platform::net {

class ClienteGuionado : public TaxpayerRegistry {
public:
    explicit ClienteGuionado(std::shared_ptr<ScriptedTaxpayerRegistry::Estado> estado) : estado_(std::move(estado))
    {
        estado_->llamadas.emplace_back();
        // The position is kept rather than a reference, because the next client's emplace_back may
        // move the vector's elements.
        indice_ = estado_->llamadas.size() - 1;
        if (!estado_->respuestas.empty()) {
            respuesta_ = estado_->respuestas.front();
            estado_->respuestas.pop_front();
            hayRespuesta_ = true;
        }
    }

    void setCuit(double cuit) override { llamada().cuitRepresentada = cuit; }
    void setProduccion(bool produccion) override { llamada().produccion = produccion; }

    bool Autenticar(const QString& certificado, const QString& clavePrivada) override
    {
        llamada().certificado = certificado;
        llamada().clavePrivada = clavePrivada;
        if (!hayRespuesta_) {
            mensaje_ = QStringLiteral("sin respuesta guionada");
            return false;
        }
        if (respuesta_.tipo == ScriptedTaxpayerRegistry::Tipo::LoginRechazado) {
            mensaje_ = respuesta_.mensaje;
            return false;
        }
        llamada().autenticado = true;
        return true;
    }

    // Expects an Autenticar that returned true, since a client without an answer still holds the
    // default type Encontrado. Repeated questions get the same answer.
    bool ConsultarPersona(double cuit, PersonaPadron& persona) override
    {
        // Recorded before the switch, so a question that ends in the timeout exception is counted
        // too.
        llamada().consultas.push_back(cuit);
        switch (respuesta_.tipo) {
        case ScriptedTaxpayerRegistry::Tipo::Encontrado:
            persona = respuesta_.persona;
            return true;
        case ScriptedTaxpayerRegistry::Tipo::SinRespuesta:
            throw VbError(vberr::HttpTimeout, QStringLiteral("Se agotó el tiempo de espera de la operación"),
                          QStringLiteral("ClientePadron"));
        default:
            mensaje_ = respuesta_.mensaje;
            return false;
        }
    }

    QString MensajeError() const override { return mensaje_; }

private:
    ScriptedTaxpayerRegistry::Llamada& llamada() { return estado_->llamadas[indice_]; }

    std::shared_ptr<ScriptedTaxpayerRegistry::Estado> estado_;
    std::size_t indice_ = 0;
    ScriptedTaxpayerRegistry::Respuesta respuesta_;
    bool hayRespuesta_ = false;
    QString mensaje_;
};

ScriptedTaxpayerRegistry& ScriptedTaxpayerRegistry::encontrado(const PersonaPadron& persona)
{
    estado_->respuestas.push_back({Tipo::Encontrado, persona, {}});
    return *this;
}

ScriptedTaxpayerRegistry& ScriptedTaxpayerRegistry::noEncontrado(const QString& mensaje)
{
    estado_->respuestas.push_back({Tipo::NoEncontrado, {}, mensaje});
    return *this;
}

ScriptedTaxpayerRegistry& ScriptedTaxpayerRegistry::loginRechazado(const QString& mensaje)
{
    estado_->respuestas.push_back({Tipo::LoginRechazado, {}, mensaje});
    return *this;
}

ScriptedTaxpayerRegistry& ScriptedTaxpayerRegistry::sinRespuesta()
{
    estado_->respuestas.push_back({Tipo::SinRespuesta, {}, {}});
    return *this;
}

FabricaRegistro ScriptedTaxpayerRegistry::fabrica()
{
    // The lambda holds the shared state and not this, so the factory works after the script object
    // is gone.
    auto estado = estado_;
    return [estado] { return std::make_unique<ClienteGuionado>(estado); };
}

} // namespace platform::net
