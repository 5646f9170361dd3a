-- The stock balances the stock module reads, derived from the live stock
-- movement rows (V_MV_STOCK, created before this file).
CREATE VIEW dbo.STK_SALDOS_UNIDADES AS /* ours: stock per article, unit and deposit from the live stock movements */
SELECT IdArticulo AS IDARTICULO, IdUnidad AS EQUIVALENCIA, IdDeposito AS IDDEPOSITO, SUM(Cantidad) AS STOCK
FROM dbo.V_MV_STOCK
WHERE ISNULL(ANULADO, 0) = 0
GROUP BY IdArticulo, IdUnidad, IdDeposito
GO
CREATE VIEW dbo.STK_SERIES_Y_LOTES AS /* ours: stock per article, deposit, lot, serial and position from the live stock movements */
SELECT IdArticulo, IdDeposito AS IDDEPOSITO, NroLote, NroSerie, IdPosicion, SUM(Cantidad) AS Cantidad
FROM dbo.V_MV_STOCK
WHERE ISNULL(ANULADO, 0) = 0
GROUP BY IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion
GO
-- Where an article's balance is looked up by article and deposit.
CREATE INDEX IX_V_MV_STOCK_ARTICULO_DEPOSITO ON dbo.V_MV_STOCK (IdArticulo, IdDeposito)
GO
