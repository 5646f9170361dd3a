#pragma once
// What a screen sends a sale as the cashier works its boxes, before a value
// is confirmed: entering and leaving a box, typing in it, the grids' cell
// editors and keys, the lookups' picks, the type list as the screen's own
// list chooses, the screen's own switches and panels, the question of its
// cancel and close. These are the window's and the window tests' business;
// the cashier's commands, typed reads and notification stay on the sale's
// door, and the window's load goes through sales/venta/arranque_venta.h.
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

    // The type list as the screen's own list chooses: an entry by its position
    // (its settings follow with `aplicaTipo`), one more entry appended, the
    // entry chosen (-1 none), whether the type takes its customer from the
    // account lookup; the voucher's number from the type's numbering.
    Resultado eligeEntradaTipo(int indice) { return v_.eligeEntradaTipo(indice); }
    Resultado agregaEntradaTipo(const QString& titulo, const QString& codigo)
    {
        return v_.agregaEntradaTipo(titulo, codigo);
    }
    int entradaTipo() const { return v_.entradaTipo(); }
    bool clienteDesdeConsulta() { return v_.clienteDesdeConsulta(); }
    Resultado aplicaTipo() { return v_.aplicaTipo(); }
    Resultado reaplicaTipo() { return v_.reaplicaTipo(); }
    Resultado numera(bool reasigna) { return v_.numera(reasigna); }
    // The lookups' picks: the applied voucher or the budget by its key, the
    // imputation account.
    Resultado eligeComprobanteAplicado(const QString& clave) { return v_.eligeComprobanteAplicado(clave); }
    Resultado eligePresupuesto(const QString& clave) { return v_.eligePresupuesto(clave); }
    Resultado eligeImputacion(const QString& cuenta) { return v_.eligeImputacion(cuenta); }
    // The delivery box confirmed, the delivery-round switch, entry on or off,
    // the barcode switch, the article lookup's mode.
    Resultado ponReparto(const QString& reparto) { return v_.ponReparto(reparto); }
    Resultado marcaReparto(bool marcado) { return v_.marcaReparto(marcado); }
    Resultado activaDetalle(bool activo) { return v_.activaDetalle(activo); }
    Resultado marcaCodigoBarra(bool marcado) { return v_.marcaCodigoBarra(marcado); }
    Resultado eligeModoConsulta(const QString& modo) { return v_.eligeModoConsulta(modo); }
    // The two switches as they stand.
    bool codigoBarra() const { return v_.cpte_.pantalla.ChkCodigoBarra != 0; }
    QString modoConsulta() const { return v_.cpte_.pantalla.TBarTipoConsultaTag; }
    // A key in a quick-entry box (1 code, 2 quantity, 3 price).
    Resultado tecleaEntradaRapida(int caja, int tecla) { return v_.tecleaEntradaRapida(caja, tecla); }
    // A code the barcode reader sent.
    Resultado ingresaCodigoLeido(const QString& codigo) { return v_.ingresaCodigoLeido(codigo); }

    // The grids' cell editors (1 is the first line): a cell typed over and
    // confirmed; the editor opened with a key, its text confirmed through the
    // column's rule, or committed or dropped without it, and the move; the
    // editor left with its text as typed; an other concept's editor keeping
    // its text when the focus leaves it; a grid's own key with no editor open;
    // a new line at the end of a grid for a value entered through its editor.
    Resultado editaCelda(Grilla grilla, int linea, int columna, const QString& valor)
    {
        return v_.editaCelda(grilla, linea, columna, valor);
    }
    Resultado abreCelda(Grilla grilla, int tecla) { return v_.abreCelda(grilla, tecla); }
    Resultado confirmaCelda(Grilla grilla, const QString& texto, int tecla, int shift = 0)
    {
        return v_.confirmaCelda(grilla, texto, tecla, shift);
    }
    Resultado mueveCelda(Grilla grilla, const QString& texto, int tecla, int shift = 0)
    {
        return v_.mueveCelda(grilla, texto, tecla, shift);
    }
    Resultado dejaCelda(Grilla grilla, const QString& texto) { return v_.dejaCelda(grilla, texto); }
    Resultado conservaOtroConcepto(const QString& texto) { return v_.conservaOtroConcepto(texto); }
    Resultado teclaGrilla(Grilla grilla, int tecla, AccionTecla* accion = nullptr)
    {
        return v_.teclaGrilla(grilla, tecla, accion);
    }
    Resultado abreLineaAlFinal(Grilla grilla) { return v_.abreLineaAlFinal(grilla); }

    // The cancel and close commands' question (the supervisor's password
    // first when configured): done on the right password and a Yes.
    Resultado confirmaAbandono() { return v_.confirmaAbandono(); }
    // The voucher under way cleared, keeping its type, for the next one.
    Resultado limpia() { return v_.limpia(); }
    // What a routine run outside the sale's commands left for the screen,
    // notified; nothing when nothing changed.
    void muestraPantalla() { v_.muestraPantalla(); }

    // The voucher's engine object the screen paints and its rules' own tests
    // look into, and the grids' editing state (one for the sale, whoever
    // edits its cells).
    ComprobanteVenta& comprobante() { return v_.cpte_; }
    EdicionGrilla& grillas() { return *v_.edicion_; }

private:
    Venta& v_;
};

} // namespace ventas
