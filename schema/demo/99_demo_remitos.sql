-- Demo shop: a week of deliveries to customer 1103010 to be billed on one
-- invoice (F8 with "FacRMConsDefault" "SI"): three delivery notes, two of them
-- with a paint tracked by lot (2 units of lot L1, 3 units of lot L2), the
-- first with an installation task, the third with a detergent. Each carries
-- the customer's postcode, province and phone, as a note a till stored does:
-- the load copies them into the invoice's header. The task's hourly amount is
-- worked from the task master's rate net of VAT (100,00), as a typed line
-- takes it: 121,00 with VAT and 100,00 without, 181,50 with VAT over 1:30, so
-- that the task costs the same loaded as typed; the note's amount is its
-- lines' total with VAT (242,00 and 181,50).
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70020', '            7798000700206', 'PINTURA LATEX BLANCA 4 L', 'PINTURA LATEX BLANCA 4 L', '  11', '5', '   1', '   1', 50.00, NULL, 100.00, 100.00, 21, 0, 0, 0, 1, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70020', 'V', 'LISTA GENERAL', 1, 100.00, 50.00, '   1', 'PINTURA LATEX BLANCA 4 L', '  11', '   1')
GO
-- Sold on both sale lists, as every shop article.
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   2', '                    70020', 'V', 'LISTA MAYORISTA', 1, 100.00, 50.00, '   1', 'PINTURA LATEX BLANCA 4 L', '  11', '   1')
GO
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO, CodigoPostal, IDPROVINCIA, TELEFONO)
VALUES ('RM', '000100000911R', 0, '0001', '00000911', 'R', '20261216', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 423.5, '   1', 1, 0, 1, 0, 0, NULL, NULL, '5003', '   4', '0351-4801234')
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, EQUIV_UDBASE, Costo, Importe, Importe_S_IVA, Impuestos, Total, Precio_Lista, Exento, AlicIVA, IdLista, IdDeposito, Nro_Lote, Nro_Serie)
VALUES ('RM', '000100000911R', 0, 1, '                    70020', 'PINTURA LATEX BLANCA 4 L', '   1', '   1', 2, 2, 1, 50.0, 121.0, 100.0, 0, 242.0, 121.0, 0, 21, '   1', '   1', '|L1|', '|2|')
GO
INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IdTarea, Descripcion, DescripcionAdicional, Horas, ValorHora, ValorHora_S_IVA, Total, Exento, AlicIVA, Secuencia, Prioridad, Usuario)
VALUES ('RM', '000100000911R', 0, '  71', 'INSTALACION EN DOMICILIO', 'Incluye traslado dentro del radio urbano', 90, 121.0, 100.0, 181.5, 0, 21, 1, '1', '7')
GO
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO, CodigoPostal, IDPROVINCIA, TELEFONO)
VALUES ('RM', '000100000912R', 0, '0001', '00000912', 'R', '20261217', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 363.0, '   1', 1, 0, 1, 0, 0, NULL, NULL, '5003', '   4', '0351-4801234')
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, EQUIV_UDBASE, Costo, Importe, Importe_S_IVA, Impuestos, Total, Precio_Lista, Exento, AlicIVA, IdLista, IdDeposito, Nro_Lote, Nro_Serie)
VALUES ('RM', '000100000912R', 0, 1, '                    70020', 'PINTURA LATEX BLANCA 4 L', '   1', '   1', 3, 3, 1, 50.0, 121.0, 100.0, 0, 363.0, 121.0, 0, 21, '   1', '   1', '|L2|', '|3|')
GO
INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdVendedor, IdDeposito, IdLista, TCOrigen, ComprobanteOrigen, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO, CodigoPostal, IDPROVINCIA, TELEFONO)
VALUES ('RM', '000100000913R', 0, '0001', '00000913', 'R', '20261218', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, NULL, '   1', '   1', NULL, NULL, 80.0, '   1', 1, 0, 1, 0, 0, NULL, NULL, '5003', '   4', '0351-4801234')
GO
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, EQUIV_UDBASE, Costo, Importe, Importe_S_IVA, Impuestos, Total, Precio_Lista, Exento, AlicIVA, IdLista, IdDeposito)
VALUES ('RM', '000100000913R', 0, 1, '                    70003', 'DETERGENTE LIMON 750 ML', '   1', '   1', 1, 1, 1, 40.0, 80.0, 66.12, 0, 80.0, 80.0, 0, 21, '   1', '   1')
GO
