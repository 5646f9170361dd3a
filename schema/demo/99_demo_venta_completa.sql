-- The sale the README walks through edits a line's quantity in the article
-- grid, so the demo shop has the grid's cells open for editing.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT 'HABILITAGRIDTPV', 'SI', 'DATOS' WHERE NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'HABILITAGRIDTPV')
GO
