-- Account alerts: a message shown beside the pointer while an account with an
-- active row is being entered. Several rows per account, in no order.
CREATE TABLE dbo.MV_ALERTA (
    CUENTA varchar(15) NULL,
    ACTIVO bit NULL,
    mensaje varchar(255) NULL
)
GO
