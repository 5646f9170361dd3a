-- Cheques on the payment screen: the banks a cheque row names (the cheque
-- views themselves are with the accounting tables).
CREATE TABLE dbo.V_TA_BANCOS (
    IDBANCO varchar(4) NOT NULL CONSTRAINT PK_V_TA_BANCOS PRIMARY KEY,
    DESCRIPCION varchar(100) NULL
)
GO
