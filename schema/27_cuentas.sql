-- Accounts: the identity document types, provinces and VAT conditions the
-- customer form checks, the branches of an account, the one row of tax and
-- retention accounts, and the balance of each account.
CREATE TABLE dbo.TA_TIPODOCUMENTO (
    CODIGO varchar(4) NOT NULL CONSTRAINT PK_TA_TIPODOCUMENTO PRIMARY KEY,
    DESCRIPCION varchar(50) NULL
)
GO
CREATE TABLE dbo.TA_ESTADOS (
    CODIGO varchar(4) NOT NULL CONSTRAINT PK_TA_ESTADOS PRIMARY KEY,
    DESCRIPCION varchar(100) NULL
)
GO
CREATE TABLE dbo.TA_CONDIVA (
    CODIGO varchar(4) NOT NULL CONSTRAINT PK_TA_CONDIVA PRIMARY KEY,
    DESCRIPCION varchar(100) NULL
)
GO
CREATE TABLE dbo.MA_CUENTASSUC (
    CODIGO varchar(15) NOT NULL,
    SUCURSAL int NOT NULL,
    RAZON_SOCIAL varchar(150) NULL,
    DADA_DE_BAJA bit NULL CONSTRAINT DF_MA_CUENTASSUC_DADA_DE_BAJA DEFAULT (0),
    Calle varchar(50) NULL,
    Numero varchar(10) NULL,
    Localidad varchar(100) NULL,
    CPostal varchar(8) NULL,
    provincia varchar(4) NULL,
    TELEFONO varchar(50) NULL,
    documento_tipo varchar(4) NULL,
    numero_documento varchar(13) NULL,
    Iva varchar(4) NULL,
    IdMotivoVta varchar(4) NULL,
    IdMotivoCpra varchar(4) NULL,
    IdLista varchar(4) NULL,
    Clase varchar(2) NULL,
    IDCOND_CPRA_VTA varchar(4) NULL,
    Observaciones varchar(255) NULL,
    RETIBR_IdRetencion varchar(4) NULL,
    RETIVA_IdRetencion varchar(4) NULL,
    CONSTRAINT PK_MA_CUENTASSUC PRIMARY KEY (CODIGO, SUCURSAL)
)
GO
CREATE TABLE dbo.TA_CUENTASIVA (
    CFI_IVARI varchar(15) NULL,
    CFI_IVARI1 varchar(15) NULL,
    CFI_IVARI2 varchar(15) NULL,
    CFI_IVARI3 varchar(15) NULL,
    CFI_IVARI4 varchar(15) NULL,
    CFI_IVARI5 varchar(15) NULL,
    C_CFI_PERCIVA varchar(15) NULL,
    C_CFI_PERCIB varchar(15) NULL,
    C_CFI_PERCGAN varchar(15) NULL,
    C_CFI_IMPINT varchar(15) NULL,
    C_CFI_DESCUENTO varchar(15) NULL,
    DFI_IVARI varchar(15) NULL,
    DFI_IVARNI varchar(15) NULL,
    DFI_IVACF varchar(15) NULL,
    DFI_IVARM varchar(15) NULL,
    DFI_IVAREC varchar(15) NULL,
    V_DFI_PERCIVA varchar(15) NULL,
    DFI_RETPERC varchar(15) NULL,
    V_DFI_PERCIB varchar(15) NULL,
    DFI_RETIBTOS varchar(15) NULL,
    V_DFI_IMPINT varchar(15) NULL,
    V_DFI_DESCUENTO varchar(15) NULL,
    CB_RETIVA varchar(15) NULL,
    CB_RETIB varchar(15) NULL,
    CB_RETGAN varchar(15) NULL,
    CB_DESCUENTO varchar(15) NULL,
    PG_RETIVA varchar(15) NULL,
    PG_RETIB varchar(15) NULL,
    PG_RETGAN varchar(15) NULL,
    PG_DESCUENTO varchar(15) NULL,
    CFI_RETPERC varchar(15) NULL,
    CFI_RETIBTOS varchar(15) NULL,
    CFI_RETIGAN varchar(15) NULL
)
GO
