-- The article registration form of the demo shop: pictures live in the
-- IMAGENES folder of the data folder, with their thumbnails below it.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT 'RUTAIMAGENES', 'IMAGENES\', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'RUTAIMAGENES')
GO
-- The shop's second VAT rate, so an article at 10.5 % passes the rate check.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT 'PIVADIF', '10.5', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'PIVADIF')
GO
-- The list the article master program gives a new article's price.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT 'ListaAltaArticulos', '   1', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'ListaAltaArticulos')
GO
