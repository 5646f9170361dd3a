-- What live vouchers took of each line of a delivery or order note, which the
-- loads and the pending list read, and the pending list itself.
CREATE VIEW dbo.VT_V_MV_INSUMOS_APLICACION AS /* ours: article lines of applying vouchers by origin and article */
SELECT x.TCO_ORIGEN, x.IDCOMPROBANTEORIGEN, x.IDARTICULO, x.Cantidad AS CantidadAplicada
FROM (SELECT c.TCOrigen AS TCO_ORIGEN, c.ComprobanteOrigen AS IDCOMPROBANTEORIGEN, i.IdArticulo AS IDARTICULO,
          ISNULL(i.Cantidad, 0) AS Cantidad
      FROM dbo.V_MV_CPTEINSUMOS i
          INNER JOIN dbo.V_MV_CPTE c ON c.TC = i.TC AND c.IdComprobante = i.IdComprobante AND c.IdComplemento = i.IdComplemento
      WHERE ISNULL(c.ANULADA, 0) = 0 AND c.TCOrigen IS NOT NULL
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION_INSUMOS q WHERE q.TC = c.TC AND q.IdComprobante = c.IdComprobante)
      UNION ALL
      SELECT q.TCO_ORIGEN, q.IdComprobanteOrigen, q.IdArticulo, ISNULL(q.Cantidad, 0)
      FROM dbo.MV_APLICACION_INSUMOS q
          INNER JOIN dbo.V_MV_CPTE c ON c.TC = q.TC AND c.IdComprobante = q.IdComprobante AND c.IdComplemento = 0
      WHERE ISNULL(c.ANULADA, 0) = 0) x
GO
CREATE VIEW dbo.VT_V_MV_CPTEINSUMOS_LINEA AS /* ours: article lines with what live vouchers kept having taken of each */
SELECT i.ID, i.TC, i.IdComprobante AS IDCOMPROBANTE, i.IdArticulo AS IDARTICULO, ISNULL(i.Cantidad, 0) AS Cantidad,
    ISNULL((SELECT SUM(ISNULL(q.Cantidad, 0)) FROM dbo.MV_APLICACION_INSUMOS q
        INNER JOIN dbo.V_MV_CPTE qc ON qc.TC = q.TC AND qc.IdComprobante = q.IdComprobante AND qc.IdComplemento = 0
        WHERE q.TCO_ORIGEN = i.TC AND q.IdComprobanteOrigen = i.IdComprobante AND q.IdLineaOrigen = i.ID
          AND ISNULL(qc.ANULADA, 0) = 0), 0) AS CantidadLinea
FROM dbo.V_MV_CPTEINSUMOS i
WHERE i.IdComplemento = 0
GO
CREATE VIEW dbo.VT_V_MV_CPTEINSUMOS_ARTICULO AS /* ours: article lines with what was taken of their article naming no line */
SELECT l.ID, l.TC, l.IDCOMPROBANTE, l.IDARTICULO, l.Cantidad, l.CantidadLinea,
    CASE WHEN l.Cantidad > l.CantidadLinea THEN l.Cantidad - l.CantidadLinea ELSE 0 END AS Libre,
    ISNULL((SELECT SUM(ISNULL(li.Cantidad, 0)) FROM dbo.V_MV_CPTE lc
        INNER JOIN dbo.V_MV_CPTEINSUMOS li ON li.TC = lc.TC AND li.IdComprobante = lc.IdComprobante
            AND li.IdComplemento = lc.IdComplemento
        WHERE lc.ComprobanteOrigen = l.IDCOMPROBANTE AND lc.TCOrigen = l.TC AND li.IdArticulo = l.IDARTICULO
          AND ISNULL(lc.ANULADA, 0) = 0
          AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION_INSUMOS q WHERE q.TC = lc.TC AND q.IdComprobante = lc.IdComprobante)), 0)
    + ISNULL((SELECT SUM(ISNULL(q.Cantidad, 0)) FROM dbo.MV_APLICACION_INSUMOS q
        INNER JOIN dbo.V_MV_CPTE qc ON qc.TC = q.TC AND qc.IdComprobante = q.IdComprobante AND qc.IdComplemento = 0
        WHERE q.TCO_ORIGEN = l.TC AND q.IdComprobanteOrigen = l.IDCOMPROBANTE AND q.IdArticulo = l.IDARTICULO
          AND ISNULL(qc.ANULADA, 0) = 0
          AND NOT EXISTS (SELECT * FROM dbo.V_MV_CPTEINSUMOS o WHERE o.ID = q.IdLineaOrigen AND o.TC = q.TCO_ORIGEN
              AND o.IdComprobante = q.IdComprobanteOrigen AND o.IdComplemento = 0)), 0) AS SinLinea,
    ISNULL((SELECT SUM(CASE WHEN m.Cantidad > m.CantidadLinea THEN m.Cantidad - m.CantidadLinea ELSE 0 END)
        FROM dbo.VT_V_MV_CPTEINSUMOS_LINEA m
        WHERE m.TC = l.TC AND m.IDCOMPROBANTE = l.IDCOMPROBANTE AND m.IDARTICULO = l.IDARTICULO AND m.ID < l.ID), 0) AS Anterior,
    CASE WHEN EXISTS (SELECT * FROM dbo.V_MV_CPTEINSUMOS m WHERE m.TC = l.TC AND m.IdComprobante = l.IDCOMPROBANTE
        AND m.IdArticulo = l.IDARTICULO AND m.IdComplemento = 0 AND m.ID > l.ID) THEN 0 ELSE 1 END AS Ultima
FROM dbo.VT_V_MV_CPTEINSUMOS_LINEA l
GO
CREATE VIEW dbo.VT_V_MV_CPTEINSUMOS_TOMADO AS /* ours: article lines with what live vouchers took of each */
SELECT a.ID, a.TC, a.IDCOMPROBANTE, a.IDARTICULO, a.Cantidad,
    a.CantidadLinea + CASE
        WHEN a.SinLinea <= 0 THEN CASE WHEN a.Ultima = 1 THEN a.SinLinea ELSE 0 END
        WHEN a.SinLinea <= a.Anterior THEN 0
        WHEN a.Ultima = 1 THEN a.SinLinea - a.Anterior
        WHEN a.SinLinea - a.Anterior < a.Libre THEN a.SinLinea - a.Anterior
        ELSE a.Libre END AS CantidadTomada
FROM dbo.VT_V_MV_CPTEINSUMOS_ARTICULO a
GO
CREATE VIEW dbo.V_RemitosPendientes AS /* ours: delivery notes not voided that no live voucher took up in full (under partial deliveries: with a line quantity left, a voucher that kept what it took of each line counting by those quantities); columns as the voucher query and the load command read them */
SELECT c.CUENTA, c.ANULADA, c.Nombre, c.APROBADO, c.TC, c.IDCOMPROBANTE, c.IdComplemento AS IDCOMPLEMENTO, c.ID,
    c.FECHA, c.Importe, c.FINALIZADA, c.EnComodato AS ENCOMODATO
FROM dbo.V_MV_CPTE c
WHERE c.TC = 'RM' AND ISNULL(c.ANULADA, 0) = 0
  AND ((ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') <> 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0))
    OR (ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') = 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0
              AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION_INSUMOS q WHERE q.TC = v.TC AND q.IdComprobante = v.IdComprobante)
              AND (ISNULL(v.ComprobanteOrigen, '') <> c.IdComprobante
                   OR EXISTS (SELECT * FROM dbo.MV_APLICACION o
                       WHERE o.TC = a.TC AND o.SUCURSAL = a.SUCURSAL AND o.NUMERO = a.NUMERO AND o.LETRA = a.LETRA
                         AND o.TCO_ORIGEN = a.TCO_ORIGEN
                         AND o.SUCURSAL_ORIGEN + o.NUMERO_ORIGEN + o.LETRA_ORIGEN <> a.SUCURSAL_ORIGEN + a.NUMERO_ORIGEN + a.LETRA_ORIGEN)))
        AND EXISTS (SELECT * FROM dbo.VT_V_MV_CPTEINSUMOS_TOMADO t
            WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IdComprobante AND ABS(t.Cantidad) > ABS(t.CantidadTomada))))
GO
