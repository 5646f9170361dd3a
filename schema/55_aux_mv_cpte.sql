-- Print staging rows of vouchers and receipts, read back in ID order by the
-- report run-time. The first columns stand in the order in which the receipt
-- staging copies a receipt's rows (TC, USUARIO, Tipo, Seccion, IDCOMPROBANTE,
-- IDCOMPLEMENTO, COLUMNA1 to COLUMNA8, Encabezado, PieDePagina, COLUMNA9 to
-- COLUMNA11); the columns only voucher rows use follow them. Seccion also holds
-- the lot summary of a whole voucher, which has no bound.
-- USUARIO holds the voucher staging's "PC|user" as the helper library returns
-- it and the receipt staging's upper-case machine key, hence its width.
CREATE TABLE dbo.AUX_MV_CPTE (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_AUX_MV_CPTE PRIMARY KEY,
    TC varchar(4) NULL,
    USUARIO varchar(100) NULL,
    TIPO varchar(5) NULL,
    Seccion varchar(max) NULL,
    IDCOMPROBANTE varchar(13) NULL,
    IDCOMPLEMENTO int NULL,
    Columna1 varchar(255) NULL,
    Columna2 varchar(max) NULL,
    Columna3 varchar(255) NULL,
    Columna4 varchar(255) NULL,
    Columna5 varchar(255) NULL,
    Columna6 varchar(255) NULL,
    Columna7 varchar(255) NULL,
    Columna8 varchar(255) NULL,
    Encabezado varchar(max) NULL,
    PieDePagina varchar(max) NULL,
    Columna9 varchar(255) NULL,
    Columna10 varchar(255) NULL,
    Columna11 varchar(255) NULL,
    Columna12 varchar(255) NULL,
    Columna13 varchar(255) NULL,
    Columna14 varchar(255) NULL,
    Columna15 varchar(255) NULL,
    Columna16 varchar(255) NULL,
    COLUMNA17 varchar(50) NULL,
    CANTIDAD_ORIGEN float NULL,
    IMPORTEENLETRAS varchar(500) NULL
)
GO
-- Every staging, clearing and report selection goes by workstation and voucher.
CREATE NONCLUSTERED INDEX IX_AUX_MV_CPTE_USUARIO ON dbo.AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO)
GO
-- Work diary entries of a task voucher, listed when one task is printed alone
-- and the voucher holds no task row for it.
CREATE TABLE dbo.V_MV_DIARIOS (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_DIARIOS PRIMARY KEY,
    TC varchar(4) NULL,
    IDCOMPROBANTE varchar(13) NULL,
    IDCOMPLEMENTO int NULL,
    IDTAREA varchar(4) NULL,
    Descripcion varchar(100) NULL,
    Observaciones varchar(255) NULL,
    Minutos int NULL
)
GO
CREATE VIEW dbo.VT_V_MV_Insumos_NPPendiente AS /* ours: the order-note lines whose supply is still pending (a quantity still to invoice); the delivery-note printing asks whether a line has a row */
SELECT TC, IdComprobante AS IDCOMPROBANTE, IdArticulo AS IDARTICULO
FROM dbo.V_MV_CPTEINSUMOS
WHERE TC = 'NP' AND CANTIDADAFACTURAR > 0
GO
