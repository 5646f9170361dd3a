-- Rows of failed statement batches and noteworthy events; written only, never read back.
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
CREATE TABLE dbo.AUX_ERR (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_AUX_ERR PRIMARY KEY,
    Proceso varchar(100) NULL,
    fecha datetime NULL,
    Error int NULL,
    Descripcion varchar(250) NULL,
    sql varchar(max) NULL,
    Pc varchar(50) NULL,
    Usuario varchar(50) NULL
)
GO
