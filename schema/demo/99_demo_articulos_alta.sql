-- The article registration form of the demo shop: pictures live in the
-- IMAGENES folder of the data folder, with their thumbnails below it.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT 'RUTAIMAGENES', 'IMAGENES\', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'RUTAIMAGENES')
GO
