#pragma once
// Currency payments without the window: three currencies, quotes for the
// days before the sale, amounts shown with two decimals.

#include "common/formato_numeros.h"
#include "common/sesion_comun.h"
#include "payment/cotizacion_moneda.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"

namespace monedastest {

using namespace comuntest;

class MonedasFixture : public comuntest::SesionComun {
protected:
    MonedasFixture()
    {
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES ('3', ' EUROS '), "
                               "('1', 'PESOS'), ('2', 'DOLARES')"));
        cotizacion("18/12/2026", "340");
        cotizacion("20/12/2026", "350.5");
    }
    ~MonedasFixture() override { ModMediosDePago::InstalaVentanaCotizacion({}); }

    void cotizacion(const char* dia, const char* moneda2)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2, Moneda3) VALUES ('%1', 1, %2, 400)")
                    .arg(QString::fromLatin1(dia), QString::fromLatin1(moneda2)));
    }
    static platform::Currency pesos(const char* numero)
    {
        return platform::number::parseCurrency(QString::fromLatin1(numero)).value();
    }
    // An amount in display form, as the dialog shows it.
    static QString F(const char* numero)
    {
        return ModGlobal::FormateaNumero(Session::actual().configuracion(), QString::fromLatin1(numero), platform::Variant(-1), false).toText();
    }
};

} // namespace monedastest
