/*
 * Checks how the partners of an article are found from a table of pairs, loaded into a grid and
 * read back when a row is picked. The fixture inserts its articles and pairs in the constructor,
 * which runs again for each test that uses it. CargaArticulosSimilares fills the grid with
 * captions, the partners and a closing hint row; CodigoElegido then reads the code from whichever
 * row is current. The two tests at the end use no database: one works through the arithmetic that
 * places the grid beside a list, the other compares the text of the statements.
 */
#include "lookup/articulos_similares.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "sesion_consultas.h"

namespace {

using namespace consultatest;
namespace as = ArticulosSimilares;

// Article A has three partners: B and C in the article view (C's pair written in
// other letters), and ZZ, which is not. D and E are a pair of their own; F has none.
class Similares : public SesionConsultas {
protected:
    Similares()
    {
        ejecuta("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('M1', 'MARCA UNO')");
        const char* articulos[] = {
            "('A', 'ARTICULO A', 'A ABREV', 'M1', 'PROV-A')",
            "('B', 'ARTICULO B', 'B ABREV', 'M1', 'PROV-B')",
            "('C', 'ARTICULO C', NULL, NULL, NULL)",
            "('D', 'ARTICULO D', NULL, NULL, NULL)",
            "('E', 'ARTICULO E', NULL, NULL, NULL)",
            "('F', 'ARTICULO F', NULL, NULL, NULL)",
            "('                       10', 'ARTICULO DIEZ', NULL, NULL, NULL)",
            "('X', 'ARTICULO X', NULL, NULL, NULL)",
            "('O''NEIL', 'ARTICULO CON APOSTROFO', NULL, NULL, NULL)",
        };
        for (const char* a : articulos)
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, DescripAbrev, IdTipo, "
                                   "CodigoArtProveedor) VALUES ")
                    + QString::fromLatin1(a));
        // Each pair is stored once, in one direction. A stands on the left of its pair with B but
        // on the right of those with 'c' and O'NEIL, so a search of one column alone would miss
        // partners.
        const char* pares[] = {
            "('A', 'B')", "('c', 'a')", "('A', 'ZZ')", "('D', 'E')",
            "('                       10', 'X')", "('O''NEIL', 'A')",
        };
        for (const char* p : pares)
            ejecuta(QStringLiteral("INSERT INTO b_articulos_equivalencias (IdArticulo1, IdArticulo2) VALUES ")
                    + QString::fromLatin1(p));
    }

    // The codes listed in the grid, in order, without the captions and the hint row.
    static QStringList codigos(const platform::FlexGridModel& g)
    {
        // Row 0 holds the captions and the last row the hint, so a grid of two rows gives an empty
        // list. The codes are sorted here, so expected lists must be written in sorted order and
        // say nothing about the order in the grid.
        QStringList r;
        for (int f = 1; f < g.Rows() - 1; ++f)
            r << g.TextMatrix(f, as::ColumnaCodigo);
        r.sort();
        return r;
    }

    CorvPrint2::Utiles util;
    platform::FlexGridModel grilla;
};

// A is found in the left column of its pair with B, E only in the right column of its pair with D,
// and F in neither.
TEST_F(Similares, AnArticleTakesPartInAPairOnEitherSide)
{
    EXPECT_TRUE(as::TieneEquivalencias(gDB(), "A"));
    EXPECT_TRUE(as::TieneEquivalencias(gDB(), "E"));
    EXPECT_TRUE(as::TieneEquivalencias(gDB(), "O'NEIL"));
    EXPECT_FALSE(as::TieneEquivalencias(gDB(), "F"));
    // A list without an article code column asks with an empty code.
    EXPECT_FALSE(as::TieneEquivalencias(gDB(), ""));
}

TEST_F(Similares, ThePartnersInTheArticleViewAreListedWithoutTheArticleItself)
{
    as::CargaArticulosSimilares(gDB(), util, grilla, "A");
    // C's pair is written in small letters; ZZ is not an article; O'NEIL is paired the other way round.
    EXPECT_EQ(codigos(grilla), (QStringList{"B", "C", "O'NEIL"}));
    // The row of B is searched for because the sorted list above does not tell where B stands in
    // the grid.
    int filaB = 1;
    while (grilla.TextMatrix(filaB, 1) != "B")
        ++filaB;
    EXPECT_EQ(grilla.TextMatrix(filaB, 2), "ARTICULO B");
    EXPECT_EQ(grilla.TextMatrix(filaB, 3), "B ABREV");
    EXPECT_EQ(grilla.TextMatrix(filaB, 4), "MARCA UNO");
    EXPECT_EQ(grilla.TextMatrix(filaB, 5), "PROV-B");
    EXPECT_EQ(grilla.TextMatrix(filaB, 6), "0");
}

TEST_F(Similares, TheLastRowIsTheRedHintWithNoCode)
{
    as::CargaArticulosSimilares(gDB(), util, grilla, "D");
    // Captions, the one partner E and the hint make three rows. The test stops here on another
    // count, since the lines below read rows 1 and 2.
    ASSERT_EQ(grilla.Rows(), 3);
    EXPECT_EQ(grilla.TextMatrix(1, 1), "E");
    EXPECT_EQ(grilla.TextMatrix(2, 1), "");
    EXPECT_EQ(grilla.TextMatrix(2, 2), as::AvisoElegir());
    EXPECT_EQ(grilla.foreColorAt(2, 2), as::ColorAviso);
    // CodigoElegido takes no row argument and goes by the current row, so setRow has to come
    // first. Picking the hint must give an empty code, not its text.
    grilla.setRow(2);
    EXPECT_EQ(as::CodigoElegido(grilla), "");
    grilla.setRow(1);
    EXPECT_EQ(as::CodigoElegido(grilla), "E");
}

TEST_F(Similares, ANumericCodeIsComparedInItsStoredKeyFormAndLeftOut)
{
    // The short "10" has to match a key padded with blanks on the left. The same padded form is
    // needed to leave the article itself out, or 10 would be listed next to X.
    as::CargaArticulosSimilares(gDB(), util, grilla, "10");
    EXPECT_EQ(codigos(grilla), QStringList{"X"});
    as::CargaArticulosSimilares(gDB(), util, grilla, "X");
    // The code is shown trimmed.
    EXPECT_EQ(codigos(grilla), QStringList{"10"});
}

TEST_F(Similares, AnArticleWithNoPartnersLeavesTheCaptionsAndOneEmptyRow)
{
    // Starting with nine rows shows that the load also shrinks a grid left over from an earlier
    // article. With no partners there is no hint row either.
    grilla.setRows(9);
    as::CargaArticulosSimilares(gDB(), util, grilla, "F");
    ASSERT_EQ(grilla.Rows(), 2);
    ASSERT_EQ(grilla.Cols(), as::ColumnasGrilla);
    const QStringList titulos{"", "IdArticulo", "Descripción ARTICULOS SIMILARES", "Abreviada", "Marca", "Cod.Prov",
                              "Stock"};
    const int anchos[] = {100, 1500, 5500, 3000, 4000, 3000, 1000};
    for (int c = 0; c < as::ColumnasGrilla; ++c) {
        EXPECT_EQ(grilla.TextMatrix(0, c), titulos[c]);
        EXPECT_EQ(grilla.ColWidth(c), anchos[c]);
        EXPECT_EQ(grilla.TextMatrix(1, c), "");
    }
    // An empty code touches nothing.
    grilla.setRows(5);
    as::CargaArticulosSimilares(gDB(), util, grilla, "");
    EXPECT_EQ(grilla.Rows(), 5);
}

TEST(UbicacionSimilares, TheGridGoesThreeItemHeightsBelowTheRowOrAboveItPastTheMiddleOfTheList)
{
    struct Caso {
        int topItem;
        int top;
    };
    const as::Caja lista{300, 600, 9000, 6000};   // middle: (600 + 6000) / 2 = 3300
    const Caso casos[] = {
        {0, 0 + 3 * 240},
        {2580, 3300},                         // exactly the middle stays below
        {2600, 2600 + 720 - (2400 + 400)},    // past the middle goes above
        {5000, 5000 + 720 - 2800},
    };
    // The top is topItem + 720 while that does not pass 3300. For 2580 it is exactly 3300 and
    // stays; for 2600 it would be 3320, so the height of 2400 and a gap of 400 come off and the
    // grid starts at 520.
    for (const Caso& c : casos) {
        const as::Caja g = as::UbicaGrilla(lista, c.topItem, 240, 2400);
        EXPECT_EQ(g.Left, 900);
        EXPECT_EQ(g.Width, 7200);
        EXPECT_EQ(g.Height, 2400);
        EXPECT_EQ(g.Top, c.top) << c.topItem;
    }
}

TEST(SentenciasSimilares, TheCodeGoesIntoTheStatementAsALiteral)
{
    EXPECT_EQ(as::SentenciaEquivalencia("O'NEIL"),
              "select idarticulo1 from b_articulos_equivalencias where idarticulo1 = 'O''NEIL' OR  idArticulo2 = "
              "'O''NEIL'");
    // Only the parts that carry the code and the row limit are compared. The code occurs three
    // times, twice to find the pairs and once to drop the article itself, and its apostrophe must
    // be doubled in each place.
    const QString s = as::SentenciaSimilares("O'NEIL");
    EXPECT_TRUE(s.contains(" WHERE (e.IdArticulo1 = 'O''NEIL' OR e.IdArticulo2 = 'O''NEIL')  "));
    EXPECT_TRUE(s.endsWith(" ) AS A WHERE IDARTICULO <> 'O''NEIL'"));
    EXPECT_TRUE(s.contains("SELECT TOP 50 m.IDARTICULO"));
}

} // namespace
