-- Masters: calendar, chart of accounts and balances, units, exchange rates.
CREATE TABLE dbo.MA_CALENDARIO (
    Fecha datetime NOT NULL CONSTRAINT PK_MA_CALENDARIO PRIMARY KEY,
    nolaborable bit NULL CONSTRAINT DF_MA_CALENDARIO_nolaborable DEFAULT (0)
)
GO
CREATE TABLE dbo.MA_CUENTAS (
    CODIGO varchar(15) NOT NULL CONSTRAINT PK_MA_CUENTAS PRIMARY KEY,
    DV smallint NULL CONSTRAINT DF_MA_CUENTAS_DV DEFAULT (0),
    DESCRIPCION varchar(150) NULL,
    TITULO bit NULL CONSTRAINT DF_MA_CUENTAS_TITULO DEFAULT (0),
    AJUSTE bit NULL CONSTRAINT DF_MA_CUENTAS_AJUSTE DEFAULT (0),
    INDICE bit NULL CONSTRAINT DF_MA_CUENTAS_INDICE DEFAULT (0),
    BLOQUEO bit NULL CONSTRAINT DF_MA_CUENTAS_BLOQUEO DEFAULT (0),
    LIBRO_IVA_COMPRAS bit NULL CONSTRAINT DF_MA_CUENTAS_LIBRO_IVA_COMPRAS DEFAULT (0),
    LIBRO_IVA_VENTAS bit NULL CONSTRAINT DF_MA_CUENTAS_LIBRO_IVA_VENTAS DEFAULT (0),
    BIENES bit NULL CONSTRAINT DF_MA_CUENTAS_BIENES DEFAULT (0),
    DADA_DE_BAJA bit NULL CONSTRAINT DF_MA_CUENTAS_DADA_DE_BAJA DEFAULT (0),
    CAJAYBANCO bit NULL CONSTRAINT DF_MA_CUENTAS_CAJAYBANCO DEFAULT (0),
    TIPOVISTA varchar(2) NULL,
    CodigoOpcional varchar(15) NULL,
    MedioDePago varchar(2) NULL,
    NoPideDatosTarjeta bit NULL,
    Moneda varchar(4) NULL,
    CC_DIST varchar(4) NULL,
    USACCOSTOS bit NULL CONSTRAINT DF_MA_CUENTAS_USACCOSTOS DEFAULT (0),
    Codigo_Deprec_Acumulada varchar(15) NULL,
    Codigo_Deprec_Ejercicio varchar(15) NULL
)
GO
-- An account is also found by its optional code (the customer box of a sale
-- takes either); without this index the first customer of a session read the
-- whole chart.
-- SQL Server: CREATE NONCLUSTERED INDEX IX_MA_CUENTAS_CodigoOpcional ON dbo.MA_CUENTAS (CodigoOpcional)
CREATE NONCLUSTERED INDEX IX_MA_CUENTAS_CodigoOpcional ON dbo.MA_CUENTAS (CodigoOpcional)
GO
-- The customer (and supplier) lookup lists the accounts of one kind by name, the
-- first thousand: read in this index's order it stops after them, instead of
-- reading and sorting every customer.
-- SQL Server: CREATE NONCLUSTERED INDEX IX_MA_CUENTAS_TIPOVISTA_DESCRIPCION ON dbo.MA_CUENTAS (TIPOVISTA, DESCRIPCION)
CREATE NONCLUSTERED INDEX IX_MA_CUENTAS_TIPOVISTA_DESCRIPCION ON dbo.MA_CUENTAS (TIPOVISTA, DESCRIPCION)
GO
CREATE TABLE dbo.MA_CUENTAS_SALDOS (
    cuenta varchar(15) NOT NULL,
    idvendedor varchar(4) NOT NULL,
    SALDO money NULL CONSTRAINT DF_MA_CUENTAS_SALDOS_SALDO DEFAULT (0),
    CONSTRAINT UQ_MA_CUENTAS_SALDOS UNIQUE (cuenta, idvendedor)
)
GO
CREATE TABLE dbo.V_TA_UNIDAD (
    IdUnidad varchar(4) NOT NULL CONSTRAINT PK_V_TA_UNIDAD PRIMARY KEY,
    Descripcion varchar(100) NULL
)
GO
CREATE TABLE dbo.S_TA_EQUIV (
    IdArticulo varchar(25) NOT NULL,
    IDUNIDAD varchar(4) NOT NULL CONSTRAINT FK_S_TA_EQUIV_V_TA_Unidad REFERENCES dbo.V_TA_UNIDAD (IdUnidad),
    IDUNIDAD_EQUIV varchar(4) NOT NULL CONSTRAINT FK_S_TA_EQUIV_V_TA_Unidad1 REFERENCES dbo.V_TA_UNIDAD (IdUnidad),
    Coeficiente float NULL,
    PARATODOS bit NULL CONSTRAINT DF_S_TA_EQUIV_PARATODOS DEFAULT (0)
)
GO
-- Every typed or scanned line reads its article's unit equivalences by article
-- and unit; without this index each line read the whole table.
-- SQL Server: CREATE NONCLUSTERED INDEX IX_S_TA_EQUIV_ARTICULO ON dbo.S_TA_EQUIV (IdArticulo, IDUNIDAD)
CREATE NONCLUSTERED INDEX IX_S_TA_EQUIV_ARTICULO ON dbo.S_TA_EQUIV (IdArticulo, IDUNIDAD)
GO
CREATE TABLE dbo.TA_COTIZACION (
    id int IDENTITY(1,1) NOT NULL,
    FECHA_HORA datetime NOT NULL CONSTRAINT UQ_TA_COTIZACION_FECHA_HORA UNIQUE,
    Moneda1 money NULL CONSTRAINT DF_TA_COTIZACION_Moneda1 DEFAULT (1),
    Moneda2 money NULL CONSTRAINT DF_TA_COTIZACION_Moneda2 DEFAULT (1),
    Moneda3 money NULL CONSTRAINT DF_TA_COTIZACION_Moneda3 DEFAULT (1),
    Moneda4 money NULL CONSTRAINT DF_TA_COTIZACION_Moneda4 DEFAULT (1),
    moneda5 money NULL CONSTRAINT DF_TA_COTIZACION_moneda5 DEFAULT (1),
    CONSTRAINT PK_TA_COTIZACION PRIMARY KEY (id)
)
GO
