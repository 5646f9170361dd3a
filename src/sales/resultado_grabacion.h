#pragma once
// What the save of a voucher tells its caller when it ends. The save has already
// told the operator why it stopped; the caller decides what follows from the value
// alone, never from flags the save left on the voucher.

namespace ventas {

enum class FinGrabacion {
    Grabada,     // stored, and what follows the commit went through
    Fallida,     // stopped (told), or the fiscal printing after the commit failed
    // This voucher's number is another voucher's: nothing stored; the caller
    // numbers the voucher anew and saves again.
    Renumerar,
};

struct ResultadoGrabacion {
    FinGrabacion fin = FinGrabacion::Grabada;
    // Holding the database, the save found this voucher's number stored by
    // another till and took the next free one itself: the cashier is told the
    // number assigned. Independent of how the save ended.
    bool numeroReasignado = false;
};

} // namespace ventas
