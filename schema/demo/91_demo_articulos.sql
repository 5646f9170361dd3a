-- Demo articles: ten categories and 10,000 articles made from them (codes 10000 to
-- 19999, stored right-aligned in 25 characters), so that the article lookups have a
-- shop-sized list to search. Every hundredth article is suspended.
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
    '7790001' + SUBSTRING(a.IdRubro, 4, 1) + SUBSTRING(b.IdRubro, 4, 1) + SUBSTRING(c.IdRubro, 4, 1) + SUBSTRING(d.IdRubro, 4, 1),
    a.Descripcion + ' ' + d.Descripcion + ' N' + SUBSTRING(b.IdRubro, 4, 1) + SUBSTRING(c.IdRubro, 4, 1) + SUBSTRING(d.IdRubro, 4, 1),
    a.IdRubro, '   1',
    100, 121,
    21, 0, 0, 0,
    CASE WHEN SUBSTRING(c.IdRubro, 4, 1) = '0' AND SUBSTRING(d.IdRubro, 4, 1) = '0' THEN 1 ELSE 0 END, 0, 0
FROM V_TA_RUBROS a CROSS JOIN V_TA_RUBROS b CROSS JOIN V_TA_RUBROS c CROSS JOIN V_TA_RUBROS d
GO
