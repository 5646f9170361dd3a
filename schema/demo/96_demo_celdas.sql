-- Demo shop: celdas.
-- Services billed by the hour on the sales screen's task grid: an installation
-- with a default duration, a repair without one (the cashier types it) and a
-- task kept for purchases only, which sales refuse.
INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, DescripcionAdicional, ValorHora, HorasEstimadas, exento, TasaIVA,
                         CuentaContable, HABILITARPARA, modificavalor)
SELECT '  71', 'INSTALACION EN DOMICILIO', 'Incluye traslado dentro del radio urbano', 100, 90, 0, 21, '41101', 'V', 1
WHERE NOT EXISTS (SELECT * FROM V_TA_TAREAS WHERE IDTAREA = '  71')
GO
INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, DescripcionAdicional, ValorHora, HorasEstimadas, exento, TasaIVA,
                         CuentaContable, HABILITARPARA, modificavalor)
SELECT '  72', 'REPARACION EN TALLER', NULL, 80, NULL, 0, 21, '41101', 'V', 1
WHERE NOT EXISTS (SELECT * FROM V_TA_TAREAS WHERE IDTAREA = '  72')
GO
INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, DescripcionAdicional, ValorHora, HorasEstimadas, exento, TasaIVA,
                         CuentaContable, HABILITARPARA, modificavalor)
SELECT '  73', 'FLETE DE PROVEEDOR', NULL, 60, 60, 0, 21, '51101', 'C', 0
WHERE NOT EXISTS (SELECT * FROM V_TA_TAREAS WHERE IDTAREA = '  73')
GO
