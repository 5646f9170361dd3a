-- The central server's tables that the terminal reads and its procedures change; on the
-- embedded engine (demo, tests) the procedures are emulations of the provider.
CREATE TABLE dbo.CONTROL_ENVIO (
    id smallint NOT NULL,
    IdCliente varchar(20) NOT NULL,
    Ruta varchar(100) NULL,
    Tipo varchar(1) NULL,
    ARCHIVO varchar(100) NULL,
    PENDIENTE bit NULL CONSTRAINT DF_CONTROL_ENVIO_PENDIENTE DEFAULT (1),
    FechaHora datetime NULL,
    CONSTRAINT PK_CONTROL_ENVIO PRIMARY KEY (IdCliente, id)
)
GO
CREATE TABLE dbo.MV_TRANSMISIONESCTROL (
    IDCLIENTE varchar(20) NULL,
    TPV varchar(10) NULL,
    CODIGO varchar(30) NULL,
    FECHA datetime NULL,
    SUCURSAL varchar(4) NULL,
    Idsincro int NULL,
    Registros int NULL,
    ImporteTPV money NULL,
    RegistrosTPV int NULL,
    Unegocio varchar(4) NULL,
    Tipo varchar(1) NULL,
    Tabla varchar(30) NULL,
    Transmision int NULL,
    PDV_ORG varchar(10) NULL,
    Importe money NULL
)
GO
