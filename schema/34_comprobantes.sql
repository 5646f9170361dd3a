-- The stored vouchers (sales "V_" and purchases "C_"): headers and lines, the
-- applications between vouchers and the two account views read from them.
CREATE TABLE dbo.V_MV_CPTE (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_CPTE PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    SUCURSAL varchar(4) NULL,
    NUMERO varchar(8) NULL,
    LETRA varchar(1) NULL,
    Fecha datetime NULL,
    FechaHora_Grabacion datetime NULL,
    fechahora_modificacion datetime NULL,
    IdReparto int NULL,
    Chofer varchar(4) NULL,
    FechaEstInicio datetime NULL,
    FechaEstFin datetime NULL,
    FECHAPREPARACION datetime NULL,
    Cuenta varchar(15) NULL,
    SucursalCuenta int NULL,
    Nombre varchar(150) NULL,
    DOMICILIO varchar(50) NULL,
    Localidad varchar(50) NULL,
    CodigoPostal varchar(7) NULL,
    IDPROVINCIA varchar(4) NULL,
    Observaciones varchar(255) NULL,
    TELEFONO varchar(50) NULL,
    DOCUMENTOTIPO varchar(4) NULL,
    DOCUMENTONUMERO varchar(15) NULL,
    CondicionIva varchar(4) NULL,
    IDCOND_CPRA_VTA varchar(4) NULL,
    ClasePrecio smallint NULL,
    idmotivocpravta varchar(4) NULL,
    IdVendedor varchar(4) NULL,
    IdDeposito varchar(4) NULL,
    IdLista varchar(4) NULL,
    TCOrigen varchar(4) NULL,
    ComprobanteOrigen varchar(13) NULL,
    COMPLEMENTOORIGEN int NULL,
    ImporteServicios money NULL,
    ImporteInsumos money NULL,
    ImporteOtrosConceptos money NULL,
    Importe money NULL,
    Importe_S_IVA money NULL,
    AlicIva money NULL,
    AlicIvaRec money NULL,
    AlicIva2 money NULL,
    AlicIVA3 money NULL,
    AlicIVA4 money NULL,
    ImporteIVA money NULL,
    ImporteIVARec money NULL,
    ImporteIVA2 money NULL,
    -- The VAT of the third rate (AlicIVA3), ours: a voucher without an entry
    -- (a delivery note, an order) keeps it nowhere else.
    ImporteIVA3 money NULL,
    importeImpuestosInternos money NULL,
    NetoGravado money NULL,
    NetoNoGravado money NULL,
    PorcRecargo money NULL,
    PorcDescuento1 money NULL,
    PorcDescuento2 money NULL,
    PorcDescuento3 money NULL,
    PorcDescuento4 money NULL,
    ImpDescuento1 money NULL,
    ImpDescuento2 money NULL,
    ImpDescuento3 money NULL,
    ImpDescuento4 money NULL,
    ExentoIvaServicios bit NULL,
    ExentoIvaArticulos bit NULL,
    ExentoIvaOtros bit NULL,
    Impreso bit NULL,
    Devoluciones float NULL,
    NroComprobanteAsociado varchar(50) NULL,
    Anticipo smallint NULL,
    ImpAnticipo money NULL,
    NroAnticipo varchar(13) NULL,
    RETGAN_Importe money NULL,
    RETIBR_Importe money NULL,
    RETIVA_Importe money NULL,
    retsuss_importe money NULL,
    Moneda varchar(4) NULL,
    Cotizacion money NULL,
    M3 float NULL,
    BL float NULL,
    KG float NULL,
    TRANSPORTE varchar(15) NULL,
    TRANSPORTE_NOMBRE varchar(100) NULL,
    TRANSPORTE_DOMICILIO varchar(100) NULL,
    UNEGOCIO_DESTINO varchar(4) NULL,
    USUARIO varchar(50) NULL,
    UNEGOCIO varchar(4) NULL,
    EnComodato bit NULL,
    BLOQUEADA bit NULL CONSTRAINT DF_V_MV_CPTE_BLOQUEADA DEFAULT (0),
    FINALIZADA bit NULL CONSTRAINT DF_V_MV_CPTE_FINALIZADA DEFAULT (0),
    FECHAFINALIZACION datetime NULL,
    ANULADA bit NULL CONSTRAINT DF_V_MV_CPTE_ANULADA DEFAULT (0),
    APROBADO bit NULL CONSTRAINT DF_V_MV_CPTE_APROBADO DEFAULT (0),
    CERRADA bit NULL CONSTRAINT DF_V_MV_CPTE_CERRADA DEFAULT (0),
    COMPLEMENTARIO bit NULL CONSTRAINT DF_V_MV_CPTE_COMPLEMENTARIO DEFAULT (0),
    comentarios varchar(255) NULL,
    IdPalm varchar(50) NULL,
    CONSTRAINT UQ_V_MV_CPTE_COMPROBANTE UNIQUE (TC, IdComprobante, IdComplemento)
)
GO
CREATE TABLE dbo.V_MV_CPTEINSUMOS (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_CPTEINSUMOS PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    Secuencia int NULL,
    IdArticulo varchar(25) NULL,
    SUSTITUTO_DE varchar(25) NULL,
    Descripcion varchar(255) NULL,
    Nro_Lote varchar(50) NULL,
    Nro_Serie varchar(50) NULL,
    IdOrigen varchar(4) NULL,
    ControladoPor varchar(50) NULL,
    IdUnidad varchar(4) NULL,
    IdUnidadBase varchar(4) NULL,
    Presentacion varchar(50) NULL,
    Cantidad float NULL,
    CantidadUD float NULL,
    EQUIV_UDBASE float NULL,
    CANT_KG float NULL,
    CANT_M3 float NULL,
    Cant_BL float NULL,
    Costo money NULL,
    Importe money NULL,
    Importe_S_IVA money NULL,
    Impuestos money NULL,
    Total money NULL,
    TotalFinal money NULL,
    iTC money NULL,
    Precio_Lista money NULL,
    Exento bit NULL,
    IdLista varchar(4) NULL,
    PorcDto money NULL,
    ImporteDto money NULL,
    AlicIVA money NULL,
    AlicIVARec money NULL,
    IdCaja varchar(4) NULL,
    PrecioOld money NULL,
    Espesor float NULL,
    Ancho float NULL,
    UD_PR varchar(4) NULL,
    IMPORTE_UD money NULL,
    CANTIDAD_ORIGEN float NULL,
    IdDeposito varchar(4) NULL,
    CodigoArtProveedor varchar(25) NULL,
    Recepcion float NULL,
    CANTIDADAFACTURAR float NULL,
    CANTIDADAFACTURARUD float NULL,
    Cantidadpreparada float NULL,
    PALLETS float NULL
)
GO
CREATE TABLE dbo.V_MV_CPTETAREAS (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_CPTETAREAS PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    IdTarea varchar(4) NULL,
    Descripcion varchar(100) NULL,
    DescripcionAdicional varchar(255) NULL,
    Horas int NULL,
    ValorHora money NULL,
    ValorHora_S_IVA money NULL,
    Total money NULL,
    Exento bit NULL,
    AlicIVA money NULL,
    Secuencia int NULL,
    FechaEstInicio datetime NULL,
    FechaEstFin datetime NULL,
    FechaREALInicio datetime NULL,
    FechaREALFin datetime NULL,
    FHPRESENTACION datetime NULL,
    FHEMISION datetime NULL,
    FhEntrega datetime NULL,
    IdTecnico varchar(4) NULL,
    Prioridad varchar(10) NULL,
    Usuario varchar(10) NULL,
    NROEXP varchar(20) NULL
)
GO
CREATE TABLE dbo.V_MV_CPTE_Observ (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_CPTE_Observ PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    Tipo_Obs varchar(2) NULL,
    Observacion varchar(255) NULL,
    Importe money NULL,
    Importe_S_IVA money NULL,
    IdTipoBono varchar(4) NULL,
    IdBono varchar(20) NULL,
    secuencia int NULL,
    fechavj datetime NULL,
    NroViaje varchar(13) NULL
)
GO
CREATE TABLE dbo.C_MV_CPTE (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_C_MV_CPTE PRIMARY KEY,
    TC varchar(4) NULL,
    IDCOMPROBANTE varchar(13) NULL,
    IdComplemento int NULL,
    SUCURSAL varchar(4) NULL,
    NUMERO varchar(8) NULL,
    LETRA varchar(1) NULL,
    CUENTA varchar(15) NULL,
    NOMBRE varchar(150) NULL,
    FECHA datetime NULL,
    IMPORTE money NULL,
    Cotizacion money NULL,
    CondicionIva varchar(4) NULL,
    EnComodato bit NULL,
    FechaRecepcion datetime NULL,
    ANULADA bit NULL CONSTRAINT DF_C_MV_CPTE_ANULADA DEFAULT (0),
    APROBADO bit NULL CONSTRAINT DF_C_MV_CPTE_APROBADO DEFAULT (0),
    FINALIZADO bit NULL CONSTRAINT DF_C_MV_CPTE_FINALIZADO DEFAULT (0),
    comentarios varchar(255) NULL,
    Garantia varchar(50) NULL,
    CONSTRAINT UQ_C_MV_CPTE_COMPROBANTE UNIQUE (TC, IDCOMPROBANTE, IdComplemento)
)
GO
CREATE TABLE dbo.C_MV_CPTEINSUMOS (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_C_MV_CPTEINSUMOS PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    Secuencia int NULL,
    IdArticulo varchar(25) NULL,
    SUSTITUTO_DE varchar(25) NULL,
    Descripcion varchar(255) NULL,
    Nro_Lote varchar(50) NULL,
    Nro_Serie varchar(50) NULL,
    IdOrigen varchar(4) NULL,
    ControladoPor varchar(50) NULL,
    IdUnidad varchar(4) NULL,
    IdUnidadBase varchar(4) NULL,
    Presentacion varchar(50) NULL,
    Cantidad float NULL,
    CantidadUD float NULL,
    Equiv_UDBase float NULL,
    CANT_KG float NULL,
    CANT_M3 float NULL,
    Cant_BL float NULL,
    Costo money NULL,
    Importe money NULL,
    Importe_S_IVA money NULL,
    Impuestos money NULL,
    Total money NULL,
    TotalFinal money NULL,
    iTC money NULL,
    Precio_Lista money NULL,
    Exento bit NULL,
    IdLista varchar(4) NULL,
    PorcDto money NULL,
    ImporteDto money NULL,
    AlicIVA money NULL,
    AlicIVARec money NULL,
    IdCaja varchar(4) NULL,
    PrecioOld money NULL,
    Espesor float NULL,
    Ancho float NULL,
    UD_PR varchar(4) NULL,
    IMPORTE_UD money NULL,
    CANTIDAD_ORIGEN float NULL,
    IdDeposito varchar(4) NULL,
    CodigoArtProveedor varchar(25) NULL,
    Recepcion float NULL,
    CANTIDADAFACTURAR float NULL,
    CANTIDADAFACTURARUD float NULL,
    Cantidadpreparada float NULL,
    PALLETS float NULL,
    CUENTA varchar(15) NULL
)
GO
CREATE TABLE dbo.C_MV_CPTETAREAS (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_C_MV_CPTETAREAS PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    IdTarea varchar(4) NULL,
    Descripcion varchar(100) NULL,
    DescripcionAdicional varchar(255) NULL,
    Horas int NULL,
    ValorHora money NULL,
    ValorHora_S_IVA money NULL,
    Total money NULL,
    Exento bit NULL,
    AlicIVA money NULL,
    Secuencia int NULL,
    FechaEstInicio datetime NULL,
    FechaEstFin datetime NULL,
    FechaREALInicio datetime NULL,
    FechaREALFin datetime NULL,
    FHPRESENTACION datetime NULL,
    FHEMISION datetime NULL,
    FhEntrega datetime NULL,
    IdTecnico varchar(4) NULL,
    Prioridad varchar(10) NULL,
    Usuario varchar(10) NULL,
    NROEXP varchar(20) NULL,
    CUENTA varchar(15) NULL
)
GO
CREATE TABLE dbo.C_MV_CPTE_Observ (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_C_MV_CPTE_Observ PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    Tipo_Obs varchar(2) NULL,
    Observacion varchar(255) NULL,
    Importe money NULL,
    Importe_S_IVA money NULL,
    IdTipoBono varchar(4) NULL,
    IdBono varchar(20) NULL,
    secuencia int NULL,
    fechavj datetime NULL,
    NroViaje varchar(13) NULL,
    CUENTA varchar(15) NULL
)
GO
CREATE TABLE dbo.MV_APLICACION (
    CUENTA varchar(15) NULL,
    TC varchar(4) NULL,
    SUCURSAL varchar(4) NULL,
    NUMERO varchar(8) NULL,
    LETRA varchar(1) NULL,
    TCO_ORIGEN varchar(4) NULL,
    SUCURSAL_ORIGEN varchar(4) NULL,
    NUMERO_ORIGEN varchar(8) NULL,
    LETRA_ORIGEN varchar(1) NULL,
    IMPORTE money NULL,
    IDCOMPROBANTE varchar(13) NULL,
    IDCOMPROBANTE_ORIGEN varchar(13) NULL,
    IDCOMPLEMENTO_ORIGEN int NULL,
    TC_PRINT varchar(4) NULL,
    IDCOMPROBANTE_PRINT varchar(13) NULL
)
GO
-- The two account views, over the kinds of voucher the sale's save posts to
-- the customer's account (the same it moves MA_CUENTAS_SALDOS for):
--   owed by the account, each less what was applied to it (the application
--   names it as origin): invoices FC, tickets TK, ticket-invoices TKFC, debit
--   notes ND and proforma invoices FP;
--   owed to the account, each less what it applied (the application names it
--   as the applying voucher): credit notes NC, proforma credit notes NCFP and
--   the receipts the save takes with a sale, CBCT and CBFP.
-- Delivery notes RM, order notes NP, quotes PR, work orders and trips VJ
-- never post to the account and count for neither, nor does a voided voucher;
-- a trip link ("VJ") to a voucher is no application. A proforma counts even
-- where the shop keeps proformas out of the books: the customer still owes it.
CREATE VIEW dbo.VE_CPTES_IMPAGOS AS /* ours: debit-side vouchers less what was applied to them */
SELECT c.Cuenta, c.IdVendedor,
    ISNULL(c.Importe, 0) - ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a
        WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
          AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ'), 0) AS SALDO
FROM dbo.V_MV_CPTE c
WHERE ISNULL(c.ANULADA, 0) = 0
  AND LTRIM(RTRIM(c.TC)) IN ('FC', 'TK', 'TKFC', 'ND', 'FP')
GO
CREATE VIEW dbo.VE_CPTES_CREDITOS_PENDIENTES AS /* ours: credit-side vouchers less what they applied */
SELECT c.Cuenta, c.IdVendedor,
    ISNULL(c.Importe, 0) - ISNULL((SELECT SUM(a.IMPORTE) FROM dbo.MV_APLICACION a
        WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0) AS SALDO
FROM dbo.V_MV_CPTE c
WHERE ISNULL(c.ANULADA, 0) = 0
  AND LTRIM(RTRIM(c.TC)) IN ('NC', 'NCFP', 'CBCT', 'CBFP')
GO
-- The account's whole balance, all sellers together: what it owes less what is
-- owed to it. Built from the vouchers themselves, not from the running balances
-- of MA_CUENTAS_SALDOS, which only a till with a central server keeps: on any
-- other till they stay empty and every customer would read 0 whatever they
-- bought on credit. One row per account that has a voucher in either view, none
-- for the others. Read by account: each sum is that account's vouchers alone,
-- through the index below (a sum grouped over the whole union would be worked
-- out for every account before the account asked for is picked).
CREATE VIEW dbo.Ve_SaldosCta AS /* ours: unpaid vouchers less pending credits, per account */
SELECT a.CODIGO AS CUENTA,
    ISNULL((SELECT SUM(i.SALDO) FROM dbo.VE_CPTES_IMPAGOS i WHERE i.Cuenta = a.CODIGO), 0)
    - ISNULL((SELECT SUM(p.SALDO) FROM dbo.VE_CPTES_CREDITOS_PENDIENTES p WHERE p.Cuenta = a.CODIGO), 0) AS Saldo
FROM dbo.MA_CUENTAS a
WHERE EXISTS (SELECT 1 FROM dbo.VE_CPTES_IMPAGOS i WHERE i.Cuenta = a.CODIGO)
   OR EXISTS (SELECT 1 FROM dbo.VE_CPTES_CREDITOS_PENDIENTES p WHERE p.Cuenta = a.CODIGO)
GO
-- The balance of a customer sums these two views for one account (and seller,
-- when one is asked): read by this index, only that customer's vouchers, never
-- every voucher the shop stored.
-- SQL Server: CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_CUENTA ON dbo.V_MV_CPTE (Cuenta, IdVendedor)
CREATE NONCLUSTERED INDEX IX_V_MV_CPTE_CUENTA ON dbo.V_MV_CPTE (Cuenta, IdVendedor)
GO
-- A voucher's rows are read, staged for printing and deleted by its type and
-- key, and these tables only grow: without these every such statement reads
-- every line the shop ever sold.
CREATE INDEX IX_V_MV_CPTEINSUMOS_CPTE ON dbo.V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento)
GO
CREATE INDEX IX_V_MV_CPTETAREAS_CPTE ON dbo.V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento)
GO
CREATE INDEX IX_V_MV_CPTE_OBSERV_CPTE ON dbo.V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento)
GO
CREATE INDEX IX_MV_APLICACION_CPTE ON dbo.MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA)
GO
CREATE INDEX IX_MV_APLICACION_ORIGEN ON dbo.MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN)
GO
