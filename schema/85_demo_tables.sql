-- Tables the start-up and the operating-date dialog read that no other schema file creates yet:
-- operating days, warehouses and business units.
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
CREATE TABLE dbo.V_MV_COMANDACAB (
    FECHA datetime NOT NULL CONSTRAINT PK_V_MV_COMANDACAB PRIMARY KEY,
    CERRADA bit NULL,
    Usuario varchar(50) NULL,
    FechaHora datetime NULL
)
GO
CREATE TABLE dbo.V_TA_DEPOSITO (
    IdDeposito varchar(4) NOT NULL CONSTRAINT PK_V_TA_DEPOSITO PRIMARY KEY,
    Descripcion varchar(100) NULL,
    UNIDADNEGOCIO varchar(4) NULL
)
GO
CREATE TABLE dbo.V_TA_UNIDADNEGOCIO (
    CODIGO varchar(4) NOT NULL CONSTRAINT PK_V_TA_UNIDADNEGOCIO PRIMARY KEY,
    DESCRIPCION varchar(100) NULL,
    razon_social varchar(150) NULL,
    Cuit varchar(13) NULL,
    depositosasociados varchar(4) NULL,
    IDDEPOSITODIF varchar(4) NULL,
    MOTIVOPARADIFERENCIAS varchar(100) NULL,
    MODIFICADIFERENCIAS bit NULL,
    PDV varchar(4) NULL,
    usaefc bit NULL,
    ruta_reporte varchar(255) NULL,
    RUTA_CRT varchar(255) NULL,
    RUTA_KEY varchar(255) NULL
)
GO
CREATE VIEW dbo.SS_V_TA_CAJAS AS SELECT * FROM dbo.V_TA_CAJAS
GO
CREATE VIEW dbo.SS_V_TA_DEPOSITO AS SELECT * FROM dbo.V_TA_DEPOSITO
GO
