-- What the loading of a stored voucher into a new one reads besides the
-- voucher tables themselves.
--
-- What a voucher took of its origins (delivery notes, order notes) where its
-- own lines do not say it, line by line of the origin, which `IdLineaOrigen`
-- names (the origin line's ID): an origin may hold one article on several
-- lines, and what was billed of each must not be taken off the others. A
-- voucher loaded from one origin keeps a row per line of its own, naming the
-- origin line the line was loaded from (none for a line typed by hand, or one
-- a load merged from several); a voucher that bills several delivery notes at
-- once merges the notes' equal articles, so its save keeps here the quantity
-- each note's line gave; an invoice of a prepared order note takes what the
-- order's lines had still to invoice (in the order's unit, whatever unit or
-- substitute the invoice line shows), one row per order line, marked
-- `DevuelveAFacturar` because it also took that off the line's
-- CANTIDADAFACTURAR, so that a void gives each line back exactly that.
CREATE TABLE dbo.MV_APLICACION_INSUMOS ( /* ours */
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_MV_APLICACION_INSUMOS PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    TCO_ORIGEN varchar(4) NULL,
    IdComprobanteOrigen varchar(13) NULL,
    IdArticulo varchar(25) NULL,
    Cantidad float NULL,
    IdLineaOrigen int NULL,
    DevuelveAFacturar bit NULL
)
GO
CREATE INDEX IX_MV_APLICACION_INSUMOS_ORIGEN ON dbo.MV_APLICACION_INSUMOS (TCO_ORIGEN, IdComprobanteOrigen, IdArticulo)
GO
CREATE INDEX IX_MV_APLICACION_INSUMOS_CPTE ON dbo.MV_APLICACION_INSUMOS (TC, IdComprobante)
GO

-- What later live vouchers took of each article of an origin voucher, a row
-- per line: their article lines under the origin their header names; for a
-- voucher that kept what it took of its origins' lines, those quantities
-- instead. Readers add them up for the origin they ask about: a grouped view
-- would be summed whole before the origin is picked, on every voucher the shop
-- has. The loads take what was taken off each line of the origin, which the
-- views below give line by line.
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

-- What later live vouchers took of each article line of a voucher (a delivery
-- note, an order note), in three steps. What a voucher kept having taken of a
-- line counts on that line. What names no line of it (the lines of a voucher
-- that kept nothing, a row of a line typed by hand or merged, a row whose line
-- the origin no longer has) counts for the article, and is spread over the
-- origin's lines of that article in their order: each takes what it has left,
-- the first line first, and the last one takes whatever remains, so no
-- quantity is counted on two lines, and an origin with one line of an article
-- counts on it all the article's quantity, as the article's sum would. The
-- loads take each line's taken quantity off it, and the pending list keeps a
-- note while some line has something left, so both read it from here.
--
-- First step: each line with what was kept having been taken of it.
CREATE VIEW dbo.VT_V_MV_CPTEINSUMOS_LINEA AS /* ours: article lines with what live vouchers kept having taken of each */
SELECT i.ID, i.TC, i.IdComprobante AS IDCOMPROBANTE, i.IdArticulo AS IDARTICULO, ISNULL(i.Cantidad, 0) AS Cantidad,
    ISNULL((SELECT SUM(ISNULL(q.Cantidad, 0)) FROM dbo.MV_APLICACION_INSUMOS q
        INNER JOIN dbo.V_MV_CPTE qc ON qc.TC = q.TC AND qc.IdComprobante = q.IdComprobante AND qc.IdComplemento = 0
        WHERE q.TCO_ORIGEN = i.TC AND q.IdComprobanteOrigen = i.IdComprobante AND q.IdLineaOrigen = i.ID
          AND ISNULL(qc.ANULADA, 0) = 0), 0) AS CantidadLinea
FROM dbo.V_MV_CPTEINSUMOS i
WHERE i.IdComplemento = 0
GO
-- Second step: what each line has left of that (`Libre`), what was taken of
-- its article naming no line (`SinLinea`), what the article's earlier lines
-- have left to take of it (`Anterior`), and whether it is the article's last
-- line.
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
-- Third step: each line's taken quantity (`CantidadTomada`).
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
