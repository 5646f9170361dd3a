-- What the stored-voucher query reads besides the voucher tables: the vouchers
-- of third parties, and the pending vouchers of each kind the sales window
-- loads a new voucher from.
--
-- A voucher is pending while it is not voided and no live voucher took it up:
-- no application names it as origin from a voucher that is not voided (a trip
-- link "VJ" is no application). The receipt of a cash delivery note
-- ("UsaRemitoContado" "SI": CBCT, or CBFP, CB) names the note as origin too,
-- but a paid note is still to be billed, so receipts take up no delivery note.
-- A delivery note under partial deliveries
-- ("EntregaParcialRemito" "SI") stays pending while some line of it has
-- quantity left that live vouchers made from it did not take (what each line
-- gave, as the loads read it: VT_V_MV_CPTEINSUMOS_TOMADO); a consolidated
-- voucher (it applies several notes, and its header names only the first as
-- its origin) takes up every note it applies in full.
CREATE TABLE dbo.V_MV_CPTETERCEROS (
    id int NOT NULL CONSTRAINT PK_V_MV_CPTETERCEROS PRIMARY KEY,
    fecha datetime NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    FECHAENVIADO datetime NULL,
    FECHARECIBIDO datetime NULL
)
GO
CREATE VIEW dbo.V_RemitosPendientes AS /* ours: delivery notes not voided that no live voucher took up in full (under partial deliveries: with a line quantity left, a voucher that kept what it took of each line counting by those quantities); columns as the voucher query and the load command read them */
SELECT c.CUENTA, c.ANULADA, c.Nombre, c.APROBADO, c.TC, c.IDCOMPROBANTE, c.IdComplemento AS IDCOMPLEMENTO, c.ID,
    c.FECHA, c.Importe, c.FINALIZADA, c.EnComodato AS ENCOMODATO
FROM dbo.V_MV_CPTE c
WHERE c.TC = 'RM' AND ISNULL(c.ANULADA, 0) = 0
  AND ((ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') <> 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a WITH (INDEX(IX_MV_APLICACION_ORIGEN))
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0))
    OR (ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') = 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a WITH (INDEX(IX_MV_APLICACION_ORIGEN))
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0
              AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION_INSUMOS q WHERE q.TC = v.TC AND q.IdComprobante = v.IdComprobante)
              AND (ISNULL(v.ComprobanteOrigen, '') <> c.IdComprobante
                   OR EXISTS (SELECT * FROM dbo.MV_APLICACION o WITH (INDEX(IX_MV_APLICACION_CPTE))
                       WHERE o.TC = a.TC AND o.SUCURSAL = a.SUCURSAL AND o.NUMERO = a.NUMERO AND o.LETRA = a.LETRA
                         AND o.TCO_ORIGEN = a.TCO_ORIGEN
                         AND o.SUCURSAL_ORIGEN + o.NUMERO_ORIGEN + o.LETRA_ORIGEN <> a.SUCURSAL_ORIGEN + a.NUMERO_ORIGEN + a.LETRA_ORIGEN)))
        AND EXISTS (SELECT * FROM dbo.VT_V_MV_CPTEINSUMOS_TOMADO t
            WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IdComprobante AND ABS(t.Cantidad) > ABS(t.CantidadTomada))))
GO
CREATE VIEW dbo.V_OT_Pendientes AS /* ours: work orders not voided that no live voucher took up; columns as the voucher query and the load command read them */
SELECT c.CUENTA, c.ANULADA, c.Nombre, c.APROBADO, c.TC, c.IDCOMPROBANTE, c.IdComplemento AS IDCOMPlemento, c.ID, c.FECHA,
    c.Importe, c.FechaHora_Grabacion, c.fechahora_modificacion AS FechaHOra_Modificacion, c.FINALIZADA,
    c.EnComodato AS ENCOMODATO
FROM dbo.V_MV_CPTE c
WHERE c.TC = 'OT' AND ISNULL(c.ANULADA, 0) = 0
  AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
      INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
        AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ' AND ISNULL(v.ANULADA, 0) = 0)
GO
CREATE VIEW dbo.V_PR_PENDIENTES AS /* ours: quotes not voided that no live voucher took up; columns as the voucher query and the load command read them */
SELECT c.CUENTA, c.ANULADA, c.Nombre, c.APROBADO, c.TC, c.IDCOMPROBANTE, c.IdComplemento AS IDCOMPLEMENTO, c.ID,
    c.FECHA, c.Importe, c.comentarios, c.FINALIZADA, c.EnComodato AS ENCOMODATO
FROM dbo.V_MV_CPTE c
WHERE c.TC = 'PR' AND ISNULL(c.ANULADA, 0) = 0
  AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
      INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
        AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ' AND ISNULL(v.ANULADA, 0) = 0)
GO
CREATE VIEW dbo.C_RemitosPendientes AS /* ours: purchase delivery notes not voided that no live purchase voucher took up; columns as the voucher query reads them */
SELECT c.CUENTA, c.ANULADA, c.NOMBRE AS Nombre, c.TC, c.IDCOMPROBANTE, c.IdComplemento AS IDCOMPLEMENTO, c.ID, c.FECHA,
    c.IMPORTE AS Importe, c.FINALIZADO, c.EnComodato AS ENCOMODATO
FROM dbo.C_MV_CPTE c
WHERE c.TC = 'RMC' AND ISNULL(c.ANULADA, 0) = 0
  AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
      INNER JOIN dbo.C_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
        AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ' AND ISNULL(v.ANULADA, 0) = 0)
GO
