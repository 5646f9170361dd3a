-- Step 052: the balance the sale and the credit check read is the account
-- views' (Ve_SaldosCta), read from the vouchers whoever wrote them; the running
-- balance that only this terminal's statement lists moved (VT_SALDOS_CUENTA)
-- and their work table go (each batch drops only a table that is there); the
-- account's vouchers get the index the sum walks.
DROP TABLE dbo.VT_SALDOS_CUENTA_PASO
GO
DROP TABLE dbo.VT_SALDOS_CUENTA
GO
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_SALDO_CUENTA ON dbo.V_MV_CPTE (Cuenta, IdVendedor, TC, ANULADA, Importe, SUCURSAL,
    NUMERO, LETRA, IdComprobante)
GO
