-- Movements: transmission control rows (written locally only by the master-data load).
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
