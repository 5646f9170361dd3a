#pragma once
// A payment in a foreign currency: the cashier gives the quantity received and
// confirms or corrects the day's quote; the payment is worth quantity × quote
// in local currency. The content and rules of the currency dialog (FrmCotiz)
// live here so they run without a window; the forms library installs the
// window that shows them.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringList>
#include <functional>

class DB_Dll;

class Session;

namespace ModMediosDePago {

// What the currency dialog holds and computes.
class DatosCotizacion {
public:
    // The box being entered; none before any box had the focus.
    enum class Caja { Ninguna, Cotizacion, Cantidad, Importe };

    QStringList Descripciones; // TA_MONEDAS in CODIGO order, trimmed Descripcion
    QStringList Codigos;       // the trimmed CODIGO of each entry
    int ListIndex = -1;        // the entry shown (CmbMoneda)
    QString TxtCotiz;
    QString TxtCantidad;
    QString TxtImporte;
    Caja Activa = Caja::Ninguna;
    Session* Sesion = nullptr; // the session whose settings give the amount its decimals

    // Fills the list from "SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY
    // CODIGO" and shows its first entry. An error leaves the list as far as it
    // got; false then.
    bool CargarMonedas(DB_Dll& db);
    // The entry whose code is the currency code (trimmed; numeric codes by
    // their number, so "2", " 2" and "0002" are one code); false, the list
    // untouched, when TA_MONEDAS does not hold it.
    bool SeleccionaMoneda(const QString& moneda);
    // The code of the entry shown; empty when the list is empty.
    QString CodigoSeleccionado() const;
    // TxtImporte := display form of quote × quantity (amounts of the boxes).
    void ObtieneTxtImporte();
    // The Aceptar checks after the recomputation: the message that keeps the
    // dialog open, or empty when it may close.
    QString ValidaAceptar();
    // The keypad's whole text goes into the box being entered, then the
    // amount follows.
    void TeclaPulsada(const QString& texto);
    // The text of the box being entered (what the keypad mirrors).
    QString TextoActivo() const;
};

// Shows the dialog modally over the content; true when it was accepted
// (Aceptar passed its checks), false on Cancelar.
using VentanaCotizacion = std::function<bool(DatosCotizacion& datos)>;
// The forms library installs the window at start-up (tests too). Until then
// every request is refused as cancelled.
void InstalaVentanaCotizacion(VentanaCotizacion ventana);

// Asks quantity and quote of a foreign-currency payment (in: moneda, the
// account's currency code, the initial cantidad and importe, fecha the day
// of the quote as "DD/MM/YYYY"). Accepted: true, with moneda the currency's
// code, cotizacion, cantidad and importe the dialog's boxes. Refused (a code
// TA_MONEDAS does not hold, a date that is not one: after a message) or
// cancelled: false with moneda, cotizacion and importe empty; the caller
// leaves the payment code uncommitted and the row without currency.
// `ventana`, when given, answers instead of the installed window.
bool PideCotizacionMoneda(Session& s, QString& moneda, QString& cotizacion, QString& cantidad, QString& importe, QString& fecha,
                          const VentanaCotizacion& ventana = {});

} // namespace ModMediosDePago
