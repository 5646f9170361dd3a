-- Tables and views of the sales voucher's controles rules.
-- Customs dispatches of lots: the origin printed beside a sold lot.
CREATE TABLE dbo.stk_despachos (
    NroLote varchar(25) NOT NULL,
    fecha datetime NULL,
    ControladoPor varchar(50) NULL,
    Descripcion varchar(100) NULL,
    IDORIGEN varchar(4) NULL
)
GO
