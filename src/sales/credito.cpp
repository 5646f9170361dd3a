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

void avisa(const QString& texto)
{
    Session::actual().msgBox(texto, platform::ui::mb::Information, kTituloCredito);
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

bool ComprobanteVenta::CreditoExcedido(QString& Cuenta)
{
    if (mAvisoCreditoMostrado)
        return true;
    if (mModificacionRemitos)
        return false;

    Session& s = Session::actual();
    const CorvPrint2::Utiles& u = s.gObjUtil();
    const bool soloAviso = s.configuracion().gPideClaveLimiteCredito;

    platform::db::Recordset cliente;
    if (!ModGlobal::BuscaCuentaSucursal(QStringLiteral("vt_clientes"), Cuenta, cliente, true, 0)) {
        db().CierraRecordset(cliente);
        return false;
    }
    const auto campoTexto = [&](const QString& nombre) { return u.SinNuloTexto(cliente.Fields(nombre).Value()); };

    bool resultado = false;
    // The voucher's totals are read only where a limit applies: right after the
    // reset there is no totals object yet, and building one just to read two
    // zeros (it reads the VAT and configuration rows) would be thrown away.
    const auto t = [this]() -> clsTotales& { return totales(); };
    platform::Currency saldo;
    const platform::Currency limite = u.ValorMoneda(campoTexto(QStringLiteral("LIMITE_CREDITO")));

    if (limite > platform::Currency()) {
        if (vb::StrComp(mSaldoClienteTexto, kNoObtenido, vb::Compare::Text) == 0) {
            saldo = ModGlobal::ObtieneSaldoCuenta(platform::Variant(Cuenta), QString());
            mSaldoClienteTexto = totales::texto(saldo);
        } else {
            saldo = u.ValorMoneda(mSaldoClienteTexto);
        }
        const platform::Currency exposicion = saldo + t().mTotal - t().mTotalCobrado;
        if (exposicion > limite) {
            if (soloAviso) {
                if (!mValidacionMasiva)
                    avisa(MensajeCreditoGeneral(limite, saldo, t().mTotal, t().mTotalCobrado));
            } else {
                avisa(MensajeCreditoGeneral(limite, saldo, t().mTotal, t().mTotalCobrado));
                mAvisoCreditoMostrado = true;
                db().CierraRecordset(cliente);
                return true;
            }
        }
    }

    const QString vendedor = texto(QStringLiteral("IdVendedor")).trimmed();
    if (!vendedor.isEmpty()) {
        // All five slots are read: a seller named twice takes the last slot's limit.
        platform::Currency limiteVendedor;
        for (int slot = 1; slot <= 5; ++slot) {
            const QString codigo = campoTexto(QStringLiteral("idvendedor%1").arg(slot)).trimmed();
            if (vb::StrComp(codigo, vendedor, vb::Compare::Text) == 0)
                limiteVendedor = u.ValorMoneda(campoTexto(QStringLiteral("Limite_Credito%1").arg(slot)));
        }
        if (limiteVendedor > platform::Currency()) {
            const platform::Currency saldoVendedor = ModGlobal::ObtieneSaldoCuenta(platform::Variant(Cuenta), vendedor);
            const platform::Currency exposicion = saldoVendedor + t().mTotal - t().mTotalCobrado;
            if (exposicion > limiteVendedor) {
                s.objeto<CorvPrint2::Progreso>().Cerrar();
                if (soloAviso) {
                    if (!mValidacionMasiva)
                        avisa(MensajeCreditoVendedor(limiteVendedor, saldoVendedor, vendedor, t().mTotal,
                                                     t().mTotalCobrado, true));
                } else {
                    avisa(MensajeCreditoVendedor(limiteVendedor, saldoVendedor, vendedor, t().mTotal, t().mTotalCobrado,
                                                 false));
                    mAvisoCreditoMostrado = true;
                    resultado = true;
                }
            }
        }
    }

    db().CierraRecordset(cliente);
    return resultado;
}

bool ComprobanteVenta::CreditoExcedidoAlGrabar(QString& Cuenta)
{
    // Another terminal may have sold to the customer since the account was
    // entered: the save never trusts the balance kept from then.
    mAvisoCreditoMostrado = false;
    mSaldoClienteTexto = kNoObtenido;
    return CreditoExcedido(Cuenta);
}

} // namespace ventas
