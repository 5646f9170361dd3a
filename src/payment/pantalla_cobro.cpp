// The payment screen worked without a window: the opening and activation the
// window runs, then the caller's payments through the code and amount boxes'
// own rules, then the acceptance.

#include "payment/pantalla_cobro.h"

#include "payment/acepta_pagos.h"
#include "payment/cotizacion_moneda.h"
#include "payment/cuotas.h"
#include "payment/datos_tarjeta.h"
#include "payment/valida_pagos.h"
#include "platform/basic/number.h"

#include <QScopeGuard>

namespace pagos {

namespace {

// The instalment window answered with the payment's instalments.
class PlanDelPago : public ModMediosDePago::VentanaCuotas {
public:
    explicit PlanDelPago(int cuotas) : cuotas_(cuotas) {}
    // Stands in for the cashier: types the instalments, has the field checked and accepts. A
    // refused check skips Aceptar, and either refusal cancels, so the window never ends undecided.
    void Muestra(ModMediosDePago::EdicionCuotas& e) override
    {
        e.CUOTAS = QString::number(cuotas_);
        if (!e.CampoValida(QStringLiteral("CUOTAS")) || !e.Aceptar())
            e.Cancelar();
    }

private:
    int cuotas_;
};

// The card-data window answered with the payment's card data.
class DatosDelPago : public ModMediosDePago::VentanaDatosTarjeta {
public:
    explicit DatosDelPago(Pago pago) : pago_(std::move(pago)) {}
    void Muestra(ModMediosDePago::DatosTarjeta& d) override
    {
        // The window's own data go in first, and then only what the payment brings is written over
        // them; an empty text or zero instalments leaves the value already there.
        d.AsignarDatos();
        if (!pago_.socio.isEmpty()) {
            d.SOCIO = pago_.socio;
            // The Enter handling runs before the coupon, instalments and authorisation are set, so
            // values given by the payment are written after it.
            d.SocioEnter();
        }
        if (!pago_.cupon.isEmpty())
            d.CUPONNRO = pago_.cupon;
        if (pago_.cuotas > 0)
            d.CUOTAS = QString::number(pago_.cuotas);
        if (!pago_.autorizacion.isEmpty())
            d.AUTORIZACION = pago_.autorizacion;
        if (d.Aceptar() != ModMediosDePago::DatosTarjeta::Aceptacion::Cierra)
            d.Cancelar();
    }

private:
    Pago pago_;
};

} // namespace

PantallaCobro::PantallaCobro(Session& s, AlMostrar alMostrar)
    : sesion(s), estado(*this, s), alMostrar_(std::move(alMostrar))
{
    // These hooks capture this object and reach its estado and ep, so the screen has to stay at
    // one address while they can be called.
    estado.SSTab1_Click = [this](int tabAnterior) { pagos::SSTab1_Click(estado, ep, tabAnterior); };
    estado.MediosPagoDefault = [this] { pagos::MediosPagoDefault(estado, ep); };
    estado.ObtieneTotales = [this](bool& lerror) { pagos::ObtieneTotales(estado, lerror); };
    estado.CargaBotonesMP = [this] { pagos::CargaBotonesRapidos(estado, ep); };
    ep.ocultar = [this] { Hide(); };
}

void PantallaCobro::Carga()
{
    // The second flag stops a nested opening: the other entry points call Carga too, and the
    // engine state holds a reference to this screen, so a call back during the opening returns at
    // once.
    if (cargado_ || cargando_)
        return;
    cargando_ = true;
    pagos::CargaFormulario(estado, MSFlexGrid2, [this](const QString& texto) { return AnchoTexto(texto); });
    cargado_ = true;
    cargando_ = false;
    Repinta();
}

// The payment grid's column widths only lay a window out; without one every
// character counts the same.
int PantallaCobro::AnchoTexto(const QString& texto) { return int(texto.size()) * 120; }

// Returns only when the caller's work is done. The screen is marked visible before the activation
// and stays so through alMostrar, unless something hides it earlier.
void PantallaCobro::Show()
{
    Carga();
    visible_ = true;
    pagos::Activa(estado);
    alMostrar();
    visible_ = false;
}

void PantallaCobro::Unload()
{
    visible_ = false;
    // The next call that needs the screen runs the opening again; the state itself is not emptied
    // here.
    cargado_ = false;
}

void PantallaCobro::HabilitaCampo(const QString& campoDatos, bool habilitado)
{
    Carga();
    // A field name that is not found gives a negative index and changes nothing.
    if (const int i = estado.IndiceCampo(campoDatos); i >= 0)
        estado.TxtFields[std::size_t(i)].Enabled = habilitado;
    Repinta();
}

QString PantallaCobro::Texto(Caja caja) const
{
    // Reading can be the first touch of the screen, so the opening may have to run even from this
    // const method.
    const_cast<PantallaCobro*>(this)->Carga();
    switch (caja) {
    case Caja::TxtTot_Debitos: return estado.TxtTot_Debitos.Text;
    case Caja::TxtTot_Cobrado: return estado.TxtTot_Cobrado.Text;
    case Caja::TxtTot_Creditos: return estado.TxtTot_Creditos.Text;
    case Caja::TxtTot_Descuentos: return estado.TxtTot_Descuentos.Text;
    case Caja::TxtAnticipo: return estado.TxtAnticipo.Text;
    }
    return {};
}

void PantallaCobro::setTexto(Caja caja, const QString& texto)
{
    Carga();
    switch (caja) {
    case Caja::TxtTot_Debitos: estado.TxtTot_Debitos.Text = texto; break;
    case Caja::TxtTot_Cobrado: estado.TxtTot_Cobrado.Text = texto; break;
    case Caja::TxtTot_Creditos: estado.TxtTot_Creditos.Text = texto; break;
    case Caja::TxtTot_Descuentos: estado.TxtTot_Descuentos.Text = texto; break;
    case Caja::TxtAnticipo: estado.TxtAnticipo.Text = texto; break;
    }
    Repinta();
}

// Expects the opening to have run, as it has inside alMostrar. The error mark is lowered first and
// read at the end, so the result speaks of this code only.
bool PantallaCobro::TecleaCodigo(const QString& codigo)
{
    estado.TxtAux1.Text = codigo;
    estado.mErrorCampo = false;
    estado.mRechazo.clear();
    // The handler takes the key by reference, so Enter (13) has to be a variable.
    int enter = 13;
    pagos::TxtAux1_KeyPress(estado, ep, enter);
    // A card track waits for the reader's quiet tick, which commits it.
    if (ep.Timer1Enabled) {
        // The tick is called directly, so the card is committed before this method returns.
        ep.mSaltarTimer = false;
        pagos::Timer1_Timer(estado, ep);
    }
    return !estado.mErrorCampo;
}

// Works like TecleaCodigo, with the amount box's rules and no reader tick to wait for.
bool PantallaCobro::TecleaImporte(const QString& importe)
{
    estado.TxtAux2.Text = importe;
    estado.mErrorCampo = false;
    estado.mRechazo.clear();
    int enter = 13;
    pagos::TxtAux2_KeyPress(estado, ep, enter);
    return !estado.mErrorCampo;
}

bool PantallaCobro::AgregaPago(const Pago& pago)
{
    Carga();
    // The windows a card or currency row opens answer with the payment's own
    // values; the screen's own come back for whatever is typed afterwards.
    const auto restaura = qScopeGuard([this, cuotas = estado.ventanaCuotas, datos = estado.ventanaDatosTarjeta,
                                       cotizacion = estado.ventanaCotizacion] {
        estado.ventanaCuotas = cuotas;
        estado.ventanaDatosTarjeta = datos;
        estado.ventanaCotizacion = cotizacion;
    });
    // A payment without instalments answers the window with 1.
    const int cuotas = pago.cuotas > 0 ? pago.cuotas : 1;
    estado.ventanaCuotas = [cuotas]() -> std::unique_ptr<ModMediosDePago::VentanaCuotas> {
        return std::make_unique<PlanDelPago>(cuotas);
    };
    estado.ventanaDatosTarjeta = [pago]() -> std::unique_ptr<ModMediosDePago::VentanaDatosTarjeta> {
        return std::make_unique<DatosDelPago>(pago);
    };
    // Without a currency amount the screen's own quote window stays in place for this payment too.
    if (pago.cantidadMoneda)
        estado.ventanaCotizacion = [pago](ModMediosDePago::DatosCotizacion& d) {
            d.TxtCantidad = platform::number::cellText(*pago.cantidadMoneda);
            if (pago.cotizacion)
                d.TxtCotiz = platform::number::cellText(*pago.cotizacion);
            // The amount is worked out after the quantity and the optional rate are in their
            // boxes. An empty text from ValidaAceptar means the quote is accepted.
            d.ObtieneTxtImporte();
            return d.ValidaAceptar().isEmpty();
        };
    // Cleared first, so a reason found here afterwards belongs to this payment.
    estado.mRechazo.clear();
    const bool hecho = pagos::AgregaPago(estado, ep, pago);
    Repinta();
    return hecho;
}

bool PantallaCobro::Acepta()
{
    pagos::CmdAceptar_Click(estado, ep);
    return pAcepto.interno();
}

FabricaPantallaTotales FabricaPantallaCobro(Session& sesion, PantallaCobro::AlMostrar alMostrar)
{
    // The session is held by reference and has to outlive the factory; the callback is copied into
    // each screen, so the factory can be called more than once.
    return [&sesion, alMostrar = std::move(alMostrar)]() -> std::unique_ptr<::PantallaTotales> {
        return std::make_unique<PantallaCobro>(sesion, alMostrar);
    };
}

} // namespace pagos
