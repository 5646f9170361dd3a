#pragma once
// Grid row helpers of the sales screen and its neighbours, the currency list of
// the sales form and the test of a VAT rate against the configured rates.

#include <QString>
#include <QStringList>

class Session;
namespace platform { class FlexGridModel; }

namespace ModGlobal {

// Blanks the cells of the row from the first column to the last one. A first
// column beyond the last does nothing; a row the grid lacks raises error 381.
void LimpiaFilaGrilla(platform::FlexGridModel& Grilla, int Fila, int PrimeraColumna);

// True when any present grid has a data row (row 1 onwards) whose column 0 is
// not blank after trimming.
bool VerificaFilasGrillas(const platform::FlexGridModel* Grilla1, const platform::FlexGridModel* Grilla2 = nullptr,
                          const platform::FlexGridModel* Grilla3 = nullptr);

// Whether the amount of the task may be changed by hand: its modificavalor in
// V_TA_TAREAS; false for an unknown task. Errors go to ManejaError.
bool PuedeModificarImporte(Session& Sesion, const QString& Tarea);

// The currency box of the sales form: shown only when the shop works with
// several currencies, and then listing the descriptions of TA_MONEDAS
// (trimmed, in capitals) in the order of their codes, the first one selected.
struct ComboMonedas {
    bool Visible = false;
    QStringList Descripciones;
};

// What the currency box shows; the table is read only when the box is shown.
// Database errors reach the caller.
ComboMonedas CargaListaMonedas(Session& s);

// True when the rate equals one of the configured VAT rates ("PIVA", "PIVAREC",
// "PIVADIF", "PIVADIF1", "PIVADIF2"); an empty setting counts as 0.
bool ExisteAlicuotaIVA(Session& Sesion, float Alicuota);

} // namespace ModGlobal
