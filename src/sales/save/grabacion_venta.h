#pragma once
// Saving the voucher on the sales screen. The save settles its working values
// from the voucher, composes every statement of the voucher (header, lines,
// stock, applications, entry, receipt, balances) into one batch without
// touching the database, and runs that batch as one transaction: a voucher is
// stored whole or not at all.
//
// One GrabacionVenta is one run of the save. The form makes one, calls
// ActualizarDatos and reads the outcome from the voucher's flags (mHayError,
// Renumerar). Each step is a member working on the save's values; the steps
// live in one file per topic.

#include "platform/basic/currency.h"
#include "sales/save/linea_asiento.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class DB_Dll;

namespace ventas {

class ComprobanteVenta;

// Thrown by AbortarGrabacion: the save ends at once, nothing of the batch runs.
struct GrabacionAbortada {};

class GrabacionVenta {
public:
    explicit GrabacionVenta(ComprobanteVenta& form);
    GrabacionVenta(const GrabacionVenta&) = delete;
    GrabacionVenta& operator=(const GrabacionVenta&) = delete;

    ComprobanteVenta& Form;

    // The whole save. Outcome in Form.mHayError and Form.Renumerar.
    void ActualizarDatos();

    // ---- the statement batch
    // Entries indexed from 0; the last one is always empty. Agrega writes into
    // the last entry and makes the list one entry longer.
    std::vector<QString> ListaDeSentencias;
    void Agrega(const QString& Sentencia);

    // ---- the abort exit: shows MensajeAborto ("Atención!!!", critical, OK),
    // raises HayError and ends the save (throws GrabacionAbortada).
    [[noreturn]] void AbortarGrabacion();
    QString MensajeAborto;

    // ---- save values (settled by the pre-save steps)
    QString TC;                 // base type in key form; later the numbering type, then the receipt's
    QString SucNroLetra;        // point of sale 4, number 8, letter 1
    QString Complemento = QStringLiteral("0");
    QString FechaCpte;
    QString CondicionIva;
    QString MotivoVenta;
    QString DescripcionMotivo;
    QString CuentaCliente;
    QString CondVta;
    QString AP_SucNroLetra;
    QString AP_TC;
    platform::Currency Cotiza;
    bool DescargaStock = false;
    bool LibroIVA = false;
    bool Contabiliza = false;
    bool EsAnticipo = false;
    bool FacturaDeRemito = false, FacturaDePedido = false, FacturaDeOT = false;
    QString SentenciaAuditoria;
    bool EnTransaccion = false;
    platform::Currency TotalDebe, TotalHaber;
    QString ResumenAsiento;
    QString IdRecibo;
    QString ScriptCCosto;
    QString NroMoneda;
    platform::Currency CotizacionMoneda;
    QString MonedaComprobante;

    // ---- the entry-line record and its row operation (linea_asiento.cpp)
    RegistroLineaAsiento LineaAsiento;

    // ---- save sequence, batch run, error handling (grabacion_venta.cpp)

    // ---- pre-save steps (pre_grabacion.cpp)

    // ---- article rows (filas_articulos.cpp); task, concept and observation rows (filas_otros.cpp);
    //      action row, stock movements, applications (stock_aplicaciones.cpp)

    // ---- entry rows and sales accounts (linea_asiento.cpp, cuentas_venta.cpp)

    // ---- the sales entry (asiento_venta.cpp)

    // ---- the sale receipt (recibo.cpp)

private:
    DB_Dll& db() const;
};

} // namespace ventas
