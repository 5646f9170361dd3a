-- The sales screen's own code tables: the sale and purchase conditions (a
-- condition may be limited to one side by the letters in HABILITADOPARA) and
-- the purchase motives the supplier side of an invoice uses.
CREATE TABLE dbo.V_TA_Cpra_Vta (
    IDCOND_CPRA_VTA varchar(4) NOT NULL CONSTRAINT PK_V_TA_Cpra_Vta PRIMARY KEY,
    Descripcion varchar(100) NULL,
    CantidadDias int NULL,
    HABILITADOPARA varchar(2) NULL,
    porcrecargo money NULL
)
GO
CREATE TABLE dbo.V_TA_MotivoCpra (
    IDMOTIVOCPRA varchar(4) NOT NULL CONSTRAINT PK_V_TA_MotivoCpra PRIMARY KEY,
    DESCRIPCION varchar(100) NULL
)
GO
