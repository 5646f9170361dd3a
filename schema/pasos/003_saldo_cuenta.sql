-- An account's balance read from its vouchers on every till, not from the
-- running balances only a till with a central server keeps.
CREATE VIEW dbo.Ve_SaldosCta AS /* ours: unpaid vouchers less pending credits, per account */
SELECT a.CODIGO AS CUENTA,
    ISNULL((SELECT SUM(i.SALDO) FROM dbo.VE_CPTES_IMPAGOS i WHERE i.Cuenta = a.CODIGO), 0)
    - ISNULL((SELECT SUM(p.SALDO) FROM dbo.VE_CPTES_CREDITOS_PENDIENTES p WHERE p.Cuenta = a.CODIGO), 0) AS Saldo
FROM dbo.MA_CUENTAS a
WHERE EXISTS (SELECT 1 FROM dbo.VE_CPTES_IMPAGOS i WHERE i.Cuenta = a.CODIGO)
   OR EXISTS (SELECT 1 FROM dbo.VE_CPTES_CREDITOS_PENDIENTES p WHERE p.Cuenta = a.CODIGO)
GO
