-- Indexes of the article lookup: every scanned or typed code is searched by the
-- article's main barcode, its dispatch-unit and further barcodes and the
-- supplier's code, so each of those columns is indexed like the article code.
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_CodigoBarra ON dbo.V_MA_ARTICULOS (CodigoBarra)
GO
-- The dispatch-unit and further barcodes are empty on nearly every article: an
-- index of the whole column tells the planner that one value matches every row,
-- and with such statistics it reads the table instead. These hold only the
-- articles that carry one, and the probe of the lookup names the same condition
-- ("> ''", which leaves out Null, empty and blank), so whatever the statistics
-- say it is answered from them.
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_CODIGOBARRADUN ON dbo.V_MA_ARTICULOS (CODIGOBARRADUN) WHERE CODIGOBARRADUN > ''
GO
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_CODIGOBARRA1 ON dbo.V_MA_ARTICULOS (CODIGOBARRA1) WHERE CODIGOBARRA1 > ''
GO
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_CODIGOBARRA2 ON dbo.V_MA_ARTICULOS (CODIGOBARRA2) WHERE CODIGOBARRA2 > ''
GO
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_CODIGOBARRA3 ON dbo.V_MA_ARTICULOS (CODIGOBARRA3) WHERE CODIGOBARRA3 > ''
GO
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_CODIGOBARRA4 ON dbo.V_MA_ARTICULOS (CODIGOBARRA4) WHERE CODIGOBARRA4 > ''
GO
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_CodigoArtProveedor ON dbo.V_MA_ARTICULOS (CodigoArtProveedor, CuentaProveedor)
GO
CREATE NONCLUSTERED INDEX IX_V_MA_PRECIOS_IDARTICULOPROVEEDOR ON dbo.V_MA_PRECIOS (IDARTICULOPROVEEDOR, IDLISTA)
GO
-- Price-list headers: the lists an article's prices belong to.
CREATE TABLE dbo.V_MA_PRECIOSCAB (
    IDLISTA varchar(4) NOT NULL CONSTRAINT PK_V_MA_PRECIOSCAB PRIMARY KEY,
    NOMBRE varchar(100) NULL,
    TIPOLISTA varchar(1) NULL,
    VIGENCIADESDE datetime NULL,
    VIGENCIAHASTA datetime NULL
)
GO
-- The F5 search by description asks for the first letters of a description
-- (LIKE 'x%'); the embedded engine reads that as a range of this index.
-- SQL Server: CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_Descripcion ON dbo.V_MA_ARTICULOS (Descripcion)
CREATE NONCLUSTERED INDEX IX_V_MA_ARTICULOS_Descripcion ON dbo.V_MA_ARTICULOS (Descripcion)
GO
