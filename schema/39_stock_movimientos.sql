-- Stock movement rows of the vouchers and the code tables that the stock
-- accounting entry reads: the stock motives and the sale motives (the
-- cost-of-goods-sold account of each sale motive is in V_TA_INPUT_VENTAS).
CREATE TABLE dbo.V_MV_STOCK (
    TC varchar(4) NOT NULL,
    IdComprobante varchar(13) NOT NULL,
    IdComplemento int NULL,
    Secuencia float NULL,
    Fecha datetime NULL,
    IdCaja varchar(4) NULL,
    IdDeposito varchar(4) NULL,
    IDDEPOSITO_DESTINO varchar(4) NULL,
    IdPosicion varchar(15) NULL,
    IdArticulo varchar(25) NULL,
    Descripcion varchar(255) NULL,
    NroLote varchar(25) NULL,
    ControladoPor varchar(50) NULL,
    IdOrigen varchar(4) NULL,
    NroSerie varchar(25) NULL,
    IdUnidad varchar(4) NULL,
    Cantidad float NULL,
    CantidadUD float NULL,
    IdUnidadBase varchar(4) NULL,
    CuentaProveedor varchar(15) NULL,
    IdMotivoStock varchar(4) NULL,
    PrecioVenta money NULL,
    Importe_S_Iva money NULL,
    Costo money NULL,
    Impuestos money NULL,
    DtoItem money NULL,
    Tc_Origen varchar(4) NULL,
    IdComprobante_Origen varchar(13) NULL,
    Id_Origen int NULL,
    IVARI money NULL,
    IVARNI money NULL,
    IdTecnico varchar(4) NULL,
    EQUIV_UDBASE float NULL,
    IDINSERT int NULL,
    IDCOMPULSA int NULL,
    Oferta float NULL,
    IdVendedor varchar(4) NULL,
    Importe_Ud money NULL,
    Ud_Pr varchar(4) NULL,
    UNEGOCIO varchar(4) NULL,
    ARTMONEDA varchar(4) NULL,
    ARTCOTIZACION money NULL,
    EnComodato bit NULL,
    CANT_BL int NULL,
    CANT_KG int NULL,
    CANT_M3 int NULL,
    ANULADO bit NULL CONSTRAINT DF_V_MV_STOCK_ANULADO DEFAULT (0),
    IDVIAJE varchar(13) NULL,
    Revisado bit NULL
)
GO
CREATE INDEX IX_V_MV_STOCK_COMPROBANTE ON dbo.V_MV_STOCK (TC, IdComprobante)
GO
CREATE TABLE dbo.V_TA_MOTIVOSTOCK (
    IDMOTIVOSTOCK varchar(4) NOT NULL CONSTRAINT PK_V_TA_MOTIVOSTOCK PRIMARY KEY,
    Descripcion varchar(100) NULL,
    CUENTACONTABLE varchar(15) NULL
)
GO
CREATE TABLE dbo.V_TA_MotivoVta (
    IdMotivoVta varchar(4) NOT NULL CONSTRAINT PK_V_TA_MotivoVta PRIMARY KEY,
    Descripcion varchar(100) NULL
)
GO
-- The quantity stock rows made from a voucher moved, per article: what a
-- voucher delivered per delivery round already delivered.
CREATE VIEW dbo.VT_V_MV_Stock_Cons AS /* ours: quantity moved in stock per origin voucher and article */
SELECT s.Tc_Origen AS TC, s.IdComprobante_Origen AS IDCOMPROBANTE, s.IdArticulo AS IDARTICULO,
    ABS(SUM(ISNULL(s.Cantidad, 0))) AS CANTIDAD
FROM dbo.V_MV_STOCK s
WHERE s.Tc_Origen IS NOT NULL AND ISNULL(s.ANULADO, 0) = 0
GROUP BY s.Tc_Origen, s.IdComprobante_Origen, s.IdArticulo
GO
CREATE INDEX IX_V_MV_STOCK_ORIGEN ON dbo.V_MV_STOCK (Tc_Origen, IdComprobante_Origen, IdArticulo)
GO
