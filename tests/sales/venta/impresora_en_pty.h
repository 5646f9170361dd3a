#pragma once
// The simulator program as the workstation's fiscal printer on COM3, over a
// socat pair and the real serial link, with tickets and invoices routed to it:
// the printer a till talks to, stalls, refusals and fiscal memory included.

#include "venta_fixture.h"

#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/serial_link.h"
#include "platform/serial/comm_port.h"
#include "support/simulador_en_pty.h"

#include <QStringList>
#include <memory>
#include <string>

namespace ventatest {

class ImpresoraSimulada : public VentaPorLaPuerta {
protected:
    ~ImpresoraSimulada() override { serial::setPortMapping(QStringLiteral("COM3"), QString()); }

    // The printer's record (the maker's control, or the library's model), the
    // simulator started with its rehearsal orders, and the link that waits
    // esperaMs for each answer.
    void instalaImpresora(const QStringList& ensayo, bool biblioteca, int esperaMs)
    {
        ASSERT_NO_FATAL_FAILURE(biblioteca ? registroImpresoraFiscal(QStringLiteral("Epson TM - T900FA"))
                                           : registroImpresoraFiscal());
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TK'"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, "
                               "DestinoDefault) VALUES ('TK', 'X', NULL, '', '1', 0, 'Controlador Fiscal: EPSON')"));
        facturasAlImpresorFiscal();
        std::string motivo;
        ASSERT_TRUE(simulador.arranca(QStringLiteral(PDV_SIMULADOR_FISCAL), ensayo, motivo)) << motivo;
        auto enlace = std::make_shared<fiscal::SerialLink>(esperaMs);
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [enlace] { return enlace->backEnd(); });
    }

    testsupport::SimuladorEnPty simulador{QStringLiteral("COM3")};
};

} // namespace ventatest
