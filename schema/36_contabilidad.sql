-- Accounting: the entry lines and their cost-centre rows, the subdiaries that
-- number the entries of each voucher type, the tax accounts per sales and
-- purchase motive, the chequebooks, and the cheque views read by the payment
-- screen.
CREATE TABLE dbo.MA_SUBDIARIOS (
    CODIGO varchar(10) NOT NULL CONSTRAINT PK_MA_SUBDIARIOS PRIMARY KEY,
    DESCRIPCION varchar(100) NULL
)
GO
CREATE TABLE dbo.MA_SUBDIARIOSCOMPROBANTES (
    TC varchar(4) NOT NULL CONSTRAINT PK_MA_SUBDIARIOSCOMPROBANTES PRIMARY KEY,
    SUBDIARIO varchar(10) NULL
)
GO
-- One row per line of an entry. An entry is (PERIODO, MES_OPERATIVO, TIPO_REG,
-- [NUMERO ASIENTO]) and its lines are numbered from 1 in SECUENCIA, so two
-- vouchers saved at once that were handed the same entry number collide on
-- their first line: the second save gets error 2627 instead of a shared entry.
-- TIPO_REG is never Null (blank = no registration type) so that the key also
-- holds for entries without one.
CREATE TABLE dbo.MV_ASIENTOS (
    TC varchar(4) NULL,
    SUCURSAL varchar(4) NULL,
    NUMERO varchar(8) NULL,
    LETRA varchar(1) NULL,
    SECUENCIA smallint NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    MES_OPERATIVO smallint NOT NULL,
    PERIODO smallint NOT NULL,
    TIPO_REG varchar(10) NOT NULL CONSTRAINT DF_MV_ASIENTOS_TIPO_REG DEFAULT (''),
    Fecha datetime NULL,
    FechaSubDiario datetime NULL,
    FechaHora_Grabacion datetime NULL,
    Cuenta varchar(15) NULL,
    SucursalCuenta int NULL,
    Importe money NULL,
    [DEBE-HABER] varchar(1) NULL,
    Detalle varchar(254) NULL,
    Moneda varchar(4) NULL,
    Cotizacion money NULL,
    IdVendedor varchar(4) NULL,
    IdMotivo varchar(4) NULL,
    CabImporte money NULL,
    CabCuenta varchar(15) NULL,
    CabNombre varchar(150) NULL,
    CabCuit varchar(13) NULL,
    CabCondIVA varchar(4) NULL,
    LIVA_TIPO varchar(10) NULL,
    LIVA_TOTAL money NULL,
    LIVA_IMPNETOGRAV money NULL,
    LIVA_IMPNETONGRAV money NULL,
    LIVA_IMPIVA money NULL,
    LIVA_IMPIVAREC money NULL,
    LIVA_IMPIVA2 money NULL,
    LIVA_IMPIVA3 money NULL,
    LIVA_IMPIVA4 money NULL,
    LIVA_EXENTO money NULL,
    LIVA_RET_GANANCIAS money NULL,
    LIVA_RET_IBTOS money NULL,
    LIVA_RET_PERC money NULL,
    LIVA_ALICIVA money NULL,
    LIVA_ALICIVAREC money NULL,
    LIVA_ALICIVA2 money NULL,
    LIVA_ALICIVA3 money NULL,
    IdBanco varchar(4) NULL,
    NroComprobanteBancario varchar(30) NULL,
    Clearing int NULL,
    ChPropio bit NULL,
    Vencimiento datetime NULL,
    CuentaOrigen varchar(15) NULL,
    TJ_NroSocio varchar(30) NULL,
    TJ_NroCupon varchar(30) NULL,
    TJ_Autorizo varchar(30) NULL,
    TJ_Cuotas int NULL,
    TJ_Observaciones varchar(255) NULL,
    USUARIO_LOGEADO varchar(50) NULL,
    Ajuste_Hasta varchar(4) NULL,
    IdCajas varchar(4) NULL,
    -- The business-unit table is created after this file (and the master download
    -- drops this key anyway), so the key to it is not declared here.
    Unegocio varchar(4) NULL,
    TC_ORIGEN varchar(4) NULL,
    CPTE_ORIGEN varchar(13) NULL,
    CONCILIADO bit NULL CONSTRAINT DF_MV_ASIENTOS_CONCILIADO DEFAULT (0),
    ESTADO smallint NULL,
    rowguid uniqueidentifier NULL CONSTRAINT DF_MV_ASIENTOS_rowguid DEFAULT (newid()),
    CONSTRAINT UQ_MV_ASIENTOS_NUMERO UNIQUE (PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO], SECUENCIA)
)
GO
CREATE INDEX IX_MV_ASIENTOS_CPTE ON dbo.MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA)
GO
-- The date check of a new voucher reads the latest dates of its type and point of
-- sale; with the date in the key it stops after those instead of sorting them all.
CREATE INDEX IX_MV_ASIENTOS_FECHA ON dbo.MV_ASIENTOS (TC, SUCURSAL, Fecha)
GO
CREATE VIEW dbo.SS_MV_ASIENTOS AS SELECT * FROM dbo.MV_ASIENTOS
GO
CREATE TABLE dbo.MV_ASIENTOSCCOSTO (
    PERIODO smallint NULL,
    MES_OPERATIVO smallint NULL,
    [NUMERO ASIENTO] int NULL,
    TIPO_REG varchar(10) NULL,
    CUENTA varchar(15) NULL,
    SECUENCIA smallint NULL,
    [DEBE-HABER] varchar(1) NULL,
    Moneda varchar(4) NULL,
    Fecha datetime NULL,
    CCosto varchar(4) NULL,
    Porcentaje money NULL,
    Importe money NULL
)
GO
CREATE TABLE dbo.V_TA_INPUT_VENTAS (
    IDMOTIVOVTA varchar(4) NOT NULL,
    CONDIVA varchar(4) NOT NULL,
    DFI_IVARI varchar(15) NULL,
    DFI_IVARNI varchar(15) NULL,
    V_DFI_PERCIVA varchar(15) NULL,
    V_DFI_PERCIB varchar(15) NULL,
    V_DFI_IMPINT varchar(15) NULL,
    V_DFI_IMPITC varchar(15) NULL,
    V_DFI_DESCUENTO varchar(15) NULL,
    Servicios varchar(15) NULL,
    Repuestos varchar(15) NULL,
    otros varchar(15) NULL,
    COSTO_MERCADERIA varchar(15) NULL,
    CONSTRAINT PK_V_TA_INPUT_VENTAS PRIMARY KEY (IDMOTIVOVTA, CONDIVA)
)
GO
CREATE TABLE dbo.V_TA_INPUT_COMPRAS (
    IDMOTIVOCPRA varchar(4) NOT NULL,
    CONDIVA varchar(4) NOT NULL,
    CFI_IVARI varchar(15) NULL,
    CFI_IVARNI varchar(15) NULL,
    C_CFI_PERCIVA varchar(15) NULL,
    C_CFI_PERCIB varchar(15) NULL,
    C_CFI_PERCGAN varchar(15) NULL,
    C_CFI_IMPINT varchar(15) NULL,
    C_CFI_IMPITC varchar(15) NULL,
    C_CFI_DESCUENTO varchar(15) NULL,
    CONSTRAINT PK_V_TA_INPUT_COMPRAS PRIMARY KEY (IDMOTIVOCPRA, CONDIVA)
)
GO
CREATE TABLE dbo.V_TA_CTRL_CHEQUERAS (
    IdBanco varchar(4) NOT NULL,
    SERIE varchar(8) NOT NULL,
    Numero_Desde int NULL,
    Numero_Hasta int NULL,
    CuentaBanco varchar(15) NULL,
    CuentaBancoDiferido varchar(15) NULL
)
GO
-- A cheque is in the portfolio while the account it was received into holds
-- its debit line and no credit line of the same cheque has taken it out.
CREATE VIEW dbo.V_ChequesEnCartera AS /* ours: cheques received on cheque accounts and not yet given out; columns as the payment screen reads them */
SELECT a.IdBanco, a.NroComprobanteBancario, a.Importe, a.Vencimiento, a.Clearing, a.Cuenta AS CUENTA,
    a.CuentaOrigen, a.ChPropio
FROM dbo.MV_ASIENTOS a INNER JOIN dbo.MA_CUENTAS c ON c.CODIGO = a.Cuenta
WHERE c.MedioDePago = 'CH' AND ISNULL(c.TIPOVISTA, '') <> 'BC' AND a.[DEBE-HABER] = 'D'
    AND ISNULL(a.NroComprobanteBancario, '') <> ''
    AND NOT EXISTS (SELECT 1 FROM dbo.MV_ASIENTOS s
        WHERE s.Cuenta = a.Cuenta AND s.IdBanco = a.IdBanco
            AND s.NroComprobanteBancario = a.NroComprobanteBancario AND s.[DEBE-HABER] = 'H')
GO
CREATE VIEW dbo.V_ChequesFirmados AS /* ours: own cheques drawn on the shop's bank accounts */
SELECT a.Cuenta AS CUENTA, a.NroComprobanteBancario
FROM dbo.MV_ASIENTOS a INNER JOIN dbo.MA_CUENTAS c ON c.CODIGO = a.Cuenta
WHERE c.TIPOVISTA = 'BC' AND a.[DEBE-HABER] = 'H' AND ISNULL(a.NroComprobanteBancario, '') <> ''
GO
