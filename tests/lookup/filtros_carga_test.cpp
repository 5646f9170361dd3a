/*
 * Turns the state of the filter boxes into a SQL where clause and checks it in two ways: by its
 * exact text, and by the articles it selects from a small table in the test database. ArmaWhere
 * leaves the clause in the state it is given and returns an error text, empty when all went well.
 * The articles query then appends that clause to its own select, so a clause that reads well but
 * picks the wrong rows still fails. The later tests cover what else the call does to the state:
 * rewritten boxes, refused input, flags and cancelling.
 */
#include "lookup/arma_where.h"
#include "sesion_consultas.h"

namespace {

using namespace consultatest;
using filtros_carga::EstadoFiltros;

// Four articles, each filter picking a different subset of them.
class FiltrosCarga : public SesionConsultas {
protected:
    // The rows are chosen to tell near misses apart. A2 holds an apostrophe in its type and a
    // supplier that is literally P%, which as a pattern would also match P1 and P2. A3 has a NULL
    // loan flag, which a plain comparison with 0 would leave out.
    FiltrosCarga()
    {
        // The database numbers the rows (their id) 1 to 4 in this order.
        const char* articulosFila[] = {
            "('A1', 'F1', 'T1', 'R1', 'P1', 0)",
            "('A2', 'F2', 'O''B', 'R2', 'P%', 1)",
            "('A3', 'F1', 'T2', 'R1', 'P2', NULL)",
            "('A4', 'F3', 'T1', 'R2', 'P1', 0)",
        };
        for (const char* f : articulosFila)
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, IdFamilia, IdTipo, IdRubro, "
                                   "CuentaProveedor, EnComodato) VALUES ")
                    + QString::fromLatin1(f));
        // The stock-take cases filter by id, so they depend on this numbering. It is an EXPECT
        // because an ASSERT returns from the function, which a constructor does not allow.
        EXPECT_EQ(filas(QStringLiteral("SELECT id FROM V_MA_ARTICULOS WHERE IdArticulo = 'A4'")),
                  QStringList{QStringLiteral("4")});
    }

    // The articles an article query with this clause lists.
    QStringList articulos(const QString& where)
    {
        // The clause is pasted straight after the table name, so it has to bring its own "where";
        // an empty one lists the whole table. Sorting afterwards makes the comparison independent
        // of the order in which the rows arrive.
        QStringList r = filas(QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS ") + where);
        r.sort();
        return r;
    }
};

// Each case pins the text down to its blanks, since every condition ends in one and a following
// "and" brings another.
TEST_F(FiltrosCarga, EachFilterCombinationBuildsItsClauseAndTheClauseListsTheRightArticles)
{
    struct Caso {
        const char* que;
        EstadoFiltros entrada;
        bool conArticulos;
        QString where;
        QStringList lista;
    };
    const QStringList todos{"A1", "A2", "A3", "A4"};
    // Starts from a default state and applies one change to it, so a case shows just the boxes
    // that matter to it.
    auto e = [](auto&& ajusta) {
        EstadoFiltros f;
        ajusta(f);
        return f;
    };
    // The loan exclusion stands bare when alone but gets brackets after another filter: AND binds
    // tighter than OR, so without them a NULL loan flag would let in articles of any category.
    // Supplier blanks are kept, so ' P2' does not equal P2 and A3 stays out of that list. Passing
    // false for conArticulos drops the articles box even when FiltroArticulos is set.
    const Caso casos[] = {
        {"nothing", {}, true, "", todos},
        {"only the loan exclusion", e([](EstadoFiltros& f) { f.SinComodato = true; }), true,
         " where EnComodato = 0 or EnComodato is null ", {"A1", "A3", "A4"}},
        {"families lose their blanks", e([](EstadoFiltros& f) { f.Familias = " F1, F3 "; }), true,
         " where idfamilia in ('F1','F3') ", {"A1", "A3", "A4"}},
        {"families then types, two blanks between",
         e([](EstadoFiltros& f) { f.Familias = "F1"; f.Marcas = "T1"; }), true,
         " where idfamilia in ('F1')  and ltrim(IdTipo) in ('T1') ", {"A1"}},
        {"supplier blanks stay inside the quotes", e([](EstadoFiltros& f) { f.Proveedores = "P1, P2"; }), true,
         " where CUENTAPROVEEDOR in ('P1',' P2') ", {"A1", "A4"}},
        {"categories and the loan exclusion",
         e([](EstadoFiltros& f) { f.Rubros = "R1"; f.SinComodato = true; }), true,
         " where ltrim(IdRubro) in ('R1')  and (EnComodato = 0 or EnComodato is null) ", {"A1", "A3"}},
        {"articles box when it takes part",
         e([](EstadoFiltros& f) { f.FiltroArticulos = true; f.Articulos = "A2,A3"; }), true,
         " where ltrim(IdArticulo) in ('A2','A3') ", {"A2", "A3"}},
        {"articles box without FiltroArticulos", e([](EstadoFiltros& f) { f.Articulos = "A2,A3"; }), true, "", todos},
        {"articles box during the article lookup",
         e([](EstadoFiltros& f) { f.FiltroArticulos = true; f.Articulos = "A2"; f.Rubros = "R2"; }), false,
         " where ltrim(IdRubro) in ('R2') ", {"A2", "A4"}},
        {"an apostrophe stays inside its literal", e([](EstadoFiltros& f) { f.Marcas = "O'B"; }), true,
         " where ltrim(IdTipo) in ('O''B') ", {"A2"}},
        {"LIKE wildcards are plain characters", e([](EstadoFiltros& f) { f.Proveedores = "P%"; }), true,
         " where CUENTAPROVEEDOR in ('P%') ", {"A2"}},
        {"an underscore is no wildcard either", e([](EstadoFiltros& f) { f.Rubros = "R_,[R]1"; }), true,
         " where ltrim(IdRubro) in ('R_','[R]1') ", {}},
        {"stock-take order forms",
         e([](EstadoFiltros& f) { f.FiltroEspecial = true; f.EspecialName = "id"; f.Especial = "1, 3"; }), true,
         " where id in (1, 3) ", {"A1", "A3"}},
        {"order forms and families keep both filters",
         e([](EstadoFiltros& f) {
             // Ids 1 and 4 are A1 and A4, and family F1 holds A1 and A3. Only A1 meets both
             // conditions, so losing either filter would change the list.
             f.FiltroEspecial = true;
             f.EspecialName = "id";
             f.Especial = "1,4";
             f.Familias = "F1";
         }),
         true, " where id in (1,4)  and idfamilia in ('F1') ", {"A1"}},
        {"order form box ignored outside the special mode", e([](EstadoFiltros& f) { f.Especial = "1"; }), true, "",
         todos},
    };
    for (const Caso& c : casos) {
        // ArmaWhere writes into the state it receives, so the constant case is copied first.
        EstadoFiltros f = c.entrada;
        // An empty return means there was no error; the clause itself is read from the state on
        // the next line.
        EXPECT_EQ(filtros_carga::ArmaWhere(f, c.conArticulos), QString()) << c.que;
        EXPECT_EQ(f.Where, c.where) << c.que;
        EXPECT_FALSE(f.Cancelar) << c.que;
        EXPECT_EQ(articulos(f.Where), c.lista) << c.que;
        // The article lookup lists the same articles through its own statement.
        EXPECT_EQ(filas(filtros_carga::SentenciaArticulos(f.Where)).size(), c.lista.size()) << c.que;
    }
}

// Blanks come out of the family box both in the clause and in the box itself, so the caller sees
// the list as it was used. The supplier box keeps its blank, in agreement with the ' P2' case
// above.
TEST_F(FiltrosCarga, TheFamilyBoxIsWrittenBackWithoutBlanksAndTheOtherBoxesKeepTheirs)
{
    EstadoFiltros f;
    f.Familias = "F1, F2 ,F3";
    f.Proveedores = "P1, P2";
    filtros_carga::ArmaWhere(f, true);
    EXPECT_EQ(f.Familias, "F1,F2,F3");
    EXPECT_EQ(f.Proveedores, "P1, P2");
}

TEST_F(FiltrosCarga, OrderFormNumbersThatAreNotWholeNumbersAreRefusedAndNothingReachesTheStatement)
{
    // The order form numbers go into the clause without quotes, so every piece between commas has
    // to be a whole number. An empty piece counts as a bad one, which is why "1,,2" and "1," are
    // in the list.
    const char* malos[] = {"1) or (1=1", "1,,2", "abc", "1;DELETE FROM V_MA_ARTICULOS", "1,"};
    for (const char* m : malos) {
        EstadoFiltros f;
        f.FiltroEspecial = true;
        f.EspecialName = "id";
        f.Especial = m;
        // A clause left from an earlier call shows that a refusal clears it, so a caller that
        // misses the error cannot go on with the old filter.
        f.Where = "anterior";
        const QString error = filtros_carga::ArmaWhere(f, true);
        EXPECT_EQ(error, "Los formularios de toma de stock deben ser números separados por comas.") << m;
        EXPECT_EQ(f.Where, "") << m;
    }
    EstadoFiltros f;
    f.FiltroEspecial = true;
    // The column name is also written into the clause unquoted, so it is checked apart from the
    // numbers, with its own message.
    f.EspecialName = "id) or (1=1";
    f.Especial = "1";
    EXPECT_TRUE(filtros_carga::ArmaWhere(f, true).startsWith("El filtro especial no tiene una columna válida"));
    EXPECT_EQ(f.Where, "");
    EXPECT_EQ(articulos({}).size(), 4);
}

// FiltrosFamilias is an input as well as an output: the call turns it off unless
// FamiliasPropuestas is set.
TEST_F(FiltrosCarga, FiltrosFamiliasStaysTrueOnlyWhenFamiliesWereProposed)
{
    EstadoFiltros f;
    f.FiltrosFamilias = true;
    filtros_carga::ArmaWhere(f, true);
    EXPECT_FALSE(f.FiltrosFamilias);

    // Has to be set again, because the first call has just cleared it.
    f.FiltrosFamilias = true;
    f.FamiliasPropuestas = true;
    filtros_carga::ArmaWhere(f, true);
    EXPECT_TRUE(f.FiltrosFamilias);
}

// Cancelling resets the clause and the three mode flags and raises Cancelar, but what was typed
// stays, as the family box shows at the end.
TEST_F(FiltrosCarga, CancelClearsTheClauseTheSpecialModeAndTheProposal)
{
    EstadoFiltros f;
    f.Familias = "F1";
    f.FiltroEspecial = true;
    f.FiltrosFamilias = true;
    f.FamiliasPropuestas = true;
    filtros_carga::ArmaWhere(f, true);
    filtros_carga::Cancela(f);
    EXPECT_TRUE(f.Cancelar);
    EXPECT_EQ(f.Where, "");
    EXPECT_FALSE(f.FiltrosFamilias);
    EXPECT_FALSE(f.FiltroEspecial);
    EXPECT_FALSE(f.FamiliasPropuestas);
    EXPECT_EQ(f.Familias, "F1");
}

} // namespace
