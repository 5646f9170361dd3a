#pragma once
// Cheques on the payment screen: the portfolio cheque that becomes a payment
// row, and the look-up (F5) chosen by the tag of the control under
// validation. What the screen must lend (its payment grid, the supplier flag,
// the duplicate check and the row removal of the payment totals) comes in a
// ContextoCheques, so the rules run without the window.

#include "payment/pagos_grilla.h"

#include <QString>
#include <functional>

class Session;

namespace ModMediosDePago {

// What the cheque routines use of the totals screen.
struct ContextoCheques {
    Session* Sesion = nullptr;                 // the session whose database holds the portfolio
    platform::FlexGridModel* Grilla = nullptr; // MSFlexGrid2; the current row is Grilla->Row()
    bool EsProveedores = false;                // pEsProveedores
    // True when another row than the current one holds the same bank and
    // serie-number (Tco the payment code); Enfila receives that row.
    std::function<bool(const QString& Tco, const QString& Banco, const QString& Cheque, int& Enfila)>
        PagoCpteMPDuplicado;
    // Removes a payment row (and its totals).
    std::function<void(int Enfila)> PagoCpteMPVaciaLinea;
};


// Writes the portfolio cheque (bank code as given, "serie-numero") into the
// grid's current row (columns 2, 4, 5, 7, 6, 8, 3, 0, 14), appends an empty
// row and, when the cheque already stood on another row, says so and removes
// that row. A cheque not in the portfolio writes nothing and says nothing;
// a stored number without "-" is refused with a message (false).
bool AgregaCheque(ContextoCheques& ctx, QString& CodBanco, QString& NroCheque);

// The portfolio list (F5 on the serie cell of a supplier voucher): the chosen
// NroComprobanteBancario, with its bank in Banco; empty when nothing was chosen.
QString ConsultaChequesEnCartera(Session& s, QString& Banco);
// The statement of that list, by due date.
QString SentenciaChequesEnCartera();

// What F5 chose for a control under validation.
struct ResultadoConsulta {
    enum class Paso {
        Nada,           // a customer voucher's serie cell, or no control: nothing happens
        Escribir,       // the control's text := Valor, then committed
        SoloConfirmar,  // the "FECHA" look-up: nothing written, the cell editor is confirmed
        ChequeAgregado  // a portfolio cheque filled the current row; Valor is its payment code
    };
    Paso Que = Paso::Nada;
    QString Valor;
};
// Runs the look-up that the control's tag chooses (compared without case):
// empty: payment accounts; "V_TA_BANCOS": banks; "Serie": the portfolio
// (supplier vouchers only) and AgregaCheque; any other: the generic table
// look-up with the tag as table name.
ResultadoConsulta ConsultaPorTag(ContextoCheques& ctx, const QString& Tag);

} // namespace ModMediosDePago
