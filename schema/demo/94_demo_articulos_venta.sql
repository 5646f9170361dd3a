-- Demo shop: articles for the article lines and the quick-entry strip: barcoded
-- articles, one priced by the scale label (code 70001, list price 100), a weighed
-- article, one sold by the box of 12, timber pieces, an imported article whose
-- cost is in currency 2, and a family tree whose mark-up base sits on the parent.
-- Codes 70001 to 70012 are used by nothing else.
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion)
SELECT 'P2', 'PIE CUADRADO' WHERE NOT EXISTS (SELECT * FROM V_TA_UNIDAD WHERE IdUnidad = 'P2')
GO
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion)
SELECT 'ML', 'METRO LINEAL' WHERE NOT EXISTS (SELECT * FROM V_TA_UNIDAD WHERE IdUnidad = 'ML')
GO
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion)
SELECT 'M2', 'METRO CUADRADO' WHERE NOT EXISTS (SELECT * FROM V_TA_UNIDAD WHERE IdUnidad = 'M2')
GO
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion)
SELECT 'TI', 'TIRA' WHERE NOT EXISTS (SELECT * FROM V_TA_UNIDAD WHERE IdUnidad = 'TI')
GO
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion)
SELECT 'HO', 'HOJA' WHERE NOT EXISTS (SELECT * FROM V_TA_UNIDAD WHERE IdUnidad = 'HO')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion, MkBase) VALUES ('5', 'LIMPIEZA Y BEBIDAS', '30')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion, MkBase) VALUES ('51', 'BEBIDAS', '0')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion, MkBase) VALUES ('511', 'FIAMBRES Y QUESOS', NULL)
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion, MkBase) VALUES ('6', 'MADERERA', '25')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70001', NULL, 'QUESO DE MAQUINA PRECIO ETIQUETA', 'QUESO DE MAQUINA PRECIO ETIQUE', '  11', '511', '   1', '   1', 52.63, NULL, 100.00, 100.00, 21, 0, 0, 0, 0, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70001', 'V', 'LISTA GENERAL', 1, 100.00, 52.63, '   1', 'QUESO DE MAQUINA PRECIO ETIQUETA', '  11', '   1')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70002', '            7798000700022', 'GASEOSA LIMA 500 ML X 12', 'GASEOSA LIMA 500 ML X 12', '  11', '51', '   1', '   1', 60.00, NULL, 100.00, 100.00, 21, 0, 0, 0, 0, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70002', 'V', 'LISTA GENERAL', 1, 100.00, 60.00, '   1', 'GASEOSA LIMA 500 ML X 12', '  11', '   1')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70003', '            7798000700039', 'DETERGENTE LIMON 750 ML', 'DETERGENTE LIMON 750 ML', '  11', '5', '   1', '   1', 40.00, NULL, 80.00, 80.00, 21, 0, 0, 0, 0, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70003', 'V', 'LISTA GENERAL', 1, 80.00, 40.00, '   1', 'DETERGENTE LIMON 750 ML', '  11', '   1')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70004', NULL, 'PALETA COCIDA X KG', 'PALETA COCIDA X KG', '  11', '511', '   2', '   2', 500.00, NULL, 1000.00, 1000.00, 10.5, 0, 1, 0, 0, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70004', 'V', 'LISTA GENERAL', 1, 1000.00, 500.00, '   1', 'PALETA COCIDA X KG', '  11', '   2')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70010', NULL, 'TABLA PINO 1 X 6', 'TABLA PINO 1 X 6', '  11', '6', 'ML', 'ML', 800.00, NULL, 1500.00, 1500.00, 21, 0, 0, 0, 0, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70010', 'V', 'LISTA GENERAL', 1, 1500.00, 800.00, '   1', 'TABLA PINO 1 X 6', '  11', 'ML')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70011', NULL, 'TERCIADO FENOLICO 18 MM', 'TERCIADO FENOLICO 18 MM', '  11', '6', 'HO', 'HO', 9000.00, NULL, 15000.00, 15000.00, 21, 0, 0, 0, 0, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70011', 'V', 'LISTA GENERAL', 1, 15000.00, 9000.00, '   1', 'TERCIADO FENOLICO 18 MM', '  11', 'HO')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, DescripAbrev, IdRubro, IdFamilia, IdUnidad, UD_STOCK, Costo, Moneda, PRECIO1, PRECIO2, TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
VALUES ('                    70012', '            7798000700121', 'LAMPARA LED IMPORTADA', 'LAMPARA LED IMPORTADA', '  11', '511', '   1', '   1', 2.00, '   2', 5000.00, 5000.00, 21, 0, 0, 0, 0, 0, 0, 0)
GO
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
VALUES ('   1', '                    70012', 'V', 'LISTA GENERAL', 1, 5000.00, 2.00, '   1', 'LAMPARA LED IMPORTADA', '  11', '   1')
GO
-- The box of 12: twelve units per box, and the way back.
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) VALUES ('                    70002', '   1', '   3', 12, 0)
GO
-- Every shop article is sold on both sale lists; the wholesale list takes the general prices.
INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, NOMBRE, CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad)
SELECT '   2', IDARTICULO, 'V', 'LISTA MAYORISTA', CONIVA, PRECIO1, COSTO, IDMONEDA, DESCRIPCIONARTICULO, RUBRO, Idunidad
FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND IDARTICULO BETWEEN '                    70001' AND '                    70012'
GO
