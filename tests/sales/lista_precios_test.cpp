// The price-list right of a user and the article-in-list check of a code.

#include "venta_fixture.h"

#include "sales/lista_precios.h"

using namespace ventatest;

namespace {

// Seeds one sale price, article 15 in list 1, and one purchase price, article 16 in list 2, then
// points the voucher at list 1. Against that state 15 is found and 16 is not, so each test only
// varies the user's right, the voucher type, the list or the code.
class ListaPrecios : public Venta {
protected:
    ListaPrecios()
    {
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, ModificaListaPrecios) VALUES "
                               "('ANA', 1), ('LUIS', 0), ('PEPE', NULL), ('O''HARA', 1)"));
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion) VALUES "
                               "('                       15', 'Tornillo'), ('                       16', 'Tuerca')"));
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA) VALUES "
                               "('   1', '                       15', 'V'), ('   2', '                       16', 'C')"));
        cv.ponTexto(QStringLiteral("IDLISTA"), QStringLiteral("1"));
        // A marker text: a refusal empties this box, so finding it intact proves that the check
        // left it alone.
        cv.txtEdit2.Text = QStringLiteral("tecleado");
    }

    // Returned by brace initialisation in valida, so the order of these fields must match the
    // order there.
    struct Resultado {
        bool aceptado;
        bool error;
        QString mensaje;
    };
    Resultado valida(const QString& codigo, bool derecho)
    {
        // Both outputs start neutral, so a true error or a filled message can only come from the
        // check itself.
        bool error = false;
        QString mensaje;
        const bool ok = ventas::ValidaArticuloEnLista(cv, derecho, codigo, error, mensaje);
        return {ok, error, mensaje};
    }
};

TEST_F(ListaPrecios, TheRightIsTheUsersColumnAndIsDeniedWhenNullOrWithoutARow)
{
    EXPECT_TRUE(ventas::ObtienePermisoListaPrecios(gDB(), QStringLiteral("ANA")));
    EXPECT_FALSE(ventas::ObtienePermisoListaPrecios(gDB(), QStringLiteral("LUIS")));
    EXPECT_FALSE(ventas::ObtienePermisoListaPrecios(gDB(), QStringLiteral("PEPE")));
    EXPECT_FALSE(ventas::ObtienePermisoListaPrecios(gDB(), QStringLiteral("NADIE")));
    // A typed name is a value, never part of the statement.
    EXPECT_TRUE(ventas::ObtienePermisoListaPrecios(gDB(), QStringLiteral("O'HARA")));
    // Spliced into the SQL, this text would make the condition true for every row and could pick
    // up ANA's right; bound as a value it matches no user and is denied.
    EXPECT_FALSE(ventas::ObtienePermisoListaPrecios(gDB(), QStringLiteral("X' OR '1'='1")));
    EXPECT_TRUE(mensajes().isEmpty());
}

// Article 16 has no sale price in list 1, so every case takes the not-found path. Acceptance then
// needs both the right and a type other than FC or NC: TK with the right passes, FC with it does
// not.
TEST_F(ListaPrecios, AnArticleOutsideTheListIsRefusedUnlessTheUserMayChangeItOffInvoicesAndNotes)
{
    struct Caso {
        const char* tipo;
        bool derecho;
        bool aceptado;
    };
    const Caso casos[] = {
        {"TK", true, true},   {"RM", true, true},   {"FC", true, false},
        {"NC", true, false},  {"TK", false, false}, {"FC", false, false},
    };
    for (const Caso& c : casos) {
        elige(QString::fromLatin1(c.tipo));
        // Filled again on each pass, because a refused case leaves the box empty for the next one.
        cv.txtEdit2.Text = QStringLiteral("16");
        const Resultado r = valida(QStringLiteral("16"), c.derecho);
        SCOPED_TRACE(std::string(c.tipo) + (c.derecho ? " con derecho" : " sin derecho"));
        EXPECT_EQ(r.aceptado, c.aceptado);
        EXPECT_EQ(r.error, !c.aceptado);
        if (!c.aceptado) {
            EXPECT_EQ(r.mensaje, QStringLiteral("El Artículo informado no existe en la lista de precios especificada"));
            EXPECT_TRUE(cv.txtEdit2.Text.isEmpty());
        } else {
            EXPECT_TRUE(r.mensaje.isEmpty());
            EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("16"));
        }
    }
}

TEST_F(ListaPrecios, CodesAndListsAreComparedInTheirKeyFormsAndAnEmptyListAcceptsAll)
{
    // FC without the right is the strictest combination, so an acceptance below comes from the
    // list and not from the user's right.
    elige(QStringLiteral("FC"));
    // "15" and list "1" meet the stored "   ...15" and "   1".
    Resultado r = valida(QStringLiteral("15"), false);
    EXPECT_TRUE(r.aceptado);
    EXPECT_FALSE(r.error);
    // A price in a purchase list does not count.
    cv.ponTexto(QStringLiteral("IDLISTA"), QStringLiteral("2"));
    EXPECT_FALSE(valida(QStringLiteral("16"), false).aceptado);
    cv.ponTexto(QStringLiteral("IDLISTA"), QStringLiteral("   "));
    // The refusal of 16 just above emptied the box, so the marker has to be put back before the
    // next check.
    cv.txtEdit2.Text = QStringLiteral("tecleado");
    // Code 99 has no row in either table; it passes only because a list of blanks counts as no
    // list.
    r = valida(QStringLiteral("99"), false);
    EXPECT_TRUE(r.aceptado);
    EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("tecleado"));
    // A quote in a code is a value.
    cv.ponTexto(QStringLiteral("IDLISTA"), QStringLiteral("1"));
    EXPECT_FALSE(valida(QStringLiteral("1' OR '1'='1"), false).aceptado);
    EXPECT_TRUE(mensajes().isEmpty());
}

} // namespace
