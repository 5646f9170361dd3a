/*
 * Keeps the VAT rates, the pricing switches and the figures of a voucher being totalled, and does
 * the arithmetic on its amounts: adding and removing VAT, discounts, sharing out perceptions,
 * converting currencies and showing the result. The rates in gAlicIVA and gAlicIvaRec are shared
 * by these operations; they are loaded on construction and again by Inicializa and
 * ImporteSinIvaSegunLetra, while the others use the last ones loaded. Products and quotients are
 * mostly brought to four decimals through R4, and rounding to the shown decimals is left to the
 * display.
 */
#include "totals/cls_totales.h"

#include "common/columnas_grillas.h"
#include "common/fecha_servidor.h"
#include "common/formato_numeros.h"
#include "common/precios_finales.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/status_panels.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/totales_llevados.h"

#include <cmath>

using platform::Currency;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;
using totales::R4;

namespace {

// A switch of the configuration: the value is "SI", letter case aside, blanks not trimmed.
bool interruptor(Session& s, const QString& clave)
{
    return ModGlobal::Cfg(s, clave).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

// The number the value begins with, rounded half to even to a whole number.
int numeroEntero(Session& s, const QString& clave)
{
    // Text that does not begin with a number counts as 0. Halves go to the even side: 2.5 gives 2
    // and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(vb::Val(ModGlobal::Cfg(s, clave))));
}

} // namespace

clsTotales::clsTotales(Session& sesion) : sesion_(sesion)
{
    clasePrecioOferta_ = numeroEntero(sesion_, QStringLiteral("ClasePrecioOferta"));
    // Throws when a shop that charges VAT has no general rate, so creating the object can fail and
    // the caller must be ready for it.
    CargaAlicuotasIVA();
    usaMultiplesDescuentosCompras_ = interruptor(sesion_, QStringLiteral("UsaMultiplesDescuentosCompras"));
    clase2ConIVA_ = interruptor(sesion_, QStringLiteral("Clase2ConIVA"));
    maestroArticuloConIVA_ = interruptor(sesion_, QStringLiteral("MaestroArticuloConIVA"));
    compraSoloLoDeLista_ = interruptor(sesion_, QStringLiteral("CompraSoloLoDeLista"));
    preciosFinales_ = interruptor(sesion_, QStringLiteral("PreciosFinales"));
    // The terminal always sells at final prices, whatever the shop's setting
    // says; the loads of stored vouchers ask the same.
    preciosFinales_ = ModGlobal::TrabajaConPreciosFinales();
    preciosFinalesPerc_ = interruptor(sesion_, QStringLiteral("PreciosFinalesPerc"));
    compraImporteListaBruto_ = interruptor(sesion_, QStringLiteral("CompraImporteListaBruto"));
    MpNombreEfectivo.clear();
    MpNombreTarjeta.clear();
}

// Defined here, where totales_llevados.h makes TotalesLlevados a complete type, as the owning
// member needs in order to delete it.
clsTotales::~clsTotales() = default;

totales::TotalesLlevados& clsTotales::LineasLlevadas()
{
    // Made on the first call and kept, so later calls work on the same kept lines.
    if (!llevados_)
        llevados_ = std::make_unique<totales::TotalesLlevados>();
    return *llevados_;
}

void clsTotales::CargaAlicuotasIVA()
{
    const auto lee = [&] {
        gAlicIVA = totales::moneda(ModGlobal::Cfg(sesion_, QStringLiteral("PIVA"))).toDouble();
        gAlicIvaRec = totales::moneda(ModGlobal::Cfg(sesion_, QStringLiteral("PIVARec"))).toDouble();
    };
    lee();
    const double condicion = vb::Val(ModGlobal::Cfg(sesion_, QStringLiteral("condiva")));
    // These two conditions charge no VAT: both rates become 0 and the function returns before the
    // check on PIVA, so such a shop may leave that key empty.
    if (condicion == 5 || condicion == 7) {
        gAlicIVA = 0;
        gAlicIvaRec = 0;
        return;
    }
    // A shop that charges VAT must have its general rate: without it every
    // price would be split at 0% and every voucher would carry no VAT.
    const QString piva = ModGlobal::Cfg(sesion_, QStringLiteral("PIVA"));
    // Refuses a missing or non-numeric rate only; a "0" typed on purpose passes.
    if (!platform::number::isNumeric(piva)) {
        throw platform::VbError(ErrorSinAlicuotaIVA,
                                QStringLiteral("No está configurada la alícuota general de IVA (clave \"PIVA\" de la "
                                               "configuración). Cárguela antes de emitir comprobantes."),
                                QStringLiteral("clsTotales"));
    }
    lee();
}

void clsTotales::Inicializa()
{
    // Done before anything is cleared: if it throws, the figures of the previous voucher are still
    // in place. The switches read by the constructor and the kept lines are not reset here.
    CargaAlicuotasIVA();
    mDescuento = mDescuento1 = mDescuento2 = mDescuento3 = 0;
    const Currency cero;
    mImporteFCAnticipo = mImporteDescuento = mImporteDescuento1 = mImporteDescuento2 = mImporteDescuento3 = cero;
    mSubtotal = mImporteIVA = mImporteIVARec = mImporteIVA2 = mImporteIVA3 = cero;
    mImporteIVAInsumos = mImporteIVAOtros = cero;
    mPercepcionIVA = mPercepcionOTRAS = mPercepcionIBrutos = mRetencionGanancias = cero;
    mImpuestoInterno = mImpuestoITC = mNetoGravado = mNetoNoGravado = mNetoNOGravadoInsumos = mTotal = cero;
    mServiciosSinIVA = mRepuestosSinIVA = mOtrosSinIVA = cero;
    mTotalM3 = mTotalBL = mTotalKG = cero;
    mCtaPercepcionesOTRAS.clear();
}

platform::ErrorReporter clsTotales::reportador() const
{
    // The reporter captures the session and not this object, so it may outlive the totals but not
    // the session.
    Session* s = &sesion_;
    return [s](const platform::VbError& e, const QString& rutina) { return s->gObjUtil().TratarError(e, -1, rutina); };
}

int clsTotales::mensaje(const QString& texto, int estilo, const QString& titulo) const
{
    return sesion_.msgBox(texto, estilo, titulo);
}

// ---- amount, VAT and discount operations

Currency clsTotales::ImporteConIva(Currency Importe, double Alic) const
{
    // The VAT is rounded to four decimals before it is added: 100 at 21 gives 121. A rate of 0
    // really means no VAT here, unlike in ImporteIVA.
    return Importe + R4(Importe.toDouble() * Alic / 100.0);
}

Currency clsTotales::ImporteSinAlicIva(Currency Importe, double Alic) const
{
    // The reverse of ImporteConIva: 121 at 21 is 121 / 1.21 = 100.
    return R4(Importe.toDouble() / (Alic / 100.0 + 1.0));
}

double clsTotales::ImporteIVA(Currency Importe, double TasaIVA) const
{
    // A rate of 0 stands for the general rate, so this cannot be asked for the VAT of an untaxed
    // amount. The result is an unrounded double, and rounding is up to the caller.
    const double r = TasaIVA == 0 ? gAlicIVA : TasaIVA;
    return Importe.toDouble() * r / 100.0;
}

bool clsTotales::CobraIVAREC() const
{
    // With no totals form attached the condition reads as empty, and no surcharge VAT is charged.
    const QString condicion = FrmMvVTotales ? FrmMvVTotales->pCondicionIVA.valor() : QString();
    return condicion == QLatin1String("2") || condicion == QLatin1String("6");
}

Currency clsTotales::ImporteIVAREC(Currency Importe, Currency AlicuotaIREC) const
{
    if (!CobraIVAREC())
        return Currency();
    // A positive rate passed in wins, so 200 at 10.5 gives 21; zero or less falls back to the
    // configured surcharge rate.
    if (AlicuotaIREC > Currency())
        return R4((Importe * AlicuotaIREC).toDouble() / 100.0);
    return R4(Importe.toDouble() * gAlicIvaRec / 100.0);
}

Currency clsTotales::ImportePorcentajeDto(Currency Importe, double PorcDto) const
{
    // Returns the discount itself, while ImporteMenosPorcDto returns what is left: 200 at 10
    // percent gives 20 here and 180 there.
    if (PorcDto == 0 || Importe.isZero())
        return Currency();
    return R4(Importe.toDouble() * PorcDto / 100.0);
}

Currency clsTotales::ImporteMenosPorcDto(Currency Importe, double PorcDto) const
{
    if (PorcDto == 0 || Importe.isZero())
        return Importe;
    return Importe - R4(Importe.toDouble() * PorcDto / 100.0);
}

// Takes the VAT out of a price where the letter calls for it. The letter is passed by reference
// and may come back changed, so a caller that needs the one it had must keep a copy.
Currency clsTotales::ImporteSinIvaSegunLetra(Currency Importe, QString& letra, bool exento, bool ClienteExento,
                                             double Alic)
{
    // Reads the rates afresh, so a change in the configuration takes effect at once; it can also
    // throw when the general rate is missing.
    CargaAlicuotasIVA();
    const double a = Alic == 0 ? gAlicIVA : Alic;
    const auto es = [&](const char* l) { return letra.compare(QLatin1String(l), Qt::CaseInsensitive) == 0; };
    // Under final prices any letter but B or C is handled as B, and the caller sees that. With
    // letter A and 121 at 21 percent, the letter becomes "B" and the result is 100.
    if (!es("C") && !es("B") && preciosFinales_)
        letra = QStringLiteral("B");
    // An exempt line keeps its amount. An exempt customer's amount is kept too, except under final
    // prices, where the price already carries the VAT.
    if ((es("B") || es("C")) && !exento && (!ClienteExento || preciosFinales_))
        return ImporteSinAlicIva(Importe, a);
    return Importe;
}

Currency clsTotales::ImporteConIvaSegunLetra(Currency Importe, const QString& letra, bool /*exento*/,
                                             bool ClienteExentoIVA, double Alic) const
{
    const double a = Alic == 0 ? gAlicIVA : Alic;
    // Only letter B for a customer who is not exempt gets VAT added; other letters return the
    // amount as given.
    if (letra.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 && !ClienteExentoIVA)
        return ImporteConIva(Importe, a);
    return Importe;
}

Currency clsTotales::ImporteProporcionalPercep(const platform::FlexGridModel& MSFlexGrid1,
                                               const platform::FlexGridModel& MSFlexGrid2,
                                               const platform::FlexGridModel& MSFlexGrid3) const
{
    // The perceptions and the withholding are shared equally among the lines with a positive
    // amount, whatever their size: 90 over three lines gives 30 each.
    const Currency s = mPercepcionOTRAS + mPercepcionIVA + mPercepcionIBrutos + mRetencionGanancias;
    if (s.isZero())
        return Currency();
    // Wide count: a grid may hold more lines than a small integer counts.
    std::int64_t n = 0;
    const auto cuenta = [&](const platform::FlexGridModel& g, int col) {
        // Row 0 is the heading. Lines at zero or below take no share, and a grid without the
        // column counts none.
        for (int fila = 1; fila < g.Rows(); ++fila)
            if (col < g.Cols() && totales::moneda(g, fila, col) > Currency())
                ++n;
    };
    cuenta(MSFlexGrid1, ColTareas::Total);
    cuenta(MSFlexGrid2, ColArticulos::Total);
    cuenta(MSFlexGrid3, ColOtros::Importe);
    if (n <= 0)
        return Currency();
    // Each share is rounded to four decimals, so the shares may not add up exactly: 100 over 3
    // lines is 33.3333 each, 99.9999 in all.
    return R4(s.toDouble() / static_cast<double>(n));
}

// Converts an amount at a rate. A Cotizacion of -1 asks for the rate of the day to be looked up,
// and the rate found, its row id and a blank date filled in go back through the references.
Currency clsTotales::ImporteMoneda(Currency Importe, bool& lHayError, const QString& Moneda, Currency& Cotizacion,
                                   std::int32_t& IdCotizacion, QString& fecha)
{
    if (vb::Trim(fecha).isEmpty())
        fecha = platform::dates::sessionDateText(ModGlobal::FechaServidor(sesion_).date());
    const QString moneda = vb::Trim(Moneda);
    // Currency "1" is the one amounts are kept in, so its rate is forced to 1 and the table is not
    // read.
    if (moneda == QLatin1String("1"))
        Cotizacion = Currency::fromInt(1);
    // Any rate other than -1 is used as given, so 10 at 1000 gives 10000, and IdCotizacion stays
    // as the caller had it.
    if (!(Cotizacion == Currency::fromInt(-1) && moneda != QLatin1String("1")))
        return Importe * Cotizacion;

    DB_Dll& db = sesion_.gDB();
    platform::db::Recordset rs;
    db.AbrirRecordset(QString(QStringLiteral("SELECT * FROM TA_COTIZACION  with(nolock)  WHERE FECHA_HORA = '")
                              + DB_Dll::SQLTexto(fecha) + QStringLiteral("' ")),
                      rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
    platform::Variant valor;
    const bool hayFila = rs.State() == platform::db::ado::adStateOpen && !rs.Eof();
    // The table has one row per date and one column per currency, named by its code: currency "2"
    // is read from MONEDA2.
    if (hayFila)
        valor = rs[QStringLiteral("MONEDA") + moneda].Value();
    // A day without a rate, or a rate left empty, is told to the operator:
    // converting at 1 would put a foreign amount into the voucher as local money.
    if (!hayFila || valor.isNullOrEmpty()) {
        IdCotizacion = 0;
        const QString descripcion =
            db.DatosTabla(QStringLiteral("TA_MONEDAS"), Moneda, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"))
                .toText();
        mensaje(QStringLiteral("No se ha informado la cotización de ") + descripcion + QStringLiteral(", para el dia ")
                    + fecha + QStringLiteral(" por favor carguelo y vuelvalo a intentar!!!"),
                mb::Critical, QStringLiteral("Aviso al operador!!!"));
        // This flag is only raised here and not lowered on success, so the caller must clear it
        // before the call. Cotizacion is still -1 at this point, so another call looks the rate up
        // again.
        lHayError = true;
        return Currency();
    }
    Cotizacion = totales::moneda(valor);
    if (Cotizacion.isZero())
        Cotizacion = Currency::fromInt(1);
    IdCotizacion = sesion_.gObjUtil().ValorLargo(rs[QStringLiteral("id")].Value().toText());
    return Importe * Cotizacion;
}

void clsTotales::MuestraImporte(const QString& Importe, platform::ui::StatusPanels* StatB, QString* LblBlack) const
{
    const auto formato = [this](const QString& t) { return totales::F(sesion_.configuracion(), t, -1); };
    // Panels and label are both optional; a null one is passed over.
    if (StatB && StatB->Count() > 0) {
        const QStringList claves = StatB->Keys();
        StatB->setText(claves.last(), formato(Importe));
        for (const QString& clave : claves) {
            if (clave.compare(QLatin1String("M3"), Qt::CaseInsensitive) == 0)
                StatB->setText(clave, QStringLiteral("M3: ") + formato(totales::texto(mTotalM3)));
            else if (clave.compare(QLatin1String("BL"), Qt::CaseInsensitive) == 0)
                StatB->setText(clave, QStringLiteral("BL: ") + formato(totales::texto(mTotalBL)));
            else if (clave.compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0)
                StatB->setText(clave, QStringLiteral("KG: ") + formato(totales::texto(mTotalKG)));
        }
        // The last panel belongs to the total. It is written again because the loop may have just
        // put a volume or weight there, if its key is M3, BL or KG.
        StatB->setText(claves.last(), formato(Importe));
    }
    if (LblBlack)
        *LblBlack = formato(Importe);
}

void clsTotales::EliminaRecargoTjt(platform::FlexGridModel& MSFlexGrid3) const
{
    QString cuenta;
    // Errors are passed over statement by statement.
    ErrorTrap(QStringLiteral("EliminaRecargoTjt"), TrapStyle::SkipStep)
        .run({
            [&] { cuenta = vb::Trim(ModGlobal::Cfg(sesion_, QStringLiteral("CtaRecargo"))); },
            [&] {
                // Also covers a failed read of the configuration: the trap passes over that step
                // and leaves the account empty.
                if (cuenta.isEmpty())
                    cuenta = QStringLiteral("43101");
            },
            [&] {
                for (int fila = 1; fila < MSFlexGrid3.Rows(); ++fila) {
                    if (vb::Trim(MSFlexGrid3.TextMatrix(fila, ColOtros::Cuenta)).compare(cuenta, Qt::CaseInsensitive)
                        != 0)
                        continue;
                    // The line is blanked and not removed, so the rows below keep their numbers.
                    // Without account or detail it no longer adds anything to the other-concepts
                    // walk.
                    for (int col = 0; col < MSFlexGrid3.Cols(); ++col)
                        MSFlexGrid3.setTextMatrix(fila, col, QString());
                }
            },
        });
}
