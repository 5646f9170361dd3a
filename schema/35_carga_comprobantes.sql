-- What the loading of a stored voucher into a new one reads besides the
-- voucher tables themselves.
--
-- The quantity of each article of an origin voucher that later live vouchers
-- already took: their article lines, grouped by the origin their header names.
CREATE VIEW dbo.VT_V_MV_INSUMOS_APLICACION AS /* ours: article lines of applying vouchers by origin and article */
SELECT c.TCOrigen AS TCO_ORIGEN, c.ComprobanteOrigen AS IDCOMPROBANTEORIGEN, i.IdArticulo AS IDARTICULO,
    SUM(ISNULL(i.Cantidad, 0)) AS CantidadAplicada
FROM dbo.V_MV_CPTEINSUMOS i
    INNER JOIN dbo.V_MV_CPTE c ON c.TC = i.TC AND c.IdComprobante = i.IdComprobante AND c.IdComplemento = i.IdComplemento
WHERE ISNULL(c.ANULADA, 0) = 0 AND c.TCOrigen IS NOT NULL
GROUP BY c.TCOrigen, c.ComprobanteOrigen, i.IdArticulo
GO
