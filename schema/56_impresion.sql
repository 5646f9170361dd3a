-- Report files per report name: a row for the whole shop (NOMBRE = the name) or
-- for one workstation (NOMBRE = "PC|user|" + the name); Archivo serves copy 1,
-- Archivo2 to Archivo4 copies 2, 3 and the fourth and later.
CREATE TABLE dbo.TA_REPORTES (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_TA_REPORTES PRIMARY KEY,
    NOMBRE varchar(150) NULL,
    Archivo varchar(255) NULL,
    Archivo2 varchar(255) NULL,
    Archivo3 varchar(255) NULL,
    Archivo4 varchar(255) NULL
)
GO
CREATE NONCLUSTERED INDEX IX_TA_REPORTES_NOMBRE ON dbo.TA_REPORTES (NOMBRE)
GO
-- The register of electronic vouchers: a row marks the voucher as one.
CREATE TABLE dbo.V_MV_CPTE_ELECTRONICOS (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_CPTE_ELECTRONICOS PRIMARY KEY,
    TC varchar(4) NULL,
    IDCOMPROBANTE varchar(13) NULL,
    CAE varchar(20) NULL,
    VencimientoCAE datetime NULL
)
GO
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_ELECTRONICOS ON dbo.V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE)
GO
CREATE VIEW dbo.VE_SALDOAPLICACION AS /* ours: what remains of each voucher after the applications that name it as origin */
SELECT c.TC AS TCO_ORIGEN, c.SUCURSAL AS SUCURSAL_ORIGEN, c.NUMERO AS NUMERO_ORIGEN, c.LETRA AS LETRA_ORIGEN,
    c.Cuenta AS CUENTA,
    ISNULL(c.Importe, 0) - ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a
        WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
          AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ'), 0) AS SALDO
FROM dbo.V_MV_CPTE c
WHERE ISNULL(c.ANULADA, 0) = 0
GO
