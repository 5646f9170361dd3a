/*
 * Works out a voucher's total before perceptions, then its VAT and gross-income perceptions, from
 * the sums the grid walks left in SumasTotales. Supplier vouchers stop once the total is set. For
 * the others, a chain of steps under one error trap reads the rate and minimum of a code from
 * V_Ta_Percepcion, applies them, and under final prices works the net back from the total. The
 * steps hand their findings on through locals captured by reference, so their order matters: the
 * rework needs both perceptions decided, and the rounding to shown decimals comes last.
 */
#include "totals/acumulacion.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"

#include <cmath>

using platform::Currency;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace totales {

namespace {

// What the perception table says of one code.
struct FilaPercepcion {
    bool fallo = false;  // the query could not be run; the operator has been told
    bool hayFila = false;
    double porcentaje = 0;
    Currency minimo;
};

// Tells three outcomes apart: fallo when the query could not be run, hayFila when the code has a
// row, and neither when the code is not in the table. In the last two cases the totalling can go
// on; without a row, the rate and minimum stay 0.
FilaPercepcion leePercepcion(Session& sesion, const QString& codigo)
{
    FilaPercepcion f;
    DB_Dll& db = sesion.gDB();
    const QString clave = sesion.gObjUtil().FormatoCodigo(vb::Trim(codigo), 4);
    platform::db::Recordset rs;
    QString sql = QStringLiteral("Select * from V_Ta_Percepcion  with(nolock)  where IdPercepcion = '")
                  + DB_Dll::SQLTexto(clave) + QStringLiteral("'");
    db.AbrirRecordset(sql, rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
    // The database layer reports a failing statement itself and leaves the
    // recordset closed: that must stop the totalling, not read as "no row".
    f.fallo = rs.State() != platform::db::ado::adStateOpen;
    if (!f.fallo && !rs.Eof()) {
        f.hayFila = true;
        // A rate left empty in the row counts as 0 percent, which the caller treats as nothing to
        // add.
        f.porcentaje = rs[QStringLiteral("Percepcion")].Value().isNullOrEmpty()
                           ? 0
                           : rs[QStringLiteral("Percepcion")].Value().toDouble();
        f.minimo = sesion.gObjUtil().ValorMoneda(rs[QStringLiteral("MinimoNoImponible")].Value().toText());
    }
    db.CierraRecordset(rs);
    return f;
}

// A point-of-sale text in the pattern "0000": a number gets four digits with
// leading zeros, any other text stays as it is.
QString formato0000(const QString& texto)
{
    // Lets "3" and "0003" compare as the same point of sale. A longer number keeps all its digits
    // ("12345" stays so), and the sign goes in front of the padding: -7 gives "-0007".
    if (!platform::number::isNumeric(texto))
        return texto;
    const double n = vb::Val(texto);
    const QString digitos = QString::number(static_cast<long long>(std::nearbyint(std::fabs(n))));
    return (n < 0 ? QStringLiteral("-") : QString()) + digitos.rightJustified(4, u'0');
}

Currency redondeaConfigurado(const ConfiguracionTienda& cfg, Currency c)
{
    // The -1 asks Redondea for the decimals set in the configuration instead of a fixed count.
    return Redondea(cfg, c, -1);
}

} // namespace

bool AcumulaPercepciones(clsTotales& t, SumasTotales& s, const QString& IdPercIVA, const QString& IDPercIB,
                         const QString& Sucursal)
{
    Session& sesion = t.SesionTotales();

    // True when at least two slots hold a rate, for example 21 and 10.5. The net is worked back
    // below with one single rate, so a voucher with mixed rates keeps the net the grids gave.
    const bool lVariasAlicuotas =
        (s.lAlic1 > 0 && s.lAlic2 > 0) || (s.lAlic3 > 0 && s.lAlic1 > 0) || (s.lAlic2 > 0 && s.lAlic3 > 0);
    t.mTotal = s.lTotalIVA + s.lImporteIVARec + s.lNetoGravado + s.lNetoNoGravado + s.lImpuestoInterno
               + s.lImpuestoITC;
    // A supplier's voucher keeps the perceptions typed on it: no table is read and no minimum
    // applied.
    if (t.mEsProveedores)
        return true;

    // The rework below solves for a net that fits inside this total, so it is taken before the
    // sums are changed. mTotal itself keeps this value.
    const Currency T = t.mTotal;
    const Currency impuestos = s.lImpuestoInterno + s.lImpuestoITC;
    // The general rate as a fraction, 0.21 for 21 percent; the rework uses this one and not the
    // rate held in a slot.
    const double g = t.gAlicIVA / 100.0;
    const bool preciosFinales = t.PreciosFinales();
    const bool preciosFinalesPerc = t.PreciosFinalesPerc();

    FilaPercepcion filaIVA;
    FilaPercepcion filaIB;
    Currency lMinimoNoImponible;
    Currency lPorcPercepcionIB;
    bool recalculaIVA = false;
    enum class Variante { Ninguna, A, B } varianteIB = Variante::Ninguna;
    QStringList descartadas;
    bool fallo = false;

    const auto reportador = [&sesion](const platform::VbError& e, const QString& rutina) {
        return sesion.gObjUtil().TratarError(e, -1, rutina);
    };
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("Totalizar"), platform::TrapStyle::Report, reportador)
            .run(pasos(
                [&] {
                    if (!vb::Trim(IdPercIVA).isEmpty())
                        filaIVA = leePercepcion(sesion, IdPercIVA);
                    // Leaving here skips the remaining steps, and the function answers false on
                    // fallo.
                    fallo = filaIVA.fallo;
                    return fallo ? platform::Flow::Exit : platform::Flow::Next;
                },
                [&] {
                    // Without a perception code the typed amounts stay as they are, and the
                    // minimum rule does not touch them.
                    if (vb::Trim(IdPercIVA).isEmpty())
                        return;
                    const double p = filaIVA.porcentaje;
                    if (filaIVA.hayFila && p > 0) {
                        lMinimoNoImponible = filaIVA.minimo;
                        // Added on top of the typed rows. The base is the taxed net plus the
                        // internal and fuel taxes, less the card surcharge: 1000 + 50 - 100 at 3
                        // percent adds 28.50.
                        s.lPercepcionIVA +=
                            R4((s.lNetoGravado + impuestos - s.lRecargoTarjeta).toDouble() * p / 100.0);
                    }
                    // The minimum is compared with the taxed net alone, without taxes, and a net
                    // equal to it is still left out. Absolute values let a negative voucher follow
                    // the same rule. Dropping clears typed and computed amounts together.
                    if (s.lNetoGravado.abs() <= lMinimoNoImponible.abs()) {
                        descartadas << s.lLineasPercepcionIVA;
                        s.lPercepcionIVA = Currency();
                    } else if (filaIVA.hayFila) {
                        t.mPorcentajeRetIVA = Currency::fromDouble(p);
                        // Only marked here, because the net must be solved once, with the
                        // gross-income perception known as well.
                        if (preciosFinales && !lVariasAlicuotas)
                            recalculaIVA = true;
                    }
                },
                [&] {
                    if (!vb::Trim(IDPercIB).isEmpty())
                        filaIB = leePercepcion(sesion, IDPercIB);
                    fallo = filaIB.fallo;
                    return fallo ? platform::Flow::Exit : platform::Flow::Next;
                },
                [&] {
                    if (vb::Trim(IDPercIB).isEmpty())
                        return;
                    if (filaIB.hayFila) {
                        lPorcPercepcionIB = Currency::fromDouble(filaIB.porcentaje);
                        if (lPorcPercepcionIB > Currency()) {
                            lMinimoNoImponible = filaIB.minimo;
                            const Currency producto =
                                (s.lNetoGravado + impuestos - s.lRecargoTarjeta) * lPorcPercepcionIB;
                            s.lPercepcionIBrutos += R4(producto.toDouble() / 100.0);
                        }
                    }
                    if (s.lNetoGravado.abs() <= lMinimoNoImponible) {
                        descartadas << s.lLineasPercepcionIBrutos;
                        s.lPercepcionIBrutos = Currency();
                    } else if (filaIB.hayFila) {
                        t.mPorcentajeRetIB = lPorcPercepcionIB;
                        if ((preciosFinales || preciosFinalesPerc) && !lVariasAlicuotas) {
                            const bool iguales =
                                formato0000(ModGlobal::Cfg(t.SesionTotales(), QStringLiteral("PuntoVentaRentas")))
                                    .compare(formato0000(Sucursal), Qt::CaseInsensitive)
                                == 0;
                            // Variant A leaves the taxes out of the gross-income base and variant
                            // B includes them. B applies when the voucher's branch is the
                            // configured point of sale, unless PreciosFinalesPerc is on; then the
                            // amount computed above stands.
                            if (!iguales)
                                varianteIB = Variante::A;
                            else if (!preciosFinalesPerc)
                                varianteIB = Variante::B;
                        }
                    }
                },
                [&] {
                    if (!recalculaIVA && varianteIB == Variante::Ninguna)
                        return;
                    const double q = filaIVA.porcentaje / 100.0;
                    const double qb = lPorcPercepcionIB.toDouble() / 100.0;
                    Currency lNetoFinal;
                    if (recalculaIVA && varianteIB != Variante::Ninguna) {
                        // Both perceptions are worked back from one net, so that net,
                        // VAT, both perceptions and the taxes add up to the total.
                        const double impIB = varianteIB == Variante::B ? impuestos.toDouble() : 0.0;
                        // Solves T = net x (1 + g) + taxes + (net + taxes) x q + (net + impIB) x
                        // qb for the net. With no taxes, T 1270, g 0.21, q 0.03 and qb 0.03, the
                        // net is 1270 / 1.27 = 1000, the VAT 210 and each perception 30.
                        const Currency resto =
                            R4(T.toDouble() - impuestos.toDouble() * (1.0 + q) - impIB * qb);
                        lNetoFinal = R4(resto.toDouble() / (g + 1.0 + q + qb));
                        s.lPercepcionIVA = R4((lNetoFinal + impuestos).toDouble() * filaIVA.porcentaje / 100.0);
                        s.lPercepcionIBrutos =
                            R4((lNetoFinal.toDouble() + impIB) * lPorcPercepcionIB.toDouble() / 100.0);
                    } else if (recalculaIVA) {
                        // The taxes leave the total together with the VAT perception they carry,
                        // hence the factor 1 + q.
                        const Currency resto = R4(T.toDouble() - impuestos.toDouble() * (1.0 + q));
                        lNetoFinal = R4(resto.toDouble() / (g + 1.0 + q));
                        s.lPercepcionIVA = R4((lNetoFinal + impuestos).toDouble() * filaIVA.porcentaje / 100.0);
                    } else if (varianteIB == Variante::A) {
                        // The taxes carry no perception in this variant, so they are taken off
                        // bare: 1240 / 1.24 gives a net of 1000 and 30 of perception at 3 percent.
                        const Currency resto = T - impuestos;
                        lNetoFinal = R4(resto.toDouble() / (qb + 1.0 + g));
                        s.lPercepcionIBrutos = R4((lNetoFinal * lPorcPercepcionIB).toDouble() / 100.0);
                    } else {
                        // Here the taxes carry the perception too. With T 1343, taxes 100, 3
                        // percent and g 0.21: 1343 - 103 = 1240, net 1000, perception 1100 x 3
                        // percent = 33, and 1000 + 210 + 100 + 33 is 1343 again.
                        const Currency resto = T - R4((1.0 + qb) * impuestos.toDouble());
                        lNetoFinal = R4(resto.toDouble() / (qb + 1.0 + g));
                        s.lPercepcionIBrutos =
                            R4(((lNetoFinal + impuestos) * lPorcPercepcionIB).toDouble() / 100.0);
                    }
                    s.lNetoGravado = lNetoFinal;
                    s.lParcial = lNetoFinal;
                    s.lRepuestosSinIVA = lNetoFinal;
                    // Taking the VAT as the rounded gross less the net makes the two add up to
                    // that gross exactly, with no rounding left over.
                    s.lTotalIVA = R4(lNetoFinal.toDouble() * (g + 1.0)) - lNetoFinal;
                    s.lImporteIVA = s.lTotalIVA;
                    s.lNetoGravado1 = s.lNetoGravado;
                },
                [&] {
                    // Rounded only now, so that the formulas above work on four decimals.
                    s.lPercepcionIBrutos = redondeaConfigurado(t.SesionTotales().configuracion(), s.lPercepcionIBrutos);
                    s.lPercepcionIVA = redondeaConfigurado(t.SesionTotales().configuracion(), s.lPercepcionIVA);
                },
                [&] {
                    // Perceptions typed on the voucher that the minimum rule leaves
                    // out are told, so the operator does not take them as charged.
                    if (descartadas.isEmpty())
                        return;
                    sesion.msgBox(QStringLiteral("Las percepciones cargadas en el comprobante (")
                                      + descartadas.join(QStringLiteral(", "))
                                      + QStringLiteral(") no se aplican: el neto gravado no supera el mínimo no "
                                                       "imponible."),
                                  mb::Information, QStringLiteral("Totales"));
                }
            ));
    // Perceptions dropped by the minimum do not stop the totalling; only a trapped error or a
    // query that could not run does.
    return !r.leftOnError && !fallo;
}

} // namespace totales
