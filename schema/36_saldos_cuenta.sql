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
-- applications and entry lines by their indexes, a few lookups a voucher: the
-- embedded engine keeps each open voucher's row of it in TA_SALDO_CPTE_CUENTA
-- (below), read by account and seller; elsewhere the seller's share is read
-- through it. With the voucher's key, for the rows kept to be worked again by
-- it; VE_CPTES_SALDO_CUENTA is the same without the key.
CREATE VIEW dbo.VE_CPTES_SALDO_CLAVE AS /* ours: each account voucher's share of its account's balance, by its key */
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
      ELSE 0 END AS SALDO, c.SUCURSAL, c.NUMERO, c.LETRA
FROM dbo.V_MV_CPTE c
WHERE ISNULL(c.ANULADA, 0) = 0
  AND c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
GO
CREATE VIEW dbo.VE_CPTES_SALDO_CUENTA AS /* ours: each account voucher's share of its account's balance */
SELECT m.Cuenta, m.IdVendedor, m.TC, m.IdComprobante, m.SALDO
FROM dbo.VE_CPTES_SALDO_CLAVE m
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
-- The account's whole balance, all sellers together: the sum of its vouchers'
-- shares (VE_CPTES_SALDO_CLAVE), the same shares a seller's balance sums, so the
-- two never part. Built from the vouchers themselves, not from the running
-- balances of MA_CUENTAS_SALDOS, which only a till with a central server keeps.
-- One row per account of the chart that has a standing account voucher, none
-- for the others.
-- An entry line of a receipt whose header is not there (another program moved,
-- deleted or renumbered it) counts for no one: a share is a voucher's. On the
-- embedded engine the view is made again below over the kept shares.
CREATE VIEW dbo.Ve_SaldosCta AS /* ours: each account's balance, the sum of its vouchers' shares */
SELECT a.CODIGO AS CUENTA,
    ISNULL((SELECT SUM(x.SALDO) FROM (SELECT m.SALDO FROM dbo.VE_CPTES_SALDO_CLAVE m WHERE m.Cuenta = a.CODIGO) x), 0)
        AS Saldo
FROM dbo.MA_CUENTAS a
WHERE EXISTS (SELECT 1 FROM dbo.V_MV_CPTE c WHERE c.Cuenta = a.CODIGO AND ISNULL(c.ANULADA, 0) = 0
    AND c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP'))
GO
-- Embedded engine only: SQLite's own statements, run as written and left out of
-- the SQL Server script. Each open voucher's row of VE_CPTES_SALDO_CLAVE (its
-- SALDO to the cent other than 0) is kept in TA_SALDO_CPTE_CUENTA. A trigger that
-- sees a row change only names, in TA_SALDO_CPTE_RECALCULO, every voucher whose
-- share may have moved: the voucher, and the other end of each of its
-- applications, since an application counts only while both vouchers stand in
-- one account. A row inserted into TA_TRABAJO_AL_CONFIRMAR works every queued
-- voucher's share once, from the view, and empties the queue: the terminal does
-- it before each of its transactions commits, so a statement that changes many
-- vouchers works each one once, whoever wrote them. Until then every balance
-- takes a queued voucher's share from the view instead of its kept row
-- (VE_SALDO_CPTE_COLA); so the figures read are right whoever writes the file,
-- even a program that never works the queue.
DROP TRIGGER IF EXISTS TR_SALDO_CPTE_RECALCULO;
DROP TRIGGER IF EXISTS TR_SALDO_CPTE_CAMBIADO;
DROP TABLE IF EXISTS TA_SALDO_CPTE_CAMBIADO;
CREATE TABLE IF NOT EXISTS TA_SALDO_CPTE_CUENTA ( /* ours: each open account voucher's share, kept by triggers */
    Cuenta varchar(15) COLLATE TSQL_CI_AS,
    IdVendedor varchar(4) COLLATE TSQL_CI_AS,
    TC varchar(4) COLLATE TSQL_CI_AS,
    SUCURSAL varchar(4) COLLATE TSQL_CI_AS,
    NUMERO varchar(8) COLLATE TSQL_CI_AS,
    LETRA varchar(1) COLLATE TSQL_CI_AS,
    SALDO money
);
CREATE INDEX IF NOT EXISTS IX_TA_SALDO_CPTE_CUENTA_VENDEDOR ON TA_SALDO_CPTE_CUENTA (Cuenta, IdVendedor, SALDO);
CREATE INDEX IF NOT EXISTS IX_TA_SALDO_CPTE_CUENTA_CLAVE ON TA_SALDO_CPTE_CUENTA (TC, SUCURSAL, NUMERO, LETRA);
-- The kept shares summed by account and seller (a NULL written as ''), kept by
-- the kept table's own triggers: a balance reads one row per seller of the
-- account, however many of its vouchers are open. Each sum is money, held to
-- its four decimals at every change, so it never drifts from its rows. Only
-- these triggers write either table.
CREATE TABLE IF NOT EXISTS TA_SALDO_CUENTA_VENDEDOR ( /* ours: the kept shares summed by account and seller */
    Cuenta varchar(15) COLLATE TSQL_CI_AS NOT NULL,
    IdVendedor varchar(4) COLLATE TSQL_CI_AS NOT NULL,
    SALDO money NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_TA_SALDO_CUENTA_VENDEDOR ON TA_SALDO_CUENTA_VENDEDOR (Cuenta, IdVendedor);
DROP TRIGGER IF EXISTS TR_SALDO_CPTE_CUENTA_ALTA;
CREATE TRIGGER TR_SALDO_CPTE_CUENTA_ALTA AFTER INSERT ON TA_SALDO_CPTE_CUENTA
BEGIN
    INSERT INTO TA_SALDO_CUENTA_VENDEDOR (Cuenta, IdVendedor, SALDO)
    VALUES (ifnull(NEW.Cuenta, ''), ifnull(NEW.IdVendedor, ''), round(ifnull(NEW.SALDO, 0), 4))
    ON CONFLICT (Cuenta, IdVendedor) DO UPDATE SET SALDO = round(SALDO + excluded.SALDO, 4);
END;
DROP TRIGGER IF EXISTS TR_SALDO_CPTE_CUENTA_BAJA;
CREATE TRIGGER TR_SALDO_CPTE_CUENTA_BAJA AFTER DELETE ON TA_SALDO_CPTE_CUENTA
BEGIN
    UPDATE TA_SALDO_CUENTA_VENDEDOR SET SALDO = round(SALDO - round(ifnull(OLD.SALDO, 0), 4), 4)
    WHERE Cuenta = ifnull(OLD.Cuenta, '') AND IdVendedor = ifnull(OLD.IdVendedor, '');
END;
CREATE TABLE IF NOT EXISTS TA_SALDO_CPTE_RECALCULO ( /* ours: vouchers whose kept share is to be worked again */
    TC varchar(4) COLLATE TSQL_CI_AS,
    SUCURSAL varchar(4) COLLATE TSQL_CI_AS,
    NUMERO varchar(8) COLLATE TSQL_CI_AS,
    LETRA varchar(1) COLLATE TSQL_CI_AS
);
CREATE INDEX IF NOT EXISTS IX_TA_SALDO_CPTE_RECALCULO_CLAVE ON TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA);
CREATE TABLE IF NOT EXISTS TA_TRABAJO_AL_CONFIRMAR ( /* ours: a row inserted before a commit does the work deferred to it */
    N integer
);
-- The queued vouchers' shares, each worked once as it leaves the queue, from
-- the view by its key; a settled voucher keeps no row.
DROP TRIGGER IF EXISTS TR_SALDO_CPTE_RECALCULO_BAJA;
CREATE TRIGGER TR_SALDO_CPTE_RECALCULO_BAJA AFTER DELETE ON TA_SALDO_CPTE_RECALCULO
BEGIN
    DELETE FROM TA_SALDO_CPTE_CUENTA
    WHERE TC IS OLD.TC AND SUCURSAL IS OLD.SUCURSAL AND NUMERO IS OLD.NUMERO AND LETRA IS OLD.LETRA;
    INSERT INTO TA_SALDO_CPTE_CUENTA (Cuenta, IdVendedor, TC, SUCURSAL, NUMERO, LETRA, SALDO)
    SELECT v.Cuenta, v.IdVendedor, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA, v.SALDO FROM VE_CPTES_SALDO_CLAVE v
    WHERE v.TC IS OLD.TC AND v.SUCURSAL IS OLD.SUCURSAL AND v.NUMERO IS OLD.NUMERO AND v.LETRA IS OLD.LETRA;
    -- Worked once, in the row: a settled voucher's goes again.
    DELETE FROM TA_SALDO_CPTE_CUENTA
    WHERE TC IS OLD.TC AND SUCURSAL IS OLD.SUCURSAL AND NUMERO IS OLD.NUMERO AND LETRA IS OLD.LETRA
      AND round(SALDO, 2) = 0;
END;
DROP TRIGGER IF EXISTS TR_TRABAJO_AL_CONFIRMAR_SALDOS;
CREATE TRIGGER TR_TRABAJO_AL_CONFIRMAR_SALDOS AFTER INSERT ON TA_TRABAJO_AL_CONFIRMAR
BEGIN
    DELETE FROM TA_SALDO_CPTE_RECALCULO;
    DELETE FROM TA_TRABAJO_AL_CONFIRMAR;
END;
-- A voucher of a type that neither owes nor pays moves no share: its triggers
-- do nothing. Otherwise the voucher is named, and the other end of each of its
-- applications, before and after (once where its key stayed).
DROP TRIGGER IF EXISTS TR_V_MV_CPTE_SALDO_ALTA;
CREATE TRIGGER TR_V_MV_CPTE_SALDO_ALTA AFTER INSERT ON V_MV_CPTE
WHEN NEW.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT NEW.TC, NEW.SUCURSAL, NEW.NUMERO, NEW.LETRA
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS NEW.TC AND q.SUCURSAL IS NEW.SUCURSAL
        AND q.NUMERO IS NEW.NUMERO AND q.LETRA IS NEW.LETRA);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN FROM MV_APLICACION a
    WHERE a.TC = NEW.TC AND a.SUCURSAL = NEW.SUCURSAL AND a.NUMERO = NEW.NUMERO AND a.LETRA = NEW.LETRA
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TCO_ORIGEN
          AND q.SUCURSAL IS a.SUCURSAL_ORIGEN AND q.NUMERO IS a.NUMERO_ORIGEN AND q.LETRA IS a.LETRA_ORIGEN);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA FROM MV_APLICACION a
    WHERE a.TCO_ORIGEN = NEW.TC AND a.SUCURSAL_ORIGEN = NEW.SUCURSAL AND a.NUMERO_ORIGEN = NEW.NUMERO
      AND a.LETRA_ORIGEN = NEW.LETRA
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TC AND q.SUCURSAL IS a.SUCURSAL
          AND q.NUMERO IS a.NUMERO AND q.LETRA IS a.LETRA);
END;
DROP TRIGGER IF EXISTS TR_V_MV_CPTE_SALDO_BAJA;
CREATE TRIGGER TR_V_MV_CPTE_SALDO_BAJA AFTER DELETE ON V_MV_CPTE
WHEN OLD.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT OLD.TC, OLD.SUCURSAL, OLD.NUMERO, OLD.LETRA
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS OLD.TC AND q.SUCURSAL IS OLD.SUCURSAL
        AND q.NUMERO IS OLD.NUMERO AND q.LETRA IS OLD.LETRA);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN FROM MV_APLICACION a
    WHERE a.TC = OLD.TC AND a.SUCURSAL = OLD.SUCURSAL AND a.NUMERO = OLD.NUMERO AND a.LETRA = OLD.LETRA
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TCO_ORIGEN
          AND q.SUCURSAL IS a.SUCURSAL_ORIGEN AND q.NUMERO IS a.NUMERO_ORIGEN AND q.LETRA IS a.LETRA_ORIGEN);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA FROM MV_APLICACION a
    WHERE a.TCO_ORIGEN = OLD.TC AND a.SUCURSAL_ORIGEN = OLD.SUCURSAL AND a.NUMERO_ORIGEN = OLD.NUMERO
      AND a.LETRA_ORIGEN = OLD.LETRA
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TC AND q.SUCURSAL IS a.SUCURSAL
          AND q.NUMERO IS a.NUMERO AND q.LETRA IS a.LETRA);
END;
DROP TRIGGER IF EXISTS TR_V_MV_CPTE_SALDO_CAMBIO;
CREATE TRIGGER TR_V_MV_CPTE_SALDO_CAMBIO
AFTER UPDATE OF TC, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, ANULADA, Importe ON V_MV_CPTE
WHEN OLD.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
  OR NEW.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT NEW.TC, NEW.SUCURSAL, NEW.NUMERO, NEW.LETRA
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS NEW.TC AND q.SUCURSAL IS NEW.SUCURSAL
        AND q.NUMERO IS NEW.NUMERO AND q.LETRA IS NEW.LETRA);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT OLD.TC, OLD.SUCURSAL, OLD.NUMERO, OLD.LETRA
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS OLD.TC AND q.SUCURSAL IS OLD.SUCURSAL
        AND q.NUMERO IS OLD.NUMERO AND q.LETRA IS OLD.LETRA);
    -- The other ends move only with what decides whether an application counts:
    -- the key, the account, the voided flag.
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN FROM MV_APLICACION a
    WHERE a.TC = NEW.TC AND a.SUCURSAL = NEW.SUCURSAL AND a.NUMERO = NEW.NUMERO AND a.LETRA = NEW.LETRA
      AND NOT (OLD.TC IS NEW.TC AND OLD.SUCURSAL IS NEW.SUCURSAL AND OLD.NUMERO IS NEW.NUMERO AND OLD.LETRA IS NEW.LETRA
          AND OLD.Cuenta IS NEW.Cuenta AND OLD.ANULADA IS NEW.ANULADA)
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TCO_ORIGEN
          AND q.SUCURSAL IS a.SUCURSAL_ORIGEN AND q.NUMERO IS a.NUMERO_ORIGEN AND q.LETRA IS a.LETRA_ORIGEN);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA FROM MV_APLICACION a
    WHERE a.TCO_ORIGEN = NEW.TC AND a.SUCURSAL_ORIGEN = NEW.SUCURSAL AND a.NUMERO_ORIGEN = NEW.NUMERO
      AND a.LETRA_ORIGEN = NEW.LETRA
      AND NOT (OLD.TC IS NEW.TC AND OLD.SUCURSAL IS NEW.SUCURSAL AND OLD.NUMERO IS NEW.NUMERO AND OLD.LETRA IS NEW.LETRA
          AND OLD.Cuenta IS NEW.Cuenta AND OLD.ANULADA IS NEW.ANULADA)
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TC AND q.SUCURSAL IS a.SUCURSAL
          AND q.NUMERO IS a.NUMERO AND q.LETRA IS a.LETRA);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN FROM MV_APLICACION a
    WHERE a.TC = OLD.TC AND a.SUCURSAL = OLD.SUCURSAL AND a.NUMERO = OLD.NUMERO AND a.LETRA = OLD.LETRA
      AND NOT (OLD.TC IS NEW.TC AND OLD.SUCURSAL IS NEW.SUCURSAL AND OLD.NUMERO IS NEW.NUMERO AND OLD.LETRA IS NEW.LETRA)
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TCO_ORIGEN
          AND q.SUCURSAL IS a.SUCURSAL_ORIGEN AND q.NUMERO IS a.NUMERO_ORIGEN AND q.LETRA IS a.LETRA_ORIGEN);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA FROM MV_APLICACION a
    WHERE a.TCO_ORIGEN = OLD.TC AND a.SUCURSAL_ORIGEN = OLD.SUCURSAL AND a.NUMERO_ORIGEN = OLD.NUMERO
      AND a.LETRA_ORIGEN = OLD.LETRA
      AND NOT (OLD.TC IS NEW.TC AND OLD.SUCURSAL IS NEW.SUCURSAL AND OLD.NUMERO IS NEW.NUMERO AND OLD.LETRA IS NEW.LETRA)
      AND NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS a.TC AND q.SUCURSAL IS a.SUCURSAL
          AND q.NUMERO IS a.NUMERO AND q.LETRA IS a.LETRA);
END;
-- An application moves an amount between its two vouchers; one that can count
-- for neither (a type that does not pay, an origin that neither owes nor pays
-- back) names no one.
DROP TRIGGER IF EXISTS TR_MV_APLICACION_SALDO_ALTA;
CREATE TRIGGER TR_MV_APLICACION_SALDO_ALTA AFTER INSERT ON MV_APLICACION
WHEN NEW.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
  AND NEW.TCO_ORIGEN IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'CB', 'CBCT', 'CBFP')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT NEW.TC, NEW.SUCURSAL, NEW.NUMERO, NEW.LETRA
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS NEW.TC AND q.SUCURSAL IS NEW.SUCURSAL
        AND q.NUMERO IS NEW.NUMERO AND q.LETRA IS NEW.LETRA);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT NEW.TCO_ORIGEN, NEW.SUCURSAL_ORIGEN, NEW.NUMERO_ORIGEN, NEW.LETRA_ORIGEN
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS NEW.TCO_ORIGEN
        AND q.SUCURSAL IS NEW.SUCURSAL_ORIGEN AND q.NUMERO IS NEW.NUMERO_ORIGEN AND q.LETRA IS NEW.LETRA_ORIGEN);
END;
DROP TRIGGER IF EXISTS TR_MV_APLICACION_SALDO_BAJA;
CREATE TRIGGER TR_MV_APLICACION_SALDO_BAJA AFTER DELETE ON MV_APLICACION
WHEN OLD.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
  AND OLD.TCO_ORIGEN IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'CB', 'CBCT', 'CBFP')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT OLD.TC, OLD.SUCURSAL, OLD.NUMERO, OLD.LETRA
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS OLD.TC AND q.SUCURSAL IS OLD.SUCURSAL
        AND q.NUMERO IS OLD.NUMERO AND q.LETRA IS OLD.LETRA);
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT OLD.TCO_ORIGEN, OLD.SUCURSAL_ORIGEN, OLD.NUMERO_ORIGEN, OLD.LETRA_ORIGEN
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS OLD.TCO_ORIGEN
        AND q.SUCURSAL IS OLD.SUCURSAL_ORIGEN AND q.NUMERO IS OLD.NUMERO_ORIGEN AND q.LETRA IS OLD.LETRA_ORIGEN);
END;
DROP TRIGGER IF EXISTS TR_MV_APLICACION_SALDO_CAMBIO;
CREATE TRIGGER TR_MV_APLICACION_SALDO_CAMBIO
AFTER UPDATE OF TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE
ON MV_APLICACION
WHEN (OLD.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
      AND OLD.TCO_ORIGEN IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'CB', 'CBCT', 'CBFP'))
  OR (NEW.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
      AND NEW.TCO_ORIGEN IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'CB', 'CBCT', 'CBFP'))
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT x.TC, x.SUCURSAL, x.NUMERO, x.LETRA
    FROM (SELECT OLD.TC AS TC, OLD.SUCURSAL AS SUCURSAL, OLD.NUMERO AS NUMERO, OLD.LETRA AS LETRA
          UNION ALL SELECT OLD.TCO_ORIGEN, OLD.SUCURSAL_ORIGEN, OLD.NUMERO_ORIGEN, OLD.LETRA_ORIGEN
          UNION ALL SELECT NEW.TC, NEW.SUCURSAL, NEW.NUMERO, NEW.LETRA
          UNION ALL SELECT NEW.TCO_ORIGEN, NEW.SUCURSAL_ORIGEN, NEW.NUMERO_ORIGEN, NEW.LETRA_ORIGEN) x
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC IS x.TC AND q.SUCURSAL IS x.SUCURSAL
        AND q.NUMERO IS x.NUMERO AND q.LETRA IS x.LETRA);
END;
-- A receipt taken with a sale (CBCT, CBFP) counts what the customer line of its
-- entry collected: the lines under its own type, or under the type the shop
-- books CBCT as (EQU_CBCT), with the receipt's point of sale, number and letter.
DROP TRIGGER IF EXISTS TR_MV_ASIENTOS_SALDO_ALTA;
CREATE TRIGGER TR_MV_ASIENTOS_SALDO_ALTA AFTER INSERT ON MV_ASIENTOS
WHEN NEW.TC IN ('CBCT', 'CBFP')
  OR NEW.TC = (SELECT ltrim(rtrim(k.VALOR)) FROM TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT x.TC, NEW.SUCURSAL, NEW.NUMERO, NEW.LETRA FROM (SELECT 'CBCT' AS TC UNION ALL SELECT 'CBFP') x
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC = x.TC AND q.SUCURSAL IS NEW.SUCURSAL
        AND q.NUMERO IS NEW.NUMERO AND q.LETRA IS NEW.LETRA);
END;
DROP TRIGGER IF EXISTS TR_MV_ASIENTOS_SALDO_BAJA;
CREATE TRIGGER TR_MV_ASIENTOS_SALDO_BAJA AFTER DELETE ON MV_ASIENTOS
WHEN OLD.TC IN ('CBCT', 'CBFP')
  OR OLD.TC = (SELECT ltrim(rtrim(k.VALOR)) FROM TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT x.TC, OLD.SUCURSAL, OLD.NUMERO, OLD.LETRA FROM (SELECT 'CBCT' AS TC UNION ALL SELECT 'CBFP') x
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC = x.TC AND q.SUCURSAL IS OLD.SUCURSAL
        AND q.NUMERO IS OLD.NUMERO AND q.LETRA IS OLD.LETRA);
END;
DROP TRIGGER IF EXISTS TR_MV_ASIENTOS_SALDO_CAMBIO;
CREATE TRIGGER TR_MV_ASIENTOS_SALDO_CAMBIO
AFTER UPDATE OF TC, SUCURSAL, NUMERO, LETRA, Cuenta, "DEBE-HABER", Importe ON MV_ASIENTOS
WHEN OLD.TC IN ('CBCT', 'CBFP') OR NEW.TC IN ('CBCT', 'CBFP')
  OR OLD.TC = (SELECT ltrim(rtrim(k.VALOR)) FROM TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
  OR NEW.TC = (SELECT ltrim(rtrim(k.VALOR)) FROM TA_CONFIGURACION k WHERE k.CLAVE = 'EQU_CBCT')
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT DISTINCT t.TC, x.SUCURSAL, x.NUMERO, x.LETRA
    FROM (SELECT 'CBCT' AS TC UNION ALL SELECT 'CBFP') t
    CROSS JOIN (SELECT OLD.SUCURSAL AS SUCURSAL, OLD.NUMERO AS NUMERO, OLD.LETRA AS LETRA
                UNION ALL SELECT NEW.SUCURSAL, NEW.NUMERO, NEW.LETRA) x
    WHERE NOT EXISTS (SELECT 1 FROM TA_SALDO_CPTE_RECALCULO q WHERE q.TC = t.TC AND q.SUCURSAL IS x.SUCURSAL
        AND q.NUMERO IS x.NUMERO AND q.LETRA IS x.LETRA);
END;
-- Which type the shop books CBCT as changes what every CBCT receipt collected.
DROP TRIGGER IF EXISTS TR_TA_CONFIGURACION_SALDO_ALTA;
CREATE TRIGGER TR_TA_CONFIGURACION_SALDO_ALTA AFTER INSERT ON TA_CONFIGURACION
WHEN NEW.CLAVE = 'EQU_CBCT'
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT c.TC, c.SUCURSAL, c.NUMERO, c.LETRA FROM V_MV_CPTE c WHERE c.TC = 'CBCT';
END;
DROP TRIGGER IF EXISTS TR_TA_CONFIGURACION_SALDO_BAJA;
CREATE TRIGGER TR_TA_CONFIGURACION_SALDO_BAJA AFTER DELETE ON TA_CONFIGURACION
WHEN OLD.CLAVE = 'EQU_CBCT'
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT c.TC, c.SUCURSAL, c.NUMERO, c.LETRA FROM V_MV_CPTE c WHERE c.TC = 'CBCT';
END;
DROP TRIGGER IF EXISTS TR_TA_CONFIGURACION_SALDO_CAMBIO;
CREATE TRIGGER TR_TA_CONFIGURACION_SALDO_CAMBIO AFTER UPDATE OF CLAVE, VALOR ON TA_CONFIGURACION
WHEN OLD.CLAVE = 'EQU_CBCT' OR NEW.CLAVE = 'EQU_CBCT'
BEGIN
    INSERT INTO TA_SALDO_CPTE_RECALCULO (TC, SUCURSAL, NUMERO, LETRA)
    SELECT c.TC, c.SUCURSAL, c.NUMERO, c.LETRA FROM V_MV_CPTE c WHERE c.TC = 'CBCT';
END;
-- What the queued vouchers change in the kept shares: each one's kept row taken
-- out, its row of the per-voucher view put in. Empty when the queue is.
DROP VIEW IF EXISTS VE_SALDO_CPTE_COLA;
CREATE VIEW VE_SALDO_CPTE_COLA AS /* ours: the queued vouchers' shares, kept row out and the view's row in */
SELECT k.Cuenta, k.IdVendedor, -k.SALDO AS SALDO
FROM (SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA FROM TA_SALDO_CPTE_RECALCULO) q CROSS JOIN TA_SALDO_CPTE_CUENTA k
WHERE k.TC IS q.TC AND k.SUCURSAL IS q.SUCURSAL AND k.NUMERO IS q.NUMERO AND k.LETRA IS q.LETRA
UNION ALL
SELECT v.Cuenta, v.IdVendedor, v.SALDO
FROM (SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA FROM TA_SALDO_CPTE_RECALCULO) q CROSS JOIN VE_CPTES_SALDO_CLAVE v
WHERE v.TC IS q.TC AND v.SUCURSAL IS q.SUCURSAL AND v.NUMERO IS q.NUMERO AND v.LETRA IS q.LETRA;
-- Each account voucher's share as the balances count it: its kept row, or, while
-- it waits in the queue, its row of the per-voucher view. The balances read the
-- sums by seller and VE_SALDO_CPTE_COLA instead, apart: a sum over this union
-- would pass every kept row of the account through it.
DROP VIEW IF EXISTS VE_SALDO_CPTE_MANTENIDO;
CREATE VIEW VE_SALDO_CPTE_MANTENIDO AS /* ours: the kept shares, the queued vouchers' worked from the view */
SELECT k.Cuenta, k.IdVendedor, k.SALDO FROM TA_SALDO_CPTE_CUENTA k
UNION ALL
SELECT m.Cuenta, m.IdVendedor, m.SALDO FROM VE_SALDO_CPTE_COLA m;
-- The whole balance, the sum of the same shares, read as they are: the account's
-- sums by seller, and what the queue changes in them.
DROP VIEW IF EXISTS Ve_SaldosCta;
CREATE VIEW Ve_SaldosCta AS /* ours: each account's balance, the sum of its vouchers' shares */
SELECT a.CODIGO AS CUENTA,
    ifnull((SELECT SUM(g.SALDO) FROM TA_SALDO_CUENTA_VENDEDOR g WHERE g.Cuenta = a.CODIGO), 0)
    + ifnull((SELECT SUM(m.SALDO) FROM VE_SALDO_CPTE_COLA m WHERE m.Cuenta = a.CODIGO), 0) AS Saldo
FROM MA_CUENTAS a
WHERE EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE c.Cuenta = a.CODIGO AND ifnull(c.ANULADA, 0) = 0
    AND c.TC IN ('FC', 'TK', 'TKFC', 'ND', 'FP', 'NC', 'NCFP', 'CB', 'CBCT', 'CBFP'));
-- The SQL Server types of these views' columns, which the translator records for
-- the views it makes itself: a sum of SALDO is money wherever it is read.
INSERT OR REPLACE INTO tsql_view_columns (view_name, column_name, type_name) VALUES
    ('VE_SALDO_CPTE_COLA', 'Cuenta', 'varchar(15)'), ('VE_SALDO_CPTE_COLA', 'IdVendedor', 'varchar(4)'),
    ('VE_SALDO_CPTE_COLA', 'SALDO', 'money'),
    ('VE_SALDO_CPTE_MANTENIDO', 'Cuenta', 'varchar(15)'), ('VE_SALDO_CPTE_MANTENIDO', 'IdVendedor', 'varchar(4)'),
    ('VE_SALDO_CPTE_MANTENIDO', 'SALDO', 'money'),
    ('Ve_SaldosCta', 'CUENTA', 'varchar(15)'), ('Ve_SaldosCta', 'Saldo', 'money');
GO
