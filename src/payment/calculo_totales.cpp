#include "payment/calculo_totales.h"

#include "db/db_dll.h"
#include "platform/basic/number.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "platform/corvprint2/utiles.h"
#include "session/session_state.h"
#include "totals/acumulacion.h"

#include <array>

namespace pagos {

namespace {

using platform::Currency;

// a × p ÷ 100 in floating point, to the nearest 0.0001 (halves to even).
Currency pct(const Currency& a, double p)
{
    return Currency::fromDouble(a.toDouble() * p / 100.0);
}

// A percentage as the plain number text with a point (no grouping, a leading
// blank when not negative), read back as an amount.
Currency porcentajeComoImporte(const EstadoTotales& e, double valor)
{
    QString texto = QString::number(valor, 'g', 15);
    if (valor >= 0)
        texto.prepend(QLatin1Char(' '));
    return e.sesion.gObjUtil().ValorMoneda(texto);
}

// The VAT of a line: base × rate in the amount type, divided by 100.
Currency ivaDeLinea(const Currency& base, const Currency& alicuota)
{
    return (base * alicuota) / Currency::fromInt(100);
}

void reportaAnticipoSobrante(EstadoTotales& e, const Currency& sobrante)
{
    // The cashier is told once per amount: the screen recalculates on every
    // field, and the same leftover repeated on each would hide the others.
    if (sobrante == e.mAnticipoSobrante)
        return;
    e.mAnticipoSobrante = sobrante;
    if (sobrante > Currency())
        e.sesion.msgBox(QStringLiteral("El anticipo supera los netos del comprobante: quedan ") + e.Formatea(sobrante)
                            + QStringLiteral(" sin aplicar."),
                        platform::ui::mb::Exclamation, QStringLiteral("Aviso al operador!!"));
}

} // namespace

Currency ImportePorcentajeDto(const Currency& Importe, double PorcDto)
{
    if (PorcDto == 0 || Importe.isZero())
        return {};
    return pct(Importe, PorcDto);
}

Currency ImporteMenosPorcDto(const Currency& Importe, double PorcDto)
{
    if (PorcDto == 0 || Importe.isZero())
        return Importe;
    return Importe - pct(Importe, PorcDto);
}

void CalcularTotales(EstadoTotales& e, bool CalcularIVA, bool /*RecalculaNeto: no effect*/)
{
    PantallaTotales& p = e.p;
    const auto& util = e.sesion.gObjUtil();
    const auto todas = [&] {
        e.mRecalculaIVA = e.mRecalculaIVARec = e.mRecalculaIVA2 = e.mRecalculaIVA3 = true;
    };
    const auto muestra = [&](const char* campo, const Currency& valor) { e.Texto(QLatin1String(campo)) = e.Formatea(valor); };

    const bool proveedores = p.pEsProveedores.interno();
    const bool diferencial = p.pTieneTasaIVADiferencial.interno();
    const bool manual = p.pTotalManual.interno();
    const double d = p.pDescuento.interno();
    const double d1 = p.pDescuento1.interno();
    const double d2 = p.pDescuento2.interno();
    const double d3 = p.pDescuento3.interno();
    const Currency anticipo = p.pImporteFCAnticipo.interno();

    // The advance still to absorb; whether the cascade is in use is read on every run.
    Currency porAbsorber = anticipo;
    e.mUsaMultiplesDescuentos =
        ModGlobal::Cfg(e.sesion, QStringLiteral("UsaMultiplesDescuentosCompras")).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;

    // Cascaded discounts of supplier vouchers.
    if (proveedores && e.mUsaMultiplesDescuentos) {
        e.mRecalculaIVA = e.mRecalculaIVARec = e.mRecalculaIVA2 = true;
        std::array<PantallaTotales::Variable<double>*, 5> porc = {&p.PorcMDescuento1, &p.PorcMDescuento2,
                                                                     &p.PorcMDescuento3, &p.PorcMDescuento4,
                                                                     &p.PorcMDescuento5};
        std::array<PantallaTotales::Variable<Currency>*, 5> imp = {&p.ImpMDescuento1, &p.ImpMDescuento2,
                                                                      &p.ImpMDescuento3, &p.ImpMDescuento4,
                                                                      &p.ImpMDescuento5};
        for (int i = 0; i < 5; ++i)
            e.Texto(QStringLiteral("PorcMDescuento%1").arg(i + 1)) = platform::number::cellText(porc[i]->interno());
        p.pParcial.interno() = e.mBaseParcial;
        p.pNetoGravado.interno() = e.mBaseNetoGravado;
        p.pNetoNoGravado.interno() = e.mBaseNetoNoGravado;
        p.pNetoGravado2.interno() = e.mBaseNetoGravado2;
        p.pNetoGravado3.interno() = e.mBaseNetoGravado3;
        Currency acumulado;
        for (int i = 0; i < 5; ++i) {
            const double porcentaje = porc[i]->interno();
            const double mostrado = util.ValorMoneda(e.Formatea(porcentajeComoImporte(e, porcentaje))).toDouble();
            imp[i]->interno() = ImportePorcentajeDto(p.pParcial.interno(), mostrado);
            acumulado += imp[i]->interno();
            p.pParcial.interno() = e.mBaseParcial - acumulado;
            e.Texto(QStringLiteral("ImpMDescuento%1").arg(i + 1)) = platform::number::cellText(p.pParcial.interno());
            p.pNetoGravado.interno() = ImporteMenosPorcDto(p.pNetoGravado.interno(), porcentaje);
            p.pNetoNoGravado.interno() = ImporteMenosPorcDto(p.pNetoNoGravado.interno(), porcentaje);
        }
        e.etiqueta(QStringLiteral("lblTotalDescontado")).Caption = platform::number::cellText(acumulado);
        double suma = 0;
        for (auto* v : porc)
            suma += v->interno();
        if (suma > 0)
            todas();
    }

    // Per-tab discounts; the partial is rebuilt from its base every time.
    p.pParcial.interno() = e.mBaseParcial;
    p.pImporteDescuento1.interno() = pct(e.mBaseServicios, d1);
    p.pParcial.interno() -= p.pImporteDescuento1.interno();
    p.pImporteDescuento2.interno() = pct(e.mBaseArticulos, d2);
    p.pParcial.interno() -= p.pImporteDescuento2.interno();
    p.pImporteDescuento3.interno() = pct(e.mBaseOtrosConceptos, d3);
    p.pParcial.interno() -= p.pImporteDescuento3.interno();
    if (diferencial) {
        const Currency s = p.pImporteIvaServicios.interno();
        const Currency a = p.pImporteIvaInsumos.interno();
        const Currency o = p.pImporteIvaOtrosC.interno();
        p.pImporteIVA.interno() = (s - pct(s, d1)) + (a - pct(a, d2)) + (o - pct(o, d3));
    }

    // The global discount on the partial left by the tab discounts.
    if (d1 != 0 || d2 != 0 || d3 != 0 || manual)
        todas();
    muestra("Parcial", p.pParcial.interno());
    e.Texto(QStringLiteral("PorcentDescuento")) = e.Formatea(porcentajeComoImporte(e, d));
    p.pImporteDescuento.interno() = pct(p.pParcial.interno(), d);
    if (d != 0 || anticipo > Currency())
        todas();
    muestra("ImpDescuento", p.pImporteDescuento.interno());
    e.Texto(QStringLiteral("PorcentDescuento1")) = e.Formatea(porcentajeComoImporte(e, d1));
    e.Texto(QStringLiteral("PorcentDescuento2")) = e.Formatea(porcentajeComoImporte(e, d2));
    e.Texto(QStringLiteral("PorcentDescuento3")) = e.Formatea(porcentajeComoImporte(e, d3));
    muestra("ImpDescuento1", p.pImporteDescuento1.interno());
    muestra("ImpDescuento2", p.pImporteDescuento2.interno());
    muestra("ImpDescuento3", p.pImporteDescuento3.interno());

    // Taxed nets: tab discounts, the global one, then the advance.
    Currency neto = p.pNetoGravado.interno();
    std::array<Currency, 3> recibidos = {p.pNetoGravado1.interno(), p.pNetoGravado2.interno(),
                                         p.pNetoGravado3.interno()};
    std::array<Currency, 3> netos = recibidos;
    if (!manual) {
        const std::array<std::pair<Currency, double>, 3> porSolapa = {
            std::pair{p.pNetoGravadoServicios.interno(), d1}, std::pair{p.pNetoGravadoInsumos.interno(), d2},
            std::pair{p.pNetoGravadoOtrosC.interno(), d3}};
        for (const auto& [base, porcentaje] : porSolapa)
            if (porcentaje != 0 && !neto.isZero())
                neto -= pct(base, porcentaje);
        for (std::size_t i = 0; i < 3; ++i)
            for (double porcentaje : {d1, d2, d3})
                if (porcentaje != 0 && !netos[i].isZero())
                    netos[i] -= pct(recibidos[i], porcentaje);
        neto -= pct(neto, d);
        for (auto& n : netos)
            if (!n.isZero())
                n -= pct(n, d);
        if (!neto.isZero() && !porAbsorber.isZero()) {
            if (neto >= porAbsorber) {
                neto -= porAbsorber;
                porAbsorber = {};
            } else {
                porAbsorber -= neto;
                neto = {};
            }
        }
    }

    // Untaxed net: the same, whatever the manual total; it takes what the taxed net left.
    Currency noGravado = p.pNetoNoGravado.interno();
    {
        const std::array<std::pair<Currency, double>, 3> porSolapa = {
            std::pair{p.pNetoNOGravadoServicios.interno(), d1}, std::pair{p.pNetoNOGravadoInsumos.interno(), d2},
            std::pair{p.pNetoNOGravadoOtrosC.interno(), d3}};
        for (const auto& [base, porcentaje] : porSolapa)
            if (porcentaje != 0 && !noGravado.isZero())
                noGravado -= pct(base, porcentaje);
        noGravado -= pct(noGravado, d);
        if (!noGravado.isZero() && !porAbsorber.isZero()) {
            if (noGravado >= porAbsorber) {
                noGravado -= porAbsorber;
                porAbsorber = {};
            } else {
                porAbsorber -= noGravado;
                noGravado = {};
            }
        }
    }

    // Only the absorbed part of the advance is taken off: what the nets
    // could not take would make SubTOTAL disagree with the total.
    muestra("SubTOTAL", p.pParcial.interno() - p.pImporteDescuento.interno() - (anticipo - porAbsorber));
    muestra("NetoGravado", neto);
    muestra("NetoNoGravado", noGravado);

    // A mixed-rate voucher's VAT carries the global discount too.
    if (diferencial && !proveedores)
        p.pImporteIVA.interno() -= pct(p.pImporteIVA.interno(), d);

    e.Texto(QStringLiteral("AlicIva")) =
        e.Formatea(DB_Dll::SQLValue(platform::Variant(p.pAlicIVA.interno()), QStringLiteral("@")));

    // The four VAT lines, each recomputed only when asked for.
    const bool lineas = (!diferencial && !proveedores) || CalcularIVA;
    const auto tasa = [&](const QString& t) { return util.ValorMoneda(t); };
    // Prices with VAT (letters B and C): each rate's VAT is worked back from
    // what its lines showed, less the discounts, so that net and VAT add up to
    // that amount to the cent; a net times the rate would drift a cent from it.
    const bool conIva = p.pPreciosConIva.interno() && !proveedores && !manual && !diferencial && anticipo.isZero();
    std::array<Currency, 3> ivasConIva{};
    if (conIva) {
        const std::array<Currency, 3> brutos = {p.pBrutoGravado1.interno(), p.pBrutoGravado2.interno(),
                                                p.pBrutoGravado3.interno()};
        const std::array<QString, 3> alicuotas = {p.pAlicIVA.interno(), p.pAlicIVA2.interno(), p.pAlicIVA3.interno()};
        for (std::size_t i = 0; i < 3; ++i) {
            Currency bruto = brutos[i];
            for (double porcentaje : {d1, d2, d3})
                if (porcentaje != 0 && !bruto.isZero())
                    bruto -= pct(brutos[i], porcentaje);
            if (!bruto.isZero())
                bruto -= pct(bruto, d);
            bruto = util.ValorMoneda(e.Formatea(bruto));
            ivasConIva[i] = totales::IvaIncluido(e.sesion.configuracion(), bruto, tasa(alicuotas[i]).toDouble());
            const Currency netoConIva = bruto - ivasConIva[i];
            // The taxed net is the slots' nets and what no slot took.
            neto += netoConIva - netos[i];
            netos[i] = netoConIva;
        }
        muestra("NetoGravado", neto);
    }
    if (lineas && e.mRecalculaIVA && conIva)
        p.pImporteIVA.interno() = ivasConIva[0];
    else if (lineas && e.mRecalculaIVA)
        p.pImporteIVA.interno() = ivaDeLinea(netos[0] > Currency() ? netos[0] : neto, tasa(p.pAlicIVA.interno()));
    muestra("ImporteIVA", p.pImporteIVA.interno());
    e.Texto(QStringLiteral("AlicIVARec")) = p.pAlicIVARec.interno();
    if (lineas && e.mRecalculaIVARec)
        p.pImporteIVARec.interno() = ivaDeLinea(neto, tasa(p.pAlicIVARec.interno()));
    muestra("ImpIVARec", p.pImporteIVARec.interno());
    e.Texto(QStringLiteral("AlicIVA2")) = p.pAlicIVA2.interno();
    if (lineas && e.mRecalculaIVA2 && conIva)
        p.pImporteIVA2.interno() = ivasConIva[1];
    else if (lineas && e.mRecalculaIVA2)
        p.pImporteIVA2.interno() = ivaDeLinea(!netos[1].isZero() ? netos[1] : neto, tasa(p.pAlicIVA2.interno()));
    muestra("ImpIVA2", p.pImporteIVA2.interno());
    e.Texto(QStringLiteral("AlicIVA3")) = p.pAlicIVA3.interno();
    if (lineas && e.mRecalculaIVA3 && conIva)
        p.pImporteIVA3.interno() = ivasConIva[2];
    else if (lineas && e.mRecalculaIVA3)
        p.pImporteIVA3.interno() = ivaDeLinea(!netos[2].isZero() ? netos[2] : neto, tasa(p.pAlicIVA3.interno()));
    muestra("ImpIVA3", p.pImporteIVA3.interno());

    muestra("PercepIVA", p.pPercepcionIVA.interno());
    muestra("PercepIb", p.pPercepcionIBrutos.interno());
    muestra("ImpuestoInt", p.pImpuestoInterno.interno());
    muestra("ITC", p.pimpuestoITC.interno());
    muestra("SubServicios", p.pServiciosSinIVA.interno());
    muestra("SubArticulos", p.pRepuestosSinIVA.interno());
    muestra("SubOtrosConceptos", p.pOtrosSinIVA.interno());

    // The total is the sum of the figures as shown, each already rounded.
    Currency total;
    for (const char* campo : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3",
                              "ImpuestoInt", "ITC", "PercepIVA", "PercepIb"})
        total += e.Importe(QLatin1String(campo));
    p.pTotal.interno() = total;
    muestra("TOTAL", total);
    e.TxtTot_Debitos.Text = e.Formatea(total);

    e.mRecalculaIVA = e.mRecalculaIVARec = e.mRecalculaIVA2 = e.mRecalculaIVA3 = false;
    if (anticipo > Currency()) {
        Etiqueta& l = e.etiqueta(QStringLiteral("lblTotales(2)"));
        l.ForeColor = ColorAmarillo;
        l.FontSize = 9;
        l.FontItalic = false;
        l.Caption = QStringLiteral("(Incluye Anticipo: ") + e.Formatea(anticipo) + QStringLiteral(")  SUBTOTAL: ");
    }
    reportaAnticipoSobrante(e, porAbsorber);
}

} // namespace pagos
