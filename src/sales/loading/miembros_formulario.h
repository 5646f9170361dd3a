#pragma once
// Three members of the sales screen that no routine of the program calls yet;
// they stand ready for the caller that will need them:
//   - the voucher the form's recordset stands on, shown on screen (header and lines);
//   - the customer's advance invoices not yet applied, offered for the invoice
//     being made, the one chosen kept with its net amount;
//   - a text file of article lines read for the import, whose lines the sale
//     enters through its cell editor (Venta::importaArticulos).

#include <QString>
#include <vector>

class DialogoConsultaComprobantes;

namespace ventas {

class ComprobanteVenta;

// Shows the voucher the form's recordset (mLrcs) stands on: the balance mark
// back to "No Obtenido", the grids laid out again, then, when the recordset
// stands on a row, the date, every header box whose data field names a field
// of the row, the name, the key's parts (SUCURSAL, NUMERO, LETRA) and the
// voucher's stored lines in the grids. Errors go to the reporter as
// "Asignar Datos": Retry runs the step again, Ignore goes on, any other answer
// leaves with what was written. The grids are laid out for the voucher's own
// type (the type on screen when the recordset holds no row): a layout for no
// type at all has no row in the type table and would report an error at
// every display. The form has no boxes for the origin's key, so a voucher
// with an origin writes nothing more for it.
void AsignarDatos(ComprobanteVenta& cpte);

// For an invoice ("FC" folded, not itself an advance invoice) of the
// customer lCliente: when the customer has advance invoices pending
// application and not voided, the cashier is told and picks one in the
// voucher query ("FC/ANTICIPOS", only that customer's pending, live ones);
// the key chosen goes into mNroAnticipo and its Importe_S_IVA into
// mImporteAnticipo (both empty when the query was cancelled). Without a
// customer, or without such invoices, nothing is asked and nothing changes.
// No dialog: the query ends as cancelled.
void ConsultaFCAnticipos(ComprobanteVenta& cpte, const QString& lCliente, DialogoConsultaComprobantes* dialogo);

// One line of a file of article lines: code, description and quantity
// separated by tabs, each field cleaned of control characters and quotes.
struct LineaArchivoArticulos {
    int numero = 0;           // the line's number in the file, 1 the first
    QString codigo;           // trimmed
    QString descripcion;      // trimmed
    QString cantidad;         // the quantity as the cell editor takes it ("1" for an empty or zero one)
    QString cantidadLeida;    // the third field as it was read, cleaned
    bool cantidadValida = true;  // false: the third field is no number
};

// The article lines of a text file in Windows-1252, in file order. A line
// with fewer than three fields or a blank code is no article line and is left
// out; fields after the third are ignored. A file that cannot be read raises
// the file error (53 not found, 75 not readable).
std::vector<LineaArchivoArticulos> LeeArchivoArticulos(const QString& ruta);

} // namespace ventas
