-- The prices of an article in a list, as the pricing of a voucher line reads
-- them: the list row with the article's exemption and internal taxes.
CREATE VIEW dbo.VT_MA_PRECIOS_ARTICULOS AS /* ours: list rows joined with their articles */
SELECT p.IDARTICULO, p.IDLISTA, p.TIPOLISTA, a.Descripcion AS DESCRIPCION, a.CuentaProveedor AS CUENTAPROVEEDOR,
    p.COSTO, p.PRECIO1, p.PRECIO2, p.PRECIO3, p.PRECIO4, p.PRECIO5, p.PRECIO6, p.PRECIO7, p.PRECIO8,
    p.PRECIO9, p.PRECIO10, p.IDMONEDA AS idMoneda, a.Exento AS exento, p.CONIVA AS coniva,
    a.Impuestos, p.IDARTICULOPROVEEDOR, p.fhofertadesde, p.fhofertahasta, p.cantidadof2, p.cantidadof3,
    p.FhDtoDesde, p.FhDtoHasta, p.Dto4, p.Dto5, p.Dto6, p.Dto7, p.Dto8, p.Dto9, p.Rec1, p.Rec2, p.Rec3
FROM dbo.V_MA_PRECIOS p INNER JOIN dbo.V_MA_ARTICULOS a ON a.IdArticulo = p.IDARTICULO
GO
