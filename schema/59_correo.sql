-- The e-mail side of the shop: the account classifications whose colours the
-- mailed pages' style sheet gives a row class each.
CREATE TABLE dbo.ta_clasificaciones (
    Codigo varchar(10) NOT NULL CONSTRAINT PK_ta_clasificaciones PRIMARY KEY,
    Color varchar(10) NULL
)
GO
-- The suite's mail log: every message the e-mail form sends, and the received
-- messages (by uidl) with their answered mark. No password is kept here.
CREATE TABLE dbo.V_MA_EMAILMOV (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MA_EMAILMOV PRIMARY KEY,
    De varchar(255) NULL,
    Para varchar(255) NULL,
    Asunto varchar(255) NULL,
    mensaje varchar(max) NULL,
    Adjunto varchar(1000) NULL,
    CodigoActivador varchar(100) NULL,
    FechaHora datetime NULL,
    Usuario varchar(50) NULL,
    TC varchar(4) NULL,
    IdComprobante varchar(20) NULL,
    Status varchar(255) NULL,
    Cuenta varchar(15) NULL,
    CuentaEmail varchar(100) NULL,
    Tipo varchar(1) NULL,
    contestadopor varchar(50) NULL,
    uidl varchar(100) NULL
)
GO
