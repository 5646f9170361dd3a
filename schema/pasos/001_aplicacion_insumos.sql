-- What a voucher took of its origins' lines (delivery notes, order notes), with
-- the origin line each quantity came from and whether a void gives it back to
-- the order's quantity to invoice: the table, its indexes, and the two columns
-- a shop file made before them lacks.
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
ALTER TABLE dbo.MV_APLICACION_INSUMOS ADD IdLineaOrigen int NULL
GO
ALTER TABLE dbo.MV_APLICACION_INSUMOS ADD DevuelveAFacturar bit NULL
GO
