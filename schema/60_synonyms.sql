-- The restricted synonyms read instead of their base tables by users who are not
-- administrators; on the embedded engine they are views recorded as synonyms.
CREATE VIEW dbo.SS_MA_CUENTAS AS SELECT * FROM dbo.MA_CUENTAS
GO
