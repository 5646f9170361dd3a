-- Saving a voucher: tables the save writes that no earlier file has.

-- Supervisor-authorisation audit: the row a save writes when the shop lets a
-- voucher over the customer's credit limit through. Date and hour stay text.
CREATE TABLE dbo.MA_CLAVEPIN (
    FECHASOLICITUD varchar(8) NULL,
    HORASOLICITUD varchar(5) NULL,
    TC varchar(4) NULL,
    IDCOMPROBANTE varchar(13) NULL,
    MOTIVO varchar(2) NULL,
    Mensaje_1 varchar(100) NULL,
    Autorizado bit NULL,
    Mensaje_2 varchar(255) NULL,
    usuario varchar(50) NULL
)
GO

-- The fiscal documents this program sends to a till's fiscal printer: a row is
-- committed, in a transaction of its own, before the save's transaction opens,
-- and holds the sale as values (VENTA, a JSON text), which the save composes
-- afresh to book the document without printing it again; LOTE holds the batch
-- of a row of an earlier build. The save marks it when it ends; a row left with
-- no ESTADO (a crash, a refused commit, a cashier who gave up waiting for the
-- printer) is settled with its printer (the point of sale it states) when a
-- till of that printer opens its sales or saves a fiscal voucher next, and
-- what it kept for booking is emptied.
-- ESTADO: 'CERRADO' (booked with NUMERO_IMPRESO), 'CANCELADO', 'NO EMPEZADO',
-- 'IMPRESO' (the printer closed it; its booking waits).
CREATE TABLE dbo.MV_DOCUMENTO_FISCAL (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_MV_DOCUMENTO_FISCAL PRIMARY KEY,
    PC varchar(50) NOT NULL,
    TC varchar(4) NOT NULL,
    LETRA varchar(1) NULL,
    SUCURSAL varchar(4) NOT NULL,
    NUMERO varchar(8) NOT NULL,
    TOTAL money NOT NULL,
    TC_CPTE varchar(4) NOT NULL,
    IDCOMPROBANTE varchar(13) NOT NULL,
    LOTE varchar(max) NOT NULL,
    FECHAHORA datetime NULL,
    ESTADO varchar(12) NULL,
    NUMERO_IMPRESO varchar(8) NULL,
    VENTA varchar(max) NULL
)
GO
CREATE INDEX IX_MV_DOCUMENTO_FISCAL_PC ON dbo.MV_DOCUMENTO_FISCAL (PC, ESTADO)
GO
-- A row belongs to the printer it was sent to (SUCURSAL, the point of sale the printer states); the
-- settlement asks for every unsettled row and keeps its printer's.
CREATE INDEX IX_MV_DOCUMENTO_FISCAL_ESTADO ON dbo.MV_DOCUMENTO_FISCAL (ESTADO, SUCURSAL)
GO
