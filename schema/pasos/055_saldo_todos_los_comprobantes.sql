-- Step 055: a customer's balance counts every voucher type of the sales
-- system that owes or pays (collection receipts CB among them, with what they
-- left on account), and a voucher voided by its flag alone counts nothing, nor
-- do its applications or its entry lines; the whole balance is read over
-- ranges of indexes led by the account. The same objects as
-- schema/36_saldos_cuenta.sql: the new indexes, each view made again.
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_CLAVE_CUENTA ON dbo.V_MV_CPTE (TC, SUCURSAL, NUMERO, LETRA, Cuenta, ANULADA)
GO
-- Each voucher's applications with the other voucher's key and the amount:
-- the seller's share checks, application by application, that the other
-- voucher stands in the account, and ends in these indexes and in
-- IX_V_MV_CPTE_CLAVE_CUENTA, never in the rows.
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_ORIGEN_PAGO ON dbo.MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN,
    LETRA_ORIGEN, TC, SUCURSAL, NUMERO, LETRA, IMPORTE)
GO
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_CPTE_PAGO ON dbo.MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN,
    SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE)
GO
CREATE VIEW dbo.VE_CPTES_SALDO_CUENTA AS /* ours: each account voucher's share of its account's balance */
SELECT c.Cuenta, c.IdVendedor, c.TC, c.IdComprobante,
    CASE
    WHEN c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP') THEN ISNULL(c.Importe, 0)
    WHEN c.TC IN ('NC', 'NCFP', 'CB') THEN -ISNULL(c.Importe, 0)
    ELSE -ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN -s.Importe ELSE s.Importe END)
            FROM dbo.MV_ASIENTOS s WITH (INDEX(IX_MV_ASIENTOS_CUENTA_CPTE))
            WHERE s.Cuenta = c.Cuenta AND s.TC = c.TC AND s.SUCURSAL = c.SUCURSAL AND s.NUMERO = c.NUMERO
              AND s.LETRA = c.LETRA), 0)
        - CASE WHEN c.TC = 'CBCT'
                AND (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
                    NOT IN ('CBCT', 'CBFP', '') THEN
            ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN -s.Importe ELSE s.Importe END)
                FROM dbo.MV_ASIENTOS s WITH (INDEX(IX_MV_ASIENTOS_CUENTA_CPTE))
                WHERE s.Cuenta = c.Cuenta
                  AND s.TC = (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
                  AND s.SUCURSAL = c.SUCURSAL AND s.NUMERO = c.NUMERO AND s.LETRA = c.LETRA), 0)
          ELSE 0 END
    END
    - CASE WHEN c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'CB', 'CBCT', 'CBFP') THEN
        ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a WITH (INDEX(IX_MV_APLICACION_ORIGEN_PAGO))
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
              AND EXISTS (SELECT 1 FROM dbo.V_MV_CPTE p WITH (INDEX(IX_V_MV_CPTE_CLAVE_CUENTA))
                  WHERE p.TC = a.TC AND p.SUCURSAL = a.SUCURSAL AND p.NUMERO = a.NUMERO AND p.LETRA = a.LETRA
                    AND p.Cuenta = c.Cuenta AND ISNULL(p.ANULADA, 0) = 0)), 0)
      ELSE 0 END
    + CASE WHEN c.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP') THEN
        ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a WITH (INDEX(IX_MV_APLICACION_CPTE_PAGO))
            WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA
              AND a.TCO_ORIGEN IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'CB', 'CBCT', 'CBFP')
              AND EXISTS (SELECT 1 FROM dbo.V_MV_CPTE o WITH (INDEX(IX_V_MV_CPTE_CLAVE_CUENTA))
                  WHERE o.TC = a.TCO_ORIGEN AND o.SUCURSAL = a.SUCURSAL_ORIGEN AND o.NUMERO = a.NUMERO_ORIGEN
                    AND o.LETRA = a.LETRA_ORIGEN AND o.Cuenta = c.Cuenta AND ISNULL(o.ANULADA, 0) = 0)), 0)
      ELSE 0 END AS SALDO
FROM dbo.V_MV_CPTE c
WHERE ISNULL(c.ANULADA, 0) = 0
  AND c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
GO
CREATE VIEW dbo.VE_CPTES_IMPAGOS AS /* ours: debit-side vouchers less what paid them */
SELECT m.Cuenta, m.IdVendedor, m.TC, m.IdComprobante, m.SALDO
FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE m.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP')
GO
CREATE VIEW dbo.VE_CPTES_CREDITOS_PENDIENTES AS /* ours: credit notes and receipts less what they paid */
SELECT m.Cuenta, m.IdVendedor, m.TC, m.IdComprobante, -m.SALDO AS SALDO
FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE m.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
GO
-- Each pass of the whole balance sums a derived table's column: SQL Server
-- sums no expression that holds a subquery.
CREATE VIEW dbo.Ve_SaldosCta AS /* ours: unpaid vouchers less pending credits, per account */
SELECT a.CODIGO AS CUENTA,
    ISNULL((SELECT SUM(x.SALDO) FROM (SELECT
            CASE WHEN ISNULL(c.ANULADA, 0) = 0 THEN
                CASE WHEN c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP') THEN ISNULL(c.Importe, 0)
                     WHEN c.TC IN ('NC', 'NCFP', 'CB') THEN -ISNULL(c.Importe, 0) ELSE 0 END
            WHEN c.TC IN ('CBCT', 'CBFP') THEN
                -ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN s.Importe ELSE -s.Importe END)
                    FROM dbo.MV_ASIENTOS s WITH (INDEX(IX_MV_ASIENTOS_CUENTA_CPTE))
                    WHERE s.Cuenta = c.Cuenta AND s.TC = c.TC AND s.SUCURSAL = c.SUCURSAL AND s.NUMERO = c.NUMERO
                      AND s.LETRA = c.LETRA), 0)
            ELSE 0 END AS SALDO
        FROM dbo.V_MV_CPTE c WITH (INDEX(IX_V_MV_CPTE_SALDO_CUENTA))
        WHERE c.Cuenta = a.CODIGO) x), 0)
    - ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN -s.Importe ELSE s.Importe END)
        FROM dbo.MV_ASIENTOS s WITH (INDEX(IX_MV_ASIENTOS_CUENTA_CPTE))
        WHERE s.Cuenta = a.CODIGO AND s.TC IN ('CBCT', 'CBFP')), 0)
    - CASE WHEN (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT') NOT IN ('CBCT', 'CBFP', '') THEN
        ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN -s.Importe ELSE s.Importe END)
            FROM dbo.MV_ASIENTOS s WITH (INDEX(IX_MV_ASIENTOS_CUENTA_CPTE))
            WHERE s.Cuenta = a.CODIGO
              AND s.TC = (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')), 0)
        - ISNULL((SELECT SUM(x.SALDO) FROM (SELECT CASE WHEN c.TC = 'CBCT' AND ISNULL(c.ANULADA, 0) = 0 THEN 0
                ELSE ISNULL((SELECT SUM(CASE WHEN s.[DEBE-HABER] = 'D' THEN -s.Importe ELSE s.Importe END)
                    FROM dbo.MV_ASIENTOS s WITH (INDEX(IX_MV_ASIENTOS_CUENTA_CPTE))
                    WHERE s.Cuenta = c.Cuenta
                      AND s.TC = (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
                      AND s.SUCURSAL = c.SUCURSAL AND s.NUMERO = c.NUMERO AND s.LETRA = c.LETRA), 0) END AS SALDO
            FROM dbo.V_MV_CPTE c WITH (INDEX(IX_V_MV_CPTE_SALDO_CUENTA))
            WHERE c.Cuenta = a.CODIGO
              AND (c.TC = (SELECT LTRIM(RTRIM(k.VALOR)) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT') OR c.TC = 'CBCT')) x), 0)
      ELSE 0 END AS Saldo
FROM dbo.MA_CUENTAS a
WHERE EXISTS (SELECT 1 FROM dbo.V_MV_CPTE c WITH (INDEX(IX_V_MV_CPTE_SALDO_CUENTA))
    WHERE c.Cuenta = a.CODIGO AND ISNULL(c.ANULADA, 0) = 0
      AND c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP'))
GO
