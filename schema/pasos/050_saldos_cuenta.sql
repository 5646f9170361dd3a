-- Step 050: the account views count a receipt taken with a sale by what it
-- collected (its entry's customer line), and each account's running balance
-- (VT_SALDOS_CUENTA), which the sale and the credit check read, is made and
-- filled from them. The same objects as schema/36_saldos_cuenta.sql. Each
-- view is made again; the tables are made when missing; the fill adds only
-- the rows missing, so a second run changes nothing.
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
        - CASE WHEN LTRIM(RTRIM(c.TC)) = 'CBCT' THEN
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
CREATE VIEW dbo.VE_CPTES_IMPAGOS AS /* ours: debit-side vouchers less what was applied to them */
SELECT m.Cuenta, m.IdVendedor, m.TC, m.IdComprobante, m.SALDO
FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE LTRIM(RTRIM(m.TC)) IN ('FC', 'TK', 'TKFC', 'ND', 'FP')
GO
CREATE VIEW dbo.VE_CPTES_CREDITOS_PENDIENTES AS /* ours: credit-side vouchers less what they applied */
SELECT m.Cuenta, m.IdVendedor, m.TC, m.IdComprobante, -m.SALDO AS SALDO
FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE LTRIM(RTRIM(m.TC)) IN ('NC', 'NCFP', 'CBCT', 'CBFP')
GO
-- The account's whole balance, all sellers together: what it owes less what is
-- owed to it. Built from the vouchers themselves, not from the running balances
-- of MA_CUENTAS_SALDOS, which only a till with a central server keeps: on any
-- other till they stay empty and every customer would read 0 whatever they
-- bought on credit. One row per account that has an account voucher, none for
-- the others. Read by account: the sum is that account's vouchers alone,
-- through IX_V_MV_CPTE_CUENTA. It grows with the account's history: the sale
-- reads VT_SALDOS_CUENTA; this view is how that figure is rebuilt and checked.
CREATE VIEW dbo.Ve_SaldosCta AS /* ours: unpaid vouchers less pending credits, per account */
SELECT a.CODIGO AS CUENTA,
    ISNULL((SELECT SUM(m.SALDO) FROM dbo.VE_CPTES_SALDO_CUENTA m WHERE m.Cuenta = a.CODIGO), 0) AS Saldo
FROM dbo.MA_CUENTAS a
WHERE EXISTS (SELECT 1 FROM dbo.VE_CPTES_SALDO_CUENTA m WHERE m.Cuenta = a.CODIGO)
GO
CREATE TABLE dbo.VT_SALDOS_CUENTA (
    Cuenta varchar(15) NOT NULL,
    IdVendedor varchar(4) NOT NULL CONSTRAINT DF_VT_SALDOS_CUENTA_IdVendedor DEFAULT (''),
    Saldo money NOT NULL CONSTRAINT DF_VT_SALDOS_CUENTA_Saldo DEFAULT (0),
    CONSTRAINT PK_VT_SALDOS_CUENTA PRIMARY KEY (Cuenta, IdVendedor)
)
GO
-- The vouchers one statement list is moving, between its "take out" and its
-- "put back", under a key of the program that runs it (Lote), so that two tills
-- saving at once never mix theirs. Empty outside a transaction.
CREATE TABLE dbo.VT_SALDOS_CUENTA_PASO (
    Lote varchar(40) NOT NULL,
    TC varchar(4) NOT NULL,
    IdComprobante varchar(13) NOT NULL,
    CONSTRAINT PK_VT_SALDOS_CUENTA_PASO PRIMARY KEY (Lote, TC, IdComprobante)
)
GO
-- The rebuild: each account's whole balance, then each seller's share.
INSERT INTO dbo.VT_SALDOS_CUENTA (Cuenta, IdVendedor, Saldo)
SELECT m.Cuenta, '', SUM(m.SALDO) FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE m.Cuenta IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM dbo.VT_SALDOS_CUENTA t WHERE t.Cuenta = m.Cuenta AND t.IdVendedor = '')
GROUP BY m.Cuenta
GO
INSERT INTO dbo.VT_SALDOS_CUENTA (Cuenta, IdVendedor, Saldo)
SELECT m.Cuenta, m.IdVendedor, SUM(m.SALDO) FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE m.Cuenta IS NOT NULL AND m.IdVendedor IS NOT NULL AND m.IdVendedor <> ''
  AND NOT EXISTS (SELECT 1 FROM dbo.VT_SALDOS_CUENTA t WHERE t.Cuenta = m.Cuenta AND t.IdVendedor = m.IdVendedor)
GROUP BY m.Cuenta, m.IdVendedor
GO
