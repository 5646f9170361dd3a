#pragma once
// What the voucher look-up and the charges control need of the windows they
// show. The windows live in the forms libraries; the engine sees them through
// these interfaces, read and written by their public values.

#include <QString>

// The voucher query dialog: the list of stored vouchers of one type (or
// query kind), narrowed by an extra condition, from which the user picks one.
class DialogoConsultaComprobantes {
public:
    virtual ~DialogoConsultaComprobantes() = default;

    QString TC;               // the voucher type or query kind to list; set before showing
    QString filtro;           // an extra condition for the list; set before showing
    QString NroComprobante;   // the chosen voucher's identifier; empty when nothing was chosen
    QString IdComplemento;    // the chosen voucher's complement
    QString Proveedor;        // the chosen voucher's supplier

    // Shows the dialog modally; it lists and lets the user choose by itself.
    virtual void MostrarModal() = 0;
};

// The caller's charges form, shown for a customer and a registration.
class FormularioCargosReales {
public:
    virtual ~FormularioCargosReales() = default;

    QString Cliente;
    QString Matricula;

    virtual void MostrarModal() = 0;
};

// The bonus-coupon query dialog: the coupon books of an account, pending
// invoicing or invoiced, from which the user ticks those to invoice.
class DialogoConsultaBonos {
public:
    virtual ~DialogoConsultaBonos() = default;

    QString IN_Cuenta;                         // the account; empty lists every account's books
    QString IN_idTipoBONO;                     // the coupon type; empty is type 1
    bool IN_SoloChequerasPendientes = false;   // only books still to invoice
    bool IN_SoloChequerasFacturadas = false;   // only invoiced books (when the above is off)
    QString OUT_NroComprobante;                // the chosen books joined by ","; empty when none

    // Shows the dialog modally; it lists and lets the user choose by itself.
    virtual void MostrarModal() = 0;
};
