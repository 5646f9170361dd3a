-- What the loading of a stored voucher into a new one reads besides the
-- voucher tables themselves.
--
-- What a voucher took of its origins where its own lines do not say it,
-- article by article: a voucher that bills several delivery notes at once
-- merges the notes' equal articles, so its save keeps here the quantity each
-- note gave; an invoice of a prepared order note takes what the order's lines
-- had still to invoice (in the order's unit, whatever unit or substitute the
-- invoice line shows), one row per order line, which `IdLineaOrigen` names, so
-- that a void gives each line back exactly that.
CREATE TABLE dbo.MV_APLICACION_INSUMOS ( /* ours */
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_MV_APLICACION_INSUMOS PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    TCO_ORIGEN varchar(4) NULL,
    IdComprobanteOrigen varchar(13) NULL,
    IdArticulo varchar(25) NULL,
    Cantidad float NULL,
    IdLineaOrigen int NULL
)
GO
CREATE INDEX IX_MV_APLICACION_INSUMOS_ORIGEN ON dbo.MV_APLICACION_INSUMOS (TCO_ORIGEN, IdComprobanteOrigen, IdArticulo)
GO
CREATE INDEX IX_MV_APLICACION_INSUMOS_CPTE ON dbo.MV_APLICACION_INSUMOS (TC, IdComprobante)
GO

-- What later live vouchers took of each article of an origin voucher, a row
-- per line: their article lines under the origin their header names; for a
-- voucher that kept what it took of each note, those quantities instead.
-- Readers add them up for the origin they ask about: a grouped view would be
-- summed whole before the origin is picked, on every voucher the shop has.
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

-- Warehouse preparations of order notes: a preparation is finished once it
-- has its date; its details name the articles prepared with their lots and
-- serials as "|" lists.
CREATE TABLE dbo.MV_PREPARACION (
    idpreparacion int NOT NULL CONSTRAINT PK_MV_PREPARACION PRIMARY KEY,
    fecha_finalizacion datetime NULL
)
GO
CREATE TABLE dbo.MV_PREPARACION_DETALLES (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_MV_PREPARACION_DETALLES PRIMARY KEY,
    idpreparacion int NOT NULL,
    TC varchar(4) NULL,
    idcomprobante varchar(13) NULL,
    IdArticulo varchar(25) NULL,
    NroLote varchar(255) NULL,
    NroSerie varchar(255) NULL
)
GO
CREATE INDEX IX_MV_PREPARACION_DETALLES_CPTE ON dbo.MV_PREPARACION_DETALLES (TC, idcomprobante)
GO

-- What a voucher delivered per delivery round still has to deliver: the
-- quantity each of its articles was entered with, and the quantity stock rows
-- made from it (their origin names the voucher) moved, one row per voucher and
-- article, so the first row read is the whole article however many lines it
-- stands on. Stock rows carry the sign of their own voucher; what was moved
-- counts whatever its direction (the stock view is with the stock rows).
CREATE VIEW dbo.VT_V_MV_CPTEINSUMOS_CONS2 AS /* ours: entered quantity per voucher and article */
SELECT i.TC AS TC, i.IdComprobante AS IDCOMPROBANTE, i.IdArticulo AS IDARTICULO,
    SUM(ISNULL(i.Cantidad, 0)) AS Cantidad
FROM dbo.V_MV_CPTEINSUMOS i
WHERE ISNULL(i.IdComplemento, 0) = 0
GROUP BY i.TC, i.IdComprobante, i.IdArticulo
GO
CREATE INDEX IX_V_MV_CPTEINSUMOS_ARTICULO ON dbo.V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo)
GO
-- What later vouchers took of an origin is found by the origin their header
-- names.
CREATE INDEX IX_V_MV_CPTE_ORIGEN ON dbo.V_MV_CPTE (TCOrigen, ComprobanteOrigen)
GO
-- Most vouchers name no origin: statistics that count those as one value make
-- the index above look like half the table. The vouchers that do name one are
-- found here, whatever the statistics say.
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_COMPROBANTEORIGEN ON dbo.V_MV_CPTE (ComprobanteOrigen, TCOrigen) WHERE ComprobanteOrigen IS NOT NULL
GO
