-- Demo shop: what a fresh terminal needs to start and sign in. Applied after the
-- schema only when the demo database is created, never to a shop's database.
--
-- Sign in with user DEMO and password "demo" (in any letter case, as the suite
-- compares passwords). SUPERVISOR / "supervisor" confirms supervisor actions and
-- CAJERO / "cajero" is a cashier without administrator rights. Passwords are kept in
-- the suite helper's stored form, which the suite's other programs read too. The users
-- belong to this program's system code, so the supervisor check ("Cambiar usuario")
-- lists them.
--
-- The current fiscal year and the "PERIODO" key depend on the day the database is
-- created; the program that creates it adds them.

INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, razon_social, Cuit, depositosasociados, PDV, usaefc)
VALUES ('   1', 'CASA CENTRAL', 'COMERCIO DEMO S.A.', '30-00000000-0', '   1', '0001', 0)
GO
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES ('   1', 'DEPOSITO CENTRAL', '   1')
GO
INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'CAJA 1')
GO
INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, Administrador, GRUPO, idcaja, UNegocio, IDDEPOSITO,
    verproforma, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos, V_Recargos, V_Abrircajon, PorcRecargo, IDLISTA)
VALUES ('DEMO', 'S1:Bmcuzs6UvUFNww', 'QT582XB', 0, 1, 'CAJEROS', '   1', '   1', '   1', 0, 1, 0, 1, 1, 1, 0, '   1')
GO
INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, Administrador, GRUPO, idcaja, UNegocio, IDDEPOSITO,
    verproforma, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos, V_Recargos, V_Abrircajon, PorcRecargo, IDLISTA)
VALUES ('SUPERVISOR', 'S1:1zmxqaUaQX-LioXQz1Yl2g', 'QT582XB', 0, 1, 'SUPERVISORES', '   1', '   1', '   1', 1, 1, 1, 1, 1, 1, 0, '   1')
GO
INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, Administrador, GRUPO, idcaja, UNegocio, IDDEPOSITO,
    verproforma, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos, V_Recargos, V_Abrircajon, PorcRecargo, IDLISTA)
VALUES ('CAJERO', 'S1:YLlmnmos7HUB8ILe', 'QT582XB', 0, 0, 'CAJEROS', '   1', '   1', '   1', 0, 0, 0, 0, 0, 1, 0, '   1')
GO
-- Settings the start-up and the session load read.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('FECHAOPERATIVADIARIA', 'SI', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('PRECIOSFINALES', 'SI', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('USAMULTILESMONEDAS', 'NO', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('CONDIVAEMPRESA', '1', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('CONDIVA', '1', 'DATOS')
GO
-- The shop's address, printed on every voucher beside its name, CUIT and VAT condition.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('CALLE', 'AV. GENERAL PAZ', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('NUMERO', '1250', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('PISO', '', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('Departamento', '', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('LOCALIDAD', 'CORDOBA', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('CPOSTAL', '5000', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('PROVINCIA', 'CORDOBA', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('TELEFONO', '0351 4220000', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('UNEGOCIO', '   1', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('DEPOSITODEFAULT', '   1', 'DATOS')
GO
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('CANTIDADDECIMALES', '2', 'DATOS')
GO
