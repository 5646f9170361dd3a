-- Tables and views of the sales voucher's encabezado rules.
CREATE TABLE dbo.V_MV_RESERVAS (
    IDDEPOSITO varchar(4) NULL,
    IDPREPARACION int NULL,
    TC varchar(4) NOT NULL,
    IDCOMPROBANTE varchar(13) NOT NULL,
    IDARTICULO varchar(25) NULL,
    IDUNIDAD varchar(4) NULL,
    CANTIDAD float NULL,
    nrolote varchar(25) NULL
)
GO
CREATE TABLE dbo.V_MV_BONOS_DETALLE (
    IDBONO int NOT NULL,
    IDTIPOBONO varchar(4) NULL,
    FECHARECEPCION datetime NULL,
    IDNC varchar(13) NULL
)
GO
CREATE TABLE dbo.V_MV_MUTUALES (
    ID int NOT NULL,
    CUENTA varchar(15) NULL,
    FACTURA varchar(13) NULL,
    IdMutual varchar(4) NULL,
    Observaciones varchar(255) NULL,
    Importe money NULL
)
GO
-- An order's reservations are copied and deleted by its type and key.
CREATE INDEX IX_V_MV_RESERVAS_CPTE ON dbo.V_MV_RESERVAS (TC, IDCOMPROBANTE)
GO
