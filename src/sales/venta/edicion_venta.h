#pragma once
// What a screen sends a sale as the cashier works its boxes, before a value
// is confirmed: entering and leaving a box, typing in it, the grids' cell
// editors, the lookups' picks for a cell, the screen's own switches and
// panels. These are the window's and the window tests' business; the
// cashier's commands, typed reads and notification stay on the sale's door.
// The adapter holds nothing of its own: the sale keeps every value.

#include "sales/venta/venta.h"

namespace ventas {

class EdicionVenta {
public:
    explicit EdicionVenta(Venta& venta) : v_(venta) {}

    // A box by the name the voucher gives its control ("txtfields" with the
    // header box's index, "txtReparto", "TxtAux1".."TxtAux3", "TxtEdit",
    // "txtEdit2", "txtEdit3") entered: its entry rules run. Refused for a box
    // the voucher does not have.
    Resultado entraEnCampo(const QString& nombre, int indice = -1) { return v_.entraEnCampo(nombre, indice); }
    // A quick-entry box left.
    Resultado saleDeCampo(const QString& nombre) { return v_.saleDeCampo(nombre); }
    // A header box's, the delivery box's or a quick-entry box's text as typed, not yet checked.
    Resultado tecleaCampo(int indice, const QString& texto) { return v_.tecleaCampo(indice, texto); }
    // The index of the header box of a data field, -1 for a box the voucher does not have.
    int indiceCampo(const QString& dataField) const { return v_.cpte_.IndiceCampo(dataField); }
    Resultado tecleaReparto(const QString& texto) { return v_.tecleaReparto(texto); }
    Resultado tecleaCajaRapida(int caja, const QString& texto) { return v_.tecleaCajaRapida(caja, texto); }
    // The open cell editor's text as typed; the grid's current cell moved;
    // the editor bound to its column; the item counters on entering or leaving.
    Resultado tecleaCelda(Grilla grilla, const QString& texto) { return v_.tecleaCelda(grilla, texto); }
    Resultado entraEnCelda(Grilla grilla) { return v_.entraEnCelda(grilla); }
    Resultado vinculaEditor(Grilla grilla) { return v_.vinculaEditor(grilla); }
    Resultado cuentaItems(Grilla grilla, bool entra) { return v_.cuentaItems(grilla, entra); }
    // A lookup's pick for the current cell, its multiple selection of
    // articles, its pick for the quick-entry code box.
    Resultado eligeParaCelda(Grilla grilla, const QString& valor) { return v_.eligeParaCelda(grilla, valor); }
    Resultado agregaArticulosElegidos(const QStringList& codigos, const QStringList& cantidades)
    {
        return v_.agregaArticulosElegidos(codigos, cantidades);
    }
    Resultado eligeCodigoRapido(const QString& codigo) { return v_.eligeCodigoRapido(codigo); }
    // The print toolbar's switches, the replenishment panel, the detail tab
    // in front, a header box opened or closed, the terminal server's banner.
    Resultado marcaImpresion(int boton, bool marcado) { return v_.marcaImpresion(boton, marcado); }
    Resultado muestraPanelReposicion(bool abierto) { return v_.muestraPanelReposicion(abierto); }
    Resultado muestraSolapa(int solapa) { return v_.muestraSolapa(solapa); }
    int solapaActual() const { return v_.solapaActual(); }
    Resultado habilitaCampo(const QString& dataField, bool habilitado) { return v_.habilitaCampo(dataField, habilitado); }
    Resultado muestraAvisoTerminal(const QString& texto) { return v_.muestraAvisoTerminal(texto); }
    // The payment screen's "print the receipt" switch, as the next save finds it.
    void marcaImprimeRecibo(bool marcado) { v_.imprimeRecibo_ = marcado; }

    // The voucher's engine object the screen paints and its rules' own tests
    // look into, and the grids' editing state (one for the sale, whoever
    // edits its cells).
    ComprobanteVenta& comprobante() { return v_.cpte_; }
    EdicionGrilla& grillas() { return *v_.edicion_; }

private:
    Venta& v_;
};

} // namespace ventas
