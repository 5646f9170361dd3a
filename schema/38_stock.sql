-- The stock module's tables: the components of manufactured articles, the
-- printed-form settings per voucher type (line limit), the registers that keep
-- stock-voucher numbers and automatic lots from being given twice. The stock
-- balances derived from the movement rows are in 41_stock_saldos.sql.
CREATE TABLE dbo.V_MA_INSUMOS (
    IDARTICULO varchar(25) NOT NULL,
    IdArticuloInsumo varchar(25) NOT NULL,
    IdUnidadInsumo varchar(4) NULL,
    Cantidad float NULL
)
GO
CREATE INDEX IX_V_MA_INSUMOS_ARTICULO ON dbo.V_MA_INSUMOS (IDARTICULO)
GO
CREATE TABLE dbo.TA_CONFIG_IMP_CPTE (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_TA_CONFIG_IMP_CPTE PRIMARY KEY,
    TC varchar(4) NULL,
    LETRA varchar(1) NULL,
    USUARIO varchar(100) NULL,
    Impresora varchar(255) NULL,
    CantCopias varchar(10) NULL,
    CANTLINEAS smallint NULL,
    DestinoDefault varchar(30) NULL
)
GO
-- A stock-voucher id claimed by the save that uses it; the key refuses a second claim.
CREATE TABLE dbo.STK_NUMEROS_STOCK (
    TC varchar(4) NOT NULL,
    IDCOMPROBANTE varchar(13) NOT NULL,
    CONSTRAINT PK_STK_NUMEROS_STOCK PRIMARY KEY (TC, IDCOMPROBANTE)
)
GO
-- An automatic lot claimed by the save that uses it, as the stock rows store it.
CREATE TABLE dbo.STK_LOTES_AUTOMATICOS (
    NroLote varchar(25) NOT NULL CONSTRAINT PK_STK_LOTES_AUTOMATICOS PRIMARY KEY
)
GO
