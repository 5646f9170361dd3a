#include "totals/acumulacion.h"

#include "accounting/letra_comprobante.h"
#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/ui_pump.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"

#include <cmath>

using platform::Currency;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace totales {

namespace {

QString recortado(const platform::FlexGridModel& g, int fila, int col)
{
    return vb::Trim(g.TextMatrix(fila, col));
}

// Every plain sum of a totalling, the ones a line adds to (the rate slots and
// the perception lists are filed apart).
constexpr Currency SumasTotales::*SumasDeLinea[] = {
    &SumasTotales::lParcial,
    &SumasTotales::lNetoGravado,
    &SumasTotales::lNetoNoGravado,
    &SumasTotales::lTotalIVA,
    &SumasTotales::lImporteIVARec,
    &SumasTotales::lImpuestoInterno,
    &SumasTotales::lImpuestoITC,
    &SumasTotales::lPercepcionIVA,
    &SumasTotales::lPercepcionIBrutos,
    &SumasTotales::lServiciosSinIVA,
    &SumasTotales::lRepuestosSinIVA,
    &SumasTotales::lOtrosSinIVA,
    &SumasTotales::lIvaServicios,
    &SumasTotales::lNetoGravadoServicios,
    &SumasTotales::lNetoNoGravadoServicios,
    &SumasTotales::lIvaInsumos,
    &SumasTotales::lNetoGravadoInsumos,
    &SumasTotales::lNetoNoGravadoInsumos,
    &SumasTotales::lIvaOtrosC,
    &SumasTotales::lNetoGravadoOtrosC,
    &SumasTotales::lNetoNoGravadoOtrosC,
    &SumasTotales::lRecargoTarjeta,
    &SumasTotales::lBrutoGravado,
    &SumasTotales::lBrutoNoGravado,
    &SumasTotales::lBrutoGravadoServicios,
    &SumasTotales::lBrutoNoGravadoServicios,
    &SumasTotales::lIvaMostradoServicios,
};

constexpr Currency AporteLinea::*PartesDelObjeto[] = {
    &AporteLinea::m3, &AporteLinea::bl, &AporteLinea::kg, &AporteLinea::ivaInsumos, &AporteLinea::ivaOtros,
    &AporteLinea::redondeo,
};

} // namespace

bool ArchivaAlicuota(clsTotales& t, SumasTotales& s, float alicuota, Currency iva, Currency neto, Currency bruto,
                     Currency brutoTareas)
{
    // A slot refused: the operator is told which rate could not be filed and the
    // totalling stops, so no voucher is saved with a breakdown that leaves it out.
    if (AsignaAlicuota(s, alicuota, iva, neto, bruto, brutoTareas))
        return true;
    t.SesionTotales().msgBox(MensajeCuartaAlicuota(alicuota), mb::Exclamation, QStringLiteral("Totales"));
    return false;
}

void SumaSumas(SumasTotales& s, const SumasTotales& a)
{
    for (const auto campo : SumasDeLinea)
        s.*campo += a.*campo;
}

void SumaAporte(AporteLinea& total, const AporteLinea& linea, int signo)
{
    for (const auto campo : SumasDeLinea) {
        if (signo > 0)
            total.sumas.*campo += linea.sumas.*campo;
        else
            total.sumas.*campo -= linea.sumas.*campo;
    }
    for (const auto campo : PartesDelObjeto) {
        if (signo > 0)
            total.*campo += linea.*campo;
        else
            total.*campo -= linea.*campo;
    }
}

QString CuentaRecargoTarjeta(Session& s)
{
    QString cuenta = vb::Trim(ModGlobal::Cfg(s, QStringLiteral("CtaRecargo")));
    if (cuenta.isEmpty())
        cuenta = QStringLiteral("43101");
    return cuenta;
}

QString MensajeCuartaAlicuota(float alicuota)
{
    return QStringLiteral("El comprobante tiene más de tres alícuotas de IVA distintas (la alícuota ")
           + texto(static_cast<double>(alicuota))
           + QStringLiteral("% no tiene lugar en el detalle de IVA). Separe esas líneas en otro comprobante.");
}

bool AsignaAlicuota(SumasTotales& s, float lAlicLinea, Currency lIvaLinea, Currency lNetoLinea, Currency lBrutoLinea,
                    Currency brutoTareas)
{
    // A task's amount also under the tasks' own slot of the rate.
    Currency* const deTareas[] = {&s.lBrutoServicios1, &s.lBrutoServicios2, &s.lBrutoServicios3};
    const auto suma = [&](int ranura) { *deTareas[ranura] += brutoTareas; };
    if (lAlicLinea != 0) {
        if (s.lAlic1 == 0)
            s.lAlic1 = lAlicLinea;
        else if (s.lAlic2 == 0) {
            if (lAlicLinea != s.lAlic1)
                s.lAlic2 = lAlicLinea;
        } else if (s.lAlic3 == 0) {
            if (lAlicLinea != s.lAlic1 && lAlicLinea != s.lAlic2)
                s.lAlic3 = lAlicLinea;
        }
    }
    if (lAlicLinea == s.lAlic1) {
        s.lImporteIVA += lIvaLinea;
        s.lNetoGravado1 += lNetoLinea;
        s.lBrutoGravado1 += lBrutoLinea;
        suma(0);
    } else if (lAlicLinea == s.lAlic2) {
        s.lImporteIVA2 += lIvaLinea;
        s.lNetoGravado2 += lNetoLinea;
        s.lBrutoGravado2 += lBrutoLinea;
        suma(1);
    } else if (lAlicLinea == s.lAlic3) {
        s.lImporteIVA3 += lIvaLinea;
        s.lNetoGravado3 += lNetoLinea;
        s.lBrutoGravado3 += lBrutoLinea;
        suma(2);
    } else {
        return false;
    }
    return true;
}

ImporteTarea ImporteDeTarea(const ConfiguracionTienda& cfg, const Currency& horaSinIva, double minutos, double tasa)
{
    ImporteTarea r;
    r.neto = R4(horaSinIva.toDouble() * minutos / 60.0);
    r.mostrado = ModGlobal::ImporteDelTiempo(cfg, horaSinIva, minutos);
    r.cobrado = r.mostrado;
    if (minutos > 0 && horaSinIva > Currency()) {
        r.iva = R4(horaSinIva.toDouble() * tasa / 100.0 / 60.0 * minutos);
        // The hourly amount with VAT as a task showing it shows it
        // (clsTotales::ImporteConIva, at the shown decimals).
        const Currency horaConIva = Redondea(cfg, horaSinIva + R4(horaSinIva.toDouble() * tasa / 100.0), -1);
        r.cobrado = ModGlobal::ImporteDelTiempo(cfg, horaConIva, minutos);
    }
    return r;
}

AporteLinea AporteTarea(const clsTotales& t, const platform::FlexGridModel& g, int fila, bool ExIvaServicios)
{
    AporteLinea a;
    if (recortado(g, fila, ColTareas::Codigo).isEmpty())
        return a;
    SumasTotales& s = a.sumas;
    Currency lIvaLinea;
    Currency lNetoLinea;
    const double tasaColumna = doble(g, fila, ColTareas::TasaIva);
    const double lTasaTarea = tasaColumna != 0 ? tasaColumna : t.gAlicIVA;
    const Currency lImporte = moneda(g, fila, ColTareas::ImporteSinIva);
    const double lMinutos = ModGlobal::ConvierteHora(g.TextMatrix(fila, ColTareas::Cantidad), QStringLiteral("HHHH"),
                                                     QStringLiteral("MM"), true)
                                .toDouble();
    const ImporteTarea importeDeTarea =
        ImporteDeTarea(t.SesionTotales().configuracion(), lImporte, lMinutos, lTasaTarea);
    const Currency importeTiempo = importeDeTarea.neto;
    s.lParcial += importeTiempo;
    s.lServiciosSinIVA += importeTiempo;
    const bool lExento =
        recortado(g, fila, ColTareas::EsExento).compare(QLatin1String("1"), Qt::CaseInsensitive) == 0 || ExIvaServicios;
    // The line's total as shown (with VAT on a B when taxed).
    const ConfiguracionTienda& cfg = t.SesionTotales().configuracion();
    const QString totalTarea = recortado(g, fila, ColTareas::Total);
    Currency brutoTarea = Redondea(cfg, moneda(totalTarea), -1);
    if (lExento) {
        s.lNetoNoGravado += importeTiempo;
        s.lNetoNoGravadoServicios += importeTiempo;
        const Currency bruto = totalTarea.isEmpty() ? Redondea(cfg, importeTiempo, -1) : brutoTarea;
        s.lBrutoNoGravado += bruto;
        s.lBrutoNoGravadoServicios += bruto;
    } else {
        lNetoLinea = importeTiempo;
        s.lNetoGravado += lNetoLinea;
        s.lNetoGravadoServicios += lNetoLinea;
        // A row without time carries no VAT: its net is 0 (or below), and
        // charging one hour's VAT on it would put VAT on nothing.
        if (lMinutos > 0 && lImporte > Currency()) {
            lIvaLinea = importeDeTarea.iva;
            s.lTotalIVA += lIvaLinea;
            s.lIvaServicios += lIvaLinea;
            const Currency mediaTasa = R4(lTasaTarea / 2.0);
            s.lImporteIVARec += R4(t.ImporteIVAREC(lImporte, mediaTasa).toDouble() / 60.0 * lMinutos);
        }
    }
    if (!lExento) {
        // What the line's total is comes from the line recomputation, which
        // showed it for the voucher's letter and wrote down which it showed;
        // a line loaded from a stored voucher is marked by the load. A line
        // no one marked shows its amount with VAT.
        const bool muestraNeto = recortado(g, fila, ColTareas::MuestraNeto) == QLatin1String("1");
        if (totalTarea.isEmpty()) {
            // A line whose total was never worked out counts its net and VAT.
            brutoTarea = Redondea(cfg, importeTiempo + lIvaLinea, -1);
            a.brutoTareaArchivado = brutoTarea;
        } else if (muestraNeto) {
            // It shows its net (a letter-A task): it is charged what the
            // task charges where it shows its amount with VAT, its hourly
            // amount with VAT times the time, and the net it shows is the
            // task's net.
            const Currency neto = brutoTarea;
            brutoTarea = importeDeTarea.cobrado;
            s.lIvaMostradoServicios += brutoTarea - neto;
        } else {
            // It shows its amount with VAT, which the task's net is worked back from.
            a.brutoTareaArchivado = brutoTarea;
        }
        s.lBrutoGravado += brutoTarea;
        s.lBrutoGravadoServicios += brutoTarea;
        a.brutoArchivado = brutoTarea;
    }
    if (tasaColumna != 0) {
        a.archiva = !lExento;
        a.alicuota = static_cast<float>(tasaColumna);
    } else if (lIvaLinea > Currency() && !lExento) {
        a.archiva = true;
        a.alicuota = static_cast<float>(t.gAlicIVA);
    }
    a.ivaArchivado = lIvaLinea;
    a.netoArchivado = lNetoLinea;
    return a;
}

AporteLinea AporteArticulo(const clsTotales& t, const platform::FlexGridModel& g, int fila, bool ExIvaArticulos)
{
    AporteLinea a;
    if (recortado(g, fila, ColArticulos::Codigo).isEmpty())
        return a;
    SumasTotales& s = a.sumas;
    const ConfiguracionTienda& cfg = t.SesionTotales().configuracion();
    Currency lIvaLinea;
    Currency lNetoLinea;
    const bool lExento = vb::Val(recortado(g, fila, ColArticulos::EsExento)) != 0 || ExIvaArticulos;

    if (!cfg.gUnidadMedidaM3.isEmpty())
        a.m3 = moneda(recortado(g, fila, ColArticulos::CantM3));
    if (!cfg.gUnidadMedidaBL.isEmpty())
        a.bl = moneda(recortado(g, fila, ColArticulos::CantBl));
    else
        a.bl = moneda(g, fila, ColArticulos::Cantidad);
    if (!cfg.gUnidadMedidaKG.isEmpty())
        a.kg = moneda(recortado(g, fila, ColArticulos::CantKg));

    Currency lImporte = moneda(g, fila, ColArticulos::PrecioSinIva);
    const double lCantidad = moneda(g, fila, ColArticulos::Cantidad).toDouble();
    lImporte = t.ImporteMenosPorcDto(lImporte, doble(g, fila, ColArticulos::PorcDto));
    const Currency lImpInternoLinea = moneda(g, fila, ColArticulos::Impuestos);
    const double r = doble(g, fila, ColArticulos::TasaIva);

    if (!lExento) {
        lIvaLinea = R4(t.ImporteIVA(lImporte, r) * lCantidad);
        s.lTotalIVA += lIvaLinea;
        s.lIvaInsumos += lIvaLinea;
        const Currency mediaTasa = R4(r / 2.0);
        s.lImporteIVARec += R4(t.ImporteIVAREC(lImporte, mediaTasa).toDouble() * lCantidad);
    }

    const Currency lRedondeoLinea = moneda(g, fila, ColArticulos::RedondeoLinea);
    a.redondeo = lRedondeoLinea;
    const Currency importeLinea = R4(lImporte.toDouble() * lCantidad);
    s.lParcial += importeLinea + lRedondeoLinea;
    s.lRepuestosSinIVA += importeLinea + lRedondeoLinea;
    // A line's taxes to the shown decimals, as the line shows them within its total.
    s.lImpuestoInterno += Redondea(t.SesionTotales().configuracion(), R4(lImpInternoLinea.toDouble() * lCantidad), -1);
    s.lImpuestoITC += Redondea(t.SesionTotales().configuracion(), R4(moneda(g, fila, ColArticulos::Itc).toDouble() * lCantidad), -1);
    a.ivaInsumos = lIvaLinea;

    // The line's total as shown, without its taxes and with its rounding.
    const QString totalArticulo = recortado(g, fila, ColArticulos::Total);
    // A line whose total was never worked out shows its net and VAT.
    const Currency brutoArticulo =
        (totalArticulo.isEmpty() ? Redondea(t.SesionTotales().configuracion(), importeLinea + lIvaLinea, -1) : Redondea(t.SesionTotales().configuracion(), moneda(totalArticulo), -1))
        + lRedondeoLinea;
    if (lExento) {
        s.lNetoNoGravado += importeLinea;
        s.lNetoNoGravadoInsumos += importeLinea;
        s.lBrutoNoGravado += brutoArticulo;
    } else {
        s.lBrutoGravado += brutoArticulo;
        a.brutoArchivado = brutoArticulo;
        lNetoLinea = importeLinea;
        s.lNetoGravado += lNetoLinea;
        s.lNetoGravadoInsumos += lNetoLinea;
    }

    if (r != 0 && !lIvaLinea.isZero()) {
        a.archiva = !lExento;
        a.alicuota = static_cast<float>(r);
    } else if (lIvaLinea > Currency() && !lExento) {
        a.archiva = true;
        a.alicuota = static_cast<float>(t.gAlicIVA);
    }
    a.ivaArchivado = lIvaLinea;
    a.netoArchivado = lNetoLinea;
    return a;
}

AporteLinea AporteOtroConcepto(const clsTotales& t, const platform::FlexGridModel& g, int fila, bool ExIvaOtros,
                               QString& cuentaRecargo)
{
    AporteLinea a;
    SumasTotales& s = a.sumas;
    Currency lIvaLinea;
    Currency lNetoLinea;
    // The surcharge account is never blank, so a line without an account is no
    // surcharge and needs no reading of it.
    const QString cuenta = recortado(g, fila, ColOtros::Cuenta);
    if (!cuenta.isEmpty()) {
        a.conCuenta = true;
        if (cuentaRecargo.isEmpty())
            cuentaRecargo = CuentaRecargoTarjeta(t.SesionTotales());
        if (cuenta.compare(cuentaRecargo, Qt::CaseInsensitive) == 0)
            s.lRecargoTarjeta += moneda(g, fila, ColOtros::ImporteSinIva);
    }
    const QString detalle = recortado(g, fila, ColOtros::Detalle);
    if (detalle.isEmpty())
        return a;
    const QString tipo = g.TextMatrix(fila, ColOtros::TipoLinea);
    if (tipo.compare(QLatin1String("RB"), Qt::CaseInsensitive) == 0) {
        s.lPercepcionIBrutos += moneda(g, fila, ColOtros::ImporteSinIva);
        a.percepcion = AporteLinea::Percepcion::IBrutos;
        a.detalle = detalle;
        return a;
    }
    if (tipo.compare(QLatin1String("RI"), Qt::CaseInsensitive) == 0) {
        s.lPercepcionIVA += moneda(g, fila, ColOtros::ImporteSinIva);
        a.percepcion = AporteLinea::Percepcion::IVA;
        a.detalle = detalle;
        return a;
    }
    const Currency lImporte = moneda(g, fila, ColOtros::ImporteSinIva);
    s.lOtrosSinIVA += lImporte;
    s.lParcial += lImporte;
    const QString textoTasa = g.TextMatrix(fila, ColOtros::TasaIva);
    if (ExIvaOtros || textoTasa == QLatin1String("-1")) {
        s.lNetoNoGravado += lImporte;
        s.lNetoNoGravadoOtrosC += lImporte;
        s.lBrutoNoGravado += Redondea(t.SesionTotales().configuracion(), lImporte, -1);
    } else {
        lNetoLinea = lImporte;
        s.lNetoGravado += lNetoLinea;
        s.lNetoGravadoOtrosC += lNetoLinea;
        lIvaLinea = R4(t.ImporteIVA(lImporte, 0));
        s.lTotalIVA += lIvaLinea;
        s.lIvaOtrosC += lIvaLinea;
        a.ivaOtros = lIvaLinea;
        s.lImporteIVARec += t.ImporteIVAREC(lImporte, Currency());
        // The amount with VAT the line shows.
        a.brutoArchivado = Redondea(t.SesionTotales().configuracion(), lImporte + lIvaLinea, -1);
        s.lBrutoGravado += a.brutoArchivado;
    }
    const double tasa = doble(textoTasa);
    if (tasa != 0 && !lIvaLinea.isZero()) {
        a.archiva = !ExIvaOtros;
        a.alicuota = static_cast<float>(tasa);
    } else if (!ExIvaOtros && !lIvaLinea.isZero()) {
        a.archiva = true;
        a.alicuota = static_cast<float>(t.gAlicIVA);
    }
    a.ivaArchivado = lIvaLinea;
    a.netoArchivado = lNetoLinea;
    return a;
}

bool AcumulaTareas(clsTotales& t, const platform::FlexGridModel* MSFlexGrid1, bool ExIvaServicios, SumasTotales& s)
{
    if (!MSFlexGrid1)
        return true;
    const platform::FlexGridModel& g = *MSFlexGrid1;
    const int filas = g.Rows();
    for (int fila = 1; fila < filas; ++fila) {
        platform::ui::UiPump::processPending();
        const AporteLinea a = AporteTarea(t, g, fila, ExIvaServicios);
        SumaSumas(s, a.sumas);
        if (a.archiva && !ArchivaAlicuota(t, s, a.alicuota, a.ivaArchivado, a.netoArchivado, a.brutoArchivado,
                                            a.brutoTareaArchivado))
            return false;
    }
    return true;
}

bool AcumulaArticulos(clsTotales& t, const platform::FlexGridModel* MSFlexGrid2, bool ExIvaArticulos,
                      SumasTotales& s)
{
    t.mTotalBL = Currency();
    t.mTotalM3 = Currency();
    t.mTotalKG = Currency();
    Currency lRedondeo;
    if (!MSFlexGrid2)
        return true;
    const platform::FlexGridModel& g = *MSFlexGrid2;
    const int filas = g.Rows();
    for (int fila = 1; fila < filas; ++fila) {
        const AporteLinea a = AporteArticulo(t, g, fila, ExIvaArticulos);
        t.mTotalM3 += a.m3;
        t.mTotalBL += a.bl;
        t.mTotalKG += a.kg;
        t.mImporteIVAInsumos += a.ivaInsumos;
        lRedondeo += a.redondeo;
        SumaSumas(s, a.sumas);
        if (a.archiva && !ArchivaAlicuota(t, s, a.alicuota, a.ivaArchivado, a.netoArchivado, a.brutoArchivado))
            return false;
    }
    PoneRedondeoArticulos(s, lRedondeo);
    return true;
}

void PoneRedondeoArticulos(SumasTotales& s, Currency lRedondeo)
{
    // The roundings are part of the subtotal, so they must be part of a net
    // as well, whichever their sign: otherwise net and VAT would not add up
    // to the subtotal.
    if (!lRedondeo.isZero()) {
        if (s.lNetoGravado > Currency())
            s.lNetoGravado += lRedondeo;
        else
            s.lNetoNoGravado += lRedondeo;
    }
}

bool AcumulaOtrosConceptos(clsTotales& t, const platform::FlexGridModel* MSFlexGrid3, bool ExIvaOtros,
                           SumasTotales& s)
{
    if (!MSFlexGrid3)
        return true;
    s.lRecargoTarjeta = Currency();
    const platform::FlexGridModel& g = *MSFlexGrid3;
    // The account is read once per walk (it cannot change while the grid is
    // walked), at the first line that names an account.
    QString cuentaRecargo;
    const int filas = g.Rows();
    for (int fila = 1; fila < filas; ++fila) {
        const AporteLinea a = AporteOtroConcepto(t, g, fila, ExIvaOtros, cuentaRecargo);
        SumaSumas(s, a.sumas);
        t.mImporteIVAOtros += a.ivaOtros;
        if (a.percepcion == AporteLinea::Percepcion::IBrutos)
            s.lLineasPercepcionIBrutos << a.detalle;
        else if (a.percepcion == AporteLinea::Percepcion::IVA)
            s.lLineasPercepcionIVA << a.detalle;
        if (a.archiva && !ArchivaAlicuota(t, s, a.alicuota, a.ivaArchivado, a.netoArchivado, a.brutoArchivado))
            return false;
    }
    return true;
}

bool PreciosConIva(const clsTotales& t, const QString& letra, const QString& condicionCliente)
{
    if (!t.PreciosFinales())
        return false;
    const QString l = vb::Trim(letra);
    const auto es = [&](const char* x) { return l.compare(QLatin1String(x), Qt::CaseInsensitive) == 0; };
    // Letter A too: with final prices its lines show the shelf price, and the
    // voucher charges what they show, its net and VAT worked back from it.
    if (es("A") || es("B") || es("C"))
        return true;
    if (vb::Trim(condicionCliente).isEmpty())
        return false;
    const QString delCliente = ast::ObtieneLetraComprobante(ModGlobal::Cfg(t.SesionTotales(), QStringLiteral("CONDIVA")), condicionCliente);
    return delCliente == QLatin1String("A") || delCliente == QLatin1String("B") || delCliente == QLatin1String("C");
}

Currency IvaIncluido(const ConfiguracionTienda& Configuracion, Currency bruto, double alicuota)
{
    // Worked out exactly on the amount's ten-thousandths and rounded once, to
    // the decimals amounts are shown with, halves away from zero: the figure
    // the fiscal printer prints for the same amount. Rounding to four decimals
    // first and then half to even to the cents moves the cent of a share such
    // as 13,5250 (77,93 at 21 %) away from what the printer and the exact share say.
    if (alicuota <= 0 || bruto.isZero())
        return Currency();
    // The rate in ten-thousandths of a percent; the rates in use have at most two decimals.
    const __int128 tasa = static_cast<__int128>(std::llround(double(alicuota) * 10000.0));
    const __int128 numerador = static_cast<__int128>(bruto.raw()) * tasa;
    const __int128 denominador = static_cast<__int128>(100) * 10000 + tasa;
    // The shown decimals, as every shown rounding takes them (the cents on a usual shop).
    int decimales = 4;
    for (int d = 0; d <= 4; ++d)
        if (Redondea(Configuracion, Currency::fromRaw(1234), -1) == Currency::fromRaw(1234).roundHalfEven(d)) {
            decimales = d;
            break;
        }
    __int128 paso = 1;
    for (int d = decimales; d < 4; ++d)
        paso *= 10;
    const bool negativo = numerador < 0;
    const __int128 n = negativo ? -numerador : numerador;
    const __int128 d = denominador * paso;
    __int128 q = (2 * n + d) / (2 * d) * paso;
    if (negativo)
        q = -q;
    return Currency::fromRaw(static_cast<std::int64_t>(q));
}

void DerivaDeLosPreciosConIva(const clsTotales& t, SumasTotales& s, const QString& letra,
                              const QString& condicionCliente)
{
    if (!PreciosConIva(t, letra, condicionCliente))
        return;
    struct Ranura {
        float alicuota;
        Currency& bruto;
        Currency& neto;
        Currency& iva;
    };
    Ranura ranuras[] = {{s.lAlic1, s.lBrutoGravado1, s.lNetoGravado1, s.lImporteIVA},
                        {s.lAlic2, s.lBrutoGravado2, s.lNetoGravado2, s.lImporteIVA2},
                        {s.lAlic3, s.lBrutoGravado3, s.lNetoGravado3, s.lImporteIVA3}};
    Currency iva;
    for (Ranura& r : ranuras) {
        if (r.alicuota == 0 && r.bruto.isZero())
            continue;
        r.iva = IvaIncluido(t.SesionTotales().configuracion(), r.bruto, r.alicuota);
        r.neto = r.bruto - r.iva;
        iva += r.iva;
    }
    // A taxed line filed under no slot carries no VAT: its amount is all net.
    s.lTotalIVA = iva;
    s.lNetoGravado = s.lBrutoGravado - iva;
    s.lNetoNoGravado = s.lBrutoNoGravado;
    s.lParcial = s.lNetoGravado + s.lNetoNoGravado;
    // The nets of the three tabs (the sales accounts are built from them) add
    // up to that net as well. The tasks' net is worked back from what they
    // show as the voucher's net is (a task of 150 at 21 % nets 123,97 whatever
    // its hourly rate without VAT multiplies to), and a task that shows its
    // net (letter A) counts that net; the other concepts keep the
    // nets typed on them, which their sales lines post. The cent the lines'
    // own nets drift from the voucher's net goes to the articles, or to the
    // first tab that has an amount.
    Currency servicios = s.lBrutoNoGravadoServicios + s.lBrutoGravadoServicios - s.lIvaMostradoServicios;
    const Currency brutosTareas[] = {s.lBrutoServicios1, s.lBrutoServicios2, s.lBrutoServicios3};
    for (int k = 0; k < 3; ++k)
        if (ranuras[k].alicuota != 0)
            servicios -= IvaIncluido(t.SesionTotales().configuracion(), brutosTareas[k], ranuras[k].alicuota);
    s.lServiciosSinIVA = servicios;
    const Currency diferencia = s.lParcial - (s.lServiciosSinIVA + s.lRepuestosSinIVA + s.lOtrosSinIVA);
    if (!diferencia.isZero()) {
        if (!s.lRepuestosSinIVA.isZero())
            s.lRepuestosSinIVA += diferencia;
        else if (!s.lServiciosSinIVA.isZero())
            s.lServiciosSinIVA += diferencia;
        else
            s.lOtrosSinIVA += diferencia;
    }
}

} // namespace totales
