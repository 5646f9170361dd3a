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
-- ("EntregaParcialRemito" "SI") stays pending while some article of it has
-- quantity left that live vouchers made from it did not take; a consolidated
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
-- What later vouchers took of a note's article is summed here from the two
-- tables that keep it, each by its index: a view over both would be summed
-- whole for every note the list looks at.
CREATE VIEW dbo.V_RemitosPendientes AS /* ours: delivery notes not voided that no live voucher took up in full (under partial deliveries: with an article quantity left, a consolidation that kept what it took of each note counting by those quantities); columns as the voucher query and the load command read them */
SELECT c.CUENTA, c.ANULADA, c.Nombre, c.APROBADO, c.TC, c.IDCOMPROBANTE, c.IdComplemento AS IDCOMPLEMENTO, c.ID,
    c.FECHA, c.Importe, c.FINALIZADA, c.EnComodato AS ENCOMODATO
FROM dbo.V_MV_CPTE c
WHERE c.TC = 'RM' AND ISNULL(c.ANULADA, 0) = 0
  AND ((ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') <> 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0))
    OR (ISNULL((SELECT MAX(LTRIM(RTRIM(k.VALOR))) FROM dbo.TA_CONFIGURACION k WHERE k.CLAVE = 'EntregaParcialRemito'), '') = 'SI'
        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION a
            INNER JOIN dbo.V_MV_CPTE v ON v.TC = a.TC AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA
            WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
              AND a.LETRA_ORIGEN = c.LETRA AND a.TC NOT IN ('VJ', 'CB', 'CBCT', 'CBFP') AND ISNULL(v.ANULADA, 0) = 0
              AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION_INSUMOS q WHERE q.TC = v.TC AND q.IdComprobante = v.IdComprobante)
              AND (ISNULL(v.ComprobanteOrigen, '') <> c.IdComprobante
                   OR EXISTS (SELECT * FROM dbo.MV_APLICACION o
                       WHERE o.TC = a.TC AND o.SUCURSAL = a.SUCURSAL AND o.NUMERO = a.NUMERO AND o.LETRA = a.LETRA
                         AND o.TCO_ORIGEN = a.TCO_ORIGEN
                         AND o.SUCURSAL_ORIGEN + o.NUMERO_ORIGEN + o.LETRA_ORIGEN <> a.SUCURSAL_ORIGEN + a.NUMERO_ORIGEN + a.LETRA_ORIGEN)))
        AND EXISTS (SELECT * FROM dbo.V_MV_CPTEINSUMOS i
            WHERE i.TC = c.TC AND i.IdComprobante = c.IdComprobante AND i.IdComplemento = c.IdComplemento
              AND ABS(ISNULL(i.Cantidad, 0)) > ABS(
                  ISNULL((SELECT SUM(ISNULL(li.Cantidad, 0)) FROM dbo.V_MV_CPTE lc
                      INNER JOIN dbo.V_MV_CPTEINSUMOS li ON li.TC = lc.TC AND li.IdComprobante = lc.IdComprobante
                          AND li.IdComplemento = lc.IdComplemento
                      WHERE lc.ComprobanteOrigen = c.IdComprobante AND lc.TCOrigen = c.TC AND li.IdArticulo = i.IdArticulo
                        AND ISNULL(lc.ANULADA, 0) = 0
                        AND NOT EXISTS (SELECT * FROM dbo.MV_APLICACION_INSUMOS q WHERE q.TC = lc.TC AND q.IdComprobante = lc.IdComprobante)), 0)
                  + ISNULL((SELECT SUM(ISNULL(q.Cantidad, 0)) FROM dbo.MV_APLICACION_INSUMOS q
                      INNER JOIN dbo.V_MV_CPTE qc ON qc.TC = q.TC AND qc.IdComprobante = q.IdComprobante AND qc.IdComplemento = 0
                      WHERE q.TCO_ORIGEN = c.TC AND q.IdComprobanteOrigen = c.IdComprobante AND q.IdArticulo = i.IdArticulo
                        AND ISNULL(qc.ANULADA, 0) = 0), 0)))))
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
