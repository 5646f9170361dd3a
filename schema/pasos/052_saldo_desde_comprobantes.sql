-- Step 052: the balance the sale and the credit check read is the account
-- views' (Ve_SaldosCta), read from the vouchers whoever wrote them; the running
-- balance that only this terminal's statement lists moved (VT_SALDOS_CUENTA)
-- and their work table go (each batch drops only a table that is there); the
-- account's vouchers, their applications and their entries get the indexes the
-- sum reads, with the amounts it adds; each voucher's share is made again so
-- that a CBCT receipt looks for its equivalent type's entry only where the
-- shop's equivalent type is another. The same objects as
-- schema/36_saldos_cuenta.sql.
DROP TABLE dbo.VT_SALDOS_CUENTA_PASO
GO
DROP TABLE dbo.VT_SALDOS_CUENTA
GO
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_SALDO_CUENTA ON dbo.V_MV_CPTE (Cuenta, IdVendedor, TC, ANULADA, Importe, SUCURSAL,
    NUMERO, LETRA, IdComprobante)
GO
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_ORIGEN_IMPORTE ON dbo.MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN,
    NUMERO_ORIGEN, LETRA_ORIGEN, TC, IMPORTE)
GO
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_CPTE_IMPORTE ON dbo.MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IMPORTE)
GO
CREATE NONCLUSTERED INDEX IX_MV_ASIENTOS_CUENTA_CPTE ON dbo.MV_ASIENTOS (Cuenta, TC, SUCURSAL, NUMERO, LETRA,
    [DEBE-HABER], Importe)
GO
CREATE VIEW dbo.VE_CPTES_SALDO_CUENTA AS /* ours: each account voucher's share of its account's balance */
SELECT c.Cuenta, c.IdVendedor, c.TC, c.IdComprobante,
    CASE
    WHEN LTRIM(RTRIM(c.TC)) IN ('FC', 'TK', 'TKFC', 'ND', 'FP') THEN
        ISNULL(c.Importe, 0) - ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ'), 0)
    WHEN LTRIM(RTRIM(c.TC)) IN ('NC', 'NCFP') THEN
        ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a
            WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0)
        - ISNULL(c.Importe, 0)
    ELSE
        ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a
            WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0)
        - ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ'), 0)
        - ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN -s.Importe ELSE s.Importe END) FROM dbo.MV_ASIENTOS s
            WHERE s.TC = c.TC AND s.SUCURSAL = c.SUCURSAL AND s.NUMERO = c.NUMERO AND s.LETRA = c.LETRA
              AND s.Cuenta = c.Cuenta), 0)
        - CASE WHEN LTRIM(RTRIM(c.TC)) = 'CBCT'
                AND (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT') <> c.TC THEN
            ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN -s.Importe ELSE s.Importe END) FROM dbo.MV_ASIENTOS s
                WHERE s.TC = (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
                  AND s.TC <> c.TC AND s.SUCURSAL = c.SUCURSAL AND s.NUMERO = c.NUMERO AND s.LETRA = c.LETRA
                  AND s.Cuenta = c.Cuenta), 0)
          ELSE 0 END
    END AS SALDO
FROM dbo.V_MV_CPTE c
WHERE ISNULL(c.ANULADA, 0) = 0
  AND LTRIM(RTRIM(c.TC)) IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CBCT', 'CBFP')
GO
