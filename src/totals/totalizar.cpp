// The totalling of a voucher: the accumulation of the three detail grids, the
// exchange with the totals and payment screen and the copy of the accepted
// figures back into the totals object.

#include "totals/cls_totales.h"

#include "common/formatos.h"
#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"
#include "totals/acumulacion.h"
#include "totals/celdas.h"
#include "totals/totales_llevados.h"

using platform::Currency;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;

namespace {

// An amount passed through the number formatter with `decimales` decimals
// (-1: the configured number) and read back.
Currency redondea(const ConfiguracionTienda& cfg, Currency valor, int decimales)
{
    return totales::Redondea(cfg, valor, decimales);
}

// Meant for the screen's text boxes, which give text and not amounts: the text is formatted first
// and the result is then read as Currency, so the amount kept matches what the formatter would
// show.
Currency redondeaTexto(const ConfiguracionTienda& cfg, const QString& texto, int decimales)
{
    return totales::moneda(totales::F(cfg, texto, decimales));
}

// Returns the rate as text with the configured decimals, whatever the voucher letter. The float is
// widened to double first because the text helper is called with a double.
QString alicuota(const ConfiguracionTienda& cfg, float valor)
{
    return totales::F(cfg, totales::texto(static_cast<double>(valor)), -1);
}

// Error 402: a modal window must be closed first. Passed over without a word.
constexpr std::int32_t ErrorVentanaModalAbierta = 402;

} // namespace

// The screen is built on first use and kept in FrmMvVTotales, so later calls get the same object
// with whatever it still holds. Once Totalizar's last step has released it, the next call builds a
// new one.
PantallaTotales& clsTotales::pantallaTotales()
{
    if (!FrmMvVTotales) {
        if (CreaFrmMvVTotales)
            FrmMvVTotales = CreaFrmMvVTotales();
        // Covers both a factory that is not set and one that returns null, so the reference
        // returned below has an object behind it.
        if (!FrmMvVTotales)
            FrmMvVTotales = std::make_unique<PantallaTotales>();
    }
    return *FrmMvVTotales;
}

// Works out the voucher's total without opening the screen, by running Totalizar in its
// totals-only mode and returning the mTotal it leaves. The texts and flags come by value because
// Totalizar takes references and may change them; the caller's copies stay as they were. The
// object's own figures, such as mTotal and mTotalDebitos, are overwritten.
Currency clsTotales::ObtieneImporte(platform::FlexGridModel* MSFlexGrid1, platform::FlexGridModel* MSFlexGrid2,
                                    platform::FlexGridModel* MSFlexGrid3, QString CondivaCliente, QString letra,
                                    QString IDPercIB, QString IdPercIVA, bool ExIvaServicios, bool ExIvaArticulos,
                                    bool ExIvaOtros)
{
    // With false the reset step leaves mTienePagos alone, so asking for an amount does not forget
    // payments already entered.
    bool muestra = false;
    // Makes the run end right after the sums are turned into totals, before anything is handed to
    // the screen for display.
    bool solo = true;
    bool manual = false;
    bool tarjeta = false;
    QString proveedor = QStringLiteral("NOENVIADO");
    QString condicionCompra;
    QString tc;
    QString sucursal;
    Totalizar(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, CondivaCliente, letra, ExIvaServicios, ExIvaArticulos,
              ExIvaOtros, muestra, proveedor, condicionCompra, solo, IDPercIB, IdPercIVA, manual, tc, sucursal,
              tarjeta);
    return mTotal;
}

// Gathers the grids into the local sums s and then takes one of three ways: totals only, which
// ends early; card re-total, which passes through the screen object without showing it; or the
// full exchange, where the user accepts or cancels. Members receive the screen's figures only if
// Aceptar is true after the display step.
void clsTotales::Totalizar(platform::FlexGridModel* MSFlexGrid1, platform::FlexGridModel* MSFlexGrid2,
                           platform::FlexGridModel* MSFlexGrid3, QString& CondivaCliente, QString& letra,
                           bool& ExIvaServicios, bool& ExIvaArticulos, bool& ExIvaOtros, bool& MuestraFormTotales,
                           QString& /*Proveedor*/, QString& /*CondicionCpra*/, bool& SoloTotalizar,
                           QString& IDPercIB, QString& IdPercIVA, bool& Totalmanual, QString& TcCtrol,
                           QString& Sucursal, bool& TotalizaTarjeta)
{
    // Counts the runs in progress on this object. A run started while another one is still open
    // must not destroy the screen the outer run points to through f; the release step and the end
    // of this method read the count.
    ++totalizando_;
    totales::SumasTotales s;
    totales::SumasTotales antes;  // the sums before a walk, so that a retried walk starts over
    // Stays at -1, the configured number, until step 6 sets it from the letter, so steps that use
    // it must come after that one.
    int lDecimales = -1;
    // A borrowed pointer: FrmMvVTotales owns the screen. It is set by the second step, and the
    // later steps use it without testing it.
    PantallaTotales* f = nullptr;
    // Any error that is not retried away, or a walk that refuses its grid,
    // leaves figures the voucher must not be saved on.
    bool fallo = false;

    Session* sesion = &sesion_;
    // Answers the trap with a button code as in VB message boxes: 4 is retry, 5 is ignore. It
    // holds fallo by reference, so it must not outlive this call.
    const platform::ErrorReporter reportar = [sesion, &fallo](const platform::VbError& e, const QString& rutina) {
        // Returns before fallo is touched, so this error alone does not make the voucher refused
        // at the end.
        if (e.Number() == ErrorVentanaModalAbierta)
            return 5;
        const int respuesta = sesion->gObjUtil().TratarError(e, -1, rutina);
        // A retry runs the step again, so the error does not count yet. With any other answer the
        // run may go on, but fallo stays set, and nothing later clears it.
        if (respuesta != 4)
            fallo = true;
        return respuesta;
    };

    // Wraps a walk over a grid as a step that can be repeated. The walk is captured by copy
    // because the returned step runs after this call has ended, when a reference to the parameter
    // would dangle.
    const auto recorrido = [&](auto paso) {
        return [&, paso]() {
            // Drops what a failed attempt had already added. If a grid worth 300 broke off after
            // 100, the retry starts again from the saved sums and ends at 300, not 400.
            s = antes;
            // A walk that returns false has raised no error, so the reporter is not involved: the
            // failure is noted here and the remaining steps are skipped.
            if (!paso()) {
                fallo = true;
                return Flow::Exit;
            }
            return Flow::Next;
        };
    };
    // Has to run before each walk and after any step that changes s. Without the call that follows
    // the derivation from prices with VAT, the perceptions walk would restore the older sums and
    // lose what was derived.
    const auto guarda = [&] { antes = s; };

    // Adds the parts unrounded and rounds the sum once. With two decimals, two parts of 0,004 give
    // 0,01 this way, while rounding each part first would give 0,00.
    const auto totalCompuesto = [&] {
        return redondea(sesion_.configuracion(), s.lTotalIVA + s.lImporteIVARec + s.lNetoGravado + s.lNetoNoGravado + s.lPercepcionIBrutos
                            + s.lPercepcionIVA + s.lImpuestoInterno + s.lImpuestoITC,
                        -1);
    };
    // Fills the few totals that can be known without the screen. It needs the perceptions already
    // in s, so it can be used only after the last walk.
    const auto totalesSinPantalla = [&] {
        mTotal = totalCompuesto();
        mServiciosSinIVA = redondea(sesion_.configuracion(), s.lServiciosSinIVA, -1);
        mRepuestosSinIVA = redondea(sesion_.configuracion(), s.lRepuestosSinIVA, -1);
        mOtrosSinIVA = redondea(sesion_.configuracion(), s.lOtrosSinIVA, -1);
        mAlicIVA = alicuota(sesion_.configuracion(), s.lAlic1);
        // No payments have been entered on this path, so the debits equal the whole total.
        mTotalDebitos = mTotal;
    };

    const auto derechosDelUsuario = [&] {
        // Discount and VAT-rate editing is a right: without a row of the user,
        // with the right left Null or when the row cannot be read, it is denied.
        bool habilita = false;
        const QString usuario = sesion_.gUsuarioLogeado;
        if (!usuario.isEmpty()) {
            platform::db::Recordset rs;
            if (sesion_.gDB().ExisteEnTabla(QStringLiteral("TA_Usuarios"), usuario, QStringLiteral("Nombre"), &rs, 8,
                                            QString(), true)) {
                // Null and empty are tested before the conversion, so toBool is not reached for a
                // right that was left blank.
                const platform::Variant v = rs[QStringLiteral("V_Descuentos")].Value();
                habilita = !v.isNullOrEmpty() && v.toBool();
            }
        }
        // Each field is set either way, not just enabled, because a screen kept from an earlier
        // run may still hold the other setting.
        for (const char* campo : {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2"})
            f->HabilitaCampo(QLatin1String(campo), habilita);
    };

    // The steps run in the order listed and share s, f and lDecimales, so moving one can leave
    // another with stale values. A step that returns nothing lets the run continue; one that
    // returns Flow::Exit ends it, skipping the release steps too.
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("Totalizar"), TrapStyle::Report, reportar)
            .run(totales::pasos(
                // 1. Reset.
                [&] {
                    mTotalM3 = mTotalBL = mTotalKG = Currency();
                    mPorcentajeRetGan = mPorcentajeRetIB = mPorcentajeRetIVA = Currency();
                    mImporteIVAInsumos = mImporteIVAOtros = Currency();
                    mImprimirRecibo = false;
                    // The last step reads this flag to decide whether the screen stays loaded, so
                    // a run that shows the screen starts without payments from an earlier one.
                    if (MuestraFormTotales)
                        mTienePagos = false;
                },
                // 2. The surcharge-VAT rule reads the customer's condition from
                // the screen while the lines are totalled.
                [&] { f = &pantallaTotales(); },
                [&] { f->apTC = apTC; },
                [&] { f->apCpte = apCpte; },
                [&] { f->pCondicionIVA = CondivaCliente; },
                // 3. Accumulation.
                guarda,
                // The kept sums of the lines: only the lines changed since the
                // last totalling are read.
                recorrido([&] { return LineasLlevadas().AcumulaTareas(*this, MSFlexGrid1, ExIvaServicios, s); }),
                guarda,
                recorrido([&] { return LineasLlevadas().AcumulaArticulos(*this, MSFlexGrid2, ExIvaArticulos, s); }),
                guarda,
                recorrido([&] { return LineasLlevadas().AcumulaOtrosConceptos(*this, MSFlexGrid3, ExIvaOtros, s); }),
                guarda,
                // Prices with VAT: the total is what the lines show, net and VAT come from it.
                [&] { totales::DerivaDeLosPreciosConIva(*this, s, letra, CondivaCliente); },
                guarda,
                recorrido([&] { return totales::AcumulaPercepciones(*this, s, IdPercIVA, IDPercIB, Sucursal); }),
                // 4. Totals only.
                [&] {
                    // On this way out Aceptar is not set to true and the screen is neither shown
                    // nor unloaded; the caller reads the totals from the members.
                    if (!SoloTotalizar)
                        return Flow::Next;
                    totalesSinPantalla();
                    return Flow::Exit;
                },
                // 5. Card re-total: the amount to collect becomes the new total.
                [&] {
                    if (!TotalizaTarjeta)
                        return;
                    totalesSinPantalla();
                    // Must follow the computation of mTotal. Step 8 copies this amount into the
                    // screen's total, which the read-back then takes up.
                    mTotalCobrarComanda = mTotal;
                },
                // 6.
                [&] {
                    // With letter B the net and VAT amounts cross to the screen and back with four
                    // decimals: a net of 82,6446 stays as it is, while another letter with two
                    // configured decimals passes 82,64.
                    lDecimales = letra.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 ? 4 : -1;
                },
                // 7. Hand-off.
                [&] {
                    f->pIdPercepIVA = IdPercIVA;
                    f->pIdPercepIB = IDPercIB;
                    f->pesModificacion = mEsModificacion;
                    f->pTotalManual = Totalmanual;
                },
                [&] { f->pParcial = redondea(sesion_.configuracion(), s.lParcial, lDecimales); },
                [&] { f->pImpuestoInterno = redondea(sesion_.configuracion(), s.lImpuestoInterno, lDecimales); },
                [&] { f->pimpuestoITC = redondea(sesion_.configuracion(), s.lImpuestoITC, lDecimales); },
                [&] {
                    f->pNetoGravado = redondea(sesion_.configuracion(), s.lNetoGravado, lDecimales);
                    f->pNetoGravado1 = redondea(sesion_.configuracion(), s.lNetoGravado1, lDecimales);
                    f->pNetoGravado2 = redondea(sesion_.configuracion(), s.lNetoGravado2, lDecimales);
                    f->pNetoGravado3 = redondea(sesion_.configuracion(), s.lNetoGravado3, lDecimales);
                    f->pNetoNoGravado = redondea(sesion_.configuracion(), s.lNetoNoGravado, lDecimales);
                },
                [&] { f->pCondicionIVA = CondivaCliente; },
                [&] {
                    // The rates use the configured decimals even for letter B; the four decimals
                    // apply to amounts.
                    f->pAlicIVA = alicuota(sesion_.configuracion(), s.lAlic1);
                    f->pAlicIVA2 = alicuota(sesion_.configuracion(), s.lAlic2);
                    f->pAlicIVA3 = alicuota(sesion_.configuracion(), s.lAlic3);
                },
                [&] {
                    // What the screen works the VAT back from when the prices include it.
                    const bool conIva = totales::PreciosConIva(*this, letra, CondivaCliente);
                    f->pPreciosConIva.interno() = conIva;
                    // The gross amounts are passed unrounded. When prices are net they are set to
                    // zero, so a reused screen does not keep those of an earlier voucher.
                    f->pBrutoGravado1.interno() = conIva ? s.lBrutoGravado1 : Currency();
                    f->pBrutoGravado2.interno() = conIva ? s.lBrutoGravado2 : Currency();
                    f->pBrutoGravado3.interno() = conIva ? s.lBrutoGravado3 : Currency();
                },
                [&] {
                    f->pImporteIVA = redondea(sesion_.configuracion(), s.lImporteIVA, lDecimales);
                    f->pImporteIVARec = redondea(sesion_.configuracion(), s.lImporteIVARec, lDecimales);
                    f->pImporteIVA2 = redondea(sesion_.configuracion(), s.lImporteIVA2, lDecimales);
                    f->pImporteIVA3 = redondea(sesion_.configuracion(), s.lImporteIVA3, lDecimales);
                },
                [&] { f->pImporteFCAnticipo = redondea(sesion_.configuracion(), mImporteFCAnticipo, -1); },
                [&] {
                    // The discounts are doubles, so they go through text and back with doble
                    // instead of the Currency helper. The members may hold values accepted in an
                    // earlier run, which the screen then starts from.
                    const auto r = [&](double d) { return totales::F(sesion_.configuracion(), totales::texto(d), lDecimales); };
                    f->pDescuento = totales::doble(r(mDescuento));
                    f->pDescuento1 = totales::doble(r(mDescuento1));
                    f->pDescuento2 = totales::doble(r(mDescuento2));
                    f->pDescuento3 = totales::doble(r(mDescuento3));
                },
                [&] {
                    // These three use the configured decimals for any letter, the same as in the
                    // totals-only way and in the read-back.
                    f->pServiciosSinIVA = redondea(sesion_.configuracion(), s.lServiciosSinIVA, -1);
                    f->pRepuestosSinIVA = redondea(sesion_.configuracion(), s.lRepuestosSinIVA, -1);
                    f->pOtrosSinIVA = redondea(sesion_.configuracion(), s.lOtrosSinIVA, -1);
                },
                [&] {
                    f->pNoHabilitarMediosDePago = mNoMostrarMediosDePago;
                    f->pEsProveedores = mEsProveedores;
                    f->pEsFacturaContado = mEsFacturaContado;
                    f->pTieneTasaIVADiferencial = false;
                },
                [&] {
                    f->pImporteIvaServicios = s.lIvaServicios;
                    f->pNetoGravadoServicios = s.lNetoGravadoServicios;
                    f->pNetoNOGravadoServicios = s.lNetoNoGravadoServicios;
                },
                [&] {
                    f->pImporteIvaInsumos = s.lIvaInsumos;
                    f->pNetoGravadoInsumos = s.lNetoGravadoInsumos;
                    f->pNetoNOGravadoInsumos = s.lNetoNoGravadoInsumos;
                    // Copied to the member here and not in the read-back, so it is set even when
                    // the user cancels.
                    mNetoNOGravadoInsumos = s.lNetoNoGravadoInsumos;
                },
                [&] {
                    f->pImporteIvaOtrosC = s.lIvaOtrosC;
                    f->pNetoGravadoOtrosC = s.lNetoGravadoOtrosC;
                    f->pNetoNOGravadoOtrosC = s.lNetoNoGravadoOtrosC;
                },
                [&] { f->pTotalCobrarComanda = mTotalCobrarComanda > Currency() ? mTotalCobrarComanda : Currency(); },
                [&] { f->pCotizacion = mCotizacion; },
                [&] {
                    // Handed over unrounded; the read-back does the rounding.
                    f->pPercepcionIVA = s.lPercepcionIVA;
                    f->pPercepcionIBrutos = s.lPercepcionIBrutos;
                },
                // 8. Rights, last inputs, display.
                derechosDelUsuario,
                [&] {
                    f->pTotalCobrarComanda = mTotalCobrarComanda;
                    // On the card way this is the total just computed in step 5, which the
                    // read-back needs because nobody sees or edits the screen.
                    f->pTotal = mTotalCobrarComanda;
                    f->YaPaso = true;
                    f->TcCtrol = TcCtrol;
                },
                [&] {
                    // Counts as accepted without showing the screen, so the read-back below still
                    // runs.
                    if (TotalizaTarjeta) {
                        Aceptar = true;
                        return;
                    }
                    // Closing the screen by its frame must read as Cancel.
                    f->pAcepto = false;
                    // The next line reads the answer, so Show has to return only after the user
                    // has finished with the screen.
                    f->Show();
                    Aceptar = f->pAcepto.valor();
                },
                // 9. Read-back.
                [&] {
                    // After a cancel the members keep their earlier values. The step returns Next
                    // and not Exit because the screen must still be hidden and released.
                    if (!Aceptar)
                        return Flow::Next;
                    mDescuento = f->pDescuento.valor();
                    mDescuento1 = f->pDescuento1.valor();
                    mDescuento2 = f->pDescuento2.valor();
                    mDescuento3 = f->pDescuento3.valor();
                    mNoTrasladarDtoACosto = ModGlobal::ValorLogico(f->ValorChkNoPasarACosto(), platform::Variant(false));
                    mImporteFCAnticipo = redondea(sesion_.configuracion(), f->pImporteFCAnticipo.valor(), lDecimales);
                    mImporteDescuento = redondea(sesion_.configuracion(), f->pImporteDescuento.valor(), lDecimales);
                    mImporteDescuento1 = redondea(sesion_.configuracion(), f->pImporteDescuento1.valor(), lDecimales);
                    mImporteDescuento2 = redondea(sesion_.configuracion(), f->pImporteDescuento2.valor(), lDecimales);
                    mImporteDescuento3 = redondea(sesion_.configuracion(), f->pImporteDescuento3.valor(), lDecimales);
                    mSubtotal = redondea(sesion_.configuracion(), f->pSubtotal.valor(), lDecimales);
                    mAlicIVA = f->pAlicIVA.valor();
                    mAlicIVARec = f->pAlicIVARec.valor();
                    mAlicIVA2 = f->pAlicIVA2.valor();
                    mAlicIVA3 = f->pAlicIVA3.valor();
                    // Rounded with the same decimals as in the hand-off, so a VAT amount of
                    // 17,3554 that the user leaves alone on a letter B voucher comes back as
                    // 17,3554.
                    mImporteIVA = redondea(sesion_.configuracion(), f->pImporteIVA.valor(), lDecimales);
                    mImporteIVARec = redondea(sesion_.configuracion(), f->pImporteIVARec.valor(), lDecimales);
                    mImporteIVA2 = redondea(sesion_.configuracion(), f->pImporteIVA2.valor(), lDecimales);
                    mImporteIVA3 = redondea(sesion_.configuracion(), f->pImporteIVA3.valor(), lDecimales);
                    mCtaPercepcionesOTRAS = f->pCtaPercepcionesOtras.valor();
                    mPercepcionIVA = redondea(sesion_.configuracion(), f->pPercepcionIVA.valor(), lDecimales);
                    mPercepcionOTRAS = redondea(sesion_.configuracion(), f->pPercepcionOTRAS.valor(), lDecimales);
                    // Rounded to the configured decimals first, even for letter B. With two of
                    // them, 12,3456 becomes 12,35 and the second rounding to four leaves it there,
                    // whereas the VAT perception above would keep 12,3456.
                    mPercepcionIBrutos = redondea(sesion_.configuracion(), redondea(sesion_.configuracion(), f->pPercepcionIBrutos.valor(), -1), lDecimales);
                    mImpuestoInterno = redondea(sesion_.configuracion(), f->pImpuestoInterno.valor(), lDecimales);
                    mImpuestoITC = redondea(sesion_.configuracion(), f->pimpuestoITC.valor(), lDecimales);
                    mNetoGravado = redondea(sesion_.configuracion(), f->pNetoGravado.valor(), lDecimales);
                    mNetoNoGravado = redondea(sesion_.configuracion(), f->pNetoNoGravado.valor(), lDecimales);
                    // The total goes by the configured decimals whatever the letter: with two,
                    // 99,9999 becomes 100,00.
                    mTotal = redondea(sesion_.configuracion(), f->pTotal.valor(), -1);
                    mServiciosSinIVA = redondea(sesion_.configuracion(), f->pServiciosSinIVA.valor(), -1);
                    mRepuestosSinIVA = redondea(sesion_.configuracion(), f->pRepuestosSinIVA.valor(), -1);
                    mOtrosSinIVA = redondea(sesion_.configuracion(), f->pOtrosSinIVA.valor(), -1);
                    using Caja = PantallaTotales::Caja;
                    mTotalDebitos = redondeaTexto(sesion_.configuracion(), f->Texto(Caja::TxtTot_Debitos), -1);
                    mTotalCobrado = redondeaTexto(sesion_.configuracion(), f->Texto(Caja::TxtTot_Cobrado), -1);
                    mTotalCreditos = redondeaTexto(sesion_.configuracion(), f->Texto(Caja::TxtTot_Creditos), -1);
                    // Puts a zero in the empty box itself, so that the next line formats a number
                    // and not an empty text.
                    if (f->Texto(Caja::TxtTot_Descuentos).isEmpty())
                        f->setTexto(Caja::TxtTot_Descuentos, QStringLiteral("0"));
                    mTotalDescuentos = redondeaTexto(sesion_.configuracion(), f->Texto(Caja::TxtTot_Descuentos), -1);
                    mTotalRetGan = redondea(sesion_.configuracion(), f->mTotalRetGan.valor(), -1);
                    mTotalRetIB = redondea(sesion_.configuracion(), f->mTotalRetIB.valor(), -1);
                    mTotalRetIVA = redondea(sesion_.configuracion(), f->mTotalRetIVA.valor(), -1);
                    mTotalRetOTRAS = redondea(sesion_.configuracion(), f->mTotalRetOTRAS.valor(), -1);
                    mTotalAnticipo = redondeaTexto(sesion_.configuracion(), f->Texto(Caja::TxtAnticipo), -1);
                    // Taken before the release steps, which keep the screen loaded when this is
                    // true.
                    mTienePagos = f->pCargoMediosDePago.valor();
                    mImprimirRecibo = f->pImprimirRecibo.valor();
                    MPorcMDescuento1 = f->PorcMDescuento1.valor();
                    MPorcMDescuento2 = f->PorcMDescuento2.valor();
                    MPorcMDescuento3 = f->PorcMDescuento3.valor();
                    MPorcMDescuento4 = f->PorcMDescuento4.valor();
                    MPorcMDescuento5 = f->PorcMDescuento5.valor();
                    MImpMDescuento1 = f->ImpMDescuento1.valor();
                    MImpMDescuento2 = f->ImpMDescuento2.valor();
                    MImpMDescuento3 = f->ImpMDescuento3.valor();
                    MImpMDescuento4 = f->ImpMDescuento4.valor();
                    MImpMDescuento5 = f->ImpMDescuento5.valor();
                    MpNombreEfectivo = f->MpNombreEfectivo.valor();
                    MpNombreTarjeta = f->MpNombreTarjeta.valor().toText();
                    return Flow::Next;
                },
                // 10. Release: kept loaded and hidden while payments were entered,
                // because the save reads its payment grid.
                [&] { f->Hide(); },
                [&] {
                    // The second test covers a run nested inside this one that has already retired
                    // or replaced the screen: FrmMvVTotales then no longer owns f, and releasing
                    // it here would drop the wrong object.
                    if (mTienePagos || FrmMvVTotales.get() != f)
                        return;
                    f->Unload();
                    // In a nested run the outer one may still hold a pointer to this same screen,
                    // so it is moved to the retired list instead of being destroyed. Either way
                    // FrmMvVTotales ends up empty and the next use builds a new screen.
                    if (totalizando_ > 1)
                        pantallasRetiradas_.push_back(std::move(FrmMvVTotales));
                    else
                        FrmMvVTotales.reset();
                }
            ));

    // Overrides an acceptance already given: if the user ignored an error in some step and then
    // accepted the screen, fallo still turns the result into a refusal, although the members have
    // been copied.
    if (r.leftOnError || fallo)
        Aceptar = false;
    // Pairs with the increment at the top, so a return added between the two would leave the count
    // too high. With one run inside another the count goes 2, 1, 0, and the retired screens are
    // destroyed only at 0, when no run can still point to them.
    if (--totalizando_ == 0)
        pantallasRetiradas_.clear();
}
