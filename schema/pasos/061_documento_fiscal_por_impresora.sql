-- Step 061: a fiscal document's record belongs to the printer it was sent to, known by the point of sale the
-- printer states (SUCURSAL), whatever workstation sent it: a till takes up the unsettled rows of every
-- workstation and keeps its printer's. The unsettled rows are found by their ESTADO. The same objects as
-- schema/51_ventas_grabacion.sql.
CREATE INDEX IX_MV_DOCUMENTO_FISCAL_ESTADO ON dbo.MV_DOCUMENTO_FISCAL (ESTADO, SUCURSAL)
GO
