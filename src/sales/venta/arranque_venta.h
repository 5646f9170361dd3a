#pragma once
// What the sales window's load asks of the sale it shows, and what the window
// keeps ready for its own menus: the signed-in user's row, the shop's
// settings, the form's recordset, the type and currency lists, the start
// modes, the voucher or order the program was started for, the received
// coupons' credit note, the recordset's voucher shown, the customer's advance
// invoices and the article import. These are the window's and the window
// tests' business; a sale made without a window runs its own load when it is
// built. The cashier's commands, typed reads and notification stay on the
// sale's door, the keystrokes go through sales/venta/edicion_venta.h.
// The adapter holds nothing of its own: the sale keeps every value.

#include "sales/venta/venta.h"

namespace ventas {

class ArranqueVenta {
public:
    explicit ArranqueVenta(Venta& venta) : v_(venta) {}

    // The signed-in user's row read again (the cash box the vouchers are
    // stored under, the deposit the voucher starts on, the rights the line
    // rules check), and as last read.
    const DatosUsuarioVenta& leeDatosUsuario() { return v_.leeDatosUsuario(); }
    const DatosUsuarioVenta& usuario() const { return v_.usuario(); }
    // The shop's settings the voucher's entry follows, and whether the
    // cashier types in the detail grids after them.
    Resultado leeAjustes() { return v_.leeAjustes(); }
    bool grillaHabilitada() const { return v_.grillaHabilitada(); }
    bool controlaMarkUpBase() const { return v_.cpte_.mControlMarkUpBase; }
    bool creditoSoloAviso() const { return v_.cpte_.CreditoSoloAviso; }
    // The voucher's form recordset opened, and the table it stands on.
    Resultado abreRecordset() { return v_.abreRecordset(); }
    const QString& tablaFormulario() const { return v_.tablaFormulario(); }
    // The type list this shop and workstation offer, after probing the
    // fiscal printer (no entry chosen yet), and the list as read.
    Resultado cargaTipos() { return v_.cargaTipos(); }
    const TiposComprobante& tipos() const { return v_.tipos(); }
    // The currency list the shop offers (no currency chosen yet).
    Resultado cargaMonedas() { return v_.cargaMonedas(); }

    // The start mode's modification of stored delivery or order notes, and
    // a loan mode's delivery-note entry.
    Resultado leeModoInicio(const QString& parametroAdicional) { return v_.leeModoInicio(parametroAdicional); }
    Resultado aplicaModoComodato(const QString& parametroAdicional)
    {
        return v_.aplicaModoComodato(parametroAdicional);
    }
    // The stored voucher named on the command line copied into this one.
    Resultado cargaCpteDeParametros(const CpteDeParametros& p, bool facturaPreparados)
    {
        return v_.cargaCpteDeParametros(p, facturaPreparados);
    }
    // Whether the window was opened for one voucher named on the command
    // line: once that voucher is saved, the window goes back to its opener.
    void ponDesdeParametros(bool desdeParametros) { v_.ponDesdeParametros(desdeParametros); }
    bool desdeParametros() const { return v_.desdeParametros(); }
    // The additional parameter naming a stored order to change or to deliver.
    Resultado procesaParametrosInicio(const QString& parametroAdicional)
    {
        return v_.procesaParametrosInicio(parametroAdicional);
    }
    // The credit note of received coupons, and why it was not loaded.
    Resultado cargaBonosRecepcionados(platform::Currency porcIva, platform::Currency porcIvaRec)
    {
        return v_.cargaBonosRecepcionados(porcIva, porcIvaRec);
    }
    ComprobanteVenta::FinBonos finBonos() const { return v_.finBonos(); }
    // The configured number of saved vouchers was reached: the window starts
    // a new copy of the program.
    bool reiniciando() const { return v_.reiniciando(); }

    // The voucher the form's recordset stands on shown.
    Resultado muestraComprobanteDelRecordset() { return v_.muestraComprobanteDelRecordset(); }
    // The customer's advance invoices pending application offered, the one
    // picked kept for the save.
    Resultado consultaAnticipos(const QString& cliente) { return v_.consultaAnticipos(cliente); }
    // Article lines imported from a text file through the cell editor.
    using PasosImportacion = Venta::PasosImportacion;
    using LineaNoImportada = Venta::LineaNoImportada;
    Resultado importaArticulos(const PasosImportacion& pasos, std::vector<LineaNoImportada>* noImportadas = nullptr)
    {
        return v_.importaArticulos(pasos, noImportadas);
    }

private:
    Venta& v_;
};

} // namespace ventas
