-- Delivery data, equivalent articles and the code tables the article load
-- filters list: drivers, article types (brands), order forms, the equivalence
-- pairs, and the views the similar-articles panel reads.
CREATE TABLE dbo.MA_CHOFERES (
    CODIGO varchar(4) NOT NULL CONSTRAINT PK_MA_CHOFERES PRIMARY KEY,
    apellido varchar(50) NULL,
    Nombres varchar(50) NULL,
    VEHICULO varchar(20) NULL
)
GO
CREATE TABLE dbo.V_TA_TipoArticulo (
    IdTipo varchar(4) NOT NULL CONSTRAINT PK_V_TA_TipoArticulo PRIMARY KEY,
    Descripcion varchar(100) NULL
)
GO
CREATE TABLE dbo.v_mv_formPedidos (
    IdFormPedido int NOT NULL,
    FechaCarga datetime NULL,
    DepositoLocal varchar(4) NULL,
    DepositoCD varchar(4) NULL,
    Observaciones varchar(255) NULL,
    TituloPrimerFiltro varchar(100) NULL,
    PrimerFiltro varchar(100) NULL
)
GO
CREATE TABLE dbo.b_articulos_equivalencias (
    IdArticulo1 varchar(25) NOT NULL,
    IdArticulo2 varchar(25) NOT NULL,
    CONSTRAINT PK_b_articulos_equivalencias PRIMARY KEY (IdArticulo1, IdArticulo2)
)
GO
CREATE VIEW dbo.VT_RubroTipoArtDesc AS /* ours: each article with its rubro and brand descriptions and its first price */
SELECT a.IdArticulo AS IDARTICULO, r.Descripcion AS DescrRubro, t.Descripcion AS DescrTipo, a.PRECIO1 AS Precio1
FROM dbo.V_MA_ARTICULOS a
    LEFT OUTER JOIN dbo.V_TA_RUBROS r ON r.IdRubro = a.IdRubro
    LEFT OUTER JOIN dbo.V_TA_TipoArticulo t ON t.IdTipo = a.IdTipo
GO
