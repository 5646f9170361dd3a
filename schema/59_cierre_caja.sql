-- Cash closings: one per cash box and operating day, opened by the day's first
-- saved count, load guide or change, and the rows counted under it (the pieces
-- of each denomination of an account, the opening and closing change, and the
-- rows of a load guide). A day's closing is one row: the key on the cash box and
-- the day refuses a second one that another till would open at the same moment.
CREATE TABLE dbo.V_MV_CIERRECAJA (
    IdCierre int NOT NULL CONSTRAINT PK_V_MV_CIERRECAJA PRIMARY KEY,
    FechaOperativa datetime NOT NULL,
    Usuario varchar(50) NULL,
    Unegocio varchar(4) NULL,
    IdCaja varchar(4) NOT NULL,
    FechaApertura datetime NULL,
    CONSTRAINT UQ_V_MV_CIERRECAJA_CAJA_DIA UNIQUE (IdCaja, FechaOperativa)
)
GO
CREATE TABLE dbo.V_MV_CIERRECAJA00 (
    IdCierre int NOT NULL CONSTRAINT FK_V_MV_CIERRECAJA00_V_MV_CIERRECAJA REFERENCES dbo.V_MV_CIERRECAJA (IdCierre),
    CUENTAMONEDA varchar(15) NULL,
    Denominacion money NULL,
    Cantidad float NULL,
    Valor money NULL,
    Cotizacion money NULL,
    CambioInicial float NULL,
    CambioFinal float NULL,
    NroGuiaCarga int NULL
)
GO
CREATE INDEX IX_V_MV_CIERRECAJA00_CIERRE ON dbo.V_MV_CIERRECAJA00 (IdCierre, CUENTAMONEDA, Denominacion)
GO
CREATE INDEX IX_V_MV_CIERRECAJA00_GUIA ON dbo.V_MV_CIERRECAJA00 (NroGuiaCarga)
GO
