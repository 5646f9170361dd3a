#pragma once
// Timber trade: the units a piece is sold and priced in, the factors between
// them, and the rules that carry a quantity or a unit price from one unit to
// the other. The rules are plain functions on values so the article line
// calculator and the quantity of a timber line share them exactly.

#include "platform/basic/currency.h"

#include <QString>

class ConfiguracionTienda;

namespace ventas::maderera {

// The timber settings as the shop configured them (codes and factors trimmed).
struct Ajustes {
    bool activo = false;          // MADERERA
    QString P2, ML, M2, Tiras, Hojas;
    QString MLP2, M2P2, MLM2;     // the factors as configured; empty: not configured
};
Ajustes DesdeConfiguracion(const ConfiguracionTienda& c);

// Strips and sheets count as linear metres.
QString Normaliza(const QString& unidad, const Ajustes& a);
bool EsUnidadMaderera(const QString& unidad, const Ajustes& a);
// Timber mode on and both normalised units are timber units (units trimmed by the caller).
bool EsLineaMaderera(const QString& udLinea, const QString& udPrecio, const Ajustes& a);
bool EsPieza(const QString& unidadCruda, const Ajustes& a);   // strips or sheets, the raw text
bool EsHoja(const QString& unidadCruda, const Ajustes& a);

// Measures of the piece: thickness E and width W as amounts, length and the
// previous length as floating numbers.
struct Medidas {
    platform::Currency E, W;
    double Largo = 0;
    double LargoAnt = 0;
};

// Piece rules A and B: a value per piece becomes per linear metre.
platform::Currency ReglasPiezaAB(platform::Currency V, const QString& udLineaCruda, const QString& udPrecioCruda,
                                 const Medidas& m, bool CambioLargo, const Ajustes& a);
// The conversion table from the price unit to the line unit (normalised
// units). false: a thickness, width or factor it needs is 0 or the factor is
// not configured; mensaje says which, and V is unchanged.
bool Conversion(platform::Currency& V, const QString& udPrecioNorm, const QString& udLineaNorm, const Medidas& m,
                const Ajustes& a, QString& mensaje);
// Piece rule C: a line sold in strips or sheets is multiplied by its length.
platform::Currency ReglaPiezaC(platform::Currency V, const QString& udLineaCruda, const Medidas& m,
                               const Ajustes& a);

} // namespace ventas::maderera
