#pragma once
// The entry-line record of a save and the accounting rows built from it.

#include "accounting/asientos.h"
#include "accounting/conciliaciones.h"
#include "platform/basic/currency.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace ventas {

// One record for the whole save; each field keeps its value from one row to
// the next until a caller changes it. The voucher-level values (type, motive,
// customer account, origin voucher, exchange rate) are the save's own
// variables and are not repeated here.
struct RegistroLineaAsiento {
    // ---- entry level: set by the step that starts an entry, before its first row
    double NumeroAsiento = 0;       // a whole number, from ast::ValidaTCRegistraciones
    std::int16_t Secuencia = 0;     // the caller sets 0; each written row adds 1 first
    bool CabeceraEscrita = false;   // false: the next row written carries the header and VAT-book columns
    QString Periodo;
    QString TC;                     // the accounting equivalent of the entry's voucher type
    QString Sucursal;
    QString Numero;
    QString Letra;
    QString TipoReg;

    // ---- row level: set before each row
    QString Cuenta;
    QString SucursalCuenta;         // only the receipt sets it
    platform::Currency Importe;
    QString DebeHaber;              // "D" or "H"

    // ---- payment-row fields (the receipt clears and sets them per payment row)
    QString IdBanco;                // not blank: a bank or cheque row
    QString NroComprobanteBancario;
    std::int16_t Clearing = 0;
    bool ChPropio = false;
    QDate Vencimiento;              // null: the row has no due date of its own
    bool EsTarjeta = false;
    QString NroSocio;
    QString NroCupon;
    QString Cuotas;                 // written unquoted: digits only reach the statement
    QString Autorizacion;
    QString Observaciones;

    // What a payment row starts from: no bank, clearing, own cheque or card data.
    void LimpiaDatosPago()
    {
        IdBanco.clear();
        ChPropio = false;
        Clearing = 0;
        EsTarjeta = false;
        NroSocio.clear();
        NroCupon.clear();
        Cuotas.clear();
        Autorizacion.clear();
        Observaciones.clear();
    }
};

// The line as the reconciliation guard reads it: account, date, amount, side.
ModConciliaciones::SentenciaAsiento SentenciaConciliacion(const ast::LineaAsiento& Linea);
// All the lines of a save, in batch order, for the reconciliation guard.
std::vector<ModConciliaciones::SentenciaAsiento>
SentenciasConciliacion(const std::vector<ast::LineaAsiento>& Lineas);

} // namespace ventas
