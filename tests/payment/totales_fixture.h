#pragma once
// The totals tab without its window: a fresh shop database with the VAT
// settings of a registered shop (general rate 21, surcharge 10.5), amounts
// shown with two decimals in the Argentine format, and the screen's engine
// state over a bare screen interface whose window acts are recorded.

#include "common/sesion_comun.h"
#include "payment/calculo_totales.h"
#include "payment/estado_totales.h"
#include "payment/valida_totales.h"
#include "platform/basic/currency.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

#include <QStringList>
#include <memory>

namespace totalestest {

using platform::Currency;

inline Currency M(const char* texto) { return *platform::number::parseCurrency(QString::fromLatin1(texto)); }

class TotalesFixture : public comuntest::SesionComun {
protected:
    TotalesFixture()
    {
        platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        configura(QStringLiteral("PIVARec"), QStringLiteral("10.5"));
        e = std::make_unique<pagos::EstadoTotales>(pantalla, *sesion);
        e->ventana.foco = [this](const QString& c) { focos << c; };
        e->ventana.moverFoco = [this](int k) { focos << QStringLiteral("siguiente:%1").arg(k); };
        p().pAlicIVA.interno() = QStringLiteral("21");
    }

    PantallaTotales& p() { return pantalla; }
    QString texto(const char* campo) { return e->Texto(QLatin1String(campo)); }
    pagos::Control& campo(const char* nombre) { return e->Campo(QLatin1String(nombre)); }

    // Types a value into a totals field and runs the validator on it.
    bool valida(const char* nombre, const QString& valor)
    {
        campo(nombre).Text = valor;
        pagos::CampoValida(*e, campo(nombre));
        return !e->mErrorCampo;
    }

    // A voucher whose nets the screen received: taxed and untaxed, at 21 %.
    void netos(const char* gravado, const char* noGravado)
    {
        p().pNetoGravado.interno() = M(gravado);
        p().pNetoNoGravado.interno() = M(noGravado);
        p().pParcial.interno() = M(gravado) + M(noGravado);
        e->mBaseParcial = p().pParcial.interno();
        e->mBaseNetoGravado = M(gravado);
        e->mBaseNetoNoGravado = M(noGravado);
    }

    // The message boxes shown, as "title: text".
    QStringList mensajes() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            if (s.kind == QLatin1String("msgBox"))
                r << s.title + QStringLiteral(": ") + s.text;
        return r;
    }

    PantallaTotales pantalla;
    std::unique_ptr<pagos::EstadoTotales> e;
    QStringList focos;
};

} // namespace totalestest
