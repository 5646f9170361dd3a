#pragma once
// A taxpayer registry that answers from a script, for tests: each lookup takes
// the next answer (found, not found, login refused, no answer in time) and the
// client records what it was given.

#include "platform/net/taxpayer_registry.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace platform::net {

class ScriptedTaxpayerRegistry {
public:
    enum class Tipo { Encontrado, NoEncontrado, LoginRechazado, SinRespuesta };
    struct Respuesta {
        Tipo tipo = Tipo::Encontrado;
        PersonaPadron persona;   // Encontrado
        QString mensaje;         // NoEncontrado, LoginRechazado
    };
    // What one lookup handed the client.
    struct Llamada {
        double cuitRepresentada = 0;
        bool produccion = false;
        QString certificado;
        QString clavePrivada;
        bool autenticado = false;
        std::vector<double> consultas;
    };

    ScriptedTaxpayerRegistry& encontrado(const PersonaPadron& persona);
    ScriptedTaxpayerRegistry& noEncontrado(const QString& mensaje);
    ScriptedTaxpayerRegistry& loginRechazado(const QString& mensaje);
    ScriptedTaxpayerRegistry& sinRespuesta();

    // A factory whose clients take their answers from this script. With the
    // script empty a login is refused with "sin respuesta guionada".
    FabricaRegistro fabrica();

    const std::vector<Llamada>& llamadas() const { return estado_->llamadas; }
    std::size_t pendientes() const { return estado_->respuestas.size(); }

private:
    struct Estado {
        std::deque<Respuesta> respuestas;
        std::vector<Llamada> llamadas;
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
    friend class ClienteGuionado;
};

} // namespace platform::net
