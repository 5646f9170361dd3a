-- What each customer account owes, read from the stored vouchers whoever
-- wrote them: this terminal, or the suite's other programs, which record
-- receipts, credit notes and invoices on account with their own statements.
-- Here, after the entries: a receipt counts by its entry's customer line.
--
-- The kinds of voucher the sale's save posts to the customer's account (the
-- same it moves MA_CUENTAS_SALDOS for):
--   owed by the account, each less what was applied to it (the application
--   names it as origin): invoices FC, tickets TK, ticket-invoices TKFC, debit
--   notes ND and proforma invoices FP;
--   owed to the account, each less what it applied (the application names it
--   as the applying voucher): credit notes NC and proforma credit notes NCFP;
--   the receipts the save takes with a sale, CBCT and CBFP, for what they
--   collected: the customer line of the receipt's own entry (credit "H" for a
--   sale, debit "D" where it pays a credit note back), not the header's
--   Importe, which repeats the sale's total however little was paid. That
--   entry is stored under the receipt's accounting type: its own for CBFP, the
--   shop's equivalent (EQU_CBCT) or its own for CBCT. A receipt that pays a
--   credit note back is the note's origin: what the note applied to it is
--   added back, so the money handed over counts against the customer only as
--   far as the note did not cover it.
-- Delivery notes RM, order notes NP, quotes PR, work orders and trips VJ
-- never post to the account and count for neither, nor does a voided voucher;
-- a trip link ("VJ") to a voucher is no application. A proforma counts even
-- where the shop keeps proformas out of the books: the customer still owes it.
--
-- An account's vouchers with every column their share reads, so that the sum
-- over an old customer's ten thousand vouchers walks this index alone and
-- never the voucher rows, the widest of the shop.
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_SALDO_CUENTA ON dbo.V_MV_CPTE (Cuenta, IdVendedor, TC, ANULADA, Importe, SUCURSAL,
    NUMERO, LETRA, IdComprobante)
GO
-- Each account voucher's applications (as origin and as the applying voucher)
-- and its entry's customer lines, with the amounts the share sums: every probe
-- of the sum ends in the index, never in the rows of the applications or of
-- the entries, the widest table of the books. The entries lead by the account,
-- so that an old customer's lines lie together.
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_ORIGEN_IMPORTE ON dbo.MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN,
    NUMERO_ORIGEN, LETRA_ORIGEN, TC, IMPORTE)
GO
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_CPTE_IMPORTE ON dbo.MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IMPORTE)
GO
CREATE NONCLUSTERED INDEX IX_MV_ASIENTOS_CUENTA_CPTE ON dbo.MV_ASIENTOS (Cuenta, TC, SUCURSAL, NUMERO, LETRA,
    [DEBE-HABER], Importe)
GO
-- One row per voucher that posts to the account, SALDO signed: what the
-- customer owes by it (a credit, negative). Every account figure below is a
-- sum of these rows, so the three views cannot tell different stories.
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
-- the others. Read by account, as the sale and the credit check read it: the
-- sum is that account's vouchers alone, through IX_V_MV_CPTE_SALDO_CUENTA, and
-- each voucher's applications and entry lines through the indexes that hold
-- their amounts (IX_MV_APLICACION_ORIGEN_IMPORTE, IX_MV_APLICACION_CPTE_IMPORTE,
-- IX_MV_ASIENTOS_CUENTA_CPTE); a CBCT receipt looks for a second entry only
-- where the shop's equivalent type is another.
CREATE VIEW dbo.Ve_SaldosCta AS /* ours: unpaid vouchers less pending credits, per account */
SELECT a.CODIGO AS CUENTA,
    ISNULL((SELECT SUM(m.SALDO) FROM dbo.VE_CPTES_SALDO_CUENTA m WHERE m.Cuenta = a.CODIGO), 0) AS Saldo
FROM dbo.MA_CUENTAS a
WHERE EXISTS (SELECT 1 FROM dbo.VE_CPTES_SALDO_CUENTA m WHERE m.Cuenta = a.CODIGO)
GO
