-- Step 052: the balance the sale and the credit check read is the account
-- views' (Ve_SaldosCta), read from the vouchers whoever wrote them; the running
-- balance that only this terminal's statement lists moved (VT_SALDOS_CUENTA)
-- and their work table go. Each batch drops only a table that is there.
DROP TABLE dbo.VT_SALDOS_CUENTA_PASO
GO
DROP TABLE dbo.VT_SALDOS_CUENTA
GO
