-- Fiscal years, the access log of each sign-in, the menu rights it names, and the action log of vouchers.
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
CREATE TABLE dbo.MV_EJERCICIOS (
    PERIODO smallint NOT NULL CONSTRAINT PK_MV_EJERCICIOS PRIMARY KEY,
    DESCRIPCION varchar(50) NULL,
    [FECHA DESDE] datetime NULL,
    [FECHA HASTA] datetime NULL
)
GO
CREATE TABLE dbo.CONTROL_ACCESO (
    id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_CONTROL_ACCESO PRIMARY KEY,
    Maquina varchar(50) NULL,
    Usuario varchar(50) NULL,
    Formulario varchar(50) NULL,
    Tarea varchar(50) NULL,
    Ingreso datetime NULL,
    NombreUsuario varchar(50) NULL,
    EGRESO datetime NULL
)
GO
CREATE TABLE dbo.TA_MENU (
    Clave varchar(50) NOT NULL CONSTRAINT PK_TA_MENU PRIMARY KEY,
    Proceso varchar(255) NULL,
    Nombre varchar(100) NULL
)
GO
CREATE TABLE dbo.TA_TAREAS (
    USUARIO varchar(50) NOT NULL,
    TAREA varchar(50) NOT NULL,
    CONSTRAINT PK_TA_TAREAS PRIMARY KEY (USUARIO, TAREA)
)
GO
CREATE TABLE dbo.V_MV_CPTEACCIONES (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_CPTEACCIONES PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    Tipo_accion varchar(2) NULL,
    FECHAHORA datetime NULL,
    Usuario varchar(50) NULL,
    PC varchar(50) NULL,
    SYSTEMUSER varchar(255) NULL,
    NUMEROASIENTO int NULL
)
GO
-- The open row of the voucher being composed is found again by its type and
-- voucher at every line the cashier enters, and the log only grows.
CREATE INDEX IX_V_MV_CPTEACCIONES_CPTE ON dbo.V_MV_CPTEACCIONES (TC, IdComprobante)
GO
