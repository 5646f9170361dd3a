-- Tasks, currencies and the payment accounts allowed per user group.
CREATE TABLE dbo.V_TA_TAREAS (
    IDTAREA varchar(4) NOT NULL CONSTRAINT PK_V_TA_TAREAS PRIMARY KEY,
    Descripcion varchar(100) NULL,
    DescripcionAdicional varchar(255) NULL,
    ValorHora money NULL,
    HorasEstimadas int NULL,
    exento bit NULL,
    TasaIVA money NULL,
    CuentaContable varchar(15) NULL,
    HABILITARPARA varchar(10) NULL,
    modificavalor bit NULL
)
GO
CREATE TABLE dbo.TA_MONEDAS (
    CODIGO varchar(4) NOT NULL CONSTRAINT PK_TA_MONEDAS PRIMARY KEY,
    Descripcion varchar(50) NULL
)
GO
CREATE TABLE dbo.MA_CUENTAS_USUARIOS (
    CUENTA varchar(15) NULL,
    GRUPOUSER varchar(50) NULL
)
GO
