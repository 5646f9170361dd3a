-- Voucher numbering: the suite's own voucher books (the same layout as
-- V_TA_CPTE, one set per system), the control rows of used numbers, the
-- delivery trips numbered as vouchers "VJ", and the finalised bank
-- reconciliations that no save may touch.
CREATE TABLE dbo.TA_Comprobantes (
    CODIGO varchar(4) NOT NULL,
    SISTEMA varchar(20) NOT NULL,
    TALONARIO int NOT NULL CONSTRAINT DF_TA_Comprobantes_TALONARIO DEFAULT (0),
    DESCRIPCION varchar(100) NULL,
    DEBEHABER varchar(1) NULL,
    ES varchar(1) NULL,
    Signo smallint NULL,
    ModificaNumeracion bit NULL,
    Letras varchar(7) NULL,
    EXTERNO varchar(10) NULL,
    UNEGOCIO varchar(4) NULL,
    fechahora_modificacion datetime NULL,
    A_SUC_DEFAULT int NULL,
    A_NRO_DESDE int NULL,
    A_NRO_HASTA int NULL,
    A_ULTIMO_NRO int NULL,
    AVence varchar(10) NULL,
    B_SUC_DEFAULT int NULL,
    B_NRO_DESDE int NULL,
    B_NRO_HASTA int NULL,
    B_ULTIMO_NRO int NULL,
    BVence varchar(10) NULL,
    C_SUC_DEFAULT int NULL,
    C_NRO_DESDE int NULL,
    C_NRO_HASTA int NULL,
    C_ULTIMO_NRO int NULL,
    CVence varchar(10) NULL,
    E_SUC_DEFAULT int NULL,
    E_NRO_DESDE int NULL,
    E_NRO_HASTA int NULL,
    E_ULTIMO_NRO int NULL,
    EVence varchar(10) NULL,
    R_SUC_DEFAULT int NULL,
    R_NRO_DESDE int NULL,
    R_NRO_HASTA int NULL,
    R_ULTIMO_NRO int NULL,
    RVence varchar(10) NULL,
    X_SUC_DEFAULT int NULL,
    X_NRO_DESDE int NULL,
    X_NRO_HASTA int NULL,
    X_ULTIMO_NRO int NULL,
    XVence varchar(10) NULL,
    M_SUC_DEFAULT int NULL,
    M_NRO_DESDE int NULL,
    M_NRO_HASTA int NULL,
    M_ULTIMO_NRO int NULL,
    MVence varchar(10) NULL,
    CONSTRAINT PK_TA_Comprobantes PRIMARY KEY (CODIGO, SISTEMA, TALONARIO)
)
GO
-- One row per used number of the books that keep a control of them. The key
-- makes a second save of the same number fail with error 2627, which the
-- save takes as a numbering collision.
CREATE TABLE dbo.V_MV_CTROL_CPTE (
    TC varchar(4) NOT NULL,
    SUCURSAL varchar(4) NOT NULL,
    NUMERO varchar(8) NOT NULL,
    LETRA varchar(1) NOT NULL,
    CONSTRAINT PK_V_MV_CTROL_CPTE PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA)
)
GO
CREATE TABLE dbo.MV_VIAJES (
    TC varchar(4) NOT NULL,
    IDCOMPROBANTE varchar(13) NOT NULL,
    fecha datetime NULL,
    vehiculo varchar(20) NULL,
    chofer varchar(4) NULL,
    Nombre_chofer varchar(100) NULL,
    Precinto varchar(20) NULL,
    Observaciones varchar(200) NULL,
    Total_kilos float NULL,
    Total_bultos float NULL,
    Total_m3 float NULL,
    CONSTRAINT PK_MV_VIAJES PRIMARY KEY (TC, IDCOMPROBANTE)
)
GO
-- Bank reconciliations as the suite keeps them, as far as the terminal reads
-- them: an account, the dates it covers (both included) and whether it was
-- finalised.
CREATE TABLE dbo.MV_CONCILIACIONES (
    IDCONCILIACION int NOT NULL CONSTRAINT PK_MV_CONCILIACIONES PRIMARY KEY,
    CUENTA varchar(15) NOT NULL,
    FECHAD datetime NOT NULL,
    FECHAH datetime NOT NULL,
    FINALIZADA bit NOT NULL CONSTRAINT DF_MV_CONCILIACIONES_FINALIZADA DEFAULT (0)
)
GO
CREATE VIEW dbo.VT_CUENTAS_CONC AS /* ours: the finalised bank reconciliations, one row per reconciliation */
SELECT CUENTA, FECHAD, FECHAH, IDCONCILIACION FROM dbo.MV_CONCILIACIONES WHERE FINALIZADA = 1
GO
