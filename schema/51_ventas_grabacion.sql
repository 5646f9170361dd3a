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
