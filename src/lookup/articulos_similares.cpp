/*
 * Finds the articles paired with a given one in the equivalence table and lays them out in a grid
 * model. TieneEquivalencias answers whether a pair exists, and CargaArticulosSimilares resets the
 * grid, runs the longer query and writes one row per record, with a hint row last. UbicaGrilla
 * works out the grid's box on its own, and CodigoElegido reads the picked code back from the
 * grid's current row. The grid is the only state the filling and the picking share, so their
 * column numbers have to agree.
 */
#include "lookup/articulos_similares.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"

#include <array>

namespace ArticulosSimilares {

namespace {

struct Columna {
    const char* titulo;
    int ancho;
};

// The position in this array is the grid column number, so a reordering must be matched by the
// cell writes in CargaArticulosSimilares and by ColumnaCodigo and ColumnaDescripcion. Column 0 has
// no caption and receives no data.
const std::array<Columna, ColumnasGrilla>& columnas()
{
    static const std::array<Columna, ColumnasGrilla> c{{
        {"", 100},
        {"IdArticulo", 1500},
        {"Descripción ARTICULOS SIMILARES", 5500},
        {"Abreviada", 3000},
        {"Marca", 4000},
        {"Cod.Prov", 3000},
        {"Stock", 1000},
    }};
    return c;
}

// The outer joins can bring back nulls, such as the stock of an article without a stock row, so
// each field passes through SinNuloTexto before it reaches a cell.
QString texto(const CorvPrint2::Utiles& util, platform::db::Recordset& rs, const char* campo)
{
    return util.SinNuloTexto(rs.Fields(QString::fromLatin1(campo)).Value());
}

} // namespace

// The code is compared as passed, without the FormatoCodigo step of CargaArticulosSimilares, so
// the caller has to supply it in the form the pairs are stored in.
QString SentenciaEquivalencia(const QString& codigo)
{
    const QString c = DB_Dll::SQLTexto(codigo);
    return QStringLiteral("select idarticulo1 from b_articulos_equivalencias where idarticulo1 = '") + c
           + QStringLiteral("' OR  idArticulo2 = '") + c + QStringLiteral("'");
}

// Each pair holding the key joins to the articles on both its sides, and the outer WHERE then
// drops the key itself: pairs A-B and C-A give A, B, C, A inside and B, C outside. That same test
// drops rows whose article is null, which the right join keeps for pairs with no matching article.
// TOP 50 counts before this filter and has no ORDER BY, so fewer than 50 can remain, in no
// promised order.
QString SentenciaSimilares(const QString& clave)
{
    const QString k = DB_Dll::SQLTexto(clave);
    const QString precio = QStringLiteral("Precio1");
    return QStringLiteral("SELECT IDARTICULO,DESCRIPCION,DescripAbrev,DescrTipo as Marca,CANTIDADUD,CodigoArtProveedor,")
           + precio + QStringLiteral(" AS PRECIO FROM(")
           + QStringLiteral(" SELECT TOP 50 m.IDARTICULO, m.DESCRIPCION, m.DescripAbrev, s.CantidadUD, "
                            "DescrTipo,m.CodigoArtProveedor, dbo.VT_RubroTipoArtDesc.")
           + precio + QStringLiteral(" FROM dbo.VT_RubroTipoArtDesc RIGHT OUTER JOIN")
           + QStringLiteral(" dbo.V_MA_ARTICULOS AS m ON dbo.VT_RubroTipoArtDesc.IDARTICULO  COLLATE "
                            "Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI  RIGHT OUTER JOIN")
           + QStringLiteral(" dbo.b_articulos_equivalencias AS e ON ")
           + QStringLiteral(" e.IdArticulo1  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE "
                            "Latin1_General_CI_AI OR e.IdArticulo2  COLLATE Latin1_General_CI_AI = m.IDARTICULO  "
                            "COLLATE Latin1_General_CI_AI OR")
           + QStringLiteral(" e.IdArticulo2  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE "
                            "Latin1_General_CI_AI OR e.IdArticulo1  COLLATE Latin1_General_CI_AI = m.IDARTICULO  "
                            "COLLATE Latin1_General_CI_AI LEFT OUTER JOIN")
           + QStringLiteral(" dbo.Stk_Stock_UDKG AS s ON m.IDARTICULO  COLLATE Latin1_General_CI_AI = s.IDArticulo "
                            "COLLATE Latin1_General_CI_AI ")
           + QStringLiteral(" WHERE (e.IdArticulo1 = '") + k + QStringLiteral("' OR e.IdArticulo2 = '") + k
           + QStringLiteral("') ") + QStringLiteral(" ") + QStringLiteral(" ) AS A WHERE IDARTICULO <> '") + k
           + QStringLiteral("'");
}

bool TieneEquivalencias(DB_Dll& db, const QString& codigo)
{
    // Stays false when the open fails, because the next step tests State before it touches Eof.
    bool hay = false;
    platform::db::Recordset rs;
    // Error trap: each statement's error is passed over; a question that fails counts as no equivalent.
    platform::ErrorTrap(QStringLiteral("TieneSimilares"), platform::TrapStyle::SkipStep)
        .run({
            [&] { db.AbrirRecordset(SentenciaEquivalencia(codigo), rs, &db.gCnn, 0, 1, -1, true); },
            [&] { hay = rs.State() != 0 && !rs.Eof(); },
            [&] { db.CierraRecordset(rs); },
        });
    return hay;
}

Caja UbicaGrilla(const Caja& lista, int topItem, int altoItem, int altoGrilla)
{
    Caja g;
    g.Left = lista.Left + 600;
    g.Width = lista.Width - 1800;
    g.Top = topItem + 3 * altoItem;
    g.Height = altoGrilla;
    // Past the middle of the list the grid would run off its foot: it goes above the row.
    if ((lista.Top + lista.Height) / 2 < g.Top)
        g.Top = g.Top - (altoGrilla + 400);
    return g;
}

void InicializaGridSimilares(platform::FlexGridModel& grilla)
{
    grilla.Clear();
    grilla.setRows(2);
    grilla.setCols(ColumnasGrilla);
    for (int c = 0; c < ColumnasGrilla; ++c) {
        grilla.setTextMatrix(0, c, QString::fromUtf8(columnas()[std::size_t(c)].titulo));
        grilla.setColWidth(c, columnas()[std::size_t(c)].ancho);
    }
}

void CargaArticulosSimilares(DB_Dll& db, const CorvPrint2::Utiles& util, platform::FlexGridModel& grilla,
                             const QString& codigo)
{
    // An empty code returns before the reset, so the grid keeps whatever it showed.
    if (codigo.isEmpty())
        return;
    platform::db::Recordset rs;
    QString clave;
    // Error trap: each statement's error is passed over, as the grid is only a convenience.
    platform::ErrorTrap(QStringLiteral("CargaArticulosSimilares"), platform::TrapStyle::SkipStep)
        .run({
            [&] { InicializaGridSimilares(grilla); },
            [&] { clave = util.FormatoCodigo(codigo, 25); },
            [&] { db.AbrirRecordset(SentenciaSimilares(clave), rs, &db.gCnn, 0, 1, -1, true); },
            [&] {
                // Leaving here keeps the captions and the blank row from the reset, with no hint
                // row.
                if (rs.State() == 0 || rs.Eof())
                    return platform::Flow::Exit;
                // The last row is always the free one: it is filled, then a new one is added.
                // Three records fill rows 1 to 3 and leave row 4 for the hint.
                for (; !rs.Eof(); rs.MoveNext()) {
                    const int fila = grilla.Rows() - 1;
                    grilla.setRow(fila);
                    grilla.setTextMatrix(fila, 1, texto(util, rs, "idArticulo").trimmed());
                    grilla.setTextMatrix(fila, 2, texto(util, rs, "Descripcion"));
                    grilla.setTextMatrix(fila, 3, texto(util, rs, "Descripabrev"));
                    grilla.setTextMatrix(fila, 4, texto(util, rs, "Marca"));
                    grilla.setTextMatrix(fila, 5, texto(util, rs, "CodigoArtProveedor"));
                    grilla.setTextMatrix(fila, 6, texto(util, rs, "CantidadUd"));
                    grilla.setRows(grilla.Rows() + 1);
                }
                const int fila = grilla.Rows() - 1;
                grilla.setRow(fila);
                grilla.setTextMatrix(fila, 1, QString());
                // The colour applies to the current cell, so row and column are both set first.
                grilla.setCol(ColumnaDescripcion);
                grilla.setCellForeColor(ColorAviso);
                grilla.setTextMatrix(fila, 2, AvisoElegir());
                grilla.setTextMatrix(fila, 3, QString());
                grilla.setTextMatrix(fila, 4, QString());
                grilla.setTextMatrix(fila, 5, QString());
                return platform::Flow::Next;
            },
            [&] { db.CierraRecordset(rs); },
        });
}

QString CodigoElegido(const platform::FlexGridModel& grilla)
{
    // Guards against a grid with no valid current row or one not yet laid out; the hint row passes
    // and yields its blank code.
    if (grilla.Row() < 0 || grilla.Row() >= grilla.Rows() || grilla.Cols() <= ColumnaCodigo)
        return {};
    return grilla.TextMatrix(grilla.Row(), ColumnaCodigo).trimmed();
}

} // namespace ArticulosSimilares
