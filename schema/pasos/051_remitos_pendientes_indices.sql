-- The pending list keeps to the applications' indexes whatever the statistics
-- say: statistics taken while a shop's applications were few made it read them
-- all for every note once they grew.
CREATE VIEW dbo.V_RemitosPendientes AS /* ours: delivery notes not voided that no live voucher took up in full (under partial deliveries: with a line quantity left, a voucher that kept what it took of each line counting by those quantities); columns as the voucher query and the load command read them */
SELECT c.CUENTA, c.ANULADA, c.Nombre, c.APROBADO, c.TC, c.IDCOMPROBANTE, c.IdComplemento AS IDCOMPLEMENTO, c.ID,
    c.FECHA, c.Importe, c.FINALIZADA, c.EnComodato AS ENCOMODATO
FROM dbo.V_MV_CPTE c
WHERE c.TC = 'RM' AND ISNULL(c.ANULADA, 0) = 0
  AND ((ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') <> 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a WITH (INDEX(IX_MV_APLICACION_ORIGEN))
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0))
    OR (ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') = 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a WITH (INDEX(IX_MV_APLICACION_ORIGEN))
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0
              AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION_INSUMOS q WHERE q.TC = v.TC AND q.IdComprobante = v.IdComprobante)
              AND (ISNULL(v.ComprobanteOrigen, '') <> c.IdComprobante
                   OR EXISTS (SELECT * FROM dbo.MV_APLICACION o WITH (INDEX(IX_MV_APLICACION_CPTE))
                       WHERE o.TC = a.TC AND o.SUCURSAL = a.SUCURSAL AND o.NUMERO = a.NUMERO AND o.LETRA = a.LETRA
                         AND o.TCO_ORIGEN = a.TCO_ORIGEN
                         AND o.SUCURSAL_ORIGEN + o.NUMERO_ORIGEN + o.LETRA_ORIGEN <> a.SUCURSAL_ORIGEN + a.NUMERO_ORIGEN + a.LETRA_ORIGEN)))
        AND EXISTS (SELECT * FROM dbo.VT_V_MV_CPTEINSUMOS_TOMADO t
            WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IdComprobante AND ABS(t.Cantidad) > ABS(t.CantidadTomada))))
GO
