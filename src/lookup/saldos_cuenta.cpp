#include "lookup/saldos_cuenta.h"

#include "db/db_dll.h"

#include <QUuid>

namespace ModGlobal {

namespace {

QString lit(const QString& v) { return QStringLiteral("'") + DB_Dll::SQLTexto(v) + QStringLiteral("'"); }

// The accounts and sellers of the recorded vouchers get their rows (at 0)
// before anything is added to them.
QString filasFaltantes(const QString& lote)
{
    const QString desde = QStringLiteral(" FROM VT_SALDOS_CUENTA_PASO p CROSS JOIN V_MV_CPTE c WHERE p.Lote = ") + lote
                          + QStringLiteral(" AND c.TC = p.TC AND c.IdComprobante = p.IdComprobante AND c.Cuenta IS NOT NULL");
    return QStringLiteral("INSERT INTO VT_SALDOS_CUENTA (Cuenta, IdVendedor, Saldo) SELECT DISTINCT c.Cuenta, '', 0")
           + desde
           + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM VT_SALDOS_CUENTA t WHERE t.Cuenta = c.Cuenta AND t.IdVendedor = '')\r\n")
           + QStringLiteral("INSERT INTO VT_SALDOS_CUENTA (Cuenta, IdVendedor, Saldo) SELECT DISTINCT c.Cuenta, c.IdVendedor, 0")
           + desde
           + QStringLiteral(" AND c.IdVendedor IS NOT NULL AND c.IdVendedor <> '' AND NOT EXISTS (SELECT 1 FROM "
                            "VT_SALDOS_CUENTA t WHERE t.Cuenta = c.Cuenta AND t.IdVendedor = c.IdVendedor)\r\n");
}

// Adds (signo "+") or takes out ("-") the recorded vouchers' share, each row
// of an account the share of the vouchers that count for it (all of them for
// the whole balance, the seller's own for a seller's row).
QString mueve(const QString& lote, QChar signo)
{
    return QStringLiteral("UPDATE VT_SALDOS_CUENTA SET Saldo = Saldo ") + signo
           + QStringLiteral(" ISNULL((SELECT SUM(m.SALDO) FROM VT_SALDOS_CUENTA_PASO p CROSS JOIN VE_CPTES_SALDO_CUENTA m "
                            "WHERE p.Lote = ")
           + lote
           + QStringLiteral(" AND m.TC = p.TC AND m.IdComprobante = p.IdComprobante AND m.Cuenta = VT_SALDOS_CUENTA.Cuenta "
                            "AND (VT_SALDOS_CUENTA.IdVendedor = '' OR m.IdVendedor = VT_SALDOS_CUENTA.IdVendedor)), 0) "
                            "WHERE Cuenta IN (SELECT c.Cuenta FROM VT_SALDOS_CUENTA_PASO p CROSS JOIN V_MV_CPTE c WHERE p.Lote = ")
           + lote + QStringLiteral(" AND c.TC = p.TC AND c.IdComprobante = p.IdComprobante)\r\n");
}

} // namespace

namespace {

// This program's key in VT_SALDOS_CUENTA_PASO, the same for all its changes:
// it runs one at a time, and a key that never changes keeps the statements'
// texts the same from one change to the next, so they are translated and
// prepared once.
const QString& loteDelPrograma()
{
    static const QString lote = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return lote;
}

} // namespace

MovimientoSaldos::MovimientoSaldos() : lote_(loteDelPrograma()) {}

void MovimientoSaldos::Agrega(const QString& TC, const QString& IdComprobante)
{
    const QString tc = TC.trimmed();
    const QString id = IdComprobante.trimmed();
    if (tc.isEmpty() || tc == QLatin1String("...") || id.size() != 13)
        return;
    for (const ComprobanteCuenta& c : comprobantes_)
        if (c.TC == tc && c.IdComprobante == id)
            return;
    comprobantes_.push_back({tc, id});
}

QString MovimientoSaldos::Quita() const
{
    if (comprobantes_.empty())
        return {};
    const QString lote = lit(lote_);
    QString t;
    for (const ComprobanteCuenta& c : comprobantes_)
        t += QStringLiteral("INSERT INTO VT_SALDOS_CUENTA_PASO (Lote, TC, IdComprobante) VALUES (") + lote
             + QStringLiteral(", ") + lit(c.TC) + QStringLiteral(", ") + lit(c.IdComprobante) + QStringLiteral(")\r\n");
    // The vouchers their applications name, both ways, as they stand before
    // the change: the change may delete or rewrite those applications.
    const QString nuevo = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM VT_SALDOS_CUENTA_PASO q WHERE q.Lote = ") + lote;
    t += QStringLiteral("INSERT INTO VT_SALDOS_CUENTA_PASO (Lote, TC, IdComprobante) SELECT DISTINCT ") + lote
         + QStringLiteral(", a.TCO_ORIGEN, a.SUCURSAL_ORIGEN + a.NUMERO_ORIGEN + a.LETRA_ORIGEN "
                          "FROM VT_SALDOS_CUENTA_PASO p CROSS JOIN MV_APLICACION a WHERE p.Lote = ")
         + lote
         + QStringLiteral(" AND a.TC = p.TC AND a.SUCURSAL = SUBSTRING(p.IdComprobante, 1, 4) "
                          "AND a.NUMERO = SUBSTRING(p.IdComprobante, 5, 8) AND a.LETRA = SUBSTRING(p.IdComprobante, 13, 1) "
                          "AND a.TCO_ORIGEN IS NOT NULL AND a.SUCURSAL_ORIGEN IS NOT NULL AND a.NUMERO_ORIGEN IS NOT NULL "
                          "AND a.LETRA_ORIGEN IS NOT NULL")
         + nuevo
         + QStringLiteral(" AND q.TC = a.TCO_ORIGEN AND q.IdComprobante = a.SUCURSAL_ORIGEN + a.NUMERO_ORIGEN + a.LETRA_ORIGEN)\r\n");
    t += QStringLiteral("INSERT INTO VT_SALDOS_CUENTA_PASO (Lote, TC, IdComprobante) SELECT DISTINCT ") + lote
         + QStringLiteral(", a.TC, a.SUCURSAL + a.NUMERO + a.LETRA "
                          "FROM VT_SALDOS_CUENTA_PASO p CROSS JOIN MV_APLICACION a WHERE p.Lote = ")
         + lote
         + QStringLiteral(" AND a.TCO_ORIGEN = p.TC AND a.SUCURSAL_ORIGEN = SUBSTRING(p.IdComprobante, 1, 4) "
                          "AND a.NUMERO_ORIGEN = SUBSTRING(p.IdComprobante, 5, 8) "
                          "AND a.LETRA_ORIGEN = SUBSTRING(p.IdComprobante, 13, 1) AND a.TC IS NOT NULL "
                          "AND a.SUCURSAL IS NOT NULL AND a.NUMERO IS NOT NULL AND a.LETRA IS NOT NULL")
         + nuevo + QStringLiteral(" AND q.TC = a.TC AND q.IdComprobante = a.SUCURSAL + a.NUMERO + a.LETRA)\r\n");
    t += filasFaltantes(lote);
    t += mueve(lote, u'-');
    return t;
}

QString MovimientoSaldos::Pone() const
{
    if (comprobantes_.empty())
        return {};
    const QString lote = lit(lote_);
    return filasFaltantes(lote) + mueve(lote, u'+')
           + QStringLiteral("DELETE FROM VT_SALDOS_CUENTA_PASO WHERE Lote = ") + lote + QStringLiteral("\r\n");
}

} // namespace ModGlobal
