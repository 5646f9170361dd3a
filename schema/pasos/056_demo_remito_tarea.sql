-- The demo shop's delivery note 0001-00000911-R holds its installation task as a typed line takes it from the
-- task master, whose rate is net of VAT (100,00 an hour at 21 %): 121,00 an hour with VAT and 100,00 without,
-- 181,50 over its 1:30, and the note's amount its lines' total (242,00 and 181,50), as schema/demo makes it. An
-- earlier demo held 100,00 with VAT and 82,64 without, so the same task cost less loaded than typed. Only the
-- demo shop's file (its business unit COMERCIO DEMO S.A., CUIT 30-00000000-0) is touched, and only a note still
-- holding the earlier figures that no voucher took up: what an invoice already billed stays as billed. Each batch
-- changes nothing the second time.
UPDATE dbo.V_MV_CPTETAREAS SET ValorHora = 121, ValorHora_S_IVA = 100, Total = 181.5
WHERE TC = 'RM' AND IdComprobante = '000100000911R' AND IdTarea = '  71'
  AND Horas = 90 AND ValorHora = 100 AND ValorHora_S_IVA = 82.64 AND Total = 150
  AND EXISTS (SELECT * FROM dbo.V_MV_CPTE c
              WHERE c.TC = 'RM' AND c.IdComprobante = '000100000911R' AND c.Importe = 392
                AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
                                WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                                  AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA))
  AND EXISTS (SELECT * FROM dbo.V_TA_UNIDADNEGOCIO u WHERE u.razon_social = 'COMERCIO DEMO S.A.' AND u.Cuit = '30-00000000-0')
GO
UPDATE dbo.V_MV_CPTE SET Importe = 423.5
WHERE TC = 'RM' AND IdComprobante = '000100000911R' AND Importe = 392
  AND EXISTS (SELECT * FROM dbo.V_MV_CPTETAREAS t
              WHERE t.TC = 'RM' AND t.IdComprobante = '000100000911R' AND t.IdTarea = '  71'
                AND t.ValorHora = 121 AND t.ValorHora_S_IVA = 100 AND t.Total = 181.5)
  AND EXISTS (SELECT * FROM dbo.V_TA_UNIDADNEGOCIO u WHERE u.razon_social = 'COMERCIO DEMO S.A.' AND u.Cuit = '30-00000000-0')
GO
