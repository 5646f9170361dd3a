#pragma once
// Correcting the payment grid cell by cell: which cells of a row may be
// edited (per row kind, customer or supplier side), the set-up of a text box
// for a column (data field, length, look-up tag), the floating cell editor
// txtEdit2 and its keys, Delete and Insert on the grid.
//
// What the cashier types in the editor reaches its cell only after the
// validator accepted it, also when the cashier clicks another cell.

#include "payment/estado_totales.h"
#include "payment/totales_pagos.h"

#include <QString>

namespace pagos {

// Data field, maximum length and tag of a grid column for a text box
// (TxtAux1, TxtAux2, txtEdit2 by name); any other box is left unchanged.
void TextPropiedades(EstadoTotales& e, Control& Texto, int Columna);

// Maximum length of the editor over a column (0: no limit).
int MaxLengthColumna(int Columna);

// Whether the cell (fila, columna) opens the editor; Salta when the cursor
// goes to the next row instead (a foreign-currency or settled amount).
enum class EdicionCelda { Editable, NoEditable, Salta };
EdicionCelda CeldaEditable(EstadoTotales& e, int fila, int columna);

// The cell that Enter in column `columna` of row `fila` leads to. fila comes
// back as the next row (with a row appended when needed: see SiguienteFila)
// when the walk goes on to the next row.
void SiguienteCelda(EstadoTotales& e, int fila, int columna, int& filaNueva, int& columnaNueva);

// The next row, appending one when the current row is the last; column 0.
void SiguienteFila(EstadoTotales& e);

// Opens the editor over the grid's current cell when it may be edited.
// KeyAscii 0..32 starts from the cell's text, a printable key replaces it.
void MsflexGridEdt(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii);
// Moves the current cell after an accepted edit (13 Enter, 38 Up, 40 Down)
// or closes the editor (27 Escape).
void EditKeyCode(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift);
// Delete (46) and Insert (45) on the grid.
void MsflexKey(EstadoTotales& e, EstadoPagos& ep, int& KeyCode);

// ---- grid events
void MSFlexGrid2_EnterCell(EstadoTotales& e, EstadoPagos& ep);
// The editor's text goes into the cell it covers only through the validator.
void MSFlexGrid2_LeaveCell(EstadoTotales& e, EstadoPagos& ep);
void MSFlexGrid2_GotFocus(EstadoTotales& e, EstadoPagos& ep);
void MSFlexGrid2_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift);
void MSFlexGrid2_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii);
void MSFlexGrid2_DblClick(EstadoTotales& e, EstadoPagos& ep);

// ---- editor events
void txtEdit2_GotFocus(EstadoTotales& e, EstadoPagos& ep);
void txtEdit2_LostFocus(EstadoTotales& e, EstadoPagos& ep);
void txtEdit2_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift);
void txtEdit2_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii);

// Validates the open editor and, when it passes, writes its text into the
// cell it covers (fila, columna) and hides it. False (editor kept open) when
// the value was refused.
bool GrabaEditor(EstadoTotales& e, EstadoPagos& ep, int fila, int columna);

} // namespace pagos
