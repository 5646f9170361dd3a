-- The demo shop's ticket-invoice goes through the fiscal printer, of letter A and of letter B (the final
-- consumer's way round the printer's limit of a ticket): its book gets the letter-B range and both letters
-- the printer as their destination, as schema/demo makes them. Only the demo shop's file (its business unit
-- COMERCIO DEMO S.A., CUIT 30-00000000-0) is touched: a shop's own books and destinations are its own. Each
-- batch changes nothing the second time.
UPDATE dbo.V_TA_CPTE SET Letras = 'AB', B_SUC_DEFAULT = 2, B_NRO_DESDE = 1, B_NRO_HASTA = 99999999, B_ULTIMO_NRO = 0
WHERE CODIGO = 'TKFC' AND Sistema = 'VENTAS' AND Letras = 'A' AND B_NRO_HASTA IS NULL
  AND EXISTS (SELECT * FROM dbo.V_TA_UNIDADNEGOCIO u WHERE u.razon_social = 'COMERCIO DEMO S.A.' AND u.Cuit = '30-00000000-0')
GO
INSERT INTO dbo.TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'TKFC', 'A', NULL, '', '1', 0, 'Controlador Fiscal: EPSON'
WHERE NOT EXISTS (SELECT * FROM dbo.TA_CONFIG_IMP_CPTE WHERE TC = 'TKFC' AND LETRA = 'A')
  AND EXISTS (SELECT * FROM dbo.V_TA_UNIDADNEGOCIO u WHERE u.razon_social = 'COMERCIO DEMO S.A.' AND u.Cuit = '30-00000000-0')
GO
INSERT INTO dbo.TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'TKFC', 'B', NULL, '', '1', 0, 'Controlador Fiscal: EPSON'
WHERE NOT EXISTS (SELECT * FROM dbo.TA_CONFIG_IMP_CPTE WHERE TC = 'TKFC' AND LETRA = 'B')
  AND EXISTS (SELECT * FROM dbo.V_TA_UNIDADNEGOCIO u WHERE u.razon_social = 'COMERCIO DEMO S.A.' AND u.Cuit = '30-00000000-0')
GO
