#pragma once
// The GRABAR command on the sales window: the engine's save sequence with the
// window's own steps (delivery form, locked screen, reset, type shortcuts,
// restart) and the save of the voucher on screen.

#include "sales/comprobante_venta.h"

#include <functional>

class FrmMvVentas;
namespace ventas { class GrabacionVenta; }

class PasosGrabarVentana : public ventas::ComprobanteVenta::PasosGrabar {
public:
    explicit PasosGrabarVentana(FrmMvVentas& f) : f_(f) {}

    void ActualizarDatos(ventas::ComprobanteVenta& cv) override;
    bool DatosReparto(QString& FechaEntrega, QString& Lugar1, QString& Lugar2, QString& Chofer) override;
    void PonListo(bool listo) override;
    void BloqueaPantalla(bool bloqueada) override;
    void Mensaje(const QString& texto) override;
    void Toma() override;
    void Muestra() override;
    void Inicializa(ventas::ComprobanteVenta& cv) override;
    void SeleccionaTC(ventas::ComprobanteVenta& cv, int indice) override;
    void SeleccionaTicket(ventas::ComprobanteVenta& cv) override;
    void ValidaCuenta(ventas::ComprobanteVenta& cv) override;
    void AvisaBloqueoPedido(ventas::ComprobanteVenta& cv) override;
    void DescargarFormTotales(ventas::ComprobanteVenta& cv) override;
    void DevuelvePantalla() override;
    void Reinicia() override;
    void PreparaTotales(clsTotales& t) override;

private:
    FrmMvVentas& f_;
};

// Runs GRABAR on the window.
void GrabarComprobante(FrmMvVentas& f);

// What the window hands every save before it runs (the program leaves it
// empty; tests use it to give the fiscal printer's answers or the printing).
std::function<void(ventas::GrabacionVenta&)>& PreparaGrabacionVenta();
// The factory of the totals screen the window hands the totals object; empty
// takes the real window. Tests put a scripted screen here.
std::function<void(clsTotales&)>& PreparaTotalesVenta();
