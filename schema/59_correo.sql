-- The e-mail side of the shop: the account classifications whose colours the
-- mailed pages' style sheet gives a row class each.
CREATE TABLE dbo.ta_clasificaciones (
    Codigo varchar(10) NOT NULL CONSTRAINT PK_ta_clasificaciones PRIMARY KEY,
    Color varchar(10) NULL
)
GO
