-- Taking payments in the demo shop: the cash payment the totals screen
-- proposes for what is still to pay (and writes the change with), and the
-- quick payment buttons of the payment tab (value: payment code; auxiliary
-- value: the picture's identifier, 103 cash, 101 credit card).
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT 'MEDIODEPAGOCONTADO', 'EF', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'MEDIODEPAGOCONTADO')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo)
SELECT '0MPMASUTILIZADOS', 'EF', '103', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = '0MPMASUTILIZADOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo)
SELECT '1MPMASUTILIZADOS', 'TJ', '101', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = '1MPMASUTILIZADOS')
GO
