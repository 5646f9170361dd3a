#pragma once
// The arithmetic of the article registration form's price boxes, without the
// form: a new margin or cost gives a new sale price, a new sale price gives a
// new margin, with VAT added or taken off when the master's prices include it;
// and the price classes the form reads and writes.

#include "platform/basic/currency.h"

#include <QString>
#include <functional>
#include <optional>

class Session;

namespace PreciosArticulo {

using platform::Currency;

// What the boxes hold when the recomputation starts.
struct Cajas {
    Currency costo;
    Currency precio;
    Currency margen;
    Currency tasa;          // the rate box; 0 takes the configured rate
    bool aplicaIva = false; // not exempt, and the master's prices include VAT
};

struct Recalculo {
    // The prices include VAT and no rate is at hand (box 0, configured rate 0):
    // nothing was computed.
    bool sinAlicuota = false;
    // A new sale price: the price box shows it formatted, and it is the price last applied.
    std::optional<Currency> precio;
    // What the margin box shows.
    std::optional<QString> margen;
};

// `campo` names the box that changed ("Utl_P1", "Costo" or "Precio", letter case
// ignored); `margenIngresado` says that a margin was typed. `tasaConfigurada` is
// the shop's rate ("PIVA"), used when the rate box holds 0. `formatea` writes an
// amount as the form shows it (the configured decimals, no grouping); a margin
// is read back from that text, so it carries those decimals.
Recalculo RecalculaPrecios(QString campo, bool margenIngresado, const Cajas& cajas, Currency tasaConfigurada,
                           const std::function<QString(Currency)>& formatea);

// A margin as the margin box writes it: no trailing zeros, the profile's decimal separator.
QString TextoMargen(Currency margen);

// The price class a configuration value names: blank gives 1, a whole number
// from 1 to 8 gives itself; anything else gives nothing.
std::optional<int> ClaseDePrecio(const QString& valor);

// The refusal of a class outside 1-8.
inline const QString ClaseNoHabilitada = QStringLiteral("Clase de precio no habilitada en configuración");
inline const QString AlicuotaNoHabilitada = QStringLiteral("Alicuota de IVA no habilitada en configuración");

// The sale class "ClasePrecioVenta" and, in retail mode, the supplier-list class
// "ClasePrecioListaProv": the sale class when both name a class, nothing when one of them does not.
std::optional<int> ClasesDePrecioHabilitadas(Session& Sesion, bool retail);

} // namespace PreciosArticulo
