// The GRABAR command: the voucher from its first check to the next voucher.
// The window and the save sit above this library, so GRABAR reaches them
// through PasosGrabar. Whatever way the command leaves, the closing steps run:
// a refusal never leaves the bulk-validation and saving flags raised, because
// the field rules skip checks while they are.

#include "sales/comprobante_venta.h"

#include "accounting/letra_comprobante.h"
#include "common/fecha_servidor.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

namespace ventas {

namespace mb = platform::ui::mb;
namespace vb = platform::vb;
namespace mr = platform::ui::mr;
using platform::Currency;

namespace {


// The settings the reset for the next voucher reads: the voucher's own reset,
// the counter's account checked again, the ticket chosen again. A key missing
// here is still read on its own; one here that the reset does not read costs
// only its row in the joined read.
const QStringList& clavesDelReinicio()
{
    static const QStringList claves{
        QStringLiteral("PFValidaNumeroAlGrabar"), QStringLiteral("UsaItemDevoluciones"),
        QStringLiteral("UsaListasDePrecios"), QStringLiteral("RobaIvaProforma"), QStringLiteral("PideOrdenDeCompraFC"),
        QStringLiteral("AcotaLargoOCenFC"), QStringLiteral("UsaTipoArtEnDescripcionDeArt"),
        QStringLiteral("UsaFacturaProformaSinRegistracion"), QStringLiteral("CONDIVA"),
        QStringLiteral("ConsultaArticulosSelectiva"), QStringLiteral("V_DescuentoPorArticulos"),
        QStringLiteral("VentasModificaDescuento"), QStringLiteral("VentasModificaPrecio"),
        QStringLiteral("PideDepositoEnCptes"), QStringLiteral("V_ListaPreciosPorItemArticulos"),
        QStringLiteral("NoHabilitaPREnVentas"), QStringLiteral("NoHabilitaOTEnVentas"),
        QStringLiteral("NoHabilitaNPEnVentas"), QStringLiteral("NPReposicionFiltro"), QStringLiteral("CuentaCtroDist"),
        QStringLiteral("PideNroReparto"), QStringLiteral("ConfirmaUDEquiv"), QStringLiteral("NombreClases"),
        QStringLiteral("SolapaServicios"), QStringLiteral("SolapaArticulos"), QStringLiteral("SolapaOConceptos"),
        QStringLiteral("UsaSucursalCliente"), QStringLiteral("CuentaConsunmidorFinal"),
        QStringLiteral("DEPOSITO_CENTRODISTRIBUCION"), QStringLiteral("DepositoDefault"),
        QStringLiteral("DEPOSITODEFAULT"), QStringLiteral("MotivoVentasDefault"),
        QStringLiteral("CondicionVentaDefault"), QStringLiteral("ModificaCuentaEnFacturador"),
    };
    return claves;
}

// Exactly `ancho` characters: cut or padded with blanks.
QString aAncho(const QString& t, int ancho) { return t.left(ancho).leftJustified(ancho, u' '); }

} // namespace

namespace {

// The type's caption in the form's title: the chosen entry of the type list
// without the four characters of its code, in capitals.
QString TipoEnTitulo(const QString& entrada)
{
    return vb::Left(entrada, std::max<qsizetype>(0, entrada.size() - 4)).trimmed().toUpper();
}

} // namespace

void ComprobanteVenta::ActualizaTituloCpte()
{
    const QString tipo = TipoEnTitulo(CmbTCText());
    const QString titulo = mCuentaYOrden ? QStringLiteral("DEBITOS A PROVEEDORES") : QStringLiteral("Carga de Comprobantes");
    pantalla.ponCaption(titulo + QString(10, u' ') + tipo + QStringLiteral(" ** ") + texto(QStringLiteral("SUCURSAL"))
                        + QStringLiteral("-") + texto(QStringLiteral("NUMERO")) + QStringLiteral("-")
                        + texto(QStringLiteral("LETRA")) + QStringLiteral(" **"));
}

void ComprobanteVenta::PonTituloCarga()
{
    // Without a chosen entry there is no description and the caption stays.
    const QString entrada = CmbTCText();
    if (entrada.size() < 4)
        return;
    pantalla.ponCaption(QStringLiteral("Carga de Comprobantes") + QString(25, u' ') + TipoEnTitulo(entrada));
}

int ComprobanteVenta::DiasCondicionVenta()
{
    const platform::Variant v = db().DatosTabla(QStringLiteral("V_TA_Cpra_Vta"), texto(QStringLiteral("IDCOND_CPRA_VTA")),
                                                QStringLiteral("CantidadDias"), QStringLiteral("IdCond_Cpra_Vta"));
    int dias = static_cast<int>(utiles().ValorLargo(utiles().SinNuloTexto(v)));
    if (mEsContado)
        return 0;
    return dias == 0 ? 2 : dias;
}

bool ComprobanteVenta::CalculaEsContado(int Dias)
{
    const QString base = FNTC().trimmed();
    bool contado = Dias < 1;
    if (igualRecortado(base, "NP"))
        contado = false;
    if (igualRecortado(base, "FP") && mUsaFacturaProformaSinRegistracion)
        contado = false;
    if (mCuentaYOrden)
        contado = false;
    const QString entrada = CmbTCText();
    if (igualRecortado(entrada.right(4), "RM") && !igualRecortado(ModGlobal::Cfg(sesion(), QStringLiteral("UsaRemitoContado")), "SI"))
        contado = false;
    if (mModificacionRemitos || mModificacionPedidos)
        contado = false;
    if (igualRecortado(texto(QStringLiteral("AP_SUCURSAL")), "9999") && igualRecortado(pantalla.lblTC, "RM"))
        contado = false;
    if (mMonedaCpte.trimmed().toDouble() > 1)
        contado = false;
    return contado;
}

ComprobanteVenta::FinGrabar ComprobanteVenta::GRABAR(PasosGrabar& pasos)
{
    mFinGrabar = FinGrabar::Ninguno;
    mHayError = false;
    EsCpteGenerado = false;
    pasos.PonListo(false);
    pasos.Toma();
    bool cerrado = false;
    // The common way out: the totals screen unloaded, the flags down, the toolbar ready.
    const auto cierre = [&](FinGrabar fin) {
        cerrado = true;
        GrabarCierre(pasos, fin);
    };

    const auto cuerpo = [&] {
        // 1-3. Sale-condition days, the delivery place, the delivery form.
        const int dias = DiasCondicionVenta();
        if (!GrabarDatosReparto(pasos)) {
            // Nothing was raised yet: the command ends with the voucher as it was.
            rechaza(QStringLiteral("Datos de reparto no aceptados"));
            mFinGrabar = FinGrabar::RepartoCancelado;
            pasos.PonListo(true);
            return;
        }

        // 4-7. The keys and the cash decision; the currency notice.
        const QString identificador =
            (texto(QStringLiteral("SUCURSAL")) + texto(QStringLiteral("NUMERO")) + texto(QStringLiteral("LETRA"))).trimmed();
        const QString aplicado = (texto(QStringLiteral("AP_SUCURSAL")) + texto(QStringLiteral("AP_NUMERO"))
                                  + texto(QStringLiteral("AP_LETRA")))
                                     .trimmed();
        const QString base = FNTC().trimmed();
        GrabarAvisoMoneda(base);
        const bool EsContado = CalculaEsContado(dias);

        // A fiscal document a save of this till left unsettled is settled
        // with the printer before this voucher is checked and numbered: the
        // sale that left it is not printed a second time.
        if (PEnControladorFiscal) {
            switch (pasos.AsientaPendientesFiscales(*this)) {
            case PasosGrabar::PendientesFiscales::Sigue:
                break;
            case PasosGrabar::PendientesFiscales::Detenida:
                mHayError = true;
                cierre(FinGrabar::ErrorGrabacion);
                return;
            case PasosGrabar::PendientesFiscales::Grabada:
                GrabarReinicio(pasos, base);
                cierre(FinGrabar::Grabado);
                return;
            }
        }

        // 8. The whole voucher checked again.
        mValidacionMasiva = true;
        mGrabando = true;
        if (!DatosValidos()) {
            cierre(FinGrabar::DatosInvalidos);
            return;
        }

        // 9. An order note left with pending articles: close it or not.
        GrabarFinalizaPedido(aplicado);

        // 10-14. The totals and payment screen, the payment check and the drawer.
        if (const auto fin = GrabarTotales(pasos, EsContado)) {
            cierre(*fin);
            return;
        }
        if (const auto fin = GrabarControlCobro(pasos, base, EsContado)) {
            cierre(*fin);
            return;
        }

        // The save, with the renumbering attempts.
        IntentosGrabar intentos;
        if (const auto fin = GrabarIntentos(pasos, intentos)) {
            cierre(*fin);
            return;
        }

        // After the save.
        if (!mHayError && mCpteDesdeParametros)
            pasos.DevuelvePantalla();
        if (mHayError) {
            // The printer refused the voucher: the account is checked again
            // for the printer's next number, as a re-check of the voucher on
            // screen. Entering the customer afresh would put back the sale
            // condition's surcharge over the one typed, reprice the lines and
            // renumber the header from the non-fiscal book.
            // A document the printer did not account for waits for the
            // printer: nothing is asked of it now.
            if (PEnControladorFiscal && mDocumentoFiscalPendiente == 0) {
                mValidacionMasiva = true;
                pasos.ValidaCuenta(*this);
                mValidacionMasiva = false;
            }
            mTotales.reset();
            cierre(FinGrabar::ErrorGrabacion);
            return;
        }

        // The twin voucher of an "FC-R" invoice or an "RM-F" delivery note.
        FNTC();
        if (const auto fin = GrabarComprobanteGemelo(pasos, identificador, intentos)) {
            cierre(*fin);
            return;
        }

        // Reset for the next voucher.
        GrabarReinicio(pasos, base);
        cierre(FinGrabar::Grabado);
        if (mLimiteMemFac > 0 && mCptesGrabados == mLimiteMemFac) {
            mReiniciando = true;
            pasos.Reinicia();
        }
    };

    try {
        cuerpo();
    } catch (...) {
        // An unexpected error goes to the command's error treatment, but not
        // before the flags are down and the toolbar is ready again.
        if (!cerrado) {
            try {
                cierre(FinGrabar::ErrorGrabacion);
            } catch (...) {
                mGrabando = false;
                mValidacionMasiva = false;
                EsCpteGenerado = false;
            }
        }
        throw;
    }
    return mFinGrabar;
}

void ComprobanteVenta::GrabarCierre(PasosGrabar& pasos, FinGrabar fin)
{
    mFinGrabar = fin;
    // A save that stored nothing leaves the voucher under entry: the caption
    // no longer names the number the save was about to take.
    if (fin != FinGrabar::Grabado)
        PonTituloCarga();
    pasos.DescargarFormTotales(*this);
    mGrabando = false;
    mValidacionMasiva = false;
    EsCpteGenerado = false;
    // A command that ended after the drawer's texts and before the save step
    // leaves none of them on the band.
    if (pantalla.LblMsj != pantalla.AvisoServidor)
        GrabarAvisoFin(pasos);
    pasos.PonListo(true);
    pasos.Muestra();
}

int ComprobanteVenta::GrabarRechazo(const QString& t, int estilo, const QString& titulo)
{
    // A refusal of the save: shown, and handed to the sale as the reason the save ended.
    rechaza(t);
    return msgBox(t, estilo, titulo);
}

void ComprobanteVenta::GrabarAviso(PasosGrabar& pasos, const QString& texto)
{
    // The status band (LblMsj) says what the terminal is doing while the
    // cashier waits: the drawer, then the save; it is the screen's, so the
    // window shows it from the sale's state.
    pantalla.LblMsj = texto;
    pantalla.LBLDetalle = texto;
    pasos.Mensaje(texto);
}

void ComprobanteVenta::GrabarAvisoFin(PasosGrabar& pasos)
{
    // The band goes back to the terminal server's line, which tells the
    // cashier where the till works, whether the voucher was stored or refused.
    pantalla.LblMsj = pantalla.AvisoServidor;
    pantalla.LBLDetalle.clear();
    pasos.Mensaje(pantalla.LblMsj);
}

bool ComprobanteVenta::GrabarDatosReparto(PasosGrabar& pasos)
{
    mLugarEntrega = aAncho(mLugarEntrega, 200);
    if (!((pantalla.ChkRepartoVisible && pantalla.ChkReparto == 1 && !mRepartoDeRemito && HayArticulos())
          || mEsRemitoTransporte))
        return true;
    QString fecha, lugar1, lugar2, chofer;
    const QString transporte = mCuentaPrincipal.trimmed();
    platform::db::Recordset rs;
    if (!transporte.isEmpty()
        && db().ExisteEnTabla(QStringLiteral("VT_PROVEEDORES"), transporte, QStringLiteral("CODIGO"), &rs)) {
        auto campo = [&](const char* n) { return utiles().SinNuloTexto(rs[QString::fromLatin1(n)].Value()); };
        fecha = texto(QStringLiteral("fecha"));
        lugar1 = campo("razon_social");
        lugar2 = (campo("Calle").trimmed() + QStringLiteral(" ") + campo("Numero").trimmed() + QStringLiteral("  ")
                  + campo("Localidad").trimmed())
                     .left(100);
        db().CierraRecordset(rs);
    } else {
        chofer = mChoferEntrega.trimmed();
        fecha = mFechaEntrega.isEmpty() ? texto(QStringLiteral("fecha")) : mFechaEntrega;
        lugar1 = mLugarEntrega.mid(0, 100);
        lugar2 = mLugarEntrega.mid(100, 100);
    }
    fecha = fecha.trimmed();
    lugar1 = lugar1.trimmed();
    lugar2 = lugar2.trimmed();
    chofer = chofer.trimmed();
    if (!pasos.DatosReparto(fecha, lugar1, lugar2, chofer))
        return false;
    mChoferEntrega = chofer;
    mFechaEntrega = fecha;
    mLugarEntrega = aAncho(lugar1, 100) + aAncho(lugar2, 100);
    return true;
}

void ComprobanteVenta::GrabarAvisoMoneda(const QString& base)
{
    if (!(CmbMonedaListIndex > 0 && CmbMonedaListIndex < CmbMoneda.size()
          && (igualRecortado(base, "FC") || igualRecortado(base, "NC") || igualRecortado(base, "NCFP")
              || igualRecortado(base, "ND"))))
        return;
    // The rate quoted is the one the save converts at: the chosen
    // currency's quote on the voucher's date, read as the save reads it
    // (a rate remembered when the currency was chosen may be stale, or
    // missing when the sale was made without the window).
    QString moneda = QString::number(CmbMonedaListIndex + 1);
    QString fechaCotizacion = texto(QStringLiteral("FECHA"));
    mCotizacionCpte = ModGlobal::ObtieneCotizacion(sesion(), moneda, fechaCotizacion);
    QString cotizacion = mCotizacionCpte.toString();
    cotizacion.replace(u'.', utiles().SeparadorDecimal());
    msgBox(QStringLiteral("Los Totales estan expresados en la moneda ") + CmbMoneda.at(CmbMonedaListIndex)
                 + QStringLiteral(", recuerde que para su registracion al Libro de IVA, y control en Cuenta "
                                  "Corriente, se realizará la conversión a la moneda local, segun cotización actual: ")
                 + cotizacion,
             mb::Information | mb::OkOnly, QStringLiteral("Aviso al operador"));
}

void ComprobanteVenta::GrabarFinalizaPedido(const QString& aplicado)
{
    if (!(igualRecortado(pantalla.lblTC, "NP") && mHayPendientes))
        return;
    const QString cerrada = db().DatosTabla(QStringLiteral("V_MV_CPTE"), QStringLiteral("NP"), QStringLiteral("CERRADA"),
                                            QStringLiteral("TC"), 8,
                                            QStringLiteral(" TC = 'NP' AND IDCOMPROBANTE = '") + textoSql(aplicado)
                                                + QStringLiteral("'"))
                                .toText()
                                .trimmed();
    if (cerrada.isEmpty())
        FinalizarPedido = msgBox(QStringLiteral("La nota de pedido ") + aplicado
                                              + QStringLiteral(" quedará con artículos pendientes.") + CRLF
                                              + QStringLiteral("¿Desea Finalizar la Nota de Pedido?"),
                                          mb::YesNo | mb::Question, QStringLiteral("ATENCIÓN"))
                          == mr::Yes;
    else
        FinalizarPedido = cerrada == QLatin1String("1") || igualRecortado(cerrada, "True") || igualRecortado(cerrada, "-1");
}

std::optional<ComprobanteVenta::FinGrabar> ComprobanteVenta::GrabarTotales(PasosGrabar& pasos, bool EsContado)
{
    ActualizaTituloCpte();
    clsTotales& t = totales();
    pasos.PreparaTotales(t);
    // A stand-in screen left by a totals-only run holds no payments and shows
    // nothing: the accepted screen must be the one the factory makes.
    if (t.CreaFrmMvVTotales && t.FrmMvVTotales) {
        t.FrmMvVTotales->Unload();
        t.FrmMvVTotales.reset();
    }
    t.mNoMostrarMediosDePago = !EsContado;
    t.mEsFacturaContado = mEsFacturaContado;
    t.mImporteFCAnticipo = Currency();
    t.mDescuento = mPorcDescuento1;
    t.mDescuento1 = mPorcDescuento2;
    t.mDescuento2 = mPorcDescuento3;
    t.mDescuento3 = mPorcDescuento4;
    t.mFechaCpte = texto(QStringLiteral("Fecha"));
    t.MPorcRecargo = utiles().ValorMoneda(texto(QStringLiteral("PorcRecargo"))).toDouble();
    if (mAlicuotaIVAOrigen > 0 && mCuentaYOrden)
        t.gAlicIVA = mAlicuotaIVAOrigen;
    // 12. A consignment invoice is never stored without its commission.
    mComisionRechazada = false;
    if (CmbTCText().contains(QLatin1String("Factura por Cuenta y Orden"), Qt::CaseInsensitive)
        && !RecalculaComisionConsignacion()) {
        mComisionRechazada = true;
        return FinGrabar::DatosInvalidos;
    }
    t.Aceptar = false;
    TotalizaGrillas(t, true);
    if (!EsContado) {
        t.mTotalCobrado = Currency();
        t.mTienePagos = false;
    }
    if (!t.Aceptar) {
        rechaza(QStringLiteral("Cobro no aceptado"));
        return FinGrabar::TotalesCancelados;
    }
    return std::nullopt;
}

std::optional<ComprobanteVenta::FinGrabar> ComprobanteVenta::GrabarControlCobro(PasosGrabar& pasos, const QString& base,
                                                                                bool EsContado)
{
    Session& s = sesion();
    clsTotales& t = totales();
    // Payment check and drawer.
    const bool controla = igualRecortado(base, "TK")
                          || (EsContado && (igualRecortado(base, "NC") || igualRecortado(base, "NCFP") || mEsFacturaContado));
    if (controla) {
        const Currency tolerancia = clsTotales::ToleranciaCobro;
        const Currency debitos = t.mTotalDebitos;
        const Currency creditos = t.mTotalCreditos;
        const Currency cubierto = creditos + t.mTotalCobrado;
        if (debitos - cubierto > tolerancia) {
            GrabarRechazo(QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"), mb::Information | mb::OkOnly,
                          QStringLiteral("Aviso al Operador"));
            if (igualRecortado(base, "TK"))
                msgBox(QStringLiteral("Los comprobantes TK deben ser cancelados de Contado, cambie la condicion de venta "
                                        "a Contado y vuelva a grabar el comprobante, si no ingresa los medios de pago no "
                                        "puede grabarlo..."),
                         mb::Information | mb::OkOnly, QStringLiteral("Aviso al Operador"));
            return FinGrabar::CobroIncorrecto;
        }
        if (cubierto - debitos > tolerancia) {
            GrabarRechazo(QStringLiteral("Total Cobrado supera el Total Facturado - Vuelva a intentarlo"),
                          mb::Information | mb::OkOnly, QStringLiteral("Aviso al Operador"));
            return FinGrabar::CobroIncorrecto;
        }
    }
    if (controla || EsContado) {
        GrabarAviso(pasos, QStringLiteral("ABRIR CAJON DINERO"));
        if (mTieneImpresoraFiscal)
            Rt_PrnFiscal::AbrirCajon(s);
        GrabarAviso(pasos, QStringLiteral("..."));
    }
    return std::nullopt;
}

bool ComprobanteVenta::GrabarPaso(PasosGrabar& pasos, ResultadoGrabacion& grabacion)
{
    // The save step: the screen locked, the ticket maximum, the save, the screen free.
    pasos.BloqueaPantalla(true);
    GrabarAviso(pasos, QStringLiteral("GRABANDO DATOS... ESPERE.."));
    const QString tipo = FNTC().trimmed();
    if (igualRecortado(tipo, "TK") || igualRecortado(tipo, "TKFC") || igualRecortado(tipo, "NC")) {
        const Currency maximo = pasos.ImporteMaximoTique(*this, tipo);
        if (maximo > Currency() && totales().mTotal > maximo) {
            ponPunteroEspera(false);
            GrabarRechazo(QStringLiteral("El total del comprobante supera el maximo permitido") + CRLF
                              + QStringLiteral("Total = ") + totales().mTotal.toString()
                              + QStringLiteral(" Maximo permitido ") + maximo.toString(),
                          mb::Critical | mb::OkOnly, QStringLiteral("Atencion"));
            mHayError = true;
            pasos.BloqueaPantalla(false);
            GrabarAvisoFin(pasos);
            return false;
        }
    }
    // The voucher as the checks left it is what the screen shows and the save stores.
    pasos.Muestra();
    grabacion = pasos.ActualizarDatos(*this);
    mHayError = grabacion.fin != FinGrabacion::Grabada;
    pasos.BloqueaPantalla(false);
    GrabarAvisoFin(pasos);
    return true;
}

std::optional<ComprobanteVenta::FinGrabar> ComprobanteVenta::GrabarIntentos(PasosGrabar& pasos, IntentosGrabar& estado)
{
    // A value: the command ended there (the closing steps still to run).
    for (;;) {
        if (estado.intentos >= MaxIntentosGrabar) {
            GrabarRechazo(QStringLiteral("Se ha detectado la numeracion duplicada!") + CRLF
                              + QStringLiteral("Cambie la misma y vuelva a intentarlo!"),
                          mb::Information | mb::OkOnly, QStringLiteral("Atención"));
            return FinGrabar::NumeracionDuplicada;
        }
        if (!DatosValidos2())
            return FinGrabar::PrecioForzado;
        ResultadoGrabacion grabacion;
        if (!GrabarPaso(pasos, grabacion))
            return FinGrabar::MaximoTique;
        const bool renumerar = grabacion.fin == FinGrabacion::Renumerar;
        // The save, holding the database, found the number taken and took the
        // next one itself: the cashier is told, as after a renumbering.
        if (grabacion.numeroReasignado && !renumerar) {
            ++mRenumeraciones;
            estado.numeroAsignado = texto(QStringLiteral("SUCURSAL")) + QStringLiteral(" ") + texto(QStringLiteral("NUMERO"))
                                    + texto(QStringLiteral("LETRA"));
        }
        if (renumerar) {
            ++mRenumeraciones;
            AsignarNumeroComprobante(true);
            mHayError = false;
            estado.numeroAsignado = texto(QStringLiteral("SUCURSAL")) + QStringLiteral(" ") + texto(QStringLiteral("NUMERO"))
                                    + texto(QStringLiteral("LETRA"));
            ++estado.intentos;
            pasos.Muestra();
            continue;
        }
        if (!estado.numeroAsignado.isEmpty()) {
            msgBox(QStringLiteral("El numero asignado es: ") + estado.numeroAsignado,
                            mb::Information | mb::OkOnly, QStringLiteral("Aviso al Operador"));
            estado.numeroAsignado.clear();
        }
        return std::nullopt;
    }
}

std::optional<ComprobanteVenta::FinGrabar>
ComprobanteVenta::GrabarComprobanteGemelo(PasosGrabar& pasos, const QString& identificador, IntentosGrabar& estado)
{
    Session& s = sesion();
    if (!mEsFacturaYRemito)
        return std::nullopt;
    const bool maderera = s.configuracion().gMaderera;
    const QString pregunta = maderera ? QStringLiteral("Se genera la Factura del Remito ")
                                      : QStringLiteral("Se genera el Remito de la Factura ");
    if (msgBox(pregunta + identificador + CRLF + QStringLiteral("-Confirma..."), mb::YesNo | mb::Question,
                 QStringLiteral("Atención!"))
        != mr::Yes)
        return std::nullopt;
    const int imprimir = pasos.BotonImprimir(*this);
    const int indice = maderera ? ObtieneIndexTC(QStringLiteral("FC")) : ObtieneIndexTC(QStringLiteral("RM"));
    if (indice >= 0)
        pasos.SeleccionaTC(*this, indice);
    mValidacionMasiva = false;
    pasos.ValidaCuenta(*this);
    AplicaComprobante(maderera ? QStringLiteral("RM") : QStringLiteral("FC"), identificador);
    ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("Fac.") + identificador);
    // The timber twin is an invoice of the delivery note's own stored
    // lines, each quantity validated again, then totalled without the
    // payment screen.
    if (maderera)
        CargaFacturaDelRemito(pasos, identificador);
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT transporte_nombre, transporte_domicilio FROM V_MV_CPTE WHERE IDCOMPROBANTE = '")
                      + textoSql(identificador) + QStringLiteral("' AND IDCOMPLEMENTO = 0 AND TC = '")
                      + textoSql(utiles().FormatoCodigo(QStringLiteral("RM"), 4)) + QStringLiteral("'");
        db().AbrirRecordset(sql, rs);
        if (rs.State() != 0 && !rs.Eof()) {
            const QString nombre = utiles().SinNuloTexto(rs[QStringLiteral("transporte_nombre")].Value());
            // The name fills its 100 characters, so that the save finds
            // the address from character 101 whatever the name's length.
            if (!nombre.trimmed().isEmpty())
                mLugarEntrega = nombre.leftJustified(100, u' ', true)
                                + utiles().SinNuloTexto(rs[QStringLiteral("transporte_domicilio")].Value());
        }
        db().CierraRecordset(rs);
    }
    totales().mTotalCobrado = Currency();
    totales().mTienePagos = false;
    pasos.PonBotonImprimir(*this, imprimir);
    // The twin's new number counts toward the same attempts; a failed twin
    // stays on screen for correction.
    EsCpteGenerado = true;
    pasos.Muestra();
    if (const auto fin = GrabarIntentos(pasos, estado))
        return fin;
    EsCpteGenerado = false;
    if (mHayError) {
        mTotales.reset();
        return FinGrabar::ErrorGrabacion;
    }
    return std::nullopt;
}

void ComprobanteVenta::GrabarReinicio(PasosGrabar& pasos, const QString& base)
{
    Session& s = sesion();
    if (igualRecortado(base, "NP"))
        pasos.AvisaBloqueoPedido(*this);
    {
        // The reset reads its shop settings one by one: they are read together at
        // its start, and what is remembered goes when the reset ends.
        const ModGlobal::MemoriaCfg ajustes(s);
        ModGlobal::MemoriaCfg::LeeJuntas(sesion(), clavesDelReinicio());
        pasos.IniciaSiguiente(*this);
        ++mCptesGrabados;
    }
    mTotales.reset();
}

} // namespace ventas

namespace ventas {

platform::Currency ComprobanteVenta::PasosGrabar::ImporteMaximoTique(ComprobanteVenta& cv, const QString& tipo)
{
    return Rt_PrnFiscal::ImporteMaximoTique(cv.sesion(), tipo);
}

void ComprobanteVenta::CargaFacturaDelRemito(PasosGrabar& pasos, const QString& identificador)
{
    vista().InicializaGrillas(FNTC());
    QString letra;
    std::int32_t reparto = mIdReparto;
    mCmnCptes().AsignarDatosComprobante(QStringLiteral("RM"), identificador, QStringLiteral("0"), MSFlexGrid1, MSFlexGrid2,
                                        MSFlexGrid3, false, nullptr, false, QString(), reparto, false, QString(), QString(),
                                        letra);
    pasos.ValidaCantidades(*this);

    clsTotales& t = totales();
    t.mDescuento = mPorcDescuento1;
    t.mDescuento1 = mPorcDescuento2;
    t.mDescuento2 = mPorcDescuento3;
    t.mDescuento3 = mPorcDescuento4;
    t.mFechaCpte = texto(QStringLiteral("Fecha"));
    t.MPorcRecargo = utiles().ValorMoneda(texto(QStringLiteral("PorcRecargo"))).toDouble();
    QString condCliente = texto(QStringLiteral("CONDICIONIVA")).trimmed();
    QString letraCpte = ast::ObtieneLetraComprobante(mCondivaEmpresa, condCliente);
    bool exServicios = pantalla.ChkServiciosExentos, exArticulos = pantalla.ChkInsumosExentos,
         exOtros = pantalla.ChkOtrosExentos;
    bool muestra = true, soloTotalizar = true, totalManual = false, tarjeta = false;
    QString proveedor = QStringLiteral("NOENVIADO"), condicionCpra, tcCtrol, sucursal;
    QString percIB = texto(QStringLiteral("RETIBR_IDRetencion"));
    QString percIVA = texto(QStringLiteral("RETIVA_IDRetencion"));
    t.Totalizar(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, condCliente, letraCpte, exServicios, exArticulos, exOtros, muestra,
                proveedor, condicionCpra, soloTotalizar, percIB, percIVA, totalManual, tcCtrol, sucursal, tarjeta);
}

} // namespace ventas
