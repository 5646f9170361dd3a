#pragma once
// The running balance of the customer accounts (VT_SALDOS_CUENTA): what the
// sale and the credit check read, kept by every statement list that changes
// what an account owes, in that list's own transaction.
//
// A change names the vouchers it touches (the voucher saved or voided, its
// receipt, the voucher it applies to, the stored voucher it replaces). Before
// its statements, Quita() records those vouchers and the ones their
// applications name at that moment, and takes their share of the balance
// (VE_CPTES_SALDO_CUENTA) out of their accounts' figures; after them, Pone()
// puts the share of the same vouchers back as it now stands. Whatever the
// change did in between (a header's amount, an application written or
// deleted, a voucher voided or deleted, a receipt's entry) the figures move by
// exactly what the account views move by, and the cost follows the vouchers
// touched, not the account's history.
//
// A voucher the change newly links must be named: only the vouchers linked
// before the change are found on their own. The vouchers are recorded under
// this program's key (VT_SALDOS_CUENTA_PASO.Lote), and Pone() removes them.

#include <QString>
#include <vector>

namespace ModGlobal {

struct ComprobanteCuenta {
    QString TC;              // as V_MV_CPTE stores it (key form)
    QString IdComprobante;   // branch, number and letter
};

class MovimientoSaldos {
public:
    MovimientoSaldos();
    // A voucher the change touches; one without a type or a 13-character key
    // (no origin, "...") is left out.
    void Agrega(const QString& TC, const QString& IdComprobante);
    bool vacio() const { return comprobantes_.empty(); }

    // The statements to run first, and last, in the change's transaction.
    QString Quita() const;
    QString Pone() const;

private:
    QString lote_;
    std::vector<ComprobanteCuenta> comprobantes_;
};

} // namespace ModGlobal
