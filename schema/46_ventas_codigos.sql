-- Tables and views of the sales voucher's codigos rules.
-- Bonus-coupon books sold to customers; a book not yet invoiced has TC and
-- IDCOMPROBANTE Null.
CREATE TABLE dbo.V_MV_BONOS (
    IDBONO int NOT NULL CONSTRAINT PK_V_MV_BONOS PRIMARY KEY,
    IDTIPOBONO varchar(4) NULL,
    DESDE int NULL,
    HASTA int NULL,
    FECHACARGA datetime NULL,
    UNITARIO money NULL,
    TOTAL money NULL,
    CUENTACREDITO varchar(15) NULL,
    CUENTA varchar(15) NULL,
    DESCRIPCIONCUENTA varchar(150) NULL,
    ANULADO bit NULL,
    TC varchar(4) NULL,
    IDCOMPROBANTE varchar(13) NULL
)
GO
