#pragma once
// A fiscal printer kept in software: it numbers, totals, refuses and remembers
// as a device does, in a fiscal memory file (JSON, replaced atomically after
// every change). Both fiscal interfaces run over it, in-process or from the far
// end of our serial link, so every print run and query can be exercised
// without a device.
//
// Getting a back end:
//   - in-process:  auto dev = std::make_shared<SimulatedDevice>(folder, clock);
//                  FiscalBackEnd be = dev->backEnd();
//   - over a port: SerialLink link(timeoutMs); FiscalBackEnd be = link.backEnd();
//                  (fiscal/serial_link.h) speaks to a device served on the far
//                  end (tools/simulador_fiscal, or SerialLinkServer in a test);
//                  the port comes from ConfigurarPuerto / setPortNumber and the
//                  port map of the machine's INI. Back ends that may share a
//                  port come from the same SerialLink.

#include "platform/fiscal/fiscal_interfaces.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace platform { class Clock; }

namespace fiscal {

// Library result codes of the device, with the texts ConsultarDescripcionDeError gives.
namespace codigo {
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t SinRespuesta = 1;        // nothing answered within the set time
inline constexpr std::int32_t PuertoNoDisponible = 2;  // the port could not be opened
inline constexpr std::int32_t NoConectado = 3;
inline constexpr std::int32_t ComprobanteAbierto = 4;  // an opening while a document is open ("B220")
inline constexpr std::int32_t SinComprobanteAbierto = 5;
inline constexpr std::int32_t CierreZPendiente = 6;    // a new day with documents pending ("8A20")
inline constexpr std::int32_t ImporteInvalido = 7;     // an amount text with a sign or not a number
inline constexpr std::int32_t ImporteMinimo = 8;       // an item above 0 but below 0,01
inline constexpr std::int32_t ParametroInvalido = 9;
inline constexpr std::int32_t ImpresoraApagada = 10;
inline constexpr std::int32_t CierreRechazado = 11;    // the close refused ("B640")
inline constexpr std::int32_t ComandoDesconocido = 12;
inline constexpr std::int32_t MemoriaFiscal = 13;      // the fiscal memory could not be written
inline constexpr std::int32_t NoPermitido = 14;        // a document kind the device does not issue
inline constexpr std::int32_t SinItems = 15;           // a close with nothing sold
inline constexpr std::int32_t PagoInsuficiente = 17;   // a close whose payments fall short of the total
inline constexpr std::int32_t YaConectado = 16777219;  // Conectar on a connected link
} // namespace codigo

// The device's text of a library code; "Error desconocido" for other codes.
QString textoCodigo(std::int32_t code);

// Status words of the control.
namespace estado {
inline const QString Normal = QStringLiteral("0000");
inline const QString ComprobanteAbierto = QStringLiteral("B220");
inline const QString CierreRechazado = QStringLiteral("B640");
inline const QString CierreZPendiente = QStringLiteral("8A20");
} // namespace estado

class SimulatedDevice {
public:
    // The memory lives in `memoryFolder`/"memoria_fiscal.json"; a missing file
    // starts a new device (point of sale 0001, every counter 0, tickets and
    // ticket-invoices and invoices allowed). The clock gives the device's date.
    SimulatedDevice(QString memoryFolder, std::shared_ptr<platform::Clock> clock);
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // Both interfaces over this device, in-process. The device must outlive them.
    FiscalBackEnd backEnd();

    QString memoryPath() const;
    // The whole fiscal memory as stored: "puntoDeVenta", "permite" {tique,
    // tiqueFactura, factura}, "importeMaximo", "fecha", "contadores", "codigos",
    // "abierto" (kind "" when none), "documentos" (closed since the last Z),
    // "cierresZ", "diario" (the journal), "estadoDia".
    QJsonObject memory() const;

    // Set-up of the device (kept in the memory).
    void setPointOfSale(int pointOfSale);
    void setCapabilities(bool tickets, bool ticketInvoices, bool invoices);
    void setMaximumAmount(const QString& amount);   // "1000.00"; "0" (a new device's) answers no limit
    void setLastNumber(const QString& counter, std::int64_t number); // "BC", "A", "NCA", "NC", "RM"
    void setSellerVatLetter(const QString& letter); // "I" responsible (A/B), other letters issue C

    // Failure scripting.
    // `count` calls of `function` (a library or control name, e.g.
    // "ImprimirItem", "TicketItem") are refused with library code `code`: the
    // next ones, or from the `occurrence`-th call from now on.
    void refuseNext(const QString& function, int count, std::int32_t code, int occurrence = 1);
    // Every call fails with ImpresoraApagada while off.
    void setPrinterOff(bool off);
    // The next close is refused: the control's fiscal status "B640" with the
    // message in answer field 1; the library's code CierreRechazado.
    void refuseNextClose(const QString& message);
    // The device computes its documents `difference` away from their items
    // (e.g. "0.01"): the subtotal answers it and the closed document keeps it.
    void setSubtotalDifference(const QString& difference);
    // The device goes silent: the `occurrence`-th call of `function` from now
    // ("*" any function) is carried out, and then nothing is answered for
    // `milliseconds` (paper out, a loose cable, a busy printer). What was sent
    // meanwhile waits and is carried out afterwards, in order. Only a device
    // served on a port (SerialLinkServer) can be silent.
    void stallAfter(const QString& function, int milliseconds, int occurrence = 1);
    // The silence due after a call of `function` just carried out (counting
    // it), in milliseconds; 0 when none.
    int takeStall(const QString& function);
    // One rehearsal order, as the simulator program takes them (in Spanish):
    //   "calla FUNCION SEGUNDOS [VEZ]"   stallAfter(FUNCION, SEGUNDOS, VEZ)
    //   "rechaza FUNCION [CODIGO] [VECES] [VEZ]" refuseNext(FUNCION, VECES, CODIGO, VEZ)
    //                                   (code 10, printer off, by default)
    //   "apagada si" / "apagada no"     setPrinterOff
    // Blank lines and lines starting with "#" are no orders. False, with the
    // reason in `error`, for anything else.
    bool applyOrder(const QString& order, QString* error = nullptr);

    // Leaves a document open, as after a failure of an earlier run:
    // kind "T" ticket, "F" invoice-kind (with letter), "X" non-fiscal.
    void leaveDocumentOpen(const QString& kind, const QString& letter = QStringLiteral("B"));

    // The journal: one entry per call, {"f": function, "a": [arguments], "r": result}.
    QJsonArray journal() const;
    // Functions in the journal, in order (for quick comparisons in tests).
    QStringList journalFunctions() const;
    // The arguments of every call of one function in the journal, in order.
    QList<QStringList> journalCalls(const QString& function) const;
    void clearJournal();

    // The kind of the open document ("" when none).
    QString openDocumentKind() const;

    class Impl;
private:
    std::unique_ptr<Impl> d_;
};

} // namespace fiscal
