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
-- The point-of-sale check of a voucher's number reads the book's A_SUC_DEFAULT
-- whatever letter the book serves: a book that only named the point of sale of
-- its own letter (B, R or X) names it there too, so delivery notes, orders,
-- proformas and their receipts can be saved.
UPDATE V_TA_CPTE SET A_SUC_DEFAULT = COALESCE(B_SUC_DEFAULT, R_SUC_DEFAULT, X_SUC_DEFAULT, C_SUC_DEFAULT, E_SUC_DEFAULT,
        M_SUC_DEFAULT)
WHERE A_SUC_DEFAULT IS NULL AND Sistema = 'VENTAS'
GO
