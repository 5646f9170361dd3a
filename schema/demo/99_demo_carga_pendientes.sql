-- Demo shop: pending documents to start a voucher from (F12, F7, F8 and F9 on
-- the sales screen), all of customer 1103010: a quote and the live work order
-- made from it, an unapproved quote, an order note in dollars at 350,50, an
-- order note with a finished preparation (lots, a weighed line, a line with
-- nothing left to invoice and a substitute), an order note nobody prepared,
-- and a voided and a negative delivery note.

-- The quote and work-order types, numbered under letter X.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, ModificaNumeracion, Letras,
    A_SUC_DEFAULT, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO, IdDeposito)
SELECT 'PR', 0, 'Presupuesto', 'VENTAS', 'D', NULL, 1, 0, 'X', 1, 1, 1, 99999999, 200, '   1'
WHERE NOT EXISTS (SELECT * FROM V_TA_CPTE WHERE CODIGO = 'PR' AND Sistema = 'VENTAS')
GO
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, ModificaNumeracion, Letras,
    A_SUC_DEFAULT, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO, IdDeposito)
SELECT 'OT', 0, 'Orden de Trabajo', 'VENTAS', 'D', NULL, 1, 0, 'X', 1, 1, 1, 99999999, 200, '   1'
WHERE NOT EXISTS (SELECT * FROM V_TA_CPTE WHERE CODIGO = 'OT' AND Sistema = 'VENTAS')
GO
-- The quote, approved, and the live work order made from it.
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO)
VALUES ('PR', '000100000101X', 0, '0001', '00000101', 'X', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 242.0, '   1', 1, 0, 1, 0, 0, NULL, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('PR', '000100000101X', 0, 1, '                    70002', NULL, 'ARTICULO 70002', '   1', '   1', 2, 2, 60.5, 121.0, 100.0, 242.0, 121.0, 21, '   1', '   1', NULL, NULL)
GO
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO)
VALUES ('OT', '000100000101X', 0, '0001', '00000101', 'X', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', 'PR', '000100000101X', 363.0, '   1', 1, 0, 1, 1, 0, NULL, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('OT', '000100000101X', 0, 1, '                    70002', NULL, 'ARTICULO 70002', '   1', '   1', 2, 2, 60.5, 121.0, 100.0, 242.0, 121.0, 21, '   1', '   1', NULL, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('OT', '000100000101X', 0, 2, '                    70003', NULL, 'ARTICULO 70003', '   1', '   1', 1, 1, 60.5, 121.0, 100.0, 121.0, 121.0, 21, '   1', '   1', NULL, NULL)
GO
-- A quote not approved yet.
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO)
VALUES ('PR', '000100000102X', 0, '0001', '00000102', 'X', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 121.0, '   1', 1, 0, 0, 0, 0, NULL, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('PR', '000100000102X', 0, 1, '                    70003', NULL, 'ARTICULO 70003', '   1', '   1', 1, 1, 60.5, 121.0, 100.0, 121.0, 121.0, 21, '   1', '   1', NULL, NULL)
GO
-- An order note in dollars (currency 2) at 350,50.
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO)
VALUES ('NP', '000100000101X', 0, '0001', '00000101', 'X', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 30.0, '   2', 350.5, 0, 1, 0, 0, NULL, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('NP', '000100000101X', 0, 1, '                    70003', NULL, 'ARTICULO 70003', '   1', '   1', 3, 3, 5.0, 10.0, 8.26, 30.0, 10.0, 21, '   1', '   1', 3, NULL)
GO
-- An order note with a finished preparation: a line with some left to invoice
-- (its lots and serials prepared), a weighed line ordered in units with its
-- weight still to invoice, a line with nothing left and a substitute line.
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO)
VALUES ('NP', '000100000102X', 0, '0001', '00000102', 'X', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 0.0, '   1', 1, 0, 1, 0, 0, 'EXPRESO SUR', 'RUTA 9 KM 12')
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('NP', '000100000102X', 0, 1, '                    70002', NULL, 'ARTICULO 70002', '   1', '   1', 5, 5, 60.5, 121.0, 100.0, 605.0, 121.0, 21, '   1', '   1', 4, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('NP', '000100000102X', 0, 2, '                    70004', NULL, 'ARTICULO 70004', '   1', '   2', 2, 2.5, 500.0, 1000.0, 826.45, 2000.0, 1000.0, 21, '   1', '   1', 2, 2.5)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('NP', '000100000102X', 0, 3, '                    70003', NULL, 'ARTICULO 70003', '   1', '   1', 1, 1, 40.0, 80.0, 66.12, 80.0, 80.0, 21, '   1', '   1', 0, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('NP', '000100000102X', 0, 4, '                    70001', '                    70003', 'ARTICULO 70001', '   1', '   1', 1, 1, 50.0, 100.0, 82.64, 100.0, 100.0, 21, '   1', '   1', 1, NULL)
GO
INSERT INTO MV_PREPARACION (idpreparacion, fecha_finalizacion) VALUES (1, '20261216')
GO
INSERT INTO MV_PREPARACION (idpreparacion, fecha_finalizacion) VALUES (2, NULL)
GO
INSERT INTO MV_PREPARACION_DETALLES (idpreparacion, TC, idcomprobante, IdArticulo, NroLote, NroSerie)
VALUES (1, 'NP', '000100000102X', '                    70002', '|L-0457|', '|S-1001|S-1002|')
GO
INSERT INTO MV_PREPARACION_DETALLES (idpreparacion, TC, idcomprobante, IdArticulo, NroLote, NroSerie)
VALUES (1, 'NP', '000100000102X', '                    70002', '|L-0458|', '|S-1003|')
GO
INSERT INTO MV_PREPARACION_DETALLES (idpreparacion, TC, idcomprobante, IdArticulo, NroLote, NroSerie)
VALUES (2, 'NP', '000100000102X', '                    70003', '|L-0999|', '')
GO
-- An order note nobody prepared.
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO)
VALUES ('NP', '000100000103X', 0, '0001', '00000103', 'X', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 121.0, '   1', 1, 0, 1, 0, 0, NULL, NULL)
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('NP', '000100000103X', 0, 1, '                    70002', NULL, 'ARTICULO 70002', '   1', '   1', 1, 1, 60.5, 121.0, 100.0, 121.0, 121.0, 21, '   1', '   1', 1, NULL)
GO
-- A voided delivery note and a delivery note of returned goods (negative total).
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO, CodigoPostal, IDPROVINCIA, TELEFONO)
VALUES ('RM', '000100000901R', 0, '0001', '00000901', 'R', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 121.0, '   1', 1, 1, 1, 0, 0, NULL, NULL, '5003', '   4', '0351-4801234')
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('RM', '000100000901R', 0, 1, '                    70002', NULL, 'ARTICULO 70002', '   1', '   1', 1, 1, 60.5, 121.0, 100.0, 121.0, 121.0, 21, '   1', '   1', NULL, NULL)
GO
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO, CodigoPostal, IDPROVINCIA, TELEFONO)
VALUES ('RM', '000100000902R', 0, '0001', '00000902', 'R', '20261215', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, -121.0, '   1', 1, 0, 1, 0, 0, NULL, NULL, '5003', '   4', '0351-4801234')
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, SUSTITUTO_DE, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR, CANTIDADAFACTURARUD)
VALUES ('RM', '000100000902R', 0, 1, '                    70002', NULL, 'ARTICULO 70002', '   1', '   1', -1, -1, 60.5, 121.0, 100.0, -121.0, 121.0, 21, '   1', '   1', NULL, NULL)
GO
