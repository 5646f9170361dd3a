-- Demo articles: ten categories and 10,000 articles made from them (codes 10000 to
-- 19999, stored right-aligned in 25 characters, as are their barcodes), so that the article lookups have a
-- shop-sized list to search. Every hundredth article is suspended. Article 15555
-- has an apostrophe in its description, as some brand names do. The article
-- families form a small hierarchy of codes for the family tree.
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   1', 'TORNILLO')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   2', 'PLACA')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   3', 'CABLE')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   4', 'TUBO')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   5', 'CINTA')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   6', 'LAMPARA')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   7', 'LLAVE')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   8', 'CAJA')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   9', 'PINTURA')
GO
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('  10', 'MANGUERA')
GO
INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, IdRubro, IdUnidad, Costo, PRECIO1, TasaIVA,
    Exento, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato)
SELECT '                    1' + SUBSTRING(a.IdRubro, 4, 1) + SUBSTRING(b.IdRubro, 4, 1) + SUBSTRING(c.IdRubro, 4, 1) + SUBSTRING(d.IdRubro, 4, 1),
    '              7790001' + SUBSTRING(a.IdRubro, 4, 1) + SUBSTRING(b.IdRubro, 4, 1) + SUBSTRING(c.IdRubro, 4, 1) + SUBSTRING(d.IdRubro, 4, 1),
    a.Descripcion + ' ' + d.Descripcion + ' N' + SUBSTRING(b.IdRubro, 4, 1) + SUBSTRING(c.IdRubro, 4, 1) + SUBSTRING(d.IdRubro, 4, 1),
    a.IdRubro, '   1',
    100, 121,
    21, 0, 0, 0,
    CASE WHEN SUBSTRING(c.IdRubro, 4, 1) = '0' AND SUBSTRING(d.IdRubro, 4, 1) = '0' THEN 1 ELSE 0 END, 0, 0
FROM V_TA_RUBROS a CROSS JOIN V_TA_RUBROS b CROSS JOIN V_TA_RUBROS c CROSS JOIN V_TA_RUBROS d
GO
UPDATE V_MA_ARTICULOS SET Descripcion = 'CINTA AISLANTE D''ALESSANDRO N555' WHERE IdArticulo = '                    15555'
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('1', 'FERRETERIA')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('11', 'BULONERIA')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('111', 'TORNILLOS')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('112', 'TUERCAS')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('12', 'HERRAMIENTAS')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('2', 'ELECTRICIDAD')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('21', 'CABLES')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('22', 'ILUMINACION')
GO
INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('3', 'PINTURERIA')
GO
