// The running balances of customer accounts on a terminal that works with a
// central server: MA_CUENTAS_SALDOS answers the balance questions while the
// server cannot be reached, so every saved voucher that moves the account
// moves these rows in the same transaction. Each statement adds inside the
// database (SALDO = SALDO + amount); no balance computed here is written.

#include "sales/comprobante_venta.h"

#include "db/db_dll.h"
#include "lookup/cuentas_configuracion.h"
#include "platform/basic/currency.h"
#include "platform/corvprint2/utiles.h"
#include "sales/textos_venta.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

namespace ventas {

namespace {

// Adds A to the (account, seller) row, creating it when missing.
QString sentenciaSaldo(const QString& cuenta, const QString& vendedor, const QString& importe)
{
    const QString c = DB_Dll::SQLTexto(cuenta);
    const QString v = DB_Dll::SQLTexto(vendedor);
    return QStringLiteral("if exists (select * from ma_cuentas_saldos where cuenta = '") + c
           + QStringLiteral("' and idvendedor = '") + v + QStringLiteral("') UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + ")
           + importe + QStringLiteral("  WHERE CUENTA = '") + c + QStringLiteral("' AND IDVENDEDOR = '") + v
           + QStringLiteral("' else insert into  MA_CUENTAS_SALDOS (cuenta,SALDO,idvendedor) values ('") + c
           + QStringLiteral("',") + importe + QStringLiteral(" ,'") + v + QStringLiteral("')");
}

} // namespace

bool ComprobanteVenta::ActualizaAcumulador(std::vector<QString>& ListaDeSentencias, const QString& TC)
{
    Session& s = sesion();
    if (!s.configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV)
        return true;

    const QString vendedorCaja = texto(QStringLiteral("idvendedor")).trimmed();
    const QString vendedor = vendedorCaja.isEmpty() ? QString() : utiles().FormatoCodigo(vendedorCaja, 4);
    const QString cuenta = texto(QStringLiteral("cuenta"));

    // Asked once: a type missing from the type table has no sign, and adding
    // 0 would leave the balance wrong without anyone knowing.
    const int signo = mCmnCptes().ObtieneSignoComprobante(TC, true);
    if (signo == 0)
        return false;

    clsTotales& tot = totales();
    const QString total = (tot.mTotal * std::int64_t(signo)).toString();
    agregaSentencia(ListaDeSentencias, sentenciaSaldo(cuenta, QString(), total));
    if (!vendedor.isEmpty())
        agregaSentencia(ListaDeSentencias, sentenciaSaldo(cuenta, vendedor, total));
    ListaDeSentencias.emplace_back();

    if (tot.mTotalCobrado.isZero())
        return true;
    const QString cobrado = (-tot.mTotalCobrado).toString();
    agregaSentencia(ListaDeSentencias, sentenciaSaldo(cuenta, QString(), cobrado));
    if (!vendedor.isEmpty())
        agregaSentencia(ListaDeSentencias, sentenciaSaldo(cuenta, vendedor, cobrado));
    ListaDeSentencias.emplace_back();
    return true;
}

} // namespace ventas
