-- The operating-date range of the demo shop: the save refuses a voucher dated
-- outside it, so the demo opens it wide enough for any date the demo is run on.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT t.CLAVE, t.VALOR, 'DATOS' FROM (
    SELECT 'FECHAOPERDESDE' AS CLAVE, '01/01/2020' AS VALOR UNION ALL SELECT 'FECHAOPERHASTA', '31/12/2030') t
WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION k WHERE k.CLAVE = t.CLAVE)
GO
-- The counter's final consumer needs an address for its vouchers to pass the
-- save's checks; the shop's own counter stands in for it.
UPDATE MA_CUENTASADIC SET CALLE = 'MOSTRADOR' WHERE CODIGO = '1103000' AND COALESCE(CALLE, '') = ''
GO
-- The point-of-sale check of a stored voucher's number reads the book's
-- A_SUC_DEFAULT; the ticket book only named its letter-B point of sale.
UPDATE V_TA_CPTE SET A_SUC_DEFAULT = B_SUC_DEFAULT WHERE CODIGO IN ('TK', 'TKFC') AND A_SUC_DEFAULT IS NULL
    AND B_SUC_DEFAULT IS NOT NULL
GO
