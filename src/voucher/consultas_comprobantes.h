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
