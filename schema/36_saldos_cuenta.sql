-- What each customer account owes, read from the stored vouchers whoever
-- wrote them: this terminal, or the suite's other programs, which record
-- invoices, credit notes and receipts of every receipt type on account with
-- their own statements, and void a voucher by its flag alone.
--
-- The kinds of voucher of the sales system that post to the customer's
-- account. The voucher types table cannot tell them: it gives "D" to
-- invoices, delivery notes, order notes and receipts alike, and a shop's table
-- may lack the receipt types its back office writes. So the list is here:
--   owed by the account: invoices FC, tickets TK, ticket-invoices TKFC, debit
--   notes ND and proforma invoices FP, for their Importe;
--   owed to the account: credit notes NC and proforma credit notes NCFP, for
--   their Importe; collection receipts CB, for their Importe, what was handed
--   over, applied or left on account; the receipts the save takes with a sale,
--   CBCT and CBFP, for what they collected: the customer line of the receipt's
--   own entry (credit "H" for a sale, debit "D" where it pays a credit note
--   back), not the header's Importe, which repeats the sale's total however
--   little was paid. That entry is stored under the receipt's accounting type:
--   its own for CBFP, the shop's equivalent (EQU_CBCT) or its own for CBCT.
-- Delivery notes RM, order notes NP, quotes PR, work orders and trips VJ
-- never post to the account, nor does a voided voucher (ANULADA other than 0),
-- whatever was left of its entry and its applications.
--
-- An application moves an amount between two vouchers of one account: it pays
-- only where the applying voucher pays (NC, NCFP, CB, CBCT, CBFP) and its
-- origin is owed (FC, TK, TKFC, ND, FP) or is a receipt paid back (a credit
-- note settled in cash applies the receipt that hands the money over), both
-- standing. It lowers what the origin owes by as much as it lowers what the
-- applying voucher leaves pending, so the whole balance is the vouchers'
-- own amounts alone; the applications only say which voucher is open, and
-- move a share between sellers when the two vouchers are of different ones.
--
-- The account's vouchers with every column the sums read, led by the account.
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_SALDO_CUENTA ON dbo.V_MV_CPTE (Cuenta, IdVendedor, TC, ANULADA, Importe, SUCURSAL,
    NUMERO, LETRA, IdComprobante)
GO
-- A voucher by the key an application names, with whether it stands and whose
-- it is: an application pays only between two standing vouchers of one account.
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_CLAVE_CUENTA ON dbo.V_MV_CPTE (TC, SUCURSAL, NUMERO, LETRA, Cuenta, ANULADA)
GO
-- Each voucher's applications with their amounts (what an earlier build's
-- views read; its databases hold them), and the entry lines led by the
-- account with the side and amount the sums add, so that an old customer's
-- receipt lines lie together.
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_ORIGEN_IMPORTE ON dbo.MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN,
    NUMERO_ORIGEN, LETRA_ORIGEN, TC, IMPORTE)
GO
CREATE NONCLUSTERED INDEX IX_MV_APLICACION_CPTE_IMPORTE ON dbo.MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IMPORTE)
GO
CREATE NONCLUSTERED INDEX IX_MV_ASIENTOS_CUENTA_CPTE ON dbo.MV_ASIENTOS (Cuenta, TC, SUCURSAL, NUMERO, LETRA,
    [DEBE-HABER], Importe)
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
-- One row per standing voucher that posts to the account, SALDO signed: what
-- the customer owes by it (a credit, negative), less what paid it, plus what
-- it paid. Summed by account it is the whole balance of Ve_SaldosCta; by
-- account and seller, the seller's share. It reads each voucher's
-- applications and entry lines by their indexes: the seller's share, which
-- the applications move between sellers, is read through it.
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
-- The account's whole balance, all sellers together: what it owes less what is
-- owed to it, the sum of VE_CPTES_SALDO_CUENTA by account. Built from the
-- vouchers themselves, not from the running balances of MA_CUENTAS_SALDOS,
-- which only a till with a central server keeps. One row per account that has
-- a standing account voucher, none for the others.
-- Read by account, as the sale and the credit check read it, over ranges of
-- indexes led by the account and never a lookup per voucher: the applications
-- cancel out (see above), so it is the standing vouchers' own amounts, one
-- pass over the account's vouchers (IX_V_MV_CPTE_SALDO_CUENTA), less the
-- customer lines of the receipts' entries, one pass over the account's lines
-- under CBCT and CBFP (IX_MV_ASIENTOS_CUENTA_CPTE). The pass over the vouchers
-- gives back the lines of a receipt voided by its flag alone (a void of this
-- terminal left them at 0), one lookup per voided receipt. Where the shop
-- books CBCT under another voucher type (EQU_CBCT = 'CB'), the lines under
-- that type count too, less those of that type's own vouchers and of voided
-- CBCT receipts, found by one more pass over the account's vouchers. Each
-- pass sums a derived table's column: SQL Server sums no expression that
-- holds a subquery.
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
