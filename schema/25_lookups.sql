-- What the lookups list: articles and their prices, article code tables, sellers,
-- voucher types, account data and contacts, delivery recipients, e-mail
-- templates, localities and cattle batches.
CREATE TABLE dbo.V_TA_RUBROS (
    IdRubro varchar(4) NOT NULL CONSTRAINT PK_V_TA_RUBROS PRIMARY KEY,
    Descripcion varchar(100) NULL
)
GO
CREATE TABLE dbo.V_TA_FAMILIAS (
    IdFamilia varchar(4) NOT NULL CONSTRAINT PK_V_TA_FAMILIAS PRIMARY KEY,
    Descripcion varchar(100) NULL,
    MkBase varchar(10) NULL
)
GO
CREATE TABLE dbo.V_TA_VENDEDORES (
    IdVendedor varchar(4) NOT NULL CONSTRAINT PK_V_TA_VENDEDORES PRIMARY KEY,
    NOMBRE varchar(100) NULL,
    IdDeposito varchar(4) NULL
)
GO
CREATE TABLE dbo.V_MA_ARTICULOS (
    IdArticulo varchar(25) NOT NULL CONSTRAINT PK_V_MA_ARTICULOS PRIMARY KEY,
    -- The row number the database gives each article; the registration form makes a
    -- barcode from it when the shop asks for automatic barcodes.
    id int IDENTITY(1,1) NOT NULL,
    CodigoBarra varchar(25) NULL,
    CODIGOBARRADUN varchar(25) NULL,
    UD_TTE varchar(4) NULL,
    CODIGOBARRA1 varchar(25) NULL,
    CODIGOBARRA2 varchar(25) NULL,
    CODIGOBARRA3 varchar(25) NULL,
    CODIGOBARRA4 varchar(25) NULL,
    UMCB1 varchar(4) NULL,
    UMCB2 varchar(4) NULL,
    UMCB3 varchar(4) NULL,
    UMCB4 varchar(4) NULL,
    Descripcion varchar(150) NULL,
    DescripAbrev varchar(50) NULL,
    IdRubro varchar(4) NULL,
    IdTipo varchar(4) NULL,
    IdFamilia varchar(4) NULL,
    IdUnidad varchar(4) NULL,
    UD_CPRA varchar(4) NULL,
    UD_STOCK varchar(4) NULL,
    Costo money NULL,
    fhultimocosto datetime NULL,
    fhalta datetime NULL,
    PRECIO1 money NULL,
    PRECIO2 money NULL,
    PRECIO3 money NULL,
    PRECIO4 money NULL,
    PRECIO5 money NULL,
    PRECIO6 money NULL,
    PRECIO7 money NULL,
    PRECIO8 money NULL,
    Utl_P1 money NULL,
    TasaIVA money NULL,
    Exento bit NULL CONSTRAINT DF_V_MA_ARTICULOS_Exento DEFAULT (0),
    Impuestos money NULL,
    IdPercepcion varchar(4) NULL,
    procedencia varchar(30) NULL,
    Moneda varchar(4) NULL,
    UsaSerie bit NULL CONSTRAINT DF_V_MA_ARTICULOS_UsaSerie DEFAULT (0),
    UsaLote bit NULL CONSTRAINT DF_V_MA_ARTICULOS_UsaLote DEFAULT (0),
    UsaTalle bit NULL,
    TalleDefault varchar(10) NULL,
    Pesable bit NULL,
    Perecedero bit NULL,
    PuntoPedido float NULL,
    PuntoMaximo float NULL,
    Suspendido bit NULL CONSTRAINT DF_V_MA_ARTICULOS_Suspendido DEFAULT (0),
    SuspendidoV bit NULL CONSTRAINT DF_V_MA_ARTICULOS_SuspendidoV DEFAULT (0),
    EnComodato bit NULL CONSTRAINT DF_V_MA_ARTICULOS_EnComodato DEFAULT (0),
    Presentacion varchar(50) NULL,
    pidemedidas bit NULL,
    PIDEEQUIVALENCIA bit NULL,
    Espesor float NULL,
    Ancho float NULL,
    Largo float NULL,
    CuentaProveedor varchar(15) NULL,
    CodigoArtProveedor varchar(25) NULL,
    CuentaContable varchar(15) NULL,
    cuentacontableC varchar(15) NULL,
    RutaImagen varchar(150) NULL,
    DESDETRIGGER bit NULL
)
GO
CREATE TABLE dbo.V_MA_PRECIOS (
    IDLISTA varchar(4) NOT NULL,
    IDARTICULO varchar(25) NOT NULL,
    TIPOLISTA varchar(1) NULL,
    NOMBRE varchar(100) NULL,
    CONIVA bit NULL,
    PRECIO1 money NULL,
    PRECIO2 money NULL,
    PRECIO3 money NULL,
    PRECIO4 money NULL,
    PRECIO5 money NULL,
    PRECIO6 money NULL,
    PRECIO7 money NULL,
    PRECIO8 money NULL,
    COSTO money NULL,
    IDMONEDA varchar(4) NULL,
    DESCRIPCIONARTICULO varchar(150) NULL,
    RUBRO varchar(4) NULL,
    Idunidad varchar(4) NULL,
    IDARTICULOPROVEEDOR varchar(25) NULL,
    PRECIO9 money NULL,
    PRECIO10 money NULL,
    fhofertadesde datetime NULL,
    fhofertahasta datetime NULL,
    cantidadof2 float NULL,
    cantidadof3 float NULL,
    FhDtoDesde datetime NULL,
    FhDtoHasta datetime NULL,
    Dto4 money NULL,
    Dto5 money NULL,
    Dto6 money NULL,
    Dto7 money NULL,
    Dto8 money NULL,
    Dto9 money NULL,
    Rec1 money NULL,
    Rec2 money NULL,
    Rec3 money NULL,
    CONSTRAINT PK_V_MA_PRECIOS PRIMARY KEY (IDLISTA, IDARTICULO),
    CONSTRAINT FK_V_MA_Precios_V_MA_ARTICULOS FOREIGN KEY (IDARTICULO) REFERENCES dbo.V_MA_ARTICULOS (IdArticulo)
)
GO
CREATE TABLE dbo.V_TA_CPTE (
    CODIGO varchar(4) NOT NULL,
    TALONARIO int NULL CONSTRAINT DF_V_TA_CPTE_TALONARIO DEFAULT (0),
    DESCRIPCION varchar(100) NULL,
    Sistema varchar(20) NULL,
    DEBEHABER varchar(1) NULL,
    ES varchar(1) NULL,
    Signo smallint NULL,
    PIDEVENCIMIENTO bit NULL CONSTRAINT DF_V_TA_CPTE_PIDEVENCIMIENTO DEFAULT (0),
    ModificaNumeracion bit NULL,
    Letras varchar(7) NULL,
    EXTERNO varchar(10) NULL,
    UNEGOCIO varchar(4) NULL,
    IdDeposito varchar(4) NULL,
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
    MVence varchar(10) NULL
)
GO
CREATE TABLE dbo.MA_CUENTASADIC (
    CODIGO varchar(15) NOT NULL CONSTRAINT PK_MA_CUENTASADIC PRIMARY KEY,
    CONTACTO varchar(150) NULL,
    CALLE varchar(50) NULL,
    NUMERO varchar(10) NULL,
    CPOSTAL varchar(8) NULL,
    LOCALIDAD varchar(100) NULL,
    PROVINCIA varchar(4) NULL,
    PAIS varchar(4) NULL,
    TELEFONO varchar(50) NULL,
    DOCUMENTO_TIPO varchar(4) NULL,
    NUMERO_DOCUMENTO varchar(13) NULL,
    IVA varchar(4) NULL,
    IDCOND_CPRA_VTA varchar(4) NULL,
    IdLISTA varchar(4) NULL,
    CLASE varchar(2) NULL,
    IDMOTIVOVTA varchar(4) NULL,
    IdMotivoCpra varchar(4) NULL,
    MAIL varchar(255) NULL,
    FCC_Sin_OC bit NULL,
    zona varchar(10) NULL,
    idVendedor1 varchar(4) NULL,
    LIMITE_CREDITO money NULL,
    Observaciones varchar(255) NULL,
    CONSIGNACION money NULL,
    CODIGOIMPUTACION varchar(15) NULL,
    idVendedor2 varchar(4) NULL,
    idVendedor3 varchar(4) NULL,
    idVendedor4 varchar(4) NULL,
    idVendedor5 varchar(4) NULL,
    IDCOND_CPRA_VTA_VDOR1 varchar(4) NULL,
    IDCOND_CPRA_VTA_VDOR2 varchar(4) NULL,
    IDCOND_CPRA_VTA_VDOR3 varchar(4) NULL,
    IDCOND_CPRA_VTA_VDOR4 varchar(4) NULL,
    IDCOND_CPRA_VTA_VDOR5 varchar(4) NULL,
    Limite_Credito1 money NULL,
    Limite_Credito2 money NULL,
    Limite_Credito3 money NULL,
    Limite_Credito4 money NULL,
    Limite_Credito5 money NULL,
    cuentaprincipal varchar(15) NULL,
    Descuento money NULL,
    LUGARENTREGA varchar(200) NULL,
    ExentoIvaServicios smallint NULL,
    ExentoIvaArticulos smallint NULL,
    ExentoIvaOtros smallint NULL,
    RETIBR_IdRetencion varchar(4) NULL,
    RETIVA_IdRetencion varchar(4) NULL,
    procedencia varchar(30) NULL
)
GO
CREATE TABLE dbo.MA_CONTACTOS (
    CuentaRel varchar(15) NULL,
    Nombre_Y_Apellido varchar(100) NULL,
    Domicilio varchar(100) NULL,
    Localidad varchar(100) NULL,
    Telefono varchar(100) NULL,
    email varchar(255) NULL,
    mailPGCB bit NULL,
    MAILOT bit NULL,
    MAILOC bit NULL
)
GO
CREATE TABLE dbo.MA_DESTINATARIOS (
    Cliente varchar(4) NOT NULL,
    Codigo varchar(16) NOT NULL,
    Sucursal varchar(6) NOT NULL,
    Nombre varchar(100) NULL,
    Domicilio varchar(100) NULL,
    CONSTRAINT PK_MA_DESTINATARIOS PRIMARY KEY (Cliente, Codigo, Sucursal)
)
GO
CREATE TABLE dbo.V_MA_EMAIL (
    Evento varchar(50) NOT NULL CONSTRAINT PK_V_MA_EMAIL PRIMARY KEY,
    codigoactivador varchar(100) NULL,
    baja bit NULL CONSTRAINT DF_V_MA_EMAIL_baja DEFAULT (0),
    SinConfirmacion bit NULL,
    De varchar(255) NULL,
    Para varchar(255) NULL,
    Asunto varchar(255) NULL,
    mensaje varchar(max) NULL
)
GO
CREATE TABLE dbo.MAPINFO_LOCALIDADES (
    LOCALIDAD varchar(100) NULL,
    PARTIDO varchar(100) NULL,
    Cod_postal varchar(8) NULL
)
GO
CREATE TABLE dbo.V_MV_TROPA (
    Dte varchar(20) NOT NULL CONSTRAINT PK_V_MV_TROPA PRIMARY KEY,
    FechaDte datetime NULL,
    IdTropa varchar(20) NULL,
    Patente varchar(10) NULL,
    Chofer varchar(100) NULL,
    NroGuia varchar(20) NULL,
    CuitVendedor varchar(13) NULL
)
GO
CREATE TABLE dbo.V_MV_TROPA_STOCK (
    id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_TROPA_STOCK PRIMARY KEY,
    idTropa varchar(20) NULL,
    categoria varchar(20) NULL,
    secuencia int NULL,
    lado varchar(1) NULL,
    kg float NULL,
    comprador varchar(100) NULL,
    fecha datetime NULL,
    idPlanilla int NULL
)
GO
-- Articles the cashier reported missing from the lookup list (F12).
CREATE TABLE dbo.V_MV_FALTANTES (
    FechaHora datetime NULL,
    IdArticulo varchar(25) NULL,
    Descripcion varchar(150) NULL,
    Usuario varchar(50) NULL
)
GO
