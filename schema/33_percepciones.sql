-- Perception codes: the percentage a voucher's VAT or gross-income perception
-- charges on the taxed net, and the net below which nothing is charged.
CREATE TABLE dbo.V_TA_PERCEPCION (
    IdPercepcion varchar(4) NOT NULL CONSTRAINT PK_V_TA_PERCEPCION PRIMARY KEY,
    DESCRIPCION varchar(100) NULL,
    Percepcion money NULL,
    MinimoNoImponible varchar(20) NULL
)
GO
