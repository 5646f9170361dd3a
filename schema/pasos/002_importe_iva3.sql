-- The VAT of a voucher's third rate, which the save stores in its header.
ALTER TABLE dbo.V_MV_CPTE ADD ImporteIVA3 money NULL
GO
