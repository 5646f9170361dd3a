#pragma once
// The delivery data of a voucher: the driver, the estimated delivery date and
// the two lines of the delivery place (plus a zone the voucher does not keep).
// The checks the delivery form runs, the pre-fill the save command gives it
// and the place text the voucher keeps, callable without a window.

#include <QString>
#include <array>
#include <optional>

class DB_Dll;

namespace DatosReparto {

inline constexpr int LargoLugar = 100;    // each of the two place lines
inline constexpr int LargoLugares = 200;  // the voucher's place text: line 1, then line 2

// The driver's surname and names ("apellido Nombres") when the code is in
// MA_CHOFERES; nullopt when it is not. The code is compared trimmed.
std::optional<QString> BuscaChofer(DB_Dll& db, const QString& codigo);

// An empty date passes; any other text must read as a date.
bool FechaValida(const QString& texto);

// The texts of the form's first four boxes, in the form's order.
struct Cajas {
    QString FechaEntrega;   // box 0
    QString Lugar1;         // box 1
    QString Lugar2;         // box 2 (shown as "Patente")
    QString Chofer;         // box 3
};

// What the voucher being saved holds of its delivery.
struct DatosComprobante {
    QString CuentaPrincipal;   // the principal account of the voucher's customer
    QString Fecha;             // the text of the sales screen's "fecha" box
    QString Chofer;            // the voucher's driver code
    QString Lugares;           // the 200-character place text
};

// Fills the boxes before the form is shown. With a principal account that is
// a supplier account, its name and address propose the place (the date only
// when empty, the driver untouched); without one, the voucher's own values
// fill only the empty boxes; an account that cannot be found leaves them as
// they are. The boxes come back trimmed.
void PreCarga(DB_Dll& db, const DatosComprobante& cpte, Cajas& cajas);

// The voucher's 200-character place text: each line cut or filled with blanks to 100.
QString ArmaLugares(const QString& Lugar1, const QString& Lugar2);

} // namespace DatosReparto
