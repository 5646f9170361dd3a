-- The demo's stored vouchers, like any shop's, are in its accounts' running
-- balances: filled from the account views once every voucher is in (this file
-- runs last).
DELETE FROM dbo.VT_SALDOS_CUENTA
GO
INSERT INTO dbo.VT_SALDOS_CUENTA (Cuenta, IdVendedor, Saldo)
SELECT m.Cuenta, '', SUM(m.SALDO) FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE m.Cuenta IS NOT NULL GROUP BY m.Cuenta
GO
INSERT INTO dbo.VT_SALDOS_CUENTA (Cuenta, IdVendedor, Saldo)
SELECT m.Cuenta, m.IdVendedor, SUM(m.SALDO) FROM dbo.VE_CPTES_SALDO_CUENTA m
WHERE m.Cuenta IS NOT NULL AND m.IdVendedor IS NOT NULL AND m.IdVendedor <> '' GROUP BY m.Cuenta, m.IdVendedor
GO
