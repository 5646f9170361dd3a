// The credit-limit check. Exposure = balance + this voucher - what it
// collects now, against the customer's overall limit, then against the limit
// it has with the header's seller. Errors are not trapped here: the validator
// or the save that asked handles them.

#include "sales/credito.h"

#include "db/db_dll.h"
#include "lookup/cuentas.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace vb = platform::vb;

namespace {

const QString kNoObtenido = QStringLiteral("No Obtenido");
const QString kTituloCredito = QStringLiteral("ATENCIóN!!!");

void avisa(const ComprobanteVenta& cv, const QString& texto)
{
    cv.msgBox(texto, platform::ui::mb::Information, kTituloCredito);
}

} // namespace

QString MensajeCreditoGeneral(platform::Currency limite, platform::Currency saldo, platform::Currency total,
                              platform::Currency cobrado)
{
    const QChar cr(13);
    return QStringLiteral("Credito Excedido, Limite establecido: ") + totales::texto(limite) + cr
           + QStringLiteral(" Saldo Actual: ") + totales::texto(saldo) + cr + QStringLiteral("Comprobante Actual:")
           + totales::texto(total) + cr + QStringLiteral("Cobranza Actual:") + totales::texto(cobrado);
}

QString MensajeCreditoVendedor(platform::Currency limite, platform::Currency saldo, const QString& vendedor,
                               platform::Currency total, platform::Currency cobrado, bool soloAviso)
{
    const QChar cr(13);
    return QStringLiteral("Credito Excedido, Limite establecido: ") + totales::texto(limite) + cr
           + (soloAviso ? QStringLiteral(" Saldo Actual : ") : QStringLiteral(" Saldo Actual: "))
           + totales::texto(saldo) + QStringLiteral(" (para el vendedor: ") + vendedor + QStringLiteral(") ") + cr
           + QStringLiteral("Comprobante Actual:") + totales::texto(total) + cr + QStringLiteral("Cobranza Actual:")
           + totales::texto(cobrado);
}

namespace {

// The customer's balance with the seller: read on every check the cashier's
// entry makes; the save's re-check of the voucher takes the one read at entry,
// and the save's own check the one read during the save, so that a save reads
// it once.
platform::Currency saldoConVendedor(ComprobanteVenta& cv, const QString& Cuenta, const QString& vendedor)
{
    ComprobanteVenta::SaldoVendedorLeido& k = cv.mSaldoVendedorLeido;
    if (k.leido && (cv.mValidacionMasiva || (cv.mGrabando && k.deLaGrabacion)) && k.cuenta == Cuenta
        && k.vendedor == vendedor)
        return k.saldo;
    k.saldo = ModGlobal::ObtieneSaldoCuenta(cv.sesion(), platform::Variant(Cuenta), vendedor);
    k.cuenta = Cuenta;
    k.vendedor = vendedor;
    k.leido = true;
    k.deLaGrabacion = cv.mGrabando;
    return k.saldo;
}

// The limits against the customer row `cliente` (read from vt_clientes by code).
// The row is only read here: the caller closes it.
bool superaLimites(ComprobanteVenta& cv, QString& Cuenta, platform::db::Recordset& cliente)
{
    Session& s = cv.sesion();
    const CorvPrint2::Utiles& u = cv.utiles();
    const bool soloAviso = s.configuracion().gPideClaveLimiteCredito;
    const auto campoTexto = [&](const QString& nombre) { return u.SinNuloTexto(cliente.Fields(nombre).Value()); };

    bool resultado = false;
    // The voucher's totals are read only where a limit applies: right after the
    // reset there is no totals object yet, and building one just to read two
    // zeros (it reads the VAT and configuration rows) would be thrown away.
    const auto t = [&cv]() -> clsTotales& { return cv.totales(); };
    platform::Currency saldo;
    const platform::Currency limite = u.ValorMoneda(campoTexto(QStringLiteral("LIMITE_CREDITO")));

    if (limite > platform::Currency()) {
        if (vb::StrComp(cv.mSaldoClienteTexto, kNoObtenido, vb::Compare::Text) == 0) {
            saldo = ModGlobal::ObtieneSaldoCuenta(cv.sesion(), platform::Variant(Cuenta), QString());
            cv.mSaldoClienteTexto = totales::texto(saldo);
            cv.mSaldoClienteDeLaGrabacion = cv.mGrabando;
        } else {
            saldo = u.ValorMoneda(cv.mSaldoClienteTexto);
        }
        const platform::Currency exposicion = saldo + t().mTotal - t().mTotalCobrado;
        if (exposicion > limite) {
            if (soloAviso) {
                if (!cv.mValidacionMasiva)
                    avisa(cv, MensajeCreditoGeneral(limite, saldo, t().mTotal, t().mTotalCobrado));
            } else {
                avisa(cv, MensajeCreditoGeneral(limite, saldo, t().mTotal, t().mTotalCobrado));
                cv.mAvisoCreditoMostrado = true;
                return true;
            }
        }
    }

    const QString vendedor = cv.texto(QStringLiteral("IdVendedor")).trimmed();
    if (!vendedor.isEmpty()) {
        // All five slots are read: a seller named twice takes the last slot's limit.
        platform::Currency limiteVendedor;
        for (int slot = 1; slot <= 5; ++slot) {
            const QString codigo = campoTexto(QStringLiteral("idvendedor%1").arg(slot)).trimmed();
            if (vb::StrComp(codigo, vendedor, vb::Compare::Text) == 0)
                limiteVendedor = u.ValorMoneda(campoTexto(QStringLiteral("Limite_Credito%1").arg(slot)));
        }
        if (limiteVendedor > platform::Currency()) {
            const platform::Currency saldoVendedor = saldoConVendedor(cv, Cuenta, vendedor);
            const platform::Currency exposicion = saldoVendedor + t().mTotal - t().mTotalCobrado;
            if (exposicion > limiteVendedor) {
                cv.progreso().Cerrar();
                if (soloAviso) {
                    if (!cv.mValidacionMasiva)
                        avisa(cv, MensajeCreditoVendedor(limiteVendedor, saldoVendedor, vendedor, t().mTotal,
                                                     t().mTotalCobrado, true));
                } else {
                    avisa(cv, MensajeCreditoVendedor(limiteVendedor, saldoVendedor, vendedor, t().mTotal, t().mTotalCobrado,
                                                 false));
                    cv.mAvisoCreditoMostrado = true;
                    resultado = true;
                }
            }
        }
    }
    return resultado;
}

// The check; `leido` is the customer row the caller has just read with the
// check's own statement, or null to read it here.
bool creditoExcedido(ComprobanteVenta& cv, QString& Cuenta, platform::db::Recordset* leido)
{
    if (cv.mAvisoCreditoMostrado)
        return true;
    if (cv.mModificacionRemitos)
        return false;
    if (leido)
        return superaLimites(cv, Cuenta, *leido);

    DB_Dll& d = cv.sesion().gDB();
    platform::db::Recordset cliente;
    if (!ModGlobal::BuscaCuentaSucursal(cv.sesion(), QStringLiteral("vt_clientes"), Cuenta, cliente, true, 0)) {
        d.CierraRecordset(cliente);
        return false;
    }
    const bool resultado = superaLimites(cv, Cuenta, cliente);
    d.CierraRecordset(cliente);
    return resultado;
}

} // namespace

bool ComprobanteVenta::CreditoExcedido(QString& Cuenta) { return creditoExcedido(*this, Cuenta, nullptr); }

bool CreditoExcedidoConCliente(ComprobanteVenta& cv, QString& Cuenta, platform::db::Recordset& cliente)
{
    return creditoExcedido(cv, Cuenta, &cliente);
}

bool ComprobanteVenta::CreditoExcedidoAlGrabar(QString& Cuenta)
{
    // The save's check runs holding the write lock: the balances are read
    // again now, whoever read them before (the customer's entry, the save's
    // re-check of the voucher), since another till may have stored a sale to
    // the customer until the lock was taken.
    mAvisoCreditoMostrado = false;
    mSaldoClienteTexto = kNoObtenido;
    mSaldoVendedorLeido = {};
    return CreditoExcedido(Cuenta);
}

} // namespace ventas
