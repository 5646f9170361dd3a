#pragma once
// The totals and payment screen without a window: the same engine state and
// payment rules the window runs, worked by a caller instead of a cashier's
// keys. A sale made through its front door gets this screen from the totals
// object; when the save shows it, the sale types its payments into it and
// accepts it, so every payment goes through the screen's one copy of the rules.
// The totals window is this screen shown: it adds the controls and repaints
// them from the state kept here, so the payments live in one grid only.

#include "payment/estado_totales.h"
#include "payment/totales_pagos.h"
#include "totals/pantalla_totales.h"

#include <QString>
#include <functional>

class Session;

namespace pagos {

class PantallaCobro : public ::PantallaTotales {
public:
    // What happens while the screen is shown (it is open and loaded then).
    using AlMostrar = std::function<void(PantallaCobro&)>;

    PantallaCobro(Session& sesion, AlMostrar alMostrar);

    // ---- the engine's operations
    void Show() override;
    void Hide() override { visible_ = false; }
    void Unload() override;
    void HabilitaCampo(const QString& campoDatos, bool habilitado) override;
    QString Texto(Caja caja) const override;
    void setTexto(Caja caja, const QString& texto) override;
    QString ValorChkNoPasarACosto() const override { return estado.ChkNoPasarACosto; }

    // Runs the opening when it has not run yet (the engine's first touch or the display).
    void Carga();
    // The opening has run.
    bool Cargado() const { return cargado_; }

    // ---- what the cashier does on the payment tab
    // A payment code typed into the code box and confirmed; false when the
    // screen refused it (its message went through the dialog service).
    bool TecleaCodigo(const QString& codigo);
    // An amount typed into the amount box and confirmed.
    bool TecleaImporte(const QString& importe);
    // A payment given as a value, entered on a new row through the same
    // rules; its card plan, card data and currency quote are its own values.
    // False when a rule refused it (its message in estado.mRechazo).
    bool AgregaPago(const Pago& pago);
    // F2: the screen accepted (pAcepto) or left open with its message.
    bool Acepta();
    bool Visible() const { return visible_; }

    Session& sesion;
    EstadoTotales estado;
    EstadoPagos ep;

protected:
    // What a window showing the screen adds: a text's width in twips in its
    // font (the payment grid's columns), and a repaint after the state changed.
    virtual int AnchoTexto(const QString& texto);
    virtual void Repinta() {}
    // The caller's work on the screen just shown.
    void alMostrar()
    {
        if (alMostrar_)
            alMostrar_(*this);
    }

private:
    AlMostrar alMostrar_;
    bool cargado_ = false;
    bool cargando_ = false;
    bool visible_ = false;
};

// The factory a totals object takes for this screen.
FabricaPantallaTotales FabricaPantallaCobro(Session& sesion, PantallaCobro::AlMostrar alMostrar);

} // namespace pagos
