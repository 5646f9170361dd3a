/*
 * Checks the text of one control of the totals screen, chosen by its DataField, stores an accepted
 * value in the screen's variables and recalculates the totals where the field calls for it.
 * CampoValida is the way in: it compares the subtotal with its parts, clears the previous failure,
 * runs the matching case of a Validacion object and shows the message if the case failed. Payment
 * cells are handed to the functions in casosPago, which InstalaCasosPago has to install first.
 * Callers learn the outcome from mErrorCampo, which stays set after the message is shown.
 */
#include "payment/valida_totales.h"

#include "db/db_dll.h"
#include "payment/calculo_totales.h"
#include "payment/valida_cheques.h"
#include "payment/valida_pagos.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/campos.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion_tienda.h"
#include "platform/corvprint2/utiles.h"
#include "session/session_state.h"

namespace pagos {

namespace {

using platform::Currency;

const QString kNumerico = QStringLiteral("El campo debe ser numerico!!!");
const QString kNumericoCampo = QStringLiteral("El Campo debe ser numerico");
const QString kRangoAlicuota = QStringLiteral("La Alicuota de Iva debe ser mayor a cero y menor o igual a 100");
const QString kRangoPorcentaje = QStringLiteral("El Porcentaje debe ser >= 0 y <= 100");

bool iguales(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Lives for a single CampoValida call. It refers to the screen and the control directly but keeps
// its own copy of the text, so a case may rewrite the control's text and still compare against
// what was entered.
class Validacion {
public:
    Validacion(EstadoTotales& e, Control& c, const QString& Text) : e_(e), p_(e.p), c_(c), Text_(Text) {}

    // Runs the case of the data field; false when it failed.
    void caso(const QString& campo);

private:
    Currency importe(const QString& t) const { return e_.sesion.gObjUtil().ValorMoneda(t); }
    double porcentaje(const QString& t) const { return e_.sesion.gObjUtil().ValorDoble(t); }
    // Val reads the leading number and gives 0 when there is none, so "12abc" counts as 12. The
    // range tests use this reading, while stored amounts come from importe and percentages from
    // porcentaje.
    static double numeroInicial(const QString& t) { return platform::vb::Val(t); }
    static bool esNumerico(const QString& t) { return CorvPrint2::EsNumerico(platform::Variant(t)); }
    QString formateado(const QString& t) const { return e_.Formatea(importe(t)); }
    // Returns nothing so that a case can write "return falla(...)" and leave at once, before it
    // stores or recalculates anything further.
    void falla(const QString& mensaje)
    {
        e_.mMensaje = mensaje;
        e_.mErrorCampo = true;
    }
    // While the voucher is being accepted the fields are checked again, but the totals must not
    // move, so no recalculation is run.
    void recalcula(bool CalcularIVA)
    {
        if (!e_.mAceptando)
            CalcularTotales(e_, CalcularIVA, false);
    }
    // On sales vouchers the amount is stored and the totals are left alone.
    void recalculaProveedores()
    {
        if (p_.pEsProveedores.interno())
            recalcula(false);
    }
    // Set before the recalculation that follows, since CalcularTotales works on the same state.
    void tresMarcas() { e_.mRecalculaIVA = e_.mRecalculaIVARec = e_.mRecalculaIVA2 = true; }
    // Both ends are allowed: 0 and 100 pass, -1 and 101 do not.
    bool fueraDeRango(double v) const { return v < 0 || v > 100; }
    // The highest discount of sales vouchers; exactly 100 is never limited.
    bool superaMaximo(const Currency& v) const
    {
        // With a maximum of 15, a sales discount of 15 passes, 20 and 99 are over it, and 100
        // passes as a full discount. Supplier vouchers have no limit, and 0 is never over it.
        const Currency maximo = e_.sesion.configuracion().gMaxDto;
        return !p_.pEsProveedores.interno() && v > Currency() && v != Currency::fromInt(100) && v > maximo;
    }
    QString mensajeMaximo() const
    {
        return QStringLiteral("No se puede ingresar un descuento mayor al ") + e_.sesion.configuracion().gMaxDto.toString()
               + QStringLiteral(" %");
    }
    void alicuota(const char* nombre);
    void importeSimple(PantallaTotales::Variable<Currency>& v, const QString& mensaje,
                       PantallaTotales::Variable<Currency>* retencion = nullptr);
    void porcentajeSolapa(int n);

    EstadoTotales& e_;
    PantallaTotales& p_;
    Control& c_;
    const QString Text_;

public:
    // Set by CampoValida after construction. The two net amount cases store a typed value only
    // when it is true.
    bool SubtotalDifiere = false;
};

// Shared by the four rate fields. Each remembers the last text in its own mUlt variable and
// compares it as an amount, so retyping the same rate in another form, such as "21" and "21.00",
// is no change. Only AlicIvaRec insists on a numeric text; for the others the leading number
// decides.
void Validacion::alicuota(const char* nombre)
{
    const QString campo = QLatin1String(nombre);
    if (iguales(campo, "AlicIvaRec") && !esNumerico(Text_))
        return falla(kNumerico);
    if (fueraDeRango(numeroInicial(Text_)))
        return falla(kRangoAlicuota);
    const QString formato = formateado(Text_);
    if (iguales(campo, "AlicIva")) {
        p_.pAlicIVA.interno() = formato;
        // The new text is remembered and the flag set before recalculating, so a second pass with
        // the same rate does nothing more. This is the one rate that asks CalcularTotales for the
        // IVA as well.
        if (importe(Text_) != importe(e_.mUltAlicIva)) {
            e_.mRecalculaIVA = true;
            e_.mUltAlicIva = Text_;
            recalcula(true);
        }
    } else if (iguales(campo, "AlicIvaRec")) {
        p_.pAlicIVARec.interno() = formato;
        if (importe(Text_) != importe(e_.mUltAlicIvaRec)) {
            e_.mRecalculaIVARec = true;
            e_.mUltAlicIvaRec = Text_;
            recalcula(false);
        }
    } else if (iguales(campo, "AlicIva2")) {
        // Here the rate is stored only on a change, but the totals are recalculated either way.
        if (importe(Text_) != importe(e_.mUltAlicIva2)) {
            e_.mRecalculaIVA2 = true;
            e_.mUltAlicIva2 = Text_;
            p_.pAlicIVA2.interno() = formato;
        }
        recalcula(false);
    } else {
        // The rate is stored before the recalculation it asks for, so the
        // line is computed at the rate just typed.
        const bool cambio = importe(Text_) != importe(e_.mUltAlicIva3);
        p_.pAlicIVA3.interno() = formato;
        if (cambio) {
            e_.mRecalculaIVA3 = true;
            e_.mUltAlicIva3 = Text_;
            recalcula(false);
        }
    }
}

// For amounts that need no range check. When retencion is given, as for the two perceptions, it
// receives the same value, so the perception and its retention total stay equal.
void Validacion::importeSimple(PantallaTotales::Variable<Currency>& v, const QString& mensaje,
                               PantallaTotales::Variable<Currency>* retencion)
{
    if (!esNumerico(Text_))
        return falla(mensaje);
    v.interno() = importe(Text_);
    if (retencion)
        retencion->interno() = importe(Text_);
    recalculaProveedores();
}

// Discount of one tab, with n from 1 to 3. The four arrays run in parallel at n - 1, so they must
// keep the same order: n = 2 takes "Articulos", pDescuento2, mBaseArticulos and
// mUltPorcentDescuento2.
void Validacion::porcentajeSolapa(int n)
{
    static const char* const nombres[] = {"Servicios", "Articulos", "Otros Conceptos"};
    PantallaTotales::Variable<double>* dtos[] = {&p_.pDescuento1, &p_.pDescuento2, &p_.pDescuento3};
    const Currency* bases[] = {&e_.mBaseServicios, &e_.mBaseArticulos, &e_.mBaseOtrosConceptos};
    QString* ultimos[] = {&e_.mUltPorcentDescuento1, &e_.mUltPorcentDescuento2, &e_.mUltPorcentDescuento3};
    const int i = n - 1;
    if (!esNumerico(Text_))
        return falla(kNumericoCampo);
    const double inicial = numeroInicial(Text_);
    if (fueraDeRango(inicial))
        return falla(kRangoPorcentaje);
    // A discount above zero needs a base to act on. The box is put back to zero before the
    // refusal, so the rejected percentage does not stay on the screen; a typed 0 passes even on an
    // empty base.
    if (inicial > 0 && bases[i]->isZero()) {
        c_.Text = e_.Formatea(Currency());
        return falla(QStringLiteral("No puede descontar ") + QLatin1String(nombres[i])
                     + QStringLiteral(" porque el Importe es 0.00"));
    }
    dtos[i]->interno() = porcentaje(Text_);
    // The IVA is marked for recalculation only when the percentage really changed since the last
    // accepted comparison.
    if (importe(Text_) != importe(*ultimos[i])) {
        tresMarcas();
        *ultimos[i] = Text_;
    }
    // The limit of the global discount holds for each tab too, or a second
    // field would grant what the first one refuses.
    if (superaMaximo(importe(Text_)))
        return falla(mensajeMaximo());
    recalcula(false);
}

// Compares the field name with each case in turn and leaves after the first match. A name that
// matches none simply ends here with no failure set, so unknown fields count as accepted.
void Validacion::caso(const QString& campo)
{
    if (iguales(campo, "AlicIva") || iguales(campo, "AlicIvaRec") || iguales(campo, "AlicIva2")
        || iguales(campo, "AlicIva3")) {
        // Passes the name in its fixed spelling, whatever the case of the letters in the
        // DataField.
        alicuota(iguales(campo, "AlicIva")       ? "AlicIva"
                 : iguales(campo, "AlicIvaRec") ? "AlicIvaRec"
                 : iguales(campo, "AlicIva2")   ? "AlicIva2"
                                                : "AlicIva3");
        return;
    }
    // Dispatch in the validator's order (the rate fields, first in it, are above).
    if (iguales(campo, "ImporteIVA"))
        return importeSimple(p_.pImporteIVA, kNumerico);
    if (iguales(campo, "ImpIVARec"))
        return importeSimple(p_.pImporteIVARec, kNumerico);
    if (iguales(campo, "ImpIVA2"))
        return importeSimple(p_.pImporteIVA2, kNumerico);
    if (iguales(campo, "ImpIVA3"))
        return importeSimple(p_.pImporteIVA3, kNumerico);
    if (iguales(campo, "ImpuestoInt"))
        return importeSimple(p_.pImpuestoInterno, kNumerico);
    if (iguales(campo, "TOTAL")) {
        if (!esNumerico(Text_))
            return falla(QStringLiteral("Debe Ingresar un valor numérico."));
        // A locked box holds a total nobody typed, so it may be negative; only an open one is held
        // to zero or more.
        if (!c_.Locked && importe(Text_) < Currency())
            return falla(QStringLiteral("Debe ingresar un positivo."));
        c_.Text = formateado(Text_);
        return;
    }
    // An amount of discount is not stored here: it is turned into a percentage and handed to the
    // PorcentDescuento field, which applies the range and the limit.
    if (iguales(campo, "ImpDescuento")) {
        if (Text_.isEmpty())
            return;
        if (!esNumerico(Text_))
            return falla(kNumericoCampo);
        // Compared as shown on the screen. Leaving the box unchanged must not convert it again, or
        // rounding could shift the percentage a little each time.
        if (e_.mAceptando || formateado(Text_) == e_.Formatea(p_.pImporteDescuento.interno()))
            return;
        const Currency v = importe(Text_);
        const Currency t = e_.Importe(QStringLiteral("Total"));
        // A discount cannot be a share of nothing.
        if (t.isZero())
            return falla(QStringLiteral("No se puede convertir el descuento en porcentaje: el total es 0."));
        Control& porcentajeDto = e_.Campo(QStringLiteral("PorcentDescuento"));
        // A discount of 50 on a total of 400 gives 50 * 100 / 400 = 12.5 per cent.
        porcentajeDto.Text = platform::number::cellText((v * Currency::fromInt(100)) / t);
        // The nested call shows its own message and empties mMensaje but leaves mErrorCampo set.
        // The outer call then finds no message to show, so the operator sees one box and the
        // caller still sees the failure.
        CampoValida(e_, porcentajeDto);
        return;
    }
    if (iguales(campo, "PorcentDescuento")) {
        if (!esNumerico(Text_))
            return falla(kNumericoCampo);
        if (fueraDeRango(numeroInicial(Text_)))
            return falla(kRangoPorcentaje);
        p_.pDescuento.interno() = porcentaje(Text_);
        if (importe(Text_) != importe(e_.mUltPorcentDescuento)) {
            tresMarcas();
            e_.mUltPorcentDescuento = Text_;
        }
        // Checked before the recalculation, so a percentage over the limit does not reach the
        // totals.
        if (superaMaximo(importe(Text_)))
            return falla(mensajeMaximo());
        recalcula(true);
        return;
    }
    // The plain PorcentDescuento was handled above; these are the names ending in 1, 2 or 3.
    for (int n = 1; n <= 3; ++n)
        if (campo.compare(QStringLiteral("PorcentDescuento%1").arg(n), Qt::CaseInsensitive) == 0)
            return porcentajeSolapa(n);
    if (iguales(campo, "NetoGravado")) {
        if (!esNumerico(Text_))
            return falla(kNumericoCampo);
        // A typed net is taken only while the amounts disagree: a subtotal of 1000 against 600 +
        // 300 + 50 = 950 lets it through, 600 + 350 + 50 does not.
        if (SubtotalDifiere && !c_.Locked) {
            // Compared with the stored net as formatted for the screen, so digits the format drops
            // do not count as a change.
            if (importe(Text_) != importe(e_.Formatea(p_.pNetoGravado.interno()))) {
                tresMarcas();
                p_.pNetoGravado.interno() = importe(Text_);
                // The three bases are taken together, so the next calculation starts from one
                // consistent set of nets.
                e_.mBaseNetoGravado = p_.pNetoGravado.interno();
                e_.mBaseNetoGravado2 = p_.pNetoGravado2.interno();
                e_.mBaseNetoGravado3 = p_.pNetoGravado3.interno();
            }
            // Called directly and not through recalcula, so it also runs while the voucher is
            // being accepted.
            CalcularTotales(e_, false, false);
        }
        return;
    }
    if (iguales(campo, "NetoNoGravado")) {
        if (!esNumerico(Text_))
            return falla(kNumericoCampo);
        if (SubtotalDifiere && !c_.Locked && importe(Text_) != p_.pNetoNoGravado.interno()) {
            // The flags, the value and its base are all set before recalculating, because the
            // calculation starts from them.
            tresMarcas();
            p_.pNetoNoGravado.interno() = importe(Text_);
            e_.mBaseNetoNoGravado = p_.pNetoNoGravado.interno();
            recalcula(false);
        }
        return;
    }
    if (iguales(campo, "Parcial")) {
        // A disabled box is skipped before its text is even checked, so nothing in it can cause a
        // refusal.
        if (!e_.Campo(QStringLiteral("Parcial")).Enabled)
            return;
        if (!esNumerico(Text_))
            return falla(kNumericoCampo);
        if (importe(Text_) != p_.pParcial.interno()) {
            tresMarcas();
            p_.pParcial.interno() = importe(Text_);
            e_.mBaseParcial = p_.pParcial.interno();
            recalcula(false);
        }
        return;
    }
    if (iguales(campo, "PercepIVA"))
        return importeSimple(p_.pPercepcionIVA, kNumericoCampo, &p_.mTotalRetIVA);
    if (iguales(campo, "PercepIB"))
        return importeSimple(p_.pPercepcionIBrutos, kNumericoCampo, &p_.mTotalRetIB);
    // The payment rules set mMensaje and mErrorCampo themselves. A slot that was not installed is
    // passed over, and the field then counts as accepted.
    const auto pago = [&](const EstadoTotales::CasoPago& f) {
        if (f)
            f(e_, c_, Text_);
    };
    if (iguales(campo, "MP_IMPORTE"))
        return pago(e_.casosPago.MP_IMPORTE);
    if (iguales(campo, "MP_CLEARING"))
        return pago(e_.casosPago.MP_CLEARING);
    if (iguales(campo, "MP_SERIE"))
        return pago(e_.casosPago.MP_SERIE);
    if (iguales(campo, "MP_COMPROBANTE"))
        return pago(e_.casosPago.MP_COMPROBANTE);
    if (iguales(campo, "MP_BANCO"))
        return pago(e_.casosPago.MP_BANCO);
    if (iguales(campo, "MP_VENCIMIENTO"))
        return pago(e_.casosPago.MP_VENCIMIENTO);
    if (iguales(campo, "MP_CUENTA"))
        return pago(e_.casosPago.MP_CUENTA);
    // The order matters: cascada[n - 1] belongs to the field name ending in n, so PorcMDescuento3
    // is stored through the third entry.
    PantallaTotales::Variable<double>* cascada[] = {&p_.PorcMDescuento1, &p_.PorcMDescuento2, &p_.PorcMDescuento3,
                                                       &p_.PorcMDescuento4, &p_.PorcMDescuento5};
    for (int n = 1; n <= 5; ++n)
        if (campo.compare(QStringLiteral("PorcMDescuento%1").arg(n), Qt::CaseInsensitive) == 0) {
            if (!esNumerico(Text_))
                return falla(kNumericoCampo);
            cascada[n - 1]->interno() = porcentaje(Text_);
            recalcula(true);
            return;
        }
    // These subtotals are stored only on supplier vouchers and start no recalculation; on sales
    // vouchers the typed text changes nothing.
    if (p_.pEsProveedores.interno()) {
        if (iguales(campo, "SubServicios"))
            p_.pServiciosSinIVA.interno() = importe(Text_);
        else if (iguales(campo, "SubArticulos"))
            p_.pRepuestosSinIVA.interno() = importe(Text_);
        else if (iguales(campo, "SubOtrosConceptos"))
            p_.pOtrosSinIVA.interno() = importe(Text_);
    }
}

} // namespace

void CampoValida(EstadoTotales& estado, Control& Texto)
{
    DB_Dll& db = estado.sesion.gDB();
    platform::ErrorTrap trap(QStringLiteral("CampoValida"), platform::TrapStyle::Report, db.reportador());
    // Declared outside the steps because each step is a separate lambda, and these values pass
    // from one to the next.
    bool SubtotalDifiere = false;
    QString campo;
    QString Text;
    trap.run({
        [&] {
            // Measured before the case runs, since the case may change the very amounts being
            // compared.
            SubtotalDifiere = estado.Importe(QStringLiteral("SubTotal"))
                              != estado.Importe(QStringLiteral("NetoGravado"))
                                     + estado.Importe(QStringLiteral("NetoNoGravado"))
                                     + estado.Importe(QStringLiteral("ImpuestoInt"));
        },
        [&] {
            campo = Texto.DataField.trimmed();
            Text = Texto.Text.trimmed();
            // Cleared on each call, so a failure left by another field is not taken for one of
            // this field.
            estado.mErrorCampo = false;
            estado.mMensaje.clear();
        },
        [&] {
            Validacion v(estado, Texto, Text);
            v.SubtotalDifiere = SubtotalDifiere;
            v.caso(campo);
        },
        [&] {
            if (estado.mErrorCampo && !estado.mMensaje.isEmpty()) {
                // The message is copied and cleared before the box opens, which keeps an enclosing
                // CampoValida from showing it again. mRechazo keeps the text for later readers. A
                // failure without a message shows no box, though mErrorCampo still reports it.
                const QString mensaje = estado.mMensaje;
                estado.mMensaje.clear();
                estado.mRechazo = mensaje;
                estado.sesion.msgBox(mensaje, platform::ui::mb::Critical | platform::ui::mb::OkOnly,
                                     QStringLiteral("Aviso al operador!!"));
            }
        },
    });
}

// Fills all seven payment slots, two for code and amount and five for the cheque cells. It has to
// run before CampoValida meets an "MP_" field, or that field would be accepted unchecked.
void InstalaCasosPago(EstadoTotales& estado)
{
    InstalaCasosCuentaImporte(estado);
    ModMediosDePago::InstalaCasosCheque(estado);
}

} // namespace pagos
