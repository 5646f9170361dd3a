-- Step 060: the record of a fiscal document holds the sale as values (VENTA, a JSON text of the header, lines,
-- payments and totals the save composes from), never the save's statements: its booking composes the voucher
-- afresh under the write lock, with the numbers free then. LOTE stays for the records of earlier builds, and both
-- are emptied once a record is settled. ESTADO may also read 'IMPRESO': the printer closed the document and its
-- booking waits. The same objects as schema/51_ventas_grabacion.sql.
ALTER TABLE dbo.MV_DOCUMENTO_FISCAL ADD VENTA varchar(max) NULL
GO
