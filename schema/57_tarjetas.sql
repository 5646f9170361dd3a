-- Cards: the issuer prefixes a card number leads to its card account by, and
-- the instalment plans of card accounts (which share their table with the
-- bank notes of the cash account: rows told apart by the account).
CREATE TABLE dbo.TA_TARJETAS (
    id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_TA_TARJETAS PRIMARY KEY,
    IDCLIENTE varchar(20) NULL,
    CUENTA varchar(15) NULL,
    EMISOR varchar(20) NULL
)
GO
CREATE INDEX IX_TA_TARJETAS_EMISOR ON dbo.TA_TARJETAS (EMISOR)
GO
CREATE TABLE dbo.TA_MONEDAS_BILLETE (
    CUENTA varchar(15) NOT NULL,
    DENOMINACION money NOT NULL,
    Recargo money NULL
)
GO
CREATE INDEX IX_TA_MONEDAS_BILLETE_CUENTA ON dbo.TA_MONEDAS_BILLETE (CUENTA, DENOMINACION)
GO
