// The sales entry of a saved voucher: one MV_ASIENTOS row per line (customer,
// VAT, sales accounts, discounts, taxes and perceptions), the cost-of-goods
// entry of its articles and, for a voucher in another currency, the
// statements that convert the entry to the voucher's rate. Nothing runs here:
// every row joins the save's batch and is stored with the voucher or not at all.
//
// The rounding line only closes a gap of a few ten-thousandths left by the
// totals' rounding (at most 0.2, the balance check's tolerance). A larger gap
// means a line is missing (a VAT amount without a VAT account, a net amount
// without a sales account), and booking it on the rounding account would put
// a wrong figure in the VAT book; the save stops instead and lists the lines.

#include "sales/save/grabacion_venta.h"

#include "accounting/asientos.h"
#include "accounting/contrapartidas.h"
#include "accounting/cuentas_impuestos.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "payment/asientos_moneda.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

namespace ventas {

using platform::Currency;

namespace {

using platform::vb::sameText;

// The month of the voucher date; a text that is no date is a type mismatch
// for the save's error handling, as any conversion failure inside the save.
int mesDe(const QString& fecha)
{
    const auto d = platform::dates::toDateTime(fecha);
    if (!d)
        throw platform::VbError(13, QStringLiteral("La fecha \"%1\" no es válida.").arg(fecha));
    return d->date().month();
}

// Leading number of a code ("   2" gives 2; no digits give 0).
int valorCodigo(const QString& codigo)
{
    const QString t = codigo.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    int n = 0;
    for (; i < t.size() && t[i].isDigit(); ++i)
        n = n * 10 + t[i].digitValue();
    return t.startsWith(u'-') ? -n : n;
}

constexpr double ToleranciaRedondeo = 0.2;

} // namespace

FinAsiento GrabacionVenta::GeneraAsientoVenta()
{
    // A refusal: the abort exit tells the operator and the entry ends there.
    const auto aborta = [this] {
        (void)AbortarGrabacion();
        return FinAsiento::Abortado;
    };
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    clsTotales& tot = Form.totales();
    ClsCmnCptes& cmn = Form.mCmnCptes();
    const bool modoProveedor = Form.mCuentaYOrden;

    // 1-2. A new entry; the rows of the sales entry carry no payment data, also
    // when the receipt used the record before (the rebuild after the commit).
    LineaAsiento.Secuencia = 0;
    ResumenAsiento.clear();
    LineaAsiento.LimpiaDatosPago();
    LineaAsiento.NroComprobanteBancario.clear();
    LineaAsiento.Vencimiento = QDate();
    LineaAsiento.SucursalCuenta.clear();
    // The receipt left the currency and rate of its last payment row in the
    // record: the rebuilt entry takes the voucher's own again.
    if (RegenerandoAsiento) {
        if (s.configuracion().gUsaMultilesMonedas) {
            MonedaComprobante = u.FormatoCodigo(NroMoneda, 4);
            Cotiza = CotizacionMoneda;
        } else {
            MonedaComprobante = QStringLiteral("   1");
            Cotiza = Currency::fromInt(1);
        }
    }

    cmn.DebitoProveedor = modoProveedor;
    const QString fecha = Form.texto(QStringLiteral("FECHA"));
    const QString letra = Form.texto(QStringLiteral("LETRA")).trimmed();

    // 3. Discount accounts by kind.
    QString cuentaDescServicios = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaDesCuentosOtorgados-servicios")).trimmed();
    QString cuentaDescInsumos = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaDesCuentosOtorgados-insumos")).trimmed();
    QString cuentaDescOtros = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaDesCuentosOtorgados-otrosc")).trimmed();

    // 4. Booked as a sale, or on the other side.
    const QString tipo = TC.trimmed();
    bool esVenta = false;
    for (const char* t : {"FC", "ND", "FP", "TK", "TKFC"})
        if (sameText(tipo, QLatin1String(t)))
            esVenta = true;
    if (sameText(Form.FNTC(), QStringLiteral("FC"))
        && sameText(Form.CmbTCText().left(30).trimmed(), QStringLiteral("Factura por Cuenta y Orden")))
        esVenta = false;

    // 5. Tax accounts, sales side or purchase side.
    const auto condicion = static_cast<std::int16_t>(valorCodigo(CondicionIva));
    QString cuentaIva, cuentaIvaRec, cuentaPercIva, cuentaPercIB, cuentaImpInterno, cuentaDescuentos, otra;
    bool leidas;
    if (modoProveedor) {
        QString percGanancias;
        leidas = ast::CuentaIVACF(s, condicion, cuentaIva, cuentaIvaRec, cuentaImpInterno, cuentaDescuentos, cuentaPercIva,
                                  cuentaPercIB, percGanancias, MotivoVenta, otra);
    } else {
        leidas = ast::CuentaIVADF(s, condicion, cuentaIva, cuentaIvaRec, cuentaPercIva, cuentaPercIB, cuentaImpInterno,
                                  cuentaDescuentos, MotivoVenta, otra);
    }
    // The reading failed and the operator has seen the error box.
    if (!leidas)
        return aborta();

    // 6. A discount of a kind without its own account goes to the general one.
    if (cuentaDescServicios.isEmpty() && !tot.mImporteDescuento1.isZero())
        cuentaDescServicios = cuentaDescuentos;
    if (cuentaDescInsumos.isEmpty() && !tot.mImporteDescuento2.isZero())
        cuentaDescInsumos = cuentaDescuentos;
    if (cuentaDescOtros.isEmpty() && !tot.mImporteDescuento3.isZero())
        cuentaDescOtros = cuentaDescuentos;

    // 7. Account checks.
    for (const QString* c : {&cuentaIva, &cuentaIvaRec, &cuentaPercIva, &cuentaPercIB}) {
        if (!c->trimmed().isEmpty() && !ModGlobal::BuscaRegistro(sesion(), QStringLiteral("ma_cuentas"), *c, QStringLiteral("Codigo"))) {
            MensajeAborto = QStringLiteral("No existe la cuenta ") + *c + QStringLiteral(" Informada en la Configuracion de IVA");
            return aborta();
        }
    }
    if (cuentaImpInterno.trimmed().isEmpty() && !tot.mImpuestoInterno.isZero()) {
        MensajeAborto = QStringLiteral("No se ha informado la cuenta para imputar los impuestos internos, corrija esto "
                                       "desde configuración y vuelva a intentarlo");
        return aborta();
    }
    if (cuentaDescuentos.trimmed().isEmpty() && !tot.mImporteDescuento.isZero()) {
        MensajeAborto = QStringLiteral("No se ha informado la cuenta para imputar los Descuentos, corrija esto desde "
                                       "configuración y vuelva a intentarlo");
        return aborta();
    }

    // 8. The type the accounting files the voucher under.
    LineaAsiento.TC = ast::ObtieneTCEquivalente(s, TC);
    if (LineaAsiento.TC.isEmpty()) {
        MensajeAborto = ast::MsgSinEquivalencia;
        return aborta();
    }

    // 9. The entry's key.
    LineaAsiento.Periodo = QString::number(s.configuracion().gPeriodo).trimmed();
    LineaAsiento.Sucursal = Form.texto(QStringLiteral("SUCURSAL")).trimmed();
    LineaAsiento.Numero = Form.texto(QStringLiteral("NUMERO")).trimmed();
    LineaAsiento.Letra = letra;

    // 10. A voucher already entered in the ledger is never entered twice; only
    // the rebuild after the fiscal printer's adjustment replaces its own entry.
    // A voucher replacing a voided one of its key (the fiscal printer gave the
    // number again) takes over that entry: the batch deletes it first.
    const auto& reemplazo = Form.mReemplazoCpte;
    const bool reemplazaEsteAsiento =
        reemplazo && reemplazo->TC.trimmed().compare(TC.trimmed(), Qt::CaseInsensitive) == 0
        && (reemplazo->Sucursal + reemplazo->Numero + reemplazo->Letra).trimmed()
               == (LineaAsiento.Sucursal + LineaAsiento.Numero + LineaAsiento.Letra).trimmed();
    QString asiento;
    if (ast::ExisteAsiento(s, LineaAsiento.TC, LineaAsiento.Sucursal, LineaAsiento.Numero, LineaAsiento.Letra, asiento)
        && !RegenerandoAsiento && !reemplazaEsteAsiento) {
        // The entry found is another voucher's when that voucher holds this key: a
        // till that took the number first. The voucher is numbered anew instead of
        // being told it was already loaded, which it was not.
        if (NumeroPropioTomado())
            return FinAsiento::NumeroAjeno;
        MensajeAborto = QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + asiento;
        return aborta();
    }

    // 11. Registration type.
    LineaAsiento.TipoReg = ast::ObtieneTipoRegCont(s, LineaAsiento.TC);
    if (LineaAsiento.TipoReg.isEmpty()) {
        MensajeAborto = ast::MsgSinTipoRegistro;
        return aborta();
    }

    // 12. Entry number.
    const int mes = mesDe(fecha);
    const auto numero = ast::ValidaTCRegistraciones(s, platform::Variant(mes), platform::Variant(LineaAsiento.Periodo),
                                                    LineaAsiento.TipoReg);
    if (!numero) {
        MensajeAborto = ast::MsgSinNumeroAsiento;
        return aborta();
    }
    LineaAsiento.NumeroAsiento = *numero;

    // 13. A voucher whose motive and condition have no accounts stops here,
    // before any line is written.
    if (!ArmaCuentasDeVenta())
        return FinAsiento::Abortado;

    // 14. The first row carries the VAT-book columns when the voucher enters the book.
    LineaAsiento.CabeceraEscrita = !LibroIVA;

    const QString D = QStringLiteral("D");
    const QString H = QStringLiteral("H");
    const QString lado = esVenta ? D : H;       // customer and discounts
    const QString contra = esVenta ? H : D;     // sales, taxes and perceptions
    const QChar CR = u'\r';

    // cierre: what the summary line writes right after the account. False: the
    // row refused and the entry ends.
    const auto linea = [&](const QString& cuenta, const Currency& importe, const QString& dh, QStringView texto,
                           QStringView cierre = {}) {
        LineaAsiento.Cuenta = cuenta;
        LineaAsiento.Importe = importe;
        LineaAsiento.DebeHaber = dh;
        if (!AgregaLineaAsiento())
            return false;
        // Written piece by piece into the summary itself, without a text for the line.
        ResumenAsiento += CR;
        ResumenAsiento += texto;
        ResumenAsiento += cuenta;
        ResumenAsiento += cierre;
        ResumenAsiento += QLatin1StringView("  ");
        ResumenAsiento += dh;
        ResumenAsiento += QLatin1Char(' ');
        ResumenAsiento += importe.toString();
        return true;
    };
    // Lines 2 and 5: one per sales-account entry with an account and an amount;
    // a negative amount goes, positive, to the other side.
    const auto lineasDeVenta = [&](const QString& ladoPositivo, const QString& ladoNegativo) {
        for (const CuentaDeVenta& e : CuentasDeVenta) {
            const QString cuenta = e.Cuenta.trimmed();
            if (cuenta.isEmpty() || e.Importe.isZero())
                continue;
            const bool negativo = e.Importe.isNegative();
            if (!linea(cuenta, e.Importe.abs(), negativo ? ladoNegativo : ladoPositivo, u" Cuenta de Ventas  (",
                       u")"))
                return false;
        }
        return true;
    };

    // 15. Customer.
    if (!linea(CuentaCliente, tot.mTotal, lado, QStringLiteral("Cliente ")))
        return FinAsiento::Abortado;

    // 16. Advance invoice applied: its lines carry the advance motive.
    const bool conAnticipo = tot.mImporteFCAnticipo > Currency();
    if (conAnticipo) {
        const QString motivo = MotivoVenta;
        MotivoVenta = ModGlobal::Cfg(sesion(), QStringLiteral("MotivoVentasAnticipo"));
        EsAnticipo = true;
        const bool armadas = ArmaCuentasDeVenta();
        EsAnticipo = false;
        if (!armadas || !lineasDeVenta(lado, contra))
            return FinAsiento::Abortado;
        MotivoVenta = motivo;
    }

    // 17. The sales accounts of the voucher's own motive. Without an advance, step 13 built them
    // from the same motive, grids and totals, which the customer line leaves as they were, and
    // its reads are the composition's: the list it left is the one this would build.
    if (conAnticipo && !ArmaCuentasDeVenta())
        return FinAsiento::Abortado;

    // 18. VAT.
    if (condicion == 2 || condicion == 6) {
        if (!linea(cuentaIva, tot.mImporteIVA + tot.mImporteIVA2 + tot.mImporteIVA3, contra, QStringLiteral("IVA "))
            || !linea(cuentaIvaRec, tot.mImporteIVARec, contra, QStringLiteral("IVAREC ")))
            return FinAsiento::Abortado;
    } else if (condicion == 1 || (condicion >= 3 && condicion <= 5) || condicion == 7 || condicion == 8) {
        if (!linea(cuentaIva, tot.mImporteIVA + tot.mImporteIVA2 + tot.mImporteIVA3, contra, QStringLiteral("IVA ")))
            return FinAsiento::Abortado;
    }

    // 19. Sales accounts.
    if (!lineasDeVenta(contra, lado))
        return FinAsiento::Abortado;

    // 20. Discounts, then taxes and perceptions.
    const bool escritas =
        linea(cuentaDescuentos, tot.mImporteDescuento, lado, QStringLiteral("Descuentos Otorgados  "))
        && linea(cuentaDescServicios, tot.mImporteDescuento1, lado, QStringLiteral("Descuentos Otorgados  (Servicios)"))
        && linea(cuentaDescInsumos, tot.mImporteDescuento2, lado, QStringLiteral("Descuentos Otorgados  (Insumos)"))
        && linea(cuentaDescOtros, tot.mImporteDescuento3, lado, QStringLiteral("Descuentos Otorgados  (Otros Conceptos)"))
        && (tot.mImpuestoInterno.isZero()
            || linea(cuentaImpInterno, tot.mImpuestoInterno, contra, QStringLiteral("IMPUESTO INTERNO ")))
        && (tot.mPercepcionIBrutos.isZero()
            || linea(cuentaPercIB, tot.mPercepcionIBrutos, contra, QStringLiteral("Percepcion Ing. Brutos ")))
        && (tot.mPercepcionIVA.isZero()
            || linea(cuentaPercIva, tot.mPercepcionIVA, contra, QStringLiteral("Percepcion IVA ")));
    if (!escritas)
        return FinAsiento::Abortado;

    // 21. A step of the form raised the failure flag.
    if (HayError)
        return aborta();

    // 22. Cost of the goods sold: always one element of the batch, maybe empty.
    {
        QString tipoBase = Form.FNTC();
        QString suc = SucNroLetra.mid(0, 4);
        QString nro = SucNroLetra.mid(4, 8);
        QString let = SucNroLetra.mid(12, 1);
        bool esDebito = true;
        int secuencia = 1;
        bool fallo = false;
        const QString stock = cmn.GeneraAsientoStock(Form.MSFlexGrid2, MotivoVenta, tipoBase, suc, nro, let, fecha,
                                                     esDebito, 99, 0, secuencia, &fallo);
        // The operator has been told why the entry cannot be built.
        if (fallo)
            return aborta();
        Agrega(stock);
    }

    // 24. Rounding: only a gap the balance check tolerates is closed by a line.
    if (TotalDebe != TotalHaber) {
        if ((TotalDebe - TotalHaber).abs() > Currency::fromDouble(ToleranciaRedondeo)) {
            MensajeAborto = QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!") + CR
                            + ResumenAsiento;
            return aborta();
        }
        QString cuenta;
        Currency importe;
        QString dh;
        // Always the side that closes the gap, a credit note's too: the other
        // side would double the gap instead of closing it.
        if (Form.CalculaAjusteRedondeo(TotalDebe, TotalHaber, cuenta, importe, dh, true)) {
            LineaAsiento.Cuenta = cuenta;
            LineaAsiento.Importe = importe;
            LineaAsiento.DebeHaber = dh;
            if (!AgregaLineaAsiento())
                return FinAsiento::Abortado;
            ResumenAsiento += QStringLiteral("Ajuste por Redondeo (") + cuenta + QStringLiteral(")  DebeHaber = ") + dh
                              + QStringLiteral("  Importe  ") + importe.toString() + CR;
        }
    }

    // 23. A voucher in another currency: the entry's rows, the rounding row
    // included, converted at the voucher's rate.
    if (s.configuracion().gUsaMultilesMonedas && Form.CmbMonedaListIndex > 0) {
        QString conversion;
        ArmaSQLAsientosMoneda(LineaAsiento.TC, LineaAsiento.Sucursal, LineaAsiento.Numero, LineaAsiento.Letra, mes,
                              u.ValorLargo(QString::number(LineaAsiento.NumeroAsiento, 'f', 0)), LineaAsiento.TipoReg,
                              LineaAsiento.Periodo, MonedaComprobante, Cotiza, conversion);
        Agrega(conversion);
    }
    return FinAsiento::Escrito;
}

void GrabacionVenta::ArmaSQLAsientosMoneda(const QString& TipoCpte, const QString& Sucursal, const QString& Numero,
                                           const QString& Letra, int MesOperativo, std::int32_t NumeroAsiento,
                                           const QString& TipoReg, const QString& Periodo, const QString& Moneda,
                                           const platform::Currency& Cotizacion, QString& Sql)
{
    ModMediosDePago::ArmaSQLAsientosMoneda(TipoCpte, Sucursal, Numero, Letra, static_cast<std::int16_t>(MesOperativo),
                                           NumeroAsiento, TipoReg, Periodo, Moneda, Cotizacion, Sql);
}

} // namespace ventas
