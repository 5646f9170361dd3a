-- The terminals of the chain and the card-issuer prefixes every shop shares
-- through the central server. A terminal server may be the central server
-- itself, so both keep the one shape of V_TA_TPV.
CREATE TABLE dbo.V_TA_TPV (
    IDCLIENTE varchar(20) NULL,
    CODIGO varchar(10) NULL,
    Sucursal varchar(4) NULL,
    UNegocio varchar(4) NULL,
    SERVER varchar(100) NULL,
    CONECTADO bit NULL CONSTRAINT DF_V_TA_TPV_CONECTADO DEFAULT (0)
)
GO
-- The shops' prefixes, told apart by the shop's client code. A row a shop
-- sends up names three columns only: Baja defaults to 0 so that the prefix
-- reads as not withdrawn at the next start of every till.
CREATE TABLE dbo.TA_TARJETAS (
    id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_TA_TARJETAS PRIMARY KEY,
    IDCLIENTE varchar(20) NULL,
    CUENTA varchar(15) NULL,
    EMISOR varchar(20) NULL,
    Baja bit NULL CONSTRAINT DF_TA_TARJETAS_Baja DEFAULT (0)
)
GO
CREATE INDEX IX_TA_TARJETAS_CLIENTE_EMISOR ON dbo.TA_TARJETAS (IDCLIENTE, EMISOR)
GO
