// Card instalments and surcharge.
#include "payment/cuotas.h"
#include "payment/pagos_grilla.h"

#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <algorithm>

namespace ModMediosDePago {

namespace {

using platform::Currency;
namespace mb = platform::ui::mb;


Currency valorMoneda(const QString& texto)
{
    static const CorvPrint2::Utiles u;
    return u.ValorMoneda(texto);
}

// A number of instalments: rounded half to even, within 16 bits.
std::int16_t entero16(Currency c)
{
    // Half to even means 2.5 gives 2 and 3.5 gives 4. The clamp turns 40000 into 32767 instead of
    // letting the cast wrap to a negative number.
    const std::int64_t n = c.toInt64RoundedHalfEven();
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(n, INT16_MIN, INT16_MAX));
}

// Through the display form and back: rounded to the configured decimals.
Currency redondea(const ConfiguracionTienda& cfg, Currency c)
{
    return valorMoneda(ModGlobal::FormateaNumero(cfg, platform::number::cellText(c), platform::Variant(-1), false).toText());
}

QString consultaPlanes(const QString& cuenta)
{
    // The ascending order matters: CuotaValida takes the first slot that is large enough and
    // relies on it being the smallest such plan.
    return QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ") + DB_Dll::SQLValue(cuenta)
           + QStringLiteral(" ORDER BY DENOMINACION ");
}

QString textoDelCampo(platform::db::Recordset& rs, const QString& nombre)
{
    // A Null or empty column becomes a blank box, not a 0.
    const platform::Variant v = rs.Fields(nombre).Value();
    return v.isNullOrEmpty() ? QString() : platform::number::cellText(v.toCurrency());
}


// The surcharge of an amount at a percentage: the product is an amount, the
// division by 100 is done in double precision and not rounded.
QString recargoSobre(Currency base, Currency porcentaje)
{
    // A base of 1000 at 15 percent gives a product of 15000 and a surcharge of 150.
    return platform::number::cellText((base * porcentaje).toDouble() / 100.0);
}

} // namespace

// ---- the dialog's decisions

EdicionCuotas::EdicionCuotas(Session& s) : s_(s) {}

void EdicionCuotas::Cargar()
{
    LBLTARJETA = QStringLiteral("TARJETA DE CREDITO ") + pCuenta;
    // A failed read of the plans does not stop the dialog: it keeps the slots filled so far, and
    // the totals below are still set.
    try {
        CargarCuotas();
    } catch (const platform::VbError&) {
    }
    TOTAL = platform::number::cellText(pTotalTjt);
    PERCEPCIONES = platform::number::cellText(pTotalPer);
}

void EdicionCuotas::CargarCuotas()
{
    DB_Dll& db = s_.gDB();
    QString sql = consultaPlanes(pCuenta);
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (rs.Eof()) {
        TxtBilletes.fill(QString());
        TxtCantidad.fill(QString());
    }
    // Slot i of both arrays describes the same plan. Plans beyond the 24 slots are not loaded and
    // so cannot be chosen.
    for (int i = 0; i < Slots && !rs.Eof(); ++i, rs.MoveNext()) {
        TxtBilletes[i] = textoDelCampo(rs, QStringLiteral("Denominacion"));
        TxtCantidad[i] = textoDelCampo(rs, QStringLiteral("Recargo"));
    }
    db.CierraRecordset(rs);
}

bool EdicionCuotas::CuotaValida()
{
    const std::int16_t n = entero16(valorMoneda(CUOTAS));
    // Cleared first, so a failed search leaves no slot highlighted and makes Aceptar check the
    // instalments again.
    slotElegido = -1;
    for (int i = 0; i < Slots; ++i) {
        // With plans of 1, 3, 6 and 12 instalments, typing 4 picks the 6 plan in slot 2; typing 13
        // finds none and returns false.
        if (entero16(valorMoneda(TxtBilletes[i])) >= n) {
            slotElegido = i;
            // A plan without a percentage bears no surcharge.
            pRecargoTjt = valorMoneda(TxtCantidad[i]);
            CalculaRecargo();
            // Remembers the text this plan was picked for, which lets Aceptar notice a later
            // change to CUOTAS.
            cuotasCalculadas_ = CUOTAS;
            return true;
        }
    }
    return false;
}

void EdicionCuotas::CalculaRecargo()
{
    // Perceptions are charged but bear no surcharge: a total of 1000 with 100 of perceptions at 10
    // percent gives a RECARGO of 90 on 900 and an IMPORTE of 1090.
    RECARGO = recargoSobre(pTotalTjt - pTotalPer, pRecargoTjt);
    IMPORTE = platform::number::cellText(pTotalTjt + valorMoneda(RECARGO));
}

bool EdicionCuotas::CampoValida(const QString& campoDatos)
{
    mErrorCampo = false;
    QString mensaje;
    if (platform::vb::sameText(campoDatos, QStringLiteral("IMPORTE"))) {
        // Continuing with total 1000, perceptions 100 and surcharge 90: above 1090 is refused,
        // from 990 to 1090 the surcharge stays 90, and below 990 it is recomputed, so 550 carries
        // 55. The lower limit is compared at two decimals so that the unrounded tail of the
        // surcharge does not trigger a recalculation.
        const Currency v = valorMoneda(IMPORTE);
        if (v <= Currency()) {
            mensaje = QStringLiteral("Debe ingresar un valor mayor a cero!!!");
        } else if (v > valorMoneda(RECARGO) + pTotalTjt) {
            mensaje = QStringLiteral("Importe Incorrecto, no puede superar el total mas recargos");
        } else if (v.roundHalfEven(2) < (valorMoneda(RECARGO) + (pTotalTjt - pTotalPer)).roundHalfEven(2)) {
            // A lowered amount: the surcharge follows the amount charged.
            RECARGO = recargoSobre(v, pRecargoTjt);
        }
    } else if (platform::vb::sameText(campoDatos, QStringLiteral("CUOTAS"))) {
        // A successful CuotaValida also rewrites RECARGO and IMPORTE, so checking the instalments
        // discards an amount the cashier had lowered.
        if (valorMoneda(CUOTAS) <= Currency())
            mensaje = QStringLiteral("Debe ingresar un valor mayor a cero!!!");
        else if (!CuotaValida())
            mensaje = QStringLiteral("Cantidad de Cuotas incorrecto");
    }
    if (!mensaje.isEmpty()) {
        mErrorCampo = true;
        s_.msgBox(mensaje, mb::Critical, QStringLiteral("Aviso al operador..."));
    }
    return !mErrorCampo;
}

bool EdicionCuotas::Aceptar()
{
    // Nothing typed: accepted as no plan (one instalment, no surcharge).
    if (!(CUOTAS.trimmed().isEmpty() && IMPORTE.trimmed().isEmpty())) {
        // What was typed without Enter is checked as Enter would have.
        if (CUOTAS != cuotasCalculadas_ || slotElegido < 0) {
            // Done only when CUOTAS changed since the last pick or no slot is chosen; repeating it
            // every time would reset a lowered IMPORTE to the full amount.
            CampoValida(QStringLiteral("CUOTAS"));
            if (mErrorCampo)
                return false;
        }
        CampoValida(QStringLiteral("IMPORTE"));
        if (mErrorCampo)
            return false;
    }
    pAceptar = true;
    // From here pRecargoTjt holds an amount, no longer a percentage. It must follow the IMPORTE
    // check, which still needs the percentage to recompute the surcharge.
    pRecargoTjt = valorMoneda(RECARGO);
    return true;
}

void EdicionCuotas::Cancelar()
{
    // VerCuotas copies results only when pAceptar is true, so a cancelled dialog leaves its
    // outputs at zero.
    pRecargoTjt = Currency();
    pAceptar = false;
}

// ---- the hand-in and VerCuotas

void InstalaVentanaCuotas(Session& s, std::function<std::unique_ptr<VentanaCuotas>()> crea)
{
    s.objeto<FabricaVentanaCuotas>().crea = std::move(crea);
}

bool TienePlanConRecargo(Session& s, const QString& pCuenta)
{
    DB_Dll& db = s.gDB();
    QString sql = consultaPlanes(pCuenta);
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    bool hay = false;
    // Stops at the first plan with a positive percentage; one is enough to open the dialog.
    for (; !rs.Eof() && !hay; rs.MoveNext())
        hay = valorMoneda(textoDelCampo(rs, QStringLiteral("Recargo"))) > Currency();
    db.CierraRecordset(rs);
    return hay;
}

void VerCuotas(Session& s, const QString& pCuenta, Currency Faltante, Currency Percepciones, std::int16_t& Cuotas,
               Currency& ImporteTJT, Currency& ImporteRecargoTJT,
               const std::function<std::unique_ptr<VentanaCuotas>()>& ventanaPropia)
{
    // Zeroed before anything can fail or exit, so each early way out leaves "no plan chosen".
    Cuotas = 0;
    ImporteTJT = Currency();
    ImporteRecargoTJT = Currency();
    EdicionCuotas e(s);
    bool hayPlan = false;
    platform::ErrorTrap(QString(), platform::TrapStyle::Report,
                        [&s](const platform::VbError& err, const QString&) { return s.gObjUtil().TratarError(err); })
        .run({
            [&] { hayPlan = TienePlanConRecargo(s, pCuenta); },
            [&] {
                if (!hayPlan)
                    return platform::Flow::Exit;
                // The amount still to pay as the screen computed it; change is nothing to pay.
                const Currency total = redondea(s.configuracion(), std::max(Faltante, Currency()));
                e.pTotalTjt = total;
                // Perceptions of 300 against a total of 200 become 200, which keeps the surcharge
                // base at 0 instead of negative. The clamp needs total to be at least 0, which the
                // std::max above ensures.
                e.pTotalPer = std::clamp(Percepciones, Currency(), total);
                e.pCuenta = pCuenta;
                e.pAceptar = false;
                e.pRecargoTjt = Currency();
                e.Cargar();
                return platform::Flow::Next;
            },
            [&] {
                const auto& fabrica = s.objeto<FabricaVentanaCuotas>();
                // The caller's factory wins over the session's; an empty factory, or one that
                // returns no window, ends as a cancellation.
                const auto& crea = ventanaPropia ? ventanaPropia : fabrica.crea;
                std::unique_ptr<VentanaCuotas> ventana = crea ? crea() : nullptr;
                if (ventana)
                    ventana->Muestra(e);
                else
                    e.Cancelar();
            },
            [&] {
                if (!e.pAceptar)
                    return platform::Flow::Exit;
                // The dialog works with the unrounded surcharge; both amounts are brought to the
                // configured decimals only on the way out.
                ImporteRecargoTJT = redondea(s.configuracion(), e.pRecargoTjt);
                ImporteTJT = redondea(s.configuracion(), valorMoneda(e.IMPORTE));
                // A dialog accepted with nothing typed gives 0 here, which UsaCuotasEnFila turns
                // into 1.
                Cuotas = entero16(valorMoneda(e.CUOTAS));
                return platform::Flow::Next;
            },
        });
}

void UsaCuotasEnFila(platform::FlexGridModel& grilla, int fila, std::int16_t& Cuotas, Currency ImporteTJT,
                     Currency ImporteRecargoTJT, Currency Pendiente, QString& TxtAux2)
{
    // Cuotas is a reference, so the caller sees the 1 as well.
    if (Cuotas == 0)
        Cuotas = 1;
    if (ImporteRecargoTJT > Currency()) {
        // The marker and the amount belong together: a surcharge of 90 on 1000 writes "@90" here
        // and 1090 as the row's amount, and RecargoDeFila later reads the 90 back.
        grilla.setTextMatrix(fila, col::Observaciones, QStringLiteral("@") + platform::number::cellText(ImporteRecargoTJT));
        grilla.setTextMatrix(fila, col::Cuotas, QString::number(Cuotas));
        grilla.setTextMatrix(fila, col::Importe, platform::number::cellText(ImporteTJT));
    } else {
        // A surcharge an earlier choice left on this row no longer applies.
        if (grilla.TextMatrix(fila, col::Observaciones).trimmed().startsWith(QLatin1Char('@'))) {
            // Only a remark starting with "@" is cleared; an ordinary remark and its instalments
            // stay.
            grilla.setTextMatrix(fila, col::Observaciones, QString());
            grilla.setTextMatrix(fila, col::Cuotas, QString());
        }
        // Without a surcharge ImporteTJT is ignored and the row takes the pending amount.
        grilla.setTextMatrix(fila, col::Importe, platform::number::cellText(Pendiente));
    }
    TxtAux2 = grilla.TextMatrix(fila, col::Importe);
}

Currency RecargoDeFila(const QString& observaciones)
{
    // "@90" gives 90, while a remark with the "@" further inside gives 0.
    const QString t = observaciones.trimmed();
    return t.startsWith(QLatin1Char('@')) ? valorMoneda(t.mid(1)) : Currency();
}

void InstalaRecargoTarjeta(Session& s, std::function<void(Currency& ImporteTJT)> agrego)
{
    s.objeto<RecargoTarjeta>().AgregoRegargo = std::move(agrego);
}

void AgregoRegargo(Session& s, Currency& ImporteTJT)
{
    const auto& h = s.objeto<RecargoTarjeta>();
    // ImporteTJT is passed by reference, so the hook may change the caller's amount.
    if (h.AgregoRegargo)
        h.AgregoRegargo(ImporteTJT);
}

} // namespace ModMediosDePago
