-- Users of the suite and cash boxes: the administrator check at connection time
-- reads TA_USUARIOS; V_TA_CAJAS is one of the tables read through a restricted synonym.
CREATE TABLE dbo.TA_USUARIOS (
    NOMBRE varchar(50) NOT NULL CONSTRAINT PK_TA_USUARIOS PRIMARY KEY,
    Password varchar(100) NULL,
    SISTEMA varchar(20) NULL,
    ESGRUPO bit NULL CONSTRAINT DF_TA_USUARIOS_ESGRUPO DEFAULT (0),
    Administrador smallint NULL CONSTRAINT DF_TA_USUARIOS_Administrador DEFAULT (0),
    GRUPO varchar(50) NULL,
    idcaja varchar(4) NULL,
    UNegocio varchar(4) NULL,
    IDDEPOSITO varchar(4) NULL,
    verproforma bit NULL,
    V_ModificaPrecio bit NULL,
    V_CantidadNegativa bit NULL,
    V_Descuentos bit NULL,
    V_Recargos bit NULL,
    V_Abrircajon bit NULL,
    ModificaListaPrecios bit NULL,
    PorcRecargo money NULL,
    IDLISTA varchar(4) NULL,
    sucot varchar(4) NULL,
    letot varchar(1) NULL,
    eMail_Server varchar(100) NULL,
    email_usuario varchar(100) NULL,
    email_Password varchar(100) NULL,
    Email_Nombre varchar(100) NULL,
    email_ServerOtro varchar(100) NULL
)
GO
CREATE TABLE dbo.V_TA_CAJAS (
    IdCajas varchar(4) NOT NULL CONSTRAINT PK_V_TA_CAJAS PRIMARY KEY,
    Descripcion varchar(100) NULL
)
GO
