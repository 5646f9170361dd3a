-- Warehouse positions of each deposit, and the balance the position entry
-- reads: per deposit, position, article, lot and unit, from the live stock
-- movements (a movement without a position is the deposit's own balance).
CREATE TABLE dbo.MA_POSICIONES (
    iddeposito varchar(4) NOT NULL,
    IDPOSICION varchar(15) NOT NULL,
    ordeningreso int NULL,
    PRIMARY KEY (iddeposito, IDPOSICION)
)
GO
CREATE VIEW dbo.AC_SALDOSLAYOUT AS /* ours: balance per deposit, position, article, lot and unit from the live stock movements */
SELECT IdDeposito AS iddeposito, IdPosicion AS idposicion, IdArticulo AS idarticulo, NroLote AS nrolote,
       IdUnidad AS idunidadbase, SUM(Cantidad) AS saldo
FROM dbo.V_MV_STOCK
WHERE ISNULL(ANULADO, 0) = 0
GROUP BY IdDeposito, IdPosicion, IdArticulo, NroLote, IdUnidad
GO
