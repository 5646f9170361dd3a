#pragma once
// The running totals of a voucher's three detail grids. Each line's part of a
// totalling (acumulacion.h, AporteLinea) is kept beside the grid; when a line
// is added, changed or removed its old part is taken off the kept sums and its
// new part put back, so a totalling after a key or a scan reads the kept sums
// instead of walking every line's cells again. What decides every line's part
// at once (the exempt flags, the VAT rates, the customer's condition for the
// surcharge VAT, the units configured, the card-surcharge account) is checked
// at each totalling; a change of any of them computes every line again.
//
// The grid tells what changed through its row and cell signals, so whatever
// writes a cell (a rule, a repricing pass, a restore) is followed without the
// writer knowing. The results are those of the walks to the cent: the same
// line reading, the same sums (amounts add exactly), the rate slots filed in
// the order their first lines come in the grid.

#include "totals/acumulacion.h"

#include <cstdint>
#include <memory>

class clsTotales;
namespace platform { class FlexGridModel; }

namespace totales {

class TotalesLlevados {
public:
    TotalesLlevados();
    ~TotalesLlevados();
    TotalesLlevados(const TotalesLlevados&) = delete;
    TotalesLlevados& operator=(const TotalesLlevados&) = delete;

    // As AcumulaTareas, AcumulaArticulos and AcumulaOtrosConceptos, called in
    // the same order with the same arguments, and with the same answers and
    // messages; only the lines changed since the last call are read. A call
    // with another grid than the last follows that grid from then on.
    bool AcumulaTareas(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid1, bool ExIvaServicios,
                       SumasTotales& s);
    bool AcumulaArticulos(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid2, bool ExIvaArticulos,
                          SumasTotales& s);
    bool AcumulaOtrosConceptos(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid3, bool ExIvaOtros,
                               SumasTotales& s);

    // How many lines have been read from their cells since this object was
    // made: what a change costs, for the tests that check it is one line.
    std::int64_t LineasLeidas() const;

    class Grilla;

private:
    std::unique_ptr<Grilla> tareas_, articulos_, otros_;
};

} // namespace totales
