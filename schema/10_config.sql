-- Configuration store of the shop database (and of the secondary database, same shape).
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
CREATE TABLE dbo.TA_CONFIGURACION (
    CLAVE varchar(100) NOT NULL CONSTRAINT PK_TA_CONFIGURACION PRIMARY KEY,
    VALOR varchar(255) NULL,
    VALORAUX varchar(255) NULL,
    Grupo varchar(20) NULL,
    PoliticaNegocio bit NULL CONSTRAINT DF_TA_CONFIGURACION_PoliticaNegocio DEFAULT (0),
    Descripcion varchar(25) NULL
)
GO
