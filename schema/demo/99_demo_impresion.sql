-- The demo shop's report files and print settings: every sales voucher and the
-- cash receipt print from the definitions shipped beside the program, one copy
-- to the screen; an invoice B in three copies (original, duplicate, triplicate).
-- A ticket is issued by the workstation's fiscal printer: the sale numbers it
-- from the printer and hands it to the printer after the save only when its
-- destination names the "Controlador Fiscal"; a ticket goes under letter X (C
-- from a shop under the simplified regime). On a till without a fiscal
-- printer record the ticket is not offered at all. So is the ticket-invoice, of letter A or B, which takes a
-- sale above the printer's limit of a ticket.
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'FC-A', 'FC-A.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'FC-A')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'FC-B', 'FC-B.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'FC-B')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'FC-C', 'FC-C.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'FC-C')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'NC-A', 'NC-A.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'NC-A')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'NC-B', 'NC-B.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'NC-B')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'ND-A', 'ND-A.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'ND-A')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'ND-B', 'ND-B.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'ND-B')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'TK-B', 'TK-B.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'TK-B')
GO
INSERT INTO TA_REPORTES (NOMBRE, Archivo) SELECT 'CBCT-X', 'CBCT-X.rpt' WHERE NOT EXISTS (SELECT * FROM TA_REPORTES WHERE NOMBRE = 'CBCT-X')
GO
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'FC', 'A', NULL, '', '1', 0, 'Pantalla' WHERE NOT EXISTS (SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = 'FC' AND LETRA = 'A')
GO
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'FC', 'B', NULL, '', '3', 0, 'Pantalla' WHERE NOT EXISTS (SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = 'FC' AND LETRA = 'B')
GO
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'CBCT', 'X', NULL, '', '1', 0, 'Pantalla' WHERE NOT EXISTS (SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = 'CBCT' AND LETRA = 'X')
GO
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'TK', 'X', NULL, '', '1', 0, 'Controlador Fiscal: EPSON' WHERE NOT EXISTS (SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TK' AND LETRA = 'X')
GO
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'TK', 'C', NULL, '', '1', 0, 'Controlador Fiscal: EPSON' WHERE NOT EXISTS (SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TK' AND LETRA = 'C')
GO
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'TKFC', 'A', NULL, '', '1', 0, 'Controlador Fiscal: EPSON' WHERE NOT EXISTS (SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TKFC' AND LETRA = 'A')
GO
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, DestinoDefault)
SELECT 'TKFC', 'B', NULL, '', '1', 0, 'Controlador Fiscal: EPSON' WHERE NOT EXISTS (SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TKFC' AND LETRA = 'B')
GO
