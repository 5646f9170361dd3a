// The sale's totals follow each change of its lines: after every command of a
// cashier's mixed work on an invoice, the kept totals are those a walk over
// every line of the three grids gives, to the cent.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "totals/acumulacion.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"

#include <functional>

namespace {

using platform::Currency;
using ventatest::VentaPorLaPuerta;

// The typed totals a full walk over every line gives, worked out as the sale
// works them out from its sums.
ventas::TotalesVenta totalesRecorriendo(ventas::ComprobanteVenta& cpte)
{
    // The walk starts from empty sums and reads the grids again, so it takes nothing from the
    // totals the sale has kept. The three grid passes add to the same s, and the two later steps
    // work on what they left there.
    clsTotales& t = cpte.totales();
    const auto& p = cpte.pantalla;
    totales::SumasTotales s;
    // The chain stops at the first pass that fails, and s then holds only part of the lines.
    const bool ok = totales::AcumulaTareas(t, &cpte.MSFlexGrid1, p.ChkServiciosExentos, s)
                    && totales::AcumulaArticulos(t, &cpte.MSFlexGrid2, p.ChkInsumosExentos, s)
                    && totales::AcumulaOtrosConceptos(t, &cpte.MSFlexGrid3, p.ChkOtrosExentos, s);
    // An EXPECT, because gtest's ASSERT macros need a function that returns void. A failed pass is
    // reported and the walk still returns a result.
    EXPECT_TRUE(ok);
    totales::DerivaDeLosPreciosConIva(t, s, cpte.texto(QStringLiteral("LETRA")), cpte.texto(QStringLiteral("CONDICIONIVA")));
    // Taken before the perceptions step runs on s. From that later step only the total is carried
    // into r.
    ventas::TotalesVenta r = ventas::TotalesDeLasSumas(s);
    // The voucher's total: the perceptions step on the same sums, rounded as shown.
    EXPECT_TRUE(totales::AcumulaPercepciones(t, s, cpte.texto(QStringLiteral("RETIVA_IdRetencion")),
                                             cpte.texto(QStringLiteral("RETIBR_IdRetencion")), QString()));
    // The eight amounts are added first and the sum is rounded once. Rounding each of them before
    // adding could end a cent away.
    r.total = totales::Redondea(cpte.sesion().configuracion(), s.lTotalIVA + s.lImporteIVARec + s.lNetoGravado + s.lNetoNoGravado
                                    + s.lPercepcionIBrutos + s.lPercepcionIVA + s.lImpuestoInterno + s.lImpuestoITC,
                                -1);
    return r;
}

// One string for the whole set of totals, so a single comparison covers them all and a failure
// prints both sides in full.
QString texto(const ventas::TotalesVenta& t)
{
    QStringList r{QStringLiteral("neto ") + t.netoGravado.toString(),
                  QStringLiteral("no gravado ") + t.netoNoGravado.toString()};
    // The rates are written in the order they are held, so a missing, extra or reordered rate also
    // makes the strings differ.
    for (const auto& a : t.iva)
        r << QStringLiteral("IVA %1: %2 + %3").arg(a.alicuota, a.neto.toString(), a.iva.toString());
    r << QStringLiteral("percepciones ") + t.percepciones.toString()
      << QStringLiteral("internos ") + t.impuestosInternos.toString() << QStringLiteral("total ") + t.total.toString();
    return r.join(QStringLiteral(" | "));
}

TEST_F(VentaPorLaPuerta, AfterEachLineChangeTheRunningTotalsAreThoseOfWalkingAllTheLines)
{
    auto venta = abreVenta();
    // The shop lets its cashiers give up to 20 % off a line.
    sesion->configuracion().gMaxDto = Currency::fromInt(20);
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    // The same day the fixture sets as the shop's operating date.
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    using V = ventas::Venta;
    // The name labels failures; the order is one command on the sale, and its result tells whether
    // it was accepted.
    struct Paso {
        const char* que;
        std::function<ventas::Resultado(V&)> orden;
    };
    // The steps run in this order on one sale, and a row number means the row as it stands at that
    // step. Inserting or moving a step can change which line the later ones touch. The 12.5
    // discount stays under the maximum of 20 set above.
    const Paso pasos[] = {
        {"an article", [](V& v) { return v.agregaArticulo(QStringLiteral("101")); }},
        {"an article with its quantity", [](V& v) { return v.agregaArticulo(QStringLiteral("102"), QStringLiteral("2")); }},
        {"n*code", [](V& v) { return v.agregaArticulo(QStringLiteral("3*104")); }},
        {"a scale label", [](V& v) { return v.agregaArticulo(QStringLiteral("2000501012500")); }},
        {"another article", [](V& v) { return v.agregaArticulo(QStringLiteral("106")); }},
        {"a quantity changed", [](V& v) { return v.cambiaCantidad(1, QStringLiteral("4")); }},
        {"a price changed", [](V& v) { return v.cambiaPrecio(2, QStringLiteral("1333.33")); }},
        {"a discount", [](V& v) { return v.cambiaDescuento(3, QStringLiteral("12.5")); }},
        {"a line in the middle removed", [](V& v) { return v.quitaLinea(2); }},
        {"a fractional quantity", [](V& v) { return v.cambiaCantidad(2, QStringLiteral("0.75")); }},
        {"an article after the removal", [](V& v) { return v.agregaArticulo(QStringLiteral("107")); }},
        {"the first line removed", [](V& v) { return v.quitaLinea(1); }},
        {"a discount taken back", [](V& v) { return v.cambiaDescuento(2, QStringLiteral("0")); }},
        {"another customer, on a condition with a surcharge: every line again",
         [this](V& v) {
             // Both answers are set before the customer is changed, since the boxes open during
             // that call.
             dialogos().expectMsgBox(comuntest::contains(QStringLiteral("tiene un recargo del 10 %")),
                                     platform::ui::mr::OK);
             dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Al cambiar el codigo de cuenta")),
                                     platform::ui::mr::Yes);
             return v.ponCliente(QStringLiteral("1103012"));
         }},
        {"a line added for that customer", [](V& v) { return v.agregaArticulo(QStringLiteral("108"), QStringLiteral("3")); }},
        {"the last line removed", [](V& v) { return v.quitaLinea(int(v.lineas().back().fila)); }},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        const auto r = p.orden(*venta);
        // An ASSERT, because the following steps count on the lines this one leaves.
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        // Copied before the walk, which receives the voucher by a reference that is not const.
        const ventas::TotalesVenta llevados = venta->totales();
        EXPECT_EQ(texto(llevados), texto(totalesRecorriendo(ventatest::ReglasDeLaVenta(*venta))));
        // Two sets of zero totals would also compare equal; this makes sure there was something to
        // add up.
        EXPECT_GT(llevados.total, Currency());
    }
}

} // namespace
