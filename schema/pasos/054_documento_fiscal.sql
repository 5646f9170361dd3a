-- Step 054: the fiscal documents a till sends to its printer (MV_DOCUMENTO_FISCAL), committed before the printer
-- opens each one and settled with the printer when that till's sales open, so that a document the printer closed
-- is in the books once even when the till dies, the commit fails or the cashier gives up waiting. The same objects
-- as schema/51_ventas_grabacion.sql.
CREATE TABLE dbo.MV_DOCUMENTO_FISCAL (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_MV_DOCUMENTO_FISCAL PRIMARY KEY,
    PC varchar(50) NOT NULL,
    TC varchar(4) NOT NULL,
    LETRA varchar(1) NULL,
    SUCURSAL varchar(4) NOT NULL,
    NUMERO varchar(8) NOT NULL,
    TOTAL money NOT NULL,
    TC_CPTE varchar(4) NOT NULL,
    IDCOMPROBANTE varchar(13) NOT NULL,
    LOTE varchar(max) NOT NULL,
    FECHAHORA datetime NULL,
    ESTADO varchar(12) NULL,
    NUMERO_IMPRESO varchar(8) NULL
)
GO
CREATE INDEX IX_MV_DOCUMENTO_FISCAL_PC ON dbo.MV_DOCUMENTO_FISCAL (PC, ESTADO)
GO
