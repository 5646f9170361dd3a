-- Views the terminal reads that the shop's suite defines elsewhere: ours, with
-- the columns the terminal reads of them.
CREATE VIEW dbo.VT_MA_ARTICULOS AS /* ours: the articles as the lookups list them */
SELECT * FROM dbo.V_MA_ARTICULOS
GO
CREATE VIEW dbo.STK_MA_ARTICULOS AS /* ours: every article in every warehouse with its stock in its own unit, from the live stock movements as STK_SALDOS_UNIDADES adds them */
SELECT a.*, d.IdDeposito AS Deposito,
    ISNULL((SELECT SUM(m.Cantidad) FROM dbo.V_MV_STOCK m
            WHERE m.IdArticulo = a.IdArticulo AND m.IdDeposito = d.IdDeposito AND m.IdUnidad = a.IdUnidad
                AND ISNULL(m.ANULADO, 0) = 0), 0) AS Stock
FROM dbo.V_MA_ARTICULOS a CROSS JOIN dbo.V_TA_DEPOSITO d
GO
CREATE VIEW dbo.STK_STOCK_UDKG AS /* ours: stock in the weighed unit per article and deposit from the live stock movements; an article nothing moved has one row of 0 without a deposit */
SELECT m.IdArticulo AS IDARTICULO, m.IdDeposito AS IDDEPOSITO, ISNULL(SUM(m.CantidadUD), 0) AS CantidadUd
FROM dbo.V_MV_STOCK m
WHERE ISNULL(m.ANULADO, 0) = 0
GROUP BY m.IdArticulo, m.IdDeposito
UNION ALL
SELECT a.IdArticulo, CONVERT(varchar(4), NULL), CONVERT(float, 0)
FROM dbo.V_MA_ARTICULOS a
WHERE NOT EXISTS (SELECT * FROM dbo.V_MV_STOCK m WHERE m.IdArticulo = a.IdArticulo AND ISNULL(m.ANULADO, 0) = 0)
GO
CREATE VIEW dbo.VT_CLIENTES AS /* ours: customer accounts, the account with its additional data */
SELECT c.CODIGO, c.CodigoOpcional AS CODIGOOPCIONAL, c.DESCRIPCION AS RAZON_SOCIAL, a.CONTACTO, a.CALLE AS Calle,
    a.NUMERO AS Numero, a.LOCALIDAD AS Localidad, a.CPOSTAL AS CPostal, a.PROVINCIA AS provincia, a.TELEFONO,
    a.DOCUMENTO_TIPO AS documento_tipo, a.NUMERO_DOCUMENTO, a.IVA AS Iva, a.IDMOTIVOVTA AS IdMotivoVta,
    a.IdMotivoCpra, a.IdLISTA AS IdLista, a.IDCOND_CPRA_VTA, a.CLASE AS Clase, a.Observaciones, c.BLOQUEO,
    c.DADA_DE_BAJA AS Dada_De_Baja, a.idVendedor1 AS IdVendedor, a.LIMITE_CREDITO, a.RETIBR_IdRetencion,
    a.RETIVA_IdRetencion, a.cuentaprincipal, a.Descuento, a.FCC_Sin_OC, a.ExentoIvaServicios, a.ExentoIvaArticulos,
    a.ExentoIvaOtros, a.LUGARENTREGA, a.procedencia, a.Limite_Credito1, a.Limite_Credito2, a.Limite_Credito3,
    a.Limite_Credito4, a.Limite_Credito5, a.idVendedor1, a.idVendedor2, a.idVendedor3, a.idVendedor4, a.idVendedor5
FROM dbo.MA_CUENTAS c LEFT OUTER JOIN dbo.MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
WHERE c.TIPOVISTA = 'CL'
GO
CREATE VIEW dbo.VT_ClientesVs AS /* ours: the customer accounts offered at load, the same rows as VT_CLIENTES */
SELECT * FROM dbo.VT_CLIENTES
GO
CREATE VIEW dbo.VT_PROVEEDORES AS /* ours: supplier accounts, the account with its additional data */
SELECT c.CODIGO, c.CodigoOpcional AS CODIGOOPCIONAL, c.DESCRIPCION AS RAZON_SOCIAL, a.CONTACTO, a.CALLE AS Calle,
    a.NUMERO AS Numero, a.LOCALIDAD AS Localidad, a.CPOSTAL AS CPostal, a.PROVINCIA AS provincia, a.TELEFONO,
    a.DOCUMENTO_TIPO AS documento_tipo, a.NUMERO_DOCUMENTO, a.IVA AS Iva, a.IDMOTIVOVTA AS IdMotivoVta,
    a.IdMotivoCpra, a.IdLISTA AS IdLista, a.IDCOND_CPRA_VTA, a.CLASE AS Clase, a.Observaciones, c.BLOQUEO,
    c.DADA_DE_BAJA AS Dada_De_Baja, a.idVendedor1 AS IdVendedor, a.LIMITE_CREDITO, a.RETIBR_IdRetencion,
    a.RETIVA_IdRetencion, a.cuentaprincipal, a.Descuento, a.FCC_Sin_OC, a.ExentoIvaServicios, a.ExentoIvaArticulos,
    a.ExentoIvaOtros, a.LUGARENTREGA, a.procedencia, a.Limite_Credito1, a.Limite_Credito2, a.Limite_Credito3,
    a.Limite_Credito4, a.Limite_Credito5, a.idVendedor1, a.idVendedor2, a.idVendedor3, a.idVendedor4, a.idVendedor5
FROM dbo.MA_CUENTAS c LEFT OUTER JOIN dbo.MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
WHERE c.TIPOVISTA = 'PR'
GO
CREATE VIEW dbo.VT_TA_CPTE AS /* ours: one row per voucher type */
SELECT CODIGO, MAX(DESCRIPCION) AS DESCRIPCION, MAX(Sistema) AS SISTEMA FROM dbo.V_TA_CPTE GROUP BY CODIGO
GO
CREATE VIEW dbo.VT_MAPINFO_CALLES AS /* ours: the street names the accounts use */
SELECT DISTINCT CALLE AS STREET FROM dbo.MA_CUENTASADIC WHERE CALLE IS NOT NULL
GO
CREATE VIEW dbo.VT_CONSOLIDADO_CAJA AS /* ours: the cash each box holds per day and currency, from the entry lines of the cash payment means (debits in, credits out) */
SELECT a.IdCajas AS IDCAJAS, c.Descripcion AS DESCRIPCION,
    SUM(CASE WHEN a.[DEBE-HABER] = 'D' THEN ISNULL(a.Importe, 0) ELSE -ISNULL(a.Importe, 0) END) AS SALDO,
    a.Moneda AS MONEDA, MAX(a.Cotizacion) AS COTIZACION, a.Fecha AS FECHA
FROM dbo.MV_ASIENTOS a
    INNER JOIN dbo.MA_CUENTAS m ON m.CODIGO = a.Cuenta AND m.MedioDePago = 'EF'
    LEFT OUTER JOIN dbo.V_TA_CAJAS c ON c.IdCajas = a.IdCajas
WHERE a.IdCajas IS NOT NULL
GROUP BY a.IdCajas, c.Descripcion, a.Moneda, a.Fecha
GO
